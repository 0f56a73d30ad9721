// Key and constraint actions: primary and unique keys with their columns and
// names, referential constraints with their referencing columns, referenced
// table and rules, check texts, and an entry for every named constraint.
//
// Besides the exported cursors these actions keep three facts about the
// constraint being parsed, all forgotten at its end (rules 653 and 695):
// where its name part's name stands (to tell a real name part from the stale
// value-stack slot that an empty one leaves), whether a referencing column
// list was seen (a REFERENCES clause without one is a column-level clause),
// and whether it made a key (a column-level PRIMARY KEY or UNIQUE takes the
// column that carries it).
#include <stdint.h>
#include <string.h>

#include <string>

#include "actions/actions.h"
#include "actions/events_internal.h"
#include "actions/workspace_internal.h"
#include "lexer/source.h"
#include "support/text.h"
#include "support/trace_gate.h"

static int trace_gate;

static const char* pending_name = nullptr;  // source start of the last constraint name
static bool referencing_list_seen = false;
static bool key_made = false;

void zp_key_actions_reset() {
    pending_name = nullptr;
    referencing_list_seen = false;
    key_made = false;
}

static void end_of_constraint() {
    // Cleared after every constraint, not only after a referencing column
    // list, so that an unnamed foreign key after a named CHECK, PRIMARY KEY or
    // UNIQUE constraint gets an entry of its own.
    ref_cons_set = 0;
    zp_key_actions_reset();
}

// The token is the word, in any case of its letters.
static bool token_is_word(const Token_* token, const char* word) {
    if (token == nullptr || token->text == nullptr) return false;
    const std::string text = zp_token_text(token);
    if (text.size() != strlen(word)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (zp_ascii_upper(text[i]) != word[i]) return false;
    return true;
}

static uintptr_t address(const char* p) { return reinterpret_cast<uintptr_t>(p); }

// Source text from the start of `first` to the start of `last`; false when
// either is missing, they are out of order, or they do not lie in the same
// buffer (a token made up by the recovery), so nothing outside a buffer is
// read.
static bool text_between(const Token_* first, const Token_* last, const char** start,
                         size_t* length) {
    if (first == nullptr || last == nullptr) return false;
    const char* from = zp_token_source_start(first);
    const char* to = zp_token_source_start(last);
    if (from == nullptr || to == nullptr || address(to) < address(from)) return false;
    if (zp_in_source(from) != zp_in_source(to)) return false;
    *start = from;
    *length = static_cast<size_t>(address(to) - address(from));
    return true;
}

static TABLE_ENTRY* current_table() { return zp_ws_table(curr_tab_ix); }
static KEY_ENTRY* current_key() { return zp_ws_key(curr_key_ix); }
static CONSTRAINT_ENTRY* current_constraint() { return zp_ws_constraint(curr_ref_cons_ix); }

static int column_count() {
    return anchor != nullptr && anchor->columns != nullptr
               ? ShelfGetNumberOfNodes_(anchor->columns)
               : 0;
}

// The current table's column of that name, 0 when there is none: an unknown
// name must not pick the table's last column.
static int find_column(const Token_* name) {
    TABLE_ENTRY* table = current_table();
    if (table == nullptr || name == nullptr || name->text == nullptr) return 0;
    const std::string text = zp_token_text(name);
    const size_t n = text.size();
    size_t table_size = zp_ws_string_table_size();
    int steps = column_count();  // bounds the walk even if a link were bad
    for (int ix = static_cast<int>(table->first_column); ix != 0 && steps-- > 0;) {
        COLUMN_ENTRY* column = zp_ws_column(ix);
        if (column == nullptr) break;
        GetStringName(column->name);
        // Compared with the stored text itself, so that names longer than
        // NameString holds still match.
        if (column->name < table_size && table_size - column->name > n) {
            const char* stored = anchor->strings + column->name;
            if (memcmp(stored, text.data(), n) == 0 && stored[n] == '\0') return ix;
        }
        ix = static_cast<int>(column->next_column);
    }
    // An alteration names the table's existing columns.
    return zp_altering ? zp_alter_named_column(name) : 0;
}

// True when linking tail -> column would close a cycle in the key-column
// chains (the column already leads back to tail), which a host walking the
// chain would never leave.
static bool key_chain_reaches(int from, int target) {
    int steps = column_count();
    for (int ix = from; ix != 0 && steps-- > 0;) {
        if (ix == target) return true;
        COLUMN_ENTRY* column = zp_ws_column(ix);
        if (column == nullptr) break;
        ix = static_cast<int>(column->next_key_column);
    }
    return false;
}

static void add_column_index_to_key(int column_ix) {
    KEY_ENTRY* key = current_key();
    COLUMN_ENTRY* column = zp_ws_column(column_ix);
    if (key == nullptr || column == nullptr) return;
    COLUMN_ENTRY* tail = key->first_column != 0 ? zp_ws_column(curr_key_col_ix) : nullptr;
    if (key->first_column == 0 ||
        (tail != nullptr && !key_chain_reaches(column_ix, curr_key_col_ix))) {
        zp_ws_append(&key->first_column, tail != nullptr ? &tail->next_key_column : nullptr,
                     nullptr, column_ix);
        curr_key_col_ix = column_ix;
    }
    SetFlag(&column->flags, COLUMN_KEY_MEMBER);
    PrintString(const_cast<char*>("PRIMARY KEY COLUMN"), column->name);
    if (zp_events_running) zp_facts_key_column(curr_key_ix, column_ix);
}

ZEB_API int create_zeb_key_entry1(int unique) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.05=>create_zeb_key_entry");
    TABLE_ENTRY* table = current_table();
    if (table == nullptr) return 0;
    int index = zp_ws_add(anchor->keys, false);
    KEY_ENTRY* key = zp_ws_key(index);
    if (key == nullptr) return 0;
    curr_key_ix = index;
    key->next_key = 0;
    KEY_ENTRY* last = zp_ws_key(static_cast<int>(table->last_key));
    zp_ws_append(&table->first_key, last != nullptr ? &last->next_key : nullptr, &table->last_key,
                 index);
    key->first_column = 0;
    if (unique != 0) SetFlag(&key->flags, KEY_UNIQUE);
    key_made = true;
    return 0;
}

ZEB_API int add_column_to_key(Token_* column_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.06=>add_column_to_key");
    int column_ix = find_column(column_name);
    if (column_ix != 0) add_column_index_to_key(column_ix);
    return 0;
}

// Only white space and line comments between from and to.
static bool only_separators(const char* from, const char* to) {
    while (address(from) < address(to)) {
        if (zp_is_space(*from)) {
            ++from;
        } else if (from[0] == '-' && address(from + 1) < address(to) && from[1] == '-') {
            while (address(from) < address(to) && *from != '\n') ++from;
        } else {
            return false;
        }
    }
    return true;
}

// An empty name part leaves operand 1 holding whatever token its stack slot
// held before, possibly an earlier CONSTRAINT keyword. A name part is real
// only when the constraint name reduced for this constraint follows `first`
// directly and lies before the constraint proper.
static bool has_name_part(const Token_* first, const Token_* keyword) {
    if (first == nullptr || first->text == nullptr || zp_token_length(first) == 0) return false;
    if (keyword == nullptr || pending_name == nullptr) return false;
    const char* first_end = zp_token_source_end(first);
    const char* keyword_start = zp_token_source_start(keyword);
    if (first_end == nullptr || keyword_start == nullptr) return false;
    if (address(first_end) > address(pending_name) ||
        address(pending_name) >= address(keyword_start))
        return false;
    bool in_source = zp_in_source(first_end);
    if (zp_in_source(pending_name) != in_source) return false;
    // Outside the source buffer (tokens made up by the recovery) nothing says
    // the two lie in one block, so only a short gap is read.
    if (!in_source && address(pending_name) - address(first_end) > 16) return false;
    return only_separators(first_end, pending_name);
}

static bool is_constraint_letter(char c) {
    return c != 0 && strchr("CONSTRAINT", zp_ascii_upper(c)) != nullptr;
}

// The first word of text is CONSTRAINT, in any case.
static bool starts_with_constraint(const std::string& text, size_t word_end) {
    static const char word[] = "CONSTRAINT";
    if (word_end != sizeof word - 1) return false;
    for (size_t i = 0; i < word_end; ++i)
        if (zp_ascii_upper(text[i]) != word[i]) return false;
    return true;
}

ZEB_API int add_constraint_to_key(Token_* first, Token_* keyword) {
    if (!has_name_part(first, keyword)) return 0;
    const bool names_key = token_is_word(keyword, "PRIMARY") || token_is_word(keyword, "UNIQUE");
    // The facts name the key by its constraint's entry, however it is written.
    if (zp_events_running && names_key) zp_facts_key_named(curr_key_ix, curr_ref_cons_ix);
    const char* start = nullptr;
    size_t length = 0;
    if (!text_between(first, keyword, &start, &length)) return 0;
    std::string text(start, length);
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "constraint string starts as %s", text.c_str());
    size_t word_end = 0;
    while (word_end < text.size() && !zp_is_space(text[word_end])) ++word_end;
    if (!starts_with_constraint(text, word_end)) return 0;
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "string after constraint string starts as %s",
              zp_token_text(keyword).c_str());
    if (!names_key) return 0;
    size_t begin = 0, end = text.size();
    while (begin < end && is_constraint_letter(text[begin])) ++begin;
    while (end > begin && is_constraint_letter(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "constraint string is now %s", text.c_str());
    if (KEY_ENTRY* key = current_key()) key->name = zp_ws_store(text.data(), text.size());
    return 0;
}

ZEB_API int create_zeb_refc_entry(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.08=>create_zeb_refc_entry");
    TABLE_ENTRY* table = current_table();
    if (table == nullptr) return 0;
    int index = zp_ws_add(anchor->constraints, true);
    CONSTRAINT_ENTRY* entry = zp_ws_constraint(index);
    if (entry == nullptr) return 0;
    CONSTRAINT_ENTRY* previous = current_constraint();
    zp_ws_append(&table->first_constraint,
                 previous != nullptr ? &previous->next_constraint : nullptr, nullptr, index);
    entry->column = 0;
    curr_ref_cons_ix = index;
    return 0;
}

// Makes an entry for the constraint being parsed unless it has one; false
// when there is no table to hold it.
static bool ensure_constraint_entry() {
    if (current_table() == nullptr) return false;
    if (ref_cons_set == 0) {
        int before = curr_ref_cons_ix;
        create_zeb_refc_entry();
        if (curr_ref_cons_ix == before) return false;
        ref_cons_set = 1;
    }
    return current_constraint() != nullptr;
}

ZEB_API int add_cons_name_to_constraint(Token_* constraint_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.20=>add_cons_name_to_constraint");
    pending_name = constraint_name != nullptr ? zp_token_source_start(constraint_name) : nullptr;
    if (current_table() == nullptr) return 0;
    int before = curr_ref_cons_ix;
    create_zeb_refc_entry();
    if (curr_ref_cons_ix == before) return 0;
    ref_cons_set = 1;
    if (CONSTRAINT_ENTRY* entry = current_constraint())
        entry->name = zp_ws_store_token(constraint_name);
    return 0;
}

static void add_ref_column(int column_ix) {
    COLUMN_ENTRY* column = zp_ws_column(column_ix);
    CONSTRAINT_ENTRY* constraint = current_constraint();
    if (column == nullptr || constraint == nullptr) return;
    PrintString(const_cast<char*>("REF CONSTRAINT COLUMN"), column->name);
    int index = zp_ws_add(anchor->ref_columns, true);
    REF_COLUMN_ENTRY* entry = zp_ws_ref_column(index);
    if (entry == nullptr) return;
    entry->column = static_cast<uint32_t>(column_ix);
    REF_COLUMN_ENTRY* last = zp_ws_ref_column(static_cast<int>(constraint->last_ref_column));
    zp_ws_append(&constraint->first_ref_column, last != nullptr ? &last->next : nullptr,
                 &constraint->last_ref_column, index);
    SetFlag(&column->flags, COLUMN_REFERENCING);
}

ZEB_API int add_col_to_ref_cons(Token_* column_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.09=>add_col_to_ref_cons");
    if (!ensure_constraint_entry()) return 0;
    int column_ix = find_column(column_name);
    if (column_ix != 0) add_ref_column(column_ix);
    return 0;
}

ZEB_API int add_table_name_to_constraint(Token_*) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.19=>add_table_name_to_constraint");
    CONSTRAINT_ENTRY* constraint = current_constraint();
    if (constraint == nullptr) return 0;
    constraint->ref_table = zp_ws_store_cstr(zebname);
    constraint->ref_table_creator = zp_ws_store_cstr(zebcreator);
    return 0;
}

ZEB_API int add_checkString_to_constraint(Token_* first, Token_* closing) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.20=>add_checkString_to_constraint");
    CONSTRAINT_ENTRY* constraint = current_constraint();
    const char* start = nullptr;
    size_t length = 0;
    if (constraint == nullptr || !text_between(first, closing, &start, &length)) return 0;
    constraint->check_text = zp_ws_store(start, length);
    return 0;
}

ZEB_API int create_zeb_key_entry(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.07=>create_zeb_key_entry");
    TABLE_ENTRY* table = current_table();
    COLUMN_ENTRY* column = zp_ws_column(curr_col_ix);
    if (table == nullptr || column == nullptr) return 0;
    if (table->first_key == 0) {
        int index = zp_ws_add(anchor->keys, false);
        KEY_ENTRY* key = zp_ws_key(index);
        if (key == nullptr) return 0;
        table->first_key = static_cast<uint32_t>(index);
        key->first_column = static_cast<uint32_t>(curr_col_ix);
    } else if (COLUMN_ENTRY* tail = zp_ws_column(curr_key_col_ix)) {
        if (key_chain_reaches(curr_col_ix, curr_key_col_ix)) return 0;
        tail->next_key_column = static_cast<uint32_t>(curr_col_ix);
    }
    curr_key_col_ix = curr_col_ix;
    PrintString(const_cast<char*>("PRIMARY KEY COLUMN"), column->name);
    return 0;
}

ZEB_API int create_zeb_ref_const_entry(Token_*) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.10=>create_zeb_ref_const_entry");
    TABLE_ENTRY* table = current_table();
    if (table == nullptr || zp_ws_column(curr_col_ix) == nullptr) return 0;
    int index = zp_ws_add(anchor->constraints, true);
    CONSTRAINT_ENTRY* entry = zp_ws_constraint(index);
    if (entry == nullptr) return 0;
    if (table->first_constraint == 0) {
        table->first_constraint = static_cast<uint32_t>(index);
        entry->next_constraint = 0;
    } else {
        int steps = ShelfGetNumberOfNodes_(anchor->constraints);
        int ix = static_cast<int>(table->first_constraint);
        while (steps-- > 0) {
            CONSTRAINT_ENTRY* c = zp_ws_constraint(ix);
            if (c == nullptr) break;
            if (c->next_constraint == 0) {
                if (ix != index) c->next_constraint = static_cast<uint32_t>(index);
                break;
            }
            ix = static_cast<int>(c->next_constraint);
        }
    }
    COLUMN_ENTRY* column = zp_ws_column(curr_col_ix);
    entry->column = static_cast<uint32_t>(curr_col_ix);
    column->ref_constraint = static_cast<uint32_t>(index);
    SetFlag(&column->flags, COLUMN_REFERENCING);
    entry->name = static_cast<uint32_t>(cons_ix);
    entry->ref_table = static_cast<uint32_t>(table_ix);
    entry->ref_table_creator = static_cast<uint32_t>(table_ix_creator);
    entry->rule_flags = static_cast<uint32_t>(ref_flags);
    curr_ref_cons_ix = index;
    PrintString(const_cast<char*>("REF CONSTRAINT COLUMN"), column->name);
    return 0;
}

// Rule actions. Operands are numbered from 1 as on the rule's right-hand side.
namespace {

template <int bits>
void rule_flag(Token_* const*) {
    if (CONSTRAINT_ENTRY* constraint = current_constraint())
        SetFlag(&constraint->rule_flags, bits);
}

void r_constraint_name(Token_* const* op) { add_cons_name_to_constraint(op[1]); }

void r_column_constraint(Token_* const* op) {
    bool made_key = key_made;
    add_constraint_to_key(op[1], op[2]);
    // A column-level PRIMARY KEY or UNIQUE has no column list of its own.
    KEY_ENTRY* key = current_key();
    if (made_key && key != nullptr && key->first_column == 0) add_column_index_to_key(curr_col_ix);
    end_of_constraint();
}

void r_table_constraint(Token_* const* op) {
    add_constraint_to_key(op[1], op[2]);
    end_of_constraint();
}

void r_unique(Token_* const*) { create_zeb_key_entry1(1); }
void r_primary_key(Token_* const*) { create_zeb_key_entry1(0); }
void r_key_column(Token_* const* op) { add_column_to_key(op[1]); }

void r_referencing_cols(Token_* const*) {
    ref_cons_set = 0;
    referencing_list_seen = true;
}

void r_referenced_table(Token_* const* op) {
    // Without a referencing column list this is a column-level REFERENCES
    // clause: it needs its own entry, with the column that carries it as the
    // referencing column, before its table and rules are recorded.
    if (!referencing_list_seen) {
        if (zp_ws_column(curr_col_ix) != nullptr && ensure_constraint_entry())
            add_ref_column(curr_col_ix);
        referencing_list_seen = true;
    }
    add_table_name_to_constraint(op[1]);
}

void r_ref_column(Token_* const* op) { add_col_to_ref_cons(op[1]); }

void r_check(Token_* const* op) {
    // An unnamed CHECK gets an entry for its text rather than overwriting the
    // text of whichever constraint is current.
    ensure_constraint_entry();
    add_checkString_to_constraint(op[3], op[4]);
}

}  // namespace

extern const RuleAction zp_key_rule_actions[] = {
    {66, r_constraint_name},
    {653, r_column_constraint},
    {695, r_table_constraint},
    {701, r_unique},
    {702, r_primary_key},
    {705, r_key_column},
    {712, r_referencing_cols},
    {713, r_referenced_table},
    {714, r_referenced_table},
    {717, r_ref_column},
    {726, rule_flag<RULE_UPDATE_RESTRICT>},
    {727, rule_flag<RULE_UPDATE_NO_ACTION>},
    {728, rule_flag<RULE_DELETE>},
    {729, rule_flag<RULE_DELETE_CASCADE>},
    {730, rule_flag<RULE_DELETE_SET_NULL>},
    {732, rule_flag<RULE_DELETE_NO_ACTION>},
    {733, rule_flag<RULE_DELETE_RESTRICT>},
    {734, r_check},
};

extern const int zp_key_rule_action_count =
    static_cast<int>(sizeof zp_key_rule_actions / sizeof zp_key_rule_actions[0]);
