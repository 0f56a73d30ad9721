// Host events: registration, statement ends, alterations with their facts,
// drops and renames, distinct types, in both dialects.
#include <stdlib.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "actions/events_internal.h"
#include "tables/tables.h"
#include "test_events_harness.h"

namespace {

using events_test::kBase;
using events_test::kCurrent;
using events_test::run;

// The events alone, statement ends abridged.
std::string events_of(const std::string& source, events_test::Dialect which = kBase) {
    return run(source, which, false).log;
}

// The limit is inclusive: one byte under the minimum gives -1, the minimum itself gives 0. The
// last call also leaves no registration behind for the tests that follow.
TEST(EventsRegistration, RefusesATooShortTableAndTakesNullAsUnregistering) {
    ZebHostEvents events = {};
    events.size = ZEB_HOST_EVENTS_MIN_SIZE - 1;
    EXPECT_EQ(zeb_set_host_events(&events), -1);
    events.size = ZEB_HOST_EVENTS_MIN_SIZE;
    EXPECT_EQ(zeb_set_host_events(&events), 0);
    EXPECT_EQ(zeb_set_host_events(nullptr), 0);
}

// A host built against an older, shorter table: the library reads no member
// past its size (the table below ends there; ASan would see a read past it).
TEST(EventsRegistration, AnOlderShorterTableGetsTheEventsItHas) {
    // Allocated with exactly the minimum size, so that the table ends where the heap block ends.
    // The size member is set before the copy, since it is what tells the library where this table
    // stops.
    void* block = malloc(ZEB_HOST_EVENTS_MIN_SIZE);
    ZebHostEvents full = events_test::all_events();
    full.size = ZEB_HOST_EVENTS_MIN_SIZE;
    memcpy(block, &full, ZEB_HOST_EVENTS_MIN_SIZE);
    // With the full table these two statements would also tell a distinct type and a dropped
    // table. Here only the statement ends come, and the absent callbacks do not stop the run.
    const auto r = run("CREATE DISTINCT TYPE S.M AS INTEGER;\nDROP TABLE S.T;\n", kBase, false,
                       static_cast<const ZebHostEvents*>(block));
    free(block);
    EXPECT_EQ(r.log,
              "== CREATE DISTINCT TYPE 1-1 clean modelled\n"
              "== DROP 2-2 clean modelled\n");
}

TEST(EventsRegistration, UnregisteredRunTellsNothing) {
    EXPECT_EQ(zeb_set_host_events(nullptr), 0);
    bool told = false;
    ZebHostEvents events = events_test::all_events();
    // A lambda that captures nothing converts to the plain function pointer the table wants, so
    // the flag has to reach it through context.
    events.context = &told;
    events.statement_end = [](void* context, const ZebStatementEvent*) {
        *static_cast<bool*>(context) = true;
    };
    ASSERT_EQ(zeb_set_host_events(&events), 0);
    ASSERT_EQ(zeb_set_host_events(nullptr), 0);
    std::string name = (std::filesystem::temp_directory_path() / "zebparse-unregistered.sql").string();
    std::ofstream(name) << "CREATE TABLE T (A INT);\n";
    // The run is started by hand, so that it meets whatever registration the two calls above left.
    // The pointer goes into name itself, so name must stay alive and unchanged until entry has
    // returned.
    fn = &name[0];
    ::testing::internal::CaptureStdout();
    entry();
    ::testing::internal::GetCapturedStdout();
    std::filesystem::remove(name);
    EXPECT_FALSE(told);
    EXPECT_EQ(zeb_table_facts(), nullptr);
}

// During a run the registration stands: a callback cannot change it.
TEST(EventsRegistration, IsRefusedDuringARun) {
    // Static, because the callback captures nothing and could not reach a local. It starts at 0,
    // the value of a successful registration, so the test fails both when the inner call is
    // accepted and when the callback never runs.
    static int answer = 0;
    ZebHostEvents events = events_test::all_events();
    events.statement_end = [](void*, const ZebStatementEvent*) {
        ZebHostEvents other = {};
        other.size = sizeof other;
        answer = zeb_set_host_events(&other);
    };
    run("COMMIT;\n", kBase, false, &events);
    EXPECT_EQ(answer, -1);
}

// Numbers outside the kinds, here -1 and the count itself, give an empty string and not null,
// which EXPECT_STREQ tells apart. A caller can therefore print the result without checking the
// kind first.
TEST(EventsRegistration, KindNames) {
    EXPECT_STREQ(zeb_statement_kind_name(ZEB_STATEMENT_ALTER_TABLE), "ALTER TABLE");
    EXPECT_STREQ(zeb_statement_kind_name(ZEB_STATEMENT_UNKNOWN), "unknown");
    EXPECT_STREQ(zeb_statement_kind_name(ZEB_STATEMENT_OTHER), "other");
    EXPECT_STREQ(zeb_statement_kind_name(ZEB_STATEMENT_KIND_COUNT), "");
    EXPECT_STREQ(zeb_statement_kind_name(-1), "");
}

// A run that only scans has no statements: its messages tell nothing.
TEST(EventsRegistration, LexingOnlyTellsNothing) {
    lexing = 1;
    const auto r = run("CREATE TABLE T (A INT); \x01 ;\n", kBase, false);
    // Put back before the checks, or the tests that follow would only scan too.
    lexing = 0;
    EXPECT_EQ(r.severity, ZEB_OUTCOME_ERRORS);
    EXPECT_EQ(r.log, "");
}

// Each reaction to a rule of the current set names the rule by its text, so
// that one left behind by a change of the extension's numbering is found;
// no rule has two reactions.
TEST(EventsRules, EveryReactionNamesItsRuleOnce) {
    // One counter for each rule number, index ZP_ANY_RULE_COUNT included, hence the + 1. The three
    // tables share it, so a rule found in two tables is caught as well as one listed twice in the
    // same table. A number out of range makes at() throw, which fails the test.
    std::vector<int> seen(ZP_ANY_RULE_COUNT + 1, 0);
    for (int i = 0; i < zp_event_rule_count; ++i) ++seen.at(zp_event_rules[i].rule);
    for (int i = 0; i < zp_alteration_rule_count; ++i) ++seen.at(zp_alteration_rules[i].rule);
    for (int i = 0; i < zp_current_event_rule_count; ++i) {
        const CurrentRuleAction& entry = zp_current_event_rules[i];
        SCOPED_TRACE(entry.text);
        // Both bounds are asserted, not just expected, because the number is used next as an index
        // into rule_text.
        ASSERT_GT(entry.rule, ZP_RULE_COUNT);
        ASSERT_LE(entry.rule, zp_current_tables.rule_count);
        // The stored text of rule n reads "Rn: " and then the text of the entry. When the
        // numbering shifts, the old number leads to another rule's text and the comparison fails.
        EXPECT_EQ(std::string(zp_current_tables.rule_text[entry.rule]),
                  "R" + std::to_string(entry.rule) + ": " + entry.text);
        ++seen.at(entry.rule);
    }
    for (int rule = 0; rule <= ZP_ANY_RULE_COUNT; ++rule) EXPECT_LE(seen[rule], 1) << rule;
}

struct StatementCase {
    const char* name;
    const char* source;
    const char* events;
};

class StatementEnds : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementEnds, InBothDialects) {
    EXPECT_EQ(events_of(GetParam().source, kBase), GetParam().events);
    EXPECT_EQ(events_of(GetParam().source, kCurrent), GetParam().events);
}

const StatementCase statement_cases[] = {
    {"Kinds",
     "SET CURRENT SQLID = 'PAY';\n"
     "CREATE STOGROUP SG1 VOLUMES (V1) VCAT C1;\n"
     "CREATE DATABASE DB1 STOGROUP SG1;\n"
     "CREATE TABLESPACE TS1 IN DB1;\n"
     "CREATE TABLE T (A INT) IN DB1.TS1;\n"
     "CREATE TABLE T2 LIKE T;\n"
     "CREATE UNIQUE INDEX X1\n  ON T (A);\n"
     "CREATE VIEW V AS SELECT A FROM T;\n"
     "CREATE ALIAS AL FOR T;\n"
     "CREATE SYNONYM SY FOR T;\n"
     "COMMENT ON TABLE T IS 'x';\n"
     "LABEL ON TABLE T IS 'y';\n"
     "GRANT SELECT ON T TO PUBLIC;\n"
     "REVOKE SELECT ON T FROM PUBLIC;\n"
     "SELECT A FROM T;\n"
     "INSERT INTO T VALUES (1);\n"
     "DELETE FROM T;\n"
     "COMMIT;\n"
     "ROLLBACK;\n"
     "CREATE SCHEMA S1;\n",
     "== SET CURRENT SQLID 1-1 clean modelled\n"
     "== CREATE STOGROUP 2-2 clean modelled\n"
     "== CREATE DATABASE 3-3 clean modelled\n"
     "== CREATE TABLESPACE 4-4 clean modelled\n"
     "== CREATE TABLE 5-5 clean modelled\n"
     "== CREATE TABLE 6-6 clean\n"
     "== CREATE INDEX 7-8 clean modelled\n"
     "== CREATE VIEW 9-9 clean modelled\n"
     "== CREATE ALIAS 10-10 clean modelled\n"
     "== CREATE SYNONYM 11-11 clean modelled\n"
     "== COMMENT ON 12-12 clean modelled\n"
     "== LABEL ON 13-13 clean modelled\n"
     "== GRANT 14-14 clean\n"
     "== REVOKE 15-15 clean\n"
     "== SELECT 16-16 clean\n"
     "== INSERT, UPDATE, DELETE 17-17 clean\n"
     "== INSERT, UPDATE, DELETE 18-18 clean\n"
     "== COMMIT 19-19 clean\n"
     "== ROLLBACK 20-20 clean\n"
     "== CREATE 21-21 clean\n"},
    {"Recovery",
     "CREATE TABLE T (A INT);\n"
     "******************************\n"
     "CREATE TABLE U (B INT); ; CREATE TABLE V (C INT,, D INT);\n"
     "CREATE TABLE W (A INT)\n"
     "CREATE TABLE Z (B INT);\n"
     "CREATE VIEW Q AS SELECT\n",
     "== CREATE TABLE 1-1 clean modelled\n"
     "== unknown 2-2 dropped\n"
     "== CREATE TABLE 3-3 clean modelled\n"
     "== unknown 3-3 dropped\n"
     "== CREATE TABLE 3-3 repaired modelled\n"
     "== CREATE TABLE 4-4 repaired modelled\n"
     "== CREATE TABLE 5-5 clean modelled\n"
     "== unknown 6-6 dropped\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatementEnds, ::testing::ValuesIn(statement_cases),
                         [](const ::testing::TestParamInfo<StatementCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ObjectEvents, DropsInBothDialects) {
    const char* source =
        "DROP TABLE PAY.OLD CASCADE;\n"
        "DROP VIEW V1;\n"
        "DROP INDEX PAY.XOLD;\n"
        "DROP ALIAS LOC.PAY.A1;\n"
        "DROP SYNONYM S1;\n"
        "DROP DISTINCT TYPE PAY.MONEY;\n"
        "DROP DATA TYPE PAY.M2;\n";
    // A name without a qualifier is told with an empty one, as in .V1. Of the three parts of
    // LOC.PAY.A1 only the last two are told. DROP DISTINCT TYPE and DROP DATA TYPE give the same
    // kind of object.
    const std::string expected =
        "dropped TABLE PAY.OLD line 1\n"
        "dropped VIEW .V1 line 2\n"
        "dropped INDEX PAY.XOLD line 3\n"
        "dropped ALIAS PAY.A1 line 4\n"
        "dropped SYNONYM .S1 line 5\n"
        "dropped DISTINCT TYPE PAY.MONEY line 6\n"
        "dropped DISTINCT TYPE PAY.M2 line 7\n";
    // Keeps only the lines about objects, newline included, so that the expected text need not
    // repeat the statement ends.
    auto objects = [](const std::string& log) {
        std::string kept;
        size_t at = 0;
        while (at < log.size()) {
            const size_t end = log.find('\n', at) + 1;
            if (log.compare(at, 8, "dropped ") == 0 || log.compare(at, 8, "renamed ") == 0)
                kept.append(log, at, end - at);
            at = end;
        }
        return kept;
    };
    EXPECT_EQ(objects(events_of(source, kBase)), expected);
    EXPECT_EQ(objects(events_of(source, kCurrent)), expected);
}

TEST(ObjectEvents, StorageDropsAndRenamesOfTheCurrentDialect) {
    // An object is told before the end of its statement. RENAME without a keyword counts as the
    // rename of a table, and the new name comes alone, without the qualifier of the old one.
    EXPECT_EQ(events_of("DROP TABLESPACE DB1.TS1;\n"
                        "DROP DATABASE DB1;\n"
                        "DROP STOGROUP SG1;\n"
                        "RENAME TABLE PAY.EMP TO STAFF;\n"
                        "RENAME PAY.DEPT TO UNIT;\n"
                        "RENAME INDEX PAY.X1 TO X2;\n",
                        kCurrent),
              "dropped TABLESPACE DB1.TS1 line 1\n"
              "== DROP 1-1 clean modelled\n"
              "dropped DATABASE .DB1 line 2\n"
              "== DROP 2-2 clean modelled\n"
              "dropped STOGROUP .SG1 line 3\n"
              "== DROP 3-3 clean modelled\n"
              "renamed TABLE PAY.EMP to STAFF line 4\n"
              "== RENAME 4-4 clean modelled\n"
              "renamed TABLE PAY.DEPT to UNIT line 5\n"
              "== RENAME 5-5 clean modelled\n"
              "renamed INDEX PAY.X1 to X2 line 6\n"
              "== RENAME 6-6 clean modelled\n");
}

// The forms of today's job streams: their kinds, a type dropped, and the
// forms that make no call of a kind whose other forms do.
TEST(ObjectEvents, NewerFormsOfTheCurrentDialect) {
    // DROP TYPE is told like DROP DISTINCT TYPE. Dropping a role gives a statement end but no
    // dropped event, and that end is not modelled. Nor are an alias and a comment for a sequence,
    // although the same statements for a table are modelled in the Kinds case.
    EXPECT_EQ(events_of("DROP TYPE PAY.MONEY;\n"
                        "CREATE ROLE AUDITORS;\n"
                        "DROP ROLE AUDITORS;\n"
                        "CREATE ALIAS PAY.NEXTNO FOR SEQUENCE PAY.SEQ1;\n"
                        "COMMENT ON SEQUENCE PAY.SEQ1 IS 'x';\n",
                        kCurrent),
              "dropped DISTINCT TYPE PAY.MONEY line 1\n"
              "== DROP 1-1 clean modelled\n"
              "== CREATE 2-2 clean\n"
              "== DROP 3-3 clean\n"
              "== CREATE ALIAS 4-4 clean\n"
              "== COMMENT ON 5-5 clean\n");
}

// A distinct type is told at the end of its statement, with or without a
// CREATE TABLE after it; the workspace still hands it to the next one.
TEST(DistinctTypeEvents, AtTheEndOfTheirStatement) {
    const char* source =
        "CREATE DISTINCT TYPE PAY.MONEY AS DECIMAL(9,2) WITH COMPARISONS;\n"
        "CREATE DISTINCT TYPE CODE AS CHAR(4) FOR BIT DATA;\n"
        "CREATE TABLE PAY.T (A PAY.MONEY);\n";
    // CREATE TABLE lists both types, even CODE, which no column uses: telling a type does not take
    // it out of the workspace. The column has type=19 and names its type, while the DECIMAL's
    // type=13 stays with the distinct type.
    const std::string expected =
        "distinct type PAY.MONEY type=13 length=9 scale=2 line 1\n"
        "== CREATE DISTINCT TYPE 1-1 clean modelled\n"
        "distinct type .CODE type=4 length=4 scale=0 for bit data line 2\n"
        "== CREATE DISTINCT TYPE 2-2 clean modelled\n"
        "initRDBTable(\"T\", \"PAY\")\n"
        "  table PAY.T flags=0x0\n"
        "  column A type=19 length=0 scale=0 flags=0x0 of PAY.MONEY\n"
        "  distinct type PAY.MONEY\n"
        "  distinct type .CODE\n"
        "== CREATE TABLE 3-3 clean modelled\n";
    EXPECT_EQ(run(source, kBase).log, expected);
    EXPECT_EQ(run(source, kCurrent).log, expected);
    EXPECT_EQ(events_of("CREATE DISTINCT TYPE PAY.HASH AS BINARY(32);\n", kCurrent),
              "distinct type PAY.HASH type=4 length=32 scale=0 for bit data line 1\n"
              "== CREATE DISTINCT TYPE 1-1 clean modelled\n");
}

// A broken CREATE INDEX leaves ProcessingIndex set: without events the next
// table name of a later statement completes it, with events the statement's
// end has put it down.
TEST(PendingLinks, EndWithTheirStatementForAHostWithEvents) {
    const char* source = "CREATE UNIQUE INDEX X1 ;\nCREATE TABLE T2 (A INT);\n";
    events_test::Options without;
    without.registered = false;
    without.facts = false;
    const std::string plain = run(source, kBase, without).log;
    EXPECT_NE(plain.find("PopIndex_LinkTable(\"\", \"T2\")"), std::string::npos) << plain;
    const std::string told = run(source, kBase).log;
    EXPECT_EQ(told.find("PopIndex_LinkTable"), std::string::npos) << told;
    EXPECT_NE(told.find("== SELECT 1-1 repaired\n"), std::string::npos) << told;
    EXPECT_EQ(ProcessingIndex, 0);
}

std::vector<std::string> golden_cases() {
    std::vector<std::string> cases;
    const std::filesystem::path root = std::filesystem::path(ZEB_SOURCE_DIR) / "tests/golden";
    for (const auto& file : std::filesystem::recursive_directory_iterator(root))
        if (file.path().extension() == ".sql") cases.push_back(file.path().string());
    // A directory iterator gives the files in no fixed order; sorted, the runs and their failures
    // come in the same order everywhere.
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Registering changes no call: every golden source that parses without a
// message gives the calls it gives without events, but for a name that waits
// for the table of a later statement, which a statement end puts down.
TEST(EventsCorpus, RegisteringChangesNoCallOfACleanSource) {
    const std::string linked_later = "LinkAltNameToTable(\"S\", \"LOCKED\")\n";
    for (const std::string& path : golden_cases()) {
        const std::string source = read(path);
        for (events_test::Dialect which : {kBase, kCurrent}) {
            events_test::Options plain;
            plain.registered = false;
            plain.facts = false;
            const auto without = run(source, which, plain);
            // A source with messages is left out, because a broken statement can leave something
            // pending that a statement end puts down, and the calls then differ, as PendingLinks
            // shows.
            if (without.out.find("Parsing completed with 0 warning(s) and 0 error(s)") ==
                std::string::npos)
                continue;
            events_test::Options silent = plain;
            silent.registered = true;
            // Apart from its size this table is all null, so the library works as it does for a
            // registered host but tells nothing. The log then holds calls alone and can be
            // compared as text. The table has to outlive the run below.
            ZebHostEvents none = {};
            none.size = sizeof none;
            silent.events = &none;
            SCOPED_TRACE(path + (which == kCurrent ? " (current)" : " (base)"));
            std::string expected = without.log;
            if (path.find("population/aliases_synonyms.sql") != std::string::npos) {
                // The one difference allowed. Only the last such call is taken out, so an earlier
                // equal one would still be expected, and the assertion fails once the source stops
                // making the call.
                const size_t at = expected.rfind(linked_later);
                ASSERT_NE(at, std::string::npos);
                expected.erase(at, linked_later.size());
            }
            EXPECT_EQ(run(source, which, silent).log, expected);
        }
    }
}

// The dialects tell the same events of every golden source that both parse
// without a message.
TEST(EventsCorpus, BothDialectsTellTheSame) {
    // Counts the sources really compared. A reworded summary line would skip every file and the
    // loop alone would still pass; the limit at the end turns that into a failure.
    int compared = 0;
    for (const std::string& path : golden_cases()) {
        const std::string source = read(path);
        const auto base = run(source, kBase, false);
        const auto current = run(source, kCurrent, false);
        const char* clean = "Parsing completed with 0 warning(s) and 0 error(s)";
        if (base.out.find(clean) == std::string::npos ||
            current.out.find(clean) == std::string::npos)
            continue;
        SCOPED_TRACE(path);
        EXPECT_EQ(current.log, base.log);
        ++compared;
    }
    EXPECT_GT(compared, 25);
}

}  // namespace
