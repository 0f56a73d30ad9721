/* Where a token stands in the source buffer. The whole source is held in one
 * buffer until exitlex(), so texts cut between two tokens (check conditions,
 * constraint names, query texts) stay valid through the parse. A character
 * string literal's text is its cleaned-up value in the string buffer; these
 * give its place in the source instead. */
#ifndef ZEBPARSE_LEXER_SOURCE_H
#define ZEBPARSE_LEXER_SOURCE_H

#include <stddef.h>

#include <string>

#include "zebparse/zebparse.h"

/* First source byte of the token, or its text when that lies in neither
 * buffer (a token made up by the recovery). */
const char* zp_token_source_start(const Token_* token);
/* The same for a token's text pointer alone. */
const char* zp_text_source(const char* text);
/* One past the last source byte of the token (same fallback). */
const char* zp_token_source_end(const Token_* token);
/* True when p points into the source buffer (its terminating NUL included). */
bool zp_in_source(const char* p);
/* The first byte of the source buffer (null when none is read). */
const char* zp_source_begin();
/* The column, in bytes from 1, of the source byte at p, however long its
 * line; 0 when p is not in the source buffer. The location word holds
 * columns up to 255 only. */
size_t zp_source_column(const char* p);

/* The token's text as the actions see it: blanks when the record holds no
 * text (a record the recovery made up). A text longer than the 16-bit length
 * field holds (32767 bytes) is given whole: a literal's whole value, a
 * word's whole text. */
enum { ZP_MAX_TOKEN_LENGTH = 32767 };  /* the most Token_::length holds */
/* The whole length of a token whose record holds ZP_MAX_TOKEN_LENGTH. */
size_t zp_long_token_length(const Token_* token);

/* Inline: the actions build a string from nearly every operand they read. */
inline size_t zp_token_length(const Token_* token) {
    if (token == nullptr || token->length <= 0) return 0;
    const size_t length = static_cast<size_t>(token->length);
    if (__builtin_expect(length < ZP_MAX_TOKEN_LENGTH, 1) || token->text == nullptr) return length;
    return zp_long_token_length(token);
}

inline std::string zp_token_text(const Token_* token) {
    const size_t length = zp_token_length(token);
    if (length == 0) return std::string();
    if (token->text == nullptr) return std::string(length, ' ');
    return std::string(token->text, length);
}

#endif
