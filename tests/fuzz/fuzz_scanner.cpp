// Fuzz target: the reader and the scanner alone over arbitrary bytes, read
// from memory, every token checked against the text it was cut from. The top
// bit of the first byte, which also picks the code page (fuzz_input.h),
// picks the dialect: set, the current one.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_input.h"
#include "messages/messages.h"
#include "tables/dialect.h"
#include "zebparse/zebparse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zebhost_set_trace_sink(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool current = size > 0 && (data[0] & 0x80) != 0;
    zp_select_dialect(current ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
    fuzz_pick_codepage(data, size);
    // fmemopen refuses an empty buffer; an empty source is one NUL away.
    static const uint8_t nothing[1] = {0};
    FILE* stream =
        fmemopen(const_cast<uint8_t*>(size > 0 ? data : nothing), size > 0 ? size : 1, "r");
    if (stream == nullptr) abort();
    srcfile = stream;
    msgcnt = 0;
    initlex();

    // A small ring, as the parser's is, so that a refill moves live texts.
    Token_ ring[3];
    memset(ring, 0, sizeof ring);
    for (int i = 0; i < 3; ++i) ring[i].next = &ring[(i + 1) % 3];
    unsigned previous_location = 0;
    for (size_t n = 0;; ++n) {
        Token_* token = &ring[n % 3];
        sqlnp_gettok(token);
        // Tokens come in source order, and a token's text is readable.
        if (token->location < previous_location) abort();
        previous_location = token->location;
        if (token->length < 0) abort();
        if (token->text != nullptr && token->length > 0) {
            volatile char sink = token->text[0];
            sink = token->text[token->length - 1];
            (void)sink;
        }
        if (token->kind == 534) break;
        if (n > 4 * size + 16) abort();  // every token consumes input
    }
    // Only the scanner's messages; an open block comment and a job-control
    // line only under the current dialect; a NUL ends the input: its message
    // is the last.
    for (int i = 0; i < msgcnt && i < ZP_MAX_MESSAGES; ++i) {
        const int code = zp_message(i).code;
        if (code == ZEB_MSG_INVALID_COMMENT || code == ZEB_MSG_JOB_CONTROL_LINE) {
            if (!current) abort();
        } else if (code == ZEB_MSG_INPUT_ENDS_AT_NUL) {
            if (i != msgcnt - 1) abort();
        } else if (code != ZEB_MSG_SEPARATOR_EXPECTED && code != ZEB_MSG_ILLEGAL_SYMBOL &&
                   code != ZEB_MSG_TOKEN_TOO_LONG) {
            abort();
        }
    }
    exitlex();
    fclose(stream);
    srcfile = nullptr;
    return 0;
}
