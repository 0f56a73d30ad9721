// The recovery on sources that are not DDL at all: for each kind of garbage
// (tests/unit/garbage_corpus.h: COBOL, a job stream, SQL-ish tokens, prose,
// identifiers, random bytes) a source of each requested size is parsed as a
// host does (entry(), no call sink, standard output to /dev/null), in a
// child process so that its peak memory is its own; then the file of
// unclosed parentheses, 400 copies of one line (15 KB), and the same nest
// of 200 lines before 20 KB of DDL with an error in every fifth statement
// (each later error searches the nest left open). Prints seconds,
// MB/s, the peak resident memory above the process's size before entry()
// per source byte, and the ratio of the largest size's time to the
// smallest's.
//
//   bench_garbage [megabytes ...]      default: 1 10
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_run.h"
#include "ddl_source.h"
#include "tests/unit/garbage_corpus.h"
#include "zebparse/zebparse.h"

namespace {

using Result = bench::RunResult;

std::string make_source(int kind, size_t bytes) {
    garbage::Random r(77 + static_cast<unsigned>(kind));
    std::string text;
    text.reserve(bytes + 4096);
    while (text.size() < bytes) text += garbage::stretch(kind, 200, r);
    text.resize(bytes);
    return text;
}

bool measure(const std::string& text, unsigned char run_dialect, Result* result) {
    char path[] = "/tmp/zebparse-garbage-XXXXXX.sql";
    int fd = mkstemps(path, 4);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    close(fd);
    bool ok = bench::run_child(path, false, run_dialect, result);
    unlink(path);
    return ok;
}

void print(const char* name, const char* dialect_name, size_t bytes, const Result& r) {
    double mb = bytes / 1e6;
    double above = (r.peak_kb - r.base_kb) * 1024.0 / bytes;
    printf("%-12s %-8s %8.2f MB %9.3f s %9.2f MB/s %8.2f B/byte\n", name, dialect_name, mb,
           r.seconds, mb / r.seconds, above);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(atof(argv[i]));
    if (sizes.empty()) sizes = {1, 10};
    for (unsigned char run_dialect = 0; run_dialect < 2; ++run_dialect) {
        const char* dialect_name = run_dialect ? "current" : "base";
        for (int kind = 0; kind < garbage::kParentheses; ++kind) {
            double first = 0, last = 0;
            for (double megabytes : sizes) {
                size_t bytes = static_cast<size_t>(megabytes * 1e6);
                Result r;
                if (!measure(make_source(kind, bytes), run_dialect, &r)) return 1;
                print(garbage::kind_name(kind), dialect_name, bytes, r);
                if (first == 0) first = r.seconds;
                last = r.seconds;
            }
            if (sizes.size() > 1) printf("%-12s %-8s time ratio largest/smallest %.2f\n",
                                         garbage::kind_name(kind), dialect_name, last / first);
        }
        std::string parentheses;
        for (int i = 0; i < 400; ++i) parentheses += "CREATE TABLE Q ((((((((((.NT (A INT);\n";
        Result r;
        if (!measure(parentheses, run_dialect, &r)) return 1;
        print("parentheses", dialect_name, parentheses.size(), r);
        std::string nest_then_ddl = parentheses.substr(0, parentheses.size() / 2) +
                                    bench::make_ddl(20000, 5, 7, run_dialect != 0).text;
        if (!measure(nest_then_ddl, run_dialect, &r)) return 1;
        print("nest+DDL", dialect_name, nest_then_ddl.size(), r);
    }
    return 0;
}
