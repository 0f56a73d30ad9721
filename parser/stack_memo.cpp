// What the recovery's searches learn about the deep part of a stack, kept
// from one recovery to the next. Between two recoveries the parse changes
// the stack only above the lowest position it popped to; on a deep stack
// (unclosed parentheses, statement after statement) the searches would
// otherwise go over the same entries below that at every recovery, with the
// same outcome.
//
// Everything kept here holds for one reference stack: the configuration the
// last search looked at. A search first compares its configuration with the
// reference, and what relied on an entry that differs is dropped.
//
// Ranges: a check on the stack cut back to a position q that takes the
// buffered tokens from position s on reads the stack up to q and the
// buffered kinds from s on, as far as it gets. A range at q is a run of
// kinds and the most tokens of them that a check from any position from 0
// to q gets through, with the positions that get through three or more
// when they are few: the searches that cut the stack back (the secondary
// check, the misplacement search) want at least three, and more than the
// best they have, so they stop going down the stack at a range and take
// what it says of the positions below. A range holds for any s at which its
// checks all stop before the maximum distance, which is where it was found.
#include <string.h>

#include "parser/recovery_internal.h"
#include "support/memory.h"

namespace {
enum { RANGES_PER_POSITION = 8 };
struct Range {
    uint8_t length;
    int8_t most;
    int8_t listed;
    int8_t distance[ZR_RANGE_LISTED];  // from s
    int16_t position[ZR_RANGE_LISTED];
    short kinds[ZR_MEMO_KEY];
};
struct RangeList {
    Range items[RANGES_PER_POSITION];
    uint8_t count;
    uint8_t next;  // the one to replace when the list is full
};
}  // namespace

static uint16_t* reference = nullptr;
static int reference_top = -1;
static RangeList** ranges = nullptr;  // per position, taken when first kept
static int ranged_top = -1;           // highest position holding ranges
static int capacity = 0;

bool zr_memo_grow(int stack_capacity) {
    if (stack_capacity <= capacity) return true;
    bool ok = zp_grow_zeroed(reference, capacity, stack_capacity) &&
              zp_grow_zeroed(ranges, capacity, stack_capacity);
    if (ok) capacity = stack_capacity;
    return ok;
}

void zr_memo_free() {
    if (ranges != nullptr)
        for (int q = 0; q < capacity; ++q) zp_free(ranges[q]);
    zp_free(ranges);
    zp_free(reference);
    ranges = nullptr;
    reference = nullptr;
    reference_top = ranged_top = -1;
    capacity = 0;
}

// Lowest position where `states` differs from the reference, at most top + 1.
static int first_difference(const uint16_t* states, int top) {
    int limit = (top < reference_top ? top : reference_top) + 1;
    enum { CHUNK = 64 };
    int m = 0;
    while (m + CHUNK <= limit && memcmp(states + m, reference + m, CHUNK * sizeof(uint16_t)) == 0)
        m += CHUNK;
    while (m < limit && states[m] == reference[m]) ++m;
    return m;
}

bool zr_memo_take(const uint16_t* states, int top) {
    if (reference == nullptr || ranges == nullptr || top < 0 || top >= capacity) return false;
    int m = first_difference(states, top);
    if (m > top) return true;  // the same as far as this search reads
    // A range at q relies on positions 0 .. q, a summary of the scope
    // trial at t on positions 0 .. t - 1.
    for (int q = ranged_top; q >= m; --q)
        if (ranges[q] != nullptr) ranges[q]->count = 0;
    if (ranged_top >= m) ranged_top = m - 1;
    zr_scope_summaries_drop_above(m);
    memcpy(reference + m, states + m, (top - m + 1) * sizeof(uint16_t));
    reference_top = top;
    return true;
}

static bool kinds_match(const short* kinds, int length, int s) {
    for (int k = 0; k < length; ++k)
        if (zr_kinds[s + k] != kinds[k]) return false;
    return true;
}

bool zr_memo_range_below(int q, int s, ZrRange* range) {
    if (q > ranged_top || ranges[q] == nullptr) return false;
    const RangeList& list = *ranges[q];
    for (int i = 0; i < list.count; ++i) {
        const Range& r = list.items[i];
        if (s + r.most < ZR_MAX_DISTANCE && kinds_match(r.kinds, r.length, s)) {
            range->most = r.most;
            range->furthest = s + r.length - 1;
            range->listed = r.listed;
            for (int k = 0; k < r.listed; ++k) {
                range->position[k] = r.position[k];
                range->distance[k] = s + r.distance[k];
            }
            return true;
        }
    }
    return false;
}

static void keep_range_below(int q, int s, const ZrRange& found) {
    int length = found.furthest - s + 1;
    if (q < 0 || q >= capacity || length < 0 || length > ZR_MEMO_KEY) return;
    if (ranges[q] == nullptr) {
        ranges[q] = static_cast<RangeList*>(zp_calloc(1, sizeof(RangeList)));
        if (ranges[q] == nullptr) return;  // only kept for speed
    }
    RangeList& list = *ranges[q];
    Range* range;
    if (list.count < RANGES_PER_POSITION) {
        range = &list.items[list.count++];
    } else {
        range = &list.items[list.next];
        list.next = static_cast<uint8_t>((list.next + 1) % RANGES_PER_POSITION);
    }
    range->length = static_cast<uint8_t>(length);
    range->most = static_cast<int8_t>(found.most);
    range->listed = static_cast<int8_t>(found.listed);
    for (int k = 0; k < found.listed; ++k) {
        range->position[k] = static_cast<int16_t>(found.position[k]);
        range->distance[k] = static_cast<int8_t>(found.distance[k] - s);
    }
    for (int k = 0; k < length; ++k) range->kinds[k] = zr_kinds[s + k];
    if (q > ranged_top) ranged_top = q;
}

static void list_fruitful(ZrRange& found, int q, int d) {
    if (found.listed < 0) return;
    if (found.listed == ZR_RANGE_LISTED) {
        found.listed = -1;
        return;
    }
    found.position[found.listed] = q;
    found.distance[found.listed] = d;
    ++found.listed;
}

void ZrRangeRun::note(int q, int d, int furthest) {
    if (d >= ZR_MAX_DISTANCE) {  // depends on where the buffer ends
        highest = -1;
        found = ZrRange{-1, -1, 0, {}, {}};
        return;
    }
    if (highest < 0) highest = q;
    if (d - s > found.most) found.most = d - s;
    if (furthest > found.furthest) found.furthest = furthest;
    if (d - s >= ZR_MIN_DISTANCE) list_fruitful(found, q, d);
}

void ZrRangeRun::note_range(int q, const ZrRange& range) {
    if (highest < 0) highest = q;
    if (range.most > found.most) found.most = range.most;
    if (range.furthest > found.furthest) found.furthest = range.furthest;
    if (range.listed < 0)
        found.listed = -1;
    else
        for (int k = 0; k < range.listed; ++k) list_fruitful(found, range.position[k], range.distance[k]);
}

void ZrRangeRun::keep() const {
    if (highest >= 0) keep_range_below(highest, s, found);
}
