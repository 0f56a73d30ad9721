-- zebparse --dialect=current --catalog also=tests/golden/catalog/later_alterations_keys.ddl also=tests/golden/catalog/later_alterations_release2.ddl exit=12
-- Order entry tables as a catalogue extract writes them, columns only; the
-- keys come in the next file, which is run after this one, and a later
-- release changes the tables in a third. The catalogue holds the tables as
-- the three files leave them.
SET CURRENT SQLID = 'ORDADM';

CREATE TABLE ORD.CUSTOMER
    (CUST_NO      INTEGER        NOT NULL,
     NAME         VARCHAR(60)    NOT NULL,
     COUNTRY      CHAR(2)        NOT NULL WITH DEFAULT 'GB',
     CREATED      DATE           NOT NULL WITH DEFAULT CURRENT DATE)
    IN ORDDB.ORDTS01;

CREATE TABLE ORD.ORDERS
    (ORDER_NO     DECIMAL(11,0)  NOT NULL,
     CUST_NO      INTEGER        NOT NULL,
     ORDERED      TIMESTAMP      NOT NULL,
     STATUS       CHAR(1)        NOT NULL WITH DEFAULT 'N',
     NOTE         VARCHAR(200))
    IN ORDDB.ORDTS02;

CREATE TABLE ORD.ORDER_LINE
    (ORDER_NO     DECIMAL(11,0)  NOT NULL,
     LINE_NO      SMALLINT       NOT NULL,
     ITEM_CODE    CHAR(10)       NOT NULL,
     QTY          DECIMAL(7,2)   NOT NULL,
     PRICE        DECIMAL(9,2))
    IN ORDDB.ORDTS02;

CREATE INDEX ORD.XLINE_ITEM ON ORD.ORDER_LINE (ITEM_CODE);
