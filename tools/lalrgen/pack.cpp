// First-fit row displacement: the rows with the most entries are placed
// first, each at the lowest base where its base slot and entry slots are free.
#include <algorithm>
#include <numeric>

#include "pack.h"

namespace lalrgen {

std::vector<int> pack(const std::vector<SymRow>& rows, int min_base, int symbol_count) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return rows[x].entries.size() > rows[y].entries.size(); });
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
