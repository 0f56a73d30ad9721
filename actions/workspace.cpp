// The table-definition workspace: the anchor, its string table and the seven
// entry shelves, with the globals the host reads while inside initRDBTable.
// The entry records are an interface shared with the host, hence the layout
// checks below.
#include <limits.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "actions/actions.h"
#include "actions/workspace_internal.h"
#include "lexer/source.h"
#include "support/memory.h"
#include "support/trace_gate.h"
#include "zebparse/workspace_fields.h"

static_assert(sizeof(uint32_t) == 4, "32-bit words");
static_assert(sizeof(TABLE_ENTRY) == 76, "TABLE_ENTRY layout");
static_assert(sizeof(COLUMN_ENTRY) == 68, "COLUMN_ENTRY layout");
static_assert(sizeof(KEY_ENTRY) == 20, "KEY_ENTRY layout");
static_assert(sizeof(CONSTRAINT_ENTRY) == 44, "CONSTRAINT_ENTRY layout");
static_assert(sizeof(REF_COLUMN_ENTRY) == 12, "REF_COLUMN_ENTRY layout");
static_assert(sizeof(FP_CONSTANT_ENTRY) == 12, "FP_CONSTANT_ENTRY layout");
static_assert(sizeof(DISTINCT_TYPE_ENTRY) == 32, "DISTINCT_TYPE_ENTRY layout");

// Each entry's field list names its words in layout order, one 32-bit word
// per field and every word once, so that code walking the lists reads the
// records as the host does.
namespace {
struct WordPlace {
    size_t offset;
    size_t size;
};
template <size_t n>
constexpr bool words_in_order(const WordPlace (&words)[n], size_t entry_size) {
    if (4 * n != entry_size) return false;
    for (size_t i = 0; i < n; ++i)
        if (words[i].offset != 4 * i || words[i].size != 4) return false;
    return true;
}
}  // namespace
#define ZP_WORD_PLACE(ENTRY, field, KIND) {offsetof(ENTRY, field), sizeof(ENTRY::field)},
#define ZP_CHECK_LAYOUT(member, ENTRY, name)                                                \
    constexpr WordPlace ENTRY##_words[] = {ZEB_##ENTRY##_FIELDS(ZP_WORD_PLACE)};            \
    static_assert(words_in_order(ENTRY##_words, sizeof(ENTRY)), #ENTRY " field list");
ZEB_WORKSPACE_SHELVES(ZP_CHECK_LAYOUT)
#undef ZP_CHECK_LAYOUT
#undef ZP_WORD_PLACE

// The anchor: a pointer word and a reserved 32-bit word alternate as the host
// expects; with 64-bit pointers the compiler pads the reserved words. The
// shelves stand in the anchor in the order of their list.
static_assert(offsetof(ANCHOR, strings) == 0, "ANCHOR.strings first");
static_assert(offsetof(ANCHOR, tables) > offsetof(ANCHOR, reserved1), "ANCHOR order");
static_assert(offsetof(ANCHOR, keys) > offsetof(ANCHOR, reserved4), "ANCHOR order");

// Slots, element sizes and reuse lists of the shelves, by their place in the
// list: what CreateAnchor makes and DestroyAnchor retires.
namespace {
struct ShelfKind {
    SHELF_TAG* ANCHOR::*slot;
    unsigned element_size;
};
}  // namespace
#define ZP_SHELF_KIND(member, ENTRY, name) {&ANCHOR::member, sizeof(ENTRY)},
static constexpr ShelfKind shelf_kinds[] = {ZEB_WORKSPACE_SHELVES(ZP_SHELF_KIND)};
#undef ZP_SHELF_KIND
enum { SHELF_KINDS = sizeof shelf_kinds / sizeof shelf_kinds[0] };

#define ZP_SHELF_OFFSET(member, ENTRY, name) offsetof(ANCHOR, member),
static constexpr size_t shelf_offsets[] = {ZEB_WORKSPACE_SHELVES(ZP_SHELF_OFFSET)};
#undef ZP_SHELF_OFFSET
static constexpr bool ascending(const size_t* offsets, size_t n) {
    for (size_t i = 1; i < n; ++i)
        if (offsets[i] <= offsets[i - 1]) return false;
    return true;
}
static_assert(ascending(shelf_offsets, SHELF_KINDS), "ANCHOR order");

ANCHOR* anchor = nullptr;
char* name_table_cursor = nullptr;
int curr_tab_ix = 0, curr_col_ix = 0, curr_key_ix = 0, curr_key_col_ix = 0;
int curr_ref_cons_ix = 0, curr_dt_ix = 0;
int col_type = 0, len = 0, scale = 0;
int ref_cons_set = 0;
int table_ix = 0, table_ix_creator = 0, cons_ix = 0, ref_flags = 0;
int table_creator = 0, table_name = 0;
char zebcreator[ZEB_NAME_BUFFER_SIZE];
char zebname[ZEB_NAME_BUFFER_SIZE];
char zebsystem[ZEB_NAME_BUFFER_SIZE];
char NameString[ZEB_NAME_BUFFER_SIZE];
void* TableCollection = nullptr;

static int trace_gate;

// Size of the block at anchor->strings. It starts at ZEB_STRING_TABLE_SIZE and
// doubles when a statement needs more, so that a long check text or a very
// wide table never writes past the block. Offsets are relative to the block
// and survive the move.
static size_t string_table_size;

static const int shelf_increment = 50;

// The storage of a destroyed workspace is kept for the next one: a file of
// many CREATE TABLE statements would otherwise allocate and zero some 30 KB
// per statement. Only the bytes a workspace used are cleared for reuse, so a
// reused block is as zeroed as a new one. zp_workspace_cache_free() releases
// it at the end of the run and in cleanup_parser.
static SHELF_TAG* spare_shelves[SHELF_KINDS];
static char* spare_strings = nullptr;
static size_t spare_strings_size = 0;

static SHELF_TAG** shelf_slot(ANCHOR* a, int kind) { return &(a->*shelf_kinds[kind].slot); }

static SHELF_TAG* new_shelf(int kind, unsigned element_size) {
    SHELF_TAG* shelf = spare_shelves[kind];
    spare_shelves[kind] = nullptr;
    if (shelf == nullptr) shelf = ShelfCreate_(shelf_increment, element_size, 0);
    if (shelf != nullptr) ShelfAddElement_(shelf);  // the blank entry 0
    return shelf;
}

// Keeps the shelf for reuse, cleared, or frees it when one is kept already.
static void retire_shelf(int kind, SHELF_TAG* shelf) {
    if (shelf == nullptr) return;
    if (spare_shelves[kind] != nullptr || shelf->data == nullptr) {
        ShelfDestroy_(shelf);
        return;
    }
    memset(shelf->data, 0, static_cast<size_t>(shelf->count) * shelf->element_size);
    shelf->count = 0;
    spare_shelves[kind] = shelf;
}

void zp_workspace_cache_free() {
    for (SHELF_TAG*& shelf : spare_shelves) {
        if (shelf != nullptr) ShelfDestroy_(shelf);
        shelf = nullptr;
    }
    zp_free(spare_strings);
    spare_strings = nullptr;
    spare_strings_size = 0;
}

ZEB_API int CreateAnchor(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.11=>CreateAnchor");
    anchor = static_cast<ANCHOR*>(zp_calloc(1, sizeof(ANCHOR)));
    if (anchor == nullptr) zp_out_of_space();
    if (spare_strings != nullptr) {
        anchor->strings = spare_strings;
        string_table_size = spare_strings_size;
        spare_strings = nullptr;
        spare_strings_size = 0;
    } else {
        anchor->strings = static_cast<char*>(zp_calloc(ZEB_STRING_TABLE_SIZE, 1));
        string_table_size = anchor->strings != nullptr ? ZEB_STRING_TABLE_SIZE : 0;
    }
    // A cursor left over from another block would place "MYTABLE" elsewhere.
    name_table_cursor = nullptr;
    AddEntryToStringTable(const_cast<char*>("MYTABLE"), 7);
    for (int kind = 0; kind < SHELF_KINDS; ++kind)
        *shelf_slot(anchor, kind) = new_shelf(kind, shelf_kinds[kind].element_size);
    // A workspace without all its parts would lose the statement's entries;
    // what was made stays in anchor for DestroyAnchor.
    bool complete = anchor->strings != nullptr;
    for (int kind = 0; kind < SHELF_KINDS; ++kind) {
        SHELF_TAG* shelf = *shelf_slot(anchor, kind);
        if (shelf == nullptr || ShelfGetNumberOfNodes_(shelf) != 1) complete = false;
    }
    if (!complete) zp_out_of_space();
    return 0;
}

ZEB_API int DestroyAnchor(void) {
    if (anchor == nullptr) return 0;
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.12=>DestroyAnchor");
    if (anchor->strings != nullptr && spare_strings == nullptr) {
        size_t used = name_table_cursor != nullptr
                          ? static_cast<size_t>(name_table_cursor - anchor->strings)
                          : string_table_size;
        memset(anchor->strings, 0, used < string_table_size ? used : string_table_size);
        spare_strings = anchor->strings;
        spare_strings_size = string_table_size;
    } else {
        zp_free(anchor->strings);
    }
    string_table_size = 0;
    for (int kind = 0; kind < SHELF_KINDS; ++kind) retire_shelf(kind, *shelf_slot(anchor, kind));
    zp_free(anchor);
    anchor = nullptr;
    // The cursor pointed into the freed block; ResetTableGlobals follows in
    // every caller, but a dangling cursor must not survive even without it.
    name_table_cursor = nullptr;
    return 0;
}

void zp_workspace_end_run() {
    zp_type_forms_reset();
    if (anchor == nullptr) {
        // A length or scale read by a statement that made no entry (a CAST)
        // must not reach the next run's first column or distinct type.
        len = 0;
        scale = 0;
    } else if (anchor->distinct_types != nullptr &&
               ShelfGetNumberOfNodes_(anchor->distinct_types) > 1) {
        // The types' texts stay where they are: the cursor goes on after
        // them, and the next type is chained after the last one.
        zp_ws_discard_statement();
        char* cursor = name_table_cursor;
        int last_type = curr_dt_ix;
        ResetTableGlobals();
        name_table_cursor = cursor;
        curr_dt_ix = last_type;
    } else {
        DestroyAnchor();
        ResetTableGlobals();
    }
    zp_workspace_cache_free();
}

void zp_ws_reset_statement_cursors() {
    curr_col_ix = 0;
    curr_key_ix = 0;
    curr_key_col_ix = 0;
    curr_ref_cons_ix = 0;
    len = 0;
    scale = 0;
    zp_key_actions_reset();
}

ZEB_API int ResetTableGlobals(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.13=>ResetTableGlobals");
    // The key actions' per-constraint state may point into a source buffer
    // that does not outlive the run; so may the place of a BIT type.
    zp_ws_reset_statement_cursors();
    col_type = 0;
    table_ix = 0;
    cons_ix = 0;
    ref_flags = 0;
    table_creator = 0;
    table_name = 0;
    name_table_cursor = nullptr;
    curr_tab_ix = 0;
    curr_dt_ix = 0;
    zp_type_forms_reset();
    return 0;
}

namespace {
struct SetAside {
    bool held = false;
    ANCHOR* anchor = nullptr;
    size_t string_table_size = 0;
    char* cursor = nullptr;
    int table = 0, column = 0, key = 0, key_column = 0, constraint = 0, distinct_type = 0;
    int ref_cons_set = 0;
};
SetAside set_aside;
}  // namespace

void zp_ws_set_aside() {
    if (set_aside.held) return;
    set_aside = SetAside{true,        anchor,        string_table_size, name_table_cursor,
                         curr_tab_ix, curr_col_ix,   curr_key_ix,       curr_key_col_ix,
                         curr_ref_cons_ix, curr_dt_ix, ref_cons_set};
    anchor = nullptr;
    string_table_size = 0;
    name_table_cursor = nullptr;
    curr_tab_ix = curr_col_ix = curr_key_ix = curr_key_col_ix = curr_ref_cons_ix = curr_dt_ix = 0;
    ref_cons_set = 0;
    zp_key_actions_reset();
}

void zp_ws_take_back() {
    if (!set_aside.held) return;
    DestroyAnchor();
    anchor = set_aside.anchor;
    string_table_size = set_aside.string_table_size;
    name_table_cursor = set_aside.cursor;
    curr_tab_ix = set_aside.table;
    curr_col_ix = set_aside.column;
    curr_key_ix = set_aside.key;
    curr_key_col_ix = set_aside.key_column;
    curr_ref_cons_ix = set_aside.constraint;
    curr_dt_ix = set_aside.distinct_type;
    ref_cons_set = set_aside.ref_cons_set;
    zp_key_actions_reset();
    set_aside = SetAside();
}

size_t zp_ws_string_table_size() { return anchor != nullptr ? string_table_size : 0; }

// Makes room for `needed` more bytes at the cursor; false when the table
// cannot grow (nothing is stored then).
static bool reserve_strings(size_t used, size_t needed) {
    if (needed <= string_table_size - used) return true;
    size_t size = string_table_size != 0 ? string_table_size : ZEB_STRING_TABLE_SIZE;
    while (needed > size - used) {
        if (size > SIZE_MAX / 2) return false;
        size *= 2;
    }
    char* block = static_cast<char*>(zp_realloc(anchor->strings, size));
    if (block == nullptr) return false;
    memset(block + string_table_size, 0, size - string_table_size);
    anchor->strings = block;
    string_table_size = size;
    name_table_cursor = block + used;
    return true;
}

uint32_t zp_ws_store(const char* text, size_t length) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.14=>AddEntryToStringTable");
    if (anchor == nullptr || anchor->strings == nullptr) return 0;
    if (name_table_cursor == nullptr) name_table_cursor = anchor->strings;
    size_t used = static_cast<size_t>(name_table_cursor - anchor->strings);
    // Offsets are 32-bit words in the entries.
    if (length >= UINT32_MAX - used) return 0;
    if (!reserve_strings(used, length + 1)) zp_out_of_space();
    char* cursor = name_table_cursor;
    size_t copied = 0;
    if (text != nullptr) {
        const void* nul = memchr(text, '\0', length);
        copied = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text)
                                : length;
        memcpy(cursor, text, copied);
    }
    memset(cursor + copied, 0, length - copied + 1);
    name_table_cursor = cursor + length + 1;
    return static_cast<uint32_t>(used);
}

uint32_t zp_ws_store_cstr(const char* text) { return zp_ws_store(text, strlen(text)); }

uint32_t zp_ws_store_token(const Token_* token) {
    const std::string text = zp_token_text(token);
    return zp_ws_store(text.data(), text.size());
}

ZEB_API int AddEntryToStringTable(char* text, short length) {
    return static_cast<int>(zp_ws_store(text, length > 0 ? static_cast<size_t>(length) : 0));
}

ZEB_API int GetStringName(unsigned offset) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.15=>GetStringName");
    NameString[0] = '\0';
    if (anchor == nullptr || anchor->strings == nullptr || offset >= string_table_size)
        return 0;
    const char* text = anchor->strings + offset;
    size_t limit = string_table_size - offset;
    if (limit > ZEB_NAME_BUFFER_SIZE - 1) limit = ZEB_NAME_BUFFER_SIZE - 1;
    size_t n = strnlen(text, limit);
    memcpy(NameString, text, n);
    NameString[n] = '\0';
    return 0;
}

ZEB_API int PrintString(char* label, unsigned offset) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.16=>PrintString");
    GetStringName(offset);
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, " %s  %s \n", label != nullptr ? label : "", NameString);
    return 0;
}

ZEB_API int SetFlag(unsigned* flag_word, int bits) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.17=>SetFlag");
    if (flag_word != nullptr) *flag_word |= static_cast<unsigned>(bits);
    return 0;
}

ZEB_API int TestFlag(unsigned* flag_word, int bits) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.18=>TestFlag");
    if (flag_word == nullptr) return 0;
    return static_cast<int>(*flag_word & static_cast<unsigned>(bits));
}

template <typename Entry>
static Entry* entry_at(int index) {
    if (anchor == nullptr || index <= 0) return nullptr;
    SHELF_TAG* s = anchor->*ZebEntryFields<Entry>::shelf;
    if (s == nullptr) return nullptr;
    return reinterpret_cast<Entry*>(ShelfPeekElement_(s, index));
}

TABLE_ENTRY* zp_ws_table(int index) { return entry_at<TABLE_ENTRY>(index); }
COLUMN_ENTRY* zp_ws_column(int index) { return entry_at<COLUMN_ENTRY>(index); }
KEY_ENTRY* zp_ws_key(int index) { return entry_at<KEY_ENTRY>(index); }
CONSTRAINT_ENTRY* zp_ws_constraint(int index) { return entry_at<CONSTRAINT_ENTRY>(index); }
REF_COLUMN_ENTRY* zp_ws_ref_column(int index) { return entry_at<REF_COLUMN_ENTRY>(index); }
FP_CONSTANT_ENTRY* zp_ws_fp_constant(int index) { return entry_at<FP_CONSTANT_ENTRY>(index); }
DISTINCT_TYPE_ENTRY* zp_ws_distinct_type(int index) {
    return entry_at<DISTINCT_TYPE_ENTRY>(index);
}

int zp_ws_add(SHELF_TAG* shelf, bool own_index) {
    if (anchor == nullptr || shelf == nullptr) return 0;
    char* element = ShelfAddElement_(shelf);
    if (element == nullptr) zp_out_of_space();
    int index = ShelfGetIndex_(shelf);
    if (own_index) {
        uint32_t word = static_cast<uint32_t>(index);
        memcpy(element, &word, sizeof word);
    }
    return index;
}

// Removing from the end moves nothing, so this is linear in the entries.
static void truncate_to_blank(SHELF_TAG* shelf) {
    if (shelf == nullptr) return;
    while (ShelfGetNumberOfNodes_(shelf) > 1) ShelfDeleteElement_(shelf, ShelfGetIndex_(shelf));
}

void zp_ws_discard_statement() {
    if (anchor == nullptr) return;
    truncate_to_blank(anchor->tables);
    truncate_to_blank(anchor->keys);
    truncate_to_blank(anchor->columns);
    truncate_to_blank(anchor->constraints);
    truncate_to_blank(anchor->ref_columns);
    truncate_to_blank(anchor->fp_constants);
}

void zp_copy_name(char* buffer, const Token_* token) {
    // Straight from the token (every name of the input passes here): its
    // text, cut to the buffer, or blanks for a record that holds none, as
    // zp_token_text gives them.
    size_t length = zp_token_length(token);
    if (length > ZEB_NAME_BUFFER_SIZE - 1) length = ZEB_NAME_BUFFER_SIZE - 1;
    if (length > 0 && token->text != nullptr)
        memcpy(buffer, token->text, length);
    else
        memset(buffer, ' ', length);
    buffer[length] = '\0';
}

bool zp_read_int(const char* text, size_t length, int* value) {
    if (text == nullptr) return false;
    size_t i = 0;
    while (i < length && zp_is_space(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= length || text[i] < '0' || text[i] > '9') return false;
    // Accumulate as a negative number: its range holds INT_MIN as well.
    long long n = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (n > -static_cast<long long>(INT_MAX) - 1) n = n * 10 - (text[i] - '0');
    }
    if (negative) {
        *value = n < INT_MIN ? INT_MIN : static_cast<int>(n);
    } else {
        *value = -n > INT_MAX ? INT_MAX : static_cast<int>(-n);
    }
    return true;
}

bool zp_read_token_int(const Token_* token, int* value) {
    return token != nullptr && zp_read_int(token->text, zp_token_length(token), value);
}
