// The dialects' descriptors and the selection of a run's dialect.
#include "tables/dialect.h"

#include "actions/current_actions.h"
#include "actions/dispatch.h"
#include "actions/events_internal.h"
#include "lexer/keywords.h"
#include "lexer/scanner.h"
#include "tables/tables.h"
#include "zebparse/zebparse.h"

namespace {

constexpr ZpDialect base_dialect() {
    ZpDialect d{};
    d.id = ZEB_DIALECT_BASE;
    d.tables = &zp_base_tables;
    d.keyword_terminal = zp_keyword_terminal;
    d.keyword_terminal_padded = zp_keyword_terminal_padded;
    d.actions = &zp_base_action_table;
    d.reactions = &zp_base_reactions;
    return d;
}

// The base language with the extension rules of parser/grammar_current.zg,
// the keywords of lexer/keywords_current.def, and the count of the
// statements accepted without a model effect.
constexpr ZpDialect current_dialect() {
    ZpDialect d{};
    d.id = ZEB_DIALECT_CURRENT;
    d.tables = &zp_current_tables;
    d.keyword_terminal = zp_current_keyword_terminal;
    d.keyword_terminal_padded = zp_current_keyword_terminal_padded;
    d.block_comments = true;
    d.glued_units = true;
    d.actions = &zp_current_action_table;
    d.reactions = &zp_current_reactions;
    d.statement_starts = true;
    d.print_statistics = zp_print_unmodelled;
    return d;
}

// By ZebDialect value.
constexpr ZpDialect kDialects[] = {base_dialect(), current_dialect()};

}  // namespace

// The base dialect's until a run selects one. The generated table sets are
// initialized before any code runs (their initializers are constants), so
// the copy of one is valid from the library's load on.
ZpDialect zp_dialect = kDialects[ZEB_DIALECT_BASE];
ZpTableSet zp_tables = *kDialects[ZEB_DIALECT_BASE].tables;

bool zp_select_dialect(int id) {
    if (id < 0 || id >= static_cast<int>(sizeof kDialects / sizeof kDialects[0])) return false;
    zp_dialect = kDialects[id];
    zp_tables = *zp_dialect.tables;
    zp_scanner_take_dialect();
    return true;
}
