// What the tests share to read back what a run wrote: a whole file, a
// stream from its start, and what a host sink (the trace, the population
// calls) received while a capture lived.
#ifndef ZEBPARSE_TESTS_TEST_FILES_H
#define ZEBPARSE_TESTS_TEST_FILES_H

#include <stdio.h>

#include <string>

#include "zebhost.h"
#include "zebparse/trace.h"

namespace test_files {

// Everything written to the stream, from its start.
inline std::string read_stream(FILE* stream) {
    std::string text;
    fflush(stream);
    rewind(stream);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
    return text;
}

// The bytes of the file; empty when it cannot be opened.
inline std::string read_file(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string();
    std::string text = read_stream(file);
    fclose(file);
    return text;
}

// Collects what goes to a host sink (zebhost_set_trace_sink,
// zebhost_set_call_sink) while it lives.
class Capture {
public:
    explicit Capture(void (*set_sink)(FILE*)) : set_sink_(set_sink), file_(tmpfile()) {
        set_sink_(file_);
    }
    ~Capture() {
        set_sink_(nullptr);
        if (file_ != nullptr) fclose(file_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::string text() { return file_ != nullptr ? read_stream(file_) : std::string(); }

private:
    void (*set_sink_)(FILE*);
    FILE* file_;
};

// The trace lines written while it lives: TRACEFLAG is set meanwhile.
class TraceCapture : public Capture {
public:
    TraceCapture() : Capture(zebhost_set_trace_sink) { TRACEFLAG = 1; }
    ~TraceCapture() { TRACEFLAG = 0; }
    // The lines so far, tracing stopped.
    std::string stop() {
        TRACEFLAG = 0;
        return text();
    }
};

}  // namespace test_files

#endif
