// The tool's --catalog: one catalogue over the runs of all its sources.
#include "catalog_tool.h"

#include <string.h>

#include <algorithm>

#include "catalog.h"

// Looks the word up in a small table and leaves form untouched when it fails; why is written only
// on failure. The words match exactly, so 'JSON' or 'js' is refused.
bool catalog_form(const char* value, CatalogForm* form, std::string* why) {
    static const struct {
        const char* word;
        CatalogForm form;
    } forms[] = {{"json", CATALOG_JSON}, {"text", CATALOG_TEXT}, {"dot", CATALOG_DOT}};
    // Null means --catalog came without '='. An empty value, as in '--catalog=', is not null and
    // ends in the message below.
    if (value == nullptr) {
        *form = CATALOG_JSON;
        return true;
    }
    for (const auto& f : forms)
        if (strcmp(value, f.word) == 0) {
            *form = f.form;
            return true;
        }
    *why = std::string("invalid argument '") + value +
           "' for '--catalog'; valid arguments are 'json', 'text' and 'dot'";
    return false;
}

int catalog_run(const std::vector<const char*>& sources, CatalogForm form, FILE* out,
                const std::function<int(const char* source)>& run,
                std::string (*file_name)(const char* source)) {
    catalog::Catalog catalogue;
    catalog::CatalogBuilder builder(catalogue);
    // Attached once for all the runs; begin_file and end_file bracket each run between here and
    // detach.
    builder.attach();
    int worst = 0;
    for (const char* source : sources) {
        builder.begin_file(file_name(source));
        int severity = run(source);
        builder.end_file(severity);
        // A failing source does not stop the loop: severities 0, 8 and 4 give 8.
        worst = std::max(worst, severity);
    }
    builder.detach();
    builder.finish();
    // There is no default: a new form needs a case here as well as a word in the table above.
    switch (form) {
    case CATALOG_JSON: catalog::write_json(out, catalogue); break;
    case CATALOG_TEXT: catalog::write_text(out, catalogue); break;
    case CATALOG_DOT: catalog::write_dot(out, catalogue); break;
    }
    return worst;
}
