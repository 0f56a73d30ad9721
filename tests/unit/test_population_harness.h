/* Drives the population actions the way the dispatcher does: a step is either
 * a rule reduced over operand tokens, or a name reduced through the name
 * rules (which fill zebname, zebcreator and zebsystem). The recorder writes
 * the calls into a memory stream, and each case compares the call lines. */
#ifndef ZEB_TEST_POPULATION_HARNESS_H
#define ZEB_TEST_POPULATION_HARNESS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "zebhost.h"
#include "zebparse/popgen.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

namespace poptest {

/* Terminal numbers of the few token kinds the actions look at or that make
 * a case read naturally. */
enum : short {
    kIdentifier = 1,
    kInteger = 4,
    kString = 9,
    kKeyword = 400,
};

struct Operand {
    short kind;
    std::string text;
};

inline Operand id(const char* text) { return {kIdentifier, text}; }
inline Operand num(const char* text) { return {kInteger, text}; }
inline Operand str(const char* text) { return {kString, text}; }
inline Operand kw(const char* text) { return {kKeyword, text}; }

struct Step {
    int rule;                      /* 0: a name step */
    std::vector<Operand> operands; /* rule steps: one per right-hand-side symbol */
    std::string name;              /* name steps: "A", "A.B" or "A.B.C" */
};

inline Step R(int rule, std::vector<Operand> operands = {}) { return {rule, std::move(operands), ""}; }
inline Step N(const char* name) { return {0, {}, name}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;
};

inline std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

inline ActionFn find_action(int rule) {
    for (int i = 0; i < zp_population_rule_action_count; ++i)
        if (zp_population_rule_actions[i].rule == rule) return zp_population_rule_actions[i].perform;
    return nullptr;
}

inline void set_buffer(char* buffer, const std::string& text) {
    std::snprintf(buffer, ZEB_NAME_BUFFER_SIZE, "%s", text.c_str());
}

/* What rules 32 and 33 leave behind for a dotted name: the first part alone
 * clears the creator; each further part moves the parts along. */
inline void reduce_name(const std::string& dotted) {
    size_t start = 0;
    bool first = true;
    while (true) {
        const size_t dot = dotted.find('.', start);
        const std::string part = dotted.substr(start, dot == std::string::npos ? dot : dot - start);
        if (first) {
            set_buffer(zebname, part);
            zebcreator[0] = '\0';
            first = false;
        } else {
            if (zebcreator[0] == '\0') {
                set_buffer(zebcreator, zebname);
            } else {
                set_buffer(zebsystem, zebcreator);
                set_buffer(zebcreator, zebname);
            }
            set_buffer(zebname, part);
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

/* Token copies as the value stack holds them: the texts are not
 * NUL-terminated where they stand, so each is kept apart from its neighbours. */
class TokenStore {
public:
    Token_* make(const Operand& operand) {
        texts_.push_back(operand.text + "#");  // a stray byte after the text
        tokens_.emplace_back();
        Token_& token = tokens_.back();
        std::memset(&token, 0, sizeof token);
        token.text = &texts_.back()[0];
        token.length = static_cast<short>(operand.text.size());
        token.kind = operand.kind;
        token.location = 1u << 8 | 1u;
        return &token;
    }

private:
    std::deque<std::string> texts_;
    std::deque<Token_> tokens_;
};

/* Collects the recorder's lines in memory and restores the library's
 * context flags around each case. */
class PopulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        stream_ = open_memstream(&buffer_, &size_);
        ASSERT_NE(stream_, nullptr);
        zebhost_set_call_sink(stream_);
        binding_ = ZebLibraryBinding{};
        binding_.processing_index = &ProcessingIndex;
        zebhost_bind_library(&binding_);
        ProcessingIndex = 0;
        TarzebPopGenTool::ProcessingAltName = 0;
        CommentType = 0;
        LabelType = 0;
        pTkn = nullptr;
        zebname[0] = zebcreator[0] = zebsystem[0] = '\0';
    }

    void TearDown() override {
        zebhost_set_call_sink(nullptr);
        zebhost_bind_library(nullptr);
        if (stream_ != nullptr) std::fclose(stream_);
        std::free(buffer_);
        ProcessingIndex = 0;
        TarzebPopGenTool::ProcessingAltName = 0;
    }

    /* Runs the rule's action over tokens made from the operands; returns
     * the operand slots so that a case can check pTkn against them. */
    std::vector<Token_*> reduce(int rule, const std::vector<Operand>& operands) {
        ActionFn action = find_action(rule);
        EXPECT_NE(action, nullptr) << "no action for rule " << rule;
        // Slots past the rule's length hold null, as unfilled stack slots may.
        std::vector<Token_*> slots(operands.size() + 8, nullptr);
        for (size_t k = 0; k < operands.size(); ++k) slots[k + 1] = store_.make(operands[k]);
        if (action != nullptr) action(slots.data());
        return slots;
    }

    void run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.rule == 0)
                reduce_name(step.name);
            else
                reduce(step.rule, step.operands);
        }
    }

    std::vector<std::string> calls() {
        std::fflush(stream_);
        std::vector<std::string> lines;
        std::string all(buffer_, size_);
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            lines.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    TokenStore store_;

private:
    FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
    ZebLibraryBinding binding_{};
};

class PopulationCases : public PopulationTest, public ::testing::WithParamInterface<Case> {};

inline std::string case_name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

}  // namespace poptest

#endif
