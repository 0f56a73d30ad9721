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
#ifndef ZEBPARSE_PARSER_TABLE_SET_H
#define ZEBPARSE_PARSER_TABLE_SET_H

#include <stdint.h>

struct ZpTableSet {
    const char* grammar;   /* "base" or "current" */

    int rule_count;        /* an action 1 .. rule_count reduces */
    int symbol_count;      /* highest symbol number; recovery encoding offset */
    int terminal_count;
    int state_count;       /* states with a number */
    int start_state;       /* base of the start state */
    int accept_action;     /* one above the highest row base */
    int error_action;      /* accept_action + 1 */
    int shift_reduce_max;  /* error_action + rule_count */
    int min_base;          /* rule_count + 1 */
    int action_size;       /* entries of action */
    int check_size;        /* entries of check */
    int name_count;        /* display names */
    int scope_count;
    int max_rule_length;   /* longest right-hand side */

    /* action[0 .. rule_count]: left-hand side of each rule; then the rows. */
    const uint16_t* action;
    /* At a state's base: minus its state number; at a lookahead row's base:
     * 0; at base + symbol: the symbol where the row has an explicit entry. */
    const int16_t* check;
    const uint8_t* rule_length;        /* by rule, 0 .. rule_count */
    const char* const* rule_text;      /* "R32: <name> ::= <identifier> " */
    const uint16_t* default_goto;      /* by nonterminal number: a state base or a rule */

    /* Per state number (1 .. state_count; entry 0 unused). */
    const uint16_t* state_base;
    const int16_t* accessing_symbol;
    /* Start index into action_symbols of a 0-terminated list of terminals on
     * which the state has a non-error action (default reductions included). */
    const uint16_t* action_symbols_start;
    const int16_t* action_symbols;
    /* Start index into nonterminal_candidates of a 0-terminated list of the
     * nonterminals the recovery may insert or substitute in the state. */
    const uint16_t* nonterminal_candidates_start;
    const int16_t* nonterminal_candidates;

    /* Name index of every symbol 0 .. symbol_count + 1. */
    const int16_t* symbol_name_index;
    /* Display names: name index -> (start, length) in name_chars. */
    const uint16_t* name_start;
    const uint8_t* name_length;
    const char* name_chars;

    /* Scopes 0 .. scope_count - 1, tried in order. */
    const int16_t* scope_lhs;          /* nonterminal entered */
    const int16_t* scope_lookahead;    /* terminal */
    const uint16_t* scope_prefix_start;
    const int16_t* scope_prefix;       /* symbols, last first, 0-terminated runs */
    const uint16_t* scope_suffix_start;
    const int16_t* scope_suffix;       /* name indexes, 0-terminated runs */
    const uint16_t* scope_states_start;
    const uint16_t* scope_states;      /* state bases, 0-terminated runs */

    /* By terminal 0 .. symbol_count: the terminal a token is read as where
     * the state it is looked at in has no action on it and that terminal
     * has one (0: none); null for a set that declares none. */
    const int16_t* fallback;
};

extern const ZpTableSet zp_base_tables;
extern const ZpTableSet zp_current_tables;

#endif
