/* Semantic actions as the dispatcher sees them. Each action module lists the
 * rules it acts on; the dispatcher (dispatch.cpp) builds one table from the
 * lists and calls the action after the rule's trace. */
#ifndef ZEBPARSE_ACTIONS_H
#define ZEBPARSE_ACTIONS_H

#include "zebparse/zebparse.h"

/* operand[k] for k = 1 .. rule length is the copy of the first token of the
 * phrase of the k-th right-hand-side symbol (null when the slot holds none;
 * for an empty phrase, whatever the slot held before). operand[0] is unused. */
typedef void (*ActionFn)(Token_* const* operand);

struct RuleAction {
    short rule;
    ActionFn perform;
};

/* The table and key actions fill the workspace and are quiet: the
 * dispatcher gives their operand 1 no lasting copy, so one that calls the
 * host sets pTkn = zp_lasting_token(pTkn) first (dispatch.h), as the hand-over
 * to initRDBTable does. Every other action's operand 1 has one.
 *
 * Tables, columns and data types (table_actions.cpp). */
extern const RuleAction zp_table_rule_actions[];
extern const int zp_table_rule_action_count;
/* The type forms without a code of their own (table_actions.cpp): rules that
 * act but are traced as rules without an action. */
extern const RuleAction zp_table_type_form_actions[];
extern const int zp_table_type_form_action_count;
/* True when the data type whose first token is type_first was written as BIT:
 * its column is FOR BIT DATA. */
bool zp_type_is_bit_data(const Token_* type_first);
/* Forgets where a BIT type was written (the source it points into goes). */
void zp_type_forms_reset();
/* Keys and constraints (key_actions.cpp). */
extern const RuleAction zp_key_rule_actions[];
extern const int zp_key_rule_action_count;
/* Databases, storage groups, table spaces, indexes, views, aliases,
 * comments, labels and SQLID (population_actions.cpp). */
extern const RuleAction zp_population_rule_actions[];
extern const int zp_population_rule_action_count;

/* The action of base rule `rule` (1 .. ZP_RULE_COUNT) from the dispatcher's
 * base table, null for a rule without one: for the extension's rules that
 * stand for a base rule (current_actions.cpp). */
ActionFn zp_base_action(int rule);

/* Source text that follows the phrase being reduced: the text pointer of the
 * token that was the lookahead when the parser made the reduction (for a
 * character string literal, its place in the source), or null if unknown.
 * Valid while an action runs. */
const char* zp_reduction_follow_text();

/* The token after the phrase being reduced (the lookahead when the parser
 * reduced it), and the phrase's last token (for an empty phrase, the token
 * shifted before it); null if unknown. Valid while an action runs. */
const Token_* zp_reduction_follow();
const Token_* zp_reduction_last_token();

/* The value k stack positions below the phrase whose operands are `operand`
 * (k = 1: the position just below it), as the value stack holds it while
 * the action runs: the first token of the phrase there. Null outside the
 * stack. */
Token_* zp_value_below(Token_* const* operand, int k);

#endif
