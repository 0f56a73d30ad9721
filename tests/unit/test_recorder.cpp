/* The population recorder: one line per call, arguments escaped so that any
 * byte can be told apart, and the ProcessingIndex hand-off to the library. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "zebhost.h"
#include "zebparse/popgen.h"

namespace {

using Pop = TarzebPopGenTool;

// Checks the text that population calls write to the call sink, byte for byte, and what
// PopIndex_Create does to the bound processing index. The fixture gives each test a fresh
// in-memory stream, installs it as the sink and starts with no library bound. A test then calls
// the Pop functions and compares output() with the expected lines. The sink and the binding
// outlive a single test, so the fixture clears both again before it closes the stream.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream keeps the two addresses and stores the text's location and length through
        // them at each flush or close, so both members must live as long as the stream.
        stream_ = open_memstream(&buffer_, &size_);
        // A failed assertion leaves SetUp here, before the null stream is installed, and the test
        // body is then not run.
        ASSERT_NE(stream_, nullptr);
        zebhost_set_call_sink(stream_);
        // Starting unbound means PopIndex_Create has no index variable to set unless the test
        // binds one itself.
        zebhost_bind_library(nullptr);
    }
    // The order matters: the sink is cleared first so that no later call writes to a closed
    // stream, and the buffer is freed after fclose because the stream still uses it until then.
    void TearDown() override {
        zebhost_set_call_sink(nullptr);
        zebhost_bind_library(nullptr);
        std::fclose(stream_);
        std::free(buffer_);
    }
    // The flush is what brings buffer_ and size_ up to date. Building the string from the explicit
    // size keeps NUL bytes that a C string would stop at. Nothing is consumed, so a second call
    // returns the whole text since SetUp again.
    std::string output() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

    // Open to the tests because some write to it directly or install it again as the sink.
    FILE* stream_ = nullptr;

private:
    // Allocated by the stream, which may move it as the text grows, so it is read only right after
    // a flush. TearDown has to release it with free.
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

// One row of the escape table: the argument passed and the complete line expected for it, newline
// included.
struct EscapeCase {
    const char* name;
    // A std::string rather than a char pointer, so that a row can hold a NUL byte in the middle.
    std::string text;
    const char* line;
};

// Found by the test framework when it prints a parameter, so a failure shows the row's name
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EscapeCase& c) { return out << c.name; }

// In a string argument a double quote or backslash gets a backslash in front, and bytes outside
// 0x20 to 0x7E become \x with two upper-case hex digits: "a\nb\r" is written as a\x0Ab\x0D. Space
// and ~ are the edges of the range and stay as they are. The row with the embedded NUL passes its
// length, 3, because the text would otherwise end after the a.
const EscapeCase kStrings[] = {
    {"Plain", "PAYROLL", "Pop_SetSqlid(\"PAYROLL\")\n"},
    {"Empty", "", "Pop_SetSqlid(\"\")\n"},
    {"DoubleQuote", "a\"b", "Pop_SetSqlid(\"a\\\"b\")\n"},
    {"SingleQuoteStaysPlain", "It's", "Pop_SetSqlid(\"It's\")\n"},
    {"Backslash", "C:\\X\\", "Pop_SetSqlid(\"C:\\\\X\\\\\")\n"},
    {"Tab", "a\tb", "Pop_SetSqlid(\"a\\x09b\")\n"},
    {"Newline", "a\nb\r", "Pop_SetSqlid(\"a\\x0Ab\\x0D\")\n"},
    {"EdgesOfPrintable", std::string("\x1F \x7E\x7F", 4), "Pop_SetSqlid(\"\\x1F ~\\x7F\")\n"},
    {"HighBytes", "\x80\xFF\xC3\xA9", "Pop_SetSqlid(\"\\x80\\xFF\\xC3\\xA9\")\n"},
    {"EmbeddedNul", std::string("a\0b", 3), "Pop_SetSqlid(\"a\\x00b\")\n"},
};

class StringEscapeTest : public RecorderTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(StringEscapeTest, QuotesAndEscapes) {
    Pop::Pop_SetSqlid(GetParam().text);
    EXPECT_EQ(output(), GetParam().line);
}

// Runs the test body once for each row of kStrings, each time with a new fixture and therefore an
// empty stream.
INSTANTIATE_TEST_SUITE_P(Strings, StringEscapeTest, ::testing::ValuesIn(kStrings),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             // The row name becomes part of the test name, so it must be unique
                             // and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Unlike in a string, where the single quote stays plain, here both kinds of quote get a
// backslash.
TEST_F(RecorderTest, CharactersUseTheSameEscapesAndQuoteTheirQuote) {
    const struct {
        // The 0xFF row is negative where char is signed. It must still give two digits, FF, and
        // not a sign-extended FFFFFFFF.
        char c;
        const char* line;
    } rows[] = {
        {'C', "SetViewChkOpt('C')\n"},     {'\'', "SetViewChkOpt('\\'')\n"},
        {'"', "SetViewChkOpt('\\\"')\n"},  {'\\', "SetViewChkOpt('\\\\')\n"},
        {'\n', "SetViewChkOpt('\\x0A')\n"}, {'\0', "SetViewChkOpt('\\x00')\n"},
        {'\x7F', "SetViewChkOpt('\\x7F')\n"}, {'\xFF', "SetViewChkOpt('\\xFF')\n"},
    };
    std::string expected;
    // The calls share one stream and are compared once at the end, so a missing, extra or
    // misplaced line fails as well as a wrong one.
    for (const auto& row : rows) {
        Pop::SetViewChkOpt(row.c);
        expected += row.line;
    }
    EXPECT_EQ(output(), expected);
}

// Every operation's name and argument forms, once.
TEST_F(RecorderTest, EveryOperationHasItsLine) {
    // Each row pairs a deferred call with its line, without the newline. The numbers are chosen
    // for their form: 4000000000 is above the signed 32-bit maximum and must print as unsigned, -1
    // must keep its sign, and enumerators appear as their number, LOCKSIZE_TABLE as 5.
    const std::pair<std::function<void()>, const char*> rows[] = {
        {[] { Pop::Pop_SetSqlid("ID"); }, "Pop_SetSqlid(\"ID\")"},
        {[] { Pop::PopDB_Create("D"); }, "PopDB_Create(\"D\")"},
        {[] { Pop::PopDB_LinkBufpool("B"); }, "PopDB_LinkBufpool(\"B\")"},
        {[] { Pop::PopDB_LinkStogroup("S"); }, "PopDB_LinkStogroup(\"S\")"},
        {[] { Pop::PopDB_SetWorkFile(""); }, "PopDB_SetWorkFile(\"\")"},
        {[] { Pop::PopDB_SetCCSID('E'); }, "PopDB_SetCCSID('E')"},
        {[] { Pop::PopDB_SetROShare('O'); }, "PopDB_SetROShare('O')"},
        {[] { Pop::PopSG_Create("G"); }, "PopSG_Create(\"G\")"},
        {[] { Pop::PopSG_LinkVCAT("C"); }, "PopSG_LinkVCAT(\"C\")"},
        {[] { Pop::PopSG_LinkVolume("V"); }, "PopSG_LinkVolume(\"V\")"},
        {[] { Pop::PopSG_SetPassword("P"); }, "PopSG_SetPassword(\"P\")"},
        {[] { Pop::PopTS_Create(); }, "PopTS_Create()"},
        {[] { Pop::PopTS_SetBlock(); }, "PopTS_SetBlock()"},
        {[] { Pop::PopTS_SetName("T"); }, "PopTS_SetName(\"T\")"},
        {[] { Pop::PopTS_LinkDB("D"); }, "PopTS_LinkDB(\"D\")"},
        {[] { Pop::PopTS_LinkBufpool("B"); }, "PopTS_LinkBufpool(\"B\")"},
        {[] { Pop::PopTS_SetDsetpass("P"); }, "PopTS_SetDsetpass(\"P\")"},
        {[] { Pop::PopTS_SetNumparts(4000000000u); }, "PopTS_SetNumparts(4000000000)"},
        {[] { Pop::PopTS_SetSegsize(4); }, "PopTS_SetSegsize(4)"},
        {[] { Pop::PopTS_SetMaxRows(255); }, "PopTS_SetMaxRows(255)"},
        {[] { Pop::PopTS_LinkPartition(2); }, "PopTS_LinkPartition(2)"},
        {[] { Pop::PopTS_SetCloseFlag(1); }, "PopTS_SetCloseFlag(1)"},
        {[] { Pop::PopTS_SetCompressFlag(0); }, "PopTS_SetCompressFlag(0)"},
        {[] { Pop::PopTS_SetLockpartFlag(-1); }, "PopTS_SetLockpartFlag(-1)"},
        {[] { Pop::PopTS_SetCCSID('a'); }, "PopTS_SetCCSID('a')"},
        {[] { Pop::PopTS_SetLocksize(LOCKSIZE_TABLE); }, "PopTS_SetLocksize(5)"},
        {[] { Pop::PopTS_SetLockmax(LOCKMAX_NUMBER, 7); }, "PopTS_SetLockmax(2, 7)"},
        {[] { Pop::PopTS_SetType(TS_LARGE); }, "PopTS_SetType(5)"},
        {[] { Pop::PopTS_SetManager(TS_MANAGED_DATABASE); }, "PopTS_SetManager(4)"},
        {[] { Pop::PopTSPart_SetCompressFlag(1); }, "PopTSPart_SetCompressFlag(1)"},
        {[] { Pop::PopBlock_SetName("N", 1); }, "PopBlock_SetName(\"N\", 1)"},
        {[] { Pop::PopBlock_SetPriqty(1); }, "PopBlock_SetPriqty(1)"},
        {[] { Pop::PopBlock_SetSecqty(2); }, "PopBlock_SetSecqty(2)"},
        {[] { Pop::PopBlock_SetFreepage(3); }, "PopBlock_SetFreepage(3)"},
        {[] { Pop::PopBlock_SetPctfree(4); }, "PopBlock_SetPctfree(4)"},
        {[] { Pop::PopBlock_SetEraseFlag(0); }, "PopBlock_SetEraseFlag(0)"},
        {[] { Pop::PopBlock_SetGBPcache(GBPCACHE_CHANGED); }, "PopBlock_SetGBPcache(2)"},
        {[] { Pop::PopIndex_Create(); }, "PopIndex_Create()"},
        {[] { Pop::PopIndex_SetUnique(); }, "PopIndex_SetUnique()"},
        {[] { Pop::PopIndex_SetClusterFlag(); }, "PopIndex_SetClusterFlag()"},
        {[] { Pop::PopIndex_SetBlock(); }, "PopIndex_SetBlock()"},
        {[] { Pop::PopIndex_SetInfo(); }, "PopIndex_SetInfo()"},
        {[] { Pop::PopIndex_SetName("Q", "I"); }, "PopIndex_SetName(\"Q\", \"I\")"},
        {[] { Pop::PopIndex_LinkTable("Q", "T"); }, "PopIndex_LinkTable(\"Q\", \"T\")"},
        {[] { Pop::PopIndex_LinkColumn("A", 2); }, "PopIndex_LinkColumn(\"A\", 2)"},
        {[] { Pop::PopIndex_SetIndexType("2"); }, "PopIndex_SetIndexType(\"2\")"},
        {[] { Pop::PopIndex_LinkBufpool("B"); }, "PopIndex_LinkBufpool(\"B\")"},
        {[] { Pop::PopIndex_SetDsetpass("P"); }, "PopIndex_SetDsetpass(\"P\")"},
        {[] { Pop::PopIndex_SetWhereNotNull(1); }, "PopIndex_SetWhereNotNull(1)"},
        {[] { Pop::PopIndex_SetCloseFlag(0); }, "PopIndex_SetCloseFlag(0)"},
        {[] { Pop::PopIndex_SetDeferFlag(1); }, "PopIndex_SetDeferFlag(1)"},
        {[] { Pop::PopIndex_SetSubpages(2147483647); }, "PopIndex_SetSubpages(2147483647)"},
        {[] { Pop::PopIndex_LinkPartition(3); }, "PopIndex_LinkPartition(3)"},
        {[] { Pop::PopIndex_SetPiecesize(4294967295u); }, "PopIndex_SetPiecesize(4294967295)"},
        {[] { Pop::PopIndex_SetPieceType('G'); }, "PopIndex_SetPieceType('G')"},
        {[] { Pop::PopIndexPart_SetValue("A", 1); }, "PopIndexPart_SetValue(\"A\", 1)"},
        {[] { Pop::CreateView(); }, "CreateView()"},
        {[] { Pop::AddViewName("S", "V"); }, "AddViewName(\"S\", \"V\")"},
        {[] { Pop::AddViewColName("A"); }, "AddViewColName(\"A\")"},
        {[] { Pop::CopySelectForView("SELECT A FROM T;"); },
         "CopySelectForView(\"SELECT A FROM T;\")"},
        {[] { Pop::SetViewChkOpt('Y'); }, "SetViewChkOpt('Y')"},
        {[] { Pop::CreateAltName("L", "Q", "A"); }, "CreateAltName(\"L\", \"Q\", \"A\")"},
        {[] { Pop::LinkAltNameToTable("Q", "T"); }, "LinkAltNameToTable(\"Q\", \"T\")"},
        {[] { Pop::SetAliasFlag('S'); }, "SetAliasFlag('S')"},
        {[] { Pop::resetCLRelDef(); }, "resetCLRelDef()"},
        {[] { Pop::setTableCL("T", "Q", "x", 0); }, "setTableCL(\"T\", \"Q\", \"x\", 0)"},
        {[] { Pop::setAliasCL("A", "Q", "x", 1); }, "setAliasCL(\"A\", \"Q\", \"x\", 1)"},
        {[] { Pop::setIndexCL("I", "", "x", 1); }, "setIndexCL(\"I\", \"\", \"x\", 1)"},
        {[] { Pop::setConstraintCL("C", "Q", "x", 1); },
         "setConstraintCL(\"C\", \"Q\", \"x\", 1)"},
        {[] { Pop::setDistinctCL("D", "Q", "x", 1); }, "setDistinctCL(\"D\", \"Q\", \"x\", 1)"},
        {[] { Pop::setColumnCL("T", "Q", "C", "x", 0); },
         "setColumnCL(\"T\", \"Q\", \"C\", \"x\", 0)"},
        {[] { Pop::setTablespaceCL("S", "x", 1); }, "setTablespaceCL(\"S\", \"x\", 1)"},
    };
    std::string expected;
    for (const auto& row : rows) {
        row.first();
        expected += row.second;
        // The recorder ends each line with a newline, which the table leaves out.
        expected += '\n';
    }
    EXPECT_EQ(output(), expected);
}

// The recorder must write through the same FILE in call order. If it collected lines elsewhere,
// the call would not land between the two direct writes.
TEST_F(RecorderTest, LinesKeepTheirPlaceAmongOtherOutputOnTheSameStream) {
    std::fputs("before\n", stream_);
    Pop::PopTS_Create();
    std::fputs("after\n", stream_);
    EXPECT_EQ(output(), "before\nPopTS_Create()\nafter\n");
}

// With no workspace open the dump adds nothing after the call line.
TEST_F(RecorderTest, InitRdbTableWithoutWorkspaceIsOneLine) {
    // The anchor is bound but holds null, which is a different case from having no binding at all.
    ANCHOR* no_workspace = nullptr;
    // The empty braces set the members not assigned below to zero or null.
    ZebLibraryBinding binding{};
    binding.anchor = &no_workspace;
    zebhost_bind_library(&binding);
    Pop::initRDBTable("T", "S");
    EXPECT_EQ(output(), "initRDBTable(\"T\", \"S\")\n");
}

TEST_F(RecorderTest, IndexCreationSetsTheBoundProcessingIndex) {
    // Starts at 0 so that the 1 expected below can only come from the call.
    int processing_index = 0;
    ZebLibraryBinding binding{};
    binding.processing_index = &processing_index;
    zebhost_bind_library(&binding);
    Pop::PopIndex_Create();
    EXPECT_EQ(processing_index, 1);
    EXPECT_EQ(output(), "PopIndex_Create()\n");

    // Reset so that the second 1 proves the index is set even without a sink. The expected text is
    // still a single line, because output() returns what the first call wrote and the second adds
    // nothing.
    processing_index = 0;
    zebhost_set_call_sink(nullptr);
    Pop::PopIndex_Create();
    EXPECT_EQ(processing_index, 1);
    EXPECT_EQ(output(), "PopIndex_Create()\n");
}

// Covers two ways to have no index variable: no binding at all, and a binding whose
// processing_index is null. Both calls must still record their line.
TEST_F(RecorderTest, IndexCreationWithoutBindingOnlyRecords) {
    Pop::PopIndex_Create();
    ZebLibraryBinding binding{};
    zebhost_bind_library(&binding);
    Pop::PopIndex_Create();
    EXPECT_EQ(output(), "PopIndex_Create()\nPopIndex_Create()\n");
}

TEST_F(RecorderTest, NullSinkWritesNothing) {
    zebhost_set_call_sink(nullptr);
    Pop::Pop_SetSqlid("X");
    Pop::initRDBTable("T", "S");
    // output() reads the stream itself, not the sink, so the empty result covers the two calls
    // made while the sink was null.
    zebhost_set_call_sink(stream_);
    EXPECT_EQ(output(), "");
}

}  // namespace
