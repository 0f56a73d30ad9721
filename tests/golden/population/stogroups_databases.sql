-- zebparse --calls
-- CREATE STOGROUP: the name, each volume in list order (a literal volume in
-- double quotes), the catalog (a number as its digits) and the password.
CREATE STOGROUP SG1 VOLUMES (VOL1, 'VOL1', '', VOL2) VCAT CAT1;
CREATE STOGROUP SG2 VOLUMES ('It''s') VCAT 123 PASSWORD SECRET;
CREATE STOGROUP "sg 3" VOLUMES ("vol a", 'vol b') VCAT 007;
-- CREATE DATABASE: the name, then each element in source order, repeated
-- elements each time; a CCSID keyword passes its first letter as written.
CREATE DATABASE DB1;
CREATE DATABASE DB2 BUFFERPOOL BP1 STOGROUP SG1 ROSHARE OWNER CCSID EBCDIC;
CREATE DATABASE DB3 ROSHARE READ CCSID ascii BUFFERPOOL BP2 BUFFERPOOL BP3;
CREATE DATABASE DB4 AS WORKFILE;
CREATE DATABASE DB5 AS WORKFILE FOR M1 ccsid ebcdic;
