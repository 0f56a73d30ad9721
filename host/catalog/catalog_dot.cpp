// The catalogue as an entity-relationship diagram in Graphviz's dot
// language: a record node per table, its name over one field per column
// (PK, UK and FK mark the columns of the primary key, of unique keys and of
// foreign keys), and an edge per foreign key from the first child column to
// the parent's first parent column. A parent that is not in the catalogue
// is a dashed box of its name. The bytes of the names are given to Graphviz
// as Latin-1, as the JSON form gives them.
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog.h"

namespace catalog {

namespace {

// A text inside a double-quoted dot string.
std::string dot_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A text inside a field of a record label, where braces, bars, angle
// brackets and blanks are syntax.
std::string field_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '{' || c == '}' || c == '|' || c == '<' || c == '>' || c == ' ' || c == '"' ||
            c == '\\')
            out += '\\';
        if (c == '\n' || c == '\r' || c == '\t')
            out += "\\ ";
        else
            out += c;
    }
    return out;
}

bool in(const std::vector<std::string>& columns, const std::string& name) {
    for (const std::string& c : columns)
        if (same_name(c, name)) return true;
    return false;
}

// The port of a table's column: c and its position from 1; none when the
// table has no such column.
std::string port(const Table& table, const std::string& column) {
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (same_name(table.columns[i].name, column)) return ":c" + std::to_string(i + 1);
    return "";
}

std::string label(const Table& t) {
    std::string text = field_text(display_name(t.name));
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        std::vector<const char*> marks;
        if (t.primary_key && in(t.primary_key->columns, c.name)) marks.push_back("PK");
        for (const Key& k : t.unique_keys)
            if (in(k.columns, c.name)) {
                marks.push_back("UK");
                break;
            }
        for (const ForeignKey& f : t.foreign_keys)
            if (in(f.columns, c.name)) {
                marks.push_back("FK");
                break;
            }
        std::string field = c.name + " " + c.type;
        for (size_t m = 0; m < marks.size(); ++m) field += (m ? "," : " ") + std::string(marks[m]);
        text += "|<c" + std::to_string(i + 1) + "> " + field_text(field) + "\\l";
    }
    return text;
}

}  // namespace

void write_dot(FILE* file, const Catalog& catalog) {
    std::string out =
        "digraph catalog {\n"
        "  graph [rankdir=LR, charset=\"latin1\", fontname=\"Helvetica\"];\n"
        "  node [shape=record, fontname=\"Helvetica\", fontsize=10];\n"
        "  edge [fontname=\"Helvetica\", fontsize=9];\n";
    std::unordered_map<std::string, const Table*> tables;
    for (const Table& t : catalog.tables) {
        tables[display_name(t.name)] = &t;
        // The label's escapes are the record's own: it goes in quotes as it is.
        out += "  " + dot_string(display_name(t.name)) + " [label=\"" + label(t) + "\"];\n";
    }
    std::unordered_map<std::string, bool> missing;
    std::string edges;
    for (const Table& t : catalog.tables)
        for (const ForeignKey& f : t.foreign_keys) {
            std::string parent_name = display_name(f.parent);
            auto parent = tables.find(parent_name);
            std::string head = dot_string(parent_name);
            if (parent == tables.end()) {
                if (!missing[parent_name])
                    out += "  " + head + " [shape=box, style=dashed, label=" + dot_string(parent_name) + "];\n";
                missing[parent_name] = true;
            } else if (!f.parent_columns.empty()) {
                head += port(*parent->second, f.parent_columns.front());
            }
            std::string tail = dot_string(display_name(t.name));
            if (!f.columns.empty()) tail += port(t, f.columns.front());
            edges += "  " + tail + " -> " + head;
            if (f.name) edges += " [label=" + dot_string(*f.name) + "]";
            edges += ";\n";
        }
    out += edges + "}\n";
    fwrite(out.data(), 1, out.size(), file);
}

}  // namespace catalog
