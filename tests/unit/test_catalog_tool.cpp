// The tool's --catalog on the examples and the dialect corpus: the JSON
// against docs/catalog.schema.json (each source alone and all together give
// one document of the schema, in ASCII, and the schema refuses what it does
// not list); the diagrams through Graphviz, which renders them without a
// complaint (skipped where Graphviz is not installed).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_schema.h"
#include "test_files.h"

using Json = nlohmann::json;

namespace {

using test_files::read_file;

int shell(const std::string& command) {
    int rc = system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs the tool with options on sources (paths in the repository) in a
// fresh directory name of its own; the catalogue is in its file "catalogue".
std::string run_catalogue(const std::string& name, const std::string& options,
                          const std::vector<std::string>& sources) {
    const std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/catalog-tool/" + name;
    std::string command = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cd '" + dir + "' && '" +
                          ZEB_TOOL + "' " + options;
    for (const std::string& source : sources) command += " '" + std::string(ZEB_SOURCE_DIR) + "/" + source + "'";
    int status = shell(command + " >catalogue 2>library.txt");
    EXPECT_TRUE(status == 0 || status == 4) << command << "\n" << read_file(dir + "/library.txt");
    return dir;
}

const Json& catalog_schema() {
    static const Json schema = Json::parse(read_file(std::string(ZEB_SOURCE_DIR) + "/docs/catalog.schema.json"));
    return schema;
}

// The tool's JSON catalogue of sources, parsed.
Json catalogue(const std::string& name, const std::string& options,
               const std::vector<std::string>& sources) {
    const std::string text = read_file(run_catalogue(name, "--catalog " + options, sources) + "/catalogue");
    for (char c : text) EXPECT_TRUE((c >= 0x20 && c <= 0x7E) || c == '\n') << int(c);
    return Json::parse(text);  // throws on bad JSON
}

const char* const kCorpus[] = {
    "alter_table", "claims_catalogue", "databases_stogroups", "grants", "indexes", "lexical",
    "library_catalogue", "logistics_jobstream", "metering_jobstream", "names", "queries",
    "rename_sequences", "session", "table_clauses", "table_columns", "table_types", "tablespaces"};

std::vector<std::string> corpus() {
    std::vector<std::string> sources;
    for (const char* file : kCorpus) sources.push_back(std::string("tests/dialect/") + file + ".sql");
    return sources;
}

TEST(CatalogJson, EverySourceGivesADocumentOfTheSchema) {
    const Schema schema(catalog_schema());
    std::vector<std::string> all;
    for (const char* example : {"payroll", "warehouse"}) {
        std::string source = std::string("examples/") + example + ".sql";
        EXPECT_EQ(schema.check(catalogue(example, "", {source})), "") << example;
    }
    for (const std::string& source : corpus()) {
        all.push_back(source);
        EXPECT_EQ(schema.check(catalogue(source.substr(14), "--dialect=current", {source})), "") << source;
    }
    Json together = catalogue("together", "--dialect=current", all);
    EXPECT_EQ(schema.check(together), "");
    EXPECT_EQ(together.at("sources").size(), all.size());
}

TEST(CatalogJson, SchemaRefusesWhatItDoesNotList) {
    const Schema schema(catalog_schema());
    Json document = catalogue("refused", "", {"examples/payroll.sql"});
    ASSERT_EQ(schema.check(document), "");
    Json extra = document;
    extra["tables"][0]["columns"][0]["colour"] = "red";
    EXPECT_NE(schema.check(extra), "");
    Json missing = document;
    missing["tables"][0].erase("primary_key");
    EXPECT_NE(schema.check(missing), "");
    Json rule = document;
    rule["tables"][1]["foreign_keys"][0]["on_delete"] = "SOMETIMES";
    EXPECT_NE(schema.check(rule), "");
}

struct Diagram {
    const char* name;
    const char* options;
    std::vector<std::string> sources;  // in the repository
    const char* some_table;            // a node the picture must show
};

const Diagram kDiagrams[] = {
    {"payroll", "", {"examples/payroll.sql"}, "PAY.EMPLOYEE"},
    {"warehouse", "", {"examples/warehouse.sql"}, nullptr},
    {"corpus", "--dialect=current", corpus(), nullptr},
};

void PrintTo(const Diagram& d, std::ostream* out) { *out << d.name; }

class CatalogDiagram : public ::testing::TestWithParam<Diagram> {};

TEST_P(CatalogDiagram, RendersAsSvg) {
    if (shell("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz (dot) is not installed";
    const Diagram& d = GetParam();
    const std::string dir = run_catalogue(std::string("dot-") + d.name, std::string("--catalog=dot ") + d.options,
                                          d.sources);
    ASSERT_EQ(shell("cd '" + dir + "' && dot -Tsvg catalogue -o catalog.svg 2>dot.txt"), 0)
        << read_file(dir + "/dot.txt");
    EXPECT_EQ(read_file(dir + "/dot.txt"), "");
    const std::string dot = read_file(dir + "/catalogue");
    const std::string svg = read_file(dir + "/catalog.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // Each node of the diagram (a line "NAME [...]", where an edge has "->")
    // is a group of the picture.
    size_t nodes = 0;
    std::istringstream lines(dot);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, 3, "  \"") == 0 && line.find(" -> ") == std::string::npos) ++nodes;
    size_t groups = 0;
    for (size_t at = svg.find("class=\"node\""); at != std::string::npos; at = svg.find("class=\"node\"", at + 1))
        ++groups;
    EXPECT_GT(nodes, 0u);
    EXPECT_EQ(groups, nodes);
    if (d.some_table) {
        EXPECT_NE(svg.find(std::string("<title>") + d.some_table + "</title>"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, CatalogDiagram, ::testing::ValuesIn(kDiagrams),
                         [](const ::testing::TestParamInfo<Diagram>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
