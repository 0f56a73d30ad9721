-- zebparse --calls --codepage 932
-- Names and texts with double-byte characters of the active code page are
-- recorded byte for byte.
CREATE TABLE S.T‚  (C‚¡X INTEGER NOT NULL, D‚¢ CHAR(4) DEFAULT '‚£',
  PRIMARY KEY (C‚¡X), CHECK (C‚¡X > 0));
CREATE VIEW S.V AS SELECT C‚¡X FROM S.T‚ ;
