-- zebparse --dialect=current --calls exit=12
-- Words of a clause the dialect does not know are discarded where they stand:
-- the statement keeps its calls, and the words never start a statement of
-- their own (a query, whose text would reach the host outside any view).
CREATE TABLE S.T1 (A INT NOT NULL, B INT) IN DB1.TS1 KEYLABEL SECRET LEVEL4;
CREATE TABLE S.T2 (A INT);
CREATE TABLESPACE TS1 IN DB1 SEGSIZE 32 ACCELERATED STORAGE ON LOCKSIZE ROW;
CREATE INDEX S.X1 ON S.T1 (A) CLOSE NO HASHED BUCKETS 4 DEFER YES;
CREATE VIEW S.V1 AS SELECT A FROM S.T1 OFFSET 10 ROWS;
CREATE TABLE S.T3 (A INT);
