/* State of the parser driver shared with the error recovery. One parse at a
 * time; everything here lives from the start of parser() to exitprs(). */
#ifndef ZEBPARSE_PARSER_STATE_H
#define ZEBPARSE_PARSER_STATE_H

#include <stdint.h>

#include "tables/tables.h"
#include "zebparse/zebparse.h"

enum {
    ZP_RING_SIZE = 45,      /* records in the circle */
    ZP_LOOKAHEAD = 44,      /* tokens visible from the current one on */
    ZP_STACK_STEP = 128,    /* initial capacity and growth of every stack */
    ZP_STACK_LIMIT = 32767  /* stack tops are 16-bit */
};

/* Token ring: records 0 .. 44 form the circle, 45 and 46 are the first and
 * second spare records, which never enter it. */
extern Token_* zp_ring;
extern Token_* zp_current;   /* the token to be parsed next */
extern Token_* zp_previous;  /* the record behind it: the last token consumed */
inline Token_* zp_first_spare() { return zp_ring + ZP_RING_SIZE; }
inline Token_* zp_second_spare() { return zp_ring + ZP_RING_SIZE + 1; }

/* Stacks of state bases; a top of -1 means empty. All share one capacity. */
extern int zp_stack_capacity;
extern uint16_t* zp_state_stack;  /* committed: the states before the current token */
extern short zp_state_top;
extern uint16_t* zp_next_stack;   /* after the current token is shifted */
extern short zp_next_top;
extern uint16_t* zp_prev_stack;   /* before the previous token */
extern short zp_prev_top;
extern uint16_t* zp_temp_stack;   /* scratch for lookahead and trial parses */
extern short zp_temp_top;
extern uint32_t* zp_location_stack; /* location of the token current when pushed */
/* Beside each location, that token's text: a message whose range starts at
 * the position finds its true column, which the location word holds only up
 * to 255. */
extern const char** zp_location_text;
inline void zp_set_location(int position, const Token_* token) {
    zp_location_stack[position] = token->location;
    zp_location_text[position] = token->text;
}


/* The entry for symbol in the row at base, else the row's default. A symbol
 * above the symbol count (a nonterminal the recovery placed in a token) has
 * no row entry: `check` reaches only one symbol count past the last base, so
 * such a lookup is an error, not a read past the table. Inline (with the
 * lookups below): the trial parses of the recovery make one at every step. */
inline int zp_row_entry(int base, int symbol) {
    if (static_cast<unsigned>(symbol) > static_cast<unsigned>(zp_tables.symbol_count)) return zp_tables.error_action;
    int i = base + symbol;
    return zp_tables.check[i] == symbol ? zp_tables.action[i] : zp_tables.action[base];
}

/* The terminal a token of this kind is read as where a state has no action
 * on it (table_set.h); 0 for none, and always under a set without
 * fallbacks. */
inline int zp_fallback_of(int kind) {
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(zp_tables.symbol_count)) return 0;
    return zp_tables.fallback[kind];
}

/* The entry of a lookahead row (base `base`) for the token of kind `kind`
 * that it reads: a kind without an entry of its own takes its fallback's
 * (the generator keeps a kind's own entry wherever it differs from its
 * fallback's), else the row's default. */
inline int zp_lookahead_entry(int base, int kind) {
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(zp_tables.symbol_count)) return zp_tables.error_action;
    if (zp_tables.check[base + kind] == kind) return zp_tables.action[base + kind];
    const int fallback = zp_fallback_of(kind);
    if (fallback != 0 && zp_tables.check[base + fallback] == fallback) return zp_tables.action[base + fallback];
    return zp_tables.action[base];
}

/* Action for terminal in the state with base `state`: follows lookahead
 * rows, reading the kinds of the tokens after `after` (the record whose
 * terminal is being decided). The result is never a lookahead row. */
int zp_action_lookup(int state, int terminal, const Token_* after);
/* Follows the lookahead rows from value on (out of line: one token decides
 * nearly every action). */
int zp_lookahead_rows_kinds(int value, const short* kinds, int count);
/* Same, with the tokens after the terminal given by a look-ahead array
 * (kinds[0] is the token after it); used by trial parses over a buffer. */
inline int zp_action_lookup_kinds(int state, int terminal, const short* kinds, int count) {
    int value = zp_row_entry(state, terminal);
    return value > zp_tables.shift_reduce_max ? zp_lookahead_rows_kinds(value, kinds, count) : value;
}
/* Goto for a nonterminal: a state base, or a rule number for goto-reduce. */
inline int zp_goto_lookup(int state, int nonterminal) {
    int i = state + nonterminal;
    return zp_tables.check[i] == nonterminal ? zp_tables.action[i] : zp_tables.default_goto[nonterminal];
}

/* Consumes the current token as the driver does: refills the previous
 * token's record with the next source token (unless it is a spare record)
 * and makes the current token the previous one. */
void zp_consume_current();

/* Deferred-action frames: empties the recording frame; steps the recording
 * and performing indexes back by one frame (keyword-as-identifier repair). */
void zp_frames_empty_recording();
void zp_frames_step_back();
/* Drops the entries recorded for the current token (from_previous = false)
 * or for the previous and current tokens (true): what a repair resuming
 * from the state stack or the previous stack re-parses. */
void zp_frames_rewind(bool from_previous);

/* Drops the recorded entries not yet performed that come after the last
 * statement completed (the reduction of the statement list): those of a
 * statement that the parse abandons. */
void zp_frames_drop_unfinished();

/* Error recovery (recovery.cpp): called when the action is error, with
 * the configurations as the driver left them. Returns true with the state
 * stack and current token set to resume from, false when parsing ends. */
bool zp_recover();
/* The recovery's storage, sized with the stacks: taken at parse start,
 * grown with them (false when storage runs out), released by free_states. */
bool zp_recovery_start(int stack_capacity);
bool zp_recovery_grow(int stack_capacity);
void zp_recovery_free();

/* Grows every stack by ZP_STACK_STEP; false (with the message printed) when
 * storage or the 16-bit limit runs out. */
bool zp_grow_stacks();

#endif
