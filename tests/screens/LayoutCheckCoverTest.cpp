// The layout check's finding of labels and buttons with a picture drawn over
// them, on a small scene of plain pictures: a white label and a green
// button on a blue ground, and a red patch drawn over, under or beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/VortButton.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LayoutCheck.h"

namespace screenstest {
namespace {

using engine::Color4B;
using engine::Vec2;

// Places plain coloured patches around a label and a button, runs the layout check on their screen
// and counts the findings about covered nodes. The fixture builds a fresh scene, the tests add
// patches at chosen depths, and the fixture's findings() fixes the options and filters the result.
// A patch is an 8 by 8 picture scaled from its lower left corner: a width of 1280 gives a scale of
// 160.
engine::Sprite* patch(engine::Node* parent, Color4B colour, float x, float y, float w, float h, int z) {
    engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(8, 8, colour));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0.f, 0.f));
    sprite->setScale(w / 8.f, h / 8.f);
    sprite->setPosition(Vec2(x, y));
    parent->addChild(sprite, z);
    return sprite;
}

// The check may report other things about this bare scene. Only messages with these exact words
// count, so the filter depends on the checker's wording.
std::vector<std::string> coverFindings(const std::vector<std::string>& all) {
    std::vector<std::string> out;
    for (const std::string& f : all)
        if (f.find("is covered by") != std::string::npos) out.push_back(f);
    return out;
}

class LayoutCheckCoverTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::Node::create();
        // The scene has no parent to hold it, so the fixture takes its own reference; TearDown
        // releases it before the base class cleans up.
        scene->retain();
        scene->setContentSize(engine::Size(1280.f, 720.f));
        // The ground belongs to the scene and not to the screen, so it is drawn behind the checked
        // nodes without being one of them.
        patch(scene, Color4B(30, 60, 160, 255), 0.f, 0.f, 1280.f, 720.f, 0);
        screen = engine::Node::create();
        screen->setContentSize(engine::Size(1280.f, 720.f));
        scene->addChild(screen, 1);
        label = engine::Label::createWithSystemFont("Player name", "verdana", 40.f);
        label->setPosition(Vec2(300.f, 500.f));
        // Depth 5, for the button too, leaves room for patches under it at 1 and over it at 9.
        screen->addChild(label, 5);
        engine::Sprite* look = engine::Sprite::createWithTexture(
            engine::Texture2D::createWithImage(engine::Image(160, 160, Color4B(40, 200, 60, 255))));
        button = VortButton::create(look, nullptr, 900.f, 300.f, nullptr, 7);
        screen->addChild(button, 5);
    }
    void TearDown() override {
        scene->release();
        EngineTest::TearDown();
    }
    std::vector<std::string> findings(const testsupport::LayoutCheckOptions& extra = {}) {
        // Works on a copy: the caller's allowCovered is kept, while scene and contrast are set
        // here whatever the caller passed.
        testsupport::LayoutCheckOptions o = extra;
        o.scene = scene;
        o.checkContrast = false;
        return coverFindings(testsupport::layoutFindings(screen, o));
    }

    engine::Node* scene = nullptr;
    engine::Node* screen = nullptr;
    engine::Label* label = nullptr;
    VortButton* button = nullptr;
};

// Two findings are expected when both are covered, one for the label and one for the button.
TEST_F(LayoutCheckCoverTest, APictureDrawnOverALabelOrAButtonIsFoundOneUnderOrSeeThroughIsNot) {
    struct Case {
        const char* what;
        uint8_t alpha;
        int z;        // 1 under the label and the button, 9 over them
        bool moved;   // beside them instead
        size_t found;
    } cases[] = {
        {"nothing over them", 0, 9, false, 0},
        {"an opaque patch over both", 255, 9, false, 2},
        {"the same patch under both", 255, 1, false, 0},
        {"a see-through veil over both", 90, 9, false, 0},
        {"an opaque patch beside both", 255, 9, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::Sprite*> patches;
        // Alpha 0 stands for no patch at all, not for an invisible one.
        if (c.alpha > 0) {
            // Also sets the size. Over the label, 240 + 40 gives x from 180 to 460 and y from 470
            // to 530, around its position (300, 500). Moved aside, the width shrinks to 40.
            const float dx = c.moved ? 0.f : 1.f;
            // Over the label's middle and over the button's middle (or far off both).
            patches.push_back(patch(screen, Color4B(200, 30, 30, c.alpha), c.moved ? 20.f : 180.f, c.moved ? 20.f : 470.f,
                                    240.f * dx + 40.f, 60.f, c.z));
            patches.push_back(patch(screen, Color4B(200, 30, 30, c.alpha), c.moved ? 20.f : 820.f, c.moved ? 120.f : 220.f,
                                    160.f * dx + 40.f, 160.f * dx + 40.f, c.z));
        }
        const std::vector<std::string> found = findings();
        EXPECT_EQ(found.size(), c.found) << (found.empty() ? std::string() : found.front());
        // The next case must start from the bare screen, or its count would include these patches.
        for (engine::Sprite* p : patches) p->removeFromParent();
    }
}

TEST_F(LayoutCheckCoverTest, NodesTheScreenAllowsToBeCoveredAreLeftAlone) {
    patch(screen, Color4B(200, 30, 30, 255), 180.f, 470.f, 280.f, 60.f, 9);
    patch(screen, Color4B(200, 30, 30, 255), 820.f, 220.f, 200.f, 200.f, 9);
    // Shows that the patches are found without the list, so the empty result below comes from
    // allowCovered alone.
    ASSERT_EQ(findings().size(), 2u);
    testsupport::LayoutCheckOptions allow;
    // Lists the nodes that may be covered, not the pictures that cover them.
    allow.allowCovered = {label, button};
    EXPECT_TRUE(findings(allow).empty());
}

}  // namespace
}  // namespace screenstest
