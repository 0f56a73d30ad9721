// The catalogue builder over real runs: several sources, each written to a
// file of its own and run with entry() in order, as the tool does; the
// catalogue then holds what they define together.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace {

using catalog::Catalog;
using catalog::Table;

struct Source {
    std::string name;
    std::string text;
};

// Runs the sources in order with a builder attached, the library's output
// out of the way; severities receives each run's outcome.
Catalog build(const std::vector<Source>& sources, unsigned char language = 0) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/catalog/" + test->name();
    EXPECT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    Catalog result;
    catalog::CatalogBuilder builder(result);
    builder.attach();
    fflush(stdout);
    int saved = dup(fileno(stdout));
    EXPECT_NE(freopen("/dev/null", "w", stdout), nullptr);
    dialect = language;
    for (const Source& source : sources) {
        std::string path = dir + "/" + source.name;
        if (!source.text.empty()) std::ofstream(path, std::ios::binary) << source.text;
        builder.begin_file(source.name);
        fn = &path[0];
        errfnd = wngfnd = 0;
        int severity = 0;
        try {
            entry();
        } catch (const ParserException& failure) {
            severity = failure.severity;
            cleanup_parser();
        }
        builder.end_file(severity);
    }
    errfnd = wngfnd = 0;
    dialect = 0;
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    builder.detach();
    builder.finish();
    return result;
}

const Table* table(const Catalog& c, const std::string& name) {
    for (const Table& t : c.tables)
        if (catalog::display_name(t.name) == name) return &t;
    return nullptr;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : ",") + s;
    return out;
}

// What could not be placed, one "kind: object: reason @file:line" a line.
std::string unresolved(const Catalog& c) {
    std::string out;
    for (const catalog::Unresolved& u : c.unresolved)
        out += u.kind + ": " + u.object + ": " + u.reason + " @" + u.file + ":" +
               std::to_string(u.line) + "\n";
    return out;
}

TEST(Catalog, ForeignKeyFindsItsParentInALaterFile) {
    Catalog c = build({{"child.sql",
                        "CREATE TABLE APP.ORDERS (ID INT NOT NULL, CUST INT,\n"
                        "  PRIMARY KEY (ID), FOREIGN KEY (CUST) REFERENCES APP.CUSTOMER);\n"},
                       {"parent.sql", "CREATE TABLE APP.CUSTOMER (ID INT NOT NULL, PRIMARY KEY (ID));\n"}});
    const Table* orders = table(c, "APP.ORDERS");
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->foreign_keys.size(), 1u);
    // No parent columns written: the parent's primary key.
    EXPECT_EQ(joined(orders->foreign_keys[0].parent_columns), "ID");
    EXPECT_EQ(unresolved(c), "");
    ASSERT_EQ(c.sources.size(), 2u);
    EXPECT_EQ(c.sources[1].file, "parent.sql");
}

TEST(Catalog, DescriptionsWaitForTheirObject) {
    Catalog c = build({{"comments.sql",
                        "COMMENT ON TABLE APP.ITEM IS 'Items';\n"
                        "COMMENT ON COLUMN APP.ITEM.PRICE IS 'Gross';\n"
                        "LABEL ON APP.ITEM (CODE IS 'Code');\n"
                        "COMMENT ON INDEX APP.XITEM IS 'By code';\n"
                        "COMMENT ON COLUMN APP.ITEM.NONE IS 'No such column';\n"
                        "COMMENT ON TABLE APP.NEVER IS 'Never defined';\n"},
                       {"tables.sql",
                        "CREATE TABLE APP.ITEM (CODE CHAR(8), PRICE DECIMAL(9,2));\n"
                        "CREATE INDEX APP.XITEM ON APP.ITEM (CODE);\n"}});
    const Table* item = table(c, "APP.ITEM");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->descriptions.comment.value_or("-"), "Items");
    EXPECT_EQ(item->columns[1].descriptions.comment.value_or("-"), "Gross");
    EXPECT_EQ(item->columns[0].descriptions.label.value_or("-"), "Code");
    ASSERT_EQ(c.indexes.size(), 1u);
    EXPECT_EQ(c.indexes[0].comment.value_or("-"), "By code");
    EXPECT_EQ(unresolved(c),
              "comment: COLUMN APP.ITEM.NONE: table APP.ITEM has no column NONE @comments.sql:5\n"
              "comment: TABLE APP.NEVER: table APP.NEVER is not in the catalogue @comments.sql:6\n");
}

TEST(Catalog, NamesCompareAsSqlComparesThem) {
    Catalog c = build({{"names.sql",
                        "CREATE TABLE app.dept (deptno CHAR(3) NOT NULL, PRIMARY KEY (deptno));\n"
                        "CREATE TABLE \"APP\".\"EMP\" (ID INT, DEPT CHAR(3),\n"
                        "  FOREIGN KEY (DEPT) REFERENCES APP.DEPT);\n"
                        "CREATE INDEX APP.XEMP ON app.emp (id);\n"
                        "CREATE TABLE \"app\".\"dept\" (X INT);\n"
                        "COMMENT ON COLUMN APP.DEPT.DEPTNO IS 'Number';\n"}});
    ASSERT_EQ(c.tables.size(), 3u);  // "app"."dept" is a table of its own
    const Table* emp = table(c, "\"APP\".\"EMP\"");
    ASSERT_NE(emp, nullptr);
    // References name their table as it was defined.
    EXPECT_EQ(catalog::display_name(emp->foreign_keys[0].parent), "app.dept");
    EXPECT_EQ(joined(emp->foreign_keys[0].parent_columns), "deptno");
    EXPECT_EQ(catalog::display_name(c.indexes[0].table), "\"APP\".\"EMP\"");
    EXPECT_EQ(table(c, "app.dept")->columns[0].descriptions.comment.value_or("-"), "Number");
    EXPECT_EQ(unresolved(c), "");
}

TEST(Catalog, WhatNeverAppearsIsUnresolved) {
    Catalog c = build({{"orphans.sql",
                        "CREATE TABLE APP.LINE (ORD INT, FOREIGN KEY F1 (ORD) REFERENCES APP.ORD);\n"
                        "CREATE INDEX APP.XGONE ON APP.GONE (A);\n"
                        "CREATE TABLE APP.LINE (ORD INT);\n"},
                       {"missing.sql", ""}});
    EXPECT_EQ(c.sources[1].severity, 16);
    ASSERT_EQ(c.tables.size(), 1u);
    EXPECT_TRUE(c.tables[0].foreign_keys.empty());  // the later definition replaced it
    EXPECT_EQ(unresolved(c),
              "table: TABLE APP.LINE: defined again; the later definition replaces this one "
              "@orphans.sql:1\n"
              "index: INDEX APP.XGONE: table APP.GONE is not in the catalogue @orphans.sql:2\n");
}

TEST(Catalog, TypesInSqlWords) {
    const struct {
        int code;
        uint32_t length, scale, flags;
        const char* words;
    } rows[] = {
        {DATA_TYPE_DECIMAL, 7, 2, 0, "DECIMAL(7,2)"},
        {DATA_TYPE_DECIMAL, 0, 0, 0, "DECIMAL"},
        {DATA_TYPE_VARCHAR, 40, 0, COLUMN_FOR_BIT_DATA, "VARCHAR(40) FOR BIT DATA"},
        {DATA_TYPE_CHAR, 4, 0, COLUMN_FOR_MIXED_DATA, "CHAR(4) FOR MIXED DATA"},
        {DATA_TYPE_FLOAT, 0, 0, 0, "FLOAT"},
        {DATA_TYPE_FLOAT, 21, 0, 0, "FLOAT(21)"},
        {DATA_TYPE_GRAPHIC, 0, 0, 0, "GRAPHIC"},
        {DATA_TYPE_LONG_VARGRAPHIC, 0, 0, 0, "LONG VARGRAPHIC"},
        {DATA_TYPE_TIMESTAMP, 6, 0, 0, "TIMESTAMP(6)"},
        {DATA_TYPE_BLOB, 2u << 20, 0, 0, "BLOB(2M)"},
        {DATA_TYPE_CLOB, 0x80000000u, 0, 0, "CLOB(2G)"},
        {DATA_TYPE_DBCLOB, 3000, 0, 0, "DBCLOB(3000)"},
        {DATA_TYPE_BLOB, 4294967295u, 0, 0, "BLOB(4294967295)"},
        {DATA_TYPE_UNDEFINED, 0, 0, 0, "UNDEFINED"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(catalog::type_words(row.code, row.length, row.scale, row.flags, {}), row.words);
    EXPECT_EQ(catalog::type_words(DATA_TYPE_DISTINCT, 0, 0, 0, {"PAY", "MONEY"}), "PAY.MONEY");
}

}  // namespace
