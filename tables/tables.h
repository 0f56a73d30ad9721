/* Parse and recovery tables, generated from parser/grammar.zg (and for the
 * current dialect parser/grammar_current.zg) by tools/lalrgen into
 * parse_tables.cpp and table_constants.h. Read-only data; the driver, the
 * recovery, the actions and the messages read it through these names.
 * table_set.h says what the tables and their action values hold. */
#ifndef ZEBPARSE_TABLES_TABLES_H
#define ZEBPARSE_TABLES_TABLES_H

#include <stdint.h>
#include "table_constants.h"
#include "tables/table_set.h"

/* The table set of the run, a copy of the selected dialect's (the base's
 * until a run selects another, zp_select_dialect in tables/dialect.h): the
 * driver, the recovery, the actions and the messages read every table
 * through it. A copy rather than a pointer, so that each lookup is one load
 * less. */
extern ZpTableSet zp_tables;

/* Sizes for arrays that serve either set (ZP_ANY_SYMBOL_COUNT, ...). */
#include "table_constants_any.h"

/* The base set's own arrays, zp_action, zp_check, ... (the list of
 * table_set.h), which the library's exported table pointers show. */
#define ZP_BASE_ARRAY_(type, field) extern const type zp_##field[];
ZP_TABLE_SET_ARRAYS(ZP_BASE_ARRAY_)
#undef ZP_BASE_ARRAY_

#endif
