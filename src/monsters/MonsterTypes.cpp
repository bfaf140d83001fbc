/*
 * Turns monster kinds into names and looks, and names back into kinds. The default looks sit in
 * one table built on first use; getMonsterDataForWorld first settles quest matches, then looks for
 * a replacement by world, and otherwise falls back on the table. Names are found by walking an
 * array whose index is the kind number. Three counters advance when certain kinds are asked for,
 * so two equal requests can give different looks.
 */
#include "monsters/MonsterTypes.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "match/GameDefinitions.h"

namespace {

// The position is the kind number, so the order must follow MonsterType. Entries must stay lower
// case, because getMonsterByName lowers its input before comparing and a capital here could not
// match.
const char* const NAMES[MONSTERTYPE_AMOUNT] = {
    "empty",        "tuliotus", "spider",           "amppari",      "orc",          "skeleton",
    "skeletonboss", "tumbleweedbig", "tumbleweedmedium", "tumbleweedsmall", "lohari", "ghostmonster",
    "zombie",       "merchant", "merchantboss",     "president",    "robotred",     "robottv",
    "robotmini",    "robotspider", "cyborg",        "cyborgboss",   "ghostmonsterboss", "executioner",
    "jester",       "knight",   "king",             "queen",        "medievalkingsecretboss",
};

// All humanoid looks share this skeleton; they differ in atlas and costume only.
const char* const HAHMO = "Hahmo.json";
const char* const ORANGE = "hahmo_orange.atlas";
const char* const SKELETAL = "hahmo_luurankomonster.atlas";

// A costume of hat, head, hair and body, white hair and accessories 0, 1, 2.
CostumeIDs costume(int hat, int head, int hair, int body, engine::Color3B hairColor = {255, 255, 255}) {
    // Accessories keep the CostumeIDs defaults; a look that needs others sets them afterwards, as
    // entry 26 of the default table does.
    CostumeIDs c;
    c.hat = hat;
    c.head = head;
    c.hair = hair;
    c.body = body;
    c.hairColor = hairColor;
    return c;
}

// Goes through the costume constructor, which sets hasCostume and thereby also makes getFolder
// choose "characters/".
MonsterData humanoid(const char* atlas, int hat, int head, int hair, int body,
                     engine::Color3B hairColor = {255, 255, 255}) {
    return MonsterData(atlas, HAHMO, costume(hat, head, hair, body, hairColor));
}

// Indexed by kind, like the names. The constructor fills the table so that single entries can
// still be adjusted after they are built.
struct DefaultLooks {
    MonsterData looks[MONSTERTYPE_AMOUNT];
    DefaultLooks() {
        const engine::Color3B greenish{100, 110, 100};
        looks[0] = MonsterData("", "", false);
        looks[1] = MonsterData("flaym/flaym.atlas", "flaym.json", false);
        looks[2] = MonsterData("spidey/spidey.atlas", "spidey.json", false);
        looks[3] = MonsterData("amppari/amppari.atlas", "amppari.json", false);
        looks[4] = humanoid(ORANGE, 35, 47, 24, 35);
        looks[5] = humanoid(SKELETAL, 0, 33, 25, 36);
        looks[6] = humanoid(SKELETAL, 0, 49, 25, 36);
        // The three tumbleweed sizes share one look; nothing in it tells them apart.
        for (int k = 7; k <= 9; ++k) looks[k] = MonsterData("tumbla/tumbla.atlas", "tumbla.json", false);
        looks[10] = MonsterData("lohari/lohari.atlas", "lohari.json", false);
        looks[11] = MonsterData("ghost.atlas", "ghost.json", false);
        looks[12] = humanoid(SKELETAL, 0, 32, 14, 34, greenish);
        looks[13] = humanoid(ORANGE, 15, 17, 5, 12);
        looks[14] = humanoid(ORANGE, 15, 32, 5, 35);
        looks[15] = humanoid(ORANGE, 15, 32, 5, 35);
        looks[16] = humanoid(ORANGE, 0, 89, 43, 54);
        looks[17] = humanoid(ORANGE, 0, 88, 42, 53);
        looks[18] = humanoid(ORANGE, 0, 86, 40, 51);
        looks[19] = humanoid(ORANGE, 0, 87, 41, 52);
        looks[20] = humanoid(ORANGE, 0, 46, 23, 60, greenish);
        looks[21] = humanoid(ORANGE, 0, 47, 23, 60, greenish);
        looks[22] = MonsterData("ghost.atlas", "ghost.json", false);
        looks[23] = humanoid(ORANGE, 43, 98, 25, 61);
        looks[24] = humanoid(ORANGE, 44, 99, 25, 62);
        looks[25] = humanoid(ORANGE, 0, 101, 25, 64);
        looks[26] = humanoid(ORANGE, 45, 100, 44, 63);
        looks[26].costume.accessory[1] = 0;
        looks[26].costume.accessory[2] = 38;
        looks[27] = humanoid(ORANGE, 46, 102, 45, 65);
        looks[28] = humanoid(ORANGE, 0, 101, 25, 64);
    }
};

// A local static is built once, on the first call, and lives until the process ends. References
// handed out by getDefaultMonsterData therefore stay valid throughout a match.
const DefaultLooks& defaults() {
    static const DefaultLooks table;
    return table;
}

// The three rotations: kind 15 in world 1 (starts at -2), the orcs of world 4
// and world 5 (each from 0).
int gPresidentCounter = -2;
// Both orc counters are raised before they are read, so the first orc of a world sees 1, not 0.
int gOrcCounterWorld4 = 0;
int gOrcCounterWorld5 = 0;

// Returns a copy, which lets onAtlas change the atlas without touching the shared table.
MonsterData lookOf(int kind) { return getDefaultMonsterData(kind); }

// The same kind on another atlas, keeping its default skeleton.
MonsterData onAtlas(int kind, const char* atlas) {
    // The new atlas is still resolved in the folder of the kind: for a spider
    // "spidey2/spidey.atlas" ends up as "monsters/spidey2/spidey.atlas", and for a ghost the path
    // starts with "characters/".
    MonsterData look = lookOf(kind);
    look.atlasFile = atlas;
    return look;
}

// Every call moves the rotation on, so ask once per monster and keep the result. Starting at -2,
// successive calls give the default look, A, B, C, E, D and then A again.
MonsterData worldOnePresident() {
    // Five hooded looks, built once and kept; the counter picks 0 A, 1 B, 2 C,
    // 3 E, 4 D. The first choice of the process (-1) is the default look.
    static const MonsterData A = humanoid(SKELETAL, 0, 90, 25, 55);
    static const MonsterData B = humanoid(SKELETAL, 0, 91, 25, 56);
    static const MonsterData C = humanoid(SKELETAL, 0, 92, 25, 57);
    static const MonsterData D = humanoid(SKELETAL, 0, 93, 25, 58);
    static const MonsterData E = humanoid(SKELETAL, 0, 94, 25, 59);
    ++gPresidentCounter;
    // In C++ the remainder keeps the sign of the left side, so -1 % 5 is -1 and falls to the
    // default case. From 0 upwards the remainder is 0 to 4.
    switch (gPresidentCounter % 5) {
        case 0: return A;
        case 1: return B;
        case 2: return C;
        case 3: return E;
        case 4: return D;
        default: return lookOf(MONSTERTYPE_PRESIDENT);
    }
}

// The counter comes by reference so that each world keeps its own alternation: 1 gives hair 38, 2
// gives 39, 3 gives 38 again.
MonsterData snowOrc(int& counter) {
    ++counter;
    return humanoid(ORANGE, 0, 85, counter % 2 != 0 ? 38 : 39, 50);
}

}  // namespace

// The flag has no effect on the look: hasCostume is false either way. It serves to tell this
// constructor from the costume one.
MonsterData::MonsterData(const std::string& atlas, const std::string& skeleton, bool costumeFlag)
    : atlasFile(atlas), skeletonFile(skeleton), hasCostume(false) {
    (void)costumeFlag;
}

MonsterData::MonsterData(const std::string& atlas, const std::string& skeleton, const CostumeIDs& costumeIds)
    : atlasFile(atlas), skeletonFile(skeleton), hasCostume(true), costume(costumeIds) {}

// The ghost kinds wear no costume yet load from "characters/", so the look alone cannot decide and
// the kind must be passed too.
std::string MonsterData::getFolder(int kind, const MonsterData& look) {
    if (look.hasCostume || kind == MONSTERTYPE_GHOSTMONSTER || kind == MONSTERTYPE_GHOSTMONSTERBOSS)
        return "characters/";
    return "monsters/";
}

const char* getMonsterName(int kind) { return kind >= 0 && kind < MONSTERTYPE_AMOUNT ? NAMES[kind] : ""; }

MonsterType getMonsterByName(std::string name) {
    // The name is a by-value copy and can be lowered in place. Taking the character as unsigned
    // char matters, since std::tolower is undefined for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int kind = 0; kind < MONSTERTYPE_AMOUNT; ++kind)
        if (name == NAMES[kind]) return static_cast<MonsterType>(kind);
    // Not reached for the text "empty", which matches entry 0 in the loop and gives the same
    // result without the assertion.
    ENGINE_ASSERT(false, "COULDNT READ MONSTER BY NAME!");
    return MONSTERTYPE_NONE;
}

// No case folding here: "spider" gives 2, "Spider" fails. As "empty" succeeds with kind 0, callers
// must use the return value, not out, to recognise an unknown name. On failure the earlier content
// of out is lost.
bool tryToGetMonsterByName(const std::string& name, MonsterType& out) {
    for (int kind = 0; kind < MONSTERTYPE_AMOUNT; ++kind)
        if (name == NAMES[kind]) {
            out = static_cast<MonsterType>(kind);
            return true;
        }
    out = MONSTERTYPE_NONE;
    return false;
}

const MonsterData& getDefaultMonsterData(int kind) {
    // Past the table there is no look: the empty look of kind 0 stands in.
    return defaults().looks[kind >= 0 && kind < MONSTERTYPE_AMOUNT ? kind : 0];
}

MonsterData getMonsterDataForWorld(int world, int kind, int gameType, int level, int questType) {
    // Quest matches return for every kind, so the world and level are ignored there and the look
    // rotations do not move.
    if (gameType == GAMETYPE_QUEST) {
        switch (kind) {
            case MONSTERTYPE_MERCHANT:
                return questType == 1 ? humanoid(ORANGE, 15, 88, 25, 54) : humanoid(ORANGE, 15, 17, 5, 61);
            case MONSTERTYPE_SPIDER: return onAtlas(kind, "spidey2/spidey.atlas");
            case MONSTERTYPE_AMPPARI: return onAtlas(kind, "amppari2/amppari.atlas");
            default: return lookOf(kind);
        }
    }
    // Relies on the tumbleweed kinds having consecutive numbers, 7 to 9.
    const bool tumbleweed = kind >= MONSTERTYPE_TUMBLEWEEDBIG && kind <= MONSTERTYPE_TUMBLEWEEDSMALL;
    switch (world) {
        case 1:
            if (kind == MONSTERTYPE_ZOMBIE) {
                static const MonsterData redHairZombie = humanoid(SKELETAL, 32, 32, 3, 34, {255, 50, 50});
                return redHairZombie;
            }
            if (kind == MONSTERTYPE_PRESIDENT) return worldOnePresident();
            break;
        case 2:
            if (kind == MONSTERTYPE_TULIOTUS) return onAtlas(kind, "flaym2/flaym.atlas");
            if (kind == MONSTERTYPE_SPIDER) return onAtlas(kind, "spidey2/spidey.atlas");
            if (kind == MONSTERTYPE_AMPPARI) return onAtlas(kind, "amppari2/amppari.atlas");
            if (kind == MONSTERTYPE_ORC) return humanoid(ORANGE, 34, 45, 24, 33);
            break;
        case 3:
            if (kind == MONSTERTYPE_SPIDER) return onAtlas(kind, "spidey_ruskea/spidey.atlas");
            if (kind == MONSTERTYPE_AMPPARI) return onAtlas(kind, "amppari_sininen/amppari.atlas");
            if (tumbleweed) return onAtlas(kind, "tumbla2/tumbla.atlas");
            break;
        case 4:
        case 5:
            if (kind == MONSTERTYPE_TULIOTUS) return onAtlas(kind, "flaym_sininen/flaym.atlas");
            if (kind == MONSTERTYPE_SPIDER) return onAtlas(kind, "spidey2_snow/spidey.atlas");
            if (kind == MONSTERTYPE_AMPPARI) return onAtlas(kind, "amppari_sininen/amppari.atlas");
            if (tumbleweed) return onAtlas(kind, "tumbla_snow/tumbla.atlas");
            if (kind == MONSTERTYPE_LOHARI) return onAtlas(kind, "lohari_sininen/lohari.atlas");
            // Worlds 4 and 5 share these looks but not the counter, so orcs in one do not disturb
            // the alternation in the other.
            if (kind == MONSTERTYPE_ORC) return snowOrc(world == 4 ? gOrcCounterWorld4 : gOrcCounterWorld5);
            if (world == 5 && kind == MONSTERTYPE_MERCHANT) return humanoid(ORANGE, 15, 17, 5, 12);
            break;
        case 6:
            if (kind == MONSTERTYPE_AMPPARI) return onAtlas(kind, "amppari_robot/amppari.atlas");
            if (kind == MONSTERTYPE_GHOSTMONSTER || kind == MONSTERTYPE_GHOSTMONSTERBOSS)
                return onAtlas(kind, "ghost_robot.atlas");
            if (kind == MONSTERTYPE_CYBORGBOSS) return humanoid(ORANGE, 0, 88, 42, 53);
            if (kind == MONSTERTYPE_MERCHANT) {
                // The merchant borrows the look of another kind here; only the look changes, the
                // kind stays the caller's.
                if (level == 270) return lookOf(MONSTERTYPE_ROBOTRED);
                static const MonsterData robotMerchant = humanoid(ORANGE, 15, 88, 25, 54);
                return robotMerchant;
            }
            break;
        default: break;
    }
    // Reached by kinds without a special look in their world, and by all kinds in worlds outside 1
    // to 6.
    return lookOf(kind);
}

// These values must match the initial ones of the counters above, or the rotations would start at
// a different look than after loading.
void resetMonsterLookRotationsForTests() {
    gPresidentCounter = -2;
    gOrcCounterWorld4 = 0;
    gOrcCounterWorld5 = 0;
}
