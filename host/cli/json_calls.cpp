// Population calls as JSON Lines, for scripts and data-dictionary loaders.
//
// Strings: the library passes source bytes as they are, which need not be
// UTF-8 (double-byte code pages, Latin-1 sources). Every byte is taken as the
// Latin-1 character of the same value and the output is kept to ASCII, so a
// byte 0xNN above 0x7F appears as \u00NN and a reader gets the original bytes
// back by mapping each character below U+0100 to one byte. Character
// arguments are strings of one such character; numbers are numbers.
//
// initRDBTable also carries "workspace": the statement's table with its
// columns, keys (with the names of their columns) and constraints (with their
// referencing columns), and the distinct types; read inside the call, as a
// host reads it. Text fields whose offset is 0 (never set) are null.
#include "json_calls.h"

#include <string.h>

#include <string>

#include <nlohmann/json.hpp>

#include "zebhost.h"
#include "zebparse/workspace.h"

using Json = nlohmann::ordered_json;

static FILE* json_sink = nullptr;

static std::string latin1_to_utf8(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

static Json text_at(uint32_t offset) {
    if (offset == 0) return nullptr;
    GetStringName(offset);
    return latin1_to_utf8(NameString, strnlen(NameString, ZEB_NAME_BUFFER_SIZE));
}

static Json letter(uint32_t word) {
    unsigned char c = static_cast<unsigned char>(word & 0xFFu);
    if (c == 0) return nullptr;
    char byte = static_cast<char>(c);
    return latin1_to_utf8(&byte, 1);
}

namespace {

// Copies of the entries of one shelf, reached by index; links that leave the
// shelf end a chain, and no chain is longer than the shelf, so a damaged
// workspace cannot loop.
template <typename Entry>
class Shelf {
public:
    explicit Shelf(SHELF_TAG* shelf) : shelf_(shelf) {
        count_ = shelf != nullptr ? ShelfGetNumberOfNodes_(shelf) : 0;
    }
    int count() const { return count_; }
    bool get(uint32_t index, Entry* entry) const {
        if (index == 0 || index >= static_cast<uint32_t>(count_)) return false;
        const char* element = ShelfPeekElement_(shelf_, static_cast<int>(index));
        if (element == nullptr) return false;
        memcpy(entry, element, sizeof *entry);
        return true;
    }
    // Calls visit(index, entry) along the chain from first; next(entry) links.
    template <typename Next, typename Visit>
    void walk(uint32_t first, Next next, Visit visit) const {
        Entry entry;
        uint32_t index = first;
        for (int steps = 0; steps < count_ && get(index, &entry); ++steps) {
            visit(index, entry);
            index = next(entry);
        }
    }

private:
    SHELF_TAG* shelf_;
    int count_;
};

}  // namespace

static Json column_name(const Shelf<COLUMN_ENTRY>& columns, uint32_t index) {
    COLUMN_ENTRY column;
    return columns.get(index, &column) ? text_at(column.name) : Json(nullptr);
}

static Json workspace_json(const ANCHOR* workspace) {
    Shelf<TABLE_ENTRY> tables(workspace->tables);
    Shelf<COLUMN_ENTRY> columns(workspace->columns);
    Shelf<KEY_ENTRY> keys(workspace->keys);
    Shelf<CONSTRAINT_ENTRY> constraints(workspace->constraints);
    Shelf<REF_COLUMN_ENTRY> ref_columns(workspace->ref_columns);
    Shelf<FP_CONSTANT_ENTRY> fp_constants(workspace->fp_constants);
    Shelf<DISTINCT_TYPE_ENTRY> distinct_types(workspace->distinct_types);

    Json table_list = Json::array();
    for (int i = 1; i < tables.count(); ++i) {
        TABLE_ENTRY t;
        if (!tables.get(i, &t)) break;
        Json column_list = Json::array();
        columns.walk(
            t.first_column, [](const COLUMN_ENTRY& c) { return c.next_column; },
            [&](uint32_t index, const COLUMN_ENTRY& c) {
                Json constants = Json::array();
                fp_constants.walk(
                    c.first_fp_constant, [](const FP_CONSTANT_ENTRY& f) { return f.next; },
                    [&](uint32_t, const FP_CONSTANT_ENTRY& f) {
                        constants.push_back(text_at(f.value));
                    });
                column_list.push_back({{"index", index},
                                       {"name", text_at(c.name)},
                                       {"type", c.type},
                                       {"length", c.length},
                                       {"scale", c.scale},
                                       {"flags", c.flags},
                                       {"fieldproc", text_at(c.fieldproc)},
                                       {"fp_constants", constants},
                                       {"ref_constraint", c.ref_constraint},
                                       {"default_value", text_at(c.default_value)},
                                       {"default_type", letter(c.default_type)},
                                       {"type_name", text_at(c.type_name)},
                                       {"type_creator", text_at(c.type_creator)}});
            });
        Json key_list = Json::array();
        keys.walk(
            t.first_key, [](const KEY_ENTRY& k) { return k.next_key; },
            [&](uint32_t index, const KEY_ENTRY& k) {
                Json names = Json::array();
                columns.walk(
                    k.first_column, [](const COLUMN_ENTRY& c) { return c.next_key_column; },
                    [&](uint32_t, const COLUMN_ENTRY& c) { names.push_back(text_at(c.name)); });
                key_list.push_back({{"index", index},
                                    {"name", text_at(k.name)},
                                    {"flags", k.flags},
                                    {"columns", names}});
            });
        Json constraint_list = Json::array();
        constraints.walk(
            t.first_constraint, [](const CONSTRAINT_ENTRY& c) { return c.next_constraint; },
            [&](uint32_t index, const CONSTRAINT_ENTRY& c) {
                Json names = Json::array();
                ref_columns.walk(
                    c.first_ref_column, [](const REF_COLUMN_ENTRY& r) { return r.next; },
                    [&](uint32_t, const REF_COLUMN_ENTRY& r) {
                        names.push_back(column_name(columns, r.column));
                    });
                constraint_list.push_back({{"index", index},
                                           {"name", text_at(c.name)},
                                           {"ref_table", text_at(c.ref_table)},
                                           {"ref_table_creator", text_at(c.ref_table_creator)},
                                           {"column", c.column},
                                           {"ref_columns", names},
                                           {"check_text", text_at(c.check_text)},
                                           {"rule_flags", c.rule_flags}});
            });
        table_list.push_back({{"index", i},
                              {"creator", text_at(t.creator)},
                              {"name", text_at(t.name)},
                              {"flags", t.flags},
                              {"database", text_at(t.database)},
                              {"ts_name", text_at(t.ts_name)},
                              {"ts_database", text_at(t.ts_database)},
                              {"index_ts_name", text_at(t.index_ts_name)},
                              {"index_ts_qualifier", text_at(t.index_ts_qualifier)},
                              {"long_ts_name", text_at(t.long_ts_name)},
                              {"long_ts_qualifier", text_at(t.long_ts_qualifier)},
                              {"editproc", text_at(t.editproc)},
                              {"validproc", text_at(t.validproc)},
                              {"ccsid", text_at(t.ccsid)},
                              {"obid", t.obid},
                              {"columns", column_list},
                              {"keys", key_list},
                              {"constraints", constraint_list}});
    }
    Json type_list = Json::array();
    for (int i = 1; i < distinct_types.count(); ++i) {
        DISTINCT_TYPE_ENTRY d;
        if (!distinct_types.get(i, &d)) break;
        type_list.push_back({{"index", i},
                             {"name", text_at(d.name)},
                             {"creator", text_at(d.creator)},
                             {"type", d.type},
                             {"length", d.length},
                             {"scale", d.scale}});
    }
    return {{"tables", table_list}, {"distinct_types", type_list}};
}

static void write_call(const char* name, const ZebCallArg* args, int count, void*) {
    FILE* sink = json_sink;
    if (sink == nullptr) return;
    Json values = Json::array();
    for (int i = 0; i < count; ++i) {
        const ZebCallArg& arg = args[i];
        switch (arg.kind) {
        case 's': values.push_back(latin1_to_utf8(arg.text, arg.length)); break;
        case 'c': {
            char byte = static_cast<char>(arg.number);
            values.push_back(latin1_to_utf8(&byte, 1));
            break;
        }
        default: values.push_back(arg.number); break;
        }
    }
    Json line = {{"call", name}, {"args", values}};
    if (strcmp(name, "initRDBTable") == 0 && anchor != nullptr)
        line["workspace"] = workspace_json(anchor);
    // One write per line, as the text recorder does, so that lines never
    // interleave with the library's own output on a shared stream.
    std::string text = line.dump(-1, ' ', true);
    text += '\n';
    fwrite(text.data(), 1, text.size(), sink);
}

void json_calls_start(FILE* sink) {
    json_sink = sink;
    zebhost_set_call_observer(sink != nullptr ? write_call : nullptr, nullptr);
}
