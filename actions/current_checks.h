/* Checks that the current dialect makes around the actions of its table set
 * (current_checks.cpp): a clause given again in its list, a number too large
 * for its field, a clause the error recovery repaired. The dispatcher asks
 * before each action of a run of the current set. */
#ifndef ZEBPARSE_CURRENT_CHECKS_H
#define ZEBPARSE_CURRENT_CHECKS_H

#include "zebparse/zebparse.h"

/* Whether the dispatcher asks zp_current_admits for the rule even when it has
 * no action: the rules that close a clause, a column or a statement. */
bool zp_current_checks_rule(int rule);

/* Whether the action of the rule being reduced runs; records the message of
 * a repeated clause or of a value its field cannot hold. */
bool zp_current_admits(short rule, Token_* const* operand);

/* The extension rules that the checks name by their display text and the
 * current set does not have (a test's figure: 0). */
int zp_current_checks_unresolved();

/* Forgets the clauses and the state of the last run: at the start of every
 * run. */
void zp_current_checks_reset();

#endif
