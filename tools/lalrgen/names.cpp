// The display-name table: fixed texts first, then every other terminal and
// every named nonterminal, each by symbol number. An extension's symbols
// come after all of the base grammar's, so that a base symbol has the same
// name index in either set.
#include "grammar.h"

namespace lalrgen {

namespace {
// Index 6 belongs to no symbol; the recovery never prints it.
const char kUnusedText[] = "<unknown>";

int find_terminal(const Grammar& g, const char* name) {
    for (size_t s = 1; s < g.symbols.size(); s++)
        if (g.symbols[s].defined && g.symbols[s].terminal && g.symbols[s].name == name) return (int)s;
    return 0;
}
}  // namespace

Names build_names(const Grammar& g) {
    Names n;
    int left = find_terminal(g, "LEFT_PAREN"), right = find_terminal(g, "RIGHT_PAREN");
    auto display = [&](int s) { return s ? g.symbols[s].display : std::string(); };
    n.texts = {"", display(g.end_of_input), display(g.error_terminal), display(left), display(right), "",
               kUnusedText};
    n.index.assign(g.symbols.size() + 1, 0);
    if (g.end_of_input) n.index[g.end_of_input] = 1;
    if (g.error_terminal) n.index[g.error_terminal] = 2;
    if (left) n.index[left] = 3;
    if (right) n.index[right] = 4;
    if (g.nothing) n.index[g.nothing] = 5;
    auto add = [&](int first, int last, bool terminals) {
        for (int s = first; s <= last; s++) {
            const Symbol& sym = g.symbols[s];
            if (!sym.defined || sym.terminal != terminals) continue;
            if (n.index[s]) continue;
            if (!sym.terminal && sym.unnamed) {
                n.index[s] = 5;
                continue;
            }
            n.index[s] = (int)n.texts.size();
            n.texts.push_back(sym.display);
        }
    };
    for (int from : {1, g.base_symbol_count + 1}) {
        int to = from == 1 ? g.base_symbol_count : g.symbol_count();
        add(from, to, true);
        add(from, to, false);
    }
    for (const std::string& t : n.texts) n.chars += t.size();
    return n;
}

}  // namespace lalrgen
