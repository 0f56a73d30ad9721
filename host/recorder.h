/* Internals of the population recorder shared by its two halves: the call
 * lines (popgen_recorder.cpp) and the workspace dump written inside
 * initRDBTable (workspace_dump.cpp). */
#ifndef ZEBHOST_RECORDER_H
#define ZEBHOST_RECORDER_H

#include <stddef.h>
#include <stdio.h>
#include "zebhost.h"

/* Where call lines go; null: nowhere. */
FILE* recorder_sink();
/* What the recorder knows of the library (zebhost_bind_library). */
const ZebLibraryBinding* recorder_binding();

/* Writes text in double quotes: \" \\ and \xNN for bytes below 0x20 or above 0x7E. */
void recorder_write_string(FILE* out, const char* text, size_t length);
/* Writes c in single quotes with the same escapes. */
void recorder_write_char(FILE* out, char c);

/* Writes one line per workspace entry (all shelves but element 0). */
void recorder_dump_workspace(FILE* out);

#endif
