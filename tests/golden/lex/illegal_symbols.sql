-- zebparse --lex --list exit=12
SELECT ^ FROM T;
SELECT A\B, 12AB FROM T;
	CREATE TABLE "" (A INT, B CHAR(4K));
