/* CREATE INDEX and the index name rule: the calls in reduction order, and the
 * hand-off through ProcessingIndex that links an index to its table. */
#include "test_population_harness.h"

using namespace poptest;

namespace {

const short kMinusSign = 15;

const Case kCases[] = {
    // CREATE TYPE 2 UNIQUE INDEX X.I ON Y.T (A DESC, B)
    {"TypedUniqueIndex",
     {R(1390, {kw("TYPE"), num("2")}),
      R(1392, {kw("UNIQUE"), kw("INDEX")}),
      N("X.I"), R(42, {id("X")}),
      N("Y.T"), R(39, {id("Y")}),
      R(1398, {id("A"), kw("DESC")}),
      R(1396, {id("B")}),
      R(1332, {kw("CREATE"), kw("("), id("A"), kw(")")})},
     {"PopIndex_SetIndexType(\"2\")", "PopIndex_Create()", "PopIndex_SetUnique()",
      "PopIndex_SetWhereNotNull(0)", "PopIndex_SetName(\"X\", \"I\")",
      "PopIndex_LinkTable(\"Y\", \"T\")", "PopIndex_LinkColumn(\"A\", 2)",
      "PopIndex_LinkColumn(\"B\", 0)", "PopIndex_SetInfo()"}},
    // CREATE UNIQUE WHERE NOT NULL INDEX IX2 ON T2 (C1 ASC)
    //   USING VCAT CAT1 FREEPAGE 0
    //   CLUSTER (PART 1 VALUES ('A', 10) USING STOGROUP SG1 PRIQTY 12,
    //            PART 2 VALUES (-5) PCTFREE 5)
    //   SUBPAGES 4 BUFFERPOOL BP0 CLOSE YES DSETPASS PW DEFER NO PIECESIZE 2 G
    {"IndexWithBlockPartitionsAndSystemClauses",
     {R(1393, {kw("UNIQUE"), kw("WHERE"), kw("NOT"), kw("NULL"), kw("INDEX")}),
      N("IX2"), R(42, {id("IX2")}),
      N("T2"), R(39, {id("T2")}),
      R(1397, {id("C1"), kw("ASC")}),
      R(1345, {kw("VCAT"), id("CAT1")}),
      R(1340, {kw("FREEPAGE"), num("0")}),
      R(1334, {kw("USING")}),
      R(1363, {str("A")}),
      R(1364, {str("A"), kw(","), num("10")}),
      R(1351, {kw("PRIQTY"), num("12")}),
      R(1347, {kw("STOGROUP"), id("SG1"), kw("PRIQTY")}),
      R(1361, {kw("PART"), num("1"), kw("VALUES"), kw("USING")}),
      R(1363, {Operand{kMinusSign, "-"}}),
      R(1341, {kw("PCTFREE"), num("5")}),
      R(1361, {kw("PART"), num("2"), kw("VALUES"), kw("PCTFREE")}),
      R(1356, {kw("CLUSTER"), kw("(")}),
      R(1375, {kw("SUBPAGES"), num("4")}),
      R(1377, {id("BP0")}),
      R(1378, {kw("CLOSE"), kw("YES")}),
      R(1380, {kw("DSETPASS"), id("PW")}),
      R(1383, {kw("DEFER"), kw("NO")}),
      R(1387, {kw("G")}),
      R(1384, {kw("PIECESIZE"), num("2"), kw("G")}),
      R(1332, {kw("CREATE"), kw("("), id("C1"), kw(")"), kw("USING"), kw("CLUSTER"),
               kw("SUBPAGES")})},
     {"PopIndex_Create()", "PopIndex_SetUnique()", "PopIndex_SetWhereNotNull(1)",
      "PopIndex_SetName(\"\", \"IX2\")", "PopIndex_LinkTable(\"\", \"T2\")",
      "PopIndex_LinkColumn(\"C1\", 1)", "PopBlock_SetName(\"CAT1\", 0)",
      "PopBlock_SetFreepage(0)", "PopIndex_SetBlock()", "PopIndexPart_SetValue(\"A\", 1)",
      "PopIndexPart_SetValue(\"10\", 0)", "PopBlock_SetPriqty(12)",
      "PopBlock_SetName(\"SG1\", 1)", "PopIndex_LinkPartition(1)",
      "PopIndexPart_SetValue(\"-\", 0)", "PopBlock_SetPctfree(5)", "PopIndex_LinkPartition(2)",
      "PopIndex_SetClusterFlag()", "PopIndex_SetSubpages(4)", "PopIndex_LinkBufpool(\"BP0\")",
      "PopIndex_SetCloseFlag(1)", "PopIndex_SetDsetpass(\"PW\")", "PopIndex_SetDeferFlag(0)",
      "PopIndex_SetPieceType('G')", "PopIndex_SetPiecesize(2)", "PopIndex_SetInfo()"}},
    // CREATE INDEX I ON T (A) CLUSTER DEFER YES CLOSE NO PIECESIZE 512 K,
    // then PIECESIZE 4 M on another.
    {"PlainIndexClusterWithoutPartitions",
     {R(1391, {kw("INDEX")}),
      N("I"), R(42, {id("I")}),
      N("T"), R(39, {id("T")}),
      R(1396, {id("A")}),
      R(1356, {kw("CLUSTER"), kw("DEFER")}),
      R(1382, {kw("DEFER"), kw("YES")}),
      R(1379, {kw("CLOSE"), kw("NO")}),
      R(1385, {kw("K")}),
      R(1384, {kw("PIECESIZE"), num("512"), kw("K")}),
      R(1386, {kw("M")}),
      R(1384, {kw("PIECESIZE"), num("4"), kw("M")}),
      R(1332, {kw("CREATE"), kw("("), id("A"), kw(")"), kw("CLUSTER"), kw("CLUSTER"),
               kw("DEFER")})},
     {"PopIndex_Create()", "PopIndex_SetName(\"\", \"I\")", "PopIndex_LinkTable(\"\", \"T\")",
      "PopIndex_LinkColumn(\"A\", 0)", "PopIndex_SetClusterFlag()", "PopIndex_SetDeferFlag(1)",
      "PopIndex_SetCloseFlag(0)", "PopIndex_SetPieceType('K')", "PopIndex_SetPiecesize(512)",
      "PopIndex_SetPieceType('M')", "PopIndex_SetPiecesize(4)", "PopIndex_SetInfo()"}},
    // DROP INDEX X.I names an index without opening one; the next table name
    // has nothing to complete.
    {"IndexNameOutsideCreateIndex",
     {N("X.I"), R(42, {id("X")}), N("Q.T"), R(39, {id("Q")})},
     {"PopIndex_SetName(\"X\", \"I\")"}},
    // CREATE INDEX I broken off before ON: the next table name, in a later
    // statement, is linked to it, and only that one.
    {"BrokenIndexTakesNextTableName",
     {R(1391, {kw("INDEX")}), N("I"), R(42, {id("I")}),
      N("S.LATER"), R(39, {id("S")}),
      N("S.AFTER"), R(39, {id("S")})},
     {"PopIndex_Create()", "PopIndex_SetName(\"\", \"I\")",
      "PopIndex_LinkTable(\"S\", \"LATER\")"}},
};

class IndexTest : public PopulationCases {};

// The calls, in the order the rules are reduced.
TEST_P(IndexTest, Calls) {
    run(GetParam().steps);
    EXPECT_EQ(calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Statements, IndexTest, ::testing::ValuesIn(kCases), case_name);

class IndexHandOffTest : public PopulationTest {};

TEST_F(IndexHandOffTest, TableNameClearsProcessingIndex) {
    run({R(1391, {kw("INDEX")})});
    EXPECT_EQ(ProcessingIndex, 1);
    run({N("T"), R(39, {id("T")})});
    EXPECT_EQ(ProcessingIndex, 0);
}

TEST_F(IndexHandOffTest, NoLinkWhenTheComponentNeverSetsTheFlag) {
    zebhost_bind_library(nullptr);
    run({R(1391, {kw("INDEX")}), N("I"), R(42, {id("I")}), N("T"), R(39, {id("T")})});
    EXPECT_EQ(calls(), (std::vector<std::string>{"PopIndex_Create()",
                                                 "PopIndex_SetName(\"\", \"I\")"}));
}

}  // namespace
