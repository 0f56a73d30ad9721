-- zebparse --calls
-- Table names: qualified, unqualified (an empty creator text, not the
-- offset 0 that reads as MYTABLE) and three-part (name and creator; the
-- first part stays in the system-part buffer, where a later two-part
-- COLUMN name finds it as the table's qualifier).
CREATE TABLE S.T (A CHAR, B DECIMAL(7,2) NOT NULL WITH DEFAULT) IN D.TS AUDIT CHANGES;
CREATE TABLE T2 (A INTEGER);
CREATE TABLE R.S.T3 (A INTEGER);
COMMENT ON COLUMN T3.A IS 'system part left by the table name';
CREATE TABLE "Quoted Schema"."Mixed Case" ("lower col" INTEGER, "A""B" CHAR(2));
