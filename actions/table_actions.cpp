// Table, column and data-type actions: the current qualified name, the
// current data type, and the CREATE TABLE / CREATE DISTINCT TYPE statements
// assembled in the workspace and handed to the host at the end of the table
// definition.
//
// How a CREATE TABLE starts clean. Several statements reach the workspace
// without ending in the hand-over (CREATE TABLE ... LIKE, the temporary-table
// forms, ALTER TABLE ... ADD COLUMN or SET DEFAULT). They never create a
// workspace of their own: column, default and option actions without a
// current table or column do nothing. What they add to an existing workspace
// (a LIKE table, its columns) is dropped by create_zeb_table_entry, which
// empties every shelf but the distinct types and forgets the key and
// constraint cursors, so that the hand-over's table entry 1 is always the
// statement's own table and the host sees the distinct types defined since
// the last hand-over, in this run or an earlier one.
//
// How a data type starts clean. A length or scale read outside any column or
// distinct type (a CAST's) must not reach a later one: create_zeb_table_entry
// resets both, and rule 1326, which has no earlier action of its own, drops
// those read before its statement began.
#include <stdint.h>
#include <string.h>

#include <string>

#include "actions/actions.h"
#include "actions/dispatch.h"
#include "actions/events_internal.h"
#include "actions/population_actions.h"
#include "actions/workspace_internal.h"
#include "lexer/source.h"
#include "messages/messages.h"
#include "support/trace_gate.h"
#include "zebparse/popgen.h"

static int trace_gate;

static TABLE_ENTRY* current_table() { return zp_ws_table(curr_tab_ix); }
static COLUMN_ENTRY* current_column() { return zp_ws_column(curr_col_ix); }

static void set_table_flag(int bits) {
    if (TABLE_ENTRY* table = current_table()) SetFlag(&table->flags, bits);
}

static void set_column_flag(int bits) {
    if (COLUMN_ENTRY* column = current_column()) SetFlag(&column->flags, bits);
}

ZEB_API int zeb_name(Token_* identifier) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.02=>zeb_name");
    zp_copy_name(zebname, identifier);
    zebcreator[0] = '\0';
    return 0;
}

ZEB_API int zeb_creator(Token_* first, Token_* identifier) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.03=>zeb_creator");
    if (zebcreator[0] == '\0') {
        zp_copy_name(zebcreator, first);
    } else {
        memcpy(zebsystem, zebcreator, sizeof zebsystem);
        memcpy(zebcreator, zebname, sizeof zebcreator);
    }
    zp_copy_name(zebname, identifier);
    return 0;
}

ZEB_API int create_zeb_table_entry(Token_*) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.01=>create_zeb_table_entry");
    if (anchor == nullptr) {
        CreateAnchor();
    } else {
        zp_ws_discard_statement();
    }
    // A length or scale read outside any column (a CAST, say) must not reach
    // this table's first column; the type code is kept as the grammar expects.
    zp_ws_reset_statement_cursors();
    ref_cons_set = 0;
    if (anchor == nullptr) return 0;
    int index = zp_ws_add(anchor->tables, true);
    TABLE_ENTRY* table = zp_ws_table(index);
    if (table == nullptr) return 0;
    curr_tab_ix = index;
    table->name = zp_ws_store_cstr(zebname);
    table->creator = zp_ws_store_cstr(zebcreator);
    PrintString(const_cast<char*>("TABLE NAME"), table->name);
    return 0;
}

ZEB_API int create_zeb_column_entry(Token_* column_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.04=>create_zeb_column_entry");
    int type = col_type, length = len, type_scale = scale;
    len = 0;
    scale = 0;
    // ALTER TABLE ... ADD COLUMN and the temporary-table forms have no table
    // entry of their own.
    TABLE_ENTRY* table = current_table();
    if (table == nullptr) return 0;
    int index = zp_ws_add(anchor->columns, true);
    COLUMN_ENTRY* column = zp_ws_column(index);
    if (column == nullptr) return 0;
    COLUMN_ENTRY* previous = current_column();
    zp_ws_append(&table->first_column, previous != nullptr ? &previous->next_column : nullptr,
                 nullptr, index);
    column->type = static_cast<uint32_t>(type) & 0xFFu;
    column->length = static_cast<uint32_t>(length);
    column->scale = static_cast<uint32_t>(type_scale);
    curr_col_ix = index;
    column->name = zp_ws_store_token(column_name);
    PrintString(const_cast<char*>("COLUMN NAME"), column->name);
    if (column->type == DATA_TYPE_DISTINCT) {
        column->type_name = zp_ws_store_cstr(zebname);
        column->type_creator = zp_ws_store_cstr(zebcreator);
    }
    return 0;
}

ZEB_API int create_distinct_type_entry(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.04=>create_distinct_type_entry");
    if (anchor == nullptr) CreateAnchor();
    int type = col_type, length = len, type_scale = scale;
    len = 0;
    scale = 0;
    if (anchor == nullptr) return 0;
    int index = zp_ws_add(anchor->distinct_types, true);
    DISTINCT_TYPE_ENTRY* entry = zp_ws_distinct_type(index);
    if (entry == nullptr) return 0;
    DISTINCT_TYPE_ENTRY* previous = zp_ws_distinct_type(curr_dt_ix);
    zp_ws_append(nullptr, previous != nullptr ? &previous->next : nullptr, nullptr, index);
    entry->name = zp_ws_store_cstr(zebname);
    entry->creator = zp_ws_store_cstr(zebcreator);
    entry->type = static_cast<uint32_t>(type) & 0xFFu;
    entry->length = static_cast<uint32_t>(length);
    entry->scale = static_cast<uint32_t>(type_scale);
    curr_dt_ix = index;
    return 0;
}

// Where the current length and scale were last read: the integer's place in
// the source and the value read there. Until something else sets the
// global, it holds that value; a record whose value differs says nothing.
namespace {
struct ReadPlace {
    const char* at = nullptr;
    int value = 0;
};
}  // namespace
static ReadPlace len_read, scale_read;

static void note_read(ReadPlace* place, const Token_* integer, int value) {
    place->at = zp_token_source_start(integer);
    place->value = value;
}

// True when the global's value was read in the source before the statement
// whose first token is start.
static bool read_before(const ReadPlace& place, int value, const Token_* start) {
    if (place.at == nullptr || place.value != value || start == nullptr) return false;
    const char* statement = zp_token_source_start(start);
    return statement != nullptr && zp_in_source(place.at) && zp_in_source(statement) &&
           reinterpret_cast<uintptr_t>(place.at) < reinterpret_cast<uintptr_t>(statement);
}

static void read_int_into(const Token_* token, int* target, ReadPlace* place) {
    if (zp_read_token_int(token, target)) note_read(place, token, *target);
}

ZEB_API int Processlen(Token_* integer) {
    read_int_into(integer, &len, &len_read);
    return 0;
}

ZEB_API int Processprec(Token_* integer) {
    read_int_into(integer, &len, &len_read);
    return 0;
}

ZEB_API int Processscale(Token_* integer) {
    read_int_into(integer, &scale, &scale_read);
    return 0;
}

ZEB_API int Processloblen(Token_* integer, char unit) {
    int n = 0;
    if (!zp_read_token_int(integer, &n)) return 0;
    // The length in bytes; one the 32-bit field cannot hold is recorded as
    // its largest value, with a warning.
    uint64_t bytes = static_cast<uint32_t>(n);
    switch (unit) {
        case 'K': bytes <<= 10; break;
        case 'M': bytes <<= 20; break;
        case 'G': bytes <<= 30; break;
        default: break;
    }
    if (bytes > UINT32_MAX) {
        bytes = UINT32_MAX;
        zp_errmsg_value(ZEB_SEVERITY_WARNING, ZEB_MSG_VALUE_CAPPED, integer, bytes);
    }
    len = static_cast<int>(static_cast<uint32_t>(bytes));
    note_read(&len_read, integer, len);
    return 0;
}

ZEB_API int SetObidInt(Token_* integer) {
    int obid = 0;
    if (!zp_read_token_int(integer, &obid)) return 0;
    if (TABLE_ENTRY* table = current_table()) table->obid = obid;
    return 0;
}

// The column a default goes to: the current one, or in an alteration the
// column of its ALTER COLUMN clause.
static COLUMN_ENTRY* default_column() {
    return zp_altering ? zp_alter_target_column() : current_column();
}

ZEB_API int add_default_type_to_column(char letter) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.19=>add_default_type_to_column %c", letter);
    if (COLUMN_ENTRY* column = default_column())
        column->default_type = static_cast<unsigned char>(letter);
    return 0;
}

ZEB_API int add_initial_value_to_column(Token_* value) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.19=>add_initial_value_to_column, %s",
              zp_token_text(value).c_str());
    if (COLUMN_ENTRY* column = default_column()) column->default_value = zp_ws_store_token(value);
    return 0;
}

// The end of a literal's text as written: past the last token before
// follow, skipping the white space and comments between them.
static const char* written_end(const char* from, const char* follow) {
    const char* end = from;
    for (const char* p = from; p < follow;) {
        if (zp_is_space(*p)) {
            ++p;
        } else if (p[0] == '-' && p + 1 < follow && p[1] == '-') {
            while (p < follow && *p != '\n') ++p;
        } else if (p[0] == '/' && p + 1 < follow && p[1] == '*') {
            for (p += 2; p < follow && !(p[0] == '*' && p + 1 < follow && p[1] == '/');) ++p;
            p = p < follow ? p + 2 : follow;
        } else if (*p == '\'' || *p == '"') {
            const char quote = *p++;
            while (p < follow && *p != quote) ++p;
            if (p < follow) ++p;
            end = p;
        } else {
            end = ++p;
        }
    }
    return end;
}

// A default value as written. A literal of several tokens (a signed number,
// a typed DATE, TIME or TIMESTAMP literal) is stored whole, from its first
// token to the token before follow; a literal of one token as its token's
// text (a string's value without its quotes), as add_initial_value_to_column
// stores it.
static void add_default_value(Token_* first, const char* follow) {
    const char* start = zp_token_source_start(first);
    const char* first_end = zp_token_source_end(first);
    const uintptr_t from = reinterpret_cast<uintptr_t>(first_end);
    if (start == nullptr || follow == nullptr || !zp_in_source(start) || !zp_in_source(follow) ||
        reinterpret_cast<uintptr_t>(follow) < from) {
        add_initial_value_to_column(first);
        return;
    }
    const char* end = written_end(first_end, follow);
    if (end == first_end) {
        add_initial_value_to_column(first);
        return;
    }
    const std::string text(start, static_cast<size_t>(end - start));
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.19=>add_initial_value_to_column, %s",
              text.c_str());
    if (COLUMN_ENTRY* column = default_column())
        column->default_value = zp_ws_store(text.data(), text.size());
}

ZEB_API int AddFpName(Token_* program_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.34=>AddFpName");
    if (COLUMN_ENTRY* column = current_column())
        column->fieldproc = zp_ws_store_token(program_name);
    return 0;
}

ZEB_API int add_constant_to_fp(Token_* constant) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.09=>add_constant_to_fp");
    if (current_column() == nullptr) return 0;
    int index = zp_ws_add(anchor->fp_constants, true);
    FP_CONSTANT_ENTRY* entry = zp_ws_fp_constant(index);
    COLUMN_ENTRY* column = current_column();
    if (entry == nullptr || column == nullptr) return 0;
    entry->value = zp_ws_store_token(constant);
    entry->next = 0;
    FP_CONSTANT_ENTRY* last = zp_ws_fp_constant(static_cast<int>(column->last_fp_constant));
    zp_ws_append(&column->first_fp_constant, last != nullptr ? &last->next : nullptr,
                 &column->last_fp_constant, index);
    return 0;
}

ZEB_API int AddTsName(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.34=>AddTsName %s", zebname);
    TABLE_ENTRY* table = current_table();
    if (table == nullptr) return 0;
    table->ts_name = zp_ws_store_cstr(zebname);
    if (table->database == 0) table->database = zp_ws_store_cstr(zebcreator);
    table->ts_database = zp_ws_store_cstr(zebcreator);
    return 0;
}

ZEB_API int AddIndexTsName(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.34=>AddIndexTsName %s", zebname);
    TABLE_ENTRY* table = current_table();
    if (table == nullptr) return 0;
    table->index_ts_name = zp_ws_store_cstr(zebname);
    table->index_ts_qualifier = zp_ws_store_cstr(zebcreator);
    return 0;
}

ZEB_API int AddLongTsName(void) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.34=>AddLongTsName %s", zebname);
    TABLE_ENTRY* table = current_table();
    if (table == nullptr) return 0;
    table->long_ts_name = zp_ws_store_cstr(zebname);
    table->long_ts_qualifier = zp_ws_store_cstr(zebcreator);
    return 0;
}

ZEB_API int AddDbName(Token_* database_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.34=>AddDbName");
    if (TABLE_ENTRY* table = current_table()) table->database = zp_ws_store_token(database_name);
    return 0;
}

ZEB_API int AddEpName(Token_* program_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.35=>AddEpName");
    if (TABLE_ENTRY* table = current_table()) table->editproc = zp_ws_store_token(program_name);
    return 0;
}

ZEB_API int AddVpName(Token_* program_name) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.36=>AddVpName");
    if (TABLE_ENTRY* table = current_table()) table->validproc = zp_ws_store_token(program_name);
    return 0;
}

ZEB_API int setCCSID(Token_* keyword) {
    ZEB_TRACE(trace_gate, ZP_WS_MODULE, "VTQINT.34=>setCCSID");
    if (TABLE_ENTRY* table = current_table()) table->ccsid = zp_ws_store_token(keyword);
    return 0;
}

// The hand-over: the host reads the workspace during initRDBTable. The
// workspace is dropped even when the host throws, so that the next statement
// does not inherit this one's entries.
static void hand_over_table() {
    struct Drop {
        ~Drop() {
            DestroyAnchor();
            ResetTableGlobals();
        }
    } drop;
    TABLE_ENTRY* table = zp_ws_table(1);
    if (table == nullptr) return;
    uint32_t creator_offset = table->creator;
    GetStringName(table->name);
    std::string name(NameString);
    GetStringName(creator_offset);
    std::string creator(NameString);
    // The workspace actions are quiet (dispatch.cpp): the one call they make
    // on the host hands pTkn over first, so that the host may hold it.
    pTkn = zp_lasting_token(pTkn);
    if (zp_events_running) zp_events_note_modelled();
    ZpFactsWindow facts(zp_events_running);
    TarzebPopGenTool::initRDBTable(name, creator);
}

// A BIT type is CHAR or VARCHAR FOR BIT DATA: its rule notes where it was
// written, and the column or distinct type whose type starts there takes
// the flag.
static const char* bit_data_type_at = nullptr;

bool zp_type_is_bit_data(const Token_* type_first) {
    return type_first != nullptr && bit_data_type_at != nullptr &&
           zp_token_source_start(type_first) == bit_data_type_at;
}

void zp_type_forms_reset() { bit_data_type_at = nullptr; }

// Rule actions. Operands are numbered from 1 as on the rule's right-hand side.
namespace {

template <int code>
void type_code(Token_* const*) {
    col_type = code;
}

template <int code>
void bit_type_code(Token_* const* op) {
    col_type = code;
    bit_data_type_at = op[1] != nullptr ? zp_token_source_start(op[1]) : nullptr;
}

void bit_type(Token_* const* op) {
    bit_type_code<DATA_TYPE_CHAR>(op);
    len = 1;
    len_read = ReadPlace();
}

// TIMESTAMP (p), with or without a time zone: TIMESTAMP, with the precision
// as its length, as the current dialect has it.
void timestamp_with_precision(Token_* const* op) {
    col_type = DATA_TYPE_TIMESTAMP;
    len = zp_count_as_int(op[3]);
    len_read = ReadPlace();
}

// Types whose length field is fixed by the type itself.
template <int code, int length>
void type_code_length(Token_* const*) {
    col_type = code;
    len = length;
    len_read = ReadPlace();
}

template <int bits>
void table_flag(Token_* const*) {
    set_table_flag(bits);
}

template <int bits>
void column_flag(Token_* const*) {
    set_column_flag(bits);
}

template <char letter>
void default_letter(Token_* const*) {
    add_default_type_to_column(letter);
}

template <char unit>
void lob_length(Token_* const* op) {
    Processloblen(op[1], unit);
}

// An integer with its unit in one token (2K): the unit is its last letter.
void suffixed_lob_length(Token_* const* op) {
    const size_t length = zp_token_length(op[1]);
    const char last = length > 0 && op[1]->text != nullptr ? op[1]->text[length - 1] : ' ';
    Processloblen(op[1], last == 'k' ? 'K' : last == 'm' ? 'M' : last == 'g' ? 'G' : last);
}

void r_name(Token_* const* op) { zeb_name(op[1]); }
void r_qualified_name(Token_* const* op) { zeb_creator(op[1], op[3]); }
void r_length(Token_* const* op) { Processlen(op[1]); }
void r_precision(Token_* const* op) { Processprec(op[1]); }
void r_scale(Token_* const* op) { Processscale(op[1]); }
void r_ccsid(Token_* const* op) { setCCSID(op[2]); }
void r_ts_name(Token_* const*) { AddTsName(); }
void r_index_ts(Token_* const*) { AddIndexTsName(); }
void r_long_ts(Token_* const*) { AddLongTsName(); }
void r_database(Token_* const* op) { AddDbName(op[3]); }
void r_editproc(Token_* const* op) { AddEpName(op[2]); }
void r_validproc(Token_* const* op) { AddVpName(op[2]); }
void r_obid(Token_* const* op) { SetObidInt(op[2]); }
void r_table_defn(Token_* const*) { hand_over_table(); }
void r_create_table(Token_* const* op) { create_zeb_table_entry(op[3]); }
void r_column(Token_* const* op) {
    // A new column starts after any earlier constraint has ended, including a
    // FOREIGN KEY name (...) form, which has no end-of-constraint rule.
    zp_key_actions_reset();
    const int before = curr_col_ix;
    create_zeb_column_entry(op[1]);
    if (curr_col_ix != before && zp_type_is_bit_data(op[2])) set_column_flag(COLUMN_FOR_BIT_DATA);
}
void r_fieldproc(Token_* const* op) { AddFpName(op[1]); }
void r_fp_constant(Token_* const* op) { add_constant_to_fp(op[1]); }
void r_literal_default(Token_* const* op) {
    add_default_value(op[1], zp_reduction_follow_text());
    add_default_type_to_column(DEFAULT_TYPE_VALUE);
}
void r_function_default(Token_* const* op) {
    add_default_value(op[3], op[4] != nullptr ? zp_token_source_start(op[4]) : nullptr);
    add_default_type_to_column(DEFAULT_TYPE_VALUE);
}
void r_distinct_type(Token_* const* op) {
    // The statement starts with no length or scale of its own, as a CREATE
    // TABLE does (create_zeb_table_entry): one read before it began, in a
    // CAST of an earlier statement, say, is not its source type's.
    if (read_before(len_read, len, op[1])) len = 0;
    if (read_before(scale_read, scale, op[1])) scale = 0;
    create_distinct_type_entry();
}

}  // namespace

extern const RuleAction zp_table_rule_actions[] = {
    {32, r_name},
    {33, r_qualified_name},
    {85, type_code_length<DATA_TYPE_CHAR, 1>},            // CHARACTER
    {86, type_code<DATA_TYPE_CHAR>},                      // CHARACTER (n)
    {87, type_code_length<DATA_TYPE_CHAR, 1>},            // CHAR
    {88, type_code<DATA_TYPE_CHAR>},                      // CHAR (n)
    {91, type_code<DATA_TYPE_VARCHAR>},                   // VARCHAR (n)
    {92, type_code_length<DATA_TYPE_LONG_VARCHAR, 0>},    // LONG VARCHAR
    {93, type_code_length<DATA_TYPE_GRAPHIC, 0>},         // GRAPHIC
    {94, type_code<DATA_TYPE_GRAPHIC>},                   // GRAPHIC (n)
    {95, type_code<DATA_TYPE_VARGRAPHIC>},                // VARGRAPHIC (n)
    {96, type_code_length<DATA_TYPE_LONG_VARGRAPHIC, 0>}, // LONG VARGRAPHIC
    {117, type_code_length<DATA_TYPE_DECIMAL, 0>},        // DECIMAL
    {118, type_code<DATA_TYPE_DECIMAL>},
    {119, type_code<DATA_TYPE_DECIMAL>},
    {120, type_code_length<DATA_TYPE_DECIMAL, 0>},        // DEC
    {121, type_code<DATA_TYPE_DECIMAL>},
    {122, type_code<DATA_TYPE_DECIMAL>},
    {123, type_code_length<DATA_TYPE_INTEGER, 0>},        // INTEGER
    {124, type_code_length<DATA_TYPE_INTEGER, 0>},        // INT
    {125, type_code_length<DATA_TYPE_SMALLINT, 0>},       // SMALLINT
    {126, type_code_length<DATA_TYPE_FLOAT, 0>},          // FLOAT
    {127, type_code<DATA_TYPE_FLOAT>},                    // FLOAT (p)
    {128, type_code_length<DATA_TYPE_REAL, 0>},           // REAL
    {129, type_code_length<DATA_TYPE_FLOAT, 0>},          // DOUBLE
    {130, type_code_length<DATA_TYPE_FLOAT, 0>},          // DOUBLE PRECISION
    {131, r_length},
    {132, r_precision},
    {133, r_scale},
    {134, type_code_length<DATA_TYPE_DATE, 0>},           // DATE
    {135, type_code_length<DATA_TYPE_TIME, 0>},           // TIME
    {139, type_code_length<DATA_TYPE_TIMESTAMP, 0>},      // TIMESTAMP
    {147, type_code<DATA_TYPE_BLOB>},                     // BLOB
    {148, type_code<DATA_TYPE_CLOB>},                     // CLOB
    {149, type_code<DATA_TYPE_DBCLOB>},                   // DBCLOB
    {150, lob_length<' '>},
    {151, suffixed_lob_length},
    {152, lob_length<'K'>},
    {153, lob_length<'M'>},
    {154, lob_length<'G'>},
    {155, type_code_length<DATA_TYPE_UNDEFINED, 0>},      // UNDEFINED
    {609, r_ccsid},
    {615, r_ts_name},
    {618, r_index_ts},
    {619, r_long_ts},
    {620, r_database},
    {621, r_editproc},
    {622, r_validproc},
    {623, table_flag<TABLE_AUDIT_NONE>},
    {624, table_flag<TABLE_AUDIT_CHANGES>},
    {625, table_flag<TABLE_AUDIT_ALL>},
    {628, r_obid},
    {629, table_flag<TABLE_RESTRICT_ON_DROP>},
    {630, table_flag<TABLE_CAPTURE_NONE>},
    {631, table_flag<TABLE_CAPTURE_CHANGES>},
    {634, r_table_defn},
    {638, r_create_table},
    {647, r_column},
    {649, type_code_length<DATA_TYPE_DISTINCT, 0>},       // distinct type
    {654, column_flag<COLUMN_WITH_DEFAULT>},
    {655, column_flag<COLUMN_FOR_BIT_DATA>},
    {656, column_flag<COLUMN_FOR_SBCS_DATA>},
    {657, column_flag<COLUMN_FOR_MIXED_DATA>},
    {659, column_flag<COLUMN_NOT_LOGGED>},
    {660, column_flag<COLUMN_COMPACT>},
    {662, column_flag<COLUMN_NOT_NULL>},
    {666, r_fieldproc},
    {667, r_fieldproc},
    {670, r_fp_constant},
    {676, default_letter<DEFAULT_TYPE_PLAIN>},
    {677, r_literal_default},
    {678, default_letter<DEFAULT_TYPE_NULL>},
    {680, r_function_default},
    {682, default_letter<DEFAULT_TYPE_CURRENT_DATE>},
    {683, default_letter<DEFAULT_TYPE_CURRENT_DATE>},
    {684, default_letter<DEFAULT_TYPE_CURRENT_TIME>},
    {685, default_letter<DEFAULT_TYPE_CURRENT_TIME>},
    {686, default_letter<DEFAULT_TYPE_CURRENT_TIME>},
    {687, default_letter<DEFAULT_TYPE_CURRENT_TIME>},
    {688, default_letter<DEFAULT_TYPE_CURRENT_TIMESTAMP>},
    {689, default_letter<DEFAULT_TYPE_CURRENT_TIMESTAMP>},
    {690, default_letter<DEFAULT_TYPE_CURRENT_TIMESTAMP>},
    {691, default_letter<DEFAULT_TYPE_CURRENT_TIMESTAMP>},
    {692, default_letter<DEFAULT_TYPE_USER>},
    {693, default_letter<DEFAULT_TYPE_CURRENT_SQLID>},
    {694, default_letter<DEFAULT_TYPE_CURRENT_SQLID>},
    {1326, r_distinct_type},
};

extern const int zp_table_rule_action_count =
    static_cast<int>(sizeof zp_table_rule_actions / sizeof zp_table_rule_actions[0]);

// The type forms without a code of their own take their equivalent's, never
// the code of the type before them. Their rules act, but are traced as the
// rules without an action they have always been.
extern const RuleAction zp_table_type_form_actions[] = {
    {89, type_code<DATA_TYPE_VARCHAR>},                   // CHARACTER VARYING (n)
    {90, type_code<DATA_TYPE_VARCHAR>},                   // CHAR VARYING (n)
    {97, type_code_length<DATA_TYPE_GRAPHIC, 0>},         // NATIONAL CHARACTER
    {98, type_code<DATA_TYPE_GRAPHIC>},
    {99, type_code_length<DATA_TYPE_GRAPHIC, 0>},         // NATIONAL CHAR
    {100, type_code<DATA_TYPE_GRAPHIC>},
    {101, type_code_length<DATA_TYPE_GRAPHIC, 0>},        // NCHAR
    {102, type_code<DATA_TYPE_GRAPHIC>},
    {103, type_code<DATA_TYPE_VARGRAPHIC>},               // NATIONAL CHARACTER VARYING (n)
    {104, type_code<DATA_TYPE_VARGRAPHIC>},
    {105, type_code<DATA_TYPE_VARGRAPHIC>},               // NCHAR VARYING (n)
    {106, bit_type},                                      // BIT: CHAR FOR BIT DATA
    {107, bit_type_code<DATA_TYPE_CHAR>},                 // BIT (n)
    {108, bit_type_code<DATA_TYPE_VARCHAR>},              // BIT VARYING (n)
    {111, type_code_length<DATA_TYPE_DECIMAL, 0>},        // NUMERIC
    {112, type_code<DATA_TYPE_DECIMAL>},
    {113, type_code<DATA_TYPE_DECIMAL>},
    {114, type_code_length<DATA_TYPE_DECIMAL, 0>},        // NUM
    {115, type_code<DATA_TYPE_DECIMAL>},
    {116, type_code<DATA_TYPE_DECIMAL>},
    {136, type_code_length<DATA_TYPE_TIME, 0>},           // TIME WITH TIME ZONE
    {137, type_code_length<DATA_TYPE_TIME, 0>},           // TIME (p)
    {138, type_code_length<DATA_TYPE_TIME, 0>},
    {140, type_code_length<DATA_TYPE_TIMESTAMP, 0>},      // TIMESTAMP WITH TIME ZONE
    {141, timestamp_with_precision},                      // TIMESTAMP (p)
    {142, timestamp_with_precision},
    {146, type_code_length<DATA_TYPE_UNDEFINED, 0>},      // INTERVAL: no equivalent
};

extern const int zp_table_type_form_action_count =
    static_cast<int>(sizeof zp_table_type_form_actions / sizeof zp_table_type_form_actions[0]);
