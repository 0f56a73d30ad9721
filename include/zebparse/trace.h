/* The host's trace facility. The library only calls it; the host (here the
 * zebhost stand-in) owns the variables and decides where lines go. */
#ifndef ZEBPARSE_TRACE_H
#define ZEBPARSE_TRACE_H

#include "zebparse/export.h"

#ifdef __cplusplus
extern "C" {
#endif

ZEBHOST_API extern int TRACEFLAG;       /* non-zero: tracing wanted */
ZEBHOST_API extern int TRACELINE;       /* source line of the trace point */
ZEBHOST_API extern char* TRACEFILENAME; /* module of the trace point */
ZEBHOST_API int QMTCRIT(void);          /* non-zero: a line may be written now */
ZEBHOST_API int QMTTRACE(const char* format, ...);  /* writes one trace line */

#ifdef __cplusplus
}
#endif

#endif
