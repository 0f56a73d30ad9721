/* The library's side of the host events (zebparse/events.h): the statement
 * tracker fed by the dispatcher, the alteration workspace of ALTER TABLE and
 * the facts kept beside the workspace. Everything here is inert unless a run
 * is in progress with events registered (zp_events_running), so a host that
 * never registers sees the library as it was. Not exported. */
#ifndef ZEBPARSE_ACTIONS_EVENTS_INTERNAL_H
#define ZEBPARSE_ACTIONS_EVENTS_INTERNAL_H

#include "actions/actions.h"
#include "actions/current_actions.h"
#include "zebparse/events.h"
#include "zebparse/workspace.h"

/* True from the start to the end of a run that has events registered. */
extern bool zp_events_running;

/* The registered table as the library reads it: members past the host's
 * size are null. Valid while zp_events_running. */
const ZebHostEvents& zp_host_events();

/* entry(): a run begins (events are taken for it when registered) and ends,
 * also by an exception; after the parse, what is still open is reported. */
void zp_events_run_begin();
void zp_events_run_end();
void zp_events_source_end();
/* cleanup_parser(): gives back a workspace an interrupted ALTER TABLE set
 * aside, so that it is freed with the rest. */
void zp_events_cleanup();

/* The dispatcher, while zp_events_running: every shift (with the stack
 * position of the shifted state) and every reduction, after the rule's
 * action. */
void zp_events_shift(const Token_* token, int stack_position);
void zp_events_reduced(int rule, Token_* const* operand);

/* The dialects' reactions, by rule (tables/dialect.h). */
struct ZpReactionTable;
extern const ZpReactionTable zp_base_reactions;
extern const ZpReactionTable zp_current_reactions;

/* A reaction of the events to a rule of one table set, run after the rule's
 * action. */
struct EventRule {
    short rule;
    ActionFn react;
};
/* Reactions to base rules (events.cpp, alteration.cpp), which both sets
 * have, and to the current set's own rules (current_actions.cpp, with the
 * rule's text as CurrentRuleAction has it). */
extern const EventRule zp_event_rules[];
extern const int zp_event_rule_count;
extern const EventRule zp_alteration_rules[];
extern const int zp_alteration_rule_count;
extern const CurrentRuleAction zp_current_event_rules[];
extern const int zp_current_event_rule_count;

/* The statement being parsed reached the model (statement_end's modelled). */
void zp_events_note_modelled();
/* The statement kind noted by a reaction (first one wins). */
void zp_events_note_kind(int kind);
/* The statement is of a kind that defines its object by its calls, but in
 * a form that makes none (COMMENT ON a sequence): not modelled unless it
 * reaches the model otherwise. */
void zp_events_note_no_calls();
/* Reactions shared with the current set's list. */
void zp_events_object_dropped(int kind, const char* qualifier, const char* name,
                              const Token_* first);
void zp_events_unqualified_object_dropped(int kind, const Token_* name, const Token_* first);
void zp_events_object_renamed(int kind, const char* qualifier, const char* name,
                              const Token_* new_name, const Token_* first);
void zp_events_distinct_type(const Token_* first, bool for_bit_data);

/* ALTER TABLE (alteration.cpp). While zp_altering the workspace is the
 * alteration's own; the one it replaced is set aside. */
extern bool zp_altering;
/* The column a default or a data type of the alteration applies to: the
 * column the current action added, or one made for the ALTER COLUMN clause. */
COLUMN_ENTRY* zp_alter_target_column();
/* A column of the alteration that the statement only names (a key's or a
 * foreign key's column): its index, made when it is not there yet. */
int zp_alter_named_column(const Token_* name);
/* Ends an alteration that never reached its end: its workspace goes and the
 * one set aside comes back. */
void zp_alter_abandon();
/* Reactions of the current set's ALTER TABLE forms. */
void zp_alter_table_flag(unsigned bits);
void zp_alter_action_end();
void zp_alter_set_data_type(bool for_bit_data);

/* Facts beside the workspace (facts.cpp), gathered while zp_events_running. */
void zp_facts_reset();
void zp_facts_key_column(int key, int column);
void zp_facts_key_named(int key, int constraint);
void zp_facts_parent_column(const Token_* column);
void zp_facts_parent_list_end(bool written);
/* The kind of a constraint that the workspace cannot tell (a dropped one). */
void zp_facts_constraint_kind(int constraint, int kind);
/* The window in which zeb_table_facts() answers: initRDBTable and
 * table_altered. */
class ZpFactsWindow {
public:
    explicit ZpFactsWindow(bool open);
    ~ZpFactsWindow();
    ZpFactsWindow(const ZpFactsWindow&) = delete;
    ZpFactsWindow& operator=(const ZpFactsWindow&) = delete;

private:
    bool open_;
};

#endif
