-- ================================================================
-- PAYROLL AND CLAIMS: REPORTING VIEWS AND SEED ROWS
-- The payroll and expense-claims tables name their columns NAME,
-- TYPE, VALUE, DATA, LEVEL, LABEL, SIZE, NUMBER, SOURCE, OWNER,
-- MODE and COMMENT. The views below use those columns in select
-- lists, in predicates after WHERE and AND (parenthesised or not),
-- in CASE, CHECK, GROUP BY and HAVING, and in ORDER BY; the seed
-- rows name them in INSERT column lists.
-- ================================================================

SET CURRENT SQLID = 'PYADM';

-- STEP 010: TABLES ----------------------------------------------

CREATE TABLE PY.EMPLOYEE
   (EMPNO         CHAR(6)       NOT NULL,
    NAME          VARCHAR(40)   NOT NULL,
    TYPE          CHAR(1)       NOT NULL WITH DEFAULT 'P',
    LEVEL         SMALLINT      NOT NULL,
    LABEL         VARCHAR(20),
    DEPTNO        CHAR(3),
    OWNER         CHAR(8),
    PRIMARY KEY (EMPNO),
    CHECK (TYPE IN ('P', 'C', 'T')),
    CHECK (LEVEL BETWEEN 1 AND 9))
  IN PYDB01.PYTS01;

CREATE TABLE PY.CLAIM
   (CLAIMNO       INTEGER       NOT NULL,
    EMPNO         CHAR(6)       NOT NULL,
    TYPE          CHAR(2)       NOT NULL,
    VALUE         DECIMAL(9, 2) NOT NULL,
    SIZE          SMALLINT,
    NUMBER        SMALLINT      NOT NULL WITH DEFAULT,
    SOURCE        CHAR(4),
    MODE          CHAR(1),
    DATA          VARCHAR(200),
    COMMENT       VARCHAR(254),
    PRIMARY KEY (CLAIMNO),
    CHECK (VALUE >= 0 AND (MODE = 'B' OR MODE = 'E' OR MODE IS NULL)),
    FOREIGN KEY (EMPNO) REFERENCES PY.EMPLOYEE (EMPNO))
  IN PYDB01.PYTS02;

COMMIT;

-- STEP 020: REPORTING VIEWS --------------------------------------

-- Names in the select list, bare and qualified, with arithmetic.
CREATE VIEW PY.EMP_LIST (EMPNO, EMP_NAME, EMP_TYPE, EMP_LEVEL) AS
  SELECT EMPNO, NAME, TYPE, LEVEL + 1
    FROM PY.EMPLOYEE;

-- The predicate that real extracts write: a parenthesised OR after AND.
CREATE VIEW PY.EMP_EC (EMPNO, NAME, DEPTNO) AS
  SELECT E.EMPNO, E.NAME, E.DEPTNO
    FROM PY.EMPLOYEE E
    WHERE E.LEVEL > 3 AND (NAME LIKE 'E%' OR NAME LIKE 'C%');

-- A name first after WHERE, then after AND and OR, and inside NOT.
CREATE VIEW PY.EMP_CONTRACT AS
  SELECT EMPNO, NAME, LABEL
    FROM PY.EMPLOYEE
    WHERE TYPE = 'C'
      AND LEVEL BETWEEN 2 AND 5
      AND NOT (LABEL IS NULL OR OWNER = 'PYBATCH');

-- A parenthesised predicate straight after WHERE.
CREATE VIEW PY.CLAIM_OPEN AS
  SELECT CLAIMNO, EMPNO, TYPE, VALUE
    FROM PY.CLAIM
    WHERE (TYPE = 'TR' OR TYPE = 'AC') AND VALUE > 0;

-- CASE over the columns, and a name compared with a subquery.
CREATE VIEW PY.CLAIM_BAND (CLAIMNO, BAND, SOURCE_KIND) AS
  SELECT CL.CLAIMNO,
         CASE WHEN VALUE >= 1000 THEN 'HIGH'
              WHEN VALUE >= 100 THEN 'MEDIUM'
              ELSE 'LOW' END,
         CASE SOURCE WHEN 'WEB' THEN 'ONLINE' ELSE 'PAPER' END
    FROM PY.CLAIM CL
    WHERE CL.EMPNO IN (SELECT EMPNO FROM PY.EMPLOYEE WHERE LEVEL >= 4)
      AND (SIZE IS NULL OR SIZE < 10);

-- Grouping by a name, with HAVING over an aggregate of another.
CREATE VIEW PY.CLAIM_TOTAL (TYPE, CLAIMS, TOTAL) AS
  SELECT TYPE, COUNT(*), SUM(VALUE)
    FROM PY.CLAIM
    WHERE MODE <> 'X'
    GROUP BY TYPE
    HAVING SUM(VALUE) > 500 AND (COUNT(*) > 2 OR MAX(NUMBER) > 1);

-- A join whose condition and predicate name the columns.
CREATE VIEW PY.CLAIM_BY_NAME (NAME, TYPE, VALUE, COMMENT) AS
  SELECT E.NAME, CL.TYPE, CL.VALUE, CL.COMMENT
    FROM PY.EMPLOYEE E, PY.CLAIM CL
    WHERE E.EMPNO = CL.EMPNO
      AND (CL.DATA LIKE '%RECEIPT%' OR CL.COMMENT IS NOT NULL)
    ORDER BY NAME, VALUE DESC;

-- ORDER BY on names, bare and qualified, with FETCH FIRST.
CREATE VIEW PY.TOP_CLAIMS AS
  SELECT CLAIMNO, TYPE, VALUE, NUMBER
    FROM PY.CLAIM
    ORDER BY VALUE DESC, TYPE, NUMBER
    FETCH FIRST 20 ROWS ONLY;

COMMIT;

-- STEP 030: SEED ROWS --------------------------------------------

INSERT INTO PY.EMPLOYEE (EMPNO, NAME, TYPE, LEVEL, LABEL, DEPTNO, OWNER)
  VALUES ('000010', 'EVANS', 'P', 6, 'MANAGER', 'A00', 'PYADM');

INSERT INTO PY.EMPLOYEE (EMPNO, NAME, LEVEL)
  VALUES ('000020', 'CHEN', 3);

INSERT INTO PY.CLAIM (CLAIMNO, EMPNO, TYPE, VALUE, SIZE, NUMBER,
                      SOURCE, MODE, DATA, COMMENT)
  VALUES (1, '000010', 'TR', 120.50, 1, 1,
          'WEB', 'E', 'RECEIPT 4411', 'Rail fare');

-- Copy last year's open claims, by name and type.
INSERT INTO PY.CLAIM (CLAIMNO, EMPNO, TYPE, VALUE, NUMBER)
  SELECT CLAIMNO + 10000, EMPNO, TYPE, VALUE, NUMBER
    FROM PYHIST.CLAIM
    WHERE (TYPE = 'TR' OR TYPE = 'AC')
      AND VALUE > 0;

COMMIT;

-- STEP 040: BATCH CURSOR -----------------------------------------

DECLARE PYC1 CURSOR FOR
  SELECT E.NAME, CL.TYPE, CL.VALUE
    FROM PY.EMPLOYEE E, PY.CLAIM CL
    WHERE E.EMPNO = CL.EMPNO AND (CL.MODE = 'B' OR CL.SOURCE = 'POST')
    ORDER BY NAME, TYPE;

COMMIT;
