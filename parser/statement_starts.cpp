// Under the current dialect, what the recovery does where a statement
// begins, before it searches for a repair: a statement keyword at the start
// of a line that follows an error begins the next statement, and a query
// that stands as a statement is not repaired into one.
//
// A keyword at the start of a line (CREATE, ALTER, ...) after something the
// parse cannot take is where the next statement of a DDL file begins, as
// good as certain: the search, which sees only the tokens, could read it as
// a name or take it into a phrase built of the garbage before it, and lose
// that statement. So when a statement can begin there, either the statement
// before it lacks only its SEMICOLON (the insertion is reported), or what
// stands since the last statement end is dropped with one message.
//
// A query that stands as a statement has no place in the model: all the host
// would get of it is its text, outside any view. One that goes wrong is not
// repaired into a query whose text would reach the host: it is dropped to
// its end or to the next statement, with one message.
#include <string.h>

#include <set>
#include <string>

#include "parser/fallback.h"
#include "parser/recovery_internal.h"

bool zr_current_dialect() { return zp_dialect.statement_starts; }

bool zr_is_statement_keyword(int kind) {
    switch (kind) {
    case T_CREATE: case T_ALTER: case T_DROP: case T_GRANT: case T_REVOKE: case T_COMMENT:
    case T_LABEL: case T_SET: case T_COMMIT: case T_RENAME: case T_DECLARE:
        return true;
    default:
        return false;
    }
}

// Nor is such a keyword read as its fallback (an identifier), which only
// the current dialect's set declares.
bool zp_fallback_barred(int kind, const Token_* token) {
    return zr_is_statement_keyword(kind) && token->line_break;
}

// A configuration the parse can resume from, with the buffer position of
// the token it takes next: the state stack before the current token, the
// next stack after it.
namespace {
struct Failing {
    const uint16_t* states;
    int top;
    int position;
};
}  // namespace

// The configuration before the token at which the error was found: after
// the current token when the next stack exists, else the current token.
static Failing failing_configuration() {
    if (zp_next_top != -1) return Failing{zp_next_stack, zp_next_top, 2};
    return Failing{zp_state_stack, zp_state_top, 1};
}

// Makes the configuration the state stack, the token at `position` the
// current token.
static void resume_before(const Failing& at) {
    if (at.position == 2) {
        memcpy(zp_state_stack, zp_next_stack, (zp_next_top + 1) * sizeof(uint16_t));
        zp_state_top = zp_next_top;
        zp_set_location(zp_state_top, zr_buffer[2]);
        zr_consume(1);
    } else {
        zp_frames_rewind(false);
    }
}

// Cuts the stack back to the statement level, dropping the unfinished
// statement on it and its recorded actions not performed yet, and the tokens
// before buffer position r; the parse resumes at r.
static void cut_to(const Failing& at, int level, int r) {
    if (at.position == 2) memcpy(zp_state_stack, zp_next_stack, (level + 1) * sizeof(uint16_t));
    zp_state_top = static_cast<short>(level);
    zp_frames_drop_unfinished();
    zr_consume(r - 1);
}

// The same, under one deletion message from the statement's first token (the
// location the statement level holds: that of the token after the
// statements completed) to `end`.
static void drop_to(const Failing& at, int level, int r, Token_* end) {
    zr_report_from(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), level, end);
    cut_to(at, level, r);
}

static bool statement_keyword_at_line_start(const Failing& at) {
    const int k = at.position;
    if (!zr_is_statement_keyword(zr_kinds[k]) || !zr_buffer[k]->line_break) return false;
    const int level = zr_statement_level(at.states, at.top);
    if (at.top <= level || !zr_statement_starts_at(at.states, level, k)) return false;
    // Only the SEMICOLON missing: the statement before it stays.
    bool accepted = false;
    int d = zr_parse_check(at.states, at.top, T_SEMICOLON, k, &accepted);
    if (accepted || d - k >= ZR_MIN_DISTANCE) {
        Token_* before = zr_buffer[k - 1];
        zr_report(ZEB_MSG_EXPECTED_AFTER, zr_name_index(T_SEMICOLON), before->location, before);
        resume_before(at);
        Token_ record = *zp_current;
        record.kind = T_SEMICOLON;
        zr_place(&record, 1, zp_current);
        return true;
    }
    drop_to(at, level, k, zr_buffer[k - 1]);
    return true;
}

// Whether the tokens from the failing one to buffer position r read as the
// beginning of a statement once their first token is deleted or replaced by
// a terminal the statement level takes (a misspelt keyword): the search
// repairs such a statement, it is not garbage. (The end of the input, which
// the level takes too, would end the check at once.)
static bool one_change_begins_statement(const Failing& at, int level, int r) {
    const int p = at.position;
    const int limit = r < ZR_MAX_DISTANCE ? r : ZR_MAX_DISTANCE;
    if (zr_parse_check(at.states, level, zr_kinds[p + 1], p + 2, nullptr, limit) >= limit) return true;
    const int number = zr_state_number(at.states[level]);
    for (const int16_t* t = &zp_tables.action_symbols[zp_tables.action_symbols_start[number]]; *t != 0; ++t)
        if (*t != ZP_END_OF_INPUT && zr_parse_check(at.states, level, *t, p + 1, nullptr, limit) >= limit)
            return true;
    return false;
}

// Garbage after the last statement: the error is found at its first token,
// with nothing of a statement on the stack, and a statement keyword at the
// start of a line further on can begin a statement. When the tokens before
// that keyword hold no SEMICOLON and no statement keyword, and no change of
// their first token makes them a statement's beginning, they are one stretch
// of garbage, and it is dropped with one message. Left to the search, a few
// symbols read as names (the scanner makes names of "@", "#" and "$") become
// the options of a storage group or the qualifier of an identifier, and the
// phrase that replaces them reaches into the statement's first words, whose
// name the dialect's checks then drop.
static bool garbage_before_statement_keyword(const Failing& at) {
    const int level = zr_statement_level(at.states, at.top);
    if (at.top != level) return false;
    for (int r = at.position; r < ZR_BUFFER_SIZE; ++r) {
        const int kind = zr_kinds[r];
        if (kind == ZP_END_OF_INPUT || kind == T_SEMICOLON) return false;
        if (!zr_is_statement_keyword(kind)) continue;
        if (r == at.position || !zr_buffer[r]->line_break || !zr_statement_starts_at(at.states, level, r) ||
            one_change_begins_statement(at, level, r))
            return false;
        const Token_* start = zr_buffer[at.position];
        zr_report(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), start->location, zr_buffer[r - 1],
                  start->text);
        cut_to(at, level, r);
        return true;
    }
    return false;
}

// The keyword may stand where the error was found or just before it: a
// keyword that the grammar also takes as a name (COMMENT, LABEL, SET under
// the current dialect) is shifted, and the error comes at the token after
// it.
static bool statement_keyword_before_error(const ZrUsable& usable) {
    if (zp_next_top != -1 && usable.state_stack &&
        statement_keyword_at_line_start(Failing{zp_state_stack, zp_state_top, 1}))
        return true;
    return statement_keyword_at_line_start(failing_configuration());
}

// The symbols a query that stands as a statement begins with: its first
// tokens, and the phrases on the left edge of a query expression (the rule
// texts name them), which stand in their place once they are reduced.
static bool query_start[ZP_ANY_SYMBOL_COUNT + 2];
static const uint16_t* query_starts_of = nullptr;  // the action table they are of

// The symbol names of a rule's text "R411: <lhs> ::= <first> ...": the
// left-hand side and the first symbol of the right-hand side (empty for an
// empty one).
static void rule_names(int rule, std::string* lhs, std::string* first) {
    const char* text = zp_tables.rule_text[rule];
    const char* colon = strchr(text, ':');
    const char* arrow = strstr(text, " ::= ");
    lhs->clear();
    first->clear();
    if (colon == nullptr || arrow == nullptr) return;
    lhs->assign(colon + 2, static_cast<size_t>(arrow - (colon + 2)));
    const char* rhs = arrow + 5;
    const char* blank = strchr(rhs, ' ');
    first->assign(rhs, blank != nullptr ? static_cast<size_t>(blank - rhs) : strlen(rhs));
}

static void find_query_starts() {
    if (query_starts_of == zp_tables.action) return;
    query_starts_of = zp_tables.action;
    memset(query_start, 0, sizeof query_start);
    std::set<std::string> edge{"<query_expr>"};
    std::string lhs, first;
    for (bool grown = true; grown;) {
        grown = false;
        for (int rule = 1; rule <= zp_tables.rule_count; ++rule) {
            rule_names(rule, &lhs, &first);
            if (!first.empty() && edge.count(lhs) != 0 && edge.insert(first).second) grown = true;
        }
    }
    for (int rule = 1; rule <= zp_tables.rule_count; ++rule) {
        rule_names(rule, &lhs, &first);
        if (edge.count(lhs) != 0) query_start[zr_lhs(rule)] = true;
    }
    for (int t : {T_LEFT_PAREN, T_SELECT, T_VALUES, T_TABLE, T_FROM, T_WITH}) query_start[t] = true;
}

// Where the parse resumes after a dropped query: after its SEMICOLON, at a
// statement keyword at the start of a line where a statement can begin, or
// at the end of the input; 0 when none is in the buffer.
static int resumption(const uint16_t* states, int level, int first) {
    for (int r = first; r < ZR_BUFFER_SIZE - 1; ++r) {
        if (zr_kinds[r] == ZP_END_OF_INPUT) return r;
        if (r > 1 && zr_kinds[r - 1] == T_SEMICOLON) return r;
        if (zr_is_statement_keyword(zr_kinds[r]) && zr_buffer[r]->line_break &&
            zr_statement_starts_at(states, level, r))
            return r;
    }
    return 0;
}

static bool query_statement(const Failing& at) {
    const int level = zr_statement_level(at.states, at.top);
    find_query_starts();
    if (at.top <= level || !query_start[zr_accessing_symbol(at.states[level + 1])]) return false;
    // Everything from the statement's start to where the next one can begin
    // goes, the failing token included.
    int r = resumption(at.states, level, at.position);
    while (r == 0) {
        // Nothing in sight: the buffer goes, save its last token, and the
        // search goes on in the next one. The stack and the message start
        // stay as they are.
        zr_consume(ZR_BUFFER_SIZE - 3);
        zr_fill_buffer(zp_previous);
        r = resumption(at.states, level, 1);
    }
    Token_ end = *zr_buffer[r - 1];
    drop_to(at, level, r, &end);
    return true;
}

bool zr_statement_mends(const ZrUsable& usable) {
    if (!zr_current_dialect()) return false;
    return statement_keyword_before_error(usable) || query_statement(failing_configuration()) ||
           garbage_before_statement_keyword(failing_configuration());
}
