// Host events: the registration, the statement tracker, and the events of
// distinct types, drops and renames.
//
// Statements. The deferred actions reach the dispatcher in source order, so
// the tracker sees the statement's shifts and reductions as the population
// calls are made. A statement ends where rule 1188 or 1189 (<stmt_or_dcl>
// SEMICOLON) is reduced: its first token is that rule's statement operand,
// its last token the semicolon. A statement starts with a token shifted at
// the statement level of the parser's stack (position 1 before the first
// statement has ended, 2 after it, above <stmt_or_dcl_list>): every later
// token of the statement lies above its first one until the statement is
// reduced, so a token shifted at that level while a statement is open means
// that the recovery has given up the open one. That stretch is reported as a
// dropped statement, before the new one begins; so is input that the
// recovery discarded between two statements (messages and no shift), and
// at the end of the parse a statement that never completed.
//
// Messages. A statement's outcome comes from the messages whose source lies
// in it, found by their positions; messages before its first token that no
// earlier statement took are a dropped stretch of their own. The messages
// are recorded before the actions of their tokens are performed, so every
// message of a statement is there when its end is performed.
#include "actions/events_internal.h"

#include <string.h>

#include <string>

#include "actions/current_actions.h"
#include "actions/dispatch.h"
#include "actions/workspace_internal.h"
#include "lexer/source.h"
#include "messages/messages.h"
#include "tables/dialect.h"
#include "tables/tables.h"
#include "zebparse/popgen.h"

bool zp_events_running = false;

namespace {

ZebHostEvents registered;  // zeroed past the host's size
bool have_registration = false;
bool run_in_progress = false;

const char* const kind_texts[] = {
#define ZP_KIND_TEXT(name, text) text,
    ZEB_STATEMENT_KINDS(ZP_KIND_TEXT)
#undef ZP_KIND_TEXT
};
static_assert(sizeof kind_texts / sizeof kind_texts[0] == ZEB_STATEMENT_KIND_COUNT,
              "one text per statement kind");

// The statement being parsed, from its first shifted token on.
struct OpenStatement {
    bool open = false;
    uint64_t first = 0;   // positions: line << 32 | column
    uint64_t last = 0;    // the last token shifted in it
    uint64_t before_last = 0;
    int kind = -1;
    bool modelled = false;
    bool no_calls = false;  // a form of its kind that makes no call
};

OpenStatement statement;
bool a_statement_ended = false;  // statements then stand at stack position 2
uint64_t accounted_until = 0;    // messages starting before this belong to a statement told
int message_cursor = 0;          // messages below it all start before accounted_until
bool bit_data_clause = false;    // FOR BIT DATA in the distinct type being defined

unsigned line_of(uint64_t position) { return static_cast<unsigned>(position >> 32); }

uint64_t position_of(const Token_* token) {
    return zp_position_of(token->location, token->text);
}

int messages_recorded() { return msgcnt < ZP_MAX_MESSAGES ? msgcnt : int{ZP_MAX_MESSAGES}; }

// The lines of the messages that start in [from, to) and no statement took;
// false when there are none.
bool unaccounted_messages(uint64_t from, uint64_t to, unsigned* first, unsigned* last) {
    bool any = false;
    for (int i = message_cursor; i < messages_recorded(); ++i) {
        const ZpMessage& m = zp_message(i);
        if (m.start_position < from || m.start_position >= to) continue;
        const unsigned start = line_of(m.start_position), end = line_of(m.end_position);
        if (!any || start < *first) *first = start;
        if (!any || end > *last) *last = end;
        any = true;
    }
    return any;
}

// True when a message lies in the statement [first, last] (or starts in the
// stretch before it that no statement took and reaches into it).
bool messages_within(uint64_t first, uint64_t last) {
    for (int i = message_cursor; i < messages_recorded(); ++i) {
        const ZpMessage& m = zp_message(i);
        if (m.start_position > last) continue;
        if (m.start_position >= accounted_until || m.end_position >= first) return true;
    }
    return false;
}

void account_until(uint64_t position) {
    if (position > accounted_until) accounted_until = position;
    while (message_cursor < messages_recorded() &&
           zp_message(message_cursor).start_position < accounted_until)
        ++message_cursor;
}

// A statement has ended, whatever became of it: nothing of it waits for a
// later statement.
void close_statement() {
    zp_alter_abandon();
    ProcessingIndex = 0;
    TarzebPopGenTool::ProcessingAltName = 0;
    bit_data_clause = false;
    statement = OpenStatement();
}

void tell_statement(int kind, unsigned first_line, unsigned last_line, int outcome,
                    bool modelled) {
    if (registered.statement_end == nullptr) return;
    ZebStatementEvent event;
    event.kind = kind;
    event.first_line = first_line;
    event.last_line = last_line;
    event.outcome = outcome;
    event.modelled = modelled ? 1 : 0;
    pTkn = zp_lasting_token(pTkn);  // the host may hold pTkn during any call
    registered.statement_end(registered.context, &event);
}

// Tells a dropped stretch: the open statement's tokens, if any, and the
// messages that start before `until` and no statement took.
void drop_stretch(uint64_t until) {
    unsigned first = 0, last = 0;
    const bool messages = unaccounted_messages(accounted_until, until, &first, &last);
    if (statement.open) {
        if (!messages || line_of(statement.first) < first) first = line_of(statement.first);
        if (!messages || line_of(statement.last) > last) last = line_of(statement.last);
    } else if (!messages) {
        return;
    }
    const bool modelled = statement.modelled;
    account_until(until);
    close_statement();
    tell_statement(ZEB_STATEMENT_UNKNOWN, first, last, ZEB_STATEMENT_DROPPED, modelled);
}

void begin_statement(uint64_t position) {
    drop_stretch(position);
    statement.open = true;
    statement.first = statement.last = statement.before_last = position;
}

// Kinds whose statements always make the calls that define their object.
bool defines_by_calls(int kind) {
    switch (kind) {
    case ZEB_STATEMENT_CREATE_VIEW:
    case ZEB_STATEMENT_CREATE_INDEX:
    case ZEB_STATEMENT_CREATE_TABLESPACE:
    case ZEB_STATEMENT_CREATE_DATABASE:
    case ZEB_STATEMENT_CREATE_STOGROUP:
    case ZEB_STATEMENT_CREATE_ALIAS:
    case ZEB_STATEMENT_CREATE_SYNONYM:
    case ZEB_STATEMENT_COMMENT:
    case ZEB_STATEMENT_LABEL:
    case ZEB_STATEMENT_SET_CURRENT_SQLID:
        return true;
    default:
        return false;
    }
}

void end_statement(const Token_* first_token, const Token_* last_token) {
    if (first_token == nullptr || last_token == nullptr) return;
    const uint64_t first = position_of(first_token);
    if (!statement.open) begin_statement(first);
    const uint64_t start = first < statement.first ? first : statement.first;
    uint64_t last = position_of(last_token);
    // A semicolon the recovery made up is a token written otherwise: one it
    // replaced, or a copy of the token after it, with that token's place. The
    // statement's last line is then that of the token before it; its
    // messages reach to the made-up token's place.
    const uint64_t extent = last;
    const bool written = last_token->text != nullptr && zp_token_length(last_token) == 1 &&
                         last_token->text[0] == ';';
    if (!written && statement.last == last && statement.before_last >= start)
        last = statement.before_last;
    if (last < start) last = start;
    const int kind = statement.kind >= 0 ? statement.kind : ZEB_STATEMENT_OTHER;
    const bool modelled = statement.modelled || (defines_by_calls(kind) && !statement.no_calls);
    const int outcome =
        messages_within(start, extent > last ? extent : last) ? ZEB_STATEMENT_REPAIRED
                                                              : ZEB_STATEMENT_CLEAN;
    account_until((extent > last ? extent : last) + 1);
    a_statement_ended = true;
    close_statement();
    tell_statement(kind, line_of(start), line_of(last), outcome, modelled);
}

std::string text_of(const char* buffer) { return std::string(buffer); }

void tell_object(void (*callback)(void*, const ZebObjectEvent*), int kind,
                 const std::string& qualifier, const std::string& name, const std::string* new_name,
                 const Token_* first) {
    zp_events_note_modelled();
    if (callback == nullptr) return;
    ZebObjectEvent event;
    event.kind = kind;
    event.qualifier = qualifier.c_str();
    event.name = name.c_str();
    event.new_name = new_name != nullptr ? new_name->c_str() : nullptr;
    event.line = first != nullptr ? first->location >> 8 : 0;
    pTkn = zp_lasting_token(pTkn);
    callback(registered.context, &event);
}

// Rule reactions. Operands are numbered from 1 as on the rule's right-hand side.
template <int kind>
void kind_of(Token_* const*) {
    zp_events_note_kind(kind);
}

void statement_list_first(Token_* const* op) { end_statement(op[1], op[2]); }
void statement_list_next(Token_* const* op) { end_statement(op[2], op[3]); }

template <int kind>
void dropped_by_name(Token_* const* op) {
    zp_events_object_dropped(kind, zebcreator, zebname, op[1]);
}

void dropped_alias(Token_* const* op) {
    const int kind = op[2] != nullptr && op[2]->kind == T_SYNONYM ? ZEB_OBJECT_SYNONYM
                                                                  : ZEB_OBJECT_ALIAS;
    zp_events_object_dropped(kind, zebcreator, zebname, op[1]);
}

void distinct_type(Token_* const* op) {
    zp_events_distinct_type(op[1], zp_type_is_bit_data(op[4]));
}
void bit_data(Token_* const*) { bit_data_clause = true; }
void new_table(Token_* const*) { zp_facts_reset(); }
void parent_column(Token_* const* op) { zp_facts_parent_column(op[1]); }
void parent_table(Token_* const*) { zp_facts_parent_list_end(false); }
void parent_table_and_columns(Token_* const*) { zp_facts_parent_list_end(true); }

}  // namespace

// The reactions by rule: the current dialect's table adds its own rules' to
// the base's.
struct ZpReactionTable {
    ActionFn by_rule[ZP_ANY_RULE_COUNT + 1] = {};
};

static void add_reactions(ZpReactionTable& table, const EventRule* rules, int count) {
    for (int i = 0; i < count; ++i) table.by_rule[rules[i].rule] = rules[i].react;
}

static ZpReactionTable base_reactions() {
    ZpReactionTable table;
    add_reactions(table, zp_event_rules, zp_event_rule_count);
    add_reactions(table, zp_alteration_rules, zp_alteration_rule_count);
    return table;
}

static ZpReactionTable current_reactions() {
    ZpReactionTable table = zp_base_reactions;
    for (int i = 0; i < zp_current_event_rule_count; ++i)
        table.by_rule[zp_current_event_rules[i].rule] = zp_current_event_rules[i].perform;
    return table;
}

// In this order: the current table starts as a copy of the base's.
extern const ZpReactionTable zp_base_reactions = base_reactions();
extern const ZpReactionTable zp_current_reactions = current_reactions();

ZEB_API int zeb_set_host_events(const ZebHostEvents* events) {
    if (run_in_progress) return -1;
    if (events == nullptr) {
        registered = ZebHostEvents();
        have_registration = false;
        return 0;
    }
    if (events->size < ZEB_HOST_EVENTS_MIN_SIZE) return -1;
    ZebHostEvents copy = {};
    memcpy(&copy, events, events->size < sizeof copy ? events->size : sizeof copy);
    registered = copy;
    have_registration = true;
    return 0;
}

ZEB_API const char* zeb_statement_kind_name(int kind) {
    return kind >= 0 && kind < ZEB_STATEMENT_KIND_COUNT ? kind_texts[kind] : "";
}

const ZebHostEvents& zp_host_events() { return registered; }

void zp_events_run_begin() {
    zp_alter_abandon();
    run_in_progress = true;
    zp_events_running = have_registration;
    if (zp_events_running) {
        // Nothing a statement of an earlier run left waits for this one.
        ProcessingIndex = 0;
        TarzebPopGenTool::ProcessingAltName = 0;
    }
    statement = OpenStatement();
    a_statement_ended = false;
    accounted_until = 0;
    message_cursor = 0;
    bit_data_clause = false;
    zp_facts_reset();
}

void zp_events_run_end() {
    zp_alter_abandon();
    run_in_progress = false;
    zp_events_running = false;
    statement = OpenStatement();
}

void zp_events_source_end() {
    if (!zp_events_running) return;
    drop_stretch(UINT64_MAX);
    close_statement();
}

void zp_events_cleanup() { zp_alter_abandon(); }

void zp_events_shift(const Token_* token, int stack_position) {
    const uint64_t position = position_of(token);
    const int statement_level = a_statement_ended ? 2 : 1;
    if (!statement.open || stack_position <= statement_level) begin_statement(position);
    statement.before_last = statement.last;
    statement.last = position;
}

void zp_events_reduced(int rule, Token_* const* operand) {
    if (rule <= 0 || rule > ZP_ANY_RULE_COUNT) return;
    if (ActionFn react = zp_dialect.reactions->by_rule[rule]) react(operand);
}

void zp_events_note_modelled() { statement.modelled = true; }

void zp_events_note_no_calls() { statement.no_calls = true; }

void zp_events_note_kind(int kind) {
    if (statement.kind < 0) statement.kind = kind;
}

void zp_events_object_dropped(int kind, const char* qualifier, const char* name,
                              const Token_* first) {
    tell_object(registered.object_dropped, kind, text_of(qualifier), text_of(name), nullptr,
                first);
}

void zp_events_unqualified_object_dropped(int kind, const Token_* name, const Token_* first) {
    tell_object(registered.object_dropped, kind, std::string(), zp_token_text(name), nullptr, first);
}

void zp_events_object_renamed(int kind, const char* qualifier, const char* name,
                              const Token_* new_name, const Token_* first) {
    const std::string renamed = zp_token_text(new_name);
    tell_object(registered.object_renamed, kind, text_of(qualifier), text_of(name), &renamed,
                first);
}

// At the end of CREATE [DISTINCT] TYPE: the entry its action has just made.
void zp_events_distinct_type(const Token_* first, bool for_bit_data) {
    const bool clause = bit_data_clause;
    bit_data_clause = false;
    DISTINCT_TYPE_ENTRY* entry = zp_ws_distinct_type(curr_dt_ix);
    if (entry == nullptr) return;
    zp_events_note_modelled();
    if (registered.distinct_type_defined == nullptr) return;
    const size_t size = zp_ws_string_table_size();
    auto text = [size](uint32_t offset) {
        return offset < size ? std::string(anchor->strings + offset) : std::string();
    };
    const std::string name = text(entry->name), creator = text(entry->creator);
    ZebDistinctTypeEvent event;
    event.creator = creator.c_str();
    event.name = name.c_str();
    event.type = static_cast<int>(entry->type & 0xFFu);
    event.length = entry->length;
    event.scale = entry->scale;
    event.for_bit_data = for_bit_data || clause ? 1 : 0;
    event.line = first != nullptr ? first->location >> 8 : 0;
    pTkn = zp_lasting_token(pTkn);
    registered.distinct_type_defined(registered.context, &event);
}

extern const EventRule zp_event_rules[] = {
    // The end of every statement, and its kind by the rule that made it one.
    {1188, statement_list_first},
    {1189, statement_list_next},
    {902, kind_of<ZEB_STATEMENT_CREATE_OTHER>},  // CREATE SCHEMA
    {903, kind_of<ZEB_STATEMENT_CREATE_TABLE>},
    {904, kind_of<ZEB_STATEMENT_CREATE_VIEW>},
    {905, kind_of<ZEB_STATEMENT_GRANT>},
    {906, kind_of<ZEB_STATEMENT_CREATE_OTHER>},  // domain
    {907, kind_of<ZEB_STATEMENT_CREATE_OTHER>},  // character set
    {908, kind_of<ZEB_STATEMENT_CREATE_OTHER>},  // collation
    {909, kind_of<ZEB_STATEMENT_CREATE_OTHER>},  // translation
    {910, kind_of<ZEB_STATEMENT_CREATE_OTHER>},  // assertion
    {912, kind_of<ZEB_STATEMENT_DROP>},          // schema
    {913, kind_of<ZEB_STATEMENT_ALTER_TABLE>},
    {914, kind_of<ZEB_STATEMENT_DROP>},
    {915, kind_of<ZEB_STATEMENT_DROP>},
    {916, kind_of<ZEB_STATEMENT_REVOKE>},
    {917, kind_of<ZEB_STATEMENT_ALTER_OTHER>},   // domain
    {918, kind_of<ZEB_STATEMENT_DROP>},
    {919, kind_of<ZEB_STATEMENT_DROP>},
    {920, kind_of<ZEB_STATEMENT_DROP>},
    {921, kind_of<ZEB_STATEMENT_DROP>},
    {922, kind_of<ZEB_STATEMENT_DROP>},
    {927, kind_of<ZEB_STATEMENT_QUERY>},         // SELECT ... INTO
    {928, kind_of<ZEB_STATEMENT_DATA_CHANGE>},
    {929, kind_of<ZEB_STATEMENT_QUERY>},
    {936, kind_of<ZEB_STATEMENT_SET>},           // SET TRANSACTION
    {937, kind_of<ZEB_STATEMENT_SET>},           // SET CONSTRAINTS
    {938, kind_of<ZEB_STATEMENT_COMMIT>},
    {939, kind_of<ZEB_STATEMENT_ROLLBACK>},
    {941, kind_of<ZEB_STATEMENT_SET>},           // SET CONNECTION
    {943, kind_of<ZEB_STATEMENT_SET>},
    {944, kind_of<ZEB_STATEMENT_SET>},
    {945, kind_of<ZEB_STATEMENT_SET>},
    {946, kind_of<ZEB_STATEMENT_SET>},
    {947, kind_of<ZEB_STATEMENT_SET>},
    {948, kind_of<ZEB_STATEMENT_SET_CURRENT_SQLID>},
    {1202, kind_of<ZEB_STATEMENT_CREATE_OTHER>}, // function
    {1203, kind_of<ZEB_STATEMENT_CREATE_DISTINCT_TYPE>},
    {1204, kind_of<ZEB_STATEMENT_CREATE_INDEX>},
    {1205, kind_of<ZEB_STATEMENT_CREATE_OTHER>}, // trigger
    {1206, kind_of<ZEB_STATEMENT_CREATE_TABLESPACE>},
    {1207, kind_of<ZEB_STATEMENT_CREATE_ALIAS>},
    {1208, kind_of<ZEB_STATEMENT_CREATE_SYNONYM>},
    {1209, kind_of<ZEB_STATEMENT_CREATE_STOGROUP>},
    {1210, kind_of<ZEB_STATEMENT_CREATE_DATABASE>},
    {1211, kind_of<ZEB_STATEMENT_CREATE_TABLESPACE>},
    {1433, kind_of<ZEB_STATEMENT_DROP>},
    {1434, kind_of<ZEB_STATEMENT_DROP>},
    {1435, kind_of<ZEB_STATEMENT_DROP>},
    {1436, kind_of<ZEB_STATEMENT_DROP>},
    {1437, kind_of<ZEB_STATEMENT_LABEL>},
    {1438, kind_of<ZEB_STATEMENT_COMMENT>},
    {1439, kind_of<ZEB_STATEMENT_DROP>},
    {1440, kind_of<ZEB_STATEMENT_DROP>},
    {1441, kind_of<ZEB_STATEMENT_ALTER_TABLESPACE>},
    {1442, kind_of<ZEB_STATEMENT_DROP>},
    {1474, kind_of<ZEB_STATEMENT_SET>},          // SET CURRENT PATH

    // Drops.
    {767, dropped_by_name<ZEB_OBJECT_TABLE>},
    {768, dropped_by_name<ZEB_OBJECT_TABLE>},
    {780, dropped_by_name<ZEB_OBJECT_VIEW>},
    {781, dropped_by_name<ZEB_OBJECT_VIEW>},
    {1443, dropped_alias},
    {1447, dropped_by_name<ZEB_OBJECT_DISTINCT_TYPE>},
    {1448, dropped_by_name<ZEB_OBJECT_DISTINCT_TYPE>},
    {1449, dropped_by_name<ZEB_OBJECT_INDEX>},

    // Distinct types.
    {1326, distinct_type},
    {1329, bit_data},

    // Facts beside the workspace of CREATE TABLE (and of an alteration).
    {638, new_table},
    {713, parent_table},
    {714, parent_table_and_columns},
    {720, parent_column},
};

extern const int zp_event_rule_count =
    static_cast<int>(sizeof zp_event_rules / sizeof zp_event_rules[0]);
