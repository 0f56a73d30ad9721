/* Storage groups, databases, table spaces and storage blocks: the calls each
 * statement makes, step by step in the order the parser reduces its rules. */
#include <climits>

#include "actions/population_actions.h"
#include "test_population_harness.h"

using namespace poptest;

namespace {

// Feeds hand-written rule reductions to the parser actions and checks the populate calls they
// make, then tests the two number readers on bare tokens. A case pairs its reduction steps with
// the exact calls expected, and the tables need no SQL text because the operands are built
// directly. Inner phrases reduce before the phrase that holds them, so the PopBlock setters come
// ahead of the PopTS_SetBlock or PopTS_LinkPartition that follows them. PopTS_Create likewise
// closes a table space, whereas PopSG_Create and PopDB_Create open their statements. Steps within
// a case run as one sequence, so their order matters as much as their operands.
const Case kCases[] = {
    {"StogroupWithVolumesVcatAndPassword",
     {R(1257, {kw("CREATE"), kw("STOGROUP"), id("SG1")}),
      R(1260, {id("VOL1")}),
      R(1261, {str("VOL2")}),
      R(1255, {kw("VCAT"), id("CAT1")}),
      R(1262, {kw("PASSWORD"), id("PW1")})},
     {"PopSG_Create(\"SG1\")", "PopSG_LinkVolume(\"VOL1\")",
      "PopSG_LinkVolume(\"\\\"VOL2\\\"\")", "PopSG_LinkVCAT(\"CAT1\")",
      "PopSG_SetPassword(\"PW1\")"}},
    {"StogroupCatalogWrittenAsNumberStaysText",
     {R(1257, {kw("CREATE"), kw("STOGROUP"), id("\"sg 2\"")}),
      R(1261, {str("")}),
      R(1256, {kw("VCAT"), num("0123")})},
     {"PopSG_Create(\"\\\"sg 2\\\"\")", "PopSG_LinkVolume(\"\\\"\\\"\")",
      "PopSG_LinkVCAT(\"0123\")"}},
    {"DatabaseElementsInSourceOrder",
     {R(1265, {kw("CREATE"), kw("DATABASE"), id("DB1")}),
      R(1268, {kw("BUFFERPOOL"), id("BP1")}),
      R(1269, {kw("ROSHARE"), kw("OWNER")}),
      R(1273, {kw("STOGROUP"), id("SG1")}),
      R(1274, {kw("CCSID"), kw("ebcdic")}),
      R(1270, {kw("ROSHARE"), kw("READ")}),
      R(1270, {kw("ROSHARE"), kw("READ")})},
     {"PopDB_Create(\"DB1\")", "PopDB_LinkBufpool(\"BP1\")", "PopDB_SetROShare('O')",
      "PopDB_LinkStogroup(\"SG1\")", "PopDB_SetCCSID('e')", "PopDB_SetROShare('R')",
      "PopDB_SetROShare('R')"}},
    {"WorkFileDatabases",
     {R(1265, {kw("CREATE"), kw("DATABASE"), id("W1")}),
      R(1271, {kw("AS"), kw("WORKFILE")}),
      R(1265, {kw("CREATE"), kw("DATABASE"), id("W2")}),
      R(1272, {kw("AS"), kw("WORKFILE"), kw("FOR"), id("M1")}),
      R(1274, {kw("CCSID"), kw("ASCII")})},
     {"PopDB_Create(\"W1\")", "PopDB_SetWorkFile(\"\")", "PopDB_Create(\"W2\")",
      "PopDB_SetWorkFile(\"M1\")", "PopDB_SetCCSID('A')"}},
    // CREATE LARGE TABLESPACE TS1 IN DB1
    //   USING STOGROUP SG1 PRIQTY 0010 SECQTY 20 ERASE NO FREEPAGE 5 PCTFREE 10
    //   GBPCACHE CHANGED
    //   NUMPARTS 4 (PART 1 USING VCAT CAT1 COMPRESS YES, PART 2 FREEPAGE 3 COMPRESS NO)
    //   LOCKSIZE ROW LOCKMAX SYSTEM BUFFERPOOL BP2 CLOSE NO DSETPASS PW COMPRESS YES
    //   CCSID ASCII LOCKPART YES MAXROWS 255;
    {"MainframeTablespaceWithBlockPartitionsAndOptions",
     {R(1407, {kw("LARGE")}),
      R(1215, {kw("CREATE"), kw("LARGE"), kw("TABLESPACE"), id("TS1")}),
      R(1217, {kw("IN"), id("DB1")}),
      R(1351, {kw("PRIQTY"), num("0010")}),
      R(1352, {kw("SECQTY"), num("20")}),
      R(1354, {kw("ERASE"), kw("NO")}),
      R(1347, {kw("STOGROUP"), id("SG1"), kw("PRIQTY")}),
      R(1340, {kw("FREEPAGE"), num("5")}),
      R(1341, {kw("PCTFREE"), num("10")}),
      R(1343, {kw("CHANGED")}),
      R(1214, {kw("USING")}),
      R(1345, {kw("VCAT"), id("CAT1")}),
      R(1251, {kw("COMPRESS"), kw("YES")}),
      R(1245, {kw("PART"), num("1"), kw("USING")}),
      R(1340, {kw("FREEPAGE"), num("3")}),
      R(1250, {kw("COMPRESS"), kw("NO")}),
      R(1245, {kw("PART"), num("2"), kw("FREEPAGE")}),
      R(1220, {kw("NUMPARTS"), num("4"), kw("("), kw("PART"), kw(")")}),
      R(1228, {kw("LOCKSIZE"), kw("ROW")}),
      R(1231, {kw("LOCKMAX"), kw("SYSTEM")}),
      R(1233, {kw("BUFFERPOOL"), id("BP2")}),
      R(1235, {kw("CLOSE"), kw("NO")}),
      R(1236, {kw("DSETPASS"), id("PW")}),
      R(1238, {kw("COMPRESS"), kw("YES")}),
      R(1239, {kw("CCSID"), kw("ASCII")}),
      R(1241, {kw("LOCKPART"), kw("YES")}),
      R(1242, {kw("MAXROWS"), num("255")}),
      R(1212, {kw("CREATE"), kw("IN"), kw("USING"), kw("NUMPARTS"), kw("LOCKSIZE")})},
     {"PopTS_SetType(5)", "PopTS_SetName(\"TS1\")", "PopTS_LinkDB(\"DB1\")",
      "PopBlock_SetPriqty(10)", "PopBlock_SetSecqty(20)", "PopBlock_SetEraseFlag(0)",
      "PopBlock_SetName(\"SG1\", 1)", "PopBlock_SetFreepage(5)", "PopBlock_SetPctfree(10)",
      "PopBlock_SetGBPcache(2)", "PopTS_SetBlock()", "PopBlock_SetName(\"CAT1\", 0)",
      "PopTSPart_SetCompressFlag(1)", "PopTS_LinkPartition(1)", "PopBlock_SetFreepage(3)",
      "PopTSPart_SetCompressFlag(0)", "PopTS_LinkPartition(2)", "PopTS_SetNumparts(4)",
      "PopTS_SetLocksize(3)", "PopTS_SetLockmax(1, 0)", "PopTS_LinkBufpool(\"BP2\")",
      "PopTS_SetCloseFlag(0)", "PopTS_SetDsetpass(\"PW\")", "PopTS_SetCompressFlag(1)",
      "PopTS_SetCCSID('A')", "PopTS_SetLockpartFlag(1)", "PopTS_SetMaxRows(255)",
      "PopTS_Create()"}},
    // CREATE TABLESPACE TS2 SEGSIZE 4 LOCKMAX 0: no type, no IN, no storage.
    {"BareTablespaceGetsNoDefaults",
     {R(1215, {kw("CREATE"), kw("TABLESPACE"), kw("TABLESPACE"), id("TS2")}),
      R(1221, {kw("SEGSIZE"), num("4")}),
      R(1232, {kw("LOCKMAX"), num("0")}),
      R(1212, {kw("CREATE"), kw("SEGSIZE"), kw("SEGSIZE"), kw("SEGSIZE"), kw("LOCKMAX")})},
     {"PopTS_SetName(\"TS2\")", "PopTS_SetSegsize(4)", "PopTS_SetLockmax(2, 0)",
      "PopTS_Create()"}},
    {"EveryLockSizeAndFlagValue",
     {R(1219, {kw("NUMPARTS"), num("8")}),
      R(1226, {kw("LOCKSIZE"), kw("ANY")}), R(1227, {kw("LOCKSIZE"), kw("PAGE")}),
      R(1229, {kw("LOCKSIZE"), kw("TABLESPACE")}), R(1230, {kw("LOCKSIZE"), kw("TABLE")}),
      R(1234, {kw("CLOSE"), kw("YES")}), R(1237, {kw("COMPRESS"), kw("NO")}),
      R(1240, {kw("LOCKPART"), kw("NO")}), R(1353, {kw("ERASE"), kw("YES")}),
      R(1344, {kw("ALL")}), R(1346, {kw("VCAT"), num("123")}),
      R(1348, {kw("STOGROUP"), id("SG2")})},
     {"PopTS_SetNumparts(8)", "PopTS_SetLocksize(1)", "PopTS_SetLocksize(2)",
      "PopTS_SetLocksize(4)", "PopTS_SetLocksize(5)", "PopTS_SetCloseFlag(1)",
      "PopTS_SetCompressFlag(0)", "PopTS_SetLockpartFlag(0)", "PopBlock_SetEraseFlag(1)",
      "PopBlock_SetGBPcache(1)", "PopBlock_SetName(\"123\", 0)",
      "PopBlock_SetName(\"SG2\", 1)"}},
    // CREATE REGULAR TABLESPACE T3 MANAGED BY SYSTEM USING ('/d1') and the
    // other workstation forms.
    {"WorkstationTablespaces",
     {R(1409, {kw("REGULAR")}),
      R(1215, {kw("CREATE"), kw("REGULAR"), kw("TABLESPACE"), id("T3")}),
      R(1415, {kw("MANAGED"), kw("BY"), kw("SYSTEM"), kw("USING"), kw("("), str("/d1"),
               kw(")")}),
      R(1405, {kw("CREATE"), kw("MANAGED")}),
      R(1410, {kw("TEMPORARY")}),
      R(1215, {kw("CREATE"), kw("TEMPORARY"), kw("TABLESPACE"), id("T4")}),
      R(1414, {kw("MANAGED"), kw("BY"), kw("SYSTEM")}),
      R(1405, {kw("CREATE"), kw("MANAGED")}),
      R(1408, {kw("LONG")}),
      R(1215, {kw("CREATE"), kw("LONG"), kw("TABLESPACE"), id("T5")}),
      R(1417, {kw("MANAGED"), kw("BY"), kw("DATABASE"), kw("USING"), kw("("), kw("FILE"),
               kw(")")}),
      R(1405, {kw("CREATE"), kw("MANAGED")}),
      R(1215, {kw("CREATE"), kw("MANAGED"), kw("TABLESPACE"), id("T6")}),
      R(1416, {kw("MANAGED"), kw("BY"), kw("DATABASE")}),
      R(1405, {kw("CREATE"), kw("MANAGED")})},
     {"PopTS_SetType(0)", "PopTS_SetName(\"T3\")", "PopTS_SetManager(3)", "PopTS_Create()",
      "PopTS_SetType(2)", "PopTS_SetName(\"T4\")", "PopTS_SetManager(3)", "PopTS_Create()",
      "PopTS_SetType(1)", "PopTS_SetName(\"T5\")", "PopTS_SetManager(4)", "PopTS_Create()",
      "PopTS_SetName(\"T6\")", "PopTS_SetManager(4)", "PopTS_Create()"}},
    // Integers beyond 32 bits pass the parameter type's largest value.
    {"OversizedIntegersSaturate",
     {R(1351, {kw("PRIQTY"), num("4294967295")}),
      R(1352, {kw("SECQTY"), num("4294967296")}),
      R(1242, {kw("MAXROWS"), num("99999999999999999999999")}),
      R(1232, {kw("LOCKMAX"), num("2147483648")}),
      R(1232, {kw("LOCKMAX"), num("2147483647")}),
      R(1219, {kw("NUMPARTS"), num("2147483648")})},
     {"PopBlock_SetPriqty(4294967295)", "PopBlock_SetSecqty(4294967295)",
      "PopTS_SetMaxRows(4294967295)", "PopTS_SetLockmax(2, 2147483647)",
      "PopTS_SetLockmax(2, 2147483647)", "PopTS_SetNumparts(2147483648)"}},
};

// Adds nothing to its base, but googletest ties parameters to the fixture type, so a type of its
// own keeps these cases apart from those of other suites built on PopulationCases.
class StorageTest : public PopulationCases {};

// The calls, in the order the rules are reduced.
TEST_P(StorageTest, Calls) {
    // A case may hold several statements in a row. WorkstationTablespaces runs four: T5 is given
    // type 1, then T6 is created without a type keyword and must produce no PopTS_SetType call,
    // which shows that the earlier type is not sent again.
    run(GetParam().steps);
    // Compares the whole list, so an extra, missing or reordered call fails, not just a wrong
    // argument. BareTablespaceGetsNoDefaults depends on this: it passes because no type, database
    // or block call appears. In this table each step yields exactly one call, so the position of
    // the first mismatch is also the position of the step behind it.
    EXPECT_EQ(calls(), GetParam().calls);
}

// The generated names become part of the test names, so case names must be unique and made of
// letters and digits; googletest rejects duplicates and names with spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Statements, StorageTest, ::testing::ValuesIn(kCases), case_name);

// Holds both expected results for one text because the two readers part ways above INT_MAX:
// 2147483648 is cut to 2147483647 as an int but kept as it is when unsigned. The same split shows
// in OversizedIntegersSaturate, where LOCKMAX is clamped and NUMPARTS is not.
struct CountCase {
    // The token's characters alone, without the extra digit the test appends. It may be empty, and
    // its length must fit in a short.
    const char* text;
    // Stays at INT_MAX for larger values, so it never turns negative.
    int as_int;
    // Exact up to 4294967295 and UINT_MAX beyond it, so that result alone does not tell a true
    // value from a saturated one.
    unsigned as_unsigned;
};

// The reader takes the leading digits only and never wraps.
const CountCase kCounts[] = {
    {"0", 0, 0u},
    {"0010", 10, 10u},
    {"", 0, 0u},
    {"K", 0, 0u},
    {"64K", 64, 64u},
    {"12 34", 12, 12u},
    {"2147483647", INT_MAX, 2147483647u},
    {"2147483648", INT_MAX, 2147483648u},
    {"4294967295", INT_MAX, UINT_MAX},
    {"4294967296", INT_MAX, UINT_MAX},
    {"000000000000000000000000000042", 42, 42u},
    {"18446744073709551616", INT_MAX, UINT_MAX},
};

// Needs no fixture: the readers are called directly on local tokens and their return values
// checked, with no recorded calls involved.
TEST(PopulationCount, ReadsLeadingDigitsAndSaturates) {
    for (const CountCase& c : kCounts) {
        // Catches a reader that ignores the token length and runs on to the next non-digit: "0010"
        // would give 109 instead of 10, and the empty text 9 instead of 0. The copy also supplies
        // the writable characters that the token's pointer needs.
        std::string text = std::string(c.text) + "9";  // a digit beyond the token
        Token_ token{};
        // The token only points into the string, so the string must stay alive and unchanged until
        // both readers have run.
        token.text = &text[0];
        // Leaves out the appended 9, so the empty text becomes a token of length 0 with a valid
        // pointer.
        token.length = static_cast<short>(text.size() - 1);
        EXPECT_EQ(zp_count_as_int(&token), c.as_int) << '"' << c.text << '"';
        EXPECT_EQ(zp_count_as_unsigned(&token), c.as_unsigned) << '"' << c.text << '"';
    }
    // A missing operand reads as 0, the same as an empty token or a written 0, so callers cannot
    // tell these apart by the result.
    EXPECT_EQ(zp_count_as_int(nullptr), 0);
    EXPECT_EQ(zp_count_as_unsigned(nullptr), 0u);
}

}  // namespace
