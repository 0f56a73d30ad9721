-- zebparse exit=12
CREATE TABLE T (COL1 INT)
