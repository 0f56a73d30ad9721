-- zebparse exit=12
CREATE TABLE T (X INT,
