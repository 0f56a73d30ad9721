// Population calls as JSON Lines, for scripts and data-dictionary loaders.
//
// Strings: the library passes source bytes as they are, which need not be
// UTF-8 (double-byte code pages, Latin-1 sources); JsonWriter writes each
// byte as the Latin-1 character of the same value, in ASCII. Character
// arguments are strings of one such character; numbers are numbers.
//
// initRDBTable also carries "workspace": the statement's table with its
// columns, keys (with the names of their columns) and constraints (with their
// referencing columns), and the distinct types; read inside the call, as a
// host reads it. Text fields whose offset is 0 (never set) are null.
#include "json_calls.h"

#include <stddef.h>
#include <string.h>

#include "json_writer.h"
#include "zebhost.h"
#include "zebparse/workspace_fields.h"

static FILE* json_sink = nullptr;

static void text_at(JsonWriter& out, uint32_t offset) {
    if (offset == 0) {
        out.null();
        return;
    }
    GetStringName(offset);
    out.string(NameString, strnlen(NameString, ZEB_NAME_BUFFER_SIZE));
}

static void letter(JsonWriter& out, uint32_t word) {
    char c = static_cast<char>(word & 0xFFu);
    if (c == 0)
        out.null();
    else
        out.string(&c, 1);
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

static void column_name(JsonWriter& out, const Shelf<COLUMN_ENTRY>& columns, uint32_t index) {
    COLUMN_ENTRY column;
    if (columns.get(index, &column))
        text_at(out, column.name);
    else
        out.null();
}

#define ZP_WORD_OF(ENTRY, field) (offsetof(ENTRY, field) / sizeof(uint32_t))

// An entry as an object: "index", then its fields in layout order (own
// indexes, reserved words and chain links left out: the chains become
// lists); lists(out, word) writes the lists that follow the field at word.
template <typename Entry, typename Lists>
static void entry_object(JsonWriter& out, uint32_t index, const Entry& entry, Lists lists) {
    out.begin_object().key("index").number(index);
    uint32_t word = 0;
    ZebEntryFields<Entry>::each(entry, [&](ZebFieldKind kind, const char* field, uint32_t value) {
        switch (kind) {
        case ZEB_FIELD_TEXT: text_at(out.key(field), value); break;
        case ZEB_FIELD_SIGNED: out.key(field).number(static_cast<int32_t>(value)); break;
        case ZEB_FIELD_LETTER: letter(out.key(field), value); break;
        case ZEB_FIELD_NUMBER:
        case ZEB_FIELD_FLAGS:
        case ZEB_FIELD_REFERENCE: out.key(field).number(value); break;
        case ZEB_FIELD_INDEX:
        case ZEB_FIELD_RESERVED:
        case ZEB_FIELD_LINK: break;
        }
        lists(out, word++);
    });
    out.end_object();
}

static void workspace_json(JsonWriter& out, const ANCHOR* workspace) {
    Shelf<TABLE_ENTRY> tables(workspace->tables);
    Shelf<COLUMN_ENTRY> columns(workspace->columns);
    Shelf<KEY_ENTRY> keys(workspace->keys);
    Shelf<CONSTRAINT_ENTRY> constraints(workspace->constraints);
    Shelf<REF_COLUMN_ENTRY> ref_columns(workspace->ref_columns);
    Shelf<FP_CONSTANT_ENTRY> fp_constants(workspace->fp_constants);
    Shelf<DISTINCT_TYPE_ENTRY> distinct_types(workspace->distinct_types);
    const auto no_lists = [](JsonWriter&, uint32_t) {};
    const uint32_t table_end = sizeof(TABLE_ENTRY) / sizeof(uint32_t) - 1;
    const uint32_t key_end = sizeof(KEY_ENTRY) / sizeof(uint32_t) - 1;

    const auto column_list = [&](JsonWriter& out, const TABLE_ENTRY& t) {
        out.begin_array();
        columns.walk(
            t.first_column, [](const COLUMN_ENTRY& c) { return c.next_column; },
            [&](uint32_t index, const COLUMN_ENTRY& c) {
                entry_object(out, index, c, [&](JsonWriter& out, uint32_t word) {
                    if (word != ZP_WORD_OF(COLUMN_ENTRY, fieldproc)) return;
                    out.key(ZebEntryFields<FP_CONSTANT_ENTRY>::shelf_name).begin_array();
                    fp_constants.walk(
                        c.first_fp_constant, [](const FP_CONSTANT_ENTRY& f) { return f.next; },
                        [&](uint32_t, const FP_CONSTANT_ENTRY& f) { text_at(out, f.value); });
                    out.end_array();
                });
            });
        out.end_array();
    };
    const auto key_list = [&](JsonWriter& out, const TABLE_ENTRY& t) {
        out.begin_array();
        keys.walk(
            t.first_key, [](const KEY_ENTRY& k) { return k.next_key; },
            [&](uint32_t index, const KEY_ENTRY& k) {
                entry_object(out, index, k, [&](JsonWriter& out, uint32_t word) {
                    if (word != key_end) return;
                    out.key(ZebEntryFields<COLUMN_ENTRY>::shelf_name).begin_array();
                    columns.walk(
                        k.first_column, [](const COLUMN_ENTRY& c) { return c.next_key_column; },
                        [&](uint32_t, const COLUMN_ENTRY& c) { text_at(out, c.name); });
                    out.end_array();
                });
            });
        out.end_array();
    };
    const auto constraint_list = [&](JsonWriter& out, const TABLE_ENTRY& t) {
        out.begin_array();
        constraints.walk(
            t.first_constraint, [](const CONSTRAINT_ENTRY& c) { return c.next_constraint; },
            [&](uint32_t index, const CONSTRAINT_ENTRY& c) {
                entry_object(out, index, c, [&](JsonWriter& out, uint32_t word) {
                    if (word != ZP_WORD_OF(CONSTRAINT_ENTRY, column)) return;
                    out.key(ZebEntryFields<REF_COLUMN_ENTRY>::shelf_name).begin_array();
                    ref_columns.walk(
                        c.first_ref_column, [](const REF_COLUMN_ENTRY& r) { return r.next; },
                        [&](uint32_t, const REF_COLUMN_ENTRY& r) {
                            column_name(out, columns, r.column);
                        });
                    out.end_array();
                });
            });
        out.end_array();
    };

    out.begin_object().key(ZebEntryFields<TABLE_ENTRY>::shelf_name).begin_array();
    for (int i = 1; i < tables.count(); ++i) {
        TABLE_ENTRY t;
        if (!tables.get(i, &t)) break;
        entry_object(out, static_cast<uint32_t>(i), t, [&](JsonWriter& out, uint32_t word) {
            if (word != table_end) return;
            column_list(out.key(ZebEntryFields<COLUMN_ENTRY>::shelf_name), t);
            key_list(out.key(ZebEntryFields<KEY_ENTRY>::shelf_name), t);
            constraint_list(out.key(ZebEntryFields<CONSTRAINT_ENTRY>::shelf_name), t);
        });
    }
    out.end_array().key(ZebEntryFields<DISTINCT_TYPE_ENTRY>::shelf_name).begin_array();
    for (int i = 1; i < distinct_types.count(); ++i) {
        DISTINCT_TYPE_ENTRY d;
        if (!distinct_types.get(i, &d)) break;
        entry_object(out, static_cast<uint32_t>(i), d, no_lists);
    }
    out.end_array().end_object();
}

static void write_call(const char* name, const ZebCallArg* args, int count, void*) {
    FILE* sink = json_sink;
    if (sink == nullptr) return;
    JsonWriter out;
    out.begin_object().key("call").string(name).key("args").begin_array();
    for (int i = 0; i < count; ++i) {
        const ZebCallArg& arg = args[i];
        switch (arg.kind) {
        case 's': out.string(arg.text, arg.length); break;
        case 'c': {
            char byte = static_cast<char>(arg.number);
            out.string(&byte, 1);
            break;
        }
        default: out.number(arg.number); break;
        }
    }
    out.end_array();
    if (strcmp(name, "initRDBTable") == 0 && anchor != nullptr)
        workspace_json(out.key("workspace"), anchor);
    out.end_object();
    json_write_record(sink, out.text());
}

void json_write_record(FILE* sink, const std::string& record) {
    // One write per line, as the text recorder does, so that lines never
    // interleave with other output on a shared stream.
    std::string line = record;
    line += '\n';
    fwrite(line.data(), 1, line.size(), sink);
}

void json_write_diagnostics(FILE* sink, const std::string& file) {
    int count = 0;
    const ZebPrintedMessage* messages = zeb_printed_messages(&count);
    for (int i = 0; i < count; ++i) {
        const ZebPrintedMessage& m = messages[i];
        JsonWriter out;
        out.begin_object().key("diagnostic").begin_object();
        out.key("file").string(file).key("line").number(m.line).key("column").number(m.column);
        if (m.range) out.key("end_line").number(m.end_line).key("end_column").number(m.end_column);
        out.key("severity").string(zeb_severity_word(m.severity));
        out.key("code").number(m.code).key("text").string(m.text);
        out.end_object().end_object();
        json_write_record(sink, out.text());
    }
}

void json_write_outcome(FILE* sink, int severity) {
    JsonWriter out;
    out.begin_object().key("outcome").begin_object();
    out.key("severity").number(severity).key("errors").number(errcnt);
    out.key("warnings").number(wngcnt).end_object().end_object();
    json_write_record(sink, out.text());
}

void json_calls_start(FILE* sink) {
    json_sink = sink;
    zebhost_set_call_observer(sink != nullptr ? write_call : nullptr, nullptr);
}
