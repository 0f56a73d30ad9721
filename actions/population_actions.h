/* Helpers of the population actions that have behaviour of their own beyond
 * forwarding a token: the integer reader and the query-text capture. */
#ifndef ZEBPARSE_POPULATION_ACTIONS_H
#define ZEBPARSE_POPULATION_ACTIONS_H

#include <string>
#include "zebparse/zebparse.h"

/* The leading decimal digits of the token's text (leading zeros allowed, 0
 * when it starts with no digit), saturated at the parameter type's largest
 * value instead of wrapping. A null token reads as 0. */
int zp_count_as_int(const Token_* token);
unsigned zp_count_as_unsigned(const Token_* token);

/* The source text of a query expression: from the first token's place in the
 * source up to follow (the start of the token after the expression), with a
 * semicolon appended. When follow is unusable (null, before the end of the
 * first token, or in another buffer) the first token's text alone is taken. */
std::string zp_query_text(const Token_* first, const char* follow);

#endif
