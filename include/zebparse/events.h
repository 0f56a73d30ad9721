/* Host events: what a run tells a host that asks for more than the
 * population calls. A host fills a ZebHostEvents table and registers it
 * with zeb_set_host_events() before entry(); without a registration the
 * library behaves exactly as it does for a host that never includes this
 * header. Events come on the host's thread, in source order, interleaved
 * with the population calls. Strings handed to a callback live until it
 * returns. */
#ifndef ZEBPARSE_EVENTS_H
#define ZEBPARSE_EVENTS_H

#include <stddef.h>
#include <stdint.h>
#include "zebparse/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Statement kinds: X(NAME, "TEXT") per kind, NAME giving ZEB_STATEMENT_NAME
 * and TEXT the kind as a person reads it. The values are fixed: new kinds
 * are added at the end. */
#define ZEB_STATEMENT_KINDS(X)                                    \
    X(UNKNOWN, "unknown")          /* dropped by the recovery */  \
    X(CREATE_TABLE, "CREATE TABLE")                               \
    X(CREATE_VIEW, "CREATE VIEW")                                 \
    X(CREATE_INDEX, "CREATE INDEX")                               \
    X(CREATE_TABLESPACE, "CREATE TABLESPACE")                     \
    X(CREATE_DATABASE, "CREATE DATABASE")                         \
    X(CREATE_STOGROUP, "CREATE STOGROUP")                         \
    X(CREATE_DISTINCT_TYPE, "CREATE DISTINCT TYPE")               \
    X(CREATE_ALIAS, "CREATE ALIAS")                               \
    X(CREATE_SYNONYM, "CREATE SYNONYM")                           \
    X(COMMENT, "COMMENT ON")                                      \
    X(LABEL, "LABEL ON")                                          \
    X(SET_CURRENT_SQLID, "SET CURRENT SQLID")                     \
    X(ALTER_TABLE, "ALTER TABLE")                                 \
    X(ALTER_TABLESPACE, "ALTER TABLESPACE")                       \
    X(ALTER_INDEX, "ALTER INDEX")                                 \
    X(ALTER_DATABASE, "ALTER DATABASE")                           \
    X(ALTER_STOGROUP, "ALTER STOGROUP")                           \
    X(ALTER_SEQUENCE, "ALTER SEQUENCE")                           \
    X(ALTER_OTHER, "ALTER")        /* domains and the like */     \
    X(CREATE_AUXILIARY_TABLE, "CREATE AUXILIARY TABLE")           \
    X(CREATE_SEQUENCE, "CREATE SEQUENCE")                         \
    X(CREATE_OTHER, "CREATE")      /* schemas, triggers, ... */   \
    X(DROP, "DROP")                                               \
    X(RENAME, "RENAME")                                           \
    X(GRANT, "GRANT")                                             \
    X(REVOKE, "REVOKE")                                           \
    X(SET, "SET")                  /* other than CURRENT SQLID */ \
    X(COMMIT, "COMMIT")                                           \
    X(ROLLBACK, "ROLLBACK")                                       \
    X(QUERY, "SELECT")                                            \
    X(DATA_CHANGE, "INSERT, UPDATE, DELETE")                      \
    X(OTHER, "other")

enum ZebStatementKind {
#define ZEB_STATEMENT_KIND_ENUM_(name, text) ZEB_STATEMENT_##name,
    ZEB_STATEMENT_KINDS(ZEB_STATEMENT_KIND_ENUM_)
#undef ZEB_STATEMENT_KIND_ENUM_
    ZEB_STATEMENT_KIND_COUNT
};

/* How a statement came through the parse. */
enum ZebStatementOutcome {
    ZEB_STATEMENT_CLEAN = 0,    /* no message */
    ZEB_STATEMENT_REPAIRED = 1, /* messages; the recovery repaired it */
    ZEB_STATEMENT_DROPPED = 2   /* the recovery dropped it, or it never completed */
};

typedef struct ZebStatementEvent {
    int kind;              /* ZebStatementKind */
    unsigned first_line;   /* line of its first token, from 1 */
    unsigned last_line;    /* line of its last token */
    int outcome;           /* ZebStatementOutcome */
    int modelled;          /* 1: it made population calls or model events */
} ZebStatementEvent;

/* The table of an ALTER TABLE statement (table_altered). */
typedef struct ZebTableEvent {
    const char* creator;   /* "" when unqualified */
    const char* name;
    unsigned line;         /* line of the statement's first token */
} ZebTableEvent;

/* Kinds of objects that are dropped or renamed. */
enum ZebObjectKind {
    ZEB_OBJECT_TABLE = 1,
    ZEB_OBJECT_VIEW = 2,
    ZEB_OBJECT_INDEX = 3,
    ZEB_OBJECT_ALIAS = 4,
    ZEB_OBJECT_SYNONYM = 5,
    ZEB_OBJECT_DISTINCT_TYPE = 6,
    ZEB_OBJECT_TABLESPACE = 7,
    ZEB_OBJECT_DATABASE = 8,
    ZEB_OBJECT_STOGROUP = 9
};

typedef struct ZebObjectEvent {
    int kind;              /* ZebObjectKind */
    const char* qualifier; /* "" when unqualified; a table space's database */
    const char* name;
    const char* new_name;  /* object_renamed: the new name; object_dropped: null */
    unsigned line;         /* line of the statement's first token */
} ZebObjectEvent;

/* A distinct type, at the end of its CREATE [DISTINCT] TYPE statement. */
typedef struct ZebDistinctTypeEvent {
    const char* creator;   /* "" when unqualified */
    const char* name;
    int type;              /* source type code (DATA_TYPE_*, zebparse/workspace.h) */
    unsigned length;
    unsigned scale;
    int for_bit_data;      /* 1: FOR BIT DATA */
    unsigned line;
} ZebDistinctTypeEvent;

/* The callbacks. size is sizeof(ZebHostEvents) as the host was built:
 * the library reads no member past it, so a host built against an older,
 * shorter table keeps working. A null member means "not interested".
 * context is passed to every callback untouched. */
typedef struct ZebHostEvents {
    size_t size;
    void* context;
    void (*statement_end)(void* context, const ZebStatementEvent* event);
    /* The workspace (anchor) holds the alteration in CREATE TABLE's layout,
     * table entry 1 flagged TABLE_ALTERED; zeb_table_facts() gives the rest. */
    void (*table_altered)(void* context, const ZebTableEvent* event);
    void (*object_dropped)(void* context, const ZebObjectEvent* event);
    void (*object_renamed)(void* context, const ZebObjectEvent* event);
    void (*distinct_type_defined)(void* context, const ZebDistinctTypeEvent* event);
} ZebHostEvents;

/* The smallest size a table may give: size, context and statement_end. */
#define ZEB_HOST_EVENTS_MIN_SIZE (offsetof(ZebHostEvents, statement_end) + sizeof(void (*)(void)))

/* Registers events (the table is copied) for every later run; null
 * unregisters. Returns 0, or -1 (and changes nothing) when size is below
 * ZEB_HOST_EVENTS_MIN_SIZE or a run is in progress. */
ZEB_API int zeb_set_host_events(const ZebHostEvents* events);

/* Marks of an alteration in the workspace (table_altered); a CREATE TABLE
 * never sets them. */
enum {
    TABLE_ALTERED = 0x1000,            /* TABLE_ENTRY flags: the altered table */
    COLUMN_NAMED = 0x01000,            /* COLUMN_ENTRY flags: an existing column, only named */
    COLUMN_ADDED = 0x02000,            /* added by ADD [COLUMN] */
    COLUMN_TYPE_CHANGED = 0x04000,     /* SET DATA TYPE: type, length, scale hold the new type */
    COLUMN_DEFAULT_CHANGED = 0x08000,  /* SET DEFAULT, or DROP DEFAULT (default_type 0) */
    COLUMN_DROPPED = 0x10000,          /* DROP [COLUMN] */
    KEY_DROPPED = 0x1000,              /* KEY_ENTRY flags: DROP PRIMARY KEY, DROP UNIQUE n */
    CONSTRAINT_DROPPED = 0x1000        /* CONSTRAINT_ENTRY rule_flags: DROP CONSTRAINT,
                                          FOREIGN KEY or CHECK n */
};

/* Referential actions of a foreign key, as written. */
enum ZebReferentialAction {
    ZEB_REFERENTIAL_NONE = 0,        /* no rule written */
    ZEB_REFERENTIAL_NO_ACTION = 1,
    ZEB_REFERENTIAL_RESTRICT = 2,
    ZEB_REFERENTIAL_CASCADE = 3,
    ZEB_REFERENTIAL_SET_NULL = 4,
    ZEB_REFERENTIAL_SET_DEFAULT = 5
};

/* Kinds of constraints in the facts. */
enum ZebConstraintKind {
    ZEB_CONSTRAINT_ANY = 0,          /* DROP CONSTRAINT n: whatever n is */
    ZEB_CONSTRAINT_PRIMARY_KEY = 1,
    ZEB_CONSTRAINT_UNIQUE = 2,
    ZEB_CONSTRAINT_FOREIGN_KEY = 3,
    ZEB_CONSTRAINT_CHECK = 4
};

/* One key (KEY_ENTRY) as written. */
typedef struct ZebKeyFacts {
    uint32_t key;              /* its KEY_ENTRY index */
    const char* name;          /* as written, without surrounding blanks; null: unnamed */
    int column_count;
    const uint32_t* columns;   /* COLUMN_ENTRY indexes in written order */
} ZebKeyFacts;

/* One constraint as written: every CONSTRAINT_ENTRY, and every foreign key
 * or check that has none of its own (a column's REFERENCES, an unnamed
 * CHECK). */
typedef struct ZebConstraintFacts {
    uint32_t constraint;       /* its CONSTRAINT_ENTRY index, 0 when it has none */
    int kind;                  /* ZebConstraintKind */
    const char* name;          /* as written, without surrounding blanks; null: unnamed */
    uint32_t key;              /* PRIMARY KEY, UNIQUE: its KEY_ENTRY index */
    int column_count;          /* FOREIGN KEY: the referencing columns */
    const uint32_t* columns;   /* COLUMN_ENTRY indexes in written order */
    const char* parent_creator;/* FOREIGN KEY: the parent table, "" when unqualified */
    const char* parent_name;
    int parent_column_count;   /* 0 when no column list is written */
    const char* const* parent_columns;
    int on_delete;             /* ZebReferentialAction */
    int on_update;
    const char* check_text;    /* CHECK: the condition as written */
    int dropped;               /* 1: the alteration drops it */
} ZebConstraintFacts;

/* What the workspace has no room for, for the statement whose workspace
 * the host is reading. */
typedef struct ZebTableFacts {
    int key_count;
    const ZebKeyFacts* keys;
    int constraint_count;
    const ZebConstraintFacts* constraints;
} ZebTableFacts;

/* The facts of the workspace being read, during initRDBTable and
 * table_altered of a run with events registered; null otherwise. */
ZEB_API const ZebTableFacts* zeb_table_facts(void);

/* The text of a ZebStatementKind ("ALTER TABLE"); "" for another value. */
ZEB_API const char* zeb_statement_kind_name(int kind);

#ifdef __cplusplus
}
#endif

#endif
