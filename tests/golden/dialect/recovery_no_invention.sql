-- zebparse --dialect=current --calls exit=12
-- A statement the recovery repaired makes no call for what it made up: no
-- alias, no comment on a table that was not named, no column out of the
-- words of an unknown clause, no table space out of a qualified name it
-- assembled, no pool named by the statement's end, no quantity where it put
-- a keyword. What the source wrote around the repair still reaches the host.
CREATE ALIAS S.PENDING;
COMMENT ON QUEUE S.WORKQ IS 'Work queue';
CREATE ALIAS S.AL2 FOR S.T0;
CREATE TABLE S.T1 (A INT, PERIOD LOOKS (C, D), B INT);
CREATE TABLE S.T2 (A INT) IN DB1.TS1 BOGUS CLAUSE;
CREATE INDEX S.X1 ON S.T1 (A) CLUSTER BUFFERPOOL;
CREATE TABLE S.T3 (A INT NOT NULL BOGUS, B INT NOT NULL);
CREATE TABLESPACE TS1 IN DB1 USING STOGROUP SG1 BOGUS 5 PRIQTY 12 SEGSIZE 32;
CREATE TABLE S.T4 (A INT, B INT GARBLED ((1)), C INT);
CREATE TABLE S.T5 (A INT);
