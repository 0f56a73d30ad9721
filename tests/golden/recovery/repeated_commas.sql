-- zebparse --calls=repeated_commas.calls exit=12
CREATE TABLE T (X INT, , , , Y INT);
