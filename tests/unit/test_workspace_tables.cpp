// Table, column and data-type actions, played in the order the parser
// reduces a statement's rules: names, data types, defaults, field
// procedures, table options, distinct types, the hand-over to the host with
// the recorder's dump, statements that leave entries behind, and sizes past
// the fixed buffers.
#include <limits.h>

#include <algorithm>
#include <vector>

#include "test_workspace_harness.h"

namespace {

using namespace wstest;

// Plays the two ends of a CREATE TABLE: rule 638, which opens the table, and rule 634, which gives
// it to the host. In between a test plays the column and option rules itself. SetUp cleans once
// per test, so a test that loops over cases has to call clean() after each one.
class Tables : public WorkspaceTest {
protected:
    // What the recorder writes during the hand-over (rule 634).
    std::string hand_over() {
        // The sink is set before rule 634 is played because the recorder writes while that action
        // runs.
        Capture calls(zebhost_set_call_sink);
        play(634);
        return calls.text();
    }
    // CREATE TABLE <name>: the name rules, then rule 638.
    void create_table(Sql& sql, std::initializer_list<const char*> name) {
        // Rule 638 is handed only the first part of the name, so for S.T the table name T has to
        // come from the buffers the name rules have just filled.
        play_name(sql, name);
        play(638, {sql("CREATE"), sql("TABLE"), sql(*name.begin())});
    }
};

// One reduction as data. Operands are texts rather than tokens, so a table of cases can be written
// before the Sql that owns the tokens exists.
struct Step {
    int rule;
    std::vector<std::string> operands;  // token texts, "" for none
};

// Each text stands for its first token in sql, since no occurrence number is passed; a step that
// needs a later duplicate has to be played directly with sql(word, nth). A step holds at most
// three operands, the number the last branch passes on.
void play_steps(Sql& sql, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        Token_* operand[8] = {};
        for (size_t k = 0; k < step.operands.size(); ++k)
            operand[k] = step.operands[k].empty() ? nullptr : sql(step.operands[k]);
        // play() takes an initializer list, whose length is fixed where it is written, so each
        // operand count needs its own call.
        switch (step.operands.size()) {
            case 0: play(step.rule); break;
            case 1: play(step.rule, {operand[0]}); break;
            case 2: play(step.rule, {operand[0], operand[1]}); break;
            default: play(step.rule, {operand[0], operand[1], operand[2]}); break;
        }
    }
}

// The rules run from the inside out: a type's length and scale, the type, the column that takes
// them, then that column's attributes. Changing this order changes which column a value lands in.
TEST_F(Tables, CreateTableHandsTheWorkspaceToTheHost) {
    Sql sql("CREATE TABLE S.T (A CHAR, B DECIMAL(7,2) NOT NULL WITH DEFAULT) IN D.TS "
            "AUDIT CHANGES");
    create_table(sql, {"S", "T"});
    // CHAR without a length needs no length rule: rule 87 alone gives A type=4 length=1.
    play(87, {sql("CHAR")});
    play(647, {sql("A"), sql("CHAR")});
    // Precision and scale wait in globals until the type and column rules use them: 7 and 2 here
    // become length=7 scale=2 of B.
    play(132, {sql("7")});
    play(133, {sql("2")});
    play(119, {sql("DECIMAL")});
    play(647, {sql("B"), sql("DECIMAL")});
    // Attribute rules name no column and act on the last one made. B gets 0x2 for NOT NULL and 0x4
    // for its default, together flags=0x6, while A stays at 0x0.
    play(662, {sql("NOT")});
    play(676, {sql("DEFAULT")});
    play(654, {sql("WITH")});
    // This overwrites S and T in the name buffers. The dump still shows both, because rule 638 had
    // already stored them in the workspace.
    play_name(sql, {"D", "TS"});
    play(615, {sql("D")});
    play(624, {sql("AUDIT")});
    // A text field that no rule has set keeps offset 0, which the recorder prints as MYTABLE, so
    // MYTABLE here means not given. The numbers are links between entries: next_column=2 leads
    // from A to B, and 0 ends the chain.
    EXPECT_EQ(hand_over(),
              "initRDBTable(\"T\", \"S\")\n"
              "  table 1 creator=\"S\" name=\"T\" flags=0x2 first_column=1 first_key=0 "
              "last_key=0 first_constraint=0 database=\"D\" ts_name=\"TS\" ts_database=\"D\" "
              "index_ts_name=\"MYTABLE\" index_ts_qualifier=\"MYTABLE\" long_ts_name=\"MYTABLE\" "
              "long_ts_qualifier=\"MYTABLE\" editproc=\"MYTABLE\" validproc=\"MYTABLE\" "
              "ccsid=\"MYTABLE\" obid=0\n"
              "  column 1 name=\"A\" type=4 length=1 scale=0 flags=0x0 fieldproc=\"MYTABLE\" "
              "first_fp_constant=0 last_fp_constant=0 next_column=2 next_key_column=0 "
              "ref_constraint=0 default_value=\"MYTABLE\" default_type='\\x00' "
              "type_name=\"MYTABLE\" type_creator=\"MYTABLE\"\n"
              "  column 2 name=\"B\" type=13 length=7 scale=2 flags=0x6 fieldproc=\"MYTABLE\" "
              "first_fp_constant=0 last_fp_constant=0 next_column=0 next_key_column=0 "
              "ref_constraint=0 default_value=\"MYTABLE\" default_type='Y' "
              "type_name=\"MYTABLE\" type_creator=\"MYTABLE\"\n");
    // The hand-over ends the workspace, so the current indexes and the name cursor must be cleared
    // too; left as they were, they would refer to entries that are gone.
    EXPECT_EQ(anchor, nullptr);
    EXPECT_EQ(curr_tab_ix, 0);
    EXPECT_EQ(curr_col_ix, 0);
    EXPECT_EQ(name_table_cursor, nullptr);
}

TEST_F(Tables, UnqualifiedNameHasAnEmptyCreatorText) {
    Sql sql("CREATE TABLE T (A INT)");
    create_table(sql, {"T"});
    // An empty creator is a stored text with an offset of its own, which keeps it apart from
    // offset 0, the mark of a field that was not set.
    EXPECT_NE(table(1).creator, 0u);
    EXPECT_EQ(text_at(table(1).creator), "");
    EXPECT_EQ(text_at(table(1).name), "T");
    // The 24 characters are the call line, 22 with its newline, and the two blanks that open the
    // table line.
    EXPECT_EQ(hand_over().substr(0, 24), "initRDBTable(\"T\", \"\")\n  ");
}

TEST_F(Tables, ThreePartNameKeepsTheSystemPart) {
    Sql sql("CREATE TABLE R.S.T (A INT)");
    create_table(sql, {"R", "S", "T"});
    play(123, {sql("INT")});
    play(647, {sql("A"), sql("INT")});
    // The 23 characters are the whole call line. It has no argument for the system name, so that
    // part is checked in zebsystem, which still holds it after the hand-over.
    EXPECT_EQ(hand_over().substr(0, 23), "initRDBTable(\"T\", \"S\")\n");
    EXPECT_STREQ(zebsystem, "R");
    EXPECT_STREQ(zebcreator, "S");
    EXPECT_STREQ(zebname, "T");
}

// Each case plays the type rules of one column and checks what rule 647 takes over. Suffixes
// multiply: 2 K is 2 * 1024 = 2048, 3 M is 3 << 20 = 3145728 and 2 G is 0x80000000. 4 G would be
// 2^32, one more than 32 bits hold, so 0xFFFFFFFF is recorded. The last two cases first make a
// column of another type, to show that C does not keep that column's code.
TEST_F(Tables, DataTypes) {
    struct Case {
        const char* name;
        const char* source;  // the checked column is C, the last one made
        std::vector<Step> steps;
        uint32_t type, length, scale;
    } cases[] = {
        {"CHAR(10)", "C CHAR(10)", {{131, {"10"}}, {88, {"CHAR"}}}, 4, 10, 0},
        {"CHARACTER", "C CHARACTER", {{85, {"CHARACTER"}}}, 4, 1, 0},
        {"GRAPHIC", "C GRAPHIC", {{93, {"GRAPHIC"}}}, 7, 0, 0},
        {"GRAPHIC(6)", "C GRAPHIC(6)", {{131, {"6"}}, {94, {"GRAPHIC"}}}, 7, 6, 0},
        {"VARCHAR(20)", "C VARCHAR(20)", {{131, {"20"}}, {91, {"VARCHAR"}}}, 5, 20, 0},
        {"LONG VARGRAPHIC", "C LONG VARGRAPHIC", {{96, {"LONG"}}}, 9, 0, 0},
        {"DECIMAL", "C DECIMAL", {{117, {"DECIMAL"}}}, 13, 0, 0},
        {"DEC(9)", "C DEC(9)", {{132, {"9"}}, {121, {"DEC"}}}, 13, 9, 0},
        {"DEC(9,3)", "C DEC(9,3)", {{132, {"9"}}, {133, {"3"}}, {122, {"DEC"}}}, 13, 9, 3},
        {"FLOAT(21)", "C FLOAT(21)", {{132, {"21"}}, {127, {"FLOAT"}}}, 3, 21, 0},
        {"DOUBLE PRECISION", "C DOUBLE PRECISION", {{130, {"DOUBLE"}}}, 3, 0, 0},
        {"REAL", "C REAL", {{128, {"REAL"}}}, 14, 0, 0},
        {"SMALLINT", "C SMALLINT", {{125, {"SMALLINT"}}}, 2, 0, 0},
        {"TIMESTAMP", "C TIMESTAMP", {{139, {"TIMESTAMP"}}}, 12, 0, 0},
        {"UNDEFINED", "C UNDEFINED", {{155, {"UNDEFINED"}}}, 15, 0, 0},
        {"BLOB(2 K)", "C BLOB(2 K)", {{152, {"2"}}, {147, {"BLOB"}}}, 16, 2048, 0},
        {"CLOB(3 M)", "C CLOB(3 M)", {{153, {"3"}}, {148, {"CLOB"}}}, 17, 3u << 20, 0},
        {"DBCLOB(2 G)", "C DBCLOB(2 G)", {{154, {"2"}}, {149, {"DBCLOB"}}}, 18, 0x80000000u, 0},
        {"BLOB(4 G) is held at the largest length", "C BLOB(4 G)",
         {{154, {"4"}}, {147, {"BLOB"}}}, 16, 0xFFFFFFFFu, 0},
        {"BLOB(100)", "C BLOB(100)", {{150, {"100"}}, {147, {"BLOB"}}}, 16, 100, 0},
        {"suffix of one token is applied", "C BLOB(2K)",
         {{151, {"2K"}}, {147, {"BLOB"}}}, 16, 2048, 0},
        {"NUMERIC after INTEGER is DECIMAL", "X INTEGER, C NUMERIC(5,2)",
         {{123, {"INTEGER"}}, {647, {"X", "INTEGER"}}, {132, {"5"}}, {133, {"2"}},
          {113, {"NUMERIC"}}},
         13, 5, 2},
        {"TIMESTAMP(6) after CHAR is TIMESTAMP", "X CHAR, C TIMESTAMP(6)",
         {{87, {"CHAR"}}, {647, {"X", "CHAR"}}, {141, {"TIMESTAMP", "(", "6"}}}, 12, 6, 0},
    };
    for (const Case& c : cases) {
        // The head has a Sql of its own, so a case's source holds nothing but columns and its
        // operands are looked up among those alone.
        Sql head("CREATE TABLE T");
        create_table(head, {"T"});
        Sql sql(c.source);
        play_steps(sql, c.steps);
        // No type token is passed here, so the column's type has to come from what the type rules
        // left behind.
        play(647, {sql("C"), nullptr});
        // C is entry 1, or entry 2 where X comes before it, hence the current index.
        const COLUMN_ENTRY& col = column(curr_col_ix);
        EXPECT_EQ(text_at(col.name), "C") << c.name;
        EXPECT_EQ(col.type, c.type) << c.name;
        EXPECT_EQ(col.length, c.length) << c.name;
        EXPECT_EQ(col.scale, c.scale) << c.name;
        // The column rule must reset both globals, or a following column written without a length
        // could pick up this one's.
        EXPECT_EQ(len, 0) << c.name;
        EXPECT_EQ(scale, 0) << c.name;
        clean();
    }
}

// Played one at a time, these rules show what is stored from the token they are handed: the lone
// sign of -1 is kept as "-", 'abc' keeps its quotes, and F(5) stores the 5 without the function.
TEST_F(Tables, Defaults) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<Step> steps;
        char letter;
        const char* value;  // null: no value stored
        // Just the WITH DEFAULT case goes on to rule 654, and it is the one case that expects a
        // flag.
        uint32_t flags;
    } cases[] = {
        {"signed literal stores its sign", "C INT DEFAULT -1", {{677, {"-"}}}, 'I', "-", 0},
        {"string literal", "C INT DEFAULT 'abc'", {{677, {"'abc'"}}}, 'I', "'abc'", 0},
        {"function of a literal", "C INT DEFAULT F(5)", {{680, {"F", "(", "5"}}}, 'I', "5", 0},
        {"function of a register", "C INT DEFAULT F(CURRENT DATE)", {{682, {"CURRENT"}}},
         'D', nullptr, 0},
        {"NULL", "C INT DEFAULT NULL", {{678, {"NULL"}}}, 'N', nullptr, 0},
        {"CURRENT TIMESTAMP", "C INT DEFAULT CURRENT TIMESTAMP", {{688, {"CURRENT"}}}, 'S',
         nullptr, 0},
        {"CURRENT_TIME(3)", "C INT DEFAULT CURRENT_TIME(3)", {{687, {"CURRENT_TIME"}}}, 'T',
         nullptr, 0},
        {"USER", "C INT DEFAULT USER", {{692, {"USER"}}}, 'U', nullptr, 0},
        {"CURRENT SQLID", "C INT DEFAULT CURRENT SQLID", {{693, {"CURRENT"}}}, 'C', nullptr, 0},
        {"WITH DEFAULT", "C INT WITH DEFAULT", {{676, {"DEFAULT"}}, {654, {"WITH"}}}, 'Y',
         nullptr, COLUMN_WITH_DEFAULT},
    };
    for (const Case& c : cases) {
        Sql sql(std::string("CREATE TABLE T (") + c.source + ")");
        create_table(sql, {"T"});
        play(123, {sql("INT")});
        // The column has to exist before the default is played, since the default rules write into
        // the current column.
        play(647, {sql("C"), sql("INT")});
        play_steps(sql, c.steps);
        const COLUMN_ENTRY& col = column(1);
        EXPECT_EQ(col.default_type, static_cast<uint32_t>(c.letter)) << c.name;
        // Absence is checked by the offset, because offset 0 has a text too and comparing texts
        // would not show that nothing was stored.
        if (c.value == nullptr) {
            EXPECT_EQ(col.default_value, 0u) << c.name;
        } else {
            EXPECT_EQ(text_at(col.default_value), c.value) << c.name;
        }
        EXPECT_EQ(col.flags, c.flags) << c.name;
        clean();
    }
}

// Attributes add bits and never clear earlier ones. The value is checked after each rule and grows
// 0x2, 0x3, 0x43, 0x63, 0x163, 0x363.
TEST_F(Tables, ColumnAttributesAreFlags) {
    Sql sql("CREATE TABLE T (C CHAR(4) NOT NULL FOR BIT DATA FOR SBCS DATA FOR MIXED DATA "
            "NOT LOGGED COMPACT)");
    create_table(sql, {"T"});
    play(131, {sql("4")});
    play(88, {sql("CHAR")});
    play(647, {sql("C"), sql("CHAR")});
    struct Case {
        int rule;
        uint32_t flag;
    } cases[] = {{662, 0x002}, {655, 0x001}, {656, 0x040}, {657, 0x020}, {659, 0x100}, {660, 0x200}};
    uint32_t expected = 0;
    for (const Case& c : cases) {
        // The same FOR token serves all six rules: the flag follows from the rule number, not from
        // the text.
        play(c.rule, {sql("FOR")});
        expected |= c.flag;
        EXPECT_EQ(column(1).flags, expected) << "rule " << c.rule;
    }
}

TEST_F(Tables, FieldProcedureWithConstants) {
    Sql sql("CREATE TABLE T (A CHAR(1) FIELDPROC FP1 (10, 'X'))");
    create_table(sql, {"T"});
    play(131, {sql("1")});
    play(88, {sql("CHAR")});
    play(647, {sql("A"), sql("CHAR")});
    // The constants are reduced before the procedure's name is known, so they are chained to the
    // column first and rule 666 adds the name afterwards.
    play(670, {sql("10")});
    play(670, {sql("'X'")});
    // The third parenthesis opens the constant list; the first two belong to the table and to
    // CHAR(1).
    play(666, {sql("FP1"), sql("(", 3), sql("10"), sql(")")});
    const COLUMN_ENTRY& a = column(1);
    EXPECT_EQ(text_at(a.fieldproc), "FP1");
    // The column holds both ends of the chain: entry 1 is "10" and leads to entry 2, 'X', whose
    // next of 0 ends it.
    ASSERT_EQ(a.first_fp_constant, 1u);
    EXPECT_EQ(a.last_fp_constant, 2u);
    const FP_CONSTANT_ENTRY& first = entry<FP_CONSTANT_ENTRY>(anchor->fp_constants, 1);
    const FP_CONSTANT_ENTRY& second = entry<FP_CONSTANT_ENTRY>(anchor->fp_constants, 2);
    EXPECT_EQ(text_at(first.value), "10");
    EXPECT_EQ(first.next, 2u);
    EXPECT_EQ(text_at(second.value), "'X'");
    EXPECT_EQ(second.next, 0u);
    EXPECT_EQ(second.index, 2u);
}

// The three qualified names share the same buffers, so each option rule has to follow its own name
// directly; playing two names in a row would lose the first.
TEST_F(Tables, TableOptions) {
    Sql sql("CREATE TABLE T (A INT) IN DATABASE D1 IN D2.TS1 INDEX IN X.IX LONG IN Y.LX "
            "EDITPROC EP VALIDPROC VP CCSID EBCDIC OBID 99999999999 AUDIT NONE AUDIT ALL "
            "DATA CAPTURE CHANGES DATA CAPTURE NONE WITH RESTRICT ON DROP");
    create_table(sql, {"T"});
    play(123, {sql("INT")});
    play(647, {sql("A"), sql("INT")});
    // A database given outright stays: the later D2.TS1 sets ts_database to D2 and leaves database
    // at D1.
    play(620, {sql("IN"), sql("DATABASE"), sql("D1")});
    play_name(sql, {"D2", "TS1"});
    play(615, {sql("D2")});
    play_name(sql, {"X", "IX"});
    play(618, {sql("INDEX"), sql("IN"), sql("X")});
    play_name(sql, {"Y", "LX"});
    play(619, {sql("LONG"), sql("IN"), sql("Y")});
    play(621, {sql("EDITPROC"), sql("EP")});
    play(622, {sql("VALIDPROC"), sql("VP")});
    play(609, {sql("CCSID"), sql("EBCDIC")});
    // 99999999999 does not fit an int, so the field is expected to hold INT_MAX rather than a
    // wrapped value.
    play(628, {sql("OBID"), sql("99999999999")});
    play(623, {sql("AUDIT")});
    play(625, {sql("AUDIT")});
    play(631, {sql("DATA")});
    play(630, {sql("DATA")});
    play(629, {sql("WITH")});
    const TABLE_ENTRY& t = table(1);
    EXPECT_EQ(text_at(t.database), "D1");
    EXPECT_EQ(text_at(t.ts_name), "TS1");
    EXPECT_EQ(text_at(t.ts_database), "D2");
    EXPECT_EQ(text_at(t.index_ts_name), "IX");
    EXPECT_EQ(text_at(t.index_ts_qualifier), "X");
    EXPECT_EQ(text_at(t.long_ts_name), "LX");
    EXPECT_EQ(text_at(t.long_ts_qualifier), "Y");
    EXPECT_EQ(text_at(t.editproc), "EP");
    EXPECT_EQ(text_at(t.validproc), "VP");
    EXPECT_EQ(text_at(t.ccsid), "EBCDIC");
    EXPECT_EQ(t.obid, INT_MAX);
    // 0x3D has five bits set, after five flag rules. Options that exclude each other, such as
    // AUDIT NONE and AUDIT ALL, are both recorded. The bit left out, 0x2, is the one AUDIT CHANGES
    // sets.
    EXPECT_EQ(t.flags, 0x3Du);
}

TEST_F(Tables, TableSpaceQualifierBecomesTheDatabaseWhenNoneIsGiven) {
    Sql sql("CREATE TABLE T (A INT) IN D.TS");
    create_table(sql, {"T"});
    play_name(sql, {"D", "TS"});
    play(615, {sql("D")});
    EXPECT_EQ(text_at(table(1).database), "D");
    EXPECT_EQ(text_at(table(1).ts_database), "D");
    EXPECT_NE(table(1).database, table(1).ts_database);  // stored twice
}

// A distinct type opens the workspace without a table and waits there for the next CREATE TABLE.
// The hand-over passes on all waiting types, used or not, and they go with the workspace.
TEST_F(Tables, DistinctTypesReachTheNextTableOnly) {
    Sql type1("CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2)");
    play_name(type1, {"S", "MONEY"});
    play(132, {type1("9")});
    play(133, {type1("2")});
    play(119, {type1("DECIMAL")});
    play(1326, {type1("CREATE")});
    Sql type2("CREATE DISTINCT TYPE NAMES AS VARCHAR(30)");
    play_name(type2, {"NAMES"});
    play(131, {type2("30")});
    play(91, {type2("VARCHAR")});
    play(1326, {type2("CREATE")});
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(curr_tab_ix, 0);

    Sql sql("CREATE TABLE S.T (PRICE S.MONEY)");
    create_table(sql, {"S", "T"});
    play_name(sql, {"S", "MONEY"});
    // The second S is the one in S.MONEY; the first belongs to the table's name.
    play(649, {sql("S", 2)});
    play(647, {sql("PRICE"), sql("S", 2)});
    std::string dump = hand_over();
    // The column points to its type by name and creator under type=19; the DECIMAL(9,2) behind it
    // appears in the distinct_type entry alone, so length and scale are 0 here.
    EXPECT_NE(dump.find("  column 1 name=\"PRICE\" type=19 length=0 scale=0 flags=0x0 "),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("type_name=\"MONEY\" type_creator=\"S\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  distinct_type 1 name=\"MONEY\" creator=\"S\" type=13 length=9 "
                        "scale=2 next=2\n"
                        "  distinct_type 2 name=\"NAMES\" creator=\"\" type=5 length=30 "
                        "scale=0 next=0\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(anchor, nullptr);

    Sql next("CREATE TABLE U (A INT)");
    create_table(next, {"U"});
    // The count includes entry 0, which holds no type, so 1 means that none is left.
    EXPECT_EQ(count(anchor->distinct_types), 1);
}

// Statements that reach the workspace without a hand-over leave nothing for
// the next CREATE TABLE, and never fail for want of a workspace or table.
TEST_F(Tables, StatementsWithoutHandOverDoNotLeak) {
    // ALTER TABLE Z ADD COLUMN C INT DEFAULT 5 FIELDPROC P (1), with no workspace.
    Sql alter("ALTER TABLE Z ADD COLUMN C INT DEFAULT 5 FIELDPROC P (1) NOT NULL");
    // With no workspace, column, default, field procedure and table option rules must all pass
    // without effect, and none of them may create one.
    play_name(alter, {"Z"});
    play(123, {alter("INT")});
    play(647, {alter("C"), alter("INT")});
    play(677, {alter("5")});
    play(670, {alter("1")});
    play(666, {alter("P")});
    play(662, {alter("NOT")});
    play(615, {alter("Z")});
    play(628, {alter("NOT"), alter("5")});
    play(623);
    EXPECT_EQ(anchor, nullptr);

    Sql type1("CREATE DISTINCT TYPE D1 AS INTEGER");
    play_name(type1, {"D1"});
    play(123, {type1("INTEGER")});
    play(1326, {type1("CREATE")});

    // The same ALTER with a workspace that holds only distinct types.
    play(123, {alter("INT")});
    play(647, {alter("C"), alter("INT")});
    play(677, {alter("5")});
    // There is a workspace now but still no table, so the column is dropped: a count of 1 is entry
    // 0 by itself.
    EXPECT_EQ(count(anchor->columns), 1);
    EXPECT_EQ(count(anchor->tables), 1);

    // CREATE TABLE X LIKE Y, then columns, keys and constraints that follow it.
    Sql like("CREATE TABLE X LIKE Y");
    // Table X is opened but never handed over. The column, key and constraints played next may
    // find it as the current table, and none of them may turn up in the dump of S.T.
    create_table(like, {"X"});
    play_name(like, {"Y"});
    play(123, {alter("INT")});
    play(647, {alter("C"), alter("INT")});
    Sql constraint("ALTER TABLE Z ADD CONSTRAINT K1 UNIQUE (C) "
                   "FOREIGN KEY (C) REFERENCES R ON DELETE CASCADE CHECK (C > 0)");
    play_name(constraint, {"K1"});
    play(66, {constraint("K1")});
    play(701, {constraint("UNIQUE")});
    play(705, {constraint("C")});
    play(695, {constraint("CONSTRAINT"), constraint("UNIQUE")});
    // C occurs three times: in UNIQUE, in FOREIGN KEY and in CHECK. The occurrence number picks
    // the one each clause would pass.
    play(717, {constraint("C", 2)});
    play(712, {constraint("C", 2)});
    play_name(constraint, {"R"});
    play(713, {constraint("R")});
    play(729, {constraint("CASCADE")});
    play(728, {constraint("ON")});
    play(734, {constraint("CHECK"), constraint("(", 3), constraint("C", 3), constraint(")", 3)});

    // D1 was made before the abandoned table and D2 after it. Both must reach the host, so
    // clearing the leftovers of X must not clear the distinct types.
    Sql type2("CREATE DISTINCT TYPE D2 AS SMALLINT");
    play_name(type2, {"D2"});
    play(125, {type2("SMALLINT")});
    play(1326, {type2("CREATE")});

    // A length and scale read outside any column (a CAST, say).
    Sql cast("SELECT CAST(X AS DECIMAL(5,2)) FROM T");
    play(132, {cast("5")});
    play(133, {cast("2")});
    play(119, {cast("DECIMAL")});

    Sql sql("CREATE TABLE S.T (A INT)");
    create_table(sql, {"S", "T"});
    play(123, {sql("INT")});
    play(647, {sql("A"), sql("INT")});
    // Column A must show length=0 scale=0 although the CAST left 5 and 2 behind, and first_key and
    // first_constraint must be 0 although K1 and the CHECK came before.
    EXPECT_EQ(hand_over(),
              "initRDBTable(\"T\", \"S\")\n"
              "  table 1 creator=\"S\" name=\"T\" flags=0x0 first_column=1 first_key=0 "
              "last_key=0 first_constraint=0 database=\"MYTABLE\" ts_name=\"MYTABLE\" "
              "ts_database=\"MYTABLE\" index_ts_name=\"MYTABLE\" index_ts_qualifier=\"MYTABLE\" "
              "long_ts_name=\"MYTABLE\" long_ts_qualifier=\"MYTABLE\" editproc=\"MYTABLE\" "
              "validproc=\"MYTABLE\" ccsid=\"MYTABLE\" obid=0\n"
              "  column 1 name=\"A\" type=1 length=0 scale=0 flags=0x0 fieldproc=\"MYTABLE\" "
              "first_fp_constant=0 last_fp_constant=0 next_column=0 next_key_column=0 "
              "ref_constraint=0 default_value=\"MYTABLE\" default_type='\\x00' "
              "type_name=\"MYTABLE\" type_creator=\"MYTABLE\"\n"
              "  distinct_type 1 name=\"D1\" creator=\"\" type=1 length=0 scale=0 next=2\n"
              "  distinct_type 2 name=\"D2\" creator=\"\" type=2 length=0 scale=0 next=0\n");
}

// Rule 634 must accept a missing workspace: it makes no host call and creates nothing.
TEST_F(Tables, HandOverWithoutWorkspaceCallsNothing) {
    std::string calls = hand_over();
    EXPECT_EQ(calls, "");
    EXPECT_EQ(anchor, nullptr);
}

TEST_F(Tables, NamesAreCutToTheBuffer) {
    // The first two names are far too long; 256 is the edge, one character more than the 255 that
    // are kept.
    std::string a(300, 'A'), b(400, 'B'), c(256, 'C');
    Sql sql(a + "." + b + "." + c);
    play_name(sql, {a.c_str(), b.c_str(), c.c_str()});
    EXPECT_EQ(std::string(zebsystem), std::string(255, 'A'));
    EXPECT_EQ(std::string(zebcreator), std::string(255, 'B'));
    EXPECT_EQ(std::string(zebname), std::string(255, 'C'));
}

// A table far larger than one string-table block, under the sanitizers: every
// name and link survives the growth, and the host reads all of it.
TEST_F(Tables, WideTableAndLongCheckTexts) {
    const int columns = 2000;
    std::string source = "CREATE TABLE T (";
    auto name_of = [](int i) { return "COLUMN_WITH_A_RATHER_LONG_NAME_" + std::to_string(i); };
    for (int i = 0; i < columns; ++i) source += name_of(i) + " INT, ";
    std::string condition;
    // The text passes 40000 characters, more than a token's short length can hold, which is why a
    // check text is taken between two tokens. Its terms take 41 to 43 characters each, so the loop
    // stops after 933 of them, with column 932.
    for (int i = 0; condition.size() < 40000; ++i) condition += name_of(i % columns) + " > 0 AND ";
    condition += "1 = 1";
    source += "CHECK (" + condition + "), PRIMARY KEY (" + name_of(1999) + ", " + name_of(0) +
              "))";
    Sql sql(source);
    create_table(sql, {"T"});
    for (int i = 0; i < columns; ++i) {
        play(123, {sql("INT", i + 1)});
        play(647, {sql(name_of(i)), sql("INT", i + 1)});
    }
    // The second opening parenthesis is the one after CHECK, and the first closing one ends the
    // condition, as nothing before it has parentheses.
    play(734, {sql("CHECK"), sql("(", 2), sql(name_of(0), 2), sql(")", 1)});
    // Each column is followed by a comma, so comma 2000 stands just before CHECK and comma 2001
    // just before PRIMARY.
    play(695, {sql(",", columns), sql("CHECK")});
    play(702, {sql("PRIMARY")});
    // Name 1999 is not in the condition, so its second occurrence is the key's. Name 0 is, so its
    // key occurrence is the third.
    play(705, {sql(name_of(1999), 2)});
    play(705, {sql(name_of(0), 3)});
    play(695, {sql(",", columns + 1), sql("PRIMARY")});

    // Without this the test could pass while the string table never grew beyond its first block.
    EXPECT_GT(zp_ws_string_table_size(), static_cast<size_t>(ZEB_STRING_TABLE_SIZE));
    // Entry 0 is counted too, hence one more than the columns made.
    ASSERT_EQ(count(anchor->columns), columns + 1);
    // Following the links instead of counting up shows that the chain itself survived: after 2000
    // steps it must end at 0, neither sooner nor later.
    int ix = static_cast<int>(table(1).first_column);
    for (int i = 0; i < columns; ++i) {
        ASSERT_NE(ix, 0) << i;
        EXPECT_EQ(text_at(column(ix).name), name_of(i));
        ix = static_cast<int>(column(ix).next_column);
    }
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(text_at(constraint(1).check_text), condition);
    // Entries count from 1, so name 1999 is entry 2000. The key starts there and leads on to entry
    // 1, keeping the order written in the key and not that of the table.
    EXPECT_EQ(key(1).first_column, static_cast<uint32_t>(columns));
    EXPECT_EQ(column(columns).next_key_column, 1u);

    std::string dump = hand_over();
    // One line each for the call, the table, the key and the constraint, and 2000 for the columns:
    // 2004 in all.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 1 + 1 + columns + 1 + 1);
    // The host reads texts through NameString, so the check text is cut there.
    std::string quoted_check = "check_text=\"" + condition.substr(0, 255) + "\"";
    // The closing quote right after 255 characters proves the cut; the workspace itself held the
    // full text, as checked above.
    EXPECT_NE(dump.find(quoted_check), std::string::npos);
}

}  // namespace
