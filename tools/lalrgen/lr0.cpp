// The LR(0) automaton. States are made breadth-first with transitions in
// symbol order, except that the start state's transition on the start symbol
// comes first: that state gets state number 2 and holds the accept entry.
#include <algorithm>
#include <deque>

#include "grammar.h"

namespace lalrgen {

// Binary search over go, which build_lr0 leaves sorted by symbol. The low second member makes the
// search land on the symbol's own pair; a symbol without a transition gives -1.
int State::target(int symbol) const {
    auto it = std::lower_bound(go.begin(), go.end(), std::make_pair(symbol, -1000000));
    return it != go.end() && it->first == symbol ? it->second : -1;
}

void build_lr0(const Grammar& g, Automaton& a) {
    std::map<std::vector<Item>, int> index;
    std::deque<int> queue;
    // Gives 0 when the dot is at the end of the rule; symbol numbers start at 1, so 0 is free for
    // this.
    auto symbol_after = [&](const Item& it) {
        const Rule& r = g.rules[it.rule];
        return it.dot < (int)r.rhs.size() ? r.rhs[it.dot] : 0;
    };
    // A state is identified by its kernel, compared as a vector, so the caller must sort the
    // kernel first or equal sets would become separate states.
    auto add_state = [&](std::vector<Item> kernel, int accessing) {
        auto found = index.find(kernel);
        if (found != index.end()) return found->second;
        int id = (int)a.states.size();
        index[kernel] = id;
        State s;
        s.kernel = kernel;
        s.accessing = accessing;
        // closure
        std::vector<bool> added(g.symbols.size(), false);
        std::vector<Item> items = kernel;
        // The list grows while it is walked, hence the index. The added flags let each nonterminal
        // in once, which ends the loop on recursive rules.
        for (size_t i = 0; i < items.size(); i++) {
            int x = symbol_after(items[i]);
            if (!x || g.symbols[x].terminal || added[x]) continue;
            added[x] = true;
            for (int r : g.rules_of[x]) items.push_back(Item{r, 0});
        }
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        s.items = items;
        // An empty rule is complete at dot 0 and so is reduced in every state whose closure brings
        // it in. Rule 0 is left out because accepting is no reduction.
        for (const Item& it : items)
            if (it.rule != 0 && it.dot == (int)g.rules[it.rule].rhs.size()) s.reductions.push_back(it.rule);
        s.single = items.size() == 1 && !s.reductions.empty();
        a.states.push_back(std::move(s));
        queue.push_back(id);
        return id;
    };

    add_state({Item{0, 0}}, 0);
    while (!queue.empty()) {
        int id = queue.front();
        queue.pop_front();
        std::map<int, std::vector<Item>> next;
        for (const Item& it : a.states[id].items) {
            int x = symbol_after(it);
            if (x) next[x].push_back(Item{it.rule, it.dot + 1});
        }
        std::vector<int> order;
        if (id == 0 && next.count(g.start)) order.push_back(g.start);
        for (auto& kv : next)
            if (!(id == 0 && kv.first == g.start)) order.push_back(kv.first);
        // add_state may reallocate a.states, so no reference into it is held here; the finished
        // list is stored through the index afterwards.
        std::vector<std::pair<int, int>> go;
        for (int x : order) {
            std::vector<Item>& k = next[x];
            std::sort(k.begin(), k.end());
            int target;
            if (x == g.end_of_input && k.size() == 1 && k[0].rule == 0) target = kAcceptTarget;
            else target = add_state(k, x);
            go.push_back({x, target});
        }
        std::sort(go.begin(), go.end());
        a.states[id].go = go;
    }
    for (size_t i = 0; i < a.states.size(); i++)
        for (auto& e : a.states[i].go)
            if (e.second >= 0) a.states[e.second].preds.push_back((int)i);
    // Slot 0 is a filler, so numbers start at 1; states with a single complete item get none.
    a.by_number.assign(1, -1);
    for (size_t i = 0; i < a.states.size(); i++) {
        State& s = a.states[i];
        if (s.single) {
            a.single_count++;
            continue;
        }
        s.number = (int)a.by_number.size();
        a.by_number.push_back((int)i);
    }
    a.numbered_count = (int)a.by_number.size() - 1;
}

}  // namespace lalrgen
