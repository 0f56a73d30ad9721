// Scope recovery: completes unfinished constructs (a call without its closing
// parenthesis, a BETWEEN without AND, ...) as a whole. A scope that alone
// does not get the parse far enough is entered and the search goes on for an
// enclosing one; the state-seen lists keep every (position, state) pair to a
// single try per top-level trial, which bounds that search.
//
// On a deep stack (unclosed parentheses, statement after statement) that
// search goes down the whole stack at every recovery. What it finds below a
// position depends only on the stack below it and on the first few buffered
// kinds, and the stack below the part the parse changed since the last
// recovery is the same: so the regions where nothing is found are kept from
// one trial to the next (region summaries, below) and skipped when met again.
#include <string.h>

#include "parser/recovery_internal.h"
#include "support/memory.h"

namespace {
// How far a node's exploration has got, in its state-seen node.
enum NodeStatus : uint8_t {
    EXPLORING,  // on the way down: its calls have not all returned
    BARREN,     // explored: nothing below it can be found (see Summary)
    OTHER       // explored, with a result or one that cannot be kept
};
}  // namespace

struct ZpStateSeen {
    uint16_t state;
    uint8_t status;
    int16_t furthest;  // BARREN: as Summary::key ends
    int32_t length;    // BARREN: as Summary::length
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

// ---------------------------------------------------------------------------
// Region summaries (with the other results kept with the stack,
// stack_memo.cpp).
//
// A node of the search is a stack position t with a state e in it (the
// configuration's own, or the state a completed scope entered). Its local
// work (the scopes' lookahead trials, prefix matches and parse checks, and
// the nodes it calls) reads the stack at positions below t, which it never
// changes, and the buffered kinds from the scope buffer position b on. A
// node is barren when every scope that applies there gets no further than
// the token after b (so it calls the node of the enclosing scope and records
// nothing, whatever distance is to be beaten) and every node it calls is
// barren. Then nothing can be found anywhere below it, as long as the stack
// below t is the same and the buffer holds the same kinds from b on, as far
// as its region read them: the summary keeps those kinds, and the longest
// chain of calls in the region, which bounds how deep the trial nests there.
//
// Skipping a barren node changes nothing but which nodes are marked as
// tried: a barren region's nodes are all barren, and a node marked or not
// finds nothing there. Only the nesting limit (a trial nested as deep as
// the stack capacity stops) could tell the difference: a summary is taken
// only where its region cannot reach that limit, and a trial that would
// need one deeper, or that meets the limit after a skip, is made again
// without summaries.
namespace {
enum {
    SUMMARY_KEY = 6,                // kinds a summary keeps, from b on
    SUMMARIES_PER_POSITION = 32,
    SUMMARY_LAST_POSITION = ZR_MEMO_LAST_POSITION
};
struct Summary {
    uint16_t state;
    uint8_t key_length;
    int32_t length;
    short key[SUMMARY_KEY];
};
struct SummaryList {
    Summary* items;
    int count;
    int allocated;
};
}  // namespace

static SummaryList* summaries = nullptr;  // per position, sized with the stacks
static int summarised_top = -1;  // highest position holding summaries

static void drop_found_above(int position);

void zr_scope_summaries_drop_above(int position) {
    for (int t = summarised_top; t > position; --t) summaries[t].count = 0;
    if (summarised_top > position) summarised_top = position;
    drop_found_above(position);
}

static bool key_matches(const Summary& s, int b) {
    for (int k = 0; k < s.key_length; ++k)
        if (zr_kinds[b + k] != s.key[k]) return false;
    return true;
}

static const Summary* find_summary(int position, int state, int b) {
    if (position > summarised_top) return nullptr;
    const SummaryList& list = summaries[position];
    for (int i = 0; i < list.count; ++i)
        if (list.items[i].state == state && key_matches(list.items[i], b)) return &list.items[i];
    return nullptr;
}

// False when it cannot be kept (then the node does not count as barren).
static bool keep_summary(int position, int state, int b, int furthest, int length) {
    int key_length = furthest - b + 1;
    if (key_length > SUMMARY_KEY || position >= capacity) return false;
    SummaryList& list = summaries[position];
    if (list.count == list.allocated) {
        if (list.allocated == SUMMARIES_PER_POSITION) return false;
        int grown = list.allocated == 0 ? 4 : list.allocated * 2;
        Summary* items = static_cast<Summary*>(zp_realloc(list.items, grown * sizeof(Summary)));
        if (items == nullptr) return false;
        list.items = items;
        list.allocated = grown;
    }
    Summary& s = list.items[list.count++];
    s.state = static_cast<uint16_t>(state);
    s.key_length = static_cast<uint8_t>(key_length);
    s.length = length;
    for (int k = 0; k < key_length; ++k) s.key[k] = zr_kinds[b + k];
    if (position > summarised_top) summarised_top = position;
    return true;
}

// ---------------------------------------------------------------------------
// Found paths.
//
// A node met freely, where below its stack position only barren nodes have
// been tried in the trial (those find nothing wherever they are met, so
// whether they are marked makes no difference), is searched as in a trial
// of its own: what it finds depends only on the stack below it, on the
// buffered kinds from b on, on b and on the distance to beat. When it finds
// a completion, the trial ends with it, and the scopes completed on the way
// down are recorded from its depth on. Such a node keeps what it found: the
// scope and stack position it recorded, the node it recorded them through
// (kept alike, as a link of the same path, however that one was met), the
// distance and the depth of the completion below it, and how deep the
// search below it can nest (barren regions met counted by their longest
// chains). A later trial on the same stack below, the same buffer and the
// same distance to beat that meets the node freely, not so deep that the
// nesting limit would be met below it, takes the path at once: on a deep
// stack of unclosed parentheses whose completion lies at the bottom, the way
// down is not searched again at every recovery.
namespace {
enum { FOUND_PER_POSITION = 16, TRIAL_KEYS = 64 };
// The buffer a trial searched: its scope buffer position, the distance to
// beat and the kinds from there on.
struct TrialKey {
    int b;
    int distance;
    short kinds[ZR_BUFFER_SIZE];
};
struct Found {
    uint16_t state;
    uint8_t key;
    bool entry;         // found freely: a trial may take the path here
    int16_t scope;      // recorded at this node's depth
    int16_t position;
    int32_t below;      // the link recorded through, -1 when the completion is here
    int32_t found_depth;  // of the completion, from this node's depth
    int32_t nesting;    // the deepest call below, from this node's depth
    int16_t distance;   // found
};
struct FoundList {
    Found items[FOUND_PER_POSITION];
    int count;
};
}  // namespace

static FoundList** found_at = nullptr;  // per position, taken when first kept
static int found_top = -1;              // highest position holding paths
static TrialKey* trial_keys = nullptr;
static int trial_key_count = 0;

static void drop_found_above(int position) {
    for (int t = found_top; t > position; --t)
        if (found_at[t] != nullptr) found_at[t]->count = 0;
    if (found_top > position) found_top = position;
}

static void drop_all_found() {
    drop_found_above(-1);
    trial_key_count = 0;
}

// The key of the trial about to be made, -1 when none can be kept.
static int trial_key(int b, int distance) {
    if (trial_keys == nullptr) {
        trial_keys = static_cast<TrialKey*>(zp_malloc(TRIAL_KEYS * sizeof(TrialKey)));
        if (trial_keys == nullptr) return -1;
    }
    const size_t bytes = (ZR_BUFFER_SIZE - b) * sizeof(short);
    for (int k = 0; k < trial_key_count; ++k)
        if (trial_keys[k].b == b && trial_keys[k].distance == distance &&
            memcmp(trial_keys[k].kinds, &zr_kinds[b], bytes) == 0)
            return k;
    if (trial_key_count == TRIAL_KEYS) drop_all_found();
    TrialKey& key = trial_keys[trial_key_count];
    key.b = b;
    key.distance = distance;
    memcpy(key.kinds, &zr_kinds[b], bytes);
    return trial_key_count++;
}

static int32_t link_of(int position, int slot) { return position * FOUND_PER_POSITION + slot; }
static const Found& found_of(int32_t link) {
    return found_at[link / FOUND_PER_POSITION]->items[link % FOUND_PER_POSITION];
}

static const Found* find_found_entry(int position, int state, int key) {
    if (key < 0 || position > found_top || found_at[position] == nullptr) return nullptr;
    const FoundList& list = *found_at[position];
    for (int i = 0; i < list.count; ++i)
        if (list.items[i].entry && list.items[i].state == state && list.items[i].key == key)
            return &list.items[i];
    return nullptr;
}

// The link of the kept node, -1 when it cannot be kept.
static int32_t keep_found(int position, const Found& found) {
    if (position >= capacity) return -1;
    if (found_at[position] == nullptr) {
        found_at[position] = static_cast<FoundList*>(zp_calloc(1, sizeof(FoundList)));
        if (found_at[position] == nullptr) return -1;
    }
    FoundList& list = *found_at[position];
    if (list.count == FOUND_PER_POSITION) return -1;
    list.items[list.count] = found;
    if (position > found_top) found_top = position;
    return link_of(position, list.count++);
}

// ---------------------------------------------------------------------------
// Storage.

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
              zp_grow_zeroed(state_seen, capacity, stack_capacity) &&
              zp_grow_zeroed(summaries, capacity, stack_capacity) &&
              zp_grow_zeroed(found_at, capacity, stack_capacity) && zr_memo_grow(stack_capacity);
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
    if (summaries != nullptr)
        for (int t = 0; t < capacity; ++t) zp_free(summaries[t].items);
    zp_free(summaries);
    summaries = nullptr;
    summarised_top = -1;
    if (found_at != nullptr)
        for (int t = 0; t < capacity; ++t) zp_free(found_at[t]);
    zp_free(found_at);
    found_at = nullptr;
    found_top = -1;
    zp_free(trial_keys);
    trial_keys = nullptr;
    trial_key_count = 0;
    zr_memo_free();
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

// ---------------------------------------------------------------------------
// The trial.

namespace {
// One top-level scope trial: its result, and whether it had to stop.
struct Search {
    ZrScopes& scopes;
    bool stopped;
    bool summarising;    // summaries and paths are taken and kept
    bool skipped;        // a barren node was skipped
    bool unsure;         // a summary was too deep to take, or the nesting limit was met
    int key = -1;        // of the paths (-1: none kept)
    int lowest_open = 1 << 30;  // the lowest position of a node marked and not barren
    int deepest = 0;     // the deepest call so far, or the deepest a skipped region can call
};

// What a node's exploration tells the node that called it.
struct Explored {
    bool barren;
    int length;    // the longest chain of calls from it
    int furthest;  // the furthest buffer position its region read
    int32_t found = -1;  // the link of the path it found, when kept
};
const Explored kNotBarren = {false, 0, 0, -1};
}  // namespace

static ZpStateSeen* find_seen(int position, int state) {
    for (ZpStateSeen* node = state_seen[position]; node != nullptr; node = node->next)
        if (node->state == state) return node;
    return nullptr;
}

// Marks the state as tried at the position. A node that cannot be had stops
// the whole trial.
static ZpStateSeen* mark_seen(Search& search, int position, int state) {
    ZpStateSeen* node = take_node();
    if (node == nullptr) {  // no pool at all: nothing to try
        search.stopped = true;
        return nullptr;
    }
    node->state = static_cast<uint16_t>(state);
    node->status = EXPLORING;
    if (position < search.lowest_open) search.lowest_open = position;
    node->next = state_seen[position];
    state_seen[position] = node;
    return node;
}

// Processes the scope's lookahead terminal on a trial copy of the
// configuration; returns false when it ends in error. *lowest receives the
// lowest position a goto was taken from, *furthest the furthest buffer
// position a lookahead row read.
static bool take_lookahead(Search& search, ZrTrial& trial, int terminal, int* lowest, int* furthest,
                           int* highest) {
    int b = search.scopes.buffer_position;
    int act = zr_lookup_noting(trial.at(trial.top), terminal, b, furthest);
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
        if (trial.top > *highest) *highest = trial.top;
        act = zr_lookup_noting(trial.at(trial.top), terminal, b, furthest);
    }
    return act != zp_tables.error_action;
}

// ---------------------------------------------------------------------------
// The scopes a node passes to its parse checks.
//
// Of the scopes tried at a node, few get past the lookahead trial, the
// prefix and the state set, and which ones do depends only on the node's
// state and the stack entries that those reads reach below it, as long as
// no lookahead row reads the buffer and no read reaches the bottom of the
// stack or its capacity. The same (state, entries) pair comes back at every
// trial on an unchanged stack, and at every level of a nest of the same
// construct: so the scopes that pass, with the depth of their prefix, are
// kept per state, keyed by those entries, and the loop over all scopes is
// made once per pair.
namespace {
enum { PASS_WINDOW = 16, PASS_MOST = 6, PASS_ENTRIES = 8 };
static_assert(ZP_ANY_SCOPE_COUNT <= 256, "a kept scope index is one byte");
struct PassList {
    uint8_t window;  // stack entries below the node the reads reached; 0: unused entry
    uint8_t count;
    uint8_t growth;  // how far above the node a lookahead trial's stack grew
    uint16_t below[PASS_WINDOW];  // those entries, the nearest first
    uint8_t scope[PASS_MOST];
    uint8_t depth[PASS_MOST];  // the node's position minus the scope's prefix position
};
struct PassLists {
    PassList entry[PASS_ENTRIES];
    uint8_t next;         // the one to replace
    uint32_t generation;  // of the action table the entries are of
};
// What a node's loop over the scopes learnt, while it goes.
struct PassRecord {
    bool keepable = true;
    int lowest_read;  // the lowest stack position read
    int highest = 0;  // the highest a lookahead trial's stack reached
    int count = 0;
    uint8_t scope[PASS_MOST];
    uint8_t depth[PASS_MOST];
};
}  // namespace

static PassLists pass_lists[ZP_ANY_STATE_COUNT + 1];
// Lists of another generation are empty: a new one begins with each change
// of the action table, so that nothing is cleared in advance.
static uint32_t pass_generation = 0;
static const uint16_t* pass_lists_of = nullptr;

// The state's lists, emptied when they are of an earlier generation.
static PassLists& passes_of(int state) {
    if (pass_lists_of != zp_tables.action) {
        pass_lists_of = zp_tables.action;
        ++pass_generation;
    }
    PassLists& lists = pass_lists[zr_state_number(state)];
    if (lists.generation != pass_generation) {
        memset(&lists, 0, sizeof lists);
        lists.generation = pass_generation;
    }
    return lists;
}

static const PassList* find_passes(const uint16_t* states, int top) {
    PassLists& lists = passes_of(states[top]);
    for (const PassList& list : lists.entry) {
        // Nowhere near the stack's bottom or its capacity, where the reads'
        // outcome depends on the position.
        if (list.window == 0 || top - list.window < zp_tables.max_rule_length ||
            top + list.growth >= zp_stack_capacity - 2)
            continue;
        bool same = true;
        for (int k = 0; same && k < list.window; ++k) same = list.below[k] == states[top - 1 - k];
        if (same) return &list;
    }
    return nullptr;
}

static void keep_passes(const uint16_t* states, int top, const PassRecord& record) {
    const int window = top - record.lowest_read;
    const int growth = record.highest - top;
    if (!record.keepable || window < 1 || window > PASS_WINDOW || record.lowest_read < zp_tables.max_rule_length ||
        growth > UINT8_MAX)
        return;
    PassLists& lists = passes_of(states[top]);
    PassList& list = lists.entry[lists.next];
    lists.next = static_cast<uint8_t>((lists.next + 1) % PASS_ENTRIES);
    list.window = static_cast<uint8_t>(window);
    list.count = static_cast<uint8_t>(record.count);
    list.growth = static_cast<uint8_t>(growth < 0 ? 0 : growth);
    for (int k = 0; k < window; ++k) list.below[k] = states[top - 1 - k];
    memcpy(list.scope, record.scope, sizeof list.scope);
    memcpy(list.depth, record.depth, sizeof list.depth);
}

// Position j below the scope's prefix, or -1 when the prefix does not match
// the accessing symbols of the trial's stack; *lowest_read is lowered to the
// lowest position read, and *bottom tells a -1 for reaching the bottom of
// the stack, which depends on the position.
static int match_prefix_reading(const ZrTrial& trial, int scope, int* lowest_read, bool* bottom) {
    int position = trial.top;
    for (const int16_t* s = &zp_tables.scope_prefix[zp_tables.scope_prefix_start[scope]]; *s != 0; ++s) {
        if (position < 1) {
            *bottom = true;
            return -1;
        }
        if (position < *lowest_read) *lowest_read = position;
        if (zr_accessing_symbol(trial.at(position)) != *s) return -1;
        --position;
    }
    if (position < *lowest_read) *lowest_read = position;
    return position;
}

static Explored trial_at_depth(Search& search, uint16_t* states, int top, int depth) {
    ZrScopes& scopes = search.scopes;
    // Each depth records its scope in arrays of the stack capacity; a nesting
    // deeper than that ends the trial as a stack reaching its capacity does.
    if (depth >= capacity) {
        search.stopped = true;
        search.unsure = true;
        return kNotBarren;
    }
    if (depth > search.deepest) search.deepest = depth;
    const int state = states[top];
    if (ZpStateSeen* seen = find_seen(top, state)) {
        if (seen->status != BARREN) return kNotBarren;
        // Left alone here, searched elsewhere in another trial: as deep as
        // its region can call.
        if (depth + seen->length - 1 > search.deepest) search.deepest = depth + seen->length - 1;
        return Explored{true, seen->length, seen->furthest};
    }
    const int open_before = search.lowest_open;
    const int b = scopes.buffer_position;
    // Only a buffer whose first kind is not the end of the input can leave a
    // node barren: there the first scope that applies is taken.
    const bool summarising =
        search.summarising && b <= SUMMARY_LAST_POSITION && zr_kinds[b] != ZP_END_OF_INPUT;
    if (summarising) {
        if (const Summary* summary = find_summary(top, state, b)) {
            if (depth + summary->length - 1 < capacity) {
                ZpStateSeen* node = mark_seen(search, top, state);
                if (node == nullptr) return kNotBarren;
                search.lowest_open = open_before;
                node->status = BARREN;
                node->length = summary->length;
                node->furthest = static_cast<int16_t>(b + summary->key_length - 1);
                search.skipped = true;
                if (depth + summary->length - 1 > search.deepest)
                    search.deepest = depth + summary->length - 1;
                return Explored{true, node->length, node->furthest};
            }
            search.unsure = true;
        }
    }
    // Met freely (below it only barren nodes are marked, which find nothing
    // wherever they are met): what it finds is what a trial of its own finds.
    const bool free = summarising && search.key >= 0 && open_before > top;
    if (free) {
        const Found* found = find_found_entry(top, state, search.key);
        if (found != nullptr && depth + found->nesting < capacity) {
            int d = depth;
            for (const Found* link = found;; link = &found_of(link->below), ++d) {
                scope_index[d] = link->scope;
                scope_position[d] = link->position;
                if (link->below < 0) break;
            }
            scopes.distance = found->distance;
            scopes.depth = depth + found->found_depth;
            if (depth + found->nesting > search.deepest) search.deepest = depth + found->nesting;
            Explored result = kNotBarren;
            result.found = static_cast<int32_t>(top * FOUND_PER_POSITION + (found - found_at[top]->items));
            return result;
        }
    }
    const int deepest_before = search.deepest;
    search.deepest = depth;
    ZpStateSeen* node = mark_seen(search, top, state);
    if (node == nullptr) return kNotBarren;
    int32_t found_below = -1;  // the kept path of the node the completion came through

    bool barren = summarising;
    int length = 1;
    int furthest = b - 1;
    // A copy: the nodes called below may replace the kept list.
    PassList kept_passes;
    const PassList* passes = find_passes(states, top);
    if (passes != nullptr) {
        kept_passes = *passes;
        passes = &kept_passes;
    }
    PassRecord record;
    record.lowest_read = top;
    record.highest = top;
    int next_pass = 0;
    bool looped = false;  // the loop tried every scope
    for (int i = 0; !search.stopped; ++i) {
        int j;
        if (passes != nullptr) {
            // The kept list names the scopes that pass, in order: the others
            // fail before anything is done for them.
            if (next_pass == passes->count) break;
            i = passes->scope[next_pass];
            j = top - passes->depth[next_pass];
            ++next_pass;
        } else {
            if (i >= zp_tables.scope_count) {
                looped = true;
                break;
            }
            ZrTrial trial(states, top);
            int lowest = top;
            int read_ahead = b - 1;  // a lookahead row reads the buffer
            const bool taken = take_lookahead(search, trial, zp_tables.scope_lookahead[i], &lowest,
                                              &read_ahead, &record.highest);
            if (read_ahead > furthest) furthest = read_ahead;
            if (read_ahead >= b || lowest <= 0 || search.stopped) record.keepable = false;
            if (lowest < record.lowest_read) record.lowest_read = lowest;
            if (!taken) continue;
            bool bottom = false;
            j = match_prefix_reading(trial, i, &record.lowest_read, &bottom);
            if (bottom) record.keepable = false;
            int mark = lowest < top ? lowest + 1 : top;
            if (j < 0 || j >= mark) continue;
            if (!in_state_set(i, states[j])) continue;
            if (record.count == PASS_MOST) {
                record.keepable = false;
            } else {
                record.scope[record.count] = static_cast<uint8_t>(i);
                record.depth[record.count] = static_cast<uint8_t>(top - j);
                ++record.count;
            }
        }

        int previous = scopes.distance;
        int lhs = zp_tables.scope_lhs[i];
        int read = b - 1;
        bool anywhere;
        int d = zr_parse_check_reads(states, j, zp_tables.symbol_count + lhs, b, &read, &anywhere);
        if (read > furthest) furthest = read;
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
                Explored inner = trial_at_depth(search, states, t, depth + 1);
                states[t] = saved;
                found_below = inner.found;
                if (!inner.barren) {
                    barren = false;
                } else {
                    if (inner.length + 1 > length) length = inner.length + 1;
                    if (inner.furthest > furthest) furthest = inner.furthest;
                }
            }
        } else {
            barren = false;
            if (d > scopes.distance) {
                scopes.distance = d;
                scopes.depth = depth;
            }
        }
        if (zr_kinds[b] == ZP_END_OF_INPUT && scopes.distance == previous) {
            scopes.depth = depth;
            scopes.distance = ZR_MAX_DISTANCE;
        }
        if (scopes.distance > previous) {
            scope_index[depth] = static_cast<int16_t>(i);
            scope_position[depth] = static_cast<int16_t>(j);
            barren = false;
            // The path down to the completion is kept when every node on it
            // is: the completion here, or below through a kept node.
            const bool here = scopes.depth == depth;
            if (summarising && search.key >= 0 && !search.stopped && (here || found_below >= 0)) {
                Found kept{};
                kept.state = static_cast<uint16_t>(state);
                kept.key = static_cast<uint8_t>(search.key);
                kept.entry = free;
                kept.scope = static_cast<int16_t>(i);
                kept.position = static_cast<int16_t>(j);
                kept.below = here ? -1 : found_below;
                kept.found_depth = scopes.depth - depth;
                kept.nesting = search.deepest - depth;
                kept.distance = static_cast<int16_t>(scopes.distance);
                Explored result = kNotBarren;
                result.found = keep_found(top, kept);
                if (search.deepest < deepest_before) search.deepest = deepest_before;
                node->status = OTHER;
                return result;
            }
            break;
        }
    }
    if (passes == nullptr && looped) keep_passes(states, top, record);
    if (search.deepest < deepest_before) search.deepest = deepest_before;
    if (barren && !search.stopped && keep_summary(top, state, b, furthest, length)) {
        search.lowest_open = open_before;  // its region is all barren
        node->status = BARREN;
        node->length = length;
        node->furthest = static_cast<int16_t>(furthest);
        return Explored{true, length, furthest};
    }
    node->status = OTHER;
    return kNotBarren;
}

void zr_scope_trial(uint16_t* states, int top, ZrScopes& scopes) {
    const int distance = scopes.distance;
    const int depth = scopes.depth;
    Search search{scopes, false, summaries != nullptr && zr_memo_take(states, top), false, false};
    const int b = scopes.buffer_position;
    if (search.summarising && b <= SUMMARY_LAST_POSITION && zr_kinds[b] != ZP_END_OF_INPUT &&
        found_at != nullptr && scopes.distance <= INT16_MAX)
        search.key = trial_key(b, scopes.distance);
    trial_at_depth(search, states, top, 0);
    if (search.skipped && search.unsure) {
        // Made again as it would go without the summaries; the paths kept in
        // the first go are not trusted.
        drop_all_found();
        pool_reset(top);
        scopes.distance = distance;
        scopes.depth = depth;
        Search again{scopes, false, false, false, false};
        trial_at_depth(again, states, top, 0);
    }
    scopes.index = scope_index;
    scopes.position = scope_position;
    pool_reset(top);
}

int ZrScopes::entered_symbol() const {
    return zp_tables.symbol_count + zp_tables.scope_lhs[index[depth]];
}
