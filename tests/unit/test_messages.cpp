// The message table: recording, ordering, texts, string areas, ignore().
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "messages/messages.h"
#include "zebparse/zebparse.h"

namespace {

// Packs a position as the message table does, with the column in the low 8 bits and the line above
// them, so at(3, 4) is 0x304. Comparing two packed words therefore compares lines first and
// columns second. A column must not pass 255, or its upper bits would be ORed into the line.
uint32_t at(unsigned line, unsigned column) { return line << 8 | column; }

// Records one message whose token stands at `end` and whose covered source
// begins at `start` (start == end: a single-token message).
void record(unsigned char severity, unsigned char code, short name, uint32_t start,
            uint32_t end, short length = 1) {
    // Value-initialized, so the fields not set below are zero or null. The token is gone when this
    // function returns, while the tests read the record afterwards, so what they check must have
    // been copied out by errmsg.
    Token_ token{};
    token.location = end;
    token.length = length;
    errmsg(severity, code, name, start, &token);
}

// While messages are being recorded, msgcnt is the number of records, and each new one goes to
// index msgcnt. The two calls cover both outcomes for the start: one behind the token is replaced
// by the token's location, one before it is kept and makes the message a range.
TEST(Errmsg, FillsTheRecord) {
    msgcnt = 0;
    record(0, 6, 4, at(3, 9), at(3, 4), 300);  // start after the token: the token wins
    record(1, 5, 0, at(2, 1), at(3, 4), 2);
    ASSERT_EQ(2, msgcnt);
    const ZpMessage& a = zp_message(0);
    EXPECT_EQ(at(3, 4), a.start);
    EXPECT_EQ(at(3, 4), a.end);
    EXPECT_EQ(4, a.name_index);
    EXPECT_EQ(0, a.severity);
    EXPECT_EQ(6, a.code);
    EXPECT_EQ(0, a.sequence);
    // The record keeps only the low byte of the token's length: 300 becomes 44.
    EXPECT_EQ(300 % 256, a.length);
    const ZpMessage& b = zp_message(1);
    EXPECT_EQ(at(2, 1), b.start);
    EXPECT_EQ(at(3, 4), b.end);
    EXPECT_EQ(1, b.sequence);
    EXPECT_EQ(1, b.severity);
}

// The start has its top bit set. Read as a signed number it would be negative, come before at(2,
// 1) and be kept; read as unsigned it lies after the token, so the token's location replaces it.
TEST(Errmsg, StartComparesUnsigned) {
    msgcnt = 0;
    record(0, 5, 0, 0x80000101u, at(2, 1));
    EXPECT_EQ(at(2, 1), zp_message(0).start);
}

TEST(Errmsg, KeepsAtMost1024Messages) {
    msgcnt = 0;
    for (int i = 0; i < 1030; ++i) record(0, 5, 0, at(i + 1, 1), at(i + 1, 1));
    EXPECT_EQ(1024, msgcnt);
    EXPECT_EQ(at(1024, 1), zp_message(1023).start);
    // The sequence is the recording index cut to one byte, here 255, so it repeats after every 256
    // messages.
    EXPECT_EQ(1023 % 256, zp_message(1023).sequence);
}

// ---- srtmsgs ---------------------------------------------------------------

struct SortCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> records;  // start, end in recording order
    std::vector<int> expected;                           // sequences in sorted order
};

// The parameterized cases run under the prefix Messages/, so the plain TEST(Sort, ...) further
// down belongs to a separate suite despite the shared name.
class Sort : public ::testing::TestWithParam<SortCase> {};

TEST_P(Sort, OrdersByPosition) {
    const SortCase& c = GetParam();
    msgcnt = 0;
    // Everything but the position is the same in each record, so only start, end and recording
    // order can decide the result.
    for (const auto& r : c.records) record(0, 5, 0, r.first, r.second);
    // srtmsgs takes msgcnt as the index of the last record, while recording leaves it as the
    // count. Without this step the sort would take in one entry past those recorded here.
    --msgcnt;
    srtmsgs();
    std::vector<int> order;
    // The sequence equals the recording index here, since no case comes near 256 records, and so
    // identifies each record after it has moved.
    for (size_t i = 0; i < c.records.size(); ++i) order.push_back(zp_message(i).sequence);
    EXPECT_EQ(c.expected, order);
}

// The cases fix the whole order: start ascending, then the further end first, then single tokens
// as recorded but equal ranges in reverse. In "mixed", records 0 and 3 lead by their starts (1,1)
// and (1,2); the ranges 1, 2 and 5 share (1,3) to (1,5) and come out as 5, 2, 1; record 4, a
// single token at (1,3), ends earliest and goes last.
INSTANTIATE_TEST_SUITE_P(
    Messages, Sort,
    ::testing::Values(
        SortCase{"by_start", {{at(1, 5), at(1, 5)}, {at(1, 3), at(1, 3)}, {at(1, 4), at(1, 4)}},
                 {1, 2, 0}},
        SortCase{"line_before_column", {{at(2, 1), at(2, 1)}, {at(1, 200), at(1, 200)}}, {1, 0}},
        SortCase{"further_end_first",
                 {{at(1, 3), at(1, 5)}, {at(1, 3), at(2, 1)}, {at(1, 3), at(1, 3)}}, {1, 0, 2}},
        SortCase{"single_tokens_in_recording_order",
                 {{at(1, 3), at(1, 3)}, {at(1, 3), at(1, 3)}, {at(1, 3), at(1, 3)}}, {0, 1, 2}},
        SortCase{"equal_ranges_reversed",
                 {{at(1, 3), at(1, 5)}, {at(1, 3), at(1, 5)}, {at(1, 3), at(1, 5)}}, {2, 1, 0}},
        SortCase{"mixed",
                 {{at(1, 1), at(1, 1)},
                  {at(1, 3), at(1, 5)},
                  {at(1, 3), at(1, 5)},
                  {at(1, 2), at(1, 2)},
                  {at(1, 3), at(1, 3)},
                  {at(1, 3), at(1, 5)}},
                 {0, 3, 5, 2, 1, 4}},
        SortCase{"start_unsigned", {{0x80000101u, 0x80000101u}, {at(1, 1), at(1, 1)}}, {1, 0}},
        SortCase{"one", {{at(1, 1), at(1, 1)}}, {0}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Full tables in the orders that stress a quicksort: the result must be in
// position order and hold the same records.
TEST(Sort, FullTablesAreOrdered) {
    // A fixed seed, so a failing pattern can be repeated with the same build.
    std::mt19937 random(7);
    for (int pattern = 0; pattern < 5; ++pattern) {
        msgcnt = 0;
        for (int i = 0; i < ZP_MAX_MESSAGES; ++i) {
            uint32_t start = 0, end = 0;
            // In turn: already sorted, reversed, all equal, many ties, and mostly distinct starts.
            switch (pattern) {
                case 0: start = end = at(i + 1, 1); break;
                case 1: start = end = at(ZP_MAX_MESSAGES - i, 1); break;
                case 2: start = end = at(5, 5); break;
                // Only 8 * 4 = 32 different starts for a full table, so most comparisons fall
                // through to the end and the sequence.
                case 3: start = at(random() % 8 + 1, random() % 4 + 1);
                        end = start + random() % 2 * (random() % 300); break;
                default: start = at(random() % 1000 + 1, random() % 255 + 1);
                         // Adding 256 moves the end down one line in the same column, so the ends
                         // lie 0, 1 or 2 lines below the start.
                         end = start + random() % 3 * 256; break;
            }
            record(0, 5, 0, start, end);
        }
        // Copied before the sort, because srtmsgs reorders the table in place.
        std::vector<std::tuple<uint32_t, uint32_t, int>> before_sort;
        for (int i = 0; i < ZP_MAX_MESSAGES; ++i)
            before_sort.emplace_back(zp_message(i).start, zp_message(i).end, zp_message(i).sequence);
        --msgcnt;
        srtmsgs();
        std::vector<std::tuple<uint32_t, uint32_t, int>> after_sort;
        for (int i = 0; i < ZP_MAX_MESSAGES; ++i) {
            const ZpMessage& m = zp_message(i);
            after_sort.emplace_back(m.start, m.end, m.sequence);
            if (i == 0) continue;
            const ZpMessage& p = zp_message(i - 1);
            ASSERT_LE(p.start, m.start) << "pattern " << pattern << " at " << i;
            // The end matters only between equal starts, and the sequence only between records
            // equal in both; a pair already decided by an earlier key is skipped.
            if (p.start != m.start) continue;
            ASSERT_GE(p.end, m.end) << "pattern " << pattern << " at " << i;
            if (p.end != m.end) continue;
            // Equal sequences must pass in both branches: the byte wraps, so a full table of
            // identical positions, as in pattern 2, holds each sequence more than once.
            if (m.start == m.end)
                ASSERT_LE(p.sequence, m.sequence) << "pattern " << pattern << " at " << i;
            else
                ASSERT_GE(p.sequence, m.sequence) << "pattern " << pattern << " at " << i;
        }
        // The checks above would also accept a table in which one record was lost and another
        // doubled. Sorting both copies the same way and comparing them shows that srtmsgs only
        // moved records.
        std::sort(before_sort.begin(), before_sort.end());
        std::sort(after_sort.begin(), after_sort.end());
        EXPECT_EQ(before_sort, after_sort) << "pattern " << pattern;
    }
}

// ---- Texts -------------------------------------------------------------------

struct TextCase {
    const char* name;
    // 0 prints "Error" and 1 prints "Warning"; with 2 neither word appears, and the text follows
    // the class directly, as in "*** Syntax Unexpected symbol ignored".
    unsigned char severity;
    unsigned char code;
    // For code 8 this is a negated scope number: -21 selects scope 21, 0 selects scope 0, and a
    // positive value finds none. The other codes that print a name use it as a name index. Where
    // no name is found, some texts leave a gap, as in "Error:  inserted before this token", and
    // others turn into "Unexpected input discarded".
    short name_index;
    // Sets two things that must agree: a start of (1,1) before the token at (1,5) together with
    // fsmsg, or a start equal to the token together with fpmsg. The same code can give a different
    // text in each form.
    bool range;
    const char* expected;
};

class Text : public ::testing::TestWithParam<TextCase> {};

// Both builders take the index of a record, 0 here, and leave their result to be read through
// zp_message_text. The comparison covers the complete text, so a trailing line feed would fail it.
TEST_P(Text, IsBuilt) {
    const TextCase& c = GetParam();
    msgcnt = 0;
    record(c.severity, c.code, c.name_index, c.range ? at(1, 1) : at(1, 5), at(1, 5));
    if (c.range) fsmsg(0); else fpmsg(0);
    EXPECT_STREQ(c.expected, zp_message_text());
}

// Name index 1 is "End of SQL statement", 4 is ")"; scope 0's suffix is ")",
// scope 21's is AND <row_value_constructor>.
INSTANTIATE_TEST_SUITE_P(
    Messages, Text,
    ::testing::Values(
        TextCase{"c0", 0, 0, 4, false, "*** Syntax Error: Parsing terminated at this token"},
        TextCase{"c0_range", 0, 0, 4, true, "*** Syntax Error: ) expected instead"},
        TextCase{"c0_range_unnamed", 0, 0, 0, true, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c1", 0, 1, 4, false, "*** Syntax Error: ) inserted before this token"},
        TextCase{"c1_unnamed", 0, 1, 0, false, "*** Syntax Error:  inserted before this token"},
        TextCase{"c1_range", 0, 1, 1, true, "*** Syntax Error: End of SQL statement expected instead"},
        TextCase{"c2", 0, 2, 4, false, "*** Syntax Error: ) expected after this token"},
        TextCase{"c2_range", 0, 2, 0, true, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c3", 0, 3, 4, false, "*** Syntax Error: Invalid )"},
        TextCase{"c3_unnamed", 0, 3, 0, false, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c3_range", 0, 3, 4, true, "*** Syntax Error: ) expected instead"},
        TextCase{"c4", 0, 4, 4, false, "*** Syntax Error: ) expected instead of this token"},
        TextCase{"c4_range", 0, 4, 4, true, "*** Syntax Error: ) expected instead"},
        TextCase{"c5", 0, 5, 4, false, "*** Syntax Error: Unexpected symbol ignored"},
        TextCase{"c5_range", 0, 5, 4, true, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c6", 0, 6, 4, false, "*** Syntax Error: Symbols merged to form )"},
        TextCase{"c6_range", 0, 6, 1, true, "*** Syntax Error: Symbols merged to form End of SQL statement"},
        TextCase{"c7", 0, 7, 4, false, "*** Syntax Error: Misplaced construct(s)"},
        TextCase{"c7_range", 0, 7, 4, true, "*** Syntax Error: Misplaced construct(s)"},
        TextCase{"c8_scope0", 0, 8, 0, false, "*** Syntax Error: ) expected instead"},
        TextCase{"c8_scope21", 0, 8, -21, true,
                 "*** Syntax Error: AND <row_value_constructor> expected instead"},
        TextCase{"c8_no_such_scope", 0, 8, -77, true, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c8_positive_index", 0, 8, 4, true, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c9", 0, 9, 4, false, "*** Syntax Error: \")\" inserted to complete structure"},
        TextCase{"c9_range", 0, 9, 4, true, "*** Syntax Error: \")\" inserted to complete structure"},
        TextCase{"c10", 0, 10, 1, false, "*** Syntax Error: End of SQL statement expected instead"},
        TextCase{"c10_range", 0, 10, 0, true, "*** Syntax Error: Unexpected input discarded"},
        TextCase{"c11", 0, 11, 1, false, "*** Syntax Error: End of SQL statement reached after this token"},
        TextCase{"c11_range", 0, 11, 4, true, "*** Syntax Error: ) expected instead"},
        TextCase{"c12", 0, 12, 0, false, "*** Lexical Error: Separator expected after this token"},
        TextCase{"c12_range", 0, 12, 0, true, "*** Lexical Error: Unexpected input discarded"},
        TextCase{"c13", 0, 13, 0, false, "*** Lexical Error: Invalid comment specification"},
        TextCase{"c13_range", 0, 13, 0, true, "*** Lexical Error: Invalid comment specification"},
        TextCase{"c14", 0, 14, 0, false, "*** Lexical Error: Invalid string specification"},
        TextCase{"c14_range", 0, 14, 0, true, "*** Lexical Error: Invalid string specification"},
        TextCase{"c15", 0, 15, 0, false, "*** Lexical Error: Illegal lexical symbol"},
        TextCase{"c15_range", 0, 15, 4, true, "*** Lexical Error: ) expected instead"},
        TextCase{"c16", 0, 16, 0, false, "*** Error: Keyword used as identifier"},
        TextCase{"c16_range", 0, 16, 0, true, "*** Error: Unexpected input discarded"},
        TextCase{"c17", 1, 17, 0, false, "*** Lexical Warning: Token longer than 32767 bytes"},
        TextCase{"c17_range", 1, 17, 0, true, "*** Lexical Warning: Token longer than 32767 bytes"},
        TextCase{"c18", 1, 18, 0, false, "*** Warning: Value too large for its field, recorded as 0"},
        TextCase{"c19", 1, 19, 4, false, "*** Warning: ) given more than once, the first one is recorded"},
        TextCase{"c19_range", 0, 19, 4, true, "*** Error: ) given more than once, the first one is recorded"},
        TextCase{"c20", 0, 20, 4, false, "*** Error: Value out of range for )"},
        TextCase{"c21", 0, 21, 0, false, "*** Lexical Error: Job control line ignored"},
        TextCase{"c22", 0, 22, 0, false,
                 "*** Lexical Error: NUL byte ends the input, 0 bytes after it not read"},
        TextCase{"past_the_table", 0, 250, 4, false, "*** Error: ) expected instead"},
        TextCase{"warning", 1, 5, 0, false, "*** Syntax Warning: Unexpected symbol ignored"},
        TextCase{"lexical_warning", 1, 15, 0, false, "*** Lexical Warning: Illegal lexical symbol"},
        TextCase{"neither", 2, 5, 0, false, "*** Syntax Unexpected symbol ignored"},
        TextCase{"name_out_of_range", 0, 4, 30000, false,
                 "*** Syntax Error:  expected instead of this token"},
        TextCase{"negative_name", 0, 4, -3, false,
                 "*** Syntax Error:  expected instead of this token"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The rows c18 and c22 above record through errmsg, which passes no value, and print 0. Here the
// value goes in through zp_errmsg_value; 4294967295 is the largest 32-bit unsigned number and
// would show as -1 if it were printed as a signed one.
TEST(Text, PrintsTheValueRecorded) {
    msgcnt = 0;
    Token_ token{};
    token.location = at(2, 7);
    token.length = 5;
    zp_errmsg_value(ZEB_SEVERITY_WARNING, ZEB_MSG_VALUE_CAPPED, &token, 4294967295u);
    ASSERT_EQ(1, msgcnt);
    EXPECT_EQ(at(2, 7), zp_message(0).start);
    fpmsg(0);
    EXPECT_STREQ("*** Warning: Value too large for its field, recorded as 4294967295",
                 zp_message_text());
}

// The record is built by hand, as zp_message_name needs only its fields and no entry in the table.
// Code 2 makes name_index a plain name index rather than a scope.
TEST(Text, NameStopsAtItsLength) {
    ZpMessage m{};
    m.code = 2;
    m.name_index = 1;
    EXPECT_EQ("End of SQL statement", zp_message_name(m));
    m.name_index = 0;
    EXPECT_EQ("", zp_message_name(m));
    m.name_index = 5;
    EXPECT_EQ("", zp_message_name(m));
}

// ---- String areas ------------------------------------------------------------------

TEST(StringAreas, GiveBackInReverseOrder) {
    // The sizes are chosen around the capacity of an area: 5000 + 3000 bytes fit into one, 5000 +
    // 5000 do not.
    initarea();
    char* a = allocst(5000);
    char* b = allocst(5000);  // does not fit beside a: next area
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    memset(a, 'a', 5000);
    memset(b, 'b', 5000);
    // Shows only that the blocks do not overlap, in whichever order the areas lie in memory.
    EXPECT_TRUE(b < a || b >= a + 5000);
    char* c = allocst(3000);  // fits beside b
    // Blocks within an area follow each other without a gap.
    EXPECT_EQ(b + 5000, c);
    // fstring gets a size and no pointer, so the calls must mirror the allocations from last to
    // first: 3000 for c, then 5000 for b and 5000 for a.
    fstring(3000);
    fstring(5000);
    fstring(5000);  // the second area is empty: steps back to the first
    // The same address as before shows that the first area was emptied completely.
    EXPECT_EQ(a, allocst(5000));
    EXPECT_EQ(b, allocst(5000));  // the second area is reused
    fareas();
}

TEST(StringAreas, LargerThanAnArea) {
    initarea();
    char* small = allocst(100);
    // A request no ordinary area can hold must still be served in one piece.
    char* big = allocst(20000);
    ASSERT_NE(nullptr, big);
    memset(big, 'x', 20000);  // the whole request is usable
    EXPECT_EQ('x', big[19999]);
    fstring(20000);
    fstring(100);
    // Getting the old address back shows that giving back the big block returned to the area where
    // the small one had been.
    EXPECT_EQ(small, allocst(100));
    fareas();
}

TEST(StringAreas, ServeWithoutInitarea) {
    // Drops whatever areas an earlier test may have left, so that allocst has to start from
    // nothing in any test order.
    fareas();
    char* p = allocst(10);
    ASSERT_NE(nullptr, p);
    memset(p, 'x', 10);
    fareas();
}

// ---- ignore ------------------------------------------------------------------------

TEST(Ignore, SkipsLines) {
    FILE* f = tmpfile();
    fputs("one\ntwo\nthree\n", f);
    // Needed between writing and reading the same stream; it also puts the position back to the
    // first line.
    rewind(f);
    srcfile = f;
    ignore(2);
    // One 't' would not be enough, since "two" starts with it as well; the 'h' proves that exactly
    // two lines were skipped.
    EXPECT_EQ('t', getc(f));
    EXPECT_EQ('h', getc(f));
    // The position is inside "three", so the rest of that line is the first one skipped, and the
    // input ends before five are reached.
    ignore(5);  // stops at the end of the file
    EXPECT_EQ(EOF, getc(f));
    ignore(0);
    // srcfile is shared by the whole program, so it is cleared before the stream it points to is
    // closed.
    srcfile = nullptr;
    fclose(f);
}

}  // namespace
