/* The dialects. Each has one descriptor (driver/dialect.cpp) holding all
 * that a run reads otherwise under it: its table set, its keyword lookups,
 * the scanner's changes to the base language, its action tables and its
 * statistics. zp_select_dialect() chooses one for the run; every module
 * reads the choice here and works out none of its own. */
#ifndef ZEBPARSE_TABLES_DIALECT_H
#define ZEBPARSE_TABLES_DIALECT_H

#include <stdio.h>

#include "tables/table_set.h"

struct ZpActionTable;    /* the dispatcher's, by rule (actions/dispatch.cpp) */
struct ZpReactionTable;  /* the host events', by rule (actions/events.cpp) */

struct ZpDialect {
    int id;                   /* a ZebDialect */
    const ZpTableSet* tables;
    /* The keyword terminal of a word, REGULAR_IDENTIFIER for none: the plain
     * lookup and the padded one the scanner uses (lexer/keywords.h). */
    short (*keyword_terminal)(const char* word, long length);
    short (*keyword_terminal_padded)(const char* word, long length);
    /* The scanner's changes to the base's byte classes: "/" followed by "*"
     * opens a block comment, and "//" at a line's start is a job-control
     * line; K, M or G glued to an integer is its unit. */
    bool block_comments;
    bool glued_units;
    const ZpActionTable* actions;
    const ZpReactionTable* reactions;
    /* The recovery's mends where a statement begins (statement_starts.cpp). */
    bool statement_starts;
    /* Prints the dialect's statistics after the run's own; null: none. */
    void (*print_statistics)(FILE* out);
};

/* The run's dialect, a copy of its descriptor (the base's until a run
 * selects another), so that each lookup is one load less. */
extern ZpDialect zp_dialect;

/* Selects the dialect of that ZebDialect value for what follows: its
 * descriptor, the parser's copy of its table set (zp_tables) and the
 * scanner's byte classes. False, and nothing changed, for a value no
 * dialect has. entry() calls it at the start of each run. */
bool zp_select_dialect(int id);

#endif
