// The tool's JSON Lines form of the population calls (--format=json).
#ifndef ZEBPARSE_CLI_JSON_CALLS_H
#define ZEBPARSE_CLI_JSON_CALLS_H

#include <stdio.h>

#include <string>

// From now on every population call is written to sink as one line
// {"call": NAME, "args": [...]}; initRDBTable adds "workspace". Null: stop.
void json_calls_start(FILE* sink);

// Writes one record and its line end with a single write.
void json_write_record(FILE* sink, const std::string& record);

#endif
