/* COMMENT ON, LABEL ON and SET CURRENT SQLID: the object kind chosen by the
 * kind keyword's rule picks the call and its argument order. */
#include "test_population_harness.h"

using namespace poptest;

namespace {

// Each entry gives a name, the steps to run and the exact call lines expected. In LabelOnTable,
// rule 1454 writes resetCLRelDef(), the name step leaves T in zebname and Q in zebcreator, rule
// 1458 sets LabelType to 0, and rule 1452 turns that state and its string into setTableCL("T",
// "Q", "Pay", 0). The last argument of the set...CL calls is 1 for COMMENT and 0 for LABEL. Kind
// rules write no line of their own.
const Case kCases[] = {
    {"LabelOnTable",
     {R(1454, {kw("LABEL"), kw("ON")}), N("Q.T"), R(39, {id("Q")}),
      R(1458, {kw("TABLE"), id("Q")}),
      R(1452, {kw("LABEL"), kw("TABLE"), kw("IS"), str("Pay")})},
     {"resetCLRelDef()", "setTableCL(\"T\", \"Q\", \"Pay\", 0)"}},
    {"CommentOnColumnThreePartName",
     {R(1463, {kw("COMMENT"), kw("ON")}), N("Q.T.C"), R(39, {id("Q")}),
      R(1468, {kw("COLUMN"), id("Q")}),
      R(1461, {kw("COMMENT"), kw("COLUMN"), kw("IS"), str("x")})},
     {"resetCLRelDef()", "setColumnCL(\"T\", \"Q\", \"C\", \"x\", 1)"}},
    {"LabelOnColumn",
     {R(1454, {kw("LABEL"), kw("ON")}), N("Q.T.C"), R(39, {id("Q")}),
      R(1459, {kw("COLUMN"), id("Q")}),
      R(1452, {kw("LABEL"), kw("COLUMN"), kw("IS"), str("Col")})},
     {"resetCLRelDef()", "setColumnCL(\"T\", \"Q\", \"C\", \"Col\", 0)"}},
    // A two-part COLUMN name leaves the system part as an earlier name set it.
    {"TwoPartColumnNameKeepsEarlierSystemPart",
     {N("X.Y.Z"), R(1463, {kw("COMMENT"), kw("ON")}), N("T.C"), R(39, {id("T")}),
      R(1468, {kw("COLUMN"), id("T")}),
      R(1461, {kw("COMMENT"), kw("COLUMN"), kw("IS"), str("x")})},
     {"resetCLRelDef()", "setColumnCL(\"T\", \"X\", \"C\", \"x\", 1)"}},
    {"CommentOnColumnList",
     {R(1463, {kw("COMMENT"), kw("ON")}), N("Q.T"), R(39, {id("Q")}),
      R(1466, {id("A"), kw("IS"), str("a")}),
      R(1466, {id("B"), kw("IS"), str("b")})},
     {"resetCLRelDef()", "setColumnCL(\"T\", \"Q\", \"A\", \"a\", 1)",
      "setColumnCL(\"T\", \"Q\", \"B\", \"b\", 1)"}},
    {"LabelOnColumnList",
     {R(1454, {kw("LABEL"), kw("ON")}), N("T"), R(39, {id("T")}),
      R(1457, {id("A"), kw("IS"), str("")})},
     {"resetCLRelDef()", "setColumnCL(\"T\", \"\", \"A\", \"\", 0)"}},
    {"CommentOnTablespaceDropsDatabase",
     {R(1463, {kw("COMMENT"), kw("ON")}), N("D.S"),
      R(1472, {kw("TABLESPACE"), id("D")}),
      R(1461, {kw("COMMENT"), kw("TABLESPACE"), kw("IS"), str("x")})},
     {"resetCLRelDef()", "setTablespaceCL(\"S\", \"x\", 1)"}},
    {"CommentOnIndexWithoutQualifier",
     {R(1463, {kw("COMMENT"), kw("ON")}), N("I"), R(1470, {kw("INDEX"), id("I")}),
      R(1461, {kw("COMMENT"), kw("INDEX"), kw("IS"), str("x")})},
     {"resetCLRelDef()", "setIndexCL(\"I\", \"\", \"x\", 1)"}},
    {"CommentOnDistinctTypeAndConstraint",
     {R(1463, {kw("COMMENT"), kw("ON")}), N("S.MONEY"),
      R(1471, {kw("DISTINCT"), kw("TYPE"), id("S")}),
      R(1461, {kw("COMMENT"), kw("DISTINCT"), kw("IS"), str("It's")}),
      R(1463, {kw("COMMENT"), kw("ON")}), N("Q.C1"),
      R(1473, {kw("CONSTRAINT"), id("Q")}),
      R(1461, {kw("COMMENT"), kw("CONSTRAINT"), kw("IS"), str("c")})},
     {"resetCLRelDef()", "setDistinctCL(\"MONEY\", \"S\", \"It's\", 1)", "resetCLRelDef()",
      "setConstraintCL(\"C1\", \"Q\", \"c\", 1)"}},
    // The alias name rule runs here too and leaves the alias waiting for a
    // table name.
    {"CommentAndLabelOnAlias",
     {R(1463, {kw("COMMENT"), kw("ON")}), N("Q.A1"), R(1400, {id("Q")}),
      R(1469, {kw("ALIAS"), id("Q")}),
      R(1461, {kw("COMMENT"), kw("ALIAS"), kw("IS"), str("a")}),
      R(1454, {kw("LABEL"), kw("ON")}), N("A2"), R(1400, {id("A2")}),
      R(1460, {kw("ALIAS"), id("A2")}),
      R(1452, {kw("LABEL"), kw("ALIAS"), kw("IS"), str("b")}),
      N("LATER"), R(39, {id("LATER")})},
     {"resetCLRelDef()", "CreateAltName(\"\", \"Q\", \"A1\")", "setAliasCL(\"A1\", \"Q\", \"a\", 1)",
      "resetCLRelDef()", "CreateAltName(\"\", \"\", \"A2\")", "setAliasCL(\"A2\", \"\", \"b\", 0)",
      "LinkAltNameToTable(\"\", \"LATER\")"}},
    // The kinds are kept per statement kind: a COMMENT ON INDEX does not
    // change what the next LABEL ON takes, and the list form changes neither.
    {"KindsAreKeptApart",
     {R(1454, {kw("LABEL"), kw("ON")}), N("Q.T"), R(1458, {kw("TABLE"), id("Q")}),
      R(1463, {kw("COMMENT"), kw("ON")}), N("I"), R(1470, {kw("INDEX"), id("I")}),
      R(1454, {kw("LABEL"), kw("ON")}), N("Q.U"), R(1457, {id("A"), kw("IS"), str("a")}),
      R(1452, {kw("LABEL"), kw("TABLE"), kw("IS"), str("l")}),
      R(1461, {kw("COMMENT"), kw("INDEX"), kw("IS"), str("c")})},
     {"resetCLRelDef()", "resetCLRelDef()", "resetCLRelDef()",
      "setColumnCL(\"U\", \"Q\", \"A\", \"a\", 0)", "setTableCL(\"U\", \"Q\", \"l\", 0)",
      "setIndexCL(\"U\", \"Q\", \"c\", 1)"}},
    {"SetCurrentSqlid",
     {R(1083, {kw("SET"), kw("CURRENT"), kw("SQLID"), kw("="), str("PAYROLL")})},
     {"Pop_SetSqlid(\"PAYROLL\")"}},
};

// The base fixture clears the name buffers and both kinds before each case, so state carries from
// step to step but not from one case to the next.
class CommentTest : public PopulationCases {};

// The calls, in the order the rules are reduced.
TEST_P(CommentTest, Calls) {
    // Step order matters: names and kinds live in globals, so a rule sees whatever the latest
    // steps before it left there.
    run(GetParam().steps);
    // Comparing whole vectors makes an extra, missing or reordered call fail as well as a wrong
    // argument.
    EXPECT_EQ(calls(), GetParam().calls);
}

// The entry's name becomes the last part of the test name, as in
// Statements/CommentTest.Calls/LabelOnTable, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Statements, CommentTest, ::testing::ValuesIn(kCases), case_name);

TEST_F(PopulationTest, KindRulesSetTheExportedKinds) {
    const struct {
        int rule;
        // Points at the global itself, so one loop can reset and check either variable.
        char* kind;
        char value;
    } rows[] = {
        {1458, &LabelType, 0},   {1459, &LabelType, 2},   {1460, &LabelType, 1},
        {1467, &CommentType, 0}, {1468, &CommentType, 2}, {1469, &CommentType, 1},
        {1470, &CommentType, 4}, {1471, &CommentType, 6}, {1472, &CommentType, 5},
        {1473, &CommentType, 3},
    };
    // The 99 written first is a value no row expects. Without it the rows expecting 0 would pass
    // even if their rule did nothing, since the fixture starts both kinds at 0.
    for (const auto& row : rows) {
        *row.kind = 99;
        // The operands are the same for every row, so only the rule number can account for the
        // value. Rule 1471 takes three operands in kCases; here its third slot is one of the null
        // spares reduce() adds.
        reduce(row.rule, {kw("KIND"), id("N")});
        EXPECT_EQ(*row.kind, row.value) << "rule " << row.rule;
    }
}

// No statement-opening rule is run, so not even a resetCLRelDef() line is expected.
TEST_F(PopulationTest, UnknownKindMakesNoCall) {
    // One above 6, the highest kind the rules in the previous test set.
    CommentType = 7;
    // Where plain char is unsigned this becomes 255, which is still outside the label kinds 0 to
    // 2.
    LabelType = -1;
    // A kind rule among these steps would overwrite the values just set, so the closing rules
    // follow the name directly.
    run({N("Q.T"), R(1461, {kw("COMMENT"), kw("X"), kw("IS"), str("c")}),
         R(1452, {kw("LABEL"), kw("X"), kw("IS"), str("l")})});
    EXPECT_TRUE(calls().empty());
}

}  // namespace
