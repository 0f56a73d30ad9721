// The diagnostics pass end to end: messages recorded against a small source,
// prntmsg run with standard output captured, and both the output and the
// listing compared byte for byte with the files in tests/unit/messages/.
// ZEB_GOLDEN_UPDATE=1 writes expected files that are missing (check them by
// eye before committing); existing ones are never rewritten.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "test_files.h"
#include "table_constants.h"
#include "zebparse/zebparse.h"

namespace {

struct Msg {
    unsigned char severity;
    unsigned char code;
    short name_index;
    unsigned start_line, start_column;
    unsigned line, column;  // the token the message is attached to
    short length;
};

Msg single(unsigned char code, short name, unsigned line, unsigned column, short length) {
    return Msg{0, code, name, line, column, line, column, length};
}

Msg range(unsigned char code, short name, unsigned start_line, unsigned start_column,
          unsigned line, unsigned column, short length) {
    return Msg{0, code, name, start_line, start_column, line, column, length};
}

struct Case {
    const char* name;
    std::string source;
    bool list;
    std::vector<Msg> messages;
    unsigned lines = 0;  // curline - 1 as the scanner leaves it; 0: count the line feeds
};

using test_files::read_stream;

std::string expected_path(const std::string& name) {
    return std::string(ZEB_SOURCE_DIR) + "/tests/unit/messages/" + name;
}

void compare_with_file(const std::string& actual, const std::string& file) {
    const std::string path = expected_path(file);
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        const char* update = getenv("ZEB_GOLDEN_UPDATE");
        if (update != nullptr && std::string(update) == "1") {
            FILE* out = fopen(path.c_str(), "wb");
            ASSERT_NE(out, nullptr) << path;
            fwrite(actual.data(), 1, actual.size(), out);
            fclose(out);
            return;
        }
        FAIL() << "missing expected file " << path << "; actual:\n" << actual;
    }
    const std::string expected = read_stream(f);
    fclose(f);
    EXPECT_EQ(expected, actual) << "differs from " << path;
}

struct Outputs {
    std::string out;
    std::string lis;
};

// prntmsg over the recorded messages and the source in `source`.
Outputs print_messages(FILE* source, bool with_listing) {
    rewind(source);
    FILE* listing = tmpfile();
    srcfile = source;
    lisfile = with_listing ? listing : nullptr;
    list = with_listing ? 1 : 0;
    errcnt = 0;
    wngcnt = 0;

    FILE* captured = tmpfile();
    fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(fileno(captured), fileno(stdout));
    prntmsg();
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);

    Outputs run{read_stream(captured), read_stream(listing)};
    fclose(captured);
    fclose(listing);
    srcfile = nullptr;
    lisfile = nullptr;
    list = 0;
    return run;
}

Outputs run_case(const Case& c) {
    FILE* source = tmpfile();
    fwrite(c.source.data(), 1, c.source.size(), source);

    unsigned lines = c.lines;
    if (lines == 0)
        for (char ch : c.source) lines += ch == '\n';
    curline = lines + 1;
    msgcnt = 0;
    std::vector<Token_> tokens(c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
        const Msg& m = c.messages[i];
        tokens[i].location = m.line << 8 | m.column;
        tokens[i].length = m.length;
        errmsg(m.severity, m.code, m.name_index, m.start_line << 8 | m.start_column, &tokens[i]);
    }
    Outputs run = print_messages(source, c.list);
    fclose(source);
    return run;
}

// The source scanned for real, so that the token texts lie in the source
// buffer as the recovery sees them; `record` records the messages against
// the tokens, and the pass runs after the reader is gone, as in a run.
Outputs run_scanned(const std::string& text, bool with_listing,
                    const std::function<void(const std::vector<Token_>&)>& record) {
    FILE* source = tmpfile();
    fwrite(text.data(), 1, text.size(), source);
    rewind(source);
    srcfile = source;
    msgcnt = 0;
    initlex();
    std::vector<Token_> tokens;
    Token_ t{};
    t.next = &t;
    do {
        sqlnp_gettok(&t);
        tokens.push_back(t);
    } while (t.kind != T_END_OF_INPUT);
    record(tokens);
    exitlex();
    Outputs run = print_messages(source, with_listing);
    fclose(source);
    return run;
}

const std::string long_line = "-- " + std::string(297, 'x') + "\n";  // 301 bytes
const std::string longer_line = "-- " + std::string(700, 'y') + "\n";

std::vector<Case> cases() {
    return {
        // Single-token layouts: caret under the start, under the end, bracket.
        {"caret_start", "CREATE TABLE T (A INTEGR);\n", true, {single(4, 4, 1, 20, 6)}},
        {"caret_end", "CREATE TABLE T (A INTEGER;\n", true, {single(2, 4, 1, 19, 7)}},
        {"caret_end_separator", "CREATE TABLE T (A CHAR(12AB));\n", false,
         {Msg{0, 12, 0, 1, 24, 1, 24, 2}}},
        {"bracket", "SELECT A FROM T WHERE A = $$$;\n", true, {single(15, 0, 1, 27, 3)}},
        {"single_byte_caret", "SELECT # FROM T;\n", false, {single(15, 0, 1, 8, 1)}},
        // Ranges on one line and over several lines.
        {"range_one_line", "SELECT A B C D FROM T;\n", true, {range(5, 0, 1, 10, 1, 14, 1)}},
        {"range_over_lines",
         "CREATE TABLE T\n(A INTEGER,\n   B ) ) ) WHERE\n  X\n  Y\n  Z\n    END ZZ;\n"
         "SELECT 1;\n",
         true, {range(7, 0, 3, 6, 7, 5, 3)}},
        {"range_two_lines", "SELECT A\n  B C\n  D FROM T;\n", true,
         {range(5, 0, 2, 3, 3, 3, 1)}},
        {"scope_over_lines",
         "SELECT SUBSTRING(A FROM 1\n FOR 2\n FROM T;\n", true,
         {range(8, 0, 1, 8, 2, 6, 1)}},
        {"scope_one_line", "SELECT A FROM T WHERE A BETWEEN 1;\n", true,
         {range(8, -21, 1, 23, 1, 33, 1)}},
        // Tabs before the marked column: the caret keeps them, the bracket
        // expands them; both messages on one line.
        {"tabs", "\tSELECT\tA,\t$$ FROM T;\n", true,
         {single(4, 4, 1, 9, 1), single(15, 0, 1, 12, 2)}},
        {"tabs_in_range", "\tSELECT\tA\tB\tC FROM T;\n", true, {range(5, 0, 1, 11, 1, 13, 1)}},
        {"tabs_over_lines", "SELECT\tA\n\t\tB\tC\nD\nE\tF;\n", true,
         {range(7, 0, 2, 3, 4, 3, 1)}},
        {"two_on_one_line", "CREATE TABLE T (A INTEGR, B CHARR);\nSELECT 1;\n", true,
         {single(4, 4, 1, 20, 6), single(4, 4, 1, 30, 5)}},
        // A single-token message at the start or the end of an open deletion
        // or secondary range is absorbed and not counted.
        {"absorbed_at_start", "SELECT A B C D FROM T;\n", true,
         {range(5, 0, 1, 10, 1, 14, 1), single(5, 0, 1, 10, 1)}},
        {"absorbed_at_end", "SELECT A B C DDD FROM T;\n", true,
         {range(10, 4, 1, 10, 1, 14, 3), single(1, 4, 1, 14, 1)}},
        {"not_absorbed_by_misplaced", "SELECT A B C D FROM T;\n", true,
         {range(7, 0, 1, 10, 1, 14, 1), single(5, 0, 1, 10, 1)}},
        // Nested deletion-like ranges: the inner one is dropped, both when it
        // closes before a later message and when it is still open at the end.
        {"dropped_nested_closed", "SELECT A B C D E F FROM T;\nSELECT 2 3;\n", true,
         {range(5, 0, 1, 8, 1, 18, 1), range(10, 0, 1, 10, 1, 14, 1), single(4, 4, 2, 10, 1)}},
        {"dropped_nested_at_end", "SELECT A B C D E F FROM T;\n", true,
         {range(5, 0, 1, 8, 1, 18, 1), range(10, 0, 1, 10, 1, 14, 1)}},
        {"dropped_misplaced_closed", "SELECT A B C D E F FROM T;\nSELECT 2 3;\n", true,
         {range(5, 0, 1, 8, 1, 18, 1), range(7, 0, 1, 10, 1, 14, 1), single(4, 4, 2, 10, 1)}},
        {"nested_misplaced_kept_at_end", "SELECT A B C D E F FROM T;\n", true,
         {range(5, 0, 1, 8, 1, 18, 1), range(7, 0, 1, 10, 1, 14, 1)}},
        {"nested_scope_kept", "SELECT A B C D E F FROM T;\nSELECT 2 3;\n", true,
         {range(5, 0, 1, 8, 1, 18, 1), range(8, 0, 1, 10, 1, 14, 1), single(4, 4, 2, 10, 1)}},
        // Whole lines are read however long they are, so the following lines
        // keep the scanner's numbering.
        {"long_line", long_line + longer_line + "SELECT A B FROM T;\n", true,
         {single(4, 4, 3, 10, 1)}},
        {"long_line_no_listing", long_line + longer_line + "SELECT A B FROM T;\n", false,
         {single(4, 4, 3, 10, 1)}},
        {"range_after_long_line", long_line + "SELECT A\n" + longer_line + "  B;\n", true,
         {range(5, 0, 2, 8, 4, 3, 1)}},
        // A marker longer than any fixed buffer: 254 tabs before column 255.
        {"many_tabs", std::string(254, '\t') + "$$\n", false, {single(15, 0, 1, 255, 2)}},
        // A column beyond the end of its line reads the missing bytes as blanks.
        {"column_past_line_end", "AB\n", false, {single(15, 0, 1, 12, 3)}},
        // The listing alone: every line below curline, an unterminated last
        // line left out.
        {"listing_only", "SELECT 1;\nSELECT 2;\nSELECT 3;", true, {}},
        // A last line without a line feed: each marker on a line of its own,
        // after the line on standard output and in the listing.
        {"last_line_without_feed", "SELECT 1;\nSELECT A B C", true,
         {single(4, 4, 2, 8, 1), range(5, 0, 2, 10, 2, 12, 1)}, 1},
        {"last_line_without_feed_over_lines", "SELECT (A,\nB C", true,
         {range(7, 0, 1, 9, 2, 3, 1)}, 1},
        {"nothing_without_listing", "SELECT 1;\n", false, {}},
        // Messages in position order, whatever order they were recorded in;
        // a message past the end of the file shows an empty line.
        {"sorted_and_past_end", "SELECT 1 2;\nSELECT 3 4;\n", true,
         {single(4, 4, 2, 10, 1), single(4, 4, 1, 10, 1), single(11, 1, 3, 1, 0)},
         2},
    };
}

class Listing : public ::testing::TestWithParam<Case> {};

TEST_P(Listing, MatchesExpectedFiles) {
    const Case& c = GetParam();
    const Outputs run = run_case(c);
    compare_with_file(run.out, std::string(c.name) + ".out");
    if (c.list) compare_with_file(run.lis, std::string(c.name) + ".lis");
    else EXPECT_EQ("", run.lis);
}

INSTANTIATE_TEST_SUITE_P(Messages, Listing, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Counting follows the severity of the printed messages only.
TEST(ListingCounts, CountsPrintedErrorsAndWarnings) {
    Case c{"counts", "SELECT A B C D FROM T;\nSELECT 1 2;\n", false,
           {range(5, 0, 1, 10, 1, 14, 1), single(5, 0, 1, 10, 1),
            Msg{1, 4, 4, 2, 10, 2, 10, 1}, Msg{0, 4, 4, 2, 8, 2, 8, 1},
            Msg{2, 4, 4, 2, 8, 2, 8, 1}}};
    run_case(c);
    EXPECT_EQ(2, errcnt);  // the range and the error on line 2; the absorbed one not
    EXPECT_EQ(1, wngcnt);
    EXPECT_EQ(4, msgcnt);  // left as the index of the last message
}

TEST(ListingCounts, NoMessagesLeavesMinusOne) {
    Case c{"none", "SELECT 1;\n", false, {}};
    const Outputs run = run_case(c);
    EXPECT_EQ(-1, msgcnt);
    EXPECT_EQ("\n\n", run.out);
}

}  // namespace

namespace {

// Markers past column 255, where the location words hold the column at 255:
// the true column comes from the token's place in the source. The first line
// is longer than a window: each message shows the window around its marks.
const std::string kWideSource = "SELECT" + std::string(300, ' ') + "A B CCC" +
                                std::string(300, ' ') + "D;\n  E F;\nG\n";
enum { kSelect, kA, kB, kCcc, kD, kSemicolon, kE, kF };

void record_at(unsigned char code, short name, const Token_* start, const Token_& token) {
    zp_errmsg_range(0, code, name, start != nullptr ? start->location : token.location,
                    start != nullptr ? start->text : nullptr, const_cast<Token_*>(&token));
}

struct ScannedCase {
    const char* name;
    std::function<void(const std::vector<Token_>&)> record;
};

class Scanned : public ::testing::TestWithParam<ScannedCase> {};

TEST_P(Scanned, MarksTheRightBytes) {
    const ScannedCase& c = GetParam();
    const Outputs run = run_scanned(kWideSource, true, c.record);
    compare_with_file(run.out, std::string(c.name) + ".out");
    compare_with_file(run.lis, std::string(c.name) + ".lis");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Scanned,
    ::testing::Values(
        // Carets under the start and the end, a bracket, and a range on the
        // line, all past column 255.
        ScannedCase{"wide_singles",
                    [](const std::vector<Token_>& t) {
                        record_at(4, 4, nullptr, t[kB]);
                        record_at(2, 4, nullptr, t[kCcc]);
                        record_at(15, 0, nullptr, t[kCcc]);
                        record_at(7, 0, &t[kA], t[kCcc]);
                    }},
        // A range from the line's start to its end shows two windows.
        ScannedCase{"wide_range_two_windows",
                    [](const std::vector<Token_>& t) { record_at(5, 0, &t[kSelect], t[kD]); }},
        // A range from past column 255 over two lines.
        ScannedCase{"wide_range_over_lines",
                    [](const std::vector<Token_>& t) { record_at(8, 0, &t[kB], t[kF]); }}),
    [](const ::testing::TestParamInfo<ScannedCase>& info) { return std::string(info.param.name); });

// The record keeps the true columns; errmsg, which knows a range's start by
// its location word only, takes two tokens past column 255 for one.
TEST(Scanned, PositionsOfTheRecord) {
    run_scanned(kWideSource, false, [](const std::vector<Token_>& t) {
        record_at(7, 0, &t[kA], t[kCcc]);
        errmsg(0, 7, 0, t[kA].location, const_cast<Token_*>(&t[kCcc]));
        EXPECT_EQ(t[kA].location, t[kCcc].location);
        const ZpMessage& with_text = zp_message(0);
        EXPECT_EQ(with_text.start_position, uint64_t{1} << 32 | 307);
        EXPECT_EQ(with_text.end_position, uint64_t{1} << 32 | 311);
        EXPECT_EQ(with_text.extent, 3u);
        EXPECT_TRUE(zp_is_range(with_text));
        EXPECT_EQ(with_text.start, with_text.end);  // the location words as before
        const ZpMessage& without = zp_message(1);
        EXPECT_EQ(without.start_position, without.end_position);
        EXPECT_FALSE(zp_is_range(without));
    });
}

// Ranges starting on a line longer than a string area: each keeps the view
// of its start line apart, and both print the window at their start.
TEST(ListingLongLines, RangesOnALineLongerThanAnArea) {
    const std::string huge = "SELECT " + std::string(9000, 'a') + "\n";
    Case c{"huge", huge + "  B;\n", false,
           {range(7, 0, 1, 3, 2, 3, 1), range(6, 4, 1, 5, 1, 9, 1)}};
    const Outputs run = run_case(c);
    EXPECT_EQ(2, errcnt);
    const std::string window = huge.substr(0, 256) + "...\n";
    const std::string inner = "     1. " + window + "            <--->\n"
                              "*** Syntax Error: Symbols merged to form )";
    EXPECT_NE(std::string::npos, run.out.find(inner));
    const std::string outer = "          <" + std::string(256, '-') + "\n     1. " + window +
                              "     2.   B;\n        -->\n"
                              "*** Syntax Error: Misplaced construct(s)\n\n";
    EXPECT_EQ(run.out.size() - outer.size(), run.out.rfind(outer));
    EXPECT_LT(run.out.size(), 2000u);
}

}  // namespace

namespace {

// What each code's row of the message table makes of a message, printed on
// one line: "SELECT ABC FROM T;" with ABC (three bytes at column 8), AB (two
// bytes, the same place), and a range from ABC to FROM. The markers are
// given without the eight blanks that stand under the line number.
struct CodeRow {
    int code;
    const char* prefix;
    const char* three_bytes;  // single-token marker under ABC
    const char* two_bytes;    // under AB
    const char* range;        // ABC .. FROM on standard output
    const char* range_listed; // the same in the listing
    bool absorbs;             // hides a single-token message at its start
    const char* over_lines;   // listing note of a range over two lines
};

const char kCaret[] = "       ^";         // under the first byte
const char kCaretEnd3[] = "         ^";     // under the last of three bytes
const char kCaretEnd2[] = "        ^";      // under the last of two bytes
const char kBracket3[] = "       <->";
const char kBracket2[] = "       <>";
const char kScope3[] = "       <-^";
const char kScope2[] = "       <^";
const char kRange[] = "       <------>";
const char kScopeRange[] = "       ^------^";
const char kFrom[] = " (from";
const char kStarted[] = " started at";

const CodeRow kCodeRows[] = {
    {0, "*** Syntax ", kBracket3, kBracket2, kRange, kRange, false, kFrom},
    {1, "*** Syntax ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {2, "*** Syntax ", kCaretEnd3, kCaretEnd2, kRange, kRange, false, kFrom},
    {3, "*** Syntax ", kBracket3, kCaret, kRange, kRange, false, kFrom},
    {4, "*** Syntax ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {5, "*** Syntax ", kCaret, kCaret, kRange, kRange, true, kFrom},
    {6, "*** Syntax ", kBracket3, kBracket2, kRange, kRange, false, kFrom},
    {7, "*** Syntax ", kBracket3, kBracket2, kRange, kRange, false, kFrom},
    {8, "*** Syntax ", kScope3, kScope2, kScopeRange, "              ^", false, kStarted},
    {9, "*** Syntax ", kScope3, kScope2, kScopeRange, kScopeRange, false, kStarted},
    {10, "*** Syntax ", kBracket3, kBracket2, kRange, kRange, true, kFrom},
    {11, "*** Syntax ", kCaretEnd3, kCaretEnd2, kRange, kRange, false, kFrom},
    {12, "*** Lexical ", kCaretEnd3, kCaretEnd2, kRange, kRange, false, kFrom},
    {13, "*** Lexical ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {14, "*** Lexical ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {15, "*** Lexical ", kBracket3, kBracket2, kRange, kRange, false, kFrom},
    {16, "*** ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {17, "*** Lexical ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {18, "*** ", kCaret, kCaret, kRange, kRange, false, kFrom},
    {250, "*** ", kBracket3, kBracket2, kRange, kRange, false, kFrom},  // past the table
};

std::string marker_after(const std::string& out, const std::string& line) {
    const size_t at = out.find(line);
    if (at == std::string::npos) return "(line not printed)";
    const size_t from = at + line.size();
    return out.substr(from, out.find('\n', from) - from);
}

TEST(MessageCodeRows, EachCodePrintsItsTextsAndMarkers) {
    const std::string line = "SELECT ABC FROM T;\n";
    const std::string numbered = "     1. " + line;
    const std::string indent(8, ' ');
    for (const CodeRow& row : kCodeRows) {
        SCOPED_TRACE("code " + std::to_string(row.code));
        const unsigned char code = static_cast<unsigned char>(row.code);
        Outputs three = run_case(Case{"row", line, false, {single(code, 4, 1, 8, 3)}});
        EXPECT_EQ(indent + row.three_bytes, marker_after(three.out, numbered));
        EXPECT_NE(std::string::npos, three.out.find("\n" + std::string(row.prefix) + "Error: "));
        Outputs two = run_case(Case{"row", line, false, {single(code, 4, 1, 8, 2)}});
        EXPECT_EQ(indent + row.two_bytes, marker_after(two.out, numbered));

        Outputs range_run = run_case(Case{"row", line, true, {range(code, 4, 1, 8, 1, 12, 4)}});
        EXPECT_EQ(indent + row.range, marker_after(range_run.out, numbered));
        EXPECT_EQ(indent + row.range_listed, marker_after(range_run.lis, numbered));

        Outputs absorbed = run_case(
            Case{"row", line, false, {range(code, 4, 1, 8, 1, 12, 4), single(4, 4, 1, 8, 3)}});
        EXPECT_EQ(row.absorbs ? 1 : 2, errcnt);

        Outputs over = run_case(Case{"row", line + "X;\n", true, {range(code, 4, 1, 8, 2, 1, 1)}});
        EXPECT_NE(std::string::npos,
                  over.lis.find(std::string(row.over_lines) + " line 1, column 8"))
            << over.lis;
    }
}

}  // namespace
