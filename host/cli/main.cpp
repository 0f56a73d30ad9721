// zebparse: runs the parser library on one source file, the way a host does,
// and shows what the library prints, the population calls and the trace.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "json_calls.h"
#include "zebhost.h"
#include "zebparse/codepage.h"
#include "zebparse/trace.h"
#include "zebparse/zebparse.h"

static const char usage[] =
    "usage: zebparse [--list] [--tokens] [--xref] [--stats] [--lex] [--trace[=FILE]]"
    " [--calls[=FILE]] [--codepage N] FILE\n";

static const char help[] =
    "Parses the SQL DDL source FILE (FILE.sql when FILE has no extension).\n"
    "  --list           write the listing FILE.lis\n"
    "  --tokens         create the token file FILE.tok\n"
    "  --xref           print the cross reference\n"
    "  --stats          print line and token counts\n"
    "  --lex            scan only, do not parse\n"
    "  --trace[=FILE]   trace reductions and semantic steps (default: standard error)\n"
    "  --calls[=FILE]   show the population calls (default: standard output)\n"
    "  --format=json    --calls writes JSON Lines (default: --format=text)\n"
    "  --dialect=current  the DDL of current Zeb releases (default: --dialect=base,\n"
    "                   the language of the base grammar)\n"
    "  --codepage N     double-byte lead bytes of code page 932, 936, 949 or 950\n"
    "  --help, --version\n"
    "Exit status: 0, or the severity of the run (4 warnings, 12 errors, 16 a file\n"
    "cannot be opened), 2 for bad arguments.\n";

static int bad_arguments(const char* why) {
    fprintf(stderr, "zebparse: %s\n%s", why, usage);
    return 2;
}

#if defined(_WIN32)
/* Windows answers for its own active ANSI code page, which a program cannot
 * change: --codepage only confirms it. */
static const char* select_codepage(long page) {
    if (page != 0 && page != 1252 && page != 932 && page != 936 && page != 949 && page != 950)
        return "unknown code page";
    CPINFO info;
    bool single_byte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    bool active = page == 0 || page == 1252 ? single_byte : GetACP() == static_cast<UINT>(page);
    return active ? nullptr : "code page is not the active ANSI code page";
}
#else
static const char* select_codepage(long page) {
    return zebhost_set_codepage(static_cast<int>(page)) ? nullptr : "unknown code page";
}
#endif

static bool option_with_file(const char* arg, const char* name, const char** file) {
    size_t n = strlen(name);
    if (strncmp(arg, name, n) != 0) return false;
    if (arg[n] == '\0') {
        *file = nullptr;
        return true;
    }
    if (arg[n] == '=' && arg[n + 1] != '\0') {
        *file = arg + n + 1;
        return true;
    }
    return false;
}

int main(int argc, char** argv) {
    char* source = nullptr;
    const char* trace_file = nullptr;
    const char* calls_file = nullptr;
    bool trace = false, calls = false, json = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* file = nullptr;
        if (strcmp(arg, "--help") == 0) {
            fputs(usage, stdout);
            fputs(help, stdout);
            return 0;
        } else if (strcmp(arg, "--version") == 0) {
            printf("zebparse 0.1\n");
            return 0;
        } else if (strcmp(arg, "--list") == 0) {
            list = 1;
        } else if (strcmp(arg, "--tokens") == 0) {
            tokens = 1;
        } else if (strcmp(arg, "--xref") == 0) {
            xreflist = 1;
        } else if (strcmp(arg, "--stats") == 0) {
            stats = 1;
        } else if (strcmp(arg, "--lex") == 0) {
            lexing = 1;
        } else if (option_with_file(arg, "--trace", &file)) {
            trace = true;
            trace_file = file;
        } else if (option_with_file(arg, "--calls", &file)) {
            calls = true;
            calls_file = file;
        } else if (strncmp(arg, "--format=", 9) == 0) {
            if (strcmp(arg + 9, "json") == 0) {
                json = true;
            } else if (strcmp(arg + 9, "text") == 0) {
                json = false;
            } else {
                return bad_arguments("unknown format");
            }
        } else if (strncmp(arg, "--dialect=", 10) == 0) {
            if (strcmp(arg + 10, "current") == 0) {
                dialect = 1;
            } else if (strcmp(arg + 10, "base") == 0) {
                dialect = 0;
            } else {
                return bad_arguments("unknown dialect");
            }
        } else if (strcmp(arg, "--codepage") == 0) {
            if (i + 1 == argc) return bad_arguments("--codepage needs a number");
            char* end = nullptr;
            long page = strtol(argv[++i], &end, 10);
            if (*end != '\0') return bad_arguments("unknown code page");
            if (const char* why = select_codepage(page)) return bad_arguments(why);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return bad_arguments("unknown option");
        } else if (source != nullptr) {
            return bad_arguments("only one source file");
        } else {
            source = argv[i];
        }
    }
    if (source == nullptr) return bad_arguments("no source file");

    FILE* trace_sink = nullptr;
    FILE* calls_sink = nullptr;
    if (trace) {
        trace_sink = trace_file ? fopen(trace_file, "w") : stderr;
        if (trace_sink == nullptr) return bad_arguments("cannot write the trace file");
        TRACEFLAG = 1;
    }
    if (calls) {
        calls_sink = calls_file ? fopen(calls_file, "w") : stdout;
        if (calls_sink == nullptr) return bad_arguments("cannot write the calls file");
    }
    zebhost_set_trace_sink(trace_sink);
    if (json) {
        json_calls_start(calls_sink);
        zebhost_set_call_sink(nullptr);
    } else {
        zebhost_set_call_sink(calls_sink);
    }
    zebhost_bind_linked_library();

    fn = source;

    int status = 0;
    try {
        entry();
    } catch (const ParserException& failure) {
        status = failure.severity;
        cleanup_parser();
    } catch (const std::bad_alloc&) {
        fflush(stdout);
        fputs("*** No more space\n", stderr);
        status = 16;
        cleanup_parser();
    }
    fflush(stdout);
    if (trace_sink != nullptr && trace_sink != stderr) fclose(trace_sink);
    if (calls_sink != nullptr && calls_sink != stdout) fclose(calls_sink);
    return status;
}
