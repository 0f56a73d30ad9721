// Reads grammar.zg and checks it: symbols unique and defined, rules numbered
// 1..N without a gap, scopes naming real rules and terminals.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "grammar.h"

namespace lalrgen {

namespace {

struct Reader {
    Grammar& g;
    std::string file;
    int errors = 0;
    std::map<std::string, int> by_name;

    void fail(int line, const std::string& msg) {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, msg.c_str());
        errors++;
    }
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits a line into words; a double-quoted text is one word, kept with its
// quotes so that the caller can tell it from a name.
bool split_words(const std::string& line, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) i++;
        if (i >= line.size()) break;
        if (line[i] == '#') break;
        size_t j = i;
        if (line[i] == '"') {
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
std::string unquote(const std::string& s) { return s.substr(1, s.size() - 2); }

struct PendingRule {
    int number, lhs, line;
    std::vector<std::string> rhs;
    std::string text;
    bool has_text = false;
};

}  // namespace

bool read_grammar(const std::string& path, Grammar& g) {
    std::ifstream in(path);
    g.file = path;
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    Reader r{g, path, 0, {}};
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);

    std::vector<PendingRule> pending;
    std::vector<std::pair<std::string, int>> start_decl;
    std::vector<std::vector<std::string>> scope_words;
    std::vector<int> scope_lines;
    std::vector<std::vector<std::string>> shift_words;
    std::vector<int> shift_lines;
    int current_lhs = 0;

    auto define = [&](int number, const std::string& name, int line) -> bool {
        if (number < 1 || number > 32000) {
            r.fail(line, "symbol number " + std::to_string(number) + " out of range");
            return false;
        }
        if ((int)g.symbols.size() <= number) g.symbols.resize(number + 1);
        Symbol& s = g.symbols[number];
        if (s.defined && s.name != name) {
            r.fail(line, "symbol number " + std::to_string(number) + " already belongs to " + s.name +
                             " (line " + std::to_string(s.line) + ")");
            return false;
        }
        auto it = r.by_name.find(name);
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

    for (size_t ln = 0; ln < lines.size(); ln++) {
        int line = (int)ln + 1;
        std::vector<std::string> w;
        if (!split_words(lines[ln], w)) {
            r.fail(line, "unterminated text");
            continue;
        }
        if (w.empty()) continue;
        const std::string& head = w[0];
        long v = 0;
        if (head == "%terminal") {
            if (w.size() < 3 || w.size() > 4 || !to_int(w[1], v) || quoted(w[2]) ||
                (w.size() == 4 && !quoted(w[3]))) {
                r.fail(line, "expected: %terminal NUMBER NAME [\"DISPLAY\"]");
                continue;
            }
            if (!define((int)v, w[2], line)) continue;
            Symbol& s = g.symbols[v];
            s.terminal = true;
            s.display = w.size() == 4 ? unquote(w[3]) : w[2];
            if (w[2] == "$end") g.end_of_input = (int)v;
            else if (w[2] == "$error") g.error_terminal = (int)v;
            else if (w[2] == "$nothing") g.nothing = (int)v;
            else if (w[2][0] == '$') r.fail(line, "unknown special terminal " + w[2]);
            current_lhs = 0;
        } else if (head == "%start") {
            if (w.size() != 2) {
                r.fail(line, "expected: %start <NAME>");
                continue;
            }
            start_decl.push_back({w[1], line});
        } else if (head == "%scope") {
            scope_words.push_back(w);
            scope_lines.push_back(line);
            current_lhs = 0;
        } else if (head == "%expect") {
            if (w.size() != 3 || !to_int(w[2], v)) {
                r.fail(line, "expected: %expect FIGURE NUMBER");
                continue;
            }
            if (g.expect.count(w[1])) r.fail(line, "figure " + w[1] + " declared twice");
            g.expect[w[1]] = v;
            g.expect_line[w[1]] = line;
        } else if (head == "%prefer-shift") {
            shift_words.push_back(w);
            shift_lines.push_back(line);
        } else if (head[0] == '%') {
            r.fail(line, "unknown declaration " + head);
        } else if (head[0] == '<') {
            // <NAME> NUMBER [unnamed] ::=
            bool ok = w.size() >= 3 && to_int(w[1], v) && w.back() == "::=" &&
                      (w.size() == 3 || (w.size() == 4 && w[2] == "unnamed")) && head.back() == '>';
            if (!ok) {
                r.fail(line, "expected: <NAME> NUMBER [unnamed] ::=");
                current_lhs = 0;
                continue;
            }
            if (!define((int)v, head, line)) {
                current_lhs = 0;
                continue;
            }
            Symbol& s = g.symbols[v];
            if (s.terminal) {
                r.fail(line, head + " is a terminal");
                current_lhs = 0;
                continue;
            }
            bool unnamed = w.size() == 4;
            if (s.line != line && s.unnamed != unnamed)
                r.fail(line, head + ": unnamed differs from its first run");
            s.unnamed = unnamed;
            s.display = unnamed ? "" : head;
            current_lhs = (int)v;
        } else if (is_digit(head[0])) {
            if (!to_int(head, v)) {
                r.fail(line, "bad rule number " + head);
                continue;
            }
            if (!current_lhs) {
                r.fail(line, "rule " + head + " outside a left-hand side");
                continue;
            }
            PendingRule p{(int)v, current_lhs, line, {}, "", false};
            for (size_t i = 1; i < w.size(); i++) {
                if (w[i] == "%text") {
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
                    continue;
                }
                p.rhs.push_back(w[i]);
            }
            pending.push_back(p);
        } else {
            r.fail(line, "cannot read this line");
        }
    }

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
        int expected = (int)g.rules.size();
        if (p.number != expected) {
            r.fail(p.line, "rule " + std::to_string(p.number) + " where rule " + std::to_string(expected) +
                               " is due (rules are numbered 1..N in order)");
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
            rule.text = "R" + std::to_string(p.number) + ": " + g.symbols[p.lhs].name + " ::= ";
            for (const std::string& s : p.rhs) rule.text += s + " ";
        }
        g.rules.push_back(rule);
    }
    if (g.rules.size() == 1) r.fail(std::max(1, (int)lines.size()), "no rules");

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
    for (size_t i = 1; i < g.rules.size(); i++) has_rule[g.rules[i].lhs] = true;
    for (size_t s = 1; s < g.symbols.size(); s++)
        if (g.symbols[s].defined && !g.symbols[s].terminal && !has_rule[s])
            r.fail(g.symbols[s].line, g.symbols[s].name + " has no rules");

    for (size_t i = 0; i < scope_words.size(); i++) {
        const auto& w = scope_words[i];
        int line = scope_lines[i];
        long n, rule, split, states;
        if (w.size() != 7 || !to_int(w[1], n) || !to_int(w[2], rule) || !to_int(w[3], split) ||
            !quoted(w[5]) || !to_int(w[6], states)) {
            r.fail(line, "expected: %scope N RULE SPLIT LOOKAHEAD \"SUFFIX\" STATES");
            continue;
        }
        if (n != (long)g.scopes.size()) {
            r.fail(line, "scope " + w[1] + " where scope " + std::to_string(g.scopes.size()) + " is due");
            continue;
        }
        ScopeDecl d{(int)n, (int)rule, (int)split, 0, unquote(w[5]), (int)states, line};
        if (rule < 1 || rule >= (long)g.rules.size()) {
            r.fail(line, "scope " + w[1] + ": no rule " + w[2]);
            continue;
        }
        if (split < 1 || split > (long)g.rules[rule].rhs.size()) {
            r.fail(line, "scope " + w[1] + ": split " + w[3] + " outside rule " + w[2]);
            continue;
        }
        d.lookahead = lookup(w[4], line);
        if (d.lookahead && !g.symbols[d.lookahead].terminal)
            r.fail(line, "scope " + w[1] + ": " + w[4] + " is not a terminal");
        g.scopes.push_back(d);
    }

    for (size_t i = 0; i < shift_words.size(); i++) {
        const auto& w = shift_words[i];
        long rule;
        if (w.size() < 3 || !to_int(w[1], rule) || rule < 1 || rule >= (long)g.rules.size()) {
            r.fail(shift_lines[i], "expected: %prefer-shift RULE TERMINAL...");
            continue;
        }
        for (size_t k = 2; k < w.size(); k++) {
            int t = lookup(w[k], shift_lines[i]);
            if (t && !g.symbols[t].terminal) r.fail(shift_lines[i], w[k] + " is not a terminal");
            g.prefer_shift.push_back(PreferShift{(int)rule, t, shift_lines[i], false});
        }
    }
    return r.errors == 0;
}

void analyse_grammar(Grammar& g) {
    g.nullable.assign(g.symbols.size(), false);
    g.rules_of.assign(g.symbols.size(), {});
    for (size_t i = 1; i < g.rules.size(); i++) g.rules_of[g.rules[i].lhs].push_back((int)i);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 1; i < g.rules.size(); i++) {
            const Rule& r = g.rules[i];
            if (g.nullable[r.lhs]) continue;
            bool all = true;
            for (int s : r.rhs) all = all && g.nullable[s];
            if (all) g.nullable[r.lhs] = changed = true;
        }
    }
    // The internal accept rule: start symbol, then end of input.
    g.rules[0].number = 0;
    g.rules[0].lhs = 0;
    g.rules[0].rhs = {g.start, g.end_of_input};
}

}  // namespace lalrgen
