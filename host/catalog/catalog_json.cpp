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

// Writes JSON laid out for people as it goes, to a file in pieces: in a
// container opened "broken" each member has a line of its own, indented two
// blanks a level; any other container stays on one line.
class JsonOut {
public:
    explicit JsonOut(FILE* file) : file_(file) { text_.reserve(kPiece + 4096); }
    ~JsonOut() { flush(); }

    JsonOut& begin_object(bool broken = false) { return open('{', '}', broken); }
    JsonOut& begin_array(bool broken = false) { return open('[', ']', broken); }
    JsonOut& end() {
        Level level = levels_.back();
        levels_.pop_back();
        if (level.broken && !level.first) line_end();
        text_ += level.closing;
        if (text_.size() >= kPiece) flush();
        return *this;
    }
    JsonOut& key(const char* name) {
        separate();
        text_ += '"';
        text_ += name;
        text_ += "\": ";
        after_key_ = true;
        return *this;
    }
    JsonOut& string(const std::string& text) {
        separate();
        // Most texts need no escape: they go in whole.
        bool plain = true;
        for (char c : text) plain = plain && c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
        if (plain) {
            text_ += '"';
            text_ += text;
            text_ += '"';
        } else {
            json_append_quoted(text_, text.data(), text.size());
        }
        return *this;
    }
    JsonOut& number(long long value) {
        separate();
        text_ += std::to_string(value);
        return *this;
    }
    JsonOut& boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
        return *this;
    }
    JsonOut& null() {
        separate();
        text_ += "null";
        return *this;
    }
    void line_end_of_document() {
        text_ += '\n';
        flush();
    }
    void flush() {
        fwrite(text_.data(), 1, text_.size(), file_);
        text_.clear();
    }

private:
    static constexpr size_t kPiece = 1 << 16;
    struct Level {
        char closing;
        bool broken;
        bool first;
    };

    JsonOut& open(char opening, char closing, bool broken) {
        separate();
        text_ += opening;
        levels_.push_back(Level{closing, broken, true});
        return *this;
    }
    void line_end() {
        text_ += '\n';
        text_.append(2 * levels_.size(), ' ');
    }
    // A comma before every member but the first, then a line end in a
    // broken container and a blank in another; nothing after a key.
    void separate() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (levels_.empty()) return;
        Level& level = levels_.back();
        if (!level.first) text_ += ',';
        if (level.broken)
            line_end();
        else if (!level.first)
            text_ += ' ';
        level.first = false;
    }

    FILE* file_;
    std::string text_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

void optional_text(JsonOut& out, const char* key, const std::optional<std::string>& text) {
    out.key(key);
    if (text)
        out.string(*text);
    else
        out.null();
}

void boolean(JsonOut& out, const char* key, bool value) { out.key(key).boolean(value); }

void texts(JsonOut& out, const char* key, const std::vector<std::string>& list) {
    out.key(key).begin_array();
    for (const std::string& text : list) out.string(text);
    out.end();
}

void qualified(JsonOut& out, const QualifiedName& name) {
    out.key("qualifier").string(name.qualifier).key("name").string(name.name);
}

void name_object(JsonOut& out, const char* key, const QualifiedName& name) {
    out.key(key).begin_object();
    qualified(out, name);
    out.end();
}

void descriptions(JsonOut& out, const Descriptions& d) {
    optional_text(out, "comment", d.comment);
    optional_text(out, "label", d.label);
}

void origin(JsonOut& out, const Origin& o) {
    out.key("file").string(o.file).key("line").number(o.line);
    boolean(out, "repaired", o.repaired);
}

void table(JsonOut& out, const Table& t) {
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
    out.end().end();
}

void index(JsonOut& out, const Index& ix) {
    out.begin_object(true);
    qualified(out, ix.name);
    origin(out, ix.origin);
    name_object(out, "table", ix.table);
    boolean(out, "unique", ix.unique);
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

void view(JsonOut& out, const View& v) {
    out.begin_object(true);
    qualified(out, v.name);
    origin(out, v.origin);
    texts(out, "columns", v.columns);
    out.key("query").string(v.query);
    optional_text(out, "check_option", v.check_option);
    descriptions(out, v.descriptions);
    out.key("column_descriptions").begin_array(true);
    for (const auto& [column, d] : v.column_descriptions) {
        out.begin_object().key("column").string(column);
        descriptions(out, d);
        out.end();
    }
    out.end().end();
}

void alternative(JsonOut& out, const AlternativeName& a) {
    out.begin_object(true);
    qualified(out, a.name);
    origin(out, a.origin);
    name_object(out, "table", a.table);
    descriptions(out, a.descriptions);
    out.end();
}

void distinct_type(JsonOut& out, const DistinctType& d) {
    out.begin_object(true);
    qualified(out, d.name);
    origin(out, d.origin);
    out.key("source_type").string(d.source_type);
    optional_text(out, "comment", d.comment);
    out.end();
}

void tablespace(JsonOut& out, const Tablespace& ts) {
    out.begin_object(true);
    optional_text(out, "database", ts.database);
    out.key("name").string(ts.name);
    origin(out, ts.origin);
    optional_text(out, "type", ts.type);
    texts(out, "options", ts.options);
    optional_text(out, "comment", ts.comment);
    out.end();
}

void database(JsonOut& out, const Database& db) {
    out.begin_object(true).key("name").string(db.name);
    origin(out, db.origin);
    optional_text(out, "stogroup", db.stogroup);
    optional_text(out, "bufferpool", db.bufferpool);
    texts(out, "options", db.options);
    out.end();
}

void stogroup(JsonOut& out, const Stogroup& sg) {
    out.begin_object(true).key("name").string(sg.name);
    origin(out, sg.origin);
    texts(out, "volumes", sg.volumes);
    optional_text(out, "vcat", sg.vcat);
    out.end();
}

template <typename Object, typename Write>
void list(JsonOut& out, const char* key, const std::vector<Object>& objects, Write write) {
    out.key(key).begin_array(true);
    for (const Object& object : objects) write(out, object);
    out.end();
}

}  // namespace

void write_json(FILE* file, const Catalog& catalog) {
    JsonOut out(file);
    out.begin_object(true).key("sources").begin_array(true);
    for (const Source& s : catalog.sources)
        out.begin_object().key("file").string(s.file).key("severity").number(s.severity).end();
    out.end();
    list(out, "tables", catalog.tables, table);
    list(out, "indexes", catalog.indexes, index);
    list(out, "views", catalog.views, view);
    list(out, "aliases", catalog.aliases, alternative);
    list(out, "synonyms", catalog.synonyms, alternative);
    list(out, "distinct_types", catalog.distinct_types, distinct_type);
    list(out, "tablespaces", catalog.tablespaces, tablespace);
    list(out, "databases", catalog.databases, database);
    list(out, "stogroups", catalog.stogroups, stogroup);
    out.key("unresolved").begin_array(true);
    for (const Unresolved& u : catalog.unresolved) {
        out.begin_object().key("kind").string(u.kind).key("object").string(u.object);
        out.key("reason").string(u.reason).key("file").string(u.file).key("line").number(u.line);
        out.end();
    }
    out.end().end().line_end_of_document();
}

}  // namespace catalog
