/* Controls of the host stand-ins, for the command-line tool, the tests and
 * hosts that record: where trace lines and population calls go, which code
 * page the code-page query reports, and how the recorder reaches the library
 * it records.
 *
 * The recorder is a library of its own and cannot link to the parser library
 * (which calls it), so it reaches the library's globals through a binding
 * the host program makes. Without it PopIndex_Create cannot set
 * ProcessingIndex and the library never makes its PopIndex_LinkTable call;
 * so in C++ the two ways of watching calls, zebhost_set_call_sink and
 * zebhost_set_call_observer, bind the linked library themselves. */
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

/* A code page the code-page query knows. */
typedef struct ZebCodePage {
    int number;                      /* 0: single-byte, the default */
    unsigned max_char_size;          /* 1 single-byte, 2 double-byte */
    const unsigned char* lead_bytes; /* (low, high) pairs, ended by 0, 0; null for none */
    int lead_byte_count;             /* bytes of lead_bytes */
} ZebCodePage;

/* The code pages the query knows, the single-byte ones first, and their
 * number in count; the same list on every system. */
ZEBHOST_API const ZebCodePage* zebhost_codepages(int* count);

/* The code page the code-page query reports: one of zebhost_codepages().
 * Returns 0 for any other, and always on Windows, where the system answers. */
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

/* Binds the recorder to a library (null: to none, and PopIndex_Create then
 * only records). The setters below bind as well. */
ZEBHOST_API void zebhost_bind_library(const ZebLibraryBinding* binding);

/* Population calls go to sink as text lines (null: nowhere), and the
 * recorder is bound to library (null: stays bound as it is). A sink while
 * no library is bound is refused: the program stops with a message on
 * standard error. */
ZEBHOST_API void zebhost_set_call_sink_of(const ZebLibraryBinding* library, FILE* sink);

/* Each population call goes to observer (null: to none), and the recorder is
 * bound to library. An observer without a library is refused like a sink. */
ZEBHOST_API void zebhost_set_call_observer_of(const ZebLibraryBinding* library,
                                              ZebCallObserver observer, void* context);

#ifdef __cplusplus
}

/* The library this program is linked with, as the recorder reads it. */
inline const ZebLibraryBinding* zebhost_linked_library() {
    static const ZebLibraryBinding binding = {
        &ProcessingIndex, &anchor, NameString, GetStringName, ShelfPeekElement_,
        ShelfGetNumberOfNodes_};
    return &binding;
}

/* Binds the recorder to the library this program is linked with. */
inline void zebhost_bind_linked_library() { zebhost_bind_library(zebhost_linked_library()); }

/* Population calls go to sink as text lines (null: nowhere). */
inline void zebhost_set_call_sink(FILE* sink) {
    zebhost_set_call_sink_of(zebhost_linked_library(), sink);
}

/* Each population call goes to observer as well (null: no observer). */
inline void zebhost_set_call_observer(ZebCallObserver observer, void* context) {
    zebhost_set_call_observer_of(zebhost_linked_library(), observer, context);
}
#endif

#endif
