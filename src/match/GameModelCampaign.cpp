// Match model: what campaign, quest and challenge levels need of it: the
// level rebuild, free cells near a cell, the revive cell, slime explosions
// and the merchants' stock.
#include <algorithm>

#include "campaign/CampaignMapGenerator.h"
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

void GameModel::resetToNewGame_SinglePlayerModesImpl(ModelCharacter* keptHero) {
    if (keptHero) {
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
    v->rules = std::make_unique<SingleplayController>(this);
    if (isCampaign()) CampaignMapGenerator::initMap(this, v->rules.get());
    else if (isQuest()) CampaignMapGenerator::initMapQuest(this, v->rules.get());
    else if (isChallenge()) CampaignMapGenerator::initMapChallenge(this, v->rules.get());
    v->rules->initStartValues();
    if (v->map && !v->map->hasStartPositions()) MapGenerator::saveStartingPositionsFromItemsToMap(v->map.get());
    initPlayerPositionsAndColorsAndTeamsNew();
    if (isChallenge()) {
        auto* spawner = new SeasonalController(MONSTERTYPE_PRESIDENT);
        spawner->init(this);
        v->rules->addItemController(spawner);
    }
}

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

ModelTile* GameModel::findRandomNearTileFor_PlayerResurrecting_OrNull(engine::Vec2 deathPosition, GameChar* character) const {
    PointInt death(static_cast<int>(deathPosition.x + 0.5f), static_cast<int>(deathPosition.y + 0.5f));
    if (v->level == 192 && death.x >= 38 && death.x <= 45) death.x = 37;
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
            if (ours && ours->getPosInt() == target->getTileCoords()) continue;
            const int state = target->getTileState();
            if ((state != TILESTATE_FLOOR && state != TILESTATE_DESTROYING) || target->isBeamOn()) continue;
            const bool centre = dx == 0 && dy == 0;
            if (!centre && !RandomEngine::randomBool(chance)) continue;
            target->setState(TILESTATE_SLIME);
            target->mDeviceTimer = now + RandomEngine::randomFloat(5.f, 20.f);
            target->setLinkedTag(1000);
        }
}

void GameModel::setMerchantsHostileInMapForChest(const ModelTile* cell) {
    SingleplayRules* rules = getSingleplayRules();
    if (!cell || !rules) return;
    for (MonsterChar* monster : rules->getMonsters())
        if (monster && monster->getMonsterType() == MONSTER_KIND_MERCHANT && monster->getLinkTag() == cell->getLinkedTag())
            monster->setHostileTowardsPlayer(true);
}

MerchantItemsInMap* GameModel::getMerchantItemsFromMapLoader(int key) const {
    auto it = v->merchantStock.find(key);
    return it == v->merchantStock.end() ? nullptr : it->second.get();
}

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

const MerchantItemsInMap FALLBACK_STOCK = stock({{16, 100, 2}, {14, 50, 5}, {15, 70, 5}});
const MerchantItemsInMap DEFAULT_STOCK = stock({{16, 100, 1}, {14, 50, 5}, {15, 70, 5}});

bool campaignStockOfLevel(int level, int key, MerchantItemsInMap& out) {
    switch (level) {
        case 161: out = stock({{10, 1, 300}, {2, 60, 5}, {3, 50, 3}}); return true;
        case 162: out = stock({{1, 50, 3}, {2, 60, 5}, {3, 50, 3}}); return true;
        case 170: out = stock({{14, 20, 20}, {15, 50, 5}, {19, 100, 5}}); return true;
        case 172: out = stock({{13, 50, 1}, {15, 50, 5}, {3, 50, 5}}); return true;
        case 180: case 200: out = stock({{15, 50, 5}, {3, 70, 3}, {14, 40, 15}}); return true;
        case 182: out = stock({{11, 1, 99}, {11, 1, 99}, {3, 50, 3}}); return true;
        case 184: out = stock({{16, 75, 5}, {19, 75, 5}, {2, 75, 5}}); return true;
        case 190:
            switch (key) {
                case 2003: case 7010: out = stock({{1, 50, 5}, {3, 75, 3}, {15, 50, 2}}); break;
                case 2007: case 4021: case 7032: out = stock({{2, 50, 5}, {14, 50, 5}, {16, 100, 2}}); break;
                case 2031: case 3041: out = stock({{14, 75, 5}, {3, 80, 5}, {15, 70, 5}}); break;
                case 3015: case 9045: out = stock({{14, 40, 3}, {25, 10, 1}, {14, 10, 1}}); break;
                case 3039: out = stock({{13, 500, 1}, {21, 10, 10}, {24, 10, 10}}); break;
                case 6025: out = stock({{16, 60, 1}, {7, 100, 3}, {15, 50, 5}}); break;
                default: out = stock({{1, 45, 3}, {19, 150, 1}, {14, 60, 10}}); break;
            }
            return true;
        case 192: out = stock({{10, 5, 50}, {16, 100, 1}, {14, 70, 10}}); return true;
        case 194: out = stock({{10, 3, 10}, {3, 70, 3}, {14, 70, 10}}); return true;
        case 196: out = stock({{1, 50, 3}, {19, 10, 3}, {14, 60, 10}}); return true;
        case 198: out = stock({{10, 1, 20}, {3, 70, 3}, {14, 70, 10}}); return true;
        case 202: case 204: out = stock({{10, 3, 15}, {16, 100, 1}, {14, 70, 10}}); return true;
        case 206: out = stock({{3, 75, 10}, {19, 50, 5}, {16, 100, 2}}); return true;
        case 210: out = stock({{2, 50, 10}, {3, 70, 3}, {14, 50, 15}}); return true;
        case 214: out = stock({{2, 50, 10}, {3, 50, 5}, {15, 50, 5}}); return true;
        case 216: out = stock({{10, 2, 50}, {16, 150, 2}, {14, 80, 10}}); return true;
        case 220: out = stock({{25, 5, 20}, {2, 50, 10}, {14, 50, 20}}); return true;
        case 221: out = stock({{2, 50, 3}, {14, 50, 5}, {15, 70, 5}}); return true;
        case 240: out = stock({{7, 0, 1}, {7, 0, 1}, {0, 0, 1}}); return true;
        case 247: out = stock({{12, 0, 15}, {14, 50, 5}, {12, 1, 20}}); return true;
        case 249: case 280: out = stock({{12, 0, 20}, {14, 50, 5}, {12, 1, 30}}); return true;
        case 250: out = stock({{12, 0, 15}, {14, 50, 5}, {12, 1, 15}}); return true;
        case 282: out = stock({{12, 0, 20}, {14, 50, 5}, {3, 100, 3}}); return true;
        case 283: out = stock({{12, 0, 40}, {14, 50, 5}, {3, 100, 3}}); return true;
        case 284: out = stock({{12, 0, 80}, {14, 50, 5}, {3, 100, 3}}); return true;
        case 294: out = stock({{12, 0, 5}, {14, 50, 5}, {15, 70, 5}}); return true;
        case 295: out = stock({{12, 0, 20}, {14, 50, 5}, {15, 70, 5}}); return true;
        case 296: out = stock({{12, 0, 8}, {14, 50, 5}, {15, 70, 5}}); return true;
        case 300: out = stock({{12, 0, 3}, {12, 0, 3}, {12, 0, 3}}); return true;
        default: return false;
    }
}

bool robotQuestStockOfLevel(int level, int key, MerchantItemsInMap& out) {
    switch (level) {
        case 1: out = stock({{14, 5, 1}, {15, 5, 1}, {1, 5, 1}}); return true;
        case 3: out = stock({{14, 8, 1}, {15, 8, 1}, {1, 8, 1}}); return true;
        case 6: out = stock({{14, 10, 3}, {15, 10, 1}, {2, 10, 1}}); return true;
        case 10: out = stock({{14, 12, 3}, {15, 12, 1}, {2, 12, 1}}); return true;
        case 15: out = stock({{7, 15, 3}, {15, 15, 2}, {2, 15, 1}}); return true;
        case 18: out = stock({{7, 15, 3}, {7, 15, 5}, {7, 15, 10}}); return true;
        case 20: out = stock({{14, 20, 10}, {7, 20, 3}, {7, 20, 10}}); return true;
        case 25: out = stock({{14, 25, 3}, {1, 25, 3}, {2, 25, 5}}); return true;
        case 29: out = stock({{14, 30, 3}, {1, 30, 5}, {2, 30, 5}}); return true;
        case 30:
            out = key == 2 ? stock({{7, 10, 10}, {7, 10, 20}, {7, 10, 30}}) : stock({{14, 10, 2}, {3, 10, 5}, {2, 10, 10}});
            return true;
        default: return false;
    }
}

}  // namespace

MerchantItemsInMap GameModel::getMerchantItemsForLevel(GameModel* model, int key) {
    if (!model) return FALLBACK_STOCK;
    const int level = model->getSinglePlayerLevel();
    MerchantItemsInMap result;
    if (model->isCampaign() && level < 301) {
        if (campaignStockOfLevel(level, key, result)) return result;
        if (level >= 221) return DEFAULT_STOCK;
        ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
        return FALLBACK_STOCK;
    }
    if (model->isQuest() && model->isQuest(1)) {
        if (robotQuestStockOfLevel(level, key, result)) return result;
        ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
        return stock({{14, 10, 2}, {15, 10, 5}, {1, 10, 5}});
    }
    if (const MerchantItemsInMap* stored = model->getMerchantItemsFromMapLoader(key)) return *stored;
    ENGINE_ASSERT(false, "MERCHANT ITEMS NOT FOUND FOR THIS LEVEL!");
    return FALLBACK_STOCK;
}
