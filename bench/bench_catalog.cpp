// The catalogue's cost: the tool building and writing the JSON catalogue of
// a realistic DDL source (zebparse --catalog=json FILE) against a plain run
// that writes every population call (zebparse --calls=/dev/null FILE), both
// to /dev/null. Each is a process of its own, started in turn, and the best
// of several runs of each is compared.
//
//   bench_catalog [megabytes [runs]]     default: 10 MB, 7 runs of each
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ddl_source.h"

namespace {

// Wall time of one run of the tool with arguments, or a negative time when
// the run failed.
double timed_run(const std::string& arguments) {
    const std::string command = std::string("'") + ZEB_TOOL + "' " + arguments + " >/dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int rc = system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? atof(argv[1]) : 10;
    const int runs = argc > 2 ? atoi(argv[2]) : 7;
    if (megabytes <= 0 || runs <= 0) {
        fputs("usage: bench_catalog [megabytes [runs]]\n", stderr);
        return 2;
    }
    const bench::DdlSource source = bench::make_ddl(static_cast<size_t>(megabytes * 1e6));
    const std::string path = "/tmp/zebparse-bench-catalog-" + std::to_string(getpid()) + ".sql";
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr || fwrite(source.text.data(), 1, source.text.size(), f) != source.text.size()) {
        perror(path.c_str());
        return 1;
    }
    fclose(f);

    const std::string calls = "--calls=/dev/null '" + path + "'";
    const std::string catalogue = "--catalog=json '" + path + "'";
    double best_calls = 1e300, best_catalogue = 1e300;
    timed_run(calls);  // the source into the page cache
    for (int i = 0; i < runs; ++i) {
        double a = timed_run(calls), b = timed_run(catalogue);
        if (a < 0 || b < 0) {
            fprintf(stderr, "bench_catalog: a run of %s failed\n", ZEB_TOOL);
            remove(path.c_str());
            return 1;
        }
        best_calls = std::min(best_calls, a);
        best_catalogue = std::min(best_catalogue, b);
    }
    remove(path.c_str());

    printf("source: %.1f MB, %ld statements, %ld lines; best of %d runs of each\n",
           source.text.size() / 1e6, source.statements, source.lines, runs);
    printf("  --calls=/dev/null      %7.3f s\n", best_calls);
    printf("  --catalog=json         %7.3f s\n", best_catalogue);
    printf("  catalogue / calls      %7.3f\n", best_catalogue / best_calls);
    return 0;
}
