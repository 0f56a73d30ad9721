// Key and constraint actions, played in reduction order: keys and their
// column chains, constraint names (and the stale slot an empty name part
// leaves), referential constraints and their rules, check texts, column-level
// clauses, and constraint actions without a table.
#include <map>
#include <string>
#include <vector>

#include "test_workspace_harness.h"

namespace {

using namespace wstest;

// Replays the parser actions for keys and constraints of a table and checks the entries they leave
// in the workspace. Most tests call begin for the table and its columns, play the clause rules in
// reduction order, then read back through key, column, constraint and ref_column. Entries refer to
// one another by index and 0 means none, so element 0 of a shelf is reserved and a count is one
// more than the number of real entries. The workspace and its cursors are shared state, which is
// why the looping tests call clean for each case.
class Keys : public WorkspaceTest {
protected:
    // CREATE TABLE T (<columns> ...: the table entry and one INT column per name.
    void begin(Sql& sql, std::initializer_list<const char*> columns) {
        // The table name is looked up in the source, not passed in, so the statement a test gives
        // to begin must contain the token T.
        play_name(sql, {"T"});
        play(638, {sql("CREATE"), sql("TABLE"), sql("T")});
        // A column's type is reduced before its definition, so 123 has to come before 647, which
        // picks the type up. The order of the names fixes the indexes used by the tests: with A,
        // B, C, column 1 is A and column 3 is C.
        for (const char* name : columns) {
            play(123, {nullptr});
            play(647, {sql(name), nullptr});
        }
    }
    // CONSTRAINT <name>: the name rule and rule 66.
    void constraint_name(Sql& sql, const char* name, int nth = 1) {
        // nth picks which occurrence of the name in the source is the token. After both rules a
        // named constraint entry exists, although it is not yet known whether a key, a check or a
        // reference follows; the later clause either fills that entry or leaves it with only its
        // name.
        play(32, {sql(name, nth)});
        play(66, {sql(name, nth)});
    }
};

// Rule 702 or 701 opens a key, one 705 per listed column links that column, and 695 ends the
// clause. A key stores only its first column; the rest hangs on next_key_column in the columns
// themselves. Key 1 therefore reads as columns 1, 2, end, and key 2 as 3, end.
TEST_F(Keys, PrimaryAndUniqueKeys) {
    Sql sql("CREATE TABLE T (A INT, B INT, C INT, PRIMARY KEY (A, B), UNIQUE (C))");
    begin(sql, {"A", "B", "C"});
    play(702, {sql("PRIMARY")});
    play(705, {sql("A", 2)});
    play(705, {sql("B", 2)});
    play(695, {sql(",", 3), sql("PRIMARY")});
    play(701, {sql("UNIQUE")});
    play(705, {sql("C", 2)});
    play(695, {sql(",", 4), sql("UNIQUE")});

    // Two keys and the reserved element 0.
    ASSERT_EQ(count(anchor->keys), 3);
    EXPECT_EQ(table(1).first_key, 1u);
    EXPECT_EQ(table(1).last_key, 2u);
    EXPECT_EQ(key(1).reserved0, 0u);
    // A primary key is recognised by the absence of KEY_UNIQUE, so 0 is its proper value and not a
    // sign of a missing step.
    EXPECT_EQ(key(1).flags, 0u);
    EXPECT_EQ(key(1).first_column, 1u);
    EXPECT_EQ(key(1).next_key, 2u);
    EXPECT_EQ(key(1).name, 0u);
    EXPECT_EQ(column(1).next_key_column, 2u);
    EXPECT_EQ(column(2).next_key_column, 0u);
    EXPECT_EQ(key(2).flags, static_cast<uint32_t>(KEY_UNIQUE));
    EXPECT_EQ(key(2).first_column, 3u);
    EXPECT_EQ(key(2).next_key, 0u);
    // 0x008 marks a column as a member of some key, whether primary or unique.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(column(c).flags, 0x008u) << c;
    EXPECT_EQ(count(anchor->constraints), 1);  // unnamed keys make no constraint
}

// The name is kept in two forms. The constraint entry holds the plain token, PK. The key name is
// cut from the source between the two operands of rule 695: the text before PRIMARY is "CONSTRAINT
// PK ", and dropping the keyword leaves " PK " with both blanks. Trimming that text would change
// what a reader of the key entry sees.
TEST_F(Keys, NamedPrimaryKey) {
    Sql sql("CREATE TABLE T (A INT, CONSTRAINT PK PRIMARY KEY (A))");
    begin(sql, {"A"});
    // The flag and the sink have to be in place before rule 695 runs, because the lines are
    // written while the name is being cut. Setting them after begin keeps the table's own actions
    // out of the captured text.
    TRACEFLAG = 1;
    Capture trace(zebhost_set_trace_sink);
    constraint_name(sql, "PK");
    play(702, {sql("PRIMARY")});
    play(705, {sql("A", 2)});
    play(695, {sql("CONSTRAINT"), sql("PRIMARY")});
    EXPECT_EQ(text_at(key(1).name), " PK ");
    EXPECT_EQ(key(1).first_column, 1u);
    ASSERT_EQ(count(anchor->constraints), 2);
    const CONSTRAINT_ENTRY& c = constraint(1);
    EXPECT_EQ(text_at(c.name), "PK");
    // A named key leaves these fields at 0; nonzero values here are what a foreign key or a check
    // would store.
    EXPECT_EQ(c.first_ref_column, 0u);
    EXPECT_EQ(c.ref_table, 0u);
    EXPECT_EQ(c.check_text, 0u);
    std::string lines = trace.text();
    EXPECT_NE(lines.find(": constraint string starts as CONSTRAINT PK \n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find(": string after constraint string starts as PRIMARY\n"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find(": constraint string is now  PK \n"), std::string::npos) << lines;
}

// An empty name part leaves operand 1 holding an earlier token; whatever it
// is, it must not name the key.
TEST_F(Keys, EmptyNamePartNeverNamesAKey) {
    struct Case {
        const char* name;
        const char* stale;
        // The occurrence matters for the punctuation: the second parenthesis opens the primary
        // key's column list, and the third comma is the one right before UNIQUE.
        int nth;
    } cases[] = {
        {"the earlier CONSTRAINT keyword", "CONSTRAINT", 1},
        {"the earlier name", "PK", 1},
        {"a parenthesis", "(", 2},
        {"the comma", ",", 3},
        {"the earlier PRIMARY", "PRIMARY", 1},
    };
    for (const Case& c : cases) {
        Sql sql("CREATE TABLE T (A INT, B INT, CONSTRAINT PK PRIMARY KEY (A), UNIQUE (B))");
        begin(sql, {"A", "B"});
        constraint_name(sql, "PK");
        play(702, {sql("PRIMARY")});
        play(705, {sql("A", 2)});
        play(695, {sql("CONSTRAINT"), sql("PRIMARY")});
        play(701, {sql("UNIQUE")});
        play(705, {sql("B", 2)});
        play(695, {sql(c.stale, c.nth), sql("UNIQUE")});
        // Both keys are checked, since a stale operand could name the new key or overwrite the
        // name of the previous one.
        EXPECT_EQ(text_at(key(1).name), " PK ") << c.name;
        EXPECT_EQ(key(2).name, 0u) << c.name;
        EXPECT_EQ(count(anchor->constraints), 2) << c.name;
        clean();
    }
}

// Column-level clauses end with rule 653 instead of 695. C1 belongs to NOT NULL, so the UNIQUE
// after it stays unnamed although operand 1 still holds the same CONSTRAINT token. PKB stands
// directly before PRIMARY and does name its key. C3 has no CONSTRAINT keyword in front, so it gets
// a constraint entry but names no key.
TEST_F(Keys, ColumnLevelNamesOfKeys) {
    Sql sql("CREATE TABLE T (A INT CONSTRAINT C1 NOT NULL UNIQUE, "
            "B INT CONSTRAINT PKB PRIMARY KEY, C INT C3 UNIQUE)");
    begin(sql, {"A"});
    constraint_name(sql, "C1");
    play(662, {sql("NOT")});
    play(653, {sql("CONSTRAINT"), sql("NOT")});
    play(701, {sql("UNIQUE")});
    play(653, {sql("CONSTRAINT"), sql("UNIQUE")});  // stale: the name part is empty
    play(123, {nullptr});
    play(647, {sql("B"), nullptr});
    constraint_name(sql, "PKB");
    play(702, {sql("PRIMARY")});
    play(653, {sql("CONSTRAINT", 2), sql("PRIMARY")});
    play(123, {nullptr});
    play(647, {sql("C"), nullptr});
    constraint_name(sql, "C3");  // a name without CONSTRAINT names no key
    play(701, {sql("UNIQUE", 2)});
    play(653, {sql("C3"), sql("UNIQUE", 2)});

    // Keys are numbered in the order played: 1 is UNIQUE on A, 2 is PRIMARY KEY on B, 3 is UNIQUE
    // on C.
    EXPECT_EQ(key(1).name, 0u);
    EXPECT_EQ(text_at(key(2).name), " PKB ");
    EXPECT_EQ(key(3).name, 0u);
    EXPECT_EQ(text_at(constraint(3).name), "C3");
}

// NOT NULL, the foreign key and the check all arrive with the old CONSTRAINT token in operand 1.
// Only operand 2 tells them from a key clause. Going by operand 1 alone would cut a longer span
// and store it over the name of the last key, which is still key 1 here.
TEST_F(Keys, LaterClausesLeaveTheKeyNameAlone) {
    Sql sql("CREATE TABLE T (A INT, CONSTRAINT PK PRIMARY KEY (A), C INT NOT NULL, "
            "FOREIGN KEY (C) REFERENCES T2, CHECK (C > 0))");
    begin(sql, {"A"});
    constraint_name(sql, "PK");
    play(702, {sql("PRIMARY")});
    play(705, {sql("A", 2)});
    play(695, {sql("CONSTRAINT"), sql("PRIMARY")});
    play(123, {nullptr});
    play(647, {sql("C"), nullptr});
    play(662, {sql("NOT")});
    play(653, {sql("CONSTRAINT"), sql("NOT")});
    play(717, {sql("C", 2)});
    play(712, {sql("C", 2)});
    play_name(sql, {"T2"});
    play(713, {sql("T2")});
    play(695, {sql("CONSTRAINT"), sql("FOREIGN")});
    play(734, {sql("CHECK"), sql("(", 4), sql("C", 3), sql(")", 3)});
    play(695, {sql("CONSTRAINT"), sql("CHECK")});
    EXPECT_EQ(text_at(key(1).name), " PK ");
    EXPECT_EQ(count(anchor->keys), 2);
}

// Rule 717 is played for each referencing column. Rule 713 takes the referenced table from the
// name parts that play_name has just set, so nothing else may read a name between the two.
TEST_F(Keys, UnnamedForeignKey) {
    Sql sql("CREATE TABLE T (A INT, B INT, "
            "FOREIGN KEY (A) REFERENCES T2 ON UPDATE RESTRICT ON DELETE SET NULL)");
    begin(sql, {"A", "B"});
    play(717, {sql("A", 2)});
    play(712, {sql("A", 2)});
    play_name(sql, {"T2"});
    play(713, {sql("T2")});
    play(726, {sql("ON")});
    play(730, {sql("SET")});
    play(728, {sql("ON", 2)});
    play(695, {sql(",", 2), sql("FOREIGN")});
    ASSERT_EQ(count(anchor->constraints), 2);
    const CONSTRAINT_ENTRY& c = constraint(1);
    EXPECT_EQ(c.index, 1u);
    EXPECT_EQ(c.name, 0u);
    EXPECT_EQ(text_at(c.ref_table), "T2");
    // A nonzero offset to an empty text says that a name was read without a qualifier; 0 would say
    // that no name was stored.
    EXPECT_NE(c.ref_table_creator, 0u);
    EXPECT_EQ(text_at(c.ref_table_creator), "");
    // 0x13 is 0x01 for ON UPDATE RESTRICT, 0x02 for ON DELETE and 0x10 for SET NULL.
    EXPECT_EQ(c.rule_flags, 0x13u);
    EXPECT_EQ(c.column, 0u);
    // These are indexes into ref_columns, not into columns. The element there holds the column
    // index, which is 1 for A, and a link to the next element.
    EXPECT_EQ(c.first_ref_column, 1u);
    EXPECT_EQ(c.last_ref_column, 1u);
    EXPECT_EQ(ref_column(1).column, 1u);
    EXPECT_EQ(ref_column(1).next, 0u);
    // 0x010 marks a referencing column. B is not in the list, so its flags stay 0.
    EXPECT_EQ(column(1).flags, 0x010u);
    EXPECT_EQ(column(2).flags, 0u);
    EXPECT_EQ(table(1).first_constraint, 1u);
}

// The entry made for the name FK1 is the one the foreign key fills, hence a count of 2 and not 3.
// Rule 713 is given only the token S, yet the table is T2 and the creator S, because both parts
// come from the name rules.
TEST_F(Keys, NamedForeignKeyWithTwoColumns) {
    Sql sql("CREATE TABLE T (A INT, B INT, "
            "CONSTRAINT FK1 FOREIGN KEY (A, B) REFERENCES S.T2 ON DELETE CASCADE)");
    begin(sql, {"A", "B"});
    constraint_name(sql, "FK1");
    play(717, {sql("A", 2)});
    play(717, {sql("B", 2)});
    play(712, {sql("A", 2)});
    play_name(sql, {"S", "T2"});
    play(713, {sql("S")});
    play(729, {sql("CASCADE")});
    play(728, {sql("ON")});
    play(695, {sql("CONSTRAINT"), sql("FOREIGN")});
    ASSERT_EQ(count(anchor->constraints), 2);
    const CONSTRAINT_ENTRY& c = constraint(1);
    EXPECT_EQ(text_at(c.name), "FK1");
    EXPECT_EQ(text_at(c.ref_table), "T2");
    EXPECT_EQ(text_at(c.ref_table_creator), "S");
    // ON DELETE gives 0x02 and CASCADE gives 0x08.
    EXPECT_EQ(c.rule_flags, 0x0Au);
    EXPECT_EQ(c.first_ref_column, 1u);
    EXPECT_EQ(c.last_ref_column, 2u);
    EXPECT_EQ(ref_column(1).next, 2u);
    EXPECT_EQ(ref_column(2).column, 2u);
    EXPECT_EQ(count(anchor->keys), 1);  // a foreign key makes no key
}

// The rules add up bits: 726 gives 0x01, 728 gives 0x02, 733 gives 0x04, 729 gives 0x08, 730 gives
// 0x10, 727 gives 0x20 and 732 gives 0x40. The last case is 0x20 + 0x08 + 0x02 = 0x2A. SET DEFAULT
// has no bit of its own and shows only as ON DELETE.
TEST_F(Keys, ReferentialRuleFlags) {
    struct Case {
        const char* name;
        std::vector<int> rules;
        uint32_t flags;
    } cases[] = {
        {"ON DELETE CASCADE", {729, 728}, 0x0A},
        {"ON DELETE SET NULL", {730, 728}, 0x12},
        {"ON DELETE SET DEFAULT", {728}, 0x02},
        {"ON DELETE NO ACTION", {732, 728}, 0x42},
        {"ON DELETE RESTRICT", {733, 728}, 0x06},
        {"ON UPDATE RESTRICT", {726}, 0x01},
        {"ON UPDATE NO ACTION ON DELETE CASCADE", {727, 729, 728}, 0x2A},
    };
    for (const Case& c : cases) {
        Sql sql("CREATE TABLE T (A INT, FOREIGN KEY (A) REFERENCES T2)");
        begin(sql, {"A"});
        play(717, {sql("A", 2)});
        play(712, {sql("A", 2)});
        play_name(sql, {"T2"});
        play(713, {sql("T2")});
        // Null operands are enough because the bits depend on the rule number alone. The action is
        // reduced before the ON DELETE rule 728 that contains it.
        for (int rule : c.rules) play(rule, {nullptr});
        play(695, {sql(","), sql("FOREIGN")});
        EXPECT_EQ(constraint(1).rule_flags, c.flags) << c.name;
        clean();
    }
}

// Rule 734 gets the parentheses as operands, and the stored text is the source between them: "A >
// 0", without the parentheses.
TEST_F(Keys, NamedCheck) {
    Sql sql("CREATE TABLE T (A INT, CONSTRAINT C1 CHECK (A > 0))");
    begin(sql, {"A"});
    constraint_name(sql, "C1");
    play(734, {sql("CHECK"), sql("(", 2), sql("A", 2), sql(")")});
    play(695, {sql("CONSTRAINT"), sql("CHECK")});
    ASSERT_EQ(count(anchor->constraints), 2);
    EXPECT_EQ(text_at(constraint(1).name), "C1");
    EXPECT_EQ(text_at(constraint(1).check_text), "A > 0");
}

// A check may fill the entry of a name that has just been read, but an unnamed one must add its
// own. Otherwise "B < 5" would replace "A > 0" in C1. The first check is column-level and ends
// with 653; the other two end with 695.
TEST_F(Keys, UnnamedChecksGetEntriesOfTheirOwn) {
    Sql sql("CREATE TABLE T (A INT CHECK (A < 9), B INT, CONSTRAINT C1 CHECK (A > 0), "
            "CHECK (B < 5))");
    begin(sql, {"A"});
    play(734, {sql("CHECK"), sql("(", 2), sql("A", 2), sql(")")});
    play(653, {sql("INT"), sql("CHECK")});
    play(123, {nullptr});
    play(647, {sql("B"), nullptr});
    constraint_name(sql, "C1");
    play(734, {sql("CHECK", 2), sql("(", 3), sql("A", 3), sql(")", 2)});
    play(695, {sql("CONSTRAINT"), sql("CHECK", 2)});
    play(734, {sql("CHECK", 3), sql("(", 4), sql("B", 2), sql(")", 3)});
    play(695, {sql("CONSTRAINT"), sql("CHECK", 3)});
    ASSERT_EQ(count(anchor->constraints), 4);
    // An action that wrote through an unset constraint index would leave its mark in element 0, so
    // it has to stay zero.
    EXPECT_TRUE(all_zero(ShelfPeekElement_(anchor->constraints, 0), sizeof(CONSTRAINT_ENTRY)));
    EXPECT_EQ(constraint(1).name, 0u);
    EXPECT_EQ(text_at(constraint(1).check_text), "A < 9");
    EXPECT_EQ(text_at(constraint(2).name), "C1");
    EXPECT_EQ(text_at(constraint(2).check_text), "A > 0");
    EXPECT_EQ(constraint(3).name, 0u);
    EXPECT_EQ(text_at(constraint(3).check_text), "B < 5");
    // Named and unnamed entries share one chain, in the order the clauses were played.
    EXPECT_EQ(constraint(1).next_constraint, 2u);
    EXPECT_EQ(constraint(2).next_constraint, 3u);
    EXPECT_EQ(constraint(3).next_constraint, 0u);
}

// After a named constraint without a referencing column list, an unnamed
// foreign key still gets an entry of its own.
TEST_F(Keys, UnnamedForeignKeyAfterNamedConstraints) {
    struct Case {
        const char* name;
        const char* source;
        int rule;  // the named constraint's proper: 734 CHECK, 702 PRIMARY KEY, 701 UNIQUE
    } cases[] = {
        {"after a named CHECK", "CONSTRAINT C1 CHECK (A > 0)", 734},
        {"after a named PRIMARY KEY", "CONSTRAINT C1 PRIMARY KEY (A)", 702},
        {"after a named UNIQUE", "CONSTRAINT C1 UNIQUE (A)", 701},
    };
    for (const Case& c : cases) {
        Sql sql(std::string("CREATE TABLE T (A INT, ") + c.source +
                ", FOREIGN KEY (A) REFERENCES T2)");
        begin(sql, {"A"});
        constraint_name(sql, "C1");
        Token_* keyword = nullptr;
        if (c.rule == 734) {
            play(734, {sql("CHECK"), sql("(", 2), sql("A", 2), sql(")")});
            keyword = sql("CHECK");
        } else {
            // The key rules do without an operand, while 705 below is given the token that names
            // the column.
            play(c.rule, {nullptr});
            play(705, {sql("A", 2)});
            keyword = sql(c.rule == 702 ? "PRIMARY" : "UNIQUE");
        }
        play(695, {sql("CONSTRAINT"), keyword});
        play(717, {sql("A", 3)});
        play(712, {sql("A", 3)});
        play_name(sql, {"T2"});
        play(713, {sql("T2")});
        play(695, {sql(",", 2), sql("FOREIGN")});
        // The count is the reserved element, C1 and the foreign key. If the foreign key were
        // merged into C1, the count would be 2 and C1 would carry T2 as its referenced table,
        // which the next two checks would also catch.
        ASSERT_EQ(count(anchor->constraints), 3) << c.name;
        EXPECT_EQ(constraint(1).first_ref_column, 0u) << c.name;
        EXPECT_EQ(constraint(1).ref_table, 0u) << c.name;
        EXPECT_EQ(constraint(2).name, 0u) << c.name;
        EXPECT_EQ(constraint(2).first_ref_column, 1u) << c.name;
        EXPECT_EQ(text_at(constraint(2).ref_table), "T2") << c.name;
        clean();
    }
}

// Column-level REFERENCES has no column list, so 717 is not played and the column made last
// becomes the referencing one. A's reference gets an entry of its own, while B's fills the entry
// of FK2.
TEST_F(Keys, ColumnLevelReferences) {
    Sql sql("CREATE TABLE T (A INT REFERENCES S.T2 ON DELETE CASCADE, "
            "B INT CONSTRAINT FK2 REFERENCES T3 ON UPDATE RESTRICT)");
    begin(sql, {"A"});
    play_name(sql, {"S", "T2"});
    play(713, {sql("S")});
    play(729, {sql("CASCADE")});
    play(728, {sql("ON")});
    play(653, {sql("INT"), sql("REFERENCES")});
    play(123, {nullptr});
    play(647, {sql("B"), nullptr});
    constraint_name(sql, "FK2");
    play_name(sql, {"T3"});
    play(713, {sql("T3")});
    play(726, {sql("ON", 2)});
    play(653, {sql("CONSTRAINT"), sql("REFERENCES", 2)});

    ASSERT_EQ(count(anchor->constraints), 3);
    const CONSTRAINT_ENTRY& a = constraint(1);
    EXPECT_EQ(a.name, 0u);
    EXPECT_EQ(text_at(a.ref_table), "T2");
    EXPECT_EQ(text_at(a.ref_table_creator), "S");
    EXPECT_EQ(a.rule_flags, 0x0Au);
    ASSERT_EQ(a.first_ref_column, 1u);
    EXPECT_EQ(ref_column(1).column, 1u);
    const CONSTRAINT_ENTRY& b = constraint(2);
    EXPECT_EQ(text_at(b.name), "FK2");
    EXPECT_EQ(text_at(b.ref_table), "T3");
    EXPECT_EQ(b.rule_flags, 0x01u);
    // Both constraints draw from the same ref_columns shelf, so the second one starts at element
    // 2.
    ASSERT_EQ(b.first_ref_column, 2u);
    EXPECT_EQ(ref_column(2).column, 2u);
    EXPECT_EQ(column(1).flags, 0x010u);
    EXPECT_EQ(column(2).flags, 0x010u);
}

// FOREIGN KEY name (...) has no end-of-constraint rule of its own; a later
// column-level clause must still be told apart from it.
TEST_F(Keys, ColumnLevelReferencesAfterNamedForeignKey) {
    Sql sql("CREATE TABLE T (A INT, FOREIGN KEY FK1 (A) REFERENCES T1, C INT REFERENCES T3)");
    begin(sql, {"A"});
    constraint_name(sql, "FK1");
    play(717, {sql("A", 2)});
    play(712, {sql("A", 2)});
    play_name(sql, {"T1"});
    play(713, {sql("T1")});
    play(123, {nullptr});
    play(647, {sql("C"), nullptr});
    play_name(sql, {"T3"});
    play(713, {sql("T3")});
    play(653, {sql("FOREIGN"), sql("REFERENCES", 2)});
    ASSERT_EQ(count(anchor->constraints), 3);
    EXPECT_EQ(text_at(constraint(1).ref_table), "T1");
    EXPECT_EQ(text_at(constraint(2).ref_table), "T3");
    EXPECT_EQ(ref_column(constraint(2).first_ref_column).column, 2u);
}

// No 705 is played for a column-level key, so the key has to take the column made last: A for the
// primary key and B for UNIQUE.
TEST_F(Keys, ColumnLevelKeysTakeTheirColumn) {
    Sql sql("CREATE TABLE T (A INT NOT NULL PRIMARY KEY, B INT UNIQUE)");
    begin(sql, {"A"});
    play(662, {sql("NOT")});
    play(653, {sql("INT"), sql("NOT")});
    play(702, {sql("PRIMARY")});
    play(653, {sql("NOT"), sql("PRIMARY")});
    play(123, {nullptr});
    play(647, {sql("B"), nullptr});
    play(701, {sql("UNIQUE")});
    play(653, {sql("INT", 2), sql("UNIQUE")});
    EXPECT_EQ(key(1).first_column, 1u);
    EXPECT_EQ(key(1).flags, 0u);
    EXPECT_EQ(key(2).first_column, 2u);
    EXPECT_EQ(key(2).flags, static_cast<uint32_t>(KEY_UNIQUE));
    // 0x00A is 0x002 for NOT NULL plus 0x008 for the key member.
    EXPECT_EQ(column(1).flags, 0x00Au);
    EXPECT_EQ(column(2).flags, 0x008u);
    EXPECT_EQ(column(1).next_key_column, 0u);
}

// A name that matches no column is skipped and the rest of the list still links, so (A, NOPE, B)
// gives the chain A, B. The third column, LAST, would show a search that fell through to the final
// column when it found nothing.
TEST_F(Keys, UnknownColumnsLinkNothing) {
    Sql sql("CREATE TABLE T (A INT, B INT, LAST INT, PRIMARY KEY (A, NOPE, B), "
            "FOREIGN KEY (NOPE) REFERENCES T2)");
    begin(sql, {"A", "B", "LAST"});
    play(702, {sql("PRIMARY")});
    play(705, {sql("A", 2)});
    play(705, {sql("NOPE")});
    play(705, {sql("B", 2)});
    play(695, {sql(","), sql("PRIMARY")});
    play(717, {sql("NOPE", 2)});
    play(712, {sql("NOPE", 2)});
    play_name(sql, {"T2"});
    play(713, {sql("T2")});
    play(695, {sql(","), sql("FOREIGN")});
    EXPECT_EQ(key(1).first_column, 1u);
    EXPECT_EQ(column(1).next_key_column, 2u);
    EXPECT_EQ(column(2).next_key_column, 0u);
    EXPECT_EQ(column(3).flags, 0u);  // not the table's last column either
    EXPECT_EQ(column(3).next_key_column, 0u);
    ASSERT_EQ(count(anchor->constraints), 2);
    // The foreign key keeps its entry and its table even though no column of it was found;
    // ref_columns holds only the reserved element.
    EXPECT_EQ(constraint(1).first_ref_column, 0u);
    EXPECT_EQ(text_at(constraint(1).ref_table), "T2");
    EXPECT_EQ(count(anchor->ref_columns), 1);
}

// A column linked twice would make the key-column chain circular, and a
// host walking it would never stop.
TEST_F(Keys, KeyColumnChainsStayAcyclic) {
    Sql sql("CREATE TABLE T (A INT, B INT, PRIMARY KEY (A, A, B), UNIQUE (B, A))");
    begin(sql, {"A", "B"});
    play(702, {sql("PRIMARY")});
    play(705, {sql("A", 2)});
    play(705, {sql("A", 3)});
    play(705, {sql("B", 2)});
    play(695, {sql(","), sql("PRIMARY")});
    play(701, {sql("UNIQUE")});
    play(705, {sql("B", 3)});
    play(705, {sql("A", 4)});
    play(695, {sql(","), sql("UNIQUE")});
    // The table has two columns, so a sound chain ends within two steps. The limit of 10 turns an
    // endless walk into a failed test.
    for (int k = 1; k <= 2; ++k) {
        int steps = 0;
        for (uint32_t ix = key(k).first_column; ix != 0; ix = column(ix).next_key_column)
            ASSERT_LT(++steps, 10) << "key " << k;
    }
    EXPECT_EQ(key(1).first_column, 1u);
    EXPECT_EQ(column(1).next_key_column, 2u);
    EXPECT_EQ(key(2).first_column, 2u);
}

// Two keys that share a column but differ after it. A column has one
// next_key_column, so the second key cannot have a chain of its own past the
// shared column: linking it there would re-link the first key's chain and,
// where the shared column leads back to the tail, close a cycle. The guard
// leaves such a column out of the second key (it keeps its key-member flag),
// and the first key's chain runs on into the second key's later columns.
// These are the chains a host walks today.
struct KeyWritten {
    bool unique;
    std::vector<const char*> columns;
};

// keys lists the clauses in the order they stand in source, and walked has one text per key in
// that same order.
struct SharedKeyCase {
    const char* source;
    std::vector<KeyWritten> keys;
    std::vector<std::string> walked;  // the columns a host walks from each key
};

// In the first case A leads to B, so key 2 starts at B, skips A and links C behind B; key 1 then
// also runs on to C. In the second case the chain is B, A, C, so key 2 starts at A, cannot take B,
// and simply follows the existing link to C.
TEST_F(Keys, KeysSharingAColumnButDifferingAfterIt) {
    const SharedKeyCase cases[] = {
        {"CREATE TABLE T (A INT, B INT, C INT, PRIMARY KEY (A, B), UNIQUE (B, A, C))",
         {{false, {"A", "B"}}, {true, {"B", "A", "C"}}},
         {"A B C", "B C"}},
        {"CREATE TABLE T (A INT, B INT, C INT, UNIQUE (B, A, C), PRIMARY KEY (A, B))",
         {{true, {"B", "A", "C"}}, {false, {"A", "B"}}},
         {"B A C", "A C"}},
    };
    for (const SharedKeyCase& c : cases) {
        SCOPED_TRACE(c.source);
        clean();
        Sql sql(c.source);
        begin(sql, {"A", "B", "C"});
        // The counts start at 1 because each name has already occurred once in its column
        // definition. Raising the count before the lookup gives the next occurrence: in the first
        // case, the A inside UNIQUE is the third one.
        std::map<std::string, int> seen = {{"A", 1}, {"B", 1}, {"C", 1}};
        for (const KeyWritten& written : c.keys) {
            Token_* keyword = sql(written.unique ? "UNIQUE" : "PRIMARY");
            play(written.unique ? 701 : 702, {keyword});
            for (const char* name : written.columns) play(705, {sql(name, ++seen[name])});
            // A null operand 1 is an empty name part with no leftover token, so the keys stay
            // unnamed.
            play(695, {nullptr, keyword});
        }
        ASSERT_EQ(count(anchor->keys), 3);
        // Keys count from 1 and the expectations from 0, hence k - 1 below.
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(key(k).flags, c.keys[k - 1].unique ? static_cast<uint32_t>(KEY_UNIQUE) : 0u);
            std::string walked;
            int steps = 0;
            for (uint32_t ix = key(k).first_column; ix != 0; ix = column(ix).next_key_column) {
                ASSERT_LT(++steps, 10) << "key " << k << " loops";
                walked += (walked.empty() ? "" : " ") + text_at(column(ix).name);
            }
            EXPECT_EQ(walked, c.walked[k - 1]) << "key " << k;
        }
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(column(col).flags, 0x008u) << col;
    }
}

// Calls the host operations directly instead of through rules. Each create_zeb_key_entry call ties
// the column made last into the table's key, so the two calls build the chain A, B. Unlike rule
// 705, it does not set the key-member flag 0x008.
TEST_F(Keys, HostOperationsForKeysAndReferences) {
    Sql sql("CREATE TABLE T (A INT, B INT)");
    begin(sql, {"A"});
    create_zeb_key_entry();
    play(123, {nullptr});
    play(647, {sql("B"), nullptr});
    create_zeb_key_entry();
    EXPECT_EQ(table(1).first_key, 1u);
    EXPECT_EQ(key(1).first_column, 1u);
    EXPECT_EQ(column(1).next_key_column, 2u);
    EXPECT_EQ(column(1).flags, 0u);

    constraint_name(sql, "T");  // some constraint first, so the chain has a tail
    // The new entry goes behind entry 1 and is tied to the current column B in both directions:
    // the constraint holds column 2, and column 2 holds constraint 2.
    create_zeb_ref_const_entry(nullptr);
    ASSERT_EQ(count(anchor->constraints), 3);
    EXPECT_EQ(constraint(1).next_constraint, 2u);
    EXPECT_EQ(constraint(2).column, 2u);
    EXPECT_EQ(column(2).ref_constraint, 2u);
    EXPECT_EQ(column(2).flags, 0x010u);
    EXPECT_EQ(curr_ref_cons_ix, 2);
}

// ALTER TABLE ... ADD or DROP CONSTRAINT, and CREATE DOMAIN ... CHECK, reach
// these actions with no table of their own.
TEST_F(Keys, ConstraintActionsWithoutATable) {
    Sql sql("ALTER TABLE T ADD CONSTRAINT C1 PRIMARY KEY (A) FOREIGN KEY (A) "
            "REFERENCES T2 ON DELETE CASCADE CHECK (A > 0) DROP CONSTRAINT C2");
    // Kept in a lambda so that exactly the same rules run first with no workspace and then with
    // one that has no table.
    auto statement = [&] {
        constraint_name(sql, "C1");
        play(702, {sql("PRIMARY")});
        play(705, {sql("A")});
        play(695, {sql("CONSTRAINT"), sql("PRIMARY")});
        play(717, {sql("A", 2)});
        play(712, {sql("A", 2)});
        play_name(sql, {"T2"});
        play(713, {sql("T2")});
        play(729, {sql("CASCADE")});
        play(728, {sql("ON")});
        play(734, {sql("CHECK"), sql("(", 3), sql("A", 3), sql(")", 3)});
        play(653, {sql("CONSTRAINT"), sql("CHECK")});
        constraint_name(sql, "C2");
    };
    statement();
    // None of these actions may create a workspace on its own.
    EXPECT_EQ(anchor, nullptr);

    CreateAnchor();  // a workspace holding no table, as after CREATE DISTINCT TYPE
    statement();
    // A count of 1 means that only the reserved element is there. The zero checks below add that
    // nothing was written through index 0, which a count alone would miss.
    EXPECT_EQ(count(anchor->keys), 1);
    EXPECT_EQ(count(anchor->constraints), 1);
    EXPECT_EQ(count(anchor->ref_columns), 1);
    EXPECT_TRUE(all_zero(ShelfPeekElement_(anchor->constraints, 0), sizeof(CONSTRAINT_ENTRY)));
    EXPECT_TRUE(all_zero(ShelfPeekElement_(anchor->keys, 0), sizeof(KEY_ENTRY)));
}

}  // namespace
