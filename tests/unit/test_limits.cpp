// Every fixed limit of a run, reached and passed: the message table, the
// parser stacks, the name buffers, the string table, the location word's
// column, long lines, tabs before a marker, a long file, and every message
// code at the first token, the last token and the end of the input.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "actions/workspace_internal.h"
#include "messages/messages.h"
#include "test_hostile_harness.h"
#include "test_files.h"

namespace {

using hostile::Outcome;

// The population calls of a run, by name, with the first string argument.
struct Calls {
    std::vector<std::string> names;
    std::vector<std::string> first_strings;
    int columns_at_table = -1;  // column entries (the blank one included) at initRDBTable
    std::string last_column_name;
    std::string first_column_name;

    static void observe(const char* name, const ZebCallArg* args, int count, void* context) {
        Calls* calls = static_cast<Calls*>(context);
        calls->names.push_back(name);
        calls->first_strings.push_back(count > 0 && args[0].kind == 's'
                                           ? std::string(args[0].text, args[0].length)
                                           : std::string());
        if (strcmp(name, "initRDBTable") == 0 && anchor != nullptr && anchor->columns) {
            int n = ShelfGetNumberOfNodes_(anchor->columns);
            calls->columns_at_table = n;
            if (n > 1) {
                GetStringName(zp_ws_column(1)->name);
                calls->first_column_name = NameString;
                GetStringName(zp_ws_column(n - 1)->name);
                calls->last_column_name = NameString;
            }
        }
    }
    int count(const char* name) const {
        int n = 0;
        for (const std::string& s : names) n += s == name;
        return n;
    }
};

class Limits : public hostile::RunDir {
protected:
    Outcome run_observed(const std::string& text, Calls* calls) {
        zebhost_set_call_observer(&Calls::observe, calls);
        Outcome o = run_text(text);
        zebhost_set_call_observer(nullptr, nullptr);
        return o;
    }
};

std::string repeat(const std::string& s, size_t n) {
    std::string r;
    r.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) r += s;
    return r;
}

int count_of(const std::string& text, const char* part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The scanner alone records one message per illegal symbol, so the count of
// recorded messages is known exactly; the table keeps the first 1024.
TEST_F(Limits, MessageTableKeepsTheFirst1024) {
    struct Case {
        int symbols;
        int kept;
    };
    const Case cases[] = {{1023, 1023}, {1024, 1024}, {1025, 1024}, {5000, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbols) + " illegal symbols");
        lexing = 1;
        list = 1;
        Outcome o = run_text(repeat("~\n", c.symbols));
        lexing = list = 0;
        EXPECT_EQ(o.severity, 12);
        EXPECT_EQ(hostile::printed_messages(o.out), c.kept);
        EXPECT_EQ(msgcnt, c.kept - 1);
        EXPECT_EQ(errcnt, c.kept);
        expect_released();
    }
}

TEST_F(Limits, MessageLimitWithTheRecovery) {
    Outcome o = run_text(repeat("CREATE TABLE ~ ( , , ;\n", 2000));
    EXPECT_EQ(o.severity, 12);
    EXPECT_LE(hostile::printed_messages(o.out), 1024);
    EXPECT_LE(msgcnt, 1023);
    expect_released();
}

std::string nested_view(int depth) {
    return "CREATE VIEW V AS SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')') +
           " FROM T;\nCREATE TABLE X (C INT);\n";
}

// The stacks grow by 128 entries up to the 16-bit limit of their tops; a
// deeper parse stops with the stack message and goes no further.
TEST_F(Limits, DeepNestingUpToAndBeyondTheStackLimit) {
    {
        SCOPED_TRACE("32000 levels");
        Calls calls;
        Outcome o = run_observed(nested_view(32000), &calls);
        EXPECT_EQ(o.severity, 0);
        EXPECT_FALSE(hostile::contains(o.out, "No more space"));
        EXPECT_EQ(calls.count("CreateView"), 1);
        EXPECT_EQ(calls.count("initRDBTable"), 1);
        EXPECT_LE(zp_stack_capacity, 32767);
        expect_released();
    }
    for (int depth : {32700, 40000}) {
        SCOPED_TRACE(std::to_string(depth) + " levels");
        Calls calls;
        Outcome o = run_observed(nested_view(depth), &calls);
        EXPECT_EQ(count_of(o.out, "No more space for parsing Stack(s)\n"), 1);
        EXPECT_EQ(calls.count("initRDBTable"), 0);  // the parse stopped there
        EXPECT_LE(zp_stack_capacity, 32767);
        expect_released();
    }
}

// A frame cannot be driven past a fixed size from the input: no rule of the
// grammar is right-recursive, directly or through others, so one token
// completes a bounded number of reductions; and the frames are stretches of
// one ring that doubles when it is full.

// Deep nesting that the input never closes: the recovery works on a deep
// stack at the end of the input.
TEST_F(Limits, DeepNestingLeftOpen) {
    for (int depth : {300, 3000}) {
        SCOPED_TRACE(depth);
        Outcome o = run_text("CREATE VIEW V AS SELECT " + std::string(depth, '(') + "1\n");
        EXPECT_EQ(o.severity, 12);
        EXPECT_LE(hostile::printed_messages(o.out), 1024);
        expect_released();
    }
}

// zebname and the other name buffers hold 255 characters and the NUL; the
// string table keeps the whole text, GetStringName hands out 255 of it. A
// name longer than a token's length field holds is a warning of the scanner.
TEST_F(Limits, IdentifiersAtAndBeyondTheNameBuffers) {
    for (size_t length : {255u, 256u, 10000u, 40000u}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        const std::string table(length, 'T');
        const std::string column(length, 'C');
        Calls calls;
        Outcome o = run_observed("CREATE TABLE " + table + " (" + column + " INT);\n", &calls);
        const bool too_long = length > 32767;
        EXPECT_EQ(o.severity, too_long ? 4 : 0) << o.out.substr(0, 500);
        EXPECT_EQ(count_of(o.out, "*** Lexical Warning: Token longer than 32767 bytes"),
                  too_long ? 2 : 0);
        ASSERT_EQ(calls.count("initRDBTable"), 1);
        const size_t kept = length < 255 ? length : 255;
        EXPECT_EQ(calls.first_strings.back(), table.substr(0, kept));
        EXPECT_EQ(calls.first_column_name, column.substr(0, kept));
        EXPECT_EQ(strlen(zebname), kept);
        expect_released();
    }
}

// 5,000 columns take far more than the 16384 bytes of a new string table.
TEST_F(Limits, TableOfFiveThousandColumns) {
    std::string text = "CREATE TABLE S.WIDE (";
    for (int i = 1; i <= 5000; ++i) {
        if (i > 1) text += ", ";
        text += "COLUMN_NUMBER_" + std::to_string(i) + " INTEGER NOT NULL";
    }
    text += ", PRIMARY KEY (COLUMN_NUMBER_1, COLUMN_NUMBER_5000));\n";
    Calls calls;
    Outcome o = run_observed(text, &calls);
    EXPECT_EQ(o.severity, 0);
    EXPECT_EQ(calls.count("initRDBTable"), 1);
    EXPECT_EQ(calls.columns_at_table, 5001);
    EXPECT_EQ(calls.first_column_name, "COLUMN_NUMBER_1");
    EXPECT_EQ(calls.last_column_name, "COLUMN_NUMBER_5000");
    expect_released();
}

// The location word keeps 8 bits of column: a token beyond column 255 must
// stay on its own line, and the next line must parse on.
TEST_F(Limits, ColumnsBeyond255) {
    for (size_t blanks : {230u, 233u, 300u, 5000u}) {
        SCOPED_TRACE(std::to_string(blanks) + " blanks");
        Calls calls;
        Outcome o = run_observed(
            "CREATE TABLE T (C INT)" + std::string(blanks, ' ') + "~;\nCREATE TABLE U (D INT);\n",
            &calls);
        EXPECT_EQ(o.severity, 12);
        EXPECT_EQ(calls.count("initRDBTable"), 2);
        ASSERT_GE(msgcnt, 0);
        for (int i = 0; i <= msgcnt; ++i) {
            EXPECT_EQ(zp_message(i).start >> 8, 1u);
            EXPECT_EQ(zp_message(i).end >> 8, 1u);
        }
        expect_released();
    }
}

// A line of 1 MB with an error at its end, and a line of 2,000 tabs before
// the marked token: standard output shows a window of the line, the listing
// the whole line and the window.
TEST_F(Limits, LongLinesAndTabsBeforeAMarker) {
    struct Case {
        const char* name;
        std::string text;
        size_t line_bytes;
    };
    // The megabyte is a comment: a table of 150,000 columns would spend the
    // time in the workspace's linear growth, not in the lines.
    const std::string long_line = "CREATE TABLE T (C INT, D INT) ~; -- " + std::string(1 << 20, 'x');
    const std::string tab_line = "CREATE TABLE T (C INT)" + std::string(2000, '\t') + "X ~;";
    const Case cases[] = {
        {"1 MB line", long_line + "\nCREATE TABLE U (D INT);\n", long_line.size()},
        {"tabs", tab_line + "\n", tab_line.size()},
        {"tabs, range over lines", tab_line + "\n" + std::string(300, '\t') + "Y Z ~ ;\n",
         tab_line.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list = 1;
        Outcome o = run_text(c.text);
        list = 0;
        EXPECT_EQ(o.severity, 12);
        EXPECT_LT(o.out.size(), 16384u);  // a window of the line
        EXPECT_TRUE(hostile::contains(o.out, "..."));
        EXPECT_TRUE(hostile::contains(o.out, "Parsing completed with"));
        const std::string listing = test_files::read_file("case.lis");
        EXPECT_GE(listing.size(), c.line_bytes);
        expect_released();
    }
}

// A source of 10 MB on one line with the full 1,024 messages: standard
// output gets a window of the line for each, not the line itself, and each
// caret stands under its symbol however far into the line.
TEST_F(Limits, TenMegabytesOnOneLine) {
    struct Case {
        const char* name;
        std::string text;
        bool lexing;
    };
    std::string statements;
    while (statements.size() < 10000000)
        statements += "CREATE TABLE T (A ~ INT, , );" + std::string(5000, ' ');
    const Case cases[] = {
        {"illegal symbols, no line feed", repeat("~ ", 5000000), true},
        {"statements", statements + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lexing = c.lexing ? 1 : 0;
        list = 1;
        Outcome o = run_text(c.text);
        lexing = list = 0;
        EXPECT_EQ(o.severity, 12);
        EXPECT_EQ(msgcnt, 1023);
        EXPECT_GE(hostile::printed_messages(o.out), c.lexing ? 1024 : 300);
        EXPECT_LT(o.out.size(), 1000000u);
        EXPECT_GT(hostile::fs::file_size("case.lis"), c.text.size());  // the line, whole
        EXPECT_LT(hostile::fs::file_size("case.lis"), c.text.size() + 1000000);
        // The last message: its caret under an illegal symbol.
        const size_t text = o.out.rfind("\n*** Lexical Error: Illegal lexical symbol");
        ASSERT_NE(text, std::string::npos);
        const size_t marker = o.out.rfind('\n', text - 1) + 1;
        const size_t line = o.out.rfind('\n', marker - 2) + 1;
        const size_t caret = o.out.find('^', marker);
        ASSERT_LT(caret, text);
        EXPECT_EQ(o.out[line + (caret - marker)], '~');
        expect_released();
    }
}

// An unterminated literal runs to the end of the source: the bracket under
// its first line ends at that line's end, not 1.4 MB later.
TEST_F(Limits, IllegalLiteralOverManyLines) {
    lexing = 1;
    Outcome o = run_text("SELECT X'12\n" + repeat("ABCDEF\n", 200000));
    lexing = 0;
    EXPECT_EQ(o.severity, 12);
    EXPECT_TRUE(hostile::contains(o.out, "     1. SELECT X'12\n               <-->\n"
                                         "*** Lexical Error: Illegal lexical symbol\n"))
        << o.out;
    EXPECT_LT(o.out.size(), 1000u);
    expect_released();
}

TEST_F(Limits, SixtyThousandStatements) {
    std::string text;
    for (int i = 1; i <= 60000; ++i) text += "CREATE TABLE T" + std::to_string(i) + " (C INT);\n";
    Calls calls;
    stats = 1;
    Outcome o = run_observed(text, &calls);
    stats = 0;
    EXPECT_EQ(o.severity, 0);
    EXPECT_EQ(calls.count("initRDBTable"), 60000);
    EXPECT_EQ(calls.first_strings.back(), "T60000");
    EXPECT_TRUE(hostile::contains(o.out, "Number of lines:       60000\n"));
    expect_released();
}

// Every message code, recorded directly, on the first token, the last token
// and the end of the input (a line past the last, length 0), single and as
// a range from the first token; with and without the listing. Codes past
// the table and name indexes outside the name table must print too.
TEST_F(Limits, EveryMessageCodeAtEveryTokenPosition) {
    const char source[] = "CREATE TABLE T (C INT);\nCREATE TABLE U\n\t(D INT)  ;\n";
    write("codes.sql", source);
    Token_ first{nullptr, (1u << 8) | 1, nullptr, 6, 202, 0};
    Token_ last{nullptr, (3u << 8) | 11, nullptr, 1, 0, 0};
    Token_ end{nullptr, 4u << 8, nullptr, 0, 534, 1};
    const Token_* positions[] = {&first, &last, &end};
    const short name_indexes[] = {0, 1, 7, 460, 832, -3, 9999};
    for (int listing = 0; listing <= 1; ++listing) {
        for (const Token_* at : positions) {
            for (int code = 0; code <= 18; ++code) {
                SCOPED_TRACE("code " + std::to_string(code) + " at " +
                             std::to_string(at->location >> 8) + (listing ? " listed" : ""));
                msgcnt = 0;
                for (short name : name_indexes) {
                    errmsg(0, static_cast<unsigned char>(code), name, at->location,
                           const_cast<Token_*>(at));
                    errmsg(0, static_cast<unsigned char>(code), name, first.location,
                           const_cast<Token_*>(at));
                }
                const int recorded = msgcnt;
                srcfile = fopen("codes.sql", "r");
                ASSERT_NE(srcfile, nullptr);
                list = static_cast<unsigned char>(listing);
                if (listing) lisfile = fopen("codes.lis", "w");
                errcnt = wngcnt = 0;
                ::testing::internal::CaptureStdout();
                prntmsg();
                std::string out = ::testing::internal::GetCapturedStdout();
                fclose(srcfile);
                srcfile = nullptr;
                if (lisfile != nullptr) fclose(lisfile);
                lisfile = nullptr;
                list = 0;
                EXPECT_EQ(msgcnt, recorded - 1);
                EXPECT_GT(errcnt, 0);
                EXPECT_LE(errcnt, recorded);
                EXPECT_EQ(hostile::printed_messages(out), errcnt);
                const char* prefix = code <= 11                ? "*** Syntax Error: "
                                     : code <= 15 || code == 17 ? "*** Lexical Error: "
                                                                : "*** Error: ";
                EXPECT_TRUE(hostile::contains(out, prefix)) << out;
            }
        }
    }
    msgcnt = 0;
}

}  // namespace
