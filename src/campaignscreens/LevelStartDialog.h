// The pop-up that holds a single-player level between the opening map scroll
// and the start of play: the board view opens it, with the match screen
// paused, for campaign levels above 1, the first challenge stage and every
// quest level.
//
// Outside quests it sells two boosts for gold bars, a TNT pack (five hearts
// instead in world 6 or with a merchant boss in the level) and a pack of the
// three power-ups, and, with a rewarded video ready in the campaign, one TNT
// for a video shown after the level. In quest levels it offers only the video
// boost (the three power-ups and two hearts) and go. Level 9, the first time,
// runs a short tutorial that pays for the TNT pack.
//
// Go (also the back key while no tutorial runs), both packs bought, or the
// end of the video boost's tip applies the boosts once and starts the level:
// with the necessary gift bag pending the board shows its tips first, at the
// third start in a row of the same level the challenge welfare is offered,
// otherwise the countdown starts at once.
#pragma once

#include <array>
#include <string>

#include "framework/VortScreenBase.h"

class GameScreenInterface;
class TutorialCharacter;
class VortButton;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

class LevelStartDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_TNT = 1;        // or the hearts
    static constexpr int BUTTON_POWER_UPS = 2;  // in quests: the video boost
    static constexpr int BUTTON_GO = 3;
    static constexpr int BUTTON_VIDEO = 4;  // the campaign's video boost
    static constexpr int TUTORIAL_NONE = 3;

    // The dialog of `screen` (not owned); null means the live match screen.
    explicit LevelStartDialog(GameScreenInterface* screen = nullptr);
    ~LevelStartDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;
    bool mogaButtonBeforePressed_overrideThis() override;
    void applicationWillEnterForeground() override;
    virtual void closeScreen_OverrideThis() {}

    // The gold-bar price of the TNT pack (0) or of the three power-ups (1)
    // for a level.
    static int getPrice(int index, int level);
    int getPrice(int index) const;
    // Hearts instead of TNT: a merchant boss alive in the level, or world 6.
    bool shouldOfferHeartsInsteadOfTNT() const;
    // Applies the boosts (once) and closes into the start of the match.
    void allDoneCallback();
    // The start's last step (see above).
    void startGameCallback();
    // The quest's video boost.
    void getMoreItemsCallback(float value);

    // The title the dialog shows.
    static std::string titleFor(const GameScreenInterface* screen);
    VortButton* getButton(int id) const;
    VortButton* getGoButton() const { return getButton(BUTTON_GO); }
    // True once go (or what acts as go) started the level.
    bool hasStarted() const { return mBoostsApplied; }
    bool isTntPackBought() const { return mTntBought; }
    bool arePowerUpsBought() const { return mPowerUpsBought; }
    bool isVideoBoostChosen() const { return mVideoChosen; }
    bool offersHearts() const { return mHearts; }
    bool isVideoOffered() const { return mVideoOffered; }
    int getTutorialStage() const { return mTutorialStage; }
    TutorialCharacter* getTutorialCharacter() const { return mTutorialCharacter; }
    // Test support: the first tip of a kind lasts 3 s again.
    static void resetFirstTipsForTests();

private:
    bool isQuest() const;
    int level() const;
    void buyPack(int id);
    void chooseVideoBoost();
    void openTip();
    void setButtonEnabled(VortButton* button, bool enabled);
    static void setNodeColor(engine::Node* node, const engine::Color3B& colour);
    void enableGoButton();
    void addPriceAndPictures(VortButton* button, int index);
    void startTntTutorial();
    void updateTutorial();
    std::string getMultilineStringForCurrentTutorialStage() const;
    float textBoxRise(VortButton* target) const;
    void showArrowAnim(VortButton* target);

    GameScreenInterface* mScreen;
    std::array<VortButton*, 4> mButtons{};
    bool mTntBought = false;
    bool mPowerUpsBought = false;
    bool mHearts = false;
    bool mVideoChosen = false;
    bool mVideoOffered = false;
    bool mBoostsApplied = false;
    bool mStartScheduled = false;
    engine::Sprite* mPanel = nullptr;
    engine::Node* mTitle = nullptr;
    engine::Sprite* mBackground = nullptr;
    engine::Sprite* mGoldIcon = nullptr;
    engine::Label* mGoldCounter = nullptr;
    int mTutorialStage = TUTORIAL_NONE;
    bool mAdvanceRequested = false;
    TutorialCharacter* mTutorialCharacter = nullptr;
    engine::Sprite* mArrow = nullptr;
};
