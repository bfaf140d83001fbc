// The level map of one quest, the campaign's side stories of 30 levels each
// (1 the robot quest, 2 the medieval quest): one full-screen picture with
// 30 numbered circles along a path and a prize chest. Completed and current
// levels are open, later ones locked; the current one is ringed and pulses;
// after a first clear the next circle opens with an animation, and once all
// 30 are done the prize opens instead. A circle starts its quest level; the
// close button and the back key lead to the world map.
#pragma once

#include <vector>

#include "campaignscreens/WorldMapHandOver.h"
#include "framework/VortScreenBase.h"

class VortButton;
namespace engine {
class Label;
class Sprite;
}

class QuestScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_CHEST = 10;
    static constexpr int BUTTON_LEVEL = 100;  // + level 1..30
    static constexpr int LEVELS = 30;
    static constexpr int TAG_RING = 1526246;
    static constexpr int TAG_LOCK = 2532352;

    // Set by the level-end results after a first quest clear; the next map
    // shows the opening of the next level (once).
    static inline bool& mShowNextLevelOpeningAnimation = WorldMapHandOver::mShowNextLevelOpeningAnimation;

    // Where circle i (0..29 robot, 30..59 medieval) or chest (60 robot, 61
    // medieval) is centred, as fractions of the screen from the bottom left.
    static engine::Vec2 getPosition(int entry);

    explicit QuestScreen(int questType);
    ~QuestScreen() override;

    void init_OverrideThis() override {}
    void update_OverrideThis(float dt) override {}
    void childScreenClosed_OverrideThis(VortScreenBase* child) override {}
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed(int id) override;
    virtual void showCurrentLevelOpening();

    int getQuestType() const { return mQuest; }
    int getCompleted() const { return mCompleted; }
    bool isPrizeOwned() const { return mPrizeOwned; }
    VortButton* getLevelButton(int level) const;  // 1..30
    VortButton* getChestButton() const { return mChest; }
    // Whether a circle shows its padlock (and so is shut).
    bool isLevelLocked(int level) const;
    bool isLevelRinged(int level) const;

private:
    engine::Sprite* mBackground = nullptr;
    engine::Label* mTitle = nullptr;
    VortButton* mChest = nullptr;
    std::vector<VortButton*> mLevelButtons;
    int mCompleted = 0;
    bool mPrizeOwned = false;
    int mQuest = 1;
    std::string mFolder;
};
