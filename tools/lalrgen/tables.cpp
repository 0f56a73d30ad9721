// Parse rows of the numbered states and the lookahead rows: actions with
// default reductions, gotos with default gotos, and the per-state lists the
// recovery reads. Values stay symbolic until pack() has fixed the bases.
#include <algorithm>

#include "grammar.h"
#include "pack.h"

namespace lalrgen {

namespace {

// The most frequent reduction among a row's actions; ties go to the lower
// rule number. Error when the row reduces nothing.
Act most_frequent_reduction(const std::map<int, Act>& acts) {
    // The map runs through the rules in ascending order and the test below is strict, so a later
    // rule with an equal count does not replace an earlier one: rules 3 and 7 with two uses each
    // give 3.
    std::map<int, int> count;
    for (auto& e : acts)
        if (e.second.kind == Act::Reduce) count[e.second.value]++;
    Act best;
    int most = 0;
    for (auto& kv : count)
        if (kv.second > most) {
            most = kv.second;
            best = Act{Act::Reduce, kv.first};
        }
    return best;
}

}  // namespace

// Collects symbolic rows, packs them, and only then turns actions into numbers, because shifts and
// deferrals are encoded through bases. The counters and row_base are added to and not reset, so t
// must come in fresh. Returns false with err set when the values do not fit.
bool build_tables(const Grammar& g, const Automaton& a, const Conflicts& c, Tables& t, std::string& err) {
    int nstates = a.numbered_count;
    std::vector<SymRow> rows;  // numbered states first, then lookahead rows
    t.accessing.assign(nstates + 1, 0);
    t.action_symbols.assign(nstates + 1, {});
    t.candidates.assign(nstates + 1, {});
    t.terminal_actions.assign(nstates + 1, {});
    t.default_action.assign(nstates + 1, Act{});

    std::vector<std::map<int, Act>> gotos(nstates + 1);
    for (int num = 1; num <= nstates; num++) {
        int q = a.by_number[num];
        const State& st = a.states[q];
        t.accessing[num] = st.accessing;
        std::map<int, Act> acts;
        for (int x = 1; x <= g.symbol_count(); x++) {
            if (!g.symbols[x].terminal) continue;
            Act act;
            // Decisions are keyed by LR(0) index, not by state number, and override what the
            // automaton says. The accept target is tested before ordinary shifts so that it is not
            // taken for a state index.
            auto d = c.decided.find({q, x});
            int to = st.target(x);
            if (d != c.decided.end()) act = d->second;
            else if (to == kAcceptTarget) act = Act{Act::Accept, 0};
            else if (to >= 0) act = Act{Act::Shift, to};
            else
                for (size_t k = 0; k < st.reductions.size(); k++)
                    if (st.lookahead[k].test(x)) act = Act{Act::Reduce, st.reductions[k]};
            if (act.kind == Act::Error) continue;
            acts[x] = act;
            // Symbols are visited in ascending order, so this list equals the key order of acts,
            // which verify_tables checks.
            t.action_symbols[num].push_back(x);
        }
        for (auto& e : st.go)
            if (!g.symbols[e.first].terminal) {
                gotos[num][e.first] = Act{Act::Shift, e.second};
                t.candidates[num].push_back(e.first);
            }
        SymRow row;
        row.state_number = num;
        row.fallback = most_frequent_reduction(acts);
        t.terminal_actions[num] = acts;
        t.default_action[num] = row.fallback;
        for (auto& e : acts)
            if (e.second != row.fallback) row.entries[e.first] = e.second;
        // State num sits at rows[num - 1]; the goto entries and the bases below rely on that.
        rows.push_back(row);
    }

    // Default gotos: per nonterminal the most frequent target, ties to the
    // state made first.
    std::vector<Act> default_goto(g.symbols.size());
    {
        std::vector<std::map<int, int>> count(g.symbols.size());
        for (int num = 1; num <= nstates; num++)
            for (auto& e : gotos[num]) count[e.first][e.second.value]++;
        for (size_t x = 0; x < g.symbols.size(); x++) {
            int most = 0;
            for (auto& kv : count[x])
                if (kv.second > most) {
                    most = kv.second;
                    default_goto[x] = Act{Act::Shift, kv.first};
                }
        }
    }
    // Only gotos that differ from the default take an entry. If X leads to state 5 from three
    // states and to 8 from one, just that one row stores X.
    for (int num = 1; num <= nstates; num++)
        for (auto& e : gotos[num])
            if (e.second != default_goto[e.first]) rows[num - 1].entries[e.first] = e.second;

    size_t first_look = rows.size();
    for (const LookRow& lr : c.rows) {
        SymRow row;
        row.fallback = lr.fallback;
        row.entries = lr.entries;
        rows.push_back(row);
    }
    // Deferrals in state rows lead to the first lookahead level, those within lookahead rows to
    // the second.
    for (size_t i = 0; i < rows.size(); i++)
        for (auto& e : rows[i].entries)
            if (e.second.kind == Act::Defer) (i < first_look ? t.lookahead_entries_1 : t.lookahead_entries_2)++;

    // The base set keeps the order it has always been packed in, so that its
    // tables stay as they are.
    std::vector<int> bases = pack(rows, g.rule_count() + 1, g.symbol_count(), g.extended());
    // Accept and error lie just above the highest base, and larger values mean shift-reduce or
    // deferral. With 10 rules and a highest base of 200, accept is 201, error 202, a shift-reduce
    // of rule 3 is 205 and a deferral to base 150 is 352.
    int max_base = *std::max_element(bases.begin(), bases.end());
    t.accept_action = max_base + 1;
    t.error_action = max_base + 2;
    // The largest action value: a shift-reduce of the last rule, or a
    // deferral to the highest lookahead row.
    int largest = t.error_action + g.rule_count();
    for (size_t i = first_look; i < rows.size(); i++) largest = std::max(largest, t.error_action + bases[i]);
    // Must come before the tables are filled, as the casts to uint16_t there would silently cut
    // larger values.
    if (largest > 65535) {
        err = "action values exceed 16 bits";
        return false;
    }
    // Indexed by LR(0) index, as Shift values are. Single states keep 0, which encode does not
    // read.
    std::vector<int> base_of_state(a.states.size(), 0);
    t.state_base.assign(nstates + 1, 0);
    for (int num = 1; num <= nstates; num++) {
        base_of_state[a.by_number[num]] = bases[num - 1];
        t.state_base[num] = bases[num - 1];
    }
    for (size_t i = first_look; i < rows.size(); i++) t.row_base.push_back(bases[i]);
    auto row_base = [&](int look) { return t.row_base[look]; };

    auto encode = [&](const Act& x, bool terminal) -> int {
        switch (x.kind) {
            case Act::Error: return t.error_action;
            case Act::Accept: return t.accept_action;
            case Act::Reduce: return x.value;
            case Act::Defer: return t.error_action + row_base(x.value);
            case Act::Shift: {
                const State& to = a.states[x.value];
                // On a terminal the offset tells a shift-reduce from a plain reduction, which
                // leaves the token unread. A goto needs no such distinction and uses the bare rule
                // number.
                if (to.single) return terminal ? t.error_action + to.reductions[0] : to.reductions[0];
                return base_of_state[x.value];
            }
        }
        return t.error_action;
    };

    int top = g.rule_count();
    for (size_t i = 0; i < rows.size(); i++)
        for (auto& e : rows[i].entries) top = std::max(top, bases[i] + e.first);
    for (int b : bases) top = std::max(top, b);
    t.action.assign(top + 1, 0);
    // Longer than the entries need: base + x stays inside check for every symbol x, even from the
    // highest base. action can be shorter because a lookup reads action[base + x] only after check
    // has matched.
    t.check.assign(t.accept_action + g.symbol_count() + 1, 0);
    for (int r = 1; r <= g.rule_count(); r++) t.action[r] = (uint16_t)g.rules[r].lhs;
    for (size_t i = 0; i < rows.size(); i++) {
        int b = bases[i];
        // The base cell holds the row's default. Its check value is the negated state number, or 0
        // for a lookahead row, so it cannot match a symbol, which is positive.
        t.action[b] = (uint16_t)encode(rows[i].fallback, true);
        t.check[b] = (int16_t)-rows[i].state_number;
        for (auto& e : rows[i].entries) {
            // For example, symbol 7 in a row with base 150 goes to cell 157, with 7 in check.
            t.action[b + e.first] = (uint16_t)encode(e.second, g.symbols[e.first].terminal);
            t.check[b + e.first] = (int16_t)e.first;
            t.explicit_entries++;
        }
    }
    // Stays 0 for terminals and for nonterminals without a goto in the numbered states.
    t.default_goto.assign(g.symbols.size(), 0);
    for (size_t x = 1; x < g.symbols.size(); x++)
        if (!g.symbols[x].terminal && default_goto[x].kind == Act::Shift)
            t.default_goto[x] = encode(default_goto[x], false);
    t.row_count = (int)rows.size();
    return true;
}

}  // namespace lalrgen
