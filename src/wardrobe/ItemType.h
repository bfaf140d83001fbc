// Kinds of catalogue items. The numbers travel in messages and are stored, so
// they are fixed.
#pragma once

enum ItemType : int {
    ITEMTYPE_HATS = 0,
    ITEMTYPE_TAUNTS = 1,
    ITEMTYPE_GREETINGS = 2,
    ITEMTYPE_HAIRS = 3,
    ITEMTYPE_HEADS = 4,  // faces
    ITEMTYPE_BODIES = 5,
    ITEMTYPE_BOMBS = 6,  // bomb skins
    ITEMTYPE_HAIRCOLOR = 7,
    ITEMTYPE_ACCESSORIES = 8,
    ITEMTYPE_FLAGS = 9,
    ITEMTYPE_ITEMS_AMOUNT = 10,
    ITEMTYPE_PRESET_CHARACTERS = 11,
    ITEMTYPE_PRESIDENT_CHARACTERS = 12,
};
