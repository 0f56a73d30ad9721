/* Views, aliases, synonyms and the table name rule; the query text cut out of
 * the source for every query expression. */
#include "actions/dispatch.h"
#include "actions/population_actions.h"
#include "test_population_harness.h"

using namespace poptest;

namespace {

/* Outside a parse there is no token after the phrase, so the query's first
 * token stands for its text. */
const char* const kQueryAlone = "CopySelectForView(\"SELECT;\")";

const Case kCases[] = {
    // CREATE VIEW S.V (A, B) AS SELECT X, Y FROM T WITH CASCADED CHECK OPTION
    {"ViewWithColumnsAndCascadedCheck",
     {R(771, {kw("CREATE"), kw("VIEW")}),
      N("S.V"), R(41, {id("S")}),
      R(779, {id("A")}), R(779, {id("B")}),
      N("T"), R(39, {id("T")}),
      R(411, {kw("SELECT")}),
      R(775, {kw("CASCADED")})},
     {"CreateView()", "AddViewName(\"S\", \"V\")", "AddViewColName(\"A\")",
      "AddViewColName(\"B\")", kQueryAlone, "SetViewChkOpt('C')"}},
    {"CheckOptionLevels",
     {R(774), R(776, {kw("LOCAL")})},
     {"SetViewChkOpt('Y')", "SetViewChkOpt('Y')"}},
    {"UnqualifiedViewWithoutCheckOption",
     {R(771, {kw("CREATE"), kw("VIEW")}), N("V"), R(41, {id("V")}),
      N("T"), R(39, {id("T")}), R(411, {kw("SELECT")})},
     {"CreateView()", "AddViewName(\"\", \"V\")", kQueryAlone}},
    // SELECT A FROM T; as a statement of its own
    {"QueryOutsideAView",
     {N("T"), R(39, {id("T")}), R(411, {kw("SELECT")})},
     {kQueryAlone}},
    // CREATE ALIAS A.B.AL FOR Q.T1
    {"AliasWithThreePartName",
     {N("A.B.AL"), R(1400, {id("A")}),
      N("Q.T1"), R(39, {id("Q")}),
      R(1399, {kw("CREATE"), kw("ALIAS"), id("A"), kw("FOR"), id("Q")})},
     {"CreateAltName(\"A\", \"B\", \"AL\")", "LinkAltNameToTable(\"Q\", \"T1\")",
      "SetAliasFlag('A')"}},
    // CREATE SYNONYM S1 FOR Q.T1; then a later table name links nothing.
    {"SynonymLinksOnlyTheFirstTableName",
     {N("S1"), R(1402, {id("S1")}),
      N("Q.T1"), R(39, {id("Q")}),
      R(1401, {kw("CREATE"), kw("SYNONYM"), id("S1"), kw("FOR"), id("Q")}),
      N("Q.T2"), R(39, {id("Q")})},
     {"CreateAltName(\"\", \"\", \"S1\")", "LinkAltNameToTable(\"Q\", \"T1\")",
      "SetAliasFlag('S')"}},
    // An index and an alias both broken off before their table: the one
    // table name completes the index first, then the alias.
    {"PendingIndexBeforePendingAlias",
     {R(1391, {kw("INDEX")}), N("I"), R(42, {id("I")}),
      N("AL"), R(1400, {id("AL")}),
      N("Q.T"), R(39, {id("Q")})},
     {"PopIndex_Create()", "PopIndex_SetName(\"\", \"I\")", "CreateAltName(\"\", \"\", \"AL\")",
      "PopIndex_LinkTable(\"Q\", \"T\")", "LinkAltNameToTable(\"Q\", \"T\")"}},
};

class ViewTest : public PopulationCases {};

// The calls, in the order the rules are reduced.
TEST_P(ViewTest, Calls) {
    run(GetParam().steps);
    EXPECT_EQ(calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Statements, ViewTest, ::testing::ValuesIn(kCases), case_name);

TEST_F(PopulationTest, AltNameFlagFollowsAliasAndTableName) {
    run({N("AL"), R(1400, {id("AL")})});
    EXPECT_EQ(TarzebPopGenTool::ProcessingAltName, 1);
    run({N("T"), R(39, {id("T")})});
    EXPECT_EQ(TarzebPopGenTool::ProcessingAltName, 0);
}

/* Query texts: the source of a statement, the query's first token and the
 * token after the query, as the parser would hand them to the action. */
struct QueryCase {
    const char* name;
    const char* source;
    const char* first;   /* the query's first token: its first occurrence */
    int first_length;
    const char* follow;  /* the token after the query: its last occurrence; "" = end */
    const char* expected;
};

const QueryCase kQueries[] = {
    {"EndsAtSemicolon", "CREATE VIEW V AS SELECT X FROM T;", "SELECT", 6, ";",
     "SELECT X FROM T;"},
    {"EndsBeforeCheckOption",
     "CREATE VIEW S.V (A, B) AS SELECT X, Y FROM T WITH CASCADED CHECK OPTION;", "SELECT", 6,
     "WITH", "SELECT X, Y FROM T ;"},
    {"SemicolonInsideLiteral", "CREATE VIEW V AS SELECT A FROM T WHERE B = 'x;y';", "SELECT", 6,
     ";", "SELECT A FROM T WHERE B = 'x;y';"},
    {"WithInsideNamesAndLiterals",
     "CREATE VIEW V AS SELECT WITHDRAWN FROM T WHERE C = 'WITH' WITH LOCAL CHECK OPTION;",
     "SELECT", 6, "WITH ", "SELECT WITHDRAWN FROM T WHERE C = 'WITH' ;"},
    {"KeepsLineBreaksAndComments", "SELECT A,\n       B -- both\nFROM T\n;\nSELECT C FROM U;",
     "SELECT", 6, ";\nSELECT", "SELECT A,\n       B -- both\nFROM T\n;"},
    {"OnlyTheFirstOfTwoStatements", "SELECT A FROM T; SELECT B FROM U;", "SELECT", 6, "; SELECT",
     "SELECT A FROM T;"},
    {"ParenthesizedQuery", "INSERT INTO T (SELECT A FROM U) ;", "(", 1, ") ;",
     "(SELECT A FROM U;"},
    {"EndOfInputWithoutSemicolon", "CREATE VIEW V AS SELECT X FROM T", "SELECT", 6, "",
     "SELECT X FROM T;"},
};

std::ostream& operator<<(std::ostream& out, const QueryCase& c) { return out << c.name; }

class QueryTextTest : public ::testing::TestWithParam<QueryCase> {};

// The query text runs from its first token to the token that follows it.
TEST_P(QueryTextTest, Text) {
    const QueryCase& c = GetParam();
    const std::string source = c.source;
    const size_t first = source.find(c.first);
    const size_t follow = *c.follow == '\0' ? source.size() : source.rfind(c.follow);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(follow, std::string::npos);
    Token_ token{};
    token.text = const_cast<char*>(source.data()) + first;
    token.length = static_cast<short>(c.first_length);
    EXPECT_EQ(zp_query_text(&token, source.data() + follow), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, QueryTextTest, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                             return std::string(info.param.name);
                         });

// Through the dispatcher, as the parser performs the reduction: the follow
// text is where the lookahead token WITH starts.
TEST_F(PopulationTest, QueryReductionEndsAtItsLookahead) {
    static const char source[] = "CREATE VIEW V AS SELECT X FROM T WITH LOCAL CHECK OPTION;";
    Token_ select{};
    select.text = const_cast<char*>(source) + 17;
    select.length = 6;
    select.kind = kKeyword;
    ASSERT_TRUE(zp_values_allocate(4));
    sqlnp_tkactn(&select, 1);
    Token_ with{};
    with.text = std::strstr(const_cast<char*>(source), "WITH");
    with.length = 4;
    with.kind = kKeyword;
    PRSACTION(411, 1, 1, &with);
    zp_values_free();
    EXPECT_EQ(calls(), std::vector<std::string>{"CopySelectForView(\"SELECT X FROM T ;\")"});
}

TEST(QueryTextFallback, FirstTokenAloneWhenFollowIsUnusable) {
    // The NUL splits the text as if the pointers belonged to different strings.
    static const char source[] = "CREATE VIEW V AS SELECT X FROM T;\0SELECT Y;";
    Token_ token{};
    token.text = const_cast<char*>(source) + 17;
    token.length = 6;
    ASSERT_EQ(std::string(token.text, 6), "SELECT");
    EXPECT_EQ(zp_query_text(&token, nullptr), "SELECT;");
    EXPECT_EQ(zp_query_text(&token, source), "SELECT;");            // before the token
    EXPECT_EQ(zp_query_text(&token, source + 20), "SELECT;");       // inside the token
    EXPECT_EQ(zp_query_text(&token, source + 42), "SELECT;");       // past the NUL
    EXPECT_EQ(zp_query_text(&token, source + 23), "SELECT;");       // right after it
    EXPECT_EQ(zp_query_text(nullptr, source + 32), ";");
}

}  // namespace
