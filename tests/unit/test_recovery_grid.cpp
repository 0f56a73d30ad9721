// Nothing lost after garbage: stretches of garbage of many kinds, of several
// lengths, before each statement of a small clean file (and after its last),
// in both dialects. Every statement must give the population calls it gives
// alone, in order. Under the base dialect the grammar lets a query begin
// with a name or a parenthesis, so a word or a "(" right before a statement
// can take the statement into a query: those cases are listed and asserted
// lost, so that a change there is seen.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/recovery_run.h"

namespace {

const char* const kStatements[] = {
    "CREATE TABLE PAY.EMP (ID INTEGER NOT NULL, NAME CHAR(30), PRIMARY KEY (ID)) IN PAYDB.TS1;\n",
    "CREATE UNIQUE INDEX PAY.XEMP ON PAY.EMP (ID ASC, NAME);\n",
    "CREATE VIEW PAY.V1 (ID) AS SELECT ID FROM PAY.EMP WHERE ID > 10;\n",
    "COMMENT ON TABLE PAY.EMP IS 'Employees';\n",
    "CREATE TABLESPACE TS1 IN PAYDB USING STOGROUP SG1 PRIQTY 720 SECQTY 72;\n",
    "LABEL ON PAY.EMP (ID IS 'Identifier');\n",
    "CREATE DATABASE PAYDB STOGROUP SG1;\n",
    "SET CURRENT SQLID = 'PAY';\n",
};
enum { kStatementCount = sizeof kStatements / sizeof kStatements[0] };

struct Kind {
    const char* name;
    const char* unit;  // repeated to the length
    bool line;         // the unit is a line of its own
};

// The kinds of garbage a DDL file meets: a program or a job stream it was
// cut from, prose, token soup, and single characters repeated.
const Kind kKinds[] = {
    {"cobol", "       MOVE ZERO TO WS-AMOUNT.\n", true},
    {"job_statement", "//STEP1    EXEC PGM=IKJEFT01,REGION=0M\n", true},
    {"job_comment", "//* RUN THE DDL OF THE PAYROLL DATABASE\n", true},
    {"end_of_data", "/*\n", true},
    {"sqlish", "SELECT FROM TABLE ( ) , = AND NOT NULL 12 BETWEEN ON AS IN KEY || . * ", false},
    {"prose", "the quick brown fox jumps over a lazy dog and then it runs. ", false},
    {"identifiers", "X55484 X40487 X46728 ", false},
    {"symbols", "~ ` ! @ # $ % ^ & ", false},
    {"open_parenthesis", "(", false},
    {"close_parenthesis", ")", false},
    {"operators", "= + - * < > ", false},
    {"commas", ", ", false},
    {"numbers", "12 3.5 7E2 ", false},
    {"view_without_semicolon", "CREATE VIEW PAY.VX AS SELECT A FROM PAY.T\n", true},
};
enum { kKindCount = sizeof kKinds / sizeof kKinds[0] };

const int kLengths[] = {1, 4, 20};

// A stretch of `length` units on lines of its own before the statement.
std::string stretch(const Kind& kind, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += kind.unit;
    if (!kind.line) text += "\n";
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Finds each statement's calls as one block in order in the run's calls; the
// statements whose block is not there (each looked for after the last one
// found).
std::set<int> lost_statements(const std::vector<std::string>& got,
                              const std::vector<std::vector<std::string>>& alone) {
    std::set<int> lost;
    size_t from = 0;
    for (int s = 0; s < kStatementCount; ++s) {
        const std::vector<std::string>& block = alone[s];
        size_t at = from;
        bool found = false;
        for (; at + block.size() <= got.size(); ++at) {
            bool same = true;
            for (size_t k = 0; same && k < block.size(); ++k) same = got[at + k] == block[k];
            if (same) {
                found = true;
                break;
            }
        }
        if (found)
            from = at + block.size();
        else
            lost.insert(s);
    }
    return lost;
}

// Base: the statements a stretch takes with it, by kind and length, for
// each place (before statements 0 to 7, and after the last): a stretch that
// ends in a word or a "(" lets a query begin there, and the statement after
// it becomes part of that query (identifiers and prose, which the recovery
// reads as a joined table, or nested parentheses can take several). Kinds
// and lengths not listed lose nothing.
struct BaseLoss {
    const char* kind;
    int length;
    const char* lost[kStatementCount + 1];  // statement numbers, as digits
};
const BaseLoss kBaseLosses[] = {
    {"cobol", 1, {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
    {"cobol", 4, {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
    {"cobol", 20, {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
    {"identifiers", 1, {"", "", "", "", "", "", "", "7", ""}},
    {"identifiers", 4, {"01234", "1234", "234", "3", "", "5", "", "7", ""}},
    {"identifiers", 20, {"01234567", "1234567", "234567", "34567", "4567", "567", "", "7", ""}},
    {"job_statement", 1, {"0", "", "2", "", "", "5", "", "", ""}},
    {"job_statement", 4, {"0", "", "2", "", "", "5", "", "", ""}},
    {"job_statement", 20, {"0", "", "2", "", "", "5", "", "", ""}},
    {"open_parenthesis", 1, {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
    {"open_parenthesis", 4, {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
    {"open_parenthesis", 20, {"0", "1", "2", "345", "45", "5", "6", "7", ""}},
    {"prose", 1, {"0", "123", "2", "3", "", "5", "", "", ""}},
    {"prose", 4, {"0", "123", "2", "3", "", "567", "", "", ""}},
    {"prose", 20, {"0", "123", "2", "3", "", "5", "", "", ""}},
    {"sqlish", 1, {"0", "", "2", "", "", "5", "", "", ""}},
    {"sqlish", 4, {"0", "", "2", "", "", "5", "", "", ""}},
    {"view_without_semicolon", 1, {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
};

std::set<int> expected_lost(bool current, const Kind& kind, int length, int place) {
    std::set<int> lost;
    if (current) return lost;
    for (const BaseLoss& b : kBaseLosses)
        if (std::string(b.kind) == kind.name && b.length == length)
            for (const char* d = b.lost[place]; *d != 0; ++d) lost.insert(*d - '0');
    return lost;
}

class RecoveryGrid : public ::testing::TestWithParam<bool> {};

TEST_P(RecoveryGrid, EveryStatementKeepsItsCalls) {
    const bool current = GetParam();
    std::vector<std::vector<std::string>> alone;
    for (const char* statement : kStatements) {
        recovery_run::Outcome o = recovery_run::run(statement, current);
        ASSERT_TRUE(o.messages.empty()) << statement;
        alone.push_back(lines_of(o.calls));
        ASSERT_FALSE(alone.back().empty()) << statement;
    }
    for (const Kind& kind : kKinds) {
        for (int place = 0; place <= kStatementCount; ++place) {
            for (int length : kLengths) {
                std::string source;
                for (int s = 0; s < kStatementCount; ++s) {
                    if (s == place) source += stretch(kind, length);
                    source += kStatements[s];
                }
                if (place == kStatementCount) source += stretch(kind, length);
                recovery_run::Outcome o = recovery_run::run(source, current);
                std::set<int> lost = lost_statements(lines_of(o.calls), alone);
                EXPECT_EQ(lost, expected_lost(current, kind, length, place))
                    << kind.name << " x" << length << " before statement " << place << ":\n"
                    << source << "-- calls:\n" << o.calls;
                EXPECT_FALSE(o.messages.empty()) << kind.name << " x" << length;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, RecoveryGrid, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "current" : "base");
                         });

}  // namespace
