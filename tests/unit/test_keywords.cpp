// Keyword recognition: the keyword lists against the grammars, every keyword
// in several letter cases under both dialects, the length and first-letter
// edge cases, and strxeq.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "lexer/keywords.h"
#include "table_constants.h"
#include "table_constants_current.h"
#include "tables/table_set.h"
#include "zebparse/zebparse.h"

namespace {

// One line of a keyword list: the spelling, the terminal's name as a string and the number of the
// constant built from that name.
struct KeywordEntry {
    std::string text;
    std::string terminal_name;
    int terminal;
};

// Each KW line of the included list becomes one entry. # and ## take the words as written, so
// KW(CONCAT, CONCAT_OPERATOR) gives "CONCAT", "CONCAT_OPERATOR" and T_CONCAT_OPERATOR. A terminal
// without a T_ constant fails to compile.
const std::vector<KeywordEntry>& keyword_list() {
    static const std::vector<KeywordEntry> list = {
#define KW(text, terminal) {#text, #terminal, T_##terminal},
#include "lexer/keywords.def"
#undef KW
    };
    return list;
}

// The same expansion over the current dialect's list. KW is undefined after each include so that
// it can be defined anew here.
const std::vector<KeywordEntry>& current_keyword_list() {
    static const std::vector<KeywordEntry> list = {
#define KW(text, terminal) {#text, #terminal, T_##terminal},
#include "lexer/keywords_current.def"
#undef KW
    };
    return list;
}

// Reads the terminals from the grammar's own text, which gives the tests a source independent of
// the constants compiled in. A line "%terminal 12 NAME" becomes terminals["NAME"] = 12; other
// lines are passed over. The file is read again on each call.
std::map<std::string, int> grammar_terminals(const char* file = "grammar.zg") {
    std::ifstream in(std::string(ZEB_SOURCE_DIR "/parser/") + file);
    EXPECT_TRUE(in.good()) << file;
    std::map<std::string, int> terminals;
    std::regex line_form(R"(^%terminal\s+(\d+)\s+(\S+))");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, line_form)) terminals[m[2]] = std::stoi(m[1]);
    return terminals;
}

// Looks a word up under the base dialect. The length goes along with the pointer, and a word that
// is no keyword is expected to give T_REGULAR_IDENTIFIER.
short lookup(const std::string& word) {
    return zp_keyword_terminal(word.data(), static_cast<long>(word.size()));
}

short current_lookup(const std::string& word) {
    return zp_current_keyword_terminal(word.data(), static_cast<long>(word.size()));
}

// The scanner's form, reading a word in a buffer that runs on past it.
short current_lookup_padded(const std::string& word) {
    // The text after the word must not affect the result. It also keeps bytes that are read beyond
    // the word's end inside the buffer.
    std::string buffer = word + " and the rest of the line, past the read-ahead";
    return zp_current_keyword_terminal_padded(buffer.data(), static_cast<long>(word.size()));
}

// Maps A to Z only, independent of the locale; digits and underscores stay as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Lowers every second letter of an upper-case word. TABLE becomes tAbLe with phase 0 and TaBlE
// with phase 1, so the two phases together try each letter in both cases.
std::string alternating(std::string s, int phase) {
    for (size_t i = 0; i < s.size(); ++i)
        if ((i + phase) % 2 == 0 && s[i] >= 'A' && s[i] <= 'Z') s[i] = char(s[i] - 'A' + 'a');
    return s;
}

TEST(KeywordList, HoldsTheKeywordsByLength) {
    const auto& list = keyword_list();
    // Pins the size of the base list, so adding or removing a keyword means changing this number
    // and the table of lengths below together.
    ASSERT_EQ(list.size(), 399u);
    std::map<size_t, int> by_length;
    std::set<std::string> seen;
    for (const auto& k : list) {
        ++by_length[k.text.size()];
        EXPECT_TRUE(seen.insert(k.text).second) << "twice: " << k.text;
    }
    // The counts add up to 399. Comparing whole maps also catches a length that should not occur:
    // no keyword has 19 or 23 to 26 characters.
    const std::map<size_t, int> expected = {
        {1, 4},   {2, 11},  {3, 32},  {4, 59},  {5, 56},  {6, 45},  {7, 55},
        {8, 42},  {9, 26},  {10, 16}, {11, 15}, {12, 10}, {13, 4},  {14, 2},
        {15, 5},  {16, 5},  {17, 4},  {18, 2},  {20, 2},  {21, 2},  {22, 1}, {27, 1}};
    EXPECT_EQ(by_length, expected);
}

TEST(KeywordList, EveryKeywordNamesItsGrammarTerminal) {
    auto grammar = grammar_terminals();
    ASSERT_EQ(grammar.size(), 458u);
    for (const auto& k : keyword_list()) {
        // CONCAT is the one keyword whose terminal is named differently from its spelling.
        std::string expected_name = k.text == "CONCAT" ? "CONCAT_OPERATOR" : k.text;
        EXPECT_EQ(k.terminal_name, expected_name);
        auto it = grammar.find(k.terminal_name);
        // An ASSERT, because the lines below dereference the iterator. They then hold the
        // grammar's number against the compiled constant and against what the lookup returns.
        ASSERT_NE(it, grammar.end()) << k.terminal_name << " is no terminal of the grammar";
        EXPECT_EQ(it->second, k.terminal) << k.text;
        EXPECT_EQ(lookup(k.text), it->second) << k.text;
    }
}

// Takes the keywords' terminals away from the grammar's and compares the remainder with a fixed
// list. The 399 keywords and the 59 names below make up the 458 terminals, so a terminal added to
// the grammar has to become a keyword or be entered here.
TEST(KeywordList, TerminalsNoKeywordYieldsAreExactlyTheOthers) {
    std::set<std::string> from_keywords;
    for (const auto& k : keyword_list()) from_keywords.insert(k.terminal_name);
    std::set<std::string> others;
    for (const auto& [name, number] : grammar_terminals())
        if (!from_keywords.count(name)) others.insert(name);
    const std::set<std::string> expected = {
        // identifiers, literals and the scanner's special tokens
        "REGULAR_IDENTIFIER", "DELIMITED_IDENTIFIER", "UNSIGNED_INTEGER", "CHAR_STRING_LITERAL",
        "EXACT_NUMERIC_LITERAL", "APPROXIMATE_NUMERIC_LITERAL", "NATIONAL_CHAR_STRING_LITERAL",
        "BIT_STRING_LITERAL", "HEX_STRING_LITERAL", "EMBEDDED_VARIABLE_NAME", "QUOTE",
        "DOUBLE_QUOTE", "$end", "$error", "$nothing",
        // operators and punctuation
        "UNDERSCORE", "LEFT_PAREN", "RIGHT_PAREN", "PERIOD", "DOUBLE_PERIOD", "COLON", "COMMA",
        "SEMICOLON", "QUESTION_MARK", "PLUS_SIGN", "MINUS_SIGN", "ASTERISK", "SOLIDUS",
        "EQUALS_OPERATOR", "LESS_THAN_OPERATOR", "GREATER_THAN_OPERATOR", "NOT_EQUALS_OPERATOR",
        "GREATER_THAN_OR_EQUALS_OPERATOR", "LESS_THAN_OR_EQUALS_OPERATOR", "CONCAT_OPERATOR2",
        "AMPERSAND", "PERCENT", "LEFT_BRACKET", "RIGHT_BRACKET", "VERTICAL_BAR",
        "EXCLAMATION_MARK",
        // terminals that never come from the scanner
        "SQL_LANG_IDENTIFIER", "HOST_LABEL_IDENTIFIER", "SUFFIXED_UNSIGNED_INTEGER", "EOLN",
        "END_EXEC", "DISK", "DATAPOOL", "EXTENTSIZE", "COLLECTION", "OPTIMIZE", "PLAN",
        "RELEASE", "COMMENT_STRING", "CREATE_NOT_FENCED", "PARAMETER", "ROUTINE", "SQL_QOR94",
        "STYLE"};
    EXPECT_EQ(others, expected);
}

// Tries upper case, lower case and both alternating forms, so a lookup that maps only the first
// letter or only the rest would be caught.
TEST(KeywordLookup, EveryKeywordInAnyLetterCase) {
    for (const auto& k : keyword_list()) {
        EXPECT_EQ(lookup(k.text), k.terminal) << k.text;
        EXPECT_EQ(lookup(lower(k.text)), k.terminal) << k.text;
        EXPECT_EQ(lookup(alternating(k.text, 0)), k.terminal) << k.text;
        EXPECT_EQ(lookup(alternating(k.text, 1)), k.terminal) << k.text;
    }
}

TEST(KeywordLookup, ChangingAnyByteOfAKeywordLosesIt) {
    // No keyword contains "9", so each changed word is no keyword at all.
    for (const auto& k : keyword_list()) {
        // Each position is changed in turn, so a comparison that skips a byte shows up: TABLE is
        // tried as 9ABLE, T9BLE, TA9LE, TAB9E and TABL9.
        for (size_t i = 0; i < k.text.size(); ++i) {
            std::string word = k.text;
            word[i] = '9';
            EXPECT_EQ(lookup(word), T_REGULAR_IDENTIFIER) << word;
        }
    }
}

TEST(KeywordLookup, LongerAndShorterWordsAreNoKeywords) {
    for (const auto& k : keyword_list()) {
        // Only the keyword's own terminal is ruled out, since the changed word may be another
        // keyword.
        EXPECT_NE(lookup(k.text + "S"), k.terminal) << k.text;
        // One-letter keywords are left out because cutting them would leave the empty word, which
        // has a case of its own among the edge cases.
        if (k.text.size() > 1) {
            EXPECT_NE(lookup(k.text.substr(0, k.text.size() - 1)), k.terminal) << k.text;
        }
    }
}

// The current dialect's own keywords: terminals of the grammar and its
// extension, identifiers under the base.
TEST(CurrentKeywordList, EveryKeywordNamesATerminalOfTheExtendedGrammar) {
    std::map<std::string, int> terminals = grammar_terminals();
    for (const auto& [name, number] : grammar_terminals("grammar_current.zg")) {
        // The extension's terminals must be numbered above all symbols of the base grammar, so
        // that no number stands for two symbols once the two maps are merged.
        EXPECT_GT(number, ZP_SYMBOL_COUNT) << name;
        terminals[name] = number;
    }
    // With an empty list the loops over it would pass without checking anything.
    ASSERT_FALSE(current_keyword_list().empty());
    std::set<std::string> seen;
    for (const auto& k : current_keyword_list()) {
        // Compared in lower case, as the lookup ignores case and two spellings that differ only in
        // case would be the same keyword.
        EXPECT_TRUE(seen.insert(lower(k.text)).second) << "twice: " << k.text;
        auto it = terminals.find(k.terminal_name);
        ASSERT_NE(it, terminals.end()) << k.terminal_name << " is no terminal of either grammar";
        EXPECT_EQ(it->second, k.terminal) << k.text;
    }
}

// The current dialect's names list, <unreserved_keyword> with its unnamed
// part <plain_unreserved_keyword>: the terminals of its single-word rules in
// the current set.
std::set<std::string> names_list() {
    const ZpTableSet& c = zp_current_tables;
    std::set<std::string> words;
    // Rules are numbered from 1, so the last one is rule_count itself. The action table's entry at
    // a rule's number is read as the nonterminal on its left-hand side.
    for (int rule = 1; rule <= c.rule_count; ++rule) {
        const int lhs = c.action[rule];
        if ((lhs != NT_unreserved_keyword && lhs != NT_plain_unreserved_keyword) || c.rule_length[rule] != 1)
            continue;
        // Cuts the word out of the printed rule. From "<unreserved_keyword> ::= KEYS " the part
        // after "::= " is "KEYS ", and dropping the closing space leaves "KEYS".
        std::string rhs = c.rule_text[rule];
        rhs = rhs.substr(rhs.find("::= ") + 4);
        rhs.pop_back();  // the text's closing space
        // A right-hand side starting with '<' is a nonterminal and not a word, as in a rule that
        // only leads on to another list.
        if (rhs[0] != '<') words.insert(rhs);
    }
    return words;
}

// The keyword category, checked against the grammar in both directions:
// every word of keywords_current.def is in the names list, so that it is a
// name wherever the grammar takes one (not a keyword that only the
// recovery's silent repair turns into a name), and every word of the list is
// a keyword of one of the two files.
TEST(CurrentKeywordList, EveryKeywordIsInTheNamesList) {
    const std::set<std::string> names = names_list();
    for (const auto& k : current_keyword_list())
        EXPECT_EQ(names.count(k.terminal_name), 1u)
            << k.text << ": not in <unreserved_keyword> of parser/grammar_current.zg";
    // Base and current keywords are pooled for the reverse direction, because the names list may
    // hold words of either file.
    std::set<std::string> keywords;
    for (const auto& k : keyword_list()) keywords.insert(k.terminal_name);
    for (const auto& k : current_keyword_list()) keywords.insert(k.terminal_name);
    for (const std::string& word : names) EXPECT_EQ(keywords.count(word), 1u) << word << ": no keyword";
}

// Every spelling is looked up three ways: plain and padded under the current dialect, which must
// agree, and under the base dialect, where the same word has to stay an ordinary identifier.
TEST(CurrentKeywordLookup, OwnKeywordsOnlyUnderTheCurrentDialect) {
    for (const auto& k : current_keyword_list()) {
        for (const std::string& word :
             {k.text, lower(k.text), alternating(k.text, 0), alternating(k.text, 1)}) {
            EXPECT_EQ(current_lookup(word), k.terminal) << word;
            EXPECT_EQ(current_lookup_padded(word), k.terminal) << word;
            EXPECT_EQ(lookup(word), T_REGULAR_IDENTIFIER) << word;
        }
        // A longer or shorter word is not this keyword; it may be another
        // (KEYS and KEY, NULLS and NULL, CS and C).
        EXPECT_NE(current_lookup(k.text + "S"), k.terminal) << k.text;
        EXPECT_NE(current_lookup(k.text.substr(0, k.text.size() - 1)), k.terminal) << k.text;
        // The same byte-by-byte change as for the base keywords, now against the current dialect's
        // lookup.
        for (size_t i = 0; i < k.text.size(); ++i) {
            std::string word = k.text;
            word[i] = '9';
            EXPECT_EQ(current_lookup(word), T_REGULAR_IDENTIFIER) << word;
        }
    }
}

// The current dialect adds to the base keywords without taking any away or renumbering them: each
// must give the same terminal through both forms of its lookup.
TEST(CurrentKeywordLookup, BaseKeywordsKeepTheirTerminals) {
    for (const auto& k : keyword_list()) {
        for (const std::string& word :
             {k.text, lower(k.text), alternating(k.text, 0), alternating(k.text, 1)}) {
            EXPECT_EQ(current_lookup(word), k.terminal) << word;
            EXPECT_EQ(current_lookup_padded(word), k.terminal) << word;
        }
        std::string changed = k.text;
        // Altering only the last byte keeps the length and the first letter, so the word stays as
        // close to the keyword as it can while being none.
        changed.back() = '9';
        EXPECT_EQ(current_lookup(changed), T_REGULAR_IDENTIFIER) << changed;
    }
}

// A word and the terminal both dialects must give for it. The word is a std::string so that it can
// be empty or built by repetition; the name becomes the test's suffix and may hold only letters,
// digits and underscores.
struct LookupCase {
    const char* name;
    std::string word;
    int expected;
};

class KeywordEdge : public ::testing::TestWithParam<LookupCase> {};

// None of these is a keyword of the current dialect alone: both lookups agree.
TEST_P(KeywordEdge, Lookup) {
    EXPECT_EQ(lookup(GetParam().word), GetParam().expected);
    EXPECT_EQ(current_lookup(GetParam().word), GetParam().expected);
}

// The lengths 19, 23 and 26 are ones no base keyword has, and 28 is one past the longest. '@' and
// '[' are the characters just before 'A' and just after 'Z', and \xC1 and \xE1 are 'A' and 'a'
// with the top bit set, so they catch range checks off by one and lookups that drop that bit.
// "T\xC1" and "BLE" are separate literals because B is a hexadecimal digit and would be read as
// part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordEdge,
    ::testing::Values(
        LookupCase{"table_upper", "TABLE", T_TABLE}, LookupCase{"table_lower", "table", T_TABLE},
        LookupCase{"table_title", "Table", T_TABLE}, LookupCase{"table_mixed", "tAbLe", T_TABLE},
        LookupCase{"tables", "TABLES", T_REGULAR_IDENTIFIER},
        LookupCase{"c", "c", T_C}, LookupCase{"G", "G", T_G}, LookupCase{"k", "k", T_K},
        LookupCase{"M", "M", T_M},
        LookupCase{"bp0_lower", "bp0", T_BP0}, LookupCase{"bp0_upper", "BP0", T_BP0},
        LookupCase{"bp0_mixed", "bP0", T_BP0},
        LookupCase{"bpo_letter", "BPO", T_REGULAR_IDENTIFIER},
        LookupCase{"concat", "concat", T_CONCAT_OPERATOR},
        LookupCase{"underscore_kept", "new_table", T_NEW_TABLE},
        LookupCase{"hyphen_no_underscore", "NEW-TABLE", T_REGULAR_IDENTIFIER},
        LookupCase{"length_27", "datetime_interval_precision", T_DATETIME_INTERVAL_PRECISION},
        LookupCase{"length_28", "DATETIME_INTERVAL_PRECISIONS", T_REGULAR_IDENTIFIER},
        LookupCase{"length_19", std::string(19, 'C'), T_REGULAR_IDENTIFIER},
        LookupCase{"length_23", std::string(23, 'C'), T_REGULAR_IDENTIFIER},
        LookupCase{"length_26", std::string(26, 'C'), T_REGULAR_IDENTIFIER},
        LookupCase{"length_40", std::string(40, 'A'), T_REGULAR_IDENTIFIER},
        LookupCase{"empty", "", T_REGULAR_IDENTIFIER},
        LookupCase{"first_underscore", "_ABLE", T_REGULAR_IDENTIFIER},
        LookupCase{"first_hash", "#ABLE", T_REGULAR_IDENTIFIER},
        LookupCase{"first_at_sign", "@ND", T_REGULAR_IDENTIFIER},
        LookupCase{"first_bracket", "[ND", T_REGULAR_IDENTIFIER},
        LookupCase{"first_high_byte", "\xC1ND", T_REGULAR_IDENTIFIER},
        LookupCase{"latin1_letter", "T\xC1" "BLE", T_REGULAR_IDENTIFIER},
        LookupCase{"tail_case_of_high_byte", "\xE1nd", T_REGULAR_IDENTIFIER}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs through the whole alphabet in both cases, so it also proves that the other 22 letters are
// no keywords, which the tests over the list cannot show.
TEST(KeywordLookup, OnlyCGKMAreOneLetterKeywords) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        bool keyword = c == 'C' || c == 'G' || c == 'K' || c == 'M';
        for (char letter : {c, char(c - 'A' + 'a')}) {
            short t = lookup(std::string(1, letter));
            EXPECT_EQ(t != T_REGULAR_IDENTIFIER, keyword) << letter;
        }
    }
}

// The arguments for one call of strxeq. The count is signed, which lets the cases pass zero and a
// negative value, and expected is used only as true or false.
struct StrxeqCase {
    const char* name;
    std::string word;
    std::string tail;
    short n;
    int expected;
};

class Strxeq : public ::testing::TestWithParam<StrxeqCase> {};

TEST_P(Strxeq, Compares) {
    const auto& c = GetParam();
    // The parameter is const, so the strings are copied to get writable char pointers for the
    // call.
    std::string word = c.word, tail = c.tail;
    // Both sides are reduced to true or false, as any nonzero result counts as equal.
    EXPECT_EQ(strxeq(&word[0], &tail[0], c.n) != 0, c.expected != 0);
}

// A count of zero or less compares nothing and so reports a match, and bytes beyond the count are
// ignored. '`' and '@' differ by 0x20, just like a letter's two cases, and so do \xE9 and \xC9;
// these cases catch a comparison that changes case by flipping that bit without checking for a
// letter first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Strxeq,
    ::testing::Values(
        StrxeqCase{"upper_word", "ABLE", "able", 4, 1},
        StrxeqCase{"lower_word", "able", "able", 4, 1},
        StrxeqCase{"mixed_word", "AbLe", "able", 4, 1},
        StrxeqCase{"same_upper", "ABLE", "ABLE", 4, 1},
        // The tail's case is the one mapped: an upper-case tail takes no lower-case word.
        StrxeqCase{"upper_tail_lower_word", "able", "ABLE", 4, 0},
        StrxeqCase{"last_byte_differs", "ABLX", "able", 4, 0},
        StrxeqCase{"only_n_bytes", "ABLEX", "ablez", 4, 1},
        StrxeqCase{"underscore", "EW_TABLE", "ew_table", 8, 1},
        StrxeqCase{"digit", "P0", "p0", 2, 1},
        StrxeqCase{"digit_vs_letter", "PO", "p0", 2, 0},
        StrxeqCase{"zero_length", "X", "y", 0, 1},
        StrxeqCase{"negative_length", "X", "y", -3, 1},
        // "C" locale upper case knows only ASCII.
        StrxeqCase{"high_byte_unmapped", "\xC9", "\xE9", 1, 0},
        StrxeqCase{"high_byte_same", "\xE9", "\xE9", 1, 1},
        StrxeqCase{"at_sign_not_grave", "`", "@", 1, 0},
        StrxeqCase{"grave_not_at_sign", "@", "`", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
