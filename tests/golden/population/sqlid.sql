-- zebparse --calls
-- SET CURRENT SQLID: the literal's text, quotes undone.
SET CURRENT SQLID = 'PAYROLL';
SET CURRENT SQLID = 'o''brien';
SET CURRENT SQLID = '';
-- SET CURRENT PATH, LOCK TABLE and the others make no call of their own;
-- the table name rule still runs (no call without anything pending).
SET CURRENT PATH 'P1';
SET CURRENT PATH S1, S2;
LOCK TABLE S.T IN EXCLUSIVE MODE;
