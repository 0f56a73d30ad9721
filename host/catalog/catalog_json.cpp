// The catalogue as one JSON document (docs/catalog.schema.json). Strings
// are the bytes as the library passed them, each written as the Latin-1
// character of its value, in ASCII, as the tool's JSON Lines are. Every
// member is always there; what the DDL does not give is null.
#include <string>
#include <vector>

#include "catalog.h"
#include "cli/json_writer.h"

namespace catalog {

namespace {

// An optional that holds an empty text is written as an empty string, so a reader can tell it from
// null. That matters for a column's default, where an empty text stands for a plain WITH DEFAULT
// and null for no default at all.
void optional_text(JsonWriter& out, const char* key, const std::optional<std::string>& text) {
    out.key(key);
    if (text)
        out.string(*text);
    else
        out.null();
}

void boolean(JsonWriter& out, const char* key, bool value) { out.key(key).boolean(value); }

// An empty list becomes an empty array, not null, so a reader can loop over it without a test.
void texts(JsonWriter& out, const char* key, const std::vector<std::string>& list) {
    out.key(key).begin_array();
    for (const std::string& text : list) out.string(text);
    out.end();
}

// Adds two members to the object the caller has open and opens none itself, so call it right after
// begin_object. A name without a qualifier gets an empty string there, not null.
void qualified(JsonWriter& out, const QualifiedName& name) {
    out.key("qualifier").string(name.qualifier).key("name").string(name.name);
}

// A reference to another object goes into an object of its own, since its qualifier and name would
// otherwise clash with the members that qualified has written for the object itself.
void name_object(JsonWriter& out, const char* key, const QualifiedName& name) {
    out.key(key).begin_object();
    qualified(out, name);
    out.end();
}

// Writes both members into the open object; a caller that uses this must not write a comment
// member of its own as well.
void descriptions(JsonWriter& out, const Descriptions& d) {
    optional_text(out, "comment", d.comment);
    optional_text(out, "label", d.label);
}

// The place is written flat, among the object's own members, so no caller may use file, line or
// repaired for anything else.
void origin(JsonWriter& out, const Origin& o) {
    out.key("file").string(o.file).key("line").number(o.line);
    boolean(out, "repaired", o.repaired);
}

// The order of the calls is the order of the members. Each helper closes what it opens, so the end
// calls written out here pair with the begin calls written out here.
void table(JsonWriter& out, const Table& t) {
    out.begin_object(true);
    qualified(out, t.name);
    origin(out, t.origin);
    optional_text(out, "database", t.database);
    optional_text(out, "tablespace", t.tablespace);
    texts(out, "options", t.options);
    descriptions(out, t.descriptions);
    out.key("columns").begin_array(true);
    for (const Column& c : t.columns) {
        out.begin_object().key("name").string(c.name).key("type").string(c.type);
        boolean(out, "nullable", c.nullable);
        optional_text(out, "default", c.default_);
        texts(out, "options", c.options);
        descriptions(out, c.descriptions);
        out.end();
    }
    out.end();
    // The key is written before the test because both branches owe it exactly one value: the array
    // of columns or null. Both then write the same two members, name and comment, so a change to
    // one branch needs the same change in the other.
    out.key("primary_key");
    if (t.primary_key) {
        out.begin_array();
        for (const std::string& column : t.primary_key->columns) out.string(column);
        out.end();
        optional_text(out, "primary_key_name", t.primary_key->name);
        optional_text(out, "primary_key_comment", t.primary_key->comment);
    } else {
        out.null().key("primary_key_name").null().key("primary_key_comment").null();
    }
    out.key("unique_keys").begin_array(true);
    for (const Key& k : t.unique_keys) {
        out.begin_object();
        optional_text(out, "name", k.name);
        texts(out, "columns", k.columns);
        optional_text(out, "comment", k.comment);
        out.end();
    }
    out.end().key("foreign_keys").begin_array(true);
    for (const ForeignKey& f : t.foreign_keys) {
        out.begin_object();
        optional_text(out, "name", f.name);
        texts(out, "columns", f.columns);
        name_object(out, "parent", f.parent);
        // An empty array here means that no parent columns were recorded for the key, not that the
        // parent has none.
        texts(out, "parent_columns", f.parent_columns);
        optional_text(out, "on_delete", f.on_delete);
        optional_text(out, "on_update", f.on_update);
        optional_text(out, "comment", f.comment);
        out.end();
    }
    out.end().key("checks").begin_array(true);
    for (const Check& c : t.checks) {
        out.begin_object();
        optional_text(out, "name", c.name);
        out.key("condition").string(c.condition);
        optional_text(out, "comment", c.comment);
        out.end();
    }
    // The first end closes the checks, the second the table.
    out.end().end();
}

void index(JsonWriter& out, const Index& ix) {
    out.begin_object(true);
    qualified(out, ix.name);
    origin(out, ix.origin);
    name_object(out, "table", ix.table);
    boolean(out, "unique", ix.unique);
    // Written as it stands, even when unique is false; the text report mentions it for a unique
    // index alone.
    boolean(out, "where_not_null", ix.where_not_null);
    boolean(out, "cluster", ix.cluster);
    out.key("columns").begin_array(true);
    for (const IndexColumn& c : ix.columns) {
        out.begin_object().key("name").string(c.name);
        optional_text(out, "order", c.order);
        out.end();
    }
    out.end();
    texts(out, "options", ix.options);
    optional_text(out, "comment", ix.comment);
    out.end();
}

void view(JsonWriter& out, const View& v) {
    out.begin_object(true);
    qualified(out, v.name);
    origin(out, v.origin);
    texts(out, "columns", v.columns);
    out.key("query").string(v.query);
    optional_text(out, "check_option", v.check_option);
    descriptions(out, v.descriptions);
    out.key("column_descriptions").begin_array(true);
    // The column goes out as a value and not as a member name, so the entries keep the order of
    // the container and all have the same members.
    for (const auto& [column, d] : v.column_descriptions) {
        out.begin_object().key("column").string(column);
        descriptions(out, d);
        out.end();
    }
    out.end().end();
}

// Serves aliases and synonyms alike; what tells them apart in the document is the key of the list
// they are in.
void alternative(JsonWriter& out, const AlternativeName& a) {
    out.begin_object(true);
    qualified(out, a.name);
    origin(out, a.origin);
    name_object(out, "table", a.table);
    descriptions(out, a.descriptions);
    out.end();
}

void distinct_type(JsonWriter& out, const DistinctType& d) {
    out.begin_object(true);
    qualified(out, d.name);
    origin(out, d.origin);
    out.key("source_type").string(d.source_type);
    // A distinct type has a comment but no label, hence optional_text and not descriptions.
    optional_text(out, "comment", d.comment);
    out.end();
}

void tablespace(JsonWriter& out, const Tablespace& ts) {
    out.begin_object(true);
    // A table space name is no QualifiedName: its database takes the place of the qualifier and is
    // null when not given.
    optional_text(out, "database", ts.database);
    out.key("name").string(ts.name);
    origin(out, ts.origin);
    optional_text(out, "type", ts.type);
    texts(out, "options", ts.options);
    optional_text(out, "comment", ts.comment);
    out.end();
}

void database(JsonWriter& out, const Database& db) {
    out.begin_object(true).key("name").string(db.name);
    origin(out, db.origin);
    optional_text(out, "stogroup", db.stogroup);
    optional_text(out, "bufferpool", db.bufferpool);
    texts(out, "options", db.options);
    out.end();
}

void stogroup(JsonWriter& out, const Stogroup& sg) {
    out.begin_object(true).key("name").string(sg.name);
    origin(out, sg.origin);
    texts(out, "volumes", sg.volumes);
    optional_text(out, "vcat", sg.vcat);
    out.end();
}

// A list of objects; the text goes to file in pieces of about 64 KB.
template <typename Object, typename Write>
void list(JsonWriter& out, FILE* file, const char* key, const std::vector<Object>& objects,
          Write write) {
    out.key(key).begin_array(true);
    for (const Object& object : objects) {
        write(out, object);
        // The size is tested after a whole object, so a piece may run past 65536 bytes by the
        // length of the last object. The test relies on write_to emptying the buffer; text left in
        // it would be written again by the next call.
        if (out.text().size() >= 1 << 16) out.write_to(file);
    }
    out.end();
}

}  // namespace

// One writer serves the whole document, because the nesting and the commas carry over from list to
// list. The file stays open for the caller.
void write_json(FILE* file, const Catalog& catalog) {
    JsonWriter out(true);
    out.begin_object(true).key("sources").begin_array(true);
    for (const Source& s : catalog.sources)
        out.begin_object().key("file").string(s.file).key("severity").number(s.severity).end();
    out.end();
    list(out, file, "tables", catalog.tables, table);
    list(out, file, "indexes", catalog.indexes, index);
    list(out, file, "views", catalog.views, view);
    list(out, file, "aliases", catalog.aliases, alternative);
    list(out, file, "synonyms", catalog.synonyms, alternative);
    list(out, file, "distinct_types", catalog.distinct_types, distinct_type);
    list(out, file, "tablespaces", catalog.tablespaces, tablespace);
    list(out, file, "databases", catalog.databases, database);
    list(out, file, "stogroups", catalog.stogroups, stogroup);
    out.key("unresolved").begin_array(true);
    for (const Unresolved& u : catalog.unresolved) {
        out.begin_object().key("kind").string(u.kind).key("object").string(u.object);
        out.key("reason").string(u.reason).key("file").string(u.file).key("line").number(u.line);
        out.end();
    }
    // Closes the unresolved list and then the document, and writes what is still in the buffer.
    // When no size test in list has reached 65536 bytes, this is the one write of the whole
    // document.
    out.end().end().write_to(file);
    fputc('\n', file);
}

}  // namespace catalog
