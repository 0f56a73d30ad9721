// The recovery's searches against the reference search they replaced
// (tests/unit/reference): on a generated corpus of bad inputs, in both
// dialects, every message record and every population call must be the same,
// byte for byte. The listing and the diagnostics are printed from the
// records, so they are the same too.
//
// What the recovery does on purpose differently from the search it replaced
// stays out of the comparison: the repairs where a statement begins (under
// the current dialect, statement_starts.cpp) come before the search, in the
// recovery entry that both searches are called from, and the few mends
// inside the search (a statement keyword at the start of a line stays a
// keyword, the tokens a panic step drops are covered, a merge message
// starts at its first token) are made alike in the reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/garbage_corpus.h"
#include "tests/unit/recovery_run.h"
#include "tests/unit/reference/reference_recovery.h"

namespace {

using recovery_run::Outcome;

Outcome parse(const std::string& source, bool current, bool reference) {
    return reference ? recovery_run::run(source, current, zr_reference::recover, zr_reference::release)
                     : recovery_run::run(source, current);
}

bool same_record(const ZpMessage& a, const ZpMessage& b) {
    return a.start == b.start && a.end == b.end && a.name_index == b.name_index &&
           a.severity == b.severity && a.code == b.code && a.sequence == b.sequence &&
           a.length == b.length && a.start_position == b.start_position &&
           a.end_position == b.end_position && a.extent == b.extent && a.value == b.value;
}

// Inputs per kind and dialect: 7 kinds x 1430 = 10,010 inputs of up to 20
// tokens of garbage per stretch, each in both dialects.
enum { INPUTS_PER_KIND = 1430, MAX_STRETCH_TOKENS = 20, DEEP_INPUTS = 40, DEEP_MAX_LINES = 24 };

struct Case {
    int kind;
    bool current;
};

class RecoveryDifferential : public ::testing::TestWithParam<Case> {};

TEST_P(RecoveryDifferential, SameAsReference) {
    const Case c = GetParam();
    garbage::Random r(1000 + static_cast<unsigned>(c.kind));
    int differing = 0;
    for (int n = 0; n < INPUTS_PER_KIND && differing < 3; ++n) {
        std::string source = garbage::bad_input(c.kind, MAX_STRETCH_TOKENS, r);
        Outcome expected = parse(source, c.current, true);
        Outcome got = parse(source, c.current, false);
        bool same = expected.calls == got.calls && expected.messages.size() == got.messages.size();
        for (size_t i = 0; same && i < got.messages.size(); ++i)
            same = same_record(expected.messages[i], got.messages[i]);
        if (!same) {
            ++differing;
            ADD_FAILURE() << "input " << n << " differs from the reference ("
                          << expected.messages.size() << " messages against "
                          << got.messages.size() << "):\n" << source
                          << "\n-- reference calls:\n" << expected.calls << "-- calls:\n" << got.calls;
        }
    }
}

// Deep stacks: statement after statement of unclosed parentheses, which
// leave their parentheses on the stack, so that the results kept from one
// recovery to the next for the unchanged part of the stack are used: the
// barren regions, the ranges and the paths found.
TEST(RecoveryDifferentialDeep, SameAsReference) {
    garbage::Random r(77);
    for (int n = 0; n < DEEP_INPUTS; ++n) {
        const int lines = 2 + static_cast<int>(r.next(DEEP_MAX_LINES - 1));
        std::string source;
        if (r.next(2) == 0) source += garbage::clean_statement(r);
        // A word before them makes the base read a joined table, in whose
        // query the rest nests; its completion lies at the bottom.
        if (r.next(2) == 0) source += "REATE ";
        if (r.next(2) == 0) {
            // One line again and again: the same buffer at every recovery.
            const std::string line = garbage::stretch(garbage::kParentheses, 1, r);
            for (int l = 0; l < lines; ++l) source += line;
        } else {
            source += garbage::stretch(garbage::kParentheses, 16 * lines, r);
        }
        if (r.next(2) == 0) source += garbage::clean_statement(r);
        for (bool current : {false, true}) {
            Outcome expected = parse(source, current, true);
            Outcome got = parse(source, current, false);
            bool same = expected.calls == got.calls && expected.messages.size() == got.messages.size();
            for (size_t i = 0; same && i < got.messages.size(); ++i)
                same = same_record(expected.messages[i], got.messages[i]);
            ASSERT_TRUE(same) << "input " << n << (current ? " (current)" : " (base)")
                              << " differs from the reference:\n" << source;
        }
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (int dialect = 0; dialect < 2; ++dialect)
        for (int kind = 0; kind < garbage::kKinds; ++kind) all.push_back({kind, dialect == 1});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Corpus, RecoveryDifferential, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(garbage::kind_name(info.param.kind)) +
                                    (info.param.current ? "_current" : "_base");
                         });

}  // namespace
