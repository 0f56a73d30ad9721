-- zebparse --calls
-- Check texts and query texts keep the line ends as written (here CR LF).
CREATE TABLE S.T (A INTEGER,
  CHECK (A > 0
    AND A < 9));
CREATE VIEW S.V AS SELECT A
  FROM S.T;
