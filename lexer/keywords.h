/* Keyword lookup of the scanner: the padded form for the words it scans in
 * its buffer, the plain form behind sqlkeywd(). (The recovery's
 * keyword-as-identifier repair goes by terminal numbers, not by words.)
 * The base dialect knows the keywords of keywords.def; the current dialect
 * those and the ones of keywords_current.def, which are identifiers under
 * the base. */
#ifndef ZEBPARSE_LEXER_KEYWORDS_H
#define ZEBPARSE_LEXER_KEYWORDS_H

/* The keyword terminal of the word of length bytes at word, compared without
 * regard to case; REGULAR_IDENTIFIER when it is no keyword. */
short zp_keyword_terminal(const char* word, long length);

/* The same for a word followed by readable memory: the lookup reads up to
 * ZP_KEYWORD_READ_AHEAD bytes from word on, whatever length says. */
enum { ZP_KEYWORD_READ_AHEAD = 32 };
short zp_keyword_terminal_padded(const char* word, long length);

/* The two lookups over the current dialect's keywords. */
short zp_current_keyword_terminal(const char* word, long length);
short zp_current_keyword_terminal_padded(const char* word, long length);

#endif
