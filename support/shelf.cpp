// Shelf: a growable array of zeroed fixed-size elements addressed by index.
// Growth is linear (by `increment` elements) because a workspace holds one
// statement's entries and a few reallocations are cheaper than the slack of
// geometric growth. Callers keep indexes, never addresses, across additions.
#include <stdlib.h>
#include <string.h>

#include "support/memory.h"
#include "zebparse/workspace.h"

static size_t byte_size(int elements, unsigned element_size) {
    return static_cast<size_t>(elements) * static_cast<size_t>(element_size);
}

ZEB_API SHELF_TAG* ShelfCreate_(int increment, unsigned element_size, unsigned user_value) {
    // An increment below 1 would never grow; treat it as 1.
    if (increment < 1) increment = 1;
    SHELF_TAG* shelf = static_cast<SHELF_TAG*>(zp_calloc(1, sizeof(SHELF_TAG)));
    if (shelf == nullptr) return nullptr;
    shelf->count = 0;
    shelf->capacity = increment;
    shelf->increment = increment;
    shelf->element_size = element_size;
    shelf->user_value = user_value;
    // calloc(n, 0) may return null; ask for at least one byte so that data is
    // always a valid block.
    size_t bytes = byte_size(increment, element_size);
    shelf->data = static_cast<char*>(zp_calloc(bytes != 0 ? bytes : 1, 1));
    if (shelf->data == nullptr) {
        zp_free(shelf);
        return nullptr;
    }
    return shelf;
}

ZEB_API char* ShelfAddElement_(SHELF_TAG* shelf) {
    if (shelf->count >= shelf->capacity) {
        int capacity = shelf->capacity + shelf->increment;
        size_t bytes = byte_size(capacity, shelf->element_size);
        char* data = static_cast<char*>(zp_realloc(shelf->data, bytes != 0 ? bytes : 1));
        if (data == nullptr) return nullptr;  // the shelf stays as it was
        shelf->data = data;
        shelf->capacity = capacity;
    }
    char* element = shelf->data + byte_size(shelf->count, shelf->element_size);
    // The slot may hold a deleted element's bytes; added elements start zeroed.
    memset(element, 0, shelf->element_size);
    shelf->count += 1;
    return element;
}

ZEB_API char* ShelfPeekElement_(SHELF_TAG* shelf, int index) {
    if (index < 0 || index > shelf->count - 1) return nullptr;
    return shelf->data + byte_size(index, shelf->element_size);
}

ZEB_API int ShelfGetNumberOfNodes_(SHELF_TAG* shelf) { return shelf->count; }

ZEB_API int ShelfGetIndex_(SHELF_TAG* shelf) { return shelf->count - 1; }

ZEB_API int ShelfIsEmpty_(SHELF_TAG* shelf) { return shelf->count == 0 ? 1 : 0; }

ZEB_API int ShelfDeleteElement_(SHELF_TAG* shelf, int index) {
    // A bad index removes nothing rather than moving memory it does not own.
    if (index < 0 || index >= shelf->count) return 0;
    size_t size = shelf->element_size;
    // One element at a time, ascending, so overlapping moves stay correct.
    for (int i = index + 1; i < shelf->count; ++i) {
        memcpy(shelf->data + byte_size(i - 1, shelf->element_size),
               shelf->data + byte_size(i, shelf->element_size), size);
    }
    shelf->count -= 1;
    return 0;
}

ZEB_API char* ShelfTraverseElements_(SHELF_TAG* shelf, int (*visit)(char* element)) {
    if (visit == nullptr) return nullptr;
    for (int i = 0; i < shelf->count; ++i) {
        char* element = shelf->data + byte_size(i, shelf->element_size);
        if (visit(element) != 0) return element;
    }
    return nullptr;
}

ZEB_API void ShelfDestroy_(SHELF_TAG* shelf) {
    if (shelf == nullptr) return;
    zp_free(shelf->data);
    zp_free(shelf);
}
