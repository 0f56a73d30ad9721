// Scope recovery: completes unfinished constructs (a call without its closing
// parenthesis, a BETWEEN without AND, ...) as a whole. A scope that alone
// does not get the parse far enough is entered and the search goes on for an
// enclosing one; the state-seen lists keep every (position, state) pair to a
// single try per top-level trial, which bounds that search.
#include <string.h>

#include "parser/recovery_internal.h"
#include "support/memory.h"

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
struct Search {
    ZrScopes& scopes;
    bool stopped;
};
}  // namespace

// True when the state was already tried at the position; records it if not.
// A node that cannot be had stops the whole trial.
static bool already_seen(Search& search, int position, int state) {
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
static bool take_lookahead(Search& search, ZrTrial& trial, int terminal, int* lowest) {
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

static void trial_at_depth(Search& search, uint16_t* states, int top, int depth) {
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
    Search search{scopes, false};
    trial_at_depth(search, states, top, 0);
    scopes.index = scope_index;
    scopes.position = scope_position;
    pool_reset(top);
}

int ZrScopes::entered_symbol() const {
    return zp_tables.symbol_count + zp_tables.scope_lhs[index[depth]];
}
