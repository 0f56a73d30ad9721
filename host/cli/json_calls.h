// The tool's JSON Lines (--format=json): the population calls, then the
// diagnostics and the outcome of the run.
#ifndef ZEBPARSE_CLI_JSON_CALLS_H
#define ZEBPARSE_CLI_JSON_CALLS_H

#include <stdio.h>

#include <string>

// From now on every population call is written to sink as one line
// {"call": NAME, "args": [...]}; initRDBTable adds "workspace". Null: stop.
void json_calls_start(FILE* sink);

// After the run: one {"diagnostic": {...}} record per message the
// diagnostics pass printed, in printed order; file is the source's name.
void json_write_diagnostics(FILE* sink, const std::string& file);

// The last record, {"outcome": {"severity": S, "errors": E, "warnings": W}}:
// the run's ParserException severity (0 for none) and the printed counts.
void json_write_outcome(FILE* sink, int severity);

// Writes one record and its line end with a single write.
void json_write_record(FILE* sink, const std::string& record);

#endif
