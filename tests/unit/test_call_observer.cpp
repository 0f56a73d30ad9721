/* The recorder's call observer: each call once, with its arguments typed as
 * the component received them, alongside or instead of the text lines. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "actions/dispatch.h"
#include "tables/dialect.h"
#include "tables/tables.h"
#include "zebhost.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace {

using Pop = TarzebPopGenTool;

// Population calls, made directly or by parsing SQL text, reach a registered observer, and the
// tests compare what it recorded with what was expected. Most tests use observe(), which flattens
// a call into a Seen and appends it to the vector passed as context; the token test swaps in
// hold_ptkn() to watch pTkn instead. The observer, the text sink, the library binding and the
// parser's variables are global, so whatever a test sets has to be put back before the next parse
// or test. A context must outlive its registration, because the observer writes through that
// pointer.
struct Seen {
    std::string name;
    std::string args;  // kind:value, blank-separated
};

// Turns one call into text that can be compared as a whole: PopIndex_LinkColumn("A", 2) arrives as
// two arguments and becomes "s:A i:2". A call without arguments gives "", and an empty string
// argument still leaves its "s:".
void observe(const char* name, const ZebCallArg* args, int count, void* context) {
    Seen seen{name, ""};
    for (int i = 0; i < count; ++i) {
        if (i > 0) seen.args += ' ';
        seen.args += args[i].kind;
        seen.args += ':';
        // The kind decides which member is read: text and length for 's', number for the rest. The
        // string is built from its length, so a NUL inside it does not cut it short.
        if (args[i].kind == 's')
            seen.args += std::string(args[i].text, args[i].length);
        else
            seen.args += std::to_string(args[i].number);
    }
    // The cast is unchecked, so observe() must be registered with the address of a
    // std::vector<Seen>, except where no call is going to reach it.
    static_cast<std::vector<Seen>*>(context)->push_back(seen);
}

// Registers observe() before each test body and removes it afterwards. Without the removal the
// global registration would keep pointing at seen_ after the fixture is destroyed, and the next
// call would write into a dead vector.
class CallObserverTest : public ::testing::Test {
protected:
    void SetUp() override { zebhost_set_call_observer(observe, &seen_); }
    void TearDown() override {
        zebhost_set_call_observer(nullptr, nullptr);
        zebhost_set_call_sink(nullptr);
    }
    // Registered by address. Growth is harmless, because the vector object stays where it is while
    // its elements move, but a reference to an element does not survive a further call.
    std::vector<Seen> seen_;
};

// The expected args are a std::string and not a const char*, because one row holds a NUL byte that
// a C string would end at.
struct Row {
    const char* name;
    std::function<void()> call;
    std::string args;
};

TEST_F(CallObserverTest, ArgumentsKeepTheirKinds) {
    // Each row makes one call directly, without a parse. 4294967295u has to come back as
    // "u:4294967295" and not as -1, which shows that unsigned values keep their range. The last
    // row's expected length of 5 counts 's', ':', 'A', the NUL and the byte 0x83.
    const Row rows[] = {
        {"PopTS_Create", [] { Pop::PopTS_Create(); }, ""},
        {"PopIndex_LinkColumn", [] { Pop::PopIndex_LinkColumn("A", 2); }, "s:A i:2"},
        {"PopTS_SetLockmax", [] { Pop::PopTS_SetLockmax(LOCKMAX_NUMBER, -1); }, "i:2 i:-1"},
        {"PopBlock_SetName", [] { Pop::PopBlock_SetName("SG", 1u); }, "s:SG u:1"},
        {"PopTS_SetNumparts", [] { Pop::PopTS_SetNumparts(4294967295u); }, "u:4294967295"},
        // A character is its byte value, never a negative char.
        {"PopDB_SetCCSID", [] { Pop::PopDB_SetCCSID('\xFF'); }, "c:255"},
        {"setTablespaceCL", [] { Pop::setTablespaceCL("TS", "", 1); }, "s:TS s: i:1"},
        // Strings arrive as bytes, embedded NUL included.
        {"Pop_SetSqlid", [] { Pop::Pop_SetSqlid(std::string("A\0\x83", 3)); },
         std::string("s:A\0\x83", 5)},
    };
    for (const Row& row : rows) {
        seen_.clear();
        row.call();
        // Fatal, because the lines below index seen_[0]; it also catches a call that is reported
        // twice.
        ASSERT_EQ(seen_.size(), 1u) << row.name;
        EXPECT_EQ(seen_[0].name, row.name);
        EXPECT_EQ(seen_[0].args, row.args) << row.name;
    }
}

TEST_F(CallObserverTest, TextLinesGoOnBesideTheObserver) {
    char* buffer = nullptr;
    size_t size = 0;
    // The stream stores its final address and length in buffer and size when it is flushed or
    // closed, so both are read only after fclose().
    FILE* stream = open_memstream(&buffer, &size);
    ASSERT_NE(stream, nullptr);
    zebhost_set_call_sink(stream);
    Pop::PopIndex_SetName("Q", "IX");
    // The sink is taken away before the stream is closed, so that no later call can write to a
    // closed FILE.
    zebhost_set_call_sink(nullptr);
    std::fclose(stream);
    std::string text(buffer, size);
    // The memory behind open_memstream() belongs to the caller once the stream is closed; text
    // already holds its own copy.
    std::free(buffer);
    EXPECT_EQ(text, "PopIndex_SetName(\"Q\", \"IX\")\n");
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].args, "s:Q s:IX");
}

// Parses text with whatever the recorder is bound to, as entry() does.
void parse_as_bound(const std::string& text) {
    FILE* source = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), source);
    // A stream that has just been written must be repositioned before it is read, and the parser
    // has to start at the first byte.
    std::rewind(source);
    // The parser takes its input from this global, so it is set before initlex() and cleared again
    // once the file is closed.
    srcfile = source;
    msgcnt = 0;
    initlex();
    parser();
    exitlex();
    std::fclose(source);
    srcfile = nullptr;
    DestroyAnchor();
    ResetTableGlobals();
}

// The index waits for its table through ProcessingIndex, which the recorder
// can set only when bound: setting the observer binds it.
TEST_F(CallObserverTest, SettingTheObserverBindsTheLinkedLibrary) {
    // SetUp() has already registered an observer, so both it and the binding are removed first.
    // Otherwise the registration below would not be what binds the library.
    zebhost_set_call_observer(nullptr, nullptr);
    zebhost_bind_library(nullptr);
    zebhost_set_call_observer(observe, &seen_);
    parse_as_bound("CREATE INDEX Q.IX ON Q.T (A);\n");
    // This global outlives the parse, so it is put back to zero for whatever parses next.
    ProcessingIndex = 0;
    std::vector<std::string> names;
    for (const Seen& s : seen_) names.push_back(s.name + "(" + s.args + ")");
    EXPECT_EQ(names, (std::vector<std::string>{
                         "PopIndex_Create()", "PopIndex_SetName(s:Q s:IX)",
                         "PopIndex_LinkTable(s:Q s:T)", "PopIndex_LinkColumn(s:A i:0)",
                         "PopIndex_SetInfo()"}));
}

// The codes popgen.h names are the values the library passes: each clause
// below makes the call named with the constant given.
TEST_F(CallObserverTest, NamedCodesAreTheValuesPassed) {
    // The expected arguments are built from the constants themselves, so a constant that drifts
    // from what the library passes fails its row. In the two limit value rows both 'X' and 7
    // arrive as strings, the former without its quotes; the number after them tells the two apart.
    const struct {
        const char* clause;
        const char* call;
        std::string args;
    } rows[] = {
        {"CREATE DATABASE D ROSHARE OWNER;", "PopDB_SetROShare",
         "c:" + std::to_string(ROSHARE_OWNER)},
        {"CREATE DATABASE D ROSHARE READ;", "PopDB_SetROShare",
         "c:" + std::to_string(ROSHARE_READ)},
        {"CREATE DATABASE D CCSID ASCII;", "PopDB_SetCCSID", "c:" + std::to_string(CCSID_ASCII)},
        {"CREATE DATABASE D CCSID ebcdic;", "PopDB_SetCCSID",
         "c:" + std::to_string(CCSID_EBCDIC_LOWER)},
        {"CREATE TABLESPACE S IN D CCSID EBCDIC;", "PopTS_SetCCSID",
         "c:" + std::to_string(CCSID_EBCDIC)},
        {"CREATE TABLESPACE S USING VCAT C;", "PopBlock_SetName",
         "s:C u:" + std::to_string(BLOCK_NAME_VCAT)},
        {"CREATE TABLESPACE S USING STOGROUP G;", "PopBlock_SetName",
         "s:G u:" + std::to_string(BLOCK_NAME_STOGROUP)},
        {"CREATE TABLESPACE S IN D CLOSE YES;", "PopTS_SetCloseFlag",
         "i:" + std::to_string(POP_FLAG_YES)},
        {"CREATE TABLESPACE S IN D COMPRESS NO;", "PopTS_SetCompressFlag",
         "i:" + std::to_string(POP_FLAG_NO)},
        {"CREATE UNIQUE WHERE NOT NULL INDEX I ON T (A);", "PopIndex_SetWhereNotNull",
         "i:" + std::to_string(POP_FLAG_YES)},
        {"CREATE INDEX I ON T (A);", "PopIndex_LinkColumn",
         "s:A i:" + std::to_string(INDEX_COLUMN_UNORDERED)},
        {"CREATE INDEX I ON T (A ASC);", "PopIndex_LinkColumn",
         "s:A i:" + std::to_string(INDEX_COLUMN_ASC)},
        {"CREATE INDEX I ON T (A DESC);", "PopIndex_LinkColumn",
         "s:A i:" + std::to_string(INDEX_COLUMN_DESC)},
        {"CREATE INDEX I ON T (A) PIECESIZE 4 K;", "PopIndex_SetPieceType",
         "c:" + std::to_string(PIECESIZE_K)},
        {"CREATE INDEX I ON T (A) PIECESIZE 4 M;", "PopIndex_SetPieceType",
         "c:" + std::to_string(PIECESIZE_M)},
        {"CREATE INDEX I ON T (A) PIECESIZE 4 G;", "PopIndex_SetPieceType",
         "c:" + std::to_string(PIECESIZE_G)},
        {"CREATE INDEX I ON T (A) CLUSTER (PART 1 VALUES ('X'));", "PopIndexPart_SetValue",
         "s:X i:" + std::to_string(LIMIT_VALUE_STRING)},
        {"CREATE INDEX I ON T (A) CLUSTER (PART 1 VALUES (7));", "PopIndexPart_SetValue",
         "s:7 i:" + std::to_string(LIMIT_VALUE_OTHER)},
        {"CREATE VIEW V AS SELECT A FROM T WITH CHECK OPTION;", "SetViewChkOpt",
         "c:" + std::to_string(VIEW_CHECK_LOCAL)},
        {"CREATE VIEW V AS SELECT A FROM T WITH CASCADED CHECK OPTION;", "SetViewChkOpt",
         "c:" + std::to_string(VIEW_CHECK_CASCADED)},
        {"CREATE ALIAS A FOR T;", "SetAliasFlag", "c:" + std::to_string(ALT_NAME_ALIAS)},
        {"CREATE SYNONYM S FOR T;", "SetAliasFlag", "c:" + std::to_string(ALT_NAME_SYNONYM)},
        {"LABEL ON TABLE T IS 'x';", "setTableCL",
         "s:T s: s:x i:" + std::to_string(DESCRIPTION_LABEL)},
        {"COMMENT ON TABLE T IS 'x';", "setTableCL",
         "s:T s: s:x i:" + std::to_string(DESCRIPTION_COMMENT)},
    };
    for (const auto& row : rows) {
        seen_.clear();
        parse_as_bound(std::string(row.clause) + "\n");
        ProcessingIndex = 0;
        TarzebPopGenTool::ProcessingAltName = 0;
        // A statement makes several calls; the last one with the wanted name counts. If there is
        // none, found stays empty and the row fails, since no row expects empty arguments.
        std::string found;
        for (const Seen& s : seen_)
            if (s.name == row.call) found = s.args;
        EXPECT_EQ(found, row.args) << row.clause;
    }
}

// A host may keep pTkn from any population call: the token it points to
// stays as it was until the parse ends, however many tokens come after.
struct HeldToken {
    // held is the library's own pointer, and as_seen a copy of the record at that moment. That
    // copy shares the text pointer, so the characters are copied separately into text; otherwise a
    // change to them would go unnoticed.
    const Token_* held;
    Token_ as_seen;
    std::string text;
};

// On each call, first compares the tokens kept so far with their copies, then keeps the current
// one. A failed ASSERT leaves only this function, so the parse goes on and later calls are still
// checked.
void hold_ptkn(const char* call, const ZebCallArg*, int, void* context) {
    auto* held = static_cast<std::vector<HeldToken>*>(context);
    // A token that waits in its slot's record would get a copy here.
    ASSERT_EQ(zp_lasting_token(pTkn), pTkn) << call;
    for (const HeldToken& h : *held) {
        ASSERT_EQ(h.held->location, h.as_seen.location) << call;
        ASSERT_EQ(h.held->kind, h.as_seen.kind);
        ASSERT_EQ(h.held->length, h.as_seen.length);
        ASSERT_EQ(std::string(h.held->text, h.held->length), h.text);
    }
    // Tokens without text are skipped, as a std::string cannot be built from a null pointer.
    if (pTkn != nullptr && pTkn->text != nullptr)
        held->push_back({pTkn, *pTkn, std::string(pTkn->text, pTkn->length)});
}

// Uses a new list for each parse, because the tokens are promised only until the parse ends and
// old pointers must not be compared in the next one. The observer is removed before held goes out
// of scope, and the dialect goes back to base.
void parse_holding_ptkn(const std::string& text, bool current_dialect) {
    std::vector<HeldToken> held;
    zebhost_set_call_observer(hold_ptkn, &held);
    zp_select_dialect(current_dialect ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
    parse_as_bound(text);
    zp_select_dialect(ZEB_DIALECT_BASE);
    ProcessingIndex = 0;
    TarzebPopGenTool::ProcessingAltName = 0;
    zebhost_set_call_observer(nullptr, nullptr);
}

// The 300 rounds of four statements give names that differ by their number, so a token record
// reused for a later token would show other text than its copy.
TEST_F(CallObserverTest, PtknOfEveryCallLastsUntilTheParseEnds) {
    std::string source;
    for (int i = 0; i < 300; ++i) {
        std::string n = std::to_string(i);
        source += "CREATE TABLESPACE S" + n + " IN D" + n + " USING STOGROUP G" + n + ";\n" +
                  "CREATE INDEX X" + n + " ON T" + n + " (A" + n + " DESC) BUFFERPOOL B" + n +
                  ";\nCOMMENT ON TABLE T" + n + " IS 'c" + n + "';\n" +
                  "CREATE TABLE T" + n + " (A" + n + " INT NOT NULL, PRIMARY KEY (A" + n + "));\n";
    }
    parse_holding_ptkn(source, false);
    // Every call the examples and the golden cases make, in either dialect.
    std::vector<std::string> files;
    for (const char* dir : {"/examples", "/tests/golden", "/tests/dialect"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(ZEB_SOURCE_DIR) + dir))
            if (entry.path().extension() == ".sql") files.push_back(entry.path().string());
    // Without a lower bound a wrong directory or an empty tree would let the loop below pass
    // without parsing anything.
    ASSERT_GT(files.size(), 50u);
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (bool current : {false, true}) {
            SCOPED_TRACE(file + (current ? " (current dialect)" : ""));
            parse_holding_ptkn(text, current);
        }
    }
}

// A plain TEST, so no fixture registers an observer first. The statements run in a child process,
// so the binding they remove is still there for the tests that follow in this one.
TEST(CallObserverDeathTest, WatchingWithoutABindingStopsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            zebhost_bind_library(nullptr);
            zebhost_set_call_observer_of(nullptr, observe, nullptr);
        },
        "a call observer without a library binding");
    EXPECT_DEATH(
        {
            zebhost_bind_library(nullptr);
            zebhost_set_call_sink_of(nullptr, stderr);
        },
        "a call sink without a library binding");
}

// Undoes the registration made by SetUp() and then makes a call, which must leave no record.
TEST_F(CallObserverTest, NoObserverNoCalls) {
    zebhost_set_call_observer(nullptr, nullptr);
    Pop::PopTS_Create();
    EXPECT_TRUE(seen_.empty());
}

}  // namespace
