// Facts the workspace has no room for (zeb_table_facts): each key's columns
// in written order, the entry that names a key, a foreign key's parent
// columns and the kind of a dropped constraint. The key and constraint
// actions note them by entry index while a statement is assembled; the facts
// are built from the workspace and these notes the first time the host asks
// during initRDBTable or table_altered, and forgotten when the call returns.
#include <deque>
#include <string>
#include <vector>

#include "actions/events_internal.h"
#include "actions/workspace_internal.h"
#include "lexer/source.h"

namespace {

// A slot can exist only because a higher index was noted, so noted tells a key whose columns were
// recorded from mere filler. A constraint of 0 means that no entry names the key.
struct KeyNotes {
    std::vector<uint32_t> columns;
    bool noted = false;
    uint32_t constraint = 0;
};

// Zero in key means the constraint names no key, and a kind of -1 means none was noted, which
// leaves build_constraint to derive it.
struct ConstraintNotes {
    uint32_t key = 0;
    int kind = -1;
    std::vector<std::string> parent_columns;
};

std::vector<KeyNotes> key_notes;                // by KEY_ENTRY index
std::vector<ConstraintNotes> constraint_notes;  // by CONSTRAINT_ENTRY index
// Names of the parent list being parsed. They wait here until zp_facts_parent_list_end gives them
// to the current constraint or drops them.
std::vector<std::string> pending_parent_columns;

// Grows the notes on demand: index 3 on an empty vector makes four slots, with 0 to 2 left at
// their defaults. Zero and negative indexes give null, since entries count from 1. The pointer
// lasts only until the same vector grows again.
template <typename Notes>
Notes* notes_at(std::vector<Notes>& notes, int index) {
    if (index <= 0) return nullptr;
    if (static_cast<size_t>(index) >= notes.size()) notes.resize(static_cast<size_t>(index) + 1);
    return &notes[static_cast<size_t>(index)];
}

// What the host reads, built on demand inside the window.
bool window_open = false;
bool built = false;
ZebTableFacts facts;
std::vector<ZebKeyFacts> keys;
std::vector<ZebConstraintFacts> constraints;
// Deques, because appending to one leaves its existing elements in place. The facts hold raw
// pointers into these lists and strings, which a growing vector of short strings would break.
std::deque<std::vector<uint32_t>> column_lists;
std::deque<std::vector<const char*>> name_lists;
std::deque<std::string> texts;  // copies: the host may grow the string table meanwhile

// Ends the life of every pointer the host got from zeb_table_facts. The notes are kept;
// zp_facts_reset clears those.
void forget_built() {
    built = false;
    facts = ZebTableFacts();
    keys.clear();
    constraints.clear();
    column_lists.clear();
    name_lists.clear();
    texts.clear();
}

const char* kept(const std::string& text) {
    texts.push_back(text);
    return texts.back().c_str();
}

// A text of the workspace, or null for an offset never set.
const char* workspace_text(uint32_t offset) {
    if (offset == 0 || offset >= zp_ws_string_table_size()) return nullptr;
    return kept(anchor->strings + offset);
}

const char* workspace_text_or_empty(uint32_t offset) {
    const char* text = workspace_text(offset);
    return text != nullptr ? text : kept(std::string());
}

int shelf_entries(SHELF_TAG* shelf) { return shelf != nullptr ? ShelfGetNumberOfNodes_(shelf) : 0; }

// RULE_DELETE says that a delete rule was given at all; without it the other delete bits are
// ignored. RULE_DELETE alone therefore means SET DEFAULT.
int on_delete(uint32_t flags) {
    if ((flags & RULE_DELETE) == 0) return ZEB_REFERENTIAL_NONE;
    if (flags & RULE_DELETE_CASCADE) return ZEB_REFERENTIAL_CASCADE;
    if (flags & RULE_DELETE_SET_NULL) return ZEB_REFERENTIAL_SET_NULL;
    if (flags & RULE_DELETE_RESTRICT) return ZEB_REFERENTIAL_RESTRICT;
    if (flags & RULE_DELETE_NO_ACTION) return ZEB_REFERENTIAL_NO_ACTION;
    return ZEB_REFERENTIAL_SET_DEFAULT;  // the only rule without a flag of its own
}

int on_update(uint32_t flags) {
    if (flags & RULE_UPDATE_RESTRICT) return ZEB_REFERENTIAL_RESTRICT;
    if (flags & RULE_UPDATE_NO_ACTION) return ZEB_REFERENTIAL_NO_ACTION;
    return ZEB_REFERENTIAL_NONE;
}

void build_key(int index, const KEY_ENTRY& key) {
    ZebKeyFacts fact = {};
    fact.key = static_cast<uint32_t>(index);
    // Looked up without notes_at, so that reading never grows the notes; a key past their end
    // simply has none.
    KeyNotes* notes = static_cast<size_t>(index) < key_notes.size() ? &key_notes[index] : nullptr;
    column_lists.emplace_back();
    std::vector<uint32_t>& columns = column_lists.back();
    // The notes win over the chain because a column has only one next_key_column link. With key 1
    // on columns 2, 3 and key 2 on 3, 2, linking 3 to 2 would close a cycle and is refused, so key
    // 2's chain holds only 3 while its notes hold 3, 2.
    if (notes != nullptr && notes->noted) {
        columns = notes->columns;
    } else {
        // A key the library's actions did not make: its chain is all there is.
        int steps = shelf_entries(anchor->columns);
        // The step limit is the number of columns, so a chain that loops back still ends.
        for (uint32_t ix = key.first_column; ix != 0 && steps-- > 0;) {
            COLUMN_ENTRY* column = zp_ws_column(static_cast<int>(ix));
            if (column == nullptr) break;
            columns.push_back(ix);
            ix = column->next_key_column;
        }
    }
    if (notes != nullptr && notes->constraint != 0) {
        if (CONSTRAINT_ENTRY* named = zp_ws_constraint(static_cast<int>(notes->constraint)))
            fact.name = workspace_text(named->name);
    }
    fact.column_count = static_cast<int>(columns.size());
    // Taken only after the last push_back, which could have moved the array. The list must not
    // change from here on.
    fact.columns = columns.empty() ? nullptr : columns.data();
    keys.push_back(fact);
}

void build_constraint(int index, const CONSTRAINT_ENTRY& entry) {
    ZebConstraintFacts fact = {};
    fact.constraint = static_cast<uint32_t>(index);
    ConstraintNotes* notes = static_cast<size_t>(index) < constraint_notes.size()
                                 ? &constraint_notes[index]
                                 : nullptr;
    fact.name = workspace_text(entry.name);
    const KEY_ENTRY* key = notes != nullptr ? zp_ws_key(static_cast<int>(notes->key)) : nullptr;
    // A noted kind comes first, as the entry of a dropped constraint cannot show it. Otherwise a
    // linked key decides, then a referenced table, then a check text; an entry with none of these
    // is reported as ANY.
    if (notes != nullptr && notes->kind >= 0) {
        fact.kind = notes->kind;
    } else if (key != nullptr) {
        fact.kind = (key->flags & KEY_UNIQUE) ? ZEB_CONSTRAINT_UNIQUE : ZEB_CONSTRAINT_PRIMARY_KEY;
    } else if (entry.ref_table != 0) {
        fact.kind = ZEB_CONSTRAINT_FOREIGN_KEY;
    } else if (entry.check_text != 0) {
        fact.kind = ZEB_CONSTRAINT_CHECK;
    } else {
        fact.kind = ZEB_CONSTRAINT_ANY;
    }
    if (key != nullptr) fact.key = notes->key;
    column_lists.emplace_back();
    std::vector<uint32_t>& columns = column_lists.back();
    int steps = shelf_entries(anchor->ref_columns);
    for (uint32_t ix = entry.first_ref_column; ix != 0 && steps-- > 0;) {
        REF_COLUMN_ENTRY* ref = zp_ws_ref_column(static_cast<int>(ix));
        if (ref == nullptr) break;
        // Two index spaces meet here: ix walks the REF_COLUMN_ENTRY shelf, while the host gets the
        // index of the table's column.
        columns.push_back(ref->column);
        ix = ref->next;
    }
    fact.column_count = static_cast<int>(columns.size());
    fact.columns = columns.empty() ? nullptr : columns.data();
    if (fact.kind == ZEB_CONSTRAINT_FOREIGN_KEY) {
        // For a foreign key these two are never null: an unset offset, such as a missing creator,
        // becomes an empty string.
        fact.parent_creator = workspace_text_or_empty(entry.ref_table_creator);
        fact.parent_name = workspace_text_or_empty(entry.ref_table);
        fact.on_delete = on_delete(entry.rule_flags);
        fact.on_update = on_update(entry.rule_flags);
        name_lists.emplace_back();
        std::vector<const char*>& parents = name_lists.back();
        if (notes != nullptr)
            for (const std::string& column : notes->parent_columns) parents.push_back(kept(column));
        fact.parent_column_count = static_cast<int>(parents.size());
        fact.parent_columns = parents.empty() ? nullptr : parents.data();
    }
    if (entry.check_text != 0) fact.check_text = workspace_text(entry.check_text);
    fact.dropped = (entry.rule_flags & CONSTRAINT_DROPPED) != 0 ? 1 : 0;
    constraints.push_back(fact);
}

void build() {
    // Set before any early return, so a workspace without a table also counts as built and later
    // calls in the window get the same zeroed facts.
    built = true;
    TABLE_ENTRY* table = zp_ws_table(1);
    if (table == nullptr) return;
    int steps = shelf_entries(anchor->keys);
    for (uint32_t ix = table->first_key; ix != 0 && steps-- > 0;) {
        KEY_ENTRY* key = zp_ws_key(static_cast<int>(ix));
        if (key == nullptr) break;
        build_key(static_cast<int>(ix), *key);
        ix = key->next_key;
    }
    steps = shelf_entries(anchor->constraints);
    for (uint32_t ix = table->first_constraint; ix != 0 && steps-- > 0;) {
        CONSTRAINT_ENTRY* entry = zp_ws_constraint(static_cast<int>(ix));
        if (entry == nullptr) break;
        build_constraint(static_cast<int>(ix), *entry);
        ix = entry->next_constraint;
    }
    // The arrays are published only after both walks, since keys and constraints may move while
    // they grow.
    facts.key_count = static_cast<int>(keys.size());
    facts.keys = keys.empty() ? nullptr : keys.data();
    facts.constraint_count = static_cast<int>(constraints.size());
    facts.constraints = constraints.empty() ? nullptr : constraints.data();
}

}  // namespace

void zp_facts_reset() {
    key_notes.clear();
    constraint_notes.clear();
    pending_parent_columns.clear();
}

// Columns are appended in the order of the calls, and a repeated one is kept, even when the
// workspace chain did not link it.
void zp_facts_key_column(int key, int column) {
    if (KeyNotes* notes = notes_at(key_notes, key)) {
        notes->noted = true;
        notes->columns.push_back(static_cast<uint32_t>(column));
    }
}

// Links both ways, so build_key finds the name and build_constraint the key. The two pointers lie
// in different vectors, so the second lookup cannot invalidate the first.
void zp_facts_key_named(int key, int constraint) {
    KeyNotes* notes = notes_at(key_notes, key);
    ConstraintNotes* named = notes_at(constraint_notes, constraint);
    if (notes == nullptr || named == nullptr) return;
    notes->constraint = static_cast<uint32_t>(constraint);
    named->key = static_cast<uint32_t>(key);
}

void zp_facts_parent_column(const Token_* column) {
    pending_parent_columns.push_back(zp_token_text(column));
}

// The list goes to the constraint current at its end, replacing one noted earlier. The pending
// names are cleared in either case, or they would leak into the next foreign key.
void zp_facts_parent_list_end(bool written) {
    if (written) {
        if (ConstraintNotes* notes = notes_at(constraint_notes, curr_ref_cons_ix))
            notes->parent_columns = pending_parent_columns;
    }
    pending_parent_columns.clear();
}

void zp_facts_constraint_kind(int constraint, int kind) {
    if (ConstraintNotes* notes = notes_at(constraint_notes, constraint)) notes->kind = kind;
}

// A window made with false does nothing here or in the destructor, so it cannot close or empty one
// that is already open.
ZpFactsWindow::ZpFactsWindow(bool open) : open_(open) {
    if (!open_) return;
    forget_built();
    window_open = true;
}

ZpFactsWindow::~ZpFactsWindow() {
    if (!open_) return;
    window_open = false;
    forget_built();
}

// Builds on the first call in a window and returns the same address afterwards. The contents hold
// only until the window closes, so a host must copy what it wants to keep.
ZEB_API const ZebTableFacts* zeb_table_facts(void) {
    if (!zp_events_running || !window_open || anchor == nullptr) return nullptr;
    if (!built) build();
    return &facts;
}
