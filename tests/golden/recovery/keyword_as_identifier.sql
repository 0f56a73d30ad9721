-- zebparse --calls=keyword_as_identifier.calls
CREATE TABLE T (COL1 INT, KEY INT);
CREATE TABLE U (C INT);
