-- zebparse --bogus exit=2
SELECT 1 FROM T;
