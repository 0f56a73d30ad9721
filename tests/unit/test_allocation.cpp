// Allocation failure: for n = 1, 2, ... the n-th allocation of a run fails,
// whether it is one of the library's heap blocks (the hook of
// support/memory.h) or a C++ container's (operator new below, which counts
// against the same hook). Every run must end in one of three ways: the
// failure made no difference (the same output and calls as without it),
// the run printed "No more space", or a std::bad_alloc reached the host.
// After the host's clean-up nothing of the run is left.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include "actions/dispatch.h"
#include "support/memory.h"
#include "zebparse/workspace.h"
#include "test_hostile_harness.h"
#include "test_files.h"

// The test executable's operator new honours the library's failure hook, so
// that std::string and std::vector in the library fail in turn.
void* operator new(size_t bytes) {
    if (zp_allocation_fails()) throw std::bad_alloc();
    void* p = malloc(bytes != 0 ? bytes : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    if (zp_allocation_fails()) return nullptr;
    return malloc(bytes != 0 ? bytes : 1);
}
void* operator new[](size_t bytes, const std::nothrow_t& tag) noexcept {
    return operator new(bytes, tag);
}
// zp_free is free(); called through it, the compiler does not take the
// malloc() above and this free() for a mismatched new and free pair.
void operator delete(void* p) noexcept { zp_free(p); }
void operator delete[](void* p) noexcept { zp_free(p); }
void operator delete(void* p, size_t) noexcept { zp_free(p); }
void operator delete[](void* p, size_t) noexcept { zp_free(p); }

namespace {

using hostile::Outcome;

using test_files::read_file;

// Digests of what the host saw, kept without allocating: the population
// calls with their arguments, and the parser's shifts and reductions. (The
// recorder's text sink is not used: it formats its lines in a destructor,
// where a failed allocation cannot be reported.)
struct Digest {
    unsigned long long value = 1469598103934665603ull;
    long count = 0;
    void add(const void* bytes, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    bool operator==(const Digest& o) const { return value == o.value && count == o.count; }
};
Digest calls_seen, actions_seen;

// What the host reads of the workspace during initRDBTable: every shelf's
// entries and the stored texts.
void digest_workspace(Digest& d) {
    if (anchor == nullptr) return;
    SHELF_TAG* shelves[] = {anchor->tables,      anchor->keys,         anchor->columns,
                            anchor->constraints, anchor->ref_columns,  anchor->fp_constants,
                            anchor->distinct_types};
    for (SHELF_TAG* shelf : shelves) {
        if (shelf == nullptr) continue;
        int n = ShelfGetNumberOfNodes_(shelf);
        d.add(&n, sizeof n);
        d.add(ShelfPeekElement_(shelf, 0), static_cast<size_t>(n) * shelf->element_size);
    }
    if (anchor->strings != nullptr && name_table_cursor != nullptr)
        d.add(anchor->strings, static_cast<size_t>(name_table_cursor - anchor->strings));
}

void observe_call(const char* name, const ZebCallArg* args, int count, void*) {
    ++calls_seen.count;
    calls_seen.add(name, strlen(name));
    if (strcmp(name, "initRDBTable") == 0) digest_workspace(calls_seen);
    for (int i = 0; i < count; ++i) {
        calls_seen.add(&args[i].kind, 1);
        if (args[i].kind == 's')
            calls_seen.add(args[i].text, args[i].length);
        else
            calls_seen.add(&args[i].number, sizeof args[i].number);
    }
}

void observe_action(int rule, const Token_* token) {
    ++actions_seen.count;
    actions_seen.add(&rule, sizeof rule);
    if (token != nullptr && token->text != nullptr && token->length > 0)
        actions_seen.add(token->text, static_cast<size_t>(token->length));
}

struct Result {
    Outcome outcome;
    Digest calls;
    Digest actions;
    std::string listing;  // the listing file, with `list`
    bool injected = false;
    long allocations = 0;
};

struct Scenario {
    const char* name;
    std::string source;
    unsigned char lexing;
    unsigned char list;
};

class Allocation : public hostile::RunDir {
protected:
    // One run with the n-th allocation failing (LONG_MAX: counts, none fails). The hook is
    // armed only while entry() runs, so the test's own allocations never
    // count.
    Result run_failing(const Scenario& s, long n) {
        write("case.sql", s.source);
        remove("case.lis");
        lexing = s.lexing;
        list = s.list;
        errfnd = wngfnd = 0;
        // Parses start from the capacity the last one reached; from the
        // first one here, so that every run grows its stacks alike.
        zp_stack_capacity = ZP_STACK_STEP;
        calls_seen = Digest();
        actions_seen = Digest();
        zebhost_set_call_observer(observe_call, nullptr);
        zp_set_action_observer(observe_action);
        name_ = "case.sql";
        fn = &name_[0];
        Result r;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        zp_fail_allocation_after(n);
        try {
            entry();
        } catch (const ParserException& e) {
            r.outcome.severity = e.severity;
        } catch (const std::bad_alloc&) {
            r.outcome.severity = hostile::kBadAlloc;
        }
        r.injected = zp_allocation_failure_injected();
        r.allocations = zp_allocations_counted();
        zp_fail_allocation_after(0);
        if (r.outcome.severity != 0) cleanup_parser();
        fflush(stdout);
        r.outcome.out = ::testing::internal::GetCapturedStdout();
        r.outcome.err = ::testing::internal::GetCapturedStderr();
        zebhost_set_call_observer(nullptr, nullptr);
        zp_set_action_observer(nullptr);
        r.calls = calls_seen;
        r.actions = actions_seen;
        r.listing = read_file("case.lis");
        lexing = list = 0;
        return r;
    }

    void fail_each_allocation_in_turn(const Scenario& s) {
        SCOPED_TRACE(s.name);
        // The first run grows the buffers that the library keeps from run to
        // run; from then on every run allocates in the same sequence.
        run_failing(s, LONG_MAX);
        const Result baseline = run_failing(s, LONG_MAX);
        ASSERT_GT(baseline.allocations, 0);  // the hook counted, without failing
        ASSERT_FALSE(baseline.injected);
        int unchanged = 0, no_space = 0, bad_alloc = 0;
        for (long n = 1;; ++n) {
            Result r = run_failing(s, n);
            if (!r.injected) {
                EXPECT_EQ(r.outcome.out, baseline.outcome.out);
                EXPECT_EQ(r.allocations, baseline.allocations);
                EXPECT_EQ(n, baseline.allocations + 1);
                break;
            }
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                         std::to_string(baseline.allocations));
            const Outcome& o = r.outcome;
            if (o.severity == hostile::kBadAlloc) {
                ++bad_alloc;
            } else if (hostile::contains(o.out, "No more space")) {
                ++no_space;
                EXPECT_TRUE(o.severity == 0 || o.severity == 12 || o.severity == baseline.outcome.severity)
                    << o.severity;
            } else {
                // Absorbed: nothing may differ from the run without the failure.
                ++unchanged;
                EXPECT_EQ(o.severity, baseline.outcome.severity);
                EXPECT_EQ(o.out, baseline.outcome.out);
                EXPECT_TRUE(r.calls == baseline.calls);
                EXPECT_TRUE(r.actions == baseline.actions);
                EXPECT_EQ(r.listing, baseline.listing);
            }
            expect_released();
            if (HasFailure()) break;  // one failing allocation is enough to look at
        }
        RecordProperty("allocations", static_cast<int>(baseline.allocations));
        printf("%s: %ld allocations; %d absorbed, %d \"No more space\", %d bad_alloc\n", s.name,
               baseline.allocations, unchanged, no_space, bad_alloc);
    }
};

const char kDefinitions[] =
    "CREATE STOGROUP SG1 VOLUMES (V1, V2) VCAT CAT1;\n"
    "CREATE DATABASE DB1 STOGROUP SG1;\n"
    "CREATE TABLESPACE TS1 IN DB1 USING STOGROUP SG1 PRIQTY 100;\n"
    "CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2) WITH COMPARISONS;\n"
    "CREATE TABLE S.DEPT (DEPTNO CHAR(3) NOT NULL, NAME VARCHAR(36) NOT NULL WITH DEFAULT,\n"
    "  BUDGET S.MONEY, PRIMARY KEY (DEPTNO)) IN DB1.TS1;\n"
    "CREATE TABLE S.EMP (EMPNO CHAR(6) NOT NULL, DEPT CHAR(3), SALARY DECIMAL(9,2),\n"
    "  CONSTRAINT FK1 FOREIGN KEY (DEPT) REFERENCES S.DEPT ON DELETE SET NULL,\n"
    "  CHECK (SALARY > 0), UNIQUE (EMPNO)) IN DB1.TS1;\n"
    "CREATE UNIQUE INDEX S.XEMP ON S.EMP (EMPNO ASC);\n"
    "CREATE VIEW S.V AS SELECT EMPNO, SALARY FROM S.EMP WHERE SALARY > 100;\n"
    "CREATE ALIAS S.A FOR S.EMP;\n"
    "COMMENT ON TABLE S.EMP IS 'staff';\n"
    "LABEL ON COLUMN S.EMP.EMPNO IS 'number';\n"
    "SET CURRENT SQLID = 'ADMIN';\n";

TEST_F(Allocation, DefinitionsParsed) {
    fail_each_allocation_in_turn({"definitions", kDefinitions, 0, 0});
}

TEST_F(Allocation, DefinitionsParsedAndListed) {
    fail_each_allocation_in_turn({"definitions, listed", kDefinitions, 0, 1});
}

// A table past the shelves' first 50 entries and the string table's first
// 16384 bytes: the workspace grows both.
TEST_F(Allocation, WorkspaceGrowth) {
    std::string text = "CREATE TABLE S.WIDE (";
    for (int i = 1; i <= 120; ++i) {
        if (i > 1) text += ", ";
        text += "C" + std::to_string(i) + "_" + std::string(150, 'N') + " INTEGER NOT NULL";
    }
    text += ", PRIMARY KEY (C1_" + std::string(150, 'N') + "));\n";
    fail_each_allocation_in_turn({"workspace growth", text, 0, 0});
}

// The scanner's messages alone, printed and listed: ranges and single-token
// messages in the diagnostics pass.
TEST_F(Allocation, ScannerMessagesListed) {
    fail_each_allocation_in_turn(
        {"scanner messages", "CREATE TABLE T (C INT) ~;\n  12AB ~ ` 'unterminated\n", 1, 1});
}

// A source whose reading refills the buffer: longer than the first read.
TEST_F(Allocation, LongSourceScanned) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "CREATE TABLE T" + std::to_string(i) + " (C INT);\n";
    fail_each_allocation_in_turn({"long source", text, 1, 0});
}

// Syntax errors: the recovery's storage fails in turn as well.
TEST_F(Allocation, SyntaxErrorsRepaired) {
    fail_each_allocation_in_turn({"syntax errors",
                                  "CREATE TABLE T (C INT,, D CHAR(2) ;\n"
                                  "CREATE TABEL U (E INT);\nCREATE INDEX X ON T (C;\n",
                                  0, 1});
}

// An error, then nesting past the stacks' first capacity, then another
// error: the recovery keeps its scopes again after the stacks have grown.
TEST_F(Allocation, RepairsBeforeAndAfterTheStacksGrow) {
    fail_each_allocation_in_turn({"repairs around stack growth",
                                  "CREATE TABLE T (C INT,, D INT);\n"
                                  "CREATE VIEW V AS SELECT " + std::string(200, '(') + "1 +" +
                                      std::string(200, ')') + " FROM T;\n",
                                  0, 0});
}

}  // namespace
