// Closing what the tool writes: each output is flushed and closed with its
// status checked, so that a write the system refused (a full disk) is named
// with its reason instead of being lost without a word.
#ifndef ZEBPARSE_CLI_OUTPUT_H
#define ZEBPARSE_CLI_OUTPUT_H

#include <stdio.h>

// Flushes stream before the tool writes elsewhere, so that the outputs keep
// their order; the reason of a failed write is kept for close_output.
void flush_output(FILE* stream);

// Flushes and closes stream. When a write to it failed, at any time since it
// was opened, says so on standard error ("zebparse: cannot write 'NAME':
// REASON"; a null name is standard output) and returns false.
bool close_output(FILE* stream, const char* name);

#endif
