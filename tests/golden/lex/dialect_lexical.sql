-- zebparse --dialect=current --lex --list --trace=dialect_lexical.trace
/*********************************************************/
/* ORDER ENTRY - block comments and glued units          */
/*********************************************************/
CREATE/**/TABLESPACE OETS01 IN OEDB01 /* no blank needed */
    USING STOGROUP OESG01 PRIQTY 720K SECQTY 72k
    SEGSIZE /* pages */ 32 LOCKSIZE PAGE;
CREATE TABLE OE.ORDERS /* a comment
    over two lines */ (ORDER_NO BIGINT NOT NULL,
     ORDER_DOC BLOB(1M), ORDER_NOTE CLOB(32K), ORDER_SCAN DBCLOB(2G),
     ORDER_COST DECIMAL(9, 2) /* 'quoted' and "double" -- */);
CREATE INDEX OE.XORD1 ON OE.ORDERS (ORDER_NO) PIECESIZE 4G;
SELECT ORDER_COST/2, ORDER_COST */**/ 3 FROM OE.ORDERS; -- /* inside a line comment
COMMENT ON TABLE OE.ORDERS IS '/* not a comment */';
/* the last line */
