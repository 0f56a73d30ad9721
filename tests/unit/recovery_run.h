// One in-process run of the parser over a source, as the recovery tests
// need it: in either dialect, with the library's recovery or one put in its
// place, returning the population calls as the recorder writes them and the
// message records. What passes from one run to the next (the pending index
// and alias, the current qualified name) starts empty for every run.
#ifndef ZEBPARSE_TESTS_RECOVERY_RUN_H
#define ZEBPARSE_TESTS_RECOVERY_RUN_H

#include <stdio.h>

#include <string>
#include <vector>

#include "actions/current_actions.h"
#include "messages/messages.h"
#include "parser/recovery_internal.h"
#include "tables/dialect.h"
#include "tables/tables.h"
#include "test_files.h"
#include "zebhost.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace recovery_run {

struct Outcome {
    std::string calls;
    std::vector<ZpMessage> messages;
};

// recover: a recovery entry to put in the library's place, null for the
// library's own; release: what frees that entry's storage after the run.
inline Outcome run(const std::string& source, bool current, bool (*recover)() = nullptr,
                   void (*release)() = nullptr) {
    FILE* input = tmpfile();
    FILE* calls = tmpfile();
    fwrite(source.data(), 1, source.size(), input);
    rewind(input);
    zp_select_dialect(current ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
    zp_unmodelled_reset();
    zebhost_set_call_sink(calls);
    zr_recover_override = recover;
    ProcessingIndex = 0;
    TarzebPopGenTool::ProcessingAltName = 0;
    zebname[0] = zebcreator[0] = zebsystem[0] = 0;
    srcfile = input;
    msgcnt = 0;
    initlex();
    parser();
    exitlex();
    zr_recover_override = nullptr;
    if (release != nullptr) release();
    zebhost_set_call_sink(nullptr);
    srcfile = nullptr;
    if (anchor != nullptr) {
        DestroyAnchor();
        ResetTableGlobals();
    }
    zp_select_dialect(ZEB_DIALECT_BASE);
    Outcome outcome;
    for (int i = 0; i < msgcnt && i < ZP_MAX_MESSAGES; ++i) outcome.messages.push_back(zp_message(i));
    outcome.calls = test_files::read_stream(calls);
    fclose(calls);
    fclose(input);
    return outcome;
}

}  // namespace recovery_run

#endif
