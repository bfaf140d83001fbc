// Match model: what campaign, quest and challenge levels need of it: the
// level rebuild, free cells near a cell, the revive cell, slime explosions
// and the merchants' stock.
#include <algorithm>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/MerchantOffers.h"
#include "campaign/SingleplayController.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/GameModelVariables.h"
#include "match/MapGenerator.h"
#include "framework/RandomEngine.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/SeasonalController.h"
#include "monsters/MonsterChar.h"

namespace {
}

// Starts a single-player round in an order the later steps depend on: the players enter the list,
// the rules object is made, the map is built with it, and the start cells are in place before
// anyone is put on them. A kept hero goes back in as the same record; without one a fresh human
// record with id 1 is made.
void GameModel::resetToNewGame_SinglePlayerModesImpl(ModelCharacter* keptHero) {
    if (keptHero) {
        // The bombs counted so far belong to the level left behind, so the count starts again at
        // zero.
        keptHero->mActiveBombs = 0;
        v->players.push_back(keptHero);
    } else {
        v->players.push_back(createPlayer(1, PLAYERTYPE_HUMAN, false));
    }
    if (isTutorial()) {
        v->players.push_back(createPlayer(2, PLAYERTYPE_BOT, false));
        v->numberOfPlayers = 2;
    } else {
        v->numberOfPlayers = 1;
    }
    // The map builders below are handed this object, so it has to exist before the map does.
    v->rules = std::make_unique<SingleplayController>(this);
    if (isCampaign()) CampaignMapGenerator::initMap(this, v->rules.get());
    else if (isQuest()) CampaignMapGenerator::initMapQuest(this, v->rules.get());
    else if (isChallenge()) CampaignMapGenerator::initMapChallenge(this, v->rules.get());
    v->rules->initStartValues();
    // Placement in the next call reads the map's start positions and falls back to (1, 1) for a
    // slot that has none, so they must be saved first.
    if (v->map && !v->map->hasStartPositions()) MapGenerator::saveStartingPositionsFromItemsToMap(v->map.get());
    initPlayerPositionsAndColorsAndTeamsNew();
    if (isChallenge()) {
        auto* spawner = new SeasonalController(MONSTERTYPE_PRESIDENT);
        spawner->init(this);
        v->rules->addItemController(spawner);
    }
}

// Compares whole cell coordinates, first our player's and then the monsters', and stops at the
// first match. A null cell counts as free. Other player records are not looked at, which is why a
// count other than one is logged; the test still runs then.
bool GameModel::checkIfTileHasPlayersOnIt_SinglePlayer(const ModelTile* cell) const {
    if (!cell) return false;
    if (v->numberOfPlayers != 1)
        engine::log("Invalid amount of players in checkIfTileHasPlayersOnIt_SinglePlayer, TODO support for this");
    if (const ModelCharacter* ours = getOurPlayer())
        if (ours->getPosInt() == cell->getTileCoords()) return true;
    if (SingleplayRules* rules = getSingleplayRules())
        for (const MonsterChar* monster : rules->getMonsters())
            if (monster && monster->getTilePosInt() == cell->getTileCoords()) return true;
    return false;
}

// Starts at a random one of the four side neighbours and goes round, so each is tested at most
// once and null comes back only when all four fail. With first = 2 the order is top, bottom, left,
// right. Diagonal cells are not considered.
ModelTile* GameModel::findRandomNearEmptyTileOrNull(const ModelTile* cell) const {
    if (!cell) return nullptr;
    ModelTile* neighbours[4] = {cell->getLeftTileOrNull(const_cast<GameModel*>(this)),
                                cell->getRightTileOrNull(const_cast<GameModel*>(this)),
                                cell->getTopTileOrNull(const_cast<GameModel*>(this)),
                                cell->getBottomTileOrNull(const_cast<GameModel*>(this))};
    const int first = RandomEngine::randomInt(0, 3);
    for (int i = 0; i < 4; ++i) {
        ModelTile* candidate = neighbours[(first + i) % 4];
        if (candidate && candidate->getTileState() == TILESTATE_FLOOR && candidate->getTileItem() == ITEM_EMPTY &&
            !candidate->mBomb && !checkIfTileHasPlayersOnIt_SinglePlayer(candidate))
            return candidate;
    }
    return nullptr;
}

// Tries places in falling order of preference: the death cell, the first cell of the character's
// trail, a trail cell free of danger, then a trail cell that is merely walkable and clear of
// beams. The result may be null.
ModelTile* GameModel::findRandomNearTileFor_PlayerResurrecting_OrNull(engine::Vec2 deathPosition, GameChar* character) const {
    // Adding a half before the cut to int rounds to the nearest cell for positions that are not
    // negative: 4.6 becomes 5, 4.4 becomes 4.
    PointInt death(static_cast<int>(deathPosition.x + 0.5f), static_cast<int>(deathPosition.y + 0.5f));
    // On level 192 a death in columns 38 to 45 is searched from column 37 of the same row.
    if (v->level == 192 && death.x >= 38 && death.x <= 45) death.x = 37;
    // This test also rejects null, so it has to stand first in each condition below; the other two
    // dereference the cell.
    auto walkable = [](const ModelTile* c) { return c && c->isPassableByWalking(JOYSTICK_NONE); };
    auto beamFree = [](const ModelTile* c) { return !c->isBeamOrIsBeamOffTemporarily(4.5f); };
    auto safe = [](const ModelTile* c) { return !c->isPotentiallyDangerousTile(MOVETYPE_WALKING); };

    ModelTile* cell = getTileForCoordinatesOrNULL(death.x, death.y);
    if (walkable(cell) && beamFree(cell) && safe(cell)) return cell;

    if (character) {
        const std::vector<ModelTile*> trail = character->getPreviousTiles();
        if (!trail.empty() && walkable(trail.front()) && beamFree(trail.front())) return trail.front();
        for (ModelTile* c : trail)
            if (walkable(c) && beamFree(c) && safe(c)) return c;
        for (ModelTile* c : trail)
            if (walkable(c) && beamFree(c)) return c;
    }
    if (v->level == 244 && death.x >= 38 && death.x <= 44) {
        ModelTile* fallback = getTileForCoordinatesOrNULL(38, 9);
        if (walkable(fallback) && beamFree(fallback) && safe(fallback)) return fallback;
    }
    return nullptr;
}

// Covers the square of cells around the centre, so radius 1 looks at 9 cells. The centre turns to
// slime whenever it is eligible; each other eligible cell does so with the given chance.
void GameModel::doSlimeExplosion(ModelTile* cell, int radius, float chance) {
    if (!cell || !v->map) return;
    Audio::getAudio()->playSoundWithDelay(SOUND_SLIME_EXPLOSION, 0.1f, 0.3f, 1.f, false);
    Audio::getAudio()->playSoundWithDelay(SOUND_SLIME_EXPLOSION, 0.4f, 0.3f, 1.f, false);
    const ModelCharacter* ours = getOurPlayer();
    const float now = v->matchTime;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            ModelTile* target = getTileForCoordinatesOrNULL(cell->getColumn() + dx, cell->getRow() + dy);
            if (!target) continue;
            // The cell our player stands on is left as it is, even when it is the centre.
            if (ours && ours->getPosInt() == target->getTileCoords()) continue;
            const int state = target->getTileState();
            if ((state != TILESTATE_FLOOR && state != TILESTATE_DESTROYING) || target->isBeamOn()) continue;
            const bool centre = dx == 0 && dy == 0;
            if (!centre && !RandomEngine::randomBool(chance)) continue;
            target->setState(TILESTATE_SLIME);
            // The timer holds a point in match time, not a duration: at match time 100 it lands
            // between 105 and 120. The random span keeps the cells from sharing one moment.
            target->mDeviceTimer = now + RandomEngine::randomFloat(5.f, 20.f);
            target->setLinkedTag(1000);
        }
}

// The link is the tag: merchants whose link tag equals the cell's linked tag turn hostile, and
// others on the map stay as they were.
void GameModel::setMerchantsHostileInMapForChest(const ModelTile* cell) {
    SingleplayRules* rules = getSingleplayRules();
    if (!cell || !rules) return;
    for (MonsterChar* monster : rules->getMonsters())
        if (monster && monster->getMonsterType() == MONSTER_KIND_MERCHANT && monster->getLinkTag() == cell->getLinkedTag())
            monster->setHostileTowardsPlayer(true);
}

// Uses find rather than the index operator, so asking for an unknown key adds no empty entry. The
// map keeps ownership of the returned stock.
MerchantItemsInMap* GameModel::getMerchantItemsFromMapLoader(int key) const {
    auto it = v->merchantStock.find(key);
    return it == v->merchantStock.end() ? nullptr : it->second.get();
}

// The index operator creates an empty slot for a new key, which is filled at once, so repeated
// calls with one key return the same object.
MerchantItemsInMap* GameModel::initOrGetMerchantItemsToAddFromMapLoader(int key) {
    auto& slot = v->merchantStock[key];
    if (!slot) slot = std::make_unique<MerchantItemsInMap>();
    return slot.get();
}

namespace {

MerchantItemsInMap stock(std::initializer_list<MerchantSellableItem> goods) {
    MerchantItemsInMap result;
    int i = 0;
    for (const MerchantSellableItem& good : goods) result.items[i++] = good;
    return result;
}

// Both are built during static initialisation, so the offer functions must not lean on globals of
// other source files being ready.
const MerchantItemsInMap FALLBACK_STOCK = MerchantOffers::defaultOffer();
const MerchantItemsInMap DEFAULT_STOCK = MerchantOffers::lateCampaignOffer();

// The chest's stock is the merchants' table but for its own rows of levels
// 240 and 300.
bool campaignStockOfLevel(int level, int key, MerchantItemsInMap& out) {
    // These two levels answer before the table is read, so their stock is the same for every key.
    if (level == 240) {
        out = stock({{7, 0, 1}, {7, 0, 1}, {0, 0, 1}});
        return true;
    }
    if (level == 300) {
        out = stock({{12, 0, 3}, {12, 0, 3}, {12, 0, 3}});
        return true;
    }
    return MerchantOffers::campaignTableOffer(level, key, out);
}

}  // namespace

// Picks the source by mode: the campaign table below level 301, the table of quest 1, and
// otherwise what the map loader stored under the key. The result is a copy, so changing it leaves
// the source alone.
MerchantItemsInMap GameModel::getMerchantItemsForLevel(GameModel* model, int key) {
    if (!model) return FALLBACK_STOCK;
    const int level = model->getSinglePlayerLevel();
    MerchantItemsInMap result;
    if (model->isCampaign() && level < 301) {
        if (campaignStockOfLevel(level, key, result)) return result;
        // A missing row is normal from level 221 on: level 250 without one gets the late campaign
        // offer, while level 100 without one asserts and gets the fallback.
        if (level >= 221) return DEFAULT_STOCK;
        ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
        return FALLBACK_STOCK;
    }
    if (model->isQuest() && model->isQuest(1)) {
        if (MerchantOffers::robotQuestTableOffer(level, key, result)) return result;
        ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
        return MerchantOffers::robotQuestDefaultOffer();
    }
    if (const MerchantItemsInMap* stored = model->getMerchantItemsFromMapLoader(key)) return *stored;
    ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
    return FALLBACK_STOCK;
}
