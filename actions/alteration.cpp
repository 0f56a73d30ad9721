// ALTER TABLE for a host with events: the statement is assembled in a
// workspace of its own, in the layout of CREATE TABLE, and handed to the
// host's table_altered at its end (rule 735).
//
// The workspace that was there (distinct types waiting for the next CREATE
// TABLE, what a CREATE TABLE ... LIKE left) is set aside when the alteration
// begins (rule 736, ALTER TABLE <table_name>) and taken back when it ends, so
// that the statement leaves it as a host without events would find it. Table
// entry 1 is the altered table, flagged TABLE_ALTERED; the column, key and
// constraint actions of CREATE TABLE fill the rest as they always do, and the
// reactions below mark what each ALTER TABLE action does:
//   ADD [COLUMN]                the column made, COLUMN_ADDED
//   a key's or a foreign key's column that the statement does not add: a
//                               column of that name, COLUMN_NAMED
//   ALTER [COLUMN] c SET DEFAULT / DROP DEFAULT / SET DATA TYPE
//                               a column c of its own, COLUMN_DEFAULT_CHANGED
//                               or COLUMN_TYPE_CHANGED, with the new value
//   DROP [COLUMN] c             COLUMN_DROPPED
//   DROP PRIMARY KEY, DROP UNIQUE n
//                               a key, KEY_DROPPED (with its name n)
//   DROP CONSTRAINT / FOREIGN KEY / CHECK / UNIQUE n
//                               the constraint made for n, CONSTRAINT_DROPPED
// Every ALTER TABLE action ends (rules 739-743 and the current set's own)
// with the constraint state of the key actions reset, as a constraint of
// CREATE TABLE ends.
#include "actions/events_internal.h"

#include <string.h>

#include <string>

#include "actions/workspace_internal.h"
#include "lexer/source.h"
#include "support/trace_gate.h"

bool zp_altering = false;

namespace {

int action_columns = 0;  // column entries before the current action began

int column_entries() {
    return anchor != nullptr && anchor->columns != nullptr
               ? ShelfGetNumberOfNodes_(anchor->columns)
               : 0;
}

// A column appended to the table's chain (curr_col_ix is always its tail in
// an alteration) and made current; its name stored unless null.
int new_column(const Token_* name) {
    TABLE_ENTRY* table = zp_ws_table(curr_tab_ix);
    if (table == nullptr) return 0;
    const int index = zp_ws_add(anchor->columns, true);
    COLUMN_ENTRY* column = zp_ws_column(index);
    if (column == nullptr) return 0;
    COLUMN_ENTRY* previous = zp_ws_column(curr_col_ix);
    zp_ws_append(&table->first_column, previous != nullptr ? &previous->next_column : nullptr,
                 nullptr, index);
    curr_col_ix = index;
    if (name != nullptr) column->name = zp_ws_store_token(name);
    return index;
}

void set_column_flag(COLUMN_ENTRY* column, unsigned bits) {
    if (column != nullptr) column->flags |= bits;
}

void finish() {
    zp_altering = false;
    zp_key_actions_reset();
    zp_ws_take_back();
}

bool changes_the_model() {
    TABLE_ENTRY* table = zp_ws_table(1);
    if (table == nullptr) return false;
    return (table->flags & ~static_cast<uint32_t>(TABLE_ALTERED)) != 0 ||
           table->first_column != 0 || table->first_key != 0 || table->first_constraint != 0;
}

std::string text_at(uint32_t offset) {
    return offset < zp_ws_string_table_size() ? std::string(anchor->strings + offset)
                                              : std::string();
}

// Rule reactions. Operands are numbered from 1 as on the rule's right-hand side.

void begin(Token_* const* op) {
    zp_alter_abandon();
    zp_ws_set_aside();
    zp_altering = true;
    create_zeb_table_entry(op[3]);
    if (TABLE_ENTRY* table = zp_ws_table(1)) table->flags |= TABLE_ALTERED;
    zp_facts_reset();
    action_columns = column_entries();
}

void end(Token_* const* op) {
    if (!zp_altering) return;
    struct Finish {
        ~Finish() { finish(); }
    } finishing;
    if (!changes_the_model()) return;
    zp_events_note_modelled();
    const ZebHostEvents& host = zp_host_events();
    if (host.table_altered == nullptr) return;
    TABLE_ENTRY* table = zp_ws_table(1);
    const std::string creator = text_at(table->creator), name = text_at(table->name);
    ZebTableEvent event;
    event.creator = creator.c_str();
    event.name = name.c_str();
    event.line = op[1] != nullptr ? op[1]->location >> 8 : 0;
    ZpFactsWindow window(true);
    host.table_altered(host.context, &event);
}

void action_end(Token_* const*) { zp_alter_action_end(); }

void column_added(Token_* const*) {
    if (zp_altering && curr_col_ix >= action_columns) set_column_flag(zp_ws_column(curr_col_ix), COLUMN_ADDED);
}

template <int name_operand>
void column_altered(Token_* const* op) {
    if (!zp_altering || curr_col_ix < action_columns) return;  // RESTART and the like: nothing to hold
    COLUMN_ENTRY* column = zp_ws_column(curr_col_ix);
    if (column != nullptr && column->name == 0) column->name = zp_ws_store_token(op[name_operand]);
}

void default_set(Token_* const*) {
    if (zp_altering) set_column_flag(zp_alter_target_column(), COLUMN_DEFAULT_CHANGED);
}

void default_dropped(Token_* const*) {
    if (!zp_altering) return;
    COLUMN_ENTRY* column = zp_alter_target_column();
    if (column == nullptr) return;
    column->default_type = 0;
    column->default_value = 0;
    column->flags |= COLUMN_DEFAULT_CHANGED;
}

template <int name_operand>
void column_dropped(Token_* const* op) {
    if (!zp_altering) return;
    set_column_flag(zp_ws_column(new_column(op[name_operand])), COLUMN_DROPPED);
}

void constraint_dropped(int kind) {
    if (!zp_altering) return;
    CONSTRAINT_ENTRY* constraint = zp_ws_constraint(curr_ref_cons_ix);
    if (constraint == nullptr) return;
    constraint->rule_flags |= CONSTRAINT_DROPPED;
    zp_facts_constraint_kind(curr_ref_cons_ix, kind);
}

template <int kind>
void dropped_by_name(Token_* const*) {
    constraint_dropped(kind);
}

void primary_key_dropped(Token_* const*) {
    if (!zp_altering) return;
    create_zeb_key_entry1(0);
    if (KEY_ENTRY* key = zp_ws_key(curr_key_ix)) key->flags |= KEY_DROPPED;
}

void unique_dropped(Token_* const*) {
    if (!zp_altering) return;
    CONSTRAINT_ENTRY* constraint = zp_ws_constraint(curr_ref_cons_ix);
    create_zeb_key_entry1(1);
    KEY_ENTRY* key = zp_ws_key(curr_key_ix);
    if (key == nullptr) return;
    key->flags |= KEY_DROPPED;
    if (constraint == nullptr) return;
    key->name = constraint->name;
    zp_facts_key_named(curr_key_ix, curr_ref_cons_ix);
    constraint_dropped(ZEB_CONSTRAINT_UNIQUE);
}

}  // namespace

COLUMN_ENTRY* zp_alter_target_column() {
    if (curr_col_ix < action_columns || curr_col_ix == 0) new_column(nullptr);
    return zp_ws_column(curr_col_ix);
}

int zp_alter_named_column(const Token_* name) {
    const int index = new_column(name);
    set_column_flag(zp_ws_column(index), COLUMN_NAMED);
    return index;
}

void zp_alter_abandon() {
    if (zp_altering) finish();
}

void zp_alter_table_flag(unsigned bits) {
    if (!zp_altering) return;
    if (TABLE_ENTRY* table = zp_ws_table(1)) table->flags |= bits;
}

void zp_alter_action_end() {
    if (!zp_altering) return;
    ref_cons_set = 0;
    zp_key_actions_reset();
    action_columns = column_entries();
}

// SET DATA TYPE: the type just parsed, as a column of CREATE TABLE takes it.
void zp_alter_set_data_type(bool for_bit_data) {
    if (!zp_altering) return;
    const int type = col_type, length = len, type_scale = scale;
    len = 0;
    scale = 0;
    COLUMN_ENTRY* column = zp_alter_target_column();
    if (column == nullptr) return;
    column->type = static_cast<uint32_t>(type) & 0xFFu;
    column->length = static_cast<uint32_t>(length);
    column->scale = static_cast<uint32_t>(type_scale);
    if (column->type == DATA_TYPE_DISTINCT) {
        column->type_name = zp_ws_store_cstr(zebname);
        column->type_creator = zp_ws_store_cstr(zebcreator);
    }
    column->flags |= COLUMN_TYPE_CHANGED;
    if (for_bit_data) column->flags |= COLUMN_FOR_BIT_DATA;
}

extern const EventRule zp_alteration_rules[] = {
    {736, begin},
    {735, end},
    {739, action_end},
    {740, action_end},
    {741, action_end},
    {742, action_end},
    {743, action_end},
    {744, column_added},
    {745, column_added},
    {746, column_altered<2>},
    {747, column_altered<3>},
    {750, default_set},
    {751, default_dropped},
    {752, column_dropped<2>},
    {753, column_dropped<3>},
    {762, dropped_by_name<ZEB_CONSTRAINT_ANY>},
    {763, primary_key_dropped},
    {764, unique_dropped},
    {765, dropped_by_name<ZEB_CONSTRAINT_FOREIGN_KEY>},
    {766, dropped_by_name<ZEB_CONSTRAINT_CHECK>},
};

extern const int zp_alteration_rule_count =
    static_cast<int>(sizeof zp_alteration_rules / sizeof zp_alteration_rules[0]);
