// Actions of the current dialect's extension rules.
//
// Most extension rules need no action: they only add syntax around phrases
// whose base rules act as they always do. The rules listed here either
// replace a withdrawn base rule, and then perform that rule's action on the
// operands it would have had, or give a new form the call of the base clause
// it corresponds to, or count a statement accepted without a model effect.
#include "actions/current_actions.h"

#include "parser/tables.h"

namespace {

int unmodelled[ZP_UNMODELLED_KIND_COUNT];

const char* const kind_names[ZP_UNMODELLED_KIND_COUNT] = {
    "ALTER TABLE",    "ALTER TABLESPACE",        "ALTER INDEX",     "ALTER DATABASE",
    "ALTER STOGROUP", "ALTER SEQUENCE",          "CREATE AUXILIARY TABLE",
    "CREATE SEQUENCE", "DROP",                   "RENAME",          "GRANT",
    "REVOKE",         "SET",                     "COMMIT",          "ROLLBACK",
};

// The base rules' actions by rule number, from the base action lists.
ActionFn base_action(int rule) {
    static const struct Table {
        ActionFn by_rule[ZP_RULE_COUNT + 1] = {};
        Table() {
            add(zp_table_rule_actions, zp_table_rule_action_count);
            add(zp_key_rule_actions, zp_key_rule_action_count);
            add(zp_population_rule_actions, zp_population_rule_action_count);
        }
        void add(const RuleAction* actions, int count) {
            for (int i = 0; i < count; ++i) by_rule[actions[i].rule] = actions[i].perform;
        }
    } table;
    return rule > 0 && rule <= ZP_RULE_COUNT ? table.by_rule[rule] : nullptr;
}

// Performs base rule `rule`'s action with operand k taken from this rule's
// operand from[k - 1]: the extension rule stands for the base rule, with its
// phrases at other positions.
template <int rule, int... from>
void as_base(Token_* const* op) {
    Token_* operands[ZP_ANY_MAX_RULE_LENGTH + 1] = {nullptr, op[from]...};
    if (ActionFn perform = base_action(rule)) perform(operands);
}

// The same, with the operands where the base rule has them.
template <int rule>
void same_as_base(Token_* const* op) {
    if (ActionFn perform = base_action(rule)) perform(op);
}

template <ZpUnmodelledKind kind>
void count(Token_* const*) {
    ++unmodelled[kind];
}

}  // namespace

void zp_unmodelled_reset() {
    for (int& n : unmodelled) n = 0;
}

int zp_unmodelled_count(ZpUnmodelledKind kind) {
    return kind >= 0 && kind < ZP_UNMODELLED_KIND_COUNT ? unmodelled[kind] : 0;
}

const char* zp_unmodelled_kind_name(ZpUnmodelledKind kind) {
    return kind >= 0 && kind < ZP_UNMODELLED_KIND_COUNT ? kind_names[kind] : "";
}

void zp_print_unmodelled(FILE* out) {
    long total = 0;
    for (int n : unmodelled) total += n;
    fprintf(out, "Statements without a model effect: %ld", total);
    const char* separator = " (";
    for (int k = 0; k < ZP_UNMODELLED_KIND_COUNT; ++k) {
        if (unmodelled[k] == 0) continue;
        fprintf(out, "%s%s %d", separator, kind_names[k], unmodelled[k]);
        separator = ", ";
    }
    fprintf(out, "%s\n", total > 0 ? ")" : "");
}

// Rule actions. Operands are numbered from 1 as on the rule's right-hand side.
extern const CurrentRuleAction zp_current_rule_actions[] = {
    {1487, as_base<123>, "<exact_numeric_type> ::= BIGINT "},
    {1488, count<ZP_UNMODELLED_DROP>, "<product_specific_schema_manip_stmt> ::= <drop_storage_stmt> "},

    // Names that start with an unreserved keyword act as <name> (32, 33) and
    // reach the rules of the name's role as a base name does.
    {1492, same_as_base<32>, "<keyword_name> ::= <unreserved_keyword> "},
    {1493, same_as_base<33>, "<keyword_name> ::= <keyword_name> PERIOD <identifier> "},
    {1494, same_as_base<33>, "<keyword_name> ::= <keyword_name> PERIOD <unreserved_keyword> "},
    {1495, same_as_base<33>, "<name> ::= <name> PERIOD <unreserved_keyword> "},
    {1496, same_as_base<39>, "<table_name> ::= <keyword_name> "},
    {1497, same_as_base<42>, "<index_name> ::= <keyword_name> "},
    {1498, same_as_base<41>, "<view_name> ::= <keyword_name> "},
    {1501, same_as_base<705>, "<unique_col_name> ::= <unreserved_keyword> "},
    {1502, same_as_base<717>, "<ref_col_name> ::= <unreserved_keyword> "},
};

extern const int zp_current_rule_action_count =
    static_cast<int>(sizeof zp_current_rule_actions / sizeof zp_current_rule_actions[0]);
