// Actions of the current dialect's extension rules.
//
// Most extension rules need no action: they only add syntax around phrases
// whose base rules act as they always do. The rules listed here either
// replace a withdrawn base rule, and then perform that rule's action on the
// operands it would have had, or give a new form the call of the base clause
// it corresponds to, or count a statement accepted without a model effect.
#include "actions/current_actions.h"

#include <ctype.h>

#include <climits>
#include <initializer_list>

#include "actions/current_checks.h"
#include "actions/events_internal.h"
#include "actions/population_actions.h"
#include "lexer/source.h"
#include "messages/messages.h"
#include "tables/tables.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"

namespace {

int unmodelled[ZP_UNMODELLED_KIND_COUNT];

const char* const kind_names[ZP_UNMODELLED_KIND_COUNT] = {
#define ZP_UNMODELLED_KIND_WORDS_(name, words) words,
    ZP_UNMODELLED_KINDS(ZP_UNMODELLED_KIND_WORDS_)
#undef ZP_UNMODELLED_KIND_WORDS_
};

// Performs base rule `rule`'s action with operand k taken from this rule's
// operand from[k - 1]: the extension rule stands for the base rule, with its
// phrases at other positions.
template <int rule, int... from>
void as_base(Token_* const* op) {
    Token_* operands[ZP_ANY_MAX_RULE_LENGTH + 1] = {nullptr, op[from]...};
    if (ActionFn perform = zp_base_action(rule)) perform(operands);
}

// The same, with the operands where the base rule has them.
template <int rule>
void same_as_base(Token_* const* op) {
    if (ActionFn perform = zp_base_action(rule)) perform(op);
}

template <TS_OPTIONS_TYPE type>
void type_of_table_space(Token_* const*) {
    TarzebPopGenTool::PopTS_SetType(type);
}

template <ZpUnmodelledKind kind>
void count(Token_* const*) {
    ++unmodelled[kind];
}

// Data types. A type of the dialect is recorded as the base type that holds
// its values: the code and length its rule sets are those the base rule of
// that type sets (docs/dialect.md has the table).
template <int code, int length>
void type_as(Token_* const*) {
    col_type = code;
    len = length;
    scale = 0;
}

// The code alone, the length set by the type's <length> phrase (rule 131).
template <int code>
void type_code_as(Token_* const*) {
    col_type = code;
}

// <ddl_col_name_defn> ::= <col_name> <bit_data_type>: rule 647's action
// and FOR BIT DATA on the column it made.
void bit_data_column(Token_* const* op) {
    int before = curr_col_ix;
    same_as_base<647>(op);
    if (anchor == nullptr || curr_col_ix == 0 || curr_col_ix == before) return;
    if (char* column = ShelfPeekElement_(anchor->columns, curr_col_ix))
        SetFlag(&reinterpret_cast<COLUMN_ENTRY*>(column)->flags, COLUMN_FOR_BIT_DATA);
}

// A value outside the range its clause documents: an error naming the
// clause by its keyword; what the type or call records is said where it is
// recorded.
void report_out_of_range(Token_* token, short keyword) {
    if (token == nullptr) return;
    const short name = zp_tables.symbol_name_index[keyword];
    zp_errmsg_range(ZEB_SEVERITY_ERROR, ZEB_MSG_VALUE_OUT_OF_RANGE, name, token->location, token->text,
                    token);
}

// A column whose value the database generates for every row (an identity,
// a row-change timestamp, the begin and end of a row's system period) is NOT
// NULL by definition; it is recorded so, with the default of a WITH DEFAULT
// that names no value ('Y'): the database supplies the value.
void generated_value_column(Token_* const*) {
    if (anchor == nullptr || curr_col_ix == 0) return;
    if (char* column = ShelfPeekElement_(anchor->columns, curr_col_ix)) {
        SetFlag(&reinterpret_cast<COLUMN_ENTRY*>(column)->flags, COLUMN_NOT_NULL | COLUMN_WITH_DEFAULT);
        add_default_type_to_column('Y');
    }
}

// TIMESTAMP (p), with or without a time zone: TIMESTAMP with its precision,
// which is 0 to 12 (a larger one is recorded as written).
void timestamp_with_precision(Token_* const* op) {
    col_type = DATA_TYPE_TIMESTAMP;
    len = zp_count_as_int(op[3]);
    scale = 0;
    if (len > 12) report_out_of_range(op[3], T_TIMESTAMP);
}

// DECFLOAT (16) and DECFLOAT (34) as the longest character forms of their
// values; another precision is reported and recorded as DECFLOAT (34).
void decfloat_with_precision(Token_* const* op) {
    const int precision = zp_count_as_int(op[3]);
    col_type = DATA_TYPE_VARCHAR;
    len = precision == 16 ? 23 : 42;
    scale = 0;
    if (precision != 16 && precision != 34) report_out_of_range(op[3], T_DECFLOAT);
}

// BINARY (n), VARBINARY (n), BINARY VARYING (n): a length of 0 is reported,
// and recorded as written.
template <int code, short keyword>
void binary_with_length(Token_* const* op) {
    col_type = code;
    if (len == 0) report_out_of_range(keyword == T_VARYING ? op[4] : op[3], keyword);
}

// VARCHAR or VARBINARY without a length: a missing length, recorded as 0.
template <int code>
void missing_length(Token_* const* op) {
    col_type = code;
    len = 0;
    scale = 0;
    if (op[1] != nullptr)
        zp_errmsg_range(ZEB_SEVERITY_ERROR, ZEB_MSG_EXPECTED_AFTER, zp_tables.symbol_name_index[NT_length],
                        op[1]->location, op[1]->text, op[1]);
}

// PRIQTY -1 and SECQTY -1 (the default quantity) make no call; a number below
// -1 is reported.
template <short keyword>
void negative_quantity(Token_* const* op) {
    if (zp_count_as_unsigned(op[3]) > 1) report_out_of_range(op[2], keyword);
}

// PRIQTY and SECQTY with a unit: the quantity in kilobytes, as the base's
// number without a unit is, held at the largest unsigned value with a
// warning that gives the value recorded.
unsigned kilobytes(Token_* number, const Token_* unit) {
    unsigned long long n = zp_count_as_unsigned(number);
    if (unit != nullptr && unit->kind == T_M) n *= 1024ull;
    if (unit != nullptr && unit->kind == T_G) n *= 1024ull * 1024ull;
    if (n < UINT_MAX && zp_count_as_unsigned(number) < UINT_MAX) return static_cast<unsigned>(n);
    zp_errmsg_value(ZEB_SEVERITY_WARNING, ZEB_MSG_VALUE_CAPPED, number, UINT_MAX);
    return UINT_MAX;
}

void primary_quantity(Token_* const* op) {
    TarzebPopGenTool::PopBlock_SetPriqty(kilobytes(op[2], op[3]));
}

void secondary_quantity(Token_* const* op) {
    TarzebPopGenTool::PopBlock_SetSecqty(kilobytes(op[2], op[3]));
}

// Words the grammar reads as identifiers where the dialect writes one of a
// few words (DATACLAS, VERSIONING, CREATEIN, ...): the rule's action checks
// the word. Another word there is not the dialect's clause; it is reported as
// ignored, and the clause has no effect.
bool is_word(const Token_* token, const char* word) {
    if (token == nullptr || token->text == nullptr) return false;
    const size_t length = zp_token_length(token);
    for (size_t i = 0; i < length; ++i, ++word)
        if (*word == '\0' || toupper(static_cast<unsigned char>(token->text[i])) != *word)
            return false;
    return *word == '\0';
}

bool is_word_of(const Token_* token, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (is_word(token, word)) return true;
    return false;
}

void report_ignored(Token_* token) {
    if (token != nullptr)
        zp_errmsg_range(ZEB_SEVERITY_ERROR, ZEB_MSG_DELETED, 0, token->location, token->text, token);
}

template <int operand, const char* const* words>
void expect_words(Token_* const* op) {
    for (const char* const* w = words; *w != nullptr; ++w)
        if (is_word(op[operand], *w)) return;
    report_ignored(op[operand]);
}

// Each list ends with a null.
const char* const storage_classes[] = {"DATACLAS", "MGMTCLAS", "STORCLAS", nullptr};
const char* const regenerate[] = {"REGENERATE", nullptr};
const char* const signal[] = {"SIGNAL", nullptr};
const char* const jar[] = {"JAR", nullptr};
// Schema privileges and system authorities written as words.
const char* const privilege_words[] = {
    "CREATEIN", "ALTERIN",  "DROPIN",    "ACCESSCTRL", "DATAACCESS", "SECADM",
    "SQLADM",   "MONITOR1", "MONITOR2",  "TRACE",      "DISPLAY",    "STOSPACE",
    "ARCHIVE",  "BSDS",     "RECOVER",   "CREATE_SECURE_OBJECT",     "PACKADM",
    "SYSDBADM", "CREATETMTAB", nullptr};

// PERIOD SYSTEM_TIME (c1, c2), PERIOD BUSINESS_TIME (c1, c2).
void period_words(Token_* const* op) {
    if (!is_word(op[1], "PERIOD"))
        report_ignored(op[1]);
    else if (!is_word_of(op[2], {"SYSTEM_TIME", "BUSINESS_TIME"}))
        report_ignored(op[2]);
}

// NOT INCLUDING DEPENDENT PRIVILEGES.
void dependents_words(Token_* const* op) {
    if (!is_word(op[2], "INCLUDING"))
        report_ignored(op[2]);
    else if (!is_word(op[3], "DEPENDENT"))
        report_ignored(op[3]);
}

// ADD VERSIONING USE HISTORY TABLE t.
void versioning_words(Token_* const* op) {
    if (!is_word(op[2], "VERSIONING"))
        report_ignored(op[2]);
    else if (!is_word(op[4], "HISTORY"))
        report_ignored(op[4]);
}

// ACTIVATE | DEACTIVATE ROW | COLUMN ACCESS CONTROL.
void access_control_words(Token_* const* op) {
    if (!is_word_of(op[1], {"ACTIVATE", "DEACTIVATE"}))
        report_ignored(op[1]);
    else if (!is_word(op[3], "ACCESS"))
        report_ignored(op[3]);
}

// CHARACTER LARGE OBJECT (n), BINARY LARGE OBJECT (n): CLOB and BLOB, the
// length set by the length's own rule.
template <int code>
void large_object(Token_* const* op) {
    col_type = code;
    if (!is_word(op[3], "OBJECT")) report_ignored(op[3]);
}

// An index key that is an expression: a single column keeps the base's call
// (rules 1396 to 1398); an expression has no place in the model.
bool index_key_is_column = false;

void note_index_key(Token_* const* op) {
    const Token_* last = zp_reduction_last_token();
    index_key_is_column = op[1] != nullptr && last == op[1] &&
                          (op[1]->kind == T_REGULAR_IDENTIFIER || op[1]->kind == T_DELIMITED_IDENTIFIER);
}

template <int rule>
void index_key(Token_* const* op) {
    if (index_key_is_column) same_as_base<rule>(op);
    index_key_is_column = false;
}

}  // namespace

void zp_unmodelled_reset() {
    for (int& n : unmodelled) n = 0;
    zp_current_checks_reset();
}

int zp_unmodelled_count(ZpUnmodelledKind kind) {
    return kind >= 0 && kind < ZP_UNMODELLED_KIND_COUNT ? unmodelled[kind] : 0;
}

void zp_print_unmodelled(FILE* out) {
    long total = 0;
    for (int n : unmodelled) total += n;
    fprintf(out, "Statements without a model effect: %ld", total);
    const char* separator = " (";
    for (int k = 0; k < ZP_UNMODELLED_KIND_COUNT; ++k) {
        if (unmodelled[k] == 0) continue;
        fprintf(out, "%s%s %d", separator, kind_names[k], unmodelled[k]);
        separator = ", ";
    }
    fprintf(out, "%s\n", total > 0 ? ")" : "");
}

// Rule actions. Operands are numbered from 1 as on the rule's right-hand side.
extern const CurrentRuleAction zp_current_rule_actions[] = {
    {1487, type_as<DATA_TYPE_DECIMAL, 19>, "<exact_numeric_type> ::= BIGINT "},
    {1488, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_storage_stmt> "},

    // Names that start with an unreserved keyword act as <name> (32, 33) and
    // reach the rules of the name's role as a base name does.
    {1492, same_as_base<32>, "<keyword_name> ::= <unreserved_keyword> "},
    {1493, same_as_base<33>, "<keyword_name> ::= <keyword_name> PERIOD <identifier> "},
    {1494, same_as_base<33>, "<keyword_name> ::= <keyword_name> PERIOD <unreserved_keyword> "},
    {1495, same_as_base<33>, "<name> ::= <name> PERIOD <unreserved_keyword> "},
    {1496, same_as_base<39>, "<table_name> ::= <keyword_name> "},
    {1497, same_as_base<42>, "<index_name> ::= <keyword_name> "},
    {1498, same_as_base<41>, "<view_name> ::= <keyword_name> "},
    {1501, same_as_base<705>, "<unique_col_name> ::= <unreserved_keyword> "},
    {1502, same_as_base<717>, "<ref_col_name> ::= <unreserved_keyword> "},

    // CREATE TABLESPACE in any order: rule 1212's closing call.
    {1534, as_base<1212>, "<create_tablespace_stmt> ::= <create_tablespace> "},
    {1535, as_base<1212>, "<create_tablespace_stmt> ::= <create_tablespace> <ts_clauses> "},
    {1567, same_as_base<1233>, "<tsopt> ::= BUFFERPOOL BP0 "},
    {1572, primary_quantity, "<yox_qty_clause> ::= PRIQTY UNSIGNED_INTEGER <size_unit> "},
    {1573, secondary_quantity, "<yox_qty_clause> ::= SECQTY UNSIGNED_INTEGER <size_unit> "},
    {1574, negative_quantity<T_PRIQTY>, "<yox_qty_clause> ::= PRIQTY MINUS_SIGN UNSIGNED_INTEGER "},
    {1575, negative_quantity<T_SECQTY>, "<yox_qty_clause> ::= SECQTY MINUS_SIGN UNSIGNED_INTEGER "},
    {1613, negative_quantity<T_PRIQTY>, "<storage_alter_option> ::= PRIQTY MINUS_SIGN UNSIGNED_INTEGER "},
    {1616, negative_quantity<T_SECQTY>, "<storage_alter_option> ::= SECQTY MINUS_SIGN UNSIGNED_INTEGER "},
    {1576, same_as_base<1245>, "<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER <ts_part_block_clause> "},
    {1577, same_as_base<1245>, "<ts_part_spec> ::= PART UNSIGNED_INTEGER "},
    {1578, same_as_base<1245>, "<ts_part_spec> ::= PARTITION UNSIGNED_INTEGER "},

    // CREATE INDEX in any order: rule 1332's closing call.
    {1632, as_base<1332>, "<create_index_stmt> ::= <create_index> LEFT_PAREN <index_col_list> RIGHT_PAREN "},
    {1633, as_base<1332>, "<create_index_stmt> ::= <create_index> LEFT_PAREN <index_col_list> RIGHT_PAREN <ix_clauses> "},
    {1634, as_base<1332>, "<create_index_stmt> ::= <create_index> "},
    {1635, as_base<1332>, "<create_index_stmt> ::= <create_index> <ix_clauses> "},
    {1660, same_as_base<1377>, "<yox_bpname> ::= BP0 "},
    {1690, count<ZP_UNMODELLED_ALTER_INDEX>, "<product_specific_schema_manip_stmt> ::= <alter_index_stmt> "},

    // Databases and storage groups.
    {1669, same_as_base<1268>, "<yox_db_element> ::= BUFFERPOOL BP0 "},
    {1691, count<ZP_UNMODELLED_ALTER_DATABASE>, "<product_specific_schema_manip_stmt> ::= <alter_database_stmt> "},
    {1692, count<ZP_UNMODELLED_ALTER_STOGROUP>, "<product_specific_schema_manip_stmt> ::= <alter_stogroup_stmt> "},

    // Data types.
    {1693, type_as<DATA_TYPE_TIMESTAMP, 0>, "<datetime_type> ::= TIMESTAMP WITH TIME ZONE "},
    {1694, timestamp_with_precision, "<datetime_type> ::= TIMESTAMP LEFT_PAREN <timestamp_precision> RIGHT_PAREN "},
    {1695, timestamp_with_precision, "<datetime_type> ::= TIMESTAMP LEFT_PAREN <timestamp_precision> RIGHT_PAREN WITH TIME ZONE "},
    {1696, type_as<DATA_TYPE_TIMESTAMP, 0>, "<datetime_type> ::= TIMESTAMP WITHOUT TIME ZONE "},
    {1697, timestamp_with_precision, "<datetime_type> ::= TIMESTAMP LEFT_PAREN <timestamp_precision> RIGHT_PAREN WITHOUT TIME ZONE "},
    {1698, type_as<DATA_TYPE_VARCHAR, 42>, "<approximate_numeric_type> ::= DECFLOAT "},
    {1699, decfloat_with_precision, "<approximate_numeric_type> ::= DECFLOAT LEFT_PAREN UNSIGNED_INTEGER RIGHT_PAREN "},
    {1700, type_as<DATA_TYPE_CLOB, INT_MAX>, "<data_type> ::= XML "},
    {1702, type_as<DATA_TYPE_CLOB, INT_MAX>, "<udf_data_type> ::= XML "},
    {1703, type_as<DATA_TYPE_CHAR, 1>, "<bit_data_type> ::= BINARY "},
    {1704, binary_with_length<DATA_TYPE_CHAR, T_BINARY>, "<bit_data_type> ::= BINARY LEFT_PAREN <length> RIGHT_PAREN "},
    {1705, binary_with_length<DATA_TYPE_VARCHAR, T_VARBINARY>, "<bit_data_type> ::= VARBINARY LEFT_PAREN <length> RIGHT_PAREN "},
    {1706, binary_with_length<DATA_TYPE_VARCHAR, T_VARYING>, "<bit_data_type> ::= BINARY VARYING LEFT_PAREN <length> RIGHT_PAREN "},
    {1707, type_as<DATA_TYPE_VARCHAR, 40>, "<bit_data_type> ::= ROWID "},
    {1708, bit_data_column, "<ddl_col_name_defn> ::= <col_name> <bit_data_type> "},
    {1710, as_base<1326>, "<create_type_stmt> ::= <create_type> <distinct_type_name> AS <bit_data_type> <bit_data_clause> <with_comparisons_clause> "},

    // Columns whose value is generated: NOT NULL, with a generated default.
    {1721, generated_value_column, "<generated_clause> ::= <generated_kind> AS IDENTITY "},
    {1722, generated_value_column, "<generated_clause> ::= <generated_kind> AS IDENTITY LEFT_PAREN <identity_options> RIGHT_PAREN "},
    {1723, generated_value_column, "<generated_clause> ::= <generated_kind> FOR EACH ROW ON UPDATE AS ROW CHANGE TIMESTAMP "},
    {1725, generated_value_column, "<generated_clause> ::= <generated_kind> AS ROW BEGIN "},
    {1726, generated_value_column, "<generated_clause> ::= <generated_kind> AS ROW END "},
    // A LOB table space: the type of a table space for long data.
    {1569, type_of_table_space<TS_LONG>, "<datapool_type> ::= LOB "},

    // Defaults of the registers of the user: the letter of USER.
    {1745, same_as_base<692>, "<special_register> ::= SESSION_USER "},
    {1746, same_as_base<692>, "<special_register> ::= CURRENT_USER "},

    {1789, count<ZP_UNMODELLED_CREATE_AUXILIARY_TABLE>, "<product_specific_schema_defn_stmt> ::= <create_auxiliary_table_stmt> "},
    {1831, count<ZP_UNMODELLED_CREATE_SEQUENCE>, "<product_specific_schema_defn_stmt> ::= <create_sequence_stmt> "},
    {1832, count<ZP_UNMODELLED_RENAME>, "<product_specific_schema_manip_stmt> ::= <rename_stmt> "},
    {1833, count<ZP_UNMODELLED_ALTER_SEQUENCE>, "<product_specific_schema_manip_stmt> ::= <alter_sequence_stmt> "},
    {1834, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_sequence_stmt> "},

    // SET CURRENT SQLID: rule 1083's call with the value as written.
    {1887, same_as_base<1083>, "<set_current_sqlid_stmt> ::= SET CURRENT SQLID EQUALS_OPERATOR USER "},
    {1888, same_as_base<1083>, "<set_current_sqlid_stmt> ::= SET CURRENT SQLID EQUALS_OPERATOR SESSION_USER "},
    {1889, same_as_base<1083>, "<set_current_sqlid_stmt> ::= SET CURRENT SQLID EQUALS_OPERATOR <identifier> "},
    {1890, as_base<1083, 1, 2, 3, 4, 4>, "<set_current_sqlid_stmt> ::= SET CURRENT SQLID CHAR_STRING_LITERAL "},
    {1906, count<ZP_UNMODELLED_SET>, "<SQL_session_stmt> ::= <set_register_stmt> "},

    // Queries: one query text each, from the query's first token on (rule
    // 411's call).
    {1907, same_as_base<411>, "<query_expr> ::= <with_clause> <query_expr_body> "},
    {1928, same_as_base<411>, "<statement_query> ::= <statement_query_body> "},
    {1929, same_as_base<411>, "<statement_query> ::= <with_clause> <query_expr_body> "},
    {1917, same_as_base<411>, "<ordered_view_query> ::= <query_expr_body> <view_query_tail> "},
    {1918, same_as_base<411>, "<ordered_view_query> ::= <with_clause> <query_expr_body> <view_query_tail> "},

    // The base's statements without a model effect, by kind.
    {905, count<ZP_UNMODELLED_GRANT>, "<SQL_schema_defn_stmt> ::= <grant_stmt> "},
    {912, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_schema_stmt> "},
    {913, count<ZP_UNMODELLED_ALTER_TABLE>, "<SQL_schema_manip_stmt> ::= <alter_table_stmt> "},
    {914, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_table_stmt> "},
    {915, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_view_stmt> "},
    {916, count<ZP_UNMODELLED_REVOKE>, "<SQL_schema_manip_stmt> ::= <revoke_stmt> "},
    {918, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_domain_stmt> "},
    {919, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_char_set_stmt> "},
    {920, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_collation_stmt> "},
    {921, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_translation_stmt> "},
    {922, count<ZP_UNMODELLED_DROP>, "<SQL_schema_manip_stmt> ::= <drop_assertion_stmt> "},
    {936, count<ZP_UNMODELLED_SET>, "<SQL_transaction_stmt> ::= <set_transaction_stmt> "},
    {937, count<ZP_UNMODELLED_SET>, "<SQL_transaction_stmt> ::= <set_constraints_mode_stmt> "},
    {938, count<ZP_UNMODELLED_COMMIT>, "<SQL_transaction_stmt> ::= <commit_stmt> "},
    {939, count<ZP_UNMODELLED_ROLLBACK>, "<SQL_transaction_stmt> ::= <rollback_stmt> "},
    {941, count<ZP_UNMODELLED_SET>, "<SQL_connection_stmt> ::= <set_connection_stmt> "},
    {943, count<ZP_UNMODELLED_SET>, "<SQL_session_stmt> ::= <set_catalog_stmt> "},
    {944, count<ZP_UNMODELLED_SET>, "<SQL_session_stmt> ::= <set_schema_stmt> "},
    {945, count<ZP_UNMODELLED_SET>, "<SQL_session_stmt> ::= <set_names_stmt> "},
    {946, count<ZP_UNMODELLED_SET>, "<SQL_session_stmt> ::= <set_session_auth_identifier_stmt> "},
    {947, count<ZP_UNMODELLED_SET>, "<SQL_session_stmt> ::= <set_local_time_zone_stmt> "},
    {1433, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_func_stmt> "},
    {1434, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_type_stmt> "},
    {1435, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_index_stmt> "},
    {1436, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_program_stmt> "},
    {1439, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_alias_stmt> "},
    {1440, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_trigger_stmt> "},
    {1441, count<ZP_UNMODELLED_ALTER_TABLESPACE>, "<product_specific_schema_manip_stmt> ::= <alter_datapool_stmt> "},
    {1442, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_datapool_stmt> "},
    {1474, count<ZP_UNMODELLED_SET>, "<product_specific_DML_stmt> ::= <set_path_stmt> "},

    // The forms of today's job streams: indexes.
    {2067, same_as_base<1361>, "<ix_partition> ::= PARTITION UNSIGNED_INTEGER "},
    {2068, same_as_base<1361>, "<ix_partition> ::= PARTITION UNSIGNED_INTEGER <yox_block_clause_list> "},
    {2069, same_as_base<1361>, "<ix_partition> ::= PART UNSIGNED_INTEGER "},
    {2070, same_as_base<1361>, "<ix_partition> ::= PART UNSIGNED_INTEGER <yox_block_clause_list> "},
    {2071, index_key<1396>, "<index_col_defn> ::= <index_key> "},
    {2072, index_key<1397>, "<index_col_defn> ::= <index_key> ASC "},
    {2073, index_key<1398>, "<index_col_defn> ::= <index_key> DESC "},
    {2074, same_as_base<1396>, "<index_col_defn> ::= <unreserved_keyword> "},
    {2075, same_as_base<1397>, "<index_col_defn> ::= <unreserved_keyword> ASC "},
    {2076, same_as_base<1398>, "<index_col_defn> ::= <unreserved_keyword> DESC "},
    {2077, note_index_key, "<index_key> ::= <value_expr> "},
    {2078, expect_words<4, regenerate>, "<alter_index_stmt> ::= ALTER INDEX <name> REGULAR_IDENTIFIER "},
    // Storage groups and table spaces.
    {2086, expect_words<1, storage_classes>, "<sms_class_clause> ::= REGULAR_IDENTIFIER <identifier> "},
    {2088, same_as_base<1341>, "<yox_free_clause> ::= PCTFREE UNSIGNED_INTEGER FOR UPDATE UNSIGNED_INTEGER "},
    // Tables.
    {2093, period_words, "<period_defn> ::= REGULAR_IDENTIFIER REGULAR_IDENTIFIER LEFT_PAREN <col_name> COMMA <col_name> RIGHT_PAREN "},
    {2094, large_object<DATA_TYPE_CLOB>, "<lob_type> ::= CHARACTER LARGE REGULAR_IDENTIFIER LEFT_PAREN <lob_length> RIGHT_PAREN "},
    {2095, large_object<DATA_TYPE_CLOB>, "<lob_type> ::= CHAR LARGE REGULAR_IDENTIFIER LEFT_PAREN <lob_length> RIGHT_PAREN "},
    {2096, large_object<DATA_TYPE_BLOB>, "<lob_type> ::= BINARY LARGE REGULAR_IDENTIFIER LEFT_PAREN <lob_length> RIGHT_PAREN "},
    {2104, versioning_words, "<alter_table_action> ::= ADD REGULAR_IDENTIFIER USE REGULAR_IDENTIFIER TABLE <table_name> "},
    {2109, access_control_words, "<alter_table_action> ::= REGULAR_IDENTIFIER ROW REGULAR_IDENTIFIER CONTROL "},
    {2110, access_control_words, "<alter_table_action> ::= REGULAR_IDENTIFIER COLUMN REGULAR_IDENTIFIER CONTROL "},
    // Other objects.
    {2113, count<ZP_UNMODELLED_CREATE_ROLE>, "<product_specific_schema_defn_stmt> ::= <create_role_stmt> "},
    {2114, count<ZP_UNMODELLED_CREATE_ALIAS>, "<product_specific_schema_defn_stmt> ::= <create_sequence_alias_stmt> "},
    {2120, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_object_stmt> "},
    {2121, count<ZP_UNMODELLED_COMMENT>, "<product_specific_schema_manip_stmt> ::= <uncalled_comment_stmt> "},
    {2133, expect_words<1, signal>, "<signal_stmt> ::= REGULAR_IDENTIFIER SQLSTATE CHAR_STRING_LITERAL LEFT_PAREN CHAR_STRING_LITERAL RIGHT_PAREN "},
    {2134, expect_words<1, signal>, "<signal_stmt> ::= REGULAR_IDENTIFIER SQLSTATE CHAR_STRING_LITERAL SET MESSAGE_TEXT EQUALS_OPERATOR CHAR_STRING_LITERAL "},
    // Privileges.
    {2135, expect_words<1, privilege_words>, "<action> ::= REGULAR_IDENTIFIER "},
    {2149, expect_words<1, jar>, "<usable_object_name> ::= REGULAR_IDENTIFIER <object_name_list> "},
    {2155, dependents_words, "<revoke_dependents> ::= NOT REGULAR_IDENTIFIER REGULAR_IDENTIFIER PRIVILEGES "},
    // Base keywords as names in ORDER BY and in the column list of INSERT:
    // the name rule's action, as for the identifier the base reads there.
    {2158, same_as_base<32>, "<sort_key> ::= <base_keyword_name> "},
    {2163, same_as_base<32>, "<insert_col_name> ::= <base_keyword_name> "},

    // Values out of their range and missing lengths.
    {2190, missing_length<DATA_TYPE_VARCHAR>, "<char_string_type> ::= VARCHAR "},
    {2191, missing_length<DATA_TYPE_VARCHAR>, "<bit_data_type> ::= VARBINARY "},
};

extern const int zp_current_rule_action_count =
    static_cast<int>(sizeof zp_current_rule_actions / sizeof zp_current_rule_actions[0]);

// Host events: the reactions to the current set's own rules, run after the
// rule's action in a run with events registered (the base rules' reactions
// are in events.cpp and alteration.cpp, and hold in this set too).
namespace {

template <int kind>
void statement_kind(Token_* const*) {
    zp_events_note_kind(kind);
}

// A statement of a kind whose other forms define their object by their
// calls, in a form that makes none.
template <int kind>
void uncalled_statement_kind(Token_* const*) {
    zp_events_note_kind(kind);
    zp_events_note_no_calls();
}

template <int kind>
void dropped_by_name(Token_* const* op) {
    zp_events_object_dropped(kind, zebcreator, zebname, op[1]);
}

void tablespace_dropped(Token_* const* op) {
    zp_events_object_dropped(ZEB_OBJECT_TABLESPACE, zebcreator, zebname, op[1]);
}

template <int kind>
void dropped_by_identifier(Token_* const* op) {
    zp_events_unqualified_object_dropped(kind, op[3], op[1]);
}

template <int kind, int new_name>
void renamed(Token_* const* op) {
    zp_events_object_renamed(kind, zebcreator, zebname, op[new_name], op[1]);
}

void bit_data_distinct_type(Token_* const* op) { zp_events_distinct_type(op[1], true); }

void alteration_action(Token_* const*) { zp_alter_action_end(); }

template <unsigned bits>
void alteration_table_flag(Token_* const*) {
    zp_alter_table_flag(bits);
    zp_alter_action_end();
}

template <bool bit_data>
void alteration_data_type(Token_* const* op) {
    zp_alter_set_data_type(bit_data || zp_type_is_bit_data(op[4]));
}

void referenced_keyword_column(Token_* const* op) { zp_facts_parent_column(op[1]); }

}  // namespace

extern const CurrentRuleAction zp_current_event_rules[] = {
    {1488, statement_kind<ZEB_STATEMENT_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_storage_stmt> "},
    {1690, statement_kind<ZEB_STATEMENT_ALTER_INDEX>, "<product_specific_schema_manip_stmt> ::= <alter_index_stmt> "},
    {1691, statement_kind<ZEB_STATEMENT_ALTER_DATABASE>, "<product_specific_schema_manip_stmt> ::= <alter_database_stmt> "},
    {1692, statement_kind<ZEB_STATEMENT_ALTER_STOGROUP>, "<product_specific_schema_manip_stmt> ::= <alter_stogroup_stmt> "},
    {1789, statement_kind<ZEB_STATEMENT_CREATE_AUXILIARY_TABLE>, "<product_specific_schema_defn_stmt> ::= <create_auxiliary_table_stmt> "},
    {1831, statement_kind<ZEB_STATEMENT_CREATE_SEQUENCE>, "<product_specific_schema_defn_stmt> ::= <create_sequence_stmt> "},
    {1832, statement_kind<ZEB_STATEMENT_RENAME>, "<product_specific_schema_manip_stmt> ::= <rename_stmt> "},
    {1833, statement_kind<ZEB_STATEMENT_ALTER_SEQUENCE>, "<product_specific_schema_manip_stmt> ::= <alter_sequence_stmt> "},
    {1834, statement_kind<ZEB_STATEMENT_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_sequence_stmt> "},
    {1906, statement_kind<ZEB_STATEMENT_SET>, "<SQL_session_stmt> ::= <set_register_stmt> "},
    {1926, statement_kind<ZEB_STATEMENT_QUERY>, "<SQL_data_stmt> ::= <statement_query> <order_by_clause> <select_fetch> <updatability_clause> <select_optimize> <select_isolation> "},

    {1489, tablespace_dropped, "<drop_storage_stmt> ::= DROP TABLESPACE <datapool_name> "},
    {1490, dropped_by_identifier<ZEB_OBJECT_DATABASE>, "<drop_storage_stmt> ::= DROP DATABASE <identifier> "},
    {1491, dropped_by_identifier<ZEB_OBJECT_STOGROUP>, "<drop_storage_stmt> ::= DROP STOGROUP <identifier> "},
    {1816, renamed<ZEB_OBJECT_TABLE, 4>, "<rename_stmt> ::= RENAME <table_name> TO <identifier> "},
    {1817, renamed<ZEB_OBJECT_TABLE, 5>, "<rename_stmt> ::= RENAME TABLE <table_name> TO <identifier> "},
    {1818, renamed<ZEB_OBJECT_INDEX, 5>, "<rename_stmt> ::= RENAME INDEX <name> TO <identifier> "},

    {1710, bit_data_distinct_type, "<create_type_stmt> ::= <create_type> <distinct_type_name> AS <bit_data_type> <bit_data_clause> <with_comparisons_clause> "},
    {1503, referenced_keyword_column, "<refd_col_name> ::= <unreserved_keyword> "},

    {1790, alteration_table_flag<TABLE_RESTRICT_ON_DROP>, "<alter_table_action> ::= ADD RESTRICT ON DROP "},
    {1791, alteration_action, "<alter_table_action> ::= DROP RESTRICT ON DROP "},
    {1792, alteration_action, "<alter_table_action> ::= ADD PARTITION <partition_ending> "},
    {1793, alteration_action, "<alter_table_action> ::= ADD PARTITION <partition_ending> INCLUSIVE "},
    {1794, alteration_action, "<alter_table_action> ::= ROTATE PARTITION FIRST TO LAST <partition_ending> "},
    {1795, alteration_action, "<alter_table_action> ::= ROTATE PARTITION FIRST TO LAST <partition_ending> RESET "},
    {1796, alteration_action, "<alter_table_action> ::= ROTATE PARTITION FIRST TO LAST <partition_ending> INCLUSIVE "},
    {1797, alteration_action, "<alter_table_action> ::= ROTATE PARTITION FIRST TO LAST <partition_ending> INCLUSIVE RESET "},
    {1798, alteration_action, "<alter_table_action> ::= ALTER PARTITION UNSIGNED_INTEGER <partition_ending> "},
    {1799, alteration_action, "<alter_table_action> ::= ALTER PARTITION UNSIGNED_INTEGER <partition_ending> INCLUSIVE "},
    {1800, alteration_action, "<alter_table_action> ::= VOLATILE "},
    {1801, alteration_action, "<alter_table_action> ::= VOLATILE CARDINALITY "},
    {1802, alteration_action, "<alter_table_action> ::= NOT VOLATILE "},
    {1803, alteration_action, "<alter_table_action> ::= NOT VOLATILE CARDINALITY "},
    {1804, alteration_action, "<alter_table_action> ::= APPEND YES "},
    {1805, alteration_action, "<alter_table_action> ::= APPEND NO "},
    {1806, alteration_table_flag<TABLE_CAPTURE_CHANGES>, "<alter_table_action> ::= DATA CAPTURE CHANGES "},
    {1807, alteration_table_flag<TABLE_CAPTURE_NONE>, "<alter_table_action> ::= DATA CAPTURE NONE "},
    {1808, alteration_table_flag<TABLE_AUDIT_NONE>, "<alter_table_action> ::= AUDIT NONE "},
    {1809, alteration_table_flag<TABLE_AUDIT_CHANGES>, "<alter_table_action> ::= AUDIT CHANGES "},
    {1810, alteration_table_flag<TABLE_AUDIT_ALL>, "<alter_table_action> ::= AUDIT ALL "},
    {1811, alteration_data_type<false>, "<alter_col_action> ::= SET DATA TYPE <data_type> "},
    {1812, alteration_data_type<true>, "<alter_col_action> ::= SET DATA TYPE <bit_data_type> "},

    // The forms of today's job streams.
    {2113, statement_kind<ZEB_STATEMENT_CREATE_OTHER>, "<product_specific_schema_defn_stmt> ::= <create_role_stmt> "},
    {2114, uncalled_statement_kind<ZEB_STATEMENT_CREATE_ALIAS>, "<product_specific_schema_defn_stmt> ::= <create_sequence_alias_stmt> "},
    {2120, statement_kind<ZEB_STATEMENT_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_object_stmt> "},
    {2121, uncalled_statement_kind<ZEB_STATEMENT_COMMENT>, "<product_specific_schema_manip_stmt> ::= <uncalled_comment_stmt> "},
    {2117, dropped_by_name<ZEB_OBJECT_DISTINCT_TYPE>, "<drop_object_stmt> ::= DROP TYPE <distinct_type_name> "},
    {2104, alteration_action, "<alter_table_action> ::= ADD REGULAR_IDENTIFIER USE REGULAR_IDENTIFIER TABLE <table_name> "},
    {2105, alteration_action, "<alter_table_action> ::= ADD <period_defn> "},
    {2106, alteration_action, "<alter_table_action> ::= RENAME COLUMN <col_name> TO <col_name> "},
    {2107, alteration_action, "<alter_table_action> ::= VALIDPROC <identifier> "},
    {2108, alteration_action, "<alter_table_action> ::= VALIDPROC NULL "},
    {2109, alteration_action, "<alter_table_action> ::= REGULAR_IDENTIFIER ROW REGULAR_IDENTIFIER CONTROL "},
    {2110, alteration_action, "<alter_table_action> ::= REGULAR_IDENTIFIER COLUMN REGULAR_IDENTIFIER CONTROL "},
};

extern const int zp_current_event_rule_count =
    static_cast<int>(sizeof zp_current_event_rules / sizeof zp_current_event_rules[0]);
