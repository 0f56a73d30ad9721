-- zebparse --dialect=current --calls exit=12
-- Column clauses the dialect does not know, one starting with a keyword,
-- one with a plain word: each is discarded or repaired where it stands;
-- neither names a constraint or a key.
CREATE TABLE T (A INT NOT NULL SECURED WITH FOO, B INT);
CREATE TABLE U (A INT DEFERRED FROZEN, B INT);
CREATE TABLE V (A INT IMPLICITLY FROZEN, B INT);
