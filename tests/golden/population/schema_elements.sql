-- zebparse --calls
-- Definitions inside CREATE SCHEMA: each table is handed over at its own
-- end, and a view's query text ends before the next schema element.
CREATE SCHEMA SCH AUTHORIZATION OWNER1
  CREATE TABLE T1 (A INTEGER, PRIMARY KEY (A))
  CREATE TABLE T2 (B INTEGER REFERENCES T1)
  CREATE VIEW V1 (X) AS SELECT A FROM T1
  GRANT SELECT ON T1 TO PUBLIC;
