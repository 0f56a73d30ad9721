// The current dialect's data types reach the workspace as the base type that
// holds their values (the mapping table of docs/dialect.md), and its words
// are identifiers under the base.
#include <string>

#include "test_dialect_harness.h"

namespace {

using dialect_test::kBase;
using dialect_test::kCurrent;
using dialect_test::run;

// The column's type, length, scale and flags as the workspace dump shows
// them, or the whole output when the column is not there.
std::string column_fields(const std::string& calls) {
    size_t at = calls.find("  column 1 ");
    if (at == std::string::npos) return calls;
    size_t type = calls.find("type=", at);
    size_t fieldproc = calls.find(" fieldproc=", at);
    if (type == std::string::npos || fieldproc == std::string::npos) return calls;
    return calls.substr(type, fieldproc - type);
}

TEST(DialectTypes, EachNewTypeTakesTheBaseTypeThatHoldsItsValues) {
    struct Case {
        const char* type;
        const char* fields;
    };
    const Case cases[] = {
        {"BIGINT", "type=13 length=19 scale=0 flags=0x0"},
        {"BINARY", "type=4 length=1 scale=0 flags=0x1"},
        {"BINARY(16)", "type=4 length=16 scale=0 flags=0x1"},
        {"VARBINARY(200)", "type=5 length=200 scale=0 flags=0x1"},
        {"BINARY VARYING(40)", "type=5 length=40 scale=0 flags=0x1"},
        {"DECFLOAT", "type=5 length=42 scale=0 flags=0x0"},
        {"DECFLOAT(16)", "type=5 length=23 scale=0 flags=0x0"},
        {"DECFLOAT(34)", "type=5 length=42 scale=0 flags=0x0"},
        {"ROWID", "type=5 length=40 scale=0 flags=0x1"},
        {"XML", "type=17 length=2147483647 scale=0 flags=0x0"},
        {"TIMESTAMP(9)", "type=12 length=9 scale=0 flags=0x0"},
        {"TIMESTAMP WITH TIME ZONE", "type=12 length=0 scale=0 flags=0x0"},
        {"TIMESTAMP(3) WITH TIME ZONE", "type=12 length=3 scale=0 flags=0x0"},
        {"TIMESTAMP WITHOUT TIME ZONE", "type=12 length=0 scale=0 flags=0x0"},
        {"TIMESTAMP(6) WITHOUT TIME ZONE", "type=12 length=6 scale=0 flags=0x0"},
        // The flag of a binary type joins the column's own.
        {"BINARY(8) NOT NULL", "type=4 length=8 scale=0 flags=0x3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A type before it with a length and a scale of its own shows that
        // the new type starts afresh.
        const dialect_test::Run r =
            run(std::string("CREATE TABLE S.T (C ") + c.type + ", D DECIMAL(7, 2));\n", kCurrent);
        EXPECT_EQ(r.messages, 0);
        EXPECT_EQ(column_fields(r.calls), c.fields);
    }
}

// The same types elsewhere: a distinct type's source, a cast, a function's
// arguments and a new column's type in ALTER TABLE.
TEST(DialectTypes, TheNewTypesStandWhereverTheBaseTakesAType) {
    const dialect_test::Run r = run(
        "CREATE DISTINCT TYPE S.HASH AS BINARY(32) WITH COMPARISONS;\n"
        "CREATE DISTINCT TYPE S.RATE AS DECFLOAT(16);\n"
        "CREATE FUNCTION S.F (VARBINARY(10), XML, BIGINT) RETURNS ROWID EXTERNAL NAME 'F' LANGUAGE C;\n"
        "SELECT CAST(A AS BINARY(4)), CAST(B AS BIGINT) FROM S.T;\n"
        "ALTER TABLE S.T ADD C XML ALTER COLUMN D SET DATA TYPE VARBINARY(8);\n"
        "CREATE TABLE S.U (A S.HASH, B S.RATE);\n",
        kCurrent);
    EXPECT_EQ(r.messages, 0);
    EXPECT_NE(r.calls.find("distinct_type 1 name=\"HASH\" creator=\"S\" type=4 length=32 scale=0"),
              std::string::npos);
    EXPECT_NE(r.calls.find("distinct_type 2 name=\"RATE\" creator=\"S\" type=5 length=23 scale=0"),
              std::string::npos);
}

// Under the base a word of the dialect's list is an identifier: BIGINT names
// a distinct type, and the dialect's other words are names.
TEST(DialectTypes, TheDialectsWordsAreIdentifiersUnderTheBase) {
    const dialect_test::Run base = run("CREATE TABLE S.T (C BIGINT, STATS INT, XML INT);\n", kBase, true);
    EXPECT_EQ(base.messages, 0);
    EXPECT_EQ(column_fields(base.calls), "type=19 length=0 scale=0 flags=0x0");
    EXPECT_NE(base.calls.find("type_name=\"BIGINT\""), std::string::npos);
    EXPECT_NE(base.calls.find("name=\"STATS\""), std::string::npos);
    // No repair: each of them was scanned as an identifier.
    EXPECT_NE(base.trace.find("LEX::Token class is 1 token is BIGINT\n"), std::string::npos);
    EXPECT_NE(base.trace.find("LEX::Token class is 1 token is XML\n"), std::string::npos);
    // Under the current dialect the same words are keywords.
    const dialect_test::Run current = run("CREATE TABLE S.T (C BIGINT);\n", kCurrent, true);
    EXPECT_EQ(current.trace.find("LEX::Token class is 1 token is BIGINT\n"), std::string::npos);
}

}  // namespace
