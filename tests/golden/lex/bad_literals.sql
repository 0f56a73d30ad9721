-- zebparse --lex --list exit=12
-- bit, hexadecimal and national literals
SELECT B'0102', X'1G', X'1F', N'ok' FROM T;
VALUES (1E, 1E+5, 1E+, .5E3X);
SELECT 'it''s' FROM T WHERE A ^ B;
