// The tool's --catalog=dot through Graphviz: the diagrams of the examples
// and of the dialect corpus render as SVG without a complaint, and every
// table is in the picture. Skipped where Graphviz is not installed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit status of the command, or -1 when a signal ended it, which no real exit status (0 to
// 255) can equal.
int shell(const std::string& command) {
    int rc = system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct Diagram {
    const char* name;
    // Pasted into the command unquoted, so the shell splits it into words and "" adds no argument.
    const char* options;
    std::vector<const char*> sources;  // in the repository
    // With nullptr the title check at the end of the test is left out.
    const char* some_table;            // a node the picture must show
};

const Diagram kDiagrams[] = {
    {"payroll", "", {"examples/payroll.sql"}, "PAY.EMPLOYEE"},
    {"warehouse", "", {"examples/warehouse.sql"}, nullptr},
    {"corpus", "--dialect=current",
     {"tests/dialect/alter_table.sql", "tests/dialect/claims_catalogue.sql",
      "tests/dialect/databases_stogroups.sql", "tests/dialect/grants.sql",
      "tests/dialect/indexes.sql", "tests/dialect/lexical.sql",
      "tests/dialect/library_catalogue.sql", "tests/dialect/logistics_jobstream.sql",
      "tests/dialect/metering_jobstream.sql", "tests/dialect/names.sql",
      "tests/dialect/queries.sql", "tests/dialect/rename_sequences.sql",
      "tests/dialect/session.sql", "tests/dialect/table_clauses.sql",
      "tests/dialect/table_columns.sql", "tests/dialect/table_types.sql",
      "tests/dialect/tablespaces.sql"},
     nullptr},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Diagram& d, std::ostream* out) { *out << d.name; }

class CatalogDiagram : public ::testing::TestWithParam<Diagram> {};

TEST_P(CatalogDiagram, RendersAsSvg) {
    if (shell("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz (dot) is not installed";
    const Diagram& d = GetParam();
    const std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/catalog-dot/" + d.name;
    // Emptying the directory first keeps files of an earlier run from satisfying the checks. The
    // cd lets the later redirections use bare file names.
    std::string command = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cd '" + dir + "' && '" +
                          ZEB_TOOL + "' --catalog=dot " + d.options;
    for (const char* source : d.sources) command += " '" + std::string(ZEB_SOURCE_DIR) + "/" + source + "'";
    // The redirections bind to the last command of the chain, the tool. The test stops here on
    // failure, since the steps below need catalog.dot.
    ASSERT_EQ(shell(command + " >catalog.dot 2>library.txt"), 0) << read_text(dir + "/library.txt");
    ASSERT_EQ(shell("cd '" + dir + "' && dot -Tsvg catalog.dot -o catalog.svg 2>dot.txt"), 0)
        << read_text(dir + "/dot.txt");
    // Graphviz can warn and still exit with 0, so its standard error has to be empty as well.
    EXPECT_EQ(read_text(dir + "/dot.txt"), "");
    const std::string dot = read_text(dir + "/catalog.dot");
    const std::string svg = read_text(dir + "/catalog.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // Each node of the diagram (a line "NAME [...]", where an edge has "->")
    // is a group of the picture.
    size_t nodes = 0;
    std::istringstream lines(dot);
    // A line starting with two spaces and a quote counts unless it holds an arrow: '  "A" [...]'
    // is a node, '  "A" -> "B"' is not.
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, 3, "  \"") == 0 && line.find(" -> ") == std::string::npos) ++nodes;
    size_t groups = 0;
    for (size_t at = svg.find("class=\"node\""); at != std::string::npos; at = svg.find("class=\"node\"", at + 1))
        ++groups;
    // Two empty counts would also be equal, so at least one node is required. Equality then also
    // catches an edge to a name without a node line, because Graphviz draws a node for it unasked.
    EXPECT_GT(nodes, 0u);
    EXPECT_EQ(groups, nodes);
    if (d.some_table) {
        // Graphviz writes the name of a node as the title of its group.
        EXPECT_NE(svg.find(std::string("<title>") + d.some_table + "</title>"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, CatalogDiagram, ::testing::ValuesIn(kDiagrams),
                         [](const ::testing::TestParamInfo<Diagram>& info) {
                             // Becomes the suffix of the test's name, so it has to be unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
