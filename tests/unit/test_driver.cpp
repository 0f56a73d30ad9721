// The run driver: file names, banner, failures and their severities, the
// summary and statistics, sticky error flags and the clean-up.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "test_files.h"
#include "zebhost.h"
#include "zebparse/events.h"
#include "zebparse/version.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a fresh directory with the library's switches cleared.
class Driver : public ::testing::Test {
protected:
    // Each test works in its own directory, named by process id and test name, so test processes
    // running side by side do not share files. The old directory is noted before the change so
    // that TearDown can go back to it.
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name becomes one path component here; a slash left in would nest a directory that
        // TearDown removes without its parent.
        std::replace(test.begin(), test.end(), '/', '-');  // a parameterised test's
        dir_ = fs::temp_directory_path() /
               ("zebparse-driver-" + std::to_string(getpid()) + "-" + test);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        // These are globals of the library and keep their values from one test to the next. The
        // dialect switch is not among them, so a test that sets it puts it back itself.
        tokens = list = xreflist = stats = lexing = 0;
        // errfnd outlives a run, so an error left by an earlier test would make a clean run here
        // return 12.
        errfnd = wngfnd = 0;
        zebhost_set_call_sink(nullptr);
        zebhost_set_trace_sink(nullptr);
    }
    // The process leaves the test's directory before that directory is removed, so the next SetUp
    // still has a valid current directory to save.
    void TearDown() override {
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
        errfnd = wngfnd = 0;
    }
    // Names are relative to the test's directory, which SetUp made current. Binary mode keeps the
    // text byte for byte, which the line and size checks rely on.
    static void write(const std::string& name, const std::string& text) {
        fs::path p(name);
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(name, std::ios::binary) << text;
    }
    // Runs entry() on name; returns the severity thrown, 0 for a return, -1
    // for an int a host part threw.
    int run(const std::string& name, std::string* out = nullptr, std::string* err = nullptr) {
        // fn is a bare pointer into this string. The copy lives in the fixture so that fn still
        // points at live memory after run() returns; the next call replaces it.
        name_ = name;
        fn = &name_[0];
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Stays 0 when entry() returns normally. That path does no clean-up, so a workspace kept
        // for the next run survives between two calls of run().
        int severity = 0;
        try {
            entry();
        } catch (const ParserException& e) {
            // Cleaning up here means that, after a failed run, a test sees the state
            // cleanup_parser leaves and not the state at the throw.
            severity = e.severity;
            cleanup_parser();
        } catch (int) {
            // The int's own value is dropped; -1 only tells the test that the exception came from
            // the host side.
            severity = -1;
            cleanup_parser();
        }
        // Both captures are ended even when the caller wants neither text, because GoogleTest
        // allows one capturer per stream and the next run() would abort.
        std::string o = ::testing::internal::GetCapturedStdout();
        std::string e = ::testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return severity;
    }
    fs::path dir_, old_dir_;
    std::string name_;
};

// One name as the user gives it, with the source file and the token file that the run derives from
// it.
struct NameCase {
    const char* fn;
    const char* source;
    const char* token_file;
};

TEST_F(Driver, DerivesSourceAndTokenFileNames) {
    // A dot counts as an extension only after the last slash, backslash or closing bracket. So
    // x.y.z is opened as it stands and its token file is x.y.tok, while a.b/job has its dot in the
    // directory and gets .sql added.
    const NameCase cases[] = {
        {"job", "job.sql", "job.tok"},
        {"job.ddl", "job.ddl", "job.tok"},
        {"a.b/job", "a.b/job.sql", "a.b/job.tok"},
        {"x.y.z", "x.y.z", "x.y.tok"},
        {".sql", ".sql", ".tok"},
        {"[a.b]job", "[a.b]job.sql", "[a.b]job.tok"},
        {"a.b\\job", "a.b\\job.sql", "a.b\\job.tok"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.fn);
        // What a host is told is the name the run opens.
        char told[16];
        // The size returned includes the terminating null: job gives job.sql, 7 characters, so 8.
        EXPECT_EQ(strlen(c.source) + 1, zeb_source_name(c.fn, told, sizeof told));
        EXPECT_STREQ(c.source, told);
        // Not there: the open failure names the derived source name.
        std::string out, err;
        // The source names in the table all differ, so no file written for an earlier case can be
        // found here.
        tokens = 0;
        EXPECT_EQ(16, run(c.fn, &out, &err));
        EXPECT_EQ(std::string("*** Cannot open file ") + c.source + "\n", err);
        // There: the run reads it and creates the token file, empty.
        write(c.source, "");
        // Old contents make the later size check mean something: 0 bytes shows that the run
        // truncated the file and, with an empty source, wrote no token to it.
        write(c.token_file, "old contents");
        tokens = 1;
        lexing = 1;
        EXPECT_EQ(0, run(c.fn, &out, &err));
        EXPECT_NE(std::string::npos, out.find(std::string("\nInput file: ") + c.source + "\n"));
        EXPECT_EQ(0u, fs::file_size(c.token_file));
        tokens = lexing = 0;
    }
}

// The host's buffer holds the whole name or nothing; the size needed comes
// back either way.
TEST(SourceName, NeedsRoomForTheWholeName) {
    // The fill with x shows which bytes a call touched: when the room is too small only the first
    // becomes a null, and buffer[1] is still x.
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(8u, zeb_source_name("job", nullptr, 0));
    EXPECT_EQ(8u, zeb_source_name("job", buffer, 7));  // one byte short
    EXPECT_STREQ("", buffer);
    EXPECT_EQ('x', buffer[1]);
    EXPECT_EQ(8u, zeb_source_name("job", buffer, 8));
    EXPECT_STREQ("job.sql", buffer);
    EXPECT_EQ(8u, zeb_source_name("job.ddl", buffer, 8));
    EXPECT_STREQ("job.ddl", buffer);
    EXPECT_EQ(5u, zeb_source_name(nullptr, buffer, sizeof buffer));  // as entry() reads fn
    EXPECT_STREQ(".sql", buffer);
    // Longer than a run takes: still derived, for a host that names it.
    std::string long_name(300, 'a');
    // The string is sized to the 305 bytes asked for: 300 letters, 4 for .sql and the null. The
    // comparison below goes through c_str() so that this last null is not counted as part of the
    // name.
    std::string derived(zeb_source_name(long_name.c_str(), nullptr, 0), '\0');
    EXPECT_EQ(305u, zeb_source_name(long_name.c_str(), &derived[0], derived.size()));
    EXPECT_EQ(long_name + ".sql", derived.c_str());
}

TEST_F(Driver, RefusesNamesTooLongForItsBuffers) {
    // The limit applies to the derived name, not the given one: 123 letters pass and 124 are
    // refused, though both are short of 128 as typed.
    std::string fits(123, 'a');       // + ".sql" = 127 characters
    std::string too_long(124, 'a');   // + ".sql" = 128
    write(fits + ".sql", "");
    lexing = 1;
    std::string out, err;
    EXPECT_EQ(0, run(fits, &out, &err));
    EXPECT_EQ(16, run(too_long, &out, &err));
    EXPECT_EQ("*** File name too long: " + too_long + "\n", err);
    std::string with_extension(127, 'b');
    // The dot makes the tail an extension, so nothing is appended and the given length alone
    // decides: 127 characters plus the c.
    with_extension[100] = '.';
    EXPECT_EQ(16, run(with_extension + "c", &out, &err));  // 128 characters
}

// A dialect switch that names no dialect refuses the run before it prints,
// opens or calls anything; the next run with a dialect goes on as ever.
TEST_F(Driver, RefusesADialectThatNamesNone) {
    write("t.sql", "CREATE TABLE T (COL1 INT);\nDROP TABLE T;\n");
    list = 1;
    stats = 1;
    // The first value past the two dialects, and the largest an unsigned char holds.
    for (unsigned char value : {2, 255}) {
        SCOPED_TRACE(value);
        dialect = value;
        test_files::Capture calls(zebhost_set_call_sink);
        std::string out, err;
        EXPECT_EQ(ZEB_OUTCOME_ERRORS, run("t", &out, &err));
        EXPECT_EQ("", out);
        EXPECT_EQ("*** Unknown dialect " + std::to_string(value) +
                      ": ZEB_DIALECT_BASE (0) or ZEB_DIALECT_CURRENT (1) expected\n",
                  err);
        EXPECT_EQ("", calls.text());
        EXPECT_FALSE(fs::exists("t.lis"));
        // The refusal leaves the lasting error flag alone; otherwise the run with a proper dialect
        // below could not return 0.
        EXPECT_EQ(0, errfnd);
    }
    dialect = ZEB_DIALECT_CURRENT;
    std::string out;
    EXPECT_EQ(0, run("t", &out));
    EXPECT_NE(std::string::npos, out.find("Statements without a model effect: 1 (DROP 1)\n"));
    // The fixture's SetUp does not reset the dialect, so a value left here would reach the tests
    // that follow.
    dialect = ZEB_DIALECT_BASE;
    list = stats = 0;
}

TEST_F(Driver, LexingOnlyPrintsBannerInputAndStatistics) {
    write("three.sql", "CREATE TABLE T\n(A INT);\n\n");
    lexing = 1;
    stats = 1;
    std::string out;
    EXPECT_EQ(0, run("three", &out));
    // The empty third line counts as a line. The token count is one more than the eight tokens
    // written in the text, from CREATE to the semicolon.
    EXPECT_EQ(
        "SQL2 " ZEBPARSE_BANNER "\n"
        "\nInput file: three.sql\n"
        "Number of lines:       3\n"
        "Number of tokens:      9 \n",
        out);
}

TEST_F(Driver, LexicalErrorsThrowTwelveAndStaySticky) {
    write("bad.sql", "CREATE TABLE ^ T;\n");
    write("good.sql", "CREATE TABLE T;\n");
    lexing = 1;
    std::string out;
    EXPECT_EQ(12, run("bad", &out));
    EXPECT_NE(std::string::npos, out.find("*** Lexical Error: Illegal lexical symbol"));
    // errcnt belongs to the single run and errfnd to the process; the second run below tells them
    // apart.
    EXPECT_EQ(1, errcnt);
    EXPECT_EQ(1, errfnd);
    // errfnd is never cleared by a run: a clean run after it still throws.
    EXPECT_EQ(12, run("good", &out));
    // No error was counted in this run, so its 12 can only come from the flag the first run set.
    EXPECT_EQ(0, errcnt);
}

TEST_F(Driver, ParsesCleanInputWithSummary) {
    write("t.sql", "CREATE TABLE T (COL1 INT);\n");
    std::string out;
    EXPECT_EQ(0, run("t", &out));
    EXPECT_EQ(
        "SQL2 " ZEBPARSE_BANNER "\n"
        "\nInput file: t.sql\n"
        "Parsing completed with 0 warning(s) and 0 error(s)\n",
        out);
}

TEST_F(Driver, ListingHoldsBannerLinesAndSummary) {
    write("l.sql", "CREATE TABLE T (COL1 INT);\nCREATE TABLE U (D INT);\n");
    list = 1;
    std::string out;
    EXPECT_EQ(0, run("l", &out));
    std::ifstream in("l.lis", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(
        "SQL2 " ZEBPARSE_BANNER "\n\n"
        "     1. CREATE TABLE T (COL1 INT);\n"
        "     2. CREATE TABLE U (D INT);\n"
        "\nParsing completed with 0 warning(s) and 0 error(s)\n",
        listing);
}

TEST_F(Driver, UnwritableListingThrowsSixteen) {
    write("u.sql", "CREATE TABLE T (COL1 INT);\n");
    fs::create_directories("u.lis");  // a directory cannot be opened for writing
    list = 1;
    std::string out, err;
    EXPECT_EQ(16, run("u", &out, &err));
    EXPECT_EQ("*** Cannot open file u.lis\n", err);
    EXPECT_EQ(nullptr, srcfile);
    EXPECT_EQ(nullptr, lisfile);
}

// Kept at file scope because the host calls the observer through a plain function pointer; the
// fixture resets both before each test.
int calls_made = 0;
bool throw_at_table = false;

// The call is counted before the throw, so a call that throws is included. The int travels out
// through entry() to the catch in run(), which turns it into -1.
void count_call(const char* name, const ZebCallArg*, int, void*) {
    ++calls_made;
    if (throw_at_table && std::string(name) == "initRDBTable") throw 7;
}

// Does nothing; it exists so that the runs with events have a handler set.
void no_statement(void*, const ZebStatementEvent*) {}

// Runs that once reported stale counters or made calls before failing on
// their own files: in both dialects, with and without events.
class RunMends : public Driver, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    // The base SetUp comes first, then the test's parameters are applied: the dialect number, and
    // whether an event handler is registered. The other handlers stay null, and size gives the
    // library the struct's size.
    void SetUp() override {
        Driver::SetUp();
        dialect = static_cast<unsigned char>(std::get<0>(GetParam()));
        ZebHostEvents events = {};
        events.size = sizeof events;
        events.statement_end = no_statement;
        zeb_set_host_events(std::get<1>(GetParam()) ? &events : nullptr);
        calls_made = 0;
        throw_at_table = false;
        zebhost_set_call_observer(count_call, nullptr);
    }
    // Runs even when an ASSERT ended the test early, so the switches, the observer and the
    // handlers never leak into the next test.
    void TearDown() override {
        zebhost_set_call_observer(nullptr, nullptr);
        zeb_set_host_events(nullptr);
        tokens = list = stats = 0;
        dialect = 0;
        Driver::TearDown();
    }
};

// The state of a run that has read nothing: curline starts at 1, the other counters at 0.
void expect_fresh_counters() {
    EXPECT_EQ(errcnt, 0);
    EXPECT_EQ(wngcnt, 0);
    EXPECT_EQ(msgcnt, 0);
    EXPECT_EQ(curline, 1u);
    EXPECT_EQ(num_tok, 0);
}

TEST_P(RunMends, CountersStartAfreshWhenTheFileCannotBeOpened) {
    // One syntax error in each statement, a doubled comma and a comma before the closing
    // parenthesis, which gives the errcnt of 2 below.
    std::ofstream("bad.sql") << "CREATE TABLE T (A INT,, B INT);\nCREATE TABLE U (A INT,);\n";
    EXPECT_EQ(run("bad"), ZEB_OUTCOME_ERRORS);
    errfnd = 0;
    // An ASSERT, because without a stale count to clear the check after the second run would prove
    // nothing.
    ASSERT_EQ(errcnt, 2);
    EXPECT_EQ(run("missing"), ZEB_OUTCOME_CANNOT_OPEN);
    expect_fresh_counters();
}

TEST_P(RunMends, CountersStartAfreshAfterAHostException) {
    std::ofstream("t.sql") << "CREATE TABLE T (A INT,, B INT);\nCREATE TABLE U (A INT);\n";
    throw_at_table = true;
    EXPECT_EQ(run("t"), -1);
    // Shows that the exception struck in the middle of a parse, with tokens already counted.
    ASSERT_GT(num_tok, 0);
    throw_at_table = false;
    EXPECT_EQ(run("missing"), ZEB_OUTCOME_CANNOT_OPEN);
    expect_fresh_counters();
}

TEST_P(RunMends, AListingThatCannotBeCreatedMakesNoCall) {
    std::ofstream("u.sql") << "CREATE TABLE T (A INT);\n";
    fs::create_directories("u.lis");  // a directory cannot be opened for writing
    list = 1;
    std::string err;
    EXPECT_EQ(run("u", nullptr, &err), ZEB_OUTCOME_CANNOT_OPEN);
    EXPECT_EQ(err, "*** Cannot open file u.lis\n");
    EXPECT_EQ(calls_made, 0);
    // Listing off, so that the second run gets as far as the token file and fails there.
    list = 0;
    tokens = 1;
    fs::create_directories("u.tok");
    EXPECT_EQ(run("u", nullptr, &err), ZEB_OUTCOME_CANNOT_OPEN);
    EXPECT_EQ(err, "*** Cannot open file u.tok\n");
    EXPECT_EQ(calls_made, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunMends,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             // Gives the suffixes Base, BaseWithEvents, Current and
                             // CurrentWithEvents. They follow a slash in the test's name, which
                             // SetUp turns into a dash for the directory.
                             return std::string(std::get<0>(info.param) ? "Current" : "Base") +
                                    (std::get<1>(info.param) ? "WithEvents" : "");
                         });

TEST(DriverCleanup, IsSafeWithNothingToRelease) {
    cleanup_parser();
    // The second call finds whatever the first left, so this also checks that cleaning up can be
    // repeated.
    cleanup_parser();
    EXPECT_EQ(nullptr, srcfile);
    EXPECT_EQ(nullptr, anchor);
}

}  // namespace

namespace {

// What the recorder writes during one run of entry() on name.
std::string run_recording_calls(const std::function<int(const std::string&)>& run,
                                const std::string& name, int* severity = nullptr) {
    FILE* calls = tmpfile();
    zebhost_set_call_sink(calls);
    zebhost_bind_linked_library();
    int thrown = run(name);
    // The sink is taken away before the file is read and closed, so the host does not keep a
    // stream that is gone.
    zebhost_set_call_sink(nullptr);
    if (severity != nullptr) *severity = thrown;
    rewind(calls);
    std::string recorded;
    // c is an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = fgetc(calls)) != EOF;) recorded += static_cast<char>(c);
    fclose(calls);
    return recorded;
}

// A host imports a file of distinct types, then a file of tables, in one
// process: the types reach the first CREATE TABLE of the second run, and
// only they do. The statements of the first run that end in no hand-over
// leave nothing behind, nor does a CAST's length and scale.
TEST_F(Driver, DistinctTypesReachTheFirstTableOfTheNextRun) {
    write("types.sql",
          "CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2);\n"
          "CREATE TABLE S.COPY LIKE S.ORIGINAL;\n"
          "CREATE GLOBAL TEMPORARY TABLE S.WORK (W INT) ON COMMIT DELETE ROWS;\n"
          "ALTER TABLE S.OLD ADD COLUMN EXTRA CHAR(3);\n"
          "CREATE VIEW S.V AS SELECT CAST(A AS DECIMAL(7,3)) FROM S.X;\n");
    write("tables.sql",
          "CREATE DISTINCT TYPE S.CODE AS INTEGER;\n"
          "CREATE TABLE S.ORDERS (AMOUNT S.MONEY, CODE S.CODE);\n"
          "CREATE TABLE S.NEXT (A INT);\n");
    // run() is a member with optional output parameters; the lambda binds it to this fixture and
    // leaves just the name, as the helper expects.
    auto runner = [this](const std::string& name) { return run(name); };
    // Starts at a value no passing run gives, so a severity that was never stored fails the check.
    int severity = -1;
    EXPECT_EQ("CreateView()\n"
              "AddViewName(\"S\", \"V\")\n"
              "CopySelectForView(\"SELECT CAST(A AS DECIMAL(7,3)) FROM S.X;\")\n",
              run_recording_calls(runner, "types", &severity));
    EXPECT_EQ(0, severity);
    ASSERT_NE(nullptr, anchor);  // it holds the type for the next run
    // No table is left half built, and the 7 and 3 of the CAST in the view are gone; left over,
    // they could turn up in a column of the next run.
    EXPECT_EQ(0, curr_tab_ix);
    EXPECT_EQ(0, len);
    EXPECT_EQ(0, scale);

    std::string calls = run_recording_calls(runner, "tables", &severity);
    EXPECT_EQ(0, severity);
    // The parts of the dump that are the same for both tables, and below for all three columns.
    const std::string dflt = "database=\"MYTABLE\" ts_name=\"MYTABLE\" ts_database=\"MYTABLE\" "
                             "index_ts_name=\"MYTABLE\" index_ts_qualifier=\"MYTABLE\" "
                             "long_ts_name=\"MYTABLE\" long_ts_qualifier=\"MYTABLE\" "
                             "editproc=\"MYTABLE\" validproc=\"MYTABLE\" ccsid=\"MYTABLE\" obid=0\n";
    const std::string col = "fieldproc=\"MYTABLE\" first_fp_constant=0 last_fp_constant=0 ";
    // MONEY from the first run comes first in the chain and points to CODE, declared in this run.
    // Columns of a distinct type show type 19 and length 0, and the 9 and 2 of MONEY stand in its
    // distinct_type line. The second table's dump has no such lines.
    EXPECT_EQ("initRDBTable(\"ORDERS\", \"S\")\n"
              "  table 1 creator=\"S\" name=\"ORDERS\" flags=0x0 first_column=1 first_key=0 "
              "last_key=0 first_constraint=0 " + dflt +
              "  column 1 name=\"AMOUNT\" type=19 length=0 scale=0 flags=0x0 " + col +
              "next_column=2 next_key_column=0 ref_constraint=0 default_value=\"MYTABLE\" "
              "default_type='\\x00' type_name=\"MONEY\" type_creator=\"S\"\n"
              "  column 2 name=\"CODE\" type=19 length=0 scale=0 flags=0x0 " + col +
              "next_column=0 next_key_column=0 ref_constraint=0 default_value=\"MYTABLE\" "
              "default_type='\\x00' type_name=\"CODE\" type_creator=\"S\"\n"
              "  distinct_type 1 name=\"MONEY\" creator=\"S\" type=13 length=9 scale=2 next=2\n"
              "  distinct_type 2 name=\"CODE\" creator=\"S\" type=1 length=0 scale=0 next=0\n"
              "initRDBTable(\"NEXT\", \"S\")\n"
              "  table 1 creator=\"S\" name=\"NEXT\" flags=0x0 first_column=1 first_key=0 "
              "last_key=0 first_constraint=0 " + dflt +
              "  column 1 name=\"A\" type=1 length=0 scale=0 flags=0x0 " + col +
              "next_column=0 next_key_column=0 ref_constraint=0 default_value=\"MYTABLE\" "
              "default_type='\\x00' type_name=\"MYTABLE\" type_creator=\"MYTABLE\"\n",
              calls);
    EXPECT_EQ(nullptr, anchor);  // the hand-over took the types
}

// cleanup_parser ends the workspace, types and all.
TEST_F(Driver, CleanupDiscardsTypesKeptForTheNextRun) {
    write("types.sql", "CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2);\n");
    write("table.sql", "CREATE TABLE T (A S.MONEY);\n");
    EXPECT_EQ(0, run("types"));
    ASSERT_NE(nullptr, anchor);
    // Called directly because run() cleans up only after an exception, and the run above returned
    // normally with the type kept.
    cleanup_parser();
    EXPECT_EQ(nullptr, anchor);
    auto runner = [this](const std::string& name) { return run(name); };
    std::string calls = run_recording_calls(runner, "table");
    // The table must still be handed over, or the missing distinct_type below would merely mean
    // that nothing was recorded.
    EXPECT_NE(std::string::npos, calls.find("initRDBTable(\"T\", \"\")")) << calls;
    EXPECT_EQ(std::string::npos, calls.find("distinct_type")) << calls;
}

}  // namespace
