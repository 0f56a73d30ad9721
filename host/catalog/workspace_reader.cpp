// Reading a CREATE TABLE or ALTER TABLE statement from the workspace, as a
// host reads it inside initRDBTable or the table_altered event: table entry
// 1, its column, key and constraint chains, and the facts that give each
// key's exact columns, the names as written and the parent columns.
#include <string.h>


#include "table_statement.h"
#include "zebparse/workspace.h"

namespace catalog {

namespace {

// A copy of entry index of a shelf; false past its end.
template <typename Entry>
bool entry_at(SHELF_TAG* shelf, uint32_t index, Entry* entry) {
    // Index 0 means no entry, which is also how a chain ends. A shelf that reports n nodes has its
    // entries at 1 to n - 1, so n itself is already past the end.
    if (shelf == nullptr || index == 0) return false;
    if (index >= static_cast<uint32_t>(ShelfGetNumberOfNodes_(shelf))) return false;
    const char* element = ShelfPeekElement_(shelf, static_cast<int>(index));
    if (element == nullptr) return false;
    // The bytes are copied, so the entry stays usable after the shelf changes. Nothing here checks
    // the type: Entry has to be the structure that this shelf holds.
    memcpy(entry, element, sizeof *entry);
    return true;
}

// The entries of a chain from first, next(entry) giving each link. No chain
// is longer than its shelf, so a damaged workspace cannot make one loop.
template <typename Entry, typename Next>
std::vector<std::pair<uint32_t, Entry>> chain(SHELF_TAG* shelf, uint32_t first, Next next) {
    // Each entry is kept with its index, because keys and constraints refer to columns by index.
    std::vector<std::pair<uint32_t, Entry>> out;
    int limit = shelf != nullptr ? ShelfGetNumberOfNodes_(shelf) : 0;
    Entry entry;
    // Stops at a link of 0, at a link past the end, or at the limit. On a shelf that reports 4
    // nodes, a chain whose entries 1 and 2 point at each other gives 1, 2, 1, 2 and then ends. A
    // shelf that is null has the limit 0 and gives nothing.
    for (uint32_t index = first; static_cast<int>(out.size()) < limit &&
                                 entry_at(shelf, index, &entry);
         index = next(entry))
        out.emplace_back(index, entry);
    return out;
}

std::string text_or_empty(uint32_t offset) { return workspace_text(offset).value_or(""); }

// A key name of the workspace keeps the white space around it as written.
std::optional<std::string> trimmed(std::optional<std::string> text) {
    if (!text) return text;
    const char* blanks = " \t\r\n\f\v";
    size_t first = text->find_first_not_of(blanks);
    // A text of nothing but blanks becomes an empty text that is still present; a missing one
    // stays missing.
    if (first == std::string::npos) return std::string();
    size_t last = text->find_last_not_of(blanks);
    // With two blanks before PK1 and one after it, first is 2 and last is 4, so 3 characters are
    // kept.
    return text->substr(first, last - first + 1);
}

// A null pointer means no text, while an empty text stays a text. Making a std::string from null
// would be undefined, hence the test.
std::optional<std::string> fact_text(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

// A default literal as written. The workspace keeps every literal as
// written but a string literal, which it keeps without its quotes: a text
// that no other literal could be (a number, X'..', N'..', DATE '...', ...)
// gets them back.
std::string default_literal(const std::string& text) {
    // The index walks over a sign, then digits and points, then an exponent. For -1.5E+3 it gets
    // to the end and the text is taken as a number.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i, ++digits;
    // An exponent counts only after digits, so a text such as E5 is not taken for a number.
    if (digits > 0 && i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    // The whole text must have been used up: 12A stops at the A and goes on to the tests below,
    // which leave it to be quoted.
    if (digits > 0 && i == text.size()) return text;  // a number
    const bool quoted_at_end = text.size() >= 2 && text.back() == '\'';
    // One letter, a quote and a closing quote make at least three characters, so X'' passes and
    // keeps its form.
    if (quoted_at_end && text.size() >= 3 && text[1] == '\'' && strchr("XxBbNnGg", text[0])) return text;
    for (const char* word : {"DATE ", "TIME ", "TIMESTAMP "}) {
        size_t n = strlen(word);
        bool typed = quoted_at_end && text.size() > n;
        // Clearing the bit 0x20 makes small and capital letters equal, so date '...' is recognised
        // as well as DATE '...'.
        for (size_t k = 0; typed && k < n; ++k)
            typed = (text[k] & ~0x20) == (word[k] & ~0x20) || (word[k] == ' ' && text[k] == ' ');
        if (typed) return text;
    }
    // Whatever is left was a string literal. Its quotes come back and inner quotes are doubled; an
    // empty text ends up here too and becomes ''.
    return sql_string(text);
}

std::optional<std::string> default_of(const COLUMN_ENTRY& c) {
    // The kind of default is in the low byte; the higher bits are masked off before the
    // comparison.
    switch (static_cast<char>(c.default_type & 0xFFu)) {
    case 0: return std::nullopt;
    // The empty text marks a plain WITH DEFAULT. It must stay different from the missing value of
    // case 0, since the text report and the JSON show the two differently.
    case DEFAULT_TYPE_PLAIN: return std::string();
    case DEFAULT_TYPE_VALUE: return default_literal(text_or_empty(c.default_value));
    case DEFAULT_TYPE_NULL: return std::string("NULL");
    case DEFAULT_TYPE_CURRENT_DATE: return std::string("CURRENT DATE");
    case DEFAULT_TYPE_CURRENT_TIME: return std::string("CURRENT TIME");
    case DEFAULT_TYPE_CURRENT_TIMESTAMP: return std::string("CURRENT TIMESTAMP");
    case DEFAULT_TYPE_USER: return std::string("USER");
    case DEFAULT_TYPE_CURRENT_SQLID: return std::string("CURRENT SQLID");
    // A kind not listed gives its text as the workspace has it, without quotes put back.
    default: return text_or_empty(c.default_value);
    }
}

Column column_of(const COLUMN_ENTRY& c, SHELF_TAG* fp_constants) {
    Column column;
    column.name = text_or_empty(c.name);
    QualifiedName distinct{text_or_empty(c.type_creator), text_or_empty(c.type_name)};
    // The type code is the low byte of the field. The distinct type's name is passed for every
    // column, as type_words looks at it for a distinct type alone.
    column.type = type_words(c.type & 0xFFu, c.length, c.scale, c.flags, distinct);
    column.nullable = (c.flags & COLUMN_NOT_NULL) == 0;
    column.default_ = default_of(c);
    // Rebuilds the clause from its parts. Procedure P with the constants A and 5 gives FIELDPROC P
    // ('A', 5); without constants there are no parentheses.
    if (c.fieldproc != 0) {
        std::string clause = "FIELDPROC " + text_or_empty(c.fieldproc);
        auto constants = chain<FP_CONSTANT_ENTRY>(fp_constants, c.first_fp_constant,
                                                  [](const FP_CONSTANT_ENTRY& f) { return f.next; });
        for (size_t i = 0; i < constants.size(); ++i)
            clause += (i == 0 ? " (" : ", ") + default_literal(text_or_empty(constants[i].second.value));
        if (!constants.empty()) clause += ")";
        column.options.push_back(clause);
    }
    if (c.flags & COLUMN_NOT_LOGGED) column.options.push_back("NOT LOGGED");
    if (c.flags & COLUMN_COMPACT) column.options.push_back("COMPACT");
    return column;
}

// Several flags can be set on one column, so the order of the tests decides: dropped wins over
// added, added over altered, and named is given only when none of these is set. Whether the type
// or the default was altered is kept apart, in the two flags of ColumnChange.
ColumnChange::What change_of(uint32_t flags) {
    if (flags & COLUMN_DROPPED) return ColumnChange::dropped;
    if (flags & COLUMN_ADDED) return ColumnChange::added;
    if (flags & (COLUMN_TYPE_CHANGED | COLUMN_DEFAULT_CHANGED)) return ColumnChange::altered;
    if (flags & COLUMN_NAMED) return ColumnChange::named;
    return ColumnChange::none;
}

std::optional<std::string> delete_rule_of_flags(uint32_t flags) {
    // RULE_DELETE tells whether a delete rule was given at all. Without this first test a key that
    // has no rule would fall through to SET DEFAULT below.
    if ((flags & RULE_DELETE) == 0) return std::nullopt;
    if (flags & RULE_DELETE_RESTRICT) return std::string("RESTRICT");
    if (flags & RULE_DELETE_CASCADE) return std::string("CASCADE");
    if (flags & RULE_DELETE_SET_NULL) return std::string("SET NULL");
    if (flags & RULE_DELETE_NO_ACTION) return std::string("NO ACTION");
    // No flag is tested for this rule: it is what remains when a rule was given and none of the
    // four above matches.
    return std::string("SET DEFAULT");
}

// There is no flag for a rule being present here, so no matching flag means no rule.
std::optional<std::string> update_rule_of_flags(uint32_t flags) {
    if (flags & RULE_UPDATE_RESTRICT) return std::string("RESTRICT");
    if (flags & RULE_UPDATE_NO_ACTION) return std::string("NO ACTION");
    return std::nullopt;
}

// Gives the same words for the codes of the facts as the two functions above give for the
// workspace flags, so that the catalogue reads alike on both ways. An unknown code gives no rule.
std::optional<std::string> rule_words(int action) {
    switch (action) {
    case ZEB_REFERENTIAL_NO_ACTION: return std::string("NO ACTION");
    case ZEB_REFERENTIAL_RESTRICT: return std::string("RESTRICT");
    case ZEB_REFERENTIAL_CASCADE: return std::string("CASCADE");
    case ZEB_REFERENTIAL_SET_NULL: return std::string("SET NULL");
    case ZEB_REFERENTIAL_SET_DEFAULT: return std::string("SET DEFAULT");
    default: return std::nullopt;
    }
}

ConstraintKind kind_of_fact(int kind) {
    switch (kind) {
    case ZEB_CONSTRAINT_PRIMARY_KEY: return ConstraintKind::primary_key;
    case ZEB_CONSTRAINT_UNIQUE: return ConstraintKind::unique;
    case ZEB_CONSTRAINT_FOREIGN_KEY: return ConstraintKind::foreign_key;
    case ZEB_CONSTRAINT_CHECK: return ConstraintKind::check;
    // A kind not known here is recorded when it is a drop and passed over otherwise.
    default: return ConstraintKind::any;
    }
}

void add_table_options(const TABLE_ENTRY& t, Table& table) {
    auto& options = table.options;
    if (t.flags & TABLE_AUDIT_NONE) options.push_back("AUDIT NONE");
    if (t.flags & TABLE_AUDIT_CHANGES) options.push_back("AUDIT CHANGES");
    if (t.flags & TABLE_AUDIT_ALL) options.push_back("AUDIT ALL");
    if (t.flags & TABLE_CAPTURE_CHANGES) options.push_back("DATA CAPTURE CHANGES");
    if (t.flags & TABLE_CAPTURE_NONE) options.push_back("DATA CAPTURE NONE");
    if (t.flags & TABLE_RESTRICT_ON_DROP) options.push_back("WITH RESTRICT ON DROP");
    // A name offset of 0 means that the clause is absent. The qualifier must be set and not empty
    // before its point is written: DB1 and TS1 give "INDEX IN DB1.TS1", while TS1 alone must not
    // become ".TS1".
    const auto in = [&](const char* clause, uint32_t qualifier, uint32_t name) {
        if (name == 0) return;
        std::string text = clause;
        if (qualifier != 0 && !text_or_empty(qualifier).empty()) text += text_or_empty(qualifier) + ".";
        options.push_back(text + text_or_empty(name));
    };
    in("INDEX IN ", t.index_ts_qualifier, t.index_ts_name);
    in("LONG IN ", t.long_ts_qualifier, t.long_ts_name);
    if (t.editproc != 0) options.push_back("EDITPROC " + text_or_empty(t.editproc));
    if (t.validproc != 0) options.push_back("VALIDPROC " + text_or_empty(t.validproc));
    if (t.ccsid != 0) options.push_back("CCSID " + text_or_empty(t.ccsid));
    // The one number among these options; the others are offsets of texts. Here too 0 means not
    // given.
    if (t.obid != 0) options.push_back("OBID " + std::to_string(t.obid));
}

}  // namespace

// Copies up to the first zero byte, so the result outlives the workspace. The offset is used as it
// is and must therefore come from an entry of this same workspace. An offset to an empty text
// gives an empty text, not a missing one.
std::optional<std::string> workspace_text(uint32_t offset) {
    if (offset == 0 || anchor == nullptr || anchor->strings == nullptr) return std::nullopt;
    return std::string(anchor->strings + offset);
}

TableStatement read_table_statement(const ZebTableFacts* facts) {
    TableStatement out;
    TABLE_ENTRY t;
    // Without a workspace or its first table entry the caller gets an empty statement: no name, no
    // columns, not an alteration.
    if (anchor == nullptr || !entry_at(anchor->tables, 1, &t)) return out;
    Table& table = out.table;
    table.name = {text_or_empty(t.creator), text_or_empty(t.name)};
    table.database = workspace_text(t.database);
    table.tablespace = workspace_text(t.ts_name);
    // The table's own database comes first; the one that qualifies the table space is used only
    // when the table names none.
    if (!table.database && t.ts_database != 0) table.database = workspace_text(t.ts_database);
    add_table_options(t, table);
    out.alteration = (t.flags & TABLE_ALTERED) != 0;

    // COLUMN_ENTRY index -> name, for the keys and constraints
    std::vector<std::string> column_names(anchor->columns ? ShelfGetNumberOfNodes_(anchor->columns) : 0);
    const auto columns = chain<COLUMN_ENTRY>(anchor->columns, t.first_column,
                                             [](const COLUMN_ENTRY& c) { return c.next_column; });
    table.columns.reserve(columns.size());
    out.changes.reserve(columns.size());
    // Columns and changes are filled in step, which keeps entry i of one about entry i of the
    // other. The loop also has to run before the keys and constraints are read, since they find
    // their column names in what it stores.
    for (const auto& [index, c] : columns) {
        table.columns.push_back(column_of(c, anchor->fp_constants));
        ColumnChange change;
        change.what = change_of(c.flags);
        change.type = (c.flags & COLUMN_TYPE_CHANGED) != 0;
        change.default_ = (c.flags & COLUMN_DEFAULT_CHANGED) != 0;
        out.changes.push_back(change);
        if (index < column_names.size()) column_names[index] = table.columns.back().name;
    }
    // Gives null for an index past the shelf, and callers then leave that column out. An index
    // within the shelf that the chain above did not visit gives an empty name.
    const auto name_of = [&](uint32_t index) -> const std::string* {
        return index < column_names.size() ? &column_names[index] : nullptr;
    };
    // A key: the primary key (the first, as the model holds one) or a
    // unique key, or a drop of one.
    const auto add_key = [&](bool unique, bool dropped, Key key) {
        // A drop keeps just the kind and the name; columns read for it are not used. Of several
        // primary keys that are not drops the first stays and later ones are ignored.
        if (dropped)
            out.drops.push_back({unique ? ConstraintKind::unique : ConstraintKind::primary_key, key.name});
        else if (unique)
            table.unique_keys.push_back(std::move(key));
        else if (!table.primary_key)
            table.primary_key = std::move(key);
    };

    // With facts this branch does all the keys and constraints and returns, so the chains further
    // down are not read as well, which would add each of them twice.
    if (facts != nullptr) {
        for (int i = 0; i < facts->key_count; ++i) {
            const ZebKeyFacts& k = facts->keys[i];
            KEY_ENTRY entry;
            // The facts give a key's name and columns, but whether it is unique or dropped is in
            // its workspace entry. A key whose entry cannot be read is skipped, as its kind is
            // unknown.
            if (!entry_at(anchor->keys, k.key, &entry)) continue;
            Key key;
            key.name = fact_text(k.name);
            for (int c = 0; c < k.column_count; ++c)
                if (const std::string* name = name_of(k.columns[c])) key.columns.push_back(*name);
            add_key((entry.flags & KEY_UNIQUE) != 0, (entry.flags & KEY_DROPPED) != 0, std::move(key));
        }
        for (int i = 0; i < facts->constraint_count; ++i) {
            const ZebConstraintFacts& f = facts->constraints[i];
            ConstraintKind kind = kind_of_fact(f.kind);
            // The keys above are the primary and unique keys, dropped ones
            // included; their constraint facts only repeat them.
            if (kind == ConstraintKind::primary_key || kind == ConstraintKind::unique) continue;
            // Tested before the kind, so that the drop of a check or foreign key is not taken for
            // a new one.
            if (f.dropped) {
                out.drops.push_back({kind, fact_text(f.name)});
            } else if (kind == ConstraintKind::foreign_key) {
                ForeignKey fk;
                fk.name = fact_text(f.name);
                for (int c = 0; c < f.column_count; ++c)
                    if (const std::string* name = name_of(f.columns[c])) fk.columns.push_back(*name);
                fk.parent = {fact_text(f.parent_creator).value_or(""),
                             fact_text(f.parent_name).value_or("")};
                // The parent's columns come as texts and not as indexes, because the parent's
                // columns are not on this table's shelf.
                for (int p = 0; p < f.parent_column_count; ++p)
                    fk.parent_columns.push_back(f.parent_columns[p]);
                fk.on_delete = rule_words(f.on_delete);
                fk.on_update = rule_words(f.on_update);
                table.foreign_keys.push_back(std::move(fk));
            } else if (kind == ConstraintKind::check) {
                table.checks.push_back({fact_text(f.name), fact_text(f.check_text).value_or(""), {}});
            }
        }
        return out;
    }

    // Without the facts: the chains as the workspace has them (keys that
    // share columns are not exact then), and names trimmed.
    for (const auto& entry : chain<KEY_ENTRY>(anchor->keys, t.first_key,
                                              [](const KEY_ENTRY& k) { return k.next_key; })) {
        const KEY_ENTRY& k = entry.second;
        Key key;
        key.name = trimmed(workspace_text(k.name));
        // The link to the next key column is in COLUMN_ENTRY itself, one for each column. A column
        // that belongs to two keys therefore has a single link for both, and the chain cannot
        // follow each key exactly.
        for (const auto& member : chain<COLUMN_ENTRY>(anchor->columns, k.first_column,
                                                      [](const COLUMN_ENTRY& c) { return c.next_key_column; }))
            if (const std::string* name = name_of(member.first)) key.columns.push_back(*name);
        add_key((k.flags & KEY_UNIQUE) != 0, (k.flags & KEY_DROPPED) != 0, std::move(key));
    }
    for (const auto& entry : chain<CONSTRAINT_ENTRY>(anchor->constraints, t.first_constraint,
                                                     [](const CONSTRAINT_ENTRY& c) { return c.next_constraint; })) {
        const CONSTRAINT_ENTRY& r = entry.second;
        // The drop comes first here too. Its kind is not worked out from the entry, so it is
        // recorded as any and whoever applies it has the name to go by.
        if (r.rule_flags & CONSTRAINT_DROPPED) {
            out.drops.push_back({ConstraintKind::any, workspace_text(r.name)});
        } else if (r.ref_table != 0) {
            ForeignKey fk;
            fk.name = workspace_text(r.name);
            // Unlike key columns, these have link entries of their own, which point to the column
            // by index, so one column can be in several foreign keys.
            for (const auto& ref : chain<REF_COLUMN_ENTRY>(anchor->ref_columns, r.first_ref_column,
                                                           [](const REF_COLUMN_ENTRY& x) { return x.next; }))
                if (const std::string* name = name_of(ref.second.column)) fk.columns.push_back(*name);
            // No parent columns are read on this way, so that list stays empty: the JSON has an
            // empty array and the text report shows the parent's name alone.
            fk.parent = {text_or_empty(r.ref_table_creator), text_or_empty(r.ref_table)};
            fk.on_delete = delete_rule_of_flags(r.rule_flags);
            fk.on_update = update_rule_of_flags(r.rule_flags);
            table.foreign_keys.push_back(std::move(fk));
        } else if (r.check_text != 0) {
            table.checks.push_back({workspace_text(r.name), text_or_empty(r.check_text), {}});
        }
        // Otherwise the name of a primary or unique key, which the key carries.
    }
    return out;
}

std::vector<DistinctType> read_workspace_distinct_types() {
    std::vector<DistinctType> out;
    if (anchor == nullptr || anchor->distinct_types == nullptr) return out;
    int count = ShelfGetNumberOfNodes_(anchor->distinct_types);
    // Starts at 1 because entry 0 is never a real one, and ends before count, the same range that
    // entry_at accepts.
    for (int i = 1; i < count; ++i) {
        DISTINCT_TYPE_ENTRY d;
        if (!entry_at(anchor->distinct_types, static_cast<uint32_t>(i), &d)) break;
        DistinctType type;
        type.name = {text_or_empty(d.creator), text_or_empty(d.name)};
        // With flags of 0 no FOR ... DATA words are added, and the empty name is enough because it
        // would be used only if the source were itself a distinct type.
        type.source_type = type_words(d.type & 0xFFu, d.length, d.scale, 0, {});
        out.push_back(type);
    }
    return out;
}

}  // namespace catalog
