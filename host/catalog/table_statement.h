// A CREATE TABLE or ALTER TABLE statement as read from the workspace (and
// the facts of zebparse/events.h when the library gives them), in the
// catalogue's terms. Shared by the builder and the workspace reader.
#ifndef ZEBPARSE_CATALOG_TABLE_STATEMENT_H
#define ZEBPARSE_CATALOG_TABLE_STATEMENT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "catalog.h"
#include "zebparse/events.h"

namespace catalog {

// What an ALTER TABLE does to one column (none for CREATE TABLE).
enum class ColumnChange { none, named, added, altered, dropped };

struct StatementColumn {
    Column column;
    ColumnChange change = ColumnChange::none;
    bool type_changed = false;     // altered: SET DATA TYPE
    bool default_changed = false;  // altered: SET DEFAULT, or DROP DEFAULT
};

enum class ConstraintKind { any, primary_key, unique, foreign_key, check };

struct StatementConstraint {
    ConstraintKind kind = ConstraintKind::any;
    Key key;                 // primary_key, unique
    ForeignKey foreign_key;  // foreign_key
    Check check;             // check
    bool dropped = false;    // ALTER TABLE ... DROP: only the kind and the name count
    std::optional<std::string> name() const;
};

struct TableStatement {
    Table table;  // name and options; columns, keys and constraints are below
    std::vector<StatementColumn> columns;
    std::vector<StatementConstraint> constraints;
    bool alteration = false;
};

// Reads the workspace that `anchor` holds (inside initRDBTable, or
// table_altered), with the facts when facts is not null.
TableStatement read_table_statement(const ZebTableFacts* facts);

// The distinct types of the workspace (those defined since the last
// CREATE TABLE), in definition order.
std::vector<DistinctType> read_workspace_distinct_types();

// Bytes of a text of the workspace; offset 0 (never set) gives nothing.
std::optional<std::string> workspace_text(uint32_t offset);

}  // namespace catalog

#endif
