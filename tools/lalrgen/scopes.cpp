// The recovery's scope table: per declared scope its prefix (last symbol
// first), its suffix as name indexes without the nullable symbols, and the
// bases of the states with a transition on its left-hand side. The suffix
// text must equal the declared one, which the scope's message prints; the
// size of the state set is a figure of --stats. A scope the extension
// withdraws keeps its number with an empty state set, so that the recovery
// never completes it.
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
        if (d.withdrawn) {
            out.push_back(row);
            continue;
        }
        for (int num = 1; num <= a.numbered_count; num++)
            if (a.states[a.by_number[num]].target(r.lhs) != -1) row.states.push_back(t.state_base[num]);
        // A base scope in an extended set is checked against the base's line.
        bool base_line = g.extended() && d.line < g.extension_line;
        if (text != d.suffix) {
            err = g.where(d.line) + ": scope " + std::to_string(d.number) + ": the suffix is \"" + text +
                  "\", declared \"" + d.suffix + "\"";
            if (base_line) err += " (the extension changes what the rule's rest can derive)";
            return false;
        }
        out.push_back(row);
    }
    return true;
}

}  // namespace lalrgen
