// Source reader and token scanner: token sequences of every token class,
// locations and line breaks, lexical messages, double-byte words, what the
// current dialect scans otherwise than the base, and the reader's
// whole-source buffer.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <string>
#include <utility>
#include <vector>

#include "lexer/source.h"
#include "messages/messages.h"
#include "table_constants.h"
#include "table_constants_current.h"
#include "tables/dialect.h"
#include "test_files.h"
#include "zebhost.h"
#include "zebparse/trace.h"
#include "zebparse/zebparse.h"

namespace {

// Each test puts its bytes into a stream, lets initlex() read it, and then draws tokens one at a
// time through sqlnp_gettok(). Most of them do this through Source, which also resets the message
// count and calls exitlex() at the end. Reader, scan position, messages, code page and dialect are
// global, so the source opened last is the one scanned, and the fixture puts code page, dialect
// and trace flag back around each test. Tables of cases compare kinds, texts and message codes;
// the single tests look at locations, buffer pointers, traces and failures.
struct Lexed {
    int kind;
    std::string text;
    unsigned line;
    unsigned column;
    int line_break;
};

// A source in a temporary file, read by initlex() and released at the end.
class Source {
public:
    // The bytes are written by count, not as a C string, so an input may hold NULs. The stream
    // must be rewound before initlex() reads it, or the read would start behind the last byte
    // written.
    explicit Source(const std::string& bytes) {
        file_ = tmpfile();
        EXPECT_NE(file_, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file_);
        rewind(file_);
        // initlex() takes no argument: it reads whatever stream srcfile names at that moment, so
        // this must be set first.
        srcfile = file_;
        // Clearing the count here makes message_codes() and zp_message(0) speak of this source
        // alone, even when a test opens several in turn.
        msgcnt = 0;
        initlex();
    }
    ~Source() {
        // The reader is released before its stream is closed, and srcfile is cleared last so that
        // it does not keep naming a closed stream. Texts that point into the source buffer must
        // have been checked or copied by now.
        exitlex();
        fclose(file_);
        srcfile = nullptr;
    }
    // The destructor closes file_ and releases the global reader, so a copy would close the same
    // stream a second time.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    static Lexed describe(const Token_& t) {
        return {t.kind, std::string(t.text, t.text + (t.length > 0 ? t.length : 0)),
                t.location >> 8, t.location & 0xFF, t.line_break};
    }
    Token_ next() {
        Token_ t;
        memset(&t, 0, sizeof t);
        // The record is linked to itself, a ring of one, so that a walk along next ends where it
        // began. Callers work with the other fields of the returned record and should not follow
        // its next.
        t.next = &t;
        sqlnp_gettok(&t);
        return t;
    }
    // Every token before the end of the input.
    std::vector<Lexed> all() {
        std::vector<Lexed> out;
        for (;;) {
            Token_ t = next();
            // The end token is left out of the list, so expected sequences do not name it, and an
            // input of nothing but comments compares equal to an empty list.
            if (t.kind == T_END_OF_INPUT) break;
            out.push_back(describe(t));
            // The loop gives up once 100,001 tokens are held, which turns an endless scan into a
            // failed comparison instead of a test that hangs.
            if (out.size() > 100000) break;  // a scanner that does not advance
        }
        return out;
    }

private:
    FILE* file_ = nullptr;
};

// Collects the codes of all messages counted since msgcnt was last cleared, in the order they were
// reported. Source clears it, so call this after scanning and before the next Source is made.
std::vector<int> message_codes() {
    std::vector<int> codes;
    for (int i = 0; i < msgcnt; ++i) codes.push_back(zp_message(i).code);
    return codes;
}

// Code page and dialect are global and outlive a Source. They are set back both before and after
// each test, so that a test left early by a failed ASSERT cannot change what the next one scans.
class LexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zebhost_set_codepage(0);
        zp_select_dialect(ZEB_DIALECT_BASE);
    }
    void TearDown() override {
        zebhost_set_codepage(0);
        zp_select_dialect(ZEB_DIALECT_BASE);
        // Trace tests may leave the flag set; clearing it here keeps the later tests from writing
        // trace lines.
        TRACEFLAG = 0;
    }
};

using Tokens = std::vector<std::pair<int, std::string>>;

// One input with the tokens and message codes it must give. The name becomes part of the test's
// name, so it has to be unique within its suite and made of letters, digits and underscores. The
// input is a std::string because some cases contain NULs.
struct ScanCase {
    const char* name;
    std::string input;
    Tokens tokens;
    std::vector<int> codes;  // lexical message codes, in order
};

// Fixture for the tables below; it inherits the reset of code page and dialect, so these cases are
// scanned in the base dialect with code page 0.
class ScanTable : public LexerTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTable, Tokens) {
    const ScanCase& c = GetParam();
    Source source(c.input);
    Tokens got;
    // all() has to run to the end before the codes are compared, because messages are added while
    // tokens are scanned. Locations are dropped here; the LexerTest cases further down check them.
    for (const Lexed& t : source.all()) got.emplace_back(t.kind, t.text);
    EXPECT_EQ(got, c.tokens);
    EXPECT_EQ(message_codes(), c.codes);
}

// The kind of a token the scanner can make nothing of. In the tables each such token comes with a
// message 15, so the two lists must be changed together.
const int kIllegal = 0;

// A word is taken as long as it goes and only then looked up: TABLE_ is an identifier although it
// starts with a keyword. Keywords match in either case and keep the spelling of the source as
// their text. An underscore may continue a word but not start one, so _a gives two tokens, and a
// hyphen ends a word, so a-b gives three.
INSTANTIATE_TEST_SUITE_P(
    Words, ScanTable,
    ::testing::Values(
        ScanCase{"keywords_and_identifier", "CREATE table Foo",
                 {{T_CREATE, "CREATE"}, {T_TABLE, "table"}, {T_REGULAR_IDENTIFIER, "Foo"}}, {}},
        ScanCase{"trailing_underscore", "TABLE_ TABLE",
                 {{T_REGULAR_IDENTIFIER, "TABLE_"}, {T_TABLE, "TABLE"}}, {}},
        ScanCase{"word_characters", "#tmp $x @y a1_b#$@ TS1",
                 {{T_REGULAR_IDENTIFIER, "#tmp"}, {T_REGULAR_IDENTIFIER, "$x"},
                  {T_REGULAR_IDENTIFIER, "@y"}, {T_REGULAR_IDENTIFIER, "a1_b#$@"},
                  {T_REGULAR_IDENTIFIER, "TS1"}}, {}},
        ScanCase{"period_and_hyphen_end_words", "S.T a-b",
                 {{T_REGULAR_IDENTIFIER, "S"}, {T_PERIOD, "."}, {T_REGULAR_IDENTIFIER, "T"},
                  {T_REGULAR_IDENTIFIER, "a"}, {T_MINUS_SIGN, "-"}, {T_REGULAR_IDENTIFIER, "b"}},
                 {}},
        ScanCase{"concat_word_and_bars", "concat || |",
                 {{T_CONCAT_OPERATOR, "concat"}, {T_CONCAT_OPERATOR, "||"},
                  {T_VERTICAL_BAR, "|"}}, {}},
        ScanCase{"underscore_keyword", "new_table", {{T_NEW_TABLE, "new_table"}}, {}},
        ScanCase{"leading_underscore", "_a",
                 {{T_UNDERSCORE, "_"}, {T_REGULAR_IDENTIFIER, "a"}}, {}},
        ScanCase{"single_letters", "k x", {{T_K, "k"}, {T_REGULAR_IDENTIFIER, "x"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Message 12 marks a letter directly after a number; the number and the word still come out as two
// tokens. In 1E the exponent has no digits, so E is scanned again as a word, yet the number 1
// keeps the approximate kind. An underscore or # after a number draws no message. A number takes
// one period at most: 1.2.3 gives 1.2 and .3.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScanTable,
    ::testing::Values(
        ScanCase{"integer", "0 0042", {{T_UNSIGNED_INTEGER, "0"}, {T_UNSIGNED_INTEGER, "0042"}}, {}},
        ScanCase{"exact", "3.14 12. .5",
                 {{T_EXACT_NUMERIC_LITERAL, "3.14"}, {T_EXACT_NUMERIC_LITERAL, "12."},
                  {T_EXACT_NUMERIC_LITERAL, ".5"}}, {}},
        ScanCase{"approximate", "1E+5 1e5 .5E3 12.5e-3 2.E7",
                 {{T_APPROXIMATE_NUMERIC_LITERAL, "1E+5"}, {T_APPROXIMATE_NUMERIC_LITERAL, "1e5"},
                  {T_APPROXIMATE_NUMERIC_LITERAL, ".5E3"},
                  {T_APPROXIMATE_NUMERIC_LITERAL, "12.5e-3"},
                  {T_APPROXIMATE_NUMERIC_LITERAL, "2.E7"}}, {}},
        ScanCase{"glued_letters", "12AB",
                 {{T_UNSIGNED_INTEGER, "12"}, {T_REGULAR_IDENTIFIER, "AB"}}, {12}},
        ScanCase{"glued_keyword", "4K", {{T_UNSIGNED_INTEGER, "4"}, {T_K, "K"}}, {12}},
        ScanCase{"exponent_without_digits", "1E",
                 {{T_APPROXIMATE_NUMERIC_LITERAL, "1"}, {T_REGULAR_IDENTIFIER, "E"}}, {12}},
        ScanCase{"exponent_sign_without_digits", "1E+",
                 {{T_APPROXIMATE_NUMERIC_LITERAL, "1"}, {T_REGULAR_IDENTIFIER, "E"},
                  {T_PLUS_SIGN, "+"}}, {12}},
        ScanCase{"exponent_then_letter", "1E-5x",
                 {{T_APPROXIMATE_NUMERIC_LITERAL, "1E-5"}, {T_REGULAR_IDENTIFIER, "x"}}, {12}},
        ScanCase{"fraction_then_letter", ".5x",
                 {{T_EXACT_NUMERIC_LITERAL, ".5"}, {T_REGULAR_IDENTIFIER, "x"}}, {12}},
        ScanCase{"digit_glue_needs_a_letter", "12_ 12# 1.2.3",
                 {{T_UNSIGNED_INTEGER, "12"}, {T_UNDERSCORE, "_"}, {T_UNSIGNED_INTEGER, "12"},
                  {T_REGULAR_IDENTIFIER, "#"}, {T_EXACT_NUMERIC_LITERAL, "1.2"},
                  {T_EXACT_NUMERIC_LITERAL, ".3"}}, {}},
        ScanCase{"periods", ". .. ...",
                 {{T_PERIOD, "."}, {T_DOUBLE_PERIOD, ".."}, {T_DOUBLE_PERIOD, ".."},
                  {T_PERIOD, "."}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain string's text is its value, without the outer quotes and with doubled quotes made
// single; bit, hex, national and delimited tokens keep prefix and quotes. Without a closing quote,
// a plain string or delimited name gives a lone quote token and the rest is scanned anew, but X'1F
// ab is taken whole as one illegal token. An unknown prefix costs just the letter and its quote.
// N'it''s' ends at the second quote, and 's' becomes a string of its own.
INSTANTIATE_TEST_SUITE_P(
    Literals, ScanTable,
    ::testing::Values(
        ScanCase{"doubled_quote", "'it''s'", {{T_CHAR_STRING_LITERAL, "it's"}}, {}},
        ScanCase{"empty_string", "'' x", {{T_CHAR_STRING_LITERAL, ""}, {T_REGULAR_IDENTIFIER, "x"}},
                 {}},
        ScanCase{"only_quotes", "''''''", {{T_CHAR_STRING_LITERAL, "''"}}, {}},
        ScanCase{"unterminated_string", "'abc d",
                 {{T_QUOTE, "'"}, {T_REGULAR_IDENTIFIER, "abc"}, {T_REGULAR_IDENTIFIER, "d"}}, {}},
        ScanCase{"unterminated_after_literal", "'a' 'b",
                 {{T_CHAR_STRING_LITERAL, "a"}, {T_QUOTE, "'"}, {T_REGULAR_IDENTIFIER, "b"}}, {}},
        // After the lone quote, a' reads as a literal prefix that is none.
        ScanCase{"unterminated_doubled", "'a''",
                 {{T_QUOTE, "'"}, {kIllegal, "a'"}, {T_QUOTE, "'"}}, {15}},
        ScanCase{"comment_marks_inside", "'a--b' x",
                 {{T_CHAR_STRING_LITERAL, "a--b"}, {T_REGULAR_IDENTIFIER, "x"}}, {}},
        ScanCase{"bit", "B'0101' b''", {{T_BIT_STRING_LITERAL, "B'0101'"},
                                        {T_BIT_STRING_LITERAL, "b''"}}, {}},
        ScanCase{"bad_bit", "B'0102'", {{kIllegal, "B'0102'"}}, {15}},
        ScanCase{"hex", "X'1F' x'aBcD09'", {{T_HEX_STRING_LITERAL, "X'1F'"},
                                           {T_HEX_STRING_LITERAL, "x'aBcD09'"}}, {}},
        ScanCase{"bad_hex", "X'1G'", {{kIllegal, "X'1G'"}}, {15}},
        ScanCase{"national_no_escape", "N'it''s'",
                 {{T_NATIONAL_CHAR_STRING_LITERAL, "N'it'"}, {T_CHAR_STRING_LITERAL, "s"}}, {}},
        ScanCase{"national_empty", "n''", {{T_NATIONAL_CHAR_STRING_LITERAL, "n''"}}, {}},
        ScanCase{"unknown_prefix", "Q'ab cd'",
                 {{kIllegal, "Q'"}, {T_REGULAR_IDENTIFIER, "ab"}, {T_REGULAR_IDENTIFIER, "cd"},
                  {T_QUOTE, "'"}}, {15}},
        ScanCase{"unterminated_prefixed", "X'1F ab", {{kIllegal, "X'1F ab"}}, {15}},
        ScanCase{"prefix_needs_one_letter", "AB'x'",
                 {{T_REGULAR_IDENTIFIER, "AB"}, {T_CHAR_STRING_LITERAL, "x"}}, {}},
        ScanCase{"delimited", "\"Col 1\" \"a\"\"b\"",
                 {{T_DELIMITED_IDENTIFIER, "\"Col 1\""}, {T_DELIMITED_IDENTIFIER, "\"a\"\"b\""}},
                 {}},
        ScanCase{"delimited_of_one_quote", "\"\"\"\"", {{T_DELIMITED_IDENTIFIER, "\"\"\"\""}}, {}},
        ScanCase{"empty_delimited", "\"\" x", {{kIllegal, "\"\""}, {T_REGULAR_IDENTIFIER, "x"}},
                 {15}},
        ScanCase{"unterminated_delimited", "\"abc",
                 {{T_DOUBLE_QUOTE, "\""}, {T_REGULAR_IDENTIFIER, "abc"}}, {}},
        ScanCase{"unterminated_delimited_doubled", "\"\"\"",
                 {{T_DOUBLE_QUOTE, "\""}, {kIllegal, "\"\""}}, {15}}),
    [](const auto& info) { return std::string(info.param.name); });

// Behind a colon a hyphen belongs to the name, so :WS-NAME is one token while a-b is three. The
// name may start with a letter or #, but not with a digit, a blank or an underscore; in those
// cases the colon stands alone and scanning goes on right after it. A period ends the name.
INSTANTIATE_TEST_SUITE_P(
    HostVariables, ScanTable,
    ::testing::Values(
        ScanCase{"hyphenated", ":WS-NAME", {{T_EMBEDDED_VARIABLE_NAME, ":WS-NAME"}}, {}},
        ScanCase{"all_name_bytes", ":#a1_$@-x.y",
                 {{T_EMBEDDED_VARIABLE_NAME, ":#a1_$@-x"}, {T_PERIOD, "."},
                  {T_REGULAR_IDENTIFIER, "y"}}, {}},
        ScanCase{"colon_digit", ":1", {{T_COLON, ":"}, {T_UNSIGNED_INTEGER, "1"}}, {}},
        ScanCase{"colon_blank", ": x", {{T_COLON, ":"}, {T_REGULAR_IDENTIFIER, "x"}}, {}},
        ScanCase{"colon_underscore", ":_x",
                 {{T_COLON, ":"}, {T_UNDERSCORE, "_"}, {T_REGULAR_IDENTIFIER, "x"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Operators are at most two bytes long and the longer match wins: <>= gives <> and =, and |||
// gives || and |. A caret means something only before =, so alone it is illegal. Every illegal
// byte is a token of its own with its own message: nine bytes, nine messages. In the unspaced case
// c is a keyword, unlike its neighbours a, b and d.
INSTANTIATE_TEST_SUITE_P(
    Operators, ScanTable,
    ::testing::Values(
        ScanCase{"every_operator", "( ) , ; . .. : ? + - * / = < > <> ^= >= <= !! ! & % _ [ ] || |",
                 {{T_LEFT_PAREN, "("}, {T_RIGHT_PAREN, ")"}, {T_COMMA, ","},
                  {T_SEMICOLON, ";"}, {T_PERIOD, "."}, {T_DOUBLE_PERIOD, ".."},
                  {T_COLON, ":"}, {T_QUESTION_MARK, "?"}, {T_PLUS_SIGN, "+"},
                  {T_MINUS_SIGN, "-"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                  {T_EQUALS_OPERATOR, "="}, {T_LESS_THAN_OPERATOR, "<"},
                  {T_GREATER_THAN_OPERATOR, ">"}, {T_NOT_EQUALS_OPERATOR, "<>"},
                  {T_NOT_EQUALS_OPERATOR, "^="}, {T_GREATER_THAN_OR_EQUALS_OPERATOR, ">="},
                  {T_LESS_THAN_OR_EQUALS_OPERATOR, "<="}, {T_CONCAT_OPERATOR2, "!!"},
                  {T_EXCLAMATION_MARK, "!"}, {T_AMPERSAND, "&"}, {T_PERCENT, "%"},
                  {T_UNDERSCORE, "_"}, {T_LEFT_BRACKET, "["}, {T_RIGHT_BRACKET, "]"},
                  {T_CONCAT_OPERATOR, "||"}, {T_VERTICAL_BAR, "|"}}, {}},
        ScanCase{"unspaced", "a<=b<>c>=(d)",
                 {{T_REGULAR_IDENTIFIER, "a"}, {T_LESS_THAN_OR_EQUALS_OPERATOR, "<="},
                  {T_REGULAR_IDENTIFIER, "b"}, {T_NOT_EQUALS_OPERATOR, "<>"},
                  {T_C, "c"}, {T_GREATER_THAN_OR_EQUALS_OPERATOR, ">="},
                  {T_LEFT_PAREN, "("}, {T_REGULAR_IDENTIFIER, "d"}, {T_RIGHT_PAREN, ")"}}, {}},
        ScanCase{"longest_match_only_two", "<>= !!! |||",
                 {{T_NOT_EQUALS_OPERATOR, "<>"}, {T_EQUALS_OPERATOR, "="},
                  {T_CONCAT_OPERATOR2, "!!"}, {T_EXCLAMATION_MARK, "!"},
                  {T_CONCAT_OPERATOR, "||"}, {T_VERTICAL_BAR, "|"}}, {}},
        ScanCase{"lone_caret", "^ x", {{kIllegal, "^"}, {T_REGULAR_IDENTIFIER, "x"}}, {15}},
        ScanCase{"illegal_bytes", "\\ ~ ` { } \x01 \x7f \x80 \xff",
                 {{kIllegal, "\\"}, {kIllegal, "~"}, {kIllegal, "`"}, {kIllegal, "{"},
                  {kIllegal, "}"}, {kIllegal, "\x01"}, {kIllegal, "\x7f"}, {kIllegal, "\x80"},
                  {kIllegal, "\xff"}}, {15, 15, 15, 15, 15, 15, 15, 15, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two hyphens open a comment even when glued to a word; with a blank between them they are two
// minus signs. The comment ends at the line feed, and a quote inside it opens nothing. Inputs with
// a NUL are built with their length, because a plain literal would stop at the NUL. Padding of
// NULs alone draws no message: there must be some other byte after the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Separators, ScanTable,
    ::testing::Values(
        ScanCase{"comment_after_word", "a--b", {{T_REGULAR_IDENTIFIER, "a"}}, {}},
        ScanCase{"spaced_minus_signs", "a - -b",
                 {{T_REGULAR_IDENTIFIER, "a"}, {T_MINUS_SIGN, "-"}, {T_MINUS_SIGN, "-"},
                  {T_REGULAR_IDENTIFIER, "b"}}, {}},
        ScanCase{"comment_to_line_end", "a -- c 'd\nb",
                 {{T_REGULAR_IDENTIFIER, "a"}, {T_REGULAR_IDENTIFIER, "b"}}, {}},
        ScanCase{"only_comments", "-- one\n--two\n--", {}, {}},
        ScanCase{"white_space", " \t\v\f\r\na\r\n", {{T_REGULAR_IDENTIFIER, "a"}}, {}},
        // A NUL ends the input: an error says so when something follows it.
        ScanCase{"nul_ends_input", std::string("a b\0c d", 7),
                 {{T_REGULAR_IDENTIFIER, "a"}, {T_REGULAR_IDENTIFIER, "b"}},
                 {ZEB_MSG_INPUT_ENDS_AT_NUL}},
        ScanCase{"nul_after_space", std::string("a \0", 3), {{T_REGULAR_IDENTIFIER, "a"}}, {}},
        ScanCase{"nul_padding", std::string("a\0\0\0", 4), {{T_REGULAR_IDENTIFIER, "a"}}, {}},
        ScanCase{"empty", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LexerTest, LocationsAndLineBreaks) {
    Source source("a\n  bb\n\n c -- note\nd e");
    std::vector<Lexed> t = source.all();
    ASSERT_EQ(t.size(), 5u);
    // Each row holds line, column and line break. The break is a flag, not a count: c comes after
    // an empty line and still has 1. The first token has 0, as nothing was broken before it.
    const unsigned expected[5][3] = {{1, 1, 0}, {2, 3, 1}, {4, 2, 1}, {5, 1, 1}, {5, 3, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[i].line, expected[i][0]) << t[i].text;
        EXPECT_EQ(t[i].column, expected[i][1]) << t[i].text;
        EXPECT_EQ(t[i].line_break, static_cast<int>(expected[i][2])) << t[i].text;
    }
    EXPECT_EQ(curline, 5u);
}

TEST_F(LexerTest, LineFeedsInsideLiteralsCountAsLines) {
    // A literal's line feeds move the line on, so that every location names
    // the physical line; they are not a line break before the next token.
    Source source("'x\ny' \"p\nq\" N'a\nb' z\nw");
    std::vector<Lexed> t = source.all();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].text, "x\ny");
    const unsigned expected[][3] = {{1, 1, 0}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {5, 1, 1}};
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].line, expected[i][0]) << i;
        EXPECT_EQ(t[i].column, expected[i][1]) << i;
        EXPECT_EQ(t[i].line_break, static_cast<int>(expected[i][2])) << i;
    }
    EXPECT_EQ(curline, 5u);
}

TEST_F(LexerTest, ColumnsAbove255AreHeldAt255) {
    std::string line = std::string(253, ' ') + "a b c " + std::string(300, ' ') + "d\ne";
    Source source(line);
    std::vector<Lexed> t = source.all();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].column, 254u);
    EXPECT_EQ(t[1].column, 255u);
    EXPECT_EQ(t[2].column, 255u);  // column 258
    EXPECT_EQ(t[3].column, 255u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i].line, 1u);
    // The held value belongs to one line: after the line feed the column counts from 1 again.
    EXPECT_EQ(t[4].line, 2u);
    EXPECT_EQ(t[4].column, 1u);
}

TEST_F(LexerTest, EndOfInputRepeatsWithoutAdvancing) {
    Source source("x\n");
    Token_ a = source.next();
    Token_ b = source.next();
    Token_ c = source.next();
    EXPECT_EQ(a.kind, T_REGULAR_IDENTIFIER);
    EXPECT_EQ(b.kind, T_END_OF_INPUT);
    EXPECT_EQ(c.kind, T_END_OF_INPUT);
    EXPECT_EQ(b.text, c.text);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.location, (2u << 8) | 1u);
    // The line break is reported once; asking for the end again does not repeat it.
    EXPECT_EQ(c.line_break, 0);
    // num_tok counts every token handed out, repeated ends included: x and two ends make 3.
    EXPECT_EQ(num_tok, 3);
}

TEST_F(LexerTest, EmptySourceGivesTheEndAtOnce) {
    Source source("");
    Token_ t = source.next();
    EXPECT_EQ(t.kind, T_END_OF_INPUT);
    EXPECT_EQ(t.location, (1u << 8) | 1u);
    // The end token's text is the NUL behind the last byte, and zp_in_source() counts that place
    // as part of the buffer. With an empty source it is the buffer's first byte.
    EXPECT_TRUE(zp_in_source(t.text));
    EXPECT_EQ(*t.text, '\0');
    EXPECT_EQ(curline, 1u);
    EXPECT_EQ(num_tok, 1);
}

TEST_F(LexerTest, LexicalMessagesCarryTheToken) {
    Source source("x\n  12AB ^");
    std::vector<Lexed> t = source.all();
    // The tokens are x, 12, AB and ^. Messages do not remove tokens from the sequence.
    ASSERT_EQ(t.size(), 4u);
    ASSERT_EQ(msgcnt, 2);
    const ZpMessage& glued = zp_message(0);
    EXPECT_EQ(glued.code, 12);
    EXPECT_EQ(glued.severity, 0);
    EXPECT_EQ(glued.start, (2u << 8) | 3u);
    EXPECT_EQ(glued.end, (2u << 8) | 3u);
    EXPECT_EQ(glued.length, 2);  // the number "12"
    const ZpMessage& illegal = zp_message(1);
    EXPECT_EQ(illegal.code, 15);
    EXPECT_EQ(illegal.severity, 0);
    EXPECT_EQ(illegal.end, (2u << 8) | 8u);
    EXPECT_EQ(illegal.length, 1);
}

TEST_F(LexerTest, StringValueAndItsSource) {
    // The literal has a doubled quote, so its value differs from what stands in the source, and
    // the empty literal has no value bytes at all. Both must still lead back to their place in the
    // buffer.
    const std::string text = "x = 'it''s' || ''";
    Source source(text);
    std::vector<Token_> t;
    for (Token_ tok = source.next(); tok.kind != T_END_OF_INPUT; tok = source.next())
        t.push_back(tok);
    ASSERT_EQ(t.size(), 5u);
    const Token_& literal = t[2];
    EXPECT_EQ(std::string(literal.text, literal.length), "it's");
    // The value it's occurs nowhere in the source, which has it''s, so it must be held outside the
    // buffer. Code that needs a source position has to go through zp_token_source_start() and not
    // through text.
    EXPECT_FALSE(zp_in_source(literal.text));
    const char* start = zp_token_source_start(&literal);
    const char* end = zp_token_source_end(&literal);
    ASSERT_TRUE(zp_in_source(start));
    EXPECT_EQ(std::string(start, end), "'it''s'");
    EXPECT_EQ(std::string(zp_token_source_start(&t[4]), zp_token_source_end(&t[4])), "''");
    // Other tokens are their own source.
    EXPECT_EQ(zp_token_source_start(&t[3]), t[3].text);
    EXPECT_EQ(zp_token_source_end(&t[3]), t[3].text + 2);
    // From the first token's start to the last one's end the buffer holds the original bytes,
    // blanks and quotes included, so a stretch of source can be taken by its two outer tokens.
    EXPECT_EQ(std::string(zp_token_source_start(&t[0]), zp_token_source_end(&t[4])), text);
    // A text made up elsewhere is taken as it is.
    char made_up[] = "ident";
    // Just text and length are replaced, the other fields stay those of x. The answer must follow
    // the new text and not the place where x was scanned.
    Token_ other = t[0];
    other.text = made_up;
    other.length = 5;
    EXPECT_FALSE(zp_in_source(made_up));
    EXPECT_EQ(zp_token_source_start(&other), made_up);
    EXPECT_EQ(zp_token_source_end(&other), made_up + 5);
}

TEST_F(LexerTest, DoexpScansAnExponentAtTheScanPosition) {
    {
        Source source("E+12;");
        // doexp() works on the scanner's own position, so it can be called right after initlex()
        // without a number before it. It takes E+12 whole and leaves the semicolon as the next
        // token.
        doexp();
        EXPECT_EQ(source.next().kind, T_SEMICOLON);
    }
    {
        Source source("e-;");
        doexp();  // no digits: the letter stays
        Token_ t = source.next();
        EXPECT_EQ(t.kind, T_REGULAR_IDENTIFIER);
        EXPECT_EQ(std::string(t.text, t.length), "e");
    }
}

TEST_F(LexerTest, SqlkeywdReadsTheLastWord) {
    Source source("tAbLe TABLES");
    // sqlkeywd() takes no argument and looks up the word scanned last, so a token must have been
    // read before each call. The lookup ignores case and wants the whole word: TABLES is not
    // TABLE.
    source.next();
    EXPECT_EQ(sqlkeywd(), T_TABLE);
    source.next();
    EXPECT_EQ(sqlkeywd(), T_REGULAR_IDENTIFIER);
}

TEST_F(LexerTest, TraceLines) {
    // The capture is started before the source is opened and stopped after the inner block has
    // closed it, so that whatever initlex() and exitlex() trace is inside.
    test_files::TraceCapture capture;
    {
        Source source("a 'it''s' 12x");
        source.all();
    }
    const std::string trace = capture.stop();
    // The lines are looked for one by one, so their order and anything traced between them are
    // left open. The last one is the end of the input, traced with an empty text; no_separator
    // comes from the x glued to 12.
    for (const char* line :
         {"Get Windows DBCS start bytes\n", "LEX::Token class is 1 token is a\n",
          "LEX::Token class is 9 token is it's\n", "LEX::Token class is 4 token is 12\n",
          "LEX ERROR::no_separator\n", "LEX::Token class is 534 token is \n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    EXPECT_NE(trace.find("sqlnplex("), std::string::npos);
}

TEST_F(LexerTest, LongTokenTextIsCutInTheTrace) {
    test_files::TraceCapture capture;
    {
        Source source("'" + std::string(300, 'v') + "' z");
        // The token itself keeps all 300 bytes; the cut concerns its trace line alone.
        EXPECT_EQ(source.next().length, 300);
    }
    const std::string trace = capture.stop();
    EXPECT_NE(trace.find("token is " + std::string(255, 'v') + "\n"), std::string::npos);
    // A run of 256 would also contain a run of 255, so the check above cannot show the cut without
    // this one.
    EXPECT_EQ(trace.find(std::string(256, 'v')), std::string::npos);
}

// Double-byte code pages.

TEST_F(LexerTest, DoubleByteWordsAreIdentifiers) {
    // The code page is chosen before the source is opened, as in all the double-byte tests here.
    // In page 932 the bytes 0x81 and 0x82 start a pair.
    ASSERT_TRUE(zebhost_set_codepage(932));
    Source source("\x82\xA0\x82\xA2 TABLE\x82\xA0 a\x81\x5C\x81' \x82\xA0_x x");
    std::vector<Lexed> t = source.all();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].kind, T_REGULAR_IDENTIFIER);
    EXPECT_EQ(t[0].text, "\x82\xA0\x82\xA2");
    EXPECT_EQ(t[1].kind, T_REGULAR_IDENTIFIER);  // a keyword with a double-byte tail is none
    EXPECT_EQ(t[1].text, "TABLE\x82\xA0");
    // The second byte of a pair is never classified: backslash and quote stay inside.
    EXPECT_EQ(t[2].text, "a\x81\x5C\x81'");
    // After a pair the word goes on by the ordinary rules, so the underscore and x still belong to
    // it.
    EXPECT_EQ(t[3].text, "\x82\xA0_x");
    EXPECT_EQ(t[4].kind, T_REGULAR_IDENTIFIER);
    EXPECT_EQ(msgcnt, 0);
}

TEST_F(LexerTest, DoubleByteCharactersAreTraced) {
    ASSERT_TRUE(zebhost_set_codepage(949));
    test_files::TraceCapture capture;
    {
        Source source("\xB0\xA1x\xB0\xA1 y\xB0\xA1");
        source.all();
    }
    const std::string trace = capture.stop();
    std::vector<std::string> dbcs;
    // Cuts out each trace line from "String " to its line feed, going on one byte further so that
    // the same line is not found twice.
    for (size_t at = trace.find("String "); at != std::string::npos; at = trace.find("String ", at + 1))
        dbcs.push_back(trace.substr(at, trace.find('\n', at) - at));
    // There is one line for each pair, not for each word. The first word starts with a pair and
    // has another after x, which gives "starts" and "includes"; the second word starts with y, so
    // its pair gives "includes".
    EXPECT_EQ(dbcs, (std::vector<std::string>{"String starts with dbcs character",
                                              "String includes dbcs character",
                                              "String includes dbcs character"}));
}

TEST_F(LexerTest, LeadByteAsTheLastByteStandsAlone) {
    ASSERT_TRUE(zebhost_set_codepage(936));
    // Both places are tried: a lead byte at the end of a word, and one that is the whole input. It
    // has no second byte, and must not take the NUL behind the buffer for one.
    for (const std::string& input : {std::string("ab\x82"), std::string("\x82")}) {
        Source source(input);
        Token_ t = source.next();
        EXPECT_EQ(t.kind, T_REGULAR_IDENTIFIER);
        EXPECT_EQ(std::string(t.text, t.length), input);
        Token_ end = source.next();
        EXPECT_EQ(end.kind, T_END_OF_INPUT);
        // The end token has to lie directly behind the input. Had the NUL been taken as a second
        // byte, the scan would have gone past it.
        EXPECT_EQ(end.text, t.text + input.size());
    }
}

TEST_F(LexerTest, SingleByteCodePageHasNoLeadBytes) {
    // These two bytes form one character in page 932, as in DoubleByteWordsAreIdentifiers. With
    // code page 0 each is an illegal byte with its own message.
    Source source("\x82\xA0");
    std::vector<Lexed> t = source.all();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].kind, kIllegal);
    EXPECT_EQ(t[1].kind, kIllegal);
    EXPECT_EQ(message_codes(), (std::vector<int>{15, 15}));
}

// The ranges are pairs of first and last lead byte, closed by a pair of zeros unless the given
// size ends them first. They count only when max_char_size is above 1.
struct LeadRangeCase {
    const char* name;
    unsigned max_char_size;
    std::vector<unsigned char> ranges;
    std::vector<unsigned char> lead;      // bytes that must start a word
    std::vector<unsigned char> not_lead;  // bytes that must stay illegal
};

class LeadRanges : public LexerTest, public ::testing::WithParamInterface<LeadRangeCase> {};

TEST_P(LeadRanges, Flags) {
    const LeadRangeCase& c = GetParam();
    zebhost_set_lead_bytes(c.max_char_size, c.ranges.data(), static_cast<int>(c.ranges.size()));
    for (unsigned char b : c.lead) {
        // The byte is followed by 0xA0 and a blank. If it is a lead byte, the two form one word of
        // length 2; if not, it would come out as an illegal token by itself.
        Source source(std::string(1, char(b)) + "\xA0 x");
        Token_ t = source.next();
        EXPECT_EQ(t.kind, T_REGULAR_IDENTIFIER) << int(b);
        EXPECT_EQ(t.length, 2) << int(b);
    }
    for (unsigned char b : c.not_lead) {
        // Here a blank follows directly. A lead byte would take the blank as its second byte and
        // start a word, so an illegal token shows that the byte was not flagged.
        Source source(std::string(1, char(b)) + " x");
        EXPECT_EQ(source.next().kind, kIllegal) << int(b);
    }
}

// A range whose first byte is above its last sets nothing, but the pairs after it still count. A
// pair of zeros ends the list even with more behind it, so 0xD0 stays illegal. Six pairs fill
// twelve bytes without a closing pair, and there the size passed in must end the reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadRanges,
    ::testing::Values(
        LeadRangeCase{"one_range", 2, {0xA1, 0xA3, 0, 0}, {0xA1, 0xA2, 0xA3}, {0xA0, 0xA4}},
        LeadRangeCase{"reversed_pair_sets_nothing", 2, {0xB0, 0xA0, 0xC0, 0xC0, 0, 0},
                      {0xC0}, {0xA0, 0xA8, 0xB0}},
        LeadRangeCase{"stops_at_zero_pair", 2, {0xC0, 0xC0, 0, 0, 0xD0, 0xD0}, {0xC0}, {0xD0}},
        LeadRangeCase{"first_pair_zero", 2, {0, 0, 0xC0, 0xC0}, {}, {0xC0}},
        LeadRangeCase{"single_byte_page", 1, {0x81, 0xFE, 0, 0}, {}, {0x81, 0xFE}},
        LeadRangeCase{"six_pairs_unterminated", 2,
                      {0x81, 0x81, 0x83, 0x83, 0x85, 0x85, 0x87, 0x87, 0x89, 0x89, 0x8B, 0x8B},
                      {0x81, 0x83, 0x85, 0x87, 0x89, 0x8B}, {0x82, 0x8A, 0x8C}},
        // A lead byte that is an operator elsewhere starts a word.
        LeadRangeCase{"ascii_lead_byte", 2, {'^', '^', 0, 0}, {'^'}, {'~'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LexerTest, NulNeverPairsWithTheByteBefore) {
    const unsigned char ranges[] = {0x01, 0xFF, 0, 0};  // every byte but NUL
    // With every other byte a lead byte, 0x01 and 0x02 make a pair and 0x03 is left with the NUL
    // that ends the buffer. It joins the word alone, for a length of 3, and the end is still
    // found.
    zebhost_set_lead_bytes(2, ranges, sizeof ranges);
    Source source(std::string("\x01\x02\x03", 3));
    Token_ t = source.next();  // a pair, then a lead byte before the end mark
    EXPECT_EQ(t.kind, T_REGULAR_IDENTIFIER);
    EXPECT_EQ(t.length, 3);
    EXPECT_EQ(source.next().kind, T_END_OF_INPUT);
}

// The current dialect: block comments, numbers glued to their unit, and its
// own keywords. Each case is scanned under the current dialect and then under
// the base, which must be left exactly as it was.

struct DialectCase {
    const char* name;
    std::string input;
    // What each dialect must give for the same input. The base columns matter as much as the
    // current ones: they show that the current dialect's rules do not reach into the base.
    Tokens base;
    std::vector<int> base_codes;
    Tokens current;
    std::vector<int> current_codes;
};

// A case both dialects scan alike.
DialectCase alike(const char* name, std::string input, Tokens tokens, std::vector<int> codes) {
    return DialectCase{name, input, tokens, codes, tokens, codes};
}

class DialectTable : public LexerTest, public ::testing::WithParamInterface<DialectCase> {};

TEST_P(DialectTable, Tokens) {
    const DialectCase& c = GetParam();
    // The current dialect goes first, so anything it left behind would show up in the base pass
    // that follows.
    for (bool current : {true, false}) {
        SCOPED_TRACE(current ? "current dialect" : "base dialect");
        zp_select_dialect(current ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
        // A new Source for each pass reads the input from its start and clears the message count,
        // so the codes of the first pass are not counted in the second.
        Source source(c.input);
        Tokens got;
        for (const Lexed& t : source.all()) got.emplace_back(t.kind, t.text);
        EXPECT_EQ(got, current ? c.current : c.base);
        EXPECT_EQ(message_codes(), current ? c.current_codes : c.base_codes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BlockComments, DialectTable,
    ::testing::Values(
        DialectCase{"between_words", "a/* x */b",
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_REGULAR_IDENTIFIER, "x"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "b"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_REGULAR_IDENTIFIER, "b"}}, {}},
        DialectCase{"empty_and_starred", "/**/a/***/b/****/",
                    {{T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_ASTERISK, "*"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "b"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_ASTERISK, "*"}, {T_ASTERISK, "*"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_REGULAR_IDENTIFIER, "b"}}, {}},
        // The first "*/" closes; "/*" inside is text, and what follows the
        // first close is scanned again.
        DialectCase{"no_nesting", "/* a /* b */ c */",
                    {{T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_REGULAR_IDENTIFIER, "a"},
                     {T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_REGULAR_IDENTIFIER, "b"},
                     {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}, {T_C, "c"}, {T_ASTERISK, "*"},
                     {T_SOLIDUS, "/"}},
                    {},
                    {{T_C, "c"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}}, {}},
        DialectCase{"slash_of_the_opening_is_not_the_close", "/*/ a */ b",
                    {{T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "a"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "b"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "b"}}, {}},
        DialectCase{"quotes_and_line_comment_inside", "/* 'x \"y -- z */ w",
                    {{T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_QUOTE, "'"},
                     {T_REGULAR_IDENTIFIER, "x"}, {T_DOUBLE_QUOTE, "\""},
                     {T_REGULAR_IDENTIFIER, "y"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "w"}}, {}},
        alike("inside_a_line_comment", "-- /* x\ny */",
              {{T_REGULAR_IDENTIFIER, "y"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}}, {}),
        alike("inside_literals", "'/* a */' \"/*\" X'2F2A'",
              {{T_CHAR_STRING_LITERAL, "/* a */"}, {T_DELIMITED_IDENTIFIER, "\"/*\""},
               {T_HEX_STRING_LITERAL, "X'2F2A'"}}, {}),
        alike("operators_apart", "a / * b */c a/b a*/b",
              {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
               {T_REGULAR_IDENTIFIER, "b"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}, {T_C, "c"},
               {T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_REGULAR_IDENTIFIER, "b"},
               {T_REGULAR_IDENTIFIER, "a"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
               {T_REGULAR_IDENTIFIER, "b"}}, {}),
        DialectCase{"line_comment_right_after", "a/* x */-- y\nb",
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_REGULAR_IDENTIFIER, "x"}, {T_ASTERISK, "*"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "b"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_REGULAR_IDENTIFIER, "b"}}, {}},
        // A comment separates a number from the letter after it.
        DialectCase{"between_number_and_letter", "12/**/AB",
                    {{T_UNSIGNED_INTEGER, "12"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}, {T_REGULAR_IDENTIFIER, "AB"}},
                    {},
                    {{T_UNSIGNED_INTEGER, "12"}, {T_REGULAR_IDENTIFIER, "AB"}}, {}},
        // Unterminated: an error, and the comment ends with its line.
        DialectCase{"unterminated", "a /* b\nc",
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_REGULAR_IDENTIFIER, "b"}, {T_C, "c"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_C, "c"}}, {ZEB_MSG_INVALID_COMMENT}},
        // Two unterminated: each costs its own line.
        DialectCase{"unterminated_twice", "a /* b\nc /* d\ne",
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_REGULAR_IDENTIFIER, "b"}, {T_C, "c"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_REGULAR_IDENTIFIER, "d"}, {T_REGULAR_IDENTIFIER, "e"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_C, "c"}, {T_REGULAR_IDENTIFIER, "e"}},
                    {ZEB_MSG_INVALID_COMMENT, ZEB_MSG_INVALID_COMMENT}},
        // A line of a job stream: skipped with an error, its "/*" no comment;
        // "//" elsewhere than at a line's start is two operators.
        DialectCase{"job_control_lines", "//XY Q\n//* Z /* W\na //b",
                    {{T_SOLIDUS, "/"}, {T_SOLIDUS, "/"}, {T_REGULAR_IDENTIFIER, "XY"},
                     {T_REGULAR_IDENTIFIER, "Q"}, {T_SOLIDUS, "/"}, {T_SOLIDUS, "/"},
                     {T_ASTERISK, "*"}, {T_REGULAR_IDENTIFIER, "Z"}, {T_SOLIDUS, "/"},
                     {T_ASTERISK, "*"}, {T_REGULAR_IDENTIFIER, "W"}, {T_REGULAR_IDENTIFIER, "a"},
                     {T_SOLIDUS, "/"}, {T_SOLIDUS, "/"}, {T_REGULAR_IDENTIFIER, "b"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_SOLIDUS, "/"},
                     {T_REGULAR_IDENTIFIER, "b"}},
                    {ZEB_MSG_JOB_CONTROL_LINE, ZEB_MSG_JOB_CONTROL_LINE}},
        DialectCase{"unterminated_by_its_own_slash", "a/*/",
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_SOLIDUS, "/"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}}, {ZEB_MSG_INVALID_COMMENT}},
        DialectCase{"unterminated_by_a_last_star", "a /* b *",
                    {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"},
                     {T_REGULAR_IDENTIFIER, "b"}, {T_ASTERISK, "*"}},
                    {},
                    {{T_REGULAR_IDENTIFIER, "a"}}, {ZEB_MSG_INVALID_COMMENT}},
        DialectCase{"unterminated_at_the_end", "x/*",
                    {{T_REGULAR_IDENTIFIER, "x"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"}}, {},
                    {{T_REGULAR_IDENTIFIER, "x"}}, {ZEB_MSG_INVALID_COMMENT}},
        // A NUL inside a comment is its text, as inside a line comment; where
        // it is read it ends the input.
        DialectCase{"nul_inside", std::string("/* a *\0/ b */ c", 15),
                    {{T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_REGULAR_IDENTIFIER, "a"},
                     {T_ASTERISK, "*"}}, {ZEB_MSG_INPUT_ENDS_AT_NUL},
                    {{T_C, "c"}}, {}},
        alike("lone_slash_at_the_end", "a /", {{T_REGULAR_IDENTIFIER, "a"}, {T_SOLIDUS, "/"}}, {})),
    [](const auto& info) { return std::string(info.param.name); });

// In the current dialect K, M or G may follow an unsigned integer directly, provided the letter is
// a whole word: 4K passes, while 4KB and 4K1 keep message 12. The tokens come out the same as in
// the base; what changes is the messages. In 3G.4K the 3 is an integer, but .4 is an exact
// numeric, so G is accepted and K is not. That leaves one message where the base gives six.
INSTANTIATE_TEST_SUITE_P(
    GluedUnits, DialectTable,
    ::testing::Values(
        DialectCase{"each_unit_either_case", "2G 4g 720K 72k 1M 64m",
                    {{T_UNSIGNED_INTEGER, "2"}, {T_G, "G"}, {T_UNSIGNED_INTEGER, "4"}, {T_G, "g"},
                     {T_UNSIGNED_INTEGER, "720"}, {T_K, "K"}, {T_UNSIGNED_INTEGER, "72"},
                     {T_K, "k"}, {T_UNSIGNED_INTEGER, "1"}, {T_M, "M"},
                     {T_UNSIGNED_INTEGER, "64"}, {T_M, "m"}},
                    {12, 12, 12, 12, 12, 12},
                    {{T_UNSIGNED_INTEGER, "2"}, {T_G, "G"}, {T_UNSIGNED_INTEGER, "4"}, {T_G, "g"},
                     {T_UNSIGNED_INTEGER, "720"}, {T_K, "K"}, {T_UNSIGNED_INTEGER, "72"},
                     {T_K, "k"}, {T_UNSIGNED_INTEGER, "1"}, {T_M, "M"},
                     {T_UNSIGNED_INTEGER, "64"}, {T_M, "m"}},
                    {}},
        DialectCase{"followed_by_punctuation", "BLOB(1M),(2K);3G.4K-5M/6G*",
                    {{T_BLOB, "BLOB"}, {T_LEFT_PAREN, "("}, {T_UNSIGNED_INTEGER, "1"}, {T_M, "M"},
                     {T_RIGHT_PAREN, ")"}, {T_COMMA, ","}, {T_LEFT_PAREN, "("},
                     {T_UNSIGNED_INTEGER, "2"}, {T_K, "K"}, {T_RIGHT_PAREN, ")"},
                     {T_SEMICOLON, ";"}, {T_UNSIGNED_INTEGER, "3"}, {T_G, "G"},
                     {T_EXACT_NUMERIC_LITERAL, ".4"}, {T_K, "K"}, {T_MINUS_SIGN, "-"},
                     {T_UNSIGNED_INTEGER, "5"}, {T_M, "M"}, {T_SOLIDUS, "/"},
                     {T_UNSIGNED_INTEGER, "6"}, {T_G, "G"}, {T_ASTERISK, "*"}},
                    {12, 12, 12, 12, 12, 12},
                    // .4K is no integer: its K still wants a separator.
                    {{T_BLOB, "BLOB"}, {T_LEFT_PAREN, "("}, {T_UNSIGNED_INTEGER, "1"}, {T_M, "M"},
                     {T_RIGHT_PAREN, ")"}, {T_COMMA, ","}, {T_LEFT_PAREN, "("},
                     {T_UNSIGNED_INTEGER, "2"}, {T_K, "K"}, {T_RIGHT_PAREN, ")"},
                     {T_SEMICOLON, ";"}, {T_UNSIGNED_INTEGER, "3"}, {T_G, "G"},
                     {T_EXACT_NUMERIC_LITERAL, ".4"}, {T_K, "K"}, {T_MINUS_SIGN, "-"},
                     {T_UNSIGNED_INTEGER, "5"}, {T_M, "M"}, {T_SOLIDUS, "/"},
                     {T_UNSIGNED_INTEGER, "6"}, {T_G, "G"}, {T_ASTERISK, "*"}},
                    {12}},
        DialectCase{"before_comments_and_the_end", "2G--x\n3M/**/4K",
                    {{T_UNSIGNED_INTEGER, "2"}, {T_G, "G"}, {T_UNSIGNED_INTEGER, "3"},
                     {T_M, "M"}, {T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_ASTERISK, "*"},
                     {T_SOLIDUS, "/"}, {T_UNSIGNED_INTEGER, "4"}, {T_K, "K"}},
                    {12, 12, 12},
                    {{T_UNSIGNED_INTEGER, "2"}, {T_G, "G"}, {T_UNSIGNED_INTEGER, "3"},
                     {T_M, "M"}, {T_UNSIGNED_INTEGER, "4"}, {T_K, "K"}},
                    {}},
        // Anything else glued to a number keeps its message in both.
        alike("other_letters_and_longer_words", "12AB 4KB 2GB 1MK 3E 4T",
              {{T_UNSIGNED_INTEGER, "12"}, {T_REGULAR_IDENTIFIER, "AB"},
               {T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "KB"},
               {T_UNSIGNED_INTEGER, "2"}, {T_REGULAR_IDENTIFIER, "GB"},
               {T_UNSIGNED_INTEGER, "1"}, {T_REGULAR_IDENTIFIER, "MK"},
               {T_APPROXIMATE_NUMERIC_LITERAL, "3"}, {T_REGULAR_IDENTIFIER, "E"},
               {T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "T"}},
              {12, 12, 12, 12, 12, 12}),
        alike("word_bytes_after_the_unit", "4K1 4K_ 4K# 4K$ 4K@",
              {{T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "K1"},
               {T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "K_"},
               {T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "K#"},
               {T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "K$"},
               {T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "K@"}},
              {12, 12, 12, 12, 12}),
        alike("units_of_no_integer", "1.5K 2.M 1E5G .5M",
              {{T_EXACT_NUMERIC_LITERAL, "1.5"}, {T_K, "K"}, {T_EXACT_NUMERIC_LITERAL, "2."},
               {T_M, "M"}, {T_APPROXIMATE_NUMERIC_LITERAL, "1E5"}, {T_G, "G"},
               {T_EXACT_NUMERIC_LITERAL, ".5"}, {T_M, "M"}},
              {12, 12, 12, 12}),
        // A quote after the letter makes it a literal's prefix, not the unit.
        alike("unit_letter_before_a_quote", "2K'x'",
              {{T_UNSIGNED_INTEGER, "2"}, {kIllegal, "K'"}, {kIllegal, "x'"}},
              {12, 15, 15})),
    [](const auto& info) { return std::string(info.param.name); });

// BIGINT is a keyword in the current dialect and an ordinary identifier in the base. As with base
// keywords, the whole word must match, in any case, so BIGINT_ and BIGINTS remain identifiers in
// both.
INSTANTIATE_TEST_SUITE_P(
    Keywords, DialectTable,
    ::testing::Values(
        DialectCase{"current_keyword_any_case", "BIGINT bigint BigInt",
                    {{T_REGULAR_IDENTIFIER, "BIGINT"}, {T_REGULAR_IDENTIFIER, "bigint"},
                     {T_REGULAR_IDENTIFIER, "BigInt"}}, {},
                    {{T_BIGINT, "BIGINT"}, {T_BIGINT, "bigint"}, {T_BIGINT, "BigInt"}}, {}},
        alike("near_misses_stay_identifiers", "BIGINTS BIGIN BIGINT_ BIGINT1",
              {{T_REGULAR_IDENTIFIER, "BIGINTS"}, {T_REGULAR_IDENTIFIER, "BIGIN"},
               {T_REGULAR_IDENTIFIER, "BIGINT_"}, {T_REGULAR_IDENTIFIER, "BIGINT1"}}, {}),
        alike("base_keywords_in_both", "CREATE table INTEGER k bp0 concat",
              {{T_CREATE, "CREATE"}, {T_TABLE, "table"}, {T_INTEGER, "INTEGER"}, {T_K, "k"},
               {T_BP0, "bp0"}, {T_CONCAT_OPERATOR, "concat"}}, {})),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LexerTest, BlockCommentsCountLinesAsWhiteSpaceDoes) {
    zp_select_dialect(ZEB_DIALECT_CURRENT);
    Source source("a /* x */ b /* one\ntwo\n */ c\n/**/d");
    std::vector<Lexed> t = source.all();
    ASSERT_EQ(t.size(), 4u);
    const unsigned expected[4][3] = {{1, 1, 0}, {1, 11, 0}, {3, 5, 1}, {4, 5, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t[i].line, expected[i][0]) << t[i].text;
        EXPECT_EQ(t[i].column, expected[i][1]) << t[i].text;
        EXPECT_EQ(t[i].line_break, static_cast<int>(expected[i][2])) << t[i].text;
    }
    EXPECT_EQ(curline, 4u);
}

TEST_F(LexerTest, UnterminatedBlockCommentIsAnErrorAtItsStart) {
    zp_select_dialect(ZEB_DIALECT_CURRENT);
    // Its start past column 255; it ends with its line.
    const std::string indent(300, ' ');
    Source source("a\n" + indent + "/* open\nb\nc");
    Token_ a = source.next();
    EXPECT_EQ(a.kind, T_REGULAR_IDENTIFIER);
    Token_ b = source.next();
    EXPECT_EQ(b.kind, T_REGULAR_IDENTIFIER);
    EXPECT_EQ(b.location >> 8, 3u);
    EXPECT_EQ(b.line_break, 1);
    Token_ c = source.next();
    EXPECT_EQ(c.kind, T_C);
    EXPECT_EQ(source.next().kind, T_END_OF_INPUT);
    EXPECT_EQ(curline, 4u);
    ASSERT_EQ(msgcnt, 1);
    const ZpMessage& m = zp_message(0);
    EXPECT_EQ(m.code, ZEB_MSG_INVALID_COMMENT);
    EXPECT_EQ(m.severity, ZEB_SEVERITY_ERROR);
    EXPECT_EQ(m.start, (2u << 8) | 255u);
    EXPECT_EQ(m.end, m.start);
    EXPECT_EQ(m.length, 2);  // the opening "/*"
    EXPECT_EQ(zp_position_line(m.start_position), 2);
    EXPECT_EQ(zp_position_column(m.start_position), 301);
    EXPECT_EQ(m.end_position, m.start_position);
}

TEST_F(LexerTest, DialectSelectionHoldsUntilTheNext) {
    // A selection made after initlex() takes effect at once; the base is
    // restored whole afterwards, keywords, comments and units alike.
    Source source("/* c */ 2K bigint /* d */ 2K bigint");
    zp_select_dialect(ZEB_DIALECT_CURRENT);
    Tokens got;
    // Three tokens are read under the current dialect: the comment is skipped, 2K passes without a
    // message and bigint is a keyword. The switch then falls between two tokens, and the scanner
    // must not have looked ahead, since the next bytes are already read by the base's rules.
    for (int i = 0; i < 3; ++i) {
        Token_ t = source.next();
        got.emplace_back(t.kind, std::string(t.text, t.length));
    }
    zp_select_dialect(ZEB_DIALECT_BASE);
    for (const Lexed& t : source.all()) got.emplace_back(t.kind, t.text);
    EXPECT_EQ(got, (Tokens{{T_UNSIGNED_INTEGER, "2"}, {T_K, "K"}, {T_BIGINT, "bigint"},
                           {T_SOLIDUS, "/"}, {T_ASTERISK, "*"}, {T_REGULAR_IDENTIFIER, "d"},
                           {T_ASTERISK, "*"}, {T_SOLIDUS, "/"}, {T_UNSIGNED_INTEGER, "2"},
                           {T_K, "K"}, {T_REGULAR_IDENTIFIER, "bigint"}}));
    // The single 12 comes from the second 2K, scanned under the base.
    EXPECT_EQ(message_codes(), (std::vector<int>{12}));
}

TEST_F(LexerTest, SqlkeywdFollowsTheDialect) {
    // The base is tried before and not after, so the keyword has to appear through the selection
    // alone. The lookup uses the dialect in force when sqlkeywd() is called.
    for (bool current : {false, true}) {
        zp_select_dialect(current ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
        Source source("BigInt");
        source.next();
        EXPECT_EQ(sqlkeywd(), current ? short(T_BIGINT) : short(T_REGULAR_IDENTIFIER));
    }
}

TEST_F(LexerTest, DialectBytesYieldToLeadBytes) {
    // A lead byte starts a double-byte word whatever the dialect makes of
    // the byte alone, and a unit followed by one is a word of its own no more.
    const unsigned char ranges[] = {'/', '/', 0x81, 0x81, 0, 0};
    zebhost_set_lead_bytes(2, ranges, sizeof ranges);
    zp_select_dialect(ZEB_DIALECT_CURRENT);
    Source source("4K\x81\x40 /*x");
    Tokens got;
    for (const Lexed& t : source.all()) got.emplace_back(t.kind, t.text);
    EXPECT_EQ(got, (Tokens{{T_UNSIGNED_INTEGER, "4"}, {T_REGULAR_IDENTIFIER, "K\x81\x40"},
                           {T_REGULAR_IDENTIFIER, "/*x"}}));
    EXPECT_EQ(message_codes(), (std::vector<int>{12}));
}

TEST_F(LexerTest, UnterminatedCommentIsTraced) {
    test_files::TraceCapture capture;
    zp_select_dialect(ZEB_DIALECT_CURRENT);
    {
        Source source("a /* b");
        source.all();
    }
    const std::string trace = capture.stop();
    EXPECT_NE(trace.find("LEX ERROR::open_comment\n"), std::string::npos);
    // b belongs to the rest of the line that the open comment swallows, so it must not be traced
    // as a token.
    EXPECT_EQ(trace.find("token is b"), std::string::npos);
}

// The reader.

std::string big_source(int statements, std::vector<std::string>* names) {
    std::string s;
    for (int i = 0; i < statements; ++i) {
        std::string name = "T" + std::to_string(i);
        if (names) names->push_back(name);
        // Each statement takes two lines and gives 24 tokens; the note is a comment and gives
        // none. The table name is token 4 counted from 0 and starts at column 16, and the literal
        // with its doubled quote is token 17. The tests below count on these numbers, so a change
        // here must be carried over to them.
        s += "CREATE TABLE S." + name + " (A INTEGER NOT NULL, B CHAR(10) DEFAULT 'x''" +
             std::to_string(i) + "') -- note\n  IN DB.TS;\n";
    }
    return s;
}

TEST_F(LexerTest, ReadsAMultiMegabyteSourceCompletely) {
    std::vector<std::string> names;
    const int statements = 60000;  // about 5 MB
    std::string text = big_source(statements, &names);
    // Makes sure the text is really as large as the test means it to be, should big_source() be
    // shortened.
    ASSERT_GT(text.size(), 4u * 1024 * 1024);
    Source source(text);
    // Every text stays valid to the end: keep pointers, check them afterwards.
    std::vector<Token_> kept;
    // The records are kept while scanning goes on. Their texts, the unescaped literal values
    // included, must therefore not be overwritten or moved by later tokens.
    for (Token_ t = source.next(); t.kind != T_END_OF_INPUT; t = source.next()) kept.push_back(t);
    const size_t per_statement = 24;
    ASSERT_EQ(kept.size(), statements * per_statement);
    // Two lines for each statement, plus the empty one behind the last line feed: 120,001.
    EXPECT_EQ(curline, 2u * statements + 1);
    for (int i = 0; i < statements; ++i) {
        const Token_& name = kept[i * per_statement + 4];
        ASSERT_EQ(std::string(name.text, name.length), names[i]);
        EXPECT_EQ(name.location, ((2u * i + 1) << 8) | 16u);
        const Token_& literal = kept[i * per_statement + 17];
        ASSERT_EQ(literal.kind, T_CHAR_STRING_LITERAL);
        ASSERT_EQ(std::string(literal.text, literal.length), "x'" + std::to_string(i));
        ASSERT_EQ(std::string(zp_token_source_start(&literal), zp_token_source_end(&literal)),
                  "'x''" + std::to_string(i) + "'");
    }
    // The loop drops the end token, but num_tok has counted it.
    EXPECT_EQ(num_tok, static_cast<int>(kept.size()) + 1);
}

TEST_F(LexerTest, LongLinesAcrossTheOldWindowEndStayWhole) {
    // A 256 KiB window cut lines that ran past its end; the whole source
    // stays in one piece now, wherever a line or a literal lies.
    const size_t window = 262144;
    // The blanks and their line feed take window - 599 bytes, so x starts at that offset and the
    // word of 1000 bytes at window - 597. The word thus runs across offset 262,144, and the long
    // literal follows directly behind it.
    std::string text = std::string(window - 600, ' ') + "\n";
    text += "x " + std::string(1000, 'w') + " '" + std::string(3000, 'v') + "''s' y\n";
    text += "z;";
    Source source(text);
    std::vector<Token_> t;
    for (Token_ tok = source.next(); tok.kind != T_END_OF_INPUT; tok = source.next())
        t.push_back(tok);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(std::string(t[1].text, t[1].length), std::string(1000, 'w'));
    EXPECT_EQ(std::string(t[2].text, t[2].length), std::string(3000, 'v') + "'s");
    // The literal's source starts at its opening quote: 1000 bytes of the word and one blank
    // further on.
    EXPECT_EQ(zp_token_source_start(&t[2]), t[1].text + 1001);
    EXPECT_EQ(std::string(t[3].text, t[3].length), "y");
    EXPECT_EQ(t[3].location >> 8, 2u);
    EXPECT_EQ(t[4].location, (3u << 8) | 1u);
    // The expected length is the sum of the pieces: x and a blank, the word, a blank and the
    // opening quote, 3000 v with ''s' behind them, then a blank and y.
    EXPECT_EQ(std::string(static_cast<const char*>(t[0].text), zp_token_source_end(&t[3])),
              text.substr(window - 599, 2 + 1000 + 2 + 3004 + 2));
}

TEST_F(LexerTest, TokensLongerThanTheLengthFieldAreCut) {
    // The record's length is 16 bits; a longer text keeps its first 32767 bytes.
    std::string literal = "'" + std::string(40000, 'q') + "'";
    std::string word(33000, 'w');
    Source source(literal + " " + word + " end");
    Token_ a = source.next();
    EXPECT_EQ(a.kind, T_CHAR_STRING_LITERAL);
    EXPECT_EQ(a.length, 32767);
    // The cut concerns the record's length field. The source range still covers all 40,002 bytes,
    // both quotes included.
    EXPECT_EQ(std::string(zp_token_source_start(&a), zp_token_source_end(&a)), literal);
    Token_ b = source.next();
    EXPECT_EQ(b.kind, T_REGULAR_IDENTIFIER);
    EXPECT_EQ(b.length, 32767);
    // Scanning goes on behind the whole word, so the bytes beyond the cut do not turn up as a
    // token of their own.
    Token_ c = source.next();
    EXPECT_EQ(std::string(c.text, c.length), "end");
}

// The record's 16-bit length holds at most 32767; a longer token keeps its
// whole text through zp_token_length() and zp_token_text(), and the scanner
// warns at it. A copy of the record (the value stack's) finds it as well.
TEST_F(LexerTest, LongTokensKeepTheirWholeText) {
    struct Case {
        const char* name;
        std::string source;  // the token, followed by " x"
        std::string text;    // its whole text as the actions see it
        int kind;
    };
    // The value has 40,000 bytes: 20,000 q, one quote and 19,999 r. Its source writes that quote
    // twice, so the case covers a long text that cannot simply be read from the buffer.
    const std::string value = std::string(20000, 'q') + "'" + std::string(19999, 'r');
    const Case cases[] = {
        {"literal", "'" + std::string(20000, 'q') + "''" + std::string(19999, 'r') + "'", value,
         T_CHAR_STRING_LITERAL},
        {"word", std::string(40000, 'w'), std::string(40000, 'w'), T_REGULAR_IDENTIFIER},
        {"delimited", "\"" + std::string(40000, 'd') + "\"", "\"" + std::string(40000, 'd') + "\"",
         T_DELIMITED_IDENTIFIER},
        {"one byte too long", std::string(32768, 'w'), std::string(32768, 'w'),
         T_REGULAR_IDENTIFIER},
        {"as long as the field holds", std::string(32767, 'w'), std::string(32767, 'w'),
         T_REGULAR_IDENTIFIER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two blanks put the token at column 3, which the warning's location must show.
        Source source("  " + c.source + " x");
        Token_ t = source.next();
        EXPECT_EQ(t.kind, c.kind);
        // The field reads 32767 in every case, also for the word that has exactly that length. The
        // field alone cannot tell a cut token from a whole one, so callers need zp_token_length().
        EXPECT_EQ(t.length, 32767);
        EXPECT_EQ(zp_token_length(&t), c.text.size());
        EXPECT_EQ(zp_token_text(&t), c.text);
        // The whole text must be found from the record's contents and not from its address,
        // because the parser hands copies around.
        const Token_ copy = t;
        EXPECT_EQ(zp_token_text(&copy), c.text);
        EXPECT_EQ(std::string(zp_token_source_start(&t), zp_token_source_end(&t)), c.source);
        // The limit itself is allowed: 32,767 bytes give no message, 32,768 give one.
        const bool too_long = c.text.size() > 32767;
        ASSERT_EQ(msgcnt, too_long ? 1 : 0);
        if (too_long) {
            const ZpMessage& m = zp_message(0);
            EXPECT_EQ(m.code, ZEB_MSG_TOKEN_TOO_LONG);
            EXPECT_EQ(m.severity, ZEB_SEVERITY_WARNING);
            EXPECT_EQ(m.start, (1u << 8) | 3u);
            EXPECT_EQ(m.end, m.start);
        }
        // The token after a long one must be found by its own length again.
        Token_ next = source.next();
        EXPECT_EQ(zp_token_text(&next), "x");
    }
    // A record of the most the field holds that is no scanned token keeps
    // its length.
    std::string made_up(32767, 'm');
    Token_ other{};
    other.text = &made_up[0];
    other.length = 32767;
    // The length 32767 is the mark of a possibly cut token, so a made-up text of just that length
    // is the case where a wrong lookup would show.
    EXPECT_EQ(zp_token_length(&other), 32767u);
}

// The column of any byte of the buffer, asked for in source order, back and
// forth between lines and at random, against counting back to the line feed.
TEST_F(LexerTest, SourceColumnsOfAnyByte) {
    std::string text;
    // Every seventh line is 3000 bytes long, the others grow by three bytes a line. Columns
    // therefore go far beyond 255, which a packed location could not hold.
    for (int line = 0; line < 40; ++line)
        text += std::string(static_cast<size_t>(line % 7 == 0 ? 3000 : line * 3), 'a') + "\n";
    text += "end";
    Source source(text);
    const char* begin = zp_source_begin();
    // The reference answer: it steps back until it meets a line feed or the start of the text. The
    // first byte of a line gives 1, and a line feed counts as the last column of its own line.
    auto expected = [&](size_t at) {
        size_t column = 1;
        while (at >= column && text[at - column] != '\n') ++column;
        return column;
    };
    std::vector<size_t> order;
    for (size_t at = 0; at < text.size(); at += 97) order.push_back(at);  // source order
    for (size_t k = 0; k < 200; ++k) {  // two places far apart, in turn
        // One place moves forward from the start of the second line, the other backward from the
        // line feed before "end", so each question lands far from the one before it.
        order.push_back(3001 + 3 * k);
        order.push_back(text.size() - 4 - 3 * k);
    }
    // The start value is fixed, so every run asks in the same order and a failure can be repeated.
    unsigned long long state = 12345;
    for (int k = 0; k < 2000; ++k) {  // at random
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The remainder is taken over size + 1, so the place of the closing NUL is asked for too.
        order.push_back(static_cast<size_t>((state >> 33) % (text.size() + 1)));
    }
    for (size_t at : order) ASSERT_EQ(zp_source_column(begin + at), expected(at)) << at;
    char elsewhere[] = "x";
    // Columns count from 1, so 0 is free to say that a pointer is not in the buffer.
    EXPECT_EQ(zp_source_column(elsewhere), 0u);
}

#if !defined(_WIN32)
TEST_F(LexerTest, ReadsAStreamThatCannotSeek) {
    // A pipe tells no size: the reader grows its buffer until the end.
    std::string text = big_source(8000, nullptr);
    char path[] = "/tmp/zeb_lexer_pipe_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* out = fdopen(fd, "w");
    fwrite(text.data(), 1, text.size(), out);
    fclose(out);
    std::string command = std::string("cat ") + path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Source is not used here: its temporary file can seek, and a stream from popen() has to be
    // closed with pclose(). The steps of its constructor and destructor are therefore done by
    // hand.
    srcfile = pipe;
    initlex();
    Token_ t;
    memset(&t, 0, sizeof t);
    t.next = &t;
    int count = 0;
    const char* first_text = nullptr;
    do {
        sqlnp_gettok(&t);
        // The first pointer is kept and read again after the last token, so it must still be good
        // when the whole pipe has been scanned.
        if (count == 0) first_text = t.text;
        ++count;
    } while (t.kind != T_END_OF_INPUT);
    // 24 tokens for each of the 8000 statements, and the end token, which this loop counts.
    EXPECT_EQ(count, 8000 * 24 + 1);
    EXPECT_EQ(curline, 2u * 8000 + 1);
    EXPECT_EQ(std::string(first_text, 6), "CREATE");
    // The reader is released after first_text has been checked and before the pipe is closed.
    exitlex();
    pclose(pipe);
    srcfile = nullptr;
    remove(path);
}
#endif

#if !defined(_WIN32)
TEST_F(LexerTest, ReadErrorThrowsTwelveAndPrintsNothing) {
    char path[] = "/tmp/zeb_lexer_unreadable_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    test_files::TraceCapture capture;
    srcfile = fopen(path, "w");  // reading a stream opened for writing fails
    ASSERT_NE(srcfile, nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Stays 0 if initlex() returns normally, so the check for 12 also fails when nothing is
    // thrown.
    int severity = 0;
    try {
        initlex();
    } catch (const ParserException& e) {
        severity = e.severity;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(severity, 12);
    // The failure is told in the trace alone; both output streams were compared with empty texts
    // before.
    EXPECT_NE(capture.stop().find("*** Error reading input file"), std::string::npos);
    // exitlex() must also cope with an initlex() that threw halfway.
    exitlex();
    fclose(srcfile);
    srcfile = nullptr;
    remove(path);
}
#endif

TEST_F(LexerTest, NoSourceStreamIsAReadError) {
    // With no stream at all, initlex() must throw the same severity as for a failed read.
    srcfile = nullptr;
    int severity = 0;
    try {
        initlex();
    } catch (const ParserException& e) {
        severity = e.severity;
    }
    EXPECT_EQ(severity, 12);
    exitlex();
}

TEST_F(LexerTest, ExitlexTwiceAndScanningAfterIt) {
    {
        Source source("a");
        source.next();
        exitlex();
        // The second call finds the reader already released and must do nothing; the destructor of
        // source adds a third.
        exitlex();
        Token_ t = source.next();
        EXPECT_EQ(t.kind, T_END_OF_INPUT);
        // Once the reader is released there is no buffer to point into, so the end token has a
        // null text. At an ordinary end it points at the closing NUL instead.
        EXPECT_EQ(t.text, nullptr);
    }
    // initlex() again without exitlex() in between starts afresh.
    Source first("a b");
    first.next();
    // Both objects live at once, but there is one reader: this initlex() replaces the text of
    // first. At the end of the test both destructors call exitlex(), which works because it may be
    // repeated.
    Source second("c");
    Token_ t = first.next();  // the second source is the one read now
    EXPECT_EQ(std::string(t.text, t.length), "c");
}

TEST_F(LexerTest, ReadbufAfterTheEndAddsNothing) {
    Source source("a 'b'\nc");
    Token_ a = source.next();
    Token_ b = source.next();
    // The whole source is in the buffer since initlex(), so a further read finds nothing. It must
    // leave alone both the texts already given out and the scan position, as the checks of a, b
    // and c show.
    readbuf();
    EXPECT_EQ(std::string(a.text, a.length), "a");
    EXPECT_EQ(std::string(b.text, b.length), "b");
    Token_ c = source.next();
    EXPECT_EQ(std::string(c.text, c.length), "c");
    EXPECT_EQ(c.location, (2u << 8) | 1u);
    EXPECT_EQ(source.next().kind, T_END_OF_INPUT);
}

TEST_F(LexerTest, NextbufKeepsTheRingAndTheRest) {
    // A ring of three records as the parser keeps it; the third is being filled.
    Source source("alpha 'be''ta'\n  gamma delta\nepsilon");
    Token_ ring[3];
    memset(ring, 0, sizeof ring);
    // Links the records 0, 1, 2 and back to 0; nextbuf() reaches the other records through these
    // links.
    for (int i = 0; i < 3; ++i) ring[i].next = &ring[(i + 1) % 3];
    sqlnp_gettok(&ring[0]);
    sqlnp_gettok(&ring[1]);
    sqlnp_gettok(&ring[2]);
    // A copy outside the ring, which nextbuf() cannot reach to adjust its pointer. Its text must
    // nevertheless remain in place.
    Token_ copy = ring[1];
    nextbuf(&ring[2]);
    EXPECT_EQ(std::string(ring[0].text, ring[0].length), "alpha");
    EXPECT_EQ(std::string(ring[1].text, ring[1].length), "be'ta");
    EXPECT_EQ(std::string(copy.text, copy.length), "be'ta");  // still readable
    Token_ next;
    memset(&next, 0, sizeof next);
    next.next = &next;
    sqlnp_gettok(&next);
    // gamma was read before nextbuf(), so scanning goes on with delta, neither repeating nor
    // skipping a word.
    EXPECT_EQ(std::string(next.text, next.length), "delta");
    // Line and column carry on as well: two blanks, gamma and one blank put delta at column 9.
    EXPECT_EQ(next.location, (2u << 8) | 9u);
    sqlnp_gettok(&next);
    EXPECT_EQ(std::string(next.text, next.length), "epsilon");
    EXPECT_EQ(next.location, (3u << 8) | 1u);
    sqlnp_gettok(&next);
    EXPECT_EQ(next.kind, T_END_OF_INPUT);
}

TEST_F(LexerTest, NextbufMakesRoomForRingTextsLargerThanTheSource) {
    Source source("a b");
    // The source has three bytes, so a text of 30,000 cannot fit into a buffer sized for it;
    // nextbuf() has to provide more room.
    std::string made_up(30000, 'm');
    Token_ ring[2];
    memset(ring, 0, sizeof ring);
    ring[0].next = &ring[1];
    ring[1].next = &ring[0];
    ring[0].text = &made_up[0];  // a text of the recovery's making
    ring[0].length = 30000;
    sqlnp_gettok(&ring[1]);
    nextbuf(&ring[1]);
    // The record now points to a copy in the source buffer, and no longer depends on the string it
    // was made from.
    EXPECT_NE(ring[0].text, made_up.data());
    EXPECT_EQ(std::string(ring[0].text, ring[0].length), made_up);
    EXPECT_TRUE(zp_in_source(ring[0].text));
    sqlnp_gettok(&ring[1]);
    EXPECT_EQ(std::string(ring[1].text, ring[1].length), "b");
    EXPECT_EQ(ring[1].location, (1u << 8) | 3u);
    EXPECT_EQ(source.next().kind, T_END_OF_INPUT);
}

}  // namespace
