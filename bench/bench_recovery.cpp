// Cost of the error recovery: for each kind of error, a source of many
// statements that all carry it is parsed, and the time per repaired error is
// the difference to the same source without the errors, divided by their
// number. Population calls go to no sink; nothing is printed by the library.
//
//   bench_recovery [statements]      default: 20000
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "zebhost.h"
#include "zebparse/zebparse.h"

namespace {

struct Kind {
    const char* name;
    const char* faulty;  // one statement with the error
    const char* clean;   // the same statement without it
};

const Kind kinds[] = {
    {"keyword as identifier", "CREATE TABLE T (A INT, KEY INT);", "CREATE TABLE T (A INT, K INT);"},
    {"insertion", "CREATE TABLE T (A INT NOT NULL B CHAR(7));",
     "CREATE TABLE T (A INT NOT NULL, B CHAR(7));"},
    {"deletion", "CREATE TABLE T (X INT); ;", "CREATE TABLE T (X INT);"},
    {"substitution", "SELCT A FROM T;", "SELECT A FROM T;"},
    {"merge", "CREATE TABLE T (C TIME STAMP);", "CREATE TABLE T (C TIMESTAMP);"},
    {"scope", "SELECT SUBSTRING(A FROM 1 FOR 2 FROM T;", "SELECT SUBSTRING(A FROM 1 FOR 2) FROM T;"},
    {"sequence deletion", "CREATE TABLE T (X INT))));", "CREATE TABLE T (X INT);"},
    {"sequence replaced", "CREATE TABLE T (X INT, , , , Y INT);", "CREATE TABLE T (X INT, Y INT);"},
};

double parse_seconds(const std::string& path) {
    srcfile = fopen(path.c_str(), "r");
    msgcnt = 0;
    auto start = std::chrono::steady_clock::now();
    initlex();
    parser();
    exitlex();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fclose(srcfile);
    srcfile = nullptr;
    return seconds;
}

double timed(const std::string& statement, long count, const std::string& path) {
    std::string text;
    for (long i = 0; i < count; ++i) text += statement + "\n";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        double s = parse_seconds(path);
        if (s < best) best = s;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    long count = argc > 1 ? atol(argv[1]) : 20000;
    zebhost_set_call_sink(nullptr);
    zebhost_set_trace_sink(nullptr);
    zebhost_bind_linked_library();
    std::string path = "/tmp/bench_recovery_" + std::to_string(getpid()) + ".sql";
    printf("%-22s %10s %10s %14s\n", "error", "clean s", "faulty s", "us per error");
    for (const Kind& kind : kinds) {
        double clean = timed(kind.clean, count, path);
        double faulty = timed(kind.faulty, count, path);
        printf("%-22s %10.3f %10.3f %14.1f\n", kind.name, clean, faulty,
               (faulty - clean) * 1e6 / count);
    }
    remove(path.c_str());
    return 0;
}
