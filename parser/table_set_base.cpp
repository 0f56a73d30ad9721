// The base table set's descriptor, until the generator writes it.
#include "parser/tables.h"

// Fills both table-set descriptors from the same generated arrays and size constants, so a run
// that takes either one parses by the base grammar. The initializer is positional: its values must
// keep the member order of ZpTableSet, since swapping two of the same type would still compile.
#define ZP_BASE_TABLE_SET(name)                                                              \
    const ZpTableSet name = {                                                                \
        "base", ZP_RULE_COUNT, ZP_SYMBOL_COUNT, ZP_TERMINAL_COUNT, ZP_STATE_COUNT,           \
        ZP_START_STATE, ZP_ACCEPT_ACTION, ZP_ERROR_ACTION, ZP_SHIFT_REDUCE_MAX, ZP_MIN_BASE, \
        ZP_ACTION_SIZE, ZP_CHECK_SIZE, ZP_NAME_COUNT, ZP_SCOPE_COUNT, ZP_MAX_RULE_LENGTH,    \
        zp_action, zp_check, zp_rule_length, zp_rule_text, zp_default_goto, zp_state_base,   \
        zp_accessing_symbol, zp_action_symbols_start, zp_action_symbols,                     \
        zp_nonterminal_candidates_start, zp_nonterminal_candidates, zp_symbol_name_index,    \
        zp_name_start, zp_name_length, zp_name_chars, zp_scope_lhs, zp_scope_lookahead,      \
        zp_scope_prefix_start, zp_scope_prefix, zp_scope_suffix_start, zp_scope_suffix,      \
        zp_scope_states_start, zp_scope_states}

// The extern declarations in table_set.h give these const objects external linkage.
ZP_BASE_TABLE_SET(zp_base_tables);
ZP_BASE_TABLE_SET(zp_current_tables);
