// The catalogue builder: population calls, workspace and host events in,
// the Catalog out.
//
// Every population call reaches on_call() through the recorder's observer,
// with its name and typed arguments; a host that implements the component
// itself would put each handler below into the operation of that name.
// Objects are committed when their statement's closing call comes
// (initRDBTable, PopIndex_SetInfo, PopTS_Create, SetAliasFlag, a view's
// query); the statement-end event then stamps them with their line and
// whether the recovery repaired the statement, and commits what a broken
// statement left open. Comments, labels and alterations of objects not
// (yet) in the catalogue wait for them, and whatever still waits at the end
// is listed as unresolved.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "catalog.h"
#include "table_statement.h"
#include "zebhost.h"
#include "zebparse/events.h"
#include "zebparse/popgen.h"
#include "zebparse/zebparse.h"

namespace catalog {

// Compares the parts as they are spelled, without folding case or reading quotes, so emp and EMP
// differ here. same_object() is the comparison by SQL's rules.
bool operator==(const QualifiedName& a, const QualifiedName& b) {
    return a.qualifier == b.qualifier && a.name == b.name;
}

std::string display_name(const QualifiedName& name) {
    return name.qualifier.empty() ? name.name : name.qualifier + "." + name.name;
}

namespace {

// A name as SQL compares it: an ordinary identifier in upper case, a
// delimited one as written between its quotes (a doubled quote as one).
std::string name_key(const std::string& name) {
    // Keys make different spellings of one name equal: emp, EMP and "EMP" all give EMP, while
    // "emp" stays emp.
    std::string key;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        // The bound i + 1 < size leaves out the closing quote. For "a""b" the loop takes a, then
        // one quote and skips its twin, then b, giving a"b. Without the extra step a doubled quote
        // would count as two characters.
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            key += name[i];
            if (name[i] == '"' && name[i + 1] == '"') ++i;
        }
        return key;
    }
    // Only the letters a to z are folded, by arithmetic and not by the locale, so keys are the
    // same on each system; other bytes stay as they are.
    key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// The zero byte keeps the two parts apart: AB.C and A.BC would otherwise share the key ABC. An
// object without a qualifier has a key that begins with the zero byte, so T and X.T are different
// objects.
std::string object_key(const QualifiedName& name) {
    return name_key(name.qualifier) + '\0' + name_key(name.name);
}

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
    // Ordinary identifiers, the common case, compare folding case in place.
    const auto delimited = [](const std::string& n) { return !n.empty() && n.front() == '"'; };
    // One delimited name is enough to need the keys: "EMP" equals emp, but their lengths differ,
    // so the comparison in place below would reject them.
    if (delimited(a) || delimited(b)) return name_key(a) == name_key(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Both the qualifier and the name must agree under name_key(), so an unqualified name does not
// match a qualified one.
bool same_object(const QualifiedName& a, const QualifiedName& b) {
    return object_key(a) == object_key(b);
}

namespace {

std::string yes_no(long long flag) { return flag ? "YES" : "NO"; }

std::string ccsid_word(long long letter) {
    switch (letter) {
    case 'A': case 'a': return "ASCII";
    case 'E': case 'e': return "EBCDIC";
    case 'U': case 'u': return "UNICODE";
    // A letter without a word here is passed on as a text of one character, so the option still
    // shows what was reported.
    default: return std::string(1, static_cast<char>(letter));
    }
}

std::string column_list(const std::vector<std::string>& columns) {
    std::string out = "(";
    for (size_t i = 0; i < columns.size(); ++i) out += (i ? ", " : "") + columns[i];
    return out + ")";
}

// The storage clauses (USING, FREEPAGE, PCTFREE, GBPCACHE) reported before
// the call that says whose they are.
struct StorageBlock {
    // Each field is optional because a clause that was given as 0 differs from one that was not
    // given: FREEPAGE 0 must appear in the option text, a missing FREEPAGE must not.
    std::optional<std::string> using_clause;
    std::optional<long long> priqty, secqty, freepage, pctfree;
    std::optional<bool> erase;
    std::optional<std::string> gbpcache;

    bool empty() const {
        return !using_clause && !priqty && !secqty && !freepage && !pctfree && !erase && !gbpcache;
    }
    // The clauses come out in this fixed order, whatever the order of the calls that set them.
    // With using_clause "USING STOGROUP SG1", priqty 12 and erase false the result is "USING
    // STOGROUP SG1 PRIQTY 12 ERASE NO". An empty block gives an empty text, which callers avoid by
    // asking empty() first.
    std::string words() const {
        std::vector<std::string> parts;
        if (using_clause) parts.push_back(*using_clause);
        if (priqty) parts.push_back("PRIQTY " + std::to_string(*priqty));
        if (secqty) parts.push_back("SECQTY " + std::to_string(*secqty));
        if (erase) parts.push_back("ERASE " + yes_no(*erase));
        if (freepage) parts.push_back("FREEPAGE " + std::to_string(*freepage));
        if (pctfree) parts.push_back("PCTFREE " + std::to_string(*pctfree));
        if (gbpcache) parts.push_back("GBPCACHE " + *gbpcache);
        std::string out;
        for (const std::string& part : parts) out += (out.empty() ? "" : " ") + part;
        return out;
    }
};

// The arguments of one observed call.
class Args {
public:
    // Keeps the caller's pointer and copies nothing, so an Args serves for the duration of one
    // call. What a handler stores must be the string text() returns, which is a copy.
    Args(const ZebCallArg* args, int count) : args_(args), count_(count) {}
    std::string text(int i) const {
        // An argument that is absent or is not text reads as an empty string, so handlers need no
        // check of their own before they take a name.
        if (i >= count_ || args_[i].kind != 's') return std::string();
        return std::string(args_[i].text, args_[i].length);
    }
    // An absent argument reads as 0, which a handler cannot tell from a 0 that was passed.
    long long number(int i) const { return i < count_ ? args_[i].number : 0; }

private:
    const ZebCallArg* args_;
    int count_;
};

// Finds objects by name among one list of the catalogue. The positions are
// rebuilt whenever an object leaves the list.
template <typename Object>
class Registry {
public:
    using KeyOf = std::string (*)(const Object&);
    // The registry refers to the catalogue's own vector and does not own it. It starts without
    // positions, so objects already in the vector are not found until rebuild() runs.
    Registry(std::vector<Object>& objects, KeyOf key_of) : objects_(objects), key_of_(key_of) {}

    // The pointer goes into the vector: a later add() may move the elements and erase_if() shifts
    // them, so it must not be kept across either. A position from add() survives further
    // additions.
    Object* find(const std::string& key) {
        auto found = at_.find(key);
        return found == at_.end() ? nullptr : &objects_[found->second];
    }
    // A new object, or (same name) the replacement of the one it redefines,
    // which is returned in replaced; its position in the list.
    size_t add(Object object, std::optional<Object>* replaced = nullptr) {
        // The key is built before the object is moved from, as its name is gone afterwards.
        std::string key = key_of_(object);
        auto found = at_.find(key);
        if (found != at_.end()) {
            // The old object is moved out before it is overwritten. The new one takes over its
            // position, so the positions map and the stamps that hold this position stay right.
            if (replaced) *replaced = std::move(objects_[found->second]);
            objects_[found->second] = std::move(object);
            return found->second;
        }
        objects_.push_back(std::move(object));
        at_.emplace(std::move(key), objects_.size() - 1);
        return objects_.size() - 1;
    }
    // Removes what the predicate accepts and returns how many objects went. Elements after a
    // removed one move down, so the whole map is rebuilt, but not when nothing was removed.
    template <typename Predicate>
    size_t erase_if(Predicate predicate) {
        size_t before = objects_.size();
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), predicate), objects_.end());
        if (objects_.size() != before) rebuild();
        return before - objects_.size();
    }
    // Needed after a change of a name too, since the map holds keys built from the old one;
    // object_renamed() calls it for that reason.
    void rebuild() {
        at_.clear();
        for (size_t i = 0; i < objects_.size(); ++i) at_[key_of_(objects_[i])] = i;
    }

private:
    std::vector<Object>& objects_;
    KeyOf key_of_;
    std::unordered_map<std::string, size_t> at_;
};

// The lists of the catalogue, for what refers to an object by its position.
enum class List { tables, indexes, views, aliases, synonyms, distinct_types, tablespaces, databases,
                  stogroups };

// The key of the lists whose objects have a qualifier and a name; tables, indexes, views, aliases,
// synonyms and distinct types use it.
template <typename Object>
std::string key_by_qualified_name(const Object& object) {
    return object_key(object.name);
}
// A table space is identified by database and name, so TS1 in DB1 and TS1 in DB2 are two entries.
// One without a database is filed under an empty database name.
std::string key_of_tablespace(const Tablespace& ts) {
    return name_key(ts.database.value_or("")) + '\0' + name_key(ts.name);
}
template <typename Object>
std::string key_by_name(const Object& object) {
    return name_key(object.name);
}

// What waits for an object that is not (yet) in the catalogue: retry()
// places it once the object appears, and returns false when it cannot.
struct Waiting {
    // Numbers the waits in the order they were made. end_statement() finds a wait by it to fill in
    // the line, and finish() sorts by it.
    unsigned long sequence;
    Origin origin;      // the statement that waits
    Unresolved report;  // listed when it never applies
    // Gets the Waiting itself, because the line and the repaired mark of the waiting statement
    // become known only after the function was made.
    std::function<bool(const Waiting&)> retry;
};

// The key under which things wait for an object of a kind.
std::string wait_key(const char* kind, const std::string& key) {
    // The kind is part of the key so that a comment on index A.X does not apply when a table A.X
    // appears; the byte 1 separates the two parts.
    return std::string(kind) + '\x01' + key;
}

}  // namespace

// Carries everything that must survive from one callback to the next. Calls fill the optional
// members of the open statement, a commit function moves the finished object into its registry and
// leaves a stamp, and end_statement() writes line and outcome through the stamps. Whatever names
// an absent object goes into waiting, and arrived() places it when a commit brings that object.
struct CatalogBuilder::State {
    // The registries refer to the lists of c, so the catalogue must outlive this state, and its
    // lists must not be changed from outside while the state is in use. The catalogue should come
    // in empty, as objects already there would not be found by name.
    explicit State(Catalog& c)
        : catalog(c),
          tables(c.tables, key_by_qualified_name<Table>),
          indexes(c.indexes, key_by_qualified_name<Index>),
          views(c.views, key_by_qualified_name<View>),
          aliases(c.aliases, key_by_qualified_name<AlternativeName>),
          synonyms(c.synonyms, key_by_qualified_name<AlternativeName>),
          distinct_types(c.distinct_types, key_by_qualified_name<DistinctType>),
          tablespaces(c.tablespaces, key_of_tablespace),
          databases(c.databases, key_by_name<Database>),
          stogroups(c.stogroups, key_by_name<Stogroup>) {}

    Catalog& catalog;
    Registry<Table> tables;
    Registry<Index> indexes;
    Registry<View> views;
    Registry<AlternativeName> aliases;
    Registry<AlternativeName> synonyms;
    Registry<DistinctType> distinct_types;
    Registry<Tablespace> tablespaces;
    Registry<Database> databases;
    Registry<Stogroup> stogroups;

    bool events = false;  // the library took the event registration
    std::string file;

    // The statement under way: what it opened and has not closed yet.
    StorageBlock block;
    // Limit values gather here until PopIndex_LinkPartition says which partition they belong to;
    // index_partition() then empties the list for the next one.
    std::vector<std::string> partition_values;
    std::optional<bool> partition_compress;
    // Reported ahead of the name that opens the table space, so it is held here until
    // open_tablespace() copies it.
    std::optional<std::string> tablespace_type;
    std::optional<Tablespace> tablespace;
    std::optional<std::string> index_type;
    std::optional<char> piece_unit;
    std::optional<Index> index;
    // Set by the first name after index_create(); later index names in the same statement leave
    // the name alone.
    bool index_named = false;
    std::optional<View> view;
    // Points into catalog.views, so it is good only until a view is added or removed.
    // view_create(), forget_positions() and the end of the statement clear it.
    View* committed_view = nullptr;  // SetViewChkOpt after the query
    std::optional<AlternativeName> alternative;
    bool alternative_linked = false;
    // Points into catalog.databases; the option calls that follow PopDB_Create write through it.
    // It is cleared at the end of the statement and whenever an object is dropped.
    Database* database = nullptr;
    Stogroup* stogroup = nullptr;

    // What the statement committed or changed, which gets the statement's
    // line and outcome at its end: objects by their position in their list
    // (positions hold within a statement; a list's stamps are dropped when
    // an object leaves it), a table's new foreign keys, a table that an
    // alteration repaired, a wait, an unresolved report.
    struct Stamp {
        // For wait and report the field list has no meaning; those stamps pass List::tables just
        // to fill it.
        enum What { origin, foreign_keys, repaired, wait, report } what;
        List list;
        size_t at;                   // position, wait sequence, report index
        std::string key;             // wait: its key
    };
    std::vector<Stamp> stamps;

    // The keys come from wait_key(), so kind and name together lead to the waits, kept in the
    // order they were made.
    std::unordered_map<std::string, std::vector<Waiting>> waiting;  // object key -> waits
    unsigned long sequence = 0;

    Origin origin() const { return Origin{file, 0, false}; }

    // -- Statements ------------------------------------------------------

    void forget_open_statement() {
        // Clears the open objects but not stamps or waiting: stamps are used up by end_statement()
        // just before, and waits last across statements and files.
        block = StorageBlock();
        partition_values.clear();
        partition_compress.reset();
        tablespace_type.reset();
        tablespace.reset();
        index_type.reset();
        piece_unit.reset();
        index.reset();
        index_named = false;
        view.reset();
        committed_view = nullptr;
        alternative.reset();
        alternative_linked = false;
        database = nullptr;
        stogroup = nullptr;
    }

    // The end of a statement: what it left open is committed as far as it
    // goes, and everything it made or changed gets its line and outcome.
    void end_statement(unsigned line, bool repaired) {
        // These commits must come before the loop over the stamps, because they add stamps of
        // their own. An open alias or synonym is not committed: without its SetAliasFlag call it
        // is dropped when the statement is forgotten. Databases and storage groups entered the
        // catalogue with their create call and need nothing here.
        if (tablespace) commit_tablespace();
        if (index) commit_index();
        if (view) commit_view();
        Origin where{file, line, repaired};
        for (const Stamp& stamp : stamps) apply(stamp, where);
        stamps.clear();
        forget_open_statement();
    }

    template <typename Object>
    static Origin* origin_in(std::vector<Object>& list, size_t at) {
        // A position outside the list gives null, and apply() then changes nothing.
        return at < list.size() ? &list[at].origin : nullptr;
    }
    Origin* origin_of(List list, size_t at) {
        switch (list) {
        case List::tables: return origin_in(catalog.tables, at);
        case List::indexes: return origin_in(catalog.indexes, at);
        case List::views: return origin_in(catalog.views, at);
        case List::aliases: return origin_in(catalog.aliases, at);
        case List::synonyms: return origin_in(catalog.synonyms, at);
        case List::distinct_types: return origin_in(catalog.distinct_types, at);
        case List::tablespaces: return origin_in(catalog.tablespaces, at);
        case List::databases: return origin_in(catalog.databases, at);
        case List::stogroups: return origin_in(catalog.stogroups, at);
        }
        return nullptr;
    }

    void apply(const Stamp& stamp, const Origin& where) {
        // Waits and reports refer to no object of a list: their at is a sequence number or an
        // index into unresolved and must not be used as a position.
        Origin* origin = stamp.what == Stamp::wait || stamp.what == Stamp::report
                             ? nullptr
                             : origin_of(stamp.list, stamp.at);
        switch (stamp.what) {
        case Stamp::origin:
            if (origin) {
                origin->line = where.line;
                // A mark once set stays set, also when this statement came through clean. The file
                // is left as it was recorded when the object was made.
                origin->repaired = origin->repaired || where.repaired;
            }
            break;
        case Stamp::foreign_keys:
            if (origin)
                for (ForeignKey& fk : catalog.tables[stamp.at].foreign_keys)
                    if (fk.origin.line == 0 && fk.origin.file == where.file) fk.origin = where;
            break;
        case Stamp::repaired:
            // Only the mark is passed on: the table keeps the line of its definition, not that of
            // the statement that altered it.
            if (origin && where.repaired) origin->repaired = true;
            break;
        case Stamp::wait: {
            // The wait may be gone already, placed or abandoned within the same statement; there
            // is nothing left to stamp then.
            auto found = waiting.find(stamp.key);
            if (found == waiting.end()) break;
            // Several statements can wait under one key, so the sequence number picks the one that
            // belongs to this stamp. The report gets the line as well, since it is what is listed
            // if the wait fails.
            for (Waiting& w : found->second)
                if (w.sequence == stamp.at) {
                    w.origin = where;
                    w.report.line = where.line;
                }
            break;
        }
        case Stamp::report:
            // The index still fits because reports are only appended while statements are read;
            // finish() sorts them afterwards.
            if (stamp.at < catalog.unresolved.size()) catalog.unresolved[stamp.at].line = where.line;
            break;
        }
    }

    void stamp(Stamp::What what, List list, size_t at) { stamps.push_back(Stamp{what, list, at, {}}); }

    // Positions in the lists change when an object leaves one.
    void forget_positions() {
        // Stamps that hold a position would reach the wrong object once an element is erased.
        // Those of waits and reports are kept, as sequence numbers and report indexes do not
        // depend on the object lists.
        stamps.erase(std::remove_if(stamps.begin(), stamps.end(),
                                    [](const Stamp& s) {
                                        return s.what != Stamp::wait && s.what != Stamp::report;
                                    }),
                     stamps.end());
        // These three point into the vectors and would refer to a shifted or removed element after
        // an erase.
        committed_view = nullptr;
        database = nullptr;
        stogroup = nullptr;
    }

    // -- Waiting ---------------------------------------------------------

    void wait_for(const std::string& key, Unresolved report,
                  std::function<bool(const Waiting&)> retry) {
        // The stamp must be made before the next line advances sequence: both have to carry the
        // same number, or the wait would never get its line.
        stamps.push_back(Stamp{Stamp::wait, List::tables, sequence, key});
        waiting[key].push_back(Waiting{sequence++, origin(), std::move(report), std::move(retry)});
    }

    // The object of key has appeared: what waited for it is placed now.
    void arrived(const char* kind, const std::string& object) {
        // Nearly every commit comes through here, so the key is not even built when nothing waits.
        if (waiting.empty()) return;
        auto found = waiting.find(wait_key(kind, object));
        if (found == waiting.end()) return;
        // The waits are taken out of the map before any of them runs. A retried alteration can add
        // constraints and so call arrived() again, which searches and erases in the same map.
        std::vector<Waiting> waits = std::move(found->second);
        waiting.erase(found);
        for (Waiting& w : waits)
            if (!w.retry(w)) unresolved(w.report);
    }

    // The object of key is dropped before it appeared: what waited for it
    // never applies.
    void abandon(const std::string& key) {
        // drop_table() uses this when the table is not in the catalogue: a comment or alteration
        // that came before the DROP must not attach itself to a table created later under the same
        // name.
        if (waiting.empty()) return;
        auto found = waiting.find(key);
        if (found == waiting.end()) return;
        for (Waiting& w : found->second) unresolved(w.report);
        waiting.erase(found);
    }

    void unresolved(Unresolved report) { catalog.unresolved.push_back(std::move(report)); }

    // A report of the statement under way, which gets its line at its end.
    void unresolved_here(Unresolved report) {
        // The size is taken first because it is the index the report gets from the push that
        // follows.
        stamp(Stamp::report, List::tables, catalog.unresolved.size());
        unresolved(std::move(report));
    }

    Unresolved report(const char* kind, const std::string& object, const std::string& reason) {
        return Unresolved{kind, object, reason, file, 0};
    }

    // -- Commits ---------------------------------------------------------

    void commit_table(Table table) {
        // Taken before the move, which leaves the name of table empty.
        std::string key = object_key(table.name);
        std::optional<Table> replaced;
        size_t at = tables.add(std::move(table), &replaced);
        // The report names the definition that was lost, with its own file and line. These are
        // already known, so it needs no stamp of the present statement.
        if (replaced)
            unresolved(Unresolved{"table", "TABLE " + display_name(replaced->name),
                                  "defined again; the later definition replaces this one",
                                  replaced->origin.file, replaced->origin.line});
        stamp(Stamp::origin, List::tables, at);
        // The keys need a stamp of their own, as the one above sets only the origin of the table
        // itself.
        stamp(Stamp::foreign_keys, List::tables, at);
        // Comes after the table is in its list, because the retries look it up by name.
        // Alterations and comments that came too early apply here, in the order they were made.
        arrived("table", key);
        // Comments on constraints wait under the constraint's name, not the table's, so each named
        // constraint is announced too. The names are read from the stored table, which may have
        // gained some from the alterations just applied.
        if (!waiting.empty())
            for (const std::string& name : constraint_names(catalog.tables[at]))
                arrived("constraint", name_key(name));
    }

    static std::vector<std::string> constraint_names(const Table& table) {
        // Constraints without a name are left out, since nothing can refer to them by name.
        std::vector<std::string> names;
        if (table.primary_key && table.primary_key->name) names.push_back(*table.primary_key->name);
        for (const Key& k : table.unique_keys)
            if (k.name) names.push_back(*k.name);
        for (const ForeignKey& f : table.foreign_keys)
            if (f.name) names.push_back(*f.name);
        for (const Check& c : table.checks)
            if (c.name) names.push_back(*c.name);
        return names;
    }

    void commit_tablespace() {
        // The open table space is emptied before anything else, so that the end of the statement
        // does not commit it a second time.
        Tablespace ts = std::move(*tablespace);
        tablespace.reset();
        // The database is left out of this key: a comment on a table space carries just its name
        // and so waits under the name alone.
        std::string name = name_key(ts.name);
        stamp(Stamp::origin, List::tablespaces, tablespaces.add(std::move(ts)));
        arrived("tablespace", name);
    }

    void commit_index() {
        Index ix = std::move(*index);
        index.reset();
        index_named = false;
        if (ix.name.name.empty()) return;  // broken before its name: nothing to place
        // An index with a name but no table cannot be placed. It is reported instead of added, and
        // the report gets its line when the statement ends.
        if (ix.table.name.empty()) {
            unresolved_here(report("index", "INDEX " + display_name(ix.name),
                                   "its statement names no table"));
            return;
        }
        std::string key = object_key(ix.name);
        // An index of the same name is replaced in its position without a report, unlike a table
        // in commit_table().
        stamp(Stamp::origin, List::indexes, indexes.add(std::move(ix)));
        arrived("index", key);
    }

    void commit_view() {
        View v = std::move(*view);
        view.reset();
        // A view that was broken off before its name is dropped; there is no key to file it under.
        if (v.name.name.empty()) return;
        std::string key = object_key(v.name);
        size_t at = views.add(std::move(v));
        // The view is closed now, but its check option is reported after the query; this pointer
        // lets view_check_option() still reach it.
        committed_view = &catalog.views[at];
        stamp(Stamp::origin, List::views, at);
        arrived("table", key);  // COMMENT ON TABLE and LABEL ON TABLE name views too
    }

    void commit_distinct_type(DistinctType type) {
        // Every distinct type enters here, from its event or from the workspace, so this is where
        // its file is recorded.
        type.origin = origin();
        std::string key = object_key(type.name);
        stamp(Stamp::origin, List::distinct_types, distinct_types.add(std::move(type)));
        arrived("distinct type", key);
    }

    // -- Calls -----------------------------------------------------------

    void call(const char* name, const Args& a);

    // CREATE STOGROUP, CREATE DATABASE
    void stogroup_create(const Args& a) {
        Stogroup sg;
        sg.name = a.text(0);
        sg.origin = origin();
        // The group goes into the catalogue at once, with its name only. The volume and VCAT calls
        // that follow complete it through the pointer, so no closing call is needed.
        size_t at = stogroups.add(std::move(sg));
        stogroup = &catalog.stogroups[at];
        stamp(Stamp::origin, List::stogroups, at);
    }
    void stogroup_volume(const Args& a) {
        // A volume reported while no CREATE STOGROUP is under way belongs to no group here and is
        // ignored.
        if (!stogroup) return;
        std::string volume = a.text(0);  // a literal comes in double quotes
        if (volume.size() >= 2 && volume.front() == '"' && volume.back() == '"')
            volume = volume.substr(1, volume.size() - 2);
        stogroup->volumes.push_back(volume);
    }
    void stogroup_vcat(const Args& a) {
        if (stogroup) stogroup->vcat = a.text(0);
    }
    void database_create(const Args& a) {
        Database db;
        db.name = a.text(0);
        db.origin = origin();
        // As with storage groups, the database is stored first and its options are added through
        // the pointer. Redefining a name replaces the earlier entry, options included.
        size_t at = databases.add(std::move(db));
        database = &catalog.databases[at];
        stamp(Stamp::origin, List::databases, at);
    }
    void database_option(const std::string& option) {
        if (database) database->options.push_back(option);
    }

    // CREATE TABLESPACE
    Tablespace& open_tablespace() {
        // The first name opens the table space, and a type reported earlier is taken over at that
        // moment. Later calls in the same statement get the one already open.
        if (!tablespace) {
            tablespace = Tablespace();
            tablespace->origin = origin();
            tablespace->type = tablespace_type;
        }
        return *tablespace;
    }
    void tablespace_option(const std::string& option) {
        // With no table space open the option is dropped, so the same calls made in other
        // statements have no effect.
        if (tablespace) tablespace->options.push_back(option);
    }
    void tablespace_type_set(const Args& a) {
        // The type number is the index: 0 gives REGULAR, 2 TEMPORARY, 5 LARGE. The empty places 3
        // and 4 and numbers outside 0 to 5 leave the type as it was.
        static const char* const words[] = {"REGULAR", "LONG", "TEMPORARY", nullptr, nullptr, "LARGE"};
        long long type = a.number(0);
        if (type >= 0 && type < 6 && words[type]) tablespace_type = words[type];
    }
    void tablespace_name(const Args& a) {
        Tablespace& ts = open_tablespace();
        // The first name stays; a further one in the statement does not rename the table space.
        if (ts.name.empty()) ts.name = a.text(0);
    }
    void tablespace_block() {
        // The clauses gathered so far become one option of the whole table space. The block is
        // then emptied in either case, so that they do not turn up again at a partition.
        if (tablespace && !block.empty()) tablespace->options.push_back(block.words());
        block = StorageBlock();
    }
    void tablespace_partition(const Args& a) {
        // Builds one option per partition. Partition 2 with a PRIQTY of 100 and compression on
        // gives "PART 2 PRIQTY 100 COMPRESS YES". Block and compression are reset afterwards, or
        // the next partition would inherit them.
        std::string part = "PART " + std::to_string(a.number(0));
        if (!block.empty()) part += " " + block.words();
        if (partition_compress) part += " COMPRESS " + yes_no(*partition_compress);
        tablespace_option(part);
        block = StorageBlock();
        partition_compress.reset();
    }
    void tablespace_create() {
        if (tablespace) commit_tablespace();
    }

    // CREATE INDEX
    void index_create() {
        // An index still open is committed first, as starting the new one would lose it. Storage
        // clauses left from before are cleared further down, so they do not pass to this index.
        if (index) commit_index();
        index = Index();
        index->origin = origin();
        index_named = false;
        if (index_type) index->options.push_back("TYPE " + *index_type);
        index_type.reset();
        block = StorageBlock();
    }
    void index_name(const Args& a) {
        if (!index || index_named) return;  // DROP INDEX, GRANT ... ON INDEX
        index->name = {a.text(0), a.text(1)};
        index_named = true;
    }
    void index_table(const Args& a) {
        // The first table name is kept, so later ones in the statement cannot move the index to
        // another table.
        if (index && index->table.name.empty()) index->table = {a.text(0), a.text(1)};
    }
    void index_column(const Args& a) {
        if (!index) return;
        // The order stays unset when the argument is neither of the two constants; nothing is
        // assumed in its place.
        IndexColumn column{a.text(0), std::nullopt};
        if (a.number(1) == INDEX_COLUMN_ASC) column.order = "ASC";
        if (a.number(1) == INDEX_COLUMN_DESC) column.order = "DESC";
        index->columns.push_back(column);
    }
    void index_option(const std::string& option) {
        if (index) index->options.push_back(option);
    }
    void index_block() {
        // Storage clauses for the index as a whole. Those of a partition are used by
        // index_partition(), which empties the block itself.
        if (!block.empty()) index_option(block.words());
        block = StorageBlock();
    }
    void index_partition(const Args& a) {
        // Partition 1 with the limit values 100 and 200 and a PCTFREE of 5 becomes "PART 1 VALUES
        // (100, 200) PCTFREE 5". Values and block must be empty again before the next partition is
        // reported.
        std::string part = "PART " + std::to_string(a.number(0));
        if (!partition_values.empty()) part += " VALUES " + column_list(partition_values);
        if (!block.empty()) part += " " + block.words();
        index_option(part);
        partition_values.clear();
        block = StorageBlock();
    }
    void index_info() {
        if (index) commit_index();
    }

    // CREATE VIEW
    void view_create() {
        // A view left open without its query is committed before the new one starts.
        // committed_view is cleared so that a check option cannot land on the earlier view.
        if (view) commit_view();
        view = View();
        view->origin = origin();
        committed_view = nullptr;
    }
    void view_query(const Args& a) {
        if (!view || view->name.name.empty()) return;  // the query of another statement
        // Trimming runs from the end until it meets another character: "SELECT A FROM T ;" becomes
        // "SELECT A FROM T". A semicolon inside the text stays.
        std::string query = a.text(0);
        // The library appends ";" to the text as written.
        while (!query.empty() && (query.back() == ';' || query.back() == ' ' ||
                                  query.back() == '\n' || query.back() == '\t' || query.back() == '\r'))
            query.pop_back();
        view->query = std::move(query);
        commit_view();
    }
    void view_check_option(const Args& a) {
        // Comes after view_query() has closed the view, so it works on the committed one; without
        // such a view the call is ignored.
        if (!committed_view) return;
        committed_view->check_option = a.number(0) == VIEW_CHECK_CASCADED ? "CASCADED" : "LOCAL";
    }

    // CREATE ALIAS, CREATE SYNONYM
    void alternative_create(const Args& a) {
        // Opened with its name only. The table comes with alternative_table(), and
        // alternative_close() decides which list it joins.
        alternative = AlternativeName();
        alternative->name = {a.text(1), a.text(2)};
        alternative->origin = origin();
        alternative_linked = false;
    }
    void alternative_table(const Args& a) {
        // A table name after COMMENT ON ALIAS, which opened no alias, is
        // linked in a later statement: nothing is open then.
        if (!alternative || alternative_linked) return;
        alternative->table = {a.text(0), a.text(1)};
        alternative_linked = true;
    }
    void alternative_close(const Args& a) {
        if (!alternative) return;
        bool synonym = a.number(0) == ALT_NAME_SYNONYM;
        // The key is built while the name is still there; the move into the registry empties it.
        std::string key = object_key(alternative->name);
        Registry<AlternativeName>& registry = synonym ? synonyms : aliases;
        stamp(Stamp::origin, synonym ? List::synonyms : List::aliases,
              registry.add(std::move(*alternative)));
        alternative.reset();
        // Synonyms are announced as aliases too, because alias_description() waits under that kind
        // and looks in both lists.
        arrived("alias", key);
    }

    // CREATE TABLE
    void table_create() {
        // The facts are asked for only when the event registration was accepted; otherwise the
        // statement is read with a null pointer.
        const ZebTableFacts* facts = events ? zeb_table_facts() : nullptr;
        TableStatement statement = read_table_statement(facts);
        if (!events)  // with events they come one by one, at their statement's end
            for (DistinctType& type : read_workspace_distinct_types())
                commit_distinct_type(std::move(type));
        Table table = std::move(statement.table);
        table.origin = origin();
        for (ForeignKey& fk : table.foreign_keys) fk.origin = origin();
        commit_table(std::move(table));
    }

    // COMMENT ON, LABEL ON
    void describe(Descriptions& d, const std::string& text, bool is_comment) {
        (is_comment ? d.comment : d.label) = text;
    }
    const char* description_kind(bool is_comment) { return is_comment ? "comment" : "label"; }

    bool describe_table(const QualifiedName& name, const std::string& text, bool is_comment) {
        // Tables come before views: if both lists hold the name, the table gets the text.
        if (Table* t = tables.find(object_key(name))) {
            describe(t->descriptions, text, is_comment);
            return true;
        }
        if (View* v = views.find(object_key(name))) {
            describe(v->descriptions, text, is_comment);
            return true;
        }
        return false;
    }
    void table_description(const Args& a) {
        // The description calls pass the name first and the qualifier second, the reverse of
        // PopIndex_SetName, so the two are swapped here.
        QualifiedName name{a.text(1), a.text(0)};
        std::string text = a.text(2);
        bool is_comment = a.number(3) != 0;
        if (describe_table(name, text, is_comment)) return;
        // The function keeps copies of name and text, since it may run in a later statement or
        // even a later file, long after the arguments are gone.
        wait_for(wait_key("table", object_key(name)),
                 report(description_kind(is_comment), "TABLE " + display_name(name),
                        "table " + display_name(name) + " is not in the catalogue"),
                 [this, name, text, is_comment](const Waiting&) {
                     return describe_table(name, text, is_comment);
                 });
    }

    // The table of a column comment. The COLUMN form with a two-part name
    // passes as qualifier whatever the last three-part name left, so a
    // table found by its name alone is taken when it is the only one.
    Table* column_table(const QualifiedName& name) {
        if (Table* t = tables.find(object_key(name))) return t;
        Table* only = nullptr;
        for (Table& t : catalog.tables) {
            if (!same_name(t.name.name, name.name)) continue;
            // A second table of that name makes the choice ambiguous, and none is taken. With
            // A.EMP and B.EMP in the catalogue, a comment on X.EMP finds neither.
            if (only) return nullptr;
            only = &t;
        }
        return only;
    }
    // 1 placed, 0 the column is missing, -1 the table is.
    int describe_column(const QualifiedName& table, const std::string& column,
                        const std::string& text, bool is_comment) {
        if (Table* t = column_table(table)) {
            for (Column& c : t->columns)
                if (same_name(c.name, column)) {
                    describe(c.descriptions, text, is_comment);
                    return 1;
                }
            return 0;
        }
        if (View* v = views.find(object_key(table))) {
            // The columns of a view are not checked: an entry is added the first time a column is
            // described and reused after that, so a view never answers 0.
            for (auto& [name, d] : v->column_descriptions)
                if (same_name(name, column)) {
                    describe(d, text, is_comment);
                    return 1;
                }
            v->column_descriptions.emplace_back(column, Descriptions());
            describe(v->column_descriptions.back().second, text, is_comment);
            return 1;
        }
        return -1;
    }
    void column_description(const Args& a) {
        QualifiedName table{a.text(1), a.text(0)};
        std::string column = a.text(2), text = a.text(3);
        bool is_comment = a.number(4) != 0;
        const char* kind = description_kind(is_comment);
        std::string object = "COLUMN " + display_name(table) + "." + column;
        // The three answers part here: 1 is done, 0 is reported at once because the table is there
        // but lacks the column, and -1 makes the comment wait for the table.
        int placed = describe_column(table, column, text, is_comment);
        const std::string no_column = "table " + display_name(table) + " has no column " + column;
        if (placed == 0) unresolved_here(report(kind, object, no_column));
        if (placed >= 0) return;
        wait_for(wait_key("table", object_key(table)),
                 report(kind, object, "table " + display_name(table) + " is not in the catalogue"),
                 [this, table, column, text, is_comment, no_column](const Waiting& w) {
                     int placed = describe_column(table, column, text, is_comment);
                     if (placed == 0) {
                         // The copy keeps the file and line the wait was stamped with and changes
                         // only the reason, from a missing table to a missing column.
                         Unresolved problem = w.report;
                         problem.reason = no_column;
                         unresolved(problem);
                     }
                     // True also for a missing column, which has just been reported; false would
                     // make arrived() list the same comment again.
                     return placed >= 0;
                 });
    }

    // COMMENT ON INDEX, ALIAS, DISTINCT TYPE, TABLESPACE, CONSTRAINT: each
    // names an object of one list, or waits for it.
    // keyword: the object's kind in the statement; kind: in a reason.
    template <typename Find>
    void describe_or_wait(const char* keyword, const char* kind, const std::string& key,
                          const std::string& object, bool is_comment, Find find) {
        // find both looks for the object and writes the text, and returns whether it found one.
        // The same function is kept for the retry, so it must capture its values by copy.
        if (find()) return;
        wait_for(key,
                 report(description_kind(is_comment), std::string(keyword) + " " + object,
                        std::string(kind) + " " + object + " is not in the catalogue"),
                 [find](const Waiting&) { return find(); });
    }
    void index_description(const Args& a) {
        QualifiedName name{a.text(1), a.text(0)};
        std::string text = a.text(2);
        bool is_comment = a.number(3) != 0;
        describe_or_wait("INDEX", "index", wait_key("index", object_key(name)), display_name(name), is_comment,
                         [this, name, text] {
                             Index* ix = indexes.find(object_key(name));
                             if (ix) ix->comment = text;
                             return ix != nullptr;
                         });
    }
    void alias_description(const Args& a) {
        QualifiedName name{a.text(1), a.text(0)};
        std::string text = a.text(2);
        bool is_comment = a.number(3) != 0;
        alternative.reset();  // COMMENT ON ALIAS opened one with CreateAltName
        describe_or_wait("ALIAS", "alias", wait_key("alias", object_key(name)), display_name(name), is_comment,
                         [this, name, text, is_comment] {
                             // Aliases are searched first and synonyms second, so an alias wins if
                             // both have the name.
                             AlternativeName* alt = aliases.find(object_key(name));
                             if (!alt) alt = synonyms.find(object_key(name));
                             if (alt) describe(alt->descriptions, text, is_comment);
                             return alt != nullptr;
                         });
    }
    void distinct_description(const Args& a) {
        QualifiedName name{a.text(1), a.text(0)};
        std::string text = a.text(2);
        describe_or_wait("DISTINCT TYPE", "distinct type",
                         wait_key("distinct type", object_key(name)), display_name(name),
                         a.number(3) != 0, [this, name, text] {
                             DistinctType* type = distinct_types.find(object_key(name));
                             if (type) type->comment = text;
                             return type != nullptr;
                         });
    }
    void tablespace_description(const Args& a) {
        // Only the table space's own name comes: every table space of that
        // name in any database gets the text.
        std::string name = a.text(0), text = a.text(1);
        describe_or_wait("TABLESPACE", "table space", wait_key("tablespace", name_key(name)), name, a.number(2) != 0,
                         [this, name, text] {
                             // The loop does not stop at the first match, as table spaces of one
                             // name can exist in several databases.
                             bool found = false;
                             for (Tablespace& ts : catalog.tablespaces)
                                 if (same_name(ts.name, name)) {
                                     ts.comment = text;
                                     found = true;
                                 }
                             return found;
                         });
    }
    // COMMENT ON CONSTRAINT q.n: the constraint n of a table named (or
    // qualified) q, or of any table when there is no q.
    bool describe_constraint(const std::string& scope, const std::string& name,
                             const std::string& text) {
        bool found = false;
        // Constraints without a name cannot match. The search goes on after a match, so each
        // constraint of that name within the scope gets the text.
        const auto set = [&](const std::optional<std::string>& n, std::optional<std::string>& comment) {
            if (n && same_name(*n, name)) {
                comment = text;
                found = true;
            }
        };
        for (Table& t : catalog.tables) {
            // With the scope EMP this accepts a table called EMP under any qualifier, and any
            // table whose qualifier is EMP. An empty scope accepts every table.
            if (!scope.empty() && !same_name(t.name.name, scope) && !same_name(t.name.qualifier, scope))
                continue;
            if (t.primary_key) set(t.primary_key->name, t.primary_key->comment);
            for (Key& k : t.unique_keys) set(k.name, k.comment);
            for (ForeignKey& f : t.foreign_keys) set(f.name, f.comment);
            for (Check& c : t.checks) set(c.name, c.comment);
        }
        return found;
    }
    void constraint_description(const Args& a) {
        std::string name = a.text(0), scope = a.text(1), text = a.text(2);
        std::string object = scope.empty() ? name : scope + "." + name;
        // The wait key holds the constraint's name without the scope, because commit_table()
        // announces constraints by name alone. The retry applies the scope.
        describe_or_wait("CONSTRAINT", "constraint", wait_key("constraint", name_key(name)), object, a.number(3) != 0,
                         [this, scope, name, text] { return describe_constraint(scope, name, text); });
    }

    // -- Events ----------------------------------------------------------

    void table_altered(const ZebTableEvent& event) {
        // Read during the event and held as a value, so that the alteration can be applied later,
        // when the statement it came from has passed.
        TableStatement alteration = read_table_statement(zeb_table_facts());
        QualifiedName name{event.creator ? event.creator : "", event.name ? event.name : ""};
        std::string key = object_key(name);
        Unresolved missing = report("alteration", "ALTER TABLE " + display_name(name),
                                    "table " + display_name(name) + " is not in the catalogue");
        if (Table* table = tables.find(key)) {
            alter(*table, alteration, missing, true);
            // The position is worked out from the address. That holds here because alter() changes
            // the table but adds none to the list and removes none.
            stamp(Stamp::repaired, List::tables, static_cast<size_t>(table - catalog.tables.data()));
            return;
        }
        // The table is looked up again by key when the retry runs; a pointer taken now could not
        // be kept while the list grows.
        wait_for(wait_key("table", key), missing, [this, key, alteration](const Waiting& w) {
            Table* table = tables.find(key);
            if (!table) return false;
            alter(*table, alteration, w.report, false);
            // The end of the altering statement has passed by now, so its outcome is taken from
            // the wait, where apply() stored it.
            if (w.origin.repaired) table->origin.repaired = true;
            return true;
        });
    }

    // problem: the report of what the alteration cannot do; here: it is
    // the statement under way.
    void alter(Table& table, const TableStatement& alteration, Unresolved problem, bool here);

    void object_dropped(const ZebObjectEvent& event);
    void object_renamed(const ZebObjectEvent& event);
    void drop_table(const std::string& key);

    void distinct_type_defined(const ZebDistinctTypeEvent& event) {
        DistinctType type;
        type.name = {event.creator ? event.creator : "", event.name ? event.name : ""};
        // Only the bit data flag is turned into a column option, as the event has no other; the
        // empty last argument leaves the rest out.
        type.source_type = type_words(event.type, event.length, event.scale,
                                      event.for_bit_data ? COLUMN_FOR_BIT_DATA : 0, {});
        commit_distinct_type(std::move(type));
    }

    void finish();
};

// -- Alterations -------------------------------------------------------------

void CatalogBuilder::State::alter(Table& table, const TableStatement& alteration,
                                  Unresolved problem, bool here) {
    // Each failure builds its object from this saved text. Adding to problem.object itself would
    // string the failures together; this way each reads like "ALTER TABLE A.T ADD COLUMN C".
    const std::string base = problem.object;
    const auto fail = [&](const std::string& what, const std::string& reason) {
        problem.object = base + " " + what;
        problem.reason = reason;
        // For the statement under way the line is still open and a stamp must fill it in. A
        // delayed alteration carries its line in problem already.
        if (here)
            unresolved_here(problem);
        else
            unresolved(problem);
    };
    // Searched afresh for each change, since adding or erasing a column makes earlier iterators
    // invalid.
    const auto column_at = [&](const std::string& name) {
        return std::find_if(table.columns.begin(), table.columns.end(),
                            [&](const Column& c) { return same_name(c.name, name); });
    };
    const Table& changes = alteration.table;
    // The two lists run in parallel: changes[i] says what happens to columns[i]. The loop ends
    // with the shorter one. Each change sees the result of those before it, so a column can be
    // dropped and then added again in one alteration.
    for (size_t i = 0; i < changes.columns.size() && i < alteration.changes.size(); ++i) {
        const Column& column = changes.columns[i];
        const ColumnChange& change = alteration.changes[i];
        const std::string& name = column.name;
        auto at = column_at(name);
        switch (change.what) {
        case ColumnChange::added:
            if (at != table.columns.end())
                fail("ADD COLUMN " + name, "the table has a column " + name);
            else
                table.columns.push_back(column);
            break;
        case ColumnChange::altered:
            if (at == table.columns.end()) {
                fail("ALTER COLUMN " + name, "the table has no column " + name);
                break;
            }
            // Just the parts that were altered are copied, so changing a type keeps the default
            // and the reverse.
            if (change.type) at->type = column.type;
            if (change.default_) at->default_ = column.default_;
            break;
        case ColumnChange::dropped:
            if (at == table.columns.end())
                fail("DROP COLUMN " + name, "the table has no column " + name);
            else
                table.columns.erase(at);
            break;
        case ColumnChange::named:
        case ColumnChange::none: break;
        }
    }
    // Two missing names do not count as equal; otherwise a drop without a name would remove every
    // unnamed constraint.
    const auto named = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
        return a && b && same_name(*a, *b);
    };
    // Drops come before additions, so one statement can drop the primary key and add a new one
    // without being told that the table has one.
    for (const ConstraintDrop& drop : alteration.drops) {
        const std::optional<std::string>& name = drop.name;
        // DROP CONSTRAINT does not say the kind, so it tries the primary key and all three lists.
        bool any = drop.kind == ConstraintKind::any;
        size_t removed = 0;
        // A primary key can be dropped without giving a name; the next test covers the drop by
        // name.
        if (drop.kind == ConstraintKind::primary_key && !name && table.primary_key) {
            table.primary_key.reset();
            ++removed;
        }
        if ((any || drop.kind == ConstraintKind::primary_key) && table.primary_key &&
            named(table.primary_key->name, name)) {
            table.primary_key.reset();
            ++removed;
        }
        const auto erase_named = [&](auto& list) {
            size_t before = list.size();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& x) { return named(x.name, name); }),
                       list.end());
            removed += before - list.size();
        };
        if (any || drop.kind == ConstraintKind::unique) erase_named(table.unique_keys);
        if (any || drop.kind == ConstraintKind::foreign_key) erase_named(table.foreign_keys);
        if (any || drop.kind == ConstraintKind::check) erase_named(table.checks);
        // Nothing matched in any list that was tried, so the drop is reported and the rest of the
        // alteration goes on.
        if (removed == 0) {
            // Indexed by the value of drop.kind, so the words must stand in the order of
            // ConstraintKind; a new kind needs its word at the same place.
            static const char* const words[] = {"CONSTRAINT", "PRIMARY KEY", "UNIQUE", "FOREIGN KEY",
                                                "CHECK"};
            std::string what = std::string("DROP ") + words[static_cast<int>(drop.kind)];
            if (name) what += " " + *name;
            fail(what, name ? "the table has no constraint " + *name : "the table has no primary key");
        }
    }
    std::vector<std::string> added_names;
    if (changes.primary_key) {
        // The existing key is kept and the new one reported, as a table holds at most one.
        if (table.primary_key)
            fail("ADD PRIMARY KEY " + column_list(changes.primary_key->columns), "the table has a primary key");
        else
            table.primary_key = changes.primary_key;
        if (changes.primary_key->name) added_names.push_back(*changes.primary_key->name);
    }
    for (const Key& key : changes.unique_keys) {
        table.unique_keys.push_back(key);
        if (key.name) added_names.push_back(*key.name);
    }
    for (ForeignKey fk : changes.foreign_keys) {
        // In a delayed alteration the line is known and set for good. For the statement under way
        // it is 0, which the foreign_keys stamp below recognizes and replaces.
        fk.origin = Origin{problem.file, problem.line, false};
        if (fk.name) added_names.push_back(*fk.name);
        table.foreign_keys.push_back(std::move(fk));
    }
    if (here && !changes.foreign_keys.empty())
        stamp(Stamp::foreign_keys, List::tables, static_cast<size_t>(&table - catalog.tables.data()));
    for (const Check& check : changes.checks) {
        table.checks.push_back(check);
        if (check.name) added_names.push_back(*check.name);
    }
    // Waits until all the constraints are in the table, because the comments waiting for them
    // search the tables of the catalogue.
    for (const std::string& name : added_names) arrived("constraint", name_key(name));
    // A table option of the alteration replaces the table's option of the
    // same kind: all its words but the last (AUDIT, DATA CAPTURE).
    const auto kind_of = [](const std::string& option) { return option.substr(0, option.rfind(' ')); };
    for (const std::string& option : alteration.table.options) {
        // "AUDIT ALL" and "AUDIT NONE" share the kind AUDIT, so the new one takes the place of the
        // old. An option of a single word has no blank to cut at and is its own kind, so it is not
        // added twice.
        auto same_kind = std::find_if(table.options.begin(), table.options.end(),
                                      [&](const std::string& o) { return kind_of(o) == kind_of(option); });
        if (same_kind != table.options.end())
            *same_kind = option;
        else
            table.options.push_back(option);
    }
}

// -- Drops and renames -------------------------------------------------------

void CatalogBuilder::State::drop_table(const std::string& key) {
    Table* table = tables.find(key);
    if (!table) {
        abandon(wait_key("table", key));
        return;
    }
    // A copy is needed: the table is erased on the next line, while its name is still compared
    // with indexes and foreign keys after that.
    QualifiedName name = table->name;
    tables.erase_if([&](const Table& t) { return object_key(t.name) == key; });
    // Its indexes go with it, and so do the foreign keys that refer to it.
    indexes.erase_if([&](const Index& ix) { return same_object(ix.table, name); });
    for (Table& t : catalog.tables)
        t.foreign_keys.erase(std::remove_if(t.foreign_keys.begin(), t.foreign_keys.end(),
                                            [&](const ForeignKey& f) { return same_object(f.parent, name); }),
                             t.foreign_keys.end());
}

void CatalogBuilder::State::object_dropped(const ZebObjectEvent& event) {
    // Null parts of the event become empty strings, since a std::string cannot be built from a
    // null pointer.
    QualifiedName name{event.qualifier ? event.qualifier : "", event.name ? event.name : ""};
    std::string key = object_key(name);
    // Must come before the removals below, while stamps and pointers can still be discarded as a
    // group. It runs for each drop, even one that finds nothing.
    forget_positions();
    switch (event.kind) {
    case ZEB_OBJECT_TABLE: drop_table(key); break;
    case ZEB_OBJECT_VIEW:
        views.erase_if([&](const View& v) { return object_key(v.name) == key; });
        break;
    case ZEB_OBJECT_INDEX:
        indexes.erase_if([&](const Index& ix) { return object_key(ix.name) == key; });
        break;
    case ZEB_OBJECT_ALIAS:
        aliases.erase_if([&](const AlternativeName& a) { return object_key(a.name) == key; });
        break;
    case ZEB_OBJECT_SYNONYM:
        synonyms.erase_if([&](const AlternativeName& a) { return object_key(a.name) == key; });
        break;
    case ZEB_OBJECT_DISTINCT_TYPE:
        distinct_types.erase_if([&](const DistinctType& d) { return object_key(d.name) == key; });
        break;
    case ZEB_OBJECT_TABLESPACE: {
        // Its tables go with it. The event's qualifier is the database.
        std::vector<std::string> doomed;
        for (const Table& t : catalog.tables)
            if (t.tablespace && same_name(*t.tablespace, name.name) &&
                (name.qualifier.empty() || (t.database && same_name(*t.database, name.qualifier))))
                doomed.push_back(object_key(t.name));
        for (const std::string& t : doomed) drop_table(t);
        tablespaces.erase_if([&](const Tablespace& ts) {
            // Without a database in the event, table spaces of this name go in all databases. With
            // one, a table space that has no database does not match.
            return same_name(ts.name, name.name) &&
                   (name.qualifier.empty() || same_name(ts.database.value_or(""), name.qualifier));
        });
        break;
    }
    case ZEB_OBJECT_DATABASE: {
        // Its table spaces and tables go with it.
        std::vector<std::string> doomed;
        // Tables are found by the database they state themselves; one that states none is not
        // taken along.
        for (const Table& t : catalog.tables)
            if (t.database && same_name(*t.database, name.name)) doomed.push_back(object_key(t.name));
        for (const std::string& t : doomed) drop_table(t);
        tablespaces.erase_if([&](const Tablespace& ts) {
            return ts.database && same_name(*ts.database, name.name);
        });
        databases.erase_if([&](const Database& db) { return same_name(db.name, name.name); });
        break;
    }
    case ZEB_OBJECT_STOGROUP:
        stogroups.erase_if([&](const Stogroup& sg) { return same_name(sg.name, name.name); });
        break;
    default: break;
    }
}

void CatalogBuilder::State::object_renamed(const ZebObjectEvent& event) {
    QualifiedName from{event.qualifier ? event.qualifier : "", event.name ? event.name : ""};
    // The new name is unqualified: the object keeps its qualifier.
    QualifiedName to{from.qualifier, event.new_name ? event.new_name : ""};
    // An event without a new name changes nothing, as an object with an empty name could not be
    // found again.
    if (to.name.empty()) return;
    if (event.kind == ZEB_OBJECT_TABLE) {
        Table* table = tables.find(object_key(from));
        if (!table) return;
        to.qualifier = table->name.qualifier;
        // The old name is saved in its stored form before it is overwritten; the loops below need
        // it to find what refers to the table.
        from = table->name;
        table->name = to;
        // The map still holds the old key. It must be rebuilt before arrived(), whose retries look
        // for the table under its new name.
        tables.rebuild();
        // Indexes are keyed by their own name, so changing the table they refer to needs no
        // rebuild of their registry.
        for (Index& ix : catalog.indexes)
            if (same_object(ix.table, from)) ix.table = to;
        for (Table& t : catalog.tables)
            for (ForeignKey& f : t.foreign_keys)
                if (same_object(f.parent, from)) f.parent = to;
        // A comment or alteration that was waiting for the new name finds its table now.
        arrived("table", object_key(to));
    } else if (event.kind == ZEB_OBJECT_INDEX) {
        Index* ix = indexes.find(object_key(from));
        if (!ix) return;
        ix->name.name = to.name;
        indexes.rebuild();
        arrived("index", object_key(ix->name));
    }
}

// -- The end -----------------------------------------------------------------

void CatalogBuilder::State::finish() {
    // What still waits never found its object.
    std::vector<Waiting> left;
    // The map yields its keys in no useful order, so the waits are collected and sorted by
    // sequence, back into the order of their statements.
    for (auto& entry : waiting)
        for (Waiting& w : entry.second) left.push_back(std::move(w));
    waiting.clear();
    std::sort(left.begin(), left.end(),
              [](const Waiting& a, const Waiting& b) { return a.sequence < b.sequence; });
    for (Waiting& w : left) unresolved(w.report);

    for (Table& table : catalog.tables)
        for (ForeignKey& fk : table.foreign_keys) {
            // References are resolved only here, after the last file, since a foreign key may name
            // a table that is defined later.
            const Table* parent = tables.find(object_key(fk.parent));
            if (!parent) {
                std::string object = "FOREIGN KEY";
                if (fk.name) object += " " + *fk.name;
                object += " " + column_list(fk.columns) + " of " + display_name(table.name);
                // The foreign key is reported with its own line and stays in its table, with the
                // parent's name as written.
                unresolved(Unresolved{"foreign key", object,
                                      "table " + display_name(fk.parent) + " is not in the catalogue",
                                      fk.origin.file, fk.origin.line});
                continue;
            }
            // A reference names its table as the table was defined, so that
            // readers of the catalogue can compare names as they are.
            fk.parent = parent->name;
            // A reference without columns means the parent's primary key, so its columns are
            // filled in. If the parent has none, the list stays empty.
            if (fk.parent_columns.empty() && parent->primary_key)
                fk.parent_columns = parent->primary_key->columns;
        }
    for (Index& ix : catalog.indexes) {
        // Like foreign keys, indexes take over the spelling of the table's definition. One whose
        // table is absent stays in the catalogue and is reported as well.
        if (const Table* table = tables.find(object_key(ix.table))) {
            ix.table = table->name;
            continue;
        }
        unresolved(Unresolved{"index", "INDEX " + display_name(ix.name),
                              "table " + display_name(ix.table) + " is not in the catalogue",
                              ix.origin.file, ix.origin.line});
    }

    // In source order: by file, then by line.
    std::unordered_map<std::string, size_t> file_order;
    // emplace() keeps the first entry, so a file that was read twice sorts at its first place.
    for (size_t i = 0; i < catalog.sources.size(); ++i) file_order.emplace(catalog.sources[i].file, i);
    // The stable sort keeps reports of one file and line in the order they were made. A file that
    // is not among the sources counts as position 0.
    std::stable_sort(catalog.unresolved.begin(), catalog.unresolved.end(),
                     [&](const Unresolved& a, const Unresolved& b) {
                         size_t fa = file_order[a.file], fb = file_order[b.file];
                         return fa != fb ? fa < fb : a.line < b.line;
                     });
}

// -- Dispatch ----------------------------------------------------------------

void CatalogBuilder::State::call(const char* name, const Args& a) {
    using Handler = void (*)(State&, const Args&);
    // Built at the first call and shared from then on. The entries capture nothing, so they
    // convert to plain function pointers and reach the builder through the State argument.
    static const std::unordered_map<std::string_view, Handler> handlers = {
        {"PopSG_Create", [](State& s, const Args& a) { s.stogroup_create(a); }},
        {"PopSG_LinkVolume", [](State& s, const Args& a) { s.stogroup_volume(a); }},
        {"PopSG_LinkVCAT", [](State& s, const Args& a) { s.stogroup_vcat(a); }},
        {"PopDB_Create", [](State& s, const Args& a) { s.database_create(a); }},
        {"PopDB_LinkStogroup",
         [](State& s, const Args& a) { if (s.database) s.database->stogroup = a.text(0); }},
        {"PopDB_LinkBufpool",
         [](State& s, const Args& a) { if (s.database) s.database->bufferpool = a.text(0); }},
        {"PopDB_SetROShare",
         [](State& s, const Args& a) {
             s.database_option(a.number(0) == ROSHARE_OWNER ? "ROSHARE OWNER" : "ROSHARE READ");
         }},
        {"PopDB_SetWorkFile",
         [](State& s, const Args& a) {
             // An empty name gives "AS WORKFILE"; the name M1 gives "AS WORKFILE FOR M1".
             s.database_option(a.text(0).empty() ? "AS WORKFILE" : "AS WORKFILE FOR " + a.text(0));
         }},
        {"PopDB_SetCCSID",
         [](State& s, const Args& a) { s.database_option("CCSID " + ccsid_word(a.number(0))); }},

        {"PopTS_SetType", [](State& s, const Args& a) { s.tablespace_type_set(a); }},
        {"PopTS_SetName", [](State& s, const Args& a) { s.tablespace_name(a); }},
        {"PopTS_LinkDB",
         [](State& s, const Args& a) { if (s.tablespace) s.tablespace->database = a.text(0); }},
        {"PopTS_SetBlock", [](State& s, const Args&) { s.tablespace_block(); }},
        {"PopTS_LinkPartition", [](State& s, const Args& a) { s.tablespace_partition(a); }},
        {"PopTSPart_SetCompressFlag",
         [](State& s, const Args& a) { s.partition_compress = a.number(0) != 0; }},
        {"PopTS_SetNumparts",
         [](State& s, const Args& a) { s.tablespace_option("NUMPARTS " + std::to_string(a.number(0))); }},
        {"PopTS_SetSegsize",
         [](State& s, const Args& a) { s.tablespace_option("SEGSIZE " + std::to_string(a.number(0))); }},
        {"PopTS_SetMaxRows",
         [](State& s, const Args& a) { s.tablespace_option("MAXROWS " + std::to_string(a.number(0))); }},
        {"PopTS_SetLocksize",
         [](State& s, const Args& a) {
             static const char* const words[] = {nullptr, "ANY", "PAGE", "ROW", "TABLESPACE", "TABLE"};
             long long size = a.number(0);
             // The range test keeps the index inside the table and passes over its empty entry 0;
             // other numbers add no option.
             if (size >= 1 && size <= 5) s.tablespace_option(std::string("LOCKSIZE ") + words[size]);
         }},
        {"PopTS_SetLockmax",
         [](State& s, const Args& a) {
             // The first argument says whether the system's limit applies; only when it does not
             // is the second one used as the number.
             s.tablespace_option(a.number(0) == LOCKMAX_SYSTEM
                                     ? std::string("LOCKMAX SYSTEM")
                                     : "LOCKMAX " + std::to_string(a.number(1)));
         }},
        {"PopTS_LinkBufpool",
         [](State& s, const Args& a) { s.tablespace_option("BUFFERPOOL " + a.text(0)); }},
        {"PopTS_SetCloseFlag",
         [](State& s, const Args& a) { s.tablespace_option("CLOSE " + yes_no(a.number(0))); }},
        {"PopTS_SetCompressFlag",
         [](State& s, const Args& a) { s.tablespace_option("COMPRESS " + yes_no(a.number(0))); }},
        {"PopTS_SetLockpartFlag",
         [](State& s, const Args& a) { s.tablespace_option("LOCKPART " + yes_no(a.number(0))); }},
        {"PopTS_SetCCSID",
         [](State& s, const Args& a) { s.tablespace_option("CCSID " + ccsid_word(a.number(0))); }},
        {"PopTS_SetManager",
         [](State& s, const Args& a) {
             s.tablespace_option(a.number(0) == TS_MANAGED_SYSTEM ? "MANAGED BY SYSTEM"
                                                                  : "MANAGED BY DATABASE");
         }},
        {"PopTS_Create", [](State& s, const Args&) { s.tablespace_create(); }},

        {"PopBlock_SetName",
         [](State& s, const Args& a) {
             // Name and kind come in one call, so the clause is stored as finished text and
             // words() needs no case for it.
             s.block.using_clause = (a.number(1) == BLOCK_NAME_STOGROUP ? "USING STOGROUP "
                                                                         : "USING VCAT ") + a.text(0);
         }},
        {"PopBlock_SetPriqty", [](State& s, const Args& a) { s.block.priqty = a.number(0); }},
        {"PopBlock_SetSecqty", [](State& s, const Args& a) { s.block.secqty = a.number(0); }},
        {"PopBlock_SetFreepage", [](State& s, const Args& a) { s.block.freepage = a.number(0); }},
        {"PopBlock_SetPctfree", [](State& s, const Args& a) { s.block.pctfree = a.number(0); }},
        {"PopBlock_SetEraseFlag", [](State& s, const Args& a) { s.block.erase = a.number(0) != 0; }},
        {"PopBlock_SetGBPcache",
         [](State& s, const Args& a) {
             s.block.gbpcache = a.number(0) == GBPCACHE_ALL ? "ALL" : "CHANGED";
         }},

        {"PopIndex_SetIndexType", [](State& s, const Args& a) { s.index_type = a.text(0); }},
        {"PopIndex_Create", [](State& s, const Args&) { s.index_create(); }},
        {"PopIndex_SetUnique", [](State& s, const Args&) { if (s.index) s.index->unique = true; }},
        {"PopIndex_SetWhereNotNull",
         [](State& s, const Args& a) { if (s.index) s.index->where_not_null = a.number(0) != 0; }},
        {"PopIndex_SetName", [](State& s, const Args& a) { s.index_name(a); }},
        {"PopIndex_LinkTable", [](State& s, const Args& a) { s.index_table(a); }},
        {"PopIndex_LinkColumn", [](State& s, const Args& a) { s.index_column(a); }},
        {"PopIndex_SetBlock", [](State& s, const Args&) { s.index_block(); }},
        {"PopIndexPart_SetValue",
         [](State& s, const Args& a) {
             // String limits are made into SQL literals here and others are taken as written,
             // since column_list() only joins the values with commas.
             s.partition_values.push_back(a.number(1) == LIMIT_VALUE_STRING ? sql_string(a.text(0)) : a.text(0));
         }},
        {"PopIndex_LinkPartition", [](State& s, const Args& a) { s.index_partition(a); }},
        {"PopIndex_SetClusterFlag", [](State& s, const Args&) { if (s.index) s.index->cluster = true; }},
        {"PopIndex_SetSubpages",
         [](State& s, const Args& a) { s.index_option("SUBPAGES " + std::to_string(a.number(0))); }},
        {"PopIndex_LinkBufpool", [](State& s, const Args& a) { s.index_option("BUFFERPOOL " + a.text(0)); }},
        {"PopIndex_SetCloseFlag",
         [](State& s, const Args& a) { s.index_option("CLOSE " + yes_no(a.number(0))); }},
        {"PopIndex_SetDeferFlag",
         [](State& s, const Args& a) { s.index_option("DEFER " + yes_no(a.number(0))); }},
        {"PopIndex_SetPieceType",
         [](State& s, const Args& a) { s.piece_unit = static_cast<char>(a.number(0)); }},
        {"PopIndex_SetPiecesize",
         [](State& s, const Args& a) {
             // The unit came with an earlier call. With 64 and the unit M the option is "PIECESIZE
             // 64 M"; the unit is then cleared so that it does not pass to another index.
             std::string size = "PIECESIZE " + std::to_string(a.number(0));
             if (s.piece_unit) size += std::string(" ") + *s.piece_unit;
             s.index_option(size);
             s.piece_unit.reset();
         }},
        {"PopIndex_SetInfo", [](State& s, const Args&) { s.index_info(); }},

        {"CreateView", [](State& s, const Args&) { s.view_create(); }},
        {"AddViewName",
         [](State& s, const Args& a) {
             // The first name is kept, so a later one in the statement does not rename the view.
             if (s.view && s.view->name.name.empty()) s.view->name = {a.text(0), a.text(1)};
         }},
        {"AddViewColName",
         [](State& s, const Args& a) { if (s.view) s.view->columns.push_back(a.text(0)); }},
        {"CopySelectForView", [](State& s, const Args& a) { s.view_query(a); }},
        {"SetViewChkOpt", [](State& s, const Args& a) { s.view_check_option(a); }},

        {"CreateAltName", [](State& s, const Args& a) { s.alternative_create(a); }},
        {"LinkAltNameToTable", [](State& s, const Args& a) { s.alternative_table(a); }},
        {"SetAliasFlag", [](State& s, const Args& a) { s.alternative_close(a); }},

        {"resetCLRelDef", [](State& s, const Args&) { s.alternative.reset(); }},
        {"setTableCL", [](State& s, const Args& a) { s.table_description(a); }},
        {"setColumnCL", [](State& s, const Args& a) { s.column_description(a); }},
        {"setIndexCL", [](State& s, const Args& a) { s.index_description(a); }},
        {"setAliasCL", [](State& s, const Args& a) { s.alias_description(a); }},
        {"setDistinctCL", [](State& s, const Args& a) { s.distinct_description(a); }},
        {"setTablespaceCL", [](State& s, const Args& a) { s.tablespace_description(a); }},
        {"setConstraintCL", [](State& s, const Args& a) { s.constraint_description(a); }},

        {"initRDBTable", [](State& s, const Args&) { s.table_create(); }},
    };
    // The library reports more calls than a catalogue may need; a name without an entry is
    // ignored, so a new handler takes effect just by being entered in the table.
    auto handler = handlers.find(name);
    if (handler != handlers.end()) handler->second(*this, a);
}

// -- Wiring ------------------------------------------------------------------

namespace {

// One for the whole process, because the observer and the host events are registered globally and
// not per builder.
CatalogBuilder::State* attached = nullptr;

// The context is the State that attach() registered. The arguments are wrapped without being
// copied, so the handler must finish with them before it returns.
void on_call(const char* name, const ZebCallArg* args, int count, void* context) {
    static_cast<CatalogBuilder::State*>(context)->call(name, Args(args, count));
}

void on_statement_end(void* context, const ZebStatementEvent* event) {
    // The line is the statement's first. Any outcome other than clean counts as repaired.
    static_cast<CatalogBuilder::State*>(context)->end_statement(
        event->first_line, event->outcome != ZEB_STATEMENT_CLEAN);
}
void on_table_altered(void* context, const ZebTableEvent* event) {
    static_cast<CatalogBuilder::State*>(context)->table_altered(*event);
}
void on_object_dropped(void* context, const ZebObjectEvent* event) {
    static_cast<CatalogBuilder::State*>(context)->object_dropped(*event);
}
void on_object_renamed(void* context, const ZebObjectEvent* event) {
    static_cast<CatalogBuilder::State*>(context)->object_renamed(*event);
}
void on_distinct_type(void* context, const ZebDistinctTypeEvent* event) {
    static_cast<CatalogBuilder::State*>(context)->distinct_type_defined(*event);
}

}  // namespace

CatalogBuilder::CatalogBuilder(Catalog& catalog) : state_(new State(catalog)) {}

// Detaches first, so that the library does not keep callbacks whose context is about to be freed.
CatalogBuilder::~CatalogBuilder() { detach(); }

void CatalogBuilder::attach() {
    // Attaching the same builder again does nothing; a second builder stops the program, because
    // both would want the one registration.
    if (attached == state_.get()) return;
    if (attached != nullptr) abort();  // one builder at a time
    attached = state_.get();
    ZebHostEvents events;
    // Zeroing leaves the callbacks that are not set below as null.
    memset(&events, 0, sizeof events);
    events.size = sizeof events;
    events.context = state_.get();
    events.statement_end = on_statement_end;
    events.table_altered = on_table_altered;
    events.object_dropped = on_object_dropped;
    events.object_renamed = on_object_renamed;
    events.distinct_type_defined = on_distinct_type;
    // If the registration is refused, the observed calls still build the catalogue. table_create()
    // then reads the distinct types from the workspace, and with no statement ends what is open is
    // closed by end_file().
    state_->events = zeb_set_host_events(&events) == 0;
    zebhost_set_call_observer(on_call, state_.get());
}

void CatalogBuilder::detach() {
    // A builder that is not the attached one must not remove the registration of another.
    if (attached != state_.get()) return;
    zebhost_set_call_observer(nullptr, nullptr);
    // Withdrawn only if this builder's registration was accepted.
    if (state_->events) zeb_set_host_events(nullptr);
    state_->events = false;
    attached = nullptr;
}

void CatalogBuilder::begin_file(const std::string& file) {
    // The name goes into the origin of everything this file defines. Objects and waits of earlier
    // files remain, so a comment in one file can find its table in the next.
    state_->file = file;
    state_->forget_open_statement();
}

void CatalogBuilder::end_file(int severity) {
    // What the last statement left open ends with the file.
    state_->end_statement(0, false);
    state_->catalog.sources.push_back(Source{state_->file, severity});
}

int CatalogBuilder::run(const std::string& file) {
    // The builder must be attached before this, as run() does not do it and would otherwise record
    // the source but none of its objects.
    begin_file(file);
    std::string name = file;  // fn is not const
    fn = &name[0];
    // entry() sets these flags but does not clear them, and throws if either is set. Without the
    // reset, one file with errors would make each later file end with the same severity.
    errfnd = wngfnd = 0;
    int severity = 0;
    try {
        entry();
    } catch (const ParserException& failure) {
        // Runs that end with mere warnings come here too, as entry() reports each result other
        // than success by throwing. The clean-up closes the streams and releases what the run
        // left, so the next file can start.
        severity = failure.severity;
        cleanup_parser();
    }
    end_file(severity);
    return severity;
}

// To be called once, after the last file: it lists the waits as unresolved, resolves references
// across files and sorts the reports.
void CatalogBuilder::finish() { state_->finish(); }

}  // namespace catalog
