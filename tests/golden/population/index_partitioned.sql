-- zebparse --calls
-- A clustering partitioned index: per partition its limit values (a string
-- literal flagged 1, anything else 0; a literal of several tokens passes
-- its first token), its storage clauses and its partition call; the
-- cluster flag after the last partition, then the system clauses.
CREATE TYPE 2 UNIQUE INDEX ORD.XORDER01
  ON ORD.ORDERS (REGION_CODE ASC, ORDER_DATE DESC, ORDER_NO)
  USING STOGROUP ORDSG PRIQTY 7200 SECQTY 720 ERASE NO
  FREEPAGE 15 PCTFREE 10 GBPCACHE CHANGED
  CLUSTER
   (PART 1 VALUES ('A', 10) USING STOGROUP ORDSG1 PRIQTY 2400 SECQTY 240,
    PART 2 VALUES ('M', -5, 12.5) USING VCAT ORDCAT FREEPAGE 0,
    PART 3 VALUES ('It''s', .5, DATE '2026-12-31') PCTFREE 0 GBPCACHE ALL,
    PART 4 VALUES ('', +3, 1E10) USING STOGROUP ORDSG4 ERASE YES)
  SUBPAGES 8
  BUFFERPOOL BP1
  CLOSE NO
  DSETPASS IXPASS
  DEFER NO
  PIECESIZE 1024 K;
