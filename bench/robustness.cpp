// Robustness of the error recovery, in two modes (fixed seeds; each source
// parsed in a child process with its population calls recorded).
//
// Edits: takes correct sources, makes one single-token edit at a random
// place (delete a token, insert a random token, replace one, swap two
// neighbours), and reports
//   - runs and crashes (a child that did not exit normally),
//   - runs that recorded no message,
//   - the share of runs in which every statement after the broken one
//     yields the same population calls as in the clean source.
//
// Stretches: puts a stretch of 1 to 200 tokens of garbage (asterisk boxes,
// parentheses, operators, keywords, an unterminated string) between two
// statements, after the last one or at the very end of the file, and reports
// the share of runs in which every statement outside the stretch yields the
// same calls as in the clean source.
//
//   robustness [runs-per-file=500] FILE.sql ...
//   robustness --stretches [runs-per-kind-and-length=2] FILE.sql ...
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

int edits_mode(int runs_per_file, int first_file, int argc, char** argv) {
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

// ---------------------------------------------------------------------------
// Stretches of garbage.

unsigned long long stretch_seed = 20261225;

size_t stretch_random(size_t bound) {
    stretch_seed = stretch_seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>((stretch_seed >> 33) % bound);
}

const char* const kStretchKinds[] = {"asterisks", "parentheses", "operators", "keywords",
                                     "unterminated string"};
enum { STRETCH_KINDS = 5 };

const char* const kKeywords[] = {
#define KW(text, terminal) #text,
#include "lexer/keywords.def"
#undef KW
};

// About `tokens` tokens of the kind, starting and ending with a line feed.
std::string make_stretch(int kind, int tokens) {
    std::string text = "\n";
    switch (kind) {
    case 0: {  // comment boxes of a job stream: rules of asterisks, framed lines
        int width = 10 + static_cast<int>(stretch_random(61));
        int n = 0;
        while (n < tokens) {
            int rule = tokens - n < width ? tokens - n : width;
            text += std::string(static_cast<size_t>(rule), '*') + "\n";
            n += rule;
            if (n + 3 <= tokens) {
                text += "* step " + std::to_string(n) + " *\n";
                n += 4;
            }
        }
        break;
    }
    case 1:  // stray closing parentheses, or a mixed nest
        for (int n = 0; n < tokens; ++n)
            text += (stretch_random(3) == 0 ? "( " : ") ");
        break;
    case 2: {
        static const char* const operators[] = {"=", "+", "-", "/", "<", ">", "<>", "<=",
                                                ">=", "||", ",", ".", ":", "*", "?"};
        for (int n = 0; n < tokens; ++n)
            text += std::string(operators[stretch_random(sizeof operators / sizeof *operators)]) + " ";
        break;
    }
    case 3:
        for (int n = 0; n < tokens; ++n)
            text += std::string(kKeywords[stretch_random(sizeof kKeywords / sizeof *kKeywords)]) + " ";
        break;
    default:  // a quote that finds its partner only in a later literal, if any
        text += "'";
        for (int n = 1; n < tokens; ++n) text += "word" + std::to_string(n) + " ";
        break;
    }
    return text + "\n";
}

int stretches_mode(int runs_per_length, int first_file, int argc, char** argv) {
    const char* edited_path = "/tmp/zebparse-robust-stretch.sql";
    long total = 0, crashes = 0, kept = 0;
    long per_kind[STRETCH_KINDS] = {}, per_kind_kept[STRETCH_KINDS] = {};
    for (int f = first_file; f < argc; ++f) {
        std::string clean = read_file(argv[f]);
        std::vector<Span> spans = token_spans(argv[f]);
        Outcome reference = run(argv[f]);
        if (reference.crashed || reference.messages != 0 || spans.size() < 4) {
            fprintf(stderr, "%s: not a clean source\n", argv[f]);
            return 1;
        }
        // Insertion points: after every statement's semicolon, and the very
        // end of the file. ends[s] is the offset after statement s.
        std::vector<size_t> ends;
        for (const Span& span : spans)
            if (span.end == span.start + 1 && clean[span.start] == ';') ends.push_back(span.end);
        std::vector<size_t> points = ends;
        if (points.empty() || points.back() != clean.size()) points.push_back(clean.size());
        // A lone quote pairs with the next quote of the file and changes how
        // everything after it is read: it is garbage only where no quote follows.
        std::vector<size_t> quote_free_points;
        size_t last_quote = clean.find_last_of('\'');
        for (size_t p : points)
            if (last_quote == std::string::npos || p > last_quote) quote_free_points.push_back(p);
        size_t statements = reference.statements.size();
        for (int kind = 0; kind < STRETCH_KINDS; ++kind)
            for (int length = 1; length <= 200; ++length)
                for (int r = 0; r < runs_per_length; ++r) {
                    const std::vector<size_t>& where = kind == 4 ? quote_free_points : points;
                    size_t at = where[stretch_random(where.size())];
                    std::string stretch = make_stretch(kind, length);
                    std::string text = clean.substr(0, at) + stretch + clean.substr(at);
                    write_file(edited_path, text);
                    // How far the stretch reaches lexically: a quote runs on
                    // to the next one, which may lie in a later literal.
                    size_t reach = at + stretch.size();
                    for (const Span& span : token_spans(edited_path))
                        if (span.start < at + stretch.size() && span.end > reach) reach = span.end;
                    reach -= stretch.size();  // back in the clean source's offsets
                    size_t before = 0;         // statements ending at or before `at`
                    while (before < ends.size() && ends[before] <= at) ++before;
                    size_t after = 0;          // statements starting after the reach
                    for (size_t s = ends.size(); s-- > before;) {
                        size_t start = s == 0 ? 0 : ends[s - 1];
                        if (start < reach) break;
                        ++after;
                    }
                    Outcome outcome = run(edited_path);
                    ++total;
                    ++per_kind[kind];
                    if (outcome.crashed) {
                        ++crashes;
                        fprintf(stderr, "crash: %s, %s of %d tokens at %zu\n", argv[f],
                                kStretchKinds[kind], length, at);
                        continue;
                    }
                    size_t got = outcome.statements.size();
                    bool same = before + after <= statements && got >= before + after;
                    for (size_t s = 0; same && s < before; ++s)
                        same = outcome.statements[s] == reference.statements[s];
                    for (size_t s = 1; same && s <= after; ++s)
                        same = outcome.statements[got - s] == reference.statements[statements - s];
                    if (same) {
                        ++kept;
                        ++per_kind_kept[kind];
                    } else if (const char* keep = getenv("ZEB_ROBUSTNESS_KEEP")) {
                        // The source of each run that lost a statement, for a closer look.
                        std::string kept_path = std::string(keep) + "/stretch-" +
                                                std::to_string(total) + ".sql";
                        write_file(kept_path.c_str(), text);
                        fprintf(stderr, "%s: %s of %d tokens at offset %zu\n", kept_path.c_str(),
                                kStretchKinds[kind], length, at);
                    }
                }
    }
    unlink(edited_path);
    printf("runs %ld, crashes %ld\n", total, crashes);
    printf("every statement outside the stretch unchanged: %ld of %ld (%.1f%%)\n", kept, total,
           total ? 100.0 * kept / total : 0.0);
    for (int k = 0; k < STRETCH_KINDS; ++k)
        printf("  %-20s %5ld runs, %5.1f%% unchanged\n", kStretchKinds[k], per_kind[k],
               per_kind[k] ? 100.0 * per_kind_kept[k] / per_kind[k] : 0.0);
    return crashes == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool stretches = argc > 1 && strcmp(argv[1], "--stretches") == 0;
    if (stretches) ++first;
    int runs = stretches ? 2 : 500;
    if (first < argc && argv[first][0] >= '0' && argv[first][0] <= '9') runs = atoi(argv[first++]);
    if (first >= argc) {
        fprintf(stderr, "usage: robustness [runs-per-file] FILE.sql ...\n"
                        "       robustness --stretches [runs-per-kind-and-length] FILE.sql ...\n");
        return 2;
    }
    return stretches ? stretches_mode(runs, first, argc, argv) : edits_mode(runs, first, argc, argv);
}
