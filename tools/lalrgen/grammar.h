// Data shared by the phases of the table generator: the grammar as read,
// the LR(0) automaton, its lookaheads and the finished parse rows.
#ifndef LALRGEN_GRAMMAR_H
#define LALRGEN_GRAMMAR_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lalrgen {

struct Symbol {
    std::string name;     // as rules write it; "" for an unused number
    std::string display;  // the text diagnostics print
    bool terminal = false;
    bool defined = false;
    bool unnamed = false;  // nonterminal with an empty display name
    int line = 0;
};

struct Rule {
    int number = 0;
    int lhs = 0;
    std::vector<int> rhs;
    std::string text;  // display text, "R<n>: <lhs> ::= ... "
    int line = 0;
    // A base rule the extension takes out of this set: it keeps its number,
    // text and length, but no state holds an item of it.
    bool withdrawn = false;
};

struct ScopeDecl {
    int number = 0;
    int rule = 0;
    int split = 0;
    int lookahead = 0;
    std::string suffix;  // expected display text of the missing part
    int line = 0;
    bool withdrawn = false;  // kept under its number with an empty state set
};

// A conflict the grammar settles in favour of the shift: in a state where
// reducing `rule` competes with shifting `terminal`.
struct PreferShift {
    int rule = 0;
    int terminal = 0;
    int line = 0;
    bool used = false;
    // A base grammar's preference in an extended set: it applies where its
    // conflict is still undecided; the base set alone checks that it is used.
    bool from_base = false;
};

// Lines are numbered on across the files read: the extension's first line
// comes after the base grammar's last, so that one number locates any line.
struct Grammar {
    std::string file;       // the base grammar
    std::string extension;  // the extension file; empty for the base set
    int extension_line = 0; // line number of the extension's first line
    int base_symbol_count = 0;
    int base_rule_count = 0;
    int base_scope_count = 0;
    std::vector<Symbol> symbols;  // by symbol number; [0] unused
    std::vector<Rule> rules;      // by rule number; [0] the internal accept rule
    int start = 0;
    int end_of_input = 0;  // the $end terminal
    int error_terminal = 0;
    int nothing = 0;
    std::vector<ScopeDecl> scopes;
    std::vector<PreferShift> prefer_shift;
    std::map<std::string, long> expect;  // figure name -> declared value
    std::map<std::string, int> expect_line;
    // By symbol: the terminal that a terminal is read as in a state with no
    // action on it (%fallback); 0 for none.
    std::vector<int> fallback;

    // derived
    std::vector<bool> nullable;                 // by symbol
    std::vector<std::vector<int>> rules_of;     // by nonterminal: its rules
    int symbol_count() const { return (int)symbols.size() - 1; }
    int rule_count() const { return (int)rules.size() - 1; }
    bool is_terminal(int s) const { return symbols[s].terminal; }
    bool extended() const { return !extension.empty(); }
    // "file:line" of a line number.
    std::string where(int line) const;
};

// Terminal sets over symbol numbers.
struct TermSet {
    std::vector<uint64_t> w;
    explicit TermSet(int n = 0) : w((n + 64) / 64, 0) {}
    void set(int i) { w[i >> 6] |= uint64_t(1) << (i & 63); }
    bool test(int i) const { return (w[i >> 6] >> (i & 63)) & 1; }
    bool merge(const TermSet& o) {
        bool changed = false;
        for (size_t i = 0; i < w.size(); i++) {
            uint64_t v = w[i] | o.w[i];
            if (v != w[i]) { w[i] = v; changed = true; }
        }
        return changed;
    }
};

struct Item {
    int rule;
    int dot;
    bool operator<(const Item& o) const { return rule != o.rule ? rule < o.rule : dot < o.dot; }
    bool operator==(const Item& o) const { return rule == o.rule && dot == o.dot; }
};

constexpr int kAcceptTarget = -2;  // transition target standing for accept

struct State {
    std::vector<Item> kernel;
    std::vector<Item> items;               // closure
    std::vector<std::pair<int, int>> go;   // (symbol, target state), by symbol
    std::vector<int> preds;                // states with a transition into this one
    int accessing = 0;
    std::vector<int> reductions;           // rules completed here
    std::vector<TermSet> lookahead;        // parallel to reductions
    bool single = false;                   // one completed item: no state of its own
    int number = 0;                        // state number, 0 for single states

    int target(int symbol) const;
};

struct Automaton {
    std::vector<State> states;  // [0] the start state
    int single_count = 0;
    int numbered_count = 0;
    std::vector<int> by_number;  // state number -> state index
};

// One action of a parse row, before encoding.
struct Act {
    enum Kind { Error, Shift, Reduce, Accept, Defer } kind = Error;
    int value = 0;  // Shift: target state index; Reduce: rule; Defer: row index
    bool operator==(const Act& o) const { return kind == o.kind && value == o.value; }
    bool operator!=(const Act& o) const { return !(*this == o); }
    bool operator<(const Act& o) const { return kind != o.kind ? kind < o.kind : value < o.value; }
};

// A lookahead row: decides the action of `first` by a following token.
struct LookRow {
    int state = 0;  // state index of the conflict
    int first = 0;  // terminal in conflict
    std::vector<int> prefix;  // tokens already read past `first` (0 or 1)
    std::map<int, Act> entries;
    Act fallback;   // default action of the row
    int level = 1;
    int base = 0;
};

struct Resolution {
    int state = 0;
    int terminal = 0;
    std::vector<Act> competing;
    enum How { Second, Third, Shifted } how = Second;
    int row = -1;  // first-level lookahead row
};

struct Conflicts {
    std::map<std::pair<int, int>, Act> decided;  // (state, terminal) -> action
    std::vector<Resolution> resolved;
    std::vector<LookRow> rows;
    int count = 0;
    int states = 0;
};

// A packed row: explicit entries (symbol -> encoded value) and a default.
struct PackRow {
    int state_number = 0;  // 0 for a lookahead row
    int default_value = 0;
    std::vector<std::pair<int, int>> entries;
    int base = 0;
};

struct Tables {
    int accept_action = 0, error_action = 0;
    std::vector<uint16_t> action;
    std::vector<int16_t> check;
    std::vector<int> state_base;   // by state number
    std::vector<int> row_base;     // by lookahead row
    std::vector<int> default_goto; // by symbol
    std::vector<int> accessing;    // by state number
    std::vector<std::vector<int>> action_symbols;  // by state number
    std::vector<std::vector<int>> candidates;      // by state number
    int lookahead_entries_1 = 0, lookahead_entries_2 = 0;
    int explicit_entries = 0;
    int row_count = 0;
    // For the report, by state number: every non-error action on a terminal
    // and the row's default.
    std::vector<std::map<int, Act>> terminal_actions;
    std::vector<Act> default_action;
};

struct Names {
    std::vector<std::string> texts;  // by name index
    std::vector<int> index;          // by symbol 0 .. count + 1
    size_t chars = 0;
};

struct ScopeRow {
    int lhs = 0, lookahead = 0;
    std::vector<int> prefix;  // last symbol first
    std::vector<int> suffix;  // name indexes
    std::vector<int> states;  // bases
};

// "<lhs> ::= X . Y" for reports and messages.
std::string item_text(const Grammar& g, const Item& it);

// Where the generated files of a table set go and what their names are.
struct OutputSet {
    std::string name;    // "base", or the extension set's name ("current")
    std::string macros;  // constant prefix: "ZP_", "ZC_"
    std::string arrays;  // array prefix: "zp_", "zc_"
    std::string suffix;  // of the file names: "", "_current"
};
OutputSet base_output();
// The output of an extension set called `name`; false for a name that
// would clash with the base set's.
bool extension_output(const std::string& name, OutputSet& out);

// Phases.
bool read_grammar(const std::string& path, const std::string& extension, Grammar& g);
void analyse_grammar(Grammar& g);
void build_lr0(const Grammar& g, Automaton& a);
void compute_lalr(const Grammar& g, Automaton& a);
bool resolve_conflicts(Grammar& g, const Automaton& a, Conflicts& c, std::string& err);
Names build_names(const Grammar& g);
bool build_tables(const Grammar& g, const Automaton& a, const Conflicts& c, Tables& t, std::string& err);
bool build_scopes(const Grammar& g, const Automaton& a, const Tables& t, const Names& n,
                  std::vector<ScopeRow>& out, std::string& err);
bool write_tables(const std::string& dir, const OutputSet& set, const Grammar& g, const Tables& t,
                  const Names& n, const std::vector<ScopeRow>& scopes);
// Recomputes the lookaheads by walking the automaton and decodes every
// packed row back; a difference is a fault of the generator.
bool verify_tables(const Grammar& g, const Automaton& a, const Conflicts& c, const Tables& t, std::string& err);
// Prints the figures (--stats) and compares them with the %expect lines.
bool check_figures(const Grammar& g, const Automaton& a, const Conflicts& c, const Tables& t,
                   const Names& n, const std::vector<ScopeRow>& scopes, bool print);
bool write_report(const std::string& path, const Grammar& g, const Automaton& a,
                  const Conflicts& c, const Tables& t);

}  // namespace lalrgen

#endif
