// Games-service achievements. The hooks are called where the game earns them
// but do nothing in this edition.
#pragma once

#include <string>

namespace Achievements {

enum ACHIEVEMENT : int {
    WIN_STREAK_2 = 0,
    WIN_STREAK_3 = 1,
    WIN_STREAK_5 = 2,
    QUICK_KILLS_2 = 3,  // kills less than 0.1 s apart
    QUICK_KILLS_3 = 4,
    QUICK_KILLS_4 = 5,
    ONLINE_KILLS_1 = 6,
    ONLINE_KILLS_2 = 7,
    ONLINE_KILLS_3 = 8,
    ONLINE_KILLS_4 = 9,
    ONLINE_ROUNDS_1 = 10,
    ONLINE_ROUNDS_2 = 11,
    ONLINE_ROUNDS_3 = 12,
    ONLINE_ROUNDS_4 = 13,
    ITEMS_COLLECTED_1 = 14,
    ITEMS_COLLECTED_2 = 15,
    ITEMS_COLLECTED_3 = 16,
    CURSES_COLLECTED_1 = 17,
    CURSES_COLLECTED_2 = 18,
    CURSES_COLLECTED_3 = 19,
    ITEMS_IN_ONE_ROUND_15 = 20,  // more than 14
    ITEMS_IN_ONE_ROUND_20 = 21,  // at least 20
    ITEMS_IN_ONE_ROUND_25 = 22,  // more than 24
    PLAYERS_INFECTED_1 = 23,
    PLAYERS_INFECTED_2 = 24,
    PLAYERS_INFECTED_3 = 25,
    ACHIEVEMENT_AMOUNT = 26,
};

// The games-service id of an achievement; empty outside 0 to 25.
std::string getAchievementId(int index);
void completeAchievement(int index);
void incrementAchievement(int index, int amount);

}  // namespace Achievements
