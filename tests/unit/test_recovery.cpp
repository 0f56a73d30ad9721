// The error recovery: the similarity index, the keyword terminals, the
// messages each repair records, and what the semantic layer sees after a
// repair. The printed form of the repairs is checked by the golden cases
// under tests/golden/recovery/.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "actions/dispatch.h"
#include "messages/messages.h"
#include "parser/recovery_internal.h"
#include "support/memory.h"
#include "test_files.h"
#include "zebhost.h"
#include "zebparse/zebparse.h"

namespace {

// What the semantic layer is told: "s<kind>" for a shift, "r<rule>" for a
// reduction, in the order the frames are performed.
std::vector<std::string> actions_seen;

void observe(int rule, const Token_* token) {
    if (rule == 0)
        actions_seen.push_back("s" + std::to_string(token->kind));
    else
        actions_seen.push_back("r" + std::to_string(rule));
}

struct ParseResult {
    std::vector<std::string> messages;  // "code name-index start-end" in recording order
    std::vector<std::string> actions;
    std::string calls;
};

std::string location(uint32_t word) {
    return std::to_string(word >> 8) + ":" + std::to_string(word & 0xFF);
}

// Parses `source` as the run driver does (reader, parser, no printing).
ParseResult parse(const std::string& source) {
    std::string base = "/tmp/zebparse-recovery-" + std::to_string(getpid());
    std::string path = base + ".sql", calls_path = base + ".calls";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(source.data(), 1, source.size(), f);
    fclose(f);
    FILE* calls = fopen(calls_path.c_str(), "w+b");
    zebhost_bind_linked_library();
    zebhost_set_call_sink(calls);
    actions_seen.clear();
    zp_set_action_observer(observe);
    srcfile = fopen(path.c_str(), "r");
    msgcnt = 0;
    initlex();
    parser();
    exitlex();
    fclose(srcfile);
    srcfile = nullptr;
    zp_set_action_observer(nullptr);
    zebhost_set_call_sink(nullptr);

    ParseResult run;
    run.calls = test_files::read_stream(calls);
    fclose(calls);
    remove(path.c_str());
    remove(calls_path.c_str());
    for (int i = 0; i < msgcnt; ++i) {
        const ZpMessage& m = zp_message(i);
        run.messages.push_back(std::to_string(m.code) + " " + std::to_string(m.name_index) + " " +
                               location(m.start) + "-" + location(m.end));
    }
    run.actions = actions_seen;
    return run;
}

// Name index of a display name, for readable expectations.
int name(const char* text) {
    for (int i = 0; i < ZP_NAME_COUNT; ++i)
        if (zp_name_length[i] == strlen(text) &&
            memcmp(&zp_name_chars[zp_name_start[i]], text, zp_name_length[i]) == 0)
            return i;
    ADD_FAILURE() << "no display name " << text;
    return -1;
}

std::string message(int code, int name_index, const char* start, const char* end) {
    return std::to_string(code) + " " + std::to_string(name_index) + " " + start + "-" + end;
}

// ---------------------------------------------------------------------------

struct SimilarityCase {
    const char* name;
    const char* text;
    int expected;
};

TEST(Similarity, FollowsTheLetterCountingRule) {
    const std::string long_text(50, 'A');
    const SimilarityCase cases[] = {
        {"SELECT", "SELCT", 7},    // five letters, one missing: 50 / 7
        {"SELECT", "SELECT", 10},
        {"SELECT", "select", 10},  // letter case ignored
        {"SELECT", "SLEECT", 8},   // two letters swapped count both: 60 / 7
        {"SELECT", "SELEXT", 7},   // one letter wrong
        {"FROM", "FORM", 8},
        {"TABLE", "XYZ", 0},       // too many errors: only the prefix counts
        {"TABLE", "TAXYZ", 2},     // prefix TA, then errors: 20 / (5 + 3)
        {"AB", "", 0},
        {"A", long_text.c_str(), 0},  // text cut to 39, length taken whole
    };
    for (const SimilarityCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.text);
        EXPECT_EQ(c.expected, zr_similarity(c.name, static_cast<int>(strlen(c.name)), c.text,
                                            static_cast<int>(strlen(c.text))));
    }
}

TEST(KeywordTerminals, AreAllTerminalsButTheListedOnes) {
    int count = 0;
    for (int s = 0; s <= ZP_SYMBOL_COUNT + 1; ++s)
        if (zr_is_keyword_terminal(s)) ++count;
    EXPECT_EQ(411, count);
    for (int s : std::vector<int>{T_KEY, T_C, T_SELECT, T_CONCAT_OPERATOR, T_CONCAT_OPERATOR2, T_TIMESTAMP})
        EXPECT_TRUE(zr_is_keyword_terminal(s)) << s;
    for (int s : std::vector<int>{T_REGULAR_IDENTIFIER, T_SEMICOLON, T_COMMA, T_END_OF_INPUT, T_ERROR_TERMINAL,
                  T_NOTHING, T_EOLN, T_CURRENT_SQLID, NT_table_name, 0, ZP_SYMBOL_COUNT + 1})
        EXPECT_FALSE(zr_is_keyword_terminal(s)) << s;
}

// ---------------------------------------------------------------------------

struct MessageCase {
    const char* title;
    const char* source;
    std::vector<std::string> expected;
};

TEST(Recovery, RecordsOneMessagePerRepair) {
    const int deletion = zr_name_index(ZP_ERROR_TERMINAL);
    const MessageCase cases[] = {
        {"keyword read as identifier", "CREATE TABLE T (COL1 INT, KEY INT);\n", {}},
        {"keyword C read as identifier", "CREATE TABLE T (C INT);\n", {}},
        {"keyword read as identifier in place", "CREATE TABLE T (A INT, PRIMARY INT);\n", {}},
        {"missing table name", "CREATE TABLE (Y INT);\n",
         {message(2, name("<table_name>"), "1:8", "1:8")}},
        {"missing final semicolon", "CREATE TABLE T (COL1 INT)\n",
         {message(2, name("<stmt_or_dcl_list>"), "1:25", "1:25")}},
        {"second semicolon", "CREATE TABLE T (X INT); ; CREATE TABLE U (Y INT);\n",
         {message(5, deletion, "1:25", "1:25")}},
        {"insertion before the previous token", "CREATE VIEW V (A) AS X A FROM T WHERE A > 1;\n",
         {message(1, zr_name_index(T_SELECT), "1:22", "1:22")}},
        {"insertion at the start", "A, B FROM T;\n",
         {message(1, zr_name_index(T_SELECT), "1:1", "1:1")}},
        {"merge", "CREATE TABLE T (C TIME STAMP);\n",
         {message(6, zr_name_index(T_TIMESTAMP), "1:19", "1:24")}},
        {"substitution", "SELCT A FROM T;\n",
         {message(4, zr_name_index(T_SELECT), "1:1", "1:1")}},
        {"scope 0", "SELECT SUBSTRING(A FROM 1 FOR 2 FROM T;\n",
         {message(8, 0, "1:8", "1:31")}},
        {"scope 21", "SELECT A FROM T WHERE A BETWEEN 1;\n",
         {message(8, -21, "1:23", "1:33")}},
        {"surplus parentheses", "CREATE TABLE T (X INT)))); CREATE TABLE U (Y INT);\n",
         {message(5, deletion, "1:23", "1:25")}},
        {"repeated operator", "SELECT A FROM T WHERE A = = = = 1;\n",
         {message(5, deletion, "1:25", "1:29")}},
        {"stretch replaced by a nonterminal", "CREATE TABLE T (X INT, , , , Y INT);\n",
         {message(10, name("<table_element>"), "1:24", "1:26")}},
        {"end of input", "CREATE TABLE T (X INT,",
         {message(5, zr_name_index(T_INT), "1:22", "1:22"),
          message(11, zr_name_index(ZP_END_OF_INPUT), "1:22", "1:22")}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.expected, parse(c.source).messages);
    }
}

TEST(Recovery, PanicStepsDiscardUpToTheEndOfTheInput) {
    // Nothing parses four tokens anywhere: the whole stretch after the first
    // statement goes, in one message from the token where the error was
    // found to the last token.
    std::string source = "CREATE TABLE T (X INT);\nSELECT";
    for (int i = 0; i < 100; ++i) source += i % 3 == 0 ? " =" : " *";
    source += "\n";
    ParseResult run = parse(source);
    ASSERT_EQ(1u, run.messages.size());
    EXPECT_EQ("5", run.messages[0].substr(0, 1));
    EXPECT_NE(std::string::npos, run.messages[0].find(" 2:1-2:206"));
    EXPECT_NE(std::string::npos, run.calls.find("initRDBTable(\"T\""));
}

// ---------------------------------------------------------------------------
// After a repair the semantic layer sees the actions of the repaired input:
// nothing of a re-parsed token twice, nothing of a discarded one.

struct EquivalentCase {
    const char* title;
    const char* faulty;
    const char* repaired;
};

TEST(Recovery, SemanticLayerSeesTheRepairedInputOnce) {
    const EquivalentCase cases[] = {
        {"deletion of the previous token", "CREATE TABLE T (A DECIMAL(5), 2) DEFAULT 0);\n",
         "CREATE TABLE T (A DECIMAL(5, 2) DEFAULT 0);\n"},
        {"insertion before the previous token", "CREATE VIEW V (A) AS X A FROM T WHERE A > 1;\n",
         "CREATE VIEW V (A) AS SELECT X A FROM T WHERE A > 1;\n"},
        {"keyword after the current token", "CREATE TABLE T (COL1 INT, KEY INT);\n",
         "CREATE TABLE T (COL1 INT, K INT);\n"},
        {"keyword in the current token", "CREATE TABLE T (A INT, PRIMARY INT);\n",
         "CREATE TABLE T (A INT, P INT);\n"},
        {"substitution", "SELCT A FROM T;\n", "SELECT A FROM T;\n"},
        {"merge", "CREATE TABLE T (C TIME STAMP);\n", "CREATE TABLE T (C TIMESTAMP);\n"},
        {"deletion", "CREATE TABLE T (X INT); ; CREATE TABLE U (Y INT);\n",
         "CREATE TABLE T (X INT); CREATE TABLE U (Y INT);\n"},
        {"terminal insertion", "CREATE TABLE T (A INT NOT NULL B CHAR(7));\n",
         "CREATE TABLE T (A INT NOT NULL, B CHAR(7));\n"},
    };
    for (const EquivalentCase& c : cases) {
        SCOPED_TRACE(c.title);
        ParseResult faulty = parse(c.faulty);
        ParseResult repaired = parse(c.repaired);
        EXPECT_EQ(1u, faulty.messages.size() + (strstr(c.title, "keyword") ? 1 : 0));
        EXPECT_EQ(repaired.actions, faulty.actions);
    }
}

TEST(Recovery, ParseGoesOnAfterAnErrorInALongFile) {
    std::string clean, faulty;
    for (int i = 1; i <= 20; ++i) {
        std::string n = std::to_string(i);
        std::string good = "CREATE TABLE T" + n + " (A" + n + " INTEGER NOT NULL, B CHAR(" + n +
                           "), PRIMARY KEY (A" + n + "));\n";
        clean += good;
        faulty += i == 7 ? "CREATE TABLE T7 (A7 INTEGER NOT NULL B CHAR(7), PRIMARY KEY (A7));\n"
                         : good;
    }
    ParseResult a = parse(clean);
    ParseResult b = parse(faulty);
    EXPECT_TRUE(a.messages.empty());
    ASSERT_EQ(1u, b.messages.size());
    EXPECT_EQ(message(2, zr_name_index(T_COMMA), "7:33", "7:33"), b.messages[0]);
    // Every statement reaches the model, the repaired one as if written with
    // its comma, and the reductions of the statements after it are unchanged.
    EXPECT_EQ(a.calls, b.calls);
    EXPECT_EQ(a.actions, b.actions);
    size_t tables = 0;
    for (size_t at = 0; (at = b.calls.find("initRDBTable(", at)) != std::string::npos; ++at)
        ++tables;
    EXPECT_EQ(20u, tables);
}

// Whatever the repair of one statement enters (a terminal, a nonterminal
// without actions, a deletion), the statements after it reach the model as
// in a clean file.
TEST(Recovery, LaterStatementsAreUnaffectedByARepair) {
    const char* const faulty_statements[] = {
        "CREATE TABLE (Y INT);\n",                        // nonterminal inserted
        "CREATE TABLE T7 (X INT)));\n",                   // tokens deleted
        "CREATE TABLE T7 (X INT); ;\n",                   // token deleted
        "CREATE TABLE T7 (X INT, , , , Y INT);\n",        // stretch replaced
        "SELECT SUBSTRING(A FROM 1 FOR 2 FROM T;\n",      // scope completed
        "CREATE TABLE T7 (A DECIMAL(5), 2) DEFAULT 0);\n", // previous token deleted
    };
    std::string later;
    for (int i = 8; i <= 20; ++i) {
        std::string n = std::to_string(i);
        later += "CREATE TABLE T" + n + " (A" + n + " DECIMAL(" + n + ", 2) NOT NULL, B CHAR(" +
                 n + "), PRIMARY KEY (A" + n + "));\n";
        if (i % 4 == 0) later += "CREATE INDEX I" + n + " ON T" + n + " (B);\n";
    }
    std::string earlier;
    for (int i = 1; i <= 6; ++i)
        earlier += "CREATE TABLE T" + std::to_string(i) + " (A INT);\n";
    const std::string expected_later = parse(later).calls;
    ASSERT_FALSE(expected_later.empty());
    for (const char* statement : faulty_statements) {
        SCOPED_TRACE(statement);
        ParseResult run = parse(earlier + statement + later);
        EXPECT_EQ(1u, run.messages.size());
        ASSERT_GE(run.calls.size(), expected_later.size());
        EXPECT_EQ(expected_later, run.calls.substr(run.calls.size() - expected_later.size()));
    }
}

// Each allocation of a run with repairs may fail: the run then ends with
// "No more space" and the exception, and leaves nothing behind that the
// clean-up cannot release.
TEST(Recovery, EveryFailedAllocationEndsTheRunCleanly) {
    // Forty nested scopes: the trial needs more than one block of its pool.
    std::string source = "SELECT ";
    for (int i = 0; i < 40; ++i) source += "(A + ";
    source += "A FROM T;\nCREATE TABLE T (X INT)))); SELECT A FROM T WHERE A BETWEEN 1;\n";
    std::string path = "/tmp/zebparse-recovery-alloc-" + std::to_string(getpid()) + ".sql";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(source.data(), 1, source.size(), f);
    fclose(f);
    long n = 1;
    for (; n < 100000; ++n) {
        zp_fail_allocation_after(n);
        srcfile = fopen(path.c_str(), "r");
        msgcnt = 0;
        ::testing::internal::CaptureStdout();
        bool thrown = false;
        try {
            initlex();
            parser();
            exitlex();
        } catch (const ParserException& e) {
            thrown = true;
            EXPECT_EQ(12, e.severity);
            cleanup_parser();
        }
        std::string out = ::testing::internal::GetCapturedStdout();
        bool injected = zp_allocation_failure_injected();
        zp_fail_allocation_after(0);
        if (srcfile != nullptr) {
            fclose(srcfile);
            srcfile = nullptr;
        }
        if (!injected) break;
        if (thrown) {
            EXPECT_NE(std::string::npos, out.find("No more space")) << n;
        }
    }
    remove(path.c_str());
    EXPECT_GT(n, 1);
}

}  // namespace

// Once the message table is full the parse skips to the next statement
// start at once: the statements there still reach the host, and a
// statement pieced together from the garbage before them does not.
TEST(RecoveryTableFull, SkipsToTheNextStatementStart) {
    std::string source;
    for (int i = 0; i < 1100; ++i) source += "CREATE TABLE T (X INT,, Y INT);\n";  // one message each
    source += "CREATE TABLE PAY.LATE (ID INTEGER)\n  IN PAYDB.TS1;\n";
    source += "garbage words here ;\n";
    source += "COMMENT ON TABLE PAY.LATE IS 'After the table filled';\n";
    ParseResult result = parse(source);
    EXPECT_EQ(result.messages.size(), 1024u);
    EXPECT_NE(result.calls.find("initRDBTable(\"LATE\", \"PAY\")"), std::string::npos) << result.calls;
    EXPECT_NE(result.calls.find("After the table filled"), std::string::npos) << result.calls;
}
