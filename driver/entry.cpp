// Run control: one call of entry() is one run over one source file.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "actions/current_actions.h"
#include "actions/events_internal.h"
#include "actions/workspace_internal.h"
#include "messages/messages.h"
#include "tables/dialect.h"
#include "tables/tables.h"
#include "zebparse/version.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

ParserException::ParserException(int severity) : severity(severity) {}
ParserException::~ParserException() {}

static char language_text[] = "SQL2";

char* fn = nullptr;
unsigned char tokens = 0;
unsigned char list = 0;
unsigned char xreflist = 0;
unsigned char stats = 0;
unsigned char lexing = 0;
unsigned char dialect = 0;
char* language = language_text;
FILE* srcfile = nullptr;
FILE* tokfile = nullptr;
FILE* lisfile = nullptr;
unsigned char errfnd = 0;
unsigned char wngfnd = 0;

enum { NAME_BUFFER = 128 };

static char source_name[NAME_BUFFER];
static char token_name[NAME_BUFFER];
static char listing_name[NAME_BUFFER];

static void close_stream(FILE*& stream) {
    if (stream != nullptr) {
        fclose(stream);
        stream = nullptr;
    }
}

// Closes a file the run wrote; false, with the file and the system's reason
// on standard error, when a write failed (a full disk), so that the run does
// not end as if the file were whole.
static bool close_written(FILE*& stream, const char* name) {
    if (stream == nullptr) return true;
    errno = 0;
    bool failed = fflush(stream) != 0;
    int reason = errno;
    failed = ferror(stream) != 0 || failed;
    if (fclose(stream) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    stream = nullptr;
    if (failed)
        fprintf(stderr, "*** Cannot write file %s: %s\n", name,
                reason != 0 ? strerror(reason) : "write error");
    return !failed;
}

// Some systems open a directory as a stream that then fails to read: it is
// refused by name, as a file that cannot be opened.
static bool is_directory(const char* name) {
    struct stat info;
    return stat(name, &info) == 0 && S_ISDIR(info.st_mode);
}

// Where a name's extension begins: only a period after the last directory
// separator ("/", "\" or "]") starts one. The length of the base name (the
// name up to that period, or the whole name); has_extension says which.
static size_t base_length_of(const char* name, size_t length, bool* has_extension) {
    size_t stop = length == 0 ? 0 : length - 1;
    while (stop > 0 && strchr("./\\]", name[stop]) == nullptr) --stop;
    *has_extension = length > 0 && name[stop] == '.';
    return *has_extension ? stop : length;
}

size_t zeb_source_name(const char* name, char* buffer, size_t size) {
    if (name == nullptr) name = "";
    size_t length = strlen(name);
    bool has_extension = false;
    base_length_of(name, length, &has_extension);
    const char* appended = has_extension ? "" : ".sql";
    size_t needed = length + strlen(appended) + 1;
    if (needed > size) {
        // Too small: an empty name rather than a cut one, which could name
        // another file.
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return needed;
    }
    memcpy(buffer, name, length);
    strcpy(buffer + length, appended);
    return needed;
}

// Derives the source, token and listing names from fn. A name with an
// extension is read as given, one without gets ".sql". Names that do not fit
// the buffers are refused rather than cut, so no other file is ever opened.
static bool derive_file_names(const char* name) {
    if (zeb_source_name(name, source_name, NAME_BUFFER) > NAME_BUFFER) return false;
    bool has_extension = false;
    size_t base_length = base_length_of(name, strlen(name), &has_extension);
    if (base_length + 4 >= NAME_BUFFER) return false;
    memcpy(token_name, name, base_length);
    strcpy(token_name + base_length, ".tok");
    memcpy(listing_name, name, base_length);
    strcpy(listing_name + base_length, ".lis");
    return true;
}

static void scan_only() {
    Token_ token;
    memset(&token, 0, sizeof token);
    token.next = &token;
    do sqlnp_gettok(&token);
    while (token.kind != T_END_OF_INPUT);
}

void entry(void) {
    // Host events are taken for the whole run, and let go however it ends.
    struct EventsOfRun {
        EventsOfRun() { zp_events_run_begin(); }
        ~EventsOfRun() { zp_events_run_end(); }
    } events_of_run;
    // Every run counts afresh, also one that cannot open its file or follows
    // a run a host's exception broke off.
    msgcnt = 0;
    errcnt = 0;
    wngcnt = 0;
    curline = 1;
    num_tok = 0;
    zp_printed_reset();  // a run without messages shows none of the last run's
    // The dialect holds for the whole run, whatever the host sets during it.
    // A value that names none is refused before anything is printed or read.
    if (!zp_select_dialect(dialect)) {
        fprintf(stderr, "*** Unknown dialect %d: ZEB_DIALECT_BASE (0) or ZEB_DIALECT_CURRENT (1) expected\n",
                dialect);
        throw ParserException(ZEB_OUTCOME_ERRORS);
    }
    zp_unmodelled_reset();
    printf("%s %s\n", language, ZEBPARSE_BANNER);
    const char* name = fn != nullptr ? fn : "";
    if (!derive_file_names(name)) {
        fprintf(stderr, "*** File name too long: %s\n", name);
        throw ParserException(ZEB_OUTCOME_CANNOT_OPEN);
    }
    printf("\nInput file: %s\n", source_name);

    if (is_directory(source_name)) {
        fprintf(stderr, "*** Cannot open file %s: is a directory\n", source_name);
        throw ParserException(ZEB_OUTCOME_CANNOT_OPEN);
    }
    srcfile = fopen(source_name, "r");
    if (srcfile == nullptr) {
        fprintf(stderr, "*** Cannot open file %s\n", source_name);
        throw ParserException(ZEB_OUTCOME_CANNOT_OPEN);
    }
    initlex();
    if (tokens) {
        tokfile = fopen(token_name, "w");
        if (tokfile == nullptr) {
            fprintf(stderr, "*** Cannot open file %s\n", token_name);
            throw ParserException(ZEB_OUTCOME_CANNOT_OPEN);
        }
    }
    // The listing is created before the first population call, so that a run
    // that cannot write it makes none.
    if (list) {
        lisfile = fopen(listing_name, "w");
        if (lisfile == nullptr) {
            fprintf(stderr, "*** Cannot open file %s\n", listing_name);
            throw ParserException(ZEB_OUTCOME_CANNOT_OPEN);
        }
        fprintf(lisfile, "%s %s\n\n", language, ZEBPARSE_BANNER);
    }

    if (lexing) {
        scan_only();
    } else {
        parser();
        zp_events_source_end();
    }

    // Distinct types no CREATE TABLE of this source took up stay for the
    // first one of the next run; nothing else of the workspace does.
    zp_workspace_end_run();
    exitlex();
    close_stream(srcfile);

    errcnt = 0;
    wngcnt = 0;
    if (msgcnt > 0 || list) {
        srcfile = fopen(source_name, "r");
        if (srcfile == nullptr) {
            fprintf(stderr, "*** Cannot reopen file %s\n", source_name);
            throw ParserException(ZEB_OUTCOME_ERRORS);
        }
        prntmsg();
        close_stream(srcfile);
    }

    if (!lexing) {
        printf("Parsing completed with %d warning(s) and %d error(s)\n", wngcnt, errcnt);
        if (list)
            fprintf(lisfile, "\nParsing completed with %d warning(s) and %d error(s)\n",
                    wngcnt, errcnt);
    }
    if (xreflist) prtxref();
    bool written = true;
    if (tokens) written = close_written(tokfile, token_name) && written;
    if (list) written = close_written(lisfile, listing_name) && written;
    if (stats) {
        printf("Number of lines:       %d\n", static_cast<int>(curline - 1));
        printf("Number of tokens:      %d \n", num_tok);
        if (zp_dialect.print_statistics != nullptr) zp_dialect.print_statistics(stdout);
    }

    if (errcnt > 0) errfnd = 1;
    if (wngcnt > 0) wngfnd = 1;
    if (!written) throw ParserException(ZEB_OUTCOME_CANNOT_OPEN);
    if (errfnd) throw ParserException(ZEB_OUTCOME_ERRORS);
    if (wngfnd) throw ParserException(ZEB_OUTCOME_WARNINGS);
}

// Releases what an interrupted run left. Besides the source, the token and
// listing streams are closed too: a run broken off after opening them would
// otherwise leak them.
void cleanup_parser(void) {
    zp_events_cleanup();
    DestroyAnchor();
    exitlex();
    exitprs();
    free_states();
    ResetTableGlobals();
    zp_workspace_cache_free();
    fareas();  // a diagnostics pass broken off by a failed allocation leaves its areas
    close_stream(srcfile);
    close_stream(tokfile);
    close_stream(lisfile);
}

void prtxref(void) {}
