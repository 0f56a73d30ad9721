// The catalogue: the schema that a run of the library defines, built the way
// any host can build it, from the population calls (seen through the
// recorder's call observer), the workspace read inside initRDBTable, and the
// host events of zebparse/events.h. Nothing else of the library is used, so
// this is also the reference for a host's own catalogue.
//
// Use: a CatalogBuilder registers itself with attach(); then, per source
// file, run() (or begin_file(), entry() and cleanup_parser() after a throw,
// end_file()); after the last file finish(). The Catalog then holds every
// object in definition order, alterations, drops and renames applied, and
// under `unresolved` what could not be placed.
//
// Texts are bytes as the library passed them (not necessarily UTF-8).
#ifndef ZEBPARSE_CATALOG_H
#define ZEBPARSE_CATALOG_H

#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace catalog {

struct QualifiedName {
    std::string qualifier;  // "" when none was written
    std::string name;
};

bool operator==(const QualifiedName& a, const QualifiedName& b);
std::string display_name(const QualifiedName& name);  // "Q.N", or "N" without a qualifier

// Names compare as SQL compares them: an ordinary identifier in any case,
// a delimited one ("...") as written between its quotes, so that "EMP" and
// emp name the same table.
bool same_name(const std::string& a, const std::string& b);
bool same_object(const QualifiedName& a, const QualifiedName& b);

// Where an object was defined: the file and the first line of its statement
// (0 when the library gave no statement events), and whether that statement
// or one that altered the object was repaired by the error recovery.
struct Origin {
    std::string file;
    unsigned line = 0;
    bool repaired = false;
};

// COMMENT ON and LABEL ON texts of an object.
struct Descriptions {
    std::optional<std::string> comment;
    std::optional<std::string> label;
};

struct Column {
    std::string name;
    std::string type;                     // in SQL words: DECIMAL(7,2), VARCHAR(40) FOR BIT DATA
    bool nullable = true;
    std::optional<std::string> default_;  // as written; "" for the type's own default
                                          // (WITH DEFAULT without a value)
    std::vector<std::string> options;     // FIELDPROC, NOT LOGGED, COMPACT
    Descriptions descriptions;
};

struct Key {
    std::optional<std::string> name;
    std::vector<std::string> columns;
    std::optional<std::string> comment;
};

struct ForeignKey {
    std::optional<std::string> name;
    std::vector<std::string> columns;
    QualifiedName parent;
    std::vector<std::string> parent_columns;  // as written; empty: the parent's primary key
    std::optional<std::string> on_delete;     // CASCADE, SET NULL, ... as written
    std::optional<std::string> on_update;
    std::optional<std::string> comment;
    Origin origin;                            // the statement that defined it
};

struct Check {
    std::optional<std::string> name;
    std::string condition;
    std::optional<std::string> comment;
};

struct Table {
    QualifiedName name;
    std::vector<Column> columns;
    std::optional<Key> primary_key;
    std::vector<Key> unique_keys;
    std::vector<ForeignKey> foreign_keys;
    std::vector<Check> checks;
    std::optional<std::string> database;
    std::optional<std::string> tablespace;
    std::vector<std::string> options;  // AUDIT, DATA CAPTURE, EDITPROC, ... as SQL clauses
    Descriptions descriptions;
    Origin origin;
};

struct IndexColumn {
    std::string name;
    std::optional<std::string> order;  // ASC, DESC, or none written
};

struct Index {
    QualifiedName name;
    QualifiedName table;
    std::vector<IndexColumn> columns;
    bool unique = false;
    bool where_not_null = false;
    bool cluster = false;
    std::vector<std::string> options;  // TYPE, storage, partitions, BUFFERPOOL, ... as SQL clauses
    std::optional<std::string> comment;
    Origin origin;
};

struct View {
    QualifiedName name;
    std::vector<std::string> columns;
    std::string query;
    std::optional<std::string> check_option;  // LOCAL or CASCADED
    Descriptions descriptions;
    // COMMENT ON and LABEL ON of its columns, which a view without a column
    // list does not name otherwise.
    std::vector<std::pair<std::string, Descriptions>> column_descriptions;
    Origin origin;
};

// An alias or a synonym.
struct AlternativeName {
    QualifiedName name;
    QualifiedName table;
    Descriptions descriptions;
    Origin origin;
};

struct DistinctType {
    QualifiedName name;
    std::string source_type;  // in SQL words
    std::optional<std::string> comment;
    Origin origin;
};

struct Tablespace {
    std::optional<std::string> database;
    std::string name;
    std::optional<std::string> type;   // LARGE, LONG, TEMPORARY, REGULAR as written
    std::vector<std::string> options;  // storage, partitions, LOCKSIZE, ... as SQL clauses
    std::optional<std::string> comment;
    Origin origin;
};

struct Database {
    std::string name;
    std::optional<std::string> stogroup;
    std::optional<std::string> bufferpool;
    std::vector<std::string> options;
    Origin origin;
};

struct Stogroup {
    std::string name;
    std::vector<std::string> volumes;
    std::optional<std::string> vcat;
    Origin origin;
};

// Something the catalogue could not place: a foreign key whose parent, an
// index or alteration whose table, a comment whose object never appeared,
// or an alteration naming what its table does not have.
struct Unresolved {
    std::string kind;    // "foreign key", "index", "alteration", "comment", "label"
    std::string object;  // what could not be placed, in SQL words
    std::string reason;  // what is missing
    std::string file;
    unsigned line = 0;
};

// One run: the file as given and its outcome (the ParserException severity).
struct Source {
    std::string file;
    int severity = 0;
};

struct Catalog {
    std::vector<Source> sources;
    std::vector<Table> tables;
    std::vector<Index> indexes;
    std::vector<View> views;
    std::vector<AlternativeName> aliases;
    std::vector<AlternativeName> synonyms;
    std::vector<DistinctType> distinct_types;
    std::vector<Tablespace> tablespaces;
    std::vector<Database> databases;
    std::vector<Stogroup> stogroups;
    std::vector<Unresolved> unresolved;
};

// Builds a Catalog from the runs it watches. One builder may be attached at
// a time: it takes the recorder's call observer and the library's events.
class CatalogBuilder {
public:
    explicit CatalogBuilder(Catalog& catalog);
    ~CatalogBuilder();
    CatalogBuilder(const CatalogBuilder&) = delete;
    CatalogBuilder& operator=(const CatalogBuilder&) = delete;

    // Takes the call observer and registers the events; detach() gives
    // both back.
    void attach();
    void detach();

    void begin_file(const std::string& file);
    // severity: the run's ParserException severity, 0 when entry() returned.
    void end_file(int severity);
    // One run of the library over file between the two, ended as a host
    // ends it (cleanup_parser() after a throw), with the sticky errfnd and
    // wngfnd cleared first so that its outcome is its own: the severity.
    int run(const std::string& file);
    // Applies what still waits where it now can and lists the rest as
    // unresolved. The catalogue is complete after this.
    void finish();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The type of a column or distinct type in SQL words, from the workspace's
// type code, length, scale and column flags (zebparse/workspace.h).
std::string type_words(int code, uint32_t length, uint32_t scale, uint32_t column_flags,
                       const QualifiedName& distinct_type);

// A text as an SQL string literal: in quotes, a quote inside doubled.
std::string sql_string(const std::string& text);

// The three forms. Each writes the whole catalogue to out.
void write_json(FILE* out, const Catalog& catalog);
void write_text(FILE* out, const Catalog& catalog);
void write_dot(FILE* out, const Catalog& catalog);

}  // namespace catalog

#endif
