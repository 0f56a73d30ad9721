// Secondary recovery: repairs that span several tokens or stack entries
// (a misplaced construct, a deleted sequence, a sequence replaced by a
// nonterminal, scopes completed after deletions or at the end of the input),
// and the panic steps that skip input when nothing else helps.
#include <string.h>

#include "parser/recovery_internal.h"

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
}  // namespace

static SecondaryRepair fix;
static SecondaryRepair misplaced;
static int last_index = 1;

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

static int check_to_last(const uint16_t* states, int top, int symbol, int position) {
    int d = zr_parse_check(states, top, symbol, position);
    return d == ZR_MAX_DISTANCE ? last_index : d;
}

static bool misplacement_search(const uint16_t* states, int top) {
    bool changed = false;
    uint32_t remembered = zr_buffer[1]->location;
    int stack_deletions = 0;
    for (int q = top - 1; q >= 0; --q) {
        if (zp_location_stack[q] < remembered) ++stack_deletions;
        remembered = zp_location_stack[q];
        int d = check_to_last(states, q, zr_kinds[1], 2);
        if (d > ZR_MIN_DISTANCE &&
            d - stack_deletions > misplaced.distance - misplaced.deletions) {
            misplaced.stack_position = q;
            misplaced.distance = d;
            misplaced.deletions = stack_deletions;
            changed = true;
        }
    }
    return changed;
}

static bool sequence_search(const uint16_t* states, int top) {
    bool changed = false;
    uint32_t remembered = zr_buffer[1]->location;
    int stack_deletions = 0;
    for (int q = top; q >= 0 && fix.deletions >= stack_deletions; --q) {
        if (zp_location_stack[q] < remembered) ++stack_deletions;
        remembered = zp_location_stack[q];
        const int16_t* candidates =
            &zp_nonterminal_candidates[zp_nonterminal_candidates_start[zr_state_number(states[q])]];
        for (int i = 1; i <= last_index - 2 && fix.deletions >= stack_deletions + i - 1; ++i) {
            // Positions 1 .. i - 1 deleted.
            int d = check_to_last(states, q, zr_kinds[i], i + 1);
            if (d - i + 1 > ZR_MIN_DISTANCE) {
                int k = stack_deletions + i - 1;
                int gain = fix.distance - fix.deletions;
                if (k < fix.deletions || d - k > gain || (fix.code == ZR_SECONDARY && d - k == gain)) {
                    fix.code = ZR_DELETION;
                    fix.distance = d;
                    fix.stack_position = q;
                    fix.buffer_position = i;
                    fix.deletions = k;
                    changed = true;
                }
            }
            // The same stretch replaced by a nonterminal.
            for (const int16_t* n = candidates; *n != 0; ++n) {
                int s = ZP_SYMBOL_COUNT + *n;
                d = check_to_last(states, q, s, i);
                if (d - i + 1 > ZR_MIN_DISTANCE) {
                    int k = stack_deletions + i - 1;
                    if (k < fix.deletions || d - k > fix.distance - fix.deletions) {
                        fix.code = ZR_SECONDARY;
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

static void report_secondary() {
    const uint16_t* S = zp_state_stack;
    switch (fix.code) {
    case ZR_DELETION:
    case ZR_MISPLACED:
    case ZR_SECONDARY: {
        int name = fix.code == ZR_SECONDARY
                       ? zr_nonterminal_name(S[fix.stack_position], fix.symbol, fix.buffer_position)
                       : zr_name_index(ZP_ERROR_TERMINAL);
        errmsg(0, static_cast<unsigned char>(fix.code), static_cast<short>(name),
               zp_location_stack[fix.stack_position], zr_buffer[fix.buffer_position - 1]);
        zp_state_top = static_cast<short>(fix.stack_position);
        break;
    }
    case ZR_SCOPE: {
        Token_* end = zr_buffer[0];
        if (zp_state_top > fix.stack_position) {
            uint32_t start = zp_location_stack[fix.stack_position];
            errmsg(0, ZR_DELETION, static_cast<short>(zr_name_index(ZP_ERROR_TERMINAL)), start, end);
            end->location = start;
        }
        for (int d = 0; d <= zr_scope_depth; ++d)
            errmsg(0, ZR_SCOPE, static_cast<short>(-zp_scope_index[d]),
                   zp_location_stack[zp_scope_position[d]], end);
        zp_state_top = zp_scope_position[zr_scope_depth];
        break;
    }
    default:
        break;
    }
}

bool zr_secondary_phase() {
    fix = SecondaryRepair();
    misplaced = SecondaryRepair();
    int next_last_index = 1;
    if (zp_next_top != -1) {
        fill_from_current();
        next_last_index = last_index = compute_last_index();
        uint32_t saved = zp_location_stack[zp_next_top];
        zp_location_stack[zp_next_top] = zr_buffer[1]->location;
        misplaced.deletions = zp_next_top;
        if (misplacement_search(zp_next_stack, zp_next_top)) {
            misplaced.distance += 1;
            misplaced.found_on = FOUND_NEXT;
        }
        fix.deletions = zp_next_top + ZR_BUFFER_SIZE - 1;
        if (sequence_search(zp_next_stack, zp_next_top)) {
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
    if (misplacement_search(zp_state_stack, zp_state_top)) misplaced.found_on = FOUND_STATE;
    if (sequence_search(zp_state_stack, zp_state_top)) fix.found_on = FOUND_STATE;

    if (misplaced.distance > ZR_MIN_DISTANCE &&
        (misplaced.deletions <= fix.deletions ||
         misplaced.distance - misplaced.deletions >= fix.distance - fix.deletions)) {
        fix.code = ZR_MISPLACED;
        fix.stack_position = misplaced.stack_position;
        fix.distance = misplaced.distance;
        fix.deletions = misplaced.deletions;
        fix.found_on = misplaced.found_on;
        fix.buffer_position = 1;
    }

    if (fix.found_on == FOUND_NEXT) {
        memcpy(zp_state_stack, zp_next_stack, (zp_next_top + 1) * sizeof(uint16_t));
        zp_state_top = zp_next_top;
        fill_from_current();
        zp_location_stack[zp_state_top] = zr_buffer[1]->location;
        last_index = next_last_index;
    }

    // A scope completed after the deleted stretch.
    if (fix.code == ZR_DELETION || fix.code == ZR_SECONDARY) {
        zr_scope_distance = 0;
        for (int b = 2; b <= fix.buffer_position && fix.code != ZR_SCOPE; ++b) {
            zr_scope_buffer_position = b;
            zr_scope_trial(zp_state_stack, zp_state_top);
            int j = zr_scope_distance == ZR_MAX_DISTANCE ? last_index : zr_scope_distance;
            int k = b - 1;
            if (j - k > ZR_MIN_DISTANCE && j - k > fix.distance - fix.deletions) {
                fix.code = ZR_SCOPE;
                fix.symbol = ZP_SYMBOL_COUNT + zp_scope_lhs[zp_scope_index[zr_scope_depth]];
                fix.stack_position = zp_state_top;
            }
        }
    }

    // A scope completed at the end of the input.
    if (fix.code == 0 && zr_kinds[last_index] == ZP_END_OF_INPUT) {
        zr_scope_buffer_position = last_index;
        zr_scope_distance = 0;
        for (int t = zp_state_top; t >= 0 && fix.code == 0; --t) {
            zr_scope_trial(zp_state_stack, t);
            if (zr_scope_distance > 0) {
                fix.code = ZR_SCOPE;
                fix.stack_position = t;
                fix.symbol = ZP_SYMBOL_COUNT + zp_scope_lhs[zp_scope_index[zr_scope_depth]];
            }
        }
    }

    if (fix.code == 0) return false;

    // What is parsed again from the state stack must not reach the semantic
    // layer twice.
    if (fix.found_on != FOUND_NEXT) zp_frames_rewind(false);

    report_secondary();

    if (fix.code == ZR_SCOPE) fix.buffer_position = 1;
    int b = fix.buffer_position;
    // The buffer starts at the current token when the repair was found on
    // the next stack: that token counts as consumed.
    int consumed = (fix.found_on == FOUND_NEXT ? 1 : 0) + b - 1;
    Token_ record = *zr_buffer[b - 1];
    Token_* tail = zr_buffer[b];
    zr_consume(consumed);
    if (fix.code == ZR_DELETION || fix.code == ZR_MISPLACED) {
        zr_place(nullptr, 0, tail);
    } else {
        record.kind = static_cast<short>(fix.symbol);
        zr_place(&record, 1, tail);
    }
    return true;
}

void zr_panic_steps() {
    uint32_t start = zp_current->location;
    while (zr_kinds[ZR_BUFFER_SIZE - 1] != ZP_END_OF_INPUT) {
        Token_* tail = zr_buffer[ZR_PANIC_STEP + 1];
        zr_consume(ZR_PANIC_STEP);
        zp_current = tail;
        zr_fill_buffer(zp_previous);
        if (zr_secondary_phase()) return;
    }
    int i = 0;
    for (int p = ZR_BUFFER_SIZE - 1; p >= 0; --p)
        if (zr_kinds[p] != ZP_END_OF_INPUT) {
            i = p;
            break;
        }
    errmsg(0, ZR_DELETION, static_cast<short>(zr_name_index(zp_previous->kind)), start,
           zr_buffer[i]);
    // The parse resumes from the state stack at the end of the input.
    zp_frames_rewind(false);
    zr_consume(i);
}
