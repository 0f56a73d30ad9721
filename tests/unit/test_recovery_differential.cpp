// The recovery's searches against the reference search they replaced
// (tests/unit/reference): on a generated corpus of bad inputs, in both
// dialects, every message record and every population call must be the same,
// byte for byte. The listing and the diagnostics are printed from the
// records, so they are the same too.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "actions/current_actions.h"
#include "lexer/scanner.h"
#include "messages/messages.h"
#include "parser/recovery_internal.h"
#include "parser/tables.h"
#include "tests/unit/garbage_corpus.h"
#include "tests/unit/reference/reference_recovery.h"
#include "zebhost.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace {

struct Outcome {
    std::string calls;
    std::vector<ZpMessage> messages;
};

std::string read_all(FILE* f) {
    std::string text;
    rewind(f);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

Outcome parse(const std::string& source, bool current, bool reference) {
    FILE* input = tmpfile();
    FILE* calls = tmpfile();
    fwrite(source.data(), 1, source.size(), input);
    rewind(input);
    zp_select_tables(current ? zp_current_tables : zp_base_tables);
    zp_scanner_select_dialect(current);
    zp_unmodelled_reset();
    zebhost_set_call_sink(calls);
    zr_recover_override = reference ? zr_reference::recover : nullptr;
    // What passes from one run to the next starts alike for both searches.
    ProcessingIndex = 0;
    TarzebPopGenTool::ProcessingAltName = 0;
    zebname[0] = zebcreator[0] = zebsystem[0] = 0;
    srcfile = input;
    msgcnt = 0;
    initlex();
    parser();
    exitlex();
    zr_recover_override = nullptr;
    zr_reference::release();
    zebhost_set_call_sink(nullptr);
    srcfile = nullptr;
    if (anchor != nullptr) {
        DestroyAnchor();
        ResetTableGlobals();
    }
    zp_select_tables(zp_base_tables);
    zp_scanner_select_dialect(false);
    Outcome outcome;
    for (int i = 0; i < msgcnt; ++i) outcome.messages.push_back(zp_message(i));
    outcome.calls = read_all(calls);
    fclose(calls);
    fclose(input);
    return outcome;
}

bool same_record(const ZpMessage& a, const ZpMessage& b) {
    return a.start == b.start && a.end == b.end && a.name_index == b.name_index &&
           a.severity == b.severity && a.code == b.code && a.sequence == b.sequence &&
           a.length == b.length && a.start_position == b.start_position &&
           a.end_position == b.end_position && a.extent == b.extent && a.value == b.value;
}

// Inputs per kind and dialect: 7 kinds x 1500 = 10,500 inputs, each in both
// dialects.
enum { INPUTS_PER_KIND = 1500, MAX_STRETCH_TOKENS = 30 };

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
