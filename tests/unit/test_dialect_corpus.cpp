// The realistic sources of tests/dialect, whole, through both dialects: under
// the current one each parses without a message and without entering the
// recovery (whose keyword-as-identifier repair is silent); under the base
// each runs to its end through the recovery. Run under the sanitizers, this
// is the long source test of both.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_dialect_harness.h"
#include "test_files.h"
#include "tests/unit/recovery_run.h"

namespace {

using dialect_test::kBase;
using dialect_test::kCurrent;
using dialect_test::run;

std::vector<std::string> corpus_files() {
    std::vector<std::string> files;
    const std::string dir = std::string(ZEB_SOURCE_DIR) + "/tests/dialect";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sql") == 0)
                files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

using test_files::read_file;

// The silent keyword-as-identifier repair leaves no message; an entry in the
// library's place that counts and gives up shows whether the parse needed
// the recovery at all.
int recovery_entries = 0;
bool count_recovery_entry() {
    ++recovery_entries;
    return false;
}

TEST(DialectCorpus, EveryFileParsesUnderTheCurrentDialectWithoutAMessage) {
    const std::vector<std::string> files = corpus_files();
    ASSERT_GE(files.size(), 10u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const dialect_test::Run r = run(read_file(file), kCurrent);
        EXPECT_EQ(r.messages, 0);
        EXPECT_FALSE(r.calls.empty());
        recovery_entries = 0;
        recovery_run::run(read_file(file), true, count_recovery_entry);
        EXPECT_EQ(recovery_entries, 0) << "a word went through the silent repair";
    }
}

// The base does not know most of these forms; it repairs them and reaches the
// end of each file.
TEST(DialectCorpus, EveryFileRunsThroughTheBaseRecovery) {
    for (const std::string& file : corpus_files()) {
        SCOPED_TRACE(file);
        const dialect_test::Run r = run(read_file(file), kBase);
        EXPECT_GT(r.messages, 0);
    }
}

// The files one after the other in a single run, as a job stream of several
// thousand lines.
TEST(DialectCorpus, AllFilesInOneRun) {
    std::string all;
    for (const std::string& file : corpus_files()) all += read_file(file) + "\n";
    const dialect_test::Run current = run(all, kCurrent);
    EXPECT_EQ(current.messages, 0);
    const dialect_test::Run base = run(all, kBase);
    EXPECT_GT(base.messages, 0);
}

}  // namespace
