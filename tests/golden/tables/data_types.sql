-- zebparse --calls
-- Every data type of a column: its code, length or precision and scale.
-- The forms without a code of their own take their equivalent's.
CREATE TABLE TYPES.ALL_CODES
  (C_INTEGER    INTEGER,
   C_INT        INT,
   C_SMALLINT   SMALLINT,
   C_FLOAT      FLOAT,
   C_FLOAT_P    FLOAT(21),
   C_DOUBLE     DOUBLE,
   C_DOUBLE_P   DOUBLE PRECISION,
   C_CHARACTER  CHARACTER,
   C_CHAR       CHAR,
   C_CHARACTERN CHARACTER(12),
   C_CHARN      CHAR(10),
   C_VARCHAR    VARCHAR(254),
   C_LVARCHAR   LONG VARCHAR,
   C_GRAPHIC    GRAPHIC,
   C_GRAPHICN   GRAPHIC(8),
   C_VARGRAPHIC VARGRAPHIC(100),
   C_LVARGRAPH  LONG VARGRAPHIC,
   C_DATE       DATE,
   C_TIME       TIME,
   C_TIMESTAMP  TIMESTAMP,
   C_DECIMAL    DECIMAL,
   C_DECIMAL_P  DECIMAL(9),
   C_DECIMAL_PS DECIMAL(15, 3),
   C_DEC        DEC,
   C_DEC_P      DEC(5),
   C_DEC_PS     DEC(31,31),
   C_REAL       REAL,
   C_UNDEFINED  UNDEFINED,
   C_BLOB       BLOB(1000),
   C_CLOB       CLOB(2 K),
   C_DBCLOB     DBCLOB(3 M));
-- Large-object lengths: in bytes, up to the largest the field holds.
CREATE TABLE TYPES.LOB_UNITS
  (L_PLAIN  BLOB(65536),
   L_KILO   BLOB(2 K),
   L_MEGA   BLOB(3 M),
   L_GIGA1  CLOB(1 G),
   L_GIGA2  BLOB(2 G),
   L_GIGA3  DBCLOB(3 G));
-- Forms without a code: their equivalent's code, with their length,
-- precision and scale; BIT is FOR BIT DATA; a time precision is not read, a
-- timestamp precision is the length.
CREATE TABLE TYPES.NO_CODE
  (N_FIRST   INTEGER,
   N_NUMERIC NUMERIC(5,2),
   N_NUM     NUM(7),
   N_VARYING CHARACTER VARYING(20),
   N_CVARY   CHAR VARYING(30),
   N_NCHAR   NCHAR(4),
   N_NATVAR  NATIONAL CHARACTER VARYING(40),
   N_BIT     BIT(16),
   N_DATE    DATE,
   N_TIMEP   TIME(3),
   N_TSZONE  TIMESTAMP WITH TIME ZONE,
   N_TSP     TIMESTAMP(6));
