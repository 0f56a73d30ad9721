-- zebparse --calls=garbage_box_after_statement.calls exit=12
CREATE TABLE PAY.T (A INT);
************
* STEP 2 *
***********
CREATE TABLE PAY.U (B INT);
CREATE TABLE PAY.V (C INT);
