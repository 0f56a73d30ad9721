-- zebparse --calls
-- Distinct types: recorded in the workspace with their source type, seen by
-- the next CREATE TABLE's hand-over and gone after it. A column of a
-- distinct type has code 19 and the type's name and qualifier.
CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2) WITH COMPARISONS;
CREATE DISTINCT TYPE S.CODE AS CHAR(8) FOR BIT DATA;
CREATE DISTINCT TYPE TEXT AS VARCHAR(2000);
CREATE DISTINCT TYPE S.PICTURE AS BLOB(2 M);
CREATE TABLE S.ORDERS
  (AMOUNT  S.MONEY NOT NULL,
   ORDER_CODE CODE,
   PRICE   DECIMAL(7,2),
   REMARK  S.TEXT WITH DEFAULT);
-- Gone after the hand-over: the next table sees none.
CREATE TABLE S.NO_TYPES (A INTEGER);
-- A source type without a code of its own keeps the code last set.
CREATE DISTINCT TYPE S.COUNTER AS INTEGER;
CREATE DISTINCT TYPE S.RATIO AS NUMERIC(5,3);
CREATE TABLE S.LAST_TYPES (A S.RATIO);
