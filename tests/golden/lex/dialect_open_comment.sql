-- zebparse --dialect=current --list --calls=dialect_open_comment.calls exit=12
-- A block comment left open: the error stands at its start, and the comment
-- ends with its line, so the statements after it reach the host as well.
CREATE TABLE OE.ITEMS /* each item of an order */
    (ITEM_NO INTEGER NOT NULL, ITEM_TEXT VARCHAR(40), PRIMARY KEY (ITEM_NO));
    /* the index below is left out
CREATE INDEX OE.XITEM1 ON OE.ITEMS (ITEM_TEXT);
COMMENT ON TABLE OE.ITEMS IS 'Items';
