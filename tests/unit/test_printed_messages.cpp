// zeb_printed_messages: what the diagnostics pass printed, in printed order,
// with positions, severity, code and text; absorbed messages left out; the
// list emptied when a run starts and when a pass begins.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "test_files.h"
#include "zebparse/zebparse.h"

namespace {

uint32_t at(unsigned line, unsigned column) { return line << 8 | column; }

void record(unsigned char code, uint32_t start, uint32_t end, short length) {
    Token_ token{};
    token.location = end;
    token.length = length;
    errmsg(ZEB_SEVERITY_ERROR, code, 0, start, &token);
}

// The pass over the recorded messages and the source text, as entry() runs
// it; returns what it printed on standard output.
std::string pass(const std::string& source, bool with_listing) {
    FILE* in = tmpfile();
    fwrite(source.data(), 1, source.size(), in);
    rewind(in);
    FILE* listing = tmpfile();
    srcfile = in;
    list = with_listing ? 1 : 0;
    lisfile = with_listing ? listing : nullptr;
    curline = 3;
    errcnt = wngcnt = 0;
    FILE* captured = tmpfile();
    fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(fileno(captured), fileno(stdout));
    prntmsg();
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string out = test_files::read_stream(captured);
    fclose(captured);
    fclose(listing);
    fclose(in);
    srcfile = nullptr;
    lisfile = nullptr;
    list = 0;
    return out;
}

const char kSource[] = "SELECT A B C D FROM T;\nSELECT 2 3 FROM T;\n";

TEST(PrintedMessages, WhatThePassPrintedInPrintedOrder) {
    msgcnt = 0;
    record(ZEB_MSG_DELETED, at(2, 10), at(2, 10), 1);  // single, line 2
    record(ZEB_MSG_DELETED, at(1, 10), at(1, 14), 1);  // range B C D, line 1
    record(ZEB_MSG_DELETED, at(1, 10), at(1, 10), 1);  // absorbed at the range's start
    const std::string out = pass(kSource, false);

    int count = -1;
    const ZebPrintedMessage* m = zeb_printed_messages(&count);
    ASSERT_EQ(count, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[0].range, 1);
    EXPECT_EQ(m[0].line, 1u);
    EXPECT_EQ(m[0].column, 10u);
    EXPECT_EQ(m[0].end_line, 1u);
    EXPECT_EQ(m[0].end_column, 14u);
    EXPECT_STREQ(m[0].text, "*** Syntax Error: Unexpected input discarded");
    EXPECT_EQ(m[1].range, 0);
    EXPECT_EQ(m[1].line, 2u);
    EXPECT_EQ(m[1].column, 10u);
    EXPECT_EQ(m[1].end_column, 10u);
    EXPECT_EQ(m[1].code, ZEB_MSG_DELETED);
    EXPECT_EQ(m[1].severity, ZEB_SEVERITY_ERROR);
    EXPECT_STREQ(m[1].text, "*** Syntax Error: Unexpected symbol ignored");
    // Each text as printed, in this order; the counts agree.
    const size_t first = out.find(std::string("\n") + m[0].text);
    const size_t second = out.find(std::string("\n") + m[1].text);
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(errcnt, count);
}

// What entry() prints goes nowhere; its outcome is not what is tested here.
void run_quietly(const char* path) {
    fflush(stdout);
    const int saved = dup(fileno(stdout));
    FILE* sink = fopen("/dev/null", "w");
    dup2(fileno(sink), fileno(stdout));
    fn = const_cast<char*>(path);
    try {
        entry();
    } catch (const ParserException&) {
        cleanup_parser();
    }
    errfnd = wngfnd = 0;
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    fclose(sink);
}

TEST(PrintedMessages, EmptiedByARunAndByAPass) {
    msgcnt = 0;
    record(ZEB_MSG_DELETED, at(2, 10), at(2, 10), 1);
    pass(kSource, false);
    int count = 0;
    zeb_printed_messages(&count);
    ASSERT_EQ(count, 1);

    msgcnt = 0;  // a run with a listing and no message
    pass(kSource, true);
    EXPECT_EQ(zeb_printed_messages(&count), nullptr);
    EXPECT_EQ(count, 0);

    // Runs through entry(): one with a message, then one without a pass.
    char broken[] = "/tmp/zebparse-printed-XXXXXX.sql";
    char clean[] = "/tmp/zebparse-printed-XXXXXX.sql";
    for (char* name : {broken, clean}) close(mkstemps(name, 4));
    FILE* f = fopen(broken, "w");
    fputs("CREATE TABLE T (A INT,, B INT);\n", f);
    fclose(f);
    f = fopen(clean, "w");
    fputs("CREATE TABLE T (A INT);\n", f);
    fclose(f);
    run_quietly(broken);
    zeb_printed_messages(&count);
    EXPECT_EQ(count, 1);
    run_quietly(clean);
    EXPECT_EQ(zeb_printed_messages(&count), nullptr);
    EXPECT_EQ(count, 0);
    unlink(broken);
    unlink(clean);
}

}  // namespace
