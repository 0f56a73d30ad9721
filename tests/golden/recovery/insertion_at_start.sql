-- zebparse exit=12
A, B FROM T WHERE A = 1;
