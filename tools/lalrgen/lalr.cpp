// LALR(1) lookaheads by DeRemer and Pennello: Read sets over the reads
// relation, Follow sets over includes, lookaheads through lookback.
#include <algorithm>
#include <climits>

#include "grammar.h"

namespace lalrgen {

namespace {

// Closes the sets F over the relation R (F(x) includes F(y) for x R y),
// collapsing strongly connected components as it goes.
void digraph(const std::vector<std::vector<int>>& R, std::vector<TermSet>& F) {
    size_t n = R.size();
    // A depth of 0 marks an unvisited node and INT_MAX one whose component is finished; in between
    // it is the lowest stack position the node is known to reach. slot keeps the node's own
    // position.
    std::vector<int> depth(n, 0), slot(n, 0), stack;
    std::vector<std::pair<int, size_t>> frames;  // (node, next edge)
    auto enter = [&](int x) {
        stack.push_back(x);
        depth[x] = slot[x] = (int)stack.size();
        frames.push_back({x, 0});
    };
    for (size_t root = 0; root < n; root++) {
        if (depth[root]) continue;
        enter((int)root);
        while (!frames.empty()) {
            int x = frames.back().first;
            size_t& e = frames.back().second;
            if (e < R[x].size()) {
                // The edge index must advance before enter(), whose push_back may reallocate
                // frames and leave e dangling.
                int y = R[x][e++];
                if (depth[y] == 0) {
                    enter(y);
                } else {
                    // A finished y has depth INT_MAX, so only its set counts here. A y still on
                    // the stack pulls x down into its component; its set may be incomplete, which
                    // the copy from the component's root makes good.
                    depth[x] = std::min(depth[x], depth[y]);
                    F[x].merge(F[y]);
                }
                continue;
            }
            frames.pop_back();
            // Nothing below x on the stack is reachable from it, so x is the root of a component.
            // Its members are x and the nodes above it, and their sets have already been merged
            // into F[x].
            if (depth[x] == slot[x]) {
                while (true) {
                    int top = stack.back();
                    stack.pop_back();
                    depth[top] = INT_MAX;
                    if (top == x) break;
                    F[top] = F[x];
                }
            }
            if (!frames.empty()) {
                int parent = frames.back().first;
                depth[parent] = std::min(depth[parent], depth[x]);
                F[parent].merge(F[x]);
            }
        }
    }
}

}  // namespace

// Needs g.nullable, g.rules_of and each state's go and reductions filled in. One array F, indexed
// by nonterminal transition, first holds the directly readable terminals, then the Read sets, then
// the Follow sets.
void compute_lalr(const Grammar& g, Automaton& a) {
    int nsym = (int)g.symbols.size();
    struct NT { int from, symbol, to; };
    std::vector<NT> nts;
    std::vector<std::vector<int>> nt_of(a.states.size());  // parallel to go: transition id or -1
    for (size_t s = 0; s < a.states.size(); s++) {
        for (auto& e : a.states[s].go) {
            if (g.symbols[e.first].terminal) {
                nt_of[s].push_back(-1);
            } else {
                nt_of[s].push_back((int)nts.size());
                nts.push_back(NT{(int)s, e.first, e.second});
            }
        }
    }
    auto nt_id = [&](int state, int symbol) {
        const State& st = a.states[state];
        for (size_t i = 0; i < st.go.size(); i++)
            if (st.go[i].first == symbol) return nt_of[state][i];
        return -1;
    };

    // All sets get the same size because merge() walks the words of both in step.
    std::vector<TermSet> F(nts.size(), TermSet(nsym));
    std::vector<std::vector<int>> reads(nts.size());
    for (size_t i = 0; i < nts.size(); i++) {
        int r = nts[i].to;
        for (size_t k = 0; k < a.states[r].go.size(); k++) {
            int x = a.states[r].go[k].first;
            if (g.symbols[x].terminal) F[i].set(x);
            else if (g.nullable[x]) reads[i].push_back(nt_of[r][k]);
        }
    }
    digraph(reads, F);

    std::vector<std::vector<int>> includes(nts.size());
    std::vector<std::vector<std::pair<int, int>>> lookback(a.states.size());  // (rule, transition)
    for (size_t i = 0; i < nts.size(); i++) {
        for (int rule : g.rules_of[nts[i].symbol]) {
            const std::vector<int>& rhs = g.rules[rule].rhs;
            int st = nts[i].from;
            for (size_t k = 0; k < rhs.size(); k++) {
                int x = rhs[k];
                if (!g.symbols[x].terminal) {
                    bool rest = true;
                    // Stays true when x is the last symbol. For A ::= X Y with Y nullable, the
                    // transitions on X and on Y both include the one on A.
                    for (size_t j = k + 1; j < rhs.size() && rest; j++) rest = g.nullable[rhs[j]];
                    if (rest) includes[nt_id(st, x)].push_back((int)i);
                }
                st = a.states[st].target(x);
            }
            // st has now followed the whole right-hand side to the state that completes the rule;
            // for an empty rule that is still the starting state.
            lookback[st].push_back({rule, (int)i});
        }
    }
    for (auto& v : includes) {
        // Rules sharing a prefix add the same edge twice, as A ::= X and A ::= X Y do for X when Y
        // is nullable.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    // This pass must come second: it starts from the finished Read sets.
    digraph(includes, F);

    for (size_t s = 0; s < a.states.size(); s++) {
        State& st = a.states[s];
        st.lookahead.assign(st.reductions.size(), TermSet(nsym));
        for (auto& lb : lookback[s])
            for (size_t k = 0; k < st.reductions.size(); k++)
                if (st.reductions[k] == lb.first) st.lookahead[k].merge(F[lb.second]);
    }
}

}  // namespace lalrgen
