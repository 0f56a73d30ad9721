/* Text helpers shared by the library's modules: ASCII case mapping (the "C"
 * locale's, whatever locale the host has set) and a token's text as a
 * string. */
#ifndef ZEBPARSE_SUPPORT_TEXT_H
#define ZEBPARSE_SUPPORT_TEXT_H

#include <string>

#include "zebparse/zebparse.h"

constexpr char zp_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char zp_ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

/* Exactly the token's length of its text; blanks when the record holds no
 * text (a record the recovery made up). */
inline std::string zp_token_text(const Token_* token) {
    if (token == nullptr || token->length <= 0) return std::string();
    if (token->text == nullptr) return std::string(static_cast<size_t>(token->length), ' ');
    return std::string(token->text, static_cast<size_t>(token->length));
}

#endif
