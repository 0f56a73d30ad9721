/* Helpers shared by the workspace operations (workspace.cpp) and the table
 * and key actions (table_actions.cpp, key_actions.cpp). Not exported. */
#ifndef ZEBPARSE_ACTIONS_WORKSPACE_INTERNAL_H
#define ZEBPARSE_ACTIONS_WORKSPACE_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include "zebparse/workspace.h"

/* Trace module of every workspace operation. */
#define ZP_WS_MODULE "internal"

/* Stores length bytes of text (strncpy semantics: stops at an embedded NUL
 * and pads with NULs) plus a terminating NUL; returns the offset. Grows the
 * string table when the text does not fit. Returns 0 and stores nothing when
 * there is no workspace. Traces like AddEntryToStringTable. */
uint32_t zp_ws_store(const char* text, size_t length);
/* Stores a NUL-terminated text (a name buffer). */
uint32_t zp_ws_store_cstr(const char* text);
/* Stores the token's text as zp_token_text gives it (0 for no token). */
uint32_t zp_ws_store_token(const Token_* token);
/* Bytes of the string table block (0 without a workspace). */
size_t zp_ws_string_table_size();

/* Entry `index` of a workspace shelf, or null when there is no workspace,
 * the index is 0 (the blank entry, never written) or out of range. */
TABLE_ENTRY* zp_ws_table(int index);
COLUMN_ENTRY* zp_ws_column(int index);
KEY_ENTRY* zp_ws_key(int index);
CONSTRAINT_ENTRY* zp_ws_constraint(int index);
REF_COLUMN_ENTRY* zp_ws_ref_column(int index);
FP_CONSTANT_ENTRY* zp_ws_fp_constant(int index);
DISTINCT_TYPE_ENTRY* zp_ws_distinct_type(int index);

/* Adds a zeroed entry to the shelf and writes its index into the entry's
 * first word when own_index is set; returns the index, 0 when there is no
 * workspace or no memory. */
int zp_ws_add(SHELF_TAG* shelf, bool own_index);

/* Appends entry `index` to a chain: it becomes *head while the chain is
 * empty (head null: the chain has no head word), otherwise the link word of
 * the chain's last entry (tail_link, null when that entry is unknown); *last,
 * for chains that record their last entry, becomes index. */
inline void zp_ws_append(uint32_t* head, uint32_t* tail_link, uint32_t* last, int index) {
    const uint32_t word = static_cast<uint32_t>(index);
    if (head != nullptr && *head == 0) {
        *head = word;
    } else if (tail_link != nullptr) {
        *tail_link = word;
    }
    if (last != nullptr) *last = word;
}

/* Drops every table, column, key, constraint, referencing column and
 * field-procedure constant, keeping the blank entries and the distinct
 * types. */
void zp_ws_discard_statement();

/* Copies the token's text, as zp_token_text gives it, into a 256-byte name
 * buffer, cut to 255 bytes and NUL-terminated; no token gives an empty
 * buffer. */
void zp_copy_name(char* buffer, const Token_* token);

/* ASCII white space, as the C locale's isspace has it. */
constexpr bool zp_is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* Reads the leading decimal integer of text[0 .. length) as sscanf "%d"
 * would (leading white space, optional sign, digits up to the first
 * non-digit) but saturates at INT_MAX / INT_MIN instead of overflowing.
 * Returns false, leaving *value untouched, when there are no digits. */
bool zp_read_int(const char* text, size_t length, int* value);
/* The same over the token's text (false for no token). */
bool zp_read_token_int(const Token_* token, int* value);

/* Frees the storage kept from destroyed workspaces for reuse. */
void zp_workspace_cache_free();

/* The end of a run (entry): only the distinct types outlive it, for the
 * first CREATE TABLE of the next run. The entries of statements that no
 * hand-over took go, the globals are reset, the workspace itself goes when
 * it holds no distinct type, and the storage kept for reuse is freed. */
void zp_workspace_end_run();

/* The workspace of a statement that must not disturb the current one (an
 * ALTER TABLE told to the host): the current workspace and its cursors are
 * set aside, leaving none, and taken back, the one made meanwhile
 * destroyed. One at a time; taking back with nothing set aside does
 * nothing. */
void zp_ws_set_aside();
void zp_ws_take_back();

/* Forgets the key actions' per-constraint state (key_actions.cpp). */
void zp_key_actions_reset();

/* Sets the cursors within a statement's table (column, key, key column,
 * constraint) and the type's length and scale to 0, and forgets the key
 * actions' state: for a new table entry, and in ResetTableGlobals. */
void zp_ws_reset_statement_cursors();

#endif
