/* One set of parse and recovery tables, as the driver and the recovery read
 * it at run time. The generator writes one descriptor per grammar: the base
 * grammar's (parser/grammar.zg) and the current dialect's (the base grammar
 * with the extension rules of parser/grammar_current.zg). A run takes the
 * set its dialect names; everything in a set is read-only.
 *
 * Action values found for a terminal:
 *   1 .. rule_count                      reduce by that rule
 *   min_base .. accept_action - 1        shift, enter the state with that base
 *   accept_action                        accept
 *   error_action                         error
 *   error_action + rule                  shift, then reduce by rule at once
 *   above shift_reduce_max               look at the next token in the
 *                                        lookahead row with base v - error_action
 * Goto values found for a nonterminal: 1 .. rule_count reduce that rule at
 * once (goto-reduce), otherwise the base of the state entered. */
#ifndef ZEBPARSE_TABLES_TABLE_SET_H
#define ZEBPARSE_TABLES_TABLE_SET_H

#include <stdint.h>

/* The fields of a table set, each listed once: the descriptor below, the
 * base set's arrays in tables.h and the generator's output (tools/lalrgen
 * writes each array of the list under its field's name and fills every
 * descriptor by these names) all come from these lists.
 *
 * ZP_TABLE_SET_COUNTS(X) expands X(field, CONSTANT) per figure: an int field
 * holding the generated constant ZP_<CONSTANT> (ZC_<CONSTANT> for the
 * current set). ZP_TABLE_SET_ARRAYS(X) expands X(type, field) per array: a
 * field `const type* field` pointing at the generated array zp_<field>
 * (zc_<field>) of `const type` elements. */
#define ZP_TABLE_SET_COUNTS(X)                                                 \
    X(rule_count, RULE_COUNT)             /* an action 1 .. rule_count reduces */ \
    X(symbol_count, SYMBOL_COUNT)         /* highest symbol number; recovery encoding offset */ \
    X(terminal_count, TERMINAL_COUNT)                                          \
    X(state_count, STATE_COUNT)           /* states with a number */           \
    X(start_state, START_STATE)           /* base of the start state */        \
    X(accept_action, ACCEPT_ACTION)       /* one above the highest row base */ \
    X(error_action, ERROR_ACTION)         /* accept_action + 1 */              \
    X(shift_reduce_max, SHIFT_REDUCE_MAX) /* error_action + rule_count */      \
    X(min_base, MIN_BASE)                 /* rule_count + 1 */                 \
    X(action_size, ACTION_SIZE)           /* entries of action */              \
    X(check_size, CHECK_SIZE)             /* entries of check */               \
    X(name_count, NAME_COUNT)             /* display names */                  \
    X(scope_count, SCOPE_COUNT)                                                \
    X(max_rule_length, MAX_RULE_LENGTH)   /* longest right-hand side */

/* action[0 .. rule_count]: the left-hand side of each rule; then the rows.
 * check: at a state's base minus its state number, at a lookahead row's
 * base 0, at base + symbol the symbol where the row has an explicit entry.
 * rule_text: "R32: <name> ::= <identifier> ". default_goto: by nonterminal
 * number, a state base or a rule.
 *
 * Per state number (1 .. state_count; entry 0 unused): state_base,
 * accessing_symbol, and start indexes into action_symbols of a 0-terminated
 * list of the terminals on which the state has a non-error action (default
 * reductions included) and into nonterminal_candidates of one of the
 * nonterminals the recovery may insert or substitute in the state.
 *
 * symbol_name_index: the name index of every symbol 0 .. symbol_count + 1;
 * a name index's display name is name_length[i] characters of name_chars
 * from name_start[i].
 *
 * Scopes 0 .. scope_count - 1, tried in order: the nonterminal entered
 * (scope_lhs), the terminal (scope_lookahead), and start indexes of
 * 0-terminated runs of symbols, last first (scope_prefix), of name indexes
 * (scope_suffix) and of state bases (scope_states).
 *
 * fallback, by terminal 0 .. symbol_count: the terminal a token is read as
 * where the state it is looked at in has no action on it and that terminal
 * has one (0: none; all 0 in a set that declares no %fallback). */
#define ZP_TABLE_SET_ARRAYS(X)              \
    X(uint16_t, action)                     \
    X(int16_t, check)                       \
    X(uint8_t, rule_length)                 \
    X(char* const, rule_text)               \
    X(uint16_t, default_goto)               \
    X(uint16_t, state_base)                 \
    X(int16_t, accessing_symbol)            \
    X(uint16_t, action_symbols_start)       \
    X(int16_t, action_symbols)              \
    X(uint16_t, nonterminal_candidates_start) \
    X(int16_t, nonterminal_candidates)      \
    X(int16_t, symbol_name_index)           \
    X(uint16_t, name_start)                 \
    X(uint8_t, name_length)                 \
    X(char, name_chars)                     \
    X(int16_t, scope_lhs)                   \
    X(int16_t, scope_lookahead)             \
    X(uint16_t, scope_prefix_start)         \
    X(int16_t, scope_prefix)                \
    X(uint16_t, scope_suffix_start)         \
    X(int16_t, scope_suffix)                \
    X(uint16_t, scope_states_start)         \
    X(uint16_t, scope_states)               \
    X(int16_t, fallback)

struct ZpTableSet {
    const char* grammar; /* "base" or "current" */
#define ZP_TABLE_SET_COUNT_FIELD_(field, CONSTANT) int field;
    ZP_TABLE_SET_COUNTS(ZP_TABLE_SET_COUNT_FIELD_)
#undef ZP_TABLE_SET_COUNT_FIELD_
#define ZP_TABLE_SET_ARRAY_FIELD_(type, field) const type* field;
    ZP_TABLE_SET_ARRAYS(ZP_TABLE_SET_ARRAY_FIELD_)
#undef ZP_TABLE_SET_ARRAY_FIELD_
};

extern const ZpTableSet zp_base_tables;
extern const ZpTableSet zp_current_tables;

#endif
