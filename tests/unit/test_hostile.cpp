// Hostile and broken sources: empty, NUL bytes, random bytes, a directory,
// an unreadable file, names at the length of the name buffers, sources that
// grow or shrink while they are read, and (with ZEB_BIG_TESTS=1) a 1 GB
// stream of comments. Each run must end with a clear result and leave
// nothing behind.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "test_hostile_harness.h"

namespace {

using hostile::Outcome;
namespace fs = std::filesystem;

class Hostile : public hostile::RunDir {
protected:
    // A run over a source that is no DDL: a result of its own kind, the
    // summary, and a bounded number of messages.
    void expect_clean_parse(const Outcome& o) {
        EXPECT_TRUE(o.severity == 0 || o.severity == 12) << o.severity;
        EXPECT_TRUE(hostile::contains(o.out, "Parsing completed with")) << o.out.substr(0, 400);
        EXPECT_LE(hostile::printed_messages(o.out), 1024);
        expect_released();
    }
};

std::string random_bytes(unsigned seed, size_t size, bool with_nul) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(with_nul ? 0 : 1, 255);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(byte(gen));
    return s;
}

struct ByteCase {
    const char* name;
    std::string bytes;
    int lexing_severity;  // the scanner alone: its result is fixed
};

TEST_F(Hostile, BrokenBytesEndCleanlyInBothModes) {
    const ByteCase cases[] = {
        {"empty", "", 0},
        {"only NUL bytes", std::string(4096, '\0'), 0},
        {"NUL after a statement", std::string("CREATE TABLE T (C INT);\0\0\0garbage~", 35), 12},
        {"line feeds only", std::string(10000, '\n'), 0},
        {"illegal bytes only", std::string(3000, '~'), 12},
        {"unterminated string", "CREATE TABLE T (C CHAR(1) DEFAULT 'abc", 0},
        {"unterminated delimited identifier", "CREATE TABLE \"T", 0},
        {"unterminated comment", "CREATE TABLE T /* never closed", 0},
        {"high bytes", std::string(5000, '\xff'), 12},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        lexing = 0;
        expect_clean_parse(run_text(c.bytes));
        lexing = 1;
        Outcome o = run_text(c.bytes);
        EXPECT_EQ(o.severity, c.lexing_severity);
        EXPECT_LE(hostile::printed_messages(o.out), 1024);
        expect_released();
    }
}

// The parse of random bytes is mostly error recovery, which is slow per byte;
// a few KiB already reach the message limit.
TEST_F(Hostile, RandomBytes) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        for (bool with_nul : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (with_nul ? " with NUL" : ""));
            lexing = 0;
            expect_clean_parse(run_text(random_bytes(seed, 6 * 1024, with_nul)));
            lexing = 1;
            Outcome o = run_text(random_bytes(seed, 256 * 1024, with_nul));
            EXPECT_TRUE(o.severity == 0 || o.severity == 12);
            expect_released();
        }
    }
}

// Random printable DDL-ish words: gets much further into the grammar and the
// recovery than random bytes, which mostly stop at the scanner.
TEST_F(Hostile, RandomTokens) {
    static const char* const words[] = {
        "CREATE", "TABLE", "INDEX", "VIEW", "ON", "(", ")", ",", ";", "T", "C", "INT",
        "CHAR", "(10)", "NOT", "NULL", "PRIMARY", "KEY", "FOREIGN", "REFERENCES", "AS",
        "SELECT", "*", "FROM", "WHERE", "=", "'x'", "1", "\"Q\"", ".", "IN", "DATABASE",
        "TABLESPACE", "CHECK", "DEFAULT", "UNIQUE", "COMMENT", "IS", "LABEL", "SET",
        "CURRENT", "SQLID", "ALIAS", "FOR", "DISTINCT", "TYPE", "\n", "--c\n", "\t"};
    const size_t n = sizeof words / sizeof words[0];
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 gen(seed);
        std::string text;
        for (int i = 0; i < 1500; ++i) {
            text += words[gen() % n];
            text += ' ';
        }
        expect_clean_parse(run_text(text));
    }
}

TEST_F(Hostile, DirectoryAsSourceCannotBeOpened) {
    fs::create_directory("dir.sql");
    for (const char* name : {"dir", "dir.sql"}) {
        SCOPED_TRACE(name);
        Outcome o = run(name);
        EXPECT_EQ(o.severity, 16);
        EXPECT_EQ(o.err, "*** Cannot open file dir.sql: is a directory\n");
        EXPECT_FALSE(hostile::contains(o.out, "Parsing completed"));
        EXPECT_FALSE(hostile::contains(o.out, "No more space"));  // no buffer sized to a lie
        expect_released();
    }
}

TEST_F(Hostile, UnreadableSourceCannotBeOpened) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    write("locked.sql", "CREATE TABLE T (C INT);\n");
    chmod("locked.sql", 0);
    Outcome o = run("locked.sql");
    EXPECT_EQ(o.severity, 16);
    EXPECT_EQ(o.err, "*** Cannot open file locked.sql\n");
    expect_released();
}

// A file that opens but cannot be read, for root too: reading a process's
// memory at offset 0 fails.
TEST_F(Hostile, SourceThatOpensButCannotBeRead) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    fs::create_symlink("/proc/self/mem", "mem.sql");
    Outcome o = run("mem.sql");
    EXPECT_EQ(o.severity, 12);
    EXPECT_EQ(o.err, "");
    EXPECT_FALSE(hostile::contains(o.out, "Parsing completed"));
    expect_released();
}

TEST_F(Hostile, NoNameAtAll) {
    fn = nullptr;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int severity = 0;
    try {
        entry();
    } catch (const ParserException& e) {
        severity = e.severity;
        cleanup_parser();
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "*** Cannot open file .sql\n");
    EXPECT_EQ(severity, 16);
    expect_released();
}

// The name buffers hold 127 characters and the NUL; ".sql" is appended to a
// name without extension, the base name gets ".tok" and ".lis".
TEST_F(Hostile, NamesAtTheLengthOfTheNameBuffers) {
    struct NameCase {
        size_t stem;           // characters before the extension
        const char* extension;  // as given in fn
        bool fits;
    };
    const NameCase cases[] = {
        {123, ".sql", true},   // 127 characters
        {124, ".sql", false},  // 128
        {123, "", true},       // 123 + ".sql"
        {124, "", false},      // 124 + ".sql" = 128
        {119, ".sqlx", true},  // 124, the base of 119 + ".lis" fits
        {200, "", false},
    };
    for (const NameCase& c : cases) {
        std::string name = std::string(c.stem, 'n') + c.extension;
        SCOPED_TRACE(std::to_string(name.size()) + " characters");
        std::string source = *c.extension ? name : name + ".sql";
        write(source, "CREATE TABLE T (C INT);\n");
        tokens = list = 1;
        Outcome o = run(name);
        tokens = list = 0;
        if (c.fits) {
            EXPECT_EQ(o.severity, 0) << o.err;
            std::string base = std::string(c.stem, 'n');
            EXPECT_TRUE(fs::exists(base + ".tok"));
            EXPECT_TRUE(fs::exists(base + ".lis"));
        } else {
            EXPECT_EQ(o.severity, 16);
            EXPECT_TRUE(hostile::contains(o.err, "too long")) << o.err;
        }
        expect_released();
    }
}

// The size a file reports is only a hint: a /proc file reports 0 and has
// text, a sysfs file reports a page and has a line.
TEST_F(Hostile, SourcesWhoseSizeIsNotTheirLength) {
    struct LinkCase {
        const char* target;
        const char* what;
    };
    const LinkCase cases[] = {
        {"/proc/self/status", "longer than it reports"},
        {"/sys/kernel/mm/transparent_hugepage/enabled", "shorter than it reports"},
        {"/proc/self/maps", "changes while it is read"},
    };
    for (const LinkCase& c : cases) {
        if (!fs::exists(c.target)) continue;
        SCOPED_TRACE(c.what);
        fs::remove("link.sql");
        fs::create_symlink(c.target, "link.sql");
        lexing = 1;
        Outcome o = run("link.sql");
        lexing = 0;
        EXPECT_TRUE(o.severity == 0 || o.severity == 12);
        EXPECT_GT(curline, 1u);  // the text was read, not just the size
        expect_released();
    }
}

// A pipe has no size at all and its writer delivers the text in pieces while
// the reader reads: every statement must still arrive.
TEST_F(Hostile, SourceGrowingWhileReadThroughAPipe) {
    ASSERT_EQ(mkfifo("pipe.sql", 0600), 0);
    const int tables = 4000;
    std::string text;
    for (int i = 1; i <= tables; ++i)
        text += "CREATE TABLE S.T" + std::to_string(i) + " (A INTEGER NOT NULL, B CHAR(10));\n";
    std::thread writer([&] {
        int fd = open("pipe.sql", O_WRONLY);
        if (fd < 0) return;
        for (size_t at = 0; at < text.size();) {
            size_t piece = std::min<size_t>(7001, text.size() - at);
            ssize_t n = ::write(fd, text.data() + at, piece);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
            if (at % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(fd);
    });
    int seen = 0;
    zebhost_set_call_observer(
        [](const char* name, const ZebCallArg*, int, void* context) {
            if (strcmp(name, "initRDBTable") == 0) ++*static_cast<int*>(context);
        },
        &seen);
    Outcome o = run("pipe.sql");
    writer.join();
    EXPECT_EQ(o.severity, 0) << o.out.substr(0, 600);
    EXPECT_EQ(seen, tables);
    EXPECT_EQ(curline, static_cast<unsigned>(tables + 1));
    expect_released();
}

// 1 GB of comments through a pipe, so that nothing of that size is written
// to disk. Set ZEB_BIG_TESTS=1 to run it.
TEST_F(Hostile, GigabyteOfCommentsThroughAPipe) {
    const char* big = getenv("ZEB_BIG_TESTS");
    if (big == nullptr || strcmp(big, "1") != 0) GTEST_SKIP() << "set ZEB_BIG_TESTS=1";
    ASSERT_EQ(mkfifo("comments.sql", 0600), 0);
    const size_t total = size_t{1} << 30;
    std::string line = "-- " + std::string(96, 'c') + "\n";  // 100 bytes
    std::string chunk;
    while (chunk.size() + line.size() <= (1u << 20)) chunk += line;
    const size_t lines_per_chunk = chunk.size() / line.size();
    size_t written_lines = 0;
    std::thread writer([&] {
        int fd = open("comments.sql", O_WRONLY);
        if (fd < 0) return;
        size_t sent = 0;
        while (sent + chunk.size() <= total) {
            for (size_t at = 0; at < chunk.size();) {
                ssize_t n = ::write(fd, chunk.data() + at, chunk.size() - at);
                if (n <= 0) {
                    close(fd);
                    return;
                }
                at += static_cast<size_t>(n);
            }
            sent += chunk.size();
            written_lines += lines_per_chunk;
        }
        const char tail[] = "CREATE TABLE T (C INT);\n";
        if (::write(fd, tail, sizeof tail - 1) > 0) ++written_lines;
        close(fd);
    });
    auto started = std::chrono::steady_clock::now();
    Outcome o = run("comments.sql");
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    writer.join();
    EXPECT_EQ(o.severity, 0) << o.out.substr(0, 600);
    EXPECT_EQ(curline, written_lines + 1);
    expect_released();
    RecordProperty("seconds", std::to_string(seconds));
    printf("1 GB of comments: %.1f s, %u lines\n", seconds, curline - 1);
}

// Inputs that once broke the library, found by the fuzz targets: each must
// run to a result of its own, parsed and scanned.
TEST_F(Hostile, FuzzRegressions) {
    const fs::path dir = fs::path(ZEB_SOURCE_DIR) / "tests" / "fuzz" / "regressions";
    int cases = 0;
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
            SCOPED_TRACE(entry.path().filename().string());
            ++cases;
            fs::copy_file(entry.path(), "case.sql", fs::copy_options::overwrite_existing);
            for (unsigned char mode : {0, 1}) {
                lexing = mode;
                Outcome o = run("case.sql");
                EXPECT_TRUE(o.severity == 0 || o.severity == 12) << o.severity;
                expect_released();
            }
            lexing = 0;
        }
    }
    if (cases == 0) GTEST_SKIP() << "no regression inputs";
}

}  // namespace
