// Robustness of the error recovery: takes correct sources, makes one
// single-token edit at a random place (delete a token, insert a random token,
// replace one, swap two neighbours; fixed seed), parses each edited source in
// a child process and reports
//   - runs and crashes (a child that did not exit normally),
//   - runs that recorded no message,
//   - the share of runs in which every statement after the broken one
//     yields the same population calls as in the clean source.
//
//   robustness [runs-per-file=500] FILE.sql ...
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "actions/dispatch.h"
#include "lexer/source.h"
#include "zebhost.h"
#include "zebparse/zebparse.h"

namespace {

struct Span {
    size_t start, end;
};

std::string read_file(const char* path) {
    std::string text;
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

void write_file(const char* path, const std::string& text) {
    FILE* f = fopen(path, "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Source spans of the tokens of a file, end of input excluded.
std::vector<Span> token_spans(const char* path) {
    std::vector<Span> spans;
    srcfile = fopen(path, "r");
    initlex();
    Token_ token{};
    token.next = &token;
    const char* base = zp_source_begin();
    for (;;) {
        sqlnp_gettok(&token);
        if (token.kind == 534) break;
        const char* start = zp_token_source_start(&token);
        spans.push_back({static_cast<size_t>(start - base),
                         static_cast<size_t>(zp_token_source_end(&token) - base)});
    }
    exitlex();
    fclose(srcfile);
    srcfile = nullptr;
    return spans;
}

FILE* marker_sink = nullptr;

// Statement ends become marker lines among the calls.
void mark_statement_ends(int rule, const Token_*) {
    if (rule == 1188 || rule == 1189) fputs("--\n", marker_sink);
}

struct Outcome {
    bool crashed = false;
    int messages = 0;
    std::vector<std::string> statements;  // the calls of each statement
};

Outcome run(const char* path) {
    Outcome outcome;
    char calls_path[] = "/tmp/zebparse-robust-calls-XXXXXX";
    int fd = mkstemp(calls_path);
    close(fd);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) exit(1);
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
        marker_sink = fopen(calls_path, "w");
        zebhost_set_call_sink(marker_sink);
        zebhost_bind_linked_library();
        zp_set_action_observer(mark_statement_ends);
        fn = const_cast<char*>(path);
        int recorded = 0;
        try {
            entry();
        } catch (const ParserException&) {
            cleanup_parser();
        }
        recorded = errcnt + wngcnt;  // messages printed
        fclose(marker_sink);
        if (write(pipe_fds[1], &recorded, sizeof recorded) != sizeof recorded) _exit(4);
        _exit(0);
    }
    close(pipe_fds[1]);
    int recorded = 0;
    bool reported = read(pipe_fds[0], &recorded, sizeof recorded) == sizeof recorded;
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.crashed = !reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    outcome.messages = recorded;
    std::string calls = read_file(calls_path);
    unlink(calls_path);
    std::string current;
    size_t at = 0;
    while (at < calls.size()) {
        size_t eol = calls.find('\n', at);
        if (eol == std::string::npos) eol = calls.size();
        std::string line = calls.substr(at, eol - at);
        at = eol + 1;
        if (line == "--") {
            outcome.statements.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    int first_file = 1;
    int runs_per_file = 500;
    if (argc > 1 && argv[1][0] >= '0' && argv[1][0] <= '9') {
        runs_per_file = atoi(argv[1]);
        first_file = 2;
    }
    if (first_file >= argc) {
        fprintf(stderr, "usage: robustness [runs-per-file] FILE.sql ...\n");
        return 2;
    }
    unsigned long long seed = 20261222;
    auto random = [&seed](size_t bound) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>((seed >> 33) % bound);
    };
    const char* edit_names[] = {"delete", "insert", "replace", "swap"};
    long total = 0, crashes = 0, silent = 0, recovered = 0;
    long per_edit[4] = {}, per_edit_recovered[4] = {};
    for (int f = first_file; f < argc; ++f) {
        std::string clean = read_file(argv[f]);
        std::vector<Span> spans = token_spans(argv[f]);
        Outcome reference = run(argv[f]);
        if (reference.crashed || reference.messages != 0 || spans.size() < 4) {
            fprintf(stderr, "%s: not a clean source\n", argv[f]);
            return 1;
        }
        const char* edited_path = "/tmp/zebparse-robust-edited.sql";
        for (int i = 0; i < runs_per_file; ++i) {
            int edit = static_cast<int>(random(4));
            size_t k = random(spans.size() - 1);
            const Span& a = spans[k];
            const Span& b = spans[k + 1];
            std::string text = clean;
            const Span& pick = spans[random(spans.size())];
            std::string pool = clean.substr(pick.start, pick.end - pick.start);
            switch (edit) {
            case 0: text.erase(a.start, a.end - a.start); break;
            case 1: text.insert(a.start, pool + " "); break;
            case 2: text.replace(a.start, a.end - a.start, pool); break;
            default:
                text = clean.substr(0, a.start) + clean.substr(b.start, b.end - b.start) +
                       clean.substr(a.end, b.start - a.end) +
                       clean.substr(a.start, a.end - a.start) + clean.substr(b.end);
                break;
            }
            if (text == clean) continue;  // an edit that changed nothing
            // The statement the edit lies in: the number of ";" before it.
            size_t broken = 0;
            for (size_t t = 0; t < k; ++t)
                if (clean[spans[t].start] == ';') ++broken;
            write_file(edited_path, text);
            Outcome outcome = run(edited_path);
            ++total;
            ++per_edit[edit];
            if (outcome.crashed) {
                ++crashes;
                fprintf(stderr, "crash: %s, %s of token %zu\n", argv[f], edit_names[edit], k);
                continue;
            }
            if (outcome.messages == 0) ++silent;
            // Statements after the broken one, counted from the end.
            size_t after = reference.statements.size() > broken + 1
                               ? reference.statements.size() - broken - 1
                               : 0;
            bool same = outcome.statements.size() >= after;
            for (size_t s = 1; same && s <= after; ++s)
                same = outcome.statements[outcome.statements.size() - s] ==
                       reference.statements[reference.statements.size() - s];
            if (!same && getenv("ZEB_ROBUSTNESS_SHOW") != nullptr) {
                fprintf(stderr, "== %s of token %zu (statement %zu), %d messages, %zu/%zu statements\n",
                        edit_names[edit], k, broken, outcome.messages, outcome.statements.size(),
                        reference.statements.size());
                for (size_t s = 1; s <= after && s <= outcome.statements.size(); ++s)
                    if (outcome.statements[outcome.statements.size() - s] !=
                        reference.statements[reference.statements.size() - s]) {
                        fprintf(stderr, "-- clean:\n%s-- edited:\n%s",
                                reference.statements[reference.statements.size() - s].c_str(),
                                outcome.statements[outcome.statements.size() - s].c_str());
                        break;
                    }
            }
            if (same) {
                ++recovered;
                ++per_edit_recovered[edit];
            }
        }
        unlink(edited_path);
    }
    printf("runs %ld, crashes %ld, runs with no message %ld\n", total, crashes, silent);
    printf("every later statement unchanged: %ld of %ld (%.1f%%)\n", recovered, total,
           total ? 100.0 * recovered / total : 0.0);
    for (int e = 0; e < 4; ++e)
        printf("  %-8s %5ld runs, %5.1f%% unchanged after the broken statement\n", edit_names[e],
               per_edit[e], per_edit[e] ? 100.0 * per_edit_recovered[e] / per_edit[e] : 0.0);
    return crashes == 0 ? 0 : 1;
}
