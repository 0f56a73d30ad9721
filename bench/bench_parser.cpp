// Parser throughput and memory: generates realistic DDL of each requested
// size, writes it to a file and runs the library on it as a host does
// (entry(), tracing off, population calls to no sink), lexing only and full
// parse, clean and with one error every 20 lines; then the current dialect
// on the same clean source and on the same schema in current forms, beside
// the base. Each run is a child process, so its peak memory is its own.
//
//   bench_parser [megabytes ...]      default: 1 10 100
//   bench_parser --write=FILE MB [ERRORS_EVERY [current]]
//                                     writes the source only (in current
//                                     forms with "current"), for profiling
//                                     the tool on the same text
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_run.h"
#include "ddl_source.h"
#include "zebparse/zebparse.h"

namespace {

using Result = bench::RunResult;

// The source in a file of its own; false when it cannot be written.
bool write_source(const bench::DdlSource& source, char* path) {
    int fd = mkstemps(path, 4);
    bool ok = fd >= 0 && write(fd, source.text.data(), source.text.size()) ==
                             static_cast<ssize_t>(source.text.size());
    if (fd >= 0) close(fd);
    if (!ok) fprintf(stderr, "cannot write %s\n", path);
    return ok;
}

// Small sources finish in milliseconds: more runs for a stable best.
int runs_for(double megabytes) { return megabytes >= 50 ? 1 : megabytes >= 5 ? 3 : 9; }

// The fastest of `runs` runs; false when one failed.
bool best_of(int runs, const char* path, bool lex_only, unsigned char run_dialect, Result* best) {
    *best = {1e30, 0, 0, 0};
    for (int run = 0; run < runs; ++run) {
        Result r;
        if (!bench::run_child(path, lex_only, run_dialect, &r)) {
            fprintf(stderr, "run failed\n");
            return false;
        }
        if (r.seconds < best->seconds) *best = r;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && strncmp(argv[1], "--write=", 8) == 0) {
        bench::DdlSource source = bench::make_ddl(static_cast<size_t>(atof(argv[2]) * 1e6),
                                                  argc > 3 ? atoi(argv[3]) : 0, 7,
                                                  argc > 4 && strcmp(argv[4], "current") == 0);
        FILE* out = fopen(argv[1] + 8, "wb");
        if (out == nullptr ||
            fwrite(source.text.data(), 1, source.text.size(), out) != source.text.size() ||
            fclose(out) != 0) {
            fprintf(stderr, "cannot write %s\n", argv[1] + 8);
            return 1;
        }
        printf("%zu bytes, %ld statements, %ld lines\n", source.text.size(), source.statements,
               source.lines);
        return 0;
    }
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(atof(argv[i]));
    if (sizes.empty()) sizes = {1, 10, 100};

    printf("%-8s %-6s %-7s %10s %9s %12s %10s %10s\n", "size", "errors", "mode", "MB/s",
           "seconds", "statements/s", "peak MB", "B/token");
    fflush(stdout);
    for (double megabytes : sizes) {
        for (int errors_every : {0, 20}) {
            bench::DdlSource source = bench::make_ddl(static_cast<size_t>(megabytes * 1e6),
                                                      errors_every);
            char path[] = "/tmp/zebparse-bench-XXXXXX.sql";
            if (!write_source(source, path)) return 1;
            double mb = source.text.size() / 1e6;
            // One untimed run first: the first child on a new source was
            // always the slowest, whatever its mode.
            Result warm_up;
            if (!best_of(1, path, true, 0, &warm_up)) return 1;
            for (bool lex_only : {true, false}) {
                Result best;
                if (!best_of(runs_for(megabytes), path, lex_only, 0, &best)) return 1;
                double used_bytes = (best.peak_kb - best.base_kb) * 1024.0;
                printf("%-8.1f %-6s %-7s %10.1f %9.3f %12.0f %10.1f %10.1f\n", mb,
                       errors_every ? "1/20" : "none", lex_only ? "lex" : "parse",
                       mb / best.seconds, best.seconds, source.statements / best.seconds,
                       best.peak_kb / 1024.0, used_bytes / (best.tokens > 0 ? best.tokens : 1));
                fflush(stdout);
            }
            unlink(path);
        }
    }
    {
        // The current dialect: the same clean source, and the same schema
        // written in current forms, each beside the base parse of the clean
        // source, whose speed the dialect is to keep within 10%.
        printf("\n%-8s %-26s %10s %9s %12s %10s %10s\n", "size", "source, dialect", "MB/s",
               "seconds", "statements/s", "peak MB", "vs base");
        fflush(stdout);  // before the children, which would print it again
        for (double megabytes : sizes) {
            double base_seconds = 0;
            for (int variant = 0; variant < 3; ++variant) {
                bool current_forms = variant == 2;
                unsigned char run_dialect = variant == 0 ? 0 : 1;
                bench::DdlSource source = bench::make_ddl(static_cast<size_t>(megabytes * 1e6), 0,
                                                          7, current_forms);
                char path[] = "/tmp/zebparse-bench-XXXXXX.sql";
                if (!write_source(source, path)) return 1;
                double mb = source.text.size() / 1e6;
                Result warm_up, best;
                if (!best_of(1, path, false, run_dialect, &warm_up) ||
                    !best_of(runs_for(megabytes), path, false, run_dialect, &best))
                    return 1;
                if (variant == 0) base_seconds = best.seconds / mb;
                static const char* const names[] = {"clean, base", "clean, current",
                                                    "current forms, current"};
                printf("%-8.1f %-26s %10.1f %9.3f %12.0f %10.1f %9.2fx\n", mb, names[variant],
                       mb / best.seconds, best.seconds, source.statements / best.seconds,
                       best.peak_kb / 1024.0, (best.seconds / mb) / base_seconds);
                fflush(stdout);
                unlink(path);
            }
        }
    }
    return 0;
}
