/* The diagnostics pass: prints the sorted messages against the re-read
 * source on standard output and, with `list`, writes the numbered listing.
 * Also the string areas that hold the start lines of open ranges. */
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "messages/messages.h"
#include "zebparse/zebparse.h"
#include "support/memory.h"

/* The line last read by the pass, whole however long it is. The source is
 * split at line feeds; the scanner's line numbers agree with these as long
 * as no literal or delimited identifier spans a line end (it does not count
 * the line feeds inside them). */
static std::string line_buffer;
static long next_line = 1;

/* Marker lines are built here; it grows with the line. */
static std::string marker;

static short pending[ZP_MAX_MESSAGES];
static short pending_count;

struct OpenRange {
    short message;
    char* start_line;  /* copy of the line the range starts on, in the string areas */
};
static OpenRange open_ranges[ZP_MAX_MESSAGES];
static int open_count;

/* ---- String areas -------------------------------------------------------- */

static const size_t AREA_SIZE = 8192;

struct Area {
    Area* next;
    Area* previous;
    size_t used;
    size_t capacity;  /* AREA_SIZE, or more for a line that does not fit one */
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

static Area* first_area;
static Area* current_area;

static Area* new_area(size_t capacity) {
    Area* area = static_cast<Area*>(zp_malloc(sizeof(Area) + capacity));
    if (area == nullptr) return nullptr;
    area->next = nullptr;
    area->previous = nullptr;
    area->used = 0;
    area->capacity = capacity;
    return area;
}

extern "C" void fareas(void) {
    Area* area = first_area;
    while (area != nullptr) {
        Area* next = area->next;
        zp_free(area);
        area = next;
    }
    first_area = current_area = nullptr;
}

extern "C" void initarea(void) {
    fareas();
    first_area = current_area = new_area(AREA_SIZE);
}

static char* alloc_string(size_t size) {
    if (current_area == nullptr) initarea();
    if (current_area == nullptr) return nullptr;
    if (size <= current_area->capacity - current_area->used) {
        char* p = current_area->data() + current_area->used;
        current_area->used += size;
        return p;
    }
    // The areas after the current one are all free; a request larger than
    // they are gets a fresh area of its own size in front of them.
    Area* next = current_area->next;
    if (next == nullptr || next->capacity < size) {
        Area* area = new_area(size > AREA_SIZE ? size : AREA_SIZE);
        if (area == nullptr) return nullptr;
        area->previous = current_area;
        area->next = next;
        if (next != nullptr) next->previous = area;
        current_area->next = area;
        next = area;
    }
    current_area = next;
    current_area->used = size;
    return current_area->data();
}

static void free_string(size_t size) {
    if (current_area == nullptr) return;
    if (current_area->used == 0 && current_area->previous != nullptr)
        current_area = current_area->previous;
    current_area->used = size < current_area->used ? current_area->used - size : 0;
}

extern "C" char* allocst(short size) {
    return alloc_string(size > 0 ? static_cast<size_t>(size) : 0);
}

extern "C" void fstring(short size) {
    free_string(size > 0 ? static_cast<size_t>(size) : 0);
}

/* ---- Reading the source -------------------------------------------------- */

/* The pass reads every byte of the source once; the stream is its alone, so
 * the unlocked form saves a lock per byte. */
#if defined(_WIN32)
#define read_byte(stream) _getc_nolock(stream)
#else
#define read_byte(stream) getc_unlocked(stream)
#endif

extern "C" void ignore(long count) {
    if (srcfile == nullptr) return;
    while (count > 0) {
        const int c = read_byte(srcfile);
        if (c == EOF) return;
        if (c == '\n') --count;
    }
}

/* Reads the next line, its line feed included; empty past the end. What
 * follows a NUL byte is not shown, as the scanner ends the input there. */
static void read_line() {
    line_buffer.clear();
    if (srcfile == nullptr) return;
    int c;
    while ((c = read_byte(srcfile)) != EOF) {
        line_buffer.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    const size_t nul = line_buffer.find('\0');
    if (nul != std::string::npos) line_buffer.resize(nul);
}

static bool listing() { return list != 0 && lisfile != nullptr; }

static void write_listing(const char* format, ...) {
    if (!listing()) return;
    va_list args;
    va_start(args, format);
    vfprintf(lisfile, format, args);
    va_end(args);
}

static long line_of(uint32_t location) { return static_cast<long>(location >> 8); }
static int column_of(uint32_t location) { return static_cast<int>(location & 0xFF); }

/* Reads on to line `line`, copying the lines passed into the listing. */
static void bring_source_to(long line) {
    if (line < next_line) return;
    if (list) {
        if (pending_count > 0 && line_of(zp_message(pending[0]).end) < next_line) ppmsgs();
        for (; next_line <= line; ++next_line) {
            read_line();
            write_listing("%6ld%c %s", next_line, '.', line_buffer.c_str());
        }
    } else {
        ignore(line - next_line);
        read_line();
    }
    next_line = line + 1;
}

/* ---- Markers ------------------------------------------------------------- */

/* Byte i of a line; past its end a line reads as blanks. */
static char byte_at(const char* line, size_t length, int i) {
    return static_cast<size_t>(i) < length ? line[i] : ' ';
}

/* Bytes first .. last - 1 of the line as `fill`, a tab filling up to the next
 * multiple of 8 of the marker line. */
static void expand(const char* line, size_t length, int first, int last, char fill) {
    for (int i = first; i < last; ++i) {
        if (byte_at(line, length, i) == '\t')
            marker.append(8 - marker.size() % 8, fill);
        else
            marker.push_back(fill);
    }
}

/* The first `count` bytes of the line as blanks, keeping its tabs. */
static void copy_tabs(const char* line, size_t length, int count) {
    for (int i = 0; i < count; ++i)
        marker.push_back(byte_at(line, length, i) == '\t' ? '\t' : ' ');
}

/* A bracket needs room for both its marks: a token too narrow for it gets a
 * caret under its start instead. */
static bool caret_at_start(ZpMarkerShape shape, int c, int z) {
    return shape == ZP_CARET_AT_START || z == c || (shape == ZP_BRACKET_WIDE && z <= c + 1);
}

static void count_message(const ZpMessage& m) {
    if (m.severity == ZEB_SEVERITY_WARNING)
        ++wngcnt;
    else if (m.severity == ZEB_SEVERITY_ERROR)
        ++errcnt;
}

static void add_pending(short message) {
    if (pending_count < ZP_MAX_MESSAGES) pending[pending_count++] = message;
}

static void print_single(short message) {
    const ZpMessage& m = zp_message(message);
    const long line = line_of(m.start);
    const int c = column_of(m.start);
    const int z = column_of(m.end) + m.length - 1;
    const char* text = line_buffer.c_str();
    const size_t length = line_buffer.size();
    printf("\n\n%6ld%c %s", line, '.', text);

    const ZpMessageCode& row = zp_message_code(m.code);
    marker.assign(8, ' ');
    if (caret_at_start(row.shape, c, z)) {
        copy_tabs(text, length, c - 1);
        marker.push_back('^');
    } else if (row.shape == ZP_CARET_AT_END) {
        copy_tabs(text, length, z - 1);
        marker.push_back('^');
    } else {
        expand(text, length, 0, c - 1, ' ');
        marker.push_back('<');
        expand(text, length, c, z - 1, '-');
        marker.push_back(row.close_mark);
    }
    fputs(marker.c_str(), stdout);
    write_listing("%s\n", marker.c_str());

    fpmsg(message);
    count_message(m);
    printf("\n%s", zp_message_text());
    if (list) add_pending(message);
}

/* ---- The printer --------------------------------------------------------- */

extern "C" void pmsg(char* start_line, short message) {
    if (message < 0 || message >= ZP_MAX_MESSAGES) return;
    static char empty[] = "";
    if (start_line == nullptr) start_line = empty;
    const ZpMessage& m = zp_message(message);
    const long sl = line_of(m.start), el = line_of(m.end);
    const int sc = column_of(m.start);
    const int z = column_of(m.end) + m.length - 1;
    const ZpMessageCode& row = zp_message_code(m.code);
    const size_t start_length = strlen(start_line);
    size_t n = start_length;
    if (n > 0 && start_line[n - 1] == '\n') --n;

    bring_source_to(el);

    marker.assign(8, ' ');
    expand(start_line, start_length, 0, sc - 1, ' ');
    if (sl == el) {
        printf("\n\n%6ld%c %s", sl, '.', start_line);
        marker.push_back(row.open_mark);
        expand(start_line, start_length, sc, z - 1, '-');
    } else {
        marker.push_back('<');
        expand(start_line, n, sc, static_cast<int>(n), '-');
        printf("\n\n%s\n%6ld%c %s", marker.c_str(), sl, '.', start_line);
        if (el > sl + 1) {
            marker.assign(8, ' ');
            copy_tabs(start_line, start_length, sc - 1);
            printf("%s. . .\n", marker.c_str());
        }
        printf("%6ld%c %s", el, '.', line_buffer.c_str());
        marker.assign(8, ' ');
        expand(line_buffer.c_str(), line_buffer.size(), 0, z - 1, '-');
    }
    marker.push_back(row.close_mark);
    fputs(marker.c_str(), stdout);

    if (list) {
        if (row.flags & ZP_LISTING_END_ONLY)
            for (size_t i = 8; i + 1 < marker.size(); ++i) marker[i] = ' ';
        write_listing("%s\n", marker.c_str());
    }

    fsmsg(message);
    count_message(m);
    printf("\n%s", zp_message_text());
    if (list) add_pending(message);

    free_string(start_length + 1);
}

extern "C" void ppmsgs(void) {
    for (int i = 0; i < pending_count; ++i) {
        const short message = pending[i];
        const ZpMessage& m = zp_message(message);
        if (m.start == m.end) {
            fpmsg(message);
            write_listing("%s\n", zp_message_text());
            continue;
        }
        fsmsg(message);
        write_listing("%s", zp_message_text());
        if (line_of(m.start) != line_of(m.end)) {
            if (zp_message_code(m.code).flags & ZP_STARTED_AT)
                write_listing(" started at line %ld, column %d\n", line_of(m.start),
                              column_of(m.start));
            else
                write_listing(" (from line %ld, column %d to ...)\n", line_of(m.start),
                              column_of(m.start));
        }
        write_listing("\n");
    }
    pending_count = 0;
}

static bool deletion_like(int code) { return zp_message_code(code).flags & ZP_DELETION_LIKE; }
static bool absorbing(int code) { return zp_message_code(code).flags & ZP_ABSORBING; }

/* Gives back the line copy of a range that is dropped unprinted, so that the
 * areas stay last in, first out. */
static void drop_range(const OpenRange& range) {
    free_string(strlen(range.start_line) + 1);
}

extern "C" void prntmsg(void) {
    --msgcnt;
    srtmsgs();
    pending_count = 0;
    next_line = 1;
    open_count = 0;
    initarea();

    static char empty[] = "";
    const int last = msgcnt < ZP_MAX_MESSAGES ? msgcnt : ZP_MAX_MESSAGES - 1;
    for (int i = 0; i <= last; ++i) {
        const short message = static_cast<short>(i);
        const ZpMessage& m = zp_message(message);
        const int64_t p = m.start == m.end ? int64_t{m.start} + m.length : int64_t{m.start};

        // Close the ranges that end before this message.
        while (open_count > 0) {
            const OpenRange top = open_ranges[open_count - 1];
            const ZpMessage& r = zp_message(top.message);
            if (p < int64_t{r.end} + r.length - 1) break;
            --open_count;
            if (open_count > 0 && deletion_like(r.code) &&
                deletion_like(zp_message(open_ranges[open_count - 1].message).code))
                drop_range(top);
            else
                pmsg(top.start_line, top.message);
        }

        bring_source_to(line_of(m.start));

        if (m.start < m.end) {
            char* copy = alloc_string(line_buffer.size() + 1);
            if (copy != nullptr)
                memcpy(copy, line_buffer.c_str(), line_buffer.size() + 1);
            else
                copy = empty;
            open_ranges[open_count++] = OpenRange{message, copy};
            continue;
        }

        if (open_count > 0) {
            const ZpMessage& r = zp_message(open_ranges[open_count - 1].message);
            if (absorbing(r.code) && (r.start == m.start || r.end == m.end)) continue;
        }
        print_single(message);
    }

    while (open_count > 0) {
        const OpenRange top = open_ranges[--open_count];
        if (open_count > 0 && absorbing(zp_message(top.message).code) &&
            absorbing(zp_message(open_ranges[open_count - 1].message).code))
            drop_range(top);
        else
            pmsg(top.start_line, top.message);
    }

    printf("\n\n");

    if (list) {
        if (pending_count > 0 && line_of(zp_message(pending[0]).end) < next_line) ppmsgs();
        for (; next_line < static_cast<long>(curline); ++next_line) {
            read_line();
            write_listing("%6ld%c %s", next_line, '.', line_buffer.c_str());
        }
    }

    fareas();
}
