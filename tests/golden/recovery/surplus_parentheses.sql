-- zebparse --calls=surplus_parentheses.calls exit=12
CREATE TABLE T (X INT)))); CREATE TABLE U (Y INT);
