// The gem inventory: the hero's costume in the middle of five gem slots, the
// owned gems as a grid by colour (rows) and level (columns) with their
// counts. A gem goes into a slot by pressing the gem and then the slot (or
// the slot and then the gem); an occupied slot's gem goes back to the bag
// first. Three gems of a kind fuse into one of the next level; a gem owned
// fewer than three times can be fused with the missing ones bought for gold
// bars, the price checked before anything is charged. Slots 0 to 3 are
// bought for gold bars in UnlockSlotDialog. Three scripted tutorials run
// here: equipping a gem, fusing gems and buying a slot.
//
// What gems and slots do to the hero, and where counts live, is the campaign
// store's; this screen reads and changes them only through it.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include "framework/VortScreenBase.h"
#include "progress/SinglePlayerData.h"

class PlayerCostume;
class TutorialCharacter;
class VortButton;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

class CampaignShop : public VortScreenBase {
public:
    enum ButtonId : int {
        BUTTON_MAP = 2,
        BUTTON_MAIN_MENU = 3,  // no button carries it
        BUTTON_TUTORIAL_EQUIP = 4,
        BUTTON_BUY_GEMS = 5,
        BUTTON_TUTORIAL_FUSE = 6,
        BUTTON_TUTORIAL_SLOT = 7,
        BUTTON_GOLD_BARS = 8,
        BUTTON_GEM = 100,     // + 5 x colour + level
        BUTTON_SLOT = 200,    // + slot
        BUTTON_FUSE = 300,
        BUTTON_UNEQUIP = 400, // + slot
        BUTTON_HELP = 500,
    };
    static constexpr int NO_TUTORIAL_STEP = 22;
    static constexpr int SELECTION_NONE = -1;

    // --- process-wide ----------------------------------------------------------
    static std::array<bool, PLAYER_SLOT_COUNT> mAvailableSlots;
    static std::array<std::array<int, 5>, 5> mAvailableGems;  // [colour][level]
    static bool sGemsChangedForBackup;
    static int AMOUNT_OF_GEM_LEVELS;

    static bool isGemLevel5Enabled();
    // (levels shown, colours shown) of the grid.
    static std::pair<int, int> getCurrentGemScreenSize();
    static int gemIdentifier(const Gem& gem) { return BUTTON_GEM + 5 * gem.colour + gem.level; }
    static Gem gemForIdentifier(int id) { return Gem{(id - BUTTON_GEM) / 5, (id - BUTTON_GEM) % 5}; }
    // The price in gold bars of a slot bought when `openSlots` slots are open.
    static int getSlotPrice(int openSlots);

    CampaignShop(int tutorialNumber, bool openedAsChild);
    ~CampaignShop() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;
    bool mogaButtonBeforePressed_overrideThis() override;
    bool vortButtonPressable(int id) override;
    using VortScreenBase::vortButtonPressable;

    int getPriceForGemSlotGemBasedOnIdentifier(int id) const;
    void assignGemToSlot(int gemId, int slotId);
    void fuseGems(int gemId);
    void openBuySlotDialog(int slot);
    void returnAllButtonsToNormalState();
    void loadAndRefreshGems();
    void refreshFuseMoneyNode();
    void createOrRefreshTotalPlayerStats();
    void refreshNotificationTag();
    void enableBuyButtonIfEnoughLevelsCompleted(bool enable);
    void showStatsModificationsOnSlotButtons(int gemId);
    void showStatsModificationsOnGemButtons(int slotId);
    void showCurrentStatsOnASlotIfGemEquipped(int slotId);
    void removeStatsFromSlots();
    void removeStatsFromGems();

    // --- the tutorials -----------------------------------------------------------
    void initTutorial();
    bool checkTutorialRequirements() const;
    std::string getMultilineStringForCurrentTutorialStage() const;
    void updateTutorial();
    void runArrowAnimationOnArrow(engine::Sprite* arrow, bool sideways);
    void tutorialFinishedCallback();
    // Raised by the unlock dialog's closing at step 17.
    void requestTutorialAdvance() { mAdvanceRequested = true; }

    // --- what the screen shows -------------------------------------------------
    int getSelection() const { return mSelection; }
    int getTutorialNumber() const { return mTutorialNumber; }
    int getTutorialStep() const { return mTutorialStep; }
    bool isOpenedAsChild() const { return mOpenedAsChild; }
    int getShownPrice() const { return mShownPrice; }
    VortButton* getGemButton(const Gem& gem) const;
    VortButton* getSlotButton(int slot) const;
    VortButton* getUnequipButton() const { return mUnequipButton; }
    VortButton* getFuseButton() const { return mFuseButton; }
    VortButton* getMapButton() const { return mMapButton; }
    VortButton* getBuyGemsButton() const { return mBuyGemsButton; }
    VortButton* getGoldBarsButton() const { return mGoldBarsButton; }
    VortButton* getHelpButton() const { return mHelpButton; }
    engine::Node* getPricePanel() const { return mPricePanel; }
    TutorialCharacter* getTutorialCharacter() const { return mGuide; }
    engine::Sprite* getArrow() const { return mArrow; }
    int getShownLevels() const { return mShownLevels; }
    int getShownColours() const { return mShownColours; }

private:
    void initAndLoadCharacter();
    void deselect();
    void selectGem(int id);
    void selectSlot(int id);
    void enterFuseMode();
    void unequip(int slot);
    void leave();
    void setMenuButtonsEnabled(bool on);
    void setButtonLook(VortButton* button, bool enabled, uint8_t opacity);
    void animate(VortButton* button);
    void stopAnimation(VortButton* button);
    void setStatsPanelOpacity(uint8_t opacity);
    void pointArrowAt(VortButton* button, bool sideways);
    void pointArrowAtNode(engine::Node* node, bool sideways);
    void applyTutorialStep();
    void endTutorial();
    bool isSlotOpen(int slot) const { return slot >= 0 && slot < PLAYER_SLOT_COUNT && mAvailableSlots[slot]; }
    int cachedCount(const Gem& gem) const;

    bool mOpenedAsChild = false;
    int mTutorialNumber = 0;
    int mTutorialStep = NO_TUTORIAL_STEP;
    bool mAdvanceRequested = false;
    TutorialCharacter* mGuide = nullptr;
    engine::Sprite* mArrow = nullptr;
    engine::Node* mRight = nullptr;
    engine::Node* mLeft = nullptr;
    std::unique_ptr<PlayerCostume> mCostume;
    std::array<VortButton*, PLAYER_SLOT_COUNT> mSlotButtons{};
    std::array<engine::Sprite*, PLAYER_SLOT_COUNT> mSlotPictures{};
    std::array<engine::Node*, PLAYER_SLOT_COUNT> mSlotStats{};
    std::array<Gem, PLAYER_SLOT_COUNT> mSlotGems{};
    std::array<VortButton*, 25> mGemButtons{};
    std::array<engine::Node*, 25> mGemStats{};
    int mSelection = SELECTION_NONE;
    VortButton* mUnequipButton = nullptr;
    VortButton* mMapButton = nullptr;
    VortButton* mBuyGemsButton = nullptr;
    VortButton* mFuseButton = nullptr;
    VortButton* mGoldBarsButton = nullptr;
    VortButton* mHelpButton = nullptr;
    engine::Node* mStatsPanel = nullptr;
    engine::Node* mPricePanel = nullptr;
    engine::Label* mPriceLabel = nullptr;
    engine::Sprite* mPriceIcon = nullptr;
    int mShownPrice = 0;
    float mSlotScale = 1.f;
    float mGemScale = 1.f;
    float mFuseScale = 1.f;
    int mShownLevels = 2;
    int mShownColours = 2;
};

// Buys slot S for gold bars: the price by the number of open slots. Opened
// during the slot tutorial it can be left only by buying (the tutorial
// starts only when the player has the price).
class UnlockSlotDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_BUY = 1;
    static constexpr int BUTTON_CANCEL = 2;
    static constexpr int BUTTON_CLOSE = 9999;

    UnlockSlotDialog(CampaignShop* shop, int slot, bool tutorial);
    ~UnlockSlotDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed(int id) override;

    int getPrice() const { return mPrice; }
    VortButton* getBuyButton() const { return mBuyButton; }
    VortButton* getCancelButton() const { return mCancelButton; }

private:
    CampaignShop* mShop;  // not owned: the dialog's parent chain
    int mSlot;
    int mPrice = 0;
    bool mTutorial;
    VortButton* mBuyButton = nullptr;
    VortButton* mCancelButton = nullptr;
    VortButton* mCloseButton = nullptr;
};
