// The trace gate: nothing is asked of the trace facility while TRACEFLAG is
// 0, QMTCRIT decides each line, and a line names its module and place. This
// executable provides its own QMTCRIT and QMTTRACE, which the library linked
// into it calls in place of the host stand-in's.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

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

// Rule and operand lines of the dispatcher, formatted, while capturing.
static bool capture = false;
static std::vector<std::string> dispatcher_lines;

extern "C" int QMTTRACE(const char* format, ...) {
    ++trace_calls;
    if (capture && TRACEFILENAME != nullptr && std::string(TRACEFILENAME) == "sqlnpacn") {
        char line[512];
        va_list args;
        va_start(args, format);
        vsnprintf(line, sizeof line, format, args);
        va_end(args);
        dispatcher_lines.push_back(line);
    }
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

// A host may switch tracing on from within a population call. The rules
// and shifts recorded but not yet performed at that moment are then traced
// as they are performed, so the dispatcher's lines from then on are exactly
// the last lines of a run traced throughout.
const char* const tables =
    "CREATE TABLE A.T1 (C1 INT NOT NULL, C2 CHAR(8) DEFAULT 'X', PRIMARY KEY (C1));\n"
    "CREATE INDEX A.I1 ON A.T1 (C2 DESC);\n"
    "CREATE VIEW A.V1 AS SELECT C1, C2 FROM A.T1 WHERE C1 > 3;\n"
    "CREATE TABLE A.T2 (D1 DECIMAL(9, 2), FOREIGN KEY (D1) REFERENCES A.T1);\n";

int calls_until_switch = 0;
int calls_seen = 0;

void switch_tracing_on(const char*, const ZebCallArg*, int, void*) {
    ++calls_seen;
    if (--calls_until_switch == 0) TRACEFLAG = 1;
}

std::vector<std::string> dispatcher_trace(int switch_at_call) {
    dispatcher_lines.clear();
    capture = true;
    crit_answer = 1;
    calls_until_switch = switch_at_call;
    calls_seen = 0;
    TRACEFLAG = switch_at_call == 0 ? 1 : 0;
    zebhost_set_call_observer(switch_tracing_on, nullptr);
    parse(tables);
    zebhost_set_call_observer(nullptr, nullptr);
    TRACEFLAG = 0;
    capture = false;
    return dispatcher_lines;
}

TEST(TraceGate, TracingSwitchedOnMidRunTracesWhatIsStillPending) {
    const std::vector<std::string> whole = dispatcher_trace(0);
    ASSERT_GT(whole.size(), 100u);
    const int calls = calls_seen;
    ASSERT_GT(calls, 4);
    for (int call : {1, 2, calls / 2, calls - 1, calls}) {
        SCOPED_TRACE("tracing switched on at population call " + std::to_string(call));
        std::vector<std::string> tail = dispatcher_trace(call);
        ASSERT_FALSE(tail.empty());
        ASSERT_LT(tail.size(), whole.size());
        EXPECT_EQ(std::vector<std::string>(whole.end() - tail.size(), whole.end()), tail);
    }
}

}  // namespace
