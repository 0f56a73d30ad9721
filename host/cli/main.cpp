// zebparse: runs the parser library on one source file, the way a host does,
// and shows what the library prints, the population calls and the trace.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
// The Windows runtime spells these descriptor calls with a leading underscore; the shared names
// let main redirect standard output without a branch for each platform.
#define zp_dup _dup
#define zp_dup2 _dup2
#define zp_fileno _fileno
#define zp_fdopen _fdopen
#else
#include <unistd.h>
#define zp_dup dup
#define zp_dup2 dup2
#define zp_fileno fileno
#define zp_fdopen fdopen
#endif

#include "catalog_tool.h"
#include "exit_statuses.h"
#include "json_calls.h"
#include "output.h"
#include "zebhost.h"
#include "zebparse/codepage.h"
#include "zebparse/trace.h"
#include "zebparse/version.h"
#include "zebparse/zebparse.h"

static const char usage[] =
    "usage: zebparse [--list] [--tokens] [--xref] [--stats] [--lex] [--trace[=FILE]]\n"
    "                [--calls[=FILE]] [--format=text|json] [--diagnostics=source|gnu]\n"
    "                [--dialect=base|current] [--codepage=N] [--help] [--version] [--] FILE\n"
    "       zebparse --catalog[=json|text|dot] [OPTION]... [--] FILE...\n";

// Stops after the --catalog entry because main prints the --codepage entry next, built at run
// time, and then help_end and the exit statuses.
static const char help[] =
    "Parses the SQL DDL source FILE (FILE.sql when FILE has no extension) as a host\n"
    "does: what the library prints goes to standard output, and the exit status is\n"
    "the run's outcome.\n"
    "\n"
    "  --list            write the listing FILE.lis: every source line numbered, with\n"
    "                    the diagnostics under the lines they concern\n"
    "  --tokens          create the token file FILE.tok (the library leaves it empty)\n"
    "  --xref            call the cross-reference printer (which prints nothing)\n"
    "  --stats           print the numbers of lines and tokens at the end (under\n"
    "                    the current dialect, and of the statements without a\n"
    "                    model effect, by kind)\n"
    "  --lex             scan only: no parse, no population calls, no summary line\n"
    "  --trace[=FILE]    trace the scanner, each reduction and each workspace step\n"
    "                    to FILE (default: standard error)\n"
    "  --calls[=FILE]    write each population call to FILE (default: standard\n"
    "                    output, in order with what the library prints); inside\n"
    "                    initRDBTable, the workspace as the host reads it\n"
    "  --format=text|json\n"
    "                    the form of --calls: text lines (default) or JSON Lines,\n"
    "                    the stream ending with the diagnostics and the outcome;\n"
    "                    when that stream is standard output, what the library\n"
    "                    prints goes to standard error\n"
    "  --diagnostics=source|gnu\n"
    "                    source (default): the diagnostics as the library prints\n"
    "                    them, under their source lines; gnu: also each one on\n"
    "                    standard error as FILE:LINE:COLUMN: error|warning: TEXT\n"
    "  --dialect=base|current\n"
    "                    the language: the base grammar (default) or the DDL of\n"
    "                    current Zeb releases\n"
    "  --catalog[=json|text|dot]\n"
    "                    read every FILE, one run each, and write the catalogue\n"
    "                    they define to standard output (what the library prints\n"
    "                    goes to standard error): JSON (default), a text summary,\n"
    "                    or a diagram for Graphviz's dot; the exit status is the\n"
    "                    worst run's\n";

// After the --codepage entry, which names the code pages the code-page query
// knows.
static const char help_end[] =
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "An option's value follows it after '=' or as the next argument; the FILE of\n"
    "--trace and --calls, which may be left out, only after '='. An option may be\n"
    "shortened to any prefix that no other option shares. '--' ends the options.\n"
    "\n";

// An option and its description as --help shows them: the description's
// words filled into lines of fewer than 80 columns from column 21 on.
static std::string help_entry(const char* option, const std::string& description) {
    // The description starts after 20 blanks and a line ends at column 79 at the latest. '
    // --codepage=N' is 14 characters long, so it gets 6 blanks of padding.
    const size_t indent = 20, width = 79;
    std::string text = "  " + std::string(option);
    // An option too long for its column has its description on the next line.
    if (text.size() < indent)
        text.append(indent - text.size(), ' ');
    else
        text.append("\n").append(indent, ' ');
    size_t column = indent;  // past indent: the line holds a word
    size_t word_start = description.find_first_not_of(' ');
    // After the last word find gives npos, which min turns into the end of the text; the search
    // for a further word then fails and the loop ends.
    while (word_start != std::string::npos) {
        size_t word_end = std::min(description.find(' ', word_start), description.size());
        size_t word_length = word_end - word_start;
        // The 1 counts the blank before the word: at column 70 a word of 8 letters ends at 79 and
        // fits, one of 9 wraps. The first test keeps a word too long for any line from leaving an
        // empty line before it.
        if (column > indent && column + 1 + word_length > width) {
            text.append("\n").append(indent, ' ');
            column = indent;
        } else if (column > indent) {
            text += ' ';
            ++column;
        }
        text.append(description, word_start, word_length);
        column += word_length;
        word_start = description.find_first_not_of(' ', word_end);
    }
    return text + "\n";
}

// Reports bad arguments the way GNU tools do; exit status 2.
static int bad_arguments(const std::string& why) {
    fprintf(stderr, "zebparse: %s\nTry 'zebparse --help' for more information.\n", why.c_str());
    return 2;
}

static std::string quoted(const std::string& text) { return "'" + text + "'"; }

// ---------------------------------------------------------------------------
// The options.

enum OptionId {
    // The ids tie the rows of the options table to the cases in read_arguments; that switch has no
    // default, so an id without a case would be accepted and do nothing.
    OPT_LIST, OPT_TOKENS, OPT_XREF, OPT_STATS, OPT_LEX, OPT_TRACE, OPT_CALLS, OPT_FORMAT,
    OPT_DIAGNOSTICS, OPT_DIALECT, OPT_CODEPAGE, OPT_CATALOG, OPT_HELP, OPT_VERSION
};
enum ValueKind { NO_VALUE, OPTIONAL_VALUE, REQUIRED_VALUE };

// One row of the table: the value kind decides how read_arguments finds or refuses a value before
// the switch on id sees it.
struct Option {
    const char* name;  // without the leading "--"
    ValueKind value;
    OptionId id;
};

// The order of the rows matters only for the list of possibilities in the message about an
// ambiguous option.
static const Option options[] = {
    {"list", NO_VALUE, OPT_LIST},
    {"tokens", NO_VALUE, OPT_TOKENS},
    {"xref", NO_VALUE, OPT_XREF},
    {"stats", NO_VALUE, OPT_STATS},
    {"lex", NO_VALUE, OPT_LEX},
    {"trace", OPTIONAL_VALUE, OPT_TRACE},
    {"calls", OPTIONAL_VALUE, OPT_CALLS},
    {"format", REQUIRED_VALUE, OPT_FORMAT},
    {"diagnostics", REQUIRED_VALUE, OPT_DIAGNOSTICS},
    {"dialect", REQUIRED_VALUE, OPT_DIALECT},
    {"codepage", REQUIRED_VALUE, OPT_CODEPAGE},
    {"catalog", OPTIONAL_VALUE, OPT_CATALOG},
    {"help", NO_VALUE, OPT_HELP},
    {"version", NO_VALUE, OPT_VERSION},
};

// The option a name stands for: itself, or the one option it is a prefix of.
// Null with the message in why otherwise.
static const Option* find_option(const std::string& name, std::string* why) {
    const Option* found = nullptr;
    std::string candidates;
    int matches = 0;
    for (const Option& option : options) {
        // An exact name wins at once, so an option would stay reachable even if its whole name
        // were the beginning of another's.
        if (name == option.name) return &option;
        // Compares only as many characters as were typed: '--li' finds list, while '--l' fits both
        // list and lex, and '--dia' both diagnostics and dialect. The empty name, from '--=x',
        // would be a prefix of every option and is kept out, so it is reported as unrecognized.
        if (!name.empty() && strncmp(option.name, name.c_str(), name.size()) == 0) {
            found = &option;
            candidates += " '--" + std::string(option.name) + "'";
            ++matches;
        }
    }
    // found holds the last match, so it means something only when there was exactly one.
    if (matches == 1) return found;
    if (matches == 0)
        *why = "unrecognized option " + quoted("--" + name);
    else
        *why = "option " + quoted("--" + name) + " is ambiguous; possibilities:" + candidates;
    return nullptr;
}

// One of the words an option takes as its value; -1 with the message in why.
static int choose(const char* option, const std::string& value, const char* first,
                  const char* second, std::string* why) {
    // The result is the position of the word, 0 or 1, and callers use it as a number; swapping the
    // two words in a call changes what they select.
    if (value == first) return 0;
    if (value == second) return 1;
    *why = "invalid argument " + quoted(value) + " for " + quoted(std::string("--") + option) +
           "; valid arguments are " + quoted(first) + " and " + quoted(second);
    return -1;
}

// The code page a --codepage value names among those the code-page query
// knows; null for another.
static const ZebCodePage* known_codepage(const std::string& value) {
    char* end = nullptr;
    // strtol sets errno when the number is out of range but does not clear it on success, so an
    // earlier error would otherwise be taken for one of this call.
    errno = 0;
    long number = strtol(value.c_str(), &end, 10);
    // For an empty value strtol returns 0 with end at the final NUL, which would pass as a number;
    // hence the separate test. A value such as '12x' stops at the x and is refused.
    if (value.empty() || *end != '\0' || errno != 0) return nullptr;
    int count = 0;
    const ZebCodePage* pages = zebhost_codepages(&count);
    for (int i = 0; i < count; ++i)
        if (pages[i].number == number) return &pages[i];
    return nullptr;
}

// The known code pages' numbers, those of one size only when max_char_size
// is not 0: "A, B, C" and last before the final one.
static std::string codepage_numbers(unsigned max_char_size, const char* last) {
    int count = 0;
    const ZebCodePage* pages = zebhost_codepages(&count);
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        if (max_char_size == 0 || pages[i].max_char_size == max_char_size)
            numbers.push_back(pages[i].number);
    std::string text;
    // The last number gets the word and the earlier ones commas: three numbers give 'A, B and C',
    // two give 'A and B', and one stands alone.
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? std::string(" ") + last + " " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

#if defined(_WIN32)
// Windows answers for its own active ANSI code page, which a program cannot
// change: --codepage only confirms it.
static bool select_codepage(const ZebCodePage& page, std::string* why) {
    CPINFO info;
    // info is filled only when GetCPInfo succeeds, so its field is read after that test; a failed
    // query counts as not single-byte.
    bool single_byte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    // A single-byte page is accepted whenever the active page is single-byte, whatever its number;
    // a double-byte page must be the active one itself.
    bool active = page.max_char_size == 1 ? single_byte
                                          : GetACP() == static_cast<UINT>(page.number);
    if (!active)
        *why = "code page " + std::to_string(page.number) + " is not the active ANSI code page";
    return active;
}
#else
static bool select_codepage(const ZebCodePage& page, std::string*) {
    return zebhost_set_codepage(page.number) != 0;
}
#endif

static bool set_codepage(const std::string& value, std::string* why) {
    const ZebCodePage* page = known_codepage(value);
    // Numbers outside the query's table stop here, so select_codepage only gets entries of that
    // table.
    if (page == nullptr) {
        *why = "unknown code page " + quoted(value) + "; known are " + codepage_numbers(0, "and");
        return false;
    }
    return select_codepage(*page, why);
}

// Both lists come from the table that known_codepage searches, so the help names the same pages
// the option recognizes: the double-byte ones first, then the single-byte ones.
static std::string codepage_help() {
    return help_entry("--codepage=N", "the double-byte lead bytes of code page " +
                                          codepage_numbers(2, "or") + " (" +
                                          codepage_numbers(1, "or") +
                                          ": single-byte, the default); on Windows the active "
                                          "ANSI code page decides, and N must be it");
}

// What read_arguments gathers for main and run_source. Switches such as list, stats and dialect
// are not kept here but set directly in the library's variables. The pointers refer to the strings
// of argv, which last as long as the program, and are never freed.
struct Settings {
    // The first of sources, set only once the operands have been checked; it stays null after
    // --help or --version.
    const char* source = nullptr;
    std::vector<const char*> sources;  // several with --catalog only
    bool catalog = false;
    CatalogForm catalog_form = CATALOG_JSON;
    // format_given tells '--format=text' from no --format at all, since json is false in both
    // cases; the check that --format needs --calls depends on it.
    bool trace = false, calls = false, json = false, format_given = false, gnu = false;
    // Null while trace is set means standard error; in the same way a null calls_file means
    // standard output.
    const char* trace_file = nullptr;
    const char* calls_file = nullptr;
    bool help = false, version = false;
};

// Reads the arguments into settings and the library's switches; false with
// the message in why for bad ones.
static bool read_arguments(int argc, char** argv, Settings* s, std::string* why) {
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone '-' and an empty argument count as operands, and so does everything after '--',
        // even when it starts with dashes.
        if (options_ended || arg[0] != '-' || arg[1] == '\0') {
            s->sources.push_back(arg);
            continue;
        }
        if (strcmp(arg, "--") == 0) {
            options_ended = true;
            continue;
        }
        // There are no one-letter options, so a single dash followed by anything but a second dash
        // is refused.
        if (arg[1] != '-') {
            *why = "unrecognized option " + quoted(arg);
            return false;
        }
        // Only the first '=' separates name from value: '--trace=a=b' names the file 'a=b'.
        const char* equals = strchr(arg + 2, '=');
        std::string name = equals ? std::string(arg + 2, equals) : std::string(arg + 2);
        const Option* option = find_option(name, why);
        if (option == nullptr) return false;
        // Messages about the value show the full name, even when the option was typed shortened.
        const std::string shown = quoted(std::string("--") + option->name);
        const char* value = equals ? equals + 1 : nullptr;
        if (option->value == NO_VALUE && value != nullptr) {
            *why = "option " + shown + " doesn't allow an argument";
            return false;
        }
        // The next argument is taken whatever it looks like: '--format --list' makes '--list' the
        // value, which choose then refuses. The increment also keeps the loop from reading it
        // again as an argument of its own.
        if (option->value == REQUIRED_VALUE && value == nullptr) {
            if (i + 1 == argc) {
                *why = "option " + shown + " requires an argument";
                return false;
            }
            value = argv[++i];
        }
        // '--trace=' and '--calls=' would otherwise go on to open a file with an empty name.
        // --catalog is left out because catalog_form refuses the empty word with a message listing
        // the valid ones.
        if (option->value == OPTIONAL_VALUE && value != nullptr && *value == '\0' &&
            option->id != OPT_CATALOG) {
            *why = "option " + shown + " needs a file name after '='";
            return false;
        }
        int choice = 0;
        switch (option->id) {
        // These are the library's own variables, set as soon as the option is read. A bad argument
        // further on still ends the program before a run starts.
        case OPT_LIST: list = 1; break;
        case OPT_TOKENS: tokens = 1; break;
        case OPT_XREF: xreflist = 1; break;
        case OPT_STATS: stats = 1; break;
        case OPT_LEX: lexing = 1; break;
        case OPT_TRACE:
            s->trace = true;
            s->trace_file = value;
            break;
        case OPT_CALLS:
            s->calls = true;
            s->calls_file = value;
            break;
        case OPT_FORMAT:
            // A negative choice means that choose has already put the message in why. When the
            // option is repeated, the last one counts.
            if ((choice = choose("format", value, "text", "json", why)) < 0) return false;
            s->json = choice == 1;
            s->format_given = true;
            break;
        case OPT_DIAGNOSTICS:
            if ((choice = choose("diagnostics", value, "source", "gnu", why)) < 0) return false;
            s->gnu = choice == 1;
            break;
        case OPT_DIALECT:
            if ((choice = choose("dialect", value, "base", "current", why)) < 0) return false;
            // The position in the call to choose is the value stored: base is 0, current is 1.
            dialect = static_cast<unsigned char>(choice);
            break;
        case OPT_CODEPAGE:
            if (!set_codepage(value, why)) return false;
            break;
        case OPT_CATALOG:
            if (!catalog_form(value, &s->catalog_form, why)) return false;
            s->catalog = true;
            break;
        // Returning here skips the remaining arguments and the checks below, so --help needs no
        // source file. '--help --bogus' shows the help, while '--bogus --help' fails at its first
        // argument.
        case OPT_HELP: s->help = true; return true;
        case OPT_VERSION: s->version = true; return true;
        }
    }
    // These checks wait for the end of the loop because they concern combinations, and options and
    // operands may come in any order.
    if (s->sources.empty()) {
        *why = "missing source file";
        return false;
    }
    if (s->sources.size() > 1 && !s->catalog) {
        *why = "extra operand " + quoted(s->sources[1]);
        return false;
    }
    s->source = s->sources.front();
    // main has a single separate stream on standard output, json_stream, and would hand it to both
    // the catalogue and the calls.
    if (s->catalog && s->json) {
        *why = "option '--catalog' cannot be combined with '--format=json'";
        return false;
    }
    // Together with s->json this guarantees main a calls sink whenever JSON is chosen; the
    // diagnostics and the outcome are written to that sink without a test for null.
    if (s->format_given && !s->calls) {
        *why = "option '--format' applies to '--calls' only";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The run's diagnostics in other forms.

// The name the library reads the source under.
static std::string source_name_of(const char* name) {
    // The first call, without a buffer, only gives the size, which includes the final NUL; the
    // second fills the string made to that size.
    std::string source(zeb_source_name(name, nullptr, 0), '\0');
    zeb_source_name(name, &source[0], source.size());
    source.pop_back();  // the NUL
    return source;
}

// The text of a message after its "*** Syntax Error: " head, which the
// line's own severity word replaces.
static const char* message_body(const char* text) {
    if (strncmp(text, "*** ", 4) != 0) return text;
    // The search starts after the stars and stops at the first ': ', so later colons stay: '***
    // Syntax Error: a: b' gives 'a: b'. Without a colon only the stars go. The result points into
    // text, so it lasts no longer than the message does.
    const char* colon = strstr(text + 4, ": ");
    return colon != nullptr ? colon + 2 : text + 4;
}

// One line per printed message, as compilers write them.
static void write_gnu_lines(FILE* out, const std::string& file) {
    // The messages are those of the latest run, so run_source calls this before the next source is
    // started.
    int count = 0;
    const ZebPrintedMessage* messages = zeb_printed_messages(&count);
    for (int i = 0; i < count; ++i) {
        const ZebPrintedMessage& m = messages[i];
        fprintf(out, "%s:%u:%u: %s: %s\n", file.c_str(), m.line, m.column,
                zeb_severity_word(m.severity), message_body(m.text));
    }
}

// ---------------------------------------------------------------------------

// One run over source, ended as a host ends it; its severity.
static int run_source(const char* source, const Settings& s, FILE* calls_sink) {
    // fn is a pointer to non-const characters, hence the cast; the assignment stores the pointer
    // itself, so source has to outlive the run.
    fn = const_cast<char*>(source);
    // With --catalog several runs share these variables; without the reset a source would start
    // with the marks of the one before it.
    errfnd = wngfnd = 0;
    int status = 0;
    try {
        // A normal return leaves status at 0; a ParserException brings its own severity. Both
        // handlers call cleanup_parser, so that an abandoned run is tidied up before the next
        // source.
        entry();
    } catch (const ParserException& failure) {
        status = failure.severity;
        cleanup_parser();
    } catch (const std::bad_alloc&) {
        // What the library printed so far goes out first, so that the message on standard error
        // comes after it.
        flush_output(stdout);
        fputs("*** No more space\n", stderr);
        // Running out of memory counts as an outcome of this run, not as a failure of the tool:
        // the reports below are still written, and a catalogue goes on with its next source.
        status = ZEB_OUTCOME_ERRORS;
        cleanup_parser();
    }
    // Flushed before the reports below, so that the library's lines come ahead of the diagnostics
    // when both end up in the same place.
    flush_output(stdout);

    const std::string file = source_name_of(source);
    if (s.gnu) write_gnu_lines(stderr, file);
    if (s.json) {
        // The population calls were written to this sink during entry, so the stream ends with the
        // diagnostics and then the outcome as its last record.
        json_write_diagnostics(calls_sink, file);
        json_write_outcome(calls_sink, status);
    }
    return status;
}

// Creates the file or empties an existing one. On failure the result is null and why holds the
// message with the system's reason.
static FILE* open_output(const char* name, std::string* why) {
    FILE* file = fopen(name, "w");
    if (file == nullptr) *why = "cannot write " + quoted(name) + ": " + strerror(errno);
    return file;
}

// Works in a fixed order: read the arguments, open the sinks, move the library's output aside
// where needed, connect the sinks, run, disconnect them and close them. A status of 2 returned
// directly from here is the tool's own failure, as opposed to the outcome of a run.
int main(int argc, char** argv) {
    Settings s;
    std::string why;
    // Comes before any file is opened, so a bad command line neither creates nor empties a trace
    // or calls file.
    if (!read_arguments(argc, argv, &s, &why)) return bad_arguments(why);
    if (s.help) {
        fputs(usage, stdout);
        fputs(help, stdout);
        fputs(codepage_help().c_str(), stdout);
        fputs(help_end, stdout);
        fputs(exit_statuses, stdout);
        // Closing reports whether the text was really written, so help sent to a full disk ends
        // with 2 and not 0.
        return close_output(stdout, nullptr) ? 0 : 2;
    }
    if (s.version) {
        printf("zebparse %s\n", ZEBPARSE_RELEASE);
        return close_output(stdout, nullptr) ? 0 : 2;
    }

    FILE* trace_sink = nullptr;
    FILE* calls_sink = nullptr;
    if (s.trace) {
        trace_sink = s.trace_file ? open_output(s.trace_file, &why) : stderr;
        if (trace_sink == nullptr) {
            fprintf(stderr, "zebparse: %s\n", why.c_str());
            return 2;
        }
        // Set only once the sink is known to be open.
        TRACEFLAG = 1;
    }
    if (s.calls) {
        calls_sink = s.calls_file ? open_output(s.calls_file, &why) : stdout;
        if (calls_sink == nullptr) {
            fprintf(stderr, "zebparse: %s\n", why.c_str());
            // The trace file may be open by now and is closed before leaving; standard error is
            // not this function's to close.
            if (trace_sink != nullptr && trace_sink != stderr) fclose(trace_sink);
            return 2;
        }
    }
    // JSON Lines or the catalogue on standard output keep it to themselves:
    // they get a stream of their own on it, and what the library prints goes
    // to standard error.
    FILE* json_stream = nullptr;
    // JSON calls that go to a named file need no separation, but the catalogue does in every case,
    // as it is written to standard output.
    if ((s.json && calls_sink == stdout) || s.catalog) {
        // Unbuffered, so that the library's lines keep their order among
        // its messages on standard error.
        setvbuf(stdout, nullptr, _IONBF, 0);
        // The duplicate has to be made before zp_dup2 runs: it keeps the real standard output
        // reachable, while stdout's own descriptor is then turned to standard error. In the other
        // order the records would go to standard error too.
        int records = zp_dup(zp_fileno(stdout));
        // A failed duplicate also gives a null stream, so the one test below covers both failures.
        json_stream = records >= 0 ? zp_fdopen(records, "w") : nullptr;
        if (json_stream == nullptr || zp_dup2(zp_fileno(stderr), zp_fileno(stdout)) < 0) {
            fprintf(stderr, "zebparse: cannot separate the %s from the library's output: %s\n",
                    s.catalog ? "catalogue" : "JSON Lines", strerror(errno));
            return 2;
        }
        // From here on calls_sink differs from stdout, which makes the closing code below treat it
        // as a stream to close. With --catalog and text calls it stays stdout, so those calls go
        // to standard error with the library's output.
        if (s.json) calls_sink = json_stream;
    }

    zebhost_set_trace_sink(trace_sink);
    // Only one of the two recorders is active: the JSON observer or the library's text sink, which
    // may be null when --calls was not given.
    if (s.json) {
        json_calls_start(calls_sink);
        zebhost_set_call_sink(nullptr);
    } else {
        zebhost_set_call_sink(calls_sink);
    }

    // Captures by reference, which is enough because the function is used only while main is
    // running. It gives catalog_run the one-argument form it expects, and the single run takes the
    // same path.
    const auto run = [&](const char* source) { return run_source(source, s, calls_sink); };
    int status = s.catalog ? catalog_run(s.sources, s.catalog_form, json_stream, run, source_name_of)
                           : run(s.source);
    // The observer and the call sink are disconnected before the streams are closed below, so that
    // neither keeps a closed stream.
    if (s.json) json_calls_start(nullptr);
    zebhost_set_call_sink(nullptr);

    // A run whose output was not all written fails as the tool's own
    // failure, whatever the run's outcome.
    bool written = true;
    // In these statements the close comes before '&& written', so each stream is closed even after
    // an earlier one failed; the other way round the first failure would skip the rest.
    if (trace_sink != nullptr && trace_sink != stderr)
        written = close_output(trace_sink, s.trace_file) && written;
    // This may be json_stream itself, which has no file name to report; the test after it then
    // keeps the stream from being closed twice.
    if (calls_sink != nullptr && calls_sink != stdout)
        written = close_output(calls_sink, calls_sink == json_stream ? nullptr : s.calls_file) &&
                  written;
    // The JSON Lines or the catalogue on standard output have a stream of
    // their own on it, and stdout has become standard error.
    if (json_stream != nullptr && json_stream != calls_sink)
        written = close_output(json_stream, nullptr) && written;
    // With a separate stream, stdout is only another way to standard error and holds none of the
    // requested output, so its closing does not count towards the result.
    if (json_stream == nullptr) written = close_output(stdout, nullptr) && written;
    // Lost output outweighs the run: even a status of 0 becomes 2 when a stream could not be
    // written in full.
    return written ? status : 2;
}
