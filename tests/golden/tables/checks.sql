-- zebparse --calls
-- Check constraints: the text of the condition as written, from its first
-- token up to the closing parenthesis; an unnamed check gets its own entry
-- instead of writing over the text of another constraint.
CREATE TABLE CK.TEXTS
  (A INTEGER, B INTEGER, X CHAR(1),
   CONSTRAINT C1 CHECK (A > 0),
   CHECK (B BETWEEN 1 AND 9),
   CHECK ((A + B) * 2 < 100 AND X IN ('(', ')')),
   CONSTRAINT C4 CHECK (X <> 'N'
                        -- a comment inside the condition
                        OR A IS NULL),
   CHECK(A<>B));
-- Column-level checks, named and unnamed, between foreign keys: each check
-- keeps its own text and the foreign keys keep theirs.
CREATE TABLE CK.COLUMN_LEVEL
  (A INTEGER CHECK (A >= 0),
   B INTEGER REFERENCES T2 CONSTRAINT CB CHECK (B < 10),
   X INTEGER,
   FOREIGN KEY (X) REFERENCES T3,
   CHECK (X IS NOT NULL));
-- An unnamed check as the first constraint has an entry of its own too.
CREATE TABLE CK.FIRST_UNNAMED
  (A INTEGER, CHECK (A = 1));
-- Literals keep their quotes and doubled quotes in the text, also as the
-- condition's first token.
CREATE TABLE CK.LITERALS
  (A CHAR(3),
   CHECK ('a''b' <> A),
   CONSTRAINT C2 CHECK ('' < A),
   CHECK (A > 'x''y'));
