/* Code-page information: the lead-byte ranges of the active ANSI code page.
 * On Windows this is the system's GetCPInfo; elsewhere the host stand-in
 * provides a function of the same shape whose answer a tool or test sets. */
#ifndef ZEBPARSE_CODEPAGE_H
#define ZEBPARSE_CODEPAGE_H

#include "zebparse/export.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#ifdef __cplusplus
extern "C" {
#endif

#define CP_ACP 0
#define MAX_LEADBYTES 12

typedef struct {
    unsigned MaxCharSize;                  /* 1 for a single-byte code page */
    unsigned char DefaultChar[2];
    unsigned char LeadByte[MAX_LEADBYTES]; /* (low, high) pairs, ended by 0, 0 */
} CPINFO;

/* Fills info for the code page; returns non-zero on success. */
ZEBHOST_API int GetCPInfo(unsigned code_page, CPINFO* info);

#ifdef __cplusplus
}
#endif
#endif

#endif
