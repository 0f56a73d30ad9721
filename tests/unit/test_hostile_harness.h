/* Runs entry() the way a host does on inputs meant to break it: each test
 * has its own directory, the library's switches are cleared, both output
 * streams are captured, and every run ends with the host's clean-up. After
 * it nothing of the run may be left: the sanitizers report any block still
 * allocated at exit, and released() checks the run's own pointers. */
#ifndef ZEB_TEST_HOSTILE_HARNESS_H
#define ZEB_TEST_HOSTILE_HARNESS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "parser/parser_state.h"
#include "zebhost.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace hostile {

namespace fs = std::filesystem;

/* How a run ended: severity 0 for a normal return, the ParserException's
 * severity, or kBadAlloc when std::bad_alloc reached the host. */
enum { kBadAlloc = -1 };

struct Outcome {
    int severity = 0;
    std::string out;
    std::string err;
};

inline bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

/* Number of diagnostics printed: every message text starts a line with "*** ". */
inline int printed_messages(const std::string& out) {
    int n = 0;
    for (size_t at = out.find("\n*** "); at != std::string::npos; at = out.find("\n*** ", at + 1))
        ++n;
    return n;
}

class RunDir : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : leaf)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() /
               ("zebparse-hostile-" + std::to_string(getpid()) + "-" + leaf);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_dir_ = fs::current_path();
        fs::current_path(dir_);
        tokens = list = xreflist = stats = lexing = 0;
        errfnd = wngfnd = 0;
        zebhost_set_call_sink(nullptr);
        zebhost_set_trace_sink(nullptr);
        zebhost_set_call_observer(nullptr, nullptr);
        zebhost_bind_linked_library();
    }
    void TearDown() override {
        zebhost_set_call_observer(nullptr, nullptr);
        tokens = list = xreflist = stats = lexing = 0;
        errfnd = wngfnd = 0;
        fs::current_path(old_dir_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    /* One run on `name` as fn; errfnd and wngfnd are cleared first, so that
     * each run's result is its own. */
    Outcome run(const std::string& name) {
        name_ = name;
        fn = &name_[0];
        errfnd = wngfnd = 0;
        Outcome o;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        try {
            entry();
        } catch (const ParserException& e) {
            o.severity = e.severity;
            cleanup_parser();
        } catch (const std::bad_alloc&) {
            o.severity = kBadAlloc;
            cleanup_parser();
        }
        o.out = ::testing::internal::GetCapturedStdout();
        o.err = ::testing::internal::GetCapturedStderr();
        return o;
    }

    Outcome run_text(const std::string& bytes, const std::string& name = "case.sql") {
        write(name, bytes);
        return run(name);
    }

    /* Nothing of the run is left: no workspace, no parser storage, no open
     * stream of the run. */
    static void expect_released() {
        EXPECT_EQ(anchor, nullptr);
        EXPECT_EQ(zp_ring, nullptr);
        EXPECT_EQ(zp_state_stack, nullptr);
        EXPECT_EQ(zp_location_stack, nullptr);
        EXPECT_EQ(srcfile, nullptr);
        EXPECT_EQ(tokfile, nullptr);
        EXPECT_EQ(lisfile, nullptr);
    }

    fs::path dir_, old_dir_;
    std::string name_;
};

}  // namespace hostile

#endif
