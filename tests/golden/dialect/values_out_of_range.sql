-- zebparse --dialect=current --calls exit=12
-- Values outside their documented range are errors, and a type without its
-- length is a missing length; a size held at the largest value of its field
-- is a warning that gives the value recorded.
CREATE TABLE S.T
   (A DECFLOAT(20),
    B DECFLOAT(16),
    C BINARY(0),
    D VARBINARY(0),
    E BINARY VARYING(0),
    F TIMESTAMP(13),
    G TIMESTAMP(12) WITH TIME ZONE,
    H VARCHAR,
    I VARBINARY NOT NULL,
    J CHAR(4));
CREATE TABLESPACE TS1 IN DB1
    USING STOGROUP SG1 PRIQTY -2 SECQTY -1
    FREEPAGE 99999999999;
CREATE TABLESPACE TS2 IN DB1 USING STOGROUP SG1 PRIQTY 5000G SECQTY 4095G;
CREATE INDEX S.X1 ON S.T (A) PIECESIZE 99999999999G;
CREATE INDEX S.X2 ON S.T (A) USING STOGROUP SG1 PRIQTY 4194304M SECQTY -3;
ALTER TABLESPACE DB1.TS1 PRIQTY -1 SECQTY -7;
