/*
 * Minimal bodies for the stages that follow the automaton: each returns true and leaves its error
 * string alone. The tables only get their sizes, the rule left-hand sides and two action codes,
 * and the scope rows stay default-constructed. A program can link either these or the full
 * functions of the same signatures, not both.
 */
#include "grammar.h"
namespace lalrgen {
bool resolve_conflicts(Grammar&, const Automaton&, Conflicts&, std::string&) { return true; }
bool build_tables(const Grammar& g, const Automaton& a, const Conflicts&, Tables& t, std::string&) {
    t.action.assign(g.rule_count() + 2, 0);
    for (int r = 1; r <= g.rule_count(); r++) t.action[r] = g.rules[r].lhs;
    t.check.assign(t.action.size() + g.symbol_count() + 1, 0);
    // Both codes lie past the end of action: with 10 rules it has 12 elements, accept is 12 and
    // error is 13.
    t.accept_action = g.rule_count() + 2; t.error_action = t.accept_action + 1;
    t.state_base.assign(a.numbered_count + 1, 0);
    t.accessing.assign(a.numbered_count + 1, 0);
    t.action_symbols.assign(a.numbered_count + 1, {});
    t.candidates.assign(a.numbered_count + 1, {});
    t.default_goto.assign(g.symbol_count() + 1, 0);
    return true;
}
bool build_scopes(const Grammar& g, const Automaton&, const Tables&, const Names&, std::vector<ScopeRow>& out, std::string&) {
    out.assign(g.scopes.size(), ScopeRow{});
    return true;
}
bool check_figures(const Grammar&, const Automaton& a, const Conflicts&, const Tables&, const Names& n, bool print) {
    if (print) printf("lr0 %zu single %d numbered %d names %zu chars %zu\n", a.states.size(), a.single_count, a.numbered_count, n.texts.size(), n.chars);
    return true;
}
bool write_report(const std::string&, const Grammar&, const Automaton&, const Conflicts&, const Tables&) { return true; }
}
