// The semantic action dispatcher: the shift action keeps a copy of each
// shifted token on the value stack, the reduce action traces the rule, finds
// its operands and runs the rule's action.
#include "actions/dispatch.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "actions/actions.h"
#include "actions/current_actions.h"
#include "actions/current_checks.h"
#include "actions/events_internal.h"
#include "lexer/source.h"
#include "tables/tables.h"
#include "support/memory.h"
#include "support/trace_gate.h"
#include "tables/dialect.h"

Token_* pTkn = nullptr;

static int trace_gate;

// One slot per parser stack position above the start state: slot p - 1
// holds the value of position p. The array has a null slot before slot 0 and
// ZP_ANY_MAX_RULE_LENGTH null slots after the last one, so that the operands of
// any rule whose left-hand side lies in the stack can be read in place.
static Token_** value_storage = nullptr;
static Token_** value_stack = nullptr;  // value_storage + 1
static int value_capacity = 0;
static short value_top = -1;
static Token_* const no_operands[ZP_ANY_MAX_RULE_LENGTH + 1] = {};

// A shifted token waits in the record of its slot, which the next shift to
// that slot overwrites; the slot points to it. Only when it becomes pTkn
// while the host may see it (operand 1 of a rule whose action may call the
// host, a traced rule, the token of a string argument) does it get a lasting
// copy (pin_slot), which its slot points to from then on, so that a host
// may hold pTkn. An action reads its operands while their records still
// hold them: no shift comes between. Most tokens never need a copy.
static Token_* slot_records = nullptr;  // value_capacity records

// Token copies come from blocks that live until zp_values_free(). The
// first holds FIRST_COPY_BLOCK copies, each further one twice the one
// before, up to 2 MiB: a small source takes little, a large one a block
// for every 65 536 copies.
enum { FIRST_COPY_BLOCK = 1024, LAST_COPY_BLOCK = (2 << 20) / sizeof(Token_) };
static Token_** copy_blocks = nullptr;  // block_count of block_capacity in use
static size_t block_count = 0;
static size_t block_capacity = 0;
static Token_* copy_next = nullptr;  // free room of the last block
static Token_* copy_end = nullptr;
static int copy_count = 0;

static const Token_* follow_of_reduction = nullptr;
// The slot of the token shifted last: while a reduction's action runs, the
// last token of its phrase (of a phrase that is not empty) is what the slot
// holds, its record or the lasting copy made of it since; -1 for none.
static int last_shifted_slot = -1;
static ZpActionObserver observer = nullptr;

void zp_set_action_observer(ZpActionObserver o) { observer = o; }

const char* zp_reduction_follow_text() {
    return follow_of_reduction != nullptr && follow_of_reduction->text != nullptr
               ? zp_token_source_start(follow_of_reduction)
               : nullptr;
}

const Token_* zp_reduction_follow() { return follow_of_reduction; }

const Token_* zp_reduction_last_token() {
    return last_shifted_slot >= 0 && last_shifted_slot < value_capacity
               ? value_stack[last_shifted_slot]
               : nullptr;
}

static size_t storage_slots(int capacity) { return capacity + 1 + ZP_ANY_MAX_RULE_LENGTH; }

static inline bool in_slot_records(const Token_* token) {
    uintptr_t p = reinterpret_cast<uintptr_t>(token);
    uintptr_t first = reinterpret_cast<uintptr_t>(slot_records);
    return p - first < static_cast<uintptr_t>(value_capacity) * sizeof(Token_);
}

bool zp_values_allocate(int capacity) {
    zp_values_free();
    value_storage = static_cast<Token_**>(zp_calloc(storage_slots(capacity), sizeof(Token_*)));
    slot_records = static_cast<Token_*>(zp_calloc(capacity, sizeof(Token_)));
    if (value_storage == nullptr || slot_records == nullptr) {
        zp_values_free();
        return false;
    }
    value_stack = value_storage + 1;
    value_capacity = capacity;
    value_top = -1;
    return true;
}

bool zp_values_grow(int capacity) {
    size_t old_slots = storage_slots(value_capacity);
    size_t new_slots = storage_slots(capacity);
    Token_* records = static_cast<Token_*>(zp_calloc(capacity, sizeof(Token_)));
    if (records == nullptr) return false;
    Token_** grown = static_cast<Token_**>(zp_realloc(value_storage, new_slots * sizeof(Token_*)));
    if (grown == nullptr) {
        zp_free(records);
        return false;
    }
    memset(grown + old_slots, 0, (new_slots - old_slots) * sizeof(Token_*));
    value_storage = grown;
    value_stack = grown + 1;
    // The records move: the slots that point into them follow.
    memcpy(records, slot_records, static_cast<size_t>(value_capacity) * sizeof(Token_));
    for (int slot = 0; slot < value_capacity; ++slot)
        if (in_slot_records(value_stack[slot])) value_stack[slot] = records + slot;
    zp_free(slot_records);
    slot_records = records;
    value_capacity = capacity;
    return true;
}

void zp_values_free() {
    zp_free(value_storage);
    value_storage = value_stack = nullptr;
    zp_free(slot_records);
    slot_records = nullptr;
    value_capacity = 0;
    for (size_t i = 0; i < block_count; ++i) zp_free(copy_blocks[i]);
    zp_free(copy_blocks);
    copy_blocks = nullptr;
    block_count = block_capacity = 0;
    copy_next = copy_end = nullptr;
    copy_count = 0;
    last_shifted_slot = -1;
}

static void __attribute__((noinline)) new_copy_block() {
    // A missing copy would silently drop a name from the model. Room in the
    // list first: a block the list cannot take would leak.
    if (block_count == block_capacity) {
        size_t capacity = block_capacity != 0 ? 2 * block_capacity : 16;
        Token_** grown = static_cast<Token_**>(zp_realloc(copy_blocks, capacity * sizeof(Token_*)));
        if (grown == nullptr) zp_out_of_space();
        copy_blocks = grown;
        block_capacity = capacity;
    }
    size_t copies = block_count < 6 ? size_t{FIRST_COPY_BLOCK} << block_count
                                    : size_t{LAST_COPY_BLOCK};
    Token_* block = static_cast<Token_*>(zp_malloc(copies * sizeof(Token_)));
    if (block == nullptr) zp_out_of_space();
    copy_blocks[block_count++] = block;
    copy_next = block;
    copy_end = block + copies;
}

static inline Token_* new_token_copy(const Token_* token) {
    if (__builtin_expect(copy_next == copy_end, 0)) new_copy_block();
    Token_* copy = copy_next++;
    *copy = *token;
    ++copy_count;
    return copy;
}

static inline bool slot_in_stack(int slot) { return slot >= 0 && slot < value_capacity; }

// The token of a slot with a lasting copy: the one it has, or one made now,
// which the slot then holds.
static inline Token_* pin_slot(int slot) {
    Token_* token = value_stack[slot];
    if (in_slot_records(token)) value_stack[slot] = token = new_token_copy(token);
    return token;
}

Token_* zp_lasting_token(Token_* token) {
    if (!in_slot_records(token)) return token;
    return pin_slot(static_cast<int>(token - slot_records));
}

int sqlnp_tkactn(Token_* token, unsigned long stack_position) {
    if (zp_events_running) zp_events_shift(token, static_cast<int>(stack_position));
    int slot = static_cast<int>(stack_position) - 1;
    if (!slot_in_stack(slot)) return copy_count;
    value_top = static_cast<short>(slot);
    value_stack[slot] = new_token_copy(token);
    last_shifted_slot = slot;
    if (observer != nullptr) observer(0, token);
    return copy_count;
}

// Actions by rule number, from the lists of the action modules: one table
// for the base dialect, one for the current dialect, whose own list adds its
// rules' actions to the base's (and counts base statements, rules without
// one). The actions that fill the workspace (tables, keys) call the host
// only through initRDBTable, which hands pTkn over itself: they are quiet,
// and their operand 1 gets no lasting copy of its own.
struct RuleEntry {
    ActionFn perform;
    bool quiet;
};
struct ZpActionTable {
    RuleEntry by_rule[ZP_ANY_RULE_COUNT + 1] = {};
    bool traced_without[ZP_ANY_RULE_COUNT + 1] = {};  // acts, traced as without an action
    // The rules whose reduction the dialect's checks see, with an action or
    // without one (current_checks.cpp).
    bool checked[ZP_ANY_RULE_COUNT + 1] = {};
};

static void add_actions(ZpActionTable& table, const RuleAction* actions, int count, bool quiet) {
    for (int i = 0; i < count; ++i) table.by_rule[actions[i].rule] = {actions[i].perform, quiet};
}

static ZpActionTable base_actions() {
    ZpActionTable table;
    add_actions(table, zp_table_rule_actions, zp_table_rule_action_count, true);
    add_actions(table, zp_key_rule_actions, zp_key_rule_action_count, true);
    add_actions(table, zp_population_rule_actions, zp_population_rule_action_count, false);
    add_actions(table, zp_table_type_form_actions, zp_table_type_form_action_count, true);
    for (int i = 0; i < zp_table_type_form_action_count; ++i)
        table.traced_without[zp_table_type_form_actions[i].rule] = true;
    return table;
}

static ZpActionTable current_actions() {
    ZpActionTable table = zp_base_action_table;
    for (int i = 0; i < zp_current_rule_action_count; ++i)
        table.by_rule[zp_current_rule_actions[i].rule] = {zp_current_rule_actions[i].perform, false};
    for (int rule = 1; rule <= ZP_ANY_RULE_COUNT; ++rule) table.checked[rule] = zp_current_checks_rule(rule);
    return table;
}

// In this order: the current table starts as a copy of the base's.
extern const ZpActionTable zp_base_action_table = base_actions();
extern const ZpActionTable zp_current_action_table = current_actions();

ActionFn zp_base_action(int rule) {
    return rule > 0 && rule <= ZP_RULE_COUNT ? zp_base_action_table.by_rule[rule].perform : nullptr;
}

static inline bool admitted(const ZpActionTable& table, short rule, Token_* const* operands) {
    return !table.checked[rule] || zp_current_admits(rule, operands);
}

Token_* zp_value_below(Token_* const* operand, int k) {
    if (value_stack == nullptr || operand == nullptr || k < 1) return nullptr;
    // Operands outside the stack (no_operands) have nothing below them.
    const uintptr_t at = reinterpret_cast<uintptr_t>(operand + 1);
    const uintptr_t base = reinterpret_cast<uintptr_t>(value_stack);
    if (at < base || at >= base + static_cast<uintptr_t>(value_capacity) * sizeof(Token_*)) return nullptr;
    const ptrdiff_t slot = static_cast<ptrdiff_t>((at - base) / sizeof(Token_*)) - k;
    return slot >= 0 ? value_stack[slot] : nullptr;
}

// The traced and observed form of a reduction, kept out of the common path.
static void __attribute__((noinline))
traced_reduction(const ZpActionTable& table, short rule, Token_* operand1, ActionFn perform) {
    ZEB_TRACE(trace_gate, "sqlnpacn", zp_tables.rule_text[rule]);
    if (observer != nullptr) observer(rule, operand1);
    if (TRACEFLAG && operand1 != nullptr) {
        std::string text = zp_token_text(operand1);
        ZEB_TRACE(trace_gate, "sqlnpacn",
                  perform && !table.traced_without[rule]
                      ? "PRSMYACT::Token class is %d token is %s"
                      : "PRSACTION::Token class is %d token is %s",
                  operand1->kind, text.c_str());
    }
}

void PRSACTION(short rule, short length, short lhs_position, const Token_* follow) {
    int lhs_slot = lhs_position - 1;
    value_top = static_cast<short>(lhs_slot);
    if (rule <= 0 || rule > zp_tables.rule_count) {
        ZEB_TRACE_AT(trace_gate, "smactn2", 20, "R%d: (No /. %%action ./ in grammar file.) ",
                     rule);
        return;
    }
    // Operand k is slot lhs_slot + k - 1; an empty right-hand side keeps
    // what its slot held. A slot outside the stack reads as none.
    bool in_stack = lhs_slot >= 0 && lhs_slot < value_capacity && length <= ZP_ANY_MAX_RULE_LENGTH;
    // Operand 1 becomes pTkn, which a trace, the observer or the action's
    // calls may show the host: it gets a lasting copy.
    if (in_stack) pin_slot(lhs_slot);
    Token_* const* operands = in_stack ? value_stack + lhs_slot - 1 : no_operands;
    pTkn = operands[1];
    const ZpActionTable& table = *zp_dialect.actions;
    ActionFn perform = table.by_rule[rule].perform;
    if (__builtin_expect(TRACEFLAG != 0 || observer != nullptr, 0))
        traced_reduction(table, rule, pTkn, perform);
    if (perform != nullptr || table.checked[rule]) {
        follow_of_reduction = follow;
        if (admitted(table, rule, operands) && perform != nullptr) perform(operands);
        follow_of_reduction = nullptr;
    }
    if (zp_events_running) zp_events_reduced(rule, operands);
}

static inline bool plain_path() { return TRACEFLAG == 0 && observer == nullptr; }

// The frames' entries performed in one loop: a reduction does here what
// PRSACTION does for it (most rules have no action and only move the stack
// top and set pTkn), a shift copies its token straight into the current copy
// block, and the host events are told of both. Tracing and the observer take
// the full routines so that their output stays the same; the gate is read
// again after each call out, the only place where it can change.
void zp_perform_deferred(const ZpDeferred* ring, size_t mask, size_t first, size_t end) {
    bool plain = plain_path();
    const bool events = zp_events_running;
    const ZpActionTable& table = *zp_dialect.actions;
    const RuleEntry* by_rule = table.by_rule;
    for (size_t i = first; i < end; ++i) {
        const ZpDeferred& entry = ring[i & mask];
        int rule = entry.rule;
        int slot = entry.position - 1;
        // Rules past the run's set come from no table; the bound of either
        // set keeps the lookups below inside their arrays.
        if (__builtin_expect(!plain || (rule != 0 && static_cast<unsigned>(rule - 1) >=
                                                         static_cast<unsigned>(ZP_ANY_RULE_COUNT)),
                             0)) {
            if (rule != 0)
                PRSACTION(entry.rule, zp_tables.rule_length[rule], entry.position, &entry.token);
            else
                sqlnp_tkactn(const_cast<Token_*>(&entry.token),
                             static_cast<unsigned long>(entry.position));
            plain = plain_path();
            continue;
        }
        bool in_stack = slot_in_stack(slot);
        if (rule == 0) {
            if (__builtin_expect(events, 0)) zp_events_shift(&entry.token, entry.position);
            if (in_stack) {
                value_top = static_cast<short>(slot);
                slot_records[slot] = entry.token;
                value_stack[slot] = &slot_records[slot];
                last_shifted_slot = slot;
            }
            continue;
        }
        value_top = static_cast<short>(slot);
        const RuleEntry& action = by_rule[rule];
        ActionFn perform = action.perform;
        if (perform == nullptr || action.quiet)
            pTkn = in_stack ? value_stack[slot] : nullptr;
        else
            pTkn = in_stack ? pin_slot(slot) : nullptr;
        Token_* const* operands = in_stack ? value_stack + slot - 1 : no_operands;
        if (perform != nullptr || table.checked[rule]) {
            follow_of_reduction = &entry.token;
            if (admitted(table, static_cast<short>(rule), operands) && perform != nullptr)
                perform(operands);
            follow_of_reduction = nullptr;
            plain = plain_path();
        }
        if (__builtin_expect(events, 0)) zp_events_reduced(rule, operands);
    }
}
