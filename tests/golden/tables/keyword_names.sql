-- zebparse --calls
-- Keywords written where a name belongs are taken as names without a
-- message, and are recorded as written.
CREATE TABLE DATA.NAME
  (TYPE    INTEGER NOT NULL,
   VALUE   CHAR(10),
   DATA    VARCHAR(20) DEFAULT 'x',
   LEVEL   SMALLINT,
   PRIMARY KEY (TYPE),
   UNIQUE (VALUE),
   FOREIGN KEY (LEVEL) REFERENCES DATA.SIZE,
   CHECK (LEVEL > 0))
  IN PAGE.PART;
