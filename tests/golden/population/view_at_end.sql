-- zebparse --calls exit=12
-- The last statement has no semicolon: its query text runs to the end of
-- the input, and the semicolon is added; the missing semicolon is reported.
CREATE VIEW S.V1 AS SELECT A FROM T;
CREATE VIEW S.V2 AS SELECT B
  FROM T2 WHERE B > 0
