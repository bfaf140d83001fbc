// The model of one match: its kind (mode, game type, battle type), its state
// machine and clock, the map, the player records, the bombs and blasts, the
// per-player data of online matches, the single-player rules object and the
// arena choice. One model exists per match screen; the board view steps it
// once a frame and is called back through GameLayer, the online controller
// through MultiplayController.
//
// Match time is float seconds since the match began running; start times
// are integer milliseconds on the synced clock (online) or the countdown
// left (offline).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "match/GameDefinitions.h"

class BeamPylon;
class BombHelper;
class GameChar;
class GameLayer;
class GameOverDialogInterface;
class ModelBomb;
class ModelCharacter;
class ModelTile;
class MultiPlayerData;
class MultiplayController;
class ReverseBattleHelpers;
class SapperMap;
class SingleplayController;
class SingleplayRules;
struct MpPlayer;
struct GameModelVariables;

// One of the three goods of a campaign merchant.
struct MerchantSellableItem {
    int item = ITEM_INVALID;
    int price = 0;
    int limit = 0;  // purchase limit
};
struct MerchantItemsInMap {
    MerchantSellableItem items[3];
};

class GameModel {
public:
    GameModel(int gameMode, int gameType, int battleType, int questType, int level);
    virtual ~GameModel();
    GameModel(const GameModel&) = delete;
    GameModel& operator=(const GameModel&) = delete;

    // --- construction and reset ------------------------------------------
    void resetGameModel();
    void resetToNewGame(bool reset);
    void initGameArena();
    void initGameLayer();

    void setGameLayer(GameLayer* layer);
    GameLayer* getGameLayer() const;
    void setMultiplayController(MultiplayController* controller);
    MultiplayController* getMultiplayController() const;
    MultiplayController* getMpController() const { return getMultiplayController(); }
    void setGameOverScreenNew(GameOverDialogInterface* dialog);
    GameOverDialogInterface* getGameOverDialogNew() const;
    MultiPlayerData* getMpData() const;
    ReverseBattleHelpers* getReverseBattleHelpers() const;
    BombHelper* getBombHelpers() const;
    SingleplayController* getSPController() const;
    SingleplayController* getSPController_DontAssertIfNull() const;
    // Replaces the rules object (owned from now on; the old one is deleted
    // first, while its map is still there): hand-made levels in tests and
    // tools.
    void setSPController_ForDebug(SingleplayController* rules);
    // The rules object as the monsters, the level devices and the cells call
    // it: the one given to setSingleplayRules (not owned), else the model's
    // own rules object, else null (arcade games).
    SingleplayRules* getSingleplayRules() const;
    void setSingleplayRules(SingleplayRules* rules);

    // --- map access ------------------------------------------------------
    SapperMap* getMap() const;
    SapperMap* getMap_DontAssertIfNull() const;
    // Takes ownership; a map still set is deleted first (logged).
    void setMap(SapperMap* map);
    int getMapWidth() const;
    int getMapHeight() const;
    PointUInt getMapSize() const;
    ModelTile* getTileForCoordinates(int column, int row) const;
    ModelTile* getTileForCoordinates(const PointInt& p) const { return getTileForCoordinates(p.x, p.y); }
    ModelTile* getTile(int column, int row) const { return getTileForCoordinates(column, row); }
    ModelTile* getTileForCoordinatesOrNULL(int column, int row) const;
    ModelTile* getTileForCoordinatesOrNULL(const PointInt& p) const;
    int removeItemCollectedFromTileIfExists(int column, int row, int playerId, int item);
    int getMapType_FOR_DEBUG() const;
    void setMapType_FOR_DEBUG(int layout);
    int getTileType() const;
    void setTileType(int theme);
    static int getRandomTileType();
    void checkMapTiletypeAndWater();
    std::vector<BeamPylon*>& getAllPylonsForMP_HAX();
    bool isPylonsInited_in_MP_HAX() const;
    void setPylonsInited_in_MP_HAX(bool inited);
    // Cells whose state is not 3, counted when players are set up.
    int getAmountOfNonWallTiles() const;

    // --- state and clock -------------------------------------------------
    int getGameState() const;
    void setGameState(int state);
    bool isMatchStarted() const;
    bool isGameState_StartTimerStartedOrRunning() const;
    void setTimeToMatchStartAndStartTimerMS(int ms);
    void setMatchToStartImmediately_ForCampaign();
    void startMatchImmediatelyForObserver(int startMs);
    void setNextMatchStartTime(int ms);
    int getNextMatchStartTimeMS() const;
    float getNextMatchStartTimeDeltaSeconds() const;
    float getTimeToMatchStartDelta() const;
    int getTimeOfMatchStart_SyncedTimeMS() const;
    float getTimeElapsed() const;
    // Test support: the match clock stands at `seconds`.
    void setTimeElapsedForTests(float seconds);
    float getTotalGameTime() const;
    float getTimeLeft() const;
    bool isTimeElapsed() const;
    int getTimeOfRoundEndServerTimeMS() const;
    void increaseRoundNumber();
    int getRoundNumber() const;
    void setRoundNumber(int round);
    bool hasAlreadyMapForThisRound() const;
    // The per-frame step, called by the board view before the cells are
    // updated.
    void update(float dt);
    void updateCostumes(float dt);
    // Counts model steps; per-frame cell logic uses it to act once a frame.
    long getFrameNumber() const;

    // --- predicates ------------------------------------------------------
    int getGameMode() const;
    int getGameType() const;
    int getBattleType() const;
    int getQuest() const;
    int getSinglePlayerLevel() const;
    void setSinglePlayerLevel(int level);
    bool isArcade() const;
    bool isCampaign() const;
    bool isChallenge() const;
    bool isQuest() const;
    bool isQuest(int questType) const;
    bool isCampaignOrQuest() const;
    bool isCampaignOrChallengeOrQuest() const;
    bool isTutorial() const;
    bool isTutorialOriginal() const;
    // The texts that name this match in the publisher's reports: the mode
    // ("快速游戏/" quest, "训练模式/" training, "大厅/" friends room,
    // "挑战模式/" challenge, "关卡场景" campaign on this device, "" any other)
    // and the battle type ("热身赛", "2vs2团战", "复活赛", "经典乱斗",
    // "4vs4团战"; "新手引导" for the tutorial of another type, else "").
    std::string getReportingModeText() const;
    std::string getReportingBattleTypeText() const;
    bool isSpecialBonusLevel() const;
    int getChallengeStageNo() const;
    int getWorldNo() const;
    bool isBossLevel() const;
    int getDefaultDamageAmountForThisWorld() const;
    bool levelHasRandomSlimeExplosions() const;
    bool isBattleType(int type) const;
    bool isBattleTypeAny(int a, int b) const;
    bool isReversiBattle() const;
    bool isTeamBattle() const;
    bool isPrematchWarmupRound() const;
    bool doPlayersRespawnInThisBattleType() const;
    void resetBattleType(int type);
    std::string getLevelStringForAnalytics() const;
    std::string getWorldStringForAnalytics() const;

    // Slime grows from `from` into `to`: the rules object moves or hurts
    // whoever stands there; false when slime cannot go there.
    bool tryToPushSlimeToTile(ModelTile* from, ModelTile* to);
    void throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(int playerId);
    int getAmountOfMoneyCollectedDuringRound() const;
    void setAmountOfMoneyCollectedDuringRound(int coins);
    void clearBoughtTournamentItems();
    // Player number from 1, item 0 (bomb amount), 1 (bomb power), 2 (speed).
    void itemBoughtForPlayerInTournament(int playerNo, int item);
    bool isItemBoughtForPlayerInTournament(int playerNo, int item) const;
    // True once per round, for the first lobby of the round, which pays the
    // round's coins and records the round; a lobby built again for the same
    // round (after a reconnect) gets false. A new round starts unsettled.
    bool settleRound();
    // The award ceremony paid this device's prizes of the tournament; kept
    // for the whole match, so that a ceremony built again pays nothing.
    void setTournamentPrizesPaid();
    bool areTournamentPrizesPaid() const;

    // --- arena choice ----------------------------------------------------
    int randomizeProperRandomMap();
    // A random layout of the room's "gameOptions" ({"maps":[...]}) that is a
    // known layout, or -1. The property is read in its text form (see
    // PhotonRoom::getPropertyText), at most this many characters.
    static constexpr size_t MAX_GAME_OPTIONS_TEXT = 4096;
    int getValidRandomMapForThisPhotonRoom();
    // A test setting of the layout chances; 0 normally.
    static int sMapModeToUse;
    // A tile theme the match screen forces on the next arena (-1 none).
    static void setSpecificTiletypeForNextArena(int theme);
    static int getAndResetSpecificTiletypeOrNegativeIfNone();
    // The match screen's hot-seat table: a controller of -1 or more makes
    // that player a local human.
    void setHotSeatControllers(const std::array<int, 8>& controllers);

    // --- bombs and blasts ------------------------------------------------
    bool addBombToTile(ModelCharacter* owner, int column, int row, int bombType, int range, float explodeTime, bool send);
    void setBombStatsToBomb(ModelBomb* bomb, ModelCharacter* owner, int column, int row, int bombType, int range,
                            float explodeTime, bool send, ModelBomb* previous);
    bool checkIfExistingBombNeedsToBeOverwritten(ModelTile* cell, ModelCharacter* owner, int range, float explodeTime,
                                                 float matchTime, int bombType) const;
    void increaseOwnersBombs(ModelCharacter* owner);
    void explodeAndRemoveBombFromTile(ModelTile* cell);
    void updateBombs(float dt);
    void explosionStartingFromTile(int column, int row, int range, ModelCharacter* owner, float time, int bombType);
    bool handleExplosionToTileReturnTrueIfContinues(ModelTile* cell, ModelCharacter* owner, float time, int bombType,
                                                    float burnTime, int direction);
    bool canContinueWithPiercingAfterTile(ModelTile* cell) const;
    void updateBombExplosions(float dt);
    void explodeBombsThatShouldExplodeBeforeTimeEnds();

    // --- map message and roster --------------------------------------------
    // The map message 'M' for the current map and per-player records (the
    // controller sends it as 'O' to observers); empty when none can be made.
    std::vector<uint8_t> getMapAsCharString(int startTimeMs, bool forObserver);
    // Replaces the map and the roster from a received message; false (and
    // nothing changed) when the message is refused.
    bool setMapFromCharString(const uint8_t* bytes, int length);
    int allocatePlayerIDandStartPosToLatePlayer(int playerId);
    ModelCharacter* newPlayerJoinedIngame(int playerId, int startSlot, int team);
    void handlePlayerDisconnected(int playerId);
    std::string createPlayerStringFromCurrentPlayers();
    void updatePlayerStringToRoomPropertiesIfPhoton();
    static std::string convertToBytes(int value);

    // --- player records ----------------------------------------------------
    ModelCharacter* createPlayer(int playerId, int playerType, bool observer);
    virtual void pushActivePlayer_ForDebug(ModelCharacter* record);
    const std::vector<ModelCharacter*>& getModelCharacters() const;
    ModelCharacter* getOurPlayer() const;
    ModelCharacter* getModelCharacterForPlayerIdOrNULL(int playerId) const;
    ModelCharacter* getModelCharacterForHaxIdOrNULL(int startSlot) const;
    int getPlayerNo() const;
    void setPlayerNo(int playerNo);
    int getNumberOfPlayers() const;
    void setNumberOfPlayers(int count);
    void setAmountOfPlayersForSP(int count);
    int getModelCharactersAmountNotObservers() const;
    int solveAmountOfAlivePlayersLeftInGame() const;
    int getAmountOfPlayersLeftInGame() const;
    bool isAnyPlayerAliveInTile(const ModelTile* cell) const;
    void runItemModificationForPlayer(int playerId, int item, const PointInt& cell);

    MpPlayer* getMpDataPlayerId(int playerId);
    MpPlayer* getOwnMpData();
    void initOwnMpData();
    void sendOwnNameAndCostumeDataToOthers(int target = -1);
    void setHatAndHeadAndHairForPlayerNo(int playerId, int hat, int head, int hair, engine::Color3B hairColor, int body,
                                         const int accessories[3], const engine::Color3B accessoryColors[3], int flag);
    virtual void addOrRemovePlayersToMpDataVectorBasedOnExistingPlayerIds(const std::vector<int>& ids);
    virtual void addOrRemoveModelCharactersBasedOnExistingPlayerIds(const std::vector<int>& ids);
    void recheckNumberOfPlayers();

    int getHatForPlayerNo(int playerId);
    int getHeadForPlayerNo(int playerId);
    int getHairForPlayerNo(int playerId);
    int getBodyForPlayerNo(int playerId);
    engine::Color3B getHairColorForPlayerNo(int playerId);
    int getAccessoryForPlayerNo(int playerId, int slot);
    engine::Color3B getAccessoryColorForPlayerNo(int playerId, int slot);

    void initPlayerTeams();
    int allocateTeamLatePlayer(int playerId);
    int getTeamForPlayerId(int playerId);
    void setTeamForPlayerId(int playerId, int team);
    int getOurTeamOrUnknown();
    int getMyOrderNumberInTeamBattle(int playerId) const;

    int calculateAmountOfTilesPlayerHasNew(int playerId);
    float calculateAmountOfTilesPlayerHasAsPercentageNew(int playerId);
    int getPlayerFinalPositionInReversiBattleFromOneToFourNew(int playerId);
    void runReverseTileModificationsForPlayer(int playerId, const std::vector<PointInt>& cells);
    void refreshReverseBattleTileCounters();
    // Territory: the cell changes hands; the counts follow.
    void setTileOwner(ModelTile* cell, ModelCharacter* owner);

    void initPlayers();
    virtual void preInitStartingPositionsEtc();
    virtual void initPlayerPositionsAndColorsAndTeamsNew();
    virtual void initPlayerPositionImpl(ModelCharacter* record);
    static engine::Color3B getPlayerColorForReversi(int startSlot);

    // --- campaign support --------------------------------------------------
    virtual void resetToNewGame_SinglePlayerModesImpl(ModelCharacter* keptHero);
    bool checkIfTileHasPlayersOnIt_SinglePlayer(const ModelTile* cell) const;
    ModelTile* findRandomNearEmptyTileOrNull(const ModelTile* cell) const;
    ModelTile* findRandomNearTileFor_PlayerResurrecting_OrNull(engine::Vec2 deathPosition, GameChar* character) const;
    void doSlimeExplosion(ModelTile* cell, int radius, float chance);
    void setMerchantsHostileInMapForChest(const ModelTile* cell);
    MerchantItemsInMap* getMerchantItemsFromMapLoader(int key) const;
    MerchantItemsInMap* initOrGetMerchantItemsToAddFromMapLoader(int key);
    static MerchantItemsInMap getMerchantItemsForLevel(GameModel* model, int key);

private:
    // Deletes a player record after clearing every pointer to it in cells
    // and bombs.
    void deletePlayerRecord(ModelCharacter* record);
    void removePlayerRecord(ModelCharacter* record);
    void deleteAllPlayerRecords();
    void updateSTART_TIMER_STARTED(float dt);
    void updateRUNNING(float dt);
    void endOfRoundStep(int oldState);
    void countNonWallTiles();
    MpPlayer* findMpData(int playerId) const;

    std::unique_ptr<GameModelVariables> v;
};
