/* Controls of the host stand-ins, for the command-line tool and the tests:
 * where trace lines and population calls go, which code page the code-page
 * query reports, and how the recorder reaches the library it records. */
#ifndef ZEBHOST_ZEBHOST_H
#define ZEBHOST_ZEBHOST_H

#include <stdio.h>
#include "zebparse/export.h"
#include "zebparse/workspace.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Trace lines go to sink (null: nowhere); QMTCRIT answers 1. */
ZEBHOST_API void zebhost_set_trace_sink(FILE* sink);

/* Population calls go to sink as text lines (null: nowhere). */
ZEBHOST_API void zebhost_set_call_sink(FILE* sink);

/* One argument of a population call, as the observer sees it. */
typedef struct ZebCallArg {
    char kind;           /* 's' string, 'c' char, 'i' int, 'u' unsigned */
    const char* text;    /* 's': the bytes as passed (not NUL-terminated) */
    size_t length;       /* 's': number of bytes of text */
    long long number;    /* 'c', 'i', 'u': the value ('c' as an unsigned byte) */
} ZebCallArg;

/* Called once per population call, after its arguments are known and while
 * the call is still in progress (inside initRDBTable the workspace is live).
 * Independent of the text sink; null: no observer. */
typedef void (*ZebCallObserver)(const char* name, const ZebCallArg* args, int count,
                                void* context);
ZEBHOST_API void zebhost_set_call_observer(ZebCallObserver observer, void* context);

/* The code page the code-page query reports: 0 or 1252 single-byte, or one of
 * the double-byte code pages 932, 936, 949, 950. Returns 0 for any other. */
ZEBHOST_API int zebhost_set_codepage(int code_page);

/* Sets the lead-byte ranges directly: pairs (low, high), ended by 0, 0. */
ZEBHOST_API void zebhost_set_lead_bytes(unsigned max_char_size, const unsigned char* ranges,
                                        int range_bytes);

/* What the recorder reads of the library: its exported globals and the
 * operations a host uses to walk the workspace. */
typedef struct ZebLibraryBinding {
    int* processing_index;           /* ProcessingIndex */
    ANCHOR** anchor;                 /* anchor */
    char* name_string;               /* NameString */
    int (*get_string_name)(unsigned offset);
    char* (*shelf_peek)(SHELF_TAG* shelf, int index);
    int (*shelf_count)(SHELF_TAG* shelf);
} ZebLibraryBinding;

ZEBHOST_API void zebhost_bind_library(const ZebLibraryBinding* binding);

#ifdef __cplusplus
}
/* Binds the recorder to the library this program is linked with. */
inline void zebhost_bind_linked_library() {
    static const ZebLibraryBinding binding = {
        &ProcessingIndex, &anchor, NameString, GetStringName, ShelfPeekElement_,
        ShelfGetNumberOfNodes_};
    zebhost_bind_library(&binding);
}
#endif

#endif
