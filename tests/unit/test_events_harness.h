// Runs a source through entry() with host events registered and keeps one
// log of the population calls and the events in the order they came: each
// call as Name(args), each event as a line of its own, and inside
// initRDBTable and table_altered the table as the workspace and the facts
// give it.
#ifndef ZEBPARSE_TEST_EVENTS_HARNESS_H
#define ZEBPARSE_TEST_EVENTS_HARNESS_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "zebhost.h"
#include "zebparse/events.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace events_test {

// Drives one parser run and turns its callbacks into text that a test can compare. The run()
// function writes the source to a file, registers the callbacks, calls entry() and puts the global
// switches back. During entry() the callbacks append to the single Recorder behind recorder(), and
// dump_table adds the table's state while the workspace still exists. Since recorder, workspace
// and switches are all process-wide, runs must follow one another and never overlap.
enum Dialect { kBase = 0, kCurrent = 1 };

// Offset 0 stands for "no text" and gives "-", so anchor is read only for a nonzero offset.
inline std::string text_at(uint32_t offset) {
    return offset != 0 ? std::string(anchor->strings + offset) : std::string("-");
}

// A null pointer gives the bare word null, which keeps it apart from an empty string, logged as
// two quotes.
inline std::string quoted(const char* text) {
    return text != nullptr ? std::string("\"") + text + "\"" : std::string("null");
}

// The cast is unchecked: the caller must pair Entry with the shelf that holds that type.
template <typename Entry>
const Entry* ws_entry(SHELF_TAG* shelf, uint32_t index) {
    return reinterpret_cast<const Entry*>(ShelfPeekElement_(shelf, static_cast<int>(index)));
}

// "?" marks an index without an entry, while "-" from text_at marks a column that exists but has
// no name.
inline std::string column_name(uint32_t index) {
    const COLUMN_ENTRY* column = ws_entry<COLUMN_ENTRY>(anchor->columns, index);
    return column != nullptr ? text_at(column->name) : "?";
}

// Indices of columns A and B give "A,B"; a count of 0 gives an empty list and leaves columns
// unread.
inline std::string column_list(int count, const uint32_t* columns) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + column_name(columns[i]);
    return list;
}

// Declared ahead because dump_table needs the switch before Recorder is defined.
inline bool recorder_wants_facts();

// The statement's table: its columns from the workspace, its keys and
// constraints from the facts.
inline void dump_table(std::string& log) {
    char line[512];
    const TABLE_ENTRY* table = ws_entry<TABLE_ENTRY>(anchor->tables, 1);
    if (table == nullptr) {
        log += "  no table\n";
        return;
    }
    // The strings behind c_str() are temporaries that live until the end of this full expression,
    // long enough for snprintf to read them.
    snprintf(line, sizeof line, "  table %s.%s flags=0x%x\n", text_at(table->creator).c_str(),
             text_at(table->name).c_str(), table->flags);
    log += line;
    // Columns are logged in the order of their next_column links, not by shelf position; index 0
    // ends the chain.
    for (uint32_t ix = table->first_column; ix != 0;) {
        const COLUMN_ENTRY* c = ws_entry<COLUMN_ENTRY>(anchor->columns, ix);
        snprintf(line, sizeof line, "  column %s type=%u length=%u scale=%u flags=0x%x",
                 text_at(c->name).c_str(), c->type, c->length, c->scale, c->flags);
        log += line;
        // default_type holds a character code, with 0 for no default. A code of 'A' without a
        // value logs " default=A"; a value follows in quotes.
        if (c->default_type != 0) {
            log += std::string(" default=") + static_cast<char>(c->default_type);
            if (c->default_value != 0) log += " " + quoted(anchor->strings + c->default_value);
        }
        if (c->type == DATA_TYPE_DISTINCT) log += " of " + text_at(c->type_creator) + "." + text_at(c->type_name);
        log += "\n";
        ix = c->next_column;
    }
    // Entries count from 1 and the node count is exclusive: 3 nodes visit entries 1 and 2.
    for (int ix = 1; ix < ShelfGetNumberOfNodes_(anchor->distinct_types); ++ix) {
        const DISTINCT_TYPE_ENTRY* t = ws_entry<DISTINCT_TYPE_ENTRY>(anchor->distinct_types, ix);
        log += "  distinct type " + text_at(t->creator) + "." + text_at(t->name) + "\n";
    }
    // With facts switched off the dump ends here, without even the "no facts" line.
    if (!recorder_wants_facts()) return;
    const ZebTableFacts* facts = zeb_table_facts();
    if (facts == nullptr) {
        log += "  no facts\n";
        return;
    }
    for (int i = 0; i < facts->key_count; ++i) {
        const ZebKeyFacts& k = facts->keys[i];
        const KEY_ENTRY* key = ws_entry<KEY_ENTRY>(anchor->keys, k.key);
        snprintf(line, sizeof line, "  key %u flags=0x%x name=%s (%s)\n", k.key, key->flags,
                 quoted(k.name).c_str(), column_list(k.column_count, k.columns).c_str());
        log += line;
    }
    // Indexed by the constraint's kind, so the order must match the kind values 0 to 4.
    static const char* const kinds[] = {"ANY", "PRIMARY KEY", "UNIQUE", "FOREIGN KEY", "CHECK"};
    for (int i = 0; i < facts->constraint_count; ++i) {
        const ZebConstraintFacts& c = facts->constraints[i];
        snprintf(line, sizeof line, "  constraint %u %s name=%s", c.constraint, kinds[c.kind],
                 quoted(c.name).c_str());
        log += line;
        // The number matches a "key" line logged above; 0 means the constraint has no key.
        if (c.key != 0) log += " key " + std::to_string(c.key);
        // The constraint's own columns are workspace indices and go through column_list, but the
        // parent's columns arrive as names and are joined directly.
        if (c.kind == ZEB_CONSTRAINT_FOREIGN_KEY) {
            log += " (" + column_list(c.column_count, c.columns) + ") references " +
                   std::string(c.parent_creator) + "." + c.parent_name + " (";
            for (int p = 0; p < c.parent_column_count; ++p)
                log += std::string(p ? "," : "") + c.parent_columns[p];
            log += ") delete=" + std::to_string(c.on_delete) +
                   " update=" + std::to_string(c.on_update);
        }
        if (c.check_text != nullptr) log += " check " + quoted(c.check_text);
        if (c.dropped) log += " dropped";
        log += "\n";
    }
}

// Indexed by the outcome of a statement event, so the order must follow its values 0 to 2.
const char* const outcomes[] = {"clean", "repaired", "dropped"};

struct Recorder {
    std::string log;
    // When false, on_call logs nothing, which also drops the table dump at initRDBTable; events
    // are still logged.
    bool calls = true;
    bool facts = true;
};

// A static inside an inline function is one object for the whole program, so callbacks reach it
// without using their context argument.
inline Recorder& recorder() {
    static Recorder r;
    return r;
}

inline bool recorder_wants_facts() { return recorder().facts; }

inline void on_call(const char* name, const ZebCallArg* args, int count, void*) {
    Recorder& r = recorder();
    if (!r.calls) return;
    r.log += name;
    r.log += "(";
    for (int i = 0; i < count; ++i) {
        if (i) r.log += ", ";
        // Text is taken by its length, so it needs no terminating NUL. Arguments of kind 's' with
        // T, 'c' with 78 and a plain number 3 log as ("T", 'N', 3) in ASCII.
        if (args[i].kind == 's')
            r.log += "\"" + std::string(args[i].text, args[i].length) + "\"";
        else if (args[i].kind == 'c')
            r.log += std::string("'") + static_cast<char>(args[i].number) + "'";
        else
            r.log += std::to_string(args[i].number);
    }
    r.log += ")\n";
    // The dump must happen inside the callback, after the call's own line, because it reads the
    // live workspace.
    if (strcmp(name, "initRDBTable") == 0) dump_table(r.log);
}

inline void on_statement(void*, const ZebStatementEvent* e) {
    char line[256];
    snprintf(line, sizeof line, "== %s %u-%u %s%s\n", zeb_statement_kind_name(e->kind),
             e->first_line, e->last_line, outcomes[e->outcome], e->modelled ? " modelled" : "");
    recorder().log += line;
}

inline void on_altered(void*, const ZebTableEvent* e) {
    recorder().log += "table_altered " + std::string(e->creator) + "." + e->name + " line " +
                      std::to_string(e->line) + "\n";
    dump_table(recorder().log);
}

// Shared body of on_dropped and on_renamed. The kind indexes the table of names, 0 to 9; new_name
// may be null, and then the " to " part is left out.
inline void on_object(const char* what, const ZebObjectEvent* e) {
    static const char* const kinds[] = {"?",        "TABLE",         "VIEW",
                                        "INDEX",    "ALIAS",         "SYNONYM",
                                        "DISTINCT TYPE", "TABLESPACE", "DATABASE", "STOGROUP"};
    recorder().log += std::string(what) + " " + kinds[e->kind] + " " + e->qualifier + "." +
                      e->name + (e->new_name ? std::string(" to ") + e->new_name : "") +
                      " line " + std::to_string(e->line) + "\n";
}

inline void on_dropped(void*, const ZebObjectEvent* e) { on_object("dropped", e); }
inline void on_renamed(void*, const ZebObjectEvent* e) { on_object("renamed", e); }

inline void on_distinct_type(void*, const ZebDistinctTypeEvent* e) {
    char line[256];
    snprintf(line, sizeof line, "distinct type %s.%s type=%d length=%u scale=%u%s line %u\n",
             e->creator, e->name, e->type, e->length, e->scale,
             e->for_bit_data ? " for bit data" : "", e->line);
    recorder().log += line;
}

inline ZebHostEvents all_events() {
    // Zeroing first leaves every callback not assigned below null.
    ZebHostEvents events = {};
    events.size = sizeof events;
    events.statement_end = on_statement;
    events.table_altered = on_altered;
    events.object_dropped = on_dropped;
    events.object_renamed = on_renamed;
    events.distinct_type_defined = on_distinct_type;
    return events;
}

struct Result {
    std::string log;   // calls and events
    std::string out;   // standard output
    int severity = 0;
};

// The events pointer counts only while registered is true; if it is null, run() uses all_events().
struct Options {
    bool calls = true;        // log the population calls
    bool facts = true;        // and the facts inside initRDBTable
    bool registered = true;   // register events (all_events() unless given)
    const ZebHostEvents* events = nullptr;
    FILE* sink = nullptr;     // where the recorder writes its lines as well
};

// One run over source in a directory of its own.
inline Result run(const std::string& source, Dialect which, const Options& options) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side apart; runs within one process
    // reuse the path, which finish removes each time.
    const fs::path dir = fs::temp_directory_path() /
                         ("zebparse-events-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "source.sql";
    // The temporary stream is closed at the end of this statement, so the source is complete on
    // disk before entry() opens it.
    std::ofstream(file, std::ios::binary) << source;
    std::string name = file.string();
    // A named local, because the registration may point to it until finish clears it.
    const ZebHostEvents all = all_events();
    const ZebHostEvents* registered = options.events != nullptr ? options.events : &all;
    EXPECT_EQ(zeb_set_host_events(options.registered ? registered : nullptr), 0);
    // Starts with an empty log, so nothing from an earlier run shows up in this one; the options
    // must be set after this reset.
    recorder() = Recorder();
    recorder().calls = options.calls;
    recorder().facts = options.facts;
    zebhost_set_call_observer(on_call, nullptr);
    if (options.sink != nullptr) zebhost_set_call_sink(options.sink);
    // fn points into name's own buffer, so name must stay alive and unchanged until entry() is
    // done.
    fn = &name[0];
    dialect = static_cast<unsigned char>(which);
    errfnd = wngfnd = 0;
    Result result;
    // Used on both the normal path and the rethrow path, so that capture, switches, callbacks and
    // directory are restored either way.
    auto finish = [&] {
        result.out = ::testing::internal::GetCapturedStdout();
        errfnd = wngfnd = 0;
        dialect = 0;
        zebhost_set_call_observer(nullptr, nullptr);
        zebhost_set_call_sink(nullptr);
        zeb_set_host_events(nullptr);
        fs::remove_all(dir);
        result.log = recorder().log;
    };
    ::testing::internal::CaptureStdout();
    try {
        entry();
    } catch (const ParserException& e) {
        // A parser exception becomes the result's severity; a normal return leaves it 0. The
        // clean-up runs while the callbacks are still registered.
        result.severity = e.severity;
        cleanup_parser();
    } catch (...) {
        finish();  // the host's own exception, for the caller
        throw;
    }
    finish();
    return result;
}

// Shorthand that leaves facts and registration at their defaults; null events select all_events().
inline Result run(const std::string& source, Dialect which, bool calls = true,
                  const ZebHostEvents* events = nullptr) {
    Options options;
    options.calls = calls;
    options.events = events;
    return run(source, which, options);
}

}  // namespace events_test

#endif
