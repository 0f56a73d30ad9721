// Runs that once reported stale counters or made calls before failing on
// their own files: each checked in both dialects, with and without events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "zebhost.h"
#include "zebparse/events.h"
#include "zebparse/zebparse.h"

namespace fs = std::filesystem;

namespace {

int calls_made = 0;
bool throw_at_table = false;

// The count goes up before the throw, so a call that ends in the exception is counted too. The
// thrown value is an int because that is the type run() catches; the 7 itself is not looked at.
void count_call(const char* name, const ZebCallArg*, int, void*) {
    ++calls_made;
    if (throw_at_table && std::string(name) == "initRDBTable") throw 7;
}

// An empty handler: it gives the events variant something to register while leaving the counters
// the tests read alone.
void no_statement(void*, const ZebStatementEvent*) {}

class RunMends : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. A directory left
        // under the same name is removed first, so its files cannot turn up as input or output
        // here.
        dir_ = fs::temp_directory_path() / ("zebparse-run-mends-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        tokens = list = xreflist = stats = lexing = 0;
        errfnd = wngfnd = 0;
        dialect = static_cast<unsigned char>(std::get<0>(GetParam()));
        ZebHostEvents events = {};
        events.size = sizeof events;
        events.statement_end = no_statement;
        zeb_set_host_events(std::get<1>(GetParam()) ? &events : nullptr);
        calls_made = 0;
        throw_at_table = false;
        zebhost_set_call_observer(count_call, nullptr);
    }
    void TearDown() override {
        zebhost_set_call_observer(nullptr, nullptr);
        zeb_set_host_events(nullptr);
        tokens = list = stats = 0;
        errfnd = wngfnd = 0;
        dialect = 0;
        // The working directory must go back before dir_ is deleted, since SetUp made dir_ the
        // current one.
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }
    // Runs entry() on name; the severity thrown, 0 for a return, -1 for the
    // host's exception.
    int run(const std::string& name, std::string* err = nullptr) {
        // fn is a writable pointer into name_, so the text is kept in a member rather than a
        // local: the pointer still has live storage after run() returns, until the next run()
        // replaces the name.
        name_ = name;
        fn = &name_[0];
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int severity = 0;
        try {
            entry();
        } catch (const ParserException& e) {
            // The severity is copied out before the cleanup. cleanup_parser() is called here only
            // when entry() was left by an exception, not after a plain return.
            severity = e.severity;
            cleanup_parser();
        } catch (int) {
            severity = -1;
            cleanup_parser();
        }
        ::testing::internal::GetCapturedStdout();
        const std::string e = ::testing::internal::GetCapturedStderr();
        if (err != nullptr) *err = e;
        // errfnd and wngfnd are cleared for the next run, but errcnt, num_tok and the other
        // counters are left as they are, because the tests read them after run() returns.
        errfnd = wngfnd = 0;
        return severity;
    }
    fs::path dir_, old_dir_;
    std::string name_;
};

void expect_fresh_counters() {
    EXPECT_EQ(errcnt, 0);
    EXPECT_EQ(wngcnt, 0);
    EXPECT_EQ(msgcnt, 0);
    EXPECT_EQ(curline, 1u);
    EXPECT_EQ(num_tok, 0);
}

TEST_P(RunMends, CountersStartAfreshWhenTheFileCannotBeOpened) {
    std::ofstream("bad.sql") << "CREATE TABLE T (A INT,, B INT);\nCREATE TABLE U (A INT,);\n";
    EXPECT_EQ(run("bad"), ZEB_OUTCOME_ERRORS);
    // Asserted, not just expected: unless the first run leaves a count other than zero, the zeros
    // checked after the second run would prove nothing.
    ASSERT_EQ(errcnt, 2);
    EXPECT_EQ(run("missing"), ZEB_OUTCOME_CANNOT_OPEN);
    expect_fresh_counters();
}

TEST_P(RunMends, CountersStartAfreshAfterAHostException) {
    std::ofstream("t.sql") << "CREATE TABLE T (A INT,, B INT);\nCREATE TABLE U (A INT);\n";
    throw_at_table = true;
    EXPECT_EQ(run("t"), -1);
    // The exception must come after some tokens were counted, or the fresh num_tok below would
    // show no reset.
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
    EXPECT_EQ(run("u", &err), ZEB_OUTCOME_CANNOT_OPEN);
    EXPECT_EQ(err, "*** Cannot open file u.lis\n");
    EXPECT_EQ(calls_made, 0);
    // u.lis is still a directory, so the listing is switched off before the token file gets its
    // turn. calls_made is not reset in between; its second check therefore covers both runs.
    list = 0;
    tokens = 1;
    fs::create_directories("u.tok");
    EXPECT_EQ(run("u", &err), ZEB_OUTCOME_CANNOT_OPEN);
    EXPECT_EQ(err, "*** Cannot open file u.tok\n");
    EXPECT_EQ(calls_made, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunMends,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             // Two dialects times two event settings give four instances; (0,
                             // true), for example, is named BaseWithEvents.
                             return std::string(std::get<0>(info.param) ? "Current" : "Base") +
                                    (std::get<1>(info.param) ? "WithEvents" : "");
                         });

}  // namespace
