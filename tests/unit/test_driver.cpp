// The run driver: file names, banner, failures and their severities, the
// summary and statistics, sticky error flags and the clean-up.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "zebhost.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a fresh directory with the library's switches cleared.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zebparse-driver-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        tokens = list = xreflist = stats = lexing = 0;
        errfnd = wngfnd = 0;
        zebhost_set_call_sink(nullptr);
        zebhost_set_trace_sink(nullptr);
    }
    void TearDown() override {
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
        errfnd = wngfnd = 0;
    }
    static void write(const std::string& name, const std::string& text) {
        fs::path p(name);
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(name, std::ios::binary) << text;
    }
    // Runs entry() on name; returns the severity thrown, 0 for a return.
    int run(const std::string& name, std::string* out = nullptr, std::string* err = nullptr) {
        name_ = name;
        fn = &name_[0];
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int severity = 0;
        try {
            entry();
        } catch (const ParserException& e) {
            severity = e.severity;
            cleanup_parser();
        }
        std::string o = ::testing::internal::GetCapturedStdout();
        std::string e = ::testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return severity;
    }
    fs::path dir_, old_dir_;
    std::string name_;
};

struct NameCase {
    const char* fn;
    const char* source;
    const char* token_file;
};

TEST_F(Driver, DerivesSourceAndTokenFileNames) {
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
        // Not there: the open failure names the derived source name.
        std::string out, err;
        tokens = 0;
        EXPECT_EQ(16, run(c.fn, &out, &err));
        EXPECT_EQ(std::string("*** Cannot open file ") + c.source + "\n", err);
        // There: the run reads it and creates the token file, empty.
        write(c.source, "");
        write(c.token_file, "old contents");
        tokens = 1;
        lexing = 1;
        EXPECT_EQ(0, run(c.fn, &out, &err));
        EXPECT_NE(std::string::npos, out.find(std::string("\nInput file: ") + c.source + "\n"));
        EXPECT_EQ(0u, fs::file_size(c.token_file));
        tokens = lexing = 0;
    }
}

TEST_F(Driver, RefusesNamesTooLongForItsBuffers) {
    std::string fits(123, 'a');       // + ".sql" = 127 characters
    std::string too_long(124, 'a');   // + ".sql" = 128
    write(fits + ".sql", "");
    lexing = 1;
    std::string out, err;
    EXPECT_EQ(0, run(fits, &out, &err));
    EXPECT_EQ(16, run(too_long, &out, &err));
    EXPECT_EQ("*** File name too long: " + too_long + "\n", err);
    std::string with_extension(127, 'b');
    with_extension[100] = '.';
    EXPECT_EQ(16, run(with_extension + "c", &out, &err));  // 128 characters
}

TEST_F(Driver, LexingOnlyPrintsBannerInputAndStatistics) {
    write("three.sql", "CREATE TABLE T\n(A INT);\n\n");
    lexing = 1;
    stats = 1;
    std::string out;
    EXPECT_EQ(0, run("three", &out));
    EXPECT_EQ(
        "SQL2 zebparse SQL DDL parser 0.1\n"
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
    EXPECT_EQ(1, errcnt);
    EXPECT_EQ(1, errfnd);
    // errfnd is never cleared by a run: a clean run after it still throws.
    EXPECT_EQ(12, run("good", &out));
    EXPECT_EQ(0, errcnt);
}

TEST_F(Driver, ParsesCleanInputWithSummary) {
    write("t.sql", "CREATE TABLE T (COL1 INT);\n");
    std::string out;
    EXPECT_EQ(0, run("t", &out));
    EXPECT_EQ(
        "SQL2 zebparse SQL DDL parser 0.1\n"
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
    std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(
        "SQL2 zebparse SQL DDL parser 0.1\n\n"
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

TEST(DriverCleanup, IsSafeWithNothingToRelease) {
    cleanup_parser();
    cleanup_parser();
    EXPECT_EQ(nullptr, srcfile);
    EXPECT_EQ(nullptr, anchor);
}

}  // namespace

namespace {

TEST_F(Driver, DistinctTypesDoNotOutliveTheirRun) {
    write("types.sql", "CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2);\n");
    write("table.sql", "CREATE TABLE T (A INT);\n");
    EXPECT_EQ(0, run("types"));
    EXPECT_EQ(nullptr, anchor);
    char path[] = "/tmp/zebparse-calls-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* calls = fdopen(fd, "w+");
    zebhost_set_call_sink(calls);
    zebhost_bind_linked_library();
    EXPECT_EQ(0, run("table"));
    zebhost_set_call_sink(nullptr);
    rewind(calls);
    std::string recorded;
    for (int c; (c = fgetc(calls)) != EOF;) recorded += static_cast<char>(c);
    fclose(calls);
    unlink(path);
    EXPECT_NE(std::string::npos, recorded.find("initRDBTable(\"T\", \"\")"));
    EXPECT_EQ(std::string::npos, recorded.find("distinct_type"));
}

}  // namespace
