#include "wardrobe/Achievements.h"

#include <cstdio>

namespace Achievements {

std::string getAchievementId(int index) {
    if (index < 0 || index >= ACHIEVEMENT_AMOUNT) return "";
    // Configuration of the games service: 18 characters with a common prefix.
    char id[32];
    std::snprintf(id, sizeof id, "arena-achieve-%04d", index);
    return id;
}

void completeAchievement(int index) {}

void incrementAchievement(int index, int amount) {}

}  // namespace Achievements
