/* The dispatcher's side of the parser: the value stack and the token copies,
 * which the parser sizes and releases, and the reduce action. */
#ifndef ZEBPARSE_DISPATCH_H
#define ZEBPARSE_DISPATCH_H

#include <stddef.h>

#include "zebparse/zebparse.h"

/* Value stack of `capacity` slots, one per parser stack position above the
 * start state; false when the storage cannot be had. */
bool zp_values_allocate(int capacity);
bool zp_values_grow(int capacity);
/* Frees the value stack and every token copy. */
void zp_values_free();

/* The dialects' action tables, by rule (tables/dialect.h). */
struct ZpActionTable;
extern const ZpActionTable zp_base_action_table;
extern const ZpActionTable zp_current_action_table;

/* The reduce action: rule (1 .. rule count) and its right-hand-side length;
 * lhs_position is the parser stack position at which the left-hand side's
 * state stands once the rule is reduced, so the value stack always matches
 * the parse; follow is the token after the phrase (the lookahead when the
 * parser reduced it: its text, length and kind), or null. */
void PRSACTION(short rule, short length, short lhs_position, const Token_* follow);

/* One deferred action as the parser records it: a shift (rule 0) of the
 * token, or a reduction by rule whose follow is the token's text, length and
 * kind; position is the stack position of the shifted or reduced-to state. */
struct ZpDeferred {
    Token_ token;
    short rule;
    short position;
};

/* Performs ring[first & mask] .. ring[(end - 1) & mask] in order, exactly as
 * sqlnp_tkactn and PRSACTION would one by one. */
void zp_perform_deferred(const ZpDeferred* ring, size_t mask, size_t first, size_t end);

/* Test hook: told of every shift (rule 0, the token) and every reduction
 * (the rule, operand 1) as the dispatcher performs it. */
typedef void (*ZpActionObserver)(int rule, const Token_* token);
void zp_set_action_observer(ZpActionObserver observer);

/* The token as pTkn may show it to the host: a copy that lasts until the
 * value stack is freed (zp_values_free). An operand that waits in its
 * slot's record gets one now, which its slot then holds; any other token is
 * its own. */
Token_* zp_lasting_token(Token_* token);

#endif
