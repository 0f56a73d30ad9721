-- zebparse --calls
-- CREATE INDEX: type, kind, name, table, columns with their order, then the
-- closing call. An unqualified name passes an empty qualifier.
CREATE TYPE 2 UNIQUE INDEX X.I ON Y.T (A DESC, B);
CREATE INDEX I2 ON T2 (A ASC, B DESC, X);
CREATE UNIQUE WHERE NOT NULL INDEX S.I3 ON R.S.T3 (A);
CREATE TYPE 0001 INDEX S.I4 ON T4 (A);
-- Storage clauses after the column list, then the block call; system
-- clauses in source order, PIECESIZE with its unit first.
CREATE INDEX S.I5 ON S.T5 (A)
  USING STOGROUP SG1 PRIQTY 48 SECQTY 0048 ERASE NO
  FREEPAGE 0 PCTFREE 10 GBPCACHE ALL
  SUBPAGES 4 BUFFERPOOL BP2 CLOSE NO DSETPASS IXPASS DEFER YES PIECESIZE 2 G;
CREATE INDEX S.I6 ON S.T6 (A)
  USING VCAT IXCAT
  CLUSTER
  CLOSE YES DEFER NO PIECESIZE 512 K PIECESIZE 64 M;
-- CLUSTER without partitions.
CREATE UNIQUE INDEX S.I7 ON S.T7 (A) CLUSTER;
-- Other statements that name an index make only the name call.
DROP INDEX S.I5;
GRANT ALL ON INDEX I6 TO PUBLIC;
REVOKE ALL ON INDEX S.I7 FROM PUBLIC;
