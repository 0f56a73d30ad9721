// The table generator itself: the figures of the grammar, the report of a
// small fixture grammar (golden), deterministic output, and the faults it
// must reject.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        std::string text = slurp(kFixtures + "/tiny.zg");
        if (!from.empty()) {
            size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        fs::path p = dir_ / "tiny.zg";
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir_;
};

std::map<std::string, long> parse_stats(const std::string& out) {
    std::map<std::string, long> m;
    std::istringstream in(out);
    std::string name;
    long v;
    while (in >> name >> v) m[name] = v;
    return m;
}

TEST_F(Generator, FiguresOfTheGrammar) {
    // --verify recomputes the lookaheads another way and decodes every row.
    Result r = generate("'" + std::string(ZEB_SOURCE_DIR) + "/parser/grammar.zg' --stats --verify");
    ASSERT_EQ(r.status, 0) << r.output;
    std::map<std::string, long> stats = parse_stats(r.output);
    const std::pair<const char*, long> expected[] = {
        {"terminals", 458},
        {"nonterminals", 628},
        {"empty-rules", 44},
        {"unnamed-nonterminals", 255},
        {"rules", 1486},
        {"lr0-states", 2504},
        {"single-item-states", 1227},
        {"states", 1277},
        {"conflicts", 28},
        {"conflict-states", 22},
        {"decided-by-second-token", 18},
        {"decided-by-third-token", 7},
        {"resolved-by-shift", 3},
        {"lookahead-rows", 32},
        {"lookahead-entries-first-level", 25},
        {"lookahead-entries-second-level", 7},
        {"accept-entries", 1},
        {"names", 833},
        {"name-chars", 9696},
        {"scopes", 77},
    };
    for (auto& e : expected) {
        ASSERT_TRUE(stats.count(e.first)) << e.first;
        EXPECT_EQ(stats[e.first], e.second) << e.first;
    }
}

TEST_F(Generator, ReportOfTheFixtureGrammar) {
    fs::path report = dir_ / "tiny.report";
    Result r = generate("'" + kFixtures + "/tiny.zg' --verify --report '" + report.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(slurp(report), slurp(kFixtures + "/tiny.report"));
}

TEST_F(Generator, OutputIsDeterministicAndFreeOfPaths) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    std::string grammar = "'" + std::string(ZEB_SOURCE_DIR) + "/parser/grammar.zg'";
    ASSERT_EQ(generate(grammar + " '" + (dir_ / "a").string() + "'").status, 0);
    ASSERT_EQ(generate(grammar + " '" + (dir_ / "b").string() + "'").status, 0);
    for (const char* f : {"parse_tables.cpp", "table_constants.h"}) {
        std::string a = slurp(dir_ / "a" / f), b = slurp(dir_ / "b" / f);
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
        {"numbering gap", "  16 ID", "  17 ID", "tiny.zg:55: rule 17 where rule 16 is due"},
        {"repeated rule number", "  16 ID", "  15 ID", "tiny.zg:55: rule 15 where rule 16 is due"},
        {"undefined symbol", "  15 ID", "  15 IDENT", "tiny.zg:52: undefined symbol IDENT"},
        {"symbol number taken", "%terminal 9 SEMI", "%terminal 8 SEMI", "tiny.zg:11: symbol number 8 already"},
        {"name taken", "<b> 18 ::=", "<a> 18 ::=", "tiny.zg:54: symbol <a> already has number 17"},
        {"undecidable conflict", "%prefer-shift 9 ELSE", "", "conflict on ELSE not decided by three tokens"},
        {"preference without conflict", "%prefer-shift 9 ELSE", "%prefer-shift 9 ELSE\n%prefer-shift 15 Y",
         "matches no conflict"},
        {"figure differs", "%expect conflicts 3", "%expect conflicts 4", "tiny.zg:21: conflicts is 3, expected 4"},
        {"unknown figure", "%expect conflicts 3", "%expect conflicts 3\n%expect mistakes 0",
         "tiny.zg:22: unknown figure mistakes"},
        {"scope suffix differs", "\"<stmt> <rest>\" 5", "\"<stmt> )\" 5",
         "scope 0: the suffix is \"<stmt> <rest>\", declared \"<stmt> )\""},
        {"scope states differ", "\"<stmt> <rest>\" 5", "\"<stmt> <rest>\" 4", "scope 0: 5 states, declared 4"},
        {"no start", "%start <list>", "", "exactly one %start"},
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

}  // namespace
