/* How the actions take their operands: every action reads only operands
 * within its rule's length; for the population actions, which rules have an
 * action, which operand ends up in pTkn, and what an empty or missing operand
 * gives. */
#include <algorithm>
#include <set>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include "tables/tables.h"
#include "actions/workspace_internal.h"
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

/* The slots above a rule's operands belong to no phrase of the rule: the
 * dispatcher hands an action the value stack in place, where they hold later
 * phrases' tokens or whatever the stack held before. Each action runs with a
 * table, a column, a key and a constraint in the workspace, so that it does
 * all it can, over operands 1 .. its rule's length; the slots above hold a
 * marker token, which must show up nowhere (calls, workspace texts, name
 * buffers, type globals, pTkn). Under AddressSanitizer those slots are
 * poisoned as well, so that a read alone fails. */
const char kMarker[] = "987654321";

void look_for_marker(const char* name, const ZebCallArg* args, int count, void* context) {
    bool* seen = static_cast<bool*>(context);
    for (int i = 0; i < count; ++i) {
        if (args[i].kind == 's' &&
            std::string(args[i].text, args[i].length).find(kMarker) != std::string::npos)
            *seen = true;
        if (args[i].kind != 's' && args[i].number == 987654321) *seen = true;
    }
    if (std::strcmp(name, "initRDBTable") == 0 && anchor != nullptr &&
        std::string(anchor->strings, name_table_cursor - anchor->strings).find(kMarker) !=
            std::string::npos)
        *seen = true;
}

TEST(ActionOperands, EveryActionReadsOnlyItsRulesOperands) {
    const std::pair<const RuleAction*, int> lists[] = {
        {zp_table_rule_actions, zp_table_rule_action_count},
        {zp_key_rule_actions, zp_key_rule_action_count},
        {zp_population_rule_actions, zp_population_rule_action_count}};
    TokenStore store;
    Token_* column = store.make(id("C"));
    Token_* marker = store.make(num(kMarker));
    bool seen = false;
    zebhost_bind_linked_library();
    zebhost_set_call_observer(look_for_marker, &seen);
    int checked = 0;
    for (const auto& list : lists) {
        for (int i = 0; i < list.second; ++i) {
            const int rule = list.first[i].rule;
            SCOPED_TRACE("rule " + std::to_string(rule));
            ASSERT_GT(rule, 0);
            ASSERT_LE(rule, ZP_RULE_COUNT);
            const int length = zp_rule_length[rule];
            // A fresh workspace: table T with column C, a key over it, a constraint.
            DestroyAnchor();
            ResetTableGlobals();
            zp_key_actions_reset();
            std::snprintf(zebname, ZEB_NAME_BUFFER_SIZE, "T");
            zebcreator[0] = zebsystem[0] = '\0';
            create_zeb_table_entry(nullptr);
            create_zeb_column_entry(column);
            create_zeb_key_entry1(0);
            add_column_to_key(column);
            create_zeb_refc_entry();
            ProcessingIndex = 1;
            TarzebPopGenTool::ProcessingAltName = 1;
            pTkn = nullptr;

            std::vector<Token_*> slots(length + 1 + ZP_MAX_RULE_LENGTH, marker);
            slots[0] = nullptr;
            for (int k = 1; k <= length; ++k) slots[k] = column;
            Token_** beyond = slots.data() + length + 1;
            const size_t beyond_size = ZP_MAX_RULE_LENGTH * sizeof(Token_*);
            seen = false;
            ASAN_POISON_MEMORY_REGION(beyond, beyond_size);
            list.first[i].perform(slots.data());
            ASAN_UNPOISON_MEMORY_REGION(beyond, beyond_size);

            const std::string names = std::string(zebname) + zebcreator + zebsystem;
            EXPECT_FALSE(seen);
            EXPECT_EQ(names.find(kMarker), std::string::npos);
            EXPECT_NE(pTkn, marker);
            EXPECT_NE(len, 987654321);
            EXPECT_NE(scale, 987654321);
            if (anchor != nullptr) {
                const std::string texts(anchor->strings, name_table_cursor - anchor->strings);
                EXPECT_EQ(texts.find(kMarker), std::string::npos);
                if (const TABLE_ENTRY* table = zp_ws_table(1)) {
                    EXPECT_NE(table->obid, 987654321);
                }
            }
            ++checked;
        }
    }
    zebhost_set_call_observer(nullptr, nullptr);
    ProcessingIndex = 0;
    TarzebPopGenTool::ProcessingAltName = 0;
    DestroyAnchor();
    ResetTableGlobals();
    EXPECT_GT(checked, 0);
}

}  // namespace
