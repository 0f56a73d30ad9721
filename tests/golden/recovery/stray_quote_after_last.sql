-- zebparse --calls=stray_quote_after_last.calls exit=12
CREATE TABLE S (Y INT);
CREATE TABLE T (X INT);
'word1 word2
