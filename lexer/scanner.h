/* The scanner's dialect. Under the base dialect the scanner reads the
 * language of keywords.def alone; under the current Zeb DDL dialect it also
 * knows the keywords of keywords_current.def, skips block comments like
 * white space, and takes a number glued to the unit K, M or G as the number
 * and the unit. */
#ifndef ZEBPARSE_LEXER_SCANNER_H
#define ZEBPARSE_LEXER_SCANNER_H

/* Selects the dialect of the following scans, until the next call: the run
 * driver calls it once per run, before initlex(). Base until first called. */
void zp_scanner_select_dialect(bool current);

#endif
