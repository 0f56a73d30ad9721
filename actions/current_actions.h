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
 * statistics line lists them, each with the words that name it there. The
 * host events' statement kinds (ZEB_STATEMENT_KINDS) are another list: the
 * statistics line keeps its own order and words (COMMENT, not COMMENT ON)
 * and counts CREATE ROLE, which the events tell as CREATE. */
#define ZP_UNMODELLED_KINDS(X)                                         \
    X(ALTER_TABLE, "ALTER TABLE")                                      \
    X(ALTER_TABLESPACE, "ALTER TABLESPACE")                            \
    X(ALTER_INDEX, "ALTER INDEX")                                      \
    X(ALTER_DATABASE, "ALTER DATABASE")                                \
    X(ALTER_STOGROUP, "ALTER STOGROUP")                                \
    X(ALTER_SEQUENCE, "ALTER SEQUENCE")                                \
    X(CREATE_ALIAS, "CREATE ALIAS") /* of a sequence */                \
    X(CREATE_AUXILIARY_TABLE, "CREATE AUXILIARY TABLE")                \
    X(CREATE_ROLE, "CREATE ROLE")                                      \
    X(CREATE_SEQUENCE, "CREATE SEQUENCE")                              \
    X(DROP, "DROP")                                                    \
    X(RENAME, "RENAME")                                                \
    X(GRANT, "GRANT")                                                  \
    X(REVOKE, "REVOKE")                                                \
    X(COMMENT, "COMMENT") /* on an object no comment call takes */     \
    X(SET, "SET")                                                      \
    X(COMMIT, "COMMIT")                                                \
    X(ROLLBACK, "ROLLBACK")

enum ZpUnmodelledKind {
#define ZP_UNMODELLED_KIND_ENUM_(name, words) ZP_UNMODELLED_##name,
    ZP_UNMODELLED_KINDS(ZP_UNMODELLED_KIND_ENUM_)
#undef ZP_UNMODELLED_KIND_ENUM_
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
