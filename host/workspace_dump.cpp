/* The recorder's view of the table-definition workspace, written inside
 * initRDBTable after its call line. It reads the workspace only through the
 * binding, as a real host does: the anchor, the shelves by peek and count,
 * and texts through GetStringName into NameString. One line per entry, blank
 * element 0 left out; fields in layout order, reserved words and own
 * indexes left out. */
#include <string.h>

#include "recorder.h"

namespace {

class EntryLine {
public:
    EntryLine(FILE* out, const ZebLibraryBinding* library, const char* kind, int index)
        : out_(out), library_(library) {
        fprintf(out_, "  %s %d", kind, index);
    }
    ~EntryLine() { fputc('\n', out_); }

    EntryLine& number(const char* field, uint32_t value) {
        fprintf(out_, " %s=%u", field, value);
        return *this;
    }
    EntryLine& signed_number(const char* field, int32_t value) {
        fprintf(out_, " %s=%d", field, value);
        return *this;
    }
    EntryLine& flags(const char* field, uint32_t value) {
        fprintf(out_, " %s=0x%x", field, value);
        return *this;
    }
    EntryLine& letter(const char* field, uint32_t value) {
        fprintf(out_, " %s=", field);
        recorder_write_char(out_, static_cast<char>(value & 0xFFu));
        return *this;
    }
    /* Offset 0 reads as the workspace's first text, as any host would see it. */
    EntryLine& text(const char* field, uint32_t offset) {
        fprintf(out_, " %s=", field);
        library_->get_string_name(offset);
        const char* name = library_->name_string;
        recorder_write_string(out_, name, strnlen(name, ZEB_NAME_BUFFER_SIZE));
        return *this;
    }

private:
    FILE* out_;
    const ZebLibraryBinding* library_;
};

/* Copies element i of the shelf: the dump never keeps a pointer into it. */
template <typename Entry>
bool read_entry(const ZebLibraryBinding* library, SHELF_TAG* shelf, int i, Entry* entry) {
    const char* element = library->shelf_peek(shelf, i);
    if (element == nullptr) return false;
    memcpy(entry, element, sizeof *entry);
    return true;
}

int entry_count(const ZebLibraryBinding* library, SHELF_TAG* shelf) {
    return shelf != nullptr ? library->shelf_count(shelf) : 0;
}

void dump_tables(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    TABLE_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "table", i)
            .text("creator", e.creator)
            .text("name", e.name)
            .flags("flags", e.flags)
            .number("first_column", e.first_column)
            .number("first_key", e.first_key)
            .number("last_key", e.last_key)
            .number("first_constraint", e.first_constraint)
            .text("database", e.database)
            .text("ts_name", e.ts_name)
            .text("ts_database", e.ts_database)
            .text("index_ts_name", e.index_ts_name)
            .text("index_ts_qualifier", e.index_ts_qualifier)
            .text("long_ts_name", e.long_ts_name)
            .text("long_ts_qualifier", e.long_ts_qualifier)
            .text("editproc", e.editproc)
            .text("validproc", e.validproc)
            .text("ccsid", e.ccsid)
            .signed_number("obid", e.obid);
    }
}

void dump_columns(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    COLUMN_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "column", i)
            .text("name", e.name)
            .number("type", e.type)
            .number("length", e.length)
            .number("scale", e.scale)
            .flags("flags", e.flags)
            .text("fieldproc", e.fieldproc)
            .number("first_fp_constant", e.first_fp_constant)
            .number("last_fp_constant", e.last_fp_constant)
            .number("next_column", e.next_column)
            .number("next_key_column", e.next_key_column)
            .number("ref_constraint", e.ref_constraint)
            .text("default_value", e.default_value)
            .letter("default_type", e.default_type)
            .text("type_name", e.type_name)
            .text("type_creator", e.type_creator);
    }
}

void dump_keys(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    KEY_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "key", i)
            .number("first_column", e.first_column)
            .number("next_key", e.next_key)
            .text("name", e.name)
            .flags("flags", e.flags);
    }
}

void dump_constraints(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    CONSTRAINT_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "constraint", i)
            .text("name", e.name)
            .text("ref_table", e.ref_table)
            .text("ref_table_creator", e.ref_table_creator)
            .number("first_ref_column", e.first_ref_column)
            .number("column", e.column)
            .number("last_ref_column", e.last_ref_column)
            .number("next_constraint", e.next_constraint)
            .text("check_text", e.check_text)
            .flags("rule_flags", e.rule_flags);
    }
}

void dump_ref_columns(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    REF_COLUMN_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "ref_column", i).number("column", e.column).number("next", e.next);
    }
}

void dump_fp_constants(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    FP_CONSTANT_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "fp_constant", i).text("value", e.value).number("next", e.next);
    }
}

void dump_distinct_types(FILE* out, const ZebLibraryBinding* lib, SHELF_TAG* shelf) {
    DISTINCT_TYPE_ENTRY e;
    for (int i = 1; i < entry_count(lib, shelf); ++i) {
        if (!read_entry(lib, shelf, i, &e)) break;
        EntryLine(out, lib, "distinct_type", i)
            .text("name", e.name)
            .text("creator", e.creator)
            .number("type", e.type)
            .number("length", e.length)
            .number("scale", e.scale)
            .number("next", e.next);
    }
}

}  // namespace

void recorder_dump_workspace(FILE* out) {
    const ZebLibraryBinding* lib = recorder_binding();
    if (out == nullptr || lib == nullptr || lib->anchor == nullptr || lib->get_string_name == nullptr ||
        lib->name_string == nullptr || lib->shelf_peek == nullptr || lib->shelf_count == nullptr)
        return;
    const ANCHOR* workspace = *lib->anchor;
    if (workspace == nullptr) return;
    dump_tables(out, lib, workspace->tables);
    dump_columns(out, lib, workspace->columns);
    dump_keys(out, lib, workspace->keys);
    dump_constraints(out, lib, workspace->constraints);
    dump_ref_columns(out, lib, workspace->ref_columns);
    dump_fp_constants(out, lib, workspace->fp_constants);
    dump_distinct_types(out, lib, workspace->distinct_types);
}
