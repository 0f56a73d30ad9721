/* Keyword tables: each keyword in lower case with its fold mask, and a hash
 * table that finds it. Both are built at compile time from keywords.def, so
 * the list stays the one place a keyword is named. */
#include <stdint.h>
#include <string.h>

#include "zebparse/zebparse.h"
#include "lexer/keywords.h"
#include "support/text.h"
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

constexpr int text_length(const char* s) {
    int n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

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

/* A word is looked up by a hash of its first and last eight bytes, folded
 * to lower case, and its length, in an open-addressed table of keyword
 * numbers about ten times the size of the list: most words that are no
 * keyword find an empty slot at once, and a keyword is nearly always the
 * first candidate. The hash only picks candidates; the chunk compare
 * decides. */
constexpr int kSlotBits = 12;
constexpr int kSlots = 1 << kSlotBits;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint64_t kAllFold = 0x2020202020202020ull;

struct Candidate {
    uint64_t lower;  // first chunk of the keyword, lower case
    uint64_t fold;   // its fold mask
    uint16_t chunk;  // first chunk in lower and fold
    int16_t terminal;
    uint8_t length;
};

struct Tables {
    uint16_t slot[kSlots];  // keyword number, or kEmpty
    Candidate candidate[kKeywordCount];
    uint64_t lower[total_chunks()];
    uint64_t fold[total_chunks()];
    uint64_t first_mask[kMaxLength + 1];  // bytes of the first chunk of a word of that length
    uint64_t last_mask[kMaxLength + 1];   // bytes of its last chunk
};

/* The slot of a word given its first chunk (its own bytes only) and, for a
 * word of more than eight bytes, its last eight bytes, both with 0x20 set
 * in every byte, so that either case of a letter gives the same slot. */
constexpr unsigned slot_of(uint64_t first, uint64_t last, int length) {
    uint64_t h = (first ^ (last * 0x9E3779B97F4A7C15ull) ^ uint64_t(length)) * 0xD6E8FEB86659FD93ull;
    return unsigned(h >> (64 - kSlotBits));
}

constexpr Tables build() {
    Tables t{};
    for (int length = 1; length <= kMaxLength; ++length) {
        int first = length < 8 ? length : 8;
        for (int i = 0; i < first; ++i) t.first_mask[length] |= uint64_t(0xFF) << byte_shift(i);
        int bytes = length % 8 == 0 ? 8 : length % 8;
        for (int i = 0; i < bytes; ++i) t.last_mask[length] |= uint64_t(0xFF) << byte_shift(i);
    }
    for (int s = 0; s < kSlots; ++s) t.slot[s] = kEmpty;
    int chunk_at = 0;
    for (int k = 0; k < kKeywordCount; ++k) {
        const char* text = kKeywords[k].text;
        int length = text_length(text);
        for (int i = 0; i < length; ++i) {
            char c = zp_ascii_lower(text[i]);
            t.lower[chunk_at + i / 8] |= uint64_t(uint8_t(c)) << byte_shift(i % 8);
            if (is_lower_letter(c)) t.fold[chunk_at + i / 8] |= uint64_t(0x20) << byte_shift(i % 8);
        }
        uint64_t last = 0;
        if (length > 8) {
            for (int i = 0; i < 8; ++i)
                last |= uint64_t(uint8_t(zp_ascii_lower(text[length - 8 + i]))) << byte_shift(i);
            last |= kAllFold;
        }
        uint64_t first_chunk = (t.lower[chunk_at] | kAllFold) & t.first_mask[length];
        unsigned s = slot_of(first_chunk, last, length);
        while (t.slot[s] != kEmpty) s = (s + 1) & (kSlots - 1);
        t.slot[s] = uint16_t(k);
        t.candidate[k] = Candidate{t.lower[chunk_at], t.fold[chunk_at], uint16_t(chunk_at),
                                   kKeywords[k].terminal, uint8_t(length)};
        chunk_at += chunk_count(length);
    }
    return t;
}

constexpr bool well_formed() {
    for (const Keyword& k : kKeywords) {
        int n = text_length(k.text);
        char first = zp_ascii_lower(k.text[0]);
        if (n < 1 || n > kMaxLength || first < 'a' || first > 'z') return false;
    }
    return true;
}

static_assert(kKeywordCount == 399, "keywords.def should hold the 399 keywords");
static_assert(kKeywordCount * 8 < kSlots, "the slot table should stay sparse");
static_assert(well_formed(), "a keyword must start with a letter and have 1 to 27 bytes");
static_assert(chunk_count(kMaxLength) * 8 <= ZP_KEYWORD_READ_AHEAD, "read-ahead too short");

constexpr Tables kTables = build();

inline uint64_t load_chunk(const char* p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

/* Whether the word is the keyword: its first chunk (loaded and masked to
 * the word's bytes) against the candidate's, then the further chunks, the
 * last one masked as well. */
inline bool matches(const char* word, int length, uint64_t first_word, const Candidate& k) {
    if (k.length != length || (first_word | k.fold) != k.lower) return false;
    int last = chunk_count(length) - 1;
    for (int c = 1; c <= last; ++c) {
        uint64_t w = load_chunk(word + 8 * c);
        if (c == last) w &= kTables.last_mask[length];
        if ((w | kTables.fold[k.chunk + c]) != kTables.lower[k.chunk + c]) return false;
    }
    return true;
}

}  // namespace

short zp_keyword_terminal_padded(const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    int n = int(length);
    uint64_t first_word = load_chunk(word) & kTables.first_mask[n];
    uint64_t last = n > 8 ? load_chunk(word + n - 8) | kAllFold : 0;
    unsigned s = slot_of((first_word | kAllFold) & kTables.first_mask[n], last, n);
    for (;;) {
        uint16_t k = kTables.slot[s];
        if (k == kEmpty) return T_REGULAR_IDENTIFIER;
        const Candidate& candidate = kTables.candidate[k];
        if (matches(word, n, first_word, candidate)) return candidate.terminal;
        s = (s + 1) & (kSlots - 1);
    }
}

short zp_keyword_terminal(const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    char padded[ZP_KEYWORD_READ_AHEAD] = {};
    memcpy(padded, word, static_cast<size_t>(length));
    return zp_keyword_terminal_padded(padded, length);
}

int strxeq(char* word, char* tail, short n) {
    for (short i = 0; i < n; ++i)
        if (word[i] != tail[i] && word[i] != zp_ascii_upper(tail[i])) return 0;
    return 1;
}
