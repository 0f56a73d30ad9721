-- zebparse --calls
-- Lengths, precisions, scales and the OBID too large for 32 bits read as
-- 2147483647 (a large-object length with its unit: tables/lob_lengths_capped).
CREATE TABLE S.BIG
  (A DECIMAL(99999999999, 4294967296),
   B CHAR(2147483648),
   X VARCHAR(2147483647))
  OBID 2147483648;
