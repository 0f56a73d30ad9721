-- zebparse --calls
-- A realistic view: a column list, joins, a subquery, a union and a check
-- option. The whole query is one text, up to the blank before WITH; a
-- subquery passes no text of its own, and the table names pass the table
-- name rule without a call.
CREATE VIEW PAY.V_EMPLOYEE_DEPT
  (EMPLOYEE_NO, SURNAME, DEPT_NO, DEPT_NAME, MANAGER_SURNAME)
  AS SELECT E.EMPLOYEE_NO, E.SURNAME, D.DEPT_NO, D.DEPT_NAME, M.SURNAME
       FROM PAY.EMPLOYEE E
            INNER JOIN PAY.DEPARTMENT D ON D.DEPT_NO = E.DEPT_NO
            LEFT OUTER JOIN PAY.EMPLOYEE M ON M.EMPLOYEE_NO = D.MANAGER_NO
      WHERE E.GRADE > 2
        AND E.DEPT_NO IN (SELECT DEPT_NO FROM PAY.ACTIVE_DEPTS)
     UNION ALL
     SELECT E.EMPLOYEE_NO, E.SURNAME, E.DEPT_NO, '', ''
       FROM PAY.EMPLOYEE E
      WHERE E.DEPT_NO IS NULL
  WITH CASCADED CHECK OPTION;
