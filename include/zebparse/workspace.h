/* The table-definition workspace: one CREATE TABLE statement (and the
 * distinct types defined since the last one, in this run or an earlier one)
 * as the host reads it while it is inside TarzebPopGenTool::initRDBTable.
 * Entries hold no pointers: texts are byte offsets into the string table,
 * links are shelf indexes (0 = none).
 *
 * As in zebparse.h, the host interface comes first: the layout, the codes
 * and what a host reads the workspace with. The operations that fill it,
 * and their cursors, follow; they are exported by name, and a host neither
 * calls nor sets them. */
#ifndef ZEBPARSE_WORKSPACE_H
#define ZEBPARSE_WORKSPACE_H

#include <stdint.h>
#include "zebparse/zebparse.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Growable array of zeroed fixed-size elements, addressed by index. */
typedef struct SHELF_TAG {
    int count;             /* elements 0 .. count - 1 exist */
    int capacity;
    int increment;         /* growth step and initial capacity */
    unsigned element_size;
    char* data;            /* capacity * element_size bytes */
    unsigned user_value;   /* stored untouched */
} SHELF_TAG;

/* The host reads the workspace's shelves with these two. */
ZEB_API char* ShelfPeekElement_(SHELF_TAG* shelf, int index); /* null past the last */
ZEB_API int ShelfGetNumberOfNodes_(SHELF_TAG* shelf);         /* count */

typedef struct ANCHOR {
    char* strings;             /* string table: ZEB_STRING_TABLE_SIZE bytes, doubled
                                  as often as a statement needs; may move then */
    uint32_t reserved1;
    SHELF_TAG* tables;         /* TABLE_ENTRY */
    uint32_t reserved3;
    uint32_t reserved4;
    SHELF_TAG* keys;           /* KEY_ENTRY */
    SHELF_TAG* columns;        /* COLUMN_ENTRY */
    SHELF_TAG* constraints;    /* CONSTRAINT_ENTRY */
    SHELF_TAG* ref_columns;    /* REF_COLUMN_ENTRY */
    SHELF_TAG* fp_constants;   /* FP_CONSTANT_ENTRY */
    SHELF_TAG* distinct_types; /* DISTINCT_TYPE_ENTRY */
} ANCHOR;

/* Table flags. */
enum {
    TABLE_AUDIT_NONE = 0x01, TABLE_AUDIT_CHANGES = 0x02, TABLE_AUDIT_ALL = 0x04,
    TABLE_CAPTURE_CHANGES = 0x08, TABLE_CAPTURE_NONE = 0x10, TABLE_RESTRICT_ON_DROP = 0x20
};

typedef struct TABLE_ENTRY {
    uint32_t index;
    uint32_t creator;            /* offset: qualifier ("" when unqualified) */
    uint32_t name;               /* offset */
    uint32_t flags;              /* TABLE_* */
    uint32_t first_column;
    uint32_t first_key;
    uint32_t last_key;
    uint32_t first_constraint;
    uint32_t database;           /* offset */
    uint32_t ts_name;            /* offset */
    uint32_t ts_database;        /* offset */
    uint32_t index_ts_name;      /* offset */
    uint32_t index_ts_qualifier; /* offset */
    uint32_t long_ts_name;       /* offset */
    uint32_t long_ts_qualifier;  /* offset */
    uint32_t editproc;           /* offset */
    uint32_t validproc;          /* offset */
    uint32_t ccsid;              /* offset: ASCII or EBCDIC as written */
    int32_t obid;
} TABLE_ENTRY;

/* Column flags. */
enum {
    COLUMN_FOR_BIT_DATA = 0x001, COLUMN_NOT_NULL = 0x002, COLUMN_WITH_DEFAULT = 0x004,
    COLUMN_KEY_MEMBER = 0x008, COLUMN_REFERENCING = 0x010, COLUMN_FOR_MIXED_DATA = 0x020,
    COLUMN_FOR_SBCS_DATA = 0x040, COLUMN_NOT_LOGGED = 0x100, COLUMN_COMPACT = 0x200
};

/* Data-type codes: the first byte of a column's or distinct type's type word. */
enum {
    DATA_TYPE_NONE = 0,             /* no type yet: a form without a code of its own
                                       (NUMERIC, BIT, ...) before any coded type of
                                       the statement */
    DATA_TYPE_INTEGER = 1,          /* INTEGER, INT */
    DATA_TYPE_SMALLINT = 2,
    DATA_TYPE_FLOAT = 3,            /* FLOAT, FLOAT(p), DOUBLE, DOUBLE PRECISION */
    DATA_TYPE_CHAR = 4,             /* CHARACTER, CHAR, with or without (n) */
    DATA_TYPE_VARCHAR = 5,
    DATA_TYPE_LONG_VARCHAR = 6,
    DATA_TYPE_GRAPHIC = 7,
    DATA_TYPE_VARGRAPHIC = 8,
    DATA_TYPE_LONG_VARGRAPHIC = 9,
    DATA_TYPE_DATE = 10,
    DATA_TYPE_TIME = 11,
    DATA_TYPE_TIMESTAMP = 12,
    DATA_TYPE_DECIMAL = 13,         /* DECIMAL, DEC */
    DATA_TYPE_REAL = 14,
    DATA_TYPE_UNDEFINED = 15,
    DATA_TYPE_BLOB = 16,
    DATA_TYPE_CLOB = 17,
    DATA_TYPE_DBCLOB = 18,
    DATA_TYPE_DISTINCT = 19         /* a distinct type: see type_name, type_creator */
};

/* Default-type letters: the first byte of a column's default_type word
 * (0 when the column has no default). */
enum {
    DEFAULT_TYPE_PLAIN = 'Y',             /* DEFAULT or WITH DEFAULT without a value */
    DEFAULT_TYPE_VALUE = 'I',             /* a literal, or a function of one: default_value */
    DEFAULT_TYPE_NULL = 'N',
    DEFAULT_TYPE_CURRENT_DATE = 'D',
    DEFAULT_TYPE_CURRENT_TIME = 'T',
    DEFAULT_TYPE_CURRENT_TIMESTAMP = 'S',
    DEFAULT_TYPE_USER = 'U',
    DEFAULT_TYPE_CURRENT_SQLID = 'C'
};

typedef struct COLUMN_ENTRY {
    uint32_t index;
    uint32_t name;              /* offset */
    uint32_t type;              /* data-type code in the first byte */
    uint32_t length;
    uint32_t scale;
    uint32_t flags;             /* COLUMN_* */
    uint32_t fieldproc;         /* offset */
    uint32_t first_fp_constant;
    uint32_t last_fp_constant;
    uint32_t next_column;
    uint32_t next_key_column;
    uint32_t ref_constraint;
    uint32_t reserved12;
    uint32_t default_value;     /* offset */
    uint32_t default_type;      /* letter in the first byte, 0 for none */
    uint32_t type_name;         /* offset, distinct types (code 19) */
    uint32_t type_creator;      /* offset, distinct types (code 19) */
} COLUMN_ENTRY;

enum { KEY_UNIQUE = 0x80 };

typedef struct KEY_ENTRY {
    uint32_t reserved0;
    uint32_t first_column;      /* further columns through next_key_column */
    uint32_t next_key;
    uint32_t name;              /* offset, 0 when unnamed */
    uint32_t flags;             /* KEY_UNIQUE; a primary key has none */
} KEY_ENTRY;

/* Referential rule flags. */
enum {
    RULE_UPDATE_RESTRICT = 0x01, RULE_DELETE = 0x02, RULE_DELETE_RESTRICT = 0x04,
    RULE_DELETE_CASCADE = 0x08, RULE_DELETE_SET_NULL = 0x10, RULE_UPDATE_NO_ACTION = 0x20,
    RULE_DELETE_NO_ACTION = 0x40
};

typedef struct CONSTRAINT_ENTRY {
    uint32_t index;
    uint32_t name;              /* offset, 0 when unnamed */
    uint32_t ref_table;         /* offset */
    uint32_t ref_table_creator; /* offset */
    uint32_t first_ref_column;
    uint32_t column;            /* column that carries the constraint */
    uint32_t last_ref_column;
    uint32_t reserved7;
    uint32_t next_constraint;
    uint32_t check_text;        /* offset */
    uint32_t rule_flags;        /* RULE_* */
} CONSTRAINT_ENTRY;

typedef struct REF_COLUMN_ENTRY {
    uint32_t index;
    uint32_t column;
    uint32_t next;
} REF_COLUMN_ENTRY;

typedef struct FP_CONSTANT_ENTRY {
    uint32_t index;
    uint32_t value;             /* offset */
    uint32_t next;
} FP_CONSTANT_ENTRY;

typedef struct DISTINCT_TYPE_ENTRY {
    uint32_t index;
    uint32_t name;              /* offset (name before creator) */
    uint32_t creator;           /* offset */
    uint32_t type;              /* source type code in the first byte */
    uint32_t length;
    uint32_t scale;
    uint32_t reserved6;
    uint32_t next;
} DISTINCT_TYPE_ENTRY;

#define ZEB_STRING_TABLE_SIZE 16384  /* first size of the string table */
#define ZEB_NAME_BUFFER_SIZE 256

/* The workspace of the statement (read it inside initRDBTable), the name
 * parts just reduced, and the text of an offset as GetStringName copies it. */
ZEB_API extern ANCHOR* anchor;
ZEB_API extern char zebcreator[ZEB_NAME_BUFFER_SIZE];
ZEB_API extern char zebname[ZEB_NAME_BUFFER_SIZE];
ZEB_API extern char zebsystem[ZEB_NAME_BUFFER_SIZE];
ZEB_API extern char NameString[ZEB_NAME_BUFFER_SIZE];
ZEB_API int GetStringName(unsigned offset); /* copy the text at offset into NameString */
ZEB_API extern void* TableCollection;       /* the host's; the library leaves it alone */

/* ---- The operations that fill the workspace, and their state: exported by
 * name, neither called nor set by a host ---- */

/* A new shelf: count 0, capacity increment, user_value stored untouched. */
ZEB_API SHELF_TAG* ShelfCreate_(int increment, unsigned element_size, unsigned user_value);
ZEB_API char* ShelfAddElement_(SHELF_TAG* shelf);         /* new zeroed element, index count - 1 */
ZEB_API int ShelfGetIndex_(SHELF_TAG* shelf);             /* count - 1, the newest */
ZEB_API int ShelfIsEmpty_(SHELF_TAG* shelf);              /* 1 when count is 0 */
ZEB_API int ShelfDeleteElement_(SHELF_TAG* shelf, int index); /* closes the gap */
/* First element, in index order, for which visit returns non-zero, or null. */
ZEB_API char* ShelfTraverseElements_(SHELF_TAG* shelf, int (*visit)(char* element));
ZEB_API void ShelfDestroy_(SHELF_TAG* shelf);             /* frees array and record */

ZEB_API extern char* name_table_cursor;
ZEB_API extern int curr_tab_ix, curr_col_ix, curr_key_ix, curr_key_col_ix;
ZEB_API extern int curr_ref_cons_ix, curr_dt_ix;
ZEB_API extern int col_type, len, scale;
ZEB_API extern int ref_cons_set;
ZEB_API extern int table_ix, table_ix_creator, cons_ix, ref_flags;
ZEB_API extern int table_creator, table_name;

ZEB_API int CreateAnchor(void);        /* new workspace: anchor, shelves, string table */
ZEB_API int DestroyAnchor(void);       /* free the workspace; anchor becomes null */
ZEB_API int ResetTableGlobals(void);   /* cursors and type globals to 0 */
ZEB_API int AddEntryToStringTable(char* text, short length); /* offset of the stored copy */
ZEB_API int PrintString(char* label, unsigned offset); /* trace label and text */
ZEB_API int SetFlag(unsigned* flag_word, int bits);   /* OR bits into the word */
ZEB_API int TestFlag(unsigned* flag_word, int bits);  /* the word ANDed with bits */

/* Tables, columns and data types: the semantic actions that fill the
 * workspace. */
ZEB_API int zeb_name(Token_* identifier);
ZEB_API int zeb_creator(Token_* first, Token_* identifier);
ZEB_API int create_zeb_table_entry(Token_* unused);
ZEB_API int create_zeb_column_entry(Token_* column_name);
ZEB_API int create_distinct_type_entry(void);
ZEB_API int Processlen(Token_* integer);
ZEB_API int Processprec(Token_* integer);
ZEB_API int Processscale(Token_* integer);
ZEB_API int Processloblen(Token_* integer, char unit);
ZEB_API int SetObidInt(Token_* integer);
ZEB_API int add_default_type_to_column(char letter);
ZEB_API int add_initial_value_to_column(Token_* value);
ZEB_API int AddFpName(Token_* program_name);
ZEB_API int add_constant_to_fp(Token_* constant);
ZEB_API int AddTsName(void);
ZEB_API int AddIndexTsName(void);
ZEB_API int AddLongTsName(void);
ZEB_API int AddDbName(Token_* database_name);
ZEB_API int AddEpName(Token_* program_name);
ZEB_API int AddVpName(Token_* program_name);
ZEB_API int setCCSID(Token_* keyword);

/* Keys and constraints. */
ZEB_API int create_zeb_key_entry1(int unique);
ZEB_API int add_column_to_key(Token_* column_name);
ZEB_API int add_constraint_to_key(Token_* first, Token_* keyword);
ZEB_API int create_zeb_refc_entry(void);
ZEB_API int add_cons_name_to_constraint(Token_* constraint_name);
ZEB_API int add_col_to_ref_cons(Token_* column_name);
ZEB_API int add_table_name_to_constraint(Token_* unused);
ZEB_API int add_checkString_to_constraint(Token_* first, Token_* closing);
ZEB_API int create_zeb_key_entry(void);
ZEB_API int create_zeb_ref_const_entry(Token_* unused);

#ifdef __cplusplus
}
#endif

#endif
