// Self-checks of the generator (--verify). The lookaheads are recomputed
// without the DeRemer-Pennello relations: a terminal is a lookahead of a
// reduction when a walk of the LR(0) automaton that performs the reduction
// (with the predecessor states standing in for the lost stack) can shift
// it. Then every row of the packed tables is decoded back and compared
// with the actions it was made from.
#include <algorithm>
#include <set>

#include "grammar.h"

namespace lalrgen {

namespace {

using Stack = std::vector<int>;

// Walks the LR(0) automaton with partial stacks, top state last. What lies below the first element
// is unknown and is filled in from predecessors when a reduction needs it.
struct Walk {
    const Grammar& g;
    const Automaton& a;

    // The binary search needs each state's items sorted by the order of Item.
    bool has_item(int s, int rule, int dot) const {
        const std::vector<Item>& it = a.states[s].items;
        return std::binary_search(it.begin(), it.end(), Item{rule, dot});
    }
    // Takes n states off the stack and adds each possible result to out. Known states are simply
    // dropped; at the last one the walk branches into the predecessors that hold the rule with the
    // dot one place earlier. From {9} with a rule of length 2, it goes to predecessors with dot 1,
    // then to theirs with dot 0.
    void pop(const Stack& st, int rule, int n, std::vector<Stack>& out) const {
        if (!n) {
            out.push_back(st);
        } else if (st.size() > 1) {
            pop(Stack(st.begin(), st.end() - 1), rule, n - 1, out);
        } else {
            for (int p : a.states[st[0]].preds)
                if (has_item(p, rule, n - 1)) pop(Stack{p}, rule, n - 1, out);
        }
    }
    std::set<int> lookahead(int q, int rule) const {
        std::set<int> la;
        std::set<Stack> seen;
        std::vector<Stack> work{Stack{q}};
        std::vector<int> pending{rule};  // the first step must be this reduction
        bool first = true;
        while (!work.empty()) {
            Stack c = work.back();
            work.pop_back();
            const State& st = a.states[c.back()];
            // Terminals count only after the first reduction; what the starting state itself can
            // shift does not follow the rule.
            if (!first)
                for (auto& e : st.go)
                    if (g.symbols[e.first].terminal) la.insert(e.first);
            for (int r : first ? pending : st.reductions) {
                std::vector<Stack> popped;
                pop(c, r, (int)g.rules[r].rhs.size(), popped);
                for (Stack& s : popped) {
                    int to = a.states[s.back()].target(g.rules[r].lhs);
                    if (to < 0) continue;
                    s.push_back(to);
                    // The seen set stops cycles, and the length limit stops stacks that keep
                    // growing, as when an empty rule's goto leads back to the same state. Together
                    // they make the walk finite.
                    if (s.size() < 64 && seen.insert(s).second) work.push_back(s);
                }
            }
            first = false;
        }
        return la;
    }
};

}  // namespace

// Stops at the first difference and describes it in err. The lookahead check covers every LR(0)
// state, the table check only the numbered states and the lookahead rows.
bool verify_tables(const Grammar& g, const Automaton& a, const Conflicts& c, const Tables& t, std::string& err) {
    Walk w{g, a};
    for (size_t q = 0; q < a.states.size(); q++) {
        const State& st = a.states[q];
        for (size_t k = 0; k < st.reductions.size(); k++) {
            std::set<int> walked = w.lookahead((int)q, st.reductions[k]), computed;
            for (int x = 1; x <= g.symbol_count(); x++)
                if (st.lookahead[k].test(x)) computed.insert(x);
            if (walked != computed) {
                err = "lookaheads of rule " + std::to_string(st.reductions[k]) + " in LR(0) state " +
                      std::to_string(q) + " differ from the walk";
                return false;
            }
        }
    }

    // Repeats the numbering of encode in build_tables, so a change to one must be made in the
    // other. The closing -1 equals no table value, since those are unsigned.
    auto encode = [&](const Act& x, bool terminal) -> int {
        switch (x.kind) {
            case Act::Error: return t.error_action;
            case Act::Accept: return t.accept_action;
            case Act::Reduce: return x.value;
            case Act::Defer: return t.error_action + t.row_base[x.value];
            case Act::Shift: {
                const State& to = a.states[x.value];
                if (to.single) return (terminal ? t.error_action : 0) + to.reductions[0];
                return t.state_base[to.number];
            }
        }
        return -1;
    };
    // The lookup for terminals: an entry counts only if check names the symbol, otherwise the base
    // cell gives the default.
    auto row_value = [&](int base, int x) {
        return t.check[base + x] == x ? t.action[base + x] : t.action[base];
    };
    // Returns false so that callers can return its result directly. Symbol 0 is passed where no
    // particular symbol is at fault, so slot 0 must exist.
    auto fail = [&](const std::string& what, int x) {
        err = what + " on " + g.symbols[x].name + " decodes wrongly";
        return false;
    };
    for (int num = 1; num <= a.numbered_count; num++) {
        const State& st = a.states[a.by_number[num]];
        int b = t.state_base[num];
        std::string where = "state " + std::to_string(num);
        if (t.check[b] != -num) return fail(where + " base", 0);
        const std::map<int, Act>& acts = t.terminal_actions[num];
        for (int x = 1; x <= g.symbol_count(); x++) {
            if (!g.symbols[x].terminal) continue;
            // A terminal without an action may still decode to the row's default reduction, so
            // only an entry of its own is an error.
            auto it = acts.find(x);
            if (it != acts.end()) {
                if (row_value(b, x) != encode(it->second, true)) return fail(where, x);
            } else if (t.check[b + x] == x) {
                return fail(where + " (explicit error entry)", x);
            }
        }
        std::vector<int> listed;
        for (auto& e : acts) listed.push_back(e.first);
        if (listed != t.action_symbols[num]) return fail(where + " action-symbol list", 0);
        for (auto& e : st.go) {
            if (g.symbols[e.first].terminal) continue;
            int n = e.first;
            // A missing goto falls back to the nonterminal's default, not to the base cell, which
            // holds the default for terminals.
            int v = t.check[b + n] == n ? t.action[b + n] : t.default_goto[n];
            if (v != encode(Act{Act::Shift, e.second}, false)) return fail(where + " goto", n);
        }
    }
    for (size_t i = 0; i < c.rows.size(); i++) {
        int b = t.row_base[i];
        if (t.check[b] != 0) return fail("lookahead row " + std::to_string(i + 1) + " base", 0);
        for (int x = 1; x <= g.symbol_count(); x++) {
            if (!g.symbols[x].terminal) continue;
            auto it = c.rows[i].entries.find(x);
            // Here each terminal is compared, the defaulted ones included, because the fallback is
            // part of what the row must say.
            Act want = it != c.rows[i].entries.end() ? it->second : c.rows[i].fallback;
            if (row_value(b, x) != encode(want, true)) return fail("lookahead row " + std::to_string(i + 1), x);
        }
    }
    return true;
}

}  // namespace lalrgen
