// The single-player rules object: set-up, the per-frame update, the
// objectives and the end of the level, doors and hints, merchants and chests,
// the live monsters, cell searches and delayed items. Kicking, pushing,
// moving walls and slime pushes are in SingleplayControllerPush.cpp.
#include "campaign/SingleplayController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "campaign/SingleplayControllerVariables.h"
#include "campaign/Speeches.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "match/GameLayer.h"
#include "match/GameScreenInterface.h"
#include "match/GameModel.h"
#include "match/GameUIInterface.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/BeamPylon.h"
#include "monsters/ItemController.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterPortal.h"
#include "monsters/SeasonalController.h"
#include "monsters/SlimeSource.h"

bool tileAlreadyInList(const ModelTile* tile, const std::vector<ModelTile*>& tiles) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

SingleplayController::SingleplayController(GameModel* model) : v(std::make_unique<SingleplayControllerVariables>()) {
    v->model = model;
}

// Devices made by createMonsterPortal and createSlimeSource or passed to addItemController are
// owned through raw pointers, so they have to be deleted by hand here.
SingleplayController::~SingleplayController() {
    for (ItemController* controller : v->itemControllers) delete controller;
    v->itemControllers.clear();
    v->speeches.reset();
    // The monsters are the board's nodes: only the list entries go.
    v->monsters.clear();
}

GameModel* SingleplayController::getGameModel() const { return v->model; }

// --- set-up ------------------------------------------------------------------------------

void SingleplayController::addGameObjective(GameObjectiveType type, int amount, int parameter) {
    v->objectives.push_back(go(type, amount, parameter));
}

void SingleplayController::createMonsterToStartOfGame(PointInt position, int kind, int linkTag) {
    v->startRecords.push_back({position, kind, linkTag});
}

std::vector<MonsterStartPos>& SingleplayController::getMonsterStartPositions() { return v->startRecords; }
const std::vector<MonsterStartPos>& SingleplayController::getMonsterStartPositions() const { return v->startRecords; }

void SingleplayController::createMonsterPortal(ModelTile* tile, int kind) {
    auto* portal = new MonsterPortal(kind);
    portal->init(v->model, tile);
    v->itemControllers.push_back(portal);
}

void SingleplayController::createSlimeSource(ModelTile* tile) {
    auto* source = new SlimeSource();
    source->init(v->model, tile);
    addItemController(source);
}

// Reads the start records, so it has to run before initGameAndMonsters empties them; afterwards
// the sum is 0. The drop is a pair of item and amount: two records that each drop {ITEM_KEY, 1}
// give 2.
int SingleplayController::getAmountKeysInMonsterDefinitions() const {
    const int quest = v->model ? v->model->getQuest() : 0;
    const int level = v->model ? v->model->getSinglePlayerLevel() : 0;
    int keys = 0;
    for (const MonsterStartPos& start : v->startRecords) {
        const std::pair<int, int> drop = MonsterChar::getItemsToDropWhenDeadStatic(quest, level, start.kind);
        if (drop.first == ITEM_KEY) keys += drop.second;
    }
    return keys;
}

// Has to run before the first update, which stops at once while the hero is null. The hero pointer
// is fetched once here and then kept.
void SingleplayController::initStartValues() {
    v->hero = v->model ? v->model->getOurPlayer() : nullptr;
    if (!v->hero) ENGINE_ASSERT(false, "hero not found");
    v->speeches = std::make_unique<Speeches>(v->model);
}

void SingleplayController::setGameUI(GameUIInterface* hud) { v->gameUI = hud; }
GameUIInterface* SingleplayController::getGameUISingleplay() const { return v->gameUI; }
Speeches* SingleplayController::getSpeechesOrNULL() const { return v->speeches.get(); }
int SingleplayController::getRemainingHeroSpeeches() {
    return v->speeches ? v->speeches->getRemainingSpeechAmountForCurrentLevel() : 0;
}
bool SingleplayController::areDebugSpeechesEnabled() { return Speeches::sIsDebugSpeechesEnabled(); }

void SingleplayController::initGameAndMonsters(GameLayer* layer) {
    std::vector<MonsterChar*> merchants;
    // The records go before the monsters are made: a monster made here may
    // not make the list grow under the walk.
    const std::vector<MonsterStartPos> records = std::move(v->startRecords);
    // A moved-from vector is only sure to be valid, not empty, so it is cleared explicitly.
    // Records added while the loop below runs stay in the list and are not created by this call.
    v->startRecords.clear();
    for (const MonsterStartPos& start : records) {
        ModelTile* tile = v->model ? v->model->getTileForCoordinatesOrNULL(start.position.x, start.position.y) : nullptr;
        if (!tile) {
            engine::log("SingleplayController: no cell (%d, %d) for a start monster of kind %d", start.position.x,
                        start.position.y, start.kind);
            continue;
        }
        MonsterChar* monster = createMonsterToTileImpl(layer, tile, start.kind, start.linkTag);
        if (!monster) continue;
        monster->updateTempPositions();
        if (start.kind == MONSTER_KIND_MERCHANT) merchants.push_back(monster);
    }
    // A percentage of 0 leaves the moving state as it was, so updateMovingTiles is not started for
    // such a level.
    if (v->model && v->model->getWorldNo() == 3) {
        v->movePercentage = getPercentageOfTheMapToMoveForThisLevelReturnZeroForOff();
        if (v->movePercentage > 0) {
            v->movingState = MOVING_WAITING;
            initMovingTilesCountdown();
        }
    }
    // Linking waits until the whole record list has been worked through, because the nearest
    // merchant of a chest can only be chosen once all merchants stand on the board.
    linkMerchantsAndChests(merchants);
}

// --- per frame ------------------------------------------------------------------------------

void SingleplayController::update_OverrideThis(float dt) {
    // Counted down before anything else in the frame. A toggle during this update sets 2, which
    // the next update lowers to 1 (still true) and the one after to 0.
    if (v->switchToggleFrames > 0) --v->switchToggleFrames;
    if (!v->hero) {
        ENGINE_ASSERT(false, "hero is null in SP");
        return;
    }
    if (!v->gameUI) {
        ENGINE_ASSERT(false, "gameUI is null in SP");
        return;
    }
    // A true result means the queue has finished. It is freed at once, and from then on
    // getSpeechesOrNULL gives null and getRemainingHeroSpeeches gives 0.
    if (v->speeches && v->speeches->update_OverrideThis(dt)) v->speeches.reset();
    // The state is read once per frame. Monsters run before the end check, so a hero killed by
    // them loses in the same frame; the devices, walls, pushing and kicking after the check still
    // run in the frame that decides the level, and stop from the next one.
    if (v->endState != ENDSTATE_PLAYING) {
        update_CostumesOnly(dt);
    } else {
        runMonsters(dt);
        checkEndConditions();
        runItemControllers(dt);
        if (v->movingState != MOVING_OFF) updateMovingTiles(dt);
        checkIfPlayerTriesToPushWalls(dt);
        checkIfPlayerTriesToKickBombs(dt);
    }
    updateDelayedTileItems();
}

void SingleplayController::runMonsters(float dt) { MonsterChar::updateLiveMonsters(v->monsters, dt); }

// The size is read again on each pass, so a device added during the walk gets its first update in
// the same frame. Iterators would not do here, since push_back can invalidate them.
void SingleplayController::runItemControllers(float dt) {
    // A device may add devices while the vector is walked.
    for (size_t i = 0; i < v->itemControllers.size(); ++i)
        if (ItemController* device = v->itemControllers[i]) device->update_OverrideThis(dt);
}

void SingleplayController::update_CostumesOnly(float dt) {
    for (MonsterChar* monster : v->monsters)
        if (monster) monster->update_VORT_VERSION_COSTUMESONLY(dt);
}

// Works in two steps: entries not yet due are moved to the front in their old order and the rest
// is cut off, then the due items are placed. With the time at 10.0 and items due at 9.5, 10.0 and
// 10.2, the first two are placed and the third stays. setTileItem thus runs only when the list is
// whole again and no iterator into it is in use.
void SingleplayController::updateDelayedTileItems() {
    const float now = v->model ? v->model->getTimeElapsed() : 0.f;
    std::vector<DelayedTileItem> due;
    auto keep = v->delayedItems.begin();
    for (auto it = v->delayedItems.begin(); it != v->delayedItems.end(); ++it) {
        if (it->time <= now) due.push_back(*it);
        else *keep++ = *it;
    }
    v->delayedItems.erase(keep, v->delayedItems.end());
    for (const DelayedTileItem& item : due)
        if (item.tile) item.tile->setTileItem(item.item);
}

// --- objectives and the end -----------------------------------------------------------------------

std::vector<GameObjective>& SingleplayController::getGameObjectives() { return v->objectives; }

// A negative parameter accepts any objective of the type; otherwise the parameters must be equal.
// An objective with parameter 0 is therefore found by -1 but not by a specific kind, although the
// notifications below let 0 stand for any kind.
bool SingleplayController::hasObjectiveRemaining(int type, int parameter) {
    for (const GameObjective& objective : v->objectives)
        if (objective.type == type && objective.remaining > 0 && (parameter < 0 || objective.parameter == parameter))
            return true;
    return false;
}

int SingleplayController::getEndState() const { return v->endState; }

// Setting 0 lets the monsters and the end check run again from the next update, but neither
// revives the hero nor clears the failed flag. The hero has to be alive again by then, or
// checkEndConditions returns the level to lost.
void SingleplayController::setEndStateHAX_FOR_TUTORIAL(int state) { v->endState = state; }

bool SingleplayController::isObjectivesFailed() const { return v->objectivesFailed; }

int SingleplayController::checkEndConditions() {
    GameModel* model = v->model;
    GameLayer* board = model ? model->getGameLayer() : nullptr;
    // Loss is tested first and does not wait for objectivesChanged, so a hero who dies in the
    // frame of the last objective loses.
    if ((v->hero && !v->hero->mAlive) || v->objectivesFailed) {
        if (board) board->gameFinishedAndTheWinnerWasPlayer(-1, false, true, false);
        v->endState = ENDSTATE_LOST;
        if (v->speeches) v->speeches->clearAllCurrentSpeeches();
        return v->endState;
    }
    if (model && model->isChallenge() && v->gameUI) v->gameUI->updateCurrentChallengeScore();
    // Without a notification since the last check nothing below can have changed, so the
    // objectives are not walked and the HUD list is not refreshed.
    if (!v->objectivesChanged) return v->endState;

    bool allDone = true;
    bool doorMayOpen = true;
    const std::vector<GameObjective> objectives = v->objectives;
    for (const GameObjective& objective : objectives) {
        if (objective.remaining <= 0) continue;
        // A door objective is met by the doorReached flag, not by its remaining count. Take one
        // monster to kill and then the door: after the kill only the door objective is open, so
        // allDone is false, doorMayOpen stays true and the door opens. The later touch sets
        // doorReached, and the next check wins the level.
        if (objective.type == GOTO_DOOR) {
            if (!v->doorReached) allDone = false;
        } else {
            allDone = false;
            doorMayOpen = false;
        }
    }
    if (allDone) setLevelAsCompletedImpl();
    else if (doorMayOpen) openDoorIfExists();
    // Both flags last for one check only. A door reached while another objective is still open is
    // forgotten, and the hero has to touch the door again once the rest is done.
    v->objectivesChanged = false;
    v->doorReached = false;
    if (model && model->isCampaignOrQuest() && v->gameUI) v->gameUI->updateCurrentObjectives();
    return v->endState;
}

namespace {
// A function-local static is constructed on first use, so the maker can be set at any time, even
// during static initialisation. It is shared by all controllers and outlives each of them.
SingleplayController::ResultsScreenMaker& resultsScreenMaker() {
    static SingleplayController::ResultsScreenMaker maker;
    return maker;
}
}  // namespace

void SingleplayController::setResultsScreenMaker(ResultsScreenMaker maker) { resultsScreenMaker() = std::move(maker); }

void SingleplayController::showSingleplayGameOverDialog(GameScreenInterface* screen, GameModel* model) {
    if (!screen || !model) {
        engine::log("SingleplayController: no match screen or model to show the results on");
        return;
    }
    // Calling an empty std::function throws, so the maker is tested before it is called.
    VortScreenBase* results = resultsScreenMaker() ? resultsScreenMaker()(model) : nullptr;
    if (!results) {
        engine::log("SingleplayController: no results screen to open");
        return;
    }
    if (screen->getChildScreen()) screen->replaceChildScreen(results);
    else screen->addChildScreen(results);
}

// The board is told 1 as the winner here and -1 on a loss. Without a board the state and the sound
// are still set, and the new state keeps later updates from running the end check again.
void SingleplayController::setLevelAsCompletedImpl() {
    if (GameLayer* board = v->model ? v->model->getGameLayer() : nullptr)
        board->gameFinishedAndTheWinnerWasPlayer(1, false, true, false);
    v->endState = ENDSTATE_WON;
    Audio::playSoundS(SOUND_LEVELCOMPLETED);
}

// The tag -1 accepts a door with any link tag. Only the closed state is searched for, so the call
// does nothing when no closed door is left.
void SingleplayController::openDoorIfExists() {
    if (ModelTile* door = getTileWithStateOrNull(TILESTATE_DOOR_CLOSED, -1)) door->toggleModelState(v->model);
}

// One item counts towards every open collect objective that accepts it, and parameter 0 accepts
// any item. When a key brings such an objective to 0, the door opens right away instead of at the
// next end check, even if monsters are still to be killed.
void SingleplayController::itemCollected(int item) {
    bool keysDone = false;
    for (GameObjective& objective : v->objectives) {
        if (objective.type != COLLECT_ITEMS || objective.remaining <= 0) continue;
        if (objective.parameter != 0 && objective.parameter != item) continue;
        --objective.remaining;
        v->objectivesChanged = true;
        if (objective.remaining <= 0 && item == ITEM_KEY) keysDone = true;
    }
    if (keysDone) openDoorIfExists();
}

// A null monster has kind 0 and so matches only objectives with parameter 0. The death of a person
// counts as failure only while that objective is open: once enough people have escaped, a further
// death changes nothing.
void SingleplayController::monsterDied(MonsterChar* monster) {
    const int kind = monster ? monster->getMonsterType() : 0;
    for (GameObjective& objective : v->objectives) {
        if (objective.remaining <= 0) continue;
        if (objective.parameter != 0 && objective.parameter != kind) continue;
        if (objective.type == KILL_MONSTERS) {
            --objective.remaining;
            v->objectivesChanged = true;
        } else if (objective.type == SAVE_PERSON) {
            // This needs no objectivesChanged, because checkEndConditions looks at the failed flag
            // before it looks at that one.
            v->objectivesFailed = true;
        }
    }
    if (v->model && v->model->isChallenge()) SeasonalController::monsterDied(monster);
}

void SingleplayController::monsterEscaped(MonsterChar* monster) {
    const int kind = monster ? monster->getMonsterType() : 0;
    for (GameObjective& objective : v->objectives) {
        if (objective.type != SAVE_PERSON || objective.remaining <= 0) continue;
        if (objective.parameter != 0 && objective.parameter != kind) continue;
        --objective.remaining;
        v->objectivesChanged = true;
    }
}

// The state must equal the parameter exactly; unlike in itemControllerDestroyed, a parameter of 0
// does not stand for any state.
void SingleplayController::tileSpecialObjectDestroyed(int state) {
    for (GameObjective& objective : v->objectives) {
        if (objective.type != DESTROY || objective.remaining <= 0 || objective.parameter != state) continue;
        --objective.remaining;
        v->objectivesChanged = true;
    }
}

void SingleplayController::itemControllerDestroyed(int state) {
    for (GameObjective& objective : v->objectives) {
        if (objective.type != DESTROY || objective.remaining <= 0) continue;
        if (objective.parameter != 0 && objective.parameter != state) continue;
        --objective.remaining;
        v->objectivesChanged = true;
    }
}

// The one field doorTime serves both door states. For an open door it is the time of the last
// accepted touch; for a closed door a negative value means that the key highlight has not been
// given yet.
void SingleplayController::doorTouched(ModelTile* tile) {
    if (!tile || !v->model) return;
    const float now = v->model->getTimeElapsed();
    if (tile->getTileState() == TILESTATE_DOOR_OPEN) {
        // After a touch accepted at 10.0, one at 10.5 is dropped because 11.0 is not below 10.5,
        // and one at 11.2 counts. Without this a hero standing on the door would mark the
        // objectives as changed again and again.
        if (!(v->doorTime + DOOR_TOUCH_INTERVAL < now)) return;
        v->doorTime = now;
        v->doorReached = true;
        v->objectivesChanged = true;
    } else if (tile->getTileState() == TILESTATE_DOOR_CLOSED) {
        if (hasObjectiveRemaining(DESTROY, TILESTATE_MERCHANT_CHEST)) {
            // The chests are highlighted once: -10000 fails the -999 test on later touches. It is
            // still negative, so the key branch below can have its turn when the chests are done.
            if (v->doorTime < 0.f && v->doorTime > -999.f) {
                highlightTilesWithState(TILESTATE_MERCHANT_CHEST);
                v->doorTime = -10000.f;
            }
        } else if (v->doorTime < 0.f) {
            Audio::playSoundS(SOUND_TELEPORT);
            v->doorTime = now;
            highlightTilesWithItem(ITEM_KEY);
        }
    } else {
        return;
    }
    showDoorHint();
}

// Stays silent while the HUD shows a message, so repeated touches do not stack hints. The first
// open kind wins, in the order destroy, key, kill, save; when none is open, as with only the door
// left, nothing is shown.
void SingleplayController::showDoorHint() {
    if (!v->gameUI || v->gameUI->getAmountOfMessagesVisible() >= 1) return;
    const char* key = nullptr;
    if (hasObjectiveRemaining(DESTROY, -1))
        key = hasObjectiveRemaining(DESTROY, TILESTATE_MERCHANT_CHEST) ? "destroychests" : "destroyobjective";
    else if (hasObjectiveRemaining(COLLECT_ITEMS, ITEM_KEY))
        key = "collectkey";
    else if (hasObjectiveRemaining(KILL_MONSTERS, -1))
        key = "killthemonsters";
    else if (hasObjectiveRemaining(SAVE_PERSON, -1))
        key = "saveperson";
    if (key) v->gameUI->showMessage(Localization::getC(key), true);
}

// Links by equal tags in three passes: merchants without a tag get their own, each chest takes the
// tag of the nearest merchant, and merchants left without a chest join a linked one. The set holds
// the new tags that no chest has taken yet; tags given by the level never enter it.
void SingleplayController::linkMerchantsAndChests(std::vector<MonsterChar*>& merchants) {
    SapperMap* map = v->model ? v->model->getMap_DontAssertIfNull() : nullptr;
    if (!map) return;
    const int width = static_cast<int>(map->getWidth());
    const int height = static_cast<int>(map->getHeight());
    std::vector<ModelTile*> chests;
    // The first and last rows are left out of the chest search, while the columns are searched in
    // full.
    for (int y = 1; y <= height - 2; ++y)
        for (int x = 0; x < width; ++x) {
            ModelTile* cell = map->getTileOrNULL(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (cell && cell->getTileState() == TILESTATE_MERCHANT_CHEST) chests.push_back(cell);
        }
    std::set<int> unclaimed;
    for (MonsterChar* merchant : merchants) {
        if (!merchant || merchant->getLinkTag() != -1) continue;
        const PointInt at = merchant->getTilePosInt();
        // Row 7, column 12 gives 7012. Tags made this way differ for different cells as long as
        // the map has fewer than 1000 columns.
        merchant->setLinkTag(at.y * 1000 + at.x);
        unclaimed.insert(merchant->getLinkTag());
    }
    auto distance = [](PointInt a, PointInt b) {
        const float dx = static_cast<float>(a.x - b.x);
        const float dy = static_cast<float>(a.y - b.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    // The model needs no null test here, because the map came from it.
    const bool medievalOrAbove300 = v->model->getQuest() >= 2 || v->model->getSinglePlayerLevel() > 300;
    for (ModelTile* chest : chests) {
        // In these levels a chest that already has a tag of 1 or more keeps it. In the others the
        // nearest merchant's tag replaces whatever the chest had.
        if (medievalOrAbove300 && chest->getLinkedTag() >= 1) continue;
        MonsterChar* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (MonsterChar* merchant : merchants) {
            if (!merchant) continue;
            const float d = distance(chest->getTileCoords(), merchant->getTilePosInt());
            // The strict comparison gives a tie to the merchant that comes first in the list.
            if (d < best) {
                best = d;
                nearest = merchant;
            }
        }
        if (!nearest) continue;
        chest->setLinkedTag(nearest->getLinkTag());
        unclaimed.erase(nearest->getLinkTag());
    }
    // With merchants at row 3, columns 2 and 8, and one chest at row 3, column 3, the distances
    // are 1 and 5. The chest takes 3002, and the second merchant, whose 3008 is still in the set,
    // changes to 3002 as well. Having changed, it counts as linked for the merchants after it. If
    // no merchant is linked, each keeps its own tag.
    for (MonsterChar* merchant : merchants) {
        if (!merchant || unclaimed.count(merchant->getLinkTag()) == 0) continue;
        MonsterChar* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (MonsterChar* other : merchants) {
            if (!other || other == merchant || unclaimed.count(other->getLinkTag()) > 0) continue;
            const float d = distance(merchant->getTilePosInt(), other->getTilePosInt());
            if (d < best) {
                best = d;
                nearest = other;
            }
        }
        if (nearest) merchant->setLinkTag(nearest->getLinkTag());
    }
}

// --- monsters ----------------------------------------------------------------------------------------

MonsterChar* SingleplayController::createMonsterToTileImpl(GameLayer* layer, ModelTile* tile, int kind, int linkTag) {
    MonsterChar* monster = MonsterChar::createMonsterOnTile(layer, tile, kind, linkTag);
    if (monster) v->monsters.push_back(monster);
    return monster;
}

std::list<MonsterChar*>& SingleplayController::getMonsters() { return v->monsters; }
const std::list<MonsterChar*>& SingleplayController::getMonsters() const { return v->monsters; }
// Counts the list entries without asking isAlive, so a monster counts until
// removeMonsterFromListIfExists takes it out.
int SingleplayController::getAmountOfMonstersAlive() { return static_cast<int>(v->monsters.size()); }

int SingleplayController::getAmountOfMonstersAlive(int kind) {
    int count = 0;
    for (const MonsterChar* monster : v->monsters)
        if (monster && monster->getMonsterType() == kind) ++count;
    return count;
}

// Only the entry goes; the node is left alone. It has to be called before the node is destroyed,
// or runMonsters would follow a dangling pointer. A monster that is not in the list is ignored.
void SingleplayController::removeMonsterFromListIfExists(MonsterChar* monster) {
    auto it = std::find(v->monsters.begin(), v->monsters.end(), monster);
    if (it != v->monsters.end()) v->monsters.erase(it);
}

// Gives the first match in list order, which is the order of creation. Monsters that are no longer
// alive are passed over even while they are still listed.
MonsterChar* SingleplayController::getAnyMonsterInTileOrNull(const ModelTile* tile, bool skipGhosts) {
    if (!tile) return nullptr;
    for (MonsterChar* monster : v->monsters) {
        if (!monster || !monster->isAlive() || monster->getTile() != tile) continue;
        if (skipGhosts && monster->getMonsterType() == MONSTERTYPE_GHOSTMONSTER) continue;
        return monster;
    }
    return nullptr;
}

// Ghosts are skipped, so a cell with nothing but a ghost on it reads as free.
bool SingleplayController::isAnyMonsterInTile(const ModelTile* tile) { return getAnyMonsterInTileOrNull(tile, true); }

// --- cells ------------------------------------------------------------------------------------------------

namespace {

// Every cell of the map, rows from the top and each row from the left,
// until the visitor says stop.
template <class Visit>
void forEachCell(GameModel* model, Visit visit) {
    SapperMap* map = model ? model->getMap_DontAssertIfNull() : nullptr;
    if (!map) return;
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x)
            if (ModelTile* cell = map->getTileOrNULL(x, y))
                if (!visit(cell)) return;
}

}  // namespace

// The tag -1 means any tag. The visitor returns true to go on and false to stop, so the topmost
// match is found, and the leftmost within its row: a door at row 1, column 5 comes before one at
// row 3, column 2.
ModelTile* SingleplayController::getTileWithStateOrNull(int state, int linkTag) {
    ModelTile* found = nullptr;
    forEachCell(v->model, [&](ModelTile* cell) {
        if (cell->getTileState() != state || (linkTag != -1 && cell->getLinkedTag() != linkTag)) return true;
        found = cell;
        return false;
    });
    return found;
}

ModelTile* SingleplayController::getTileWithItemOrNull(int item) {
    ModelTile* found = nullptr;
    forEachCell(v->model, [&](ModelTile* cell) {
        if (cell->getTileItem() != item) return true;
        found = cell;
        return false;
    });
    return found;
}

// The visitor always returns true here, so the walk covers the whole map instead of stopping at
// the first match.
void SingleplayController::highlightTilesWithState(int state) {
    GameLayer* board = v->model ? v->model->getGameLayer() : nullptr;
    if (!board) return;
    forEachCell(v->model, [&](ModelTile* cell) {
        if (cell->getTileState() == state) board->highlightTile(cell->getColumn(), cell->getRow(), -1);
        return true;
    });
}

void SingleplayController::highlightTilesWithItem(int item) {
    GameLayer* board = v->model ? v->model->getGameLayer() : nullptr;
    if (!board) return;
    forEachCell(v->model, [&](ModelTile* cell) {
        if (cell->getTileItem() == item) board->highlightTile(cell->getColumn(), cell->getRow(), -1);
        return true;
    });
}

void SingleplayController::addItemToTileDelayed(ModelTile* tile, int item, float delay) {
    const float now = v->model ? v->model->getTimeElapsed() : 0.f;
    v->delayedItems.push_back({tile, item, now + delay});
}

const std::vector<DelayedTileItem>& SingleplayController::getDelayedTileItems() const { return v->delayedItems; }

void SingleplayController::setSpikesEtcToggledThisFrame() { v->switchToggleFrames = 2; }
bool SingleplayController::isSpikesEtcToggledThisFrame() const { return v->switchToggleFrames > 0; }

std::vector<ItemController*>& SingleplayController::getItemControllers() { return v->itemControllers; }

// From here on the destructor deletes the device, so the caller must not. Null is ignored.
void SingleplayController::addItemController(ItemController* controller) {
    if (controller) v->itemControllers.push_back(controller);
}

// The state of the cell is tested before the cast, so a pylon whose cell has since changed to
// another state does not fire. The walk uses iterators, so updateIfPointsToTile must not add or
// remove devices.
void SingleplayController::updateLaserBeamsThatPointToTile(ModelTile* tile) {
    for (ItemController* device : v->itemControllers) {
        const ModelTile* cell = device ? device->getModelTile() : nullptr;
        if (!cell || cell->getTileState() != TILESTATE_BEAM_PYLON) continue;
        if (auto* pylon = dynamic_cast<BeamPylon*>(device)) pylon->updateIfPointsToTile(tile);
    }
}

// --- read by the HUD and tests -------------------------------------------------------------------------------

int SingleplayController::getMovingState() const { return v->movingState; }
float SingleplayController::getMovingCountdown() const { return v->movingCountdown; }
int SingleplayController::getMovePercentage() const { return v->movePercentage; }
const std::vector<ModelTile*>& SingleplayController::getRumblingTiles() const { return v->rumblingTiles; }
ModelTile* SingleplayController::getPushRumbleTile() const { return v->pushRumbleTile; }
float SingleplayController::getPushRumbleTime() const { return v->pushRumbleTime; }
// A negative value is not a match time; -10000 marks that the chests have been highlighted.
float SingleplayController::getDoorTime() const { return v->doorTime; }
