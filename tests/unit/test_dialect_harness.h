// Runs a source text through the library under either dialect (its tables
// and its scanner), as entry() does between opening the source and printing
// the messages, and keeps what
// the run produced: the messages, the population calls (with the workspace
// dumped at each hand-over) and, when asked, the trace.
#ifndef ZEBPARSE_TESTS_DIALECT_HARNESS_H
#define ZEBPARSE_TESTS_DIALECT_HARNESS_H

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "actions/current_actions.h"
#include "tables/dialect.h"
#include "tables/tables.h"
#include "test_files.h"
#include "zebhost.h"
#include "zebparse/trace.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace dialect_test {

enum Dialect { kBase = 0, kCurrent = 1 };

struct Run {
    int messages = 0;
    std::string calls;
    std::string trace;
};

inline Run run(const std::string& source, Dialect which, bool traced = false) {
    FILE* input = tmpfile();
    FILE* calls = tmpfile();
    FILE* trace = traced ? tmpfile() : nullptr;
    fwrite(source.data(), 1, source.size(), input);
    rewind(input);
    zp_select_dialect(which == kCurrent ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
    zp_unmodelled_reset();
    zebhost_bind_linked_library();
    zebhost_set_call_sink(calls);
    zebhost_set_trace_sink(trace);
    TRACEFLAG = traced ? 1 : 0;
    srcfile = input;
    msgcnt = 0;
    initlex();
    parser();
    exitlex();
    TRACEFLAG = 0;
    zebhost_set_trace_sink(nullptr);
    zebhost_set_call_sink(nullptr);
    srcfile = nullptr;
    if (anchor != nullptr) {
        DestroyAnchor();
        ResetTableGlobals();
    }
    zp_select_dialect(ZEB_DIALECT_BASE);
    Run result;
    result.messages = msgcnt;
    result.calls = test_files::read_stream(calls);
    if (trace != nullptr) {
        result.trace = test_files::read_stream(trace);
        fclose(trace);
    }
    fclose(calls);
    fclose(input);
    ProcessingIndex = 0;
    return result;
}

// Every occurrence of `from` in text replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace dialect_test

#endif
