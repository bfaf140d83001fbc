// What the level screens hand over to the world and quest maps that open
// after them (process-wide, never stored). The level-end results write them;
// the maps read them when they are built (the world map's statics are these
// same variables): which level and world were completed last, whether the
// map walks the hero to the next level, shows the world's reward, opens the
// next quest circle; and the debug switch of the maps and the pause dialog.
#pragma once

// The campaign's debug buttons (the pause dialog's 997 and 999, the world
// map's cheats) exist only in builds with assertions on; a release build
// (NDEBUG) has none of them, whatever the switch below says.
#ifndef NDEBUG
#define ARENA_CAMPAIGN_DEBUG_BUTTONS 1
#else
#define ARENA_CAMPAIGN_DEBUG_BUTTONS 0
#endif

struct WorldMapHandOver {
    // The world the map shows (-1: the world of the current level), the level
    // the hero stood on before, the quest the quest map shows (0 none).
    static inline int sActiveWorld = -1;
    static inline int sPreviousLevel = -1;
    static inline int sActiveQuest = 0;
    static inline bool sShowWalkToNextLevelAnimationNextTime = false;
    static inline bool sShouldShowRewardDialog = false;
    static inline int sLastCompletedWorld = -1;
    static inline int sLastCompletedLevel = -1;
    // The quest map animates its next circle open once.
    static inline bool mShowNextLevelOpeningAnimation = false;
    // The debug buttons of the maps and the pause dialog; nothing in a game
    // build turns it on, and a release build has none of those buttons.
    static inline bool sIsDebugButtonsEnabled = false;

    // Test support: the start values again.
    static void resetForTests() {
        sActiveWorld = -1;
        sPreviousLevel = -1;
        sActiveQuest = 0;
        sShowWalkToNextLevelAnimationNextTime = false;
        sShouldShowRewardDialog = false;
        sLastCompletedWorld = -1;
        sLastCompletedLevel = -1;
        mShowNextLevelOpeningAnimation = false;
        sIsDebugButtonsEnabled = false;
    }
};
