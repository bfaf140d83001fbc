// The wardrobe screen: the preview character in the middle, the buttons of
// the item kinds around it, a price line and a buy button below.
//
// Choosing items in a kind's grid (CustomizeItemsDialog) or colours in the
// colour picker (HairColorDialog) changes only the preview and the screen's
// selection. Locked items of the selection are counted into a coin total, or
// into the theme packs they need. The buy button pays the coin total and
// unlocks those items at once (they are stored, but not worn); OK saves the
// whole selection as the active costume, and only when nothing is left to
// pay. The exit button and the back key close without saving the selection.
//
// A dialog of the screen chain: opened by the menus with both flags false,
// and by the in-match pause dialog with the next-game note (and, in an
// online match, the opened-from-a-match flag: no coin screens or pack offers
// then, and the coins button is disabled).
#pragma once

#include <memory>
#include <string>

#include "framework/VortScreenBase.h"
#include "wardrobescreens/CustomizeDialogVariables.h"

class VortButton;

class CustomizeDialog : public VortScreenBase {
public:
    // Button ids.
    enum ButtonId {
        BUTTON_OK = 1,
        BUTTON_COINS = 3,
        BUTTON_HATS = 4,
        BUTTON_TAUNTS = 5,
        BUTTON_GREETINGS = 6,
        BUTTON_HAIRS = 7,
        BUTTON_FACES = 8,
        BUTTON_COLOURS = 9,
        BUTTON_BODIES = 10,
        BUTTON_BOMBS = 11,
        BUTTON_FLAGS = 12,
        BUTTON_ACCESSORIES = 13,
        BUTTON_SHARE_NODE = 30,
        BUTTON_RANDOMIZE = 31,
        BUTTON_PRESETS = 32,
        BUTTON_PRESIDENTS = 33,
        BUTTON_CANCEL_FIRST = 40,  // 40 + kind, up to 50
        BUTTON_CANCEL_LAST = 50,
        BUTTON_EXIT = 51,
        BUTTON_BUY = 52,
        BUTTON_ROTATE = 60,
        BUTTON_TOUCH_BLOCKER = 70,
    };
    // The tag of the badges a cancel button carries (cleared with them).
    static constexpr int TAG_BADGE = 51717;
    // The file prefix of the share picture.
    static constexpr const char* SHARE_FILE_PREFIX = "spx_customize_";

    CustomizeDialog(bool openedFromMatch, bool showNextGameNote);
    ~CustomizeDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;

    // --- the preview ------------------------------------------------------
    // Builds the preview skeleton for a body.
    virtual void resetCharacter(int body);
    void rotateCharacter();
    void runBombAction();
    // Tints the hairs with the selected hair colour and darkness and every
    // accessory with its slot's colour and darkness.
    virtual void updateHairColorToChar();

    // --- the selection ------------------------------------------------------
    virtual void doCleanUpImpl(bool all);
    virtual void closeScreen_DoCleanup();
    virtual void activateCompartment(int kind);
    virtual void openPresetsDialog();
    virtual void openPresidentsDialog();
    virtual void createItemDialog(int kind);
    // Prices the selection: the cancel buttons' badges, the price line, the
    // buy and OK buttons.
    void recalculateLockedItems();
    // Saves the selection (locked items excepted) and the colours.
    void setSelectedItemsAsActive();
    // Pays and unlocks the locked items of the selection (see the class comment).
    void buyWholeSet();
    void randomizeChar();
    // Puts the kind's active item back (kind 7: the stored colours; kind 8:
    // the active accessories).
    void cancelItem(int kind);
    void createShareNodeFromCharacter();
    // Unlocks and selects the costume set of a collected event reward.
    void setActivityShow();
    void addCurrentFlagIconToFlagBtn(VortButton* button);

    CustomizeDialogVariables* getVariables() const { return mState.get(); }
    bool isOpenedFromMatch() const { return mState->openedFromMatch; }
    bool isShowingNextGameNote() const { return mState->showNextGameNote; }
    VortButton* getButton(int id) const;
    engine::Node* getRootNode() const { return mRoot; }
    engine::Node* getPreviewArea() const { return mState->previewArea; }

    // The store address written into the share text.
    static void setStorePageAddress(const std::string& address);
    static const std::string& getStorePageAddress();

private:
    void buildLayout();
    void buildKindButton(int id, int kind, const engine::Vec2& pos, int z, const char* icon, float iconSize,
                         const engine::Vec2& iconPos, const char* textKey);
    void createSingleButton(int kind, bool rightSide, int z);
    void keepButtonInsideWindow(VortButton* button);
    void buildPreviewArea();
    void bringTopRowOverPreview();
    void updatePreviewEachFrame();
    void showCancelButton(int kind);
    void hideCancelButton(int kind);
    void clearBadges(int kind);
    void addPackBadge(int kind, int theme);
    void addTrophyBadge(int kind, int price, bool grey);
    void addCoinBadge(int kind, int price, bool onTheRight);
    void placePriceLine(const std::string& text, bool withCoin, float coinFactor);
    void rebuildAfterCloudLoad();
    void sendEventText(const char* text);
    bool anythingToBuy() const { return !mState->nothingToBuy; }

    std::unique_ptr<CustomizeDialogVariables> mState;
    // The share screen opened last (not owned).
    VortScreenBase* mShareScreen = nullptr;
    engine::Node* mPreviewArea = nullptr;
    engine::Node* mRoot = nullptr;
    engine::Sprite* mBackground = nullptr;
    VortButton* mPlusButton = nullptr;
    VortButton* mExitButton = nullptr;
    VortButton* mRotateButton = nullptr;
    VortButton* mTouchBlocker = nullptr;
};
