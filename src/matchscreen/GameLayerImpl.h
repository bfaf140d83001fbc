// The board view of one match: an engine node that the match screen adds to
// its content layer, with the map root node that carries every cell picture,
// bomb, blast and character. It converts between cell coordinates and
// positions in the map root, sizes the board from the window, moves and
// scales the map root as a camera and shakes the board; it draws every cell
// with a record of pictures (TileSprite) and brings them in line with the
// model once a frame; and it animates what the model and the level devices
// ask for (thrown bombs and items, red warnings, highlights, pushed walls,
// slime).
//
// Board positions are positions inside the map root. The board always shows
// 13 columns by 11 rows: cell centres (0, 0) to (12, 10) map onto the area
// between `start` and `end`; wider maps are shown 13 columns at a time
// through the camera, taller arcade maps are shrunk. One cell picture is
// 64 x 64 pixels before the tile scale.
//
// Drawing order on the map root, for map row r: cell objects r*10+100 (+1
// for destroyable cells and state 8), bombs, items and blast pieces
// r*10+101, fences r*10+102 (the top fence r*10+100), cell effects
// r*10+200; thrown things 100000. Lower rows draw over upper rows.
//
// The board sets itself as the model's board view and, when it goes, clears
// that link; the model outlives it (a rematch builds a new board on the same
// model) or is deleted through deleteGameModelIfExists.
//
// Every frame (update, called by the match screen) the board steps the
// model, the inner cells and the characters, then checks the end of the
// match by the battle rules. It creates the characters for the model's
// player records (z by row: r*10+102, ghosts r*10+122), replaces the dead by
// ghosts or respawns them, and at the end of a match names the winner,
// settles the round's coins, statistics and (online) rank once, and opens
// the end screen.
//
// The model calls the board through GameLayer; the match screen, the HUD
// and the characters call the rest. What the board asks of the match screen
// and the HUD goes through the protected hooks at the end; without a screen
// they answer as a match running on its own would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "match/GameDefinitions.h"
#include "match/GameLayer.h"
#include "match/TileSprite.h"
#include "matchscreen/GameUI.h"

namespace engine {
class Animation;
class SpriteBatchNode;
class Touch;
}  // namespace engine
class GameChar;
class GameModel;
class GameOverDialogInterface;
class GameScreen;
class ModelBomb;
class MultiPlayerData;
class SingleplayController;
class GameLayerImpl;
struct GameLayerVariables;

// How a zoom moves the camera: 1 zooms around the current camera position;
// other values pull the camera towards the map's centre by the zoom blend.
enum ZoomState : int {
    ZOOMSTATE_NONE = 0,
    ZOOMSTATE_AROUND_CAMERA = 1,
    ZOOMSTATE_TOWARDS_CENTRE = 2,
};

// The picture and turn of one laser blast piece (see
// solveLaserExplosionSpriteAndRotation).
struct LaserPiece {
    int piece = 1;  // 0 start, 1 middle, 2 end, 3 corner, 4 three-way, 5 end by a pylon
    float rotation = 0.f;
};

// Which laser piece a burning cell shows, from which of its neighbours burn
// with the same laser (U, D, L, R and the diagonals) and whether the cell
// above or below is a beam pylon.
LaserPiece solveLaserExplosionSpriteAndRotation(bool up, bool down, bool left, bool right, bool upLeft, bool upRight,
                                                bool downLeft, bool downRight, bool pylonAboveOrBelow);
// Two blasts started at the same moment when their start times differ by
// less than 0.05 s.
bool propablySameExplosionTime(float a, float b);
// Whether the cell burns with a laser that started together with the
// reference cell's.
bool laserOnTile(const ModelTile* cell, const ModelTile* reference);
bool isLaserBombType(int bombType);

// Picture helpers of the cell set-up (a floor of a whole texture or of one
// rectangle of it), of bombs on cells and of device cells.
engine::Sprite* addFloorSprite(engine::SpriteBatchNode* batch, const engine::Vec2& position, const engine::Vec2& scale);
engine::Sprite* addFloorSprite(engine::SpriteBatchNode* batch, const engine::Rect& rect, const engine::Vec2& position,
                               const engine::Vec2& scale);
void addBombSpriteToTile(GameLayerImpl* layer, TileSprite* record, ModelTile* cell, ModelBomb* bomb, int row);
// A sliding bomb's picture follows its position inside its cell.
void updateKickBombPosInTile(GameLayerImpl* layer, TileSprite* record, ModelTile* cell);
engine::ParticleSystem* createSlimeSourceEffect(GameLayerImpl* layer, const TileSprite* record);
void createPowerSourceEffect(engine::Sprite* object, const engine::Sprite* floor, float tileScaleY, int linkTag);
void createMonsterPortalEffect(engine::Sprite* object, int theme);
void createLavaEffect(engine::Sprite* object, int theme);

class GameLayerImpl : public engine::Node, public GameLayer {
public:
    // `positionFractions` and `sizeFractions` place the board as fractions
    // of the window; the match screen passes (0, 0) and (1, 1).
    static GameLayerImpl* create(GameScreen* screen, const engine::Vec2& positionFractions,
                                 const engine::Size& sizeFractions, GameModel* model);
    GameLayerImpl(GameScreen* screen, const engine::Vec2& positionFractions, const engine::Size& sizeFractions,
                  GameModel* model);
    ~GameLayerImpl() override;

    // --- GameLayer: what the model calls ------------------------------------
    // The board's part of a match start: the cell pictures, the camera of
    // wide single-player maps with their opening scroll, the arrow over the
    // local player.
    void initGame() override;
    void createWaterEdges() override;
    void resetBackgroundSprite() override;
    void playerDiedRecheckWinConditionsOnNextFrame() override;
    void recreateBombSpriteForTile(int column, int row) override;
    void setShouldRecreateExplosionForTile(ModelTile* tile) override;
    void removeGhostAsPlayerLeft(ModelCharacter* record) override;
    BombFlightNodes runBombThrowingAction(int bombType, PointInt origin, PointInt target, float flightTime,
                                          bool thrownByMonster) override;
    engine::Node* createBombLandingMarker(int bombType, PointInt target) override;
    void runItemThrowingAction(int item, int column, int row, engine::Vec2 origin, float timeLeft) override;
    // A failed slime push.
    void showSlimeTriedToMoveToAdjacentTileAnimation(ModelTile* from, ModelTile* to) override;
    void createMotionStreakSpriteForBombInTile(ModelTile* tile) override;
    void moveBombSpriteFromTileToAnother(ModelTile* from, ModelTile* to) override;
    void putBombSpriteOnTileCentre(ModelTile* tile) override;
    // Opens the ghost-mode overlay on the match screen.
    void openGhostModeDialog() override;
    // Pauses the match (state 3) and opens the merchant's shop over it.
    void openMerchantShopDialog(MonsterChar* merchant) override;

    // --- per frame (the match screen calls these) ----------------------------
    // The model, the camera, the inner cells, the characters (with the frame
    // time while the match runs, else 0), the end check, the shaking.
    void update(float dt) override;
    // The frame of a paused match: costumes only (and the cells while the
    // opening scroll runs).
    void updateCostumes(float dt);

    // --- characters ------------------------------------------------------------
    // A new character for the record, not yet on the board: a ghost for an
    // observer or a dead record, else a player, at the record's position.
    GameChar* initCharacter(ModelCharacter* record);
    // initCharacter, on the board at z 100, initialised, added to the list.
    GameChar* createGameCharForNewModelChar(ModelCharacter* record) override;
    // One character per player record; characters built before are taken
    // off the board first.
    void initGameChars();
    void updateCharactersAccordingToModel(float dt);
    void updateCharacterVisibilitiesIfNeeded();
    void respawnPlayerAtStartingPosAndRemoveGhostReferencesFromModelNew(int playerId);
    GameChar* getGameCharByPlayerId(int playerId) const;
    GameChar* getOurGameChar() const override;
    // Clears every model record's link to a character of this board (the
    // board is leaving; its characters may outlive the frame).
    void detachCharactersFromModel();

    // --- end of the match --------------------------------------------------------
    // Decides the end by the battle rules; a decision goes to handleGameFinished.
    void checkForEndConditions(bool flag);
    void handleGameFinished(int winner, bool killLosers, bool quick);
    // winner: a player number, a team number in team battles, 0 a draw.
    void gameFinishedAndTheWinnerWasPlayer(int winner, bool killLosers, bool singlePlayerResult, bool quick) override;
    void setDancingAnimationForWinner(int winner, int team);
    void clearWinnerLabelIfExists();
    engine::Node* getWinnerLabel() const;
    // The result line of an arcade match for that winner value.
    std::string getArcadeResultText(int winner) const;
    // The end screen, 3.5 s after the first decision: a lost single-player
    // level that can go on offers the continue first.
    void showMatchEndedDialog();
    // Opens the between-rounds lobby (or, in single-player levels, their
    // end); with both flags false the round is settled first, once per
    // match. Returns the lobby it opened, or null.
    GameOverDialogInterface* showMatchEndedDialogImpl(bool tournamentStart, bool lobbyStart) override;
    GameOverDialogInterface* showInitialTournamentStartDialog();
    // The results of the single-player level, opened by its rules.
    void showLevelResults();
    // The round's coins (stored in the model for the lobby), statistics and
    // achievements of this device's player; the counters start again.
    void sendItemAchievementsAndCalculateMoneyCollected();
    bool isEndScreenScheduled() const;
    // A lost campaign, quest or challenge level goes on: the hero comes back
    // alive near where it fell (on the revive cell), with the level's full
    // health and a moment of immortality, the end state is playing again
    // and the match runs. afterVideo counts a watched video.
    void playerWantsToContinueCampaignAfterDeath(bool afterVideo) override;
    // The level start's boosts (see GameLayer); the necessary bag's tips run
    // 3 s on the match screen first.
    void addNecessaryAttribute() override;
    void necessaryFadeOutCallBack();
    void challengeWelfareFadeOutCallBack() override;

    // --- coordinates (board positions are in the map root) -----------------
    // x = start.x + cell.x / 12 * area width, y = start.y - cell.y / 10 *
    // area height; fractional cells give positions between centres.
    engine::Vec2 convertTileCoordinatesToScreenCoordinates(const engine::Vec2& cell) const override;
    // The cell whose centre is nearest: positions up to half a pitch from a
    // centre belong to that cell; left of or above the board the column or
    // row goes negative (rounded down, never towards zero).
    virtual PointInt convertScreenCoordinatesToWholeTileCoordinates(const engine::Vec2& position) const;
    // (p.x - start.x) / pitch x, (start.y - p.y) / pitch y.
    engine::Vec2 convertScreenCoordinatesToExactTileCoordinates(const engine::Vec2& position) const override;
    // The distance between neighbouring cell centres (x, y).
    virtual engine::Vec2 getSingleTileSizeInScreenCoords() const;
    // Area height / window height.
    float getScaleRateCausedByGameAreaSize() const override;
    // (x, y) scale of a 64 x 64 cell picture.
    engine::Vec2 getTileScale() const override;
    float getObjectScale() const;
    virtual int getDefaultZOrderForObjectSprite(int row) const { return row * 10 + 100; }
    engine::Vec2 getStartPos() const;
    engine::Vec2 getEndPos() const;
    engine::Size getGameAreaSize() const;

    // --- accessors ------------------------------------------------------------
    GameModel* getGameModel() const override;
    GameScreen* getGameScreen() const;
    GameUI* getGameUI() const override;
    void setGameUI(GameUI* ui);
    engine::Node* getMapRootNode() const override;
    // The record or floor of a cell; null outside the grid (logged).
    TileSprite* getTileSprite(int column, int row) const override;
    engine::SpriteBatchNode* getBeamBatchForRow(int row) const override;
    engine::Sprite* getFloorSpriteForTile(int column, int row) const;
    SapperMapTileSprite* getTileSpriteGrid() const;
    std::vector<GameChar*>& getGameChars();
    MultiPlayerData* getMpData() const;
    float getTimeLeft() const override;
    bool isTimeElapsed() const;
    int getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist() const override;
    int getAmountOfVideoAdsShownForThisLevel() const;
    // Deletes the model when there is one and forgets it.
    void deleteGameModelIfExists() override;
    void pauseGame();
    void resumeGame();
    void setSkipUpdateForNextFrame();
    bool isSkipUpdateForNextFrameSet() const;
    bool isRecheckWinConditionsSet() const;
    void clearRecheckWinConditions();

    // The local player's round counters.
    void increaseKillsByThisPlayer() override;
    void increaseInfectsByThisPlayer() override;
    void setPlayerCommittedSuicide() override;
    void setAmountOfItemsCollectedByThisPlayerToBeSentToAchievementsLater(int powerUps, int curses) override;
    int getKillsByThisPlayer() const;
    int getPowerUpsCollectedByThisPlayer() const;

    // --- camera -----------------------------------------------------------------
    void setZoomLevel(float level, float blend, ZoomState state);
    float getZoomLevel() const;
    float getMapRootPositionAsPercentage() const;
    void setMapRootPositionAsPercentage(float fraction);
    // The local player's exact cell, each coordinate clamped to 5 ..
    // size - 6 (the map's centre without a local player).
    engine::Vec2 getMapCenteredPositionTileCoords() const;
    bool isCameraFollowing() const;
    void setCameraFollowing(bool follow);
    // The camera step of every frame, after the model step: follow, zoom and
    // the shrinking of tall arcade maps.
    void updateCameraAndZoom();
    // The opening scroll of wide offline single-player maps.
    void runScrollingActionForMapIfNeeded();
    void finishMapScrollingAnimation();
    bool isMapScrollingAnimationRunning() const;
    void mapScrollingFinishedCallback();
    // Shakes the board for `seconds`.
    void rumbleEffect(float seconds);
    // One step of the shaking.
    void updateRumble(float dt);
    void showOwnPlayerIndicator();
    // Touches reach the board only through the HUD: both forms do nothing.
    bool touchEvent(const engine::Vec2& point, bool began, bool ended);
    bool touchEvent(engine::Touch* touch);

    // --- cell pictures ----------------------------------------------------------
    // Builds the grid of records and every cell's pictures, then the water
    // edges and one pass of the per-frame update. A grid built before (a new
    // map on the same board) is taken off the board first.
    void initTileSprites();
    void initSpriteBatches();
    // The per-frame pass over the inner cells (never the outer ring): each
    // cell runs its own device step (ModelTile::updateTile) and its pictures
    // follow it. Off-screen objects of wide offline maps are hidden.
    void updateTileSpritesAccordingToModel(float dt);
    void updateTileModifications(ModelTile* cell, TileSprite* record, int row);
    void addObjectSpriteToTile(ModelTile* cell, TileSprite* record, bool trapdoorsAsPlainSprites);
    void updateObjectSprite(ModelTile* cell, TileSprite* record, int row);
    void updateObjectSprite(ModelTile* cell) override;
    void setTileObjectSpritePosScale_AndAddToMap(engine::Sprite* object, engine::Sprite* floor, ModelTile* cell, int row,
                                                 int zExtra, bool standing);
    void addItemSpriteToTile(ModelTile* cell, TileSprite* record, int row);
    void recreateItemSpriteForTile(int column, int row);
    void addFencesToTile(ModelTile* cell, TileSprite* record);
    void setTileVisible(TileSprite* record, bool visible);
    // The board position a cell's pictures are raised to (its floor
    // position plus 0.015 of the window height).
    engine::Vec2 getRaisedFloorPosition(const TileSprite* record) const;

    // --- animations the model and the devices ask for ---------------------------
    void runTurnRedAndExplodeTileObjectAction(ModelTile* cell, float seconds) override;
    void runBombTurningRedAction(ModelTile* cell, float seconds) override;
    // Throbs the cell's object (or item) `times` times, -1 for ever.
    void highlightTile(int column, int row, int times) override;
    void showRumbleEffectOnTile(ModelTile* cell, bool reset) override;
    // Moves a pushed wall; gives the destination or null.
    ModelTile* moveWallFromTileIfPossible(SingleplayController* controller, ModelTile* from,
                                          ModelTile* toOrNull) override;
    void showSlimeTriedToMoveToAdjacentTileAnimation(bool grew, ModelTile* from, ModelTile* to,
                                                     TileSprite* recordOrNull);
    void createPuffEffect(ModelTile* cell, bool longPuff) override;
    // Kills this device's players and ghosts standing on the cell (a
    // closing wall fell on it).
    void killOwnPlayersAndGhostsFromTile(ModelTile* cell);

    // The blast frame animations: 0 normal, 1 frost, 2 red.
    engine::Animation* getExplosionAnimation(int kind) const;

protected:
    // --- what the board asks of its match screen and HUD ---------------------
    // The screen's average frame rate; laser particles need more than 58,
    // scorch marks more than 50. 60 without a screen.
    virtual float getScreenAverageFps() const;
    // The HUD's zoom state; while it is not 0 no cell is culled.
    virtual int getHudZoomState() const;
    // The screen paused the match itself.
    virtual bool isScreenPaused() const;
    // A tutorial runs that does not let the match end yet.
    virtual bool isFinishingHeldByTutorial() const;
    // The end of the opening scroll in a level that starts with its level
    // dialog: the screen pauses and opens the dialog. Until a screen is
    // attached the level starts at once.
    virtual void openLevelStartDialog();
    // A campaign level's opening scroll began and the rating question may be
    // asked 3 s later.
    virtual void scheduleRateUsDialogCallback() {}

private:
    void calculateCoordStartAndEndPos();
    void initPlayerRecordsForMatch();
    void showModeBanner();
    // Reads the ghost's skeleton and decodes its pictures ahead of the first death.
    void prepareGhost();
    void replaceByGhost(size_t index);
    int decideEnd() const;
    void settleRank();
    void addResultLabel(const std::string& text, bool singlePlayerResult);
    void removeTileSpritesFromBoard();
    void addObjectDecorations(ModelTile* cell, TileSprite* record, int row);
    void playCollapseSound();
    void addBrickCollapseEffect(const TileSprite* record, int row, float raise);
    void makeBlastPicture(ModelTile* cell, TileSprite* record, int row);
    void addScorchMark(const TileSprite* record);
    void addSpecialEffect(ModelTile* cell, TileSprite* record, int row);
    void updateTerritoryTint(ModelTile* cell, TileSprite* record);
    void updateClosingWall(ModelTile* cell, TileSprite* record, int row);
    void updateFences(ModelTile* cell, TileSprite* record);
    engine::Sprite* createBombPicture(int bombType) const;
    engine::Sprite* findObjectOrNull(int column, int row) const;
    int rowOf(const ModelTile* cell) const;

    std::unique_ptr<GameLayerVariables> v;
};
