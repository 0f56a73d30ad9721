-- zebparse --calls=garbage_before_last_statement.calls exit=12
CREATE TABLE T (A INT);
******************************
CREATE TABLE U (B INT);
