// Reads grammar.zg, and an extension file after it when one is given, and
// checks the grammar they make: symbols unique and defined, rules numbered
// 1..N without a gap, every nonterminal reachable and productive, scopes
// naming real rules and terminals. The extension's own symbols and rules
// are numbered on from the base grammar's.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "grammar.h"

namespace lalrgen {

namespace {

// Faults are counted here instead of ending the read, so one run can report several. read_grammar
// returns success only if errors is still 0 at its end. by_name maps a symbol's name to its number
// and is filled by define alone.
struct Reader {
    Grammar& g;
    int errors = 0;
    std::map<std::string, int> by_name;

    // Prints and counts, but does not unwind: the caller itself has to return or skip what it
    // cannot use. The line counts through both files as if they were joined, and where turns it
    // back into a file and a line.
    void fail(int line, const std::string& msg) {
        std::fprintf(stderr, "%s: %s\n", g.where(line).c_str(), msg.c_str());
        errors++;
    }
};

// The carriage return counts as space because getline removes only the newline; otherwise the last
// word of a line with a CR LF ending would keep it and match no keyword.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits a line into words; a double-quoted text is one word, kept with its
// quotes so that the caller can tell it from a name.
bool split_words(const std::string& line, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) i++;
        if (i >= line.size()) break;
        // A # starts a comment only where a word would begin. Inside a name or a quoted text it is
        // an ordinary character.
        if (line[i] == '#') break;
        size_t j = i;
        if (line[i] == '"') {
            // There is no escape for a quote: the text ends at the next one, and whatever follows
            // directly starts a new word, so "a"b gives two words.
            j = line.find('"', i + 1);
            if (j == std::string::npos) return false;
            j++;
        } else {
            while (j < line.size() && !is_space(line[j])) j++;
        }
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

// Accepts unsigned decimal digits only. The limit of nine digits keeps the value at 999999999 or
// less, so it fits a 32-bit long and the casts to int further down lose nothing. After a failure v
// may hold a partial value and must not be used.
bool to_int(const std::string& s, long& v) {
    if (s.empty() || s.size() > 9) return false;
    v = 0;
    for (char c : s) {
        if (!is_digit(c)) return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

bool quoted(const std::string& s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }
// To be called only on a word that quoted has accepted: on a shorter one the length would wrap
// around. The empty text "" passes quoted and gives an empty string.
std::string unquote(const std::string& s) { return s.substr(1, s.size() - 2); }

// Appends to lines, so a second call puts the extension's lines after the base grammar's. It
// prints its own message because no Reader exists yet at that point.
bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return true;
}

// The right side is kept as names because a rule may use symbols that are defined further down,
// even in the extension. They become numbers once all lines are read; the left-hand side is
// already known and is stored as a number.
struct PendingRule {
    int number, lhs, line;
    std::vector<std::string> rhs;
    std::string text;
    bool has_text = false;
};

// A directive line kept for after the rules are read.
struct Directive {
    // words[0] is the directive itself, so its arguments start at index 1.
    std::vector<std::string> words;
    int line;
};

}  // namespace

std::string Grammar::where(int line) const {
    if (extended() && line >= extension_line) return extension + ":" + std::to_string(line - extension_line + 1);
    return file + ":" + std::to_string(line);
}

// Works in phases whose order matters: read the base lines, fix the base counts, read the
// extension lines, turn names into numbers, mark withdrawals, check the rules, and then settle
// scopes, fallbacks and shift preferences, which all look at the withdrawn marks. On failure the
// messages are already printed and g is only partly filled.
bool read_grammar(const std::string& path, const std::string& extension, Grammar& g) {
    g.file = path;
    g.extension = extension;
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return false;
    const int base_lines = (int)lines.size();
    if (g.extended()) {
        g.extension_line = base_lines + 1;
        if (!read_lines(extension, lines)) return false;
    }
    Reader r{g, 0, {}};

    std::vector<PendingRule> pending;
    size_t base_rules = 0;
    std::vector<std::pair<std::string, int>> start_decl;
    // These lines may name rules and symbols that come later in the text, so they are kept and
    // handled when all of those are known.
    std::vector<Directive> base_scopes, extension_scopes, shifts, withdrawals, scope_withdrawals, fallbacks;
    std::map<std::string, long> expect[2];  // [0] the base file's, [1] the extension's
    std::map<std::string, int> expect_line[2];
    // The nonterminal that rule lines are being added to, or 0 for none; symbol numbers start at
    // 1, so 0 is free for this.
    int current_lhs = 0;
    bool in_extension = false;

    // Ties a number and a name together one to one. A repeat of the same pair succeeds without
    // change, which lets a nonterminal's rules be written in several runs. Returns false once a
    // fault has been reported, and the caller must then leave the symbol alone.
    auto define = [&](int number, const std::string& name, int line) -> bool {
        if (number < 1 || number > 32000) {
            r.fail(line, "symbol number " + std::to_string(number) + " out of range");
            return false;
        }
        auto it = r.by_name.find(name);
        // Only a name not seen before is held to the extension's range. A name the base grammar
        // knows passes, so an extension can reopen a base nonterminal under its old number and add
        // rules to it.
        if (in_extension && it == r.by_name.end() && number <= g.base_symbol_count) {
            r.fail(line, "symbol number " + std::to_string(number) + " is in the base grammar's range; the "
                         "extension's symbols are numbered from " + std::to_string(g.base_symbol_count + 1));
            return false;
        }
        // Numbers may come in any order, so growing the vector can leave slots with defined unset;
        // loops over the symbols have to test that flag. Growing also moves the elements, so a
        // reference to a symbol must be taken after this call.
        if ((int)g.symbols.size() <= number) g.symbols.resize(number + 1);
        Symbol& s = g.symbols[number];
        if (s.defined && s.name != name) {
            r.fail(line, "symbol number " + std::to_string(number) + " already belongs to " + s.name + " (" +
                             g.where(s.line) + ")");
            return false;
        }
        if (it != r.by_name.end() && it->second != number) {
            r.fail(line, "symbol " + name + " already has number " + std::to_string(it->second));
            return false;
        }
        if (s.defined) return true;  // a further run of the same left-hand side
        s.defined = true;
        s.name = name;
        s.line = line;
        r.by_name[name] = number;
        return true;
    };

    auto read_line = [&](int line, const std::string& text) {
        std::vector<std::string> w;
        if (!split_words(text, w)) {
            r.fail(line, "unterminated text");
            return;
        }
        if (w.empty()) return;
        const std::string& head = w[0];
        long v = 0;
        if (head == "%terminal") {
            if (w.size() < 3 || w.size() > 4 || !to_int(w[1], v) || quoted(w[2]) ||
                (w.size() == 4 && !quoted(w[3]))) {
                r.fail(line, "expected: %terminal NUMBER NAME [\"DISPLAY\"]");
                return;
            }
            // Needed because define accepts a repeat of the same number and name, and the lines
            // after it would then overwrite the display text of the base terminal.
            if (in_extension) {
                auto known = r.by_name.find(w[2]);
                if (known != r.by_name.end()) {
                    r.fail(line, w[2] + " is already declared (" + g.where(g.symbols[known->second].line) + ")");
                    return;
                }
                if (w[2][0] == '$') {
                    r.fail(line, "special terminal " + w[2] + " in an extension");
                    return;
                }
            }
            if (!define((int)v, w[2], line)) return;
            Symbol& s = g.symbols[v];
            s.terminal = true;
            // Without a display text the terminal is shown under its own name.
            s.display = w.size() == 4 ? unquote(w[3]) : w[2];
            if (w[2] == "$end") g.end_of_input = (int)v;
            else if (w[2] == "$error") g.error_terminal = (int)v;
            else if (w[2] == "$nothing") g.nothing = (int)v;
            else if (w[2][0] == '$') r.fail(line, "unknown special terminal " + w[2]);
            // A terminal declaration ends the current run of rules, so a rule line after it needs
            // a new left-hand side line first.
            current_lhs = 0;
        } else if (head == "%start") {
            if (in_extension) {
                r.fail(line, "%start in an extension: the start symbol is the base grammar's");
                return;
            }
            if (w.size() != 2) {
                r.fail(line, "expected: %start <NAME>");
                return;
            }
            // Kept by name, since the start symbol is usually defined further down. Whether there
            // is exactly one is checked after reading.
            start_decl.push_back({w[1], line});
        } else if (head == "%scope") {
            (in_extension ? extension_scopes : base_scopes).push_back({w, line});
            current_lhs = 0;
        } else if (head == "%expect") {
            if (w.size() != 3 || !to_int(w[2], v)) {
                r.fail(line, "expected: %expect FIGURE NUMBER");
                return;
            }
            // The grammar pins its decisions; the figures they lead to are
            // read from --stats.
            if (w[1] != "conflicts" && w[1] != "resolved-by-shift" && w[1] != "withdrawn-rules") {
                r.fail(line, "%expect " + w[1] + ": only the decisions are pinned here (conflicts, "
                             "resolved-by-shift, withdrawn-rules); lalrgen --stats gives the other figures");
                return;
            }
            // The flag serves as the index: 0 for the base file, 1 for the extension. The same
            // figure may thus be declared once in each file.
            if (expect[in_extension].count(w[1])) r.fail(line, "figure " + w[1] + " declared twice");
            expect[in_extension][w[1]] = v;
            expect_line[in_extension][w[1]] = line;
        } else if (head == "%prefer-shift") {
            // Unlike %scope or %terminal, this directive and %fallback leave current_lhs as it is,
            // so they can stand between the rules of one nonterminal.
            shifts.push_back({w, line});
        } else if (head == "%fallback") {
            fallbacks.push_back({w, line});
        } else if (head == "%withdraw" || head == "%withdraw-scope") {
            if (!in_extension) {
                r.fail(line, head + " belongs in an extension file");
                return;
            }
            (head == "%withdraw" ? withdrawals : scope_withdrawals).push_back({w, line});
            current_lhs = 0;
        } else if (head[0] == '%') {
            r.fail(line, "unknown declaration " + head);
        } else if (head[0] == '<') {
            // <NAME> NUMBER [unnamed] ::=
            bool ok = w.size() >= 3 && to_int(w[1], v) && w.back() == "::=" &&
                      (w.size() == 3 || (w.size() == 4 && w[2] == "unnamed")) && head.back() == '>';
            // Each failure in this branch clears current_lhs. Otherwise the rules below the faulty
            // line would be added to the nonterminal before it.
            if (!ok) {
                r.fail(line, "expected: <NAME> NUMBER [unnamed] ::=");
                current_lhs = 0;
                return;
            }
            if (!define((int)v, head, line)) {
                current_lhs = 0;
                return;
            }
            Symbol& s = g.symbols[v];
            if (s.terminal) {
                r.fail(line, head + " is a terminal");
                current_lhs = 0;
                return;
            }
            bool unnamed = w.size() == 4;
            // define sets the symbol's line at its first definition only. If it equals this line,
            // this is the first run and there is no earlier flag to compare with.
            if (s.line != line && s.unnamed != unnamed)
                r.fail(line, head + ": unnamed differs from its first run");
            s.unnamed = unnamed;
            // An unnamed nonterminal needs no text of its own: build_names gives it the shared
            // index 5 instead of a new entry.
            s.display = unnamed ? "" : head;
            current_lhs = (int)v;
        } else if (is_digit(head[0])) {
            if (!to_int(head, v)) {
                r.fail(line, "bad rule number " + head);
                return;
            }
            if (!current_lhs) {
                r.fail(line, "rule " + head + " outside a left-hand side");
                return;
            }
            PendingRule p{(int)v, current_lhs, line, {}, "", false};
            // A line with only a rule number is valid and gives an empty right side, which
            // analyse_grammar then finds nullable.
            for (size_t i = 1; i < w.size(); i++) {
                if (w[i] == "%text") {
                    // %text must be the last word but one. In 7 <a> B %text "x" there are five
                    // words and %text has index 3, so 3 + 2 matches the size; any word after the
                    // text breaks the match.
                    if (i + 2 != w.size() || !quoted(w[i + 1])) {
                        r.fail(line, "expected: %text \"TEXT\" at the end of the rule");
                    } else {
                        p.text = unquote(w[i + 1]);
                        p.has_text = true;
                    }
                    break;
                }
                if (quoted(w[i]) || w[i][0] == '%' || w[i][0] == '$') {
                    r.fail(line, "unexpected " + w[i] + " in a rule");
                    // Goes on to the next word so that every bad word is reported. The rule is
                    // still added to pending, which keeps the numbers of the rules after it in
                    // step.
                    continue;
                }
                p.rhs.push_back(w[i]);
            }
            pending.push_back(p);
        } else {
            r.fail(line, "cannot read this line");
        }
    };

    for (int ln = 0; ln < base_lines; ln++) read_line(ln + 1, lines[ln]);
    // Holds the highest base symbol number, not the number of defined symbols, as the base may
    // have gaps. It must be set before in_extension, because define compares new extension symbols
    // with it.
    g.base_symbol_count = (int)g.symbols.size() - 1;
    base_rules = pending.size();
    in_extension = g.extended();
    // Without this, a rule at the top of the extension would be added to the last nonterminal of
    // the base file.
    current_lhs = 0;
    for (int ln = base_lines; ln < (int)lines.size(); ln++) read_line(ln + 1, lines[ln]);
    // Only the figures of the file read last are kept; with an extension, the base file's own
    // declarations are dropped because they describe a different set of rules.
    g.expect = expect[g.extended()];
    g.expect_line = expect_line[g.extended()];

    // The extension's symbols run on from the base's without a gap.
    for (int s = g.base_symbol_count + 1; s < (int)g.symbols.size(); s++) {
        if (g.symbols[s].defined) continue;
        int next = s + 1;
        while (!g.symbols[next].defined) next++;
        r.fail(g.symbols[next].line, "symbol " + std::to_string(s) + " is unused: the extension's symbols are "
                                     "numbered from " + std::to_string(g.base_symbol_count + 1) + " without a gap");
        break;
    }

    // Returns 0, which is no symbol's number, after reporting an unknown name. Callers test for it
    // to avoid a second message about the same name.
    auto lookup = [&](const std::string& name, int line) -> int {
        auto it = r.by_name.find(name);
        if (it == r.by_name.end()) {
            r.fail(line, "undefined symbol " + name);
            return 0;
        }
        return it->second;
    };

    // Rules: numbered 1..N in order, no gap, no repeat.
    g.rules.assign(1, Rule{});
    for (const PendingRule& p : pending) {
        // Slot 0 is reserved for the accept rule, so the size of the vector is the number that is
        // due next: 1 while only that slot exists.
        int expected = (int)g.rules.size();
        if (p.number != expected) {
            r.fail(p.line, "rule " + std::to_string(p.number) + " where rule " + std::to_string(expected) +
                               " is due (rules are numbered 1..N in order)");
            // Stops at once, unlike most other faults: g.rules is indexed by rule number from here
            // on, and each later rule would be reported as misplaced too.
            return false;
        }
        Rule rule;
        rule.number = p.number;
        rule.lhs = p.lhs;
        rule.line = p.line;
        for (const std::string& s : p.rhs) {
            int n = lookup(s, p.line);
            if (n && g.symbols[n].name[0] == '$') r.fail(p.line, s + " cannot be written in a rule");
            rule.rhs.push_back(n);
        }
        if (rule.rhs.size() > 255) r.fail(p.line, "rule too long");
        if (p.has_text) {
            rule.text = p.text;
        } else {
            // The default text is built from the names as written, for example "R7: <a> ::= <b> C
            // " with a space after each symbol.
            rule.text = "R" + std::to_string(p.number) + ": " + g.symbols[p.lhs].name + " ::= ";
            for (const std::string& s : p.rhs) rule.text += s + " ";
        }
        g.rules.push_back(rule);
    }
    // Since the rules are numbered without a gap, this count is also the number of the last base
    // rule, and a higher number means the extension's own.
    g.base_rule_count = (int)base_rules;
    if (g.rules.size() == 1) r.fail(std::max(1, base_lines), "no rules");

    std::map<int, int> withdrawn_at;  // rule -> line of its %withdraw
    for (const Directive& d : withdrawals) {
        if (d.words.size() < 2) r.fail(d.line, "expected: %withdraw RULE...");
        for (size_t k = 1; k < d.words.size(); k++) {
            long n;
            if (!to_int(d.words[k], n) || n < 1 || n > g.rule_count()) {
                r.fail(d.line, "no rule " + d.words[k] + " to withdraw");
            } else if (n > g.base_rule_count) {
                r.fail(d.line, "rule " + d.words[k] + " is the extension's own; only base rules are withdrawn");
            } else if (g.rules[n].withdrawn) {
                r.fail(d.line, "rule " + d.words[k] + " withdrawn twice");
            } else {
                // The rule is marked but stays in its slot, so that no other rule changes its
                // number. Every pass that works on the active set has to skip marked rules.
                g.rules[n].withdrawn = true;
                withdrawn_at[(int)n] = d.line;
            }
        }
    }

    if (start_decl.size() != 1) {
        r.fail(start_decl.empty() ? 1 : start_decl[1].second, "exactly one %start is needed");
    } else {
        g.start = lookup(start_decl[0].first, start_decl[0].second);
        if (g.start && g.symbols[g.start].terminal) r.fail(start_decl[0].second, "the start symbol is a terminal");
    }
    if (!g.end_of_input) r.fail(1, "no $end terminal");
    if (!g.error_terminal) r.fail(1, "no $error terminal");

    // Every nonterminal needs rules.
    std::vector<bool> has_rule(g.symbols.size(), false);
    // Withdrawn rules count here on purpose. A nonterminal that has lost all its rules is judged
    // below, where it matters whether something still uses it.
    for (size_t i = 1; i < g.rules.size(); i++) has_rule[g.rules[i].lhs] = true;
    for (size_t s = 1; s < g.symbols.size(); s++)
        if (g.symbols[s].defined && !g.symbols[s].terminal && !has_rule[s])
            r.fail(g.symbols[s].line, g.symbols[s].name + " has no rules");

    // Over the rules of this set: every nonterminal that has rules is
    // reachable from the start symbol and derives a string of terminals.
    if (r.errors == 0) {
        // Done only when nothing has failed so far, because g.start and the right sides hold 0
        // where a name was not found, and the results would mislead.
        size_t n = g.symbols.size();
        std::vector<bool> reached(n, false), productive(n, false);
        std::vector<std::vector<int>> active(n);  // by nonterminal: its rules in this set
        for (size_t i = 1; i < g.rules.size(); i++)
            if (!g.rules[i].withdrawn) active[g.rules[i].lhs].push_back((int)i);
        std::vector<int> work{g.start};
        reached[g.start] = true;
        // A symbol is marked when it is pushed, not when it is taken off, so it enters the list
        // once and recursive rules do not make this run forever.
        while (!work.empty()) {
            int x = work.back();
            work.pop_back();
            for (int i : active[x]) {
                for (int s : g.rules[i].rhs)
                    if (!g.symbols[s].terminal && !reached[s]) {
                        reached[s] = true;
                        work.push_back(s);
                    }
            }
        }
        // Repeats until a pass changes nothing. For <l> ::= <l> X followed by <l> ::= X, the first
        // rule proves nothing, and the second makes <l> productive. A nonterminal whose rules all
        // lead back to itself is never marked.
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 1; i < g.rules.size(); i++) {
                const Rule& rule = g.rules[i];
                if (rule.withdrawn || productive[rule.lhs]) continue;
                // Stays true for an empty right side, so a nonterminal with an empty rule is
                // productive.
                bool all = true;
                for (int s : rule.rhs) all = all && (g.symbols[s].terminal || productive[s]);
                if (all) productive[rule.lhs] = changed = true;
            }
        }
        for (size_t s = 1; s < n; s++) {
            const Symbol& sym = g.symbols[s];
            if (!sym.defined || sym.terminal) continue;
            if (active[s].empty()) {
                // Every rule withdrawn: fine as long as nothing uses it.
                if (reached[s]) r.fail(sym.line, sym.name + " is still used, but all its rules are withdrawn");
            } else if (!reached[s]) {
                r.fail(sym.line, sym.name + " is unreachable from the start symbol");
            } else if (!productive[s]) {
                r.fail(sym.line, sym.name + " derives no string of terminals");
            }
        }
    }

    // A scope line: N RULE SPLIT LOOKAHEAD "SUFFIX". The base's scopes name
    // the base rules as written; the extension's must name rules of this set.
    auto read_scope = [&](const Directive& d, bool own, ScopeDecl& out) -> bool {
        const auto& w = d.words;
        long n, rule, split;
        // The word count is tested first, so the indexes after it are valid. The order of the
        // tests must stay.
        if (w.size() != 6 || !to_int(w[1], n) || !to_int(w[2], rule) || !to_int(w[3], split) || !quoted(w[5])) {
            r.fail(d.line, "expected: %scope N RULE SPLIT LOOKAHEAD \"SUFFIX\"");
            return false;
        }
        out = ScopeDecl{(int)n, (int)rule, (int)split, 0, unquote(w[5]), d.line};
        if (rule < 1 || rule >= (long)g.rules.size()) {
            r.fail(d.line, "scope " + w[1] + ": no rule " + w[2]);
            return false;
        }
        if (own && g.rules[rule].withdrawn) {
            r.fail(d.line, "scope " + w[1] + ": rule " + w[2] + " is withdrawn");
            return false;
        }
        // The split is between 1 and the length of the right side: a rule with three symbols
        // accepts 1, 2 and 3, and an empty rule can have no scope.
        if (split < 1 || split > (long)g.rules[rule].rhs.size()) {
            r.fail(d.line, "scope " + w[1] + ": split " + w[3] + " outside rule " + w[2]);
            return false;
        }
        out.lookahead = lookup(w[4], d.line);
        if (out.lookahead && !g.symbols[out.lookahead].terminal)
            r.fail(d.line, "scope " + w[1] + ": " + w[4] + " is not a terminal");
        // A wrong lookahead has been counted as an error, yet the scope is returned as read. The
        // caller still stores it, so the scopes after it do not fail as misnumbered as well.
        return true;
    };
    for (const Directive& d : base_scopes) {
        ScopeDecl decl;
        if (!read_scope(d, false, decl)) continue;
        // Scope numbers start at 0, unlike rule numbers, and equal the index in g.scopes.
        if (decl.number != (int)g.scopes.size()) {
            r.fail(d.line, "scope " + d.words[1] + " where scope " + std::to_string(g.scopes.size()) + " is due");
            continue;
        }
        g.scopes.push_back(decl);
    }
    g.base_scope_count = (int)g.scopes.size();

    // The extension's: a scope of its own numbered on, or one that takes the
    // place of a base scope whose rule it withdraws.
    std::set<int> replaced;
    for (const Directive& d : extension_scopes) {
        ScopeDecl decl;
        if (!read_scope(d, true, decl)) continue;
        // A number in the base range means a replacement. It is allowed only where the base
        // scope's rule is withdrawn; otherwise that scope is still in use.
        if (decl.number < g.base_scope_count) {
            int old_rule = g.scopes[decl.number].rule;
            if (!g.rules[old_rule].withdrawn) {
                r.fail(d.line, "scope " + d.words[1] + " is a base scope over rule " + std::to_string(old_rule) +
                                   ", which is not withdrawn");
            } else if (!replaced.insert(decl.number).second) {
                r.fail(d.line, "scope " + d.words[1] + " replaced twice");
            } else {
                // Overwrites the slot in place, so the numbers of all other scopes stay as they
                // are.
                g.scopes[decl.number] = decl;
            }
            continue;
        }
        if (decl.number != (int)g.scopes.size()) {
            r.fail(d.line, "scope " + d.words[1] + " where scope " + std::to_string(g.scopes.size()) + " is due");
            continue;
        }
        g.scopes.push_back(decl);
    }
    // A base scope number named by %withdraw-scope.
    auto base_scope = [&](const Directive& d, long& n) -> bool {
        if (d.words.size() != 2 || !to_int(d.words[1], n)) {
            r.fail(d.line, "expected: %withdraw-scope N");
            return false;
        }
        if (n >= g.base_scope_count) {
            r.fail(d.line, "scope " + d.words[1] + " is not a base scope");
            return false;
        }
        // A base scope is either replaced or given up, not both. This test relies on the loop over
        // extension_scopes having filled replaced beforehand.
        if (replaced.count((int)n)) {
            r.fail(d.line, "scope " + d.words[1] + " is replaced by the extension's %scope line");
            return false;
        }
        return true;
    };
    std::set<int> seen;
    for (const Directive& d : scope_withdrawals) {
        long n;
        if (!base_scope(d, n)) continue;
        ScopeDecl& s = g.scopes[n];
        if (!g.rules[s.rule].withdrawn)
            r.fail(d.line, "scope " + d.words[1] + ": its rule " + std::to_string(s.rule) + " is not withdrawn");
        else if (!seen.insert((int)n).second)
            r.fail(d.line, "scope " + d.words[1] + " named twice");
        else {
            // The scope keeps its slot, so later scope numbers do not move. Its line now points to
            // the %withdraw-scope directive, and messages about it lead there.
            s.withdrawn = true;
            s.line = d.line;
        }
    }
    // Makes sure that no base scope is left pointing at a withdrawn rule by oversight. A replaced
    // scope already holds its new rule here, and read_scope has refused withdrawn rules for the
    // extension's scopes, so only the base range needs the check.
    for (int i = 0; i < g.base_scope_count; i++) {
        const ScopeDecl& s = g.scopes[i];
        if (g.rules[s.rule].withdrawn && !s.withdrawn && !replaced.count(i))
            r.fail(withdrawn_at[s.rule], "rule " + std::to_string(s.rule) + " is withdrawn, but scope " +
                                             std::to_string(i) + " (" + g.where(s.line) +
                                             ") completes it: replace the scope with a %scope " + std::to_string(i) +
                                             " line or give it up with %withdraw-scope " + std::to_string(i));
    }

    // %fallback TERMINAL SYMBOL...: each terminal named, and each that a
    // nonterminal named stands for alone (a rule of this set whose right side
    // is that terminal, or a nonterminal that does so in turn), is read as
    // TERMINAL where a state has no action on it.
    g.fallback.assign(g.symbols.size(), 0);
    std::map<int, int> fallback_line;
    for (const Directive& d : fallbacks) {
        const auto& w = d.words;
        if (w.size() < 3) {
            r.fail(d.line, "expected: %fallback TERMINAL SYMBOL...");
            continue;
        }
        int target = lookup(w[1], d.line);
        if (!target) continue;
        if (!g.symbols[target].terminal || w[1][0] == '$') {
            r.fail(d.line, "%fallback: " + w[1] + " is not a terminal a token can be");
            continue;
        }
        for (size_t k = 2; k < w.size(); k++) {
            int from = lookup(w[k], d.line);
            if (!from) continue;
            // Follows rules with a single symbol on the right. Given <k> ::= A, <k> ::= <m>, <m>
            // ::= B and <m> ::= C D, starting at <k> finds A and B, but neither C nor D. A
            // terminal named directly is its own result.
            std::vector<int> terminals, work{from};
            std::set<int> visited{from};
            while (!work.empty()) {
                int x = work.back();
                work.pop_back();
                if (g.symbols[x].terminal) {
                    terminals.push_back(x);
                    continue;
                }
                for (size_t i = 1; i < g.rules.size(); i++) {
                    const Rule& rule = g.rules[i];
                    // The insert comes last, so a symbol is marked as visited only when it is also
                    // pushed. The mark ends cycles such as <a> ::= <b> with <b> ::= <a>.
                    if (rule.lhs == x && !rule.withdrawn && rule.rhs.size() == 1 && visited.insert(rule.rhs[0]).second)
                        work.push_back(rule.rhs[0]);
                }
            }
            if (terminals.empty()) r.fail(d.line, "%fallback: " + w[k] + " stands for no terminal alone");
            for (int t : terminals) {
                const std::string& name = g.symbols[t].name;
                if (name[0] == '$' || t == target) {
                    r.fail(d.line, "%fallback: " + name + " cannot fall back to " + w[1]);
                } else if (g.fallback[t] != 0 && g.fallback[t] != target) {
                    r.fail(d.line, "%fallback: " + name + " already falls back to " + g.symbols[g.fallback[t]].name +
                                       " (" + g.where(fallback_line[t]) + ")");
                } else {
                    // Reached again without complaint when a terminal is named twice for the same
                    // target, for instance directly and through a nonterminal; only a different
                    // target is a fault.
                    g.fallback[t] = target;
                    fallback_line[t] = d.line;
                }
            }
        }
    }
    // A fallback is a single step, so with A to B and B to C declared, A is refused. This runs
    // after all the directives because the second line may come later than the first.
    for (size_t t = 1; t < g.fallback.size(); t++)
        if (g.fallback[t] != 0 && g.fallback[g.fallback[t]] != 0)
            r.fail(fallback_line[(int)t], "%fallback: " + g.symbols[g.fallback[t]].name +
                                              " falls back itself, so " + g.symbols[t].name + " cannot fall back to it");

    for (const Directive& d : shifts) {
        const auto& w = d.words;
        // True only for a base line read together with an extension. Such a preference may name a
        // rule the extension has withdrawn and is then skipped quietly, while the same in the
        // extension's own line is a fault.
        bool from_base = g.extended() && d.line < g.extension_line;
        long rule;
        if (w.size() < 3 || !to_int(w[1], rule) || rule < 1 || rule >= (long)g.rules.size()) {
            r.fail(d.line, "expected: %prefer-shift RULE TERMINAL...");
            continue;
        }
        if (g.rules[rule].withdrawn) {
            // The base's conflict is gone with its rule.
            if (!from_base) r.fail(d.line, "%prefer-shift: rule " + w[1] + " is withdrawn");
            continue;
        }
        for (size_t k = 2; k < w.size(); k++) {
            int t = lookup(w[k], d.line);
            if (t && !g.symbols[t].terminal) r.fail(d.line, w[k] + " is not a terminal");
            // One entry for each terminal: %prefer-shift 12 X Y gives two entries for rule 12,
            // both with the line of the directive.
            g.prefer_shift.push_back(PreferShift{(int)rule, t, d.line, false, from_base});
        }
    }
    return r.errors == 0;
}

// Needs a grammar that read_grammar has accepted, and main runs it before the automaton is built.
// Withdrawn rules are left out of both results, and each list in rules_of holds rule numbers in
// rising order.
void analyse_grammar(Grammar& g) {
    g.nullable.assign(g.symbols.size(), false);
    g.rules_of.assign(g.symbols.size(), {});
    for (size_t i = 1; i < g.rules.size(); i++)
        if (!g.rules[i].withdrawn) g.rules_of[g.rules[i].lhs].push_back((int)i);
    // Repeated until nothing changes, because a rule can depend on a nonterminal found nullable
    // only later in the pass. If <a> ::= <b> comes before the empty rule of <b>, the first pass
    // marks <b> and the second <a>. Terminals have no rules and so stay false.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 1; i < g.rules.size(); i++) {
            const Rule& r = g.rules[i];
            if (r.withdrawn || g.nullable[r.lhs]) continue;
            bool all = true;
            for (int s : r.rhs) all = all && g.nullable[s];
            if (all) g.nullable[r.lhs] = changed = true;
        }
    }
    // The internal accept rule: start symbol, then end of input.
    g.rules[0].number = 0;
    // 0 is no symbol's number, so this left-hand side cannot clash with a nonterminal. Both loops
    // above start at rule 1, which keeps the accept rule out of rules_of and nullable.
    g.rules[0].lhs = 0;
    g.rules[0].rhs = {g.start, g.end_of_input};
}

}  // namespace lalrgen
