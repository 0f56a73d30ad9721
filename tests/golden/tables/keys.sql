-- zebparse --calls
-- Primary and unique keys: column chains, the key chain, constraint names
-- (stripped of the letters of CONSTRAINT at both ends, blanks kept) and the
-- CONSTRAINT_ENTRY that every constraint name makes.
CREATE TABLE KEYS.TABLE_LEVEL
  (A INTEGER NOT NULL, B INTEGER NOT NULL, X CHAR(4),
   PRIMARY KEY (A, B),
   UNIQUE (X));
-- A named key, then an unnamed one: the stale name part never names it.
CREATE TABLE KEYS.NAMED
  (A INTEGER NOT NULL, B INTEGER,
   CONSTRAINT PK PRIMARY KEY (A),
   UNIQUE (B));
-- The stripping stops at the white space around the name, which the name
-- keeps, line breaks included, even when the name is made of the letters of
-- CONSTRAINT; a later NOT NULL, FOREIGN KEY or CHECK leaves the names as
-- they are.
CREATE TABLE KEYS.STRIPPED
  (A INTEGER NOT NULL, B INTEGER NOT NULL,
   CONSTRAINT    NATION   UNIQUE (A),
   CONSTRAINT
     XU UNIQUE (B),
   Y INTEGER NOT NULL,
   FOREIGN KEY (Y) REFERENCES KEYS.OTHER,
   CHECK (Y > 0));
-- Column-level keys take the column that carries them; a column-level name
-- with CONSTRAINT names the key.
CREATE TABLE KEYS.COLUMN_LEVEL
  (A INTEGER NOT NULL PRIMARY KEY,
   B INTEGER NOT NULL UNIQUE,
   X INTEGER NOT NULL CONSTRAINT XKEY UNIQUE);
-- A key naming an unknown column links nothing for it.
CREATE TABLE KEYS.UNKNOWN_COLUMN
  (A INTEGER NOT NULL, B INTEGER NOT NULL, X INTEGER,
   PRIMARY KEY (A, NOSUCH, B));
-- A column lies in one key chain only: a second key re-links it, so the
-- first key's chain runs on into the second key's columns; a link that
-- would close a loop is not made.
CREATE TABLE KEYS.SHARED_COLUMNS
  (A INTEGER NOT NULL, B INTEGER NOT NULL, X INTEGER NOT NULL,
   PRIMARY KEY (A, B),
   UNIQUE (B, X),
   UNIQUE (X, A));
-- CONSTRAINT before PRIMARY or UNIQUE, in any case, names the key; a column
-- constraint named without CONSTRAINT makes only its CONSTRAINT_ENTRY.
CREATE TABLE KEYS.AS_WRITTEN
  (A INTEGER NOT NULL PK1 PRIMARY KEY,
   B INTEGER NOT NULL, X INTEGER NOT NULL,
   constraint pk2 unique (B),
   CONSTRAINT PK3 unique (X));
