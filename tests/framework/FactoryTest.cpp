// The node factories: a small screen built in one call per element, and the
// label factories' sizing rules.
#include "tests/framework/ScreenFixture.h"

#include "engine/TextureCache.h"
#include "framework/VortButton.h"

using namespace screentest;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// The node's content rectangle in window coordinates.
Rect onScreen(const Node* n) {
    // The local rectangle starts at (0, 0) whatever the anchor is; position, anchor and the scales
    // of the node and its parents come in through the transform.
    return n->getNodeToWorldTransform().applyRect(Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
}

// Compares position and size within a hundredth of a pixel, because the values have passed through
// several float scales and offsets.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.getMinX(), x, 1e-2);
    EXPECT_NEAR(r.getMinY(), y, 1e-2);
    EXPECT_NEAR(r.size.width, w, 1e-2);
    EXPECT_NEAR(r.size.height, h, 1e-2);
}

// Gives the pictures known sizes, so the expected rectangles can be worked out by hand from the
// 800 x 480 window, the relative box and the picture's aspect.
class FactoryTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto* pictures = engine::PictureManifest::getInstance();
        pictures->declare("bg/menu.png", Size(1024, 512));
        pictures->declare("ui/button.png", Size(200, 100));
        pictures->declare("ui/icon.png", Size(64, 64));
        // Both defaults are kept by VUU itself, not passed per call: the addTextButton calls below
        // name neither a picture nor a colour, and the first test looks for this yellow on the
        // label.
        VUU::setDefaultButtonTexture("ui/button.png");
        VUU::setDefaultButtonTextColor(engine::Color3B(255, 220, 0));
    }
};

TEST_F(FactoryTest, ASmallScreenIsBuiltOneCallPerElement) {
    Node* bg = nullptr;
    engine::Label* title = nullptr;
    VortButton* play = nullptr;
    Node* panel = nullptr;
    engine::Sprite* icon = nullptr;
    ProbeScreen* menu = probe("Menu");
    // The lambda fills the local pointers by reference while the screen is initialised. They are
    // read right after addTopmostVortScreen, so the init has to happen inside that call.
    menu->onInit = [&](ProbeScreen* self) {
        Node* layer = self->getContentLayer();
        bg = VUU::addSprite_FillParent(layer, "bg/menu.png", 0);
        // The second vector is the anchor: y = 1 hangs the label by its top edge from 0.9 * 480 =
        // 432. Its box is 0.6 * 800 = 480 by 0.15 * 480 = 72.
        title = VUU::addLabel(layer, "title", Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.6f, 0.15f), 1);
        // Box 0.4 * 800 = 320 by 0.2 * 480 = 96, centred at height 0.4 * 480 = 192. The 11 is the
        // number the screen gets back when the button is pressed.
        play = VUU::addTextButton(layer, "play", VortLayout(Vec2(0.5f, 0.4f), LAYOUT_CENTER, Size(0.4f, 0.2f)), 2,
                                  self, 11, engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_6);
        panel = VUU::addNode(layer, VortLayout(LAYOUT_BOTTOM_LEFT, LAYOUT_BOTTOM_LEFT, Size(0.25f, 0.25f)), 3);
        // Relative sizes refer to the direct parent, here the 200 x 120 panel: the box is 100 x 60
        // and the square picture fits it as 60 x 60 around (100, 60), hence the corner at (70,
        // 30).
        icon = VUU::addSprite(panel, "ui/icon.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f));
    };
    VortScene::addTopmostVortScreen(menu, true);

    expectRect(onScreen(bg), 0, 0, 800, 480);

    const Rect t = onScreen(title);  // fitted into 480 x 72, top centre at (400, 432)
    // Which side limits the fit depends on the text's own proportions, so one side has to touch
    // the box and the next two checks keep both within it.
    EXPECT_TRUE(std::fabs(t.size.width - 480.f) < 1e-2 || std::fabs(t.size.height - 72.f) < 1e-2);
    EXPECT_LE(t.size.width, 480.01f);
    EXPECT_LE(t.size.height, 72.01f);
    EXPECT_NEAR(t.getMidX(), 400.f, 1e-2);
    EXPECT_NEAR(t.getMaxY(), 432.f, 1e-2);

    // 200 x 100 look in a 320 x 96 box: 192 x 96, centred at (400, 192).
    expectRect(onScreen(play->getBgNode()), 304, 144, 192, 96);
    engine::Label* label = play->getLabelFromBGnode();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "play");
    EXPECT_EQ(label->getColor(), engine::Color3B(255, 220, 0));
    // SIZE_6 stands for a total scale of 0.5 (SIZE_5 gives 0.4 in a later test). The total counts,
    // so the button's own scale must not change the letter size.
    EXPECT_NEAR(VUU::getScaleFactorTotalY(label), 0.5f, 1e-5) << "font size 6";
    // A text button also enters itself in its screen's list for gamepad use; the play button has
    // to be the sole entry.
    EXPECT_EQ(menu->getMogaButtons(), std::vector<VortButton*>{play});

    expectRect(onScreen(panel), 0, 0, 200, 120);
    expectRect(onScreen(icon), 70, 30, 60, 60);

    driver.step();
    // Taps the button's centre. The log line joins the screen's name with the number 11 given to
    // addTextButton.
    driver.tap(400, 192);
    EXPECT_EQ(countOf(log, "Menu:pressed 11"), 1u);
}

TEST_F(FactoryTest, LabelFactoriesKeepEmptyTextsPlaceableAndMultiLineSpacingExact) {
    ProbeScreen* s = openTopmost("S");
    Node* layer = s->getContentLayer();

    engine::Label* empty = VUU::addLabel(layer, "", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.1f), 1);
    // The empty text is replaced by one blank, which gives the label a height to scale: 0.1 * 480
    // = 48.
    EXPECT_EQ(empty->getString(), " ");
    EXPECT_NEAR(VUU::getHTotal(empty), 48.f, 1e-3) << "a blank still has a line's height to fit";
    EXPECT_NEAR(onScreen(empty).getMidY(), 240.f, 1e-2);

    const float lineHeightPx = 30.f;  // the font's lines are 38 points apart
    engine::Label* multi = VUU::addLabelMultiLineHeightInPixels(layer, "one\ntwo\nthree", LAYOUT_TOP_LEFT,
                                                                LAYOUT_TOP_LEFT, 0.5f, lineHeightPx, 1);
    const std::string& text = multi->getString();
    // The text has two line breaks, so two blanks follow the last letter. Code that compares the
    // label's string with the text it passed in must allow for them.
    EXPECT_EQ(text.substr(text.size() - 3), "e  ") << "one blank per line break";
    EXPECT_EQ(multi->getStringNumLines(), 3);
    // The scale comes from the wanted line height alone, 30 / 38, not from a box; three lines then
    // measure 90 pixels.
    EXPECT_NEAR(VUU::getScaleFactorTotalY(multi), lineHeightPx / 38.f, 1e-6);
    EXPECT_NEAR(VUU::getHTotal(multi), 3 * lineHeightPx, 1e-3);
    EXPECT_NEAR(onScreen(multi).getMaxY(), 480.f, 1e-2);

    // A parent wider than the sprite fitted by height is covered by width.
    engine::Sprite* cover = VUU::addSprite_FillParent_DontStretch(layer, "ui/icon.png", 0);
    // The square fitted by height would be 480 wide and leave bars in an 800 wide parent. Scaled
    // to 800 x 800 it overlaps by (800 - 480) / 2 = 160 above and below.
    expectRect(onScreen(cover), 0, -160, 800, 800);
}

TEST_F(FactoryTest, LongTextButtonLabelIsShrunkByTheBoxFitThenSizedByTheFontSize) {
    ProbeScreen* s = openTopmost("S");
    const std::string text = "A very long text for a small button";
    VortButton* unchanged =
        VUU::addTextButton(s->getContentLayer(), text, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.4f, 0.2f), 1, s, 1);
    engine::Label* l1 = unchanged->getLabelFromBGnode();
    // Without a font size the text is shrunk until it takes 90% of the background's width: the
    // picture is 192 wide in this box, so the label gets 172.8.
    EXPECT_NEAR(VUU::getWTotal(l1), 0.9f * VUU::getWTotal(unchanged->getBgNode()), 1e-3);

    VortButton* sized = VUU::addTextButton(s->getContentLayer(), text, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.4f, 0.2f),
                                           1, s, 2, false, engine::TextHAlignment::CENTER, LAYOUT_CENTER,
                                           FONTSIZE::SIZE_5);
    // A given font size replaces the scale found by the box fit, so the same long text ends at 0.4
    // however wide that makes it.
    EXPECT_NEAR(VUU::getScaleFactorTotalY(sized->getLabelFromBGnode()), 0.4f, 1e-5);
}

TEST_F(FactoryTest, ProgressTimerWrapsASpriteOfTheFileFittedOrStretchedIntoItsBox) {
    engine::PictureManifest::getInstance()->declare("ui/bar.png", Size(200, 20));
    ProbeScreen* s = openTopmost("S");
    Node* layer = s->getContentLayer();

    // 400 x 48 box at the bottom centre: aspect kept gives 400 x 40.
    engine::ProgressTimer* kept =
        VUU::addProgressTimer(layer, "ui/bar.png", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Size(0.5f, 0.1f), 4);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getParent(), layer);
    EXPECT_EQ(kept->getLocalZOrder(), 4);
    ASSERT_NE(kept->getSprite(), nullptr);
    // The inner sprite has to share the texture cached under the file name, not hold a second one.
    EXPECT_EQ(kept->getSprite()->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("ui/bar.png"));
    // The box allows scales of 400 / 200 = 2 and 48 / 20 = 2.4; the smaller one wins, giving 400 x
    // 40 from x = 400 - 200.
    expectRect(onScreen(kept), 200, 0, 400, 40);

    // The last argument turns off keeping the aspect: width is scaled by 2 and height by 2.4,
    // which fills the whole 400 x 48 box.
    engine::ProgressTimer* stretched = VUU::addProgressTimer(layer, "ui/bar.png", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                                             Size(0.5f, 0.1f), 4, false, LAYOUT_CENTER, false);
    expectRect(onScreen(stretched), 200, 0, 400, 48);

    // In this test the name hides the log the first test reads; from here it captures engine
    // messages for the failing calls.
    engine::LogCapture log;
    EXPECT_EQ(VUU::addProgressTimer(nullptr, "ui/bar.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1, 1)), nullptr);
    EXPECT_TRUE(log.contains("in addProgressTimerIMPL: parent node should always exist!"));
    // An empty file name gives null as well, even with a valid parent, so callers have to check
    // the result.
    EXPECT_EQ(VUU::addProgressTimer(layer, "", LAYOUT_CENTER, LAYOUT_CENTER, Size(1, 1)), nullptr);
}

}  // namespace
