/* Fallback terminals (a set's %fallback lines, table_set.h): a token whose
 * terminal has a fallback is read as the fallback where the state it is
 * first looked at in has no action on it and the fallback has one, or has
 * both but only the fallback lets the token after it through. The decision
 * is made once per token and configuration, at its first look: the driver
 * makes it when a token fails (its error path, so a clean parse pays
 * nothing), the recovery's trial parses at every first look, so that a
 * trial parses what the driver will. */
#ifndef ZEBPARSE_PARSER_FALLBACK_H
#define ZEBPARSE_PARSER_FALLBACK_H

#include <stdint.h>

#include "parser/parser_state.h"

/* Whether the state with base `state` has an action on terminal `kind`
 * (its action-symbol list; recovery.cpp). */
bool zp_state_takes(int state, int kind);

/* Whether a token of kind `kind` standing where `token` does is never read
 * as its fallback: a statement keyword at the start of a line begins a
 * statement (statement_starts.cpp). */
bool zp_fallback_barred(int kind, const Token_* token);

/* A configuration as a stack array. */
struct ZpStackView {
    const uint16_t* states;
    int top;
    int at(int position) const { return states[position]; }
};

/* A trial over a view of a configuration (anything with `top` and `at`)
 * that never writes the view, nor the temporary stack that a view may be
 * a trial on: the states it pushes live in its own entries above the lowest
 * position it has popped to. Two tokens push only a few. */
template <class View>
struct ZpFallbackTrial {
    enum { OWN = 32 };
    const View& view;
    int low, top;
    uint16_t own[OWN];
    explicit ZpFallbackTrial(const View& v) : view(v), low(v.top), top(v.top) {}
    int at(int position) const { return position <= low ? view.at(position) : own[position - low - 1]; }
    bool push(int state) {
        if (top - low >= OWN) return false;
        own[top - low] = static_cast<uint16_t>(state);
        ++top;
        return true;
    }
    /* Pops `pop` entries and enters the left-hand side's goto, through any
     * goto-reduce chain. */
    bool reduce(int rule, int pop) {
        for (;;) {
            const int below = top - pop;
            if (below < 0) return false;
            top = below;
            if (top < low) low = top;
            const int target = zp_goto_lookup(at(below), zp_tables.action[rule]);
            if (target == 0) return false;
            if (target > zp_tables.rule_count) return push(target);
            rule = target;
            pop = zp_tables.rule_length[rule] - 1;
        }
    }
};

/* The basic reading at a first look: the fallback where the state has no
 * action on the kind and one on the fallback. */
inline int zp_plain_reading(int state, int kind) {
    const int fallback = zp_fallback_of(kind);
    return fallback != 0 && !zp_state_takes(state, kind) && zp_state_takes(state, fallback) ? fallback : kind;
}

/* Whether the terminal `first` and then the token of kind kinds[0] (read
 * plainly at its first look, or as itself when `next_barred`) are both
 * shifted from the configuration, the kinds after them in kinds[1 .. count -
 * 1]; *read is raised to the index of the furthest kind read. */
template <class View>
bool zp_fallback_passes(const View& view, int first, const short* kinds, int count, bool next_barred,
                        int* read) {
    ZpFallbackTrial<View> trial(view);
    int kind = first;
    for (int shifted = 0; shifted < 2;) {
        const int state = trial.at(trial.top);
        if (!zp_state_takes(state, kind)) return false;
        int value = zp_row_entry(state, kind);
        for (int i = shifted; value > zp_tables.shift_reduce_max; ++i) {
            int next = ZP_END_OF_INPUT;
            if (i < count) {
                next = kinds[i];
                if (i > *read) *read = i;
            }
            value = zp_lookahead_entry(value - zp_tables.error_action, next);
        }
        if (value >= 1 && value <= zp_tables.rule_count) {
            if (!trial.reduce(value, zp_tables.rule_length[value])) return false;
            continue;
        }
        if (value == zp_tables.accept_action) return true;
        if (value == zp_tables.error_action) return false;
        if (value < zp_tables.accept_action) {
            if (!trial.push(value)) return false;
        } else {
            const int rule = value - zp_tables.error_action;
            if (!trial.reduce(rule, zp_tables.rule_length[rule] - 1)) return false;
        }
        if (++shifted == 1) {
            kind = ZP_END_OF_INPUT;
            if (count > 0) {
                kind = kinds[0];
                if (*read < 0) *read = 0;
            }
            if (!next_barred) kind = zp_plain_reading(trial.at(trial.top), kind);
        }
    }
    return true;
}

/* The terminal that a token of kind `kind` is read as at its first look in
 * the view's top state, the kinds of the tokens after it in kinds[0 ..
 * count - 1] (the first of them barred from its fallback when
 * `next_barred`); *read is raised to the index of the furthest kind read
 * (it stays as it is when none is). The caller leaves a barred token as it
 * is. */
template <class View>
int zp_reading(const View& view, int kind, const short* kinds, int count, bool next_barred, int* read) {
    const int fallback = zp_fallback_of(kind);
    if (fallback == 0) return kind;
    const int state = view.at(view.top);
    if (!zp_state_takes(state, fallback)) return kind;
    if (!zp_state_takes(state, kind)) return fallback;
    if (zp_fallback_passes(view, kind, kinds, count, next_barred, read)) return kind;
    return zp_fallback_passes(view, fallback, kinds, count, next_barred, read) ? fallback : kind;
}

#endif
