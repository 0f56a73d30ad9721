#include "output.h"

#include <errno.h>
#include <string.h>

#include <string>

namespace {

// The reason of the first failed flush of each stream: a failed flush
// empties the buffer, so a later one has nothing left to fail on.
struct Failure {
    FILE* stream;
    int reason;
};
Failure failures[4];
int failure_count = 0;

int flush(FILE* stream) {
    errno = 0;
    if (fflush(stream) == 0) return 0;
    int reason = errno != 0 ? errno : EIO;
    for (int i = 0; i < failure_count; ++i)
        if (failures[i].stream == stream) return failures[i].reason;
    if (failure_count < 4) failures[failure_count++] = Failure{stream, reason};
    return reason;
}

int first_failure(FILE* stream) {
    for (int i = 0; i < failure_count; ++i)
        if (failures[i].stream == stream) return failures[i].reason;
    return 0;
}

}  // namespace

void flush_output(FILE* stream) { flush(stream); }

bool close_output(FILE* stream, const char* name) {
    int reason = first_failure(stream);
    if (reason == 0) reason = flush(stream);
    bool failed = reason != 0 || ferror(stream) != 0;
    errno = 0;
    if (fclose(stream) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    if (failed) {
        const std::string shown =
            name != nullptr ? "'" + std::string(name) + "'" : std::string("standard output");
        // Without a reason: a write failed inside the library's printing,
        // which empties the buffer, and nothing was written after it.
        fprintf(stderr, "zebparse: cannot write %s: %s\n", shown.c_str(),
                reason != 0 ? strerror(reason) : "write error");
    }
    return !failed;
}
