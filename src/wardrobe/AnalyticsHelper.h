// Analytics labels made from the profile.
#pragma once

#include <string>

namespace AnalyticsHelper {

// The bucket of the games-started counter (profile property 7): "1_started_1"
// (at most 1), "2_started_2", "3_started_3", "4_started_4_5", "5_started_6_8",
// "6_started_9_15", "7_started_16_30", "8_started_31_60", "9_started_61_inf".
std::string getTimesStartedGame();
std::string getTimesStartedGame(int timesStarted);

}  // namespace AnalyticsHelper
