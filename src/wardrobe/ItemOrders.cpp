/*
 * Turns a grid position into a catalogue id by indexing hand-ordered id lists, each closed by -1.
 * A lookup picks the list from the item type, or from the slot type for accessories, measures it
 * and answers -1 when the position falls outside. The visible amounts are worked out separately,
 * from the catalogue's amount less a fixed number per kind, so a change to a list or a table has
 * to keep both in step. The lists are constant, so the lookups share no changing state and need no
 * order of calls.
 */
#include "wardrobe/ItemOrders.h"

#include <cstdlib>

#include "engine/Log.h"
#include "wardrobe/Catalogue.h"

namespace {

// Each list ends with -1.
// Hats (60).
const int kOrderHats[] = {
    0, 1, 16, 17, 18, 6, 9, 11, 10, 4, 2, 14, 5, 15, 8, 13, 12, 7, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
    -1};
// Taunts (10).
const int kOrderTaunts[] = {
    1, 2, 3, 4, 5, 6, 8, 7, 9, 10,
    -1};
// Greetings (34).
const int kOrderGreetings[] = {
    0, 1, 21, 26, 27, 28, 29, 30, 31, 32, 33, 34, 19, 2, 3, 23, 16, 24, 15, 22,
    4, 13, 14, 12, 11, 18, 17, 5, 8, 6, 20, 10, 7, 25,
    -1};
// Hairs (56).
const int kOrderHairs[] = {
    25, 0, 1, 37, 35, 2, 3, 4, 5, 34, 33, 6, 36, 7, 8, 13, 9, 12, 11, 10,
    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 38, 39,
    40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
    -1};
// Faces (97).
const int kOrderFaces[] = {
    0, 95, 97, 96, 1, 2, 3, 4, 5, 6, 7, 8, 25, 11, 12, 13, 14, 15, 57, 60,
    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 58, 10,
    9, 16, 17, 18, 19, 20, 21, 22, 24, 23, 26, 59, 30, 29, 27, 28, 31, 32, 33, 34,
    35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55,
    56, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 98, 99, 100, 101, 102,
    -1};
// Bodies (79).
const int kOrderBodies[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
    42, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    -1};
// Bomb skins (32).
const int kOrderBombs[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23,
    26, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    -1};
// Flags (206).
const int kOrderFlags[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
    40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
    60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 204, 71, 72, 197, 73, 74, 75, 76, 77,
    78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97,
    98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
    118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137,
    138, 139, 140, 141, 142, 143, 198, 205, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155,
    156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,
    176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195,
    196, 199, 200, 201, 202, 203,
    -1};
// Accessories of slot type 0 (21).
const int kOrderAccessories0[] = {
    0, 29, 31, 32, 30, 4, 33, 3, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
    65,
    -1};
// Accessories of slot type 1 (18).
const int kOrderAccessories1[] = {
    1, 16, 14, 15, 6, 8, 7, 10, 11, 12, 17, 21, 22, 19, 13, 9, 18, 20,
    -1};
// Accessories of slot type 2 (26).
const int kOrderAccessories2[] = {
    2, 23, 24, 26, 27, 28, 34, 35, 36, 25, 37, 38, 41, 42, 40, 39, 43, 44, 45, 46,
    59, 60, 61, 62, 63, 64,
    -1};

// Counts entries up to the first negative one. A list without its closing -1 would be read past
// its end, and an id can never be negative.
int listLength(const int* list) {
    int n = 0;
    while (list[n] >= 0) ++n;
    return n;
}

// Accessories have no entry here because they have one list per slot type. They and the other
// kinds without a list give null, which the caller must test.
const int* listForType(int type) {
    switch (type) {
        case ITEMTYPE_HATS: return kOrderHats;
        case ITEMTYPE_TAUNTS: return kOrderTaunts;
        case ITEMTYPE_GREETINGS: return kOrderGreetings;
        case ITEMTYPE_HAIRS: return kOrderHairs;
        case ITEMTYPE_HEADS: return kOrderFaces;
        case ITEMTYPE_BODIES: return kOrderBodies;
        case ITEMTYPE_BOMBS: return kOrderBombs;
        case ITEMTYPE_FLAGS: return kOrderFlags;
        default: return nullptr;
    }
}

}  // namespace

namespace ITEM_ORDERS {

// The subtracted numbers are the ids left out of the lists above. For example, 103 faces less 6
// gives 97, the length of kOrderFaces. Hairs and flags list every id, so their amount passes
// through unchanged. Hiding or adding an item means changing its list and this number together.
int getAmountOfVisibleItems(int type) {
    const int amount = ITEMS::getAmount(type);
    switch (type) {
        case ITEMTYPE_HATS:
        case ITEMTYPE_TAUNTS:
        case ITEMTYPE_GREETINGS:
        case ITEMTYPE_BODIES: return amount - 1;
        case ITEMTYPE_HEADS: return amount - 6;
        case ITEMTYPE_BOMBS: return amount - 9;
        default: return amount;
    }
}

// Position and id differ wherever a list is reordered: taunt position 6 gives id 8, and position 7
// gives id 7.
int getItemByOrderNo(int type, int position) {
    if (type == ITEMTYPE_PRESET_CHARACTERS || type == ITEMTYPE_PRESIDENT_CHARACTERS) {
        if (type == ITEMTYPE_PRESET_CHARACTERS && position >= ITEMS::getAmount(type)) {
            ENGINE_ASSERT(false, "INVALID INDEX FOR PRESET COSTUMES");
        }
        return position;
    }
    // The message says that accessories do not come this way because they differ: a position means
    // nothing without a slot type. Use getAccessoryByOrderNo instead.
    if (type == ITEMTYPE_ACCESSORIES) {
        ENGINE_ASSERT(false, "accessoryt ei mee tätä kautta kun erilaisia!");
        return 0;
    }
    const int* list = listForType(type);
    if (!list) {
        ENGINE_ASSERT(false, "unknown itemtype");
        return 0;
    }
    // The closing -1 is not counted in the length, so the last valid position is the length minus
    // one.
    if (position < 0 || position >= listLength(list)) return -1;
    return list[position];
}

int getAmountOfAccessoriesInOrder(int slotType) {
    const int* lists[] = {kOrderAccessories0, kOrderAccessories1, kOrderAccessories2};
    return slotType >= 0 && slotType <= 2 ? listLength(lists[slotType]) : 0;
}

int getAccessoryByOrderNo(int slotType, int position) {
    const int* lists[] = {kOrderAccessories0, kOrderAccessories1, kOrderAccessories2};
    // This test also guards the array access below. A slot type outside 0 to 2 has an amount of 0,
    // so every position is refused before lists[slotType] is read.
    if (position < 0 || position >= getAmountOfAccessoriesInOrder(slotType)) return -1;
    return lists[slotType][position];
}

int getRandomAccessoryIdForAccessoryType(int slotType) {
    const int* lists[] = {kOrderAccessories0, kOrderAccessories1, kOrderAccessories2};
    // Unlike the lookup by position, an unknown slot type falls back to slot type 0, so the caller
    // still gets a usable id.
    if (slotType < 0 || slotType > 2) {
        ENGINE_ASSERT(false, "MISSING TYPE?!?!?!");
        slotType = 0;
    }
    const int* list = lists[slotType];
    // lrand48 is never negative, so the remainder is a valid index. Each list begins with the
    // empty accessory of its slot, so the pick can also mean wearing nothing there.
    return list[lrand48() % listLength(list)];
}

}  // namespace ITEM_ORDERS
