/* The library's heap: every block the library allocates with the C
 * allocator goes through these, so that a test can make one allocation fail
 * and watch the library cope. Without an armed hook they are the C
 * allocator's functions and nothing else. */
#ifndef ZEBPARSE_SUPPORT_MEMORY_H
#define ZEBPARSE_SUPPORT_MEMORY_H

#include <stddef.h>

void* zp_malloc(size_t bytes);
void* zp_calloc(size_t count, size_t size);
/* Like realloc: on failure the block is left as it was. */
void* zp_realloc(void* block, size_t bytes);
void zp_free(void* block);

/* For storage the run cannot do without: prints "No more space" on standard
 * output and ends the run with ParserException 12. */
[[noreturn]] void zp_out_of_space();

/* Test hook: the n-th allocation counted from now fails (n >= 1); the ones
 * after it succeed again. 0 disarms the hook. */
void zp_fail_allocation_after(long n);
/* Counts one allocation against the hook; true when it is the one to fail.
 * A test executable's replacement of operator new calls it too, so that the
 * library's C++ containers fail in the same sequence. */
bool zp_allocation_fails();
/* Allocations counted since the hook was last armed, and whether the armed
 * failure has happened. */
long zp_allocations_counted();
bool zp_allocation_failure_injected();

#endif
