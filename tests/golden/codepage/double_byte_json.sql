-- zebparse --calls=double_byte_json.jsonl --format=json --codepage 932
-- The same words as JSON: each byte above 0x7F as the Latin-1 character \u00NN.
CREATE TABLE テスト.表1 (
  表_NO INTEGER NOT NULL,
  NAMEテスト CHAR(10),
  PRIMARY KEY (表_NO)
);
CREATE INDEX テスト.IX1 ON テスト.表1 (NAMEテスト);
