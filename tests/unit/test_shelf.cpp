// Shelf container: creation, linear growth, zeroed additions, peeking at the
// bounds, deletion and traversal.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "zebparse/workspace.h"

namespace {

// Exercises the shelf, a growable array of fixed-size elements reached by index, through its C
// functions. A small owner class creates the shelf and destroys it at the end of the test, fills
// it with consecutively numbered items and reads the numbers back. Tests then compare those
// numbers, the counts and the capacity after adding, deleting and traversing. The traversal
// callback shares a global visit counter with its test, which resets it before each run.
struct Item {
    int value;
    char pad[16];
};

class Shelf {
public:
    // The last argument is an arbitrary user value, which NewShelfIsEmpty expects to find again in
    // the header.
    Shelf(int increment, unsigned size) : shelf_(ShelfCreate_(increment, size, 0x1234)) {}
    ~Shelf() { ShelfDestroy_(shelf_); }
    SHELF_TAG* get() const { return shelf_; }
    SHELF_TAG* operator->() const { return shelf_; }
    // Adds n items numbered from first.
    void fill(int n, int first = 1) {
        for (int i = 0; i < n; ++i) {
            // The new element's address is used only until the next addition.
            Item* item = reinterpret_cast<Item*>(ShelfAddElement_(shelf_));
            item->value = first + i;
        }
    }
    // Reads through the peek function, so the order seen is the index order a caller gets.
    std::vector<int> values() const {
        std::vector<int> out;
        for (int i = 0; i < ShelfGetNumberOfNodes_(shelf_); ++i)
            out.push_back(reinterpret_cast<Item*>(ShelfPeekElement_(shelf_, i))->value);
        return out;
    }

private:
    SHELF_TAG* shelf_;
};

// The index reported is that of the last element, count minus one, hence -1 here. The capacity is
// already one full increment before anything is added.
TEST(Shelf, NewShelfIsEmpty) {
    Shelf shelf(50, sizeof(Item));
    EXPECT_EQ(ShelfGetNumberOfNodes_(shelf.get()), 0);
    EXPECT_EQ(ShelfGetIndex_(shelf.get()), -1);
    EXPECT_EQ(ShelfIsEmpty_(shelf.get()), 1);
    EXPECT_EQ(ShelfPeekElement_(shelf.get(), 0), nullptr);
    EXPECT_EQ(shelf->capacity, 50);
    EXPECT_EQ(shelf->increment, 50);
    EXPECT_EQ(shelf->element_size, sizeof(Item));
    EXPECT_EQ(shelf->user_value, 0x1234u);
}

TEST(Shelf, AddedElementHasTheLastIndexAndIsZeroed) {
    Shelf shelf(4, sizeof(Item));
    char* first = ShelfAddElement_(shelf.get());
    EXPECT_EQ(first, ShelfPeekElement_(shelf.get(), 0));
    EXPECT_EQ(ShelfGetIndex_(shelf.get()), 0);
    EXPECT_EQ(ShelfIsEmpty_(shelf.get()), 0);
    Item zero = {};
    EXPECT_EQ(memcmp(first, &zero, sizeof zero), 0);
}

// Capacity grows by the increment, not by doubling: item 51 takes it from 50 to 100 and item 101
// to 150, where doubling would give 200.
TEST(Shelf, GrowsLinearlyAndKeepsContents) {
    Shelf shelf(50, sizeof(Item));
    shelf.fill(50);
    EXPECT_EQ(shelf->capacity, 50);
    shelf.fill(1, 51);
    EXPECT_EQ(shelf->capacity, 100);
    shelf.fill(50, 52);
    EXPECT_EQ(shelf->capacity, 150);
    std::vector<int> values = shelf.values();
    ASSERT_EQ(values.size(), 101u);
    for (int i = 0; i < 101; ++i) EXPECT_EQ(values[i], i + 1) << "index " << i;
}

// Three items with an increment of 2 leave room for a fourth, so index 3 is inside the capacity
// but must still give null: the count is the limit.
TEST(Shelf, PeekAtTheBounds) {
    Shelf shelf(2, sizeof(Item));
    shelf.fill(3);
    struct Case {
        const char* name;
        int index;
        int expected;  // value, 0 for null
    } cases[] = {
        {"first", 0, 1}, {"last", 2, 3}, {"count", 3, 0}, {"beyond", 100, 0}, {"negative", -1, 0},
    };
    for (const Case& c : cases) {
        char* element = ShelfPeekElement_(shelf.get(), c.index);
        if (c.expected == 0) {
            EXPECT_EQ(element, nullptr) << c.name;
        } else {
            ASSERT_NE(element, nullptr) << c.name;
            EXPECT_EQ(reinterpret_cast<Item*>(element)->value, c.expected) << c.name;
        }
    }
}

// The return value is 0 even when the index does not exist, so only the remaining values tell
// whether something was removed.
TEST(Shelf, DeleteClosesTheGap) {
    struct Case {
        const char* name;
        int remove;
        std::vector<int> expected;
    } cases[] = {
        {"first", 0, {2, 3}},
        {"middle", 1, {1, 3}},
        {"last", 2, {1, 2}},
        {"bad index removes nothing", 3, {1, 2, 3}},
        {"negative index removes nothing", -1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Shelf shelf(50, sizeof(Item));
        shelf.fill(3);
        EXPECT_EQ(ShelfDeleteElement_(shelf.get(), c.remove), 0) << c.name;
        EXPECT_EQ(shelf.values(), c.expected) << c.name;
    }
}

TEST(Shelf, AddAfterDeleteIsZeroed) {
    Shelf shelf(50, sizeof(Item));
    shelf.fill(3);
    // The freed last slot held the value 3. Reusing it must clear that value.
    ShelfDeleteElement_(shelf.get(), 2);
    Item* item = reinterpret_cast<Item*>(ShelfAddElement_(shelf.get()));
    EXPECT_EQ(item->value, 0);
    EXPECT_EQ(ShelfGetNumberOfNodes_(shelf.get()), 3);
}

int visits;
// A nonzero result ends the traversal and makes this element its result.
int find_five(char* element) {
    ++visits;
    return reinterpret_cast<Item*>(element)->value == 5;
}

// An empty shelf never reaches the callback. With values 1 to 7 the match is at index 4 after five
// visits; once it is deleted, all six remaining items are visited and the result is null.
TEST(Shelf, TraverseStopsAtTheFirstYes) {
    Shelf shelf(3, sizeof(Item));
    visits = 0;
    EXPECT_EQ(ShelfTraverseElements_(shelf.get(), find_five), nullptr);
    EXPECT_EQ(visits, 0);
    shelf.fill(7);
    visits = 0;
    EXPECT_EQ(ShelfTraverseElements_(shelf.get(), find_five), ShelfPeekElement_(shelf.get(), 4));
    EXPECT_EQ(visits, 5);
    ShelfDeleteElement_(shelf.get(), 4);
    visits = 0;
    EXPECT_EQ(ShelfTraverseElements_(shelf.get(), find_five), nullptr);
    EXPECT_EQ(visits, 6);
}

// Taken literally, an increment of 0 would never make room.
TEST(Shelf, IncrementBelowOneStillGrows) {
    Shelf shelf(0, sizeof(Item));
    shelf.fill(5);
    EXPECT_EQ(shelf.values(), (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
