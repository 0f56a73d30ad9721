// The parser driver: acceptance of correct input, the order in which the
// deferred shifts and reductions reach the dispatcher, stack growth.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "actions/dispatch.h"
#include "parse_text.h"
#include "zebhost.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace {

// Global to this test program, so it keeps its entries from one parse to the next; a test that
// reads it has to clear it first.
std::vector<std::string> seen;

// Rule 0 marks a shift and logs the token's text; any other number is a reduction and logs R plus
// that number, without reading the token. The length bounds the copy because a token's text need
// not end in NUL.
void observe(int rule, const Token_* token) {
    if (rule == 0)
        seen.push_back(std::string(token->text, token->length));
    else
        seen.push_back("R" + std::to_string(rule));
}

int parse(const std::string& text) { return parse_text(text); }

std::string join(const std::vector<std::string>& items) {
    std::string all;
    // The blank goes in front of each item once something has been collected, so {"A", "R1"} gives
    // "A R1" with no blank at either end.
    for (const std::string& item : items) all += (all.empty() ? "" : " ") + item;
    return all;
}

// The name T shows the order: the token comes first, then R36 R34 R32 R39 R638, and only then the
// opening parenthesis. COL1 starts with the same R36 R34 but goes on to R48.
TEST(Parser, PerformsShiftsAndReductionsInParseOrder) {
    seen.clear();
    zp_set_action_observer(observe);
    // EXPECT rather than ASSERT, so that a failed parse still reaches the call below that removes
    // the observer; otherwise later parses would go on adding to seen.
    EXPECT_EQ(0, parse("CREATE TABLE T (COL1 INT);"));
    zp_set_action_observer(nullptr);
    // The two literals join into one string, so the blank after R647 is part of the expected text.
    EXPECT_EQ(
        "CREATE TABLE T R36 R34 R32 R39 R638 ( COL1 R36 R34 R48 INT R124 R109 R80 R648 R647 "
        "R645 R643 R641 ) R598 R634 R903 R900 R892 R1192 ; R1188",
        join(seen));
}

struct Accepted {
    const char* name;
    const char* text;
};

TEST(Parser, AcceptsEveryStatementKind) {
    // The parser gets a single backslash as the ESCAPE character, since the doubled one is C++
    // spelling. Texts split over two literals need the blank that ends the first half.
    const Accepted cases[] = {
        {"schema", "CREATE SCHEMA AUTHORIZATION PAY;"},
        {"select join", "SELECT A.X, B.Y FROM T A INNER JOIN U B ON A.KY = B.KY WHERE A.X > 1;"},
        {"subquery", "SELECT X FROM T WHERE X IN (SELECT Y FROM U) AND EXISTS (SELECT 1 FROM V);"},
        {"case cast", "SELECT CASE WHEN X > 0 THEN 'P' ELSE 'N' END, CAST(Y AS INTEGER) FROM T;"},
        {"between like",
         "SELECT X FROM T WHERE X BETWEEN 1 AND 9 AND Y LIKE 'A%' ESCAPE '\\' AND Z IS NULL;"},
        {"stogroup", "CREATE STOGROUP SG1 VOLUMES (V1, V2) VCAT CAT1;"},
        {"database", "CREATE DATABASE DB1 BUFFERPOOL BP1 STOGROUP SG1;"},
        {"tablespace", "CREATE TABLESPACE TS1 IN DB1 USING STOGROUP SG1 PRIQTY 10 SEGSIZE 4 "
                       "LOCKSIZE ROW;"},
        {"tablespace managed", "CREATE REGULAR TABLESPACE TS2 MANAGED BY SYSTEM;"},
        {"table options", "CREATE TABLE S.T (A INT NOT NULL, B CHAR(10), PRIMARY KEY (A)) "
                          "IN DB1.TS1 AUDIT ALL DATA CAPTURE CHANGES;"},
        {"index cluster part",
         "CREATE UNIQUE INDEX I1 ON T (A ASC, B DESC) CLUSTER (PART 1 VALUES ('M') USING VCAT CAT1, "
         "PART 2 VALUES ('Z') FREEPAGE 0);"},
        {"distinct type", "CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2);"},
        {"alias", "CREATE ALIAS A1 FOR S.T;"},
        {"synonym", "CREATE SYNONYM SY1 FOR S.T;"},
        {"comment", "COMMENT ON TABLE S.T IS 'x';"},
        {"label", "LABEL ON COLUMN S.T.A IS 'y';"},
        {"sqlid", "SET CURRENT SQLID = 'PAY';"},
        {"grant", "GRANT SELECT, UPDATE ON TABLE S.T TO PUBLIC;"},
        {"lock", "LOCK TABLE S.T IN SHARE MODE;"},
        {"view", "CREATE VIEW V (A, B) AS SELECT X, Y FROM T WITH CHECK OPTION;"},
    };
    for (const Accepted& c : cases) {
        // The trace lasts for one turn of the loop, so a failure carries the name of its own case
        // and the remaining cases still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0, parse(c.text));
    }
}

TEST(Parser, DeepNestingGrowsTheStacks) {
    std::string text = "SELECT ";
    // An opening parenthesis cannot be reduced before its partner arrives, so all 200 are on the
    // stacks at once when the 1 is read.
    for (int i = 0; i < 200; ++i) text += "(";
    text += "1";
    for (int i = 0; i < 200; ++i) text += ")";
    text += " FROM T;";
    EXPECT_EQ(0, parse(text));
}

TEST(Parser, TooDeepNestingStopsWithTheStackMessage) {
    std::string text = "SELECT ";
    for (int i = 0; i < 40000; ++i) text += "(";
    // The parentheses stay unclosed, because the parse has to stop while it is still reading the
    // opening run.
    text += "1;";
    ::testing::internal::CaptureStdout();
    int messages = parse(text);
    std::string out = ::testing::internal::GetCapturedStdout();
    // Checked after the capture has ended, so that a failure report is not swallowed with the
    // output. A substring match allows other text around the message.
    EXPECT_NE(std::string::npos, out.find("No more space for parsing Stack(s)\n"));
    // The stop is recorded, so the run cannot end as if it had read it all.
    EXPECT_EQ(1, messages);
}

// There is nothing to compare: the test passes if the second call of each function copes with what
// the first left behind.
TEST(Parser, ExitprsIsSafeAtAnyTime) {
    exitprs();
    exitprs();
    free_states();
    free_states();
}

}  // namespace

#include <set>

#include "actions/actions.h"

namespace {

// The three action modules together act on 221 rules, each rule once.
TEST(Dispatcher, ActsOnExactlyTheRulesWithActions) {
    std::set<int> rules;
    // Counts entries with repeats, while the set drops them. A rule listed in two modules would
    // make this 222 against 221 in the set, and the second comparison below would fail.
    size_t listed = 0;
    auto add = [&](const RuleAction* actions, int count) {
        for (int i = 0; i < count; ++i) rules.insert(actions[i].rule);
        listed += count;
    };
    add(zp_table_rule_actions, zp_table_rule_action_count);
    add(zp_key_rule_actions, zp_key_rule_action_count);
    add(zp_population_rule_actions, zp_population_rule_action_count);
    EXPECT_EQ(221u, rules.size());
    EXPECT_EQ(listed, rules.size());
    // A sample across the modules: names, types, table end, keys, storage,
    // indexes, views, comments.
    for (int rule : {32, 33, 85, 155, 634, 638, 66, 734, 1212, 1417, 42, 1398, 39, 411, 1083, 1473})
        EXPECT_EQ(1u, rules.count(rule)) << rule;
    // Rules 34, 36, 598 and 1188 appear in the parse-order trace above all the same, so the
    // observer is also told of reductions that have no action.
    for (int rule : {34, 36, 598, 1188, 1189, 1453})
        EXPECT_EQ(0u, rules.count(rule)) << rule;
}

}  // namespace
