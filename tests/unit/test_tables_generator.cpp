// The table generator itself: the figures of the grammar, the reports of
// small fixture grammars and of an extension of one (golden), deterministic
// output, the faults it must reject, and the two table sets the library is
// built with, read through their descriptors.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tables/table_set.h"
#include "tables/tables.h"
#include "table_constants_any.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kGenerator = std::string(ZEB_BINARY_DIR) + "/tools/lalrgen/lalrgen";
const std::string kFixtures = std::string(ZEB_SOURCE_DIR) + "/tests/unit/fixtures/lalrgen";

struct Result {
    int status;
    std::string output;  // standard output and standard error
};

Result generate(const std::string& args) {
    std::string cmd = "'" + kGenerator + "' " + args + " 2>&1";
    Result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

using test_files::read_file;

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kGenerator)) GTEST_SKIP() << "no generator built here (ZEB_LALRGEN)";
        dir_ = fs::temp_directory_path() /
               ("zebparse-lalrgen-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Writes the fixture grammar with one text replaced, under the same name.
    std::string variant(const std::string& from, const std::string& to) {
        return variant_of("tiny.zg", {{from, to}});
    }
    // Writes a fixture with texts replaced in turn, under the same name.
    std::string variant_of(const std::string& fixture,
                           const std::vector<std::pair<std::string, std::string>>& edits) {
        std::string text = read_file(kFixtures + "/" + fixture);
        for (auto& e : edits) {
            if (e.first.empty()) continue;
            size_t at = text.find(e.first);
            EXPECT_NE(at, std::string::npos) << e.first;
            if (at != std::string::npos) text.replace(at, e.first.size(), e.second);
        }
        fs::path p = dir_ / fixture;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir_;
};

// The figures of both table sets, the output of --stats, against their
// golden files tests/golden/tables/<set>.stats: all that follows from the
// grammars besides the decisions they pin themselves. ZEB_GOLDEN_UPDATE=1
// writes a missing reference; a changed one is taken only by removing it,
// writing it so and reviewing the diff.
TEST_F(Generator, FiguresOfBothSets) {
    const std::string grammar = "'" + std::string(ZEB_SOURCE_DIR) + "/parser/grammar.zg'";
    const std::pair<const char*, std::string> sets[] = {
        {"base", grammar},
        {"current", grammar + " --extension '" + ZEB_SOURCE_DIR + "/parser/grammar_current.zg'"},
    };
    const char* update = getenv("ZEB_GOLDEN_UPDATE");
    for (const auto& [set, args] : sets) {
        SCOPED_TRACE(set);
        // --verify recomputes the lookaheads another way and decodes every row.
        Result r = generate(args + " --stats --verify");
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string reference = std::string(ZEB_SOURCE_DIR) + "/tests/golden/tables/" + set + ".stats";
        if (fs::exists(reference)) {
            EXPECT_EQ(r.output, read_file(reference))
                << "the figures differ from " << reference << ": to take them, remove it, run the test with "
                << "ZEB_GOLDEN_UPDATE=1 and review the diff";
        } else if (update != nullptr && *update != '\0' && strcmp(update, "0") != 0) {
            std::ofstream(reference, std::ios::binary) << r.output;
        } else {
            ADD_FAILURE() << "missing reference " << reference << " (ZEB_GOLDEN_UPDATE=1 writes it)";
        }
    }
}

TEST_F(Generator, ReportOfTheFixtureGrammar) {
    fs::path report = dir_ / "tiny.report";
    Result r = generate("'" + kFixtures + "/tiny.zg' --verify --report '" + report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file(report), read_file(kFixtures + "/tiny.report"));
}

TEST_F(Generator, OutputIsDeterministicAndFreeOfPaths) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    std::string grammar = "'" + std::string(ZEB_SOURCE_DIR) + "/parser/grammar.zg'";
    ASSERT_EQ(generate(grammar + " '" + (dir_ / "a").string() + "'").status, 0);
    ASSERT_EQ(generate(grammar + " '" + (dir_ / "b").string() + "'").status, 0);
    for (const char* f : {"parse_tables.cpp", "table_constants.h"}) {
        std::string a = read_file(dir_ / "a" / f), b = read_file(dir_ / "b" / f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, b) << f;
        EXPECT_EQ(a.find(ZEB_SOURCE_DIR), std::string::npos) << f;
        EXPECT_NE(a.find("do not edit"), std::string::npos) << f;
    }
}

struct Fault {
    const char* name;
    const char* from;  // text of tiny.zg to replace
    const char* to;
    const char* message;
};

TEST_F(Generator, RejectsFaultyGrammars) {
    const Fault faults[] = {
        {"numbering gap", "  16 ID", "  17 ID", "tiny.zg:49: rule 17 where rule 16 is due"},
        {"repeated rule number", "  16 ID", "  15 ID", "tiny.zg:49: rule 15 where rule 16 is due"},
        {"undefined symbol", "  15 ID", "  15 IDENT", "tiny.zg:46: undefined symbol IDENT"},
        {"symbol number taken", "%terminal 9 SEMI", "%terminal 8 SEMI", "tiny.zg:11: symbol number 8 already"},
        {"name taken", "<b> 18 ::=", "<a> 18 ::=", "tiny.zg:48: symbol <a> already has number 17"},
        {"undecidable conflict", "%prefer-shift 9 ELSE", "", "conflict on ELSE not decided by three tokens"},
        {"preference without conflict", "%prefer-shift 9 ELSE", "%prefer-shift 9 ELSE\n%prefer-shift 15 Y",
         "matches no conflict"},
        {"figure differs", "%expect conflicts 3", "%expect conflicts 4", "tiny.zg:20: conflicts is 3, expected 4"},
        {"derived figure pinned", "%expect conflicts 3", "%expect conflicts 3\n%expect states 9",
         "tiny.zg:21: %expect states: only the decisions are pinned here (conflicts, resolved-by-shift, "
         "withdrawn-rules); lalrgen --stats gives the other figures"},
        {"figure of an extension", "%expect conflicts 3", "%expect conflicts 3\n%expect withdrawn-rules 0",
         "tiny.zg:21: unknown figure withdrawn-rules"},
        {"scope suffix differs", "\"<stmt> <rest>\"", "\"<stmt> )\"",
         "scope 0: the suffix is \"<stmt> <rest>\", declared \"<stmt> )\""},
        {"scope with a size", "\"<stmt> <rest>\"", "\"<stmt> <rest>\" 5",
         "tiny.zg:51: expected: %scope N RULE SPLIT LOOKAHEAD \"SUFFIX\""},
        {"no start", "%start <list>", "", "exactly one %start"},
        {"withdrawal in the base", "%prefer-shift 9 ELSE", "%prefer-shift 9 ELSE\n%withdraw 3",
         "tiny.zg:19: %withdraw belongs in an extension file"},
        {"unreachable nonterminal", "<b> 18 ::=\n  16 ID", "<b> 18 ::=\n  16 ID\n\n<c> 19 ::=\n  17 ID",
         "tiny.zg:51: <c> is unreachable from the start symbol"},
        {"unproductive nonterminal", "  16 ID", "  16 ID <b>", "tiny.zg:48: <b> derives no string of terminals"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::string grammar = variant(f.from, f.to);
        fs::create_directories(dir_ / "out");
        Result r = generate("'" + grammar + "' '" + (dir_ / "out").string() + "'");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "parse_tables.cpp"));
    }
}

// A further run of <stmt> in the extension: its ELSE competes with reducing
// rule 18, and three tokens do not tell them apart.
#define NEW_CONFLICT "<stmt> 14 ::=\n  22 WHILE <cond> DO <stmt> ELSE <stmt>"

// The extension fixture: tiny.zg extended by tiny_ext.zg.
class Extension : public Generator {
protected:
    // Generates the fixture's extended set with the extension edited;
    // `args` follow the two grammars.
    Result extend(const std::vector<std::pair<std::string, std::string>>& edits, const std::string& args = "") {
        std::string ext = variant_of("tiny_ext.zg", edits);
        Result r = generate("'" + kFixtures + "/tiny.zg' --extension '" + ext + "' " + args);
        // Messages name the files as the fixtures do.
        for (const std::string& dir : {kFixtures + "/", dir_.string() + "/"})
            for (size_t at; (at = r.output.find(dir)) != std::string::npos;) r.output.erase(at, dir.size());
        return r;
    }
};

TEST_F(Extension, ReportOfTheExtendedFixture) {
    // Rule 10 is withdrawn from the automaton, the base's %prefer-shift 9
    // ELSE settles the conflict of the new rule 17 and the base's %expect
    // lines are left to the base set.
    fs::path report = dir_ / "tiny_ext.report";
    Result r = generate("'" + kFixtures + "/tiny.zg' --extension '" + kFixtures + "/tiny_ext.zg' --verify --report '" +
                        report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file(report), read_file(kFixtures + "/tiny_ext.report"));
}

TEST_F(Extension, OutputOfItsOwnBesideTheBase) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    ASSERT_EQ(extend({}, "'" + (dir_ / "a").string() + "'").status, 0);
    ASSERT_EQ(extend({}, "'" + (dir_ / "b").string() + "'").status, 0);
    EXPECT_FALSE(fs::exists(dir_ / "a" / "parse_tables.cpp"));
    const char* files[] = {"parse_tables_current.cpp", "table_constants_current.h", "table_constants_any.h"};
    for (const char* f : files) {
        std::string a = read_file(dir_ / "a" / f), b = read_file(dir_ / "b" / f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, b) << f;
        EXPECT_EQ(a.find(dir_.string()), std::string::npos) << f;
        EXPECT_NE(a.find("do not edit"), std::string::npos) << f;
    }

    // Arrays private to the file, reached through the descriptor.
    std::string c = read_file(dir_ / "a" / "parse_tables_current.cpp");
    std::istringstream lines(c);
    int arrays = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("static const ", 0) == 0) {
            arrays++;
            EXPECT_NE(line.find(" zc_"), std::string::npos) << line;
        }
        if (line.rfind("const ", 0) == 0) {
            EXPECT_EQ(line, "const ZpTableSet zp_current_tables = {");
        }
    }
#define ONE_ARRAY(type, field) +1
    EXPECT_EQ(arrays, 0 ZP_TABLE_SET_ARRAYS(ONE_ARRAY));
#undef ONE_ARRAY
    // The descriptor is filled by the names of the table set's list.
    EXPECT_NE(c.find("#define LALRGEN_COUNT(field, CONSTANT) ZC_##CONSTANT,\n"
                     "#define LALRGEN_ARRAY(type, field) zc_##field,\n"
                     "const ZpTableSet zp_current_tables = {\n    \"current\",\n"
                     "    ZP_TABLE_SET_COUNTS(LALRGEN_COUNT)\n    ZP_TABLE_SET_ARRAYS(LALRGEN_ARRAY)\n};"),
              std::string::npos);
    EXPECT_EQ(c.find("ZEB_API"), std::string::npos);
    // Every rule keeps its number and text, the withdrawn one included.
    EXPECT_NE(c.find("/*    10 */ \"R10: <stmt> ::= IF <stmt> ELSE... \","), std::string::npos);
    EXPECT_NE(c.find("/*    17 */ \"R17: <stmt> ::= IF <stmt> ELSE <stmt> END \","), std::string::npos);

    // Constants of its own; enums of the new symbols only.
    std::string h = read_file(dir_ / "a" / "table_constants_current.h");
    for (const char* want : {"#define ZC_RULE_COUNT              21", "#define ZC_SYMBOL_COUNT            23",
                             "#define ZC_SCOPE_COUNT              2", "enum CurrentTerminal : short {\n"
                             "    T_WHILE = 19,\n    T_DO = 20,\n    T_END = 21\n};",
                             "enum CurrentNonterminal : short {\n    NT_cond = 22,\n    NT_operand = 23\n};"})
        EXPECT_NE(h.find(want), std::string::npos) << want;
    EXPECT_EQ(h.find("ZP_"), std::string::npos);
    EXPECT_NE(read_file(dir_ / "a" / "table_constants_any.h").find("#define ZP_ANY_RULE_COUNT         "
                                                              "ZP_ANY_MAX_OF(ZP_RULE_COUNT, ZC_RULE_COUNT)"),
              std::string::npos);

    // An unchanged text is not rewritten.
    fs::path stamped = dir_ / "a" / "table_constants_current.h";
    auto old = fs::last_write_time(stamped) - std::chrono::hours(1);
    fs::last_write_time(stamped, old);
    ASSERT_EQ(extend({}, "'" + (dir_ / "a").string() + "'").status, 0);
    EXPECT_EQ(fs::last_write_time(stamped), old);
}

TEST_F(Extension, NamedSet) {
    ASSERT_EQ(extend({}, "--name next '" + dir_.string() + "'").status, 0);
    std::string h = read_file(dir_ / "table_constants_next.h");
    EXPECT_NE(h.find("#define ZN_RULE_COUNT"), std::string::npos);
    EXPECT_NE(h.find("enum NextTerminal : short {"), std::string::npos);
    EXPECT_NE(read_file(dir_ / "parse_tables_next.cpp").find("const ZpTableSet zp_next_tables = {"), std::string::npos);
    for (const char* bad : {"base", "plain", "Next", "9th"}) {
        Result r = extend({}, std::string("--name ") + bad + " '" + dir_.string() + "'");
        EXPECT_EQ(r.status, 2) << bad;
    }
    EXPECT_EQ(generate("'" + kFixtures + "/tiny.zg' --name next").status, 2);
}

struct Accepted {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* report;  // a text of the report
};

TEST_F(Extension, WithdrawalsTheExtensionSettles) {
    const Accepted cases[] = {
        // The base's preference goes with its rule.
        {"base preference of a withdrawn rule", {{"%withdraw 10", "%withdraw 9 10"},
                                                 {"withdrawn-rules 1", "withdrawn-rules 2"},
                                                 {"%expect conflicts 3", "%expect conflicts 2"},
                                                 {"resolved-by-shift 1", "resolved-by-shift 0"}},
         "rule 9: R9: <stmt> ::= IF <stmt> \nrule 10:"},
        {"base scope withdrawn with its rule", {{"%withdraw 10", "%withdraw 10 11 12 13 14"},
                                                {"withdrawn-rules 1", "withdrawn-rules 5"},
                                                {"%scope 1 18", "%withdraw-scope 0\n%scope 1 18"}},
         "rule 14: R14: <opt> ::= X \nscope 0 (rule 11)\n"},
        {"base scope replaced", {{"%withdraw 10", "%withdraw 10 11 12 13 14"},
                                 {"withdrawn-rules 1", "withdrawn-rules 5"},
                                 {"%scope 1 18", "%scope 0 17 2 ELSE \"ELSE <stmt> END\"\n%scope 1 18"}},
         "rule 14: R14: <opt> ::= X \n\n"},
        // A new conflict that three tokens do not decide, declared.
        {"preference for a new conflict", {{"DO <stmt>\"", "DO <stmt>\"\n" NEW_CONFLICT "\n%prefer-shift 18 ELSE"},
                                           {"%expect conflicts 3", "%expect conflicts 4"},
                                           {"resolved-by-shift 1", "resolved-by-shift 2"}},
         "on ELSE: shift 27; reduce 18; resolved by shift (%prefer-shift)"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path report = dir_ / "report";
        Result r = extend(c.edits, "--verify --report '" + report.string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(read_file(report).find(c.report), std::string::npos) << read_file(report);
    }
}

// The values of one array as the generator writes it.
std::vector<long> emitted(const std::string& text, const std::string& name) {
    std::vector<long> out;
    size_t at = text.find(" " + name + "[");
    if (at == std::string::npos) return out;
    std::istringstream in(text.substr(text.find("{\n", at) + 2, text.find("};", at) - text.find("{\n", at) - 2));
    for (std::string line; std::getline(in, line);) {
        std::istringstream values(line.substr(line.find("*/") + 2));
        for (std::string v; std::getline(values >> std::ws, v, ',');)
            if (!v.empty()) out.push_back(std::stol(v));
    }
    return out;
}

TEST_F(Extension, WithdrawnScopeKeepsItsNumberAndNoStates) {
    Result r = extend({{"%withdraw 10", "%withdraw 10 11 12 13 14"},
                       {"withdrawn-rules 1", "withdrawn-rules 5"},
                       {"%scope 1 18", "%withdraw-scope 0\n%scope 1 18"}},
                      "'" + dir_.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string c = read_file(dir_ / "parse_tables_current.cpp");
    std::vector<long> lhs = emitted(c, "zc_scope_lhs"), start = emitted(c, "zc_scope_states_start"),
                      states = emitted(c, "zc_scope_states");
    ASSERT_EQ(lhs, (std::vector<long>{14, 14}));
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(states.at(start[0]), 0);  // scope 0: never completed
    size_t n = 0;
    while (states.at(start[1] + n)) n++;
    EXPECT_EQ(n, 5u);
}

TEST_F(Extension, RejectsFaultyExtensions) {
    const Fault faults[] = {
        {"number in the base range", "%terminal 19 WHILE", "%terminal 12 WHILE",
         "tiny_ext.zg:4: symbol number 12 is in the base grammar's range; the extension's symbols are numbered "
         "from 19"},
        {"gap in the numbers", "%terminal 21 END", "%terminal 24 END",
         "tiny_ext.zg:20: symbol 21 is unused: the extension's symbols are numbered from 19 without a gap"},
        {"base terminal again", "%terminal 21 END", "%terminal 21 SEMI",
         "tiny_ext.zg:6: SEMI is already declared (tiny.zg:11)"},
        {"base name, other number", "<cond> 22 ::=", "<rest> 22 ::=", "tiny_ext.zg:20: symbol <rest> already has number 15"},
        {"base number, other name", "<cond> 22 ::=", "<cond> 14 ::=",
         "tiny_ext.zg:20: symbol number 14 is in the base grammar's range"},
        {"special terminal", "%terminal 21 END", "%terminal 21 END\n%terminal 22 $eof", "special terminal $eof"},
        {"start symbol", "%withdraw 10", "%withdraw 10\n%start <stmt>", "tiny_ext.zg:11: %start in an extension"},
        {"rule numbers run on", "  17 IF", "  18 IF", "tiny_ext.zg:17: rule 18 where rule 17 is due"},
        {"undefined symbol", "  20 ID\n", "  20 IDENT\n", "tiny_ext.zg:24: undefined symbol IDENT"},
        {"unreachable", "%scope 1 18", "<spare> 24 ::=\n  22 ID\n%scope 1 18",
         "tiny_ext.zg:27: <spare> is unreachable from the start symbol"},
        {"withdrawn rule that does not exist", "%withdraw 10", "%withdraw 10 99", "tiny_ext.zg:10: no rule 99 to withdraw"},
        {"withdrawn extension rule", "%withdraw 10", "%withdraw 10 18",
         "tiny_ext.zg:10: rule 18 is the extension's own; only base rules are withdrawn"},
        {"withdrawn twice", "%withdraw 10", "%withdraw 10\n%withdraw 10", "tiny_ext.zg:11: rule 10 withdrawn twice"},
        {"all rules of a used symbol", "%withdraw 10", "%withdraw 10 15",
         "tiny.zg:45: <a> is still used, but all its rules are withdrawn"},
        {"withdrawn scope rule left open", "%withdraw 10", "%withdraw 10 11",
         "tiny_ext.zg:10: rule 11 is withdrawn, but scope 0 (tiny.zg:51) completes it: replace the scope with a "
         "%scope 0 line or give it up with %withdraw-scope 0"},
        {"scope withdrawn over a kept rule", "%scope 1 18", "%withdraw-scope 0\n%scope 1 18",
         "tiny_ext.zg:27: scope 0: its rule 11 is not withdrawn"},
        {"scope not of the base", "%scope 1 18", "%withdraw-scope 1\n%scope 1 18",
         "tiny_ext.zg:27: scope 1 is not a base scope"},
        {"base scope replaced over a kept rule", "%scope 1 18", "%scope 0 18",
         "tiny_ext.zg:27: scope 0 is a base scope over rule 11, which is not withdrawn"},
        {"scope over a withdrawn rule", "%scope 1 18 2 DO \"DO <stmt>\"", "%scope 1 10 2 ELSE \"<stmt>\"",
         "tiny_ext.zg:27: scope 1: rule 10 is withdrawn"},
        {"scope numbering", "%scope 1 18", "%scope 2 18", "tiny_ext.zg:27: scope 2 where scope 1 is due"},
        {"scope size pinned", "%scope 1 18", "%scope-states 0 6\n%scope 1 18",
         "tiny_ext.zg:27: unknown declaration %scope-states"},
        {"preference of a withdrawn rule", "%withdraw 10", "%withdraw 10\n%prefer-shift 10 ELSE",
         "tiny_ext.zg:11: %prefer-shift: rule 10 is withdrawn"},
        {"preference without conflict", "%withdraw 10", "%withdraw 10\n%prefer-shift 18 X",
         "tiny_ext.zg:11: %prefer-shift 18 X matches no conflict"},
        {"figure differs", "%expect conflicts 3", "%expect conflicts 4", "tiny_ext.zg:13: conflicts is 3, expected 4"},
        {"derived figure pinned", "%expect conflicts 3", "%expect conflicts 3\n%expect names 23",
         "tiny_ext.zg:14: %expect names: only the decisions are pinned here"},
        {"undecided new conflict", "DO <stmt>\"", "DO <stmt>\"\n" NEW_CONFLICT,
         "tiny_ext.zg:29: conflict on ELSE not decided by three tokens (shift, reduce 18) in state 26, the state of "
         "[<stmt> ::= WHILE <cond> DO <stmt> .] [<stmt> ::= WHILE <cond> DO <stmt> . ELSE <stmt>]\n"
         "  items in conflict:\n"
         "    <stmt> ::= WHILE <cond> DO <stmt> .  (rule 18, tiny_ext.zg:18)\n"
         "    <stmt> ::= WHILE <cond> DO <stmt> . ELSE <stmt>  (rule 22, tiny_ext.zg:29)\n"
         "  undecided after: ELSE ID X; ELSE ID Z; ELSE LEFT_PAREN ID;"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::create_directories(dir_ / "out");
        Result r = extend({{f.from, f.to}}, "'" + (dir_ / "out").string() + "'");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "parse_tables_current.cpp"));
    }
}

// The two sets the library is built with, through their descriptors.

std::string set_name(const ZpTableSet& t, int symbol) {
    int i = t.symbol_name_index[symbol];
    return std::string(t.name_chars + t.name_start[i], t.name_length[i]);
}

int set_row(const ZpTableSet& t, int base, int symbol) {
    int i = base + symbol;
    return t.check[i] == symbol ? t.action[i] : t.action[base];
}

int set_goto(const ZpTableSet& t, int base, int n) {
    int i = base + n;
    return t.check[i] == n ? t.action[i] : t.default_goto[n];
}

// A bare LR parse of the terminals, then the end of input, over one set.
// Returns whether it was accepted; `reductions` in order.
bool parse_with(const ZpTableSet& t, std::vector<int> input, std::vector<int>& reductions) {
    input.push_back(ZP_END_OF_INPUT);
    for (int i = 0; i < 3; i++) input.push_back(ZP_END_OF_INPUT);  // lookahead rows may read past the end
    std::vector<int> stack = {t.start_state};
    size_t pos = 0;
    auto enter = [&](int n) {
        int g = set_goto(t, stack.back(), n);
        while (g <= t.rule_count) {
            reductions.push_back(g);
            stack.resize(stack.size() - (t.rule_length[g] - 1));
            g = set_goto(t, stack.back(), t.action[g]);
        }
        stack.push_back(g);
    };
    for (int steps = 0; steps < 10000; steps++) {
        size_t next = pos;
        int v = set_row(t, stack.back(), input[pos]);
        while (v > t.shift_reduce_max) v = set_row(t, v - t.error_action, input[++next]);
        if (v == t.accept_action) return pos == input.size() - 4;
        if (v == t.error_action) return false;
        if (v <= t.rule_count) {
            reductions.push_back(v);
            stack.resize(stack.size() - t.rule_length[v]);
            enter(t.action[v]);
        } else if (v < t.accept_action) {
            stack.push_back(v);
            pos++;
        } else {
            int r = v - t.error_action;
            reductions.push_back(r);
            pos++;
            stack.resize(stack.size() - (t.rule_length[r] - 1));
            enter(t.action[r]);
        }
    }
    return false;
}

TEST(TableSets, BaseDescriptorDesignatesTheLibraryTables) {
    const ZpTableSet& b = zp_base_tables;
    EXPECT_STREQ(b.grammar, "base");
#define EXPECT_COUNT(field, CONSTANT) EXPECT_EQ(b.field, ZP_##CONSTANT) << #field;
    ZP_TABLE_SET_COUNTS(EXPECT_COUNT)
#undef EXPECT_COUNT
#define EXPECT_ARRAY(type, field) \
    EXPECT_EQ(static_cast<const void*>(b.field), static_cast<const void*>(zp_##field)) << #field;
    ZP_TABLE_SET_ARRAYS(EXPECT_ARRAY)
#undef EXPECT_ARRAY
}

TEST(TableSets, CurrentSetKeepsWhatTheBaseNumbers) {
    const ZpTableSet &b = zp_base_tables, &c = zp_current_tables;
    EXPECT_STREQ(c.grammar, "current");
    EXPECT_EQ(c.rule_count, ZC_RULE_COUNT);
    EXPECT_EQ(c.symbol_count, ZC_SYMBOL_COUNT);
    EXPECT_EQ(c.state_count, ZC_STATE_COUNT);
    EXPECT_EQ(c.scope_count, ZC_SCOPE_COUNT);
    EXPECT_EQ(c.error_action, c.accept_action + 1);
    EXPECT_EQ(c.shift_reduce_max, c.error_action + c.rule_count);
    EXPECT_EQ(c.min_base, c.rule_count + 1);
    EXPECT_GE(c.rule_count, b.rule_count);
    EXPECT_GE(c.symbol_count, b.symbol_count);
    EXPECT_GE(c.scope_count, b.scope_count);
    // Sizes that hold either set.
    EXPECT_EQ(ZP_ANY_RULE_COUNT, c.rule_count);
    EXPECT_EQ(ZP_ANY_SYMBOL_COUNT, c.symbol_count);
    EXPECT_GE(ZP_ANY_STATE_COUNT, b.state_count);
    EXPECT_GE(ZP_ANY_STATE_COUNT, c.state_count);
    EXPECT_GE(ZP_ANY_MAX_RULE_LENGTH, b.max_rule_length);
    EXPECT_GE(ZP_ANY_NAME_COUNT, c.name_count);

    // Rules 1..1486: number, text, length and left-hand side.
    for (int r = 1; r <= b.rule_count; r++) {
        EXPECT_STREQ(c.rule_text[r], b.rule_text[r]) << r;
        EXPECT_EQ(c.rule_length[r], b.rule_length[r]) << r;
        EXPECT_EQ(c.action[r], b.action[r]) << r;
    }
    for (int r = b.rule_count + 1; r <= c.rule_count; r++) {
        std::string prefix = "R" + std::to_string(r) + ": " + set_name(c, c.action[r]);
        EXPECT_EQ(std::string(c.rule_text[r]).substr(0, prefix.size()), prefix) << r;
    }
    // Every base symbol keeps its name index, so a message means the same.
    for (int s = 0; s <= b.symbol_count; s++) {
        EXPECT_EQ(c.symbol_name_index[s], b.symbol_name_index[s]) << s;
        EXPECT_EQ(set_name(c, s), set_name(b, s)) << s;
    }
    EXPECT_EQ(c.symbol_name_index[c.symbol_count + 1], 0);
    // The base scopes keep their numbers and texts.
    for (int i = 0; i < b.scope_count; i++) {
        EXPECT_EQ(c.scope_lhs[i], b.scope_lhs[i]) << i;
        EXPECT_EQ(c.scope_lookahead[i], b.scope_lookahead[i]) << i;
        for (int k = 0;; k++) {
            EXPECT_EQ(c.scope_prefix[c.scope_prefix_start[i] + k], b.scope_prefix[b.scope_prefix_start[i] + k]) << i;
            EXPECT_EQ(c.scope_suffix[c.scope_suffix_start[i] + k], b.scope_suffix[b.scope_suffix_start[i] + k]) << i;
            if (!b.scope_prefix[b.scope_prefix_start[i] + k] || !b.scope_suffix[b.scope_suffix_start[i] + k]) break;
        }
    }
}

TEST(TableSets, NewSymbolsOfTheCurrentSet) {
    const ZpTableSet& c = zp_current_tables;
    EXPECT_EQ(T_BIGINT, ZP_SYMBOL_COUNT + 1);
    EXPECT_EQ(set_name(c, T_BIGINT), "BIGINT");
    EXPECT_EQ(set_name(c, NT_drop_storage_stmt), "<drop_storage_stmt>");
    EXPECT_STREQ(c.rule_text[1487], "R1487: <exact_numeric_type> ::= BIGINT ");
}

struct SetCase {
    const char* name;
    std::vector<int> input;
    bool base, current;  // accepted by each set
};

TEST(TableSets, ParsesThroughBothSets) {
    const int ID = T_REGULAR_IDENTIFIER;
    const SetCase cases[] = {
        // CREATE TABLE T ( COL1 INT ) ;
        {"create table", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_RIGHT_PAREN, T_SEMICOLON}, true, true},
        // CREATE TABLE T (A INT DEFAULT F (CURRENT DATE));  a lookahead row
        {"default function", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_DEFAULT, ID, T_LEFT_PAREN,
                              T_CURRENT, T_DATE, T_RIGHT_PAREN, T_RIGHT_PAREN, T_SEMICOLON}, true, true},
        // CREATE TABLE T (A INT DEFAULT);  the preferred shift
        {"bare default", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_DEFAULT, T_RIGHT_PAREN, T_SEMICOLON},
         true, true},
        // COMMIT WORK ; DROP INDEX I ;
        {"commit and drop", {T_COMMIT, T_WORK, T_SEMICOLON, T_DROP, T_INDEX, ID, T_SEMICOLON}, true, true},
        // CREATE TABLE ;
        {"missing name", {T_CREATE, T_TABLE, T_SEMICOLON}, false, false},
        // DROP TABLESPACE DB1.TS1 ; DROP DATABASE DB1 ; DROP STOGROUP SG1 ;
        {"drop storage", {T_DROP, T_TABLESPACE, ID, T_PERIOD, ID, T_SEMICOLON, T_DROP, T_DATABASE, ID, T_SEMICOLON,
                          T_DROP, T_STOGROUP, ID, T_SEMICOLON}, false, true},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> in_base, in_current;
        EXPECT_EQ(parse_with(zp_base_tables, c.input, in_base), c.base);
        EXPECT_EQ(parse_with(zp_current_tables, c.input, in_current), c.current);
        // A base form reduces the same rules in the same order in either set.
        if (c.base) {
            EXPECT_EQ(in_current, in_base);
        }
    }
    // CREATE TABLE T ( C BIGINT ) ;
    std::vector<int> reductions;
    ASSERT_TRUE(parse_with(zp_current_tables, {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_BIGINT, T_RIGHT_PAREN,
                                               T_SEMICOLON}, reductions));
    EXPECT_NE(std::find(reductions.begin(), reductions.end(), 1487), reductions.end());
}

}  // namespace
