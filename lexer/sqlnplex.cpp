/* Source reader and token scanner (module sqlnplex).
 *
 * The whole source is read into one buffer sized to it, followed by a NUL
 * (the scanner's end mark) and a line feed. Nothing in it moves or is
 * overwritten before exitlex(), so every token text, and every text another
 * module cuts between two tokens, stays valid for the whole run. Character
 * string literals get their cleaned-up value in the string buffer, one after
 * the other, each behind the offset of its opening quote in the text buffer,
 * so that the source of a value is found at once. Written densely, the values
 * touch only as much memory as they need. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zebparse/zebparse.h"
#include "zebparse/codepage.h"
#include "support/trace_gate.h"
#include "support/memory.h"
#include "table_constants.h"
#include "lexer/keywords.h"
#include "lexer/scanner.h"
#include "lexer/source.h"
#include "messages/messages.h"
#include "tables/dialect.h"

unsigned int curline = 1;
int num_tok = 0;

namespace {

const char kModule[] = "sqlnplex";

/* Terminal numbers the scanner hands out that are no grammar names. */
constexpr short kEndOfInput = T_END_OF_INPUT;
constexpr short kIllegal = 0;

constexpr size_t kMinCapacity = 64 * 1024;
/* Bytes after the data: the NUL end mark, a line feed, and room for the
 * keyword lookup to read whole chunks past a word at the data end. */
constexpr size_t kTailRoom = 2 + ZP_KEYWORD_READ_AHEAD;
/* A string value is preceded by the offset of its source in the text buffer. */
constexpr size_t kValueOffsetBytes = sizeof(uint32_t);
constexpr size_t kMaxSourceBytes = UINT32_MAX - 64;
/* A token's length is a 16-bit field. */
constexpr ptrdiff_t kMaxTokenLength = ZP_MAX_TOKEN_LENGTH;

/* Classes of a token's first byte. */
enum FirstClass : unsigned char {
    F_SPACE,    // blank, tab, vertical tab, form feed, carriage return
    F_NEWLINE,  // (white space: the classes up to here)
    F_ILLEGAL,
    F_END,      // NUL: the end mark, or a NUL inside the source
    F_LETTER,
    F_WORD,     // "#", "$", "@", and lead bytes that are no letters
    F_DIGIT,
    F_PERIOD,   // a fraction when a digit follows, else an operator
    F_QUOTE,
    F_DQUOTE,
    F_MINUS,    // a comment when a second "-" follows, else an operator
    F_COLON,
    F_PAIR,     // may begin a two-byte operator: ClassTables::pair
    F_SINGLE,   // one-byte operator: its terminal is in ClassTables::single
    F_SOLIDUS,  // "/" under the current dialect: a block comment when "*" follows
};

/* Classes of a byte inside a word. */
enum WordClass : unsigned char { W_END, W_CHAR, W_LEAD };

constexpr bool is_letter(unsigned c) { return ((c | 0x20u) - 'a') < 26u; }
constexpr bool is_digit(unsigned c) { return (c - '0') < 10u; }
constexpr bool is_hex_digit(unsigned c) { return is_digit(c) || ((c | 0x20u) - 'a') < 6u; }

/* The second bytes that make two-byte operators of one first byte, and
 * their terminals; an unused second byte is 0. */
struct PairRow {
    unsigned char second[2];
    short terminal[2];
};

struct ClassTables {
    unsigned char first[256];
    unsigned char word[256];
    unsigned char host[256];    // bytes after the first of a host variable name
    short single[256];          // terminal of a one-byte operator (0: illegal alone)
    PairRow pair[256];
};

/* Operators of one byte. A first byte of kPairs not followed by its second
 * is the operator given here; "^" alone is illegal. */
struct OperatorByte {
    unsigned char c;
    short terminal;
};
constexpr OperatorByte kSingles[] = {
    {'(', T_LEFT_PAREN},     {')', T_RIGHT_PAREN},     {',', T_COMMA},
    {';', T_SEMICOLON},      {'?', T_QUESTION_MARK},   {'+', T_PLUS_SIGN},
    {'*', T_ASTERISK},       {'/', T_SOLIDUS},         {'=', T_EQUALS_OPERATOR},
    {'&', T_AMPERSAND},      {'%', T_PERCENT},         {'_', T_UNDERSCORE},
    {'[', T_LEFT_BRACKET},   {']', T_RIGHT_BRACKET},   {'.', T_PERIOD},
    {'<', T_LESS_THAN_OPERATOR},                       {'>', T_GREATER_THAN_OPERATOR},
    {'!', T_EXCLAMATION_MARK},                         {'|', T_VERTICAL_BAR},
    {'^', kIllegal},
};

/* Operators of two bytes: taken when the second byte follows the first at
 * once, in the order given. */
struct OperatorPair {
    unsigned char first, second;
    short terminal;
};
constexpr OperatorPair kPairs[] = {
    {'<', '>', T_NOT_EQUALS_OPERATOR},
    {'<', '=', T_LESS_THAN_OR_EQUALS_OPERATOR},
    {'>', '=', T_GREATER_THAN_OR_EQUALS_OPERATOR},
    {'^', '=', T_NOT_EQUALS_OPERATOR},
    {'!', '!', T_CONCAT_OPERATOR2},
    {'|', '|', T_CONCAT_OPERATOR},
    {'.', '.', T_DOUBLE_PERIOD},
};

constexpr bool pairs_fit() {
    for (const OperatorPair& p : kPairs) {
        int seconds = 0;
        for (const OperatorPair& q : kPairs) seconds += q.first == p.first;
        if (seconds > 2 || p.second == 0) return false;
    }
    return true;
}
static_assert(pairs_fit(), "a first byte begins at most two two-byte operators");

constexpr void set_first(ClassTables& t, const char* bytes, unsigned char first_class) {
    for (; *bytes != '\0'; ++bytes) t.first[static_cast<unsigned char>(*bytes)] = first_class;
}

constexpr ClassTables make_class_tables() {
    ClassTables t{};
    for (unsigned c = 0; c < 256; ++c) {
        unsigned char f = F_ILLEGAL;
        if (is_letter(c)) f = F_LETTER;
        else if (is_digit(c)) f = F_DIGIT;
        t.first[c] = f;
        bool word = is_letter(c) || is_digit(c) || c == '#' || c == '$' || c == '@' || c == '_';
        t.word[c] = word ? W_CHAR : W_END;
        t.host[c] = (word || c == '-') ? 1 : 0;
    }
    for (const OperatorByte& s : kSingles) {
        t.first[s.c] = F_SINGLE;
        t.single[s.c] = s.terminal;
    }
    for (const OperatorPair& p : kPairs) {
        PairRow& row = t.pair[p.first];
        int i = row.second[0] == 0 ? 0 : 1;
        row.second[i] = p.second;
        row.terminal[i] = p.terminal;
        t.first[p.first] = F_PAIR;
    }
    t.first[0] = F_END;
    set_first(t, " \t\v\f\r", F_SPACE);
    set_first(t, "\n", F_NEWLINE);
    set_first(t, "#$@", F_WORD);
    set_first(t, ".", F_PERIOD);
    set_first(t, "'", F_QUOTE);
    set_first(t, "\"", F_DQUOTE);
    set_first(t, "-", F_MINUS);
    set_first(t, ":", F_COLON);
    return t;
}

constexpr ClassTables kDefaultClasses = make_class_tables();

/* Reader state. */
char* text_buffer = nullptr;
size_t text_capacity = 0;      // data bytes the text buffer holds (kTailRoom more follow)
char* data_end = nullptr;      // one past the last source byte; the NUL stands here
char* string_buffer = nullptr;
size_t string_capacity = 0;    // bytes of the string buffer
char* string_write = nullptr;  // where the next value record goes
bool initial_read = false;     // nothing can point into the buffers yet
/* No "*\/" stands from here to the data end: a later opening needs no
 * search (a job stream has an end-of-data line "/\*" in every step). */
char* unclosed_from = nullptr;
bool nul_reported = false;     // a NUL before the data end has been reported

/* Buffers replaced while texts may still point into them; freed by exitlex(). */
void** retired = nullptr;
size_t retired_count = 0;
size_t retired_capacity = 0;

/* Tokens whose text is longer than their 16-bit length field: the text and
 * its whole length, in the order scanned; freed by exitlex(). */
struct LongToken {
    const char* text;
    size_t length;
};
LongToken* long_tokens = nullptr;
size_t long_token_count = 0;
size_t long_token_capacity = 0;

/* Lines of the last columns asked for (zp_source_column), the most recent
 * first: two, as a range's start may lie on the line before its end. */
struct LineSpan {
    ptrdiff_t begin;  // offset of the line's first byte; -1: no line
    ptrdiff_t known;  // no line feed from begin up to this offset
};
LineSpan line_spans[2] = {{-1, -1}, {-1, -1}};

void forget_line_spans() { line_spans[0] = line_spans[1] = LineSpan{-1, -1}; }

/* Scanner state. */
char* scan_position = nullptr;
char* token_start = nullptr;
ptrdiff_t line_origin = -1;    // offset of the byte before column 1 of the current line
unsigned char lead_byte[256];
unsigned char first_class[256];
unsigned char word_class[256];

int sqlnplex_trace_gate = 0;

void* allocate(size_t bytes) {
    void* p = zp_malloc(bytes);
    if (p == nullptr) zp_out_of_space();
    return p;
}

/* Keeps a replaced buffer alive until exitlex() unless nothing can refer to it. */
void retire(void* buffer) {
    if (buffer == nullptr) return;
    if (initial_read) {
        zp_free(buffer);
        return;
    }
    if (retired_count == retired_capacity) {
        size_t capacity = retired_capacity ? retired_capacity * 2 : 8;
        void** grown = static_cast<void**>(zp_realloc(retired, capacity * sizeof(void*)));
        if (grown == nullptr) {
            zp_free(buffer);
            zp_out_of_space();
        }
        retired = grown;
        retired_capacity = capacity;
    }
    retired[retired_count++] = buffer;
}

void remember_long_token(const char* text, size_t length) {
    if (long_token_count == long_token_capacity) {
        size_t capacity = long_token_capacity ? long_token_capacity * 2 : 16;
        void* grown = zp_realloc(long_tokens, capacity * sizeof(LongToken));
        if (grown == nullptr) zp_out_of_space();
        long_tokens = static_cast<LongToken*>(grown);
        long_token_capacity = capacity;
    }
    long_tokens[long_token_count++] = LongToken{text, length};
}

bool in_range(const char* p, const char* begin, size_t bytes) {
    // Compared as integers: p may belong to another object entirely.
    uintptr_t u = reinterpret_cast<uintptr_t>(p);
    uintptr_t b = reinterpret_cast<uintptr_t>(begin);
    return begin != nullptr && u >= b && u - b < bytes;
}

/* Moves the text buffer to a larger block, carrying along the scanner's
 * pointers and the texts of the ring records, if a ring is given. */
void grow_text_buffer(size_t capacity, Token_* ring) {
    char* old = text_buffer;
    size_t used = static_cast<size_t>(data_end - old);
    char* grown = static_cast<char*>(allocate(capacity + kTailRoom));
    memcpy(grown, old, used);
    auto rebase = [&](char*& p) {
        if (in_range(p, old, text_capacity + kTailRoom)) p = grown + (p - old);
    };
    rebase(scan_position);
    rebase(token_start);
    if (ring != nullptr) {
        for (Token_* t = ring->next; t != nullptr && t != ring; t = t->next) rebase(t->text);
        rebase(ring->text);
    }
    data_end = grown + used;
    text_buffer = grown;
    text_capacity = capacity;
    retire(old);
}

/* A value record is the 4-byte source offset and the value, at most two
 * bytes longer than the literal's source of two bytes or more: twice the
 * unscanned rest always suffices for the literals still to come. */
void fit_string_buffer() {
    size_t need = 2 * static_cast<size_t>(data_end - token_start) + kValueOffsetBytes + 8;
    if (string_buffer != nullptr &&
        static_cast<size_t>(string_buffer + string_capacity - string_write) >= need)
        return;
    if (static_cast<size_t>(data_end - text_buffer) > kMaxSourceBytes) zp_out_of_space();
    char* fresh = static_cast<char*>(allocate(need));
    retire(string_buffer);
    string_buffer = string_write = fresh;
    string_capacity = need;
}

[[noreturn]] void read_error() {
    ZEB_TRACE(sqlnplex_trace_gate, kModule, "*** Error reading input file");
    throw ParserException(ZEB_OUTCOME_ERRORS);
}

/* Reads the stream to its end, growing the buffer as it goes: a stream that
 * grows or shrinks while it is read is read as far as it goes. */
void fill(Token_* ring) {
    if (srcfile == nullptr) read_error();
    for (;;) {
        if (data_end == text_buffer + text_capacity) {
            size_t capacity = text_capacity < kMinCapacity ? kMinCapacity : text_capacity * 2;
            grow_text_buffer(capacity, ring);
        }
        size_t room = static_cast<size_t>(text_buffer + text_capacity - data_end);
        size_t got = fread(data_end, 1, room, srcfile);
        if (got == 0) {
            if (ferror(srcfile)) read_error();
            break;
        }
        data_end += got;
    }
    forget_line_spans();
    unclosed_from = nullptr;
    data_end[0] = '\0';
    data_end[1] = '\n';
    memset(data_end + 2, 0, kTailRoom - 2);
    fit_string_buffer();
}

/* Bytes left in the stream from its position, or -1 when it cannot tell. */
long remaining_bytes(FILE* stream) {
    if (stream == nullptr) return -1;
    long here = ftell(stream);
    if (here < 0 || fseek(stream, 0, SEEK_END) != 0) return -1;
    long end = ftell(stream);
    if (fseek(stream, here, SEEK_SET) != 0) read_error();  // would lose the source
    return end >= here ? end - here : -1;
}

void learn_lead_bytes() {
    memset(lead_byte, 0, sizeof lead_byte);
    ZEB_TRACE(sqlnplex_trace_gate, kModule, "Get Windows DBCS start bytes");
    CPINFO info;
    memset(&info, 0, sizeof info);
    if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1 &&
        !(info.LeadByte[0] == 0 && info.LeadByte[1] == 0)) {
        for (int i = 0; i + 1 < MAX_LEADBYTES; i += 2) {
            unsigned low = info.LeadByte[i], high = info.LeadByte[i + 1];
            if (low == 0 && high == 0) break;
            for (unsigned b = low; b <= high; ++b) lead_byte[b] = 1;
        }
    }
    lead_byte[0] = 0;  // the NUL end mark never pairs with the byte after it
}

/* The classes of the bytes under the dialect and the lead bytes. */
void set_byte_classes() {
    memcpy(first_class, kDefaultClasses.first, sizeof first_class);
    memcpy(word_class, kDefaultClasses.word, sizeof word_class);
    // The base never sees the class, so its dispatch stays as it is.
    if (zp_dialect.block_comments) first_class[static_cast<unsigned char>('/')] = F_SOLIDUS;
    for (unsigned b = 1; b < 256; ++b) {
        if (!lead_byte[b]) continue;
        word_class[b] = W_LEAD;
        // White space is skipped before a token is classified, and a letter
        // is first tested for a prefixed literal; either way it stays.
        unsigned char f = first_class[b];
        if (f != F_SPACE && f != F_NEWLINE && f != F_LETTER) first_class[b] = F_WORD;
    }
}

/* Exponent: p is on "E" or "e". Returns the position after the exponent, or
 * p itself when no digits follow (the letter then begins the next token). */
inline char* scan_exponent(char* p) {
    unsigned char c = static_cast<unsigned char>(p[1]);
    if (is_digit(c)) {
        p += 2;
    } else if ((c == '+' || c == '-') && is_digit(static_cast<unsigned char>(p[2]))) {
        p += 3;
    } else {
        return p;
    }
    while (is_digit(static_cast<unsigned char>(*p))) ++p;
    return p;
}

/* Digits after a decimal point, then an optional exponent. */
inline char* scan_fraction(char* p, short& kind) {
    while (is_digit(static_cast<unsigned char>(*p))) ++p;
    if ((static_cast<unsigned char>(*p) | 0x20u) == 'e') {
        kind = T_APPROXIMATE_NUMERIC_LITERAL;
        return scan_exponent(p);
    }
    kind = T_EXACT_NUMERIC_LITERAL;
    return p;
}

/* The closing quote of a literal whose body starts at p, doubled quotes
 * being part of the body; null when the data end comes first. */
inline char* find_closing(char* p, char quote) {
    for (;;) {
        char* hit = static_cast<char*>(memchr(p, quote, static_cast<size_t>(data_end - p)));
        if (hit == nullptr) return nullptr;
        if (hit[1] != quote) return hit;  // hit[1] may be the NUL end mark
        p = hit + 2;
    }
}

/* Counts the line feeds of a token's source text as lines passed. */
void count_inner_lines(const char* from, const char* to) {
    for (;;) {
        const char* feed = static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(to - from)));
        if (feed == nullptr) return;
        ++curline;
        line_origin = feed - text_buffer;
        from = feed + 1;
    }
}

/* The location word of the source byte at p on the current line; a column
 * beyond 255 would run into the line number: it is held at 255. */
inline unsigned location_of(const char* p) {
    ptrdiff_t column = (p - text_buffer) - line_origin;
    return (curline << 8) + static_cast<unsigned>(column < 255 ? column : 255);
}

/* A token of the source for a message of the scanner's own: the bytes from
 * at, as many as its length field holds. */
Token_ source_token(char* at, ptrdiff_t length) {
    Token_ token;
    memset(&token, 0, sizeof token);
    token.text = at;
    token.length = static_cast<short>(length < kMaxTokenLength ? length : kMaxTokenLength);
    token.location = location_of(at);
    return token;
}

// Block comment: start is on the "/" of its opening "/*", and the first
// "*/" after that closes it (comments do not nest). Its line feeds count as
// lines, as white space's do. Without a closing mark an error at its start
// says so, and the comment ends with its line: the next line is scanned, so
// that a stray opening costs no more than its line. Returns the position
// after the comment.
[[gnu::noinline]] char* skip_block_comment(char* start, unsigned char& line_break) {
    char* close = nullptr;
    if (unclosed_from == nullptr || start + 2 < unclosed_from) {
        for (char* q = start + 2;;) {
            char* star = static_cast<char*>(memchr(q, '*', static_cast<size_t>(data_end - q)));
            if (star == nullptr) break;
            if (star[1] == '/') {  // star[1] may be the NUL end mark
                close = star;
                break;
            }
            q = star + 1;
        }
        if (close == nullptr) unclosed_from = start + 2;
    }
    char* end = close != nullptr ? close + 2 : nullptr;
    if (close == nullptr) {
        char* eol = static_cast<char*>(memchr(start + 2, '\n', static_cast<size_t>(data_end - (start + 2))));
        end = eol != nullptr ? eol : data_end;
        Token_ opening = source_token(start, 2);
        ZEB_TRACE(sqlnplex_trace_gate, kModule, "LEX ERROR::open_comment");
        errmsg(ZEB_SEVERITY_ERROR, ZEB_MSG_INVALID_COMMENT, 0, opening.location, &opening);
    }
    const unsigned line_before = curline;
    count_inner_lines(start + 2, end);
    if (curline != line_before) line_break = 1;
    return end;
}

/* A line of a job stream ("//" at its start, a statement or a comment of
 * the job control language) that a DDL file was cut from: under the current
 * dialect it is skipped with one error, and the "/\*" a comment line of it
 * holds opens no comment. Returns the position of its line feed. */
[[gnu::noinline, gnu::cold]] char* skip_job_control_line(char* start) {
    char* eol = static_cast<char*>(memchr(start, '\n', static_cast<size_t>(data_end - start)));
    char* end = eol != nullptr ? eol : data_end;
    Token_ line = source_token(start, end - start);
    ZEB_TRACE(sqlnplex_trace_gate, kModule, "LEX ERROR::job_control_line");
    errmsg(ZEB_SEVERITY_ERROR, ZEB_MSG_JOB_CONTROL_LINE, 0, line.location, &line);
    return end;
}

/* A NUL before the data end ends the input, as the end mark does: one error
 * at it says how many bytes after it are left unread, so that such a run
 * does not end as if the whole source had been taken in. NUL bytes that pad
 * the end of a file lose nothing and go unreported. */
[[gnu::noinline, gnu::cold]] void report_nul(char* at) {
    nul_reported = true;
    const char* rest = at + 1;
    while (rest != data_end && *rest == '\0') ++rest;
    if (rest == data_end) return;
    Token_ nul = source_token(at, 1);
    ZEB_TRACE(sqlnplex_trace_gate, kModule, "LEX ERROR::nul_byte");
    zp_errmsg_value(ZEB_SEVERITY_ERROR, ZEB_MSG_INPUT_ENDS_AT_NUL, &nul,
                    static_cast<uint64_t>(data_end - at - 1));
}

/* The scanners of the token classes: each starts on the token's first byte,
 * sets its terminal and returns the position after it. The rare classes stay
 * out of line, so that the hot dispatch of sqlnp_gettok stays small. */

/* Under the current dialect, a K, M or G right after the digits of an
 * integer is its unit when it is a word of its own (PRIQTY 720K, BLOB(1M)):
 * no separator is wanted before it. */
[[gnu::noinline, gnu::cold]] bool glued_unit(const char* letter, short kind) {
    if (!zp_dialect.glued_units || kind != T_UNSIGNED_INTEGER) return false;
    unsigned char unit = static_cast<unsigned char>(*letter | 0x20);
    unsigned char next = static_cast<unsigned char>(letter[1]);
    // A quote after the letter would make it a literal's prefix.
    return (unit == 'k' || unit == 'm' || unit == 'g') && word_class[next] == W_END &&
           next != '\'';
}

/* Number: p is on its first digit or on the period before its fraction. A
 * letter right after it is no part of it and wants a separator, unless it
 * is a glued unit. */
inline char* scan_number(char* p, short& kind, unsigned char& no_separator) {
    while (is_digit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
        p = scan_fraction(p + 1, kind);
    } else if ((static_cast<unsigned char>(*p) | 0x20u) == 'e') {
        kind = T_APPROXIMATE_NUMERIC_LITERAL;
        p = scan_exponent(p);
    } else {
        kind = T_UNSIGNED_INTEGER;
    }
    if (is_letter(static_cast<unsigned char>(*p))) no_separator = !glued_unit(p, kind);
    return p;
}

/* Word: letters, digits, "#", "$", "@", "_" and double-byte characters. A
 * word with a double-byte character or a last "_" is no keyword. */
inline char* scan_word(char* start, short& kind) {
    char* p = start;
    bool double_byte = false;
    for (;;) {
        while (word_class[static_cast<unsigned char>(*p)] == W_CHAR) ++p;
        if (word_class[static_cast<unsigned char>(*p)] != W_LEAD) break;
        if (p == start)
            ZEB_TRACE(sqlnplex_trace_gate, kModule, "String starts with dbcs character");
        else
            ZEB_TRACE(sqlnplex_trace_gate, kModule, "String includes dbcs character");
        double_byte = true;
        // A lead byte just before the end mark stands alone.
        p += p[1] == '\0' ? 1 : 2;
    }
    // The dialect's lookup, called through its pointer: the base pays
    // nothing that a test of the dialect at every word would cost.
    if (double_byte || p[-1] == '_')
        kind = T_REGULAR_IDENTIFIER;
    else
        kind = zp_dialect.keyword_terminal_padded(start, p - start);
    return p;
}

/* Prefixed literal: a letter followed by a quote. B'bits', X'hex digits' and
 * N'national text' run to the next quote (a doubled quote is no escape
 * here); any other letter and its quote are illegal, and so is a literal
 * with a wrong body byte or without its closing quote. */
[[gnu::noinline]] char* scan_prefixed_literal(char* p, short& kind) {
    unsigned char prefix = static_cast<unsigned char>(*p | 0x20);
    kind = prefix == 'b'   ? short(T_BIT_STRING_LITERAL)
           : prefix == 'x' ? short(T_HEX_STRING_LITERAL)
           : prefix == 'n' ? short(T_NATIONAL_CHAR_STRING_LITERAL)
                           : kIllegal;
    if (kind == kIllegal) return p + 2;
    char* body = p + 2;
    char* close = static_cast<char*>(memchr(body, '\'', static_cast<size_t>(data_end - body)));
    if (close == nullptr) {
        kind = kIllegal;
        return data_end;
    }
    if (kind == T_BIT_STRING_LITERAL) {
        for (char* q = body; q < close; ++q)
            if (*q != '0' && *q != '1') kind = kIllegal;
    } else if (kind == T_HEX_STRING_LITERAL) {
        for (char* q = body; q < close; ++q)
            if (!is_hex_digit(static_cast<unsigned char>(*q))) kind = kIllegal;
    }
    return close + 1;
}

/* Character string literal: the value goes to the string buffer as it is
 * found, a run of body bytes at a time, one quote for each doubled quote,
 * behind the offset of its opening quote. Without a closing quote the token
 * is the lone quote, and the rest is scanned anew. */
inline char* scan_string_literal(char* start, short& kind, char*& value, ptrdiff_t& length) {
    uint32_t source_offset = static_cast<uint32_t>(start - text_buffer);
    memcpy(string_write, &source_offset, kValueOffsetBytes);
    char* out = string_write + kValueOffsetBytes;
    char* q = start + 1;
    for (;;) {
        char* hit = static_cast<char*>(memchr(q, '\'', static_cast<size_t>(data_end - q)));
        if (hit == nullptr) {
            kind = T_QUOTE;
            return start + 1;
        }
        memcpy(out, q, static_cast<size_t>(hit - q));
        out += hit - q;
        if (hit[1] != '\'') {
            kind = T_CHAR_STRING_LITERAL;
            value = string_write + kValueOffsetBytes;
            length = out - value;
            string_write = out;
            return hit + 1;
        }
        *out++ = '\'';
        q = hit + 2;
    }
}

/* Delimited identifier, its quotes included; "" names nothing, and a double
 * quote without its partner stands alone. */
[[gnu::noinline]] char* scan_delimited_identifier(char* p, short& kind) {
    if (p[1] == '"' && p[2] != '"') {
        kind = kIllegal;
        return p + 2;
    }
    if (char* close = find_closing(p + 1, '"')) {
        kind = T_DELIMITED_IDENTIFIER;
        return close + 1;
    }
    kind = T_DOUBLE_QUOTE;
    return p + 1;
}

/* Host variable: ":" and a name, or the colon alone. */
[[gnu::noinline]] char* scan_host_variable(char* p, short& kind) {
    unsigned char n = static_cast<unsigned char>(p[1]);
    if (!is_letter(n) && n != '#' && n != '$' && n != '@') {
        kind = T_COLON;
        return p + 1;
    }
    p += 2;
    while (kDefaultClasses.host[static_cast<unsigned char>(*p)]) ++p;
    kind = T_EMBEDDED_VARIABLE_NAME;
    return p;
}

/* Operator that may take a second byte: the longer form when its second byte
 * follows at once, else the first byte alone. */
inline char* scan_operator(char* p, short& kind) {
    const unsigned char c = static_cast<unsigned char>(p[0]);
    const unsigned char n = static_cast<unsigned char>(p[1]);
    const PairRow& row = kDefaultClasses.pair[c];
    if (n == row.second[0]) {
        kind = row.terminal[0];
        return p + 2;
    }
    if (n == row.second[1] && n != 0) {
        kind = row.terminal[1];
        return p + 2;
    }
    kind = kDefaultClasses.single[c];
    return p + 1;
}

/* A token whose text is longer than its record's length field: the whole
 * length is kept beside the record for zp_token_length(), and the token gets
 * a warning, recorded before any other message at it. */
[[gnu::noinline, gnu::cold]] void note_long_token(Token_* token, size_t length) {
    token->length = kMaxTokenLength;
    remember_long_token(token->text, length);
    errmsg(ZEB_SEVERITY_WARNING, ZEB_MSG_TOKEN_TOO_LONG, 0, token->location, token);
}

void trace_token(const Token_* token) {
    char text[256];
    size_t n = token->length > 0 ? static_cast<size_t>(token->length) : 0;
    if (n > 255) n = 255;
    if (n > 0) memcpy(text, token->text, n);
    text[n] = '\0';
    ZEB_TRACE(sqlnplex_trace_gate, kModule, "LEX::Token class is %d token is %s",
              static_cast<int>(token->kind), text);
}

}  // namespace

int initlex(void) {
    curline = 1;
    num_tok = 0;
    exitlex();  // a run interrupted before exitlex() leaves its buffers here

    long hint = remaining_bytes(srcfile);
    // A directory reports an end far beyond any file; read it as a stream.
    if (hint >= 0 && static_cast<unsigned long>(hint) > kMaxSourceBytes) hint = -1;
    // One spare byte lets the read that meets the end of the stream happen
    // without growing the buffer.
    text_capacity = hint >= 0 ? static_cast<size_t>(hint) + 1 : 4 * kMinCapacity;
    text_buffer = static_cast<char*>(allocate(text_capacity + kTailRoom));
    data_end = text_buffer;
    scan_position = token_start = text_buffer;
    line_origin = -1;
    nul_reported = false;

    initial_read = true;
    try {
        readbuf();
    } catch (...) {
        initial_read = false;
        throw;
    }
    initial_read = false;

    learn_lead_bytes();
    set_byte_classes();
    return 0;
}

int readbuf(void) {
    if (text_buffer == nullptr) return 0;
    fill(nullptr);
    return 0;
}

int nextbuf(Token_* token) {
    if (text_buffer == nullptr) return 0;
    // The ring's texts go to the front of a fresh buffer, followed by the
    // unread rest; the old buffer stays alive for texts held elsewhere.
    size_t need = static_cast<size_t>(data_end - token_start);
    if (token != nullptr) {
        for (Token_* t = token->next; t != nullptr && t != token; t = t->next)
            if (t->text != nullptr && t->length > 0) need += static_cast<size_t>(t->length);
    }
    size_t capacity = need + 1 > text_capacity ? need + 1 : text_capacity;
    char* fresh = static_cast<char*>(allocate(capacity + kTailRoom));
    char* write = fresh;
    if (token != nullptr) {
        for (Token_* t = token->next; t != nullptr && t != token; t = t->next) {
            if (t->text == nullptr) continue;
            char* old = t->text;
            t->text = write;
            if (t->length > 0) {
                memcpy(write, old, static_cast<size_t>(t->length));
                write += t->length;
            }
        }
    }
    size_t rest = static_cast<size_t>(data_end - token_start);
    memcpy(write, token_start, rest);
    ptrdiff_t shift = (write - fresh) - (token_start - text_buffer);
    scan_position = write + (scan_position - token_start);
    token_start = write;
    line_origin += shift;
    data_end = write + rest;

    char* old = text_buffer;
    text_buffer = fresh;
    text_capacity = capacity;
    retire(old);
    fill(token);
    return 0;
}

void exitlex(void) {
    zp_free(text_buffer);
    zp_free(string_buffer);
    for (size_t i = 0; i < retired_count; ++i) zp_free(retired[i]);
    zp_free(retired);
    text_buffer = string_buffer = string_write = nullptr;
    data_end = scan_position = token_start = nullptr;
    text_capacity = string_capacity = 0;
    retired = nullptr;
    retired_count = retired_capacity = 0;
    zp_free(long_tokens);
    long_tokens = nullptr;
    long_token_count = long_token_capacity = 0;
    forget_line_spans();
}

int doexp(void) {
    if (scan_position != nullptr) scan_position = scan_exponent(scan_position);
    return 0;
}

short sqlkeywd(void) {
    if (token_start == nullptr) return T_REGULAR_IDENTIFIER;
    const long length = scan_position - token_start;
    return zp_dialect.keyword_terminal(token_start, length);
}

void zp_scanner_take_dialect() { set_byte_classes(); }

int sqlnp_gettok(Token_* token) {
    char* p = scan_position;
    if (p == nullptr) {  // no source: nothing but the end of the input
        num_tok++;
        token->kind = kEndOfInput;
        token->text = nullptr;
        token->length = 0;
        token->location = curline << 8;
        token->line_break = 0;
        return 0;
    }
    unsigned char line_break = 0;
    unsigned char no_separator = 0;
    short kind;
    char* start;
    char* text = nullptr;      // set for texts outside the source (literal values)
    ptrdiff_t length = 0;

    for (;;) {
        unsigned char c = static_cast<unsigned char>(*p);
        unsigned char cls;
        while ((cls = first_class[c]) <= F_NEWLINE) {
            ++p;
            if (cls == F_NEWLINE) {
                ++curline;
                line_break = 1;
                line_origin = (p - text_buffer) - 1;
            }
            c = static_cast<unsigned char>(*p);
        }
        start = p;

        // Words are the most common tokens by far: test for them before the
        // dispatch on the class.
        if (__builtin_expect(cls == F_LETTER, 1) && p[1] != '\'') goto word;
        switch (cls) {
        case F_END:  // the scan position stays on the NUL
            if (p != data_end && !nul_reported) report_nul(p);
            kind = kEndOfInput;
            break;
        case F_LETTER:  // followed by a quote
            p = scan_prefixed_literal(p, kind);
            break;
        case F_WORD:
        word:
            p = scan_word(p, kind);
            break;
        case F_DIGIT:
            p = scan_number(p, kind, no_separator);
            break;
        case F_PERIOD:
            if (is_digit(static_cast<unsigned char>(p[1])))
                p = scan_number(p, kind, no_separator);
            else
                p = scan_operator(p, kind);
            break;
        case F_QUOTE:
            p = scan_string_literal(p, kind, text, length);
            break;
        case F_DQUOTE:
            p = scan_delimited_identifier(p, kind);
            break;
        case F_MINUS:
            if (p[1] == '-') {
                // Comment to the line end; the line feed is white space.
                char* eol = static_cast<char*>(
                    memchr(p + 2, '\n', static_cast<size_t>(data_end - (p + 2))));
                p = eol != nullptr ? eol : data_end;
                continue;
            }
            kind = T_MINUS_SIGN;
            p += 1;
            break;
        case F_COLON:
            p = scan_host_variable(p, kind);
            break;
        case F_PAIR:
            p = scan_operator(p, kind);
            break;
        case F_SINGLE:
            kind = kDefaultClasses.single[c];
            p += 1;
            break;
        case F_SOLIDUS:
            if (p[1] == '/' && p == text_buffer + line_origin + 1) {
                p = skip_job_control_line(p);
                continue;
            }
            if (p[1] == '*') {
                p = skip_block_comment(p, line_break);
                continue;
            }
            kind = T_SOLIDUS;
            p += 1;
            break;
        default:
            kind = kIllegal;
            p += 1;
            break;
        }
        break;
    }

    token_start = start;
    scan_position = p;

    num_tok++;
    token->kind = kind;
    if (text == nullptr) {
        text = start;
        length = p - start;
    }
    token->text = text;
    token->location = location_of(start);
    token->line_break = line_break;
    if (__builtin_expect(length <= kMaxTokenLength, 1))
        token->length = static_cast<short>(length);
    else
        note_long_token(token, static_cast<size_t>(length));
    // Line feeds inside a literal or delimited identifier count as lines, so
    // that every location names the source line the diagnostics pass reads.
    if (kind == T_CHAR_STRING_LITERAL || kind == T_DELIMITED_IDENTIFIER ||
        kind == T_BIT_STRING_LITERAL || kind == T_HEX_STRING_LITERAL ||
        kind == T_NATIONAL_CHAR_STRING_LITERAL || kind == kIllegal)
        count_inner_lines(start, p);

    if (__builtin_expect(TRACEFLAG != 0, 0)) trace_token(token);
    if (kind == kIllegal) {
        ZEB_TRACE(sqlnplex_trace_gate, kModule, "LEX ERROR::LEXERR_TOK");
        errmsg(ZEB_SEVERITY_ERROR, ZEB_MSG_ILLEGAL_SYMBOL, 0, token->location, token);
    }
    if (no_separator) {
        ZEB_TRACE(sqlnplex_trace_gate, kModule, "LEX ERROR::no_separator");
        errmsg(ZEB_SEVERITY_ERROR, ZEB_MSG_SEPARATOR_EXPECTED, 0, token->location, token);
    }
    return 0;
}

const char* zp_source_begin() { return text_buffer; }

bool zp_in_source(const char* p) {
    return text_buffer != nullptr && in_range(p, text_buffer, static_cast<size_t>(data_end - text_buffer) + 1);
}

/* The opening quote of the literal whose value is at text, or null when
 * text is no value of the current string buffer. */
static char* value_source(const char* text) {
    if (!in_range(text, string_buffer, string_capacity) ||
        text - string_buffer < static_cast<ptrdiff_t>(kValueOffsetBytes))
        return nullptr;
    uint32_t source_offset;
    memcpy(&source_offset, text - kValueOffsetBytes, kValueOffsetBytes);
    return text_buffer + source_offset;
}

const char* zp_text_source(const char* text) {
    const char* quote = value_source(text);
    return quote != nullptr ? quote : text;
}

const char* zp_token_source_start(const Token_* token) { return zp_text_source(token->text); }

size_t zp_source_column(const char* p) {
    if (!zp_in_source(p)) return 0;
    const ptrdiff_t at = p - text_buffer;
    // The known line that starts last before p holds p, or p lies further on.
    int nearest = -1;
    for (int i = 0; i < 2; ++i)
        if (line_spans[i].begin >= 0 && line_spans[i].begin <= at &&
            (nearest < 0 || line_spans[i].begin > line_spans[nearest].begin))
            nearest = i;
    LineSpan span;
    if (nearest >= 0) {
        span = line_spans[nearest];
        if (at > span.known) {
            // Messages come mostly in source order: only the bytes not yet
            // known to lie on the line are looked at.
            const char* from = text_buffer + span.known;
            while (const char* feed = static_cast<const char*>(
                       memchr(from, '\n', static_cast<size_t>(p - from)))) {
                span.begin = feed + 1 - text_buffer;
                from = feed + 1;
            }
            span.known = at;
        }
    } else {
        span = LineSpan{at, at};
        while (span.begin > 0 && text_buffer[span.begin - 1] != '\n') --span.begin;
    }
    const LineSpan other = line_spans[nearest == 0 ? 1 : 0];
    line_spans[0] = span;
    line_spans[1] = other;
    return static_cast<size_t>(at - span.begin) + 1;
}

const char* zp_token_source_end(const Token_* token) {
    const char* text = token->text;
    if (char* quote = value_source(text)) {
        char* close = find_closing(quote + 1, '\'');
        return close != nullptr ? close + 1 : data_end;
    }
    return text != nullptr ? text + zp_token_length(token) : text;
}

size_t zp_long_token_length(const Token_* token) {
    // A record holding the most the field takes may stand for a longer text.
    // The parser asks for its tokens soon after they are scanned: search from
    // the last one.
    for (size_t i = long_token_count; i-- > 0;)
        if (long_tokens[i].text == token->text) return long_tokens[i].length;
    return static_cast<size_t>(token->length);
}
