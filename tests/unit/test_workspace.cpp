// Workspace operations: a fresh workspace, the string table and its growth,
// GetStringName and the name buffer limit, flags, tracing, and reading
// integers from tokens.
#include <limits.h>

#include <vector>

#include "test_workspace_harness.h"

namespace {

using namespace wstest;

// Adds nothing to WorkspaceTest; it only gives the tests below their suite name. The inherited
// SetUp and TearDown both destroy the workspace and clear the globals, so a test calls
// CreateAnchor itself when it needs one.
class Workspace : public WorkspaceTest {};

// A new workspace already holds MYTABLE at offset 0. Its seven characters and the terminator take
// 8 bytes, which is why the cursor stands at 8 and why the other tests expect their first stored
// text there.
TEST_F(Workspace, FreshWorkspace) {
    CreateAnchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(text_at(0), "MYTABLE");
    EXPECT_EQ(name_table_cursor, anchor->strings + 8);
    EXPECT_EQ(anchor->reserved1, 0u);
    EXPECT_EQ(anchor->reserved3, 0u);
    EXPECT_EQ(anchor->reserved4, 0u);
    // The element sizes are written as plain numbers rather than sizeof, so a change to an entry's
    // layout fails here.
    struct Shelf {
        const char* name;
        SHELF_TAG* shelf;
        unsigned size;
    } shelves[] = {
        {"tables", anchor->tables, 76},        {"keys", anchor->keys, 20},
        {"columns", anchor->columns, 68},      {"constraints", anchor->constraints, 44},
        {"ref_columns", anchor->ref_columns, 12}, {"fp_constants", anchor->fp_constants, 12},
        {"distinct_types", anchor->distinct_types, 32},
    };
    for (const Shelf& s : shelves) {
        ASSERT_NE(s.shelf, nullptr) << s.name;
        // The count starts at 1 because element 0 exists from the start as a zeroed entry, checked
        // below.
        EXPECT_EQ(s.shelf->count, 1) << s.name;
        EXPECT_EQ(s.shelf->increment, 50) << s.name;
        EXPECT_EQ(s.shelf->element_size, s.size) << s.name;
        EXPECT_EQ(s.shelf->user_value, 0u) << s.name;
        EXPECT_TRUE(all_zero(ShelfPeekElement_(s.shelf, 0), s.size)) << s.name;
    }
}

TEST_F(Workspace, StoreAndFetch) {
    CreateAnchor();
    char emp[] = "EMP";
    EXPECT_EQ(AddEntryToStringTable(emp, 3), 8);
    // EMP takes three bytes and a terminator, so the cursor moves from 8 to 12.
    EXPECT_EQ(name_table_cursor, anchor->strings + 12);
    GetStringName(8);
    EXPECT_STREQ(NameString, "EMP");
}

// The cursor advances by the given length plus one, with a negative length counted as 0, even when
// the text ends sooner. For AB, NUL, CD with length 5 the stored text is AB, but 6 bytes are used
// and the last four must be zero.
TEST_F(Workspace, StoredTextIsCutByItsLength) {
    struct Case {
        const char* name;
        std::string text;
        short length;
        std::string stored;
        int advance;
    } cases[] = {
        {"runs on in the source", "EMPLOYEE", 3, "EMP", 4},
        {"embedded NUL ends it, the rest is padded", std::string("AB\0CD", 5), 5, "AB", 6},
        {"empty", "", 0, "", 1},
        {"negative length stores an empty text", "XYZ", -4, "", 1},
    };
    for (const Case& c : cases) {
        CreateAnchor();
        std::vector<char> buffer(c.text.begin(), c.text.end());
        // The extra character also gives the empty case a real byte that must not be stored.
        buffer.push_back('!');  // never NUL-terminated, as in the source buffer
        int offset = AddEntryToStringTable(buffer.data(), c.length);
        EXPECT_EQ(offset, 8) << c.name;
        EXPECT_EQ(text_at(8), c.stored) << c.name;
        EXPECT_EQ(name_table_cursor - anchor->strings, 8 + c.advance) << c.name;
        EXPECT_TRUE(all_zero(anchor->strings + 8 + c.stored.size(), c.advance - c.stored.size()))
            << c.name;
        // Starting over for the next case keeps its expected offset at 8.
        DestroyAnchor();
        ResetTableGlobals();
    }
}

TEST_F(Workspace, NextWorkspaceStartsAtOffsetZero) {
    CreateAnchor();
    char text[] = "SOMETHING";
    AddEntryToStringTable(text, 9);
    DestroyAnchor();
    ResetTableGlobals();
    // The cursor points into the string table, so it must not outlive the workspace; after the
    // destroy and reset it is null.
    EXPECT_EQ(name_table_cursor, nullptr);
    CreateAnchor();
    EXPECT_EQ(text_at(0), "MYTABLE");
    EXPECT_EQ(AddEntryToStringTable(text, 4), 8);
}

TEST_F(Workspace, DestroyWithoutWorkspaceDoesNothing) {
    TRACEFLAG = 1;
    Capture trace(zebhost_set_trace_sink);
    // Tracing is on here, so the empty capture shows that the call returns 0 without even writing
    // its trace line.
    EXPECT_EQ(DestroyAnchor(), 0);
    EXPECT_EQ(trace.text(), "");
    EXPECT_EQ(anchor, nullptr);
}

TEST_F(Workspace, WithoutWorkspaceNothingIsStoredOrRead) {
    char text[] = "ABC";
    // The 0 returned here is also the offset of MYTABLE in a live workspace, so the return value
    // alone does not tell the two apart.
    EXPECT_EQ(AddEntryToStringTable(text, 3), 0);
    // Old text is planted so that the check proves GetStringName clears the buffer instead of
    // leaving it alone.
    strcpy(NameString, "OLD");
    GetStringName(0);
    EXPECT_STREQ(NameString, "");
    EXPECT_EQ(name_table_cursor, nullptr);
}

TEST_F(Workspace, FlagsAreOredAndTested) {
    unsigned word = 0;
    SetFlag(&word, COLUMN_NOT_NULL);
    SetFlag(&word, COLUMN_WITH_DEFAULT);
    // Setting a flag twice leaves the word as it was, at 0x006.
    SetFlag(&word, COLUMN_NOT_NULL);
    EXPECT_EQ(word, 0x006u);
    EXPECT_EQ(TestFlag(&word, 0x002), 0x002);
    EXPECT_EQ(TestFlag(&word, 0x001), 0);
    // The result is the masked bits, not 0 or 1: 0x006 tested with 0x00F gives 0x006.
    EXPECT_EQ(TestFlag(&word, 0x00F), 0x006);
}

// The trace lines without their "internal(line): " prefix.
std::vector<std::string> trace_texts(const std::string& trace) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        // A last line without a newline is still taken; start then passes the end and the loop
        // stops.
        if (end == std::string::npos) end = trace.size();
        std::string line = trace.substr(start, end - start);
        size_t colon = line.find("): ");
        EXPECT_EQ(line.compare(0, 9, "internal("), 0) << line;
        out.push_back(colon == std::string::npos ? line : line.substr(colon + 3));
        start = end + 1;
    }
    return out;
}

// Nested calls trace too, so the order matters: CreateAnchor is followed by the store of MYTABLE,
// and PrintString by the GetStringName that fetches its text before the label and name are
// printed.
TEST_F(Workspace, OperationsTraceTheirIdentifiers) {
    TRACEFLAG = 1;
    Capture trace(zebhost_set_trace_sink);
    CreateAnchor();
    char emp[] = "EMP";
    unsigned offset = static_cast<unsigned>(AddEntryToStringTable(emp, 3));
    char label[] = "TABLE NAME";
    PrintString(label, offset);
    unsigned word = 0;
    SetFlag(&word, 1);
    TestFlag(&word, 1);
    DestroyAnchor();
    ResetTableGlobals();
    std::vector<std::string> expected = {
        "VTQINT.11=>CreateAnchor",
        "VTQINT.14=>AddEntryToStringTable",  // MYTABLE
        "VTQINT.14=>AddEntryToStringTable",
        "VTQINT.16=>PrintString",
        "VTQINT.15=>GetStringName",
        " TABLE NAME  EMP ",
        "VTQINT.17=>SetFlag",
        "VTQINT.18=>TestFlag",
        "VTQINT.12=>DestroyAnchor",
        "VTQINT.13=>ResetTableGlobals",
    };
    EXPECT_EQ(trace_texts(trace.text()), expected);
}

TEST_F(Workspace, NamesLongerThanTheBufferAreCut) {
    CreateAnchor();
    std::string longname(300, 'N');
    int offset = static_cast<int>(zp_ws_store(longname.data(), longname.size()));
    EXPECT_EQ(text_at(offset), longname);  // stored whole
    // Filling the buffer with x first means a missing terminator after the 255th character would
    // show up in the comparison.
    memset(NameString, 'x', sizeof NameString);
    GetStringName(static_cast<unsigned>(offset));
    EXPECT_EQ(std::string(NameString), std::string(255, 'N'));
}

TEST_F(Workspace, OffsetsOutsideTheTableReadAsEmpty) {
    CreateAnchor();
    GetStringName(ZEB_STRING_TABLE_SIZE);
    EXPECT_STREQ(NameString, "");
    // The largest unsigned offset guards against a range check that wraps around when something is
    // added to it.
    GetStringName(0xFFFFFFFFu);
    EXPECT_STREQ(NameString, "");
}

TEST_F(Workspace, StringTableGrowsAndOffsetsStayValid) {
    CreateAnchor();
    // Offsets are kept with their texts, not pointers, because growth may move the table; text_at
    // goes through anchor->strings afresh on each read.
    std::vector<std::pair<uint32_t, std::string>> stored;
    // Texts of many sizes, well past one block, and one larger than a block.
    for (int i = 0; i < 400; ++i) {
        // Filler runs from 0 to 96 letters; for i = 100 the text is T100 followed by three w's.
        std::string text = "T" + std::to_string(i) + std::string(i % 97, 'a' + i % 26);
        stored.emplace_back(zp_ws_store(text.data(), text.size()), text);
    }
    // One text three times the initial size makes a single store need far more room than one more
    // block.
    std::string huge(3 * ZEB_STRING_TABLE_SIZE, 'H');
    stored.emplace_back(zp_ws_store(huge.data(), huge.size()), huge);
    char tail[] = "TAIL";
    uint32_t tail_offset = static_cast<uint32_t>(AddEntryToStringTable(tail, 4));
    stored.emplace_back(tail_offset, "TAIL");

    EXPECT_GT(zp_ws_string_table_size(), static_cast<size_t>(ZEB_STRING_TABLE_SIZE));
    // TAIL and its terminator take 5 bytes, and the cursor must point into the table's current
    // storage.
    EXPECT_EQ(name_table_cursor, anchor->strings + tail_offset + 5);
    EXPECT_LE(static_cast<size_t>(name_table_cursor - anchor->strings),
              zp_ws_string_table_size());
    EXPECT_EQ(text_at(0), "MYTABLE");
    for (const auto& s : stored) EXPECT_EQ(text_at(s.first), s.second);
    GetStringName(tail_offset);
    EXPECT_STREQ(NameString, "TAIL");
}

// Integers are read as "%d)" reads them, but saturate instead of overflowing.
TEST_F(Workspace, IntegersFromTokens) {
    // INT_MIN itself is a real result, for the too small case, so the marker for an untouched
    // variable is one above it. The 22-digit 42 shows that saturation goes by value, not by the
    // number of digits.
    struct Case {
        const char* name;
        const char* text;
        int expected;  // INT_MIN + 1 stands for "left unchanged"
    } cases[] = {
        {"plain", "10", 10},
        {"stops at the first non-digit", "12K", 12},
        {"largest int", "2147483647", INT_MAX},
        {"one too large", "2147483648", INT_MAX},
        {"far too large", "99999999999999999999999", INT_MAX},
        {"leading zeros", "0000000000000000000042", 42},
        {"negative", "-5", -5},
        {"too small", "-99999999999", INT_MIN},
        {"no digits", "K", INT_MIN + 1},
        {"sign alone", "-", INT_MIN + 1},
    };
    for (const Case& c : cases) {
        // The token's text runs on into more digits, which must not be read.
        std::string source = std::string(c.text) + "999";
        // For 10 the source is 10999 with a token length of 2, so reading past the length would
        // give 10999 instead of 10.
        Token_ token = {};
        token.text = &source[0];
        token.length = static_cast<short>(strlen(c.text));
        len = INT_MIN + 1;
        Processlen(&token);
        EXPECT_EQ(len, c.expected) << c.name;
        // Both globals are set to the marker before their call, so a token without digits must
        // leave it in place.
        scale = INT_MIN + 1;
        Processscale(&token);
        EXPECT_EQ(scale, c.expected) << c.name;
    }
}

}  // namespace
