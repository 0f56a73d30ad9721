/* The library's heap: every block the library allocates with the C
 * allocator goes through these, so that a test can make one allocation fail
 * and watch the library cope. Without an armed hook they are the C
 * allocator's functions and nothing else.
 *
 * What a failed allocation does, by owner:
 * - reader buffers: "No more space", ParserException 12;
 * - parser stacks, token ring and the recovery's first pool block, at the
 *   start or when growing: "No more space", the parse stops, the run goes on
 *   to its diagnostics and summary; deferred-action storage and further pool
 *   blocks: "No more space", ParserException 12; the recovery's copy of the
 *   scopes falls back to the shared arrays;
 * - token copies of the value stack and every workspace block (anchor,
 *   string table, shelves): "No more space", ParserException 12, so that no
 *   entry is silently lost; the shelf operations themselves return null;
 * - the diagnostics pass's string areas: the area is asked for again at the
 *   next line copy, a range whose copy cannot be had shows an empty line;
 * - C++ containers (message texts, names, query texts): std::bad_alloc
 *   reaches the host.
 * After an exception the host calls cleanup_parser(), which frees the rest. */
#ifndef ZEBPARSE_SUPPORT_MEMORY_H
#define ZEBPARSE_SUPPORT_MEMORY_H

#include <stddef.h>
#include <string.h>

void* zp_malloc(size_t bytes);
void* zp_calloc(size_t count, size_t size);
/* Like realloc: on failure the block is left as it was. */
void* zp_realloc(void* block, size_t bytes);
void zp_free(void* block);

/* For storage the run cannot do without: prints "No more space" on standard
 * output and ends the run with ParserException 12. */
[[noreturn]] void zp_out_of_space();
/* Only the message, for storage whose owner stops on its own (the parser's
 * stacks: the parse stops, the run goes on). */
void zp_report_out_of_space();

/* Grows an array of `count` elements to `new_count`, the new ones zeroed;
 * false, the array as it was, when storage runs out. */
template <typename T>
bool zp_grow_zeroed(T*& array, size_t count, size_t new_count) {
    T* grown = static_cast<T*>(zp_realloc(array, new_count * sizeof(T)));
    if (grown == nullptr) return false;
    memset(static_cast<void*>(grown + count), 0, (new_count - count) * sizeof(T));
    array = grown;
    return true;
}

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
