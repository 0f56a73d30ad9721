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

namespace {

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
