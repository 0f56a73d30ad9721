/* The first byte of a fuzz input picks the code page the host reports, so
 * that double-byte lead bytes are fuzzed too; the rest is the source. */
#ifndef ZEB_FUZZ_INPUT_H
#define ZEB_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include "zebhost.h"

inline void fuzz_pick_codepage(const uint8_t*& data, size_t& size) {
    static const int pages[] = {0, 932, 936, 949, 950};
    int page = 0;
    if (size > 0) {
        page = pages[data[0] % 5];
        ++data;
        --size;
    }
    zebhost_set_codepage(page);
}

#endif
