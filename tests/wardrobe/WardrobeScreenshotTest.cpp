// Pictures of the customisation screen and of every item grid, drawn by the
// software renderer and saved under the build folder (tests/wardrobe-screens/
// beside the test program) for a person to look at. Each picture is checked
// for content: the buttons' looks are drawn where the buttons stand.
#include <gtest/gtest.h>


#include <cmath>
#include <set>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "framework/AppDelegate.h"
#include "framework/Localization.h"
#include "framework/VortSliderNew.h"
#include "tests/screens/Shots.h"
#include "tests/support/LayoutCheck.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobescreens/CustomizeItemsDialog.h"
#include "wardrobescreens/HairColorDialog.h"

namespace wardrobetest {
namespace {

using engine::Color4B;
using engine::Vec2;

// The texel of the sprite's picture shown at a window point.
Color4B texelAt(const engine::Sprite* sprite, const Vec2& world) {
    const Vec2 local = sprite->convertToNodeSpace(world);
    const engine::Rect& rect = sprite->getTextureRect();
    const engine::Size size = sprite->getContentSize();
    return sprite->getTexture()->getImage().pixel(static_cast<int>(std::floor(rect.origin.x + local.x)),
                                                  static_cast<int>(std::floor(rect.origin.y + size.height - local.y)));
}

bool close(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

class WardrobeScreenshotTest : public WardrobeScreenTest {
protected:
    // Text sizes scaled to the window and the fonts of the game's language,
    // as the game's start sets them, so that the pictures show what a player
    // sees.
    void SetUp() override {
        WardrobeScreenTest::SetUp();
        VUU::initVUU();
        startup::setFontsForLanguage(Localization::getLanguage());
    }

    engine::Image shoot(const std::string& name) {
        engine::Renderer renderer(1280, 720);
        renderer.clear(Color4B(0, 0, 0, 255));
        renderer.render(scene);
        const std::string path = screenstest::outputFolder("wardrobe-screens") + "/" + name + ".png";
        EXPECT_TRUE(renderer.target().saveToFile(path)) << path;
        engine::Image saved;
        EXPECT_TRUE(saved.initWithFile(path)) << path;
        EXPECT_EQ(saved.width(), 1280);
        EXPECT_EQ(saved.height(), 720);
        return saved;
    }
    // Something of the button (its look, its icon) is drawn at its middle,
    // over the background picture it stands on.
    static void expectDrawnOver(const engine::Image& picture, VortButton* button, const engine::Sprite* background) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(background, nullptr);
        const Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
        const int x = static_cast<int>(world.x);
        const int y = static_cast<int>(720.f - world.y);
        if (x < 0 || x >= 1280 || y < 0 || y >= 720) return;
        const Vec2 centre(static_cast<float>(x) + 0.5f, 720.f - (static_cast<float>(y) + 0.5f));
        EXPECT_FALSE(close(picture.pixel(x, y), texelAt(background, centre)))
            << "button " << button->getIdentifier() << " at " << x << ", " << y;
    }
    // The stretched background picture among the node's children.
    static const engine::Sprite* backgroundOf(const engine::Node* node) {
        for (const engine::Node* c : node->getChildren())
            if (auto* sprite = dynamic_cast<const engine::Sprite*>(c))
                if (sprite->getTexture()->getPath().find("bg/pause_background.png") != std::string::npos) return sprite;
        return nullptr;
    }
    static size_t distinctColours(const engine::Image& picture) {
        std::set<uint32_t> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4) {
                const Color4B p = picture.pixel(x, y);
                colours.insert((p.r << 16) | (p.g << 8) | p.b);
            }
        return colours.size();
    }
};

TEST_F(WardrobeScreenshotTest, TheCustomisationScreen) {
    CustomizeDialog* screen = openWardrobe();
    driver.step(30);
    const engine::Image picture = shoot("customise");
    EXPECT_GT(distinctColours(picture), 20u);
    EXPECT_LAYOUT_CLEAN(screen);
    const engine::Sprite* background = backgroundOf(screen->getRootNode());
    for (int id : {CustomizeDialog::BUTTON_HATS, CustomizeDialog::BUTTON_HAIRS, CustomizeDialog::BUTTON_FACES,
                   CustomizeDialog::BUTTON_BODIES, CustomizeDialog::BUTTON_ACCESSORIES, CustomizeDialog::BUTTON_TAUNTS,
                   CustomizeDialog::BUTTON_GREETINGS, CustomizeDialog::BUTTON_BOMBS, CustomizeDialog::BUTTON_EXIT})
        expectDrawnOver(picture, screen->getButton(id), background);
    // The preview stands on its stage.
    const engine::Sprite* stage = screen->getVariables()->previewBackground;
    expectDrawnOver(picture, screen->getButton(CustomizeDialog::BUTTON_ROTATE), stage);
    // With something to pay the price line and the buy button show.
    screen->getVariables()->selection[ITEMTYPE_HATS] = 4;
    CustomizeSliderListener::setHat(4, false, screen->getVariables());  // worn by the preview
    screen->recalculateLockedItems();
    driver.step();
    const engine::Image priced = shoot("customise-price");
    // The hat's price, below the hat button's corner, reaches the title of
    // the hair button below it by the screen's layout.
    testsupport::LayoutCheckOptions options;
    options.allowOverlap.push_back(screen->getButton(CustomizeDialog::BUTTON_HAIRS));
    EXPECT_LAYOUT_CLEAN(screen, options);
    expectDrawnOver(priced, screen->getButton(CustomizeDialog::BUTTON_BUY), background);
    expectDrawnOver(priced, screen->getButton(CustomizeDialog::BUTTON_CANCEL_FIRST + static_cast<int>(ITEMTYPE_HATS)), background);
}

TEST_F(WardrobeScreenshotTest, TheColourPicker) {
    CustomizeDialog* screen = openWardrobe();
    tap(screen->getButton(CustomizeDialog::BUTTON_COLOURS));
    driver.step(45);
    auto* picker = childOf<HairColorDialog>(screen);
    ASSERT_NE(picker, nullptr);
    const engine::Image picture = shoot("colours");
    EXPECT_LAYOUT_CLEAN(picker);
    const engine::Sprite* background = backgroundOf(picker->getContentLayer());
    for (int i = 0; i < HairColorDialog::COLOURS; ++i) expectDrawnOver(picture, picker->getChip(i), background);
    for (int part = 0; part < HairColorDialog::PARTS; ++part)
        expectDrawnOver(picture, picker->getToggle(part), background);
    // A chosen colour: the bar runs from black through it to white.
    tap(picker->getChip(2));
    driver.step();
    shoot("colours-red");
}

TEST_F(WardrobeScreenshotTest, EveryItemGrid) {
    const struct {
        ItemType kind;
        const char* name;
    } grids[] = {
        {ITEMTYPE_HATS, "hats"},     {ITEMTYPE_TAUNTS, "taunts"},       {ITEMTYPE_GREETINGS, "greetings"},
        {ITEMTYPE_HAIRS, "hairs"},   {ITEMTYPE_HEADS, "faces"},         {ITEMTYPE_BODIES, "bodies"},
        {ITEMTYPE_BOMBS, "bombs"},   {ITEMTYPE_ACCESSORIES, "accessories"}, {ITEMTYPE_FLAGS, "flags"},
        {ITEMTYPE_PRESET_CHARACTERS, "presets"}, {ITEMTYPE_PRESIDENT_CHARACTERS, "presidents"},
    };
    CustomizeDialog* screen = openWardrobe();
    for (const auto& g : grids) {
        SCOPED_TRACE(g.name);
        auto* grid = new CustomizeItemsDialog(screen, g.kind);
        screen->addChildScreen(grid);
        driver.step(45);  // the grid has grown in
        const engine::Image picture = shoot(std::string("grid-") + g.name);
        EXPECT_GT(distinctColours(picture), 10u);
        EXPECT_LAYOUT_CLEAN(grid);
        int checked = 0;
        for (VortButton* b : grid->getItemButtons())
            if (grid->getPageOfButton(b) == grid->getSlider()->getCurrentIndex()) {
                expectDrawnOver(picture, b, backgroundOf(b->getParent()));
                ++checked;
            }
        EXPECT_GT(checked, 0);
        // The last page too, where the later hats and accessories are.
        const int pages = grid->getSlider()->getItemCount();
        if (pages > 1 && (g.kind == ITEMTYPE_HATS || g.kind == ITEMTYPE_ACCESSORIES)) {
            grid->getSlider()->moveToIndex(pages - 1, -1.f);
            driver.step(30);
            shoot(std::string("grid-") + g.name + "-last");
        }
        grid->closeScreen();
        driver.step(30);
    }
}

}  // namespace
}  // namespace wardrobetest
