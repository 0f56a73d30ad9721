// Test harness for the workspace actions: a statement's source held in one
// buffer and cut into tokens that point into it (so that texts between two
// tokens can be taken as the parser would), a player that performs rule
// actions in reduction order through the action lists, and readers of the
// workspace and of the recorder's output.
#ifndef ZEBPARSE_TEST_WORKSPACE_HARNESS_H
#define ZEBPARSE_TEST_WORKSPACE_HARNESS_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <deque>
#include <initializer_list>
#include <string>

#include "actions/actions.h"
#include "actions/workspace_internal.h"
#include "host/zebhost.h"
#include "test_files.h"
#include "zebparse/trace.h"
#include "zebparse/workspace.h"

namespace wstest {

inline bool ident_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A statement's source and its tokens. Words, numbers (with a letter suffix,
// as in 2K), 'strings', "delimited identifiers" and single punctuation
// characters; -- comments are skipped.
class Sql {
public:
    explicit Sql(const std::string& source) : text_(source) {
        const char* p = text_.c_str();
        while (*p != '\0') {
            if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
                ++p;
            } else if (p[0] == '-' && p[1] == '-') {
                while (*p != '\0' && *p != '\n') ++p;
            } else {
                const char* start = p;
                if (*p == '\'' || *p == '"') {
                    char quote = *p++;
                    while (*p != '\0' && *p != quote) ++p;
                    if (*p != '\0') ++p;
                } else if (ident_char(*p)) {
                    while (ident_char(*p)) ++p;
                } else {
                    ++p;
                }
                Token_ token = {};
                token.text = const_cast<char*>(start);
                token.length = static_cast<short>(p - start);
                token.location = 1u << 8 | static_cast<unsigned>(start - text_.c_str() + 1);
                tokens_.push_back(token);
            }
        }
    }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    // The nth token (from 1) whose text is word; fails the test if none.
    Token_* operator()(const std::string& word, int nth = 1) {
        for (Token_& token : tokens_) {
            if (static_cast<size_t>(token.length) == word.size() &&
                memcmp(token.text, word.data(), word.size()) == 0 && --nth == 0)
                return &token;
        }
        ADD_FAILURE() << "no token " << word << " in " << text_;
        return nullptr;
    }

private:
    std::string text_;
    std::deque<Token_> tokens_;  // stable addresses
};

inline ActionFn find_action(int rule) {
    for (int i = 0; i < zp_table_rule_action_count; ++i)
        if (zp_table_rule_actions[i].rule == rule) return zp_table_rule_actions[i].perform;
    for (int i = 0; i < zp_key_rule_action_count; ++i)
        if (zp_key_rule_actions[i].rule == rule) return zp_key_rule_actions[i].perform;
    for (int i = 0; i < zp_table_type_form_action_count; ++i)
        if (zp_table_type_form_actions[i].rule == rule) return zp_table_type_form_actions[i].perform;
    return nullptr;
}

// Performs the action of one reduction; operands are numbered from 1.
inline void play(int rule, std::initializer_list<Token_*> operands = {}) {
    ActionFn perform = find_action(rule);
    ASSERT_NE(perform, nullptr) << "rule " << rule << " has no action";
    Token_* operand[16] = {};
    int k = 1;
    for (Token_* token : operands) operand[k++] = token;
    perform(operand);
}

// The name rules for a name written as parts[0].parts[1]...
inline void play_name(Sql& sql, std::initializer_list<const char*> parts) {
    const char* const* part = parts.begin();
    Token_* first = sql(*part);
    play(32, {first});
    for (++part; part != parts.end(); ++part) play(33, {first, nullptr, sql(*part)});
}

inline std::string text_at(uint32_t offset) { return std::string(anchor->strings + offset); }

template <typename Entry>
Entry& entry(SHELF_TAG* shelf, int index) {
    char* element = ShelfPeekElement_(shelf, index);
    EXPECT_NE(element, nullptr) << "no entry " << index;
    static Entry none;
    return element != nullptr ? *reinterpret_cast<Entry*>(element) : none;
}
inline TABLE_ENTRY& table(int i) { return entry<TABLE_ENTRY>(anchor->tables, i); }
inline COLUMN_ENTRY& column(int i) { return entry<COLUMN_ENTRY>(anchor->columns, i); }
inline KEY_ENTRY& key(int i) { return entry<KEY_ENTRY>(anchor->keys, i); }
inline CONSTRAINT_ENTRY& constraint(int i) { return entry<CONSTRAINT_ENTRY>(anchor->constraints, i); }
inline REF_COLUMN_ENTRY& ref_column(int i) { return entry<REF_COLUMN_ENTRY>(anchor->ref_columns, i); }
inline int count(SHELF_TAG* shelf) { return ShelfGetNumberOfNodes_(shelf); }

inline bool all_zero(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0) return false;
    return true;
}

using test_files::Capture;

// Every test starts with no workspace and empty name buffers.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        zebhost_bind_linked_library();
        TRACEFLAG = 0;
        clean();
    }
    void TearDown() override {
        TRACEFLAG = 0;
        clean();
    }
    static void clean() {
        DestroyAnchor();
        ResetTableGlobals();
        ref_cons_set = 0;
        zebname[0] = zebcreator[0] = zebsystem[0] = NameString[0] = '\0';
        zp_key_actions_reset();
    }
};

}  // namespace wstest

#endif
