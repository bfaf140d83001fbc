// Theme packs: every catalogue item whose picture name starts with a pack's
// prefix belongs to that pack.
#pragma once

namespace GameTheme {

enum Theme : int {
    THEME_NONE = 0,
    THEME_HALLOWEEN = 1,
    THEME_ARMY = 2,
    THEME_XMAS = 3,
    THEME_SNOWMAN = 4,
    THEME_ORC = 5,
    THEME_CAMPAIGN = 6,
    THEME_SPORTS = 7,
    THEME_HORROR = 8,
    // 9, 10 and 11 have no items.
    THEME_ROBOT = 12,
    THEME_PRESIDENT = 13,
    THEME_ROBOT_QUEST = 14,
    THEME_ROBOT_WORLD = 15,
    THEME_MEDIEVAL = 16,
    THEME_XMAS2016 = 17,
    THEME_VALENTINE = 18,
    THEME_FIRST_BETA = 19,
    THEME_SIGN = 20,
    THEME_OMBRA_EVENT = 21,
    THEME_FIRST_RECHARGE = 22,
    THEME_VIP = 23,
};

// The menu theme of this build.
constexpr Theme GAME_THEME = THEME_XMAS2016;

}  // namespace GameTheme
