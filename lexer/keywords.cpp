/* Keyword tables: each keyword in lower case with its fold mask, and a hash
 * table that finds it. Both are built at compile time, once from keywords.def
 * for the base dialect and once from keywords.def and keywords_current.def
 * together for the current one, so the lists stay the one place a keyword is
 * named and the base lookup is the same whatever the current dialect adds. */
#include <stdint.h>
#include <string.h>

#include "zebparse/zebparse.h"
#include "lexer/keywords.h"
#include "support/text.h"
#include "table_constants.h"
#include "table_constants_current.h"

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

/* A TERMINAL that is no terminal of either grammar fails to compile here. */
constexpr Keyword kCurrentOnlyKeywords[] = {
#define KW(text, terminal) {#text, T_##terminal},
#include "lexer/keywords_current.def"
#undef KW
};

constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
constexpr int kCurrentOnlyCount = sizeof kCurrentOnlyKeywords / sizeof kCurrentOnlyKeywords[0];
constexpr int kMaxLength = 27;

/* The keywords a table set is built from: the base list, followed by the
 * current dialect's own for the current set. */
struct KeywordList {
    const Keyword* base;
    int base_count;
    const Keyword* extra;
    int extra_count;
    constexpr int count() const { return base_count + extra_count; }
    constexpr const Keyword& operator[](int k) const {
        return k < base_count ? base[k] : extra[k - base_count];
    }
};

constexpr KeywordList kBaseList{kKeywords, kKeywordCount, nullptr, 0};
constexpr KeywordList kCurrentList{kKeywords, kKeywordCount, kCurrentOnlyKeywords,
                                   kCurrentOnlyCount};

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

constexpr int total_chunks(const KeywordList& list) {
    int n = 0;
    for (int k = 0; k < list.count(); ++k) n += chunk_count(text_length(list[k].text));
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
constexpr int kBaseSlotBits = 12;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint64_t kAllFold = 0x2020202020202020ull;

/* The smallest table, no smaller than the base one, that keeps a list of
 * count keywords as sparse as the base list is kept. */
constexpr int slot_bits_for(int count) {
    int bits = kBaseSlotBits;
    while ((1 << bits) <= count * 8) ++bits;
    return bits;
}

struct Candidate {
    uint64_t lower;  // first chunk of the keyword, lower case
    uint64_t fold;   // its fold mask
    uint16_t chunk;  // first chunk in lower and fold
    int16_t terminal;
    uint8_t length;
};

template <int SlotBits, int Count, int Chunks>
struct Tables {
    static constexpr int kBits = SlotBits;
    static constexpr int kSlots = 1 << SlotBits;
    uint16_t slot[kSlots];  // keyword number, or kEmpty
    Candidate candidate[Count];
    uint64_t lower[Chunks];
    uint64_t fold[Chunks];
    // Kept with each table, so that a lookup addresses one object only.
    uint64_t first_mask[kMaxLength + 1];  // bytes of the first chunk of a word of that length
    uint64_t last_mask[kMaxLength + 1];   // bytes of its last chunk
};

/* The slot of a word given its first chunk (its own bytes only) and, for a
 * word of more than eight bytes, its last eight bytes, both with 0x20 set
 * in every byte, so that either case of a letter gives the same slot. */
template <int SlotBits>
constexpr unsigned slot_of(uint64_t first, uint64_t last, int length) {
    uint64_t h = (first ^ (last * 0x9E3779B97F4A7C15ull) ^ uint64_t(length)) * 0xD6E8FEB86659FD93ull;
    return unsigned(h >> (64 - SlotBits));
}

template <class T>
constexpr T build(const KeywordList& list) {
    T t{};
    for (int length = 1; length <= kMaxLength; ++length) {
        int first = length < 8 ? length : 8;
        for (int i = 0; i < first; ++i) t.first_mask[length] |= uint64_t(0xFF) << byte_shift(i);
        int bytes = length % 8 == 0 ? 8 : length % 8;
        for (int i = 0; i < bytes; ++i) t.last_mask[length] |= uint64_t(0xFF) << byte_shift(i);
    }
    for (int s = 0; s < T::kSlots; ++s) t.slot[s] = kEmpty;
    int chunk_at = 0;
    for (int k = 0; k < list.count(); ++k) {
        const char* text = list[k].text;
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
        unsigned s = slot_of<T::kBits>(first_chunk, last, length);
        while (t.slot[s] != kEmpty) s = (s + 1) & (T::kSlots - 1);
        t.slot[s] = uint16_t(k);
        t.candidate[k] = Candidate{t.lower[chunk_at], t.fold[chunk_at], uint16_t(chunk_at),
                                   list[k].terminal, uint8_t(length)};
        chunk_at += chunk_count(length);
    }
    return t;
}

constexpr bool is_word_byte(char c) {
    char l = zp_ascii_lower(c);
    return is_lower_letter(l) || (c >= '0' && c <= '9') || c == '_' || c == '#' || c == '$' ||
           c == '@';
}

/* A keyword must be a word the scanner looks up: a letter first, word bytes
 * only, no "_" last (such a word is never a keyword), 1 to 27 bytes. */
constexpr bool well_formed(const KeywordList& list) {
    for (int k = 0; k < list.count(); ++k) {
        const char* text = list[k].text;
        int n = text_length(text);
        if (n < 1 || n > kMaxLength || !is_lower_letter(zp_ascii_lower(text[0])) ||
            text[n - 1] == '_')
            return false;
        for (int i = 0; i < n; ++i)
            if (!is_word_byte(text[i])) return false;
    }
    return true;
}

constexpr bool same_word(const char* a, const char* b) {
    for (int i = 0;; ++i) {
        if (zp_ascii_lower(a[i]) != zp_ascii_lower(b[i])) return false;
        if (a[i] == '\0') return true;
    }
}

/* Every word of the current dialect's own list is new: in neither the base
 * list nor earlier in its own. */
constexpr bool current_words_are_new() {
    int length[kCurrentList.count()] = {};
    for (int k = 0; k < kCurrentList.count(); ++k) length[k] = text_length(kCurrentList[k].text);
    for (int k = kCurrentList.base_count; k < kCurrentList.count(); ++k)
        for (int j = 0; j < k; ++j)
            if (length[j] == length[k] && same_word(kCurrentList[k].text, kCurrentList[j].text))
                return false;
    return true;
}

using BaseTables = Tables<kBaseSlotBits, kBaseList.count(), total_chunks(kBaseList)>;
using CurrentTables = Tables<slot_bits_for(kCurrentList.count()), kCurrentList.count(),
                             total_chunks(kCurrentList)>;

static_assert(kKeywordCount == 399, "keywords.def should hold the 399 keywords");
static_assert(kBaseList.count() * 8 < BaseTables::kSlots, "the slot table should stay sparse");
static_assert(kCurrentList.count() * 8 < CurrentTables::kSlots, "the slot table should stay sparse");
static_assert(kCurrentList.count() < kEmpty, "keyword numbers must fit a slot");
static_assert(well_formed(kBaseList), "a keyword of keywords.def is no word the scanner looks up");
static_assert(well_formed(kCurrentList),
              "a keyword of keywords_current.def is no word the scanner looks up");
static_assert(current_words_are_new(),
              "a word of keywords_current.def is in keywords.def already, or twice in its own file");
static_assert(chunk_count(kMaxLength) * 8 <= ZP_KEYWORD_READ_AHEAD, "read-ahead too short");

constexpr BaseTables kBaseTables = build<BaseTables>(kBaseList);
constexpr CurrentTables kCurrentTables = build<CurrentTables>(kCurrentList);

inline uint64_t load_chunk(const char* p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

/* Whether the word is the keyword: its first chunk (loaded and masked to
 * the word's bytes) against the candidate's, then the further chunks, the
 * last one masked as well. */
template <class T>
inline bool matches(const T& tables, const char* word, int length, uint64_t first_word,
                    const Candidate& k) {
    if (k.length != length || (first_word | k.fold) != k.lower) return false;
    int last = chunk_count(length) - 1;
    for (int c = 1; c <= last; ++c) {
        uint64_t w = load_chunk(word + 8 * c);
        if (c == last) w &= tables.last_mask[length];
        if ((w | tables.fold[k.chunk + c]) != tables.lower[k.chunk + c]) return false;
    }
    return true;
}

template <class T>
inline short lookup_padded(const T& tables, const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    int n = int(length);
    uint64_t first_word = load_chunk(word) & tables.first_mask[n];
    uint64_t last = n > 8 ? load_chunk(word + n - 8) | kAllFold : 0;
    unsigned s = slot_of<T::kBits>((first_word | kAllFold) & tables.first_mask[n], last, n);
    for (;;) {
        uint16_t k = tables.slot[s];
        if (k == kEmpty) return T_REGULAR_IDENTIFIER;
        const Candidate& candidate = tables.candidate[k];
        if (matches(tables, word, n, first_word, candidate)) return candidate.terminal;
        s = (s + 1) & (T::kSlots - 1);
    }
}

template <class T>
inline short lookup(const T& tables, const char* word, long length) {
    if (length < 1 || length > kMaxLength) return T_REGULAR_IDENTIFIER;
    char padded[ZP_KEYWORD_READ_AHEAD] = {};
    memcpy(padded, word, static_cast<size_t>(length));
    return lookup_padded(tables, padded, length);
}

}  // namespace

short zp_keyword_terminal_padded(const char* word, long length) {
    return lookup_padded(kBaseTables, word, length);
}

short zp_keyword_terminal(const char* word, long length) {
    return lookup(kBaseTables, word, length);
}

short zp_current_keyword_terminal_padded(const char* word, long length) {
    return lookup_padded(kCurrentTables, word, length);
}

short zp_current_keyword_terminal(const char* word, long length) {
    return lookup(kCurrentTables, word, length);
}

int strxeq(char* word, char* tail, short n) {
    for (short i = 0; i < n; ++i)
        if (word[i] != tail[i] && word[i] != zp_ascii_upper(tail[i])) return 0;
    return 1;
}
