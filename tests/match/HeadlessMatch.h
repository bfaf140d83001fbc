// The headless pieces of a match for the rules tests: a HUD with no screen,
// whose stick and bomb button a test (or the autopilot of a training match)
// sets, and a board that only keeps the characters in a node and counts what
// the characters tell it.
#pragma once

#include <array>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameUIInterface.h"

namespace trainingmatch {

// A HUD with no screen: the test (or the autopilot of a training match) sets
// its stick.
class HeadlessHUD : public engine::Node, public GameUIInterface {
public:
    int getCurrentJoystickDirection() override { return direction; }
    bool isButtonTaunt1Pressed() override { return false; }
    bool isSpeedUpActive() override { return false; }
    void showHitEffect() override {}
    void showCurseEffect() override { ++curseFlashes; }
    void showShieldEffect() override { ++shieldFlashes; }
    void showSpecialItemButton(int item) override {}
    void showOrDismissKickBombIcon() override {}
    void playerDied(int victimId, int killerId, bool showMessage) override { deaths.push_back({victimId, killerId}); }

    int direction = JOYSTICK_NONE;
    int curseFlashes = 0;
    int shieldFlashes = 0;
    std::vector<std::array<int, 2>> deaths;
};

// The board as the characters see it: conversions, the map root, counters.
class HeadlessBoard : public GameLayer {
public:
    HeadlessBoard(GameModel* model, GameUIInterface* hud)
        : mModel(model), mHud(hud), mRoot(engine::make<engine::Node>()) {}
    void initGame() override {}
    void createWaterEdges() override {}
    void resetBackgroundSprite() override {}
    void playerDiedRecheckWinConditionsOnNextFrame() override { recheck = true; }
    void recreateBombSpriteForTile(int, int) override {}
    void setShouldRecreateExplosionForTile(ModelTile*) override {}
    void removeGhostAsPlayerLeft(ModelCharacter*) override {}
    BombFlightNodes runBombThrowingAction(int, PointInt, PointInt, float, bool) override { return {}; }
    engine::Node* createBombLandingMarker(int, PointInt) override { return nullptr; }
    void runItemThrowingAction(int, int, int, engine::Vec2, float) override {}
    void showSlimeTriedToMoveToAdjacentTileAnimation(ModelTile*, ModelTile*) override {}
    void createMotionStreakSpriteForBombInTile(ModelTile*) override {}
    void moveBombSpriteFromTileToAnother(ModelTile*, ModelTile*) override {}
    void putBombSpriteOnTileCentre(ModelTile*) override {}

    GameModel* getGameModel() const override { return mModel; }
    GameUIInterface* getGameUI() const override { return mHud; }
    engine::Node* getMapRootNode() const override { return mRoot.get(); }
    void increaseKillsByThisPlayer() override { ++kills; }
    void setPlayerCommittedSuicide() override { suicide = true; }
    void openGhostModeDialog() override { ++ghostModeOffers; }

    bool recheck = false;
    int kills = 0;
    bool suicide = false;
    int ghostModeOffers = 0;

private:
    GameModel* mModel;
    GameUIInterface* mHud;
    engine::RefPtr<engine::Node> mRoot;
};

}  // namespace trainingmatch
