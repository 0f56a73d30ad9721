// Base keywords that the current dialect takes as ordinary names: each word
// of the dialect's <unreserved_keyword> list, in each name position, parses
// without a message, reaches the host exactly as a plain identifier in its
// place does, and gets there through the grammar, not through the recovery's
// silent keyword-as-identifier repair.
#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lexer/keywords.h"
#include "test_dialect_harness.h"
#include "tests/unit/recovery_run.h"

namespace {

using dialect_test::Dialect;
using dialect_test::kBase;
using dialect_test::kCurrent;
using dialect_test::replaced;
using dialect_test::run;

// The words of the list, read from the current set's rule texts: every rule
// of <unreserved_keyword> or its unnamed helper whose right side is one
// terminal. The terminal names are the keywords' texts.
std::vector<std::string> unreserved_keywords() {
    std::vector<std::string> words;
    const char* const lists[] = {"<unreserved_keyword> ::= ", "<plain_unreserved_keyword> ::= "};
    for (int rule = ZP_RULE_COUNT + 1; rule <= zp_current_tables.rule_count; ++rule) {
        std::string text = zp_current_tables.rule_text[rule];
        for (const char* list : lists) {
            size_t at = text.find(list);
            if (at == std::string::npos) continue;
            std::string rhs = text.substr(at + strlen(list));
            if (!rhs.empty() && rhs.back() == ' ') rhs.pop_back();
            if (!rhs.empty() && rhs.find(' ') == std::string::npos && rhs[0] != '<')
                words.push_back(rhs);
        }
    }
    return words;
}

// The words of one single-terminal list of the current set's rules.
std::vector<std::string> list_words(const char* list) {
    std::vector<std::string> words;
    for (int rule = ZP_RULE_COUNT + 1; rule <= zp_current_tables.rule_count; ++rule) {
        std::string text = zp_current_tables.rule_text[rule];
        size_t at = text.find(list);
        if (at == std::string::npos) continue;
        std::string rhs = text.substr(at + strlen(list));
        if (!rhs.empty() && rhs.back() == ' ') rhs.pop_back();
        if (!rhs.empty() && rhs.find(' ') == std::string::npos && rhs[0] != '<') words.push_back(rhs);
    }
    return words;
}

// Table, qualified table and table qualifier, column, key column,
// referencing and referenced column, index and index column, view and view
// column, correlation name. PLACE marks the name.
const char kEveryPosition[] =
    "CREATE TABLE PLACE (C1 INT NOT NULL, PLACE CHAR(8), PRIMARY KEY (PLACE));\n"
    "CREATE TABLE S.PLACE (C1 INT, UNIQUE (C1, PLACE), PLACE INT);\n"
    "CREATE TABLE PLACE.T (PLACE INT, FOREIGN KEY (PLACE) REFERENCES S.PLACE (PLACE));\n"
    "CREATE INDEX PLACE ON PLACE (PLACE, C1 DESC);\n"
    "CREATE UNIQUE INDEX S.PLACE ON PLACE.T (PLACE);\n"
    "CREATE VIEW PLACE (PLACE, C2) AS SELECT C1, C2 FROM S.PLACE PLACE;\n"
    "CREATE VIEW V2 AS SELECT C1 FROM PLACE AS PLACE, T2 PLACE;\n"
    "COMMENT ON TABLE S.PLACE IS 'x';\n"
    "COMMENT ON COLUMN S.T.PLACE IS 'y';\n";

const char kPlainName[] = "ZZNAME";

TEST(DialectNames, ListHoldsTheWordsCurrentDdlUsesAsNames) {
    std::vector<std::string> words = unreserved_keywords();
    std::set<std::string> have(words.begin(), words.end());
    EXPECT_EQ(have.size(), words.size()) << "a word is listed twice";
    for (const char* word :
         {"NAME", "VALUE", "DATA", "OWNER", "CONTROL", "PASSWORD", "LENGTH", "PROGRAM", "SERVER",
          "SERVER_NAME", "TABLE_NAME", "HOURS", "GROUP", "TYPE", "LABEL", "COMMENT", "SIZE",
          "LEVEL", "MODE", "NUMBER", "PART", "PATH", "SOURCE", "STATEMENT", "STATISTICS",
          "SYSTEM"})
        EXPECT_TRUE(have.count(word)) << word;
}

TEST(DialectNames, EveryListedWordIsANameInEveryPosition) {
    const std::string plain_source = replaced(kEveryPosition, "PLACE", kPlainName);
    const dialect_test::Run plain = run(plain_source, kCurrent);
    ASSERT_EQ(plain.messages, 0);
    for (const std::string& word : unreserved_keywords()) {
        for (const std::string& written : {word, std::string(1, char(tolower(word[0]))) + word.substr(1)}) {
            SCOPED_TRACE(written);
            const std::string source = replaced(kEveryPosition, "PLACE", written);
            const dialect_test::Run current = run(source, kCurrent, true);
            EXPECT_EQ(current.messages, 0);
            EXPECT_EQ(current.calls, replaced(plain.calls, kPlainName, written));
            // The operand trace prints class 1 for a keyword that the repair
            // turned into an identifier.
            EXPECT_EQ(current.trace.find("Token class is 1 token is " + written + "\n"),
                      std::string::npos);
            EXPECT_NE(current.trace.find("token is " + written + "\n"), std::string::npos);
        }
    }
}

// The words of the list that are keywords under the base too are names in
// ORDER BY and in the column list of INSERT, by the grammar.
TEST(DialectNames, BaseKeywordsOfTheListAreNamesInOrderByAndInsertLists) {
    std::vector<std::string> expected;
    for (const std::string& word : unreserved_keywords())
        if (zp_keyword_terminal(word.data(), static_cast<long>(word.size())) != T_REGULAR_IDENTIFIER)
            expected.push_back(word);
    std::vector<std::string> listed = list_words("<base_keyword_name> ::= ");
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    const std::string source =
        "INSERT INTO S.T (C1, PLACE) VALUES (1, 2);\n"
        "CREATE VIEW S.V AS SELECT C1 FROM S.T ORDER BY PLACE DESC, C1;\n";
    const dialect_test::Run plain = run(replaced(source, "PLACE", kPlainName), kCurrent);
    ASSERT_EQ(plain.messages, 0);
    for (const std::string& word : listed) {
        SCOPED_TRACE(word);
        const dialect_test::Run current = run(replaced(source, "PLACE", word), kCurrent, true);
        EXPECT_EQ(current.messages, 0);
        EXPECT_EQ(current.calls, replaced(plain.calls, kPlainName, word));
        EXPECT_EQ(current.trace.find("Token class is 1 token is " + word + "\n"), std::string::npos);
    }
}

// Under the base the same words are keywords: a name written with one goes
// through the silent repair, class 1 in the trace.
TEST(DialectNames, TheBaseReadsTheWordsAsKeywordsRepaired) {
    const dialect_test::Run base = run("CREATE TABLE DATA (NAME INT);\n", kBase, true);
    EXPECT_EQ(base.messages, 0);
    EXPECT_NE(base.trace.find("Token class is 1 token is DATA\n"), std::string::npos);
    EXPECT_NE(base.trace.find("Token class is 1 token is NAME\n"), std::string::npos);
}

// Where a column named by a word stands in an expression, in the column list
// of INSERT and in ORDER BY. PLACE marks the name.
struct ExpressionPlace {
    const char* name;
    const char* source;
};
const ExpressionPlace kExpressionPlaces[] = {
    {"select list", "CREATE VIEW PAY.V1 AS SELECT E.EMPNO, PLACE, E.DEPT FROM PAY.EMP E;\n"},
    {"after WHERE", "CREATE VIEW PAY.V1 AS SELECT E.EMPNO FROM PAY.EMP E WHERE PLACE LIKE 'E%';\n"},
    {"after AND", "CREATE VIEW PAY.V1 AS SELECT E.EMPNO FROM PAY.EMP E WHERE E.EMPNO > 10 AND PLACE = 'X';\n"},
    {"( after AND",
     "CREATE VIEW PAY.V1 AS SELECT E.EMPNO FROM PAY.EMP E\n"
     "  WHERE E.EMPNO > 10 AND (PLACE LIKE 'E%' OR PLACE LIKE 'C%');\n"},
    {"( after WHERE", "CREATE VIEW PAY.V1 AS SELECT E.EMPNO FROM PAY.EMP E WHERE (PLACE = 'A');\n"},
    {"INSERT columns", "INSERT INTO PAY.EMP (EMPNO, PLACE) VALUES (1, 'A');\n"},
    {"ORDER BY", "CREATE VIEW PAY.V1 AS SELECT E.EMPNO FROM PAY.EMP E ORDER BY PLACE DESC, E.EMPNO;\n"},
};

// How often the parse entered the recovery; the entry in the library's
// place gives up at once, so this is 0 or 1.
int recovery_entries = 0;
bool count_recovery_entry() {
    ++recovery_entries;
    return false;
}

bool enters_recovery(const std::string& source, Dialect which) {
    recovery_entries = 0;
    recovery_run::run(source, which == kCurrent, count_recovery_entry);
    return recovery_entries > 0;
}

// Under the current dialect every word of the list is a column in each of
// these places, by the grammar or read as an identifier where the parse has
// no place for it: the recovery is never entered, and the host sees what a
// plain name in its place gives.
TEST(DialectNames, ListedWordsAreColumnsInExpressions) {
    for (const ExpressionPlace& place : kExpressionPlaces) {
        const dialect_test::Run plain = run(replaced(place.source, "PLACE", kPlainName), kCurrent);
        ASSERT_EQ(plain.messages, 0) << place.name;
        for (const std::string& word : unreserved_keywords()) {
            SCOPED_TRACE(word + " in " + place.name);
            const std::string source = replaced(place.source, "PLACE", word);
            EXPECT_FALSE(enters_recovery(source, kCurrent));
            const dialect_test::Run current = run(source, kCurrent);
            EXPECT_EQ(current.messages, 0);
            EXPECT_EQ(current.calls, replaced(plain.calls, kPlainName, word));
        }
    }
}

// A word off the list (a base keyword that is not on it, a reserved word)
// has no fallback: it reaches the recovery in the same places, which turns
// it into an identifier silently or reports it, as before the fallback. The
// base has no fallback either: a listed word in a parenthesised predicate
// takes the silent repair there.
TEST(DialectNames, OtherWordsInExpressionsGoThroughTheRecovery) {
    struct Case {
        const char* word;
        Dialect dialect;
        const char* place;  // a name of kExpressionPlaces, or null for all
        int messages;
    };
    const Case cases[] = {
        {"KEY", kCurrent, nullptr, 0},
        {"ACTION", kCurrent, nullptr, 0},
        {"ZONE", kCurrent, nullptr, 0},
        {"SELECT", kCurrent, "select list", 0},
        {"SELECT", kCurrent, "after AND", 0},
        {"SELECT", kCurrent, "( after AND", 1},
        {"SELECT", kCurrent, "INSERT columns", 0},
        {"SELECT", kCurrent, "ORDER BY", 0},
        {"FROM", kCurrent, "after WHERE", 0},
        {"FROM", kCurrent, "( after AND", 1},
        {"FROM", kCurrent, "( after WHERE", 0},
        {"NAME", kBase, "( after AND", 0},
        {"TYPE", kBase, "( after AND", 0},
        {"DATA", kBase, "( after WHERE", 0},
        {"LEVEL", kBase, "after WHERE", 0},
    };
    for (const Case& c : cases) {
        for (const ExpressionPlace& place : kExpressionPlaces) {
            if (c.place != nullptr && strcmp(c.place, place.name) != 0) continue;
            SCOPED_TRACE(std::string(c.word) + " in " + place.name + (c.dialect == kBase ? ", base" : ""));
            const std::string source = replaced(place.source, "PLACE", c.word);
            EXPECT_TRUE(enters_recovery(source, c.dialect));
            const dialect_test::Run got = run(source, c.dialect);
            EXPECT_EQ(got.messages, c.messages);
            if (c.messages == 0) {
                const dialect_test::Run plain = run(replaced(place.source, "PLACE", kPlainName), c.dialect);
                EXPECT_EQ(got.calls, replaced(plain.calls, kPlainName, c.word));
            }
        }
    }
}

// Where a listed word has a meaning of its own, the current dialect keeps the
// base's reading: VALUE before a parenthesis is the function, HOURS after an
// expression an interval qualifier, GROUP BY a grouping, COMMENT ON and
// LABEL ON statements.
TEST(DialectNames, WordsWithAMeaningOfTheirOwnKeepIt) {
    struct Case {
        const char* source;
        const char* rule;
    };
    const Case cases[] = {
        {"SELECT VALUE(A, 0) FROM T;\n", "R1960: <keyword_function_name> ::= VALUE "},
        {"SELECT A HOURS FROM T;\n", "R525: <non_second_datetime_field> ::= HOURS "},
        {"SELECT A FROM T GROUP BY A;\n", "R392: <group_by> ::= GROUP BY "},
        {"COMMENT ON TABLE T IS 'x';\n", "R1463: <comment_stmt_hdr> ::= COMMENT ON "},
        {"LABEL ON TABLE T IS 'x';\n", "R1454: <label_stmt_hdr> ::= LABEL ON "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const dialect_test::Run base = run(c.source, kBase, true);
        const dialect_test::Run current = run(c.source, kCurrent, true);
        EXPECT_EQ(current.messages, 0);
        EXPECT_EQ(current.calls, base.calls);
        EXPECT_NE(current.trace.find(c.rule), std::string::npos);
    }
}

}  // namespace
