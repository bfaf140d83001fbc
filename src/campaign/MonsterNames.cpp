/*
 * Maps monster kind numbers to names and back through one array whose index is the kind. Both
 * lookups scan it from the start.
 */
#include "campaign/MonsterNames.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace MonsterNames {

namespace {
// The order is the mapping: "orc" at index 4 is kind 4. A new name needs KIND_COUNT raised with
// it, since a slot left without a name would be a null pointer.
const char* const NAMES[KIND_COUNT] = {
    "empty",         "tuliotus",     "spider",     "amppari",     "orc",
    "skeleton",      "skeletonboss", "tumbleweedbig", "tumbleweedmedium", "tumbleweedsmall",
    "lohari",        "ghostmonster", "zombie",     "merchant",    "merchantboss",
    "president",     "robotred",     "robottv",    "robotmini",   "robotspider",
    "cyborg",        "cyborgboss",   "ghostmonsterboss", "executioner", "jester",
    "knight",        "king",         "queen",      "medievalkingsecretboss",
};
}  // namespace

const char* nameOfKind(int kind) { return kind >= 0 && kind < KIND_COUNT ? NAMES[kind] : ""; }

int getMonsterByName(std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // "Orc" becomes "orc" and gives 4.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        if (name == NAMES[kind]) return kind;
    }
    ENGINE_ASSERT(false, "COULDNT READ MONSTER BY NAME!");
    return 0;
}

bool tryToGetMonsterByName(const std::string& name, int& kind) {
    for (int k = 0; k < KIND_COUNT; ++k) {
        if (name == NAMES[k]) {
            kind = k;
            return true;
        }
    }
    // Kind 0 is also the match for "empty", so only the return value tells the two apart.
    kind = 0;
    return false;
}

}  // namespace MonsterNames
