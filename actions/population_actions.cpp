/* Population actions: storage groups, databases, table spaces with their
 * storage blocks, indexes, views, aliases and synonyms, comments, labels and
 * the current SQLID. Each rule makes its call on the host's population
 * component as soon as it is reduced; nothing is assembled here. */
#include "actions/population_actions.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "actions/actions.h"
#include "actions/dispatch.h"
#include "lexer/source.h"
#include "table_constants.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"

int ProcessingIndex = 0;
int ProcessingView = 0;
char CommentType = 0;
char LabelType = 0;

using Pop = TarzebPopGenTool;
using String = TarzebPopGenTool::String;

/* A text argument also leaves its token in pTkn, where the host looks for the
 * token behind the last string it was given. */
static String text_arg(Token_* token) {
    pTkn = zp_lasting_token(token);
    return zp_token_text(token);
}

static String name_part(const char* buffer) {
    return String(buffer, strnlen(buffer, ZEB_NAME_BUFFER_SIZE));
}

/* ASCII, EBCDIC or UNICODE as written: its first letter, in the case the
 * user wrote (a CCSID_LETTER). */
static char ccsid_char(const Token_* keyword) {
    if (keyword == nullptr || keyword->text == nullptr || zp_token_length(keyword) == 0)
        return CCSID_NONE;
    return keyword->text[0];
}

/* Digits beyond 32 bits no longer change the result, so the value is held
 * just above UINT_MAX instead of wrapping. */
static uint64_t leading_count(const Token_* token) {
    if (token == nullptr || token->text == nullptr) return 0;
    const uint64_t ceiling = static_cast<uint64_t>(UINT_MAX) + 1;
    uint64_t value = 0;
    const size_t length = zp_token_length(token);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(token->text[i]);
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > ceiling) value = ceiling;
    }
    return value;
}

int zp_count_as_int(const Token_* token) {
    const uint64_t value = leading_count(token);
    return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

unsigned zp_count_as_unsigned(const Token_* token) {
    const uint64_t value = leading_count(token);
    return value > UINT_MAX ? UINT_MAX : static_cast<unsigned>(value);
}

/* follow must lie in the same text as the first token and not before its
 * end. Outside the source buffer (a token made up by the recovery) the two
 * pointers may belong to unrelated strings; a NUL between them shows that. */
static bool follow_usable(const char* start, const char* first_end, const char* follow) {
    const bool start_in_source = zp_in_source(start);
    if (zp_in_source(follow) != start_in_source) return false;
    const uintptr_t from = reinterpret_cast<uintptr_t>(start);
    const uintptr_t to = reinterpret_cast<uintptr_t>(follow);
    if (to < from || to < reinterpret_cast<uintptr_t>(first_end)) return false;
    if (!start_in_source && std::memchr(start, '\0', to - from) != nullptr) return false;
    return true;
}

std::string zp_query_text(const Token_* first, const char* follow) {
    if (first == nullptr) return ";";
    const char* start = zp_token_source_start(first);
    if (start != nullptr && follow != nullptr &&
        follow_usable(start, zp_token_source_end(first), follow)) {
        std::string text(start, static_cast<size_t>(follow - start));
        text += ';';
        return text;
    }
    // Without a trustworthy end the query is represented by its first token.
    return zp_token_text(first) + ';';
}

/* COMMENT ON and LABEL ON with a kind keyword: the kind picks the call. In the
 * COLUMN form the column is the last part of the name, so the table is the
 * creator part and its qualifier the system part. */
static void describe_object(char kind, const String& text, int is_comment) {
    const String name = name_part(zebname);
    const String creator = name_part(zebcreator);
    switch (kind) {
    case DESCRIBED_TABLE: Pop::setTableCL(name, creator, text, is_comment); break;
    case DESCRIBED_ALIAS: Pop::setAliasCL(name, creator, text, is_comment); break;
    case DESCRIBED_COLUMN:
        Pop::setColumnCL(creator, name_part(zebsystem), name, text, is_comment);
        break;
    case DESCRIBED_CONSTRAINT: Pop::setConstraintCL(name, creator, text, is_comment); break;
    case DESCRIBED_INDEX: Pop::setIndexCL(name, creator, text, is_comment); break;
    case DESCRIBED_TABLESPACE: Pop::setTablespaceCL(name, text, is_comment); break;
    case DESCRIBED_DISTINCT_TYPE: Pop::setDistinctCL(name, creator, text, is_comment); break;
    default: break;
    }
}

/* COMMENT ON / LABEL ON table (column IS 'text', ...): the table is the name
 * before the parenthesis, which the plain column names leave in place. */
static void describe_column(Token_* const* operand, int is_comment) {
    const String column = text_arg(operand[1]);
    const String text = text_arg(operand[3]);
    Pop::setColumnCL(name_part(zebname), name_part(zebcreator), column, text, is_comment);
}

/* Every table name completes what waits for it: first a pending index, then
 * a pending alias or synonym. */
static void complete_pending(Token_* const*) {
    if (ProcessingIndex != 0) {
        Pop::PopIndex_LinkTable(name_part(zebcreator), name_part(zebname));
        ProcessingIndex = 0;
    }
    if (Pop::ProcessingAltName != 0) {
        Pop::LinkAltNameToTable(name_part(zebcreator), name_part(zebname));
        Pop::ProcessingAltName = 0;
    }
}

static void alt_name(Token_* const*) {
    Pop::CreateAltName(name_part(zebsystem), name_part(zebcreator), name_part(zebname));
    Pop::ProcessingAltName = 1;
}

static void query_expr(Token_* const* operand) {
    pTkn = zp_lasting_token(operand[1]);
    Pop::CopySelectForView(zp_query_text(operand[1], zp_reduction_follow_text()));
}

static void partition_value(Token_* literal) {
    // A partition limit written as a string is flagged as one.
    const bool is_string = literal != nullptr && literal->kind == T_CHAR_STRING_LITERAL;
    Pop::PopIndexPart_SetValue(text_arg(literal), is_string ? LIMIT_VALUE_STRING : LIMIT_VALUE_OTHER);
}

#define ACTION(rule, body) {rule, [](Token_* const* op) { (void)op; body; }}

const RuleAction zp_population_rule_actions[] = {
    /* Storage-block clauses, shared by table spaces and indexes. */
    ACTION(1340, Pop::PopBlock_SetFreepage(zp_count_as_unsigned(op[2]))),
    ACTION(1341, Pop::PopBlock_SetPctfree(zp_count_as_unsigned(op[2]))),
    ACTION(1343, Pop::PopBlock_SetGBPcache(GBPCACHE_CHANGED)),
    ACTION(1344, Pop::PopBlock_SetGBPcache(GBPCACHE_ALL)),
    ACTION(1345, Pop::PopBlock_SetName(text_arg(op[2]), BLOCK_NAME_VCAT)),
    ACTION(1346, Pop::PopBlock_SetName(text_arg(op[2]), BLOCK_NAME_VCAT)),
    ACTION(1347, Pop::PopBlock_SetName(text_arg(op[2]), BLOCK_NAME_STOGROUP)),
    ACTION(1348, Pop::PopBlock_SetName(text_arg(op[2]), BLOCK_NAME_STOGROUP)),
    ACTION(1351, Pop::PopBlock_SetPriqty(zp_count_as_unsigned(op[2]))),
    ACTION(1352, Pop::PopBlock_SetSecqty(zp_count_as_unsigned(op[2]))),
    ACTION(1353, Pop::PopBlock_SetEraseFlag(POP_FLAG_YES)),
    ACTION(1354, Pop::PopBlock_SetEraseFlag(POP_FLAG_NO)),

    /* CREATE STOGROUP. */
    ACTION(1255, Pop::PopSG_LinkVCAT(text_arg(op[2]))),
    ACTION(1256, Pop::PopSG_LinkVCAT(text_arg(op[2]))),
    ACTION(1257, Pop::PopSG_Create(text_arg(op[3]))),
    ACTION(1260, Pop::PopSG_LinkVolume(text_arg(op[1]))),
    ACTION(1261, Pop::PopSG_LinkVolume('"' + text_arg(op[1]) + '"')),
    ACTION(1262, Pop::PopSG_SetPassword(text_arg(op[2]))),

    /* CREATE DATABASE. */
    ACTION(1265, Pop::PopDB_Create(text_arg(op[3]))),
    ACTION(1268, Pop::PopDB_LinkBufpool(text_arg(op[2]))),
    ACTION(1269, Pop::PopDB_SetROShare(ROSHARE_OWNER)),
    ACTION(1270, Pop::PopDB_SetROShare(ROSHARE_READ)),
    ACTION(1271, Pop::PopDB_SetWorkFile(String())),
    ACTION(1272, Pop::PopDB_SetWorkFile(text_arg(op[4]))),
    ACTION(1273, Pop::PopDB_LinkStogroup(text_arg(op[2]))),
    ACTION(1274, Pop::PopDB_SetCCSID(ccsid_char(op[2]))),

    /* CREATE TABLESPACE, both forms. */
    ACTION(1407, Pop::PopTS_SetType(TS_LARGE)),
    ACTION(1408, Pop::PopTS_SetType(TS_LONG)),
    ACTION(1409, Pop::PopTS_SetType(TS_REGULAR)),
    ACTION(1410, Pop::PopTS_SetType(TS_TEMPORARY)),
    ACTION(1215, Pop::PopTS_SetName(text_arg(op[4]))),
    ACTION(1212, Pop::PopTS_Create()),
    ACTION(1214, Pop::PopTS_SetBlock()),
    ACTION(1217, Pop::PopTS_LinkDB(text_arg(op[2]))),
    ACTION(1219, Pop::PopTS_SetNumparts(zp_count_as_unsigned(op[2]))),
    ACTION(1220, Pop::PopTS_SetNumparts(zp_count_as_unsigned(op[2]))),
    ACTION(1221, Pop::PopTS_SetSegsize(zp_count_as_unsigned(op[2]))),
    ACTION(1226, Pop::PopTS_SetLocksize(LOCKSIZE_ANY)),
    ACTION(1227, Pop::PopTS_SetLocksize(LOCKSIZE_PAGE)),
    ACTION(1228, Pop::PopTS_SetLocksize(LOCKSIZE_ROW)),
    ACTION(1229, Pop::PopTS_SetLocksize(LOCKSIZE_TABLESPACE)),
    ACTION(1230, Pop::PopTS_SetLocksize(LOCKSIZE_TABLE)),
    ACTION(1231, Pop::PopTS_SetLockmax(LOCKMAX_SYSTEM, 0)),
    ACTION(1232, Pop::PopTS_SetLockmax(LOCKMAX_NUMBER, zp_count_as_int(op[2]))),
    ACTION(1233, Pop::PopTS_LinkBufpool(text_arg(op[2]))),
    ACTION(1234, Pop::PopTS_SetCloseFlag(POP_FLAG_YES)),
    ACTION(1235, Pop::PopTS_SetCloseFlag(POP_FLAG_NO)),
    ACTION(1236, Pop::PopTS_SetDsetpass(text_arg(op[2]))),
    ACTION(1237, Pop::PopTS_SetCompressFlag(POP_FLAG_NO)),
    ACTION(1238, Pop::PopTS_SetCompressFlag(POP_FLAG_YES)),
    ACTION(1239, Pop::PopTS_SetCCSID(ccsid_char(op[2]))),
    ACTION(1240, Pop::PopTS_SetLockpartFlag(POP_FLAG_NO)),
    ACTION(1241, Pop::PopTS_SetLockpartFlag(POP_FLAG_YES)),
    ACTION(1242, Pop::PopTS_SetMaxRows(zp_count_as_unsigned(op[2]))),
    ACTION(1245, Pop::PopTS_LinkPartition(zp_count_as_unsigned(op[2]))),
    ACTION(1250, Pop::PopTSPart_SetCompressFlag(POP_FLAG_NO)),
    ACTION(1251, Pop::PopTSPart_SetCompressFlag(POP_FLAG_YES)),
    ACTION(1405, Pop::PopTS_Create()),
    ACTION(1414, Pop::PopTS_SetManager(TS_MANAGED_SYSTEM)),
    ACTION(1415, Pop::PopTS_SetManager(TS_MANAGED_SYSTEM)),
    ACTION(1416, Pop::PopTS_SetManager(TS_MANAGED_DATABASE)),
    ACTION(1417, Pop::PopTS_SetManager(TS_MANAGED_DATABASE)),

    /* CREATE INDEX, and the index name wherever it is written. */
    ACTION(1390, Pop::PopIndex_SetIndexType(zp_token_text(op[2]))),
    ACTION(1391, Pop::PopIndex_Create()),
    ACTION(1392, Pop::PopIndex_Create(); Pop::PopIndex_SetUnique();
           Pop::PopIndex_SetWhereNotNull(POP_FLAG_NO)),
    ACTION(1393, Pop::PopIndex_Create(); Pop::PopIndex_SetUnique();
           Pop::PopIndex_SetWhereNotNull(POP_FLAG_YES)),
    ACTION(42, Pop::PopIndex_SetName(name_part(zebcreator), name_part(zebname))),
    ACTION(1396, Pop::PopIndex_LinkColumn(text_arg(op[1]), INDEX_COLUMN_UNORDERED)),
    ACTION(1397, Pop::PopIndex_LinkColumn(text_arg(op[1]), INDEX_COLUMN_ASC)),
    ACTION(1398, Pop::PopIndex_LinkColumn(text_arg(op[1]), INDEX_COLUMN_DESC)),
    ACTION(1334, Pop::PopIndex_SetBlock()),
    ACTION(1363, partition_value(op[1])),
    ACTION(1364, partition_value(op[3])),
    ACTION(1361, Pop::PopIndex_LinkPartition(zp_count_as_unsigned(op[2]))),
    ACTION(1356, Pop::PopIndex_SetClusterFlag()),
    ACTION(1375, Pop::PopIndex_SetSubpages(zp_count_as_int(op[2]))),
    ACTION(1377, Pop::PopIndex_LinkBufpool(text_arg(op[1]))),
    ACTION(1378, Pop::PopIndex_SetCloseFlag(POP_FLAG_YES)),
    ACTION(1379, Pop::PopIndex_SetCloseFlag(POP_FLAG_NO)),
    ACTION(1380, Pop::PopIndex_SetDsetpass(text_arg(op[2]))),
    ACTION(1382, Pop::PopIndex_SetDeferFlag(POP_FLAG_YES)),
    ACTION(1383, Pop::PopIndex_SetDeferFlag(POP_FLAG_NO)),
    ACTION(1385, Pop::PopIndex_SetPieceType(PIECESIZE_K)),
    ACTION(1386, Pop::PopIndex_SetPieceType(PIECESIZE_M)),
    ACTION(1387, Pop::PopIndex_SetPieceType(PIECESIZE_G)),
    ACTION(1384, Pop::PopIndex_SetPiecesize(zp_count_as_unsigned(op[2]))),
    ACTION(1332, Pop::PopIndex_SetInfo()),

    /* Views, aliases, synonyms and the table name rule. */
    {39, complete_pending},
    ACTION(771, Pop::CreateView()),
    ACTION(41, Pop::AddViewName(name_part(zebcreator), name_part(zebname))),
    ACTION(779, Pop::AddViewColName(text_arg(op[1]))),
    {411, query_expr},
    ACTION(774, Pop::SetViewChkOpt(VIEW_CHECK_LOCAL)),
    ACTION(775, Pop::SetViewChkOpt(VIEW_CHECK_CASCADED)),
    ACTION(776, Pop::SetViewChkOpt(VIEW_CHECK_LOCAL)),
    {1400, alt_name},
    {1402, alt_name},
    ACTION(1399, Pop::SetAliasFlag(ALT_NAME_ALIAS)),
    ACTION(1401, Pop::SetAliasFlag(ALT_NAME_SYNONYM)),

    /* COMMENT ON, LABEL ON and SET CURRENT SQLID. */
    ACTION(1454, Pop::resetCLRelDef()),
    ACTION(1463, Pop::resetCLRelDef()),
    ACTION(1458, LabelType = DESCRIBED_TABLE),
    ACTION(1459, LabelType = DESCRIBED_COLUMN),
    ACTION(1460, LabelType = DESCRIBED_ALIAS),
    ACTION(1467, CommentType = DESCRIBED_TABLE),
    ACTION(1468, CommentType = DESCRIBED_COLUMN),
    ACTION(1469, CommentType = DESCRIBED_ALIAS),
    ACTION(1470, CommentType = DESCRIBED_INDEX),
    ACTION(1471, CommentType = DESCRIBED_DISTINCT_TYPE),
    ACTION(1472, CommentType = DESCRIBED_TABLESPACE),
    ACTION(1473, CommentType = DESCRIBED_CONSTRAINT),
    ACTION(1452, describe_object(LabelType, text_arg(op[4]), DESCRIPTION_LABEL)),
    ACTION(1461, describe_object(CommentType, text_arg(op[4]), DESCRIPTION_COMMENT)),
    ACTION(1457, describe_column(op, DESCRIPTION_LABEL)),
    ACTION(1466, describe_column(op, DESCRIPTION_COMMENT)),
    ACTION(1083, Pop::Pop_SetSqlid(text_arg(op[5]))),
};

#undef ACTION

const int zp_population_rule_action_count =
    static_cast<int>(sizeof zp_population_rule_actions / sizeof zp_population_rule_actions[0]);
