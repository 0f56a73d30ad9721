/* How the population actions take their operands: which rules have an action,
 * which operand ends up in pTkn, and what an empty or missing operand gives. */
#include <algorithm>
#include <set>

#include "test_population_harness.h"

using namespace poptest;

namespace {

std::set<int> rule_range(int first, int last) {
    std::set<int> rules;
    for (int r = first; r <= last; ++r) rules.insert(r);
    return rules;
}

TEST(PopulationActionList, CoversExactlyThePopulationRules) {
    std::set<int> expected = {1212, 1217, 1245, 1265, 1405, 42,   1332, 1334, 1356,
                              1361, 1375, 39,   41,   411,  771,  779,  1083, 1452,
                              1454, 1463};
    for (const auto& range : std::vector<std::pair<int, int>>{
             {1214, 1215}, {1219, 1221}, {1226, 1242}, {1250, 1251}, {1255, 1257},
             {1260, 1262}, {1268, 1274}, {1340, 1341}, {1343, 1348}, {1351, 1354},
             {1407, 1410}, {1414, 1417}, {1363, 1364}, {1377, 1380}, {1382, 1387},
             {1390, 1393}, {1396, 1398}, {774, 776},   {1399, 1402}, {1457, 1461},
             {1466, 1473}}) {
        const std::set<int> part = rule_range(range.first, range.second);
        expected.insert(part.begin(), part.end());
    }
    std::multiset<int> listed;
    for (int i = 0; i < zp_population_rule_action_count; ++i) {
        listed.insert(zp_population_rule_actions[i].rule);
        EXPECT_NE(zp_population_rule_actions[i].perform, nullptr);
    }
    for (int rule : listed) EXPECT_EQ(listed.count(rule), 1u) << "rule " << rule << " twice";
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), expected);
}

struct PtknCase {
    const char* name;
    int rule;
    std::vector<Operand> operands;
    int slot; /* operand left in pTkn; 0: pTkn untouched */
};

std::ostream& operator<<(std::ostream& out, const PtknCase& c) { return out << c.name; }

const PtknCase kPtknCases[] = {
    {"TextArgument", 1257, {kw("CREATE"), kw("STOGROUP"), id("SG")}, 3},
    {"QuotedVolume", 1261, {str("V")}, 1},
    {"WorkFileFor", 1272, {kw("AS"), kw("WORKFILE"), kw("FOR"), id("M")}, 4},
    {"EmptyWorkFile", 1271, {kw("AS"), kw("WORKFILE")}, 0},
    {"NumberArgument", 1351, {kw("PRIQTY"), num("5")}, 0},
    {"CcsidCharacter", 1274, {kw("CCSID"), kw("ASCII")}, 0},
    {"IndexTypeDigits", 1390, {kw("TYPE"), num("2")}, 0},
    {"IndexColumn", 1398, {id("A"), kw("DESC")}, 1},
    {"LaterPartitionValue", 1364, {str("A"), kw(","), str("B")}, 3},
    {"QueryFirstToken", 411, {kw("SELECT")}, 1},
    {"ColumnEntryEndsOnText", 1457, {id("A"), kw("IS"), str("a")}, 3},
    {"CommentText", 1461, {kw("COMMENT"), kw("TABLE"), kw("IS"), str("c")}, 4},
    {"Sqlid", 1083, {kw("SET"), kw("CURRENT"), kw("SQLID"), kw("="), str("ID")}, 5},
    {"NameParts", 42, {id("X")}, 0},
};

class PtknTest : public PopulationTest, public ::testing::WithParamInterface<PtknCase> {};

TEST_P(PtknTest, LeavesTheTokenOfTheLastTextArgument) {
    Token_ sentinel{};
    pTkn = &sentinel;
    const std::vector<Token_*> slots = reduce(GetParam().rule, GetParam().operands);
    EXPECT_EQ(pTkn, GetParam().slot == 0 ? &sentinel : slots[GetParam().slot]);
}

INSTANTIATE_TEST_SUITE_P(Rules, PtknTest, ::testing::ValuesIn(kPtknCases),
                         [](const ::testing::TestParamInfo<PtknCase>& info) {
                             return std::string(info.param.name);
                         });

// Slots of empty phrases or of tokens the recovery made up may hold null; no
// action may crash on them.
TEST_F(PopulationTest, EveryActionToleratesNullOperands) {
    std::vector<Token_*> slots(16, nullptr);
    for (int i = 0; i < zp_population_rule_action_count; ++i)
        zp_population_rule_actions[i].perform(slots.data());
    const std::vector<std::string> lines = calls();
    for (const char* line : {"PopSG_Create(\"\")", "PopSG_LinkVolume(\"\\\"\\\"\")",
                             "PopDB_SetCCSID(' ')", "PopTS_SetNumparts(0)",
                             "PopIndexPart_SetValue(\"\", 0)", "CopySelectForView(\";\")"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(PopulationTest, TextWithoutPointerIsBlankFilled) {
    Token_ token{};
    token.length = 3;
    Token_* slots[] = {nullptr, nullptr, nullptr, &token, nullptr};
    find_action(1257)(slots);
    EXPECT_EQ(calls(), std::vector<std::string>{"PopSG_Create(\"   \")"});
}

}  // namespace
