// The host's trace facility, as a stand-in: each line goes to one sink as
// "<TRACEFILENAME>(<TRACELINE>): <text>", with a line end added only where the
// formatted text lacks one.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "zebhost.h"
#include "zebparse/trace.h"

int TRACEFLAG = 0;
int TRACELINE = 0;
char* TRACEFILENAME = nullptr;

static FILE* trace_sink = stderr;

void zebhost_set_trace_sink(FILE* sink) { trace_sink = sink; }

int QMTCRIT(void) { return 1; }

int QMTTRACE(const char* format, ...) {
    if (trace_sink == nullptr) return 0;
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    char* text = small;
    if (length < 0) {
        va_end(again);
        return 0;
    }
    if (static_cast<size_t>(length) >= sizeof small) {
        text = new char[length + 1];
        vsnprintf(text, length + 1, format, again);
    }
    va_end(again);
    fprintf(trace_sink, "%s(%d): %s", TRACEFILENAME ? TRACEFILENAME : "", TRACELINE, text);
    if (length == 0 || text[length - 1] != '\n') fputc('\n', trace_sink);
    if (text != small) delete[] text;
    return 0;
}
