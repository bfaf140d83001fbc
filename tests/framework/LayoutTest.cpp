// Relative layout arithmetic: placing, fitting, font sizes and the window
// values, with exact numbers.
#include "tests/framework/ScreenFixture.h"

#include <cmath>

#include "engine/Label.h"
#include "framework/VU.h"
#include "framework/VortButton.h"

using namespace screentest;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

class LayoutTest : public ScreenTest {
protected:
    // A plain node of the given content size on the scene.
    Node* nodeOnScene(const Size& size, float sx = 1.f, float sy = 1.f) {
        // The node hangs directly on the scene, so the scale given here decides its size on screen
        // in the tests below.
        Node* n = Node::create();
        n->setContentSize(size);
        n->setScale(sx, sy);
        scene->addChild(n);
        return n;
    }
    Node* child(Node* parent, const Size& size) {
        Node* n = Node::create();
        n->setContentSize(size);
        parent->addChild(n);
        return n;
    }
};

TEST_F(LayoutTest, PositionPutsTheChildsAnchorOnThePointOfTheParent) {
    struct Case {
        const char* what;
        Size parent;
        Vec2 pos, anchor, ownAnchor;
        bool equalMargins;
        Vec2 expected;
    };
    // In the corner row the parent's point is (400, 0). The child's right edge goes to 400 and its
    // bottom to 0, so its centre is at 400 - 50 = 350 and 0 + 25 = 25. With the own anchor at the
    // bottom left the child covers the same place, but its position reads (300, 0). For the other
    // equal-margins corner, 800 - 80 gives 720.
    const Case cases[] = {
        // A 100 x 50 child with its anchor point centred, bottom-right corner
        // on the parent's bottom-right corner.
        {"corner", {400, 200}, {1, 0}, {1, 0}, {0.5f, 0.5f}, false, {350, 25}},
        // Equal margins: 0.1 of 800 is 80, 0.1 of 480 is 48; both become 80.
        {"equal margins", {800, 480}, {0.1f, 0.9f}, {0.5f, 0.5f}, {0.5f, 0.5f}, true, {80, 400}},
        {"equal margins, other corner", {800, 480}, {0.9f, 0.1f}, {0.5f, 0.5f}, {0.5f, 0.5f}, true, {720, 80}},
        // The own anchor does not change where the child's `anchor` lands.
        {"own anchor bottom-left", {400, 200}, {1, 0}, {1, 0}, {0, 0}, false, {300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = nodeOnScene(c.parent);
        Node* n = child(parent, Size(100, 50));
        VUU::calculatePosition(parent, n, c.pos, c.anchor, c.ownAnchor, c.equalMargins);
        EXPECT_EQ(n->getAnchorPoint(), c.ownAnchor);
        EXPECT_NEAR(n->getPositionX(), c.expected.x, 1e-4);
        EXPECT_NEAR(n->getPositionY(), c.expected.y, 1e-4);
    }

    // A layer ignores its anchor for positioning; its anchor point still lands
    // on the point.
    Node* parent = nodeOnScene(Size(400, 200));
    auto* layer = engine::Layer::create();
    layer->setContentSize(Size(100, 50));
    parent->addChild(layer);
    VUU::calculatePosition(parent, layer, Vec2(1, 0), Vec2(1, 0), Vec2(0.5f, 0.5f), false);
    // The layer's position number would not show where its corner lies, so the bottom-right corner
    // of its content is taken to world coordinates and compared there.
    const Vec2 corner = layer->convertToWorldSpace(Vec2(100, 0));
    EXPECT_NEAR(corner.x, 400.f, 1e-3);
    EXPECT_NEAR(corner.y, 0.f, 1e-3);
}

TEST_F(LayoutTest, FittingUsesTheParentsSizeOnScreenAndCancelsItsUnevenScale) {
    // 400 x 400 on screen through a scale of 2 x 1.
    Node* parent = nodeOnScene(Size(200, 400), 2.f, 1.f);
    Node* sprite = child(parent, Size(200, 100));
    // The box is half of 400 x 400, so 200 x 200 pixels. The 200 x 100 sprite fits it at factor 1.
    // The parent already doubles the width, so the sprite's own scale must be 1 / 2 across and 1
    // upwards.
    VUU::scaleNode(parent, sprite, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.f);
    EXPECT_FLOAT_EQ(VUU::getWTotal(sprite), 200.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(sprite), 100.f);

    // Stretched: exactly the box.
    Node* stretched = child(parent, Size(64, 64));
    // The proportions are given up here: the square node becomes 0.5 x 400 = 200 wide and 0.25 x
    // 400 = 100 high.
    VUU::scaleNodeNoAspect(parent, stretched, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(VUU::getWTotal(stretched), 200.f);
    EXPECT_FLOAT_EQ(VUU::getHTotal(stretched), 100.f);

    // A container node: one content unit is one pixel, content = the box.
    Node* scaled = nodeOnScene(Size(400, 200), 2.f, 2.f);
    // The parent covers 800 x 400 pixels, so half of it is 400 x 200, which becomes the content
    // size. The position stays in the parent's own units, where the middle is (200, 100).
    Node* box = VUU::addNode(scaled, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f));
    EXPECT_EQ(box->getContentSize(), Size(400, 200));
    EXPECT_FLOAT_EQ(VUU::getScaleFactorTotalX(box), 1.f);
    EXPECT_EQ(box->getPosition(), Vec2(200, 100));
}

TEST_F(LayoutTest, ZeroSizesAndScalesLeaveTheNodeAsItWasInsteadOfInfiniteScales) {
    engine::LogCapture capture;
    Node* parent = nodeOnScene(Size(400, 400));
    // A node without size has nothing to divide the target size by, so all three scaling calls
    // must leave its scale at 1.
    Node* empty = child(parent, Size(0, 0));
    VUU::scaleNode(parent, empty, 0.5f, 0.5f);
    VUU::scaleNodeNoAspect(parent, empty, 0.5f, 0.5f);
    VU::scaleNodeMaxSize(empty, 10, 10);
    EXPECT_EQ(empty->getScaleX(), 1.f);
    EXPECT_EQ(empty->getScaleY(), 1.f);

    // Now the parent has no size: scaling the child is refused with a log line, and the check for
    // fitting inside answers false.
    Node* flat = nodeOnScene(Size(0, 0));
    Node* inFlat = child(flat, Size(10, 10));
    VUU::scaleNode(flat, inFlat, 0.5f, 0.5f);
    EXPECT_EQ(inFlat->getScaleX(), 1.f);
    EXPECT_TRUE(capture.contains("Cannot scaleNode as parent's sizeX is Zero!"));
    EXPECT_FALSE(VUU::makeSureChildFitsInsideParent(inFlat, 0.5f, 0.5f));

    // The parent has a size but a vertical scale of 0. Cancelling that scale would mean dividing
    // by zero, hence the test for finite scales.
    Node* squashed = nodeOnScene(Size(400, 400), 1.f, 0.f);
    Node* box = VUU::addNode(squashed, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f));
    EXPECT_TRUE(std::isfinite(box->getScaleX()) && std::isfinite(box->getScaleY()));
    EXPECT_TRUE(capture.contains("parentScaleTotal.height is zero"));
}

TEST_F(LayoutTest, FontTablesFollowTheWindowAndTheWindowValuesTheDesignRatios) {
    struct Case {
        Size window;
        float bitmap0, ttf3;
    };
    // Against the 800 x 480 row the tables grow by 1.5 in the landscape window, 0.15 to 0.225 and
    // 11 to 16.5, and by 1.6 in the portrait one, to 0.24 and 17.6.
    for (const Case& c : {Case{{1280, 720}, 0.225f, 16.5f}, Case{{720, 1280}, 0.24f, 17.6f},
                          Case{{800, 480}, 0.15f, 11.f}}) {
        SCOPED_TRACE(c.window.width);
        // initVUU fills the tables only once, so without this reset the later rows would still see
        // the first window's sizes.
        VUU::resetForTests();
        engine::Director::getInstance()->setWinSize(c.window);
        VUU::initVUU();
        EXPECT_NEAR(VUU::getFontSize(0), c.bitmap0, 1e-5);
        EXPECT_NEAR(VUU::getFontSizeTTF(3), c.ttf3, 1e-5);
        VUU::initVUU();  // once only
        EXPECT_NEAR(VUU::getFontSize(0), c.bitmap0, 1e-5);
    }

    // The ratios are taken against a design of 800 x 480: 1280 / 800 = 1.6 and 720 / 480 = 1.5.
    initValues(1280.f, 720.f);
    EXPECT_FLOAT_EQ(RATEX, 1.6f);
    EXPECT_FLOAT_EQ(RATEY, 1.5f);
    EXPECT_FLOAT_EQ(WIN_WIDTH, 1280.f);
    EXPECT_FLOAT_EQ(WIN_HEIGHT, 720.f);
}

TEST_F(LayoutTest, TextSizeSetsEqualTotalScalesAndNeverGoesUnderThirteenPixels) {
    // The uneven scale of the parent has to be cancelled by setTextSize, or the letters would come
    // out twice as high as wide.
    Node* parent = nodeOnScene(Size(800, 480), 1.f, 2.f);
    // Size 0 made to give a 10-pixel line (the font's line is 38 points).
    float table[FONTSIZE::TABLE_SIZE];
    // The current table is copied first, so only entry 0 differs when it is set again.
    for (int i = 0; i < FONTSIZE::TABLE_SIZE; ++i) table[i] = VUU::getFontSize(i);
    table[0] = 10.f / 38.f;
    VUU::setFontSizes(table);
    struct Case {
        FONTSIZE::FontSizeEnum size;
        float heightPx;
    };
    // Sizes 10 and 6 give lines of 34.2 and 19 pixels, taken as they are. Size 0 would give 38 x
    // 10 / 38 = 10 pixels and is raised to the lower limit of 13.
    for (const Case& c : {Case{FONTSIZE::SIZE_10, 0.9f * 38.f}, Case{FONTSIZE::SIZE_6, 0.5f * 38.f},
                          Case{FONTSIZE::SIZE_0, 13.f}}) {
        SCOPED_TRACE(static_cast<int>(c.size));
        engine::Label* label = VUU::createLabel("Play");
        parent->addChild(label);
        // An uneven scale set beforehand must be overwritten and not multiplied into the result.
        label->setScale(0.7f, 0.3f);
        VUU::setTextSize(label, c.size);
        EXPECT_NEAR(VUU::getScaleFactorTotalX(label), VUU::getScaleFactorTotalY(label), 1e-5);
        EXPECT_NEAR(VUU::getHTotal(label), c.heightPx, 1e-3);
    }

    engine::Label* untouched = VUU::createLabel("Play");
    parent->addChild(untouched);
    untouched->setScale(0.7f, 0.3f);
    VUU::setTextSize(untouched, FONTSIZE::SIZE_UNCHANGED);
    EXPECT_EQ(untouched->getScaleX(), 0.7f);
    EXPECT_EQ(untouched->getScaleY(), 0.3f);
}

TEST_F(LayoutTest, SiblingLayoutTakesAButtonByTheBoxOfItsLooks) {
    Node* parent = nodeOnScene(Size(800, 480));
    Node* look = Node::create();
    look->setContentSize(Size(100, 50));
    VortButton* button = VortButton::create(look, nullptr, 300.f, 200.f, nullptr, 1);
    parent->addChild(button);
    Node* n = child(parent, Size(20, 10));
    // With a centred anchor the node's position is its middle, so the expected values are half its
    // 20 x 10 size away from the edge that is placed.
    n->setAnchorPoint(Vec2(0.5f, 0.5f));

    // Left middle of the node on the middle of the button's right edge
    // (the looks span 250..350 x 175..225).
    VUU::relayoutSiblingNew(button, n, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.5f)));
    EXPECT_NEAR(n->getPositionX(), 360.f, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 200.f, 1e-4);

    // Plain siblings by their bounding boxes: top-right corner on top-left.
    Node* other = child(parent, Size(40, 40));
    other->setPosition(100, 100);
    // The other node covers 100..140 both ways, so the corner is (140, 140). The node's middle is
    // then 140 + 10 = 150 across and 140 - 5 = 135 upwards.
    VUU::relayoutSibling(other, n, VortLayoutSibling(Vec2(1.f, 1.f), Vec2(0.f, 1.f)));
    EXPECT_NEAR(n->getPositionX(), 150.f, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 135.f, 1e-4);
}

TEST_F(LayoutTest, DefaultButtonSoundIsNoneUntilSet) {
    engine::LogCapture capture;
    EXPECT_FALSE(VUU::isDefaultButtonSoundSet());
    EXPECT_EQ(VUU::getDefaultButtonSound(), -1);
    EXPECT_TRUE(capture.contains("TRYING TO GET getDefaultButtonSound BUT IT HAS NOT BEEN SET!"));
    // 0 is a valid sound, so whether one is set must not be judged by a value other than zero; -1
    // is what the getter gives while none is set.
    VUU::setDefaultButtonSound(0);
    EXPECT_TRUE(VUU::isDefaultButtonSoundSet());
    EXPECT_EQ(VUU::getDefaultButtonSound(), 0);
}

}  // namespace
