// The picture of a battle type drawn from coloured heads inside a node:
// 0 classic (four heads at the corners), 1 territory (the board with heads
// over it), 2 and 3 team battles (two pairs with "VS"), 4 warm-up (heads
// with controllers), 5 the battle hall (three heads in a row). With the
// background flag a faint figure picture lies under it. Other values draw
// nothing.
#pragma once

namespace engine {
class Node;
}

// The value that draws the battle hall's heads.
inline constexpr int BATTLE_TYPE_ICON_BATTLE_HALL = 5;

void addBattleTypeIconToNode(int battleType, engine::Node* node, bool withBackground);
