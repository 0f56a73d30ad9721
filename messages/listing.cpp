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
 * split at line feeds, and the scanner counts the line feeds inside literals
 * and delimited identifiers too, so a message's line is the line read here. */
static std::string line_buffer;
static long next_line = 1;

/* Marker lines are built here; it grows with the line. */
static std::string marker;

/* The texts of the views being printed: of a range's start line (pmsg) and
 * of any other line. */
static std::string start_view_text;
static std::string view_text;

/* Width of the line number before a printed line ("%6ld. "), under which a
 * marker line starts with blanks. */
static const size_t kIndent = 8;
static const size_t kTabStop = 8;

/* A line longer than this many bytes is shown as windows of this width
 * around its marked columns, kEllipsis standing for the bytes left out, so
 * that a message on a long line prints a bounded text. Shorter lines are
 * shown whole. */
static const size_t kWindowBytes = 256;
static const char kEllipsis[] = "...";
static const size_t kEllipsisBytes = sizeof kEllipsis - 1;

/* A source line as the pass shows it: whole, or cut to windows. */
struct LineView {
    const char* text;  /* the bytes shown, the line feed included when the line has one */
    size_t size;
    struct Piece {
        size_t from, to;  /* bytes [from, to) of the line ... */
        size_t at;        /* ... stand at text + at */
    } piece[2];
    int pieces;
    bool cut;
    size_t length;     /* bytes of the whole line, its line feed not counted */

    /* Where column `column` of the line (from 1) stands in the view. A
     * column between two windows stands on the ellipsis; columns past the
     * line's end count on as blanks, as on a whole line. */
    int64_t column(int64_t column) const {
        const int64_t i = column - 1;
        for (int k = 0; k < pieces; ++k) {
            const Piece& p = piece[k];
            if (i < static_cast<int64_t>(p.from) && p.from > 0)
                return static_cast<int64_t>(p.at - kEllipsisBytes) + 1;
            if (i < static_cast<int64_t>(p.to) || k == pieces - 1)
                return static_cast<int64_t>(p.at) + (i - static_cast<int64_t>(p.from)) + 1;
        }
        return column;
    }
};

struct OpenRange {
    short message;
    LineView start_line;  /* view of the line the range starts on, its text in the string areas */
    size_t copy_size;     /* bytes of that text taken from the string areas */
};
static OpenRange open_ranges[ZP_MAX_MESSAGES];
static int open_count;

static short pending[ZP_MAX_MESSAGES];
static short pending_count;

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

/* A line is printed with its line feed. The last line of a source without
 * one gets one, so that its marker stands on a line of its own; an empty line
 * (read past the end) is printed as it is. */
static bool needs_feed(const char* text, size_t size) {
    return size > 0 && text[size - 1] != '\n';
}

/* Source line `number` into the listing. */
static void list_line(long number) {
    if (!listing()) return;
    fprintf(lisfile, "%6ld%c %s", number, '.', line_buffer.c_str());
    if (needs_feed(line_buffer.data(), line_buffer.size())) fputc('\n', lisfile);
}

static void write_listing(const char* format, ...) {
    if (!listing()) return;
    va_list args;
    va_start(args, format);
    vfprintf(lisfile, format, args);
    va_end(args);
}

static long line_of(uint64_t position) { return zp_position_line(position); }
static int64_t column_of(uint64_t position) { return zp_position_column(position); }

/* Reads on to line `line`, copying the lines passed into the listing. */
static void bring_source_to(long line) {
    if (line < next_line) return;
    if (list) {
        if (pending_count > 0 && line_of(zp_message(pending[0]).end_position) < next_line)
            ppmsgs();
        for (; next_line <= line; ++next_line) {
            read_line();
            list_line(next_line);
        }
    } else {
        ignore(line - next_line);
        read_line();
    }
    next_line = line + 1;
}

/* ---- Line views ---------------------------------------------------------- */

static size_t length_without_feed(const char* line, size_t size) {
    return size > 0 && line[size - 1] == '\n' ? size - 1 : size;
}

/* The window around column `column` (from 1) of a line of `length` bytes:
 * kWindowBytes bytes, the column in its middle where the line allows. */
static LineView::Piece window_at(int64_t column, size_t length) {
    const size_t half = kWindowBytes / 2;
    size_t centre = column > 1 ? static_cast<size_t>(column - 1) : 0;
    if (centre > length) centre = length;
    LineView::Piece w{centre > half ? centre - half : 0, 0, 0};
    w.to = w.from + kWindowBytes;
    if (w.to > length) {
        w.to = length;
        w.from = length - kWindowBytes;
    }
    return w;
}

/* The view of a line of `size` bytes (its line feed included) marked at the
 * columns `first` and `second` (0: no mark); its text goes to `out`. */
static LineView make_view(const char* line, size_t size, int64_t first, int64_t second,
                          std::string& out) {
    LineView v{};
    const size_t length = length_without_feed(line, size);
    const bool line_feed = length < size;
    if (length <= kWindowBytes) {
        out.assign(line, size);
        v.piece[0] = LineView::Piece{0, length, 0};
        v.pieces = 1;
    } else {
        LineView::Piece w[2];
        int n = 0;
        for (int64_t mark : {first, second})
            if (mark > 0) w[n++] = window_at(mark, length);
        if (n == 0) w[n++] = window_at(1, length);
        if (n == 2 && w[1].from < w[0].from) {
            const LineView::Piece t = w[0];
            w[0] = w[1];
            w[1] = t;
        }
        // Two windows closer than an ellipsis is long are one.
        if (n == 2 && w[1].from <= w[0].to + kEllipsisBytes) {
            if (w[1].to > w[0].to) w[0].to = w[1].to;
            n = 1;
        }
        out.clear();
        size_t shown_to = 0;
        for (int k = 0; k < n; ++k) {
            if (w[k].from > shown_to) out += kEllipsis;
            w[k].at = out.size();
            out.append(line + w[k].from, w[k].to - w[k].from);
            shown_to = w[k].to;
            v.piece[k] = w[k];
        }
        if (shown_to < length) out += kEllipsis;
        if (line_feed) out += '\n';
        v.pieces = n;
        v.cut = true;
    }
    v.text = out.data();
    v.size = out.size();
    v.length = length;
    return v;
}

/* The column of the last byte of a message's token, on a line of `length`
 * bytes. A token longer than a window that runs on past the line's end (a
 * literal over lines) is marked to the line's end. */
static int64_t last_column(const ZpMessage& m, size_t length) {
    const int64_t c = column_of(m.end_position);
    const int64_t z = c + static_cast<int64_t>(m.extent) - 1;
    const int64_t line_end = static_cast<int64_t>(length);
    if (m.extent > kWindowBytes && z > line_end) return line_end > c ? line_end : c;
    return z;
}

/* The view of a range's start line: around its start and, when it ends on
 * the same line, around its end. */
static LineView range_start_view(const char* line, size_t size, const ZpMessage& m,
                                 std::string& out) {
    const int64_t end = line_of(m.start_position) == line_of(m.end_position)
                            ? last_column(m, length_without_feed(line, size))
                            : 0;
    return make_view(line, size, column_of(m.start_position), end, out);
}

static void print_view(const LineView& v) {
    fwrite(v.text, 1, v.size, stdout);
    if (needs_feed(v.text, v.size)) putchar('\n');
}

/* In the listing the line stands whole already; a cut line's marker goes
 * under its view, repeated below it. */
static void list_view(const LineView& v) {
    if (!v.cut || !listing()) return;
    fprintf(lisfile, "%*s", static_cast<int>(kIndent), "");
    fwrite(v.text, 1, v.size, lisfile);
    if (needs_feed(v.text, v.size)) fputc('\n', lisfile);
}

/* ---- Markers ------------------------------------------------------------- */

/* Byte i of a view; past its end a line reads as blanks. */
static char byte_at(const LineView& v, size_t length, int64_t i) {
    return i >= 0 && static_cast<size_t>(i) < length ? v.text[i] : ' ';
}

/* Bytes first .. last - 1 of the view as `fill`, a tab filling up to the
 * next tab stop of the marker line. */
static void expand(const LineView& v, size_t length, int64_t first, int64_t last, char fill) {
    for (int64_t i = first; i < last; ++i) {
        if (byte_at(v, length, i) == '\t')
            marker.append(kTabStop - marker.size() % kTabStop, fill);
        else
            marker.push_back(fill);
    }
}

/* The first `count` bytes of the view as blanks, keeping its tabs. */
static void copy_tabs(const LineView& v, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        marker.push_back(byte_at(v, v.size, i) == '\t' ? '\t' : ' ');
}

/* A bracket needs room for both its marks: a token too narrow for it gets a
 * caret under its start instead. */
static bool caret_at_start(ZpMarkerShape shape, int64_t c, int64_t z) {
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
    const ZpMessageCode& row = zp_message_code(m.code);
    const long line = line_of(m.start_position);
    const int64_t c = column_of(m.start_position);
    const int64_t z = last_column(m, length_without_feed(line_buffer.data(), line_buffer.size()));
    const bool at_start = caret_at_start(row.shape, c, z);
    const bool at_end = !at_start && row.shape == ZP_CARET_AT_END;
    const LineView v = make_view(line_buffer.data(), line_buffer.size(), at_end ? z : c,
                                 at_start || at_end ? 0 : z, view_text);
    printf("\n\n%6ld%c ", line, '.');
    print_view(v);
    list_view(v);

    marker.assign(kIndent, ' ');
    if (at_start || at_end) {
        copy_tabs(v, v.column(at_start ? c : z) - 1);
        marker.push_back('^');
    } else {
        const int64_t vc = v.column(c);
        expand(v, v.size, 0, vc - 1, ' ');
        marker.push_back('<');
        expand(v, v.size, vc, v.column(z) - 1, '-');
        marker.push_back(row.close_mark);
    }
    fputs(marker.c_str(), stdout);
    write_listing("%s\n", marker.c_str());

    fpmsg(message);
    count_message(m);
    zp_note_printed(m, zp_message_text());
    printf("\n%s", zp_message_text());
    if (list) add_pending(message);
}

/* ---- The printer --------------------------------------------------------- */

/* Prints range message `message` whose start line is shown as `start`. */
static void print_range(const LineView& start, short message) {
    const ZpMessage& m = zp_message(message);
    const ZpMessageCode& row = zp_message_code(m.code);
    const long sl = line_of(m.start_position), el = line_of(m.end_position);
    const int64_t sc = start.column(column_of(m.start_position));
    size_t n = start.size;
    if (n > 0 && start.text[n - 1] == '\n') --n;

    bring_source_to(el);

    marker.assign(kIndent, ' ');
    expand(start, start.size, 0, sc - 1, ' ');
    if (sl == el) {
        printf("\n\n%6ld%c ", sl, '.');
        print_view(start);
        list_view(start);
        marker.push_back(row.open_mark);
        expand(start, start.size, sc, start.column(last_column(m, start.length)) - 1, '-');
    } else {
        marker.push_back('<');
        expand(start, n, sc, static_cast<int64_t>(n), '-');
        printf("\n\n%s\n%6ld%c ", marker.c_str(), sl, '.');
        print_view(start);
        if (el > sl + 1) {
            marker.assign(kIndent, ' ');
            copy_tabs(start, sc - 1);
            printf("%s. . .\n", marker.c_str());
        }
        const int64_t z =
            last_column(m, length_without_feed(line_buffer.data(), line_buffer.size()));
        const LineView end = make_view(line_buffer.data(), line_buffer.size(), z, 0, view_text);
        printf("%6ld%c ", el, '.');
        print_view(end);
        list_view(end);
        marker.assign(kIndent, ' ');
        expand(end, end.size, 0, end.column(z) - 1, '-');
    }
    marker.push_back(row.close_mark);
    fputs(marker.c_str(), stdout);

    if (list) {
        if (row.flags & ZP_LISTING_END_ONLY)
            for (size_t i = kIndent; i + 1 < marker.size(); ++i) marker[i] = ' ';
        write_listing("%s\n", marker.c_str());
    }

    fsmsg(message);
    count_message(m);
    zp_note_printed(m, zp_message_text());
    printf("\n%s", zp_message_text());
    if (list) add_pending(message);
}

extern "C" void pmsg(char* start_line, short message) {
    if (message < 0 || message >= ZP_MAX_MESSAGES) return;
    static char empty[] = "";
    if (start_line == nullptr) start_line = empty;
    const size_t start_size = strlen(start_line);
    print_range(range_start_view(start_line, start_size, zp_message(message), start_view_text),
                message);
    free_string(start_size + 1);
}

extern "C" void ppmsgs(void) {
    for (int i = 0; i < pending_count; ++i) {
        const short message = pending[i];
        const ZpMessage& m = zp_message(message);
        if (!zp_is_range(m)) {
            fpmsg(message);
            write_listing("%s\n", zp_message_text());
            continue;
        }
        fsmsg(message);
        write_listing("%s", zp_message_text());
        const long start_line = line_of(m.start_position);
        if (start_line != line_of(m.end_position)) {
            const long long column = column_of(m.start_position);
            if (zp_message_code(m.code).flags & ZP_STARTED_AT)
                write_listing(" started at line %ld, column %lld\n", start_line, column);
            else
                write_listing(" (from line %ld, column %lld to ...)\n", start_line, column);
        }
        write_listing("\n");
    }
    pending_count = 0;
}

static bool deletion_like(int code) { return zp_message_code(code).flags & ZP_DELETION_LIKE; }
static bool absorbing(int code) { return zp_message_code(code).flags & ZP_ABSORBING; }

/* Prints an open range and gives back its copy of the start line. */
static void close_range(const OpenRange& range) {
    print_range(range.start_line, range.message);
    free_string(range.copy_size);
}

/* Gives back the line copy of a range that is dropped unprinted, so that the
 * areas stay last in, first out. */
static void drop_range(const OpenRange& range) { free_string(range.copy_size); }

/* Opens range message `message` on the line just read: its start line's
 * view is kept in the string areas until the range is printed. */
static void open_range(short message) {
    LineView v = range_start_view(line_buffer.data(), line_buffer.size(), zp_message(message),
                                  start_view_text);
    size_t copy_size = v.size + 1;
    char* copy = alloc_string(copy_size);
    if (copy != nullptr) {
        memcpy(copy, v.text, v.size);
        copy[v.size] = '\0';
        v.text = copy;
    } else {  // shown as an empty line
        v = LineView{"", 0, {{0, 0, 0}, {0, 0, 0}}, 1, false, 0};
        copy_size = 0;
    }
    open_ranges[open_count++] = OpenRange{message, v, copy_size};
}

extern "C" void prntmsg(void) {
    --msgcnt;
    srtmsgs();
    pending_count = 0;
    next_line = 1;
    open_count = 0;
    initarea();
    zp_printed_reset();

    const int last = msgcnt < ZP_MAX_MESSAGES ? msgcnt : ZP_MAX_MESSAGES - 1;
    for (int i = 0; i <= last; ++i) {
        const short message = static_cast<short>(i);
        const ZpMessage& m = zp_message(message);
        const int64_t p = zp_is_range(m) ? int64_t(m.start_position)
                                         : int64_t(m.start_position) + m.extent;

        // Close the ranges that end before this message.
        while (open_count > 0) {
            const OpenRange top = open_ranges[open_count - 1];
            const ZpMessage& r = zp_message(top.message);
            if (p < int64_t(r.end_position) + r.extent - 1) break;
            --open_count;
            if (open_count > 0 && deletion_like(r.code) &&
                deletion_like(zp_message(open_ranges[open_count - 1].message).code))
                drop_range(top);
            else
                close_range(top);
        }

        bring_source_to(line_of(m.start_position));

        if (zp_is_range(m)) {
            open_range(message);
            continue;
        }

        if (open_count > 0) {
            const ZpMessage& r = zp_message(open_ranges[open_count - 1].message);
            if (absorbing(r.code) &&
                (r.start_position == m.start_position || r.end_position == m.end_position))
                continue;
        }
        print_single(message);
    }

    while (open_count > 0) {
        const OpenRange top = open_ranges[--open_count];
        if (open_count > 0 && absorbing(zp_message(top.message).code) &&
            absorbing(zp_message(open_ranges[open_count - 1].message).code))
            drop_range(top);
        else
            close_range(top);
    }

    printf("\n\n");

    if (list) {
        if (pending_count > 0 && line_of(zp_message(pending[0]).end_position) < next_line)
            ppmsgs();
        for (; next_line < static_cast<long>(curline); ++next_line) {
            read_line();
            list_line(next_line);
        }
    }

    fareas();
}
