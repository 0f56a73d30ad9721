// The trace gate: nothing is asked of the trace facility while TRACEFLAG is
// 0, QMTCRIT decides each line, and a line names its module and place. This
// executable provides its own QMTCRIT and QMTTRACE, which the library linked
// into it calls in place of the host stand-in's.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>

#include <set>
#include <string>

#include "parse_text.h"
#include "zebhost.h"
#include "zebparse/trace.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

static int crit_calls = 0;
static int crit_answer = 1;
static int trace_calls = 0;
static std::set<std::string> modules;

extern "C" int QMTCRIT(void) {
    ++crit_calls;
    return crit_answer;
}

extern "C" int QMTTRACE(const char* format, ...) {
    (void)format;
    ++trace_calls;
    modules.insert(TRACEFILENAME != nullptr ? TRACEFILENAME : "");
    EXPECT_GT(TRACELINE, 0);
    return 0;
}

namespace {

void parse(const char* text) { parse_text(text); }

const char* const statement = "CREATE TABLE T (COL1 INT NOT NULL, PRIMARY KEY (COL1));";

TEST(TraceGate, TraceflagZeroAsksNothing) {
    TRACEFLAG = 0;
    crit_calls = trace_calls = 0;
    pTkn = nullptr;
    parse(statement);
    EXPECT_EQ(0, crit_calls);
    EXPECT_EQ(0, trace_calls);
    EXPECT_NE(nullptr, pTkn);  // still set for every rule
}

TEST(TraceGate, QmtcritDecidesEachLine) {
    TRACEFLAG = 1;
    crit_calls = trace_calls = 0;
    crit_answer = 0;
    parse(statement);
    EXPECT_GT(crit_calls, 0);
    EXPECT_EQ(0, trace_calls);

    crit_calls = trace_calls = 0;
    crit_answer = 1;
    modules.clear();
    parse(statement);
    EXPECT_EQ(crit_calls, trace_calls);
    EXPECT_EQ((std::set<std::string>{"sqlnplex", "sqlnpacn", "internal"}), modules);
    TRACEFLAG = 0;
}

}  // namespace
