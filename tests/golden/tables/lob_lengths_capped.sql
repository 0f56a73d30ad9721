-- zebparse --calls exit=4
-- A large-object length is its value in bytes; one too large for the 32-bit
-- length field is recorded as the largest it holds, with a warning.
CREATE TABLE DOC.ARCHIVE
  (PAGE_IMAGE   BLOB(4194303 K),
   SCAN_BUNDLE  BLOB(4194304 K),
   FULL_TEXT    CLOB(4 G),
   WIDE_TEXT    DBCLOB(4096 M),
   LEGACY_DUMP  BLOB(4294967296 K));
