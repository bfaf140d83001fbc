// The item grid of one kind: every item shown (in ITEM_ORDERS order, hidden
// ones and foreign theme packs left out) as buttons on horizontally
// scrolling pages, each with the item's picture and, for a locked item, a
// badge with its price, its tournament requirement or the name of its theme
// pack. Preset and president costumes show a drawn character instead.
//
// Opened by the customisation screen for one kind: a choice goes onto the
// screen's preview character and closes the grid. Opened without a screen
// (the main menu's flag grid), a choice becomes the active item at once. A
// refused choice (a locked prize item, or any locked item without a screen)
// plays the error sound and throbs the grid, which stays open. A touch
// outside the grid or the back key closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/VortScreenBase.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerCostume.h"

class CustomizeDialog;
class VortButton;
class VortSliderNew;

class CustomizeItemsDialog : public VortScreenBase {
public:
    static constexpr int TAG_BADGE = 54546;
    static constexpr int TAG_ICON = 735293;

    CustomizeItemsDialog(CustomizeDialog* screen, ItemType kind);
    ~CustomizeItemsDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override { return true; }
    bool vortButtonPressable(int, engine::Touch*) override { return true; }
    void VortSliderPressed(int id) override {}
    bool VortSliderPressable(int id) override { return true; }
    void VortSliderSlided(VortSliderNew*) override {}

    ItemType getKind() const { return mKind; }
    VortSliderNew* getSlider() const { return mSlider; }
    int getPageCount() const;
    // The item buttons in grid order, and the ids they show.
    const std::vector<VortButton*>& getItemButtons() const { return mButtons; }
    std::vector<int> getShownIds() const;
    VortButton* getButtonForId(int id) const;
    // The page each item button is on (same order as getItemButtons).
    int getPageOfButton(const VortButton* button) const;
    VortButton* getSelectedButton() const { return mSelectedButton; }
    const std::vector<std::unique_ptr<PlayerCostume>>& getCostumes() const { return mCostumes; }
    // The badge on an item button (null when it has none).
    static engine::Node* getBadge(const VortButton* button);

    // Which items a grid shows: the theme packs allowed (by picture) and the
    // ids always hidden.
    static bool isThemeShownInGrid(int theme);
    static bool isThemeShownForPresets(int theme);
    static bool isThemeShownForAccessories(int theme);
    static bool isHiddenItem(int kind, int id);

private:
    engine::Node* addPage();
    void buildGrid();
    void buildAccessories();
    VortButton* addCell(engine::Node* page, int pageIndex, int id, const engine::Vec2& pos,
                        const engine::Size& size);
    void addIcon(int id, VortButton* button, const std::string& name);
    void addLockedIconAndPriceIfNeeded(int id, VortButton* button, const std::string& name);
    void addPresetCharacter(int position, VortButton* button);
    void refuse();
    bool chooseWithScreen(int id);
    bool chooseWithoutScreen(int id);
    int selectedId() const;

    CustomizeDialog* mScreen;
    ItemType mKind;
    std::vector<std::unique_ptr<PlayerCostume>> mCostumes;
    VortSliderNew* mSlider = nullptr;
    engine::Node* mHolder = nullptr;
    std::vector<engine::Node*> mPages;
    std::vector<VortButton*> mButtons;
    std::vector<int> mButtonPages;
    VortButton* mSelectedButton = nullptr;
    int mSelectedPage = 0;
};
