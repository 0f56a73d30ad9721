// The tool's --catalog: the catalogue of several sources (host/catalog),
// built over one run per source and written in one of its forms.
#ifndef ZEBPARSE_CLI_CATALOG_TOOL_H
#define ZEBPARSE_CLI_CATALOG_TOOL_H

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

enum CatalogForm { CATALOG_JSON, CATALOG_TEXT, CATALOG_DOT };

// The form a --catalog value names (null: the default, json); false with
// the message in why for another value.
bool catalog_form(const char* value, CatalogForm* form, std::string* why);

// Runs each source in turn through run (which returns the run's severity),
// and writes the catalogue of all of them to out; file_name gives the name
// a source is read under. Returns the worst severity; the caller closes out
// and checks that it was written.
int catalog_run(const std::vector<const char*>& sources, CatalogForm form, FILE* out,
                const std::function<int(const char* source)>& run,
                std::string (*file_name)(const char* source));

#endif
