// A host that asks for the events: the end of every statement, each
// alteration with its columns from the workspace and its keys and foreign
// keys from the facts, drops, renames and distinct types, on standard
// output. The population calls go to the stand-ins, which record nothing.
#include <stdio.h>

#include "zebhost.h"
#include "zebparse/events.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

// Workspace entries hold a name as an offset into anchor->strings, so the address is worked out
// from the current anchor at each use.
static const char* text(uint32_t offset) { return anchor->strings + offset; }

// The result is used without a null test, so the index must name an existing column: callers take
// it from the table's column chain, which stops at 0, or from the facts.
static const COLUMN_ENTRY* column(uint32_t index) {
    return (const COLUMN_ENTRY*)ShelfPeekElement_(anchor->columns, (int)index);
}

// The separator goes before each name except the first: two columns named A and B print "(A, B)",
// and a count of 0 prints "()".
static void print_columns(const char* head, int count, const uint32_t* columns) {
    printf("%s(", head);
    for (int i = 0; i < count; ++i) printf("%s%s", i ? ", " : "", text(column(columns[i])->name));
    printf(")");
}

static void statement_end(void*, const ZebStatementEvent* event) {
    // Indexed directly by event->outcome with no range check, so the order of these strings must
    // follow the outcome values 0, 1 and 2.
    static const char* const outcomes[] = {"clean", "repaired", "dropped"};
    printf("lines %u-%u: %s, %s%s\n", event->first_line, event->last_line,
           zeb_statement_kind_name(event->kind), outcomes[event->outcome],
           event->modelled ? "" : ", no model effect");
}

// Combines two sources: the columns and the key flags are read from the workspace through anchor,
// while the lists of keys and constraints come from zeb_table_facts().
static void table_altered(void*, const ZebTableEvent* event) {
    printf("  alter %s%s%s\n", event->creator, event->creator[0] ? "." : "", event->name);
    // The altered table is read as element 1 of the tables shelf; its columns form a chain through
    // next_column that index 0 ends.
    const TABLE_ENTRY* table = (const TABLE_ENTRY*)ShelfPeekElement_(anchor->tables, 1);
    for (uint32_t i = table->first_column; i != 0; i = column(i)->next_column) {
        const COLUMN_ENTRY* c = column(i);
        // The first flag that matches decides the word: a column flagged both added and changed in
        // type prints "added", and one with none of the four flags prints "named".
        const char* what = (c->flags & COLUMN_ADDED)            ? "added"
                           : (c->flags & COLUMN_DROPPED)        ? "dropped"
                           : (c->flags & COLUMN_TYPE_CHANGED)   ? "new type"
                           : (c->flags & COLUMN_DEFAULT_CHANGED) ? "new default"
                                                                 : "named";
        printf("    column %s: %s\n", text(c->name), what);
    }
    const ZebTableFacts* facts = zeb_table_facts();
    for (int k = 0; k < facts->key_count; ++k) {
        const ZebKeyFacts* key = &facts->keys[k];
        // key->key is an index into the keys shelf. The entry supplies the unique and dropped
        // flags, the facts the name and the column list.
        const KEY_ENTRY* entry = (const KEY_ENTRY*)ShelfPeekElement_(anchor->keys, (int)key->key);
        printf("    %s %s ", (entry->flags & KEY_UNIQUE) ? "unique key" : "primary key",
               key->name ? key->name : "(unnamed)");
        print_columns("", key->column_count, key->columns);
        printf("%s\n", (entry->flags & KEY_DROPPED) ? " dropped" : "");
    }
    for (int c = 0; c < facts->constraint_count; ++c) {
        const ZebConstraintFacts* fk = &facts->constraints[c];
        if (fk->kind != ZEB_CONSTRAINT_FOREIGN_KEY) continue;
        printf("    foreign key %s ", fk->name ? fk->name : "(unnamed)");
        // A dropped foreign key prints its name alone; the columns and the parent are not read for
        // it.
        if (fk->dropped) {
            printf("dropped\n");
            continue;
        }
        print_columns("", fk->column_count, fk->columns);
        printf(" references %s.%s (", fk->parent_creator, fk->parent_name);
        // Parent columns are given as strings, not as workspace indexes, so print_columns cannot
        // be used for them.
        for (int p = 0; p < fk->parent_column_count; ++p)
            printf("%s%s", p ? ", " : "", fk->parent_columns[p]);
        printf(")%s\n", fk->on_delete == ZEB_REFERENTIAL_CASCADE ? " on delete cascade" : "");
    }
}

static void object_dropped(void*, const ZebObjectEvent* event) {
    printf("  drop %s.%s\n", event->qualifier, event->name);
}

static void object_renamed(void*, const ZebObjectEvent* event) {
    printf("  rename %s.%s to %s\n", event->qualifier, event->name, event->new_name);
}

static void distinct_type_defined(void*, const ZebDistinctTypeEvent* event) {
    printf("  type %s.%s: code %d (%u, %u)\n", event->creator, event->name, event->type,
           event->length, event->scale);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: events_host FILE\n", stderr);
        return 2;
    }
    zebhost_bind_linked_library();  // so that PopIndex_Create sets ProcessingIndex
    // Zeroed first, so that a callback not assigned below stays null.
    ZebHostEvents events = {};
    events.size = sizeof events;
    events.statement_end = statement_end;
    events.table_altered = table_altered;
    events.object_dropped = object_dropped;
    events.object_renamed = object_renamed;
    events.distinct_type_defined = distinct_type_defined;
    // The structure is a local of main and so outlives the entry() call during which the callbacks
    // run.
    zeb_set_host_events(&events);
    fn = argv[1];
    dialect = 1;
    int status = 0;
    try {
        entry();
    } catch (const ParserException& failure) {
        // The failure's severity becomes the exit status; cleanup_parser() is called here only
        // when entry() ended by an exception.
        status = failure.severity;
        cleanup_parser();
    }
    fflush(stdout);
    return status;
}
