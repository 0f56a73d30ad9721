// First-fit row displacement: the rows with the most entries are placed
// first, each at the lowest base where its base slot and entry slots are free.
// A lookahead row's base is part of the action values that defer to it
// (error action + base), so placing those rows first, low, leaves the state
// rows room up to nearly the 16-bit limit of an action value.
#include <algorithm>
#include <numeric>

#include "pack.h"

namespace lalrgen {

std::vector<int> pack(const std::vector<SymRow>& rows, int min_base, int symbol_count,
                      bool lookahead_rows_first) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        if (lookahead_rows_first) {
            bool lx = rows[x].state_number == 0, ly = rows[y].state_number == 0;
            if (lx != ly) return lx;
        }
        return rows[x].entries.size() > rows[y].entries.size();
    });
    std::vector<char> used;
    std::vector<int> bases(rows.size(), 0);
    size_t first_free = min_base;  // lowest slot that may still be free
    for (size_t i : order) {
        std::vector<int> cols;
        for (auto& e : rows[i].entries) cols.push_back(e.first);
        for (size_t b = first_free;; b++) {
            size_t need = b + (cols.empty() ? 0 : cols.back()) + 1;
            if (used.size() < need + symbol_count) used.resize(need + symbol_count, 0);
            if (used[b]) continue;
            bool fits = true;
            for (int x : cols)
                if (used[b + x]) {
                    fits = false;
                    break;
                }
            if (!fits) continue;
            used[b] = 1;
            for (int x : cols) used[b + x] = 1;
            bases[i] = (int)b;
            break;
        }
        while (first_free < used.size() && used[first_free]) first_free++;
    }
    return bases;
}

}  // namespace lalrgen
