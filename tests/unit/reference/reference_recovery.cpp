// The error recovery's search as it stood before its searches were made
// fast: kept here, in a namespace of its own, as the reference that
// test_recovery_differential compares the library's recovery with. It works
// on the library's driver state, tables and ring edits; only the search is
// its own. Changed since only where the library's recovery was mended on
// purpose, alike in both: a statement keyword at the start of a line stays a
// keyword under the current dialect (and a deleted stretch ends before it),
// the tokens a panic step drops are covered by a message, and a trial reads
// a token with a fallback terminal as the driver does (the library's
// parser/fallback.h).
#include <stdlib.h>
#include <string.h>

#include "messages/messages.h"
#include "parser/fallback.h"
#include "parser/parser_state.h"
#include "support/memory.h"
#include "tables/dialect.h"
#include "tests/unit/reference/reference_recovery.h"

// The library's, which the reference shares: a statement keyword at the
// start of a line under the current dialect is never read as a name.
bool zr_current_dialect();
bool zr_is_statement_keyword(int kind);

namespace zr_reference {


enum {
    ZR_BUFFER_SIZE = 45,   /* look-ahead buffer positions 0 .. 44 */
    ZR_MAX_DISTANCE = 30,  /* a parse check never looks further */
    ZR_MIN_DISTANCE = 3,   /* a repair must get at least this far */
    ZR_PANIC_STEP = 28,    /* tokens dropped by one panic step */
    ZR_MAX_JOINED = 39     /* longest text compared by merge and similarity */
};


/* The configurations that a repair may resume from. A statement whose
 * ending SEMICOLON was shifted before the error is complete: a repair from a
 * configuration before that SEMICOLON would parse it again without its
 * statement, or delete it, and so undo the statement. Decided once per
 * recovery, from the tokens the error was found at (the panic steps move the
 * buffer on, not the configurations). The next stack is usable whenever it
 * exists. */
struct ZrUsable {
    bool state_stack;
    bool prev_stack;
};

/* Look-ahead buffer: position p names a token, p + 1 the one after it.
 * zr_kinds mirrors the kinds of the buffered tokens. */
extern Token_* zr_buffer[ZR_BUFFER_SIZE];
extern short zr_kinds[ZR_BUFFER_SIZE];
/* Fills positions 0 .. 44 from first on, following the next pointers. */
void zr_fill_buffer(Token_* first);
/* Recomputes zr_kinds after a token's kind was changed in place. */
void zr_refresh_kinds();

inline bool zr_is_reduce(int value) { return value >= 1 && value <= zp_tables.rule_count; }
inline int zr_lhs(int rule) { return zp_tables.action[rule]; }
inline int zr_state_number(int base) { return -zp_tables.check[base]; }
inline int zr_accessing_symbol(int base) { return zp_tables.accessing_symbol[zr_state_number(base)]; }
inline bool zr_is_nonterminal_code(int symbol) { return symbol > zp_tables.symbol_count; }
int zr_name_index(int symbol);
/* The terminals that the keyword-as-identifier repair may turn into an
 * identifier. */
bool zr_is_keyword_terminal(int kind);
/* How much a token's text resembles a display name, 0 to 10. */
int zr_similarity(const char* name, int name_length, const char* text, int text_length);

/* Trial configuration: copy-on-write view of a stack. Positions up to `low`
 * are read from the configuration, higher ones live in the temporary stack,
 * so a trial never writes a configuration. */
struct ZrTrial {
    const uint16_t* base;
    int low;
    int top;
    ZrTrial(const uint16_t* states, int t) : base(states), low(t), top(t) {}
    int at(int position) const {
        return position <= low ? base[position] : zp_temp_stack[position];
    }
    /* False when the stack capacity would be exceeded. */
    bool push(int state) {
        if (top + 1 >= zp_stack_capacity) return false;
        ++top;
        zp_temp_stack[top] = static_cast<uint16_t>(state);
        return true;
    }
    void pop_to(int position) {
        top = position;
        if (top < low) low = top;
    }
};

/* Action for the terminal `kind` in `state`, lookahead rows reading the
 * buffered kinds from position `after` on. */
int zr_lookup(int state, int kind, int after);

/* The parse check: consumes `symbol` (a terminal standing at position - 1, or
 * a recovery-encoded nonterminal entered by its goto) and then the buffered
 * tokens from `position` on, on a trial copy of the configuration; returns
 * the position of the first token it cannot consume, at most 30. *accepted
 * tells whether it ended at the accept action, having consumed everything to
 * the real end of the input. A check that only has to know whether it gets as
 * far as `limit` stops there and returns it. */
int zr_parse_check(const uint16_t* states, int top, int symbol, int position,
                   bool* accepted = nullptr, int limit = ZR_MAX_DISTANCE);

/* Records one message of the recovery (an error) ending at `end`, starting
 * at the location `start`, whose token's text is start_text when known. */
void zr_report(int code, int name_index, uint32_t start, Token_* end,
               const char* start_text = nullptr);
/* The same, starting at the location recorded for a stack position. */
void zr_report_from(int code, int name_index, int position, Token_* end);

/* Display-name index of the phrase a nonterminal completes when entered
 * from state s0 before the token at `position`. */
int zr_nonterminal_name(int s0, int symbol, int position);

/* Scope trial (scope.cpp): the caller sets the buffer position and the
 * distance to beat; the trial raises the distance and records the scopes
 * 0 .. depth it completes. The records stay valid until the next trial. */
struct ZrScopes {
    int buffer_position = 1;  /* where the input after the completed scopes begins */
    int distance = 0;
    int depth = 0;            /* the deepest scope of the best repair */
    const int16_t* index = nullptr;     /* scope number by depth */
    const int16_t* position = nullptr;  /* its stack position */
    /* The recovery-encoded left-hand side of the scope at the deepest depth:
     * what the repair enters. */
    int entered_symbol() const;
};
void zr_scope_trial(uint16_t* states, int top, ZrScopes& scopes);
/* Storage sized with the parser's stacks (scope records, state-seen lists)
 * and the state pool: taken at parse start, grown with the stacks, freed by
 * free_states(). False when storage runs out. */
bool zr_storage_start(int stack_capacity);
bool zr_storage_grow(int stack_capacity);
void zr_storage_free();

/* Secondary phase and panic steps (secondary.cpp). */
bool zr_secondary_phase(const ZrUsable& usable);
void zr_panic_steps(const ZrUsable& usable);

/* Ring edits. zr_consume(n) consumes n tokens as the driver does; zr_place
 * puts the given records (copies, at most two) in front of `tail` through
 * the spare records and makes the first of them the current token. */
void zr_consume(int count);
void zr_place(const Token_* records, int count, Token_* tail);

// ---- recovery.cpp
Token_* zr_buffer[ZR_BUFFER_SIZE];
short zr_kinds[ZR_BUFFER_SIZE];

void zr_refresh_kinds() {
    for (int i = 0; i < ZR_BUFFER_SIZE; ++i) zr_kinds[i] = zr_buffer[i]->kind;
}

void zr_fill_buffer(Token_* first) {
    Token_* token = first;
    for (int i = 0; i < ZR_BUFFER_SIZE; ++i) {
        zr_buffer[i] = token;
        token = token->next;
    }
    zr_refresh_kinds();
}

int zr_name_index(int symbol) {
    if (symbol > zp_tables.symbol_count) symbol -= zp_tables.symbol_count;
    return zp_tables.symbol_name_index[symbol];
}

int zr_lookup(int state, int kind, int after) {
    if (after < 0) after = 0;
    int count = after < ZR_BUFFER_SIZE ? ZR_BUFFER_SIZE - after : 0;
    return zp_action_lookup_kinds(state, kind, count > 0 ? &zr_kinds[after] : nullptr, count);
}

// How the token of kind `kind` is read at its first look in the trial's top
// state, the buffered kinds from `after` on deciding.
static int reading(const ZrTrial& trial, int kind, int after) {
    if (zp_fallback_of(kind) == 0) return kind;
    if (after < 1) after = 1;
    if (after <= ZR_BUFFER_SIZE && zp_fallback_barred(kind, zr_buffer[after - 1])) return kind;
    int count = after < ZR_BUFFER_SIZE ? ZR_BUFFER_SIZE - after : 0;
    bool next_barred = count > 0 && zp_fallback_barred(zr_kinds[after], zr_buffer[after]);
    int read = -1;
    return zp_reading(trial, kind, count > 0 ? &zr_kinds[after] : nullptr, count, next_barred, &read);
}

void zr_report(int code, int name_index, uint32_t start, Token_* end, const char* start_text) {
    zp_errmsg_range(ZEB_SEVERITY_ERROR, static_cast<unsigned char>(code),
                    static_cast<short>(name_index), start, start_text, end);
}

void zr_report_from(int code, int name_index, int position, Token_* end) {
    zr_report(code, name_index, zp_location_stack[position], end, zp_location_text[position]);
}

// ---------------------------------------------------------------------------
// Trial parsing.

// Pops `pop` entries, follows the goto (and any goto-reduce chain) of the
// rule's left-hand side and pushes the state entered. *from receives the
// position the last goto was taken from. False when the trial cannot go on.
static bool trial_reduce(ZrTrial& trial, int rule, int pop, int* from) {
    for (;;) {
        int below = trial.top - pop;
        if (below < 0) return false;
        trial.pop_to(below);
        int target = zp_goto_lookup(trial.at(below), zr_lhs(rule));
        if (from != nullptr) *from = below;
        if (target == 0) return false;
        if (!zr_is_reduce(target)) return trial.push(target);
        rule = target;
        pop = zp_tables.rule_length[rule] - 1;
    }
}

// Enters a recovery-encoded nonterminal through its goto.
static bool trial_enter(ZrTrial& trial, int symbol) {
    int target = zp_goto_lookup(trial.at(trial.top), symbol - zp_tables.symbol_count);
    if (target == 0) return false;
    if (!zr_is_reduce(target)) return trial.push(target);
    return trial_reduce(trial, target, zp_tables.rule_length[target] - 1, nullptr);
}

int zr_parse_check(const uint16_t* states, int top, int symbol, int position, bool* accepted,
                   int limit) {
    if (accepted != nullptr) *accepted = false;
    ZrTrial trial(states, top);
    int pos;
    if (zr_is_nonterminal_code(symbol)) {
        if (!trial_enter(trial, symbol)) return position;
        pos = position;
    } else {
        pos = position - 1;
    }
    int looked = pos - 1, kind = 0;  // the position looked at last, and how it is read
    while (pos < limit) {
        if (pos != looked) {
            looked = pos;
            kind = reading(trial, pos == position - 1 ? symbol : zr_kinds[pos], pos + 1);
        }
        int act = zr_lookup(trial.at(trial.top), kind, pos + 1);
        if (zr_is_reduce(act)) {
            if (!trial_reduce(trial, act, zp_tables.rule_length[act], nullptr)) return pos;
        } else if (act == zp_tables.accept_action) {
            if (accepted != nullptr) *accepted = true;
            return ZR_MAX_DISTANCE;
        } else if (act == zp_tables.error_action) {
            return pos;
        } else if (act < zp_tables.accept_action) {
            if (!trial.push(act)) return pos;
            ++pos;
        } else {
            int rule = act - zp_tables.error_action;
            if (!trial_reduce(trial, rule, zp_tables.rule_length[rule] - 1, nullptr)) return pos;
            ++pos;
        }
    }
    return limit;
}

// ---------------------------------------------------------------------------
// Naming rules: a message names the largest phrase that begins where the
// repaired symbol's reductions leave the stack, as far as the buffered
// tokens complete it.

// Climbs from the action `act` (for the token at `position`, read as
// `kind`, or -1 when it is first looked at after `pending`) while it
// reduces, raising *highest to every left-hand side reduced from the mark.
// `pending` is a shift-reduce rule to start with (0 for none).
static void climb(ZrTrial& trial, int mark, int act, int pending, int position, int kind, int* highest) {
    for (;;) {
        int rule, pop;
        if (pending != 0) {
            rule = pending;
            pop = zp_tables.rule_length[rule] - 1;
            pending = 0;
        } else if (zr_is_reduce(act)) {
            rule = act;
            pop = zp_tables.rule_length[rule];
        } else {
            return;
        }
        for (;;) {
            int q = trial.top - pop;
            if (q < mark) return;
            if (q == mark) *highest = zr_lhs(rule);
            trial.pop_to(q);
            int target = zp_goto_lookup(trial.at(q), zr_lhs(rule));
            if (target == 0) return;
            if (!zr_is_reduce(target)) {
                if (!trial.push(target)) return;
                break;
            }
            rule = target;
            pop = zp_tables.rule_length[rule] - 1;
        }
        if (kind < 0) kind = reading(trial, zr_kinds[position], position + 1);
        act = zr_lookup(trial.at(trial.top), kind, position + 1);
    }
}

static int terminal_name(const uint16_t* states, int top, int terminal, int position) {
    ZrTrial trial(states, top);
    int mark = top;
    const int named = terminal;
    terminal = reading(trial, terminal, position);
    int act = zr_lookup(trial.at(trial.top), terminal, position);
    while (zr_is_reduce(act)) {
        int from = trial.top;
        if (!trial_reduce(trial, act, zp_tables.rule_length[act], &from)) return zr_name_index(named);
        if (from < mark) mark = from;
        act = zr_lookup(trial.at(trial.top), terminal, position);
    }
    int highest = named;
    if (act == zp_tables.error_action || act == zp_tables.accept_action) return zr_name_index(highest);
    if (act > zp_tables.error_action) {
        climb(trial, mark, 0, act - zp_tables.error_action, position, -1, &highest);
    } else if (trial.push(act)) {
        const int kind = reading(trial, zr_kinds[position], position + 1);
        int next = zr_lookup(trial.at(trial.top), kind, position + 1);
        climb(trial, mark, next, 0, position, kind, &highest);
    }
    return zr_name_index(highest);
}

int zr_nonterminal_name(int s0, int symbol, int position) {
    const uint16_t start[1] = {static_cast<uint16_t>(s0)};
    ZrTrial trial(start, 0);
    int n = symbol - zp_tables.symbol_count;
    int highest = n;
    int target = zp_goto_lookup(s0, n);
    if (target == 0) return zr_name_index(highest);
    if (zr_is_reduce(target)) {
        climb(trial, 0, 0, target, position, -1, &highest);
    } else if (trial.push(target)) {
        const int kind = reading(trial, zr_kinds[position], position + 1);
        int act = zr_lookup(trial.at(trial.top), kind, position + 1);
        climb(trial, 0, act, 0, position, kind, &highest);
    }
    return zr_name_index(highest);
}

// ---------------------------------------------------------------------------
// Symbol classes.

static bool symbol_is_nonterminal[ZP_ANY_SYMBOL_COUNT + 2];
static bool symbol_is_keyword[ZP_ANY_SYMBOL_COUNT + 2];
static int classified = -1;  // the dialect the classes are of

// Terminals that are never read as an identifier: the identifier and
// literal kinds, punctuation and operators, and the internal terminals.
static const short not_keywords[] = {
    T_REGULAR_IDENTIFIER, T_DELIMITED_IDENTIFIER, T_UNDERSCORE, T_UNSIGNED_INTEGER,
    T_LEFT_PAREN, T_PERIOD, T_CHAR_STRING_LITERAL, T_EMBEDDED_VARIABLE_NAME, T_COLON,
    T_PLUS_SIGN, T_MINUS_SIGN, T_EXACT_NUMERIC_LITERAL, T_APPROXIMATE_NUMERIC_LITERAL,
    T_NATIONAL_CHAR_STRING_LITERAL, T_BIT_STRING_LITERAL, T_HEX_STRING_LITERAL,
    T_RIGHT_PAREN, T_QUESTION_MARK, T_COMMA, T_ASTERISK, T_SOLIDUS, T_SQL_LANG_IDENTIFIER,
    T_EQUALS_OPERATOR, T_SUFFIXED_UNSIGNED_INTEGER, T_QUOTE, T_SEMICOLON, T_UNDEFINED,
    T_AMPERSAND, T_CURRENT_SQLID, T_HOST_LABEL_IDENTIFIER, T_LESS_THAN_OPERATOR,
    T_GREATER_THAN_OPERATOR, T_NOT_EQUALS_OPERATOR, T_GREATER_THAN_OR_EQUALS_OPERATOR,
    T_LESS_THAN_OR_EQUALS_OPERATOR, T_END_OF_INPUT, T_DOUBLE_QUOTE, T_PERCENT,
    T_LEFT_BRACKET, T_RIGHT_BRACKET, T_VERTICAL_BAR, T_EXCLAMATION_MARK, T_DOUBLE_PERIOD,
    T_EOLN, T_ERROR_TERMINAL, T_COMMENT_STRING, T_NOTHING,
};

static void classify_symbols() {
    if (classified == zp_dialect.id) return;
    classified = zp_dialect.id;
    memset(symbol_is_nonterminal, 0, sizeof symbol_is_nonterminal);
    for (int rule = 1; rule <= zp_tables.rule_count; ++rule) symbol_is_nonterminal[zr_lhs(rule)] = true;
    for (int s = 1; s <= zp_tables.symbol_count; ++s) symbol_is_keyword[s] = !symbol_is_nonterminal[s];
    for (short s : not_keywords) symbol_is_keyword[s] = false;
}

bool zr_is_keyword_terminal(int kind) {
    classify_symbols();
    return kind >= 1 && kind <= zp_tables.symbol_count && symbol_is_keyword[kind];
}

// ---------------------------------------------------------------------------
// Similarity of a terminal's display name to a token's text, 0 to 10.

static char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int zr_similarity(const char* name, int name_length, const char* text, int text_length) {
    // Reading one past the end of either string gives a terminating zero.
    char s1[256 + 2];
    char s2[ZR_MAX_JOINED + 2];
    int n = name_length < 256 ? name_length : 256;
    int m = text_length < ZR_MAX_JOINED ? text_length : ZR_MAX_JOINED;
    if (m < 0) m = 0;
    for (int i = 0; i < n; ++i) s1[i] = lower_ascii(name[i]);
    for (int j = 0; j < m; ++j) s2[j] = lower_ascii(text[j]);
    s1[n] = s1[n + 1] = 0;
    s2[m] = s2[m + 1] = 0;
    int count = 0, prefix = 0, errors = 0, i = 0, j = 0;
    while (i < n && j < m) {
        if (s1[i] == s2[j]) {
            ++count;
            ++i;
            ++j;
            if (errors == 0) ++prefix;
        } else if (s1[i + 1] == s2[j] && s1[i] == s2[j + 1]) {
            count += 2;
            i += 2;
            j += 2;
            ++errors;
        } else if (s1[i + 1] == s2[j + 1]) {
            ++i;
            ++j;
            ++errors;
        } else {
            if (n - i > m - j)
                ++i;
            else if (n - i < m - j)
                ++j;
            else {
                ++i;
                ++j;
            }
            ++errors;
        }
    }
    if (i < n || j < m) ++errors;
    if (errors > (n < m ? n : m) / 6 + 1) count = prefix;
    int longer = text_length > n ? text_length : n;
    int divisor = longer + errors;
    return divisor > 0 ? count * 10 / divisor : 0;
}

static int terminal_similarity(int terminal, const Token_* token) {
    int index = zr_name_index(terminal);
    const char* text = token->text != nullptr ? token->text : "";
    int length = token->text != nullptr ? token->length : 0;
    return zr_similarity(&zp_tables.name_chars[zp_tables.name_start[index]], zp_tables.name_length[index], text, length);
}

// ---------------------------------------------------------------------------
// Ring edits.

void zr_consume(int count) {
    for (int i = 0; i < count; ++i) zp_consume_current();
}

static bool is_spare(const Token_* token) {
    return token == zp_first_spare() || token == zp_second_spare();
}

void zr_place(const Token_* records, int count, Token_* tail) {
    // A tail held in a spare record is carried along by value, so that the
    // spares can be reused without a record pointing at itself.
    Token_ chain[4];
    int n = 0;
    for (int i = 0; i < count && n < 4; ++i) chain[n++] = records[i];
    while (is_spare(tail) && n < 4) {
        chain[n++] = *tail;
        tail = tail->next;
    }
    if (n > 2) n = 2;  // a repair never needs more than the two spares
    if (n == 0) {
        zp_current = tail;
        return;
    }
    Token_* first = n == 2 ? zp_first_spare() : zp_second_spare();
    if (n == 2) {
        *zp_first_spare() = chain[0];
        *zp_second_spare() = chain[1];
        zp_first_spare()->next = zp_second_spare();
    } else {
        *zp_second_spare() = chain[0];
    }
    zp_second_spare()->next = tail;
    zp_current = first;
}

// ---------------------------------------------------------------------------
// Keyword-as-identifier repair: silent, and tried first.

// Under the current dialect a statement keyword at the start of a line stays
// a keyword: it begins the next statement.
static bool begins_statement_line(int position) {
    return ::zr_current_dialect() && ::zr_is_statement_keyword(zr_kinds[position]) &&
           zr_buffer[position]->line_break;
}

static bool keyword_as_identifier() {
    if (zp_next_top != -1 && zr_is_keyword_terminal(zr_kinds[2]) && !begins_statement_line(2) &&
        zr_parse_check(zp_next_stack, zp_next_top, T_REGULAR_IDENTIFIER, 3, nullptr, 3) >= 3) {
        // The current token stays parsed; the one after it is the identifier.
        memcpy(zp_state_stack, zp_next_stack, (zp_next_top + 1) * sizeof(uint16_t));
        zp_state_top = zp_next_top;
        zp_set_location(zp_state_top, zr_buffer[2]);
        Token_* identifier = zr_buffer[2];
        zp_consume_current();
        zp_current = identifier;
        identifier->kind = T_REGULAR_IDENTIFIER;
        return true;
    }
    if (zr_is_keyword_terminal(zr_kinds[1]) && !begins_statement_line(1) &&
        zr_parse_check(zp_state_stack, zp_state_top, T_REGULAR_IDENTIFIER, 2, nullptr, 2) >= 2) {
        // The current token is parsed again from the state stack: what was
        // recorded for it must not reach the semantic layer twice.
        zp_current->kind = T_REGULAR_IDENTIFIER;
        zp_frames_rewind(false);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Primary phase.

namespace {
struct Repair {
    int code = 0;  // the message code of the repair, 0 for none yet
    int symbol = 0;
    int distance = 0;
    int similarity = 0;
    int position = 1;  // the configuration's buffer position
    // The scopes of a scope repair, kept with it: later trials overwrite the
    // scope records.
    int scope_depth = 0;
    const int16_t* scope_index = nullptr;
    const int16_t* scope_position = nullptr;
};
}  // namespace

// The kept copy of a scope repair's records, grown with the stacks.
static int16_t* kept_scope_index = nullptr;
static int16_t* kept_scope_position = nullptr;
static int kept_capacity = 0;

// The candidate list, threaded through one array indexed by symbol number:
// each element holds the next candidate; 0 ends the list and marks absence
// (the last candidate is recognised as the tail).
static short candidate_next[ZP_ANY_SYMBOL_COUNT + 2];
static int candidate_head = 0;
static int candidate_tail = 0;

static bool candidate_present(int symbol) {
    return candidate_next[symbol] != 0 || symbol == candidate_tail;
}

static void candidates_add_state(int state) {
    const int16_t* list = &zp_tables.action_symbols[zp_tables.action_symbols_start[zr_state_number(state)]];
    for (; *list != 0; ++list) {
        int t = *list;
        if (t == ZP_END_OF_INPUT || t == ZP_ERROR_TERMINAL || candidate_present(t)) continue;
        if (candidate_tail == 0)
            candidate_head = t;
        else
            candidate_next[candidate_tail] = static_cast<short>(t);
        candidate_tail = t;
    }
}

// State in which the token at `position` would be consumed once the
// reductions it triggers are done.
static int next_state(const uint16_t* states, int top, int position) {
    ZrTrial trial(states, top);
    const int kind = reading(trial, zr_kinds[position], position + 1);
    int act = zr_lookup(trial.at(trial.top), kind, position + 1);
    while (zr_is_reduce(act)) {
        if (!trial_reduce(trial, act, zp_tables.rule_length[act], nullptr)) break;
        act = zr_lookup(trial.at(trial.top), kind, position + 1);
    }
    return trial.at(trial.top);
}

// Merge candidate: a terminal of the state whose display name is the text of
// the tokens at p and p + 1 joined, letter case ignored; 0 for none.
static int merge_candidate(int state, int p) {
    char joined[ZR_MAX_JOINED + 1];
    const Token_* a = zr_buffer[p];
    const Token_* b = zr_buffer[p + 1];
    int la = a->text != nullptr ? a->length : 0;
    int lb = b->text != nullptr ? b->length : 0;
    int length = la + lb;
    if (length > ZR_MAX_JOINED || length <= 0) return 0;
    if (la > 0) memcpy(joined, a->text, la);
    if (lb > 0) memcpy(joined + la, b->text, lb);
    const int16_t* list = &zp_tables.action_symbols[zp_tables.action_symbols_start[zr_state_number(state)]];
    for (; *list != 0; ++list) {
        int index = zr_name_index(*list);
        if (zp_tables.name_length[index] != length) continue;
        const char* name = &zp_tables.name_chars[zp_tables.name_start[index]];
        int i = 0;
        while (i < length && lower_ascii(name[i]) == lower_ascii(joined[i])) ++i;
        if (i == length) return *list;
    }
    return 0;
}

static void keep_scopes(Repair& repair, const ZrScopes& scopes) {
    repair.scope_depth = scopes.depth;
    repair.scope_index = scopes.index;
    repair.scope_position = scopes.position;
    if (kept_capacity < scopes.depth + 1) {
        int capacity = zp_stack_capacity;
        int16_t* index = static_cast<int16_t*>(zp_realloc(kept_scope_index, capacity * sizeof(int16_t)));
        if (index != nullptr) kept_scope_index = index;
        int16_t* position =
            static_cast<int16_t*>(zp_realloc(kept_scope_position, capacity * sizeof(int16_t)));
        if (position != nullptr) kept_scope_position = position;
        if (index == nullptr || position == nullptr) return;  // report from the trial's records
        kept_capacity = capacity;
    }
    for (int d = 0; d <= scopes.depth; ++d) {
        kept_scope_index[d] = scopes.index[d];
        kept_scope_position[d] = scopes.position[d];
    }
    repair.scope_index = kept_scope_index;
    repair.scope_position = kept_scope_position;
}

static void distance_check(Repair& repair, uint16_t* states, int top, int p) {
    const int line_break_next = zr_buffer[p + 1]->line_break;
    // Scope completion.
    ZrScopes scopes;
    scopes.buffer_position = p;
    scopes.distance = repair.distance;
    zr_scope_trial(states, top, scopes);
    if (scopes.distance > repair.distance) {
        repair.code = ZEB_MSG_SCOPE_COMPLETED;
        repair.distance = scopes.distance;
        repair.similarity = 10;
        keep_scopes(repair, scopes);
    }
    // Merge of the tokens at p and p + 1.
    int merged = merge_candidate(states[top], p);
    if (merged != 0) {
        int d = zr_parse_check(states, top, merged, p + 2);
        if (d > repair.distance || (d == repair.distance && repair.similarity < 10)) {
            repair.code = ZEB_MSG_MERGED;
            repair.symbol = merged;
            repair.distance = d;
            repair.similarity = 10;
        }
    }
    // Deletion of the token at p.
    {
        int d = zr_parse_check(states, top, zr_kinds[p + 1], p + 2);
        int k = (zr_kinds[p] == T_EOLN && line_break_next) ? 10 : 0;
        if (d > repair.distance || (d == repair.distance && k > repair.similarity)) {
            repair.code = ZEB_MSG_DELETED;
            repair.distance = d;
            repair.similarity = k;
        }
    }
    // Terminal candidates: those of the state that consumes the token at p,
    // then those of the top state.
    int consuming = next_state(states, top, p);
    candidate_head = candidate_tail = 0;
    candidates_add_state(consuming);
    if (consuming != states[top]) candidates_add_state(states[top]);

    for (int c = candidate_head; c != 0; c = candidate_next[c]) {
        int k = (c == T_EOLN && zr_buffer[p]->line_break) ? 10 : 0;
        int d = zr_parse_check(states, top, c, p);
        if (d > repair.distance || (d == repair.distance && k > repair.similarity)) {
            repair.code = ZEB_MSG_EXPECTED_AFTER;
            repair.symbol = c;
            repair.distance = d;
            repair.similarity = k;
        }
    }
    for (int c = candidate_head; c != 0;) {
        int k = (c == T_EOLN && line_break_next) ? 10 : terminal_similarity(c, zr_buffer[p]);
        int d = zr_parse_check(states, top, c, p + 1);
        if (d > repair.distance) {
            repair.code = ZEB_MSG_SUBSTITUTED;
            repair.symbol = c;
            repair.distance = d;
            repair.similarity = k;
        } else if (d == repair.distance && k > repair.similarity) {
            repair.code = ZEB_MSG_SUBSTITUTED;
            repair.symbol = c;
            repair.similarity = k;
        }
        int next = candidate_next[c];
        candidate_next[c] = 0;
        c = next;
    }
    candidate_head = candidate_tail = 0;

    // Nonterminals of the top state: in place of the token at p, or before it.
    const int16_t* list =
        &zp_tables.nonterminal_candidates[zp_tables.nonterminal_candidates_start[zr_state_number(states[top])]];
    for (; *list != 0; ++list) {
        int s = zp_tables.symbol_count + *list;
        int d = zr_parse_check(states, top, s, p + 1);
        if (d > repair.distance) {
            repair.code = ZEB_MSG_INVALID;
            repair.symbol = s;
            repair.distance = d;
            repair.similarity = 0;
        }
        d = zr_parse_check(states, top, s, p);
        if (d > repair.distance || (d == repair.distance && repair.code == ZEB_MSG_INVALID)) {
            repair.code = ZEB_MSG_EXPECTED_AFTER;
            repair.symbol = s;
            repair.distance = d;
            repair.similarity = 0;
        }
    }
}

// True when a repair of the secondary phase would get further than the
// primary repair found (distance D).
static bool secondary_check(uint16_t* states, int top, int p, int D) {
    for (int q = top - 1; q >= 0; --q) {
        int d = zr_parse_check(states, q, zr_kinds[p], p + 1);
        if (d - p + 1 > ZR_MIN_DISTANCE && d > D) return true;
    }
    ZrScopes scopes;
    scopes.buffer_position = p + 1;
    scopes.distance = D;
    zr_scope_trial(states, top, scopes);
    return scopes.distance - p > ZR_MIN_DISTANCE && scopes.distance > D;
}

static void select_configuration(int p) {
    if (p == 0) {
        memcpy(zp_state_stack, zp_prev_stack, (zp_prev_top + 1) * sizeof(uint16_t));
        zp_state_top = zp_prev_top;
        zp_frames_rewind(true);
    } else if (p == 2 && zp_next_top != -1) {
        memcpy(zp_state_stack, zp_next_stack, (zp_next_top + 1) * sizeof(uint16_t));
        zp_state_top = zp_next_top;
        zp_set_location(zp_state_top, zr_buffer[2]);
    } else {
        zp_frames_rewind(false);
    }
}

static void report_primary(Repair& repair, int p) {
    const uint16_t* S = zp_state_stack;
    int T = zp_state_top;
    Token_* cur = zr_buffer[p];
    Token_* prev;
    if (p == 0) {
        prev = zp_first_spare();
        *prev = *zr_buffer[0];
        prev->next = zr_buffer[0];
    } else {
        prev = zr_buffer[p - 1];
    }
    int s = repair.symbol;
    switch (repair.code) {
    case ZEB_MSG_INSERTED_BEFORE:
    case ZEB_MSG_EXPECTED_AFTER: {
        int name = zr_is_nonterminal_code(s) ? zr_nonterminal_name(S[T], s, p)
                                             : terminal_name(S, T, s, p);
        Token_* end = repair.code == ZEB_MSG_INSERTED_BEFORE ? cur : prev;
        zr_report(repair.code, name, end->location, end);
        break;
    }
    case ZEB_MSG_INVALID:
        zr_report(ZEB_MSG_INVALID, zr_nonterminal_name(S[T], s, p + 1), cur->location, cur);
        break;
    case ZEB_MSG_SUBSTITUTED: {
        int own = zr_name_index(s);
        int name = own;
        int code = ZEB_MSG_SUBSTITUTED;
        if (repair.similarity < 6) {
            name = terminal_name(S, T, s, p + 1);
            if (name != own) code = ZEB_MSG_INVALID;
        }
        zr_report(code, name, cur->location, cur);
        break;
    }
    case ZEB_MSG_MERGED:
        zr_report(ZEB_MSG_MERGED, zr_name_index(s), cur->location, zr_buffer[p + 1], cur->text);
        break;
    case ZEB_MSG_DELETED:
        zr_report(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), cur->location, cur);
        break;
    case ZEB_MSG_SCOPE_COMPLETED:
        for (int d = 0; d <= repair.scope_depth; ++d)
            zr_report_from(ZEB_MSG_SCOPE_COMPLETED, -repair.scope_index[d],
                           repair.scope_position[d], prev);
        repair.symbol = zp_tables.symbol_count + zp_tables.scope_lhs[repair.scope_index[repair.scope_depth]];
        zp_state_top = repair.scope_position[repair.scope_depth];
        break;
    default:
        break;
    }
}

static void apply_primary(const Repair& repair, int p) {
    Token_ record;
    switch (repair.code) {
    case ZEB_MSG_INSERTED_BEFORE:
    case ZEB_MSG_EXPECTED_AFTER:
    case ZEB_MSG_SCOPE_COMPLETED:
        if (p == 0) {
            Token_ records[2] = {*zr_buffer[0], *zr_buffer[0]};
            records[0].kind = static_cast<short>(repair.symbol);
            zr_place(records, 2, zr_buffer[1]);
        } else {
            record = *zr_buffer[p];
            record.kind = static_cast<short>(repair.symbol);
            zr_consume(p - 1);
            zr_place(&record, 1, zr_buffer[p]);
        }
        break;
    case ZEB_MSG_INVALID:
    case ZEB_MSG_SUBSTITUTED:
        record = *zr_buffer[p];
        record.kind = static_cast<short>(repair.symbol);
        zr_consume(p);
        zr_place(&record, 1, zr_buffer[p + 1]);
        break;
    case ZEB_MSG_MERGED:
        record = *zr_buffer[p];
        record.kind = static_cast<short>(repair.symbol);
        zr_consume(p + 1);
        zr_place(&record, 1, zr_buffer[p + 2]);
        break;
    case ZEB_MSG_DELETED:
        zr_consume(p);
        zr_place(nullptr, 0, zr_buffer[p + 1]);
        break;
    default:
        break;
    }
}

static bool primary_phase(const ZrUsable& usable) {
    Repair repair;
    if (zp_next_top != -1) {
        repair.position = 2;
        distance_check(repair, zp_next_stack, zp_next_top, 2);
    }
    int distance = repair.distance, similarity = repair.similarity;
    if (usable.state_stack) {
        distance_check(repair, zp_state_stack, zp_state_top, 1);
        if (repair.distance > distance || repair.similarity > similarity) repair.position = 1;
    }
    if (usable.prev_stack) {
        distance = repair.distance;
        similarity = repair.similarity;
        distance_check(repair, zp_prev_stack, zp_prev_top, 0);
        if (repair.distance > distance || repair.similarity > similarity) repair.position = 0;
    }
    bool secondary_better = zp_next_top != -1
                                ? secondary_check(zp_next_stack, zp_next_top, 2, repair.distance)
                                : secondary_check(zp_state_stack, zp_state_top, 1, repair.distance);
    if (secondary_better) return false;

    int p = repair.position;
    int effective = repair.distance - p + 1;
    if (repair.code == ZEB_MSG_INVALID || repair.code == ZEB_MSG_DELETED ||
        repair.code == ZEB_MSG_SUBSTITUTED || repair.code == ZEB_MSG_MERGED)
        --effective;
    if (effective < ZR_MIN_DISTANCE || repair.code == 0) return false;
    if (repair.code == ZEB_MSG_EXPECTED_AFTER && (p == 0 || zr_buffer[p - 1]->text == nullptr))
        repair.code = ZEB_MSG_INSERTED_BEFORE;

    select_configuration(p);
    report_primary(repair, p);
    apply_primary(repair, p);
    return true;
}

// ---------------------------------------------------------------------------
// Entry.

bool zp_recovery_start(int stack_capacity) {
    classify_symbols();
    return zr_storage_start(stack_capacity);
}

bool zp_recovery_grow(int stack_capacity) { return zr_storage_grow(stack_capacity); }

void zp_recovery_free() {
    zr_storage_free();
    zp_free(kept_scope_index);
    zp_free(kept_scope_position);
    kept_scope_index = kept_scope_position = nullptr;
    kept_capacity = 0;
}

// The tokens whose shifts are recorded but not yet performed are the
// previous token and, when the error was found on the token after it, the
// current one.
static ZrUsable usable_configurations() {
    bool current_ends = zp_next_top != -1 && zr_kinds[1] == T_SEMICOLON;
    bool previous_ends = zr_kinds[0] == T_SEMICOLON;
    ZrUsable usable;
    usable.state_stack = !current_ends;
    // The previous stack is usable only while the previous token is the one
    // right before the current token (no repaired record between them).
    usable.prev_stack = zp_prev_top != -1 && zp_previous->next == zp_current && !current_ends &&
                        !previous_ends;
    return usable;
}

bool zp_recover() {
    zr_fill_buffer(zp_previous);
    const ZrUsable usable = usable_configurations();
    if (keyword_as_identifier()) return true;
    if (primary_phase(usable)) return true;
    if (zr_secondary_phase(usable)) return true;
    if (zp_current->kind == ZP_END_OF_INPUT) {
        zr_report(ZEB_MSG_END_REACHED, zr_name_index(ZP_END_OF_INPUT), zp_previous->location,
                  zp_previous);
        return false;
    }
    zr_panic_steps(usable);
    return true;
}
// ---- scope.cpp
struct ZpStateSeen {
    uint16_t state;
    ZpStateSeen* next;
};

namespace {
enum { POOL_BLOCK_NODES = 32 };
struct PoolBlock {
    PoolBlock* successor;
    ZpStateSeen nodes[POOL_BLOCK_NODES];
    int used;
};
}  // namespace

static PoolBlock* first_block = nullptr;
static PoolBlock* current_block = nullptr;

// Sized with the parser's stacks: one entry per stack position.
static int16_t* scope_index = nullptr;     // scope completed at each depth
static int16_t* scope_position = nullptr;  // its stack position
static ZpStateSeen** state_seen = nullptr; // list head per stack position
static int capacity = 0;


static PoolBlock* new_block() { return static_cast<PoolBlock*>(zp_calloc(1, sizeof(PoolBlock))); }

static void pool_reset(int top) {
    if (state_seen != nullptr)
        for (int i = 0; i <= top && i < capacity; ++i) state_seen[i] = nullptr;
    current_block = first_block;
    if (current_block != nullptr) current_block->used = 0;
}

// The driver prints "No more space" when the storage cannot be had.
bool zr_storage_start(int stack_capacity) {
    zr_storage_free();
    if (!zr_storage_grow(stack_capacity)) return false;
    if (first_block == nullptr) first_block = new_block();
    if (first_block == nullptr) return false;
    pool_reset(capacity - 1);
    return true;
}

bool zr_storage_grow(int stack_capacity) {
    if (stack_capacity <= capacity) return true;
    bool ok = zp_grow_zeroed(scope_index, capacity, stack_capacity) &&
              zp_grow_zeroed(scope_position, capacity, stack_capacity) &&
              zp_grow_zeroed(state_seen, capacity, stack_capacity);
    if (ok) capacity = stack_capacity;
    return ok;
}

void zr_storage_free() {
    PoolBlock* block = first_block;
    while (block != nullptr) {
        PoolBlock* successor = block->successor;
        zp_free(block);
        block = successor;
    }
    first_block = current_block = nullptr;
    zp_free(scope_index);
    zp_free(scope_position);
    zp_free(state_seen);
    scope_index = scope_position = nullptr;
    state_seen = nullptr;
    capacity = 0;
}

static ZpStateSeen* take_node() {
    if (current_block == nullptr) return nullptr;
    if (current_block->used == POOL_BLOCK_NODES) {
        // A trial cannot go on without its nodes, nor the parse without
        // its trials: the run ends as for any storage it cannot do without.
        if (current_block->successor == nullptr) {
            current_block->successor = new_block();
            if (current_block->successor == nullptr) zp_out_of_space();
        }
        current_block = current_block->successor;
        current_block->used = 0;
    }
    return &current_block->nodes[current_block->used++];
}

static bool in_state_set(int scope, int state) {
    for (const uint16_t* s = &zp_tables.scope_states[zp_tables.scope_states_start[scope]]; *s != 0; ++s)
        if (*s == state) return true;
    return false;
}

namespace {
// One top-level scope trial: its result, and whether it had to stop.
struct ScopeSearch {
    ZrScopes& scopes;
    bool stopped;
};
}  // namespace

// True when the state was already tried at the position; records it if not.
// A node that cannot be had stops the whole trial.
static bool already_seen(ScopeSearch& search, int position, int state) {
    for (ZpStateSeen* node = state_seen[position]; node != nullptr; node = node->next)
        if (node->state == state) return true;
    ZpStateSeen* node = take_node();
    if (node == nullptr) {  // no pool at all: nothing to try
        search.stopped = true;
        return true;
    }
    node->state = static_cast<uint16_t>(state);
    node->next = state_seen[position];
    state_seen[position] = node;
    return false;
}

// Processes the scope's lookahead terminal on a trial copy of the
// configuration; returns false when it ends in error. *lowest receives the
// lowest position a goto was taken from.
static bool take_lookahead(ScopeSearch& search, ZrTrial& trial, int terminal, int* lowest) {
    int b = search.scopes.buffer_position;
    int act = zr_lookup(trial.at(trial.top), terminal, b);
    while (zr_is_reduce(act)) {
        int rule = act;
        int pop = zp_tables.rule_length[rule];
        int target;
        for (;;) {
            int below = trial.top - pop;
            if (below < 0) return false;
            trial.pop_to(below);
            if (below < *lowest) *lowest = below;
            target = zp_goto_lookup(trial.at(below), zr_lhs(rule));
            if (target == 0) return false;
            if (!zr_is_reduce(target)) break;
            rule = target;
            pop = zp_tables.rule_length[rule] - 1;
        }
        if (trial.top >= zp_stack_capacity - 2) {
            search.stopped = true;
            return false;
        }
        trial.push(target);
        act = zr_lookup(trial.at(trial.top), terminal, b);
    }
    return act != zp_tables.error_action;
}

// Position j below the scope's prefix, or -1 when the prefix does not match
// the accessing symbols of the trial's stack.
static int match_prefix(const ZrTrial& trial, int scope) {
    int position = trial.top;
    for (const int16_t* s = &zp_tables.scope_prefix[zp_tables.scope_prefix_start[scope]]; *s != 0; ++s) {
        if (position < 1 || zr_accessing_symbol(trial.at(position)) != *s) return -1;
        --position;
    }
    return position;
}

static void trial_at_depth(ScopeSearch& search, uint16_t* states, int top, int depth) {
    ZrScopes& scopes = search.scopes;
    // Each depth records its scope in arrays of the stack capacity; a nesting
    // deeper than that ends the trial as a stack reaching its capacity does.
    if (depth >= capacity) {
        search.stopped = true;
        return;
    }
    if (already_seen(search, top, states[top])) return;
    const int b = scopes.buffer_position;
    for (int i = 0; i < zp_tables.scope_count && !search.stopped; ++i) {
        ZrTrial trial(states, top);
        int lowest = top;
        if (!take_lookahead(search, trial, zp_tables.scope_lookahead[i], &lowest)) continue;
        int j = match_prefix(trial, i);
        int mark = lowest < top ? lowest + 1 : top;
        if (j < 0 || j >= mark) continue;
        if (!in_state_set(i, states[j])) continue;

        int previous = scopes.distance;
        int lhs = zp_tables.scope_lhs[i];
        int d = zr_parse_check(states, j, zp_tables.symbol_count + lhs, b);
        if (d - b + 1 < ZR_MIN_DISTANCE) {
            // Not far enough alone: enter the scope and look for one around it.
            int position = j;
            int target = zp_goto_lookup(states[position], lhs);
            while (zr_is_reduce(target) && position >= 0) {
                position -= zp_tables.rule_length[target] - 1;
                if (position < 0) break;
                target = zp_goto_lookup(states[position], zr_lhs(target));
            }
            int t = position + 1;
            if (position >= 0 && target != 0 && t < zp_stack_capacity) {
                uint16_t saved = states[t];
                states[t] = static_cast<uint16_t>(target);
                trial_at_depth(search, states, t, depth + 1);
                states[t] = saved;
            }
        } else if (d > scopes.distance) {
            scopes.distance = d;
            scopes.depth = depth;
        }
        if (zr_kinds[b] == ZP_END_OF_INPUT && scopes.distance == previous) {
            scopes.depth = depth;
            scopes.distance = ZR_MAX_DISTANCE;
        }
        if (scopes.distance > previous) {
            scope_index[depth] = static_cast<int16_t>(i);
            scope_position[depth] = static_cast<int16_t>(j);
            break;
        }
    }
}

void zr_scope_trial(uint16_t* states, int top, ZrScopes& scopes) {
    ScopeSearch search{scopes, false};
    trial_at_depth(search, states, top, 0);
    scopes.index = scope_index;
    scopes.position = scope_position;
    pool_reset(top);
}

int ZrScopes::entered_symbol() const {
    return zp_tables.symbol_count + zp_tables.scope_lhs[index[depth]];
}
// ---- secondary.cpp
namespace {
struct SecondaryRepair {
    int code;
    int symbol;
    int distance;
    int stack_position;
    int buffer_position;
    int deletions;
    int found_on;  // 0 none, 1 state stack, 2 next stack
};
enum { FOUND_NONE = 0, FOUND_STATE = 1, FOUND_NEXT = 2 };

// One run of the secondary phase.
struct Search {
    explicit Search(const ZrUsable& configurations) : usable(configurations) {}
    const ZrUsable& usable;
    SecondaryRepair fix{};        // the repair
    SecondaryRepair misplaced{};  // the best misplaced construct
    int last_index = 1;           // of the buffer being searched
    ZrScopes scopes;              // of a scope repair
};
}  // namespace

// Buffer from the current token on, closed by a copy of its last token
// taken as the end of the input (in the first spare record).
static void fill_from_current() {
    zr_fill_buffer(zp_current);
    Token_* end = zp_first_spare();
    *end = *zr_buffer[ZR_BUFFER_SIZE - 2];
    end->kind = ZP_END_OF_INPUT;
    zr_buffer[ZR_BUFFER_SIZE - 1] = end;
    zr_kinds[ZR_BUFFER_SIZE - 1] = ZP_END_OF_INPUT;
}

static int compute_last_index() {
    int last = 0;
    for (int i = 1; i < ZR_MAX_DISTANCE; ++i)
        if (zr_kinds[i] != ZP_END_OF_INPUT) last = i;
    return last + 1;
}

static int check_to_last(const Search& search, const uint16_t* states, int top, int symbol,
                         int position, bool* accepted = nullptr) {
    int d = zr_parse_check(states, top, symbol, position, accepted);
    return d == ZR_MAX_DISTANCE ? search.last_index : d;
}

// The stack entries a cut back to a position drops, counted by locations:
// going down from the top, an entry counts when its location lies below the
// one remembered from the entry above it, the first comparison being with
// the token at buffer position 1.
namespace {
struct StackDeletions {
    uint32_t remembered = zr_buffer[1]->location;
    int count = 0;
    void pass(int position) {
        if (zp_location_stack[position] < remembered) ++count;
        remembered = zp_location_stack[position];
    }
};
}  // namespace

static bool misplacement_search(Search& search, const uint16_t* states, int top) {
    SecondaryRepair& misplaced = search.misplaced;
    bool changed = false;
    StackDeletions stack_deletions;
    for (int q = top - 1; q >= 0; --q) {
        stack_deletions.pass(q);
        int d = check_to_last(search, states, q, zr_kinds[1], 2);
        if (d > ZR_MIN_DISTANCE &&
            d - stack_deletions.count > misplaced.distance - misplaced.deletions) {
            misplaced.stack_position = q;
            misplaced.distance = d;
            misplaced.deletions = stack_deletions.count;
            changed = true;
        }
    }
    return changed;
}

static int statement_level(const uint16_t* states, int top);
static bool statement_starts_at(const uint16_t* states, int level, int r);

// A deleted stretch ends before a statement keyword at the start of a line
// where a statement can begin (the current dialect's).
static int stretch_limit(const uint16_t* states, int top, int last) {
    if (!::zr_current_dialect()) return last;
    const int level = statement_level(states, top);
    for (int r = 1; r < last; ++r)
        if (begins_statement_line(r) && statement_starts_at(states, level, r)) return r;
    return last;
}

static bool sequence_search(Search& search, const uint16_t* states, int top) {
    SecondaryRepair& fix = search.fix;
    const int last_index = search.last_index;
    const int limit = stretch_limit(states, top, last_index - 2);
    bool changed = false;
    StackDeletions deleted;
    for (int q = top; q >= 0 && fix.deletions >= deleted.count; --q) {
        deleted.pass(q);
        const int stack_deletions = deleted.count;
        const int16_t* candidates =
            &zp_tables.nonterminal_candidates[zp_tables.nonterminal_candidates_start[zr_state_number(states[q])]];
        for (int i = 1; i <= limit && fix.deletions >= stack_deletions + i - 1; ++i) {
            // Positions 1 .. i - 1 deleted.
            int d = check_to_last(search, states, q, zr_kinds[i], i + 1);
            if (d - i + 1 > ZR_MIN_DISTANCE) {
                int k = stack_deletions + i - 1;
                int gain = fix.distance - fix.deletions;
                if (k < fix.deletions || d - k > gain || (fix.code == ZEB_MSG_SECONDARY && d - k == gain)) {
                    fix.code = ZEB_MSG_DELETED;
                    fix.distance = d;
                    fix.stack_position = q;
                    fix.buffer_position = i;
                    fix.deletions = k;
                    changed = true;
                }
            }
            // The same stretch replaced by a nonterminal.
            for (const int16_t* n = candidates; *n != 0; ++n) {
                int s = zp_tables.symbol_count + *n;
                d = check_to_last(search, states, q, s, i);
                if (d - i + 1 > ZR_MIN_DISTANCE) {
                    int k = stack_deletions + i - 1;
                    if (k < fix.deletions || d - k > fix.distance - fix.deletions) {
                        fix.code = ZEB_MSG_SECONDARY;
                        fix.symbol = s;
                        fix.distance = d;
                        fix.stack_position = q;
                        fix.buffer_position = i;
                        fix.deletions = k;
                        changed = true;
                    }
                }
            }
        }
    }
    return changed;
}

// Near the end of the input fewer tokens than the minimum distance may be
// left after a stretch: a deletion after which the rest parses to the end
// is as good. The fewest deletions win, as in the search above; tried only
// when nothing else repairs, so that no other outcome changes.
static bool to_end_search(Search& search, const uint16_t* states, int top) {
    SecondaryRepair& fix = search.fix;
    const int limit = stretch_limit(states, top, search.last_index);
    bool changed = false;
    StackDeletions deleted;
    for (int q = top; q >= 0 && fix.deletions >= deleted.count; --q) {
        deleted.pass(q);
        const int stack_deletions = deleted.count;
        for (int i = 1; i < search.last_index && i <= limit && fix.deletions > stack_deletions + i - 1; ++i) {
            bool accepted = false;
            int d = check_to_last(search, states, q, zr_kinds[i], i + 1, &accepted);
            if (!accepted) continue;
            fix.code = ZEB_MSG_DELETED;
            fix.distance = d;
            fix.stack_position = q;
            fix.buffer_position = i;
            fix.deletions = stack_deletions + i - 1;
            changed = true;
            break;
        }
    }
    return changed;
}

static void report(Search&, int code, int name, int position, Token_* end) {
    zr_report_from(code, name, position, end);
}

static void report_secondary(Search& search) {
    const SecondaryRepair& fix = search.fix;
    const uint16_t* S = zp_state_stack;
    switch (fix.code) {
    case ZEB_MSG_DELETED:
    case ZEB_MSG_MISPLACED:
    case ZEB_MSG_SECONDARY: {
        int name = fix.code == ZEB_MSG_SECONDARY
                       ? zr_nonterminal_name(S[fix.stack_position], fix.symbol, fix.buffer_position)
                       : zr_name_index(ZP_ERROR_TERMINAL);
        report(search, fix.code, name, fix.stack_position,
               zr_buffer[fix.buffer_position - 1]);
        zp_state_top = static_cast<short>(fix.stack_position);
        break;
    }
    case ZEB_MSG_SCOPE_COMPLETED: {
        Token_* end = zr_buffer[0];
        // The scopes end where the deleted stretch began; the messages take
        // that place's text as well, for its column past 255.
        Token_ at = *end;
        if (zp_state_top > fix.stack_position) {
            report(search, ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), fix.stack_position,
                   end);
            end->location = zp_location_stack[fix.stack_position];
            at.location = end->location;
            if (zp_location_text[fix.stack_position] != nullptr)
                at.text = const_cast<char*>(zp_location_text[fix.stack_position]);
        }
        const ZrScopes& scopes = search.scopes;
        for (int d = 0; d <= scopes.depth; ++d)
            report(search, ZEB_MSG_SCOPE_COMPLETED, -scopes.index[d], scopes.position[d], &at);
        zp_state_top = scopes.position[scopes.depth];
        break;
    }
    default:
        break;
    }
}

// The next stack becomes the configuration to resume from, with the buffer
// from the current token on: that token counts as consumed.
static void adopt_next_stack(Search& search, int next_last_index) {
    memcpy(zp_state_stack, zp_next_stack, (zp_next_top + 1) * sizeof(uint16_t));
    zp_state_top = zp_next_top;
    fill_from_current();
    zp_set_location(zp_state_top, zr_buffer[1]);
    search.last_index = next_last_index;
}

// A scope completed at the end of the input, on the configuration cut back
// as far as it takes; records it in the repair.
static bool end_of_input_scope(Search& search, uint16_t* states, int top) {
    if (zr_kinds[search.last_index] != ZP_END_OF_INPUT) return false;
    ZrScopes& scopes = search.scopes;
    scopes.buffer_position = search.last_index;
    scopes.distance = 0;
    for (int t = top; t >= 0; --t) {
        zr_scope_trial(states, t, scopes);
        if (scopes.distance > 0) {
            search.fix.code = ZEB_MSG_SCOPE_COMPLETED;
            search.fix.stack_position = t;
            search.fix.symbol = scopes.entered_symbol();
            return true;
        }
    }
    return false;
}

static bool secondary_phase(Search& search) {
    SecondaryRepair& fix = search.fix;
    SecondaryRepair& misplaced = search.misplaced;
    int& last_index = search.last_index;
    int next_last_index = 1;
    if (zp_next_top != -1) {
        fill_from_current();
        next_last_index = last_index = compute_last_index();
        uint32_t saved = zp_location_stack[zp_next_top];
        zp_location_stack[zp_next_top] = zr_buffer[1]->location;
        misplaced.deletions = zp_next_top;
        if (misplacement_search(search, zp_next_stack, zp_next_top)) {
            misplaced.distance += 1;
            misplaced.found_on = FOUND_NEXT;
        }
        fix.deletions = zp_next_top + ZR_BUFFER_SIZE - 1;
        if (sequence_search(search, zp_next_stack, zp_next_top)) {
            fix.found_on = FOUND_NEXT;
            fix.distance += 1;
        }
        zp_location_stack[zp_next_top] = saved;
    } else {
        misplaced.deletions = zp_state_top;
        fix.deletions = zp_state_top + ZR_BUFFER_SIZE - 1;
    }

    zr_fill_buffer(zp_previous);
    last_index = compute_last_index();
    if (search.usable.state_stack) {
        if (misplacement_search(search, zp_state_stack, zp_state_top)) misplaced.found_on = FOUND_STATE;
        if (sequence_search(search, zp_state_stack, zp_state_top)) fix.found_on = FOUND_STATE;
    }

    if (misplaced.distance > ZR_MIN_DISTANCE &&
        (misplaced.deletions <= fix.deletions ||
         misplaced.distance - misplaced.deletions >= fix.distance - fix.deletions)) {
        fix.code = ZEB_MSG_MISPLACED;
        fix.stack_position = misplaced.stack_position;
        fix.distance = misplaced.distance;
        fix.deletions = misplaced.deletions;
        fix.found_on = misplaced.found_on;
        fix.buffer_position = 1;
    }

    if (fix.found_on == FOUND_NEXT) adopt_next_stack(search, next_last_index);

    // A scope completed after the deleted stretch.
    if (fix.code == ZEB_MSG_DELETED || fix.code == ZEB_MSG_SECONDARY) {
        // The distance to beat carries over from one buffer position to the next.
        ZrScopes& scopes = search.scopes;
        scopes.distance = 0;
        for (int b = 2; b <= fix.buffer_position && fix.code != ZEB_MSG_SCOPE_COMPLETED; ++b) {
            scopes.buffer_position = b;
            zr_scope_trial(zp_state_stack, zp_state_top, scopes);
            int j = scopes.distance == ZR_MAX_DISTANCE ? last_index : scopes.distance;
            int k = b - 1;
            if (j - k > ZR_MIN_DISTANCE && j - k > fix.distance - fix.deletions) {
                fix.code = ZEB_MSG_SCOPE_COMPLETED;
                fix.symbol = scopes.entered_symbol();
                fix.stack_position = zp_state_top;
            }
        }
    }

    if (fix.code == 0) {
        if (search.usable.state_stack) {
            end_of_input_scope(search, zp_state_stack, zp_state_top);
        } else {
            // Only after the current token: the statement it ends stays.
            fill_from_current();
            last_index = next_last_index;
            if (end_of_input_scope(search, zp_next_stack, zp_next_top)) {
                fix.found_on = FOUND_NEXT;
                adopt_next_stack(search, next_last_index);
            } else {
                zr_fill_buffer(zp_previous);
            }
        }
    }

    if (fix.code == 0) {
        int found = FOUND_NONE;
        fix.deletions = ZR_BUFFER_SIZE + (zp_next_top > zp_state_top ? zp_next_top : zp_state_top);
        if (zp_next_top != -1) {
            fill_from_current();
            last_index = next_last_index;
            uint32_t saved = zp_location_stack[zp_next_top];
            zp_location_stack[zp_next_top] = zr_buffer[1]->location;
            if (to_end_search(search, zp_next_stack, zp_next_top)) found = FOUND_NEXT;
            zp_location_stack[zp_next_top] = saved;
        }
        zr_fill_buffer(zp_previous);
        last_index = compute_last_index();
        if (search.usable.state_stack && to_end_search(search, zp_state_stack, zp_state_top)) found = FOUND_STATE;
        if (found == FOUND_NONE) return false;
        fix.found_on = found;
        if (found == FOUND_NEXT) adopt_next_stack(search, next_last_index);
    }

    // What is parsed again from the state stack must not reach the semantic
    // layer twice.
    if (fix.found_on != FOUND_NEXT) zp_frames_rewind(false);

    report_secondary(search);

    if (fix.code == ZEB_MSG_SCOPE_COMPLETED) fix.buffer_position = 1;
    int b = fix.buffer_position;
    // The buffer starts at the current token when the repair was found on
    // the next stack: that token counts as consumed.
    int consumed = (fix.found_on == FOUND_NEXT ? 1 : 0) + b - 1;
    Token_ record = *zr_buffer[b - 1];
    Token_* tail = zr_buffer[b];
    zr_consume(consumed);
    if (fix.code == ZEB_MSG_DELETED || fix.code == ZEB_MSG_MISPLACED) {
        zr_place(nullptr, 0, tail);
    } else {
        record.kind = static_cast<short>(fix.symbol);
        zr_place(&record, 1, tail);
    }
    return true;
}

bool zr_secondary_phase(const ZrUsable& usable) {
    Search search(usable);
    return secondary_phase(search);
}

// ---------------------------------------------------------------------------
// Panic steps.

// The stack position of the statement level: the start state, or the state
// entered on the list of the statements completed so far.
static int statement_level(const uint16_t* states, int top) {
    return top >= 1 && zr_accessing_symbol(states[1]) == ZP_START_SYMBOL ? 1 : 0;
}

// True when a statement can begin at buffer position r: from the statement
// level, the tokens from r on parse through a complete statement, to the end
// of the input, or without an error as far as the ring has read ahead. The
// buffer is moved to start before r for the check and put back after it.
static bool statement_starts_at(const uint16_t* states, int level, int r) {
    if (zr_kinds[r] == ZP_END_OF_INPUT) return false;
    Token_* saved[ZR_BUFFER_SIZE];
    memcpy(saved, zr_buffer, sizeof saved);
    zr_fill_buffer(zr_buffer[r - 1]);
    // Past the ring's last record the buffer wraps to tokens already gone.
    int visible = ZR_BUFFER_SIZE - r;
    for (int p = visible + 1; p < ZR_BUFFER_SIZE; ++p) zr_kinds[p] = ZP_ERROR_TERMINAL;
    // A keyword where a name belongs is read as one, as the parse will.
    bool accepted = false;
    int d = zr_parse_check(states, level, zr_kinds[1], 2, &accepted);
    while (!accepted && d > 1 && d < visible && zr_is_keyword_terminal(zr_kinds[d])) {
        zr_kinds[d] = T_REGULAR_IDENTIFIER;
        int further = zr_parse_check(states, level, zr_kinds[1], 2, &accepted);
        if (further <= d) break;
        d = further;
    }
    bool starts = accepted || d >= (visible < ZR_MAX_DISTANCE ? visible + 1 : ZR_MAX_DISTANCE);
    for (int p = 1; p < d && !starts; ++p) starts = zr_kinds[p] == T_SEMICOLON;
    memcpy(zr_buffer, saved, sizeof saved);
    zr_refresh_kinds();
    return starts;
}

// The configuration the panic steps resume from: the state stack, or when
// the current token ends a statement, the next stack.
static const uint16_t* restart_states(const ZrUsable& usable, int* top) {
    *top = usable.state_stack ? zp_state_top : zp_next_top;
    return usable.state_stack ? zp_state_stack : zp_next_stack;
}

// Makes that configuration the state stack. What is parsed again from the
// state stack must not reach the semantic layer twice.
static void resume_configuration(const ZrUsable& usable) {
    if (usable.state_stack) {
        zp_frames_rewind(false);
    } else {
        memcpy(zp_state_stack, zp_next_stack, (zp_next_top + 1) * sizeof(uint16_t));
        zp_state_top = zp_next_top;
    }
}

// First buffer position from `first` to `last` where a statement can begin;
// 0 for none.
static int find_statement_start(const ZrUsable& usable, int first, int last) {
    int top;
    const uint16_t* states = restart_states(usable, &top);
    int level = statement_level(states, top);
    for (int r = first; r <= last && r < ZR_BUFFER_SIZE; ++r)
        if (statement_starts_at(states, level, r)) return r;
    return 0;
}

// Resumes with the statement that begins at buffer position r: the tokens
// before it and the unfinished statement on the stack are discarded under
// one deletion message that starts at `start` or at the discarded
// statement's first token.
static void restart_statement(const ZrUsable& usable, int r, const Token_* start) {
    resume_configuration(usable);
    int level = statement_level(zp_state_stack, zp_state_top);
    if (zp_state_top > level && zp_location_stack[level + 1] < start->location)
        zr_report_from(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), level + 1, zr_buffer[r - 1]);
    else
        zr_report(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), start->location,
                  zr_buffer[r - 1], start->text);
    zp_state_top = static_cast<short>(level);
    zr_consume(r - 1);
}

// Whether a message recorded since `recorded` starts at the token or
// before it (by the true columns: past column 255 the location words of a
// line are all alike).
static bool covered_since(int recorded, const Token_& token) {
    const uint64_t at = zp_position_of(token.location, token.text);
    for (int i = recorded; i < msgcnt && i < ZP_MAX_MESSAGES; ++i)
        if (zp_message(i).start_position <= at) return true;
    return false;
}

void zr_panic_steps(const ZrUsable& usable) {
    // With the current token ending a statement, the stretch begins after it
    // and so may the next statement.
    // A copy: the records are refilled as the steps go on.
    const Token_ start = usable.state_stack ? *zp_current : *zr_buffer[2];
    int first = usable.state_stack ? 1 : 2;
    // Each step drops the tokens up to position 28 and, when the repair is
    // sought after the current token, the one at 29 with them: a statement
    // that begins among them is taken up instead. The secondary phase, which
    // failed here, judged the positions it could; a statement that begins so
    // near the end of a buffer that fewer than the minimum distance of its
    // tokens are seen is left to this search after each step, and so is one
    // the secondary phase does not take up.
    enum { LATE = ZR_MAX_DISTANCE - ZR_MIN_DISTANCE };
    int r = find_statement_start(usable, first, ZR_PANIC_STEP + 1);
    while (r == 0 && zr_kinds[ZR_BUFFER_SIZE - 1] != ZP_END_OF_INPUT) {
        Token_* tail = zr_buffer[ZR_PANIC_STEP + 1];
        zr_consume(ZR_PANIC_STEP);
        zp_current = tail;
        zr_fill_buffer(zp_previous);
        first = 1;
        r = find_statement_start(usable, 1, ZR_PANIC_STEP + 1);
        if (r >= LATE) break;
        // Copies: the repair refills the records.
        Token_ last_dropped = *zp_previous;
        Token_ skipped = *zp_current;
        Search search(usable);
        const int recorded = msgcnt;
        if (secondary_phase(search)) {
            // The repair's own message starts after the dropped tokens when
            // it was found right at them: they get a message of their own.
            if (!covered_since(recorded, start))
                zr_report(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), start.location,
                          search.fix.found_on == FOUND_NEXT ? &skipped : &last_dropped,
                          start.text);
            return;
        }
        if (r != 0) break;  // the statement the repair did not take up
    }
    if (r != 0) {
        restart_statement(usable, r, &start);
        return;
    }
    int i = 0;
    for (int p = ZR_BUFFER_SIZE - 1; p >= 0; --p)
        if (zr_kinds[p] != ZP_END_OF_INPUT) {
            i = p;
            break;
        }
    r = find_statement_start(usable, first, i);
    if (r != 0) {
        restart_statement(usable, r, &start);
        return;
    }
    zr_report(ZEB_MSG_DELETED, zr_name_index(zp_previous->kind), start.location, zr_buffer[i],
              start.text);
    // The parse resumes at the end of the input.
    resume_configuration(usable);
    zr_consume(i);
}
}  // namespace zr_reference

namespace zr_reference {
// The storage follows the driver's stack capacity, taken on first use.
static int storage_capacity = 0;

bool recover() {
    if (storage_capacity == 0) {
        if (!zp_recovery_start(zp_stack_capacity)) zp_out_of_space();
    } else if (storage_capacity < zp_stack_capacity && !zp_recovery_grow(zp_stack_capacity)) {
        zp_out_of_space();
    }
    storage_capacity = zp_stack_capacity;
    return zp_recover();
}

void release() {
    zp_recovery_free();
    storage_capacity = 0;
}
}  // namespace zr_reference
