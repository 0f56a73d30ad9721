// Statements far larger than the workspace's first string-table block: a
// CREATE TABLE of 2,000 columns with long check texts, run through entry()
// and read back from the recorder's workspace dump, as a host sees it, and
// from the workspace itself while the hand-over is in progress; and tokens
// far longer than a name buffer.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actions/dispatch.h"
#include "lexer/source.h"
#include "zebhost.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace fs = std::filesystem;

namespace {

const int kColumns = 2000;

std::string column_name(int i) {
    char name[16];
    snprintf(name, sizeof name, "COL_%04d", i);
    return name;
}

// A condition of exactly `length` bytes over the columns, starting at column
// `first`: "COL_0001 > 0 AND COL_0002 > 0 AND ...", padded with blanks
// inside the last comparison's number so that the length is exact.
std::string condition(int first, size_t length) {
    std::string text;
    for (int i = first;; i = i % kColumns + 1) {
        std::string term = (text.empty() ? "" : " AND ") + column_name(i) + " > 0";
        if (text.size() + term.size() > length) break;
        text += term;
    }
    if (text.size() < length) text.insert(text.size() - 1, length - text.size(), '1');
    return text;
}

// Text of a dump field: `field="..."` on the line, without the escapes the
// recorder would add (the generated texts need none).
std::string field(const std::string& line, const std::string& name) {
    const std::string key = " " + name + "=\"";
    size_t start = line.find(key);
    if (start == std::string::npos) return "<missing>";
    start += key.size();
    return line.substr(start, line.find('"', start) - start);
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

// What a host can read of the workspace during initRDBTable beyond the
// 255 bytes that NameString holds.
struct HandOver {
    int calls = 0;
    size_t strings_used = 0;          // bytes stored, "MYTABLE" included
    std::vector<std::string> checks;  // full check texts, in entry order
    int bad_own_index = 0;            // entries whose first word is not their index
    int bad_reserved = 0;             // reserved words that are not 0
};

template <typename Entry>
void walk(SHELF_TAG* shelf, void (*visit)(const Entry&, int, HandOver*), HandOver* seen) {
    for (int i = 1; i < ShelfGetNumberOfNodes_(shelf); ++i)
        visit(*reinterpret_cast<const Entry*>(ShelfPeekElement_(shelf, i)), i, seen);
}

void observe(const char* name, const ZebCallArg*, int, void* context) {
    if (strcmp(name, "initRDBTable") != 0 || anchor == nullptr) return;
    HandOver* seen = static_cast<HandOver*>(context);
    if (++seen->calls != 1) return;
    seen->strings_used = static_cast<size_t>(name_table_cursor - anchor->strings);
    walk<COLUMN_ENTRY>(anchor->columns, [](const COLUMN_ENTRY& e, int i, HandOver* h) {
        h->bad_own_index += e.index != static_cast<uint32_t>(i);
        h->bad_reserved += e.reserved12 != 0;
    }, seen);
    walk<KEY_ENTRY>(anchor->keys, [](const KEY_ENTRY& e, int, HandOver* h) {
        h->bad_reserved += e.reserved0 != 0;
    }, seen);
    walk<CONSTRAINT_ENTRY>(anchor->constraints, [](const CONSTRAINT_ENTRY& e, int i, HandOver* h) {
        h->bad_own_index += e.index != static_cast<uint32_t>(i);
        h->bad_reserved += e.reserved7 != 0;
        if (e.check_text != 0) h->checks.push_back(anchor->strings + e.check_text);
    }, seen);
    walk<REF_COLUMN_ENTRY>(anchor->ref_columns, [](const REF_COLUMN_ENTRY& e, int i, HandOver* h) {
        h->bad_own_index += e.index != static_cast<uint32_t>(i);
    }, seen);
}

class LargeStatements : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zebparse-large-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        tokens = list = xreflist = stats = lexing = 0;
        zebhost_set_trace_sink(nullptr);
        zebhost_bind_linked_library();
        zebhost_set_call_observer(observe, &hand_over_);
    }
    void TearDown() override {
        zebhost_set_call_observer(nullptr, nullptr);
        zebhost_set_call_sink(nullptr);
        fs::remove_all(dir_);
    }

    // Runs entry() on the source with the calls going to a file; returns the
    // call lines and the severity thrown (0 for a return).
    std::string run(const std::string& source, int* severity) {
        const fs::path sql = dir_ / "wide.sql";
        const fs::path calls = dir_ / "wide.calls";
        std::ofstream(sql, std::ios::binary) << source;
        FILE* sink = fopen(calls.string().c_str(), "wb");
        EXPECT_NE(sink, nullptr);
        zebhost_set_call_sink(sink);
        std::string name = sql.string();
        fn = &name[0];
        *severity = 0;
        ::testing::internal::CaptureStdout();
        try {
            entry();
        } catch (const ParserException& e) {
            *severity = e.severity;
            cleanup_parser();
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        zebhost_set_call_sink(nullptr);
        if (sink != nullptr) fclose(sink);
        EXPECT_NE(out.find("0 warning(s) and 0 error(s)"), std::string::npos) << out;
        std::ifstream in(calls, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
    HandOver hand_over_;
};

TEST_F(LargeStatements, TwoThousandColumnsWithLongCheckTexts) {
    // Check texts: short ones up to the 255 bytes a host reads back through
    // NameString, many of them, so that they alone outgrow the first block,
    // and one far longer than the whole first block.
    std::vector<std::string> checks;
    for (int i = 0; i < 120; ++i) checks.push_back(condition(1 + i * 13, 100 + i));
    checks.push_back(condition(7, 255));
    const std::string huge = condition(1, 40000);
    checks.push_back(huge);

    std::string source = "CREATE TABLE WIDE.T2000\n  (";
    for (int i = 1; i <= kColumns; ++i) {
        if (i > 1) source += ",\n   ";
        source += column_name(i) + (i % 3 == 0 ? " DECIMAL(9,2) NOT NULL" : " INTEGER");
    }
    source += ",\n   PRIMARY KEY (" + column_name(kColumns) + ", " + column_name(1) + ")";
    for (size_t i = 0; i < checks.size(); ++i)
        source += ",\n   CONSTRAINT CK" + std::to_string(i) + " CHECK (" + checks[i] + ")";
    source += ",\n   FOREIGN KEY (" + column_name(kColumns - 1) + ") REFERENCES WIDE.PARENT";
    source += ")\n  IN WIDEDB.WIDETS;\n";
    // The next table sees none of the wide one.
    source += "CREATE TABLE WIDE.AFTER (LAST_ONE INTEGER, CHECK (LAST_ONE > 0));\n";

    int severity = -1;
    const std::string calls = run(source, &severity);
    EXPECT_EQ(severity, 0);

    const std::vector<std::string> hand_overs = lines_starting(calls, "initRDBTable(");
    ASSERT_EQ(hand_overs.size(), 2u);
    EXPECT_EQ(hand_overs[0], "initRDBTable(\"T2000\", \"WIDE\")");
    EXPECT_EQ(hand_overs[1], "initRDBTable(\"AFTER\", \"WIDE\")");

    const std::string wide = calls.substr(0, calls.find(hand_overs[1]));
    const std::string after = calls.substr(calls.find(hand_overs[1]));

    // Every column, in order, chained, with its own type.
    const std::vector<std::string> columns = lines_starting(wide, "  column ");
    ASSERT_EQ(columns.size(), static_cast<size_t>(kColumns));
    for (int i = 1; i <= kColumns; ++i) {
        const std::string& line = columns[i - 1];
        SCOPED_TRACE(line.substr(0, 80));
        EXPECT_EQ(line.compare(0, 10 + std::to_string(i).size(), "  column " + std::to_string(i) + " "), 0);
        EXPECT_EQ(field(line, "name"), column_name(i));
        EXPECT_NE(line.find(i % 3 == 0 ? " type=13 length=9 scale=2 flags=0x2"
                                       : " type=1 length=0 scale=0"),
                  std::string::npos);
        EXPECT_NE(line.find(" next_column=" + std::to_string(i < kColumns ? i + 1 : 0) + " "),
                  std::string::npos);
    }
    // The key found its columns at both ends of the chain.
    EXPECT_NE(columns[kColumns - 1].find(" next_key_column=1 "), std::string::npos);
    const std::vector<std::string> keys = lines_starting(wide, "  key ");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].find("  key 1 first_column=" + std::to_string(kColumns) + " "), 0u);

    // Each check keeps its name and its text; the one longer than a name
    // buffer reads back as its first 255 bytes.
    const std::vector<std::string> constraints = lines_starting(wide, "  constraint ");
    ASSERT_EQ(constraints.size(), checks.size() + 1);
    for (size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE("check " + std::to_string(i));
        EXPECT_EQ(field(constraints[i], "name"), "CK" + std::to_string(i));
        EXPECT_EQ(field(constraints[i], "check_text"), checks[i].substr(0, 255));
    }
    const std::string& foreign_key = constraints.back();
    EXPECT_EQ(field(foreign_key, "ref_table"), "PARENT");
    EXPECT_EQ(field(foreign_key, "ref_table_creator"), "WIDE");
    const std::vector<std::string> ref_columns = lines_starting(wide, "  ref_column ");
    ASSERT_EQ(ref_columns.size(), 1u);
    EXPECT_EQ(ref_columns[0], "  ref_column 1 column=" + std::to_string(kColumns - 1) + " next=0");

    // Table options stored after all of that still read back.
    const std::vector<std::string> tables = lines_starting(wide, "  table ");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(field(tables[0], "ts_name"), "WIDETS");
    EXPECT_EQ(field(tables[0], "database"), "WIDEDB");

    // The workspace itself holds every text whole, far beyond the first
    // block, with consistent entries.
    EXPECT_EQ(hand_over_.calls, 2);
    EXPECT_GT(hand_over_.strings_used, static_cast<size_t>(ZEB_STRING_TABLE_SIZE));
    EXPECT_EQ(hand_over_.checks, checks);
    EXPECT_EQ(hand_over_.bad_own_index, 0);
    EXPECT_EQ(hand_over_.bad_reserved, 0);

    // The next statement starts from a clean workspace.
    EXPECT_EQ(lines_starting(after, "  column ").size(), 1u);
    EXPECT_EQ(lines_starting(after, "  key ").size(), 0u);
    const std::vector<std::string> after_constraints = lines_starting(after, "  constraint ");
    ASSERT_EQ(after_constraints.size(), 1u);
    EXPECT_EQ(field(after_constraints[0], "check_text"), "LAST_ONE > 0");
    EXPECT_EQ(field(lines_starting(after, "  column ")[0], "name"), "LAST_ONE");
}

// Tokens longer than a name buffer: what the scanner gives as a token's
// whole text (zp_token_text) is what the actions pass on. A comment text
// reaches the host whole, a column name is stored whole in the string
// table, and names held in the 256-byte name buffers are cut to 255 bytes.
struct LongTokens {
    size_t literal = 0, table_name = 0, column_name = 0;  // as the scanner gives them
    std::string comment;                                  // as setTableCL got it
    std::string table_arg;                                // as initRDBTable got it
    size_t stored_column = 0;                             // its stored text's length
    size_t zebname_length = 0;
};
LongTokens* long_tokens = nullptr;

void note_shift(int rule, const Token_* token) {
    if (rule != 0 || token == nullptr) return;
    const std::string text = zp_token_text(token);
    if (text.size() < 1000) return;
    size_t* length = text[0] == 'x'   ? &long_tokens->literal
                     : text[0] == 'N' ? &long_tokens->table_name
                                      : &long_tokens->column_name;
    *length = zp_token_length(token);
}

void note_call(const char* name, const ZebCallArg* args, int count, void*) {
    if (strcmp(name, "setTableCL") == 0 && count == 4)
        long_tokens->comment.assign(args[2].text, args[2].length);
    if (strcmp(name, "initRDBTable") != 0 || anchor == nullptr) return;
    long_tokens->table_arg.assign(args[0].text, args[0].length);
    const COLUMN_ENTRY* column =
        reinterpret_cast<const COLUMN_ENTRY*>(ShelfPeekElement_(anchor->columns, 1));
    if (column != nullptr) long_tokens->stored_column = strlen(anchor->strings + column->name);
    long_tokens->zebname_length = strlen(zebname);
}

TEST_F(LargeStatements, TokensLongerThanTheNameBuffers) {
    const size_t length = 40000;
    const std::string source = "COMMENT ON TABLE T IS '" + std::string(length, 'x') + "';\n" +
                               "CREATE TABLE " + std::string(length, 'N') + " (" +
                               std::string(length, 'C') + " INTEGER);\n";
    LongTokens seen;
    long_tokens = &seen;
    zp_set_action_observer(note_shift);
    zebhost_set_call_observer(note_call, nullptr);
    const fs::path sql = dir_ / "long.sql";
    std::ofstream(sql, std::ios::binary) << source;
    std::string name = sql.string();
    fn = &name[0];
    ::testing::internal::CaptureStdout();
    // Whatever the scanner reports about such tokens, the run goes on.
    try {
        entry();
    } catch (const ParserException&) {
        cleanup_parser();
    }
    ::testing::internal::GetCapturedStdout();
    zp_set_action_observer(nullptr);
    long_tokens = nullptr;

    ASSERT_GE(seen.literal, static_cast<size_t>(32767));
    EXPECT_EQ(seen.comment, std::string(seen.literal, 'x'));
    ASSERT_GE(seen.column_name, static_cast<size_t>(32767));
    EXPECT_EQ(seen.stored_column, seen.column_name);
    EXPECT_EQ(seen.table_arg, std::string(ZEB_NAME_BUFFER_SIZE - 1, 'N'));
    EXPECT_EQ(seen.zebname_length, static_cast<size_t>(ZEB_NAME_BUFFER_SIZE - 1));
}

}  // namespace
