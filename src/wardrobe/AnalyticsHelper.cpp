/*
 * Sorts the number of game starts into nine fixed labels. The limits are tested upwards, so each
 * test sees only larger counts: 7 fails n <= 5, passes n <= 8 and gives "5_started_6_8".
 */
#include "wardrobe/AnalyticsHelper.h"

#include "wardrobe/PlayerData.h"

namespace AnalyticsHelper {

std::string getTimesStartedGame(int n) {
    if (n <= 1) return "1_started_1";
    if (n == 2) return "2_started_2";
    if (n == 3) return "3_started_3";
    if (n <= 5) return "4_started_4_5";
    if (n <= 8) return "5_started_6_8";
    if (n <= 15) return "6_started_9_15";
    if (n <= 30) return "7_started_16_30";
    if (n <= 60) return "8_started_31_60";
    return "9_started_61_inf";
}

std::string getTimesStartedGame() {
    return getTimesStartedGame(PlayerData::getInstance()->getProperty(PD::TIMES_GAME_STARTED));
}

}  // namespace AnalyticsHelper
