-- zebparse --lex --stats --list exit=12
CREATE TABLE T (A INT, B CHAR(10));
SELECT 12AB, X'1F', B'0102', 'it''s' FROM T;
