-- zebparse --calls
-- COMMENT ON of every kind, in both forms: the kind picks the call, the
-- last argument is 1.
COMMENT ON TABLE Q.T IS 'Payroll';
COMMENT ON TABLE T IS 'no qualifier';
COMMENT ON COLUMN Q.T.C1 IS 'x';
COMMENT ON COLUMN SYS.Q.T.C2 IS 'four parts: the last three count';
COMMENT ON INDEX I IS 'index';
COMMENT ON INDEX Q.I2 IS 'qualified index';
COMMENT ON DISTINCT TYPE Q.MONEY IS 'type';
COMMENT ON TABLESPACE D.S IS 'own name only';
COMMENT ON CONSTRAINT Q.FK1 IS 'constraint';
COMMENT ON Q.T (A IS 'a', B IS 'b');
COMMENT ON T (A IS 'It''s', B IS '');
-- LABEL ON: TABLE, COLUMN and the list form; the last argument is 0.
LABEL ON TABLE Q.T IS 'Pay';
LABEL ON COLUMN Q.T.C1 IS 'Column label';
LABEL ON Q.T (A IS 'Label a', B IS 'Label b');
-- ALIAS in both statements: the alias name rule runs as well (its pending
-- link is shown with the aliases).
COMMENT ON ALIAS Q.AL IS 'alias';
LABEL ON ALIAS Q.AL IS 'Alias label';
