/* The fields of every workspace entry and the anchor's shelves, each listed
 * once, for code that walks the workspace generically (the library's layout
 * checks, the recorder's dump, the tool's JSON). The lists follow the layout
 * of the records in zebparse/workspace.h word by word; the library checks
 * that at compile time.
 *
 * ZEB_<ENTRY>_FIELDS(X) expands X(ENTRY, field, KIND) per word, KIND being
 * one of the ZebFieldKind names without their ZEB_FIELD_ prefix. */
#ifndef ZEBPARSE_WORKSPACE_FIELDS_H
#define ZEBPARSE_WORKSPACE_FIELDS_H

#include "zebparse/workspace.h"

/* What a word holds. */
enum ZebFieldKind {
    ZEB_FIELD_INDEX,     /* the entry's own index */
    ZEB_FIELD_RESERVED,  /* always 0 */
    ZEB_FIELD_TEXT,      /* string-table offset */
    ZEB_FIELD_NUMBER,    /* unsigned number or code */
    ZEB_FIELD_SIGNED,    /* signed number */
    ZEB_FIELD_FLAGS,     /* bit set */
    ZEB_FIELD_LETTER,    /* a letter in the first byte, 0 for none */
    ZEB_FIELD_LINK,      /* index of an entry of the same chain: first, last or next */
    ZEB_FIELD_REFERENCE  /* index of an entry that the entry refers to */
};

#define ZEB_TABLE_ENTRY_FIELDS(X)              \
    X(TABLE_ENTRY, index, INDEX)               \
    X(TABLE_ENTRY, creator, TEXT)              \
    X(TABLE_ENTRY, name, TEXT)                 \
    X(TABLE_ENTRY, flags, FLAGS)               \
    X(TABLE_ENTRY, first_column, LINK)         \
    X(TABLE_ENTRY, first_key, LINK)            \
    X(TABLE_ENTRY, last_key, LINK)             \
    X(TABLE_ENTRY, first_constraint, LINK)     \
    X(TABLE_ENTRY, database, TEXT)             \
    X(TABLE_ENTRY, ts_name, TEXT)              \
    X(TABLE_ENTRY, ts_database, TEXT)          \
    X(TABLE_ENTRY, index_ts_name, TEXT)        \
    X(TABLE_ENTRY, index_ts_qualifier, TEXT)   \
    X(TABLE_ENTRY, long_ts_name, TEXT)         \
    X(TABLE_ENTRY, long_ts_qualifier, TEXT)    \
    X(TABLE_ENTRY, editproc, TEXT)             \
    X(TABLE_ENTRY, validproc, TEXT)            \
    X(TABLE_ENTRY, ccsid, TEXT)                \
    X(TABLE_ENTRY, obid, SIGNED)

#define ZEB_COLUMN_ENTRY_FIELDS(X)             \
    X(COLUMN_ENTRY, index, INDEX)              \
    X(COLUMN_ENTRY, name, TEXT)                \
    X(COLUMN_ENTRY, type, NUMBER)              \
    X(COLUMN_ENTRY, length, NUMBER)            \
    X(COLUMN_ENTRY, scale, NUMBER)             \
    X(COLUMN_ENTRY, flags, FLAGS)              \
    X(COLUMN_ENTRY, fieldproc, TEXT)           \
    X(COLUMN_ENTRY, first_fp_constant, LINK)   \
    X(COLUMN_ENTRY, last_fp_constant, LINK)    \
    X(COLUMN_ENTRY, next_column, LINK)         \
    X(COLUMN_ENTRY, next_key_column, LINK)     \
    X(COLUMN_ENTRY, ref_constraint, REFERENCE) \
    X(COLUMN_ENTRY, reserved12, RESERVED)      \
    X(COLUMN_ENTRY, default_value, TEXT)       \
    X(COLUMN_ENTRY, default_type, LETTER)      \
    X(COLUMN_ENTRY, type_name, TEXT)           \
    X(COLUMN_ENTRY, type_creator, TEXT)

#define ZEB_KEY_ENTRY_FIELDS(X)                \
    X(KEY_ENTRY, reserved0, RESERVED)          \
    X(KEY_ENTRY, first_column, LINK)           \
    X(KEY_ENTRY, next_key, LINK)               \
    X(KEY_ENTRY, name, TEXT)                   \
    X(KEY_ENTRY, flags, FLAGS)

#define ZEB_CONSTRAINT_ENTRY_FIELDS(X)              \
    X(CONSTRAINT_ENTRY, index, INDEX)               \
    X(CONSTRAINT_ENTRY, name, TEXT)                 \
    X(CONSTRAINT_ENTRY, ref_table, TEXT)            \
    X(CONSTRAINT_ENTRY, ref_table_creator, TEXT)    \
    X(CONSTRAINT_ENTRY, first_ref_column, LINK)     \
    X(CONSTRAINT_ENTRY, column, REFERENCE)          \
    X(CONSTRAINT_ENTRY, last_ref_column, LINK)      \
    X(CONSTRAINT_ENTRY, reserved7, RESERVED)        \
    X(CONSTRAINT_ENTRY, next_constraint, LINK)      \
    X(CONSTRAINT_ENTRY, check_text, TEXT)           \
    X(CONSTRAINT_ENTRY, rule_flags, FLAGS)

#define ZEB_REF_COLUMN_ENTRY_FIELDS(X)         \
    X(REF_COLUMN_ENTRY, index, INDEX)          \
    X(REF_COLUMN_ENTRY, column, REFERENCE)     \
    X(REF_COLUMN_ENTRY, next, LINK)

#define ZEB_FP_CONSTANT_ENTRY_FIELDS(X)        \
    X(FP_CONSTANT_ENTRY, index, INDEX)         \
    X(FP_CONSTANT_ENTRY, value, TEXT)          \
    X(FP_CONSTANT_ENTRY, next, LINK)

#define ZEB_DISTINCT_TYPE_ENTRY_FIELDS(X)      \
    X(DISTINCT_TYPE_ENTRY, index, INDEX)       \
    X(DISTINCT_TYPE_ENTRY, name, TEXT)         \
    X(DISTINCT_TYPE_ENTRY, creator, TEXT)      \
    X(DISTINCT_TYPE_ENTRY, type, NUMBER)       \
    X(DISTINCT_TYPE_ENTRY, length, NUMBER)     \
    X(DISTINCT_TYPE_ENTRY, scale, NUMBER)      \
    X(DISTINCT_TYPE_ENTRY, reserved6, RESERVED) \
    X(DISTINCT_TYPE_ENTRY, next, LINK)

/* The anchor's shelves in the order CreateAnchor makes them, each with the
 * entry it holds (its element size is the entry's) and the entry's name in
 * the singular: X(member, ENTRY, name). */
#define ZEB_WORKSPACE_SHELVES(X)                       \
    X(tables, TABLE_ENTRY, table)                      \
    X(keys, KEY_ENTRY, key)                            \
    X(columns, COLUMN_ENTRY, column)                   \
    X(constraints, CONSTRAINT_ENTRY, constraint)       \
    X(ref_columns, REF_COLUMN_ENTRY, ref_column)       \
    X(fp_constants, FP_CONSTANT_ENTRY, fp_constant)    \
    X(distinct_types, DISTINCT_TYPE_ENTRY, distinct_type)

#ifdef __cplusplus
/* C++: ZebEntryFields<ENTRY>::each(entry, visit) calls
 * visit(kind, "field", word) for each word of the entry in layout order,
 * the word as an unsigned 32-bit value (a SIGNED field converts back to
 * int32_t). ZebEntryFields<ENTRY>::shelf is the anchor's member holding such
 * entries, ::shelf_name that member's name and ::name the entry's. */
template <typename Entry>
struct ZebEntryFields;

#define ZEB_VISIT_FIELD_(ENTRY, field, KIND) \
    visit(ZEB_FIELD_##KIND, #field, static_cast<uint32_t>(entry.field));
#define ZEB_ENTRY_FIELDS_(member, ENTRY, entry_name)                     \
    template <>                                                          \
    struct ZebEntryFields<ENTRY> {                                       \
        static constexpr SHELF_TAG* ANCHOR::*shelf = &ANCHOR::member;    \
        static constexpr const char* shelf_name = #member;               \
        static constexpr const char* name = #entry_name;                 \
        template <typename Visit>                                        \
        static void each(const ENTRY& entry, Visit&& visit) {            \
            ZEB_##ENTRY##_FIELDS(ZEB_VISIT_FIELD_)                       \
        }                                                                \
    };
ZEB_WORKSPACE_SHELVES(ZEB_ENTRY_FIELDS_)
#undef ZEB_ENTRY_FIELDS_
#undef ZEB_VISIT_FIELD_
#endif

#endif
