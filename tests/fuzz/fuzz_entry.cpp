// Fuzz target: one run of entry() over arbitrary bytes, with the listing,
// ended the way a host ends it, with the host events registered by the
// catalogue (host/catalog), which is built from the run and written in its
// three forms. The first byte picks the code page (fuzz_input.h) and, by
// its top bit, the dialect: set, the current one.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "catalog.h"
#include "fuzz_input.h"
#include "zebhost.h"
#include "zebparse/zebparse.h"

static std::string source_name;
static FILE* nowhere = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The run's files go to a directory of this process, in memory where
    // the system has one.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/zebparse-fuzz-" + std::to_string(getpid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) abort();
    source_name = dir + "/input.sql";
    // The library prints its diagnostics on standard output; libFuzzer
    // reports on standard error.
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
    zebhost_set_call_sink(nullptr);
    zebhost_set_trace_sink(nullptr);
    zebhost_bind_linked_library();
    nowhere = fopen("/dev/null", "w");
    if (nowhere == nullptr) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dialect = size > 0 && (data[0] & 0x80) != 0 ? 1 : 0;
    fuzz_pick_codepage(data, size);
    FILE* f = fopen(source_name.c_str(), "wb");
    if (f == nullptr) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);

    list = 1;
    tokens = lexing = stats = xreflist = 0;
    catalog::Catalog catalogue;
    catalog::CatalogBuilder builder(catalogue);
    builder.attach();
    builder.run(source_name);
    builder.detach();
    builder.finish();
    catalog::write_json(nowhere, catalogue);
    catalog::write_text(nowhere, catalogue);
    catalog::write_dot(nowhere, catalogue);
    errfnd = wngfnd = 0;
    return 0;
}
