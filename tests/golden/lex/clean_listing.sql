-- zebparse --lex --list
CREATE TABLE T (A INT);

CREATE INDEX I ON T (A);
SELECT 1