/* Keyword tables: one bucket per (word length, first letter), each holding
 * the lower-case tails of its keywords. The buckets are built at compile time
 * from keywords.def, so the list stays the one place a keyword is named. */
#include <stdint.h>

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

constexpr int pool_size() {
    int n = 0;
    for (const Keyword& k : kKeywords) n += text_length(k.text);
    return n;
}

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

struct Tables {
    /* Keywords of bucket b are entries first[b] .. first[b + 1] - 1. */
    uint16_t first[kBuckets + 1];
    uint16_t word[kKeywordCount];   /* offset of the lower-case word in pool */
    int16_t terminal[kKeywordCount];
    char pool[pool_size()];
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
    int pool_at = 0;
    for (const Keyword& k : kKeywords) {
        int b = bucket_of(k.text);
        int slot = t.first[b] + fill[b]++;  // keeps the list's order within a bucket
        t.word[slot] = uint16_t(pool_at);
        t.terminal[slot] = k.terminal;
        for (int i = 0; k.text[i] != '\0'; ++i) t.pool[pool_at++] = lower(k.text[i]);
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

constexpr Tables kTables = build();

/* ASCII upper case; the same as toupper() in the "C" locale. */
inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

inline bool tail_matches(const char* word, const char* tail, long n) {
    for (long i = 0; i < n; ++i) {
        unsigned char w = static_cast<unsigned char>(word[i]);
        unsigned char t = static_cast<unsigned char>(tail[i]);
        if (w != t && w != upper(t)) return false;
    }
    return true;
}

}  // namespace

short zp_keyword_terminal(const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    // c | 0x20 lands on 'a'..'z' exactly for the ASCII letters of either case.
    unsigned letter = (static_cast<unsigned char>(word[0]) | 0x20u) - 'a';
    if (letter >= unsigned(kLetters)) return T_REGULAR_IDENTIFIER;
    int b = int(length) * kLetters + int(letter);
    for (int i = kTables.first[b]; i < kTables.first[b + 1]; ++i) {
        // The first letter chose the bucket; the rest is compared as a tail.
        if (tail_matches(word + 1, kTables.pool + kTables.word[i] + 1, length - 1))
            return kTables.terminal[i];
    }
    return T_REGULAR_IDENTIFIER;
}

int strxeq(char* word, char* tail, short n) {
    return tail_matches(word, tail, n) ? 1 : 0;
}
