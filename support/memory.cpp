// The allocation layer and its failure hook.
#include "support/memory.h"

#include <stdio.h>
#include <stdlib.h>

#include "zebparse/zebparse.h"

// Puts a countdown to one forced failure in front of the C allocator. While it is armed, each
// allocating wrapper counts one call; freeing does not count.
static long fail_at = 0;  // 0: disarmed
static long counted = 0;
static bool injected = false;

void zp_fail_allocation_after(long n) {
    fail_at = n > 0 ? n : 0;
    counted = 0;
    injected = false;
}

// Armed with 3, the first two calls pass, the third fails, and the fourth passes because the count
// is beyond fail_at.
bool zp_allocation_fails() {
    if (fail_at == 0) return false;
    if (++counted != fail_at) return false;
    injected = true;
    return true;
}

long zp_allocations_counted() { return counted; }
bool zp_allocation_failure_injected() { return injected; }

void* zp_malloc(size_t bytes) { return zp_allocation_fails() ? nullptr : malloc(bytes); }

void* zp_calloc(size_t count, size_t size) {
    return zp_allocation_fails() ? nullptr : calloc(count, size);
}

// An injected failure skips realloc, so the old block stays valid.
void* zp_realloc(void* block, size_t bytes) {
    return zp_allocation_fails() ? nullptr : realloc(block, bytes);
}

void zp_free(void* block) { free(block); }

void zp_report_out_of_space() {
    fputs("No more space\n", stdout);
    fflush(stdout);
}

// The message is flushed before the exception unwinds.
void zp_out_of_space() {
    zp_report_out_of_space();
    throw ParserException(ZEB_OUTCOME_ERRORS);
}
