// The parser driver: a table-driven LR parser that finds an error one token
// early, keeps the configurations before the previous token, before the
// current one and after it for the recovery, reads 44 tokens ahead into a
// ring, and performs its shifts and reductions three shifted tokens late.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "actions/dispatch.h"
#include "lexer/source.h"
#include "parser/fallback.h"
#include "parser/parser_state.h"
#include "support/memory.h"

Token_* zp_ring = nullptr;
Token_* zp_current = nullptr;
Token_* zp_previous = nullptr;

int zp_stack_capacity = ZP_STACK_STEP;  // kept from one parse to the next
uint16_t* zp_state_stack = nullptr;
short zp_state_top = -1;
uint16_t* zp_next_stack = nullptr;
short zp_next_top = -1;
uint16_t* zp_prev_stack = nullptr;
short zp_prev_top = -1;
uint16_t* zp_temp_stack = nullptr;
short zp_temp_top = -1;
uint32_t* zp_location_stack = nullptr;
const char** zp_location_text = nullptr;

// action, check, terminal_index and non_terminal_index are defined beside
// the tables in the generated parse_tables.cpp.

// ---------------------------------------------------------------------------
// Table lookups.

static inline int row_entry(int base, int symbol) { return zp_row_entry(base, symbol); }

static int __attribute__((noinline)) lookahead_rows(int value, const Token_* after) {
    const Token_* next = after != nullptr ? after->next : nullptr;
    while (value > zp_tables.shift_reduce_max) {
        int kind = next != nullptr ? next->kind : ZP_END_OF_INPUT;
        value = zp_lookahead_entry(value - zp_tables.error_action, kind);
        if (next != nullptr) next = next->next;
    }
    return value;
}

// Inlined in the driver: one token decides nearly every action, so the rows
// that read further ahead are left out of line.
static inline int action_of(int state, int terminal, const Token_* after) {
    int value = row_entry(state, terminal);
    return __builtin_expect(value > zp_tables.shift_reduce_max, 0) ? lookahead_rows(value, after)
                                                             : value;
}

int zp_action_lookup(int state, int terminal, const Token_* after) {
    return action_of(state, terminal, after);
}

int zp_lookahead_rows_kinds(int value, const short* kinds, int count) {
    for (int i = 0; value > zp_tables.shift_reduce_max; ++i) {
        int kind = i < count ? kinds[i] : ZP_END_OF_INPUT;
        value = zp_lookahead_entry(value - zp_tables.error_action, kind);
    }
    return value;
}

static inline bool is_reduce(int value) { return value >= 1 && value <= zp_tables.rule_count; }
static inline int lhs_of(int rule) { return zp_tables.action[rule]; }

// ---------------------------------------------------------------------------
// Deferred-action frames. Each frame holds the reductions a token triggered
// as lookahead, its shift, and the reductions of its shift-reduce; a frame is
// performed when the third later token is shifted, so a repair of the last
// tokens never has to undo an action.

// The frames are consecutive stretches of one ring of entries, in recording
// order: frame f runs from frame_start[f] to the start of the frame after it
// (the recording frame to the write position). Performing a frame consumes
// its stretch; rewinding drops the stretches at the end.

typedef ZpDeferred FrameEntry;  // the dispatcher performs the entries as they stand

enum { FRAMES = 6, FRAME_DISTANCE = 3 };
static FrameEntry* entry_ring = nullptr;
static size_t entry_mask = 0;       // ring capacity - 1 (a power of two)
static size_t entries_performed = 0;  // positions count entries ever recorded
static size_t entries_recorded = 0;
static size_t entries_limit = 0;      // entries_performed + ring capacity
static size_t frame_start[FRAMES];
static long frame_shift_serial[FRAMES];  // serial of the token shifted in it, 0 for none
static int recording = FRAME_DISTANCE;
static int performing = 0;
static long shifts_recorded = 0;
static bool current_shift_recorded = false;  // the current token's shift is in a frame

static inline int next_frame(int f) { return f + 1 == FRAMES ? 0 : f + 1; }
static inline int previous_frame(int f) { return f == 0 ? FRAMES - 1 : f - 1; }

static bool reserve_entry() {
    if (entry_ring != nullptr && entries_recorded - entries_performed <= entry_mask) return true;
    size_t capacity = entry_ring ? (entry_mask + 1) * 2 : 256;
    FrameEntry* ring = static_cast<FrameEntry*>(zp_malloc(capacity * sizeof(FrameEntry)));
    if (ring == nullptr) return false;
    for (size_t i = entries_performed; i < entries_recorded; ++i)
        ring[i & (capacity - 1)] = entry_ring[i & entry_mask];
    zp_free(entry_ring);
    entry_ring = ring;
    entry_mask = capacity - 1;
    entries_limit = entries_performed + capacity;
    return true;
}

static inline FrameEntry* new_entry() {
    if (__builtin_expect(entries_recorded == entries_limit, 0) && !reserve_entry())
        zp_out_of_space();
    return &entry_ring[entries_recorded++ & entry_mask];
}

// Inlined: a reduction is recorded in the driver's innermost loops.
static inline __attribute__((always_inline)) void
record_reduction(int rule, int lhs_position, const Token_* lookahead) {
    FrameEntry* entry = new_entry();
    if (lookahead != nullptr) {
        entry->token.text = lookahead->text;
        entry->token.length = lookahead->length;
        entry->token.kind = lookahead->kind;
    } else {
        entry->token.text = nullptr;
        entry->token.length = 0;
        entry->token.kind = ZP_END_OF_INPUT;
    }
    entry->rule = static_cast<short>(rule);
    entry->position = static_cast<short>(lhs_position);
}

static inline __attribute__((always_inline)) void record_shift(const Token_* token, int position) {
    FrameEntry* entry = new_entry();
    entry->token = *token;
    entry->rule = 0;
    entry->position = static_cast<short>(position);
    frame_shift_serial[recording] = ++shifts_recorded;
}

static inline size_t frame_end(int f) {
    return next_frame(f) == recording ? entries_recorded : frame_start[next_frame(f)];
}

static inline void perform_frame(int f) {
    if (f == recording) return;  // nothing recorded behind it yet
    size_t end = frame_end(f);
    // An action may throw (a population call); the parse is then abandoned.
    zp_perform_deferred(entry_ring, entry_mask, frame_start[f], end);
    entries_performed = end;
    entries_limit = entries_performed + (entry_ring != nullptr ? entry_mask + 1 : 0);
    frame_start[f] = end;
    frame_shift_serial[f] = 0;
}

static void advance_frames() {
    recording = next_frame(recording);
    performing = next_frame(performing);
    frame_start[recording] = entries_recorded;
    frame_shift_serial[recording] = 0;
}

static void reset_frames() {
    entries_performed = entries_recorded = 0;
    entries_limit = entry_ring != nullptr ? entry_mask + 1 : 0;
    for (int f = 0; f < FRAMES; ++f) {
        frame_start[f] = 0;
        frame_shift_serial[f] = 0;
    }
    recording = FRAME_DISTANCE;
    performing = 0;
    shifts_recorded = 0;
    current_shift_recorded = false;
}

void zp_frames_empty_recording() {
    entries_recorded = frame_start[recording];
    frame_shift_serial[recording] = 0;
}

void zp_frames_step_back() {
    zp_frames_empty_recording();
    recording = previous_frame(recording);
    performing = previous_frame(performing);
    frame_start[performing] = frame_start[next_frame(performing)];
}

void zp_frames_rewind(bool from_previous) {
    // The current token's shift is recorded only when the error was found on
    // the token after it; the previous token's shift always is when the
    // previous stack is resumed from. Neither frame has been performed yet.
    zp_frames_empty_recording();
    int tokens = (current_shift_recorded ? 1 : 0) + (from_previous ? 1 : 0);
    for (int step = 0; step < tokens; ++step) {
        int before = previous_frame(recording);
        if (frame_shift_serial[before] == 0) break;
        recording = before;
        // The frame the performing index steps back to was performed at the
        // last shift: it must stay empty, not reach into the stretch after it.
        performing = previous_frame(performing);
        frame_start[performing] = frame_start[next_frame(performing)];
        zp_frames_empty_recording();
        --shifts_recorded;
    }
    current_shift_recorded = false;
}

void zp_frames_drop_unfinished() {
    size_t keep = entries_performed;
    for (size_t i = entries_recorded; i > entries_performed; --i) {
        const FrameEntry& entry = entry_ring[(i - 1) & entry_mask];
        if (entry.rule != 0 && lhs_of(entry.rule) == ZP_START_SYMBOL) {
            keep = i;
            break;
        }
    }
    if (keep == entries_recorded) return;
    for (int f = 0; f < FRAMES; ++f) {
        if (f == performing) continue;  // performed: its stretch is empty
        size_t start = frame_start[f] < keep ? frame_start[f] : keep;
        size_t end = frame_end(f) < keep ? frame_end(f) : keep;
        bool shift_kept = false;
        for (size_t i = start; i < end && !shift_kept; ++i) shift_kept = entry_ring[i & entry_mask].rule == 0;
        if (!shift_kept) frame_shift_serial[f] = 0;
    }
    entries_recorded = keep;
    for (int f = 0; f < FRAMES; ++f)
        if (frame_start[f] > keep) frame_start[f] = keep;
}

// ---------------------------------------------------------------------------
// Storage.

static void* zeroed(size_t count, size_t size) { return zp_calloc(count, size); }

bool zp_grow_stacks() {
    int old_capacity = zp_stack_capacity;
    int new_capacity = old_capacity + ZP_STACK_STEP;
    if (new_capacity > ZP_STACK_LIMIT) {
        printf("No more space for parsing Stack(s)\n");
        return false;
    }
    bool ok = zp_grow_zeroed(zp_state_stack, old_capacity, new_capacity) &&
              zp_grow_zeroed(zp_next_stack, old_capacity, new_capacity) &&
              zp_grow_zeroed(zp_prev_stack, old_capacity, new_capacity) &&
              zp_grow_zeroed(zp_temp_stack, old_capacity, new_capacity) &&
              zp_grow_zeroed(zp_location_stack, old_capacity, new_capacity) &&
              zp_grow_zeroed(zp_location_text, old_capacity, new_capacity) &&
              zp_recovery_grow(new_capacity) &&
              zp_values_grow(new_capacity);
    if (!ok) {
        zp_report_out_of_space();
        return false;
    }
    zp_stack_capacity = new_capacity;
    return true;
}

static bool allocate_parse_storage() {
    zp_ring = static_cast<Token_*>(zeroed(ZP_RING_SIZE + 2, sizeof(Token_)));
    int capacity = zp_stack_capacity;
    zp_next_stack = static_cast<uint16_t*>(zeroed(capacity, sizeof(uint16_t)));
    zp_prev_stack = static_cast<uint16_t*>(zeroed(capacity, sizeof(uint16_t)));
    zp_state_stack = static_cast<uint16_t*>(zeroed(capacity, sizeof(uint16_t)));
    zp_temp_stack = static_cast<uint16_t*>(zeroed(capacity, sizeof(uint16_t)));
    zp_location_stack = static_cast<uint32_t*>(zeroed(capacity, sizeof(uint32_t)));
    zp_location_text = static_cast<const char**>(zeroed(capacity, sizeof(const char*)));
    bool ok = zp_ring && zp_next_stack && zp_prev_stack && zp_state_stack && zp_temp_stack &&
              zp_location_stack && zp_location_text && zp_values_allocate(capacity) && zp_recovery_start(capacity);
    if (!ok) zp_report_out_of_space();
    return ok;
}

template <typename T>
static void release(T*& p) {
    zp_free(p);
    p = nullptr;
}

void exitprs(void) {
    release(zp_ring);
    zp_current = zp_previous = nullptr;
    release(zp_state_stack);
    release(zp_next_stack);
    release(zp_prev_stack);
    release(zp_temp_stack);
    release(zp_location_stack);
    release(zp_location_text);
    zp_values_free();
    zp_free(entry_ring);
    entry_ring = nullptr;
    entry_mask = 0;
    entries_performed = entries_recorded = entries_limit = 0;
}

void free_states(void) { zp_recovery_free(); }

// ---------------------------------------------------------------------------
// Token ring.

static void start_ring() {
    for (int i = 0; i < ZP_RING_SIZE; ++i) zp_ring[i].next = &zp_ring[(i + 1) % ZP_RING_SIZE];
    zp_current = &zp_ring[0];
    zp_previous = &zp_ring[ZP_RING_SIZE - 1];
    for (int i = 0; i < ZP_LOOKAHEAD; ++i) sqlnp_gettok(&zp_ring[i]);
}

static inline bool is_spare(const Token_* token) {
    return token == zp_first_spare() || token == zp_second_spare();
}

// A spare record carries a repaired symbol in front of the circle: consuming
// it reads nothing, and the record behind the circle's next token stays the
// one to refill.
static inline void consume_current() {
    Token_* current = zp_current;
    if (__builtin_expect(is_spare(current), 0)) {
        zp_current = current->next;
        return;
    }
    sqlnp_gettok(zp_previous);
    zp_previous = current;
    zp_current = current->next;
}

void zp_consume_current() { consume_current(); }

// ---------------------------------------------------------------------------
// The parse.

// In whole chunks of eight entries: every stack's capacity is a multiple of
// eight, so the chunk holding the top stays inside both buffers, and the
// stacks are zeroed when allocated, so nothing unset is read. For the usual
// depths this is a few moves where a memcpy call costs a call and its size
// branches.
static_assert(ZP_STACK_STEP % 8 == 0, "stack capacities must be whole chunks");
static inline void copy_stack(uint16_t* to, const uint16_t* from, int top) {
    for (int i = 0; i <= top; i += 8) memcpy(to + i, from + i, 8 * sizeof(uint16_t));
}

static void rotate_after_commit() {
    // previous <- state, state <- next; the old previous buffer becomes the
    // next stack, which step 5 refills from the temporary stack.
    uint16_t* old_previous = zp_prev_stack;
    zp_prev_stack = zp_state_stack;
    zp_prev_top = zp_state_top;
    zp_state_stack = zp_next_stack;
    zp_state_top = zp_next_top;
    zp_next_stack = old_previous;
}

// Consumes a nonterminal that the recovery placed in the current token
// through its goto, without deferred actions.
static bool consume_placed_nonterminal() {
    int symbol = zp_current->kind - zp_tables.symbol_count;
    int target = zp_goto_lookup(zp_state_stack[zp_state_top], symbol);
    while (is_reduce(target)) {
        zp_state_top = static_cast<short>(zp_state_top - (zp_tables.rule_length[target] - 1));
        if (zp_state_top < 0) return false;
        target = zp_goto_lookup(zp_state_stack[zp_state_top], lhs_of(target));
    }
    if (zp_state_top >= zp_stack_capacity - 2 && !zp_grow_stacks()) return false;
    zp_state_stack[++zp_state_top] = static_cast<uint16_t>(target);
    zp_consume_current();
    return true;
}

// Applies the reductions that the token's kind triggers in the state at
// position *top + 1 of the temporary stack, recording them, and returns the
// action that follows them; *top is the temporary top and *lowest the lowest
// position changed. Inlined at both calls so that the tops stay in registers
// instead of going through memory at every reduction.
static inline __attribute__((always_inline)) int
reduce_on_temporary(const Token_* token, int action_value, int* top, int* lowest, bool* ok) {
    while (is_reduce(action_value)) {
        int rule = action_value;
        int target;
        for (;;) {
            *top -= zp_tables.rule_length[rule] - 1;
            int below = *top;
            if (below < 0) return zp_tables.error_action;  // only a damaged configuration pops the start
            record_reduction(rule, below + 1, token);
            target = zp_goto_lookup(zp_temp_stack[below], lhs_of(rule));
            if (!is_reduce(target)) break;
            rule = target;
        }
        if (*top >= zp_stack_capacity - 2 && !zp_grow_stacks()) {
            *ok = false;
            return zp_tables.error_action;
        }
        if (*top < *lowest) *lowest = *top;
        zp_temp_stack[*top + 1] = static_cast<uint16_t>(target);
        action_value = action_of(target, token->kind, token);
    }
    return action_value;
}

// On an error: whether the token, at its first look in the configuration,
// is read as its fallback (fallback.h); its kind is then changed in place.
// Three kinds after it are as many as the decision reads.
static bool __attribute__((noinline)) reads_as_fallback(const uint16_t* states, int top, Token_* token) {
    if (zp_fallback_of(token->kind) == 0 || zp_fallback_barred(token->kind, token)) return false;
    short kinds[3];
    int count = 0;
    for (const Token_* next = token->next; next != nullptr && count < 3; next = next->next) kinds[count++] = next->kind;
    const bool next_barred = token->next != nullptr && zp_fallback_barred(token->next->kind, token->next);
    int read = -1;
    const int kind = zp_reading(ZpStackView{states, top}, token->kind, kinds, count, next_barred, &read);
    if (kind == token->kind) return false;
    token->kind = static_cast<short>(kind);
    return true;
}

// After an error on the token after the current one: whether the current
// token, or else the token after it, is read as its fallback, each decided
// at its first look (the current token's first, whose next token this is).
// Its pass is then made again from the committed configuration, without the
// current token's shift and what it recorded.
static bool __attribute__((noinline)) fallback_read(Token_* after) {
    if (!reads_as_fallback(zp_state_stack, zp_state_top, zp_current) &&
        !reads_as_fallback(zp_next_stack, zp_next_top, after))
        return false;
    zp_frames_rewind(false);
    return true;
}

static void end_of_parse_actions() {
    for (int i = 0; i < FRAMES; ++i) {
        perform_frame(performing);
        advance_frames();
    }
}

// The main loop. Each pass starts from the committed configuration (the
// state stack, the states before the current token) and applies the
// reductions the current token triggers on a temporary copy; an error goes
// to the recovery, accept ends the parse. Otherwise the token is shifted
// (recorded in the frames, which performs the frame three tokens behind),
// the temporary stack becomes the next stack, a shift-reduce is reduced on
// it, and the token after the current one is looked at on a new temporary
// copy. An error found there goes to the recovery with the next stack still
// valid, before the current token is committed; otherwise the current token
// is consumed, the stacks rotate (previous <- state <- next) and the pass
// goes on with the looked-at action, without a fresh copy. After a repair
// the recording frame starts empty, and a nonterminal the repair placed in
// the input is entered through its goto. Before an error goes to the
// recovery, a token that is read as its fallback there has its pass made
// again.
void parser(void) {
    if (!allocate_parse_storage()) {
        exitprs();
        free_states();
        return;
    }
    start_ring();
    reset_frames();
    zp_state_top = 0;
    zp_state_stack[0] = zp_tables.start_state;
    zp_prev_top = zp_next_top = -1;

    bool accepted = false;
    bool storage_ok = true;
    bool gave_up = false;  // the recovery found no repair at the end of the input
    while (!accepted && storage_ok) {
        // A fresh pass from the committed configuration.
        zp_prev_top = -1;
    pass_again:
        // The same after a token was read as its fallback: as if it had been
        // from the start, so the previous stack stays.
        zp_next_top = -1;
        current_shift_recorded = false;
        zp_set_location(zp_state_top, zp_current);
        copy_stack(zp_temp_stack, zp_state_stack, zp_state_top);
        int top = zp_state_top - 1;  // temporary top: the position below the current state
        int lowest = zp_state_top;
        int act = action_of(zp_state_stack[zp_state_top], zp_current->kind, zp_current);
        act = reduce_on_temporary(zp_current, act, &top, &lowest, &storage_ok);
        if (!storage_ok) break;

        if (act == zp_tables.error_action) {
            if (reads_as_fallback(zp_state_stack, zp_state_top, zp_current)) {
                // The pass again, without what the token recorded.
                zp_frames_empty_recording();
                goto pass_again;
            }
            if (!zp_recover()) {
                gave_up = true;
                break;
            }
            goto resume;
        }
        if (act == zp_tables.accept_action) {
            accepted = true;
            break;
        }

        for (;;) {
            // Shift the current token.
            bool shift_reduce = act > zp_tables.error_action;
            record_shift(zp_current, top + 2);
            current_shift_recorded = true;
            perform_frame(performing);
            if (!shift_reduce) advance_frames();

            // The next stack is the temporary one up to the state in which
            // the token is shifted. Up to the push this works on locals (the
            // stores through the stacks could otherwise alias them) and
            // publishes the next top once.
            const Token_* current = zp_current;
            uint16_t* next_stack = zp_next_stack;
            int next_top = top + 1;
            copy_stack(next_stack, zp_temp_stack, next_top);
            unsigned location = current->location;
            const char* text = current->text;
            for (int p = lowest + 1; p <= next_top; ++p) {
                zp_location_stack[p] = location;
                zp_location_text[p] = text;
            }

            // The reductions of a shift-reduce, on the next stack.
            int entered = act;
            if (shift_reduce) {
                int rule = act - zp_tables.error_action;
                for (;;) {
                    next_top -= zp_tables.rule_length[rule] - 1;
                    if (next_top < 0) next_top = 0;
                    record_reduction(rule, next_top + 1, current->next);
                    entered = zp_goto_lookup(next_stack[next_top], lhs_of(rule));
                    if (!is_reduce(entered)) break;
                    rule = entered;
                }
                advance_frames();
                if (next_top < lowest) lowest = next_top;
            }

            // Push the state entered.
            zp_next_top = static_cast<short>(next_top);
            if (next_top >= zp_stack_capacity - 2) {
                if (!zp_grow_stacks()) {
                    storage_ok = false;
                    break;
                }
                next_stack = zp_next_stack;
            }
            next_stack[++next_top] = static_cast<uint16_t>(entered);
            zp_next_top = static_cast<short>(next_top);
            top = next_top - 1;
            lowest = top;
            zp_temp_stack[next_top] = static_cast<uint16_t>(entered);

            // Look ahead at the token after the current one.
            Token_* after = zp_current->next;
            int next_act = action_of(entered, after->kind, after);
            next_act = reduce_on_temporary(after, next_act, &top, &lowest, &storage_ok);
            if (!storage_ok) break;

            if (__builtin_expect(next_act == zp_tables.error_action, 0) && fallback_read(after)) goto pass_again;

            // An error on the next token is found before the current
            // one is committed.
            if (next_act == zp_tables.error_action) {
                if (!zp_recover()) {
                    gave_up = true;
                    goto finished;
                }
                goto resume;
            }

            // Commit the current token.
            consume_current();
            rotate_after_commit();
            zp_set_location(zp_state_top, zp_current);
            if (next_act == zp_tables.accept_action) {
                accepted = true;
                break;
            }
            act = next_act;
        }
        continue;

    resume:
        // After a repair: the recording frame starts empty, and a nonterminal
        // placed in the input is entered through its goto.
        zp_frames_empty_recording();
        if (zp_current->kind > zp_tables.symbol_count && !consume_placed_nonterminal()) storage_ok = false;
    }

finished:
    // What was parsed before a repair that could not be found stands: the
    // statements it completed reach the host, and nothing more of the one
    // it could not finish.
    if (gave_up) zp_frames_drop_unfinished();
    if (accepted || gave_up) end_of_parse_actions();
    // A parse stopped for want of stack or storage has not read its source
    // to the end: say where it stopped, so that the run cannot end as if the
    // whole source had been taken in.
    if (!storage_ok && zp_current != nullptr)
        errmsg(ZEB_SEVERITY_ERROR, ZEB_MSG_PARSING_TERMINATED, 0, zp_current->location, zp_current);
    exitprs();
    free_states();
}
