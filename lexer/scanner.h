/* The scanner's part in the dialect of a run (tables/dialect.h): under the
 * base dialect it reads the language of keywords.def alone; under the
 * current Zeb DDL dialect it also knows the keywords of
 * keywords_current.def, skips block comments like white space, and takes a
 * number glued to the unit K, M or G as the number and the unit. */
#ifndef ZEBPARSE_LEXER_SCANNER_H
#define ZEBPARSE_LEXER_SCANNER_H

/* Sets the byte classes of the selected dialect for the following scans:
 * zp_select_dialect() calls it, and initlex() sets them afresh. */
void zp_scanner_take_dialect();

#endif
