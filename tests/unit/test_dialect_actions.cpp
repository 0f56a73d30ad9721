// The current dialect's action list and its count of the statements accepted
// without a model effect.
#include <set>
#include <string>

#include "actions/current_checks.h"
#include "test_dialect_harness.h"

namespace {

using dialect_test::kBase;
using dialect_test::kCurrent;
using dialect_test::run;

bool has_base_action(int rule) {
    const RuleAction* lists[] = {zp_table_rule_actions, zp_key_rule_actions,
                                 zp_population_rule_actions};
    const int counts[] = {zp_table_rule_action_count, zp_key_rule_action_count,
                          zp_population_rule_action_count};
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < counts[l]; ++i)
            if (lists[l][i].rule == rule) return true;
    return false;
}

// Each entry names its rule by the rule's text, so an entry left behind by a
// change of the extension's numbering is found here. A base rule in the list
// must be one without an action of its own: the current set adds to the
// base's actions and never replaces one.
TEST(DialectActions, EveryEntryNamesItsRule) {
    std::set<int> seen;
    for (int i = 0; i < zp_current_rule_action_count; ++i) {
        const CurrentRuleAction& entry = zp_current_rule_actions[i];
        SCOPED_TRACE(entry.text);
        ASSERT_GE(entry.rule, 1);
        ASSERT_LE(entry.rule, zp_current_tables.rule_count);
        EXPECT_TRUE(seen.insert(entry.rule).second) << "rule " << entry.rule << " listed twice";
        EXPECT_EQ(std::string(zp_current_tables.rule_text[entry.rule]),
                  "R" + std::to_string(entry.rule) + ": " + entry.text);
        EXPECT_NE(entry.perform, nullptr);
        if (entry.rule <= ZP_RULE_COUNT) {
            EXPECT_FALSE(has_base_action(entry.rule));
        }
    }
}

// The checks name the extension's rules by their display texts: each must
// still be a rule of the current set.
TEST(DialectActions, EveryRuleTheChecksNameExists) {
    EXPECT_EQ(zp_current_checks_unresolved(), 0);
}

std::string statistics_line() {
    FILE* out = tmpfile();
    zp_print_unmodelled(out);
    std::string line = test_files::read_stream(out);
    fclose(out);
    return line;
}

TEST(DialectActions, StatementsWithoutAModelEffectAreCountedByKind) {
    const dialect_test::Run r = run(
        "COMMIT;\n"
        "DROP TABLE S.T;\n"
        "DROP INDEX S.I;\n"
        "DROP TABLESPACE DB1.TS1;\n"
        "GRANT SELECT ON S.T TO PUBLIC;\n"
        "GRANT BINDADD TO PUBLIC;\n"
        "REVOKE BINDADD FROM PUBLIC;\n"
        "ALTER TABLE S.T ADD C INT;\n"
        "ALTER TABLESPACE DB1.TS1 LOCKSIZE ROW;\n"
        "ALTER INDEX S.I CLOSE NO;\n"
        "ALTER DATABASE DB1 STOGROUP SG1;\n"
        "ALTER STOGROUP SG1 ADD VOLUMES (V1);\n"
        "SET SCHEMA PAY;\n"
        "SET CURRENT SQLID = 'PAY';\n"
        "ROLLBACK WORK;\n"
        "COMMIT WORK;\n"
        "CREATE TABLE S.T (A INT);\n",
        kCurrent);
    ASSERT_EQ(r.messages, 0);
    EXPECT_EQ(statistics_line(),
              "Statements without a model effect: 15 (ALTER TABLE 1, ALTER TABLESPACE 1, "
              "ALTER INDEX 1, ALTER DATABASE 1, ALTER STOGROUP 1, DROP 3, GRANT 2, REVOKE 1, "
              "SET 1, COMMIT 2, ROLLBACK 1)\n");
    EXPECT_EQ(zp_unmodelled_count(ZP_UNMODELLED_DROP), 3);
    EXPECT_EQ(zp_unmodelled_count(ZP_UNMODELLED_CREATE_SEQUENCE), 0);
}

// The counts start afresh with each run; a run with nothing to count says so.
TEST(DialectActions, ARunWithoutSuchStatementsCountsNone) {
    run("COMMIT;\n", kCurrent);
    run("CREATE TABLE S.T (A INT);\n", kCurrent);
    EXPECT_EQ(statistics_line(), "Statements without a model effect: 0\n");
}

// Under the base nothing is counted: the counting actions are the current
// set's.
TEST(DialectActions, TheBaseCountsNothing) {
    run("COMMIT;\nDROP TABLE S.T;\n", kBase);
    EXPECT_EQ(statistics_line(), "Statements without a model effect: 0\n");
}

}  // namespace
