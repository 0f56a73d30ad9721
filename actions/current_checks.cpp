// Checks around the actions of the current dialect's table set.
//
// Repeated clauses. The option lists that the dialect takes in any order
// (table spaces, indexes, their partitions, table clauses, column clauses)
// may name a clause twice. The first one is the one recorded: the calls of
// a later one are not made, and it gets a message naming the clause, a
// warning when the two agree, an error when they contradict.
//
// Numbers too large for their field. A number argument held at the largest
// value of its parameter gets a warning with the value recorded.
//
// Repaired clauses. A call whose clause the error recovery repaired (a
// message of the recovery within it, a token it made up at its end, the
// token after it replaced) is not made: what the recovery made up would
// otherwise reach the host as an object or a value the source never wrote.
// A column whose name or type was repaired is dropped with its clauses; a
// statement whose object name was repaired makes no further call.
#include "actions/current_checks.h"

#include <ctype.h>
#include <stdint.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "actions/actions.h"
#include "lexer/source.h"
#include "messages/messages.h"
#include "tables/tables.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"

namespace {

// ---- Positions -------------------------------------------------------------

// line << 32 | column, as the messages hold them.
uint64_t position(const Token_* token) {
    if (token == nullptr) return 0;
    uint64_t column = token->location & 0xFFu;
    if (column == 255 && token->text != nullptr) {
        const size_t true_column = zp_source_column(zp_token_source_start(token));
        if (true_column >= 255 && true_column <= UINT32_MAX) column = true_column;
    }
    return uint64_t{token->location >> 8} << 32 | column;
}

bool is_replacement(const ZpMessage& m) {
    return m.code == ZEB_MSG_INVALID || m.code == ZEB_MSG_SUBSTITUTED ||
           m.code == ZEB_MSG_MERGED || m.code == ZEB_MSG_SECONDARY;
}

int message_count() { return msgcnt < ZP_MAX_MESSAGES ? static_cast<int>(msgcnt) : static_cast<int>(ZP_MAX_MESSAGES); }

// Whether a message of the recovery or the scanner changed the tokens of a
// phrase from `first` to `last`; `to` reaches further (the token after a
// column's type) for tokens it dropped or replaced. An insertion stands
// between two tokens: before the message's token (code 1) or after it
// (code 2), inside the phrase only when tokens of the phrase lie on both
// sides. A completed construct, the end of the input and the notes of these
// checks change no token of a phrase.
bool touches(const ZpMessage& m, uint64_t first, uint64_t last, uint64_t to) {
    switch (m.code) {
    case ZEB_MSG_INSERTED_BEFORE: return first < m.start_position && m.start_position <= last;
    case ZEB_MSG_EXPECTED_AFTER: return first <= m.end_position && m.end_position < last;
    case ZEB_MSG_INVALID:
    case ZEB_MSG_SUBSTITUTED:
    case ZEB_MSG_DELETED:
    case ZEB_MSG_MERGED:
    case ZEB_MSG_MISPLACED:
    case ZEB_MSG_SECONDARY:
    case ZEB_MSG_SEPARATOR_EXPECTED:
    case ZEB_MSG_INVALID_COMMENT:
    case ZEB_MSG_INVALID_STRING:
    case ZEB_MSG_ILLEGAL_SYMBOL: return m.start_position <= to && m.end_position >= first;
    default: return false;
    }
}

// The messages recorded when the last statements ended: a clause's repair is
// recorded after the statement before the one before it ended (actions run
// a few tokens after their reduction), so the search starts there.
int statement_marks[4];

void mark_statement_end() {
    for (int i = 3; i > 0; --i) statement_marks[i] = statement_marks[i - 1];
    statement_marks[0] = message_count();
}

int first_message_of_statement() { return statement_marks[3]; }

bool repaired_between(uint64_t first, uint64_t last, uint64_t to) {
    for (int i = first_message_of_statement(), n = message_count(); i < n; ++i)
        if (touches(zp_message(i), first, last, to)) return true;
    return false;
}

bool replaced_at(uint64_t at) {
    for (int i = first_message_of_statement(), n = message_count(); i < n; ++i) {
        const ZpMessage& m = zp_message(i);
        if (is_replacement(m) && m.start_position == at) return true;
    }
    return false;
}

// ---- How each rule's action is checked ---------------------------------------

enum Mode : uint8_t {
    ALWAYS,      // never held back (names, types, counts, query texts)
    CLOSE,       // closes its statement: held back only with the statement
    FULL,        // held back when its phrase was repaired
    OWN,         // held back when one of its own first operands was repaired
    NAMING,      // as FULL; held back, the statement makes no further call
    TABLE_NAME,  // rule 39's calls; held back, the pending index and alias are dropped
    ALT_NAME,    // an alias or synonym name: as NAMING
    ALT_FLAG,    // the alias's closing call: held back with its name
    COLUMN,      // a column: held back when repaired up to the token after its type
    COLUMN_END,  // the end of a column definition
    CONTAINED,   // keys and constraints: held back only with their column or statement
    STATEMENT_END,
};

struct RuleCheck {
    Mode mode = ALWAYS;
    uint8_t own = 0;  // OWN: operands 1 .. own are checked
};

// A rule of the checks' tables: a base rule by its number, which the base
// grammar fixes; an extension rule by its display text, since its number
// follows the extension file's order.
struct RuleRef {
    short number;
    const char* text;
    constexpr RuleRef(int n) : number(static_cast<short>(n)), text(nullptr) {}
    constexpr RuleRef(const char* t, int) : number(0), text(t) {}
};
#define D(text) RuleRef(text, 0)

int unresolved_rules = 0;

// The rule's number in the current set, 0 when no rule has the text.
int number_of_rule(const RuleRef& rule) {
    if (rule.text == nullptr) return rule.number;
    static const std::unordered_map<std::string, int> by_text = [] {
        std::unordered_map<std::string, int> map;
        for (int r = ZP_RULE_COUNT + 1; r <= zp_current_tables.rule_count; ++r) {
            const char* text = zp_current_tables.rule_text[r];
            const char* colon = text != nullptr ? strstr(text, ": ") : nullptr;
            if (colon != nullptr) map.emplace(colon + 2, r);
        }
        return map;
    }();
    const auto found = by_text.find(rule.text);
    if (found != by_text.end()) return found->second;
    ++unresolved_rules;
    return 0;
}

struct ModeEntry {
    RuleRef rule;
    Mode mode;
    uint8_t own;
};

// The rules of the base and of the extension whose action can reach the host
// or the workspace with what a clause wrote.
const ModeEntry mode_entries[] = {
    // Storage blocks.
    {1340, FULL, 0}, {1341, FULL, 0}, {1343, FULL, 0}, {1344, FULL, 0}, {1345, FULL, 0},
    {1346, FULL, 0}, {1347, OWN, 2}, {1348, FULL, 0}, {1351, FULL, 0}, {1352, FULL, 0},
    {1353, FULL, 0},
    {1354, FULL, 0},
    {D("<yox_qty_clause> ::= PRIQTY UNSIGNED_INTEGER <size_unit> "), FULL, 0},
    {D("<yox_qty_clause> ::= SECQTY UNSIGNED_INTEGER <size_unit> "), FULL, 0},
    {D("<yox_free_clause> ::= PCTFREE UNSIGNED_INTEGER FOR UPDATE UNSIGNED_INTEGER "), FULL, 0},
    // Storage groups and databases.
    {1255, FULL, 0}, {1256, FULL, 0}, {1257, NAMING, 0}, {1260, FULL, 0}, {1261, FULL, 0},
    {1262, FULL, 0}, {1265, NAMING, 0}, {1268, FULL, 0}, {1269, FULL, 0}, {1270, FULL, 0},
    {1271, FULL, 0},
    {1272, FULL, 0},
    {1273, FULL, 0},
    {1274, FULL, 0},
    {D("<yox_db_element> ::= BUFFERPOOL BP0 "), FULL, 0},
    // Table spaces.
    {1407, FULL, 0},
    {1408, FULL, 0},
    {1409, FULL, 0},
    {1410, FULL, 0},
    {D("<datapool_type> ::= LOB "), FULL, 0},
    {1215, NAMING, 0},
    {1212, CLOSE, 0},
    {D("<create_tablespace_stmt> ::= <create_tablespace> "), CLOSE, 0},
    {D("<create_tablespace_stmt> ::= <create_tablespace> <ts_clauses> "), CLOSE, 0},
    {1405, CLOSE, 0},
    {1214, CLOSE, 0}, {1217, FULL, 0}, {1219, FULL, 0}, {1220, OWN, 2}, {1221, FULL, 0},
    {1226, FULL, 0}, {1227, FULL, 0}, {1228, FULL, 0}, {1229, FULL, 0}, {1230, FULL, 0},
    {1231, FULL, 0}, {1232, FULL, 0}, {1233, FULL, 0}, {1234, FULL, 0}, {1235, FULL, 0},
    {1236, FULL, 0}, {1237, FULL, 0}, {1238, FULL, 0}, {1239, FULL, 0}, {1240, FULL, 0},
    {1241, FULL, 0}, {1242, FULL, 0}, {1245, OWN, 2}, {1250, FULL, 0}, {1251, FULL, 0},
    {1414, FULL, 0},
    {1415, FULL, 0},
    {1416, FULL, 0},
    {1417, FULL, 0},
    {D("<tsopt> ::= BUFFERPOOL BP0 "), FULL, 0},
    {D("<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER <ts_part_block_clause> "), OWN, 2},
    {D("<ts_part_spec> ::= PART UNSIGNED_INTEGER "), OWN, 2},
    {D("<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER "), OWN, 2},
    // Indexes.
    {1390, FULL, 0}, {1391, FULL, 0}, {1392, FULL, 0}, {1393, FULL, 0}, {42, NAMING, 0},
    {D("<index_name> ::= <keyword_name> "), NAMING, 0},
    {D("<index_col_defn> ::= <index_key> "), FULL, 0},
    {D("<index_col_defn> ::= <index_key> ASC "), FULL, 0},
    {D("<index_col_defn> ::= <index_key> DESC "), FULL, 0},
    {D("<index_col_defn> ::= <unreserved_keyword> "), FULL, 0},
    {D("<index_col_defn> ::= <unreserved_keyword> ASC "), FULL, 0},
    {D("<index_col_defn> ::= <unreserved_keyword> DESC "), FULL, 0},
    {1334, CLOSE, 0},
    {1363, FULL, 0},
    {1364, FULL, 0},
    {1361, OWN, 2},
    {D("<ix_partition> ::= PARTITION UNSIGNED_INTEGER "), OWN, 2},
    {D("<ix_partition> ::= PARTITION UNSIGNED_INTEGER <yox_block_clause_list> "), OWN, 2},
    {D("<ix_partition> ::= PART UNSIGNED_INTEGER "), OWN, 2},
    {D("<ix_partition> ::= PART UNSIGNED_INTEGER <yox_block_clause_list> "), OWN, 2},
    {1356, OWN, 1},
    {1375, FULL, 0},
    {1377, FULL, 0},
    {D("<yox_bpname> ::= BP0 "), FULL, 0},
    {1378, FULL, 0},
    {1379, FULL, 0}, {1380, FULL, 0}, {1382, FULL, 0}, {1383, FULL, 0}, {1385, FULL, 0},
    {1386, FULL, 0},
    {1387, FULL, 0},
    {1384, FULL, 0},
    {1332, CLOSE, 0},
    {D("<create_index_stmt> ::= <create_index> LEFT_PAREN <index_col_list> RIGHT_PAREN "), CLOSE, 0},
    {D("<create_index_stmt> ::= <create_index> LEFT_PAREN <index_col_list> RIGHT_PAREN <ix_clauses> "), CLOSE, 0},
    {D("<create_index_stmt> ::= <create_index> "), CLOSE, 0},
    {D("<create_index_stmt> ::= <create_index> <ix_clauses> "), CLOSE, 0},
    // Views, aliases, synonyms, the table name rule.
    {39, TABLE_NAME, 0},
    {D("<table_name> ::= <keyword_name> "), TABLE_NAME, 0},
    {771, FULL, 0},
    {41, NAMING, 0},
    {D("<view_name> ::= <keyword_name> "), NAMING, 0},
    {779, FULL, 0},
    {774, FULL, 0},
    {775, FULL, 0},
    {776, FULL, 0},
    {1400, ALT_NAME, 0}, {1402, ALT_NAME, 0}, {1399, ALT_FLAG, 0}, {1401, ALT_FLAG, 0},
    // Comments, labels, SQLID.
    {1452, FULL, 0}, {1461, FULL, 0}, {1457, FULL, 0}, {1466, FULL, 0}, {1083, FULL, 0},
    {D("<set_current_sqlid_stmt> ::= SET CURRENT SQLID EQUALS_OPERATOR USER "), FULL, 0},
    {D("<set_current_sqlid_stmt> ::= SET CURRENT SQLID EQUALS_OPERATOR SESSION_USER "), FULL, 0},
    {D("<set_current_sqlid_stmt> ::= SET CURRENT SQLID EQUALS_OPERATOR <identifier> "), FULL, 0},
    {D("<set_current_sqlid_stmt> ::= SET CURRENT SQLID CHAR_STRING_LITERAL "), FULL, 0},
    // Tables: the table, its clauses; distinct types.
    {638, NAMING, 0}, {634, CLOSE, 0}, {609, FULL, 0}, {615, FULL, 0}, {618, FULL, 0},
    {619, FULL, 0}, {620, FULL, 0}, {621, FULL, 0}, {622, FULL, 0}, {623, FULL, 0},
    {624, FULL, 0}, {625, FULL, 0}, {628, FULL, 0}, {629, FULL, 0}, {630, FULL, 0},
    {631, FULL, 0},
    {1326, CLOSE, 0},
    {D("<create_type_stmt> ::= <create_type> <distinct_type_name> AS <bit_data_type> <bit_data_clause> <with_comparisons_clause> "), CLOSE, 0},
    // Columns and their clauses.
    {647, COLUMN, 0},
    {D("<ddl_col_name_defn> ::= <col_name> <bit_data_type> "), COLUMN, 0},
    {645, COLUMN_END, 0},
    {646, COLUMN_END, 0},
    {652, FULL, 0}, {654, FULL, 0}, {655, FULL, 0}, {656, FULL, 0}, {657, FULL, 0},
    {658, FULL, 0}, {659, FULL, 0}, {660, FULL, 0}, {662, FULL, 0}, {666, FULL, 0},
    {667, FULL, 0}, {670, FULL, 0}, {676, FULL, 0}, {677, FULL, 0}, {678, FULL, 0},
    {680, FULL, 0},
    {D("<special_register> ::= SESSION_USER "), FULL, 0},
    {D("<special_register> ::= CURRENT_USER "), FULL, 0},
    {D("<generated_clause> ::= <generated_kind> AS IDENTITY "), FULL, 0},
    {D("<generated_clause> ::= <generated_kind> AS IDENTITY LEFT_PAREN <identity_options> RIGHT_PAREN "), FULL, 0},
    {D("<generated_clause> ::= <generated_kind> FOR EACH ROW ON UPDATE AS ROW CHANGE TIMESTAMP "), FULL, 0},
    {D("<generated_clause> ::= <generated_kind> AS ROW BEGIN "), FULL, 0},
    {D("<generated_clause> ::= <generated_kind> AS ROW END "), FULL, 0},
    // Keys and constraints: a column dropped takes its constraints along.
    {66, CONTAINED, 0}, {653, CONTAINED, 0}, {695, CONTAINED, 0}, {701, CONTAINED, 0},
    {702, CONTAINED, 0}, {705, CONTAINED, 0}, {712, CONTAINED, 0}, {713, CONTAINED, 0},
    {714, CONTAINED, 0}, {717, CONTAINED, 0}, {726, CONTAINED, 0}, {727, CONTAINED, 0},
    {728, CONTAINED, 0}, {729, CONTAINED, 0}, {730, CONTAINED, 0}, {732, CONTAINED, 0},
    {733, CONTAINED, 0},
    {734, CONTAINED, 0},
    {D("<unique_col_name> ::= <unreserved_keyword> "), CONTAINED, 0},
    {D("<ref_col_name> ::= <unreserved_keyword> "), CONTAINED, 0},
    {1188, STATEMENT_END, 0}, {1189, STATEMENT_END, 0},
};

// Built on first use (the dispatcher's table of actions asks at start-up);
// by rule number, 0 for none.
RuleCheck rule_checks[ZP_ANY_RULE_COUNT + 1];

// ---- Repeated clauses ------------------------------------------------------

enum Scope : uint8_t {
    LIST,          // a statement's list
    PARTITIONS,    // a statement's list, or a partition's
    COLUMN_SCOPE,  // a column's clauses
};
enum Role : uint8_t {
    SINGLE,  // the clause's one rule: it makes the call and is reported
    INNER,   // a call inside a clause of several rules; the clause starts with `head`
    OUTER,   // the rule that ends a clause of several rules: reported here
};

struct ClauseKind {
    const char* name;  // for reading the tables only
    short naming;      // the terminal whose display name the message gives
    short head;        // INNER: the terminal that starts the clause
    Scope scope;
    short lead = 0;    // a terminal that may stand before the head, starting the clause
};

enum Kind : uint8_t {
    K_NONE, K_USING, K_FREEPAGE, K_PCTFREE, K_GBPCACHE, K_IN, K_NUMPARTS, K_SEGSIZE,
    K_LOCKSIZE, K_LOCKMAX, K_BUFFERPOOL, K_CLOSE, K_DSETPASS, K_COMPRESS, K_CCSID, K_LOCKPART,
    K_MAXROWS, K_DSSIZE, K_MAXPARTITIONS, K_TRACKMOD, K_LOGGED, K_MEMBER, K_DEFINE,
    K_ALGORITHM, K_PAGENUM, K_PART, K_CLUSTER, K_SUBPAGES, K_DEFER, K_PIECESIZE, K_PADDED,
    K_COPY, K_PARTITIONED, K_INCLUDE, K_NULL_KEYS, K_INDEX_IN, K_LONG_IN, K_EDITPROC,
    K_VALIDPROC, K_AUDIT, K_OBID, K_RESTRICT, K_CAPTURE, K_VOLATILE, K_APPEND, K_PARTITION_BY,
    K_ORGANIZE, K_NOT_NULL, K_DEFAULT, K_FIELDPROC, K_FOR_DATA, K_COLUMN_LOGGED, K_COMPACT,
    K_GENERATED, K_HIDDEN, K_INLINE, K_COLUMN_CCSID, K_SECURITY, K_PART_VALUE,
    K_COUNT
};

const ClauseKind kinds[K_COUNT] = {
    {"", 0, 0, LIST},
    {"USING", T_USING, T_USING, PARTITIONS},
    {"FREEPAGE", T_FREEPAGE, 0, PARTITIONS},
    {"PCTFREE", T_PCTFREE, 0, PARTITIONS},
    {"GBPCACHE", T_GBPCACHE, T_GBPCACHE, PARTITIONS},
    {"IN", T_IN, T_IN, LIST},
    {"NUMPARTS", T_NUMPARTS, 0, LIST},
    {"SEGSIZE", T_SEGSIZE, 0, LIST},
    {"LOCKSIZE", T_LOCKSIZE, 0, LIST},
    {"LOCKMAX", T_LOCKMAX, 0, LIST},
    {"BUFFERPOOL", T_BUFFERPOOL, T_BUFFERPOOL, LIST},
    {"CLOSE", T_CLOSE, 0, LIST},
    {"DSETPASS", T_DSETPASS, 0, LIST},
    {"COMPRESS", T_COMPRESS, 0, PARTITIONS},
    {"CCSID", T_CCSID, 0, LIST},
    {"LOCKPART", T_LOCKPART, 0, LIST},
    {"MAXROWS", T_MAXROWS, 0, LIST},
    {"DSSIZE", T_DSSIZE, 0, PARTITIONS},
    {"MAXPARTITIONS", T_MAXPARTITIONS, 0, LIST},
    {"TRACKMOD", T_TRACKMOD, 0, PARTITIONS},
    {"LOGGED", T_LOGGED, 0, LIST},
    {"MEMBER", T_MEMBER, 0, LIST},
    {"DEFINE", T_DEFINE, 0, LIST},
    {"ALGORITHM", T_ALGORITHM, 0, LIST},
    {"PAGENUM", T_PAGENUM, 0, LIST},
    {"PART", T_PART, 0, LIST},
    {"CLUSTER", T_CLUSTER, 0, LIST},
    {"SUBPAGES", T_SUBPAGES, 0, LIST},
    {"DEFER", T_DEFER, 0, LIST},
    {"PIECESIZE", T_PIECESIZE, T_PIECESIZE, LIST},
    {"PADDED", T_PADDED, 0, LIST},
    {"COPY", T_COPY, 0, LIST},
    {"PARTITIONED", T_PARTITIONED, 0, LIST},
    {"INCLUDE", T_INCLUDE, 0, LIST},
    {"NULL KEYS", T_KEYS, 0, LIST},
    {"INDEX IN", T_INDEX, 0, LIST},
    {"LONG IN", T_LONG, 0, LIST},
    {"EDITPROC", T_EDITPROC, 0, LIST},
    {"VALIDPROC", T_VALIDPROC, 0, LIST},
    {"AUDIT", T_AUDIT, 0, LIST},
    {"OBID", T_OBID, 0, LIST},
    {"RESTRICT ON DROP", T_RESTRICT, 0, LIST},
    {"DATA CAPTURE", T_CAPTURE, 0, LIST},
    {"VOLATILE", T_VOLATILE, 0, LIST},
    {"APPEND", T_APPEND, 0, LIST},
    {"PARTITION BY", T_PARTITION, 0, LIST},
    {"ORGANIZE BY", T_ORGANIZE, 0, LIST},
    {"NOT NULL", T_NULL, 0, COLUMN_SCOPE},
    {"DEFAULT", T_DEFAULT, T_DEFAULT, COLUMN_SCOPE, T_WITH},
    {"FIELDPROC", T_FIELDPROC, T_FIELDPROC, COLUMN_SCOPE},
    {"FOR ... DATA", T_DATA, 0, COLUMN_SCOPE},
    {"LOGGED", T_LOGGED, 0, COLUMN_SCOPE},
    {"COMPACT", T_COMPACT, 0, COLUMN_SCOPE},
    {"GENERATED", T_GENERATED, 0, COLUMN_SCOPE},
    {"IMPLICITLY HIDDEN", T_HIDDEN, 0, COLUMN_SCOPE},
    {"INLINE LENGTH", T_INLINE, 0, COLUMN_SCOPE},
    {"CCSID", T_CCSID, 0, COLUMN_SCOPE},
    {"AS SECURITY LABEL", T_SECURITY, 0, COLUMN_SCOPE},
    {"VALUES", T_VALUES, 0, PARTITIONS},  // a partition's limit values: held back with it
};

struct ClauseRule {
    RuleRef rule;
    Kind kind;
    Role role;
    const char* value;  // what the clause sets, where two spellings agree; else its text
};

const ClauseRule clause_rules[] = {
    // Storage blocks, in a statement or in a partition.
    {1345, K_USING, INNER, nullptr}, {1346, K_USING, INNER, nullptr},
    {1347, K_USING, INNER, nullptr}, {1348, K_USING, INNER, nullptr},
    {1351, K_USING, INNER, nullptr}, {1352, K_USING, INNER, nullptr},
    {1353, K_USING, INNER, nullptr}, {1354, K_USING, INNER, nullptr},
    {D("<yox_qty_clause> ::= PRIQTY UNSIGNED_INTEGER <size_unit> "), K_USING, INNER, nullptr},
    {D("<yox_qty_clause> ::= SECQTY UNSIGNED_INTEGER <size_unit> "), K_USING, INNER, nullptr},
    {D("<yox_qty_clause> ::= PRIQTY MINUS_SIGN UNSIGNED_INTEGER "), K_USING, INNER, nullptr},
    {D("<yox_qty_clause> ::= SECQTY MINUS_SIGN UNSIGNED_INTEGER "), K_USING, INNER, nullptr},
    {1337, K_USING, OUTER, nullptr},
    {1340, K_FREEPAGE, SINGLE, nullptr}, {1341, K_PCTFREE, SINGLE, nullptr},
    {D("<yox_free_clause> ::= PCTFREE UNSIGNED_INTEGER FOR UPDATE UNSIGNED_INTEGER "), K_PCTFREE, SINGLE, nullptr},
    {1343, K_GBPCACHE, INNER, nullptr}, {1344, K_GBPCACHE, INNER, nullptr},
    {1342, K_GBPCACHE, OUTER, nullptr},
    // Table spaces.
    {1217, K_IN, SINGLE, nullptr}, {1219, K_NUMPARTS, SINGLE, nullptr},
    {1220, K_NUMPARTS, SINGLE, nullptr}, {1221, K_SEGSIZE, SINGLE, nullptr},
    {1226, K_LOCKSIZE, SINGLE, nullptr}, {1227, K_LOCKSIZE, SINGLE, nullptr},
    {1228, K_LOCKSIZE, SINGLE, nullptr}, {1229, K_LOCKSIZE, SINGLE, nullptr},
    {1230, K_LOCKSIZE, SINGLE, nullptr},
    {D("<ts_storage_option> ::= LOCKSIZE LOB "), K_LOCKSIZE, SINGLE, nullptr},
    {1231, K_LOCKMAX, SINGLE, nullptr}, {1232, K_LOCKMAX, SINGLE, nullptr},
    {1233, K_BUFFERPOOL, SINGLE, nullptr},
    {D("<tsopt> ::= BUFFERPOOL BP0 "), K_BUFFERPOOL, SINGLE, nullptr},
    {1234, K_CLOSE, SINGLE, nullptr}, {1235, K_CLOSE, SINGLE, nullptr},
    {1236, K_DSETPASS, SINGLE, nullptr},
    {1237, K_COMPRESS, SINGLE, nullptr}, {1238, K_COMPRESS, SINGLE, nullptr},
    {1250, K_COMPRESS, SINGLE, nullptr}, {1251, K_COMPRESS, SINGLE, nullptr},
    {1239, K_CCSID, SINGLE, nullptr},
    {1240, K_LOCKPART, SINGLE, nullptr}, {1241, K_LOCKPART, SINGLE, nullptr},
    {1242, K_MAXROWS, SINGLE, nullptr},
    {D("<dssize_clause> ::= DSSIZE UNSIGNED_INTEGER <size_unit> "), K_DSSIZE, SINGLE, nullptr},
    {D("<ts_storage_option> ::= MAXPARTITIONS UNSIGNED_INTEGER "), K_MAXPARTITIONS, SINGLE, nullptr},
    {D("<trackmod_clause> ::= TRACKMOD YES "), K_TRACKMOD, SINGLE, nullptr},
    {D("<trackmod_clause> ::= TRACKMOD NO "), K_TRACKMOD, SINGLE, nullptr},
    {D("<ts_storage_option> ::= LOGGED "), K_LOGGED, SINGLE, "YES"},
    {D("<ts_storage_option> ::= NOT LOGGED "), K_LOGGED, SINGLE, "NO"},
    {D("<ts_storage_option> ::= LOG YES "), K_LOGGED, SINGLE, "YES"},
    {D("<ts_storage_option> ::= LOG NO "), K_LOGGED, SINGLE, "NO"},
    {D("<ts_storage_option> ::= MEMBER CLUSTER "), K_MEMBER, SINGLE, nullptr},
    {D("<ts_storage_option> ::= DEFINE YES "), K_DEFINE, SINGLE, nullptr},
    {D("<ts_storage_option> ::= DEFINE NO "), K_DEFINE, SINGLE, nullptr},
    {D("<ts_storage_option> ::= INSERT ALGORITHM UNSIGNED_INTEGER "), K_ALGORITHM, SINGLE, nullptr},
    {D("<ts_storage_option> ::= PAGENUM ABSOLUTE "), K_PAGENUM, SINGLE, nullptr},
    {D("<ts_storage_option> ::= PAGENUM RELATIVE "), K_PAGENUM, SINGLE, nullptr},
    // Partitions, by their number.
    {1245, K_PART, SINGLE, nullptr},
    {D("<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER <ts_part_block_clause> "), K_PART, SINGLE, nullptr},
    {D("<ts_part_spec> ::= PART UNSIGNED_INTEGER "), K_PART, SINGLE, nullptr},
    {D("<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER "), K_PART, SINGLE, nullptr},
    {1361, K_PART, SINGLE, nullptr},
    {D("<ix_partition> ::= PARTITION UNSIGNED_INTEGER "), K_PART, SINGLE, nullptr},
    {D("<ix_partition> ::= PARTITION UNSIGNED_INTEGER <yox_block_clause_list> "), K_PART, SINGLE, nullptr},
    {D("<ix_partition> ::= PART UNSIGNED_INTEGER "), K_PART, SINGLE, nullptr},
    {D("<ix_partition> ::= PART UNSIGNED_INTEGER <yox_block_clause_list> "), K_PART, SINGLE, nullptr},
    {1363, K_PART_VALUE, SINGLE, nullptr}, {1364, K_PART_VALUE, SINGLE, nullptr},
    // Indexes.
    {1356, K_CLUSTER, SINGLE, "YES"},
    {D("<ix_storage_option> ::= NOT CLUSTER "), K_CLUSTER, SINGLE, "NO"},
    {1375, K_SUBPAGES, SINGLE, nullptr},
    {1377, K_BUFFERPOOL, INNER, nullptr},
    {D("<yox_bpname> ::= BP0 "), K_BUFFERPOOL, INNER, nullptr},
    {1376, K_BUFFERPOOL, OUTER, nullptr},
    {1378, K_CLOSE, SINGLE, nullptr}, {1379, K_CLOSE, SINGLE, nullptr},
    {1380, K_DSETPASS, SINGLE, nullptr},
    {1382, K_DEFER, SINGLE, nullptr}, {1383, K_DEFER, SINGLE, nullptr},
    {1385, K_PIECESIZE, INNER, nullptr}, {1386, K_PIECESIZE, INNER, nullptr},
    {1387, K_PIECESIZE, INNER, nullptr}, {1384, K_PIECESIZE, OUTER, nullptr},
    {D("<ix_storage_option> ::= PADDED "), K_PADDED, SINGLE, "YES"},
    {D("<ix_storage_option> ::= NOT PADDED "), K_PADDED, SINGLE, "NO"},
    {D("<ix_storage_option> ::= COPY YES "), K_COPY, SINGLE, nullptr},
    {D("<ix_storage_option> ::= COPY NO "), K_COPY, SINGLE, nullptr},
    {D("<ix_storage_option> ::= COMPRESS YES "), K_COMPRESS, SINGLE, nullptr},
    {D("<ix_storage_option> ::= COMPRESS NO "), K_COMPRESS, SINGLE, nullptr},
    {D("<ix_storage_option> ::= DEFINE YES "), K_DEFINE, SINGLE, nullptr},
    {D("<ix_storage_option> ::= DEFINE NO "), K_DEFINE, SINGLE, nullptr},
    {D("<ix_storage_option> ::= PARTITIONED "), K_PARTITIONED, SINGLE, "YES"},
    {D("<ix_storage_option> ::= PARTITIONED LEFT_PAREN <ix_partition_list> RIGHT_PAREN "), K_PARTITIONED, SINGLE, "YES"},
    {D("<ix_storage_option> ::= INCLUDE LEFT_PAREN <include_col_list> RIGHT_PAREN "), K_INCLUDE, SINGLE, nullptr},
    {D("<ix_storage_option> ::= EXCLUDE NULL KEYS "), K_NULL_KEYS, SINGLE, "EXCLUDE"},
    {D("<ix_storage_option> ::= INCLUDE NULL KEYS "), K_NULL_KEYS, SINGLE, "INCLUDE"},
    // Table clauses.
    {615, K_IN, INNER, nullptr}, {614, K_IN, OUTER, nullptr}, {620, K_IN, SINGLE, nullptr},
    {618, K_INDEX_IN, SINGLE, nullptr}, {619, K_LONG_IN, SINGLE, nullptr},
    {621, K_EDITPROC, SINGLE, nullptr}, {622, K_VALIDPROC, SINGLE, nullptr},
    {623, K_AUDIT, SINGLE, nullptr}, {624, K_AUDIT, SINGLE, nullptr},
    {625, K_AUDIT, SINGLE, nullptr}, {628, K_OBID, SINGLE, nullptr},
    {629, K_RESTRICT, SINGLE, nullptr},
    {630, K_CAPTURE, SINGLE, nullptr}, {631, K_CAPTURE, SINGLE, nullptr},
    {609, K_CCSID, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= VOLATILE "), K_VOLATILE, SINGLE, "YES"},
    {D("<yox_table_defn_extension_element> ::= VOLATILE CARDINALITY "), K_VOLATILE, SINGLE, "YES"},
    {D("<yox_table_defn_extension_element> ::= NOT VOLATILE "), K_VOLATILE, SINGLE, "NO"},
    {D("<yox_table_defn_extension_element> ::= NOT VOLATILE CARDINALITY "), K_VOLATILE, SINGLE, "NO"},
    {D("<yox_table_defn_extension_element> ::= APPEND YES "), K_APPEND, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= APPEND NO "), K_APPEND, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= COMPRESS YES "), K_COMPRESS, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= COMPRESS NO "), K_COMPRESS, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= <partition_by_clause> "), K_PARTITION_BY, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= ORGANIZE BY HASH UNIQUE LEFT_PAREN <include_col_list> RIGHT_PAREN "), K_ORGANIZE, SINGLE, nullptr},
    {D("<yox_table_defn_extension_element> ::= ORGANIZE BY HASH UNIQUE LEFT_PAREN <include_col_list> RIGHT_PAREN HASH SPACE UNSIGNED_INTEGER <size_unit> "), K_ORGANIZE, SINGLE, nullptr},
    // Column clauses.
    {662, K_NOT_NULL, SINGLE, nullptr},
    {676, K_DEFAULT, INNER, nullptr}, {677, K_DEFAULT, INNER, nullptr},
    {678, K_DEFAULT, INNER, nullptr}, {680, K_DEFAULT, INNER, nullptr},
    {D("<special_register> ::= SESSION_USER "), K_DEFAULT, INNER, nullptr},
    {D("<special_register> ::= CURRENT_USER "), K_DEFAULT, INNER, nullptr},
    {654, K_DEFAULT, OUTER, nullptr},
    {666, K_FIELDPROC, INNER, nullptr}, {667, K_FIELDPROC, INNER, nullptr},
    {670, K_FIELDPROC, INNER, nullptr}, {652, K_FIELDPROC, OUTER, nullptr},
    {655, K_FOR_DATA, SINGLE, "BIT"}, {656, K_FOR_DATA, SINGLE, "SBCS"},
    {657, K_FOR_DATA, SINGLE, "MIXED"},
    {658, K_COLUMN_LOGGED, SINGLE, "YES"}, {659, K_COLUMN_LOGGED, SINGLE, "NO"},
    {660, K_COMPACT, SINGLE, "YES"}, {661, K_COMPACT, SINGLE, "NO"},
    {D("<col_constraint_or_default> ::= <generated_clause> "), K_GENERATED, SINGLE, nullptr},
    {D("<col_constraint_or_default> ::= IMPLICITLY HIDDEN "), K_HIDDEN, SINGLE, nullptr},
    {D("<col_constraint_or_default> ::= INLINE LENGTH UNSIGNED_INTEGER "), K_INLINE, SINGLE, nullptr},
    {D("<col_constraint_or_default> ::= CCSID <ccsid_type> "), K_COLUMN_CCSID, SINGLE, nullptr},
    {D("<col_constraint_or_default> ::= AS SECURITY LABEL "), K_SECURITY, SINGLE, nullptr},
};

struct ClauseOf {
    Kind kind = K_NONE;
    Role role = SINGLE;
    const char* value = nullptr;
    uint8_t count_operand = 0;  // the operand passed as a number, if any
    bool count_is_int = false;  // of an int parameter; else unsigned
};

struct CountOperand {
    RuleRef rule;
    uint8_t operand;
    bool is_int;
};

// The number arguments of the calls: operand 2 of each of these rules.
const CountOperand count_operands[] = {
    {1340, 2, false},
    {1341, 2, false},
    {D("<yox_free_clause> ::= PCTFREE UNSIGNED_INTEGER FOR UPDATE UNSIGNED_INTEGER "), 2, false},
    {1351, 2, false},
    {1352, 2, false},
    {1219, 2, false}, {1220, 2, false}, {1221, 2, false}, {1232, 2, true},  {1242, 2, false},
    {1245, 2, false},
    {D("<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER <ts_part_block_clause> "), 2, false},
    {D("<ts_part_spec> ::= PART UNSIGNED_INTEGER "), 2, false},
    {D("<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER "), 2, false},
    {1361, 2, false},
    {D("<ix_partition> ::= PARTITION UNSIGNED_INTEGER "), 2, false},
    {D("<ix_partition> ::= PARTITION UNSIGNED_INTEGER <yox_block_clause_list> "), 2, false},
    {D("<ix_partition> ::= PART UNSIGNED_INTEGER "), 2, false},
    {D("<ix_partition> ::= PART UNSIGNED_INTEGER <yox_block_clause_list> "), 2, false},
    {1375, 2, true},
    {1384, 2, false},
};

ClauseOf rule_clauses[ZP_ANY_RULE_COUNT + 1];

bool tables_built = false;

void build_tables() {
    tables_built = true;
    for (const ModeEntry& e : mode_entries) {
        const int rule = number_of_rule(e.rule);
        if (rule > 0 && rule <= ZP_ANY_RULE_COUNT) rule_checks[rule] = RuleCheck{e.mode, e.own};
    }
    for (const ClauseRule& c : clause_rules) {
        const int rule = number_of_rule(c.rule);
        if (rule > 0 && rule <= ZP_ANY_RULE_COUNT) rule_clauses[rule] = ClauseOf{c.kind, c.role, c.value};
    }
    // The special registers of defaults (rules 682 to 694) are checked as
    // the default clause they stand in.
    for (int rule = 682; rule <= 694; ++rule) {
        rule_checks[rule] = RuleCheck{FULL, 0};
        rule_clauses[rule] = ClauseOf{K_DEFAULT, INNER, nullptr};
    }
    for (const CountOperand& c : count_operands) {
        const int rule = number_of_rule(c.rule);
        if (rule <= 0 || rule > ZP_ANY_RULE_COUNT) continue;
        rule_clauses[rule].count_operand = c.operand;
        rule_clauses[rule].count_is_int = c.is_int;
    }
}

inline const RuleCheck& check_of(int rule) {
    static const RuleCheck none;
    return rule > 0 && rule <= ZP_ANY_RULE_COUNT ? rule_checks[rule] : none;
}

inline const ClauseOf& clause_of(int rule) {
    static const ClauseOf none;
    return rule > 0 && rule <= ZP_ANY_RULE_COUNT ? rule_clauses[rule] : none;
}

// One clause seen in the statement: the first of its kind in its list, or a
// later one (repeated), whose calls are not made.
struct Seen {
    Kind kind;
    uint64_t list;  // 0: the statement's own list; else the partition's or column's start
    uint64_t key;   // a partition's number
    uint64_t start; // where the clause starts
    bool repeated;
    bool reported;
    // What the clause sets: a value of the table, or else its source text,
    // kept as copies of its first and last tokens (the value stack's records
    // of them are reused) and compared only on a repeat.
    const char* value;
    bool has_ends;
    Token_ first;
    Token_ last;
};

void set_ends(Seen& clause, const char* value, const Token_* first, const Token_* last) {
    clause.value = value;
    clause.has_ends = first != nullptr && last != nullptr;
    if (!clause.has_ends) return;
    clause.first = *first;
    clause.last = *last;
}

std::vector<Seen> seen;

// The run's state apart from the clauses.
uint64_t column_start = 0;     // the current column's first token
size_t column_seen = 0;        // the clauses seen before the current column
bool column_dropped = false;   // the current column's definition was repaired
bool statement_dropped = false;
bool alt_name_dropped = false;
int block_calls_made = 0;      // calls of the storage block being assembled
int block_calls_held = 0;

void forget_statement() {
    seen.clear();
    column_start = 0;
    column_dropped = false;
    statement_dropped = false;
    alt_name_dropped = false;
    block_calls_made = block_calls_held = 0;
}

// A clause's text as written, for telling two clauses apart: letters in
// upper case, blanks and comments between words as one blank, literals as
// they are.
std::string normalized(const char* from, const char* to) {
    std::string out;
    bool blank = false;
    for (const char* p = from; p < to && *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\'' || c == '"') {
            if (blank && !out.empty()) out += ' ';
            blank = false;
            const char quote = c;
            out += c;
            for (++p; p < to && *p != '\0'; ++p) {
                out += *p;
                if (*p == quote) break;
            }
            continue;
        }
        if (c == '-' && p + 1 < to && p[1] == '-') {
            while (p < to && *p != '\n' && *p != '\0') ++p;
            blank = true;
            continue;
        }
        if (c == '/' && p + 1 < to && p[1] == '*') {
            for (p += 2; p + 1 < to && !(p[0] == '*' && p[1] == '/'); ++p) {
            }
            ++p;
            blank = true;
            continue;
        }
        if (isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string clause_text(const Seen& clause) {
    if (clause.value != nullptr) return clause.value;
    if (!clause.has_ends) return std::string();
    const Token_* first = &clause.first;
    const Token_* last = &clause.last;
    const char* from = zp_token_source_start(first);
    const char* to = zp_token_source_end(last);
    if (from == nullptr || to == nullptr || !zp_in_source(from) || !zp_in_source(to) || to < from)
        return zp_token_text(first);
    return normalized(from, to);
}

bool is_kind(const Token_* token, short kind) { return token != nullptr && token->kind == kind; }

// The partition around the phrase, from the value stack: PART or PARTITION
// with its number right above it. Stops at the head of the statement.
const Token_* enclosing_partition(Token_* const* operand) {
    for (int k = 1; k <= 12; ++k) {
        const Token_* below = zp_value_below(operand, k);
        if (below == nullptr || below->kind == T_CREATE || below->kind == T_ALTER) return nullptr;
        if (below->kind == T_PART || below->kind == T_PARTITION) {
            const Token_* number = k > 1 ? zp_value_below(operand, k - 1) : operand[1];
            if (is_kind(number, T_UNSIGNED_INTEGER)) return below;
        }
    }
    return nullptr;
}

// The first token of an INNER rule's clause: its head terminal just below,
// or the lead before it.
const Token_* clause_head(Token_* const* operand, const ClauseKind& kind) {
    for (int k = 0; k <= 6; ++k) {
        const Token_* at = k == 0 ? operand[1] : zp_value_below(operand, k);
        if (at == nullptr) return nullptr;
        if (at->kind != kind.head) continue;
        const Token_* before = zp_value_below(operand, k + 1);
        return kind.lead != 0 && is_kind(before, kind.lead) ? before : at;
    }
    return nullptr;
}

uint64_t number_of(const Token_* token) {
    uint64_t n = 0;
    const size_t length = zp_token_length(token);
    for (size_t i = 0; token != nullptr && token->text != nullptr && i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(token->text[i]);
        if (c < '0' || c > '9' || n > UINT32_MAX) break;
        n = n * 10 + (c - '0');
    }
    return n;
}

void report_repeat(Seen& repeat, const Seen& first, Kind kind) {
    if (repeat.reported || !repeat.has_ends) return;
    Token_* from = &repeat.first;
    Token_* last = &repeat.last;
    repeat.reported = true;
    const bool agree = clause_text(repeat) == clause_text(first);
    const short naming = kinds[kind].naming;
    const short name = naming > 0 && naming <= zp_tables.symbol_count ? zp_tables.symbol_name_index[naming] : 0;
    zp_errmsg_range(agree ? ZEB_SEVERITY_WARNING : ZEB_SEVERITY_ERROR, ZEB_MSG_CLAUSE_REPEATED, name,
                    from->location, from->text, last);
}

// Whether the clause whose list holds the partition (NUMPARTS, CLUSTER,
// PARTITIONED below it on the stack) is one given before: the partitions of
// a repeated list are held back with it.
bool partition_list_repeated(Token_* const* operand) {
    for (int k = 1; k <= 16; ++k) {
        const Token_* below = zp_value_below(operand, k);
        if (below == nullptr || below->kind == T_CREATE || below->kind == T_ALTER) return false;
        Kind kind = K_NONE;
        if (below->kind == T_NUMPARTS) kind = K_NUMPARTS;
        if (below->kind == T_CLUSTER) kind = K_CLUSTER;
        if (below->kind == T_PARTITIONED) kind = K_PARTITIONED;
        if (kind == K_NONE) continue;
        for (const Seen& s : seen)
            if (s.kind == kind && s.list == 0 && !s.repeated) return s.start != position(below);
        return false;
    }
    return false;
}

// The partition's number: the value right above PART or PARTITION.
const Token_* partition_number(Token_* const* operand, const Token_* partition) {
    for (int k = 1; k <= 12; ++k)
        if (zp_value_below(operand, k) == partition) return k > 1 ? zp_value_below(operand, k - 1) : operand[1];
    return nullptr;
}

int find_seen(Kind kind, uint64_t list, uint64_t key) {
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].kind == kind && seen[i].list == list && seen[i].key == key && !seen[i].repeated)
            return static_cast<int>(i);
    return -1;
}

int find_at(Kind kind, uint64_t list, uint64_t key, uint64_t start) {
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].kind == kind && seen[i].list == list && seen[i].key == key && seen[i].start == start)
            return static_cast<int>(i);
    return -1;
}

// Whether the clause of this rule is one given before in its list (or lies
// in a partition given before); records the clause the first time and
// reports a repetition at its end. `list` is set to the clause's list.
bool repeated_clause(int rule, Token_* const* operand, uint64_t& list) {
    list = 0;
    const ClauseOf& c = clause_of(rule);
    if (c.kind == K_NONE) return false;
    const ClauseKind& kind = kinds[c.kind];
    const Token_* start = c.role == INNER ? clause_head(operand, kind) : operand[1];
    if (start == nullptr) return false;

    uint64_t key = 0;
    if (kind.scope == COLUMN_SCOPE) {
        if (column_start == 0) return false;
        list = column_start;
    } else if (c.kind == K_PART) {
        if (partition_list_repeated(operand)) return true;
        key = number_of(operand[2]) + 1;
    } else if (const Token_* partition = kind.scope == PARTITIONS ? enclosing_partition(operand) : nullptr) {
        if (partition_list_repeated(operand)) return true;
        list = position(partition);
        // A clause of a partition given before is held back with it.
        const uint64_t part_key = number_of(partition_number(operand, partition)) + 1;
        const int part = find_seen(K_PART, 0, part_key);
        if (part < 0)
            seen.push_back(Seen{K_PART, 0, part_key, list, false, false, nullptr, false, {}, {}});
        else if (seen[part].start != list)
            return true;
        if (c.kind == K_PART_VALUE) return false;
    }

    const uint64_t at = position(start);
    const Token_* last = zp_reduction_last_token();
    int first = find_seen(c.kind, list, key);
    if (first < 0) {
        seen.push_back(Seen{c.kind, list, key, at, false, false, nullptr, false, {}, {}});
        first = static_cast<int>(seen.size()) - 1;
    }
    if (seen[first].start == at) {
        if (c.role != INNER) set_ends(seen[first], c.value, start, last);
        return false;
    }
    int repeat = find_at(c.kind, list, key, at);
    if (repeat < 0) {
        seen.push_back(Seen{c.kind, list, key, at, true, false, nullptr, false, {}, {}});
        repeat = static_cast<int>(seen.size()) - 1;
    }
    if (c.role != INNER) {
        set_ends(seen[repeat], c.value, start, last);
        report_repeat(seen[repeat], seen[first], c.kind);
    }
    return true;
}

// The clauses of a storage block, whose end makes the block call.
bool is_block_clause(Kind kind) {
    return kind == K_USING || kind == K_FREEPAGE || kind == K_PCTFREE || kind == K_GBPCACHE;
}

// ---- Numbers too large for their field ----------------------------------------

// The number as written, held at a value above any parameter's largest.
uint64_t written_number(const Token_* token) {
    uint64_t n = 0;
    const size_t length = zp_token_length(token);
    for (size_t i = 0; token != nullptr && token->text != nullptr && i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(token->text[i]);
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > uint64_t{UINT32_MAX} + 1) n = uint64_t{UINT32_MAX} + 1;
    }
    return n;
}

void report_capped_count(int rule, Token_* const* operand) {
    const ClauseOf& c = clause_of(rule);
    if (c.count_operand == 0) return;
    Token_* number = operand[c.count_operand];
    const uint64_t largest = c.count_is_int ? uint64_t{INT_MAX} : uint64_t{UINT_MAX};
    if (number != nullptr && written_number(number) > largest)
        zp_errmsg_value(ZEB_SEVERITY_WARNING, ZEB_MSG_VALUE_CAPPED, number, largest);
}

// ---- Repairs ------------------------------------------------------------------

// Where a token's source starts, for telling apart tokens of the one source
// buffer; null for a token whose text lies elsewhere.
const char* source_of(const Token_* token) {
    if (token == nullptr || token->text == nullptr) return nullptr;
    const char* at = zp_token_source_start(token);
    return zp_in_source(at) ? at : nullptr;
}

// The position of the token after the phrase. The reduction keeps that
// token's text, not its location: its line is the last token's, moved on by
// the line ends between the two.
uint64_t follow_position(const Token_* last, const Token_* follow) {
    const char* from = last != nullptr && last->text != nullptr ? zp_token_source_end(last) : nullptr;
    const char* to = source_of(follow);
    if (to == nullptr) return UINT64_MAX;
    if (from == nullptr || !zp_in_source(from) || to < from) return position(last);
    uint64_t line = last->location >> 8;
    for (const char* p = from; p < to; ++p)
        if (*p == '\n') ++line;
    return line << 32 | zp_source_column(to);
}

// Whether the recovery repaired the phrase being reduced: a repair message
// within it (up to the token after it, for a column), or a first or last
// token that stands where the token after it does (one it made up). With
// `own`, only the rule's first `own` operands count, each a token or a name.
bool phrase_repaired(short rule, Token_* const* operand, uint8_t own, bool through_follow) {
    const int length = rule > 0 && rule <= zp_tables.rule_count ? zp_tables.rule_length[rule] : 0;
    if (length == 0 || operand[1] == nullptr) return false;
    const Token_* follow = zp_reduction_follow();
    const Token_* last = zp_reduction_last_token();
    const char* follow_source = source_of(follow);
    if (follow_source != nullptr) {
        const char* first_source = source_of(operand[1]);
        const char* last_source = source_of(last);
        if (first_source != nullptr && first_source >= follow_source) return true;
        if (own == 0 && last_source != nullptr && last_source >= follow_source) return true;
    }
    const uint64_t first_at = position(operand[1]);
    uint64_t last_at = last != nullptr ? position(last) : first_at;
    if (own > 0) {
        last_at = first_at;
        for (int k = 2; k <= own && k <= length; ++k)
            if (operand[k] != nullptr) last_at = std::max(last_at, position(operand[k]));
    }
    // A column reaches to the token after its type, which a repair may have
    // taken as part of the type (INT.FROZEN); a separator dropped there is
    // only a stray one, and leaves the column as written.
    const bool separator = follow != nullptr && (follow->kind == T_COMMA ||
                                                 follow->kind == T_RIGHT_PAREN ||
                                                 follow->kind == T_SEMICOLON);
    return repaired_between(first_at, last_at,
                            through_follow && !separator ? follow_position(last, follow) : last_at);
}

// Whether the token that introduces a name (the one just below it, as TABLE
// before a table name) or the one after it was put there by the recovery.
bool name_role_made_up(Token_* const* operand) {
    const Token_* before = zp_value_below(operand, 1);
    const Token_* after = zp_reduction_follow();
    return (before != nullptr && replaced_at(position(before))) ||
           (after != nullptr && replaced_at(follow_position(zp_reduction_last_token(), after)));
}

}  // namespace

int zp_current_checks_unresolved() {
    if (!tables_built) build_tables();
    return unresolved_rules;
}

bool zp_current_checks_rule(int rule) {
    if (!tables_built) build_tables();
    return clause_of(rule).kind != K_NONE || check_of(rule).mode != ALWAYS;
}

void zp_current_checks_reset() {
    forget_statement();
    for (int& mark : statement_marks) mark = 0;
    seen.reserve(64);
}

bool zp_current_admits(short rule, Token_* const* operand) {
    if (__builtin_expect(!tables_built, 0)) build_tables();
    const RuleCheck& check = check_of(rule);
    switch (check.mode) {
    case STATEMENT_END:
        forget_statement();
        mark_statement_end();
        return true;
    case COLUMN_END:
        // A column's clauses matter no more once it ends.
        if (column_start != 0 && seen.size() > column_seen) seen.resize(column_seen);
        column_dropped = false;
        column_start = 0;
        return true;
    case ALWAYS:
        break;
    default:
        if (statement_dropped || column_dropped) return false;
        break;
    }

    if (msgcnt > 0 && check.mode != ALWAYS && check.mode != CLOSE && check.mode != ALT_FLAG &&
        check.mode != CONTAINED) {
        const bool names = check.mode == TABLE_NAME || check.mode == ALT_NAME || check.mode == NAMING;
        const bool repaired =
            phrase_repaired(rule, operand, check.mode == OWN ? check.own : 0, check.mode == COLUMN) ||
            (names && name_role_made_up(operand));
        if (repaired) {
            switch (check.mode) {
            case COLUMN: column_dropped = true; break;
            case NAMING: statement_dropped = true; break;
            case ALT_NAME:
                alt_name_dropped = true;
                statement_dropped = true;
                break;
            case TABLE_NAME:
                // The pending index or alias is not linked to a made-up name.
                ProcessingIndex = 0;
                TarzebPopGenTool::ProcessingAltName = 0;
                break;
            default: break;
            }
            return false;
        }
    }
    if (check.mode == ALT_FLAG && alt_name_dropped) return false;
    if (check.mode == COLUMN) {
        column_start = position(operand[1]);
        column_seen = seen.size();
    }

    uint64_t list = 0;
    const Kind kind = clause_of(rule).kind;
    const bool block_clause = is_block_clause(kind) && clause_of(rule).role != OUTER;
    if (repeated_clause(rule, operand, list)) {
        if (block_clause && list == 0) ++block_calls_held;
        return false;
    }
    if (block_clause && list == 0) ++block_calls_made;
    // A storage block whose every clause was given before makes no block call.
    if (rule == 1214 || rule == 1334) {
        const bool empty = block_calls_held > 0 && block_calls_made == 0;
        block_calls_made = block_calls_held = 0;
        if (empty) return false;
    }
    report_capped_count(rule, operand);
    return true;
}
