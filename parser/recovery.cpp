// Error recovery, first two levels: the silent keyword-as-identifier repair
// and the primary phase, which tries one repair at the previous, the current
// or the next token and judges each by a trial parse of the buffered tokens.
// Every candidate is measured on a copy-on-write view of a configuration, so
// nothing is parsed for real until the chosen repair is applied to the ring.
#include <stdlib.h>
#include <string.h>

#include "messages/messages.h"
#include "parser/fallback.h"
#include "parser/recovery_internal.h"
#include "support/memory.h"
#include "support/text.h"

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

bool zp_state_takes(int state, int kind) { return zr_takes(state, kind); }

int zr_fallback_reading(const ZrTrial& trial, int kind, int after, int* furthest) {
    if (after < 1) after = 1;
    if (after <= ZR_BUFFER_SIZE && zp_fallback_barred(kind, zr_buffer[after - 1])) return kind;
    const int count = after < ZR_BUFFER_SIZE ? ZR_BUFFER_SIZE - after : 0;
    const bool next_barred = count > 0 && zp_fallback_barred(zr_kinds[after], zr_buffer[after]);
    int read = -1;
    const int kind_read =
        zp_reading(trial, kind, count > 0 ? &zr_kinds[after] : nullptr, count, next_barred, &read);
    if (furthest != nullptr && read >= 0 && after + read > *furthest) *furthest = after + read;
    return kind_read;
}

int zr_lookup(int state, int kind, int after) {
    if (after < 0) after = 0;
    int count = after < ZR_BUFFER_SIZE ? ZR_BUFFER_SIZE - after : 0;
    return zp_action_lookup_kinds(state, kind, count > 0 ? &zr_kinds[after] : nullptr, count);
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
        int state = trial.at(trial.top);
        if (pos != looked) {
            looked = pos;
            kind = zr_reading(trial, pos == position - 1 ? symbol : zr_kinds[pos], pos + 1);
        }
        // What the state does not take, no reduction makes it take.
        if (!zr_takes(state, kind)) return pos;
        int act = zr_lookup(state, kind, pos + 1);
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

int zr_lookup_noting(int state, int kind, int after, int* furthest) {
    int value = zp_row_entry(state, kind);
    for (int i = after; value > zp_tables.shift_reduce_max; ++i) {
        int next = ZP_END_OF_INPUT;
        if (i < ZR_BUFFER_SIZE) {
            next = zr_kinds[i];
            if (i > *furthest) *furthest = i;
        }
        value = zp_lookahead_entry(value - zp_tables.error_action, next);
    }
    return value;
}

int zr_parse_check_reads(const uint16_t* states, int top, int symbol, int position, int* furthest,
                         bool* anywhere) {
    *anywhere = false;
    *furthest = position - 1;
    ZrTrial trial(states, top);
    int pos;
    if (zr_is_nonterminal_code(symbol)) {
        if (!trial_enter(trial, symbol)) {
            *anywhere = true;
            return position;
        }
        pos = position;
    } else {
        pos = position - 1;
    }
    int looked = pos - 1, kind = 0;  // the position looked at last, and how it is read
    while (pos < ZR_MAX_DISTANCE) {
        if (pos != looked) {
            looked = pos;
            kind = symbol;
            if (pos != position - 1) {
                kind = zr_kinds[pos];
                if (pos > *furthest) *furthest = pos;
            }
            kind = zr_reading(trial, kind, pos + 1, furthest);
        }
        int state = trial.at(trial.top);
        int act = zr_takes(state, kind) ? zr_lookup_noting(state, kind, pos + 1, furthest)
                                        : zp_tables.error_action;
        if (zr_is_reduce(act)) {
            if (!trial_reduce(trial, act, zp_tables.rule_length[act], nullptr)) break;
        } else if (act == zp_tables.accept_action) {
            return ZR_MAX_DISTANCE;
        } else if (act == zp_tables.error_action) {
            break;
        } else if (act < zp_tables.accept_action) {
            if (!trial.push(act)) return pos;
            ++pos;
        } else {
            int rule = act - zp_tables.error_action;
            if (!trial_reduce(trial, rule, zp_tables.rule_length[rule] - 1, nullptr)) break;
            ++pos;
        }
    }
    // Failed at a token before the maximum distance: the same configuration
    // and kinds fail alike at any position.
    *anywhere = pos < ZR_MAX_DISTANCE;
    return pos;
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
        if (kind < 0) kind = zr_reading(trial, zr_kinds[position], position + 1);
        act = zr_lookup(trial.at(trial.top), kind, position + 1);
    }
}

static int terminal_name(const uint16_t* states, int top, int terminal, int position) {
    ZrTrial trial(states, top);
    int mark = top;
    const int named = terminal;
    terminal = zr_reading(trial, terminal, position);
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
        const int kind = zr_reading(trial, zr_kinds[position], position + 1);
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
        const int kind = zr_reading(trial, zr_kinds[position], position + 1);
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

uint64_t zr_takes_bits[static_cast<size_t>(ZP_ANY_STATE_COUNT + 1) * ZR_TAKES_WORDS];

static void classify_symbols() {
    if (classified == zp_dialect.id) return;
    classified = zp_dialect.id;
    memset(zr_takes_bits, 0, sizeof zr_takes_bits);
    for (int number = 1; number <= zp_tables.state_count; ++number) {
        uint64_t* row = &zr_takes_bits[static_cast<size_t>(number) * ZR_TAKES_WORDS];
        for (const int16_t* t = &zp_tables.action_symbols[zp_tables.action_symbols_start[number]]; *t != 0; ++t)
            row[*t >> 6] |= uint64_t{1} << (*t & 63);
    }
    memset(symbol_is_nonterminal, 0, sizeof symbol_is_nonterminal);
    for (int rule = 1; rule <= zp_tables.rule_count; ++rule) symbol_is_nonterminal[zr_lhs(rule)] = true;
    for (int s = 1; s <= zp_tables.symbol_count; ++s) symbol_is_keyword[s] = !symbol_is_nonterminal[s];
    for (short s : not_keywords) symbol_is_keyword[s] = false;
}

void zr_classify_symbols() { classify_symbols(); }

bool zr_is_keyword_terminal(int kind) {
    classify_symbols();
    return kind >= 1 && kind <= zp_tables.symbol_count && symbol_is_keyword[kind];
}

// ---------------------------------------------------------------------------
// Similarity of a terminal's display name to a token's text, 0 to 10.

int zr_similarity(const char* name, int name_length, const char* text, int text_length) {
    // Reading one past the end of either string gives a terminating zero.
    char s1[256 + 2];
    char s2[ZR_MAX_JOINED + 2];
    int n = name_length < 256 ? name_length : 256;
    int m = text_length < ZR_MAX_JOINED ? text_length : ZR_MAX_JOINED;
    if (m < 0) m = 0;
    for (int i = 0; i < n; ++i) s1[i] = zp_ascii_lower(name[i]);
    for (int j = 0; j < m; ++j) s2[j] = zp_ascii_lower(text[j]);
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
    return zr_current_dialect() && zr_is_statement_keyword(zr_kinds[position]) &&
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
    const int kind = zr_reading(trial, zr_kinds[position], position + 1);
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
        while (i < length && zp_ascii_lower(name[i]) == zp_ascii_lower(joined[i])) ++i;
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
    // A range says what every position below it gives at most.
    const bool memo = zr_memo_take(states, top);
    ZrRangeRun run(p);
    for (int q = top - 1; q >= 0; --q) {
        ZrRange range;
        if (memo && zr_memo_range_below(q, p, &range)) {
            if (range.most > ZR_MIN_DISTANCE - 1 && p + range.most > D) return true;
            run.note_range(q, range);
            break;
        }
        if (!zr_takes_read(states[q], zr_kinds[p])) {
            run.note(q, p, p);
            continue;
        }
        int read;
        bool anywhere;
        int d = zr_parse_check_reads(states, q, zr_kinds[p], p + 1, &read, &anywhere);
        if (d - p + 1 > ZR_MIN_DISTANCE && d > D) return true;
        run.note(q, d, read);
    }
    if (memo) run.keep();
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

bool (*zr_recover_override)() = nullptr;

bool zp_recover() {
    zr_fill_buffer(zp_previous);
    const ZrUsable usable = usable_configurations();
    if (zr_statement_mends(usable)) return true;
    if (zr_recover_override != nullptr) return zr_recover_override();
    if (keyword_as_identifier()) return true;
    if (msgcnt >= ZP_MAX_MESSAGES) {
        if (zp_current->kind == ZP_END_OF_INPUT) return false;
        zr_skip_to_statement(usable);
        return true;
    }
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
