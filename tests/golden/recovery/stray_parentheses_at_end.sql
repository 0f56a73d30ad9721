-- zebparse --calls=stray_parentheses_at_end.calls exit=12
CREATE TABLE S (Y INT);
CREATE TABLE T (X INT)));
