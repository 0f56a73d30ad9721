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

// SQL sources are run through a CatalogBuilder, and the resulting catalogue is rendered as short
// strings that are compared whole. build() writes each source to a file, attaches the builder,
// runs the files in order, then detaches and finishes it. The helpers table(), summary(),
// objects() and unresolved() turn parts of the result into text, and the parameterised tests feed
// them from tables of statements. build() changes the working directory, stdout and the library's
// globals for the whole process, so its steps have to be undone in order before it returns.
struct Source {
    std::string name;
    std::string text;
};

// Runs the sources in order, in a directory of the test's own, with a
// builder attached and the library's output out of the way.
Catalog build(const std::vector<Source>& sources, unsigned char language = 0) {
    // The directory takes the test's name. For a parameterised test that name contains a slash, as
    // in ChangeTheirTable/AddColumn, which is why mkdir needs -p.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/catalog/" + test->name();
    // Clearing the directory keeps files of an earlier run or an earlier build() in the same test
    // from being read. A source that is meant to be missing depends on it.
    EXPECT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    Catalog result;
    catalog::CatalogBuilder builder(result);
    builder.attach();
    // Text still buffered is flushed first, or it would end up in /dev/null after the switch.
    fflush(stdout);
    // Keeps a second descriptor for the real stdout, because freopen() closes the one in use.
    int saved = dup(fileno(stdout));
    EXPECT_NE(freopen("/dev/null", "w", stdout), nullptr);
    // A library global and not an argument of the run, so it holds for every source of this build
    // and is set back to 0 below.
    dialect = language;
    // The sources are then opened by their bare names, and those are the names the catalogue
    // records, as in "@alter.sql:1".
    EXPECT_EQ(chdir(dir.c_str()), 0);
    for (const Source& source : sources) {
        // A source with empty text is not written at all, which is how a test asks for a file that
        // does not exist. The temporary stream is closed at the end of the statement, so the file
        // is complete before it is run.
        if (!source.text.empty()) std::ofstream(source.name, std::ios::binary) << source.text;
        builder.run(source.name);
    }
    EXPECT_EQ(chdir(ZEB_BINARY_DIR), 0);
    // The runs leave their error and warning state in these globals; resetting them keeps one
    // build from influencing the next.
    errfnd = wngfnd = 0;
    dialect = 0;
    // What the library has left in the buffer must go to /dev/null, so it is flushed before dup2()
    // brings the real stdout back.
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    builder.detach();
    // Comes after the last source, since a reference may point to something that a later file
    // defines.
    builder.finish();
    return result;
}

// Looks a table up by its displayed name, quotes included, so a table defined as "APP"."EMP" is
// not found as APP.EMP. The pointer leads into the catalogue passed in and is valid only while
// that catalogue lives; a caller must not pass a temporary.
const Table* table(const Catalog& c, const std::string& name) {
    for (const Table& t : c.tables)
        if (catalog::display_name(t.name) == name) return &t;
    return nullptr;
}

// Joins with a comma and no blank, so the columns B and A read "B,A" in the expected strings. An
// empty list gives "".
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

// The child is run before its parent, so when the foreign key is read neither the table
// APP.CUSTOMER nor its primary key is known yet.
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
    // One entry for each file run, in the order of the runs.
    ASSERT_EQ(c.sources.size(), 2u);
    EXPECT_EQ(c.sources[1].file, "parent.sql");
}

// The descriptions come in the first file and their objects in the second. Two of them can never
// be placed, one for want of a column and one for want of a table, and each has its own reason.
// The line reported is that of the COMMENT statement.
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
    // The "-" stands for a description that was not set, so a missing one cannot be mistaken for
    // an empty one.
    EXPECT_EQ(item->descriptions.comment.value_or("-"), "Items");
    EXPECT_EQ(item->columns[1].descriptions.comment.value_or("-"), "Gross");
    EXPECT_EQ(item->columns[0].descriptions.label.value_or("-"), "Code");
    ASSERT_EQ(c.indexes.size(), 1u);
    EXPECT_EQ(c.indexes[0].comment.value_or("-"), "By code");
    EXPECT_EQ(unresolved(c),
              "comment: COLUMN APP.ITEM.NONE: table APP.ITEM has no column NONE @comments.sql:5\n"
              "comment: TABLE APP.NEVER: table APP.NEVER is not in the catalogue @comments.sql:6\n");
}

// An unquoted name compares as if in upper case: app.dept, APP.DEPT and "APP"."DEPT" would be one
// table, while "app"."dept" is another. What is displayed is the spelling of the definition and
// not that of the reference.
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
    // Finds the unquoted table, as the delimited one is displayed with its quotes. The comment,
    // written for APP.DEPT.DEPTNO, must land on the column defined as deptno.
    EXPECT_EQ(table(c, "app.dept")->columns[0].descriptions.comment.value_or("-"), "Number");
    EXPECT_EQ(unresolved(c), "");
}

// Covers a table defined twice, an index whose table never comes and a file that is not there. The
// foreign key to APP.ORD is not reported, because the definition that held it was replaced.
TEST(Catalog, WhatNeverAppearsIsUnresolved) {
    Catalog c = build({{"orphans.sql",
                        "CREATE TABLE APP.LINE (ORD INT, FOREIGN KEY F1 (ORD) REFERENCES APP.ORD);\n"
                        "CREATE INDEX APP.XGONE ON APP.GONE (A);\n"
                        "CREATE TABLE APP.LINE (ORD INT);\n"},
                       {"missing.sql", ""}});
    // missing.sql has empty text, so build() did not write it; the run still gets its entry, with
    // severity 16.
    EXPECT_EQ(c.sources[1].severity, 16);
    ASSERT_EQ(c.tables.size(), 1u);
    EXPECT_TRUE(c.tables[0].foreign_keys.empty());  // the later definition replaced it
    EXPECT_EQ(unresolved(c),
              "table: TABLE APP.LINE: defined again; the later definition replaces this one "
              "@orphans.sql:1\n"
              "index: INDEX APP.XGONE: table APP.GONE is not in the catalogue @orphans.sql:2\n");
}

// A table in one line: columns; then each key and constraint.
std::string summary(const Table* t) {
    // Callers pass the result of table() straight in, so a table that was not found shows as
    // "(none)" in the comparison and does not crash the test.
    if (t == nullptr) return "(none)";
    std::string out;
    for (const catalog::Column& c : t->columns) {
        out += (out.empty() ? "" : ", ") + c.name + " " + c.type;
        if (!c.nullable) out += " NOT NULL";
        // Three cases: no default prints nothing, a default without a value, as from WITH DEFAULT,
        // prints "()", and any other prints its text. C DATE WITH DEFAULT thus reads "C DATE
        // DEFAULT ()".
        if (c.default_) out += " DEFAULT " + (c.default_->empty() ? std::string("()") : *c.default_);
    }
    // Puts a blank before the name if there is one, so a named key reads "PK PK1 (A)" and an
    // unnamed one "PK (A)".
    const auto name = [](const std::optional<std::string>& n) { return n ? " " + *n : std::string(); };
    if (t->primary_key) out += "; PK" + name(t->primary_key->name) + " (" + joined(t->primary_key->columns) + ")";
    for (const catalog::Key& k : t->unique_keys) out += "; UK" + name(k.name) + " (" + joined(k.columns) + ")";
    for (const catalog::ForeignKey& f : t->foreign_keys) {
        out += "; FK" + name(f.name) + " (" + joined(f.columns) + ") " + catalog::display_name(f.parent) +
               " (" + joined(f.parent_columns) + ")";
        // The delete and update rules appear only when they were written, so a plain foreign key
        // ends with its parent columns.
        if (f.on_delete) out += " ON DELETE " + *f.on_delete;
        if (f.on_update) out += " ON UPDATE " + *f.on_update;
    }
    for (const catalog::Check& c : t->checks) out += "; CK" + name(c.name) + " (" + c.condition + ")";
    return out;
}

// APP.T carries one named constraint of each kind for the DROP cases, APP.N has none and serves
// the ADD cases, and APP.P is the parent that foreign keys refer to. Changing a table here changes
// the expected text of many rows below.
const char kTables[] =
    "CREATE TABLE APP.P (K CHAR(4) NOT NULL, PRIMARY KEY (K));\n"
    "CREATE TABLE APP.T (A INT NOT NULL, B CHAR(4) NOT NULL, C DATE WITH DEFAULT,\n"
    "  CONSTRAINT PK1 PRIMARY KEY (A), CONSTRAINT U1 UNIQUE (B),\n"
    "  CONSTRAINT F1 FOREIGN KEY (B) REFERENCES APP.P (K), CONSTRAINT K1 CHECK (A > 0));\n"
    "CREATE TABLE APP.N (A INT NOT NULL, B CHAR(4));\n";

// The columns of APP.T as summary() prints them, where INT has become INTEGER. The rows that drop
// a constraint put the remaining keys after it.
const char kT[] = "A INTEGER NOT NULL, B CHAR(4) NOT NULL, C DATE DEFAULT ()";

// One ALTER statement with the summary and the unresolved lines it must lead to. The statement has
// no semicolon; the test adds it.
struct Alteration {
    const char* name;
    const char* statement;  // in a file after the tables'
    const char* table;
    std::string after;      // the table's summary after the statement
    std::string unresolved;
};

// GoogleTest finds this by argument type and prints the case's name in its messages in place of
// the bytes of the struct.
void PrintTo(const Alteration& a, std::ostream* out) { *out << a.name; }

// Has to stand before kAlterations, whose rows are built from it: objects like these in one source
// file are initialised in the order they are defined.
const std::string kTKeys = "; PK PK1 (A); UK U1 (B); FK F1 (B) APP.P (K); CK K1 (A > 0)";

// Some results differ from the words of the statement: BIGINT is shown as DECIMAL(19,0), and names
// in lower case keep their case. In the last row no action applies, so the table stays as it was,
// and the four reports come in an order of their own: the missing constraint is third in the
// statement but last in the list.
const Alteration kAlterations[] = {
    {"AddColumn", "ALTER TABLE APP.N ADD COLUMN C DECIMAL(7,2)", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4), C DECIMAL(7,2)", ""},
    {"AddWithoutColumn", "ALTER TABLE APP.N ADD C VARCHAR(40) FOR BIT DATA NOT NULL WITH DEFAULT",
     "APP.N", "A INTEGER NOT NULL, B CHAR(4), C VARCHAR(40) FOR BIT DATA NOT NULL DEFAULT ()", ""},
    {"AddPrimaryKey", "ALTER TABLE APP.N ADD PRIMARY KEY (A)", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); PK (A)", ""},
    {"AddNamedPrimaryKey", "ALTER TABLE APP.N ADD CONSTRAINT NPK PRIMARY KEY (B, A)", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); PK NPK (B,A)", ""},
    {"AddNamedKeyInLowerCase", "alter table APP.N add constraint npk primary key (a)", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); PK npk (a)", ""},
    {"AddUnique", "ALTER TABLE APP.N ADD UNIQUE (B)", "APP.N", "A INTEGER NOT NULL, B CHAR(4); UK (B)",
     ""},
    {"AddNamedUnique", "ALTER TABLE APP.N ADD CONSTRAINT NU UNIQUE (B, A)", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); UK NU (B,A)", ""},
    {"AddForeignKey", "ALTER TABLE APP.N ADD FOREIGN KEY (B) REFERENCES APP.P", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); FK (B) APP.P (K)", ""},
    {"AddNamedForeignKey",
     "ALTER TABLE APP.N ADD CONSTRAINT NF FOREIGN KEY (B) REFERENCES APP.P (K)\n"
     "  ON DELETE CASCADE ON UPDATE RESTRICT",
     "APP.N", "A INTEGER NOT NULL, B CHAR(4); FK NF (B) APP.P (K) ON DELETE CASCADE ON UPDATE RESTRICT",
     ""},
    {"AddCheck", "ALTER TABLE APP.N ADD CHECK (A > 1)", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); CK (A > 1)", ""},
    {"AddNamedCheck", "ALTER TABLE APP.N ADD CONSTRAINT NK CHECK (B <> '')", "APP.N",
     "A INTEGER NOT NULL, B CHAR(4); CK NK (B <> '')", ""},
    {"DropConstraintPrimaryKey", "ALTER TABLE APP.T DROP CONSTRAINT PK1", "APP.T",
     std::string(kT) + "; UK U1 (B); FK F1 (B) APP.P (K); CK K1 (A > 0)", ""},
    {"DropConstraintUnique", "ALTER TABLE APP.T DROP CONSTRAINT U1", "APP.T",
     std::string(kT) + "; PK PK1 (A); FK F1 (B) APP.P (K); CK K1 (A > 0)", ""},
    {"DropConstraintForeignKey", "ALTER TABLE APP.T DROP CONSTRAINT F1", "APP.T",
     std::string(kT) + "; PK PK1 (A); UK U1 (B); CK K1 (A > 0)", ""},
    {"DropConstraintCheck", "ALTER TABLE APP.T DROP CONSTRAINT K1", "APP.T",
     std::string(kT) + "; PK PK1 (A); UK U1 (B); FK F1 (B) APP.P (K)", ""},
    {"DropPrimaryKey", "ALTER TABLE APP.T DROP PRIMARY KEY", "APP.T",
     std::string(kT) + "; UK U1 (B); FK F1 (B) APP.P (K); CK K1 (A > 0)", ""},
    {"DropForeignKey", "ALTER TABLE APP.T DROP FOREIGN KEY F1", "APP.T",
     std::string(kT) + "; PK PK1 (A); UK U1 (B); CK K1 (A > 0)", ""},
    {"DropUnique", "ALTER TABLE APP.T DROP UNIQUE U1", "APP.T",
     std::string(kT) + "; PK PK1 (A); FK F1 (B) APP.P (K); CK K1 (A > 0)", ""},
    {"DropCheck", "ALTER TABLE APP.T DROP CHECK K1", "APP.T",
     std::string(kT) + "; PK PK1 (A); UK U1 (B); FK F1 (B) APP.P (K)", ""},
    {"DropColumn", "ALTER TABLE APP.T DROP COLUMN C RESTRICT", "APP.T",
     "A INTEGER NOT NULL, B CHAR(4) NOT NULL" + kTKeys, ""},
    {"DropWithoutColumn", "ALTER TABLE APP.T DROP C CASCADE", "APP.T",
     "A INTEGER NOT NULL, B CHAR(4) NOT NULL" + kTKeys, ""},
    {"SetDataType", "ALTER TABLE APP.T ALTER COLUMN B SET DATA TYPE VARCHAR(8)", "APP.T",
     "A INTEGER NOT NULL, B VARCHAR(8) NOT NULL, C DATE DEFAULT ()" + kTKeys, ""},
    {"SetDataTypeWithoutColumn", "ALTER TABLE APP.T ALTER A SET DATA TYPE BIGINT", "APP.T",
     "A DECIMAL(19,0) NOT NULL, B CHAR(4) NOT NULL, C DATE DEFAULT ()" + kTKeys, ""},
    {"SetDefault", "ALTER TABLE APP.T ALTER COLUMN C SET DEFAULT CURRENT DATE", "APP.T",
     "A INTEGER NOT NULL, B CHAR(4) NOT NULL, C DATE DEFAULT CURRENT DATE" + kTKeys, ""},
    {"DropDefault", "ALTER TABLE APP.T ALTER COLUMN C DROP DEFAULT", "APP.T",
     "A INTEGER NOT NULL, B CHAR(4) NOT NULL, C DATE" + kTKeys, ""},
    {"SeveralActions",
     "ALTER TABLE APP.N ADD COLUMN C INT ADD PRIMARY KEY (A)\n"
     "  ALTER COLUMN B SET DATA TYPE CHAR(8) ADD CONSTRAINT NF FOREIGN KEY (B) REFERENCES APP.P",
     "APP.N", "A INTEGER NOT NULL, B CHAR(8), C INTEGER; PK (A); FK NF (B) APP.P (K)", ""},
    {"WhatTheTableLacks",
     "ALTER TABLE APP.N ADD COLUMN A INT DROP CONSTRAINT NONE ALTER COLUMN Z SET DEFAULT 1\n"
     "  DROP PRIMARY KEY",
     "APP.N", "A INTEGER NOT NULL, B CHAR(4)",
     "alteration: ALTER TABLE APP.N ADD COLUMN A: the table has a column A @alter.sql:1\n"
     "alteration: ALTER TABLE APP.N ALTER COLUMN Z: the table has no column Z @alter.sql:1\n"
     "alteration: ALTER TABLE APP.N DROP PRIMARY KEY: the table has no primary key @alter.sql:1\n"
     "alteration: ALTER TABLE APP.N DROP CONSTRAINT NONE: the table has no constraint NONE "
     "@alter.sql:1\n"},
};

class Alterations : public ::testing::TestWithParam<Alteration> {};

// Each form applies to the table of an earlier file; and the same
// alteration in a file before its table's waits for the table.
TEST_P(Alterations, ChangeTheirTable) {
    const Alteration& a = GetParam();
    const std::string statement = std::string(a.statement) + ";\n";
    // The final 1 selects the dialect these statements are run in. The second build below reuses
    // the directory, which build() empties first.
    Catalog later = build({{"tables.sql", kTables}, {"alter.sql", statement}}, 1);
    EXPECT_EQ(summary(table(later, a.table)), a.after);
    EXPECT_EQ(unresolved(later), a.unresolved);
    // The order is reversed, yet the same summary and the same unresolved lines are expected, so a
    // waiting alteration must behave just like one applied at once.
    Catalog earlier = build({{"alter.sql", statement}, {"tables.sql", kTables}}, 1);
    EXPECT_EQ(summary(table(earlier, a.table)), a.after);
    EXPECT_EQ(unresolved(earlier), a.unresolved);
}

// The row's name becomes part of the test name and so of the directory in build(). GoogleTest
// accepts only letters, digits and underscores here, and each name once.
INSTANTIATE_TEST_SUITE_P(Catalog, Alterations, ::testing::ValuesIn(kAlterations),
                         [](const ::testing::TestParamInfo<Alteration>& info) {
                             return std::string(info.param.name);
                         });

// The whole catalogue in one line: each list's names.
std::string objects(const Catalog& c) {
    std::string out;
    // Appends one list to out, with " | " before all but the first. The kind is printed even when
    // the list is empty, so a catalogue without views still shows "views" and every list keeps its
    // place.
    const auto list = [&](const char* kind, const auto& objects, auto name_of) {
        out += out.empty() ? "" : " | ";
        out += kind;
        for (const auto& object : objects) out += " " + name_of(object);
    };
    using catalog::display_name;
    list("tables", c.tables, [](const Table& t) { return display_name(t.name); });
    list("indexes", c.indexes,
         [](const catalog::Index& ix) { return display_name(ix.name) + "@" + display_name(ix.table); });
    list("views", c.views, [](const catalog::View& v) { return display_name(v.name); });
    list("aliases", c.aliases, [](const catalog::AlternativeName& a) { return display_name(a.name); });
    list("synonyms", c.synonyms, [](const catalog::AlternativeName& a) { return display_name(a.name); });
    list("types", c.distinct_types, [](const catalog::DistinctType& d) { return display_name(d.name); });
    // A tablespace without a database would start with the dot.
    list("spaces", c.tablespaces,
         [](const catalog::Tablespace& ts) { return ts.database.value_or("") + "." + ts.name; });
    list("databases", c.databases, [](const catalog::Database& db) { return db.name; });
    list("stogroups", c.stogroups, [](const catalog::Stogroup& sg) { return sg.name; });
    return out;
}

// The two tables lie in different tablespaces of one database, so dropping DB1.TS1 takes only
// APP.T while dropping DB1 takes both. APP.T refers to APP.P, which shows what happens to a
// foreign key when its parent goes or is renamed.
const char kObjects[] =
    "CREATE STOGROUP SG1 VOLUMES (V1) VCAT C1;\n"
    "CREATE DATABASE DB1 STOGROUP SG1;\n"
    "CREATE TABLESPACE TS1 IN DB1;\n"
    "CREATE TABLESPACE TS2 IN DB1;\n"
    "CREATE DISTINCT TYPE APP.MONEY AS DECIMAL(9,2) WITH COMPARISONS;\n"
    "CREATE TABLE APP.P (K CHAR(4) NOT NULL, PRIMARY KEY (K)) IN DB1.TS2;\n"
    "CREATE TABLE APP.T (A INT NOT NULL, K CHAR(4), FOREIGN KEY (K) REFERENCES APP.P) IN DB1.TS1;\n"
    "CREATE INDEX APP.XT ON APP.T (A);\n"
    "CREATE INDEX APP.XP ON APP.P (K);\n"
    "CREATE VIEW APP.V AS SELECT A FROM APP.T;\n"
    "CREATE ALIAS APP.AT FOR APP.T;\n"
    "CREATE SYNONYM ST FOR APP.T;\n";

// The parts stand in the order in which objects() prints its lists, because all_but() picks one by
// its position. A list added there needs its entry at the same place here.
const std::string kAll[] = {"tables APP.P APP.T", "indexes APP.XT@APP.T APP.XP@APP.P", "views APP.V",
                            "aliases APP.AT", "synonyms ST", "types APP.MONEY",
                            "spaces DB1.TS1 DB1.TS2", "databases DB1", "stogroups SG1"};

// The catalogue's lists with one of them replaced.
std::string all_but(size_t list, const std::string& instead) {
    std::string out;
    // With list 2 and "views", for example, the third part becomes the bare "views" and the other
    // eight stay as they are.
    for (size_t i = 0; i < sizeof kAll / sizeof kAll[0]; ++i)
        out += (i ? " | " : "") + (i == list ? instead : kAll[i]);
    return out;
}

// A DROP or RENAME statement run after kObjects, with the whole catalogue expected afterwards.
struct Change {
    const char* name;
    const char* statement;
    std::string after;
    std::string foreign_key_of_t;  // its parent afterwards, "" when it is gone
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// Shows how far each change reaches. Dropping APP.P takes its index and the foreign key of APP.T,
// and dropping APP.T with its tablespace leaves the view, alias and synonym over it in place.
// Dropping the stogroup leaves its database. A rename gives only the last part of the name, so
// APP.P becomes APP.PARENT. The replace() calls work because the tables come first: they swap the
// first kAll[0].size() characters, 18 for "tables APP.P APP.T".
const Change kChanges[] = {
    {"DropTable", "DROP TABLE APP.P",
     "tables APP.T | indexes APP.XT@APP.T | views APP.V | aliases APP.AT | synonyms ST | types "
     "APP.MONEY | spaces DB1.TS1 DB1.TS2 | databases DB1 | stogroups SG1",
     ""},
    {"DropView", "DROP VIEW APP.V", all_but(2, "views"), "APP.P"},
    {"DropIndex", "DROP INDEX APP.XT", all_but(1, "indexes APP.XP@APP.P"), "APP.P"},
    {"DropAlias", "DROP ALIAS APP.AT", all_but(3, "aliases"), "APP.P"},
    {"DropSynonym", "DROP SYNONYM ST", all_but(4, "synonyms"), "APP.P"},
    {"DropDistinctType", "DROP DISTINCT TYPE APP.MONEY", all_but(5, "types"), "APP.P"},
    {"DropTablespace", "DROP TABLESPACE DB1.TS1",
     "tables APP.P | indexes APP.XP@APP.P | views APP.V | aliases APP.AT | synonyms ST | types "
     "APP.MONEY | spaces DB1.TS2 | databases DB1 | stogroups SG1",
     ""},
    {"DropDatabase", "DROP DATABASE DB1",
     "tables | indexes | views APP.V | aliases APP.AT | synonyms ST | types APP.MONEY | spaces | "
     "databases | stogroups SG1",
     ""},
    {"DropStogroup", "DROP STOGROUP SG1", all_but(8, "stogroups"), "APP.P"},
    {"DropWhatIsNotThere", "DROP TABLE APP.NONE", all_but(0, kAll[0]), "APP.P"},
    {"RenameTable", "RENAME TABLE APP.P TO PARENT",
     all_but(1, "indexes APP.XT@APP.T APP.XP@APP.PARENT")
         .replace(0, kAll[0].size(), "tables APP.PARENT APP.T"),
     "APP.PARENT"},
    {"RenameWithoutTable", "RENAME APP.T TO CHILD",
     all_but(1, "indexes APP.XT@APP.CHILD APP.XP@APP.P").replace(0, kAll[0].size(), "tables APP.P APP.CHILD"),
     "APP.P"},
    {"RenameIndex", "RENAME INDEX APP.XT TO XT2", all_but(1, "indexes APP.XT2@APP.T APP.XP@APP.P"),
     "APP.P"},
};

class Changes : public ::testing::TestWithParam<Change> {};

// Compares the whole catalogue and not just the object named, so anything dropped or renamed by
// mistake shows as well.
TEST_P(Changes, DropOrRenameAndWhatGoesWithIt) {
    const Change& c = GetParam();
    Catalog result = build({{"objects.sql", kObjects}, {"change.sql", std::string(c.statement) + ";\n"}}, 1);
    EXPECT_EQ(objects(result), c.after);
    const Table* child = nullptr;
    // Finds the child as the table that is not the parent, since one row renames APP.T to
    // APP.CHILD and two rename or drop the parent.
    for (const Table& t : result.tables)
        if (t.name.name != "P" && t.name.name != "PARENT") child = &t;
    // When the tablespace or the database is dropped the child goes too, and there is no foreign
    // key to look at.
    if (child != nullptr) {
        EXPECT_EQ(child->foreign_keys.empty() ? "" : catalog::display_name(child->foreign_keys[0].parent),
                  c.foreign_key_of_t);
    }
    // Also holds for DROP TABLE APP.NONE: dropping what does not exist changes nothing and is not
    // reported as unresolved.
    EXPECT_EQ(unresolved(result), "");
}

INSTANTIATE_TEST_SUITE_P(Catalog, Changes, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.name);
                         });

// Each statement ends where it ends: an index broken before its table does
// not take the next table's name, a view does not take the query of the
// SELECT after it, and what a repaired statement defined is marked.
TEST(Catalog, StatementsEndWhereTheyEnd) {
    // The first statement lacks its table, and the fifth line has a doubled comma that the parser
    // repairs. The type is the last statement of its file and is used only in the next one, so it
    // has to be complete without anything after it.
    Catalog c = build({{"broken.sql",
                        "CREATE INDEX APP.XB;\n"
                        "CREATE TABLE APP.T (A INT);\n"
                        "CREATE VIEW APP.V AS SELECT A FROM APP.T;\n"
                        "SELECT B FROM APP.T;\n"
                        "CREATE TABLE APP.R (A INT,, B INT);\n"
                        "CREATE DISTINCT TYPE APP.M AS DECIMAL(9,2) WITH COMPARISONS;\n"},
                       {"uses.sql", "CREATE TABLE APP.U (M APP.M);\n"}});
    EXPECT_TRUE(c.indexes.empty());  // it never had its name: nothing to place
    EXPECT_EQ(unresolved(c), "");
    ASSERT_EQ(c.views.size(), 1u);
    EXPECT_EQ(c.views[0].query, "SELECT A FROM APP.T");
    ASSERT_EQ(c.tables.size(), 3u);
    EXPECT_EQ(c.tables[0].origin.line, 2u);
    EXPECT_FALSE(c.tables[0].origin.repaired);
    EXPECT_EQ(c.tables[1].origin.line, 5u);
    EXPECT_TRUE(c.tables[1].origin.repaired);
    // The repair drops only the extra comma; both columns remain.
    EXPECT_EQ(summary(&c.tables[1]), "A INTEGER, B INTEGER");
    // A distinct type is there when its statement ends, with or without a
    // CREATE TABLE after it in its run.
    ASSERT_EQ(c.distinct_types.size(), 1u);
    EXPECT_EQ(c.distinct_types[0].source_type, "DECIMAL(9,2)");
    EXPECT_EQ(c.distinct_types[0].origin.line, 6u);
    EXPECT_EQ(summary(&c.tables[2]), "M APP.M");
}

// Defaults as written: the workspace keeps a string literal without its
// quotes, and the catalogue gives them back; every other literal is as it
// came.
TEST(Catalog, DefaultsAsWritten) {
    // One column for each form a default can take, among them a doubled quote, a negative number,
    // a hexadecimal string, a typed date literal and special registers such as USER. The last
    // column has no default but a FIELDPROC, whose arguments must not be taken for one.
    Catalog c = build({{"defaults.sql",
                        "CREATE TABLE APP.D (S CHAR(4) DEFAULT 'NONE', E VARCHAR(4) DEFAULT '',\n"
                        "  Q VARCHAR(9) DEFAULT 'O''NEIL', N SMALLINT DEFAULT -1, F FLOAT DEFAULT 1.5E3,\n"
                        "  X CHAR(2) FOR BIT DATA DEFAULT X'00FF', D DATE DEFAULT DATE '2020-01-01',\n"
                        "  DS DATE DEFAULT '0001-01-01', W INT WITH DEFAULT, Z INT DEFAULT NULL,\n"
                        "  C TIMESTAMP DEFAULT CURRENT TIMESTAMP, U CHAR(8) DEFAULT USER,\n"
                        "  P CHAR(9) FIELDPROC CRYPT (1, 'A'));\n"}},
                      1);
    ASSERT_EQ(c.tables.size(), 1u);
    EXPECT_EQ(summary(&c.tables[0]),
              "S CHAR(4) DEFAULT 'NONE', E VARCHAR(4) DEFAULT '', Q VARCHAR(9) DEFAULT 'O''NEIL', "
              "N SMALLINT DEFAULT -1, F FLOAT DEFAULT 1.5E3, X CHAR(2) FOR BIT DATA DEFAULT X'00FF', "
              "D DATE DEFAULT DATE '2020-01-01', DS DATE DEFAULT '0001-01-01', W INTEGER DEFAULT (), "
              "Z INTEGER DEFAULT NULL, C TIMESTAMP DEFAULT CURRENT TIMESTAMP, U CHAR(8) DEFAULT USER, "
              "P CHAR(9)");
    // summary() does not print options, so the FIELDPROC is checked separately, with its argument
    // list kept as written.
    EXPECT_EQ(joined(c.tables[0].columns.back().options), "FIELDPROC CRYPT (1, 'A')");
}

TEST(Catalog, TypesInSqlWords) {
    // A length of 0 leaves out the parentheses. Large object lengths are shortened when they are a
    // whole number of units: 2u << 20 is 2097152, or 2M, and 0x80000000 is 2147483648, or 2G. 3000
    // and 4294967295 are not multiples of 1024 and stay as plain numbers.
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
    // For a distinct type the words are the qualified name from the last argument, which the rows
    // above leave empty.
    EXPECT_EQ(catalog::type_words(DATA_TYPE_DISTINCT, 0, 0, 0, {"PAY", "MONEY"}), "PAY.MONEY");
}

}  // namespace
