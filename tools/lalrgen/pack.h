// Row-displacement packing of the parse rows into one action/check vector.
#ifndef LALRGEN_PACK_H
#define LALRGEN_PACK_H

#include <map>
#include <vector>

#include "grammar.h"

namespace lalrgen {

struct SymRow {
    int state_number = 0;  // 0: a lookahead row
    Act fallback;          // the row's default
    std::map<int, Act> entries;
};

// Bases for the rows, parallel to `rows`: each base slot and each base +
// symbol of an explicit entry is used by one row only; bases >= min_base.
// With lookahead_rows_first the lookahead rows (state number 0) are placed
// before all state rows, at the lowest bases.
std::vector<int> pack(const std::vector<SymRow>& rows, int min_base, int symbol_count,
                      bool lookahead_rows_first = false);

}  // namespace lalrgen

#endif
