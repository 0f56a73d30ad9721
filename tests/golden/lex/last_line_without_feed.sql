-- zebparse --lex --list exit=12
-- The last line has no line feed: its markers stand on lines of their own.
SELECT A FROM T;
SELECT ^ FROM T WHERE 12AB