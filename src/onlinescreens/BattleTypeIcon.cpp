/*
 * Draws a battle type's icon from small tables of pictures placed in fractions of the given node.
 * The switch picks the table and addPieces turns its rows into child sprites. Stacking comes from
 * the z values: the optional background takes 0 and the pieces start at 1, so a new row needs at
 * least 1 to stay above it.
 */
#include "onlinescreens/BattleTypeIcon.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"

using engine::Size;
using engine::Vec2;

namespace {

// One picture of an icon: its centre in fractions of the node, with y growing upwards, the side of
// its square box and its z order.
struct Piece {
    const char* picture;
    float x, y, box;
    int z;
};

// The count must match the table's length, since a larger one would read past its end.
void addPieces(engine::Node* node, const Piece* pieces, int count) {
    for (int i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        VUU::addSprite(node, p.picture, Vec2(p.x, p.y), LAYOUT_CENTER, Size(p.box, p.box), p.z);
    }
}

}  // namespace

void addBattleTypeIconToNode(int battleType, engine::Node* node, bool withBackground) {
    if (!node) return;
    if (withBackground) {
        if (engine::Sprite* bg = VUU::addSprite(node, "ui/shop_guy_bg.png", Vec2(0.5f, 0.62f), LAYOUT_CENTER,
                                                Size(1.f, 0.85f), 0))
            bg->setOpacity(40);
    }
    switch (battleType) {
        case 0: {
            static const Piece pieces[] = {{"ui/head_gray.png", 0.68f, 0.8f, 0.34f, 1},
                                           {"ui/head_orange.png", 0.68f, 0.47f, 0.34f, 1},
                                           {"ui/head_pink.png", 0.32f, 0.47f, 0.34f, 1},
                                           {"ui/head_green.png", 0.32f, 0.8f, 0.34f, 2}};
            addPieces(node, pieces, 4);
            break;
        }
        case 1: {
            VUU::addSprite(node, "ui/reversiboard_icon.png", Vec2(0.5f, 0.48f), LAYOUT_CENTER, Size(1.f, 0.8f), 2);
            // The z values fall from 6 to 3 left to right, so a head covers the edge of its right
            // neighbour, and all four lie above the board at 2.
            static const Piece pieces[] = {{"ui/head_green.png", 0.23f, 0.74f, 0.27f, 6},
                                           {"ui/head_pink.png", 0.41f, 0.8f, 0.27f, 5},
                                           {"ui/head_orange.png", 0.59f, 0.8f, 0.27f, 4},
                                           {"ui/head_gray.png", 0.77f, 0.74f, 0.27f, 3}};
            addPieces(node, pieces, 4);
            break;
        }
        case 2:
        case 3: {
            // The second pair is the first one moved by (0.4, -0.23); z 3 keeps the "VS" label
            // above both.
            static const Piece pieces[] = {{"ui/head_green.png", 0.24f, 0.63f, 0.29f, 2},
                                           {"ui/head_pink.png", 0.39f, 0.8f, 0.29f, 1},
                                           {"ui/head_gray.png", 0.64f, 0.4f, 0.29f, 2},
                                           {"ui/head_orange.png", 0.79f, 0.57f, 0.29f, 1}};
            addPieces(node, pieces, 4);
            if (engine::Label* vs = VUU::addLabel(node, "VS", Vec2(0.5f, 0.55f), LAYOUT_CENTER, Size(0.8f, 0.25f), 3))
                VUU::setTextSize(vs, FONTSIZE::SIZE_10);
            break;
        }
        case 4: {
            // A controller sits 0.01 left of and 0.07 below its head, as 0.67, 0.73 does for the
            // head at 0.68, 0.8. The head at the upper left has none.
            static const Piece pieces[] = {{"ui/head_h.png", 0.68f, 0.8f, 0.34f, 1},
                                           {"ui/head_h.png", 0.68f, 0.47f, 0.34f, 1},
                                           {"ui/head_h.png", 0.32f, 0.47f, 0.34f, 1},
                                           {"ui/head.png", 0.32f, 0.8f, 0.34f, 2},
                                           {"ui/button_controller.png", 0.67f, 0.73f, 0.22f, 1},
                                           {"ui/button_controller.png", 0.67f, 0.4f, 0.22f, 1},
                                           {"ui/button_controller.png", 0.31f, 0.4f, 0.22f, 1}};
            addPieces(node, pieces, 7);
            break;
        }
        case BATTLE_TYPE_ICON_BATTLE_HALL: {
            static const Piece pieces[] = {{"ui/head_gray.png", 0.36f, 0.65f, 0.34f, 3},
                                           {"ui/head_orange.png", 0.51f, 0.55f, 0.34f, 2},
                                           {"ui/head_pink.png", 0.66f, 0.45f, 0.34f, 1}};
            addPieces(node, pieces, 3);
            break;
        }
        // An unknown type is only logged, but a background that was asked for has already been
        // added by then.
        default: engine::log("addBattleTypeIconToNode: no icon for battle type %d", battleType); break;
    }
}
