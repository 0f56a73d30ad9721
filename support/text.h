/* ASCII case mapping shared by the library's modules: the "C" locale's,
 * whatever locale the host has set. */
#ifndef ZEBPARSE_SUPPORT_TEXT_H
#define ZEBPARSE_SUPPORT_TEXT_H

constexpr char zp_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char zp_ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

#endif
