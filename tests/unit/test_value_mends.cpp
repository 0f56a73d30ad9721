// Values that once reached the host wrong: each checked in both dialects,
// with and without host events.
#include <utility>

#include "test_events_harness.h"

namespace {

using events_test::kBase;
using events_test::kCurrent;

// The lines the recorder writes in each run of source that start with
// prefix, from where they have it on: the same in both dialects, with and
// without a registration. *severity is the runs'.
std::string recorded(const std::string& source, const char* prefix, int* severity = nullptr) {
    std::string first;
    for (events_test::Dialect which : {kBase, kCurrent}) {
        for (bool registered : {false, true}) {
            FILE* sink = tmpfile();
            events_test::Options options;
            options.registered = registered;
            options.calls = false;
            ZebHostEvents none = {};
            none.size = sizeof none;
            options.events = &none;
            options.sink = sink;
            const auto result = events_test::run(source, which, options);
            if (severity != nullptr) *severity = result.severity;
            rewind(sink);
            std::string lines;
            char line[4096];
            while (fgets(line, sizeof line, sink) != nullptr)
                if (const char* at = strstr(line, prefix)) lines += at + strlen(prefix);
            fclose(sink);
            if (which == kBase && !registered) {
                first = lines;
            } else {
                EXPECT_EQ(lines, first) << (which == kCurrent ? "current" : "base")
                                        << (registered ? ", with events" : "");
            }
        }
    }
    return first;
}

// A column as the recorder writes it: type, length, scale, flags, default.
std::string columns_of(const std::string& source, int* severity = nullptr) {
    std::string lines = recorded(source, "  column ", severity), kept;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = lines.find('\n', at) + 1;
        const std::string line = lines.substr(at, end - at);
        const size_t name = line.find("name=\"") + 6;
        const size_t fields = line.find(' ', name);
        const size_t fieldproc = line.find(" fieldproc=");
        const size_t value = line.find(" default_value=");
        const size_t letter = line.find(" default_type='");
        kept += line.substr(name, line.find('"', name) - name) +
                line.substr(fields, fieldproc - fields);
        if (line.compare(letter + 15, 4, "\\x00") != 0)
            kept += " default=" + line.substr(letter + 15, 1) + " " +
                    line.substr(value + 15, line.find(" default_type=") - value - 15);
        kept += "\n";
        at = end;
    }
    return kept;
}

// Every type form takes its equivalent's code, never the code of the column
// before it (a DATE here).
TEST(ValueMends, TypeFormsTakeTheirEquivalentsCode) {
    const std::pair<const char*, const char*> forms[] = {
        {"NUMERIC(7,2)", "type=13 length=7 scale=2 flags=0x0"},
        {"NUMERIC", "type=13 length=0 scale=0 flags=0x0"},
        {"NUM(5)", "type=13 length=5 scale=0 flags=0x0"},
        {"CHARACTER VARYING(20)", "type=5 length=20 scale=0 flags=0x0"},
        {"CHAR VARYING(30)", "type=5 length=30 scale=0 flags=0x0"},
        {"NATIONAL CHARACTER", "type=7 length=0 scale=0 flags=0x0"},
        {"NATIONAL CHAR(3)", "type=7 length=3 scale=0 flags=0x0"},
        {"NCHAR(4)", "type=7 length=4 scale=0 flags=0x0"},
        {"NATIONAL CHARACTER VARYING(40)", "type=8 length=40 scale=0 flags=0x0"},
        {"NCHAR VARYING(10)", "type=8 length=10 scale=0 flags=0x0"},
        {"BIT", "type=4 length=1 scale=0 flags=0x1"},
        {"BIT(16)", "type=4 length=16 scale=0 flags=0x1"},
        {"BIT VARYING(64)", "type=5 length=64 scale=0 flags=0x1"},
        {"TIME(3)", "type=11 length=0 scale=0 flags=0x0"},
        {"TIME WITH TIME ZONE", "type=11 length=0 scale=0 flags=0x0"},
        {"TIMESTAMP(6)", "type=12 length=6 scale=0 flags=0x0"},
        {"TIMESTAMP WITH TIME ZONE", "type=12 length=0 scale=0 flags=0x0"},
        {"INTERVAL DAY", "type=15 length=0 scale=0 flags=0x0"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first);
        EXPECT_EQ(columns_of(std::string("CREATE TABLE T (D DATE, C ") + form.first + ");\n"),
                  std::string("D type=10 length=0 scale=0 flags=0x0\nC ") + form.second + "\n");
    }
}

// A BIT column's flag belongs to it alone: a CAST to BIT in between leaves
// the next column as it is written.
TEST(ValueMends, BitDataStaysWithItsColumn) {
    EXPECT_EQ(columns_of("CREATE TABLE T (A BIT(8), B INT CHECK (CAST(B AS BIT(8)) <> X'00'),"
                         " C CHAR(2));\n"),
              "A type=4 length=8 scale=0 flags=0x1\n"
              "B type=1 length=0 scale=0 flags=0x0\n"
              "C type=4 length=2 scale=0 flags=0x0\n");
}

// A default value is its whole text as written; a string's value stays
// without its quotes.
TEST(ValueMends, DefaultsAsWritten) {
    EXPECT_EQ(columns_of("CREATE TABLE T (A INT DEFAULT -1, B DECIMAL(3,1) DEFAULT +2.5,\n"
                         "  C DATE DEFAULT DATE '2020-01-01' NOT NULL,\n"
                         "  D CHAR(1) FOR BIT DATA DEFAULT X'00', E INT DEFAULT - 1 -- minus one\n"
                         "  , F CHAR(3) DEFAULT 'A''B', G INT DEFAULT INTEGER(-7),\n"
                         "  H TIMESTAMP DEFAULT TIMESTAMP '2020-01-01-00.00.00');\n"),
              "A type=1 length=0 scale=0 flags=0x4 default=I \"-1\"\n"
              "B type=13 length=3 scale=1 flags=0x4 default=I \"+2.5\"\n"
              "C type=10 length=0 scale=0 flags=0x6 default=I \"DATE '2020-01-01'\"\n"
              "D type=4 length=1 scale=0 flags=0x5 default=I \"X'00'\"\n"
              "E type=1 length=0 scale=0 flags=0x4 default=I \"- 1\"\n"
              "F type=4 length=3 scale=0 flags=0x4 default=I \"A'B\"\n"
              "G type=1 length=0 scale=0 flags=0x4 default=I \"-7\"\n"
              "H type=12 length=0 scale=0 flags=0x4 default=I "
              "\"TIMESTAMP '2020-01-01-00.00.00'\"\n");
}

// A large-object length is its value in bytes; one the 32-bit field cannot
// hold is its largest value, and the run warns.
TEST(ValueMends, LargeObjectLengthsInBytes) {
    int severity = -1;
    EXPECT_EQ(columns_of("CREATE TABLE T (A BLOB(2 G), B CLOB(3 G), C DBCLOB(4 G),\n"
                         "  D BLOB(4194303 K), E BLOB(4194304 K), F CLOB(4096 M));\n",
                         &severity),
              "A type=16 length=2147483648 scale=0 flags=0x0\n"
              "B type=17 length=3221225472 scale=0 flags=0x0\n"
              "C type=18 length=4294967295 scale=0 flags=0x0\n"
              "D type=16 length=4294966272 scale=0 flags=0x0\n"
              "E type=16 length=4294967295 scale=0 flags=0x0\n"
              "F type=17 length=4294967295 scale=0 flags=0x0\n");
    EXPECT_EQ(severity, ZEB_OUTCOME_WARNINGS);
    const std::string out =
        events_test::run("CREATE TABLE T (C DBCLOB(4 G));\n", kCurrent, false).out;
    EXPECT_NE(out.find("*** Warning: Value too large for its field, recorded as 4294967295"),
              std::string::npos)
        << out;
}

// A key's name is found whatever the case of CONSTRAINT, PRIMARY and
// UNIQUE, and keeps its blanks as the Part has them.
TEST(ValueMends, KeyNamesInAnyCase) {
    const char* source =
        "create table t (a int not null, b int not null, c int not null,\n"
        "  constraint pk1 primary key (a), Constraint U1 Unique (b),\n"
        "  CONSTRAINT U2 unique (c));\n";
    const std::string first = recorded(source, "  key ");
    EXPECT_EQ(first,
              "1 first_column=1 next_key=2 name=\" pk1 \" flags=0x0\n"
              "2 first_column=2 next_key=3 name=\" U1 \" flags=0x80\n"
              "3 first_column=3 next_key=0 name=\" U2 \" flags=0x80\n");
}

}  // namespace
