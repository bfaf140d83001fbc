// The results of a single-player level: campaign and quest levels, challenge
// stages, the bonus maps and the tutorial level all end here. It is the one
// place that turns the end of a level into stored progress: at opening it
// writes the campaign or quest progress and the fail counter, sets what the
// maps read next (WorldMapHandOver), and pays the coins and gold bars the
// hero collected, won or lost. Then the player opens one of three reward
// boxes (a gem, gold bars, coins or the jackpot), may double the level's
// coins and gold bars for a rewarded video, and leaves by its buttons: the
// main menu, a restart on the same match screen, the world or quest map, the
// next level (after the tutorial level), the gem inventory. The first wins of
// levels 1, 3, 5 and 7 run a short tutorial that leads to the inventory.
//
// Every grant goes to the host's analytics and, as a reward log and an item
// event, to the publisher's servers; the currency stores report the new
// totals themselves.
//
// The rules object opens it as the match screen's child; it never closes
// itself except through the restart. The back key is ignored.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/VortScreenBase.h"
#include "progress/SinglePlayerData.h"

class GameModel;
class ModelTile;
class TutorialCharacter;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

class SingleplayGameOverDialog : public VortScreenBase {
public:
    enum ButtonId : int {
        BUTTON_CLOSE = 1,
        BUTTON_RESTART = 2,
        BUTTON_INVENTORY = 3,
        BUTTON_NEXT_LEVEL = 4,
        BUTTON_MAP = 5,
        BUTTON_DOUBLE = 6,
        BUTTON_BOX = 10,  // 10, 11, 12
    };
    // What the opened box gave.
    enum RewardKind : int {
        REWARD_GEM = 0,
        REWARD_GOLD_BARS = 1,
        REWARD_COINS = 2,
        REWARD_JACKPOT = 3,
        REWARD_NONE = 4,
    };
    static constexpr int VALUE_LABEL_TAG = 1234;

    // The model of the match that ended (not owned).
    explicit SingleplayGameOverDialog(GameModel* model);
    ~SingleplayGameOverDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override {}
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    bool mogaButtonBeforePressed_overrideThis() override;
    // Takes every press itself, the built-in close id too.
    void vortButtonPressed(int id) override;

    // The rewarded video's end: 0 when it earned its reward.
    void SingleplayGameOverDialogCallback(float value);

    // --- the rules, as the opening decided them ---------------------------------------
    // The coins and gold bars a level pays for what the hero did in it.
    static int coinsForLevel(int wallsDestroyed, int enemiesDestroyed);
    static int goldBarsForLevel(int goldCollected, int enemiesDestroyed);
    // The box's gem (colour 5 for none; always level 0), and whether the box
    // is the jackpot. Both draw from the game's random generator.
    Gem shouldRewardPlayerWithAGem(bool jackpot, int level) const;
    bool shouldRewardPlayerWithJackpot(int level) const;
    // The first cell of the state (and, unless -1, the link tag), rows from
    // the top, each from the left; null when none.
    ModelTile* getTileWithStateOrNull(int state, int linkTag) const;
    // Opens box 0, 1 or 2 (as its button does).
    void rewardButtonPressedCallback(int box);
    void giveDoubleReward();
    // The text of a tutorial stage (0 to 6).
    static std::string getTutorialString(int stage);

    // --- what it shows ----------------------------------------------------------------
    int getEndState() const;
    bool isLevelNewlyCompleted() const;
    bool isWorldCompleted() const;
    int getCoinsCollected() const;
    int getGoldBarsCollected() const;
    int getRewardKind() const;
    int getRewardAmount() const;
    int getDoubledCoins() const;
    int getDoubledGoldBars() const;
    bool isVideoReady() const;
    bool isTutorialActive() const;
    int getTutorialStage() const;
    TutorialCharacter* getTutorialCharacter() const;
    const std::string& getTitleText() const;
    // Null when the dialog has no such button (yet).
    VortButton* getButton(int id) const;
    VortButton* getRewardBox(int box) const;
    // The collected boxes in the order built (coins, gold bars, gem) and the
    // value each shows.
    std::vector<engine::Node*> getCollectedBoxes() const;
    static std::string getBoxValue(const engine::Node* box);
    engine::Node* getExtraLifeNote() const;
    // Test support: the failed-play time gathered per game type.
    static void resetAccumulatedTimesForTests();
    static float getAccumulatedFailedTime(int gameType);

private:
    struct Variables;

    void writeProgress();
    void accumulateFailedTime(int gameType, float seconds, bool logLine);
    void setWorldMapStatics();
    void buildTutorialLevelEnd();
    void buildLevelEnd();
    void pay();
    void sendWinAnalytics() const;
    void sendBattleLog() const;
    void sendTDEvent(float seconds) const;
    void showUpdateableCoinLabel();
    engine::Node* showStuffCollectedBox(const engine::Vec2& position, const std::string& picture, int value,
                                        int animationType);
    void showStuffCollectedBoxes(const engine::Vec2& position, int coins, int goldBars, const Gem& gem);
    void rearrangeRewardNodes();
    void showRewardBoxes(bool won, const engine::Vec2& position);
    void showRewardReceiveAnimation(const std::string& picture, const std::string& text, int boxIndex,
                                    const Gem& gem, float startOffsetX, float targetOffsetX);
    void cleanRewardBoxes(int chosen);
    void showTutorialCharacter();
    bool launchTutorialIfNeeded();
    void addRewardButtonIfAvailable();
    void hidePlusExtraHpForLevelIfExists();
    void updateTutorial();
    void refreshRewardsAndButtons();
    void setListedButtonsEnabled(bool enabled, uint8_t opacity);
    void handleVideoResult();
    void updateStars(float dt);
    void reportGrant(const std::string& logType, int amount, int itemId, const std::string& logReason,
                     const std::string& eventReason) const;
    void goTo(VortScreenBase* screen);

    std::unique_ptr<Variables> v;
    bool mVideoSucceeded = false;
    engine::Node* mBottomContainer = nullptr;
    engine::Label* mActivityCountLabel = nullptr;
};
