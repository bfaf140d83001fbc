// The item grids: what each kind shows and hides, the pages, the selected
// item's page, the badges of locked items and costumes, unlocking by met
// tournament requirements, choices with and without a customisation screen.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Texture2D.h"
#include "framework/Localization.h"
#include "framework/VortSliderNew.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeItemsDialog.h"
#include "wardrobe/ItemOrders.h"

namespace wardrobetest {
namespace {

using L = CustomizeSliderListener;

// Opens grids directly instead of through the screen's buttons, so any kind can be tried with or
// without a customisation screen. Choices are mostly made by calling vortButtonPressed() with the
// item's id, which also reaches items on pages not in view.
class ItemGridTest : public WardrobeScreenTest {
protected:
    // Without a screen the grid hangs under the menu, and a choice then has no preview to go to.
    // The grid is returned from its creation, not searched for, so it is never null.
    CustomizeItemsDialog* openGrid(CustomizeDialog* screen, ItemType kind) {
        auto* grid = new CustomizeItemsDialog(screen, kind);
        if (screen) screen->addChildScreen(grid);
        else menu->addChildScreen(grid);
        driver.step();
        return grid;
    }
    // Every text of the labels under a node.
    // The texts shown under the node, an outlined text once (its black
    // copies are part of it).
    static std::vector<std::string> texts(const engine::Node* node) {
        // Goes through the children depth first, a label before the labels inside it. The text of
        // the starting node itself is not in the result, and a null node, such as the badge of an
        // owned item, gives an empty list.
        std::vector<std::string> out;
        if (!node) return out;
        const auto* own = dynamic_cast<const engine::Label*>(node);
        for (engine::Node* c : node->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(c);
            // A child label with its parent's text is an outline copy and is skipped with
            // everything below it, so "3000" with its black copies comes out once.
            if (label && own && label->getString() == own->getString()) continue;
            if (label) out.push_back(label->getString());
            for (const std::string& t : texts(c)) out.push_back(t);
        }
        return out;
    }
    // Goes through the same translation as the game, so the expected texts hold in whichever
    // language is loaded.
    static std::string packName(int theme) { return Localization::getStr(ITEMS::getNameOfThemeInXML(theme)); }
};

TEST_F(ItemGridTest, GridsShowTheirKindInOrderWithoutHiddenItemsOrForeignPacks) {
    CustomizeDialog* screen = openWardrobe();
    for (ItemType kind : {ITEMTYPE_HATS, ITEMTYPE_TAUNTS, ITEMTYPE_GREETINGS, ITEMTYPE_HAIRS, ITEMTYPE_HEADS,
                          ITEMTYPE_BODIES, ITEMTYPE_BOMBS, ITEMTYPE_FLAGS}) {
        SCOPED_TRACE(kind);
        // The grids are opened one after another on the same screen, so each is closed at the end
        // of its round and given time to go before the next is added.
        CustomizeItemsDialog* grid = openGrid(screen, kind);
        const std::vector<int> ids = grid->getShownIds();
        ASSERT_FALSE(ids.empty());
        // In display order, each allowed item once.
        std::vector<int> expected;
        // Walks the display positions, not the ids, and applies the grid's own two filters. The
        // comparison with the shown ids then covers order, gaps and duplicates in one go.
        for (int p = 0; p < ITEM_ORDERS::getAmountOfVisibleItems(kind); ++p) {
            const int id = ITEM_ORDERS::getItemByOrderNo(kind, p);
            if (CustomizeItemsDialog::isThemeShownInGrid(ITEMS::getThemePackOfItem(ITEMS::getSprite(kind, id, 1))) &&
                !CustomizeItemsDialog::isHiddenItem(kind, id))
                expected.push_back(id);
        }
        EXPECT_EQ(ids, expected);
        const int perPage = kind == ITEMTYPE_FLAGS ? 48 : 12;
        // Rounds up so that a partly filled page counts: 25 items at 12 a page give (25 + 11) / 12
        // = 3 pages, and 24 give 2.
        EXPECT_EQ(grid->getPageCount(), (static_cast<int>(ids.size()) + perPage - 1) / perPage);
        EXPECT_EQ(grid->getSlider()->getItemCount(), grid->getPageCount());
        grid->closeScreen();
        driver.step(20);
    }
}

// Names the ids outright, while the test above takes its expectation from the grid's own filters
// and would follow a mistake in them. An item that is not shown has no button, so the lookup gives
// null.
TEST_F(ItemGridTest, TheHiddenHatsAndBodiesAndForeignPacksNeverShow) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeItemsDialog* hats = openGrid(screen, ITEMTYPE_HATS);
    for (int id : {47, 48, 59}) EXPECT_EQ(hats->getButtonForId(id), nullptr) << id;
    EXPECT_EQ(hats->getButtonForId(19), nullptr);  // the Halloween pack is not offered
    EXPECT_NE(hats->getButtonForId(20), nullptr);  // the army pack is
    hats->closeScreen();
    driver.step(20);
    CustomizeItemsDialog* bodies = openGrid(screen, ITEMTYPE_BODIES);
    for (int id : {4, 14, 16, 18, 78}) EXPECT_EQ(bodies->getButtonForId(id), nullptr) << id;
}

TEST_F(ItemGridTest, TheSelectedItemsPageIsOpenAndItsButtonSelected) {
    // Connected before anything opens, because the last check of this test looks at the gamepad's
    // selection.
    connectGamepad();
    CustomizeDialog* screen = openWardrobe();
    // A hat shown on the third page.
    CustomizeItemsDialog* probe = openGrid(screen, ITEMTYPE_HATS);
    // Found by looking through a first grid, so the test does not depend on which hat the display
    // order puts there. It stays -1 if there is no third page.
    int thirdPageHat = -1;
    for (VortButton* b : probe->getItemButtons())
        if (probe->getPageOfButton(b) == 2) {
            thirdPageHat = b->getIdentifier();
            break;
        }
    ASSERT_GE(thirdPageHat, 0);
    probe->closeScreen();
    driver.step(20);

    // Set before the second grid is created, as the grid picks its opening page from the
    // selection.
    screen->getVariables()->selection[ITEMTYPE_HATS] = thirdPageHat;
    CustomizeItemsDialog* grid = openGrid(screen, ITEMTYPE_HATS);
    VortButton* selected = grid->getButtonForId(thirdPageHat);
    EXPECT_EQ(grid->getSelectedButton(), selected);
    // Pages count from 0, so this is the third one.
    EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 2);
    EXPECT_EQ(grid->getCurrentMogaSelectedButton(), selected);
}

// Covers the badge of each sort of hat: a price, a pack's name, the sign-in reward, and none for
// an owned one.
TEST_F(ItemGridTest, LockedItemsCarryTheirPriceOrPackAndSomeCannotBePressed) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeItemsDialog* hats = openGrid(screen, ITEMTYPE_HATS);
    // A locked hat of no pack: its price with a coin.
    EXPECT_EQ(texts(CustomizeItemsDialog::getBadge(hats->getButtonForId(4))), std::vector<std::string>{"3000"});
    // A pack's hat: the pack's name.
    EXPECT_EQ(texts(CustomizeItemsDialog::getBadge(hats->getButtonForId(20))),
              std::vector<std::string>{packName(GameTheme::THEME_ARMY)});
    // The sign-in hat names the sign-in reward and cannot be pressed.
    VortButton* signIn = hats->getButtonForId(16);
    EXPECT_EQ(texts(CustomizeItemsDialog::getBadge(signIn)), std::vector<std::string>{packName(GameTheme::THEME_SIGN)});
    EXPECT_FALSE(signIn->isEnabled());
    // Owned items have no badge.
    EXPECT_EQ(CustomizeItemsDialog::getBadge(hats->getButtonForId(0)), nullptr);
    // Hat 4 had a price badge a moment ago. Unlocking it and opening a new grid shows that badges
    // are worked out from the lock state when the grid is built.
    HATS::setHatLocked(4, false, true);
    hats->closeScreen();
    driver.step(20);
    hats = openGrid(screen, ITEMTYPE_HATS);
    EXPECT_EQ(CustomizeItemsDialog::getBadge(hats->getButtonForId(4)), nullptr);
}

TEST_F(ItemGridTest, MetTournamentRequirementsUnlockWhileTheGridIsBuilt) {
    // Preset 2 wears body 16, which needs 20 tournament wins.
    ASSERT_EQ(ITEMS::getPresetCostume(2).body, 16);
    ASSERT_EQ(BODIES::getTournamentVictoryRequirements(16), 20);
    profile()->setProperty(PD::TOURNAMENTS_WON, 20, true);
    // Still locked although the 20 wins are already stored: recording the wins does not unlock
    // anything by itself, building the grid does.
    ASSERT_TRUE(BODIES::isBodyLocked(16));
    CustomizeDialog* screen = openWardrobe();
    // Body 16 has no button in the body grid, so it is the preset wearing it that gets its
    // requirement looked at.
    openGrid(screen, ITEMTYPE_PRESET_CHARACTERS);
    EXPECT_FALSE(BODIES::isBodyLocked(16));
    EXPECT_TRUE(BODIES::isBodyLocked(14));  // its finish requirement is not met
}

TEST_F(ItemGridTest, PresetBadgesNameThePacksAndTheCoins) {
    // The first presets whose locked parts need two packs without coins,
    // and two packs with coins.
    auto needs = [](int preset, std::set<int>& packs, int& coins) {
        // Adds up what a costume still lacks. Locked parts of a pack put the pack in the set, so
        // two parts of one pack count once; the other locked parts add their prices, so 3000 and
        // 500 make 3500. Owned parts add nothing.
        packs.clear();
        coins = 0;
        const CostumeIDs c = ITEMS::getPresetCostume(preset);
        for (auto [kind, id] : {std::pair{ITEMTYPE_BODIES, c.body}, std::pair{ITEMTYPE_HAIRS, c.hair},
                                std::pair{ITEMTYPE_HATS, c.hat}, std::pair{ITEMTYPE_HEADS, c.head}}) {
            // Filled in by isItemLocked() and set back to 0 for each part, so no price carries
            // over to the next.
            int price = 0;
            if (!ITEMS::isItemLocked(kind, id, price)) continue;
            const int theme = ITEMS::getThemePackOfItem(kind, id);
            // A theme of 0 means no pack. A part that comes with a pack adds no coins, whatever
            // price it has.
            if (theme) packs.insert(theme);
            else coins += price;
        }
    };
    CustomizeDialog* screen = openWardrobe();
    CustomizeItemsDialog* grid = openGrid(screen, ITEMTYPE_PRESET_CHARACTERS);
    int checked = 0;
    for (VortButton* b : grid->getItemButtons()) {
        std::set<int> packs;
        int coins = 0;
        needs(b->getIdentifier(), packs, coins);
        const std::vector<std::string> shown = texts(CustomizeItemsDialog::getBadge(b));
        SCOPED_TRACE(b->getIdentifier());
        if (packs.size() == 2 && coins == 0) {
            // The set runs in ascending order of the theme numbers, so the badge has to name the
            // pack with the lower number first.
            auto it = packs.begin();
            const std::string first = packName(*it);
            const std::string second = packName(*std::next(it));
            EXPECT_EQ(shown, std::vector<std::string>{first + "\n" + second});
            ++checked;
        } else if (packs.empty() && coins > 0) {
            EXPECT_EQ(shown, std::vector<std::string>{std::to_string(coins)});
            ++checked;
        } else if (packs.size() == 2 && coins > 0) {
            ASSERT_EQ(shown.size(), 1u);
            // Searching backwards from position 0 can only match at the very start, so this tests
            // how the text begins.
            EXPECT_EQ(shown[0].rfind("ERR_", 0), 0u);
            EXPECT_NE(shown[0].find(" + " + std::to_string(coins)), std::string::npos);
            ++checked;
        }
    }
    // Costumes with other needs, such as a single pack or nothing at all, are passed over in the
    // loop. This makes sure that at least one badge was really compared.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(grid->getCostumes().size(), grid->getItemButtons().size());
}

TEST_F(ItemGridTest, ChoosingWithTheScreenDressesThePreviewAndCloses) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    CustomizeItemsDialog* hats = openGrid(screen, ITEMTYPE_HATS);
    hats->vortButtonPressed(2);
    driver.step(20);
    EXPECT_EQ(screen->getChildScreen(), nullptr);
    EXPECT_EQ(s->selection[ITEMTYPE_HATS], 2);
    ASSERT_NE(s->hats[1], nullptr);
    // Kept only to compare addresses: after the hair is changed the hat must be a newly made
    // sprite, not the old one left in place.
    engine::Sprite* hatBefore = s->hats[1];

    // A new hair puts the current hat on again (over the new hair).
    CustomizeItemsDialog* hairs = openGrid(screen, ITEMTYPE_HAIRS);
    hairs->vortButtonPressed(3);
    driver.step(20);
    EXPECT_EQ(L::mGear[L::GEAR_HAIR], 3);
    ASSERT_NE(s->hats[1], nullptr);
    EXPECT_NE(s->hats[1], hatBefore);
    EXPECT_EQ(s->hats[1]->getParent(), s->previewSkeleton);

    // A locked prize item is refused with the error sound; the grid stays.
    CustomizeItemsDialog* bombs = openGrid(screen, ITEMTYPE_BOMBS);
    bombs->vortButtonPressed(26);
    // A single step, not the 20 that follow an accepted choice: the refusal's movement of the grid
    // has to be still running when it is checked.
    driver.step();
    EXPECT_EQ(screen->getChildScreen(), bombs);
    EXPECT_EQ(played(SOUND_CURSE), 1u);
    EXPECT_GT(bombs->getContentLayer()->getNumberOfRunningActions(), 0u);
}

TEST_F(ItemGridTest, TheFlagGridOfTheMenuRefusesLockedFlagsAndWearsOthersAtOnce) {
    // No customisation screen is involved, so a choice has no OK to wait for and goes straight to
    // the active flag.
    CustomizeItemsDialog* flags = openGrid(nullptr, ITEMTYPE_FLAGS);
    ASSERT_TRUE(FLAGS::isFlagLocked(199));
    // The locked flag shows its lock.
    engine::Sprite* icon = flags->getButtonForId(199)->getButtonIconOrNULL();
    ASSERT_NE(icon, nullptr);
    EXPECT_GE(icon->getChildren().size(), 2u);
    flags->vortButtonPressed(199);
    driver.step();
    EXPECT_EQ(menu->getChildScreen(), flags);
    EXPECT_EQ(played(SOUND_CURSE), 1u);
    EXPECT_GT(flags->getContentLayer()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(FLAGS::getActiveFlag(), 0);

    // Pressed in the same grid that refused flag 199, which shows that a refusal leaves it usable.
    flags->vortButtonPressed(5);
    driver.step(20);
    EXPECT_EQ(FLAGS::getActiveFlag(), 5);
    EXPECT_EQ(profile()->getProperty(PD::FLAG_CHOSEN_ONCE), 1);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

TEST_F(ItemGridTest, AccessoriesLieInThreeRowsWithTheWornOneChecked) {
    // The accessory has to be owned and worn before the screen opens, as the check mark is looked
    // for in the grid built afterwards.
    ACCESSORIES::setAccessoryLocked(3, false, true);
    ACCESSORIES::setActiveAccessory(3, true);
    CustomizeDialog* screen = openWardrobe();
    CustomizeItemsDialog* grid = openGrid(screen, ITEMTYPE_ACCESSORIES);
    std::map<int, int> perRow;
    for (VortButton* b : grid->getItemButtons()) {
        const int slot = ACCESSORIES::getAccessoryType(b->getIdentifier());
        ++perRow[slot];
        const int theme = ITEMS::getThemePackOfItem(ACCESSORIES::getAccessorySprite(b->getIdentifier(), 1));
        EXPECT_TRUE(CustomizeItemsDialog::isThemeShownForAccessories(theme)) << b->getIdentifier();
        // Each row keeps its height.
        EXPECT_NEAR(b->getParent()->convertToWorldSpace(b->getPosition()).y,
                    grid->getItemButtons().front()->getParent()->convertToWorldSpace(
                        grid->getItemButtons().front()->getPosition()).y -
                        (slot - ACCESSORIES::getAccessoryType(grid->getItemButtons().front()->getIdentifier())) * 0.3f *
                            b->getParent()->getContentSize().height,
                    2.f);
    }
    EXPECT_EQ(perRow.size(), 3u);
    int widest = 0;
    for (const auto& [slot, n] : perRow) widest = std::max(widest, n);
    // The rows share their pages, six cells of each to a page, so the longest row decides: 13
    // accessories in one row give (13 + 5) / 6 = 3 pages.
    EXPECT_EQ(grid->getPageCount(), (widest + 5) / 6);
    // The worn eyes accessory carries the check mark.
    bool checked = false;
    // The mark is a sprite directly on the button's background and is told from other sprites
    // there by its picture's path.
    for (engine::Node* c : grid->getButtonForId(3)->getBgNode()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(c))
            checked |= sprite->getTexture()->getPath().find("ui/gameover_yes.png") != std::string::npos;
    EXPECT_TRUE(checked);
    // Without a scroll to the worn item.
    EXPECT_EQ(grid->getSlider()->getCurrentIndex(), 0);
}

}  // namespace
}  // namespace wardrobetest
