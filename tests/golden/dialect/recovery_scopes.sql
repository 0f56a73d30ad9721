-- zebparse --dialect=current --calls --list exit=12
-- The dialect's open constructs are completed by their closing parenthesis
-- (a scope message at the construct), and the statement goes on with its
-- other clauses: a partition list, an index's partition list, the arguments
-- of a function named by a keyword, ALTER INDEX ADD COLUMN.
CREATE TABLESPACE TS1 IN DB1 NUMPARTS 2 (PART 1 FREEPAGE 5, PART 2 PCTFREE 10 LOCKSIZE ANY;
CREATE INDEX X1 ON T (A) CLUSTER (PART 1 VALUES ('M') USING VCAT C1 CLOSE YES;
CREATE VIEW V1 AS SELECT INTEGER(A, DECIMAL(B, 5) FROM T;
ALTER INDEX X1 ADD COLUMN (C CLOSE NO;
-- A broken index clause is repaired where it stands; the ALTER TABLESPACE
-- after it is a statement of its own and makes no call (no query text).
CREATE INDEX X2 ON T (A) USING STOGROUP SG1 PRIQTY 48 BOGUS YES DEFER NO;
ALTER TABLESPACE DB1.TS1 PRIQTY 720 SECQTY 720;
CREATE TABLE T2 (A INT NOT NULL, B INT) IN DB1.TS1;
