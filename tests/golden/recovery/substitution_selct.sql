-- zebparse exit=12
SELCT A FROM T;
