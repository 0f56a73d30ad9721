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

#include <stddef.h>
#include <string.h>

#include <string>

#include <nlohmann/json.hpp>

#include "zebhost.h"
#include "zebparse/workspace_fields.h"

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

#define ZP_WORD_OF(ENTRY, field) (offsetof(ENTRY, field) / sizeof(uint32_t))

// An entry as an object: "index", then its fields in layout order (own
// indexes, reserved words and chain links left out: the chains become
// lists); lists(object, word) adds the lists that follow the field at word.
template <typename Entry, typename Lists>
static Json entry_object(uint32_t index, const Entry& entry, Lists lists) {
    Json object = {{"index", index}};
    uint32_t word = 0;
    ZebEntryFields<Entry>::each(entry, [&](ZebFieldKind kind, const char* field, uint32_t value) {
        switch (kind) {
        case ZEB_FIELD_TEXT: object[field] = text_at(value); break;
        case ZEB_FIELD_SIGNED: object[field] = static_cast<int32_t>(value); break;
        case ZEB_FIELD_LETTER: object[field] = letter(value); break;
        case ZEB_FIELD_NUMBER:
        case ZEB_FIELD_FLAGS:
        case ZEB_FIELD_REFERENCE: object[field] = value; break;
        case ZEB_FIELD_INDEX:
        case ZEB_FIELD_RESERVED:
        case ZEB_FIELD_LINK: break;
        }
        lists(object, word++);
    });
    return object;
}

static Json workspace_json(const ANCHOR* workspace) {
    Shelf<TABLE_ENTRY> tables(workspace->tables);
    Shelf<COLUMN_ENTRY> columns(workspace->columns);
    Shelf<KEY_ENTRY> keys(workspace->keys);
    Shelf<CONSTRAINT_ENTRY> constraints(workspace->constraints);
    Shelf<REF_COLUMN_ENTRY> ref_columns(workspace->ref_columns);
    Shelf<FP_CONSTANT_ENTRY> fp_constants(workspace->fp_constants);
    Shelf<DISTINCT_TYPE_ENTRY> distinct_types(workspace->distinct_types);
    const auto no_lists = [](Json&, uint32_t) {};
    const uint32_t table_end = sizeof(TABLE_ENTRY) / sizeof(uint32_t) - 1;
    const uint32_t key_end = sizeof(KEY_ENTRY) / sizeof(uint32_t) - 1;

    Json table_list = Json::array();
    for (int i = 1; i < tables.count(); ++i) {
        TABLE_ENTRY t;
        if (!tables.get(i, &t)) break;
        Json column_list = Json::array();
        columns.walk(
            t.first_column, [](const COLUMN_ENTRY& c) { return c.next_column; },
            [&](uint32_t index, const COLUMN_ENTRY& c) {
                column_list.push_back(entry_object(index, c, [&](Json& column, uint32_t word) {
                    if (word != ZP_WORD_OF(COLUMN_ENTRY, fieldproc)) return;
                    Json constants = Json::array();
                    fp_constants.walk(
                        c.first_fp_constant, [](const FP_CONSTANT_ENTRY& f) { return f.next; },
                        [&](uint32_t, const FP_CONSTANT_ENTRY& f) {
                            constants.push_back(text_at(f.value));
                        });
                    column[ZebEntryFields<FP_CONSTANT_ENTRY>::shelf_name] = constants;
                }));
            });
        Json key_list = Json::array();
        keys.walk(
            t.first_key, [](const KEY_ENTRY& k) { return k.next_key; },
            [&](uint32_t index, const KEY_ENTRY& k) {
                key_list.push_back(entry_object(index, k, [&](Json& key, uint32_t word) {
                    if (word != key_end) return;
                    Json names = Json::array();
                    columns.walk(
                        k.first_column, [](const COLUMN_ENTRY& c) { return c.next_key_column; },
                        [&](uint32_t, const COLUMN_ENTRY& c) { names.push_back(text_at(c.name)); });
                    key[ZebEntryFields<COLUMN_ENTRY>::shelf_name] = names;
                }));
            });
        Json constraint_list = Json::array();
        constraints.walk(
            t.first_constraint, [](const CONSTRAINT_ENTRY& c) { return c.next_constraint; },
            [&](uint32_t index, const CONSTRAINT_ENTRY& c) {
                constraint_list.push_back(
                    entry_object(index, c, [&](Json& constraint, uint32_t word) {
                        if (word != ZP_WORD_OF(CONSTRAINT_ENTRY, column)) return;
                        Json names = Json::array();
                        ref_columns.walk(
                            c.first_ref_column, [](const REF_COLUMN_ENTRY& r) { return r.next; },
                            [&](uint32_t, const REF_COLUMN_ENTRY& r) {
                                names.push_back(column_name(columns, r.column));
                            });
                        constraint[ZebEntryFields<REF_COLUMN_ENTRY>::shelf_name] = names;
                    }));
            });
        const auto table_lists = [&](Json& table, uint32_t word) {
            if (word != table_end) return;
            table[ZebEntryFields<COLUMN_ENTRY>::shelf_name] = column_list;
            table[ZebEntryFields<KEY_ENTRY>::shelf_name] = key_list;
            table[ZebEntryFields<CONSTRAINT_ENTRY>::shelf_name] = constraint_list;
        };
        table_list.push_back(entry_object(static_cast<uint32_t>(i), t, table_lists));
    }
    Json type_list = Json::array();
    for (int i = 1; i < distinct_types.count(); ++i) {
        DISTINCT_TYPE_ENTRY d;
        if (!distinct_types.get(i, &d)) break;
        type_list.push_back(entry_object(static_cast<uint32_t>(i), d, no_lists));
    }
    return {{ZebEntryFields<TABLE_ENTRY>::shelf_name, table_list},
            {ZebEntryFields<DISTINCT_TYPE_ENTRY>::shelf_name, type_list}};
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
