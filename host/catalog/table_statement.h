// A CREATE TABLE or ALTER TABLE statement as read from the workspace (and
// the facts of zebparse/events.h when the library gives them), in the
// catalogue's terms. Shared by the builder and the workspace reader.
#ifndef ZEBPARSE_CATALOG_TABLE_STATEMENT_H
#define ZEBPARSE_CATALOG_TABLE_STATEMENT_H

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "catalog.h"
#include "zebparse/events.h"

namespace catalog {

// What an ALTER TABLE does to one column (nothing for CREATE TABLE).
struct ColumnChange {
    enum What { none, named, added, altered, dropped } what = none;
    bool type = false;      // altered: SET DATA TYPE
    bool default_ = false;  // altered: SET DEFAULT, or DROP DEFAULT
};

enum class ConstraintKind { any, primary_key, unique, foreign_key, check };

// ALTER TABLE ... DROP of a key or constraint: its kind and name (none for
// DROP PRIMARY KEY).
struct ConstraintDrop {
    ConstraintKind kind;
    std::optional<std::string> name;
};

struct TableStatement {
    // CREATE TABLE: the table. ALTER TABLE: the table's name and the
    // columns it names, and the keys and constraints it adds.
    Table table;
    std::vector<ColumnChange> changes;  // one per table.columns entry
    std::vector<ConstraintDrop> drops;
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
