// Costume and wardrobe pictures sit where the screens put them: every hat on
// the forehead of the character it is worn by, and every icon of the item
// grids and of the customisation screen's kind buttons inside its button.
// Measured on the drawn pixels of the pictures, not on their canvases.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/Image.h"
#include "engine/Texture2D.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeItemsDialog.h"
#include "wardrobe/ItemOrders.h"

namespace wardrobetest {
namespace {

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// The box of a picture's visible pixels (alpha above a quarter) in the
// sprite's own content space (y up), or an empty rect when nothing shows.
Rect visibleBox(const Sprite* sprite) {
    static std::map<std::string, Rect> known;  // pixels of a picture, by picture path
    const engine::Texture2D* texture = sprite->getTexture();
    const Rect& region = sprite->getTextureRect();
    const std::string key = texture->getPath() + "#" + std::to_string(region.origin.x) + "," +
                            std::to_string(region.origin.y);
    auto it = known.find(key);
    if (it == known.end()) {
        const engine::Image& image = texture->getImage();
        const int x0 = static_cast<int>(region.origin.x), y0 = static_cast<int>(region.origin.y);
        const int w = static_cast<int>(region.size.width), h = static_cast<int>(region.size.height);
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (image.pixel(x0 + x, y0 + y).a > 64) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const Rect box = right < 0 ? Rect() : Rect(static_cast<float>(left), static_cast<float>(h - 1 - bottom),
                                                   static_cast<float>(right - left + 1),
                                                   static_cast<float>(bottom - top + 1));
        it = known.emplace(key, box).first;
    }
    return it->second;
}

// The transform from the sprite's content space into the space of
// `ancestor`, which holds the sprite below it.
engine::AffineTransform toAncestor(const engine::Node* node, const engine::Node* ancestor) {
    engine::AffineTransform t = engine::AffineTransform::identity();
    for (const engine::Node* n = node; n && n != ancestor; n = n->getParent()) t = n->getNodeToParentTransform().concat(t);
    return t;
}

// The visible box carried into the space of `ancestor`.
Rect boxIn(const Sprite* sprite, const engine::Node* ancestor) {
    return toAncestor(sprite, ancestor).applyRect(visibleBox(sprite));
}

// The lowest visible point of the sprite, in the space of `ancestor`, among
// the points whose x lies between `left` and `right` there; none gives a
// large number.
float lowestBetween(const Sprite* sprite, const engine::Node* ancestor, float left, float right) {
    const engine::AffineTransform t = toAncestor(sprite, ancestor);
    const engine::Image& image = sprite->getTexture()->getImage();
    const Rect& region = sprite->getTextureRect();
    const int x0 = static_cast<int>(region.origin.x), y0 = static_cast<int>(region.origin.y);
    const int w = static_cast<int>(region.size.width), h = static_cast<int>(region.size.height);
    float lowest = 1e9f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.pixel(x0 + x, y0 + y).a > 64) {
                const Vec2 p = t.apply(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(h - y) - 0.5f));
                if (p.x >= left && p.x <= right) lowest = std::min(lowest, p.y);
            }
    return lowest;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ") - (" +
           std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
}

// `inner` lies inside `outer`, give or take a pixel of the outer's space.
void expectInside(const Rect& inner, const Rect& outer, const std::string& what) {
    EXPECT_GE(inner.getMinX(), outer.getMinX() - 1.f) << what << ": " << describe(inner) << " in " << describe(outer);
    EXPECT_LE(inner.getMaxX(), outer.getMaxX() + 1.f) << what << ": " << describe(inner) << " in " << describe(outer);
    EXPECT_GE(inner.getMinY(), outer.getMinY() - 1.f) << what << ": " << describe(inner) << " in " << describe(outer);
    EXPECT_LE(inner.getMaxY(), outer.getMaxY() + 1.f) << what << ": " << describe(inner) << " in " << describe(outer);
}

// The icons of a button: the sprites tagged as its icon on its look.
std::vector<const Sprite*> iconsOf(VortButton* button) {
    std::vector<const Sprite*> icons;
    if (!button || !button->getBgNode()) return icons;
    for (const engine::Node* child : button->getBgNode()->getChildren())
        if (child->getTag() == VortButton::TAG_ICON)
            if (auto* sprite = dynamic_cast<const Sprite*>(child)) icons.push_back(sprite);
    return icons;
}

class PictureFitTest : public WardrobeScreenTest {
protected:
    // Every icon of the grid lies inside its button's look.
    void expectIconsInsideTheirButtons(CustomizeItemsDialog* grid, const char* kind) {
        int measured = 0;
        for (VortButton* button : grid->getItemButtons()) {
            const auto* look = dynamic_cast<const Sprite*>(button->getBgNode());
            ASSERT_NE(look, nullptr);
            const Rect cell = boxIn(look, look->getParent());
            for (const Sprite* icon : iconsOf(button)) {
                if (visibleBox(icon).size.width <= 0.f) continue;  // an empty slot shows nothing
                expectInside(boxIn(icon, look->getParent()), cell,
                             std::string(kind) + " " + std::to_string(button->getIdentifier()) + " (" +
                                 icon->getTexture()->getPath() + ")");
                ++measured;
            }
        }
        EXPECT_GT(measured, 10) << kind;
    }
};

TEST_F(PictureFitTest, GridIconsOfHatsAndAccessoriesStayInsideTheirCells) {
    CustomizeDialog* screen = openWardrobe();
    for (ItemType kind : {ITEMTYPE_HATS, ITEMTYPE_ACCESSORIES, ITEMTYPE_HAIRS, ITEMTYPE_HEADS}) {
        auto* grid = new CustomizeItemsDialog(screen, kind);
        screen->addChildScreen(grid);
        driver.step();
        expectIconsInsideTheirButtons(grid, kind == ITEMTYPE_HATS         ? "hat"
                                            : kind == ITEMTYPE_ACCESSORIES ? "accessory"
                                            : kind == ITEMTYPE_HAIRS       ? "hair"
                                                                           : "face");
        grid->closeScreen();
        driver.step(30);
    }
}

TEST_F(PictureFitTest, KindButtonIconsStayInsideTheirButtons) {
    CustomizeDialog* screen = openWardrobe();
    for (int id : {CustomizeDialog::BUTTON_HATS, CustomizeDialog::BUTTON_HAIRS, CustomizeDialog::BUTTON_FACES,
                   CustomizeDialog::BUTTON_BODIES, CustomizeDialog::BUTTON_ACCESSORIES, CustomizeDialog::BUTTON_TAUNTS,
                   CustomizeDialog::BUTTON_GREETINGS, CustomizeDialog::BUTTON_BOMBS}) {
        VortButton* button = screen->getButton(id);
        ASSERT_NE(button, nullptr);
        const auto* look = dynamic_cast<const Sprite*>(button->getBgNode());
        ASSERT_NE(look, nullptr);
        const auto icons = iconsOf(button);
        ASSERT_EQ(icons.size(), 1u) << "button " << id;
        expectInside(boxIn(icons[0], look->getParent()), boxIn(look, look->getParent()),
                     "kind button " + std::to_string(id) + " (" + icons[0]->getTexture()->getPath() + ")");
    }
}

// Worn on a character (front view, as on the board and the preview), every
// hat rests on the head: centred over it, reaching down to the forehead but
// leaving the eyes (just below the middle of the head) uncovered.
TEST_F(PictureFitTest, EveryHatSitsOnTheForeheadOfItsWearer) {
    for (int hat = 1; hat < HATS::getAmountOfHats(); ++hat) {
        SCOPED_TRACE("hat " + std::to_string(hat) + " " + HATS::getHatSprite(hat, 1, false));
        CostumeIDs look;
        look.hat = hat;
        PlayerCostume costume;
        engine::RefPtr<engine::SkeletonNode> skeleton(costume.initAndDontAdd(look, Vec2(0.f, 0.f), 1.f));
        ASSERT_TRUE(skeleton);
        costume.update(0.f);
        const Sprite* face = costume.getFaceSprite(1);
        const Sprite* worn = costume.getHatSprite(1);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(worn, nullptr);
        const Rect head = boxIn(face, skeleton.get());
        const Rect hatBox = boxIn(worn, skeleton.get());
        ASSERT_GT(hatBox.size.width, 0.f);
        // Centred over the head and about as wide as it (brims and horns may
        // reach out further).
        EXPECT_NEAR(hatBox.getMidX(), head.getMidX(), head.size.width * 0.1f);
        EXPECT_GT(hatBox.size.width, head.size.width * 0.3f);
        EXPECT_LT(hatBox.size.width, head.size.width * 1.8f);
        // Over the eyes (the middle half of the head) its lowest point stays
        // in the upper part of the head (the eyes sit at 46 % of the head's
        // height from its top), and the hat does not float above the head.
        float lowest = lowestBetween(worn, skeleton.get(), head.getMidX() - head.size.width * 0.25f,
                                     head.getMidX() + head.size.width * 0.25f);
        if (lowest > 1e8f) lowest = hatBox.getMinY();  // nothing over the middle (a pair of ears)
        const float fromTop = (head.getMaxY() - lowest) / head.size.height;
        EXPECT_LT(fromTop, 0.4f) << "the hat reaches " << fromTop << " of the head down";
        EXPECT_GT(fromTop, -0.05f) << "the hat floats " << -fromTop << " of the head above it";
    }
}

}  // namespace
}  // namespace wardrobetest
