// The recovery's scope table: per declared scope its prefix (last symbol
// first), its suffix as name indexes without the nullable symbols, and the
// bases of the states with a transition on its left-hand side. The suffix
// text and the size of the state set must equal the declared ones.
#include "grammar.h"

namespace lalrgen {

bool build_scopes(const Grammar& g, const Automaton& a, const Tables& t, const Names& n,
                  std::vector<ScopeRow>& out, std::string& err) {
    out.clear();
    for (const ScopeDecl& d : g.scopes) {
        const Rule& r = g.rules[d.rule];
        ScopeRow row;
        row.lhs = r.lhs;
        row.lookahead = d.lookahead;
        for (int i = d.split; i-- > 0;) row.prefix.push_back(r.rhs[i]);
        std::string text;
        for (size_t i = d.split; i < r.rhs.size(); i++) {
            int x = r.rhs[i];
            if (g.nullable[x]) continue;
            row.suffix.push_back(n.index[x]);
            if (!text.empty()) text += ' ';
            text += n.texts[n.index[x]];
        }
        for (int num = 1; num <= a.numbered_count; num++)
            if (a.states[a.by_number[num]].target(r.lhs) != -1) row.states.push_back(t.state_base[num]);
        std::string where = g.file + ":" + std::to_string(d.line) + ": scope " + std::to_string(d.number);
        if (text != d.suffix) {
            err = where + ": the suffix is \"" + text + "\", declared \"" + d.suffix + "\"";
            return false;
        }
        if ((int)row.states.size() != d.states) {
            err = where + ": " + std::to_string(row.states.size()) + " states, declared " + std::to_string(d.states);
            return false;
        }
        out.push_back(row);
    }
    return true;
}

}  // namespace lalrgen
