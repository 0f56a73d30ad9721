// The generator's figures (--stats, the decisions among them checked against
// %expect) and the readable report of states, conflicts and lookahead rows
// (--report).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "grammar.h"

namespace lalrgen {

namespace {

using Figures = std::vector<std::pair<std::string, long>>;

// Both check_figures and write_report take their numbers from here, so --stats, %expect and the
// report agree. The strings are the keys that %expect entries are matched against, and the
// vector's order is the order of printing.
Figures figures(const Grammar& g, const Automaton& a, const Conflicts& c, const Tables& t, const Names& n) {
    long terminals = 0, nonterminals = 0, unnamed = 0, empty = 0;
    // Symbols are numbered from 1, hence the inclusive upper bound; undefined ones count as
    // neither terminal nor nonterminal.
    for (int s = 1; s <= g.symbol_count(); s++) {
        const Symbol& sym = g.symbols[s];
        if (!sym.defined) continue;
        if (sym.terminal) terminals++;
        else {
            nonterminals++;
            if (sym.unnamed) unnamed++;
        }
    }
    long withdrawn = 0;
    // Rule 0 is the $accept rule and is left out. A withdrawn rule with an empty right-hand side
    // counts as withdrawn, not as empty, though the "rules" figure still includes it.
    for (int r = 1; r <= g.rule_count(); r++) {
        if (g.rules[r].withdrawn) withdrawn++;
        else if (g.rules[r].rhs.empty()) empty++;
    }
    long second = 0, third = 0, shifted = 0;
    for (const Resolution& r : c.resolved) {
        if (r.how == Resolution::Second) second++;
        else if (r.how == Resolution::Third) third++;
        else shifted++;
    }
    // kAcceptTarget marks acceptance in a go map in place of a state index, so it must be compared
    // before a target is used to index a.states.
    long accepts = 0;
    for (const State& s : a.states)
        for (auto& e : s.go)
            if (e.second == kAcceptTarget) accepts++;
    // The first five entries have a fixed place: the insertion below puts withdrawn-rules at index
    // 5, between empty-rules and lr0-states. A figure added among those five moves that point.
    // Without an extension the key is absent, and an %expect on it is reported as unknown.
    Figures f = {
        {"terminals", terminals},
        {"nonterminals", nonterminals},
        {"unnamed-nonterminals", unnamed},
        {"rules", g.rule_count()},
        {"empty-rules", empty},
        {"lr0-states", (long)a.states.size()},
        {"single-item-states", a.single_count},
        {"states", a.numbered_count},
        {"conflicts", c.count},
        {"conflict-states", c.states},
        {"decided-by-second-token", second},
        {"decided-by-third-token", third},
        {"resolved-by-shift", shifted},
        {"lookahead-rows", (long)c.rows.size()},
        {"lookahead-entries-first-level", t.lookahead_entries_1},
        {"lookahead-entries-second-level", t.lookahead_entries_2},
        {"accept-entries", accepts},
        {"start-state-base", t.state_base.size() > 1 ? t.state_base[1] : 0},
        {"accept-action", t.accept_action},
        {"action-size", (long)t.action.size()},
        {"check-size", (long)t.check.size()},
        {"explicit-entries", t.explicit_entries},
        {"names", (long)n.texts.size()},
        {"name-chars", (long)n.chars},
        {"scopes", (long)g.scopes.size()},
    };
    // The rules a set keeps but does not parse with (their numbers stay).
    if (g.extended()) f.insert(f.begin() + 5, {"withdrawn-rules", withdrawn});
    return f;
}

// The terminal flag changes only the wording of a Shift. Lookahead rows are held from 0 and
// printed from 1, so a Defer with value 0 reads "lookahead row 1", matching the heading "row 1" in
// the report.
std::string act_text(const Automaton& a, const Act& x, bool terminal) {
    switch (x.kind) {
        case Act::Error: return "error";
        case Act::Accept: return "accept";
        case Act::Reduce: return "reduce " + std::to_string(x.value);
        case Act::Defer: return "lookahead row " + std::to_string(x.value + 1);
        case Act::Shift: {
            // A Shift's value is an index into a.states, not the printed state number. For a
            // single-item state the text names the rule it reduces, so shifting into one that
            // reduces rule 12 reads "shift-reduce 12"; its reductions must not be empty.
            const State& s = a.states[x.value];
            if (s.single)
                return (terminal ? "shift-reduce " : "goto-reduce ") + std::to_string(s.reductions[0]);
            return (terminal ? "shift " : "goto ") + std::to_string(s.number);
        }
    }
    return "?";
}

}  // namespace

std::string item_text(const Grammar& g, const Item& it) {
    const Rule& r = g.rules[it.rule];
    std::string s = it.rule ? g.symbols[r.lhs].name : std::string("$accept");
    s += " ::=";
    // The loop runs one step past the last symbol so that a dot at the end is printed too. With
    // right-hand side A B, dot 1 gives "A . B" and dot 2 gives "A B .".
    for (size_t i = 0; i <= r.rhs.size(); i++) {
        if ((int)i == it.dot) s += " .";
        if (i < r.rhs.size()) s += " " + g.symbols[r.rhs[i]].name;
    }
    return s;
}

// The checks run whether or not print is set, and a mismatch does not end them: each one is
// reported to stderr and the result is false once any has failed.
bool check_figures(const Grammar& g, const Automaton& a, const Conflicts& c, const Tables& t,
                   const Names& n, const std::vector<ScopeRow>& scopes, bool print) {
    Figures f = figures(g, a, c, t, n);
    if (print) {
        for (auto& kv : f) std::printf("%s %ld\n", kv.first.c_str(), kv.second);
        // The size of each scope's state set.
        for (size_t i = 0; i < scopes.size(); i++) std::printf("scope-%zu-states %zu\n", i, scopes[i].states.size());
    }
    bool ok = true;
    // Each expected name needs its entry in expect_line, since at() throws on a missing key. The
    // scope-N-states lines printed above are not in f, so an %expect on one counts as an unknown
    // figure.
    for (auto& e : g.expect) {
        int line = g.expect_line.at(e.first);
        bool known = false;
        for (auto& kv : f) {
            if (kv.first != e.first) continue;
            known = true;
            if (kv.second != e.second) {
                std::fprintf(stderr, "%s: %s is %ld, expected %ld\n", g.where(line).c_str(), e.first.c_str(),
                             kv.second, e.second);
                ok = false;
            }
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown figure %s\n", g.where(line).c_str(), e.first.c_str());
            ok = false;
        }
    }
    // The one accept entry belongs to state 2, on the end of input.
    for (const State& s : a.states)
        for (auto& e : s.go)
            if (e.second == kAcceptTarget && s.number != 2) {
                std::fprintf(stderr, "%s: the accept entry is not in state 2\n", g.file.c_str());
                ok = false;
            }
    return ok;
}

bool write_report(const std::string& path, const Grammar& g, const Automaton& a, const Conflicts& c,
                  const Tables& t) {
    // The whole report is composed in memory, and the output file is opened only once the text is
    // complete.
    std::ostringstream o;
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is
    // kept; "a/b.y" gives "b.y".
    auto base_name = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
    o << "lalrgen report for " << base_name(g.file);
    if (g.extended()) o << " extended by " << base_name(g.extension);
    o << "\n\n== Figures\n";
    Names n = build_names(g);
    for (auto& kv : figures(g, a, c, t, n)) o << "  " << kv.first << " " << kv.second << "\n";

    if (g.extended()) {
        o << "\n== Withdrawn\n";
        for (int r = 1; r <= g.rule_count(); r++)
            if (g.rules[r].withdrawn) o << "rule " << r << ": " << g.rules[r].text << "\n";
        for (const ScopeDecl& d : g.scopes)
            if (d.withdrawn) o << "scope " << d.number << " (rule " << d.rule << ")\n";
    }

    // g.fallback is indexed by symbol and holds the symbol it falls back to, with 0 for none. The
    // section is left out when all are 0.
    bool fallbacks = false;
    for (int f : g.fallback) fallbacks = fallbacks || f != 0;
    if (fallbacks) {
        o << "\n== Fallbacks\n";
        // The map is inverted here: if symbols A and B both fall back to ID, they share the one
        // line "ID: A B".
        for (int to = 1; to <= g.symbol_count(); to++) {
            std::string from;
            for (int s = 1; s < (int)g.fallback.size(); s++)
                if (g.fallback[s] == to) from += " " + g.symbols[s].name;
            if (!from.empty()) o << g.symbols[to].name << ":" << from << "\n";
        }
    }

    o << "\n== Conflicts\n";
    // r.state indexes a.states, while the printed number comes from the state itself. Only
    // decisions by a second or third token print r.row.
    for (const Resolution& r : c.resolved) {
        const State& st = a.states[r.state];
        o << "state " << st.number << " on " << g.symbols[r.terminal].name << ":";
        for (const Act& x : r.competing) o << " " << act_text(a, x, true) << ";";
        if (r.how == Resolution::Shifted) o << " resolved by shift (%prefer-shift)\n";
        else
            o << " decided by the " << (r.how == Resolution::Second ? "second" : "third") << " token, lookahead row "
              << r.row + 1 << "\n";
        for (const Item& it : st.kernel) o << "    " << item_text(g, it) << "\n";
    }

    o << "\n== Lookahead rows\n";
    for (size_t i = 0; i < c.rows.size(); i++) {
        const LookRow& r = c.rows[i];
        o << "row " << i + 1 << ": state " << a.states[r.state].number << ", after " << g.symbols[r.first].name;
        for (int p : r.prefix) o << " " << g.symbols[p].name;
        o << "; default " << act_text(a, r.fallback, true) << "\n";
        for (auto& e : r.entries)
            o << "    " << g.symbols[e.first].name << ": " << act_text(a, e.second, true) << "\n";
    }

    o << "\n== States\n";
    // Two numberings meet here: t's tables are indexed by the state number, counted from 1, while
    // a.states needs the index that by_number gives. Single-item states get no section of their
    // own and appear as shift-reduce or goto-reduce in the others.
    for (int num = 1; num <= a.numbered_count; num++) {
        const State& st = a.states[a.by_number[num]];
        o << "state " << num << " (base " << t.state_base[num] << ", by "
          << (st.accessing ? g.symbols[st.accessing].name : std::string("start")) << ")\n";
        for (const Item& it : st.kernel) o << "    " << item_text(g, it) << "\n";
        const std::map<int, Act>& acts = t.terminal_actions[num];
        // Entries equal to the default are left out of the list below, so a terminal missing there
        // takes the default action.
        const Act& fallback = t.default_action[num];
        for (auto& e : acts)
            if (e.second != fallback)
                o << "  " << g.symbols[e.first].name << ": " << act_text(a, e.second, true) << "\n";
        // Terminal transitions are skipped because the action list already covers them. The target
        // is wrapped in a Shift so that act_text can word it as a goto.
        for (auto& e : st.go)
            if (!g.symbols[e.first].terminal)
                o << "  " << g.symbols[e.first].name << ": " << act_text(a, Act{Act::Shift, e.second}, false)
                  << "\n";
        o << "  default: " << act_text(a, fallback, true);
        // A default reduction also names the terminals that have it as their own action. If A and
        // B reduce by rule 7 and that is the default, the line reads "default: reduce 7 on A B".
        if (fallback.kind == Act::Reduce) {
            o << " on";
            for (auto& e : acts)
                if (e.second == fallback) o << " " << g.symbols[e.first].name;
        }
        o << "\n";
    }
    std::ofstream out(path, std::ios::binary);
    out << o.str();
    // Closing before the test flushes the buffer, so a write that fails only at that point still
    // sets the stream's error state and is reported.
    out.close();
    if (!out) {
        std::fprintf(stderr, "lalrgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace lalrgen
