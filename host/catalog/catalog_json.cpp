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

void optional_text(JsonWriter& out, const char* key, const std::optional<std::string>& text) {
    out.key(key);
    if (text)
        out.string(*text);
    else
        out.null();
}

void boolean(JsonWriter& out, const char* key, bool value) { out.key(key).boolean(value); }

void texts(JsonWriter& out, const char* key, const std::vector<std::string>& list) {
    out.key(key).begin_array();
    for (const std::string& text : list) out.string(text);
    out.end_array();
}

void qualified(JsonWriter& out, const QualifiedName& name) {
    out.key("qualifier").string(name.qualifier).key("name").string(name.name);
}

void name_object(JsonWriter& out, const char* key, const QualifiedName& name) {
    out.key(key).begin_object();
    qualified(out, name);
    out.end_object();
}

void descriptions(JsonWriter& out, const Descriptions& d) {
    optional_text(out, "comment", d.comment);
    optional_text(out, "label", d.label);
}

void origin(JsonWriter& out, const Origin& o) {
    out.key("file").string(o.file).key("line").number(o.line);
    boolean(out, "repaired", o.repaired);
}

void table(JsonWriter& out, const Table& t) {
    out.begin_object();
    qualified(out, t.name);
    origin(out, t.origin);
    optional_text(out, "database", t.database);
    optional_text(out, "tablespace", t.tablespace);
    texts(out, "options", t.options);
    descriptions(out, t.descriptions);
    out.key("columns").begin_array();
    for (const Column& c : t.columns) {
        out.begin_object().key("name").string(c.name).key("type").string(c.type);
        boolean(out, "nullable", c.nullable);
        optional_text(out, "default", c.default_);
        texts(out, "options", c.options);
        descriptions(out, c.descriptions);
        out.end_object();
    }
    out.end_array();
    out.key("primary_key");
    if (t.primary_key) {
        out.begin_array();
        for (const std::string& column : t.primary_key->columns) out.string(column);
        out.end_array();
        optional_text(out, "primary_key_name", t.primary_key->name);
        optional_text(out, "primary_key_comment", t.primary_key->comment);
    } else {
        out.null().key("primary_key_name").null().key("primary_key_comment").null();
    }
    out.key("unique_keys").begin_array();
    for (const Key& k : t.unique_keys) {
        out.begin_object();
        optional_text(out, "name", k.name);
        texts(out, "columns", k.columns);
        optional_text(out, "comment", k.comment);
        out.end_object();
    }
    out.end_array().key("foreign_keys").begin_array();
    for (const ForeignKey& f : t.foreign_keys) {
        out.begin_object();
        optional_text(out, "name", f.name);
        texts(out, "columns", f.columns);
        name_object(out, "parent", f.parent);
        texts(out, "parent_columns", f.parent_columns);
        optional_text(out, "on_delete", f.on_delete);
        optional_text(out, "on_update", f.on_update);
        optional_text(out, "comment", f.comment);
        out.end_object();
    }
    out.end_array().key("checks").begin_array();
    for (const Check& c : t.checks) {
        out.begin_object();
        optional_text(out, "name", c.name);
        out.key("condition").string(c.condition);
        optional_text(out, "comment", c.comment);
        out.end_object();
    }
    out.end_array().end_object();
}

void index(JsonWriter& out, const Index& ix) {
    out.begin_object();
    qualified(out, ix.name);
    origin(out, ix.origin);
    name_object(out, "table", ix.table);
    boolean(out, "unique", ix.unique);
    boolean(out, "where_not_null", ix.where_not_null);
    boolean(out, "cluster", ix.cluster);
    out.key("columns").begin_array();
    for (const IndexColumn& c : ix.columns) {
        out.begin_object().key("name").string(c.name);
        optional_text(out, "order", c.order);
        out.end_object();
    }
    out.end_array();
    texts(out, "options", ix.options);
    optional_text(out, "comment", ix.comment);
    out.end_object();
}

void view(JsonWriter& out, const View& v) {
    out.begin_object();
    qualified(out, v.name);
    origin(out, v.origin);
    texts(out, "columns", v.columns);
    out.key("query").string(v.query);
    optional_text(out, "check_option", v.check_option);
    descriptions(out, v.descriptions);
    out.key("column_descriptions").begin_array();
    for (const auto& [column, d] : v.column_descriptions) {
        out.begin_object().key("column").string(column);
        descriptions(out, d);
        out.end_object();
    }
    out.end_array().end_object();
}

void alternative(JsonWriter& out, const AlternativeName& a) {
    out.begin_object();
    qualified(out, a.name);
    origin(out, a.origin);
    name_object(out, "table", a.table);
    descriptions(out, a.descriptions);
    out.end_object();
}

void distinct_type(JsonWriter& out, const DistinctType& d) {
    out.begin_object();
    qualified(out, d.name);
    origin(out, d.origin);
    out.key("source_type").string(d.source_type);
    optional_text(out, "comment", d.comment);
    out.end_object();
}

void tablespace(JsonWriter& out, const Tablespace& ts) {
    out.begin_object();
    optional_text(out, "database", ts.database);
    out.key("name").string(ts.name);
    origin(out, ts.origin);
    optional_text(out, "type", ts.type);
    texts(out, "options", ts.options);
    optional_text(out, "comment", ts.comment);
    out.end_object();
}

void database(JsonWriter& out, const Database& db) {
    out.begin_object().key("name").string(db.name);
    origin(out, db.origin);
    optional_text(out, "stogroup", db.stogroup);
    optional_text(out, "bufferpool", db.bufferpool);
    texts(out, "options", db.options);
    out.end_object();
}

void stogroup(JsonWriter& out, const Stogroup& sg) {
    out.begin_object().key("name").string(sg.name);
    origin(out, sg.origin);
    texts(out, "volumes", sg.volumes);
    optional_text(out, "vcat", sg.vcat);
    out.end_object();
}

template <typename Object, typename Write>
void list(JsonWriter& out, const char* key, const std::vector<Object>& objects, Write write) {
    out.key(key).begin_array();
    for (const Object& object : objects) write(out, object);
    out.end_array();
}

// The one-line text of the writer laid out for people: two blanks of indent
// a level, and on one line a list or object that holds no object and no
// list but of plain values (a column, a key, a list of names).
std::string laid_out(const std::string& compact) {
    std::vector<bool> flat(compact.size(), false);
    std::vector<size_t> open;
    for (size_t i = 0; i < compact.size(); ++i) {
        char c = compact[i];
        if (c == '"') {
            for (++i; i < compact.size() && compact[i] != '"'; ++i)
                if (compact[i] == '\\') ++i;
        } else if (c == '{' || c == '[') {
            // Whatever holds an object, or a list inside a list, is not flat.
            for (size_t k = 0; k < open.size(); ++k) {
                bool outer = k + 1 < open.size();
                if (c == '{' || outer) flat[open[k]] = false;
            }
            open.push_back(i);
            flat[i] = true;
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        }
    }
    std::string out;
    out.reserve(compact.size() + compact.size() / 2);
    int depth = 0, inline_depth = 0;
    const auto line_end = [&](int level) {
        out += '\n';
        out.append(static_cast<size_t>(2 * level), ' ');
    };
    for (size_t i = 0; i < compact.size(); ++i) {
        char c = compact[i];
        if (c == '"') {
            size_t start = i;
            for (++i; i < compact.size() && compact[i] != '"'; ++i)
                if (compact[i] == '\\') ++i;
            out.append(compact, start, i - start + 1);
        } else if (c == '{' || c == '[') {
            out += c;
            ++depth;
            if (inline_depth > 0 || (flat[i] && depth > 1))
                ++inline_depth;
            else
                line_end(depth);
        } else if (c == '}' || c == ']') {
            --depth;
            if (inline_depth > 0)
                --inline_depth;
            else
                line_end(depth);
            out += c;
        } else if (c == ',') {
            out += ',';
            if (inline_depth > 0)
                out += ' ';
            else
                line_end(depth);
        } else if (c == ':') {
            out += ": ";
        } else {
            out += c;
        }
    }
    return out + "\n";
}

}  // namespace

void write_json(FILE* file, const Catalog& catalog) {
    JsonWriter out;
    out.begin_object().key("sources").begin_array();
    for (const Source& s : catalog.sources)
        out.begin_object().key("file").string(s.file).key("severity").number(s.severity).end_object();
    out.end_array();
    list(out, "tables", catalog.tables, table);
    list(out, "indexes", catalog.indexes, index);
    list(out, "views", catalog.views, view);
    list(out, "aliases", catalog.aliases, alternative);
    list(out, "synonyms", catalog.synonyms, alternative);
    list(out, "distinct_types", catalog.distinct_types, distinct_type);
    list(out, "tablespaces", catalog.tablespaces, tablespace);
    list(out, "databases", catalog.databases, database);
    list(out, "stogroups", catalog.stogroups, stogroup);
    out.key("unresolved").begin_array();
    for (const Unresolved& u : catalog.unresolved) {
        out.begin_object().key("kind").string(u.kind).key("object").string(u.object);
        out.key("reason").string(u.reason).key("file").string(u.file).key("line").number(u.line);
        out.end_object();
    }
    out.end_array().end_object();
    std::string text = laid_out(out.text());
    fwrite(text.data(), 1, text.size(), file);
}

}  // namespace catalog
