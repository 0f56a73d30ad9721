// One run of the library in a child process, as a host makes it (entry(),
// tracing off, population calls to no sink, standard output to /dev/null),
// so that its peak memory is its own; the child reports through a pipe.
#ifndef ZEBPARSE_BENCH_CHILD_RUN_H
#define ZEBPARSE_BENCH_CHILD_RUN_H

#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "zebhost.h"
#include "zebparse/zebparse.h"

namespace bench {

struct RunResult {
    double seconds;
    long peak_kb;  // the child's peak resident size
    long base_kb;  // its resident size before entry()
    int tokens;
};

inline long current_rss_kb() {
    FILE* f = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f != nullptr) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs entry() on path; false when the child could not report.
inline bool run_child(const char* path, bool lex_only, unsigned char run_dialect, RunResult* result) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
        zebhost_set_call_sink(nullptr);
        zebhost_set_trace_sink(nullptr);
        zebhost_bind_linked_library();
        lexing = lex_only ? 1 : 0;
        dialect = run_dialect;
        fn = const_cast<char*>(path);
        RunResult r;
        r.base_kb = current_rss_kb();
        auto start = std::chrono::steady_clock::now();
        try {
            entry();
        } catch (const ParserException&) {
            cleanup_parser();
        }
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        r.peak_kb = usage.ru_maxrss;
        r.tokens = num_tok;
        if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    bool ok = read(fds[0], result, sizeof *result) == static_cast<ssize_t>(sizeof *result);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench

#endif
