// The order in which the items of each kind are shown in the item grids.
#pragma once

namespace ITEM_ORDERS {

// Items of the kind that the grid shows: the catalogue amount less the hidden
// ones (hats, taunts, greetings and bodies 1 fewer, faces 6, bomb skins 9).
int getAmountOfVisibleItems(int type);
// The id at a grid position; -1 past the end of the kind's list. Preset and
// president costumes answer the position itself. Accessories are ordered per
// slot type and answer 0 here.
int getItemByOrderNo(int type, int position);
// The accessories of a slot type (0, 1, 2) in grid order: how many, and the
// id at a position (-1 outside the list or for another slot type).
int getAmountOfAccessoriesInOrder(int slotType);
int getAccessoryByOrderNo(int slotType, int position);
// One accessory id of the slot type's list, chosen uniformly (lrand48).
int getRandomAccessoryIdForAccessoryType(int slotType);

}  // namespace ITEM_ORDERS
