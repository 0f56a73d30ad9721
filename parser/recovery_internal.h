/* Shared between the three levels of the error recovery (recovery.cpp,
 * scope.cpp, secondary.cpp): the look-ahead buffer, the trial parse and the
 * parse check, the scope bookkeeping and the ring edits. */
#ifndef ZEBPARSE_RECOVERY_INTERNAL_H
#define ZEBPARSE_RECOVERY_INTERNAL_H

#include <stdint.h>

#include "parser/parser_state.h"

enum {
    ZR_BUFFER_SIZE = 45,   /* look-ahead buffer positions 0 .. 44 */
    ZR_MAX_DISTANCE = 30,  /* a parse check never looks further */
    ZR_MIN_DISTANCE = 3,   /* a repair must get at least this far */
    ZR_PANIC_STEP = 28,    /* tokens dropped by one panic step */
    ZR_MAX_JOINED = 39     /* longest text compared by merge and similarity */
};

/* Message codes of the recovery. */
enum {
    ZR_BEFORE = 1,
    ZR_INSERTION = 2,
    ZR_INVALID = 3,
    ZR_SUBSTITUTION = 4,
    ZR_DELETION = 5,
    ZR_MERGE = 6,
    ZR_MISPLACED = 7,
    ZR_SCOPE = 8,
    ZR_SECONDARY = 10,
    ZR_END = 11
};

/* Configurations that a repair may resume from. A statement whose ending
 * SEMICOLON was shifted before the error is complete: a repair from a
 * configuration before that SEMICOLON would parse it again without its
 * statement, or delete it, and so undo the statement. Decided once per
 * recovery, from the tokens the error was found at (the panic steps move the
 * buffer on, not the configurations). */
extern bool zr_state_stack_usable;
extern bool zr_prev_stack_usable;

/* Look-ahead buffer: position p names a token, p + 1 the one after it.
 * zr_kinds mirrors the kinds of the buffered tokens. */
extern Token_* zr_buffer[ZR_BUFFER_SIZE];
extern short zr_kinds[ZR_BUFFER_SIZE];
/* Fills positions 0 .. 44 from first on, following the next pointers. */
void zr_fill_buffer(Token_* first);
/* Recomputes zr_kinds after a token's kind was changed in place. */
void zr_refresh_kinds();

inline bool zr_is_reduce(int value) { return value >= 1 && value <= ZP_RULE_COUNT; }
inline int zr_lhs(int rule) { return zp_action[rule]; }
inline int zr_state_number(int base) { return -zp_check[base]; }
inline int zr_accessing_symbol(int base) { return zp_accessing_symbol[zr_state_number(base)]; }
inline bool zr_is_nonterminal_code(int symbol) { return symbol > ZP_SYMBOL_COUNT; }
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
 * the position of the first token it cannot consume, at most 30. */
int zr_parse_check(const uint16_t* states, int top, int symbol, int position);
/* True when the last parse check ended at the accept action: it consumed
 * everything up to the real end of the input. */
extern bool zr_check_accepted;

/* Display-name index of the phrase a nonterminal completes when entered
 * from state s0 before the token at `position`. */
int zr_nonterminal_name(int s0, int symbol, int position);

/* Scope trial (scope.cpp). The caller sets the buffer position and the
 * distance to beat; the trial raises the distance and records the scopes
 * 0 .. zr_scope_depth in zp_scope_index / zp_scope_position. */
extern int zr_scope_buffer_position;
extern int zr_scope_distance;
extern int zr_scope_depth;
void zr_scope_trial(uint16_t* states, int top);
bool zr_pool_start();
void zr_pool_free();

/* Secondary phase and panic steps (secondary.cpp). */
bool zr_secondary_phase();
void zr_panic_steps();

/* Ring edits. zr_consume(n) consumes n tokens as the driver does; zr_place
 * puts the given records (copies, at most two) in front of `tail` through
 * the spare records and makes the first of them the current token. */
void zr_consume(int count);
void zr_place(const Token_* records, int count, Token_* tail);

#endif
