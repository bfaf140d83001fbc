// The board view, as the match model, the characters and the online match
// controller call it: the model tells it what changed on the board and asks
// it to animate thrown things; the controller ends rounds and places late
// joiners through it. The board view of the match screen implements it;
// tests use recording doubles.
#pragma once

#include "engine/Types.h"
#include "match/GameDefinitions.h"

namespace engine {
class Node;
class SpriteBatchNode;
}
class GameChar;
class GameModel;
class GameOverDialogInterface;
class GameUIInterface;
class ModelCharacter;
class ModelTile;
class MonsterChar;
class SingleplayController;
struct TileSprite;

class GameLayer {
public:
    virtual ~GameLayer() = default;

    // Builds the board for the model's new or received map, then its water
    // edges.
    virtual void initGame() = 0;
    virtual void createWaterEdges() = 0;
    // The match screen's background picture for the new map (the board view
    // passes it on to its screen).
    virtual void resetBackgroundSprite() = 0;

    virtual void playerDiedRecheckWinConditionsOnNextFrame() = 0;
    virtual void recreateBombSpriteForTile(int column, int row) = 0;
    virtual void setShouldRecreateExplosionForTile(ModelTile* tile) = 0;
    // Removes the character of a player who left; the record is deleted
    // right after.
    virtual void removeGhostAsPlayerLeft(ModelCharacter* record) = 0;

    // Starts the flight of a thrown bomb; gives the flight node and its
    // trail node (either may be null). The nodes stay in the board's tree.
    struct BombFlightNodes {
        engine::Node* flight = nullptr;
        engine::Node* trail = nullptr;
    };
    virtual BombFlightNodes runBombThrowingAction(int bombType, PointInt origin, PointInt target, float flightTime,
                                                  bool thrownByMonster) = 0;
    // Adds the landing marker of a thrown bomb on its target cell; gives the
    // marker node or null.
    virtual engine::Node* createBombLandingMarker(int bombType, PointInt target) = 0;
    // Flies an item from an exact board position to a cell.
    virtual void runItemThrowingAction(int item, int column, int row, engine::Vec2 origin, float timeLeft) = 0;

    virtual void showSlimeTriedToMoveToAdjacentTileAnimation(ModelTile* from, ModelTile* to) = 0;
    virtual void createMotionStreakSpriteForBombInTile(ModelTile* tile) = 0;
    virtual void moveBombSpriteFromTileToAnother(ModelTile* from, ModelTile* to) = 0;
    // A kicked bomb stopped: its sprite goes back to the cell centre.
    virtual void putBombSpriteOnTileCentre(ModelTile* tile) = 0;

    // --- what the single-player rules and the online match controller ask of
    // the board ------------------------------------------------------------
    // Each has a neutral default, so boards of other matches need not
    // implement them.

    // Ends the match for the winner (a player number, a team number in team
    // battles, 0 none, -1 the level was lost): with killLosers the losers
    // still alive die; the singlePlayerResult switch picks the result text;
    // quick opens the end screen at once.
    virtual void gameFinishedAndTheWinnerWasPlayer(int winner, bool killLosers, bool singlePlayerResult, bool quick) {}
    // The cell's object (or item) throbs `times` times, -1 without end.
    virtual void highlightTile(int column, int row, int times) {}
    // Tilts the cell's object at random, or sets it straight with reset.
    virtual void showRumbleEffectOnTile(ModelTile* cell, bool reset) {}
    // Moves the block of a cell to the target, or to a random free
    // neighbour without one; gives where it went, or null.
    virtual ModelTile* moveWallFromTileIfPossible(SingleplayController* rules, ModelTile* from, ModelTile* toOrNull) {
        return nullptr;
    }
    // This device's player's character, or null.
    virtual GameChar* getOurGameChar() const { return nullptr; }

    // --- what the level dialogs ask of the board -------------------------
    // Neutral defaults as above.

    // A lost single-player level goes on: the hero comes back near where it
    // fell with the level's full health (afterVideo: a watched video paid).
    virtual void playerWantsToContinueCampaignAfterDeath(bool afterVideo) {}
    // The end of the match: the results of a single-player level, the
    // lobby of other matches (see the board view). Returns the lobby opened.
    virtual GameOverDialogInterface* showMatchEndedDialogImpl(bool tournamentStart, bool lobbyStart) {
        return nullptr;
    }
    // The level start's last step when the necessary gift bag is pending:
    // its tips, then the match starts with the boosts.
    virtual void addNecessaryAttribute() {}
    // The match starts at once, with the challenge welfare when it is pending.
    virtual void challengeWelfareFadeOutCallBack() {}

    // --- what the characters ask of the board ---------------------------
    // Each has a neutral default, so boards that do not show characters
    // need not implement them.

    // The model the board shows, and its HUD.
    virtual GameModel* getGameModel() const { return nullptr; }
    virtual GameUIInterface* getGameUI() const { return nullptr; }
    // The node the cells and characters are drawn in.
    virtual engine::Node* getMapRootNode() const { return nullptr; }
    virtual float getScaleRateCausedByGameAreaSize() const { return 1.f; }
    // Exact tile coordinates (column, row; row 0 at the top) to a board
    // position and back. The default is a plain grid of 64 points per cell.
    virtual engine::Vec2 convertTileCoordinatesToScreenCoordinates(const engine::Vec2& tile) const {
        return engine::Vec2(tile.x * 64.f, -tile.y * 64.f);
    }
    virtual engine::Vec2 convertScreenCoordinatesToExactTileCoordinates(const engine::Vec2& point) const {
        return engine::Vec2(point.x / 64.f, -point.y / 64.f);
    }

    // The round's counters of this device's player.
    virtual void setAmountOfItemsCollectedByThisPlayerToBeSentToAchievementsLater(int powerUps, int curses) {}
    virtual void setPlayerCommittedSuicide() {}
    virtual void increaseKillsByThisPlayer() {}
    // A puff of smoke over the cell; the long one is larger and drifts up.
    virtual void createPuffEffect(ModelTile* cell, bool longPuff) {}
    // A campaign hero asked a friendly merchant for its goods.
    virtual void openMerchantShopDialog(MonsterChar* merchant) {}
    // This device's player died in a training match: the ghost-mode offer.
    virtual void openGhostModeDialog() {}

    // --- what the level devices ask of the board ---------------------------
    // Each has a neutral default, so boards that draw no cells need not
    // implement them.

    // The pictures of a cell; null when the board draws none.
    virtual TileSprite* getTileSprite(int column, int row) const { return nullptr; }
    // The batch that holds the beam pictures of a map row; null when none.
    virtual engine::SpriteBatchNode* getBeamBatchForRow(int row) const { return nullptr; }
    // (x, y) scale of a 64 x 64 cell picture.
    virtual engine::Vec2 getTileScale() const { return engine::Vec2(1.f, 1.f); }
    // The cell's object picture is made again for its state.
    virtual void updateObjectSprite(ModelTile* cell) {}
    // A bomb turns red over `seconds`; a block swells, turns red and shakes.
    virtual void runBombTurningRedAction(ModelTile* cell, float seconds) {}
    virtual void runTurnRedAndExplodeTileObjectAction(ModelTile* cell, float seconds) {}

    // --- what the online match controller asks of the board -------------------
    // Neutral defaults as above.

    // The board character of a player who joined the running round.
    virtual GameChar* createGameCharForNewModelChar(ModelCharacter* record) { return nullptr; }
    // The round's winner: 0 none, negative while no result exists.
    virtual int getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist() const { return -999; }
    // Seconds left in the running round.
    virtual float getTimeLeft() const { return 0.f; }
    // This device's player passed its curse to another.
    virtual void increaseInfectsByThisPlayer() {}
    // Deletes the model the board shows and forgets it.
    virtual void deleteGameModelIfExists() {}
};
