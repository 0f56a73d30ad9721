// ALTER TABLE as table_altered hands it over, and the facts beside the
// workspace of CREATE TABLE and of an alteration.
#include "test_events_harness.h"

namespace {

using events_test::kBase;
using events_test::kCurrent;

// The events and, inside them, the table; statement ends left out.
std::string altered(const std::string& source, events_test::Dialect which) {
    const std::string log = events_test::run(source, which, false).log;
    std::string kept;
    // Goes through the log line by line and skips those that start with "== ". A last line without
    // a newline is kept as well, since its end is then the end of the log.
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        if (log.compare(at, 3, "== ") != 0) kept.append(log, at, end - at);
        at = end;
    }
    return kept;
}

// One expected text serves both dialects, but the base dialect is run only where base_too is set.
// An empty told means that table_altered must not be called for the source.
struct AlterCase {
    const char* name;
    const char* source;
    const char* told;
    bool base_too;  // a form the base grammar has as well
};

class Alterations : public ::testing::TestWithParam<AlterCase> {};

TEST_P(Alterations, TellTheWorkspace) {
    EXPECT_EQ(altered(GetParam().source, kCurrent), GetParam().told);
    if (GetParam().base_too) {
        EXPECT_EQ(altered(GetParam().source, kBase), GetParam().told);
    }
}

// A column that the statement only names, for a key or a default, has type=0 and length=0, as its
// type is not given there. Columns stand once each, in the order first named, while a key keeps
// its own order: key 2 is (DEPTNO,EMPNO,SAL). A UNIQUE without a name gives a key but no
// constraint, and so does DROP PRIMARY KEY, whereas DROP UNIQUE U1 gives both. Columns used only
// in a check are not listed; the check is told as text.
const AlterCase alter_cases[] = {
    {"AddColumns",
     "ALTER TABLE PAY.EMP ADD COLUMN HIRED DATE NOT NULL WITH DEFAULT\n"
     "  ADD BONUS DECIMAL(7,2) DEFAULT 0 REFERENCES PAY.SCALE;\n",
     "table_altered PAY.EMP line 1\n"
     "  table PAY.EMP flags=0x1000\n"
     "  column HIRED type=10 length=0 scale=0 flags=0x2006 default=Y\n"
     "  column BONUS type=13 length=7 scale=2 flags=0x2014 default=I \"0\"\n"
     "  constraint 1 FOREIGN KEY name=null (BONUS) references PAY.SCALE () delete=0 update=0\n",
     true},
    {"KeysOverNamedColumns",
     "ALTER TABLE PAY.EMP ADD CONSTRAINT PKE PRIMARY KEY (EMPNO, DEPTNO)\n"
     "  ADD UNIQUE (DEPTNO, EMPNO, SAL);\n",
     "table_altered PAY.EMP line 1\n"
     "  table PAY.EMP flags=0x1000\n"
     "  column EMPNO type=0 length=0 scale=0 flags=0x1008\n"
     "  column DEPTNO type=0 length=0 scale=0 flags=0x1008\n"
     "  column SAL type=0 length=0 scale=0 flags=0x1008\n"
     "  key 1 flags=0x0 name=\"PKE\" (EMPNO,DEPTNO)\n"
     "  key 2 flags=0x80 name=null (DEPTNO,EMPNO,SAL)\n"
     "  constraint 1 PRIMARY KEY name=\"PKE\" key 1\n",
     true},
    {"ForeignKeys",
     "ALTER TABLE PAY.EMP ADD CONSTRAINT FKD FOREIGN KEY (DEPTNO, LOC)\n"
     "  REFERENCES PAY.DEPT (DEPTNO, LOC) ON DELETE SET NULL ON UPDATE RESTRICT\n"
     "  ADD FOREIGN KEY (BOSS) REFERENCES PAY.EMP\n"
     "  FOREIGN KEY FKP (PROJ) REFERENCES PROJ (PROJNO) ON DELETE CASCADE;\n",
     "table_altered PAY.EMP line 1\n"
     "  table PAY.EMP flags=0x1000\n"
     "  column DEPTNO type=0 length=0 scale=0 flags=0x1010\n"
     "  column LOC type=0 length=0 scale=0 flags=0x1010\n"
     "  column BOSS type=0 length=0 scale=0 flags=0x1010\n"
     "  column PROJ type=0 length=0 scale=0 flags=0x1010\n"
     "  constraint 1 FOREIGN KEY name=\"FKD\" (DEPTNO,LOC) references PAY.DEPT (DEPTNO,LOC) "
     "delete=4 update=2\n"
     "  constraint 2 FOREIGN KEY name=null (BOSS) references PAY.EMP () delete=0 update=0\n"
     "  constraint 3 FOREIGN KEY name=\"FKP\" (PROJ) references .PROJ (PROJNO) delete=3 "
     "update=0\n",
     true},
    {"Checks",
     "ALTER TABLE PAY.EMP ADD CONSTRAINT CK1 CHECK (SAL > 0) ADD CHECK (BONUS < SAL);\n",
     "table_altered PAY.EMP line 1\n"
     "  table PAY.EMP flags=0x1000\n"
     "  constraint 1 CHECK name=\"CK1\" check \"SAL > 0\"\n"
     "  constraint 2 CHECK name=null check \"BONUS < SAL\"\n",
     true},
    {"Defaults",
     "ALTER TABLE PAY.EMP ALTER COLUMN SAL SET DEFAULT 5\n"
     "  ALTER BONUS DROP DEFAULT ALTER HIRED SET DEFAULT CURRENT DATE;\n",
     "table_altered PAY.EMP line 1\n"
     "  table PAY.EMP flags=0x1000\n"
     "  column SAL type=0 length=0 scale=0 flags=0x8000 default=I \"5\"\n"
     "  column BONUS type=0 length=0 scale=0 flags=0x8000\n"
     "  column HIRED type=0 length=0 scale=0 flags=0x8000 default=D\n",
     true},
    {"Drops",
     "ALTER TABLE PAY.EMP DROP COLUMN NAME CASCADE DROP PRIMARY KEY DROP UNIQUE U1\n"
     "  DROP FOREIGN KEY F1 DROP CHECK C1 DROP CONSTRAINT X1 RESTRICT;\n",
     "table_altered PAY.EMP line 1\n"
     "  table PAY.EMP flags=0x1000\n"
     "  column NAME type=0 length=0 scale=0 flags=0x10000\n"
     "  key 1 flags=0x1000 name=null ()\n"
     "  key 2 flags=0x1080 name=\"U1\" ()\n"
     "  constraint 1 UNIQUE name=\"U1\" key 2 dropped\n"
     "  constraint 2 FOREIGN KEY name=\"F1\" () references . () delete=0 update=0 dropped\n"
     "  constraint 3 CHECK name=\"C1\" dropped\n"
     "  constraint 4 ANY name=\"X1\" dropped\n",
     true},
    {"DataTypesAndOptions",
     "ALTER TABLE FLT.DRIVER ALTER COLUMN SURNAME SET DATA TYPE VARCHAR(60)\n"
     "  ALTER PLATE SET DATA TYPE VARBINARY(16) ADD RESTRICT ON DROP\n"
     "  DATA CAPTURE CHANGES AUDIT ALL VOLATILE;\n",
     "table_altered FLT.DRIVER line 1\n"
     "  table FLT.DRIVER flags=0x102c\n"
     "  column SURNAME type=5 length=60 scale=0 flags=0x4000\n"
     "  column PLATE type=5 length=16 scale=0 flags=0x4001\n",
     false},
    {"NothingTheModelHolds",
     "ALTER TABLE FLT.Q VOLATILE APPEND NO DROP RESTRICT ON DROP;\n"
     "ALTER TABLE FLT.Q ALTER COLUMN ID RESTART WITH 100;\n",
     "", false},
};

INSTANTIATE_TEST_SUITE_P(Forms, Alterations, ::testing::ValuesIn(alter_cases),
                         [](const ::testing::TestParamInfo<AlterCase>& info) {
                             return std::string(info.param.name);
                         });

// An alteration has no effect on the workspace it found: the distinct types
// waiting for the next CREATE TABLE are there when it comes.
TEST(AlterationWorkspace, LeavesTheDistinctTypesWaiting) {
    const std::string log = events_test::run(
        "CREATE DISTINCT TYPE PAY.MONEY AS DECIMAL(9,2);\n"
        "ALTER TABLE PAY.EMP ADD SAL PAY.MONEY;\n"
        "CREATE TABLE PAY.T (A PAY.MONEY);\n",
        kBase, true).log;
    EXPECT_EQ(log,
              "distinct type PAY.MONEY type=13 length=9 scale=2 line 1\n"
              "== CREATE DISTINCT TYPE 1-1 clean modelled\n"
              "table_altered PAY.EMP line 2\n"
              "  table PAY.EMP flags=0x1000\n"
              "  column SAL type=19 length=0 scale=0 flags=0x2000 of PAY.MONEY\n"
              "== ALTER TABLE 2-2 clean modelled\n"
              "initRDBTable(\"T\", \"PAY\")\n"
              "  table PAY.T flags=0x0\n"
              "  column A type=19 length=0 scale=0 flags=0x0 of PAY.MONEY\n"
              "  distinct type PAY.MONEY\n"
              "== CREATE TABLE 3-3 clean modelled\n");
}

// A host that throws out of table_altered: the run ends there, and after
// cleanup_parser the next run starts clean (the workspace set aside freed).
TEST(AlterationWorkspace, SurvivesAHostThrowing) {
    ZebHostEvents events = events_test::all_events();
    events.table_altered = [](void*, const ZebTableEvent*) { throw 42; };
    const std::string source =
        "CREATE DISTINCT TYPE PAY.MONEY AS INTEGER;\nALTER TABLE PAY.EMP ADD A INT;\n";
    EXPECT_THROW(events_test::run(source, kBase, false, &events), int);
    // Needed before the next run, because the one that threw never came to its normal end. The
    // anchor must be null afterwards, and the log of the next run must show no distinct type line:
    // PAY.MONEY from the broken run may not turn up in the new table.
    cleanup_parser();
    EXPECT_EQ(anchor, nullptr);
    EXPECT_EQ(events_test::run("CREATE TABLE PAY.T (A INT);\n", kBase, true).log,
              "initRDBTable(\"T\", \"PAY\")\n"
              "  table PAY.T flags=0x0\n"
              "  column A type=1 length=0 scale=0 flags=0x0\n"
              "== CREATE TABLE 1-1 clean modelled\n");
}

// Facts of CREATE TABLE: keys that share columns have their exact columns,
// names come bare in any case, a foreign key has its parent's columns.
TEST(TableFacts, KeysNamesAndParents) {
    const char* source =
        "create table pay.emp (a int not null, b int not null, c int,\n"
        "  constraint pk1 primary key (a, b), Constraint U1 Unique (b, a, c),\n"
        "  foreign key (c) references pay.dept (k1) on delete no action,\n"
        "  d int constraint \"fk 2\" references pay.boss,\n"
        "  constraint ck check (a <> b));\n";
    // Key 2 keeps its written order (b,a,c), although it shares a and b with key 1. Constraints
    // are numbered as written, the one on column d included: its column list is (d), and as it
    // names no parent columns, () follows pay.boss. A foreign key without a delete rule has
    // delete=0, which differs from NO ACTION with delete=1. Quotes stay part of a name, hence the
    // doubled ones around fk 2, and letters keep their case.
    const std::string expected =
        "initRDBTable(\"emp\", \"pay\")\n"
        "  table pay.emp flags=0x0\n"
        "  column a type=1 length=0 scale=0 flags=0xa\n"
        "  column b type=1 length=0 scale=0 flags=0xa\n"
        "  column c type=1 length=0 scale=0 flags=0x18\n"
        "  column d type=1 length=0 scale=0 flags=0x10\n"
        "  key 1 flags=0x0 name=\"pk1\" (a,b)\n"
        "  key 2 flags=0x80 name=\"U1\" (b,a,c)\n"
        "  constraint 1 PRIMARY KEY name=\"pk1\" key 1\n"
        "  constraint 2 UNIQUE name=\"U1\" key 2\n"
        "  constraint 3 FOREIGN KEY name=null (c) references pay.dept (k1) delete=1 update=0\n"
        "  constraint 4 FOREIGN KEY name=\"\"fk 2\"\" (d) references pay.boss () delete=0 "
        "update=0\n"
        "  constraint 5 CHECK name=\"ck\" check \"a <> b\"\n"
        "== CREATE TABLE 1-5 clean modelled\n";
    EXPECT_EQ(events_test::run(source, kBase, true).log, expected);
    EXPECT_EQ(events_test::run(source, kCurrent, true).log, expected);
}

TEST(TableFacts, OnlyInsideTheirCalls) {
    // Starts as an address that is not null and is never read through, so the test passes only if
    // the callback ran and was given null. It is static because the callback captures nothing.
    static const ZebTableFacts* outside = reinterpret_cast<const ZebTableFacts*>(1);
    ZebHostEvents events = events_test::all_events();
    // The statement end comes after the call that built the table, so the facts of its primary key
    // are already out of reach here.
    events.statement_end = [](void*, const ZebStatementEvent*) { outside = zeb_table_facts(); };
    events_test::run("CREATE TABLE T (A INT, PRIMARY KEY (A));\n", kBase, false, &events);
    EXPECT_EQ(outside, nullptr);
}

}  // namespace
