/* The recorder's view of the table-definition workspace, written inside
 * initRDBTable after its call line. It reads the workspace only through the
 * binding, as a real host does: the anchor, the shelves by peek and count,
 * and texts through GetStringName into NameString. One line per entry, blank
 * element 0 left out; fields in layout order, reserved words and own
 * indexes left out. */
#include <string.h>

#include "recorder.h"
#include "zebparse/workspace_fields.h"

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

/* One field of the entry as the line shows it; own indexes and reserved
 * words are left out. */
void write_field(EntryLine& line, ZebFieldKind kind, const char* field, uint32_t word) {
    switch (kind) {
    case ZEB_FIELD_INDEX:
    case ZEB_FIELD_RESERVED: break;
    case ZEB_FIELD_TEXT: line.text(field, word); break;
    case ZEB_FIELD_SIGNED: line.signed_number(field, static_cast<int32_t>(word)); break;
    case ZEB_FIELD_FLAGS: line.flags(field, word); break;
    case ZEB_FIELD_LETTER: line.letter(field, word); break;
    case ZEB_FIELD_NUMBER:
    case ZEB_FIELD_LINK:
    case ZEB_FIELD_REFERENCE: line.number(field, word); break;
    }
}

/* Every entry of the shelf but the blank element 0. Each element is copied:
 * the dump never keeps a pointer into a shelf. */
template <typename Entry>
void dump_shelf(FILE* out, const ZebLibraryBinding* lib, const ANCHOR* workspace) {
    SHELF_TAG* shelf = workspace->*ZebEntryFields<Entry>::shelf;
    int count = shelf != nullptr ? lib->shelf_count(shelf) : 0;
    for (int i = 1; i < count; ++i) {
        const char* element = lib->shelf_peek(shelf, i);
        if (element == nullptr) break;
        Entry entry;
        memcpy(&entry, element, sizeof entry);
        EntryLine line(out, lib, ZebEntryFields<Entry>::name, i);
        ZebEntryFields<Entry>::each(
            entry, [&](ZebFieldKind kind, const char* field, uint32_t word) {
                write_field(line, kind, field, word);
            });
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
    dump_shelf<TABLE_ENTRY>(out, lib, workspace);
    dump_shelf<COLUMN_ENTRY>(out, lib, workspace);
    dump_shelf<KEY_ENTRY>(out, lib, workspace);
    dump_shelf<CONSTRAINT_ENTRY>(out, lib, workspace);
    dump_shelf<REF_COLUMN_ENTRY>(out, lib, workspace);
    dump_shelf<FP_CONSTANT_ENTRY>(out, lib, workspace);
    dump_shelf<DISTINCT_TYPE_ENTRY>(out, lib, workspace);
}
