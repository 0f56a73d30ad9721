// What the recovery keeps and reports after garbage, beyond the grid
// (test_recovery_grid): the tokens a panic step drops are covered by a
// message also past column 255, a parse given up at the end of the input
// performs only the statements it completed, a merge message starts at its
// first token, and garbage before a statement keyword is dropped whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/recovery_run.h"

namespace {

// Token soup on one line of more than 255 columns, before a view: the panic
// steps drop tokens of it before a repair further on.
const char kLongSoupBase[] =
    "ALTER NOT END NOT NOT CHAR(8) END FOR CHAR(8) = CREATE SUBSTRING ; THEN IN THEN YES FOR AS END AND END IS ( END END * IS KEY || CREATE LIKE FOR INDEX 'A' SUBSTRING IN NULL AS INDEX PRIMARY 12 INDEX CREATE OR ( GRANT 12 ; * THEN YES YES > SELECT ( INTEGER FROM ) FOR AS COMMENT NULL ( GRANT THEN , 'A' ) ; * 'A' 'A' GRANT < THEN , ALTER DROP INTEGER VIEW ) LIKE YES 'A' BETWEEN CREATE ALTER 12 BETWEEN AND * CASE 12 ; FOR . || NULL AND || SUBSTRING || > ( > WHEN NOT WHERE CHAR(8) IN PRIMARY KEY ; YES INTEGER FROM INDEX";
const char kLongSoupCurrent[] =
    "= IN TABLE > WHERE THEN , CASE FROM NULL PRIMARY 'A' AND PRIMARY > ALTER END AS NULL ALTER || LIKE CASE LIKE WHEN YES VIEW SUBSTRING INDEX AND CREATE WHEN WHERE FOR ON COMMENT * ALTER ( SUBSTRING = ON CREATE GRANT 'A' ON ; IS WHERE INTEGER NOT ) CHAR(8) ; AND SUBSTRING SUBSTRING TABLE BETWEEN ON VIEW CREATE ( YES ALTER FOR ( 12 INTEGER ; AS IS DROP ALTER = OR ; = FOR ) IN LIKE NULL SELECT INTEGER DROP";
const char kView[] = "CREATE VIEW PAY.V1 (ID) AS SELECT ID FROM PAY.EMP WHERE ID > 10;\n";

// Start columns of the words of a line, from 1.
std::vector<int> word_columns(const std::string& line) {
    std::vector<int> columns;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) columns.push_back(static_cast<int>(i + 1));
    return columns;
}

bool covered(const std::vector<ZpMessage>& messages, int line, int column) {
    const uint64_t at = uint64_t{static_cast<uint32_t>(line)} << 32 | static_cast<uint32_t>(column);
    for (const ZpMessage& m : messages)
        if (m.start_position <= at && at <= m.end_position + (m.extent > 0 ? m.extent - 1 : 0)) return true;
    return false;
}

TEST(RecoveryMends, PanicDropsAreCoveredPastColumn255) {
    for (bool current : {false, true}) {
        SCOPED_TRACE(current ? "current" : "base");
        const std::string line = current ? kLongSoupCurrent : kLongSoupBase;
        recovery_run::Outcome o = recovery_run::run(line + "\n" + kView, current);
        // A token may be taken into a phrase without a message, but never a
        // stretch as long as a panic step drops.
        int run = 0, longest = 0;
        for (int column : word_columns(line)) {
            run = covered(o.messages, 1, column) ? 0 : run + 1;
            if (run > longest) longest = run;
        }
        EXPECT_LT(longest, 8);
    }
}

// An index cut off at the end of the input: its column list never reaches
// the host, the table before it does.
TEST(RecoveryMends, GiveUpPerformsOnlyCompletedStatements) {
    for (bool current : {false, true}) {
        SCOPED_TRACE(current ? "current" : "base");
        recovery_run::Outcome o = recovery_run::run(
            "CREATE TABLE PAY.T (A INT, B INT);\nCREATE INDEX PAY.XH ON PAY.T (A, B\n", current);
        EXPECT_NE(o.calls.find("initRDBTable(\"T\", \"PAY\")"), std::string::npos) << o.calls;
        EXPECT_EQ(o.calls.find("PopIndex_LinkColumn"), std::string::npos) << o.calls;
        ASSERT_FALSE(o.messages.empty());
        EXPECT_EQ(o.messages.back().code, ZEB_MSG_END_REACHED);
    }
}

// Two tokens merged past column 255, where their location words are alike:
// the message still spans both.
TEST(RecoveryMends, MergeMessageStartsAtItsFirstToken) {
    const std::string indent(300, ' ');
    recovery_run::Outcome o =
        recovery_run::run(indent + "CREATE TABLE T (C TIME STAMP, D INT);\n", false);
    ASSERT_EQ(o.messages.size(), 1u);
    const ZpMessage& m = o.messages[0];
    EXPECT_EQ(m.code, ZEB_MSG_MERGED);
    EXPECT_EQ(zp_position_column(m.start_position), 300 + 19);  // TIME
    EXPECT_EQ(zp_position_column(m.end_position), 300 + 24);    // STAMP
}

// Under the current dialect, a line of garbage that ends before a statement
// keyword at the start of a line is dropped with one message from its first
// token to its last, and both statements keep their calls; a misspelt
// keyword before a statement without its SEMICOLON is still repaired as
// one statement, not dropped as garbage.
TEST(RecoveryMends, GarbageBeforeStatementKeywordIsDropped) {
    struct Case {
        const char* source;
        std::vector<int> codes;  // of the messages, in order
        int first_column, last_column;  // the first message's, on line 2
        std::vector<std::string> calls;  // each of these among the calls
    };
    const Case cases[] = {
        {"CREATE TABLE PAY.U (A INT);\n! @ # $ % &\nCREATE TABLE PAY.T (A INT);\n",
         {ZEB_MSG_DELETED}, 1, 11, {"initRDBTable(\"U\", \"PAY\")", "initRDBTable(\"T\", \"PAY\")"}},
        {"CREATE TABLE PAY.U (A INT);\nCRATE TABLE PAY.T (A INT)\nCREATE INDEX PAY.X ON PAY.T (A);\n",
         {ZEB_MSG_SUBSTITUTED, ZEB_MSG_EXPECTED_AFTER}, 1, 1, {"PopIndex_SetName(\"PAY\", \"X\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        recovery_run::Outcome o = recovery_run::run(c.source, true);
        std::vector<int> codes;
        for (const ZpMessage& m : o.messages) codes.push_back(m.code);
        EXPECT_EQ(codes, c.codes);
        ASSERT_FALSE(o.messages.empty());
        EXPECT_EQ(o.messages[0].start_position, uint64_t{2} << 32 | static_cast<uint32_t>(c.first_column));
        EXPECT_EQ(zp_position_column(o.messages[0].end_position), c.last_column);
        for (const std::string& call : c.calls) EXPECT_NE(o.calls.find(call), std::string::npos) << o.calls;
    }
}

}  // namespace

// Under the current dialect a deleted stretch stops before a statement
// keyword at the start of a line: unclosed parentheses of garbage no longer
// swallow the statements after them, nor pile up, one statement's worth at
// a time, for every later error to search through.
TEST(RecoveryMends, DeletionStopsBeforeStatementKeyword) {
    std::string source;
    for (int i = 0; i < 3; ++i) source += "CREATE TABLE Q ((((((((((.NT (A INT);\n";
    source += "CREATE TABLE PAY.T (A INT);\nCOMMIT;\nCREATE INDEX PAY.X ON PAY.T (A);\n";
    recovery_run::Outcome o = recovery_run::run(source.c_str(), true);
    for (const char* call : {"initRDBTable(\"T\", \"PAY\")", "PopIndex_SetName(\"PAY\", \"X\")",
                             "PopIndex_LinkColumn(\"A\", 0)"})
        EXPECT_NE(o.calls.find(call), std::string::npos) << call << "\n" << o.calls;
    // Not one message per parenthesis left open (33 of them).
    EXPECT_LT(o.messages.size(), 10u);
}
