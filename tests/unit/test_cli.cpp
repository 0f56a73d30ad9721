// The tool's arguments, GNU style: each case runs the tool in a directory of
// its own on a small source and checks the exit status, the messages on
// standard error and what standard output holds.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "zebparse/version.h"

namespace {

// The doubled comma is deliberate: a run that gets as far as parsing ends with status 12, which
// sets it apart from a refusal with 2. The second statement is sound, and gives the
// PopIndex_LinkTable call that the JSON cases look for.
const char kSource[] =
    "CREATE TABLE Q.T (A INT,, B CHAR(2));\n"
    "CREATE INDEX Q.X ON Q.T (A);\n";

// What one run left behind: its exit status and the full text of both output streams.
struct ToolRun {
    int status;
    std::string out, err;
};

using test_files::read_file;

// The tool with arguments (a shell word list) in a fresh directory holding
// the source as case.sql, -odd.sql and full.sql, whose listing full.lis is
// /dev/full, a file nodir that is no directory and a directory folder.sql;
// standard output goes to stdout.txt unless `out` names another file.
ToolRun run(const std::string& name, const std::string& arguments,
            const std::string& out = "stdout.txt") {
    const std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/cli/" + name;
    EXPECT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/folder.sql' && ln -s " +
                      "/dev/full '" + dir + "/full.lis'")
                         .c_str()),
              0);
    for (const char* source : {"/case.sql", "/-odd.sql", "/full.sql"})
        std::ofstream(dir + source, std::ios::binary) << kSource;
    std::ofstream(dir + "/nodir", std::ios::binary) << "";
    const int rc = system(("cd '" + dir + "' && '" + ZEB_TOOL + "' " + arguments + " >" + out +
                           " 2>stderr.txt")
                              .c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file(dir + "/stdout.txt"),
            read_file(dir + "/stderr.txt")};
}

// The complete standard error of a refused command line: the reason, then the hint. The
// unwritable-file cases also end with 2 but have no hint line, so they spell out their text.
std::string refused(const std::string& why) {
    return "zebparse: " + why + "\nTry 'zebparse --help' for more information.\n";
}

// One command line and what must come of it. An empty in_out is found in any output and so checks
// nothing by itself.
struct Case {
    const char* name;
    const char* arguments;
    int status;
    std::string err;     // exactly; "*" for anything
    std::string in_out;  // standard output contains this
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"UnknownOptionIsNamed", "--bogus case.sql", 2, refused("unrecognized option '--bogus'"), ""},
    {"UnknownValuedOptionIsNamed", "--bogus=1 case.sql", 2,
     refused("unrecognized option '--bogus'"), ""},
    {"ShortOptionsAreUnknown", "-l case.sql", 2, refused("unrecognized option '-l'"), ""},
    {"AmbiguousPrefixNamesTheCandidates", "--t case.sql", 2,
     refused("option '--t' is ambiguous; possibilities: '--tokens' '--trace'"), ""},
    {"PrefixStandsForItsOption", "--st case.sql", 12, "", "Number of lines:       2\n"},
    {"PrefixTakesAValueAfterEquals", "--calls --form=json case.sql", 12, "*",
     "{\"call\":\"PopIndex_LinkTable\",\"args\":[\"Q\",\"T\"]}\n"},
    {"PrefixTakesTheNextArgument", "--calls --form json case.sql", 12, "*",
     "{\"call\":\"PopIndex_LinkTable\",\"args\":[\"Q\",\"T\"]}\n"},
    {"MissingValue", "case.sql --dialect", 2, refused("option '--dialect' requires an argument"),
     ""},
    {"BadValueListsTheGoodOnes", "--diagnostics=xml case.sql", 2,
     refused("invalid argument 'xml' for '--diagnostics'; valid arguments are 'source' and "
             "'gnu'"),
     ""},
    {"SwitchTakesNoValue", "--list=yes case.sql", 2,
     refused("option '--list' doesn't allow an argument"), ""},
    {"EmptyFileName", "--trace= case.sql", 2,
     refused("option '--trace' needs a file name after '='"), ""},
    {"UnknownCodePage", "--codepage 1234 case.sql", 2,
     refused("unknown code page '1234'; known are 0, 1252, 932, 936, 949 and 950"), ""},
    {"CodePageAfterEquals", "--codepage=932 case.sql", 12, "", "Input file: case.sql\n"},
    {"FormatNeedsCalls", "--format=json case.sql", 2,
     refused("option '--format' applies to '--calls' only"), ""},
    {"NoSource", "--stats", 2, refused("missing source file"), ""},
    {"OneSourceOnly", "case.sql other.sql", 2, refused("extra operand 'other.sql'"), ""},
    {"DoubleDashEndsTheOptions", "-- -odd.sql", 12, "", "Input file: -odd.sql\n"},
    {"DoubleDashTwiceMakesASecondSource", "-- -odd.sql --", 2, refused("extra operand '--'"),
     ""},
    {"OptionsAfterTheSource", "case.sql --stats", 12, "", "Number of tokens:"},
    {"UnwritableCallsFileNamesFileAndReason", "--calls=nodir/case.calls case.sql", 2,
     "zebparse: cannot write 'nodir/case.calls': Not a directory\n", ""},
    {"UnwritableTraceFileNamesFileAndReason", "--trace=missing/case.trace case.sql", 2,
     "zebparse: cannot write 'missing/case.trace': No such file or directory\n", ""},
    {"DirectoryAsSourceIsNamed", "folder.sql", 16,
     "*** Cannot open file folder.sql: is a directory\n", "Input file: folder.sql\n"},
    // Every output that cannot be written is named with the system's reason.
    {"FullCallsFile", "--calls=/dev/full case.sql", 2,
     "zebparse: cannot write '/dev/full': No space left on device\n", "Parsing completed"},
    {"FullJsonFile", "--calls=/dev/full --format=json case.sql", 2,
     "zebparse: cannot write '/dev/full': No space left on device\n", "Parsing completed"},
    {"FullTraceFile", "--trace=/dev/full case.sql", 2,
     "zebparse: cannot write '/dev/full': No space left on device\n", "Parsing completed"},
    // The library writes the listing: its outcome, a file it cannot write.
    {"FullListing", "--list full.sql", 16,
     "*** Cannot write file full.lis: No space left on device\n", "Parsing completed"},
    {"CatalogFormsAreNamed", "--catalog=xml case.sql", 2,
     refused("invalid argument 'xml' for '--catalog'; valid arguments are 'json', 'text' and "
             "'dot'"),
     ""},
    {"CatalogOfSeveralSources", "--catalog=text case.sql -- -odd.sql", 12, "*",
     "Index Q.X (A)\n"},
    {"CatalogBesideJsonCallsIsRefused", "--catalog --calls --format=json case.sql", 2,
     refused("option '--catalog' cannot be combined with '--format=json'"), ""},
    {"Version", "--version", 0, "", "zebparse " ZEBPARSE_RELEASE "\n"},
    {"HelpBeforeBadArguments", "--help --bogus", 0, "", "usage: zebparse [--list]"},
};

// The prefix given at instantiation makes this suite Cli/Arguments, which keeps it apart from the
// plain Arguments tests further down.
class Arguments : public ::testing::TestWithParam<Case> {};

TEST_P(Arguments, StatusMessagesAndOutput) {
    const Case& c = GetParam();
    const ToolRun r = run(c.name, c.arguments);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err != "*") {
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_NE(r.out.find(c.in_out), std::string::npos) << r.out;
    if (c.status == 2 && c.in_out.empty()) {
        EXPECT_EQ(r.out, "");
    }
}

// Standard output on a full device: every form of the tool's output says so
// and fails, whatever the run's outcome.
TEST(Arguments, FullStandardOutputIsNamed) {
    const std::string full = "zebparse: cannot write standard output: No space left on device\n";
    for (const char* arguments : {"case.sql", "--calls case.sql", "--calls --format=json case.sql",
                                  "--catalog case.sql", "--help", "--version"}) {
        const ToolRun r = run("full-stdout", arguments, "/dev/full");
        EXPECT_EQ(r.status, 2) << arguments;
        // JSON Lines on standard output move the library's lines to
        // standard error, before the message.
        const std::string& err = r.err;
        EXPECT_EQ(err.substr(err.size() < full.size() ? 0 : err.size() - full.size()), full)
            << arguments << ": " << err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, Arguments, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Replaces the default numbering, so that a single case can be picked
                             // by name in a test filter.
                             return std::string(info.param.name);
                         });

// The catalogue has standard output to itself: what the library prints goes
// to standard error, in the order of its runs.
TEST(Arguments, CatalogGoesAloneToStandardOutput) {
    const ToolRun r = run("catalog-alone", "--catalog=dot --stats case.sql -- -odd.sql");
    EXPECT_EQ(r.status, 12);
    EXPECT_EQ(r.out.compare(0, 17, "digraph catalog {"), 0) << r.out;
    EXPECT_EQ(r.out.find("Number of lines"), std::string::npos);
    size_t first = r.err.find("Input file: case.sql\n");
    size_t second = r.err.find("Input file: -odd.sql\n");
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(second, std::string::npos) << r.err;
    EXPECT_LT(first, second);
    EXPECT_NE(r.err.find("Number of lines"), std::string::npos);
}

// Each option with a value, written with '=' and as two arguments, and
// shortened: the runs are the same.
TEST(Arguments, EqualsAndSpaceFormsAgree) {
    // The forms in a group must be equivalent, and the first is the one the others are measured
    // against.
    const std::vector<std::vector<const char*>> forms = {
        {"--calls --format=json case.sql", "--calls --format json case.sql",
         "--calls --fo json case.sql"},
        {"--dialect=current --calls case.sql", "--dialect current --calls case.sql",
         "--diale=current --calls case.sql"},
        {"--diagnostics=gnu case.sql", "--diagnostics gnu case.sql", "--diag gnu case.sql"},
        {"--codepage=936 --calls case.sql", "--codepage 936 --calls case.sql",
         "--code 936 --calls case.sql"},
        {"--calls=case.calls case.sql", "--cal=case.calls case.sql"},
    };
    for (const auto& group : forms) {
        const ToolRun first = run("forms", group[0]);
        // Without this, a group whose forms were all refused could still agree on the status and
        // hide the failure.
        EXPECT_NE(first.status, 2) << group[0] << ": " << first.err;
        for (size_t i = 1; i < group.size(); ++i) {
            const ToolRun other = run("forms", group[i]);
            EXPECT_EQ(other.status, first.status) << group[i];
            // Only the status and the two streams are compared; the contents of case.calls in the
            // last group are not read.
            EXPECT_EQ(other.out, first.out) << group[i];
            EXPECT_EQ(other.err, first.err) << group[i];
        }
    }
}

// The usage line names every option, and the help says what each does.
TEST(Arguments, HelpListsEveryOption) {
    const ToolRun r = run("help", "--help");
    ASSERT_EQ(r.status, 0);
    // The usage part ends at the first blank line. Searching it alone keeps an option that is only
    // described further down from passing as listed.
    const std::string usage = r.out.substr(0, r.out.find("\n\n"));
    for (const char* option : {"--list", "--tokens", "--xref", "--stats", "--lex",
                               "--trace[=FILE]", "--calls[=FILE]", "--format=text|json",
                               "--diagnostics=source|gnu", "--dialect=base|current",
                               "--codepage=N", "--help", "--version", "[--] FILE"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
        // Cuts the option at its first bracket, equals sign, bar or blank: "--trace[=FILE]"
        // becomes "--trace", while "--list" has none of them and stays whole. "[--] FILE" is cut
        // at position 0, and the empty name is skipped below.
        const std::string name =
            std::string(option).substr(0, std::string(option).find_first_of("[=| "));
        if (name.empty()) continue;
        // The newline and two blanks tie the match to the start of a description line, so a
        // mention in the middle of a sentence does not count.
        EXPECT_NE(r.out.find("\n  " + name), std::string::npos) << name << " is not described";
    }
}

}  // namespace
