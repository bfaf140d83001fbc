// Match model: construction, reset, map access, the state machine, the
// clock, the per-frame step, the predicates and the arena choice.
#include "match/GameModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <rapidjson/document.h>

#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "match/GameChar.h"
#include "match/GameLayer.h"
#include "match/GameModelVariables.h"
#include "match/MapGenerator.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MultiplayController.h"
#include "match/PhotonRoom.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/PlayerData.h"

// Runs one match from arena choice to the end of the round; the data sits in the block behind v. A
// reset builds map and player records, a start time puts the state machine on its timer, and
// update then drives the countdown or the running match once per frame. Online matches take their
// clock from the controller's synced server time, offline ones add up frame times. The board view
// is borrowed and must be set before initGameLayer. Three file-wide values (map mode, offline
// player count, forced tile theme) outlive a single model.
int GameModel::sMapModeToUse = 0;

namespace {
// The number of players of offline matches, remembered between matches.
int sOfflinePlayerCount = 4;
// A tile theme forced on the next arena by the match screen.
int sSpecificTiletype = -1;
}  // namespace

// The mode, type and level fields are filled first because resetToNewGame branches on them. A
// single-player match gets its arena or level at once; an online one starts with a player count of
// 1 and no map from here.
GameModel::GameModel(int gameMode, int gameType, int battleType, int questType, int level)
    : v(std::make_unique<GameModelVariables>()) {
    v->gameMode = gameMode;
    v->gameType = gameType;
    v->battleType = battleType;
    v->questType = questType;
    v->level = level;
    clearBoughtTournamentItems();
    if (gameMode == GAMEMODE_SINGLEPLAYER) {
        // Nothing has been built yet, so the tear-down in resetGameModel is skipped.
        resetToNewGame(false);
    } else {
        v->numberOfPlayers = 1;
    }
    if (isArcade()) initOwnMpData();
}

// Pylons are raw pointers, so they need the explicit clean-up in resetGameModel; destroying the
// block behind v would not delete them.
GameModel::~GameModel() { resetGameModel(); }

// Takes the match apart so that a new one can be built in the same model. The controller, the
// round number, the tournament purchases and the rules set through setSingleplayRules are not
// touched here, so they carry over to the next round.
void GameModel::resetGameModel() {
    v->matchTime = 0.f;
    setGameState(GAMESTATE_NOT_STARTED);
    // The board is forgotten, not deleted. It has to be handed in again through setGameLayer
    // before the next initGameLayer.
    v->gameLayer = nullptr;
    v->gameOverDialog = nullptr;
    v->coinsCollected = 0;
    // Opens settleRound again for the coming round.
    v->roundSettled = false;
    v->rules.reset();
    for (BeamPylon* pylon : v->pylons) delete pylon;
    v->pylons.clear();
    v->pylonsInited = false;
    v->bombHelper->clearBombHelper();
    // The map goes first: its cells point at the player records.
    v->map.reset();
    deleteAllPlayerRecords();
    // The online player entries stay alive across a reset; what goes back to zero is their count
    // of owned cells, since those cells went with the map.
    for (MpPlayer* p : v->mpData->getAllPlayers()) p->mOwnedCellCount = 0;
}

// Builds the next match. With reset the old one is torn down first. In a challenge the first
// player record is the hero, and it is carried over to the next stage instead of being made anew.
void GameModel::resetToNewGame(bool reset) {
    ModelCharacter* keptHero = nullptr;
    if (isChallenge() && !v->players.empty()) {
        keptHero = v->players.front();
        // Off the list before resetGameModel runs, so that deleteAllPlayerRecords does not meet
        // the hero among the records.
        v->players.erase(v->players.begin());
        // The hero outlives the old map; nothing on it may point at it.
        if (v->map) {
            for (unsigned y = 0; y < v->map->getHeight(); ++y)
                for (unsigned x = 0; x < v->map->getWidth(); ++x) {
                    ModelTile* cell = v->map->getTileOrNULL(x, y);
                    if (!cell) continue;
                    if (cell->mBurner == keptHero) cell->mBurner = nullptr;
                    if (cell->mOwner == keptHero) cell->mOwner = nullptr;
                    if (cell->mPreviousOwner == keptHero) cell->mPreviousOwner = nullptr;
                }
        }
    }
    v->reverseBattle.clearHelper();
    if (reset) resetGameModel();
    if (isCampaignOrChallengeOrQuest()) {
        resetToNewGame_SinglePlayerModesImpl(keptHero);
    } else {
        // Has to be set before initGameArena, because the layout draw there already asks whether
        // five or more players take part.
        v->numberOfPlayers = sOfflinePlayerCount;
        initGameArena();
        initPlayers();
        initPlayerTeams();
    }
    v->bombHelper->clearBombHelper();
    v->territoryRecountTimer = 1.0f;
}

// Chooses layout and theme, builds the map, then adds what depends on its cells. The order
// matters: the theme may still be changed after the map exists, once it is known whether the map
// has water.
void GameModel::initGameArena() {
    v->reverseBattle.clearHelper();
    v->mapLayout = randomizeProperRandomMap();
    const int roundsPlayed = PlayerData::getInstance()->getProperty(PD::ONLINE_ROUNDS_PLAYED);
    // The first three rounds of a player (0, 1 or 2 played online) and territory battles keep
    // theme 1; otherwise the theme is drawn.
    v->tileTheme = (roundsPlayed < 3 || isReversiBattle()) ? 1 : getRandomTileType();
    if (v->gameMode == GAMEMODE_SINGLEPLAYER) {
        // A level of 0 or below overrides the draws above with layout -1, theme 1 and two players.
        if (v->level > 0) {
            v->numberOfPlayers = sOfflinePlayerCount;
        } else {
            v->mapLayout = -1;
            v->tileTheme = 1;
            v->numberOfPlayers = 2;
        }
        v->mpData->setAmountOfPlayersInGame(0);
    }
    // Read even when it is not needed, because reading also clears it: a forced theme holds for
    // one arena.
    const int forced = getAndResetSpecificTiletypeOrNegativeIfNone();
    if (forced >= 1) v->tileTheme = forced;
    // The generator gives back the layout number to keep, which replaces the one asked for.
    v->mapLayout = MapGenerator::initMap(this, v->numberOfPlayers, v->mapLayout, v->gameMode, v->gameType);
    preInitStartingPositionsEtc();
    // Needs the finished map. A forced theme is left alone even on a map with water.
    if (isArcade() && forced < 1) checkMapTiletypeAndWater();
    if (v->gameMode == GAMEMODE_MULTIPLAYER || v->gameType == GAMETYPE_TRAINING)
        BeamPylon::initBeamPylonsInMultiplayer(this);
}

// Lets the board draw the current map. Without a board this logs and does nothing further, so
// setGameLayer comes first; the water edges follow initGame because they are laid on the board it
// builds.
void GameModel::initGameLayer() {
    v->reverseBattle.clearHelper();
    if (!v->gameLayer) {
        engine::log("initGameLayer but gameLayer is NULL!");
        return;
    }
    v->gameLayer->initGame();
    v->gameLayer->createWaterEdges();
    v->gameLayer->resetBackgroundSprite();
}

void GameModel::setGameLayer(GameLayer* layer) { v->gameLayer = layer; }
GameLayer* GameModel::getGameLayer() const { return v->gameLayer; }
void GameModel::setMultiplayController(MultiplayController* controller) { v->controller = controller; }
MultiplayController* GameModel::getMultiplayController() const { return v->controller; }
void GameModel::setGameOverScreenNew(GameOverDialogInterface* dialog) { v->gameOverDialog = dialog; }
GameOverDialogInterface* GameModel::getGameOverDialogNew() const { return v->gameOverDialog; }
MultiPlayerData* GameModel::getMpData() const { return v->mpData.get(); }
ReverseBattleHelpers* GameModel::getReverseBattleHelpers() const { return &v->reverseBattle; }
BombHelper* GameModel::getBombHelpers() const { return v->bombHelper.get(); }

// For callers that cannot work without rules. Code that also runs in matches without them uses
// getSPController_DontAssertIfNull.
SingleplayController* GameModel::getSPController() const {
    if (!v->rules) ENGINE_ASSERT(false, "Trying to get SPController but its NULL!");
    return v->rules.get();
}

SingleplayController* GameModel::getSPController_DontAssertIfNull() const { return v->rules.get(); }

// Takes ownership: the rules held before are deleted, and the new ones go with the next
// resetGameModel.
void GameModel::setSPController_ForDebug(SingleplayController* rules) { v->rules.reset(rules); }

// Rules given through setSingleplayRules win over the model's own. They are a plain pointer that
// the model does not delete, so their owner must pass null before they go away.
SingleplayRules* GameModel::getSingleplayRules() const {
    if (v->rulesSeenByMonsters) return v->rulesSeenByMonsters;
    return v->rules.get();
}

void GameModel::setSingleplayRules(SingleplayRules* rules) { v->rulesSeenByMonsters = rules; }

// --- map access -------------------------------------------------------------

SapperMap* GameModel::getMap() const {
    if (!v->map) engine::log("Map should inited before using it! Currently it is null.");
    return v->map.get();
}

SapperMap* GameModel::getMap_DontAssertIfNull() const { return v->map.get(); }

// Takes ownership of the map and deletes the one it replaces.
void GameModel::setMap(SapperMap* map) {
    // Resetting the owner with the map it already holds would delete that map while it is still in
    // use.
    if (map == v->map.get()) return;
    if (v->map) engine::log("map should be reseted before setting new map!");
    v->map.reset(map);
}

int GameModel::getMapWidth() const { return v->map ? static_cast<int>(v->map->getWidth()) : 0; }
int GameModel::getMapHeight() const { return v->map ? static_cast<int>(v->map->getHeight()) : 0; }

PointUInt GameModel::getMapSize() const {
    if (!v->map) {
        engine::log("MAP DOESNT EXIST YET");
        return PointUInt{};
    }
    return v->map->getSize();
}

ModelTile* GameModel::getTileForCoordinates(int column, int row) const {
    SapperMap* map = getMap();
    return map ? map->getTile(static_cast<unsigned>(column), static_cast<unsigned>(row)) : nullptr;
}

// Quietly gives null when there is no map, where getTileForCoordinates logs. The casts turn a
// negative index into a huge one: -1 reaches the map as 4294967295.
ModelTile* GameModel::getTileForCoordinatesOrNULL(int column, int row) const {
    return v->map ? v->map->getTileOrNULL(static_cast<unsigned>(column), static_cast<unsigned>(row)) : nullptr;
}

// Stops negative coordinates before the cast to unsigned and logs them, unlike the overload with
// two numbers.
ModelTile* GameModel::getTileForCoordinatesOrNULL(const PointInt& p) const {
    if (p.x < 0 || p.y < 0) {
        engine::log("tilePos x or y is negative! not valid value for map!");
        return nullptr;
    }
    return getTileForCoordinatesOrNULL(p.x, p.y);
}

// Empties the cell whatever lies on it and returns what was there. ITEM_EMPTY therefore means
// either no such cell or nothing left to collect.
int GameModel::removeItemCollectedFromTileIfExists(int column, int row, int playerId, int item) {
    ModelTile* cell = getTileForCoordinatesOrNULL(column, row);
    if (!cell) return ITEM_EMPTY;
    const int was = cell->getTileItem();
    cell->setTileItem(ITEM_EMPTY);
    return was;
}

int GameModel::getMapType_FOR_DEBUG() const { return v->mapLayout; }
void GameModel::setMapType_FOR_DEBUG(int layout) { v->mapLayout = layout; }
int GameModel::getTileType() const { return v->tileTheme; }
void GameModel::setTileType(int theme) { v->tileTheme = theme; }

int GameModel::getRandomTileType() {
    static const int THEMES[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 12, 15};
    // Both bounds of the draw are included, so 0 to 10 covers the eleven entries. A longer list
    // needs a higher upper bound.
    return THEMES[RandomEngine::randomInt(0, 10)];
}

// A single water cell is enough: the theme is drawn again from the list for water maps and the
// search ends. A dry map keeps its theme.
void GameModel::checkMapTiletypeAndWater() {
    if (!v->map) return;
    for (unsigned y = 0; y < v->map->getHeight(); ++y)
        for (unsigned x = 0; x < v->map->getWidth(); ++x) {
            const ModelTile* cell = v->map->getTileOrNULL(x, y);
            if (cell && cell->getTileState() == TILESTATE_WATER) {
                static const int WATER_THEMES[] = {1, 2, 4, 5, 15, 6, 16};
                v->tileTheme = WATER_THEMES[RandomEngine::randomInt(0, 6)];
                return;
            }
        }
}

std::vector<BeamPylon*>& GameModel::getAllPylonsForMP_HAX() { return v->pylons; }
bool GameModel::isPylonsInited_in_MP_HAX() const { return v->pylonsInited; }
void GameModel::setPylonsInited_in_MP_HAX(bool inited) { v->pylonsInited = inited; }
// Gives the result of the last countNonWallTiles. It does not follow walls that are blown up
// later; count again if the current number matters.
int GameModel::getAmountOfNonWallTiles() const { return v->nonWallCells; }

void GameModel::countNonWallTiles() {
    v->nonWallCells = 0;
    if (!v->map) return;
    for (unsigned y = 0; y < v->map->getHeight(); ++y)
        for (unsigned x = 0; x < v->map->getWidth(); ++x) {
            const ModelTile* cell = v->map->getTileOrNULL(x, y);
            if (cell && cell->getTileState() != TILESTATE_WALL) ++v->nonWallCells;
        }
}

// --- state and clock ----------------------------------------------------------

int GameModel::getGameState() const { return v->gameState; }

// The one place that changes the state, together with the side effects of each change. Asking for
// the current state again is not filtered out, so the effects of START_TIMER and RUNNING repeat.
void GameModel::setGameState(int state) {
    // Relies on NOT_STARTED being the lowest and FINISHED the highest state number. A new state
    // has to be placed between them.
    if (state < GAMESTATE_NOT_STARTED || state > GAMESTATE_FINISHED) {
        engine::log("GameModel::setGameState: unknown state %d ignored", state);
        return;
    }
    const int old = v->gameState;
    engine::log("GameModel::setGameState %s (was %s)", getGameStateName(state), getGameStateName(old));
    switch (state) {
        case GAMESTATE_START_TIMER:
            v->gameState = state;
            engine::log("Start timer with start time %d", v->matchStart);
            break;
        case GAMESTATE_RUNNING:
            v->gameState = state;
            if (v->controller) v->controller->clearSavedMapIfExists();
            break;
        case GAMESTATE_ENDING:
            // A finished match cannot fall back to ending; it leaves FINISHED by a reset or a new
            // start.
            if (old == GAMESTATE_FINISHED) {
                engine::log("Ending asked while Finished; the match stays Finished");
                return;
            }
            v->gameState = state;
            endOfRoundStep(old);
            break;
        case GAMESTATE_FINISHED:
            // Comes before endOfRoundStep, which reads the synced time to plan the next match.
            if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller) v->controller->refreshServerTime();
            v->gameState = state;
            endOfRoundStep(old);
            break;
        default:
            v->gameState = state;
            break;
    }
}

// Plans the next match once per round. A round may go from RUNNING to ENDING to FINISHED, or
// straight to FINISHED; the check of the old state lets just the first of these steps through, so
// the next start is not pushed back a second time.
void GameModel::endOfRoundStep(int oldState) {
    if (oldState == GAMESTATE_ENDING || oldState == GAMESTATE_FINISHED || !v->controller) return;
    v->controller->gameEnded_SetSyncStateToWaitingNextMap();
    // The next match starts 15 seconds after the end: a server time of 200000 gives 215000.
    v->nextMatchStart = MultiplayController::laterTimeMS(v->controller->getSyncedServerTimeOrZeroIfNotSync(), 15000);
    // Exactly 15000 means the server time was read as zero, that is, the clock was not in sync.
    if (v->nextMatchStart == 15000) engine::log("ERROR, GameModel::setGameState sets matchEnded to 0!");
}

// Stays true after the end as well: ENDING and FINISHED count as started.
bool GameModel::isMatchStarted() const {
    return v->gameState != GAMESTATE_NOT_STARTED && v->gameState != GAMESTATE_START_TIMER;
}

bool GameModel::isGameState_StartTimerStartedOrRunning() const {
    return v->gameState == GAMESTATE_START_TIMER || v->gameState == GAMESTATE_RUNNING;
}

// The number has two meanings. Online, with a controller, it is the server time at which the match
// starts; otherwise it is the milliseconds still to wait, which update counts down.
void GameModel::setTimeToMatchStartAndStartTimerMS(int ms) {
    v->matchStart = ms;
    // Used by the offline countdown. A float holds whole milliseconds exactly only up to 16777216,
    // so server times are compared through the integer matchStart instead.
    v->matchStartFraction = static_cast<float>(ms);
    setGameState(GAMESTATE_START_TIMER);
    // -1 marks that no next match is planned; endOfRoundStep or setNextMatchStartTime fills it
    // again.
    v->nextMatchStart = -1;
    if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller) {
        engine::log("Match starts at %d, in %d ms, battle type %d", ms,
                    MultiplayController::timeDifferenceMS(ms, v->controller->getSyncedServerTimeMS()),
                    v->battleType);
    }
}

// Still passes through the timer state, with a wait of 250 ms. At 20 ms a frame, 12 frames leave
// 10 ms and the 13th starts the match. If the state is already past NOT_STARTED, only the numbers
// change.
void GameModel::setMatchToStartImmediately_ForCampaign() {
    v->matchStart = 250;
    v->matchStartFraction = 250.f;
    if (v->gameState == GAMESTATE_NOT_STARTED) setGameState(GAMESTATE_START_TIMER);
}

// Skips the timer state, and with it what the online start does there, such as sending the own
// name and handing out bought items. The match clock follows from startMs at the next running
// update.
void GameModel::startMatchImmediatelyForObserver(int startMs) {
    v->matchStart = startMs;
    setGameState(GAMESTATE_RUNNING);
}

void GameModel::setNextMatchStartTime(int ms) {
    v->nextMatchStart = ms;
    if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller)
        engine::log("Next match starts in %d ms",
                    MultiplayController::timeDifferenceMS(ms, v->controller->getSyncedServerTimeMS()));
}

int GameModel::getNextMatchStartTimeMS() const {
    if (v->nextMatchStart == -1) engine::log("ERROR: asking the next match start, but none is set");
    return v->nextMatchStart;
}

// Turns negative once the planned time has passed. Online it is measured against the server clock;
// otherwise the stored number is just converted to seconds.
float GameModel::getNextMatchStartTimeDeltaSeconds() const {
    if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller)
        return static_cast<float>(
                   MultiplayController::timeDifferenceMS(v->nextMatchStart, v->controller->getSyncedServerTimeMS())) /
               1000.f;
    engine::log("ASKING getNextMatchStartTimeDeltaSeconds FOR SINGLEPLAYER! ERROR!");
    return static_cast<float>(v->nextMatchStart) / 1000.f;
}

float GameModel::getTimeToMatchStartDelta() const {
    if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller)
        return static_cast<float>(
                   MultiplayController::timeDifferenceMS(v->matchStart, v->controller->getSyncedServerTimeMS())) /
               1000.f;
    return static_cast<float>(v->matchStart) / 1000.f;
}

int GameModel::getTimeOfMatchStart_SyncedTimeMS() const { return v->matchStart; }
float GameModel::getTimeElapsed() const { return v->matchTime; }
void GameModel::setTimeElapsedForTests(float seconds) { v->matchTime = seconds; }
// Battles with respawn (territory and warm-up) last 70 seconds, the others 90.
float GameModel::getTotalGameTime() const { return doPlayersRespawnInThisBattleType() ? 70.f : 90.f; }
float GameModel::getTimeLeft() const { return getTotalGameTime() - v->matchTime; }

// Campaign, challenge and quest levels do not end by this clock. For the others the limit itself
// still counts as playing time: 90.0 of 90 seconds is not over yet.
bool GameModel::isTimeElapsed() const {
    if (isCampaignOrChallengeOrQuest()) return false;
    return v->matchTime > getTotalGameTime();
}

int GameModel::getTimeOfRoundEndServerTimeMS() const {
    // Meaningful online, where matchStart is a server time: a start at 100000 with 90 seconds of
    // play gives 190000.
    return MultiplayController::laterTimeMS(v->matchStart, static_cast<int>(getTotalGameTime() * 1000.f));
}

void GameModel::increaseRoundNumber() {
    ++v->roundNumber;
    // After 250 comes 2, so counting never returns to 1 or 0.
    if (v->roundNumber > 250) v->roundNumber = 2;
}

int GameModel::getRoundNumber() const { return v->roundNumber; }
void GameModel::setRoundNumber(int round) { v->roundNumber = round; }

// Tells whether the map at hand belongs to the running round. During and after the end the answer
// is no even with equal numbers, so that the map of the next round is accepted.
bool GameModel::hasAlreadyMapForThisRound() const {
    return v->roundOfMap == v->roundNumber && v->gameState != GAMESTATE_ENDING && v->gameState != GAMESTATE_FINISHED;
}

long GameModel::getFrameNumber() const { return v->frameNumber; }

// Runs one branch per frame: the frame that ends the countdown does not also move bombs. The rules
// are updated last and in every state, before the start and after the end too.
void GameModel::update(float dt) {
    ++v->frameNumber;
    if (v->gameState == GAMESTATE_START_TIMER) updateSTART_TIMER_STARTED(dt);
    else if (v->gameState == GAMESTATE_RUNNING) updateRUNNING(dt);
    if (v->rules) v->rules->update_OverrideThis(dt);
}

// Moves costumes alone; the clock, the frame number and the bombs stand still.
void GameModel::updateCostumes(float dt) {
    if (v->rules) v->rules->update_CostumesOnly(dt);
    for (ModelCharacter* record : v->players)
        if (record->mCharacter) record->mCharacter->update_VORT_VERSION_COSTUMESONLY(dt);
}

// Online the start is a moment on the server clock, so devices begin together whatever their frame
// rate. Offline the wait is counted down frame by frame.
void GameModel::updateSTART_TIMER_STARTED(float dt) {
    if (v->gameMode == GAMEMODE_MULTIPLAYER && v->controller) {
        const int now = v->controller->getSyncedServerTimeMS();
        if (MultiplayController::timeDifferenceMS(now, v->matchStart) < 0) return;
        setGameState(GAMESTATE_RUNNING);
        BeamPylon::updateAllBeamPylonsInMultiplayer(this, 0.f);
        if (v->gameLayer) v->gameLayer->playerDiedRecheckWinConditionsOnNextFrame();
        // A device that notices the start late begins with the time already gone: 1250 ms late
        // gives 1.25 seconds. The clamp holds for this frame; updateRUNNING computes the clock
        // afresh.
        v->matchTime = std::clamp(static_cast<float>(now - v->matchStart) / 1000.f, 0.f, 300.f);
        sendOwnNameAndCostumeDataToOthers(-1);
        ModelCharacter* ours = getOurPlayer();
        // The order is the item index 0 to 2 of the tournament purchase table; both must change
        // together.
        static const int BOUGHT_ITEMS[3] = {ITEM_BOMBAMOUNT, ITEM_BOMBPOWER, ITEM_SPEEDUP};
        for (int i = 0; i < 3; ++i) {
            if (!ours || !isItemBoughtForPlayerInTournament(v->playerNo, i)) continue;
            // Sets the count to one instead of adding to it. The message below then lets the other
            // devices give this player the same item.
            ours->setItemCount(BOUGHT_ITEMS[i], 1);
            const PointInt cell = ours->getPosInt();
            v->controller->sendItemCollectedToOthers(cell.x, cell.y, ours, BOUGHT_ITEMS[i]);
        }
        return;
    }
    // Paused audio also holds the offline countdown. The online branch above does not wait for it.
    if (Audio::isPaused()) return;
    // The countdown keeps its fraction of a millisecond so frames of any
    // length add up exactly.
    v->matchStartFraction -= dt * 1000.f;
    // Rounds down, so a fraction of 0.4 shows 0 while the wait goes on and -0.3 shows -1 when the
    // match starts.
    v->matchStart = static_cast<int>(std::floor(v->matchStartFraction));
    if (v->matchStartFraction < 0.f) {
        setGameState(GAMESTATE_RUNNING);
        v->matchTime = 0.f;
        if (isArcade()) BeamPylon::updateAllBeamPylonsInMultiplayer(this, 0.f);
    }
}

// Sets the clock first, then moves bombs and explosions, so both work with the time of this frame.
void GameModel::updateRUNNING(float dt) {
    if (v->gameMode == GAMEMODE_MULTIPLAYER && !v->controller) {
        sendAnalyticsEvent("error", "updateRUNNING", "mpController_is_NULL");
        return;
    }
    // The online clock is computed from the server time each frame instead of summed, so a long or
    // missed frame leaves no lasting error.
    if (v->gameMode == GAMEMODE_MULTIPLAYER)
        v->matchTime =
            static_cast<float>(MultiplayController::timeDifferenceMS(v->controller->getSyncedServerTimeMS(), v->matchStart)) /
            1000.f;
    else
        v->matchTime += dt;
    updateBombs(dt);
    updateBombExplosions(dt);
    if (isArcade()) BeamPylon::updateAllBeamPylonsInMultiplayer(this, dt);
}

// --- predicates -----------------------------------------------------------------

int GameModel::getGameMode() const { return v->gameMode; }
int GameModel::getGameType() const { return v->gameType; }
int GameModel::getBattleType() const { return v->battleType; }
int GameModel::getQuest() const { return v->questType; }
int GameModel::getSinglePlayerLevel() const { return v->level; }
void GameModel::setSinglePlayerLevel(int level) { v->level = level; }
// Covers training and everything online; the beam pylons and the own online player entry depend on
// it.
bool GameModel::isArcade() const { return v->gameType == GAMETYPE_TRAINING || v->gameMode == GAMEMODE_MULTIPLAYER; }
bool GameModel::isCampaign() const { return v->gameType == GAMETYPE_CAMPAIGN; }
bool GameModel::isChallenge() const { return v->gameType == GAMETYPE_CHALLENGE; }
bool GameModel::isQuest() const { return v->gameType == GAMETYPE_QUEST; }
// Compares the quest type alone and does not ask whether this match is a quest.
bool GameModel::isQuest(int questType) const { return v->questType == questType; }
bool GameModel::isCampaignOrQuest() const { return isCampaign() || isQuest(); }
bool GameModel::isCampaignOrChallengeOrQuest() const { return isCampaign() || isChallenge() || isQuest(); }
bool GameModel::isTutorial() const { return v->level == -1 && v->gameMode == GAMEMODE_SINGLEPLAYER; }
// Wider than isTutorial: any negative level in any mode counts, not just level -1 in single
// player.
bool GameModel::isTutorialOriginal() const { return v->level < 0; }

std::string GameModel::getReportingModeText() const {
    if (isQuest()) return "快速游戏/";
    if (getGameType() == GAMETYPE_TRAINING) return "训练模式/";
    if (getGameType() == GAMETYPE_FRIENDS_ROOM) return "大厅/";
    if (isChallenge()) return "挑战模式/";
    if (isCampaign() && getGameMode() == GAMEMODE_SINGLEPLAYER) return "关卡场景";
    return "";
}

std::string GameModel::getReportingBattleTypeText() const {
    switch (getBattleType()) {
        case BATTLETYPE_WARMUP: return "热身赛";
        case BATTLETYPE_TEAM_2V2: return "2vs2团战";
        case BATTLETYPE_TERRITORY: return "复活赛";
        case BATTLETYPE_CLASSIC: return "经典乱斗";
        case BATTLETYPE_TEAM_4V4: return "4vs4团战";
        default: return isTutorial() ? "新手引导" : "";
    }
}
// Challenge levels count too, as their numbers start from 20000.
bool GameModel::isSpecialBonusLevel() const { return v->level > 10000; }
// Level 20003 is stage 3. The result has meaning only in a challenge.
int GameModel::getChallengeStageNo() const { return v->level - 20000; }
int GameModel::getWorldNo() const { return SinglePlayerData::getWorldNo(v->level); }
bool GameModel::isBossLevel() const { return SinglePlayerData::isBossLevel(v->level, v->questType); }
int GameModel::getDefaultDamageAmountForThisWorld() const { return isQuest() ? 1 : getWorldNo(); }

bool GameModel::levelHasRandomSlimeExplosions() const {
    return getWorldNo() == 6 && v->level != 266 && v->level != 276;
}

bool GameModel::isBattleType(int type) const { return v->battleType == type; }
bool GameModel::isBattleTypeAny(int a, int b) const { return v->battleType == a || v->battleType == b; }
bool GameModel::isReversiBattle() const { return v->battleType == BATTLETYPE_TERRITORY; }
bool GameModel::isTeamBattle() const { return isBattleTypeAny(BATTLETYPE_TEAM_2V2, BATTLETYPE_TEAM_4V4); }
bool GameModel::isPrematchWarmupRound() const { return v->battleType == BATTLETYPE_WARMUP; }
bool GameModel::doPlayersRespawnInThisBattleType() const { return isBattleTypeAny(BATTLETYPE_TERRITORY, BATTLETYPE_WARMUP); }
void GameModel::resetBattleType(int type) { v->battleType = type; }
std::string GameModel::getLevelStringForAnalytics() const { return SinglePlayerData::createLevelStringForAnalytics(v->level); }

std::string GameModel::getWorldStringForAnalytics() const {
    if (isQuest()) return "quest_" + std::to_string(v->questType);
    return "world_" + std::to_string(getWorldNo());
}

bool GameModel::tryToPushSlimeToTile(ModelTile* from, ModelTile* to) {
    // A match without rules object has nobody to push away: slime goes onto
    // any cell no live player stands on. The rules object takes the target
    // first.
    SingleplayRules* rules = getSingleplayRules();
    // Without a target cell the push fails.
    if (!rules) return to && !isAnyPlayerAliveInTile(to);
    return rules->tryToPushSlimeToTile(to, from);
}

void GameModel::throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(int playerId) {
    v->reverseBattle.throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayedImpl(playerId, this);
}

int GameModel::getAmountOfMoneyCollectedDuringRound() const { return v->coinsCollected; }
void GameModel::setAmountOfMoneyCollectedDuringRound(int coins) { v->coinsCollected = coins; }

void GameModel::clearBoughtTournamentItems() {
    for (auto& row : v->tournamentPurchases)
        for (bool& flag : row) flag = false;
}

// Player numbers run from 1 to 8 and items from 0 to 2; player 1 is row 0 of the table. A purchase
// survives resetGameModel and lasts until clearBoughtTournamentItems.
void GameModel::itemBoughtForPlayerInTournament(int playerNo, int item) {
    if (playerNo < 1 || playerNo > 8 || item < 0 || item > 2) {
        engine::log("Tournament purchase of player %d, item %d is outside the table; ignored", playerNo, item);
        return;
    }
    v->tournamentPurchases[playerNo - 1][item] = true;
}

bool GameModel::isItemBoughtForPlayerInTournament(int playerNo, int item) const {
    if (playerNo < 1 || playerNo > 8 || item < 0 || item > 2) return false;
    return v->tournamentPurchases[playerNo - 1][item];
}

// Gives true to the first caller in a round and false to later ones, so the settlement can be tied
// to the answer and happens once. resetGameModel opens it again.
bool GameModel::settleRound() {
    if (v->roundSettled) return false;
    v->roundSettled = true;
    return true;
}
void GameModel::setTournamentPrizesPaid() { v->tournamentPrizesPaid = true; }
bool GameModel::areTournamentPrizesPaid() const { return v->tournamentPrizesPaid; }

// --- arena choice -----------------------------------------------------------------

int GameModel::randomizeProperRandomMap() {
    if (v->gameMode == GAMEMODE_SINGLEPLAYER) {
        if (v->numberOfPlayers >= 5) return RandomEngine::randomInt(MapGenerator::FIRST_EDITOR_ARENA, MapGenerator::LAST_EDITOR_ARENA);
        const int roundsPlayed = PlayerData::getInstance()->getProperty(PD::ONLINE_ROUNDS_PLAYED);
        // The same limit as for the theme: with 0, 1 or 2 online rounds played, layout 1 is used.
        return roundsPlayed > 2 ? RandomEngine::randomInt(1, 12) : 1;
    }
    const int fromRoom = getValidRandomMapForThisPhotonRoom();
    if (fromRoom != -1) return fromRoom;
    if (v->controller && v->controller->getMaxPlayers() > 4)
        return RandomEngine::randomInt(MapGenerator::FIRST_EDITOR_ARENA, MapGenerator::LAST_EDITOR_ARENA);

    int lowestRank = INT_MAX;
    int counterSum = 0;
    for (const auto& p : v->mpData->getActivePlayers()) {
        lowestRank = std::min(lowestRank, p->mRankScore);
        counterSum += p->mMapChoiceCounter;
    }
    // Without active players the rank counts as 0, which leads to layout 1 below.
    if (lowestRank == INT_MAX) lowestRank = 0;
    // Beginners who have no map choices counted between them all start on layout 1.
    if (lowestRank < 1 && counterSum < 1) return 1;

    // p1 is the share of layouts 1 and 2, p2 that of 10 to 12, and the rest goes to 3 to 9. With a
    // lowest rank of 2 that is 20, 15 and 65 percent; from rank 4 on it is 10, 35 and 55.
    float p1, p2;
    if (sMapModeToUse == 1) {
        p1 = 0.25f;
        // A negative p2 keeps the second test from passing: 25 percent get layouts 1 and 2, the
        // rest 3 to 9.
        p2 = -1.f;
    } else if (sMapModeToUse == 2) {
        p1 = -1.f;
        // Above any possible draw, so layouts 10 to 12 always come up in this mode.
        p2 = 10.f;
    } else if (lowestRank < 1) {
        p1 = 1.0f;
        p2 = 0.35f;
    } else if (lowestRank <= 3) {
        p1 = 0.2f;
        p2 = 0.15f;
    } else {
        p1 = 0.1f;
        p2 = 0.35f;
    }
    const float r = RandomEngine::randomFloat(0.f, 1.f);
    if (r < p1) return RandomEngine::randomInt(1, 2);
    // A negative p1 counts as zero here, otherwise it would eat into the share of p2.
    if (r < std::max(p1, 0.f) + p2) return RandomEngine::randomInt(10, 12);
    return RandomEngine::randomInt(3, 9);
}

// Draws a layout from the list in the room's properties. -1 means the room offers no usable choice
// and the caller falls back to its own draw; a broken or oversized text ends the same way.
int GameModel::getValidRandomMapForThisPhotonRoom() {
    if (!v->controller) return -1;
    PhotonRoom* room = v->controller->getJoinedRoomOrNull();
    if (!room) return -1;
    // The property's text form: a text value comes in double quotes. A form
    // of 8 characters or fewer holds no choice; one over the size of any
    // real list is not read.
    const auto form = room->getPropertyText("gameOptions");
    if (!form || form->size() <= 8) return -1;
    if (form->size() > MAX_GAME_OPTIONS_TEXT) {
        engine::log("Room property gameOptions of %zu characters; ignored", form->size());
        return -1;
    }
    std::string text = *form;
    const size_t quote = text.find('"');
    if (quote != std::string::npos) text.erase(quote, 1);
    // Drops the closing quote, as the erase above drops the opening one: "{"maps":[3,5]}" becomes
    // {"maps":[3,5]}. The length check above guarantees that a character is left to remove.
    text.pop_back();
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("Room property gameOptions is not a JSON object; ignored");
        return -1;
    }
    auto maps = doc.FindMember("maps");
    if (maps == doc.MemberEnd() || !maps->value.IsArray()) {
        engine::log("Room property gameOptions has no array maps; ignored");
        return -1;
    }
    std::vector<int> known;
    for (const auto& entry : maps->value.GetArray()) {
        // One bad entry does not spoil the list. Repeated entries are kept and raise the odds: of
        // 3, 3 and 5, layout 3 comes up two times in three.
        if (entry.IsInt() && entry.GetInt() != -1 && MapGenerator::isKnownLayout(entry.GetInt())) known.push_back(entry.GetInt());
        else engine::log("Room property gameOptions names an unknown layout; skipped");
    }
    if (known.empty()) return -1;
    return known[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(known.size()) - 1))];
}

// Waits until the next initGameArena, in whichever model that runs. Values below 1 force nothing.
void GameModel::setSpecificTiletypeForNextArena(int theme) { sSpecificTiletype = theme; }

int GameModel::getAndResetSpecificTiletypeOrNegativeIfNone() {
    const int theme = sSpecificTiletype;
    sSpecificTiletype = -1;
    return theme;
}

// The file-wide copy is what resetToNewGame and initGameArena read, so the number also holds for
// later offline matches.
void GameModel::setAmountOfPlayersForSP(int count) {
    v->numberOfPlayers = count;
    sOfflinePlayerCount = count;
}

// Storing the controllers also switches hot seat on; there is no way back through this method.
void GameModel::setHotSeatControllers(const std::array<int, 8>& controllers) {
    v->hotSeat = true;
    v->hotSeatControllers = controllers;
}
