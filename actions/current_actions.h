/* Semantic actions of the current dialect's extension rules
 * (parser/grammar_current.zg), and the count of the statements it accepts
 * without a model effect. */
#ifndef ZEBPARSE_CURRENT_ACTIONS_H
#define ZEBPARSE_CURRENT_ACTIONS_H

#include <stdio.h>

#include "actions/actions.h"

/* One extension rule with an action. text is the rule's display text after
 * its "R<rule>: " prefix, so that a test can tell an entry whose number no
 * longer names its rule. */
struct CurrentRuleAction {
    short rule;
    ActionFn perform;
    const char* text;
};

extern const CurrentRuleAction zp_current_rule_actions[];
extern const int zp_current_rule_action_count;

/* Kinds of statements accepted without a model effect, in the order the
 * statistics line lists them. */
enum ZpUnmodelledKind {
    ZP_UNMODELLED_ALTER_TABLE,
    ZP_UNMODELLED_ALTER_TABLESPACE,
    ZP_UNMODELLED_ALTER_INDEX,
    ZP_UNMODELLED_ALTER_DATABASE,
    ZP_UNMODELLED_ALTER_STOGROUP,
    ZP_UNMODELLED_ALTER_SEQUENCE,
    ZP_UNMODELLED_CREATE_ALIAS, /* of a sequence */
    ZP_UNMODELLED_CREATE_AUXILIARY_TABLE,
    ZP_UNMODELLED_CREATE_ROLE,
    ZP_UNMODELLED_CREATE_SEQUENCE,
    ZP_UNMODELLED_DROP,
    ZP_UNMODELLED_RENAME,
    ZP_UNMODELLED_GRANT,
    ZP_UNMODELLED_REVOKE,
    ZP_UNMODELLED_COMMENT, /* on an object no comment call takes */
    ZP_UNMODELLED_SET,
    ZP_UNMODELLED_COMMIT,
    ZP_UNMODELLED_ROLLBACK,
    ZP_UNMODELLED_KIND_COUNT
};

/* Forgets the counts, and the clauses the checks have seen: at the start of
 * every run. */
void zp_unmodelled_reset();
/* The statements of one kind counted since the last reset. */
int zp_unmodelled_count(ZpUnmodelledKind kind);
/* The statistics line, with its line end:
 * "Statements without a model effect: 7 (ALTER TABLESPACE 1, DROP 2, ...)". */
void zp_print_unmodelled(FILE* out);

#endif
