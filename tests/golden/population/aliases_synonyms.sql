-- zebparse --calls
-- CREATE ALIAS and CREATE SYNONYM: the own name's parts (system part,
-- qualifier, name), the table it stands for, then its kind.
CREATE ALIAS LOC.S.A1 FOR R.S.EMPLOYEE;
CREATE ALIAS S.A2 FOR EMPLOYEE;
CREATE SYNONYM S1 FOR Q.T1;
-- A later table name is not linked again.
CREATE VIEW S.V AS SELECT X FROM Q.T1;
-- COMMENT ON ALIAS reduces the alias name too: the alias waits, and the
-- next table name, in a later statement, is linked to it.
COMMENT ON ALIAS S.A2 IS 'staff alias';
LOCK TABLE S.LOCKED IN SHARE MODE;
