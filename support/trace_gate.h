/* The one trace gate of the library. A trace point costs a load and a branch
 * while TRACEFLAG is 0: QMTCRIT is asked only when tracing is wanted, and its
 * answer is kept in the calling module's gate variable. */
#ifndef ZEBPARSE_TRACE_GATE_H
#define ZEBPARSE_TRACE_GATE_H

#include "zebparse/trace.h"

#define ZEB_TRACE_AT(gate, module, line, ...)                   \
    do {                                                        \
        if (__builtin_expect(TRACEFLAG != 0, 0)) {              \
            (gate) = QMTCRIT();                                 \
            if ((gate) != 0) {                                  \
                TRACELINE = (line);                             \
                TRACEFILENAME = const_cast<char*>(module);      \
                QMTTRACE(__VA_ARGS__);                          \
            }                                                   \
        }                                                       \
    } while (0)

/* The usual form: the trace point's own source line. */
#define ZEB_TRACE(gate, module, ...) ZEB_TRACE_AT(gate, module, __LINE__, __VA_ARGS__)

#endif
