-- zebparse --calls
-- CREATE VIEW: the view's name, its column names, the query text from its
-- first token up to the token after the query expression plus ";", and
-- the check option. Table names inside the query pass the table name rule
-- (no call without a pending index or alias).
CREATE VIEW S.V (A, B) AS SELECT X, Y FROM T WITH CASCADED CHECK OPTION;
CREATE VIEW V AS SELECT X FROM T;
CREATE VIEW S.V3 AS SELECT X FROM T WITH LOCAL CHECK OPTION;
CREATE VIEW S.V4 AS SELECT X FROM T WITH CHECK OPTION;
-- Spacing, line breaks and comments of the query are kept; a ';' inside a
-- string literal does not end the text, nor does WITH inside a word.
CREATE VIEW S.V5 (WITHDRAWN) AS
  SELECT WITHDRAWN   -- a word that holds WITH
    FROM S.ACCOUNTS
   WHERE NOTE <> 'a;b' AND KIND = 'with';
-- The text ends where the token after the query starts, whatever stands
-- between: a comment before WITH stays, a closing parenthesis of the query
-- belongs to it.
CREATE VIEW S.V6 AS SELECT A FROM T -- note
  WITH CHECK OPTION;
CREATE VIEW S.V7 AS (SELECT A FROM T);
-- A query expression outside a view passes its text too.
SELECT A FROM T;
SELECT A FROM T UNION SELECT B FROM T2;
INSERT INTO S.T2 SELECT A FROM T;
INSERT INTO S.T2 VALUES (1, 'x');
DECLARE CUR1 CURSOR FOR SELECT A FROM T ORDER BY A;
CREATE TRIGGER S.TR1 AFTER INSERT ON S.T FOR EACH ROW INSERT INTO S.LOG SELECT A FROM S.T;
CREATE TRIGGER S.TR2 AFTER DELETE ON S.T FOR EACH STATEMENT
  BEGIN INSERT INTO S.LOG SELECT A FROM S.T & SELECT B FROM S.U & END;
