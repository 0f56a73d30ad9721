-- zebparse --trace=trace.trace
CREATE TABLE T (COL1 INT);
