// The monster kinds 0 to 28 (0 none). Only the numbers are used by the match
// core; the catalogue with names and looks belongs to the monsters.
#pragma once

enum MonsterType : int {
    MONSTERTYPE_NONE = 0,
    MONSTERTYPE_AMOUNT = 29,
};

// The kinds the match core refers to by number.
constexpr int MONSTER_KIND_FROM_SCATTERED_MARKER = 3;
constexpr int MONSTER_KIND_MERCHANT = 13;
