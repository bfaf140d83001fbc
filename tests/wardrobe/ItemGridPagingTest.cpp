// Turning the pages of an item grid: by a finger (drags and taps beside the
// page) and by the gamepad (the selection stepping through the cells in
// order, wrapping at both ends, the slider following it to its page).
#include <gtest/gtest.h>

#include <vector>

#include "framework/MogaKeyCode.h"
#include "framework/VortSliderNew.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeItemsDialog.h"

namespace wardrobetest {
namespace {

constexpr float kWinWidth = 1280.f;
constexpr float kMiddleY = 360.f;

class ItemGridPagingTest : public WardrobeScreenTest {
protected:
    // The hat grid, opened from the screen's hat button.
    CustomizeItemsDialog* openHats() {
        screen = openWardrobe();
        tap(screen->getButton(CustomizeDialog::BUTTON_HATS));
        auto* grid = childOf<CustomizeItemsDialog>(screen);
        if (grid) driver.advance(0.6);  // the grow-in animation
        return grid;
    }

    static float worldX(const VortButton* b) {
        return b->getParent()->convertToWorldSpace(b->getPosition()).x;
    }

    // The page the slider shows, checked against what is on screen: that
    // page is the centred item and exactly its cells lie inside the window.
    static int pageShown(CustomizeItemsDialog* grid) {
        const int page = grid->getSlider()->getCurrentIndex();
        EXPECT_EQ(grid->getSlider()->getCurrentCenterNode(), grid->getSlider()->getNodeAt(page));
        for (VortButton* b : grid->getItemButtons()) {
            const float x = worldX(b);
            const bool inside = x > 0.f && x < kWinWidth;
            EXPECT_EQ(inside, grid->getPageOfButton(b) == page)
                << "hat " << b->getIdentifier() << " of page " << grid->getPageOfButton(b) << " at x " << x
                << " while page " << page << " is shown";
        }
        return page;
    }

    // A finger drawn across the grid in six moves, then the glide.
    void swipe(float fromX, float toX) {
        driver.touchBegan(0, fromX, kMiddleY);
        driver.step();
        for (int i = 1; i <= 6; ++i) {
            driver.touchMoved(0, fromX + (toX - fromX) * static_cast<float>(i) / 6.f, kMiddleY);
            driver.step();
        }
        driver.touchEnded(0, toX, kMiddleY);
        driver.advance(0.7);
    }

    // One press of a gamepad key, then the slider's glide.
    void press(int code) {
        VortMoga::setKeyDownFromAndroid(code, 1);
        driver.step();
        VortMoga::setKeyUpFromAndroid(code, 1);
        driver.advance(0.3);
    }

    CustomizeDialog* screen = nullptr;
};

TEST_F(ItemGridPagingTest, AFingerTurnsThePagesBothWaysAndStopsAtTheEnds) {
    CustomizeItemsDialog* grid = openHats();
    ASSERT_NE(grid, nullptr);
    const int last = grid->getPageCount() - 1;
    ASSERT_GE(last, 2);
    ASSERT_EQ(pageShown(grid), 0);

    // Back from the first page: it comes back to the first page.
    swipe(300.f, 900.f);
    EXPECT_EQ(pageShown(grid), 0);

    // Right to left turns forward one page per drag, to the last page.
    for (int page = 1; page <= last; ++page) {
        swipe(1000.f, 400.f);
        EXPECT_EQ(pageShown(grid), page);
    }
    // No page after the last, and no wrap to the first.
    swipe(1000.f, 400.f);
    EXPECT_EQ(pageShown(grid), last);
    // A short drag (past the tap distance) is enough to turn back.
    swipe(500.f, 600.f);
    EXPECT_EQ(pageShown(grid), last - 1);
    for (int page = last - 2; page >= 0; --page) {
        swipe(300.f, 900.f);
        EXPECT_EQ(pageShown(grid), page);
    }

    // A tap beside the page, in the gap on the right, turns forward; at the
    // last page it bounces back.
    driver.tap(kWinWidth - 12.f, kMiddleY);
    driver.advance(0.7);
    EXPECT_EQ(pageShown(grid), 1);
    grid->getSlider()->moveToIndex(last, -1.f);
    driver.tap(kWinWidth - 12.f, kMiddleY);
    driver.advance(0.7);
    EXPECT_EQ(pageShown(grid), last);
    // And one on the left turns back.
    driver.tap(12.f, kMiddleY);
    driver.advance(0.7);
    EXPECT_EQ(pageShown(grid), last - 1);

    // The drags chose nothing; a cell of the page shown takes a tap.
    EXPECT_EQ(screen->getChildScreen(), grid);
    EXPECT_EQ(screen->getVariables()->selection[ITEMTYPE_HATS], 0);
    VortButton* cell = nullptr;
    for (VortButton* b : grid->getItemButtons())
        if (grid->getPageOfButton(b) == last - 1 && b->isEnabled() &&
            !(ITEMS::isPrizeItem(ITEMTYPE_HATS, b->getIdentifier()) && HATS::isHatLocked(b->getIdentifier()))) {
            cell = b;
            break;
        }
    ASSERT_NE(cell, nullptr);
    const int hat = cell->getIdentifier();
    tap(cell);
    driver.step(20);
    EXPECT_EQ(screen->getChildScreen(), nullptr);
    EXPECT_EQ(screen->getVariables()->selection[ITEMTYPE_HATS], hat);
}

TEST_F(ItemGridPagingTest, TheGamepadSelectionCarriesThePageAndWrapsAtBothEnds) {
    connectGamepad();
    CustomizeItemsDialog* grid = openHats();
    ASSERT_NE(grid, nullptr);
    driver.step(20);  // the dialog ignores the gamepad for its first frames
    const int last = grid->getPageCount() - 1;
    ASSERT_GE(last, 2);

    // The cells the selection visits, in order: the pressable ones (a locked
    // sign-in hat cannot be pressed and is passed over).
    std::vector<VortButton*> cells;
    for (VortButton* b : grid->getItemButtons())
        if (b->isEnabled()) cells.push_back(b);
    ASSERT_LT(cells.size(), grid->getItemButtons().size());
    ASSERT_FALSE(grid->getButtonForId(16)->isEnabled());
    int onFirstPage = 0;
    while (grid->getPageOfButton(cells[static_cast<size_t>(onFirstPage)]) == 0) ++onFirstPage;

    auto selected = [&] { return grid->getCurrentMogaSelectedButton(); };
    ASSERT_EQ(selected(), cells.front());
    EXPECT_TRUE(cells.front()->isMogaSelected());
    EXPECT_EQ(pageShown(grid), 0);

    // Before the first cell comes the last cell of the last page.
    press(MogaKeyCode::DPAD_LEFT);
    EXPECT_EQ(selected(), cells.back());
    EXPECT_TRUE(cells.back()->isMogaSelected());
    EXPECT_FALSE(cells.front()->isMogaSelected());
    EXPECT_EQ(pageShown(grid), last);
    // And after it the first one again, on the first page.
    press(MogaKeyCode::DPAD_RIGHT);
    EXPECT_EQ(selected(), cells.front());
    EXPECT_EQ(pageShown(grid), 0);

    // Right through the first page: the page stays until the selection
    // steps past its last cell, which brings the next page.
    for (int i = 1; i < onFirstPage; ++i) {
        press(MogaKeyCode::DPAD_RIGHT);
        ASSERT_EQ(selected(), cells[static_cast<size_t>(i)]);
        ASSERT_EQ(pageShown(grid), 0);
    }
    press(MogaKeyCode::DPAD_RIGHT);
    VortButton* firstOfSecond = cells[static_cast<size_t>(onFirstPage)];
    EXPECT_EQ(selected(), firstOfSecond);
    EXPECT_EQ(grid->getPageOfButton(firstOfSecond), 1);
    EXPECT_EQ(pageShown(grid), 1);
    // Down steps the same way; up and left go back, to the previous page.
    press(MogaKeyCode::DPAD_DOWN);
    EXPECT_EQ(selected(), cells[static_cast<size_t>(onFirstPage) + 1]);
    press(MogaKeyCode::DPAD_UP);
    press(MogaKeyCode::DPAD_LEFT);
    EXPECT_EQ(selected(), cells[static_cast<size_t>(onFirstPage) - 1]);
    EXPECT_EQ(pageShown(grid), 0);

    // A on the selected cell of the page shown chooses it.
    press(MogaKeyCode::DPAD_RIGHT);
    ASSERT_EQ(selected(), firstOfSecond);
    const int hat = firstOfSecond->getIdentifier();
    press(MogaKeyCode::BUTTON_A);
    driver.step(20);
    EXPECT_EQ(screen->getChildScreen(), nullptr);
    EXPECT_EQ(screen->getVariables()->selection[ITEMTYPE_HATS], hat);
}

}  // namespace
}  // namespace wardrobetest
