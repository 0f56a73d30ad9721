// The tool's --catalog=json against docs/catalog.schema.json: the examples
// and the dialect corpus, each alone and all together, give one document of
// the schema, in ASCII; and the schema refuses what it does not list.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_schema.h"

using Json = nlohmann::json;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parsed on the first call and kept for the rest of the program, so the reference stays valid for
// both tests.
const Json& catalog_schema() {
    static const Json schema = Json::parse(read_text(std::string(ZEB_SOURCE_DIR) + "/docs/catalog.schema.json"));
    return schema;
}

// The tool's catalogue of sources (paths in the repository), parsed.
Json catalogue(const std::string& name, const std::string& options,
               const std::vector<std::string>& sources) {
    // Each call wipes the directory of its name, so runs whose files should survive side by side
    // need different names.
    const std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/catalog-json/" + name;
    std::string command = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cd '" + dir + "' && '" +
                          ZEB_TOOL + "' --catalog " + options;
    for (const std::string& source : sources) command += " '" + std::string(ZEB_SOURCE_DIR) + "/" + source + "'";
    int rc = system((command + " >catalog.json 2>library.txt").c_str());
    // Statuses other than 2 are accepted, so a source that the tool reports on can still give a
    // catalogue; an end by signal is not. The check does not stop the function: the output is
    // parsed either way.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) != 2) << command;
    const std::string text = read_text(dir + "/catalog.json");
    // A tab or carriage return fails here too, and so does every byte above 0x7E, whether char is
    // signed or not. The code of the character is printed as a number.
    for (char c : text) EXPECT_TRUE((c >= 0x20 && c <= 0x7E) || c == '\n') << int(c);
    return Json::parse(text);  // throws on bad JSON
}

// Base names only: the test adds the directory and ".sql", and uses the bare name for the output
// directory.
const char* const kCorpus[] = {
    "alter_table", "claims_catalogue", "databases_stogroups", "grants", "indexes", "lexical",
    "library_catalogue", "logistics_jobstream", "metering_jobstream", "names", "queries",
    "rename_sequences", "session", "table_clauses", "table_columns", "table_types", "tablespaces"};

TEST(CatalogJson, EverySourceGivesADocumentOfTheSchema) {
    const Schema schema(catalog_schema());
    // Collects the corpus only; the examples run without the dialect option and stay out of the
    // joint run.
    std::vector<std::string> all;
    for (const char* example : {"payroll", "warehouse"}) {
        std::string source = std::string("examples/") + example + ".sql";
        EXPECT_EQ(schema.check(catalogue(example, "", {source})), "") << example;
    }
    for (const char* file : kCorpus) {
        std::string source = std::string("tests/dialect/") + file + ".sql";
        all.push_back(source);
        EXPECT_EQ(schema.check(catalogue(file, "--dialect=current", {source})), "") << file;
    }
    Json together = catalogue("together", "--dialect=current", all);
    EXPECT_EQ(schema.check(together), "");
    // One entry for each file given: 17 corpus files make 17 sources in the single document.
    EXPECT_EQ(together.at("sources").size(), all.size());
}

TEST(CatalogJson, SchemaRefusesWhatItDoesNotList) {
    const Schema schema(catalog_schema());
    Json document = catalogue("refused", "", {"examples/payroll.sql"});
    // The unchanged document has to conform first, or the refusals below would prove nothing about
    // the changes.
    ASSERT_EQ(schema.check(document), "");
    // Each change is made to a fresh copy, so a refusal can come only from that one change.
    Json extra = document;
    extra["tables"][0]["columns"][0]["colour"] = "red";
    EXPECT_NE(schema.check(extra), "");
    Json missing = document;
    missing["tables"][0].erase("primary_key");
    EXPECT_NE(schema.check(missing), "");
    Json rule = document;
    // The key stays and only its value is wrong, which tests the listed values, not the listed
    // names. This relies on the second table of the payroll example having a foreign key.
    rule["tables"][1]["foreign_keys"][0]["on_delete"] = "SOMETIMES";
    EXPECT_NE(schema.check(rule), "");
}

}  // namespace
