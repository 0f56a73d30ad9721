/* Lexical forms of today: block comments wherever white space may stand,
   on one line and over several, empty, starred, next to line comments and
   string literals; and numbers glued to their units (PIECESIZE 2G,
   DSSIZE 4G, BLOB(1M), PRIQTY 720K). */
/**/
/********************************************************************/
/* FLEET MAINTENANCE - LEXICAL FORMS                                */
/********************************************************************/
SET CURRENT SQLID = 'FLTADM';/* after the semicolon */
/* before a statement */ COMMIT;

CREATE/* between two keywords */TABLESPACE FLTTS90 IN FLTDB01
    USING STOGROUP FLTSG01 PRIQTY 720K SECQTY 72K /* kilobytes */ ERASE NO
    DSSIZE 4G                       /* glued */
    SEGSIZE /* pages */ 32
    BUFFERPOOL BP0;

CREATE TABLESPACE FLTTS91 IN FLTDB01
    DSSIZE 4 /* a comment between the number and its unit */ G
    MAXPARTITIONS 10
    NUMPARTS 2 (PART 1 USING STOGROUP FLTSG01 PRIQTY 1440K,
                PART 2 USING STOGROUP FLTSG01 PRIQTY 2880K SECQTY 288K);

CREATE LOB TABLESPACE FLTLOB9 IN FLTDB03 DSSIZE 64G LOG NO;

/* A table whose every line carries a comment. */
CREATE TABLE /* schema */ FLT /* period next */ . /* name next */ LEXTEST
    (/* first column */ ITEM_ID INTEGER NOT NULL, /* after a comma */
     ITEM_TEXT /* type next */ VARCHAR(100) /* clause next */ NOT NULL,
     ITEM_NOTE  VARCHAR(/* length */200)/* no space before or after */WITH DEFAULT '',
     ITEM_BLOB  BLOB(1M),
     ITEM_BLOB2 BLOB(2G),
     ITEM_CLOB  CLOB(32K) INLINE LENGTH 1000,
     ITEM_DBCLOB DBCLOB(1M),
     ITEM_SPACED BLOB(2 M),
     ITEM_QUOTE VARCHAR(40) WITH DEFAULT '/* not a comment */',
     ITEM_CLOSE VARCHAR(40) WITH DEFAULT 'not a comment either */',
     ITEM_DASH  VARCHAR(40) WITH DEFAULT '-- nor a line comment',
     /* a comment with a quote ' in it, a double quote " and a semicolon ; */
     ITEM_TS    TIMESTAMP NOT NULL
                GENERATED ALWAYS /* clause split by a comment */ FOR EACH ROW
                ON UPDATE AS ROW CHANGE TIMESTAMP,
     PRIMARY KEY (/**/ITEM_ID/**/))
    IN FLTDB01.FLTTS90 /* the table space */;

/* A comment
   over
   several lines, with -- inside it, and stars: * ** *** */
CREATE INDEX FLT.XLEX1 ON FLT.LEXTEST (ITEM_TEXT)
    PIECESIZE 2G
    BUFFERPOOL BP2;

CREATE INDEX FLT.XLEX2 ON FLT.LEXTEST (ITEM_ID DESC)
    PIECESIZE 512K
    USING STOGROUP FLTSG01 PRIQTY 720K SECQTY 720K;

CREATE INDEX FLT.XLEX3 ON FLT.LEXTEST (ITEM_TS)
    PIECESIZE 64M /* megabytes */;

CREATE INDEX FLT.XLEX4 ON FLT.LEXTEST (ITEM_NOTE) PIECESIZE 1 G;

-- A line comment holding /* which does not open a block comment
CREATE VIEW FLT.LEXVIEW (ITEM_ID, HALF, TEXT_LEN) AS
    SELECT ITEM_ID, ITEM_ID /* divided */ / 2, LENGTH(ITEM_TEXT)/*no space*/
    FROM FLT.LEXTEST -- a line comment after a block comment: /* */
    WHERE ITEM_ID /* compared */ > 0;

/* A comment that holds what looks like a statement:
   CREATE TABLE FLT.NOT_CREATED (A INTEGER);
*/
COMMENT ON TABLE FLT.LEXTEST IS 'Holds /* and */ and -- in its comment';

LABEL ON COLUMN FLT.LEXTEST.ITEM_TEXT /* label next */ IS 'Text';

/*-- a block comment that starts like a line comment --*/
COMMIT /* end of the unit of work */ WORK;
/* the last comment, at the end of the file */
