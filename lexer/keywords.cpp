/* Keyword tables: one bucket per (word length, first letter), each holding
 * its keywords in lower case. The buckets are built at compile time from
 * keywords.def, so the list stays the one place a keyword is named. */
#include <stdint.h>
#include <string.h>

#include "zebparse/zebparse.h"
#include "lexer/keywords.h"
#include "table_constants.h"

namespace {

struct Keyword {
    const char* text;
    short terminal;
};

constexpr Keyword kKeywords[] = {
#define KW(text, terminal) {#text, T_##terminal},
#include "lexer/keywords.def"
#undef KW
};

constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
constexpr int kMaxLength = 27;
constexpr int kLetters = 26;
constexpr int kBuckets = (kMaxLength + 1) * kLetters;

constexpr int text_length(const char* s) {
    int n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

/* Each keyword is kept as 8-byte chunks of its lower-case text and a fold
 * mask with 0x20 at its letters: a word byte w matches a letter t exactly when
 * (w | 0x20) == t, and any other byte only itself, so one chunk compares eight
 * bytes the way strxeq compares one. */
constexpr int chunk_count(int length) { return (length + 7) / 8; }

constexpr int total_chunks() {
    int n = 0;
    for (const Keyword& k : kKeywords) n += chunk_count(text_length(k.text));
    return n;
}

constexpr bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }

/* Byte i of a chunk is the byte at address offset i once the chunk is loaded
 * from memory. */
constexpr int byte_shift(int i) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return 8 * (7 - i);
#else
    return 8 * i;
#endif
}

/* Within most buckets one byte position tells the keywords apart: its
 * letter, (c | 0x20) & 31 for either case, differs for every keyword of the
 * bucket. A table by that letter then names the word's only candidate, or
 * none, as a second branch on a letter after the first one. The few buckets
 * without such a position are scanned. */
constexpr uint8_t kNone = 0xFF;  // empty bucket; in the rank table: no keyword
constexpr uint8_t kScan = 0xFE;  // no telling position: compare each keyword

constexpr unsigned letter_of(char c) { return (uint8_t(c) | 0x20u) & 31u; }

struct Selector {
    uint8_t position;  // the telling byte of the bucket's words
    uint8_t id;        // row of the rank table, or kNone, or kScan
};

constexpr int used_buckets() {
    bool used[kBuckets] = {};
    int n = 0;
    for (const Keyword& k : kKeywords) {
        int b = text_length(k.text) * kLetters + (lower(k.text[0]) - 'a');
        if (!used[b]) ++n;
        used[b] = true;
    }
    return n;
}
constexpr int kUsedBuckets = used_buckets();
static_assert(kUsedBuckets < kScan, "bucket ids are bytes");

struct Tables {
    /* Keywords of bucket b are entries first[b] .. first[b + 1] - 1. */
    uint16_t first[kBuckets + 1];
    Selector selector[kBuckets];
    uint8_t rank[kUsedBuckets][32];  // by letter: the keyword's place in its bucket, or kNone
    uint16_t chunk[kKeywordCount];  // first chunk of the keyword in lower and fold
    int16_t terminal[kKeywordCount];
    uint64_t lower[total_chunks()];
    uint64_t fold[total_chunks()];
    uint64_t last_mask[kMaxLength + 1];  // bytes of the last chunk of a word of that length
};

constexpr int bucket_of(const char* text) {
    return text_length(text) * kLetters + (lower(text[0]) - 'a');
}

constexpr Tables build() {
    Tables t{};
    uint16_t count[kBuckets + 1] = {};
    for (const Keyword& k : kKeywords) ++count[bucket_of(k.text) + 1];
    for (int b = 0; b < kBuckets; ++b) t.first[b + 1] = uint16_t(t.first[b] + count[b + 1]);
    uint16_t fill[kBuckets] = {};
    int chunk_at = 0;
    for (const Keyword& k : kKeywords) {
        int b = bucket_of(k.text);
        int slot = t.first[b] + fill[b]++;  // keeps the list's order within a bucket
        t.chunk[slot] = uint16_t(chunk_at);
        t.terminal[slot] = k.terminal;
        for (int i = 0; k.text[i] != '\0'; ++i) {
            char c = lower(k.text[i]);
            t.lower[chunk_at + i / 8] |= uint64_t(uint8_t(c)) << byte_shift(i % 8);
            if (is_lower_letter(c)) t.fold[chunk_at + i / 8] |= uint64_t(0x20) << byte_shift(i % 8);
        }
        chunk_at += chunk_count(text_length(k.text));
    }
    const char* text_of[kKeywordCount] = {};
    for (const Keyword& k : kKeywords) {
        int b = bucket_of(k.text);
        for (int i = t.first[b]; i < t.first[b + 1]; ++i)
            if (text_of[i] == nullptr) {
                text_of[i] = k.text;
                break;
            }
    }
    int next_id = 0;
    for (int b = 0; b < kBuckets; ++b) {
        int begin = t.first[b], end = t.first[b + 1];
        t.selector[b] = Selector{0, begin == end ? kNone : kScan};
        int length = b / kLetters;
        for (int pos = 0; pos < length && t.selector[b].id == kScan; ++pos) {
            uint32_t seen = 0;
            bool distinct = true;
            for (int i = begin; i < end && distinct; ++i) {
                uint32_t bit = uint32_t(1) << letter_of(text_of[i][pos]);
                distinct = (seen & bit) == 0;
                seen |= bit;
            }
            if (!distinct) continue;
            uint8_t id = uint8_t(next_id++);
            t.selector[b] = Selector{uint8_t(pos), id};
            for (int v = 0; v < 32; ++v) t.rank[id][v] = kNone;
            for (int i = begin; i < end; ++i)
                t.rank[id][letter_of(text_of[i][pos])] = uint8_t(i - begin);
        }
    }
    for (int length = 1; length <= kMaxLength; ++length) {
        int bytes = length % 8 == 0 ? 8 : length % 8;
        for (int i = 0; i < bytes; ++i) t.last_mask[length] |= uint64_t(0xFF) << byte_shift(i);
    }
    return t;
}

constexpr bool well_formed() {
    for (const Keyword& k : kKeywords) {
        int n = text_length(k.text);
        if (n < 1 || n > kMaxLength || lower(k.text[0]) < 'a' || lower(k.text[0]) > 'z') return false;
    }
    return true;
}

static_assert(kKeywordCount == 399, "keywords.def should hold the 399 keywords");
static_assert(well_formed(), "a keyword must start with a letter and have 1 to 27 bytes");
static_assert(chunk_count(kMaxLength) * 8 <= ZP_KEYWORD_READ_AHEAD, "read-ahead too short");

constexpr Tables kTables = build();

inline uint64_t load_chunk(const char* p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

/* Whether the word (its last chunk already loaded and masked) is the keyword
 * whose chunks start at `at`: the last chunk first, the only one of most
 * words and the most telling of the longer ones. */
inline bool matches(const char* word, int last, uint64_t last_word, int at) {
    if ((last_word | kTables.fold[at + last]) != kTables.lower[at + last]) return false;
    for (int c = 0; c < last; ++c)
        if ((load_chunk(word + 8 * c) | kTables.fold[at + c]) != kTables.lower[at + c])
            return false;
    return true;
}

/* ASCII upper case; the same as toupper() in the "C" locale. */
inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

short zp_keyword_terminal_padded(const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    // c | 0x20 lands on 'a'..'z' exactly for the ASCII letters of either case.
    unsigned letter = (static_cast<unsigned char>(word[0]) | 0x20u) - 'a';
    if (letter >= unsigned(kLetters)) return T_REGULAR_IDENTIFIER;
    int b = int(length) * kLetters + int(letter);
    int last = chunk_count(int(length)) - 1;
    uint64_t last_word = load_chunk(word + 8 * last) & kTables.last_mask[length];
    const Selector select = kTables.selector[b];
    if (__builtin_expect(select.id < kScan, 1)) {
        int r = kTables.rank[select.id][letter_of(word[select.position])];
        if (r == kNone) return T_REGULAR_IDENTIFIER;
        int i = kTables.first[b] + r;
        return matches(word, last, last_word, kTables.chunk[i]) ? kTables.terminal[i]
                                                               : short(T_REGULAR_IDENTIFIER);
    }
    for (int i = kTables.first[b]; i < kTables.first[b + 1]; ++i)
        if (matches(word, last, last_word, kTables.chunk[i])) return kTables.terminal[i];
    return T_REGULAR_IDENTIFIER;
}

short zp_keyword_terminal(const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    char padded[ZP_KEYWORD_READ_AHEAD] = {};
    memcpy(padded, word, static_cast<size_t>(length));
    return zp_keyword_terminal_padded(padded, length);
}

int strxeq(char* word, char* tail, short n) {
    for (short i = 0; i < n; ++i) {
        unsigned char w = static_cast<unsigned char>(word[i]);
        unsigned char t = static_cast<unsigned char>(tail[i]);
        if (w != t && w != upper(t)) return 0;
    }
    return 1;
}
