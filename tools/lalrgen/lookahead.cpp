// Conflicts of the LALR(1) automaton and their resolution by more tokens.
//
// For a conflict on terminal t in state q, each competing action is followed
// through the LR(0) automaton on an explicit stack of states. A reduction
// pops its right-hand side; where the known stack runs out, the walk goes on
// in every predecessor state that holds the item one symbol further back
// (the LALR approximation of the lost context). The tokens that can follow t
// under each action are collected; if no token follows under two actions, a
// lookahead row on the second token decides. Tokens shared by two actions
// are followed one token further into a row of their own. What three tokens
// do not decide must be declared with %prefer-shift, or the generator fails;
// it then reports every such conflict with its state, items and the token
// strings that stay undecided.
#include <algorithm>
#include <set>

#include "grammar.h"

namespace lalrgen {

namespace {

using Stack = std::vector<int>;  // LR(0) state indexes, bottom first
const Stack kAccepted;           // the walk has accepted: no more tokens
constexpr size_t kMaxStack = 64; // bounds stacks grown by empty rules
constexpr int kEnd = 0;          // "no further token" in a follow set

struct Walker {
    const Grammar& g;
    const Automaton& a;
    mutable bool too_deep = false;  // a walk was cut off: its strings are incomplete

    bool has_item(int state, int rule, int dot) const {
        const std::vector<Item>& it = a.states[state].items;
        return std::binary_search(it.begin(), it.end(), Item{rule, dot});
    }

    // Pops n symbols of `rule` (the top state holds the item with its dot
    // after n symbols).
    void pop(const Stack& st, int rule, int n, std::vector<Stack>& out) const {
        if (n == 0) {
            out.push_back(st);
            return;
        }
        if (st.size() > 1) {
            pop(Stack(st.begin(), st.end() - 1), rule, n - 1, out);
            return;
        }
        for (int p : a.states[st[0]].preds)
            if (has_item(p, rule, n - 1)) pop(Stack{p}, rule, n - 1, out);
    }

    // Configurations reached by reducing `rule` on top of `st`.
    void reduce(const Stack& st, int rule, std::vector<Stack>& out) const {
        std::vector<Stack> popped;
        pop(st, rule, (int)g.rules[rule].rhs.size(), popped);
        for (Stack& s : popped) {
            int to = a.states[s.back()].target(g.rules[rule].lhs);
            if (to < 0) continue;
            s.push_back(to);
            out.push_back(s);
        }
    }

    // For every terminal that some configuration of `from` can shift after
    // any reductions: the configurations after the shift.
    std::map<int, std::set<Stack>> step(const std::set<Stack>& from) const {
        std::map<int, std::set<Stack>> out;
        std::set<Stack> seen;
        std::vector<Stack> work;
        for (const Stack& s : from)
            if (!s.empty() && seen.insert(s).second) work.push_back(s);
        while (!work.empty()) {
            Stack c = work.back();
            work.pop_back();
            const State& st = a.states[c.back()];
            for (auto& e : st.go) {
                if (!g.symbols[e.first].terminal) continue;
                if (e.second == kAcceptTarget) {
                    out[e.first].insert(kAccepted);
                } else {
                    Stack n = c;
                    n.push_back(e.second);
                    out[e.first].insert(n);
                }
            }
            for (int r : st.reductions) {
                std::vector<Stack> next;
                reduce(c, r, next);
                for (Stack& n : next) {
                    if (n.size() > kMaxStack) {
                        too_deep = true;
                        continue;
                    }
                    if (seen.insert(n).second) work.push_back(n);
                }
            }
        }
        return out;
    }

    std::set<int> follow_tokens(const std::set<Stack>& from) const {
        std::set<int> out;
        for (const Stack& s : from)
            if (s.empty()) out.insert(kEnd);
        for (auto& kv : step(from)) out.insert(kv.first);
        return out;
    }
};

std::string act_text(const Act& x) {
    switch (x.kind) {
        case Act::Shift: return "shift";
        case Act::Reduce: return "reduce " + std::to_string(x.value);
        case Act::Accept: return "accept";
        default: return "?";
    }
}

std::string token_text(const Grammar& g, int t) { return t == kEnd ? "(end of input)" : g.symbols[t].name; }

// The items of state q that take part in a conflict on t: the completed
// items of the competing reductions and the items that shift t.
std::string conflict_report(const Grammar& g, const Automaton& a, int q, int t, const std::vector<Act>& acts,
                            const std::vector<std::vector<int>>& undecided) {
    const State& st = a.states[q];
    int newest = 0;  // the conflict is reported at the line of its newest rule
    std::vector<Item> items;
    for (const Item& it : st.items) {
        const Rule& r = g.rules[it.rule];
        bool completes = it.dot == (int)r.rhs.size();
        bool reduces = false;
        for (const Act& x : acts)
            if (x.kind == Act::Reduce && x.value == it.rule) reduces = true;
        if ((completes && reduces) || (!completes && r.rhs[it.dot] == t)) {
            items.push_back(it);
            newest = std::max(newest, it.rule);
        }
    }
    std::string out = g.where(newest ? g.rules[newest].line : 1) + ": conflict on " + g.symbols[t].name +
                      " not decided by three tokens (";
    for (size_t i = 0; i < acts.size(); i++) out += (i ? ", " : "") + act_text(acts[i]);
    out += ") in state " + std::to_string(st.number) + ", the state of";
    for (const Item& it : st.kernel) out += " [" + item_text(g, it) + "]";
    out += "\n  items in conflict:\n";
    for (const Item& it : items)
        out += "    " + item_text(g, it) + "  (rule " + std::to_string(it.rule) + ", " +
               g.where(g.rules[it.rule].line) + ")\n";
    out += "  undecided after:";
    for (size_t i = 0; i < undecided.size(); i++) {
        out += i ? "; " : " ";
        for (size_t k = 0; k < undecided[i].size(); k++) out += (k ? " " : "") + token_text(g, undecided[i][k]);
    }
    bool shift = false;
    std::string reduces;
    for (const Act& x : acts) {
        if (x.kind == Act::Shift) shift = true;
        if (x.kind == Act::Reduce) reduces += " " + std::to_string(x.value);
    }
    out += "\n  settle it in the grammar";
    if (shift && reduces.find(' ', 1) == std::string::npos)
        out += ", or declare the shift with %prefer-shift" + reduces + " " + g.symbols[t].name;
    else if (shift)
        out += ", or declare the shift with %prefer-shift for each of the rules" + reduces;
    return out;
}

// Makes the most frequent reduction among the entries the row's default. A
// token whose terminal has no entry in a row is read as its %fallback
// terminal when that one has an entry: so a terminal with a fallback keeps
// its own entry wherever the fallback's entry differs from it, even when it
// is the default.
void choose_fallback(const Grammar& g, LookRow& row) {
    std::map<Act, int> count;
    for (auto& e : row.entries)
        if (e.second.kind == Act::Reduce) count[e.second]++;
    Act best;
    int most = 0;
    for (auto& kv : count)
        if (kv.second > most) {
            most = kv.second;
            best = kv.first;
        }
    row.fallback = best;  // Error when there is no reduction
    if (best.kind == Act::Error) return;
    auto kept_for_fallback = [&](int terminal) {
        int to = g.fallback.empty() ? 0 : g.fallback[terminal];
        if (to == 0) return false;
        auto entry = row.entries.find(to);
        return entry != row.entries.end() && entry->second != best;
    };
    for (auto it = row.entries.begin(); it != row.entries.end();)
        it = it->second == best && !kept_for_fallback(it->first) ? row.entries.erase(it) : std::next(it);
}

}  // namespace

bool resolve_conflicts(Grammar& g, const Automaton& a, Conflicts& c, std::string& err) {
    Walker w{g, a, false};
    std::set<int> conflict_states;
    std::vector<std::string> undecidable;
    for (size_t q = 0; q < a.states.size(); q++) {
        const State& st = a.states[q];
        if (st.reductions.empty()) continue;
        for (int t = 1; t <= g.symbol_count(); t++) {
            if (!g.symbols[t].terminal) continue;
            std::vector<Act> acts;
            int to = st.target(t);
            if (to == kAcceptTarget) acts.push_back(Act{Act::Accept, 0});
            else if (to >= 0) acts.push_back(Act{Act::Shift, to});
            for (size_t k = 0; k < st.reductions.size(); k++)
                if (st.lookahead[k].test(t)) acts.push_back(Act{Act::Reduce, st.reductions[k]});
            if (acts.size() < 2) continue;
            c.count++;
            conflict_states.insert((int)q);

            Resolution res;
            res.state = (int)q;
            res.terminal = t;
            res.competing = acts;

            // Configurations after t under each action.
            std::vector<std::set<Stack>> after(acts.size());
            for (size_t i = 0; i < acts.size(); i++) {
                const Act& x = acts[i];
                if (x.kind == Act::Accept) {
                    after[i].insert(kAccepted);
                } else if (x.kind == Act::Shift) {
                    after[i].insert(Stack{(int)q, x.value});
                } else {
                    std::vector<Stack> reduced;
                    w.reduce(Stack{(int)q}, x.value, reduced);
                    auto shifted = w.step(std::set<Stack>(reduced.begin(), reduced.end()));
                    after[i] = shifted[t];
                }
            }
            // Second tokens per action.
            std::vector<std::map<int, std::set<Stack>>> second(acts.size());
            std::map<int, std::vector<int>> owners;  // token -> actions
            for (size_t i = 0; i < acts.size(); i++) {
                second[i] = w.step(after[i]);
                for (const Stack& s : after[i])
                    if (s.empty()) second[i][kEnd];
                for (auto& kv : second[i]) owners[kv.first].push_back((int)i);
            }
            bool decided = true;
            std::vector<std::vector<int>> undecided;  // token strings no row can tell apart
            LookRow row1;
            row1.state = (int)q;
            row1.first = t;
            std::vector<LookRow> row2s;
            for (auto& kv : owners) {
                int u = kv.first;
                if (kv.second.size() == 1 && u != kEnd) {
                    row1.entries[u] = acts[kv.second[0]];
                    continue;
                }
                if (u == kEnd) {
                    decided = false;  // a row cannot test for "no token"
                    undecided.push_back({t, u});
                    continue;
                }
                LookRow row2;
                row2.state = (int)q;
                row2.first = t;
                row2.prefix = {u};
                row2.level = 2;
                std::map<int, std::vector<int>> third;
                for (int i : kv.second)
                    for (int v : w.follow_tokens(second[i][u])) third[v].push_back(i);
                bool fits = true;
                for (auto& tv : third) {
                    if (tv.second.size() != 1 || tv.first == kEnd) {
                        fits = false;
                        undecided.push_back({t, u, tv.first});
                        continue;
                    }
                    row2.entries[tv.first] = acts[tv.second[0]];
                }
                if (fits) row2s.push_back(row2);
                else decided = false;
            }

            if (w.too_deep) {
                int newest = 0;
                for (const Item& it : st.kernel) newest = std::max(newest, it.rule);
                err = g.where(newest ? g.rules[newest].line : 1) + ": conflict on " + g.symbols[t].name +
                      " in state " + std::to_string(st.number) + ": the lookahead walk outgrew its stack bound";
                return false;
            }
            if (!decided) {
                // Only a declared preference settles it: shift.
                bool shift = false;
                for (const Act& x : acts)
                    if (x.kind == Act::Shift) shift = true;
                bool declared = shift;
                for (const Act& x : acts) {
                    if (x.kind != Act::Reduce) continue;
                    bool found = false;
                    for (PreferShift& p : g.prefer_shift)
                        if (p.rule == x.value && p.terminal == t) found = p.used = true;
                    declared = declared && found;
                }
                if (!declared) {
                    undecidable.push_back(conflict_report(g, a, (int)q, t, acts, undecided));
                    continue;
                }
                res.how = Resolution::Shifted;
                for (const Act& x : acts)
                    if (x.kind == Act::Shift) c.decided[{(int)q, t}] = x;
                c.resolved.push_back(res);
                continue;
            }
            for (const Act& x : acts)
                if (x.kind == Act::Reduce)
                    for (PreferShift& p : g.prefer_shift)
                        if (p.rule == x.value && p.terminal == t && !p.from_base) {
                            err = g.where(p.line) + ": %prefer-shift " + std::to_string(p.rule) + " " +
                                  g.symbols[t].name + " names a conflict that lookahead decides";
                            return false;
                        }
            res.how = row2s.empty() ? Resolution::Second : Resolution::Third;
            res.row = (int)c.rows.size();
            c.rows.push_back(row1);
            for (LookRow& r2 : row2s) {
                int idx = (int)c.rows.size();
                choose_fallback(g, r2);
                c.rows.push_back(r2);
                c.rows[res.row].entries[r2.prefix[0]] = Act{Act::Defer, idx};
            }
            choose_fallback(g, c.rows[res.row]);
            c.decided[{(int)q, t}] = Act{Act::Defer, res.row};
            c.resolved.push_back(res);
        }
    }
    c.states = (int)conflict_states.size();
    if (!undecidable.empty()) {
        err.clear();
        for (const std::string& u : undecidable) err += (err.empty() ? "" : "\n") + u;
        return false;
    }
    for (const PreferShift& p : g.prefer_shift)
        if (!p.used && !p.from_base) {
            err = g.where(p.line) + ": %prefer-shift " + std::to_string(p.rule) + " " +
                  g.symbols[p.terminal].name + " matches no conflict";
            return false;
        }
    return true;
}

}  // namespace lalrgen
