// The generated parse tables: constants, display texts, the name table,
// the consistency of the packed rows, and parses through the tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tables/tables.h"
#include "zebparse/zebparse.h"

namespace {

// Names lie in one character array and are cut out by start and length, so no terminator is relied
// on.
std::string name_text(int index) {
    return std::string(zp_name_chars + zp_name_start[index], zp_name_length[index]);
}

std::string symbol_name(int symbol) { return name_text(zp_symbol_name_index[symbol]); }

// At a state's base the check array holds the negated state number: state 5 has -5 there. Only
// meaningful when v is a state's base, which is_state_base() establishes first.
int state_number(int base) { return -zp_check[base]; }

// The order of the tests matters: the range check comes before zp_check is read, and the sign and
// upper limit of the state number before it indexes zp_state_base. The last test goes back from
// number to base, so a slot that merely holds a negative value is not enough.
bool is_state_base(int v) {
    return v >= ZP_MIN_BASE && v < ZP_ACCEPT_ACTION && zp_check[v] < 0 && state_number(v) <= ZP_STATE_COUNT &&
           zp_state_base[state_number(v)] == v;
}

// One row lookup: the explicit entry when check confirms it, else the default.
int row_value(int base, int symbol) {
    // For a row at base 2000 and symbol 534, slot 2534 is read. If check holds 534 there, the
    // action in slot 2534 applies; otherwise the slot belongs to another row or none, and the
    // action at 2000 itself is the default.
    int i = base + symbol;
    return zp_check[i] == symbol ? zp_action[i] : zp_action[base];
}

// Unlike row_value(), the fallback belongs to the nonterminal, not to the row: a goto that is not
// stored explicitly is the same in whichever state it is asked for.
int goto_value(int base, int n) {
    int i = base + n;
    return zp_check[i] == n ? zp_action[i] : zp_default_goto[n];
}

// The nonterminals are exactly the rules' left-hand sides.
bool is_nonterminal(int symbol) {
    // Built on the first call and kept. Slots 1 to ZP_RULE_COUNT of zp_action hold the left-hand
    // side of each rule, below the first state row, and symbols count from 1, hence the extra
    // element.
    static std::vector<bool> lhs;
    if (lhs.empty()) {
        lhs.assign(ZP_SYMBOL_COUNT + 1, false);
        for (int r = 1; r <= ZP_RULE_COUNT; r++) lhs[zp_action[r]] = true;
    }
    return lhs[symbol];
}

// Reads a list that ends at a zero, so zero can never be an entry; a list whose first element is
// zero comes back empty.
std::vector<int> run(const int16_t* data, int start) {
    std::vector<int> out;
    for (int i = start; data[i]; i++) out.push_back(data[i]);
    return out;
}

TEST(TableConstants, FixedFigures) {
    EXPECT_EQ(ZP_RULE_COUNT, 1486);
    EXPECT_EQ(ZP_SYMBOL_COUNT, 1086);
    EXPECT_EQ(ZP_STATE_COUNT, 1277);
    EXPECT_EQ(ZP_MIN_BASE, 1487);
    // These relations fix how an action value is read: 1 to 1486 reduces by that rule, 1487 up to
    // below ZP_ACCEPT_ACTION is the base of the next state, then come accept and error. Above
    // error, up to ZP_SHIFT_REDUCE_MAX, the excess is a rule to shift and reduce by; anything
    // larger leads to a lookahead row.
    EXPECT_EQ(ZP_ERROR_ACTION, ZP_ACCEPT_ACTION + 1);
    EXPECT_EQ(ZP_SHIFT_REDUCE_MAX, ZP_ERROR_ACTION + ZP_RULE_COUNT);
    // The highest state base is below ZP_ACCEPT_ACTION, so base plus the highest symbol still
    // falls inside the check array and lookups need no bounds test. zp_action may be shorter, as
    // it is read at that slot only after check has confirmed it.
    EXPECT_EQ(ZP_CHECK_SIZE, ZP_ACCEPT_ACTION + ZP_SYMBOL_COUNT + 1);
    EXPECT_LE(ZP_ACTION_SIZE, ZP_CHECK_SIZE);
    EXPECT_EQ(ZP_NAME_COUNT, 833);
    EXPECT_EQ(ZP_NAME_CHARS_SIZE, 9696);
    EXPECT_EQ(ZP_SCOPE_COUNT, 77);
    EXPECT_EQ(ZP_START_SYMBOL, 682);
    EXPECT_EQ(ZP_END_OF_INPUT, 534);
    EXPECT_EQ(ZP_ERROR_TERMINAL, 673);
    EXPECT_EQ(ZP_MAX_RULE_LENGTH, 9);
    // States are passed around as bases, not numbers, so the start state is the base of state 1.
    EXPECT_EQ(ZP_START_STATE, zp_state_base[1]);
    EXPECT_EQ(T_END_OF_INPUT, 534);
    EXPECT_EQ(T_ERROR_TERMINAL, 673);
    EXPECT_EQ(T_NOTHING, 681);
    EXPECT_EQ(NT_literal, 111);
    EXPECT_EQ(NT_form_of_use_conversion, 721);
    EXPECT_EQ(NT_stmt_or_dcl_list, ZP_START_SYMBOL);
}

TEST(TableConstants, ExportedPointersDesignateTheTables) {
    // Addresses are compared, not contents: a copy with equal values would fail. Terminals and
    // nonterminals share one numbering, so both index pointers designate the same table.
    EXPECT_EQ(action, zp_action);
    EXPECT_EQ(check, zp_check);
    EXPECT_EQ(terminal_index, zp_symbol_name_index);
    EXPECT_EQ(non_terminal_index, zp_symbol_name_index);
}

// A null text marks a case where only the presence of a left-hand side is checked; the other
// fields are then unused.
struct RuleCase {
    int rule;
    int lhs;
    int length;
    const char* text;
};

TEST(RuleTables, DisplayTextsLeftSidesAndLengths) {
    const RuleCase cases[] = {
        {32, NT_name, 1, "R32: <name> ::= <identifier> "},
        {184, NT_indicator_parameter, 0, "R184: <indicator_parameter> ::= "},
        {508, NT_single_datetime_field, 4,
         "R508: <single_datetime_field> ::= <non_second_datetime_field> LEFT_PAREN "
         "<interval_leading_field_precision> "},
        {1188, NT_stmt_or_dcl_list, 2, "R1188: <stmt_or_dcl_list> ::= <stmt_or_dcl> SEMICOLON "},
        {248, NT_ANSI_syntax_function_call, 8,
         "R248: <ANSI_syntax_function_call> ::= SUBSTRING LEFT_PAREN <value_expr> FROM <start_position> FOR... "},
        {1005, NT_select_stmt__single_row, 6,
         "R1005: <select_stmt:_single_row> ::= <table_expr> SELECT <set_quantifier> <select_list> INTO... "},
        {1486, 0, -1, nullptr},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.rule);
        if (!c.text) {
            EXPECT_NE(zp_action[c.rule], 0) << "every rule has a left-hand side";
            continue;
        }
        // The text may show fewer symbols than the rule has: R508 has length 4 but shows three.
        // The number of states to pop must therefore come from zp_rule_length.
        EXPECT_STREQ(zp_rule_text[c.rule], c.text);
        EXPECT_EQ(zp_action[c.rule], c.lhs);
        EXPECT_EQ(zp_rule_length[c.rule], c.length);
    }
    EXPECT_EQ(zp_action[0], 0);
}

TEST(NameTable, FixedEntriesAndSymbolIndexes) {
    EXPECT_EQ(name_text(0), "");
    EXPECT_EQ(name_text(1), "End of SQL statement");
    EXPECT_EQ(name_text(2), "Valid token");
    EXPECT_EQ(name_text(3), "(");
    EXPECT_EQ(name_text(4), ")");
    EXPECT_EQ(name_text(5), "");
    EXPECT_GT(zp_name_length[6], 0);

    struct Case {
        int symbol;
        int index;  // -1: only the text is checked
        const char* text;
    };
    const Case cases[] = {
        {T_END_OF_INPUT, 1, "End of SQL statement"},
        {T_ERROR_TERMINAL, 2, "Valid token"},
        {T_LEFT_PAREN, 3, "("},
        {T_RIGHT_PAREN, 4, ")"},
        {T_NOTHING, 5, ""},
        {684, 5, ""},  // <unsigned_literal>, unnamed
        {NT_ANSI_syntax_function_call, 5, ""},
        {T_REGULAR_IDENTIFIER, 7, "REGULAR_IDENTIFIER"},
        {T_RELEASE, -1, "RELEASE"},
        {T_COMMENT_STRING, 459, "COMMENT_STRING"},
        {NT_name, 460, "<name>"},
        {NT_table_name, -1, "<table_name>"},
        {NT_form_of_use_conversion_name, -1, "<form-of-use_conversion_name>"},
        {NT_form_of_use_conversion, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        if (c.index >= 0) {
            EXPECT_EQ(zp_symbol_name_index[c.symbol], c.index);
        }
        EXPECT_EQ(symbol_name(c.symbol), c.text);
    }
    // Index 6 belongs to no symbol; every index from 7 on to exactly one.
    std::vector<int> users(ZP_NAME_COUNT, 0);
    // The table has a slot on either side of the symbols, 0 and ZP_SYMBOL_COUNT + 1, so 1088 slots
    // are counted. Indexes 7 to 832 take 826 of them and index 5 takes 256; the other six fall on
    // indexes 0 to 4.
    for (int s = 0; s <= ZP_SYMBOL_COUNT + 1; s++) users[zp_symbol_name_index[s]]++;
    EXPECT_EQ(users[6], 0);
    for (int i = 7; i < ZP_NAME_COUNT; i++) EXPECT_EQ(users[i], 1) << i;
    EXPECT_EQ(users[5], 255 + 1);  // the unnamed nonterminals and terminal 681
    // The last name ends exactly where the character array does.
    EXPECT_EQ(zp_name_start[ZP_NAME_COUNT - 1] + zp_name_length[ZP_NAME_COUNT - 1], ZP_NAME_CHARS_SIZE);
}

// Every row decodes to actions the rest of the tables agree with.
TEST(PackedRows, StatesListsAndLookaheadRowsAreConsistent) {
    std::set<int> deferring_terminals;
    int first_level = 0, second_level = 0, accepts = 0;
    std::set<int> lookahead_bases;
    for (int num = 1; num <= ZP_STATE_COUNT; num++) {
        SCOPED_TRACE(num);
        int base = zp_state_base[num];
        // The range and the back reference are asserted because the lookups below index from base;
        // going on with a wrong one could read outside the arrays.
        ASSERT_GE(base, ZP_MIN_BASE);
        ASSERT_LT(base, ZP_ACCEPT_ACTION);
        ASSERT_EQ(zp_check[base], -num);
        int fallback = zp_action[base];
        bool default_reduces = fallback >= 1 && fallback <= ZP_RULE_COUNT;
        // A state's default is a reduction or an error, never a shift: a token is consumed only on
        // an explicit entry.
        ASSERT_TRUE(default_reduces || fallback == ZP_ERROR_ACTION);

        std::vector<int> listed = run(zp_action_symbols, zp_action_symbols_start[num]);
        std::set<int> listed_set(listed.begin(), listed.end());
        EXPECT_EQ(listed_set.size(), listed.size());
        // Looked up through row_value(), so a terminal listed because the default reduction
        // handles it passes as well as one with its own entry.
        for (int t : listed) EXPECT_NE(row_value(base, t), ZP_ERROR_ACTION) << t;

        for (int x = 1; x <= ZP_SYMBOL_COUNT; x++) {
            // A slot and its check value together fix the base, slot minus symbol, so a match
            // cannot come from another row laid over this one. Bases hold negative numbers or zero
            // and never match, as x starts at 1.
            if (zp_check[base + x] != x) continue;
            int v = zp_action[base + x];
            bool terminal = !is_nonterminal(x);
            if (!terminal) {
                // A goto either enters a state or, when the value is a rule number, reduces at
                // once without entering one. Where it is a state, that state's accessing symbol
                // must be the nonterminal that led there.
                EXPECT_TRUE(v <= ZP_RULE_COUNT || is_state_base(v)) << x;
                if (is_state_base(v)) {
                    EXPECT_EQ(zp_accessing_symbol[state_number(v)], x);
                }
                continue;
            }
            // An explicit error entry is allowed and stays off the list: it can refuse a terminal
            // that the row's default would otherwise reduce on.
            if (v != ZP_ERROR_ACTION) {
                EXPECT_TRUE(listed_set.count(x)) << "explicit entry on " << x;
            }
            if (v == ZP_ACCEPT_ACTION) {
                accepts++;
                EXPECT_EQ(num, 2);
                EXPECT_EQ(x, ZP_END_OF_INPUT);
            } else if (v >= ZP_MIN_BASE && v < ZP_ACCEPT_ACTION) {
                ASSERT_TRUE(is_state_base(v));
                EXPECT_EQ(zp_accessing_symbol[state_number(v)], x);
            } else if (v > ZP_SHIFT_REDUCE_MAX) {
                first_level++;
                deferring_terminals.insert(x);
                // Taking off ZP_ERROR_ACTION gives the base of the lookahead row: ZP_ERROR_ACTION
                // + 2000 means the row at 2000. Its check slot is 0, where a state's is negative.
                int row = v - ZP_ERROR_ACTION;
                EXPECT_EQ(zp_check[row], 0);
                EXPECT_TRUE(lookahead_bases.insert(row).second) << "rows are not shared";
                for (int y = 1; y <= ZP_SYMBOL_COUNT; y++) {
                    if (zp_check[row + y] != y || zp_action[row + y] <= ZP_SHIFT_REDUCE_MAX) continue;
                    second_level++;
                    deferring_terminals.insert(y);
                    int inner = zp_action[row + y] - ZP_ERROR_ACTION;
                    EXPECT_EQ(zp_check[inner], 0);
                    EXPECT_TRUE(lookahead_bases.insert(inner).second);
                    for (int z = 1; z <= ZP_SYMBOL_COUNT; z++) {
                        if (zp_check[inner + z] == z) {
                            // Entries two rows down must decide the action, so a decision looks at
                            // three tokens at most: the current one and two more. parse() relies
                            // on this limit for its padding.
                            EXPECT_LE(zp_action[inner + z], ZP_SHIFT_REDUCE_MAX);
                        }
                    }
                }
            }
        }
        // Without a default reduction the list is exactly the explicit
        // entries; with one, it also names the terminals that take it.
        int by_default = 0;
        // Each listed terminal without an entry of its own adds one. The comparison below works
        // both ways: a default reduction needs at least one such terminal, and an error default
        // allows none.
        for (int t : listed) by_default += zp_check[base + t] != t;
        EXPECT_EQ(by_default > 0, default_reduces);

        for (int n : run(zp_nonterminal_candidates, zp_nonterminal_candidates_start[num])) {
            int g = goto_value(base, n);
            EXPECT_TRUE((g >= 1 && g <= ZP_RULE_COUNT) || is_state_base(g)) << n;
        }
    }
    EXPECT_EQ(zp_accessing_symbol[1], 0);
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(first_level, 25);
    EXPECT_EQ(second_level, 7);
    EXPECT_EQ(first_level + second_level, 32);
    // Collected at both levels: terminals on which a state asks for the next token, and those on
    // which a first lookahead row asks for one more.
    std::set<int> expected = {T_FOREIGN, T_NOT, T_UNIQUE, T_PRIMARY, T_KEY, T_UNION, T_WITH, T_PERIOD, T_COMMA};
    EXPECT_EQ(deferring_terminals, expected);
    EXPECT_TRUE(is_state_base(goto_value(ZP_START_STATE, ZP_START_SYMBOL)));
    // State 2 is where the start symbol leads from state 1, which is why the one accept entry is
    // expected there.
    EXPECT_EQ(state_number(goto_value(ZP_START_STATE, ZP_START_SYMBOL)), 2);
}

TEST(ScopeTable, PrefixesSuffixesAndStateSets) {
    // The lookahead need not be the first symbol of the suffix: scope 13 waits for FROM, while its
    // suffix is the nonterminal <table_expr>.
    struct Case {
        int scope;
        int lhs;
        int lookahead;
        std::vector<int> prefix;  // last symbol first
        const char* suffix;
        size_t states;
    };
    const Case cases[] = {
        {0, NT_ANSI_syntax_function_call, T_RIGHT_PAREN,
         {NT_string_length, T_FOR, NT_start_position, T_FROM, NT_value_expr, T_LEFT_PAREN, T_SUBSTRING}, ")", 80},
        {13, NT_query_spec, T_FROM, {NT_select_list, NT_set_quantifier, T_SELECT}, "<table_expr>", 21},
        {28, NT_ANSI_syntax_function_call, T_FROM, {NT_value_expr, T_LEFT_PAREN, T_SUBSTRING},
         "FROM <start_position> FOR <string_length> )", 80},
        {33, NT_identifier, T_REGULAR_IDENTIFIER, {NT_char_set_spec, NT_introducer}, "<actual_identifier>", 329},
        {38, NT_trim_operands, T_FROM, {NT_trim_char, NT_trim_spec}, "FROM <trim_source>", 1},
        {76, NT_between_predicate, T_NOT, {NT_row_value_constructor},
         "NOT BETWEEN <row_value_constructor> AND <row_value_constructor>", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        EXPECT_EQ(zp_scope_lhs[c.scope], c.lhs);
        EXPECT_EQ(zp_scope_lookahead[c.scope], c.lookahead);
        EXPECT_EQ(run(zp_scope_prefix, zp_scope_prefix_start[c.scope]), c.prefix);
        std::string text;
        // Suffix entries are name indexes and go straight to name_text(); prefix entries are
        // symbol numbers and are compared as such.
        for (int index : run(zp_scope_suffix, zp_scope_suffix_start[c.scope]))
            text += (text.empty() ? "" : " ") + name_text(index);
        EXPECT_EQ(text, c.suffix);
        std::vector<int> states;
        for (int i = zp_scope_states_start[c.scope]; zp_scope_states[i]; i++) states.push_back(zp_scope_states[i]);
        EXPECT_EQ(states.size(), c.states);
        for (int b : states) EXPECT_TRUE(is_state_base(b)) << b;
    }
}

// A bare LR parse over the tables: the terminal sequence, then the end of
// input. Returns whether it was accepted; `reductions` in order.
bool parse(std::vector<int> input, std::vector<int>& reductions) {
    input.push_back(ZP_END_OF_INPUT);
    // With the one above, four end markers follow the tokens. A lookup reads at most two past the
    // current token, so it stays inside the vector even at the first marker.
    for (int i = 0; i < 3; i++) input.push_back(ZP_END_OF_INPUT);  // lookahead rows may read past the end
    std::vector<int> stack = {ZP_START_STATE};
    size_t pos = 0;
    auto action_for = [&](int state) {
        int t = input[pos];
        // Lookahead moves its own index; pos stays put, because the tokens peeked at have not been
        // consumed.
        size_t next = pos;
        int v = row_value(state, t);
        while (v > ZP_SHIFT_REDUCE_MAX) v = row_value(v - ZP_ERROR_ACTION, input[++next]);
        return v;
    };
    // After popping a phrase: the goto of n, following goto-reduce chains.
    auto enter = [&](int n) {
        // The symbol n is not on the stack yet. When its goto is a rule, n is the last symbol of
        // that rule, so one state fewer than the rule's length is popped; a rule of length 1 pops
        // nothing. The loop then goes on with the left-hand side until a real state is reached.
        int g = goto_value(stack.back(), n);
        while (g <= ZP_RULE_COUNT) {
            reductions.push_back(g);
            stack.resize(stack.size() - (zp_rule_length[g] - 1));
            g = goto_value(stack.back(), zp_action[g]);
        }
        stack.push_back(g);
    };
    // The step limit turns an endless run of reductions over faulty tables into a failed parse
    // instead of a hang.
    for (int steps = 0; steps < 10000; steps++) {
        int v = action_for(stack.back());
        // Accepting counts only at the first end marker: eight tokens make an input of 12, and pos
        // must be 8.
        if (v == ZP_ACCEPT_ACTION) return pos == input.size() - 4;
        if (v == ZP_ERROR_ACTION) return false;
        if (v <= ZP_RULE_COUNT) {
            reductions.push_back(v);
            // A plain reduction consumes no token and pops the full length; an empty rule such as
            // R184 pops nothing and enter() starts from the current state.
            stack.resize(stack.size() - zp_rule_length[v]);
            enter(zp_action[v]);
        } else if (v < ZP_ACCEPT_ACTION) {
            stack.push_back(v);
            pos++;
        } else {
            // The current token completes rule r: it is consumed, but no state is pushed for it,
            // so a rule of length 4 pops three states.
            int r = v - ZP_ERROR_ACTION;
            reductions.push_back(r);
            pos++;
            stack.resize(stack.size() - (zp_rule_length[r] - 1));
            enter(zp_action[r]);
        }
    }
    return false;
}

TEST(ParseThroughTables, CreateTableReducesInOrder) {
    // CREATE TABLE T ( COL1 INT ) ;
    std::vector<int> reductions;
    ASSERT_TRUE(parse({T_CREATE, T_TABLE, T_REGULAR_IDENTIFIER, T_LEFT_PAREN, T_REGULAR_IDENTIFIER, T_INT,
                       T_RIGHT_PAREN, T_SEMICOLON},
                      reductions));
    // Reductions made inside enter() are part of the order. Rules 36 and 34 come twice, once for
    // each identifier; for T they lead on to rule 32, a <name>. Rule 1188, the statement with its
    // SEMICOLON, comes last.
    std::vector<int> expected = {36,  34,  32,  39,  638, 36,  34,  48,  124, 109, 80,  648,
                                 647, 645, 643, 641, 598, 634, 903, 900, 892, 1192, 1188};
    EXPECT_EQ(reductions, expected);
}

// must_reduce tells apart inputs that are both accepted but have to be read differently: DEFAULT
// with a function must go through rule 679, a bare DEFAULT through rule 353.
struct ParseCase {
    const char* name;
    std::vector<int> input;
    bool accepted;
    int must_reduce;  // 0: none in particular
};

TEST(ParseThroughTables, LookaheadRowsAndPreferredShift) {
    const int ID = T_REGULAR_IDENTIFIER;
    const ParseCase cases[] = {
        // CREATE TABLE T (A INT NOT NULL, PRIMARY KEY (A));
        {"primary key after a column", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_NOT, T_NULL, T_COMMA,
                                        T_PRIMARY, T_KEY, T_LEFT_PAREN, ID, T_RIGHT_PAREN, T_RIGHT_PAREN,
                                        T_SEMICOLON}, true, 0},
        // CREATE TABLE T (A INT PRIMARY KEY);
        {"primary key on the column", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_PRIMARY, T_KEY,
                                       T_RIGHT_PAREN, T_SEMICOLON}, true, 0},
        // CREATE TABLE T (A INT, FOREIGN KEY (A) REFERENCES U);
        {"foreign key", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_COMMA, T_FOREIGN, T_KEY, T_LEFT_PAREN,
                         ID, T_RIGHT_PAREN, T_REFERENCES, ID, T_RIGHT_PAREN, T_SEMICOLON}, true, 0},
        // CREATE TABLE T (A INT DEFAULT F (CURRENT DATE));
        {"default function", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_DEFAULT, ID, T_LEFT_PAREN,
                              T_CURRENT, T_DATE, T_RIGHT_PAREN, T_RIGHT_PAREN, T_SEMICOLON}, true, 679},
        // CREATE TABLE T (A INT DEFAULT);
        {"bare default", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_DEFAULT, T_RIGHT_PAREN, T_SEMICOLON},
         true, 353},
        // CREATE TABLE ;
        {"missing name", {T_CREATE, T_TABLE, T_SEMICOLON}, false, 0},
        // CREATE TABLE T (A INT) ; ;
        {"empty statement", {T_CREATE, T_TABLE, ID, T_LEFT_PAREN, ID, T_INT, T_RIGHT_PAREN, T_SEMICOLON,
                             T_SEMICOLON}, false, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> reductions;
        EXPECT_EQ(parse(c.input, reductions), c.accepted);
        if (c.must_reduce) {
            bool found = false;
            // The rule may occur anywhere in the sequence, so these cases do not depend on the
            // order of the reductions around it.
            for (int r : reductions) found = found || r == c.must_reduce;
            EXPECT_TRUE(found) << "rule " << c.must_reduce;
        }
    }
}

}  // namespace
