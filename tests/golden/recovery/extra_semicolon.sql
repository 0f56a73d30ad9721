-- zebparse --calls=extra_semicolon.calls exit=12
CREATE TABLE T (X INT); ; CREATE TABLE U (Y INT);
