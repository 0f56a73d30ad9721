// The catalogue for a person: one block per table, as a database shell
// describes a table (its columns in a grid, then its keys, checks, indexes
// and the foreign keys that refer to it), then the views and one line for
// each other object, then what could not be placed.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog.h"

namespace catalog {

namespace {

std::string where(const Origin& o) {
    std::string text = o.file;
    if (o.line > 0) text += ":" + std::to_string(o.line);
    if (o.repaired) text += " (repaired)";
    return text;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    // The separator goes in front of each part but the first, so one part stands alone and an
    // empty list gives an empty text.
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

std::string columns_of(const std::vector<std::string>& columns) {
    // An empty list still gives "()"; callers that want nothing in that case test the list first.
    return "(" + joined(columns, ", ") + ")";
}

// An unnamed key or check is shown by its kind alone: "Check" without a name, "Check C1" with one.
std::string named(const char* what, const std::optional<std::string>& name) {
    return name ? std::string(what) + " " + *name : std::string(what);
}

std::string quoted(const std::string& text) { return sql_string(text); }

// Gathers the report in memory. That lets a part be built in a Text of its own and appended only
// when it turned out not to be empty, as table does.
class Text {
public:
    void line(const std::string& text = std::string()) { out_ += text + "\n"; }
    // A line with the object on the left and where it comes from on the right.
    void heading(const std::string& text, const Origin& o) {
        std::string origin = where(o);
        // The origin ends in column 79. A text of 10 and an origin of 20 characters give a width
        // of 59: 49 blanks, then the origin. From a sum of 78 on, one blank separates the two and
        // the line grows as long as it must.
        size_t width = text.size() + origin.size() < 78 ? 79 - origin.size() : text.size() + 1;
        line(text + std::string(width - text.size(), ' ') + origin);
    }
    // Clauses filled into lines of at most 79 columns after indent, a clause
    // longer than that on a line of its own.
    void filled(const std::vector<std::string>& clauses, const std::string& indent) {
        std::string text;
        for (const std::string& clause : clauses) {
            // The length of text already includes the indent, and the 1 is the blank before the
            // next clause. With 50 characters in the line a clause of 28 still fits (50 + 1 + 28 =
            // 79), while one of 29 starts a new line. The first clause of a line is not tested, so
            // a clause is never split.
            if (!text.empty() && text.size() + 1 + clause.size() > 79) {
                line(text);
                text.clear();
            }
            text += (text.empty() ? indent : std::string(" ")) + clause;
        }
        if (!text.empty()) line(text);
    }
    // Rows of cells, each column as wide as its widest cell; with ruled, a
    // rule under the first row.
    void grid(std::vector<std::vector<std::string>> rows, const char* indent, bool ruled = false) {
        // The rule is made before the widths are taken because it then passes through the code
        // below as an ordinary row. Its dashes are as long as the widest cell, so it changes no
        // width. Its number of cells is that of the first row.
        if (ruled && !rows.empty()) {
            std::vector<std::string> rule;
            for (size_t i = 0; i < rows.front().size(); ++i) {
                size_t width = 0;
                for (const auto& row : rows) width = std::max(width, i < row.size() ? row[i].size() : 0);
                rule.push_back(std::string(width, '-'));
            }
            // Rows came in by value, so the caller's table does not get this extra row.
            rows.insert(rows.begin() + 1, rule);
        }
        std::vector<size_t> widths;
        for (const auto& row : rows)
            for (size_t i = 0; i < row.size(); ++i) {
                // The list of widths grows as longer rows turn up, so rows may differ in their
                // number of cells.
                if (widths.size() <= i) widths.push_back(0);
                widths[i] = std::max(widths[i], row[i].size());
            }
        for (const auto& row : rows) {
            std::string text = indent;
            // A cell that has another after it is filled up to the column's width plus two blanks:
            // "AB" in a column of width 6 gets 6 blanks. The last cell gets none.
            for (size_t i = 0; i < row.size(); ++i)
                text += i + 1 < row.size() ? row[i] + std::string(widths[i] - row[i].size() + 2, ' ')
                                           : row[i];
            while (!text.empty() && text.back() == ' ') text.pop_back();
            // Empty cells at the end of a row leave only padding behind, which the loop above has
            // taken off, so a column without a description ends its line at its last visible cell.
            line(text);
        }
    }
    void append(const Text& more) { out_ += more.out_; }
    const std::string& text() const { return out_; }

private:
    std::string out_;
};

void descriptions(Text& out, const Descriptions& d, const char* indent) {
    if (d.comment) out.line(indent + std::string("Comment: ") + *d.comment);
    if (d.label) out.line(indent + std::string("Label: ") + *d.label);
}

// on_delete and on_update hold just the action, such as CASCADE, so the words ON DELETE and ON
// UPDATE are added here. A parent without recorded columns is shown by its name alone.
std::string foreign_key_words(const ForeignKey& f) {
    std::string text = named("Foreign key", f.name) + " " + columns_of(f.columns) + " REFERENCES " +
                       display_name(f.parent);
    if (!f.parent_columns.empty()) text += " " + columns_of(f.parent_columns);
    if (f.on_delete) text += " ON DELETE " + *f.on_delete;
    if (f.on_update) text += " ON UPDATE " + *f.on_update;
    return text;
}

// An index: its name, uniqueness, clustering and columns; its options
// follow on lines of their own.
std::string index_words(const Index& ix) {
    std::vector<std::string> columns;
    // The order is shown when the index gives one: column C1 with DESC becomes "C1 DESC", without
    // an order it stays "C1".
    for (const IndexColumn& c : ix.columns) columns.push_back(c.order ? c.name + " " + *c.order : c.name);
    std::string text = display_name(ix.name);
    // where_not_null counts only together with unique; for an index that is not unique it adds no
    // words.
    if (ix.unique) text += ix.where_not_null ? " UNIQUE WHERE NOT NULL" : " UNIQUE";
    if (ix.cluster) text += " CLUSTER";
    return text + " " + columns_of(columns);
}

// The two lists are prepared by write_text and point into the catalogue, so they are good only
// while it stays unchanged.
void table(Text& out, const Table& t, const std::vector<const Index*>& indexes,
           const std::vector<std::pair<const Table*, const ForeignKey*>>& referenced_by) {
    out.heading("Table " + display_name(t.name), t.origin);
    // The database qualifies the table space when both are known and gets a line of its own when
    // it is known alone; with neither there is no line.
    if (t.tablespace)
        out.line("  In " + (t.database ? *t.database + "." : std::string()) + *t.tablespace);
    else if (t.database)
        out.line("  In database " + *t.database);
    out.filled(t.options, "  ");
    descriptions(out, t.descriptions, "  ");
    out.line();

    // The first row is the heading that grid underlines. Each row below needs the same five cells
    // in the same order.
    std::vector<std::vector<std::string>> rows = {{"Column", "Type", "Nulls", "Default", "Description"}};
    for (const Column& c : t.columns) {
        std::string default_text;
        // Three cases: no default leaves the cell empty, a default with an empty text is a plain
        // WITH DEFAULT, and any other text is shown as it is.
        if (c.default_) default_text = c.default_->empty() ? "WITH DEFAULT" : *c.default_;
        // A copy of the options, to which the label and the comment are added. A column with NOT
        // LOGGED, label x and comment y is described as: NOT LOGGED, label 'x', 'y'.
        std::vector<std::string> about = c.options;
        if (c.descriptions.label) about.push_back("label " + quoted(*c.descriptions.label));
        if (c.descriptions.comment) about.push_back(quoted(*c.descriptions.comment));
        rows.push_back({c.name, c.type, c.nullable ? "" : "NOT NULL", default_text, joined(about, ", ")});
    }
    out.grid(rows, "    ", true);

    // Built apart from out, so that the blank line after the grid is written only when something
    // follows it.
    Text after;
    if (t.primary_key) after.line("  " + named("Primary key", t.primary_key->name) + " " +
                                  columns_of(t.primary_key->columns));
    for (const Key& k : t.unique_keys) after.line("  " + named("Unique key", k.name) + " " + columns_of(k.columns));
    for (const ForeignKey& f : t.foreign_keys) after.line("  " + foreign_key_words(f));
    for (const Check& c : t.checks) after.line("  " + named("Check", c.name) + " (" + c.condition + ")");
    for (const Index* ix : indexes) {
        after.line("  Index " + index_words(*ix));
        after.filled(ix->options, "      ");
        if (ix->comment) after.line("      Comment: " + *ix->comment);
    }
    // The foreign keys seen from the parent's side: the name and the columns shown are those of
    // the child's key. A table that refers to itself is listed in its own block too.
    for (const auto& [child, fk] : referenced_by) {
        std::string text = "  Referenced by " + display_name(child->name);
        if (fk->name) text += " " + *fk->name;
        after.line(text + " " + columns_of(fk->columns));
    }
    if (!after.text().empty()) {
        out.line();
        out.append(after);
    }
    out.line();
}

// The zero byte keeps the two parts apart: without it, qualifier A with name BC and qualifier AB
// with name C would share the key "ABC". The match is by exact bytes, so case counts.
std::string key_of(const QualifiedName& name) { return name.qualifier + '\0' + name.name; }

}  // namespace

void write_text(FILE* file, const Catalog& catalog) {
    Text out;
    std::unordered_map<std::string, std::vector<const Index*>> indexes_of;
    // Grouping the indexes and foreign keys once up front saves a search through all of them for
    // each table. The maps hold pointers into the catalogue, which does not change during the
    // call.
    for (const Index& ix : catalog.indexes) indexes_of[key_of(ix.table)].push_back(&ix);
    std::unordered_map<std::string, std::vector<std::pair<const Table*, const ForeignKey*>>> references_to;
    for (const Table& t : catalog.tables)
        for (const ForeignKey& f : t.foreign_keys) references_to[key_of(f.parent)].push_back({&t, &f});

    for (const Table& t : catalog.tables) {
        std::string key = key_of(t.name);
        // The brackets create an empty list for a table that has no indexes or references, so
        // table can take both without a test.
        table(out, t, indexes_of[key], references_to[key]);
        // What is left in the map after this loop are the indexes whose table has no block. The
        // first section below depends on that, so the erase must stay and the loop must run before
        // it.
        indexes_of.erase(key);
    }
    for (const View& v : catalog.views) {
        out.heading("View " + display_name(v.name) + (v.columns.empty() ? "" : " " + columns_of(v.columns)),
                    v.origin);
        descriptions(out, v.descriptions, "  ");
        for (const auto& [column, d] : v.column_descriptions) {
            if (d.label) out.line("  Column " + column + " label " + quoted(*d.label));
            if (d.comment) out.line("  Column " + column + " " + quoted(*d.comment));
        }
        std::string query = v.query;
        size_t at = 0;
        out.line("  AS");
        // The test allows at to equal the size, so an empty query, or one that ends in a line
        // break, still gives a last line of four blanks. For "A", line break, "B", at goes 0, 2, 4
        // and two lines come out.
        while (at <= query.size()) {
            size_t end = query.find('\n', at);
            if (end == std::string::npos) end = query.size();
            out.line("    " + query.substr(at, end - at));
            at = end + 1;
        }
        if (v.check_option) out.line("  WITH " + *v.check_option + " CHECK OPTION");
        out.line();
    }

    // The rest under a heading per kind: a line for each object, its
    // clauses below it.
    struct Item {
        std::string head;
        Origin origin;
        std::vector<std::string> clauses;
    };
    // A kind without objects gets neither heading nor blank line.
    const auto section = [&](const char* heading, const std::vector<Item>& items) {
        if (items.empty()) return;
        out.line(heading);
        for (const Item& item : items) {
            out.heading("  " + item.head, item.origin);
            out.filled(item.clauses, "      ");
        }
        out.line();
    };
    // Takes the clauses by value and gives back the longer list, so the options in the catalogue
    // stay as they are.
    const auto described = [](std::vector<std::string> clauses, const Descriptions& d) {
        if (d.label) clauses.push_back("LABEL " + quoted(*d.label));
        if (d.comment) clauses.push_back("COMMENT " + quoted(*d.comment));
        return clauses;
    };
    const auto commented = [](std::vector<std::string> clauses, const std::optional<std::string>& c) {
        if (c) clauses.push_back("COMMENT " + quoted(*c));
        return clauses;
    };

    // One list is filled anew for each section; without the clear in between, the objects of one
    // kind would show up again under the next.
    std::vector<Item> items;
    // Goes through the catalogue and not through what is left in the map, because an unordered map
    // would list the indexes in no fixed order.
    for (const Index& ix : catalog.indexes)
        if (indexes_of.count(key_of(ix.table)))
            items.push_back({index_words(ix) + " ON " + display_name(ix.table), ix.origin,
                             commented(ix.options, ix.comment)});
    section("Indexes of tables not in the catalogue", items);
    items.clear();
    for (const AlternativeName& a : catalog.aliases)
        items.push_back({display_name(a.name) + " FOR " + display_name(a.table), a.origin,
                         described({}, a.descriptions)});
    section("Aliases", items);
    items.clear();
    for (const AlternativeName& a : catalog.synonyms)
        items.push_back({display_name(a.name) + " FOR " + display_name(a.table), a.origin,
                         described({}, a.descriptions)});
    section("Synonyms", items);
    items.clear();
    for (const DistinctType& d : catalog.distinct_types)
        items.push_back({display_name(d.name) + " AS " + d.source_type, d.origin, commented({}, d.comment)});
    section("Distinct types", items);
    items.clear();
    // The type and the database are put in front when known: type LARGE, database D1 and name TS1
    // give "LARGE D1.TS1".
    for (const Tablespace& ts : catalog.tablespaces)
        items.push_back({(ts.type ? *ts.type + " " : std::string()) +
                             (ts.database ? *ts.database + "." : std::string()) + ts.name,
                         ts.origin, commented(ts.options, ts.comment)});
    section("Table spaces", items);
    items.clear();
    for (const Database& db : catalog.databases) {
        std::vector<std::string> clauses;
        if (db.stogroup) clauses.push_back("STOGROUP " + *db.stogroup);
        if (db.bufferpool) clauses.push_back("BUFFERPOOL " + *db.bufferpool);
        clauses.insert(clauses.end(), db.options.begin(), db.options.end());
        items.push_back({db.name, db.origin, clauses});
    }
    section("Databases", items);
    items.clear();
    for (const Stogroup& sg : catalog.stogroups) {
        // VOLUMES is there even for a group without volumes, then as "VOLUMES ()".
        std::vector<std::string> clauses = {"VOLUMES " + columns_of(sg.volumes)};
        if (sg.vcat) clauses.push_back("VCAT " + *sg.vcat);
        items.push_back({sg.name, sg.origin, clauses});
    }
    section("Storage groups", items);
    items.clear();
    // The reason is a single clause, so filled keeps it on one line whatever its length.
    for (const Unresolved& u : catalog.unresolved)
        items.push_back({u.kind + ": " + u.object, Origin{u.file, u.line, false}, {u.reason}});
    section("Unresolved", items);
    const std::string& text = out.text();
    // Everything is written in one go, by length, so a zero byte in a text would not cut the
    // report short. The file is left open.
    fwrite(text.data(), 1, text.size(), file);
}

}  // namespace catalog
