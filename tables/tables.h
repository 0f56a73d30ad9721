/* Parse and recovery tables, generated from parser/grammar.zg by
 * tools/lalrgen into parse_tables.cpp and table_constants.h. Read-only data;
 * the driver and the recovery read it through these names.
 *
 * Action values found for a terminal (see table_constants.h for the numbers):
 *   1 .. ZP_RULE_COUNT                    reduce by that rule
 *   ZP_MIN_BASE .. ZP_ACCEPT_ACTION - 1   shift, enter the state with that base
 *   ZP_ACCEPT_ACTION                      accept
 *   ZP_ERROR_ACTION                       error
 *   ZP_ERROR_ACTION + rule                shift, then reduce by rule at once
 *   above ZP_SHIFT_REDUCE_MAX             look at the next token in the
 *                                         lookahead row with base v - ZP_ERROR_ACTION
 * Goto values found for a nonterminal: 1 .. ZP_RULE_COUNT reduce that rule at
 * once (goto-reduce), otherwise the base of the state entered. */
#ifndef ZEBPARSE_TABLES_TABLES_H
#define ZEBPARSE_TABLES_TABLES_H

#include <stdint.h>
#include "table_constants.h"
#include "tables/table_set.h"

/* The table set of the run, a copy of the base grammar's or the current
 * dialect's descriptor (the base's until a run selects another): the driver,
 * the recovery and the dispatcher read every table through it. A copy
 * rather than a pointer, so that each lookup is one load less. The arrays
 * below are the base set's own. */
extern ZpTableSet zp_tables;
void zp_select_tables(const ZpTableSet& set);

/* Sizes for arrays that serve either set (ZP_ANY_SYMBOL_COUNT, ...). */
#include "table_constants_any.h"

/* action[0 .. ZP_RULE_COUNT]: left-hand side of each rule; then the rows. */
extern const uint16_t zp_action[ZP_ACTION_SIZE];
/* At a state's base: minus its state number; at a lookahead row's base: 0;
 * at base + symbol: the symbol where the row has an explicit entry. */
extern const int16_t zp_check[ZP_CHECK_SIZE];

extern const uint8_t zp_rule_length[ZP_RULE_COUNT + 1];
extern const char* const zp_rule_text[ZP_RULE_COUNT + 1];  /* "R32: <name> ::= <identifier> " */
extern const uint16_t zp_default_goto[ZP_SYMBOL_COUNT + 1]; /* by nonterminal number: a state base or a rule */

/* Per state number (1 .. ZP_STATE_COUNT; entry 0 unused). */
extern const uint16_t zp_state_base[ZP_STATE_COUNT + 1];
extern const int16_t zp_accessing_symbol[ZP_STATE_COUNT + 1];
/* Start index into zp_action_symbols of a 0-terminated list of terminals on
 * which the state has a non-error action (default reductions included). */
extern const uint16_t zp_action_symbols_start[ZP_STATE_COUNT + 1];
extern const int16_t zp_action_symbols[];
/* Start index into zp_nonterminal_candidates of a 0-terminated list of the
 * nonterminals the recovery may insert or substitute in the state. */
extern const uint16_t zp_nonterminal_candidates_start[ZP_STATE_COUNT + 1];
extern const int16_t zp_nonterminal_candidates[];

/* Name index of every symbol 0 .. ZP_SYMBOL_COUNT + 1 (the exported
 * terminal_index and non_terminal_index both point here). */
extern const int16_t zp_symbol_name_index[ZP_SYMBOL_COUNT + 2];
/* Display names: name index -> (start, length) in zp_name_chars. */
extern const uint16_t zp_name_start[ZP_NAME_COUNT];
extern const uint8_t zp_name_length[ZP_NAME_COUNT];
extern const char zp_name_chars[ZP_NAME_CHARS_SIZE];

/* Scopes 0 .. ZP_SCOPE_COUNT - 1, tried in order. */
extern const int16_t zp_scope_lhs[ZP_SCOPE_COUNT];        /* nonterminal entered */
extern const int16_t zp_scope_lookahead[ZP_SCOPE_COUNT];  /* terminal */
extern const uint16_t zp_scope_prefix_start[ZP_SCOPE_COUNT];
extern const int16_t zp_scope_prefix[];     /* symbols, last first, 0-terminated runs */
extern const uint16_t zp_scope_suffix_start[ZP_SCOPE_COUNT];
extern const int16_t zp_scope_suffix[];     /* name indexes, 0-terminated runs */
extern const uint16_t zp_scope_states_start[ZP_SCOPE_COUNT];
extern const uint16_t zp_scope_states[];    /* state bases, 0-terminated runs */

#endif
