/* Shared between the three levels of the error recovery (recovery.cpp,
 * scope.cpp, secondary.cpp): the look-ahead buffer, the trial parse and the
 * parse check, the scope bookkeeping and the ring edits. */
#ifndef ZEBPARSE_RECOVERY_INTERNAL_H
#define ZEBPARSE_RECOVERY_INTERNAL_H

#include <stdint.h>

#include "parser/parser_state.h"
#include "tables/dialect.h"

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

/* Whether the state with base `state` has an action other than error on the
 * terminal `kind` (its action-symbol list, which the generator makes from the
 * shifts and the lookahead sets of its reductions). A terminal the state
 * does not take can never be shifted from it, not even after the state's
 * default reductions: a trial that meets it there fails at it. */
extern uint64_t zr_takes_bits[];
enum { ZR_TAKES_WORDS = (ZP_ANY_SYMBOL_COUNT + 64) / 64 };
inline bool zr_takes(int state, int kind) {
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(zp_tables.symbol_count)) return false;
    const uint64_t* row = &zr_takes_bits[static_cast<size_t>(zr_state_number(state)) * ZR_TAKES_WORDS];
    return (row[kind >> 6] >> (kind & 63)) & 1u;
}
/* Builds the table of the run's table set (and the symbol classes); cheap
 * when the set is the one it was built for. */
void zr_classify_symbols();
/* Whether the state takes the kind as it may be read: itself, or its
 * fallback (fallback.h). */
inline bool zr_takes_read(int state, int kind) {
    if (zr_takes(state, kind)) return true;
    const int fallback = zp_fallback_of(kind);
    return fallback != 0 && zr_takes(state, fallback);
}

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

/* The terminal the token of kind `kind` is read as at its first look in the
 * trial's top state, the buffered kinds from position `after` on deciding
 * (fallback.h); *furthest is raised to the furthest position read. */
int zr_fallback_reading(const ZrTrial& trial, int kind, int after, int* furthest);
inline int zr_reading(const ZrTrial& trial, int kind, int after, int* furthest = nullptr) {
    return zp_fallback_of(kind) == 0 ? kind : zr_fallback_reading(trial, kind, after, furthest);
}

/* Action for the terminal `kind` in `state`, lookahead rows reading the
 * buffered kinds from position `after` on. */
int zr_lookup(int state, int kind, int after);
/* The same, raising *furthest to the furthest buffer position it read (a
 * position past the buffer reads the end of the input and is not noted). */
int zr_lookup_noting(int state, int kind, int after, int* furthest);

/* The parse check: consumes `symbol` (a terminal standing at position - 1, or
 * a recovery-encoded nonterminal entered by its goto) and then the buffered
 * tokens from `position` on, on a trial copy of the configuration; returns
 * the position of the first token it cannot consume, at most 30. *accepted
 * tells whether it ended at the accept action, having consumed everything to
 * the real end of the input. A check that only has to know whether it gets as
 * far as `limit` stops there and returns it. */
int zr_parse_check(const uint16_t* states, int top, int symbol, int position,
                   bool* accepted = nullptr, int limit = ZR_MAX_DISTANCE);

/* The parse check with the maximum distance as its limit, which also tells
 * the furthest buffer position it read and whether its outcome holds
 * anywhere: a check that failed at a token before the maximum distance
 * fails alike, as many tokens on, from any position where the same kinds
 * stand. */
int zr_parse_check_reads(const uint16_t* states, int top, int symbol, int position, int* furthest,
                         bool* anywhere);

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

/* What the searches find in the deep part of a stack, kept from one
 * recovery to the next while that part stays the same (stack_memo.cpp).
 * zr_memo_take makes the configuration about to be searched the reference
 * and drops what relied on entries it changes; false when nothing can be
 * kept (then the rest is not to be used). */
enum {
    ZR_MEMO_KEY = 8,  /* buffered kinds a kept result may have read */
    /* Up to here a check that gets through fewer than the minimum distance
     * of tokens stops before the maximum distance: what it reads and finds
     * is the same from any such position. */
    ZR_MEMO_LAST_POSITION = ZR_MAX_DISTANCE - ZR_MIN_DISTANCE
};
bool zr_memo_take(const uint16_t* states, int top);
bool zr_memo_grow(int stack_capacity);
void zr_memo_free();
/* Ranges: every check on the stack cut back to a position from 0 to q,
 * taking the buffered tokens from s on, gets through at most `most` of them
 * (and stops before the maximum distance), reading no kind after
 * `furthest`; those that get through the minimum distance or more are
 * listed (position and result, highest position first) when there are few,
 * else `listed` is -1. */
enum { ZR_RANGE_LISTED = 4 };
struct ZrRange {
    int most;
    int furthest;
    int listed;
    int position[ZR_RANGE_LISTED];
    int distance[ZR_RANGE_LISTED];
};
bool zr_memo_range_below(int q, int s, ZrRange* range);
/* Collects the checks of a search that goes down the stack from its top
 * (each position with its check's result and the furthest kind it read, or
 * the range it met) and keeps the run at the bottom once the search has got
 * to position 0 or to a range. */
struct ZrRangeRun {
    int s;
    int highest = -1;
    ZrRange found{-1, -1, 0, {}, {}};
    explicit ZrRangeRun(int start) : s(start) {}
    void note(int q, int d, int furthest);
    void note_range(int q, const ZrRange& range);
    void keep() const;
};
/* The scope trial's summaries that relied on positions above `position`
 * (scope.cpp). */
void zr_scope_summaries_drop_above(int position);

/* Secondary phase and panic steps (secondary.cpp). */
bool zr_secondary_phase(const ZrUsable& usable);
void zr_panic_steps(const ZrUsable& usable);
/* The recovery once the message table is full: to the next statement start
 * at once (secondary.cpp). */
void zr_skip_to_statement(const ZrUsable& usable);

/* The statement level of a configuration: the start state, or the state
 * entered on the list of the statements completed so far; whether a
 * statement can begin at buffer position r from there (secondary.cpp). */
int zr_statement_level(const uint16_t* states, int top);
bool zr_statement_starts_at(const uint16_t* states, int level, int r);

/* Where a statement begins (statement_starts.cpp): under the current
 * dialect (its descriptor's statement_starts), an error before a statement
 * keyword at the start of a line, or inside a query that stands as a
 * statement; true when it was dealt with (before any search). */
bool zr_current_dialect();
bool zr_is_statement_keyword(int kind);
bool zr_statement_mends(const ZrUsable& usable);

/* Ring edits. zr_consume(n) consumes n tokens as the driver does; zr_place
 * puts the given records (copies, at most two) in front of `tail` through
 * the spare records and makes the first of them the current token. */
void zr_consume(int count);
void zr_place(const Token_* records, int count, Token_* tail);

/* A recovery entry that the tests put in place of the library's own (the
 * reference search the differential test compares with); null: the
 * library's. */
extern bool (*zr_recover_override)();

#endif
