-- zebparse --calls --list --codepage 932
-- Shift JIS words: a lead byte starts a word, a trail byte never ends one.
CREATE TABLE テスト.表1 (
  表_NO INTEGER NOT NULL,
  NAMEテスト CHAR(10),
  PRIMARY KEY (表_NO)
);
CREATE INDEX テスト.IX1 ON テスト.表1 (NAMEテスト);
