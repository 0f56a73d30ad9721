// Secondary recovery: repairs that span several tokens or stack entries
// (a misplaced construct, a deleted sequence, a sequence replaced by a
// nonterminal, scopes completed after deletions or at the end of the input),
// and the panic steps that skip input when nothing else helps.
#include <string.h>

#include "messages/messages.h"
#include "parser/recovery_internal.h"

namespace {
// The stack a repair was found on.
enum FoundOn { FOUND_NONE, FOUND_STATE, FOUND_NEXT };

struct SecondaryRepair {
    int code;
    int symbol;
    int distance;
    int stack_position;
    int buffer_position;
    int deletions;
    FoundOn found_on;

    // Takes the repair `repair` that reaches distance `reach` from stack
    // position q and buffer position i with `deleted` deletions.
    void take(int repair, int reach, int q, int i, int deleted) {
        code = repair;
        distance = reach;
        stack_position = q;
        buffer_position = i;
        deletions = deleted;
    }
};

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
    // Passes the positions below `passed` down to `position`, the last one
    // passed being `passed`; one loop the compiler can vectorise.
    void pass_down(int passed, int position) {
        const uint32_t* locations = zp_location_stack;
        int drops = 0;
        for (int p = position; p < passed; ++p) drops += locations[p] < locations[p + 1];
        count += drops;
        remembered = locations[position];
    }
};
}  // namespace

static bool misplacement_search(Search& search, const uint16_t* states, int top) {
    SecondaryRepair& misplaced = search.misplaced;
    bool changed = false;
    StackDeletions stack_deletions;
    // A range says what every position below it gives at most; the stack
    // deletions only grow further down.
    const bool memo = zr_memo_take(states, top);
    ZrRangeRun run(1);
    for (int q = top - 1; q >= 0; --q) {
        stack_deletions.pass(q);
        ZrRange range;
        if (memo && zr_memo_range_below(q, 1, &range) && range.listed >= 0) {
            // Only the listed positions get far enough to count.
            int passed = q;
            for (int k = 0; k < range.listed; ++k) {
                if (passed > range.position[k]) stack_deletions.pass_down(passed, range.position[k]);
                passed = range.position[k];
                int d = range.distance[k];
                if (d - stack_deletions.count > misplaced.distance - misplaced.deletions) {
                    misplaced.stack_position = range.position[k];
                    misplaced.distance = d;
                    misplaced.deletions = stack_deletions.count;
                    changed = true;
                }
            }
            run.note_range(q, range);
            break;
        }
        if (!zr_takes_read(states[q], zr_kinds[1])) {
            run.note(q, 1, 1);
            continue;
        }
        int read;
        bool anywhere;
        int d = zr_parse_check_reads(states, q, zr_kinds[1], 2, &read, &anywhere);
        run.note(q, d, read);
        if (d == ZR_MAX_DISTANCE) d = search.last_index;
        if (d > ZR_MIN_DISTANCE &&
            d - stack_deletions.count > misplaced.distance - misplaced.deletions) {
            misplaced.stack_position = q;
            misplaced.distance = d;
            misplaced.deletions = stack_deletions.count;
            changed = true;
        }
    }
    if (memo) run.keep();
    return changed;
}

// Per candidate of a state, the state it enters.
static int entered[ZP_ANY_NONTERMINAL_COUNT + 1];

// The last outcome of each check of the search at one stack position, with
// the kinds it read: the checks at the next buffer positions often read the
// same kinds (a run of names, of commas, of one operator) and then come out
// alike.
namespace {
enum { REMEMBERED_KINDS = 12 };
struct Remembered {
    int length;  // kinds read from the check's position on; -1 for none kept
    int symbol;
    int consumed;
    short kinds[REMEMBERED_KINDS];
};
}  // namespace
static Remembered remembered[ZP_ANY_NONTERMINAL_COUNT + 2];

static int remembered_check(Remembered& r, const Search& search, const uint16_t* states, int top,
                            int symbol, int position) {
    int d;
    bool same = r.length >= 0 && r.symbol == symbol && position + r.length <= ZR_BUFFER_SIZE;
    for (int k = 0; same && k < r.length; ++k) same = r.kinds[k] == zr_kinds[position + k];
    if (same) {
        d = position + r.consumed;
        if (d > ZR_MAX_DISTANCE) d = ZR_MAX_DISTANCE;
    } else {
        int furthest;
        bool anywhere;
        d = zr_parse_check_reads(states, top, symbol, position, &furthest, &anywhere);
        int length = furthest - position + 1;
        if (anywhere && length >= 0 && length <= REMEMBERED_KINDS) {
            r.length = length;
            r.symbol = symbol;
            r.consumed = d - position;
            memcpy(r.kinds, &zr_kinds[position], length * sizeof(short));
        } else {
            r.length = -1;
        }
    }
    return d == ZR_MAX_DISTANCE ? search.last_index : d;
}

// Under the current dialect a deleted stretch ends before a statement
// keyword at the start of a line where a statement can begin: the next
// statement of the file begins there, and a stretch that took the keyword
// would lose that statement and hand the open scopes of the garbage on to
// the statements after it. Positions 1 .. i - 1 may be deleted for i up to
// the position returned (`last` when no such keyword comes before it).
static int stretch_limit(const uint16_t* states, int top, int last) {
    if (!zr_current_dialect()) return last;
    const int level = zr_statement_level(states, top);
    for (int r = 1; r < last; ++r)
        if (zr_is_statement_keyword(zr_kinds[r]) && zr_buffer[r]->line_break &&
            zr_statement_starts_at(states, level, r))
            return r;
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
        // The state each candidate enters (0: none; a goto-reduce is left to
        // the parse check): a candidate whose state does not take the token
        // after it gets no further than that token.
        int entered_count = 0;
        for (const int16_t* n = candidates; *n != 0; ++n) {
            int target = zp_goto_lookup(states[q], *n);
            remembered[entered_count].length = -1;
            entered[entered_count++] = zr_is_reduce(target) ? -1 : target;
        }
        Remembered& deletion = remembered[entered_count];
        deletion.length = -1;
        for (int i = 1; i <= limit && fix.deletions >= stack_deletions + i - 1; ++i) {
            // Positions 1 .. i - 1 deleted.
            int d = zr_takes_read(states[q], zr_kinds[i]) ? remembered_check(deletion, search, states, q, zr_kinds[i], i + 1) : i;
            if (d - i + 1 > ZR_MIN_DISTANCE) {
                int k = stack_deletions + i - 1;
                int gain = fix.distance - fix.deletions;
                if (k < fix.deletions || d - k > gain || (fix.code == ZEB_MSG_SECONDARY && d - k == gain)) {
                    fix.take(ZEB_MSG_DELETED, d, q, i, k);
                    changed = true;
                }
            }
            // The same stretch replaced by a nonterminal.
            for (int c = 0; c < entered_count; ++c) {
                int state = entered[c];
                if (state == 0 || (state > 0 && !zr_takes_read(state, zr_kinds[i]))) continue;
                int s = zp_tables.symbol_count + candidates[c];
                d = remembered_check(remembered[c], search, states, q, s, i);
                if (d - i + 1 > ZR_MIN_DISTANCE) {
                    int k = stack_deletions + i - 1;
                    if (k < fix.deletions || d - k > fix.distance - fix.deletions) {
                        fix.take(ZEB_MSG_SECONDARY, d, q, i, k);
                        fix.symbol = s;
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
            fix.take(ZEB_MSG_DELETED, d, q, i, stack_deletions + i - 1);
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
        fix.take(ZEB_MSG_MISPLACED, misplaced.distance, misplaced.stack_position, 1,
                 misplaced.deletions);
        fix.found_on = misplaced.found_on;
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
        FoundOn found = FOUND_NONE;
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
int zr_statement_level(const uint16_t* states, int top) {
    return top >= 1 && zr_accessing_symbol(states[1]) == ZP_START_SYMBOL ? 1 : 0;
}

// True when a statement can begin at buffer position r: from the statement
// level, the tokens from r on parse through a complete statement, to the end
// of the input, or without an error as far as the ring has read ahead. The
// buffer is moved to start before r for the check and put back after it.
bool zr_statement_starts_at(const uint16_t* states, int level, int r) {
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
    int level = zr_statement_level(states, top);
    for (int r = first; r <= last && r < ZR_BUFFER_SIZE; ++r)
        if (zr_statement_starts_at(states, level, r)) return r;
    return 0;
}

// Resumes with the statement that begins at buffer position r: the tokens
// before it and the unfinished statement on the stack are discarded under
// one deletion message that starts at `start` or at the discarded
// statement's first token.
static void restart_statement(const ZrUsable& usable, int r, const Token_* start) {
    resume_configuration(usable);
    int level = zr_statement_level(zp_state_stack, zp_state_top);
    if (zp_state_top > level && zp_location_stack[level + 1] < start->location)
        zr_report_from(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), level + 1, zr_buffer[r - 1]);
    else
        zr_report(ZEB_MSG_DELETED, zr_name_index(ZP_ERROR_TERMINAL), start->location,
                  zr_buffer[r - 1], start->text);
    zp_state_top = static_cast<short>(level);
    zr_consume(r - 1);
}

// A panic step works on the stacks the first one found, which no step
// changes, and on the buffer it moved to: its outcome is a function of the
// buffer's kinds and of how the first tokens' locations compare with the
// locations of the stack entries next to the tops (the stack deletions are
// counted from there; the comparisons below them are between stack entries).
// A step whose buffer matches the last step that found nothing finds nothing
// too: a long stretch of one kind of token (a run of names) costs one search.
namespace {
struct FailedStep {
    bool kept = false;
    short kinds[ZR_BUFFER_SIZE];
    unsigned locations = 0;

    static unsigned location_relations() {
        const int positions[] = {zp_next_top - 1, zp_state_top, zp_state_top - 1};
        unsigned bits = 1;
        for (int q : positions) {
            bits <<= 2;
            if (q < 0) continue;
            bits |= (zp_location_stack[q] < zr_buffer[1]->location ? 1u : 0u) |
                    (zp_location_stack[q] < zr_buffer[2]->location ? 2u : 0u);
        }
        return bits;
    }
    bool matches() const {
        return kept && memcmp(kinds, zr_kinds, sizeof kinds) == 0 && locations == location_relations();
    }
    void keep() {
        memcpy(kinds, zr_kinds, sizeof kinds);
        locations = location_relations();
        kept = true;
    }
};
}  // namespace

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
    FailedStep failed;
    while (r == 0 && zr_kinds[ZR_BUFFER_SIZE - 1] != ZP_END_OF_INPUT) {
        Token_* tail = zr_buffer[ZR_PANIC_STEP + 1];
        zr_consume(ZR_PANIC_STEP);
        zp_current = tail;
        zr_fill_buffer(zp_previous);
        first = 1;
        if (failed.matches()) continue;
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
        failed.keep();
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

// ---------------------------------------------------------------------------
// Once the message table is full nothing more can be reported, and a search
// for the best repair would buy nothing a user sees: the parse skips at once
// to the next statement start, a statement keyword at the start of a line
// or after a SEMICOLON, discarding the broken statement as the panic steps
// do.

static bool starts_statement(int position) {
    return zr_is_statement_keyword(zr_kinds[position]) &&
           (zr_buffer[position]->line_break || zr_kinds[position - 1] == T_SEMICOLON);
}

void zr_skip_to_statement(const ZrUsable& usable) {
    resume_configuration(usable);
    int level = zr_statement_level(zp_state_stack, zp_state_top);
    // With nothing to discard on the stack, at least one token goes, so
    // that the parse moves on.
    int first = usable.state_stack && zp_state_top > level ? 1 : 2;
    zp_state_top = static_cast<short>(level);
    for (;;) {
        for (int r = first; r < ZR_BUFFER_SIZE; ++r)
            if (zr_kinds[r] == ZP_END_OF_INPUT || starts_statement(r)) {
                zr_consume(r - 1);
                return;
            }
        zr_consume(ZR_BUFFER_SIZE - 2);
        zr_fill_buffer(zp_previous);
        first = 1;
    }
}

