// One player on the board: this device's human, a bot, a remote player of an
// online match or a ghost (a dead player still walking). Bound to the
// player's model record. Every frame the board view calls its update; the
// character reads its steering (the HUD joystick and buttons for the human,
// the direction and button a Bot put into it), moves in sub-steps of about
// 1/60 s, drops or throws bombs, picks up items, catches curses, takes blast
// damage, dies, becomes a ghost and respawns, and tells the online
// controller what happened. A remote player follows the positions received
// from the network.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/BaseChar.h"
#include "match/GameDefinitions.h"

class GameUIInterface;
class Joystick;
class ModelCharacter;
class MonsterChar;
class MultiplayController;
struct GameCharVariables;

// Rank events of this device's player and the rank-score change they give.
enum RankedEvent : int {
    RANKED_KILL = 0,
    RANKED_DEATH = 1,
    RANKED_INFECTION = 2,
    RANKED_PICKUP_CURSE = 3,
    RANKED_PICKUP_POWERUP = 4,
    RANKED_PLACEMENT_FIRST = 5,  // 5 best to 12 worst
    RANKED_PLACEMENT_LAST = 12,
};

class GameChar : public BaseChar {
public:
    static const char* const PLAYER_ANIMATION_NAMES[ANIMATION_STATE_COUNT];
    static constexpr int BUTTON_BOMB = 31;
    static constexpr int BUTTON_SPECIAL_FIRST = 32;
    static constexpr int BUTTON_SPECIAL_LAST = 37;
    static constexpr int GHOST_MODE_DIALOG_TAG = 8452835;

    // position: board position (used for ghosts; a living player is placed
    // on its spawn cell). A living record gets a costume.
    GameChar(GameLayer* board, ModelCharacter* record, const char* skeletonFile, const char* atlasFile,
             const engine::Vec2& position, const std::string& name);
    ~GameChar() override;

    // --- per frame ------------------------------------------------------------
    void update_VORT_VERSION(float dt, bool flag) override;
    void initChar() override;

    // --- input ----------------------------------------------------------------
    // A bot's steering: ignored once the ghost is killed; drop presses the
    // bomb button (31).
    void handleBotInput(int direction, bool dropBomb);
    // The HUD's bomb and special-item buttons (31 to 37): taken only while the
    // match runs and the character is not stunned.
    void setBombButtonPressed(int button);
    int getPendingButton() const;
    void setCurrentTauntNumber(int taunt);
    void setCurrentRunAnimation(int state);
    void setGhostKilledFlag(float time);
    void killEvent(int victimId, float time);

    // --- queries ------------------------------------------------------------------
    int getPlayerId() const;
    ModelCharacter* getModelChar() const { return mRecord; }
    float getSpeed() override;
    bool hasKickBomb() const;
    bool hasNormalBombsRemaining() const;
    int hasSpecialBombItem() const;
    int checkIfPlayerHasCurseReturnEmptyIfNone() const;
    int getCurrentTauntNumber() const;
    int getCurrentRunAnimation() const { return mAnimationState; }
    virtual int getStandingDirectionAsJoystickDirection() const;
    virtual int getCurrentJoystickDirectionAndCheckForInvertCurse() const;
    float getAmountOfTimePlayerHasWalkedToCurrentDirectionInThisTile() const;
    void resetAmountOfTimePlayerHasWalkedToCurrentDirection();
    // The trail of cells walked in a campaign level, newest first.
    virtual std::vector<ModelTile*> getPreviousTiles() const;
    // Restores the trail after a campaign continue (newest first).
    void setPreviousTilesHAXforContinue(const std::vector<ModelTile*>& tiles);
    engine::Vec2 shortestDistanceToTileInTileCoords(const ModelTile* cell) const;
    MonsterChar* checkIfMerchantInSameTile() const;
    bool canBeRemovedFromGameAndRecreatedAsGhost() const;
    void resetName(const std::string& name);
    const std::string& getName() const { return mName; }
    float getGhostKilledTime() const;
    bool isRespawnPending() const;
    float getRespawnCountdown() const;
    int getItemsCollected() const;
    int getCursesCollected() const;
    int getTauntNumber() const;
    int getBombSkin() const;
    // The cell a player is put on: its record cell unless that is a wall,
    // else the nearest of below, right, above, left at distances 1 to 3.
    PointInt findNextFreeTileToSpawn() const;

    // The rank-score change of an event (placement draws from its range).
    int calculateRankDeltaForEvent(int event, int argument) const;
    // Adds the change to this match's rank change of the player's record.
    void rankedEvent(int event, int argument);

    // --- presentation ---------------------------------------------------------------
    void showVictoryAnim();
    virtual void showThrowAnim();
    void showFadeInEffectOnChar();
    void setOpacityForMySpritesToFull();
    // Applies a picked-up item (time below -100 means now).
    void showItemCollectedEffect(int item, bool playSound, float time);
    virtual void updateName();

    // --- overrides ---------------------------------------------------------------------
    void modifyHealth(float delta, bool updateBar, bool showLost) override;
    void setNormalAnimation() override;
    void setNewTilePos(const engine::Vec2& exactTile) override;
    void showTextTaunt(int greeting) override;
    int getMonsterTypeOrNoneIfPlayerChar() const override { return 0; }
    void moveAndCollide(float dt, bool remote) override;
    void setStunAnimation() override;
    void setAsStunned(float seconds) override;
    void setAsDied(ModelTile* burningCell, int attackerId) override;
    void die(int attackerId, bool showMessage) override;
    void charJustLostHearts_OverrideThisIfNeeded(int change) override;

    // The sub-steps of a frame: dt x 60 clamped to 0.01 .. 10, rounded, at
    // least 1.
    static int subStepsForFrame(float dt);

protected:
    // A bare character for doubles: no board, no record.
    GameChar();

private:
    void updateThisControlledPlayer(float d);
    void updateRemoteControlledPlayer(float d);
    void respawnPlayer();
    void checkForInput();
    void updateDirectionArrow(GameUIInterface* ui);
    void checkIfDropsBomb();
    void checkForHittingExplosionsAndItems(float d);
    void checkCollisionWithGhostsOrSickPlayers();
    void collectCoinsFromTile(int item);
    void collectGoldFromTile();
    void collectombraactivFromTile();
    void showRisingLabel(const std::string& text, const std::string& icon);
    void showPlayerDiedMsgEtc();
    void initCostumeIDs();
    bool isLocalHuman() const;
    bool isBot() const;
    bool isRemote() const;
    MultiplayController* controller() const;
    GameUIInterface* ui() const;
    std::string reportingSource() const;

    ModelCharacter* mRecord = nullptr;  // not owned
    std::unique_ptr<GameCharVariables> v;
    std::string mName;
    bool mNameChanged = true;
};
