-- zebparse --lex exit=12
	SELECT	A,	\ FROM T;
SELECT	X'GG', 2e	FROM T;
