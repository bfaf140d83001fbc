/*
 * Works out where a gamepad selection goes and how it looks. pickButton chooses the target from a
 * list through isNavigable, and addSelectionLook hangs a node with one or two swinging arrows on a
 * button. showConnectedBanner runs separately, as a label on a sprite that slides in and removes
 * itself. Nothing is stored here: the caller passes the active index in and has to keep the
 * result, and the added nodes belong to the scene tree.
 */
#include "framework/MogaNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kEpsilon = 1e-6f;
constexpr float kSwingSeconds = 0.6f;
constexpr float kEaseRate = 2.f;

// MoveBy is relative, so the two opposite moves cancel out and each 1.2 s cycle ends where it
// began; the arrow does not drift however long it swings.
engine::ActionInterval* swing(float distance) {
    auto* there = engine::EaseInOut::create(engine::MoveBy::create(kSwingSeconds, Vec2(distance, 0.f)), kEaseRate);
    auto* back = engine::EaseInOut::create(engine::MoveBy::create(kSwingSeconds, Vec2(-distance, 0.f)), kEaseRate);
    return engine::RepeatForever::create(engine::Sequence::create(there, back));
}

}  // namespace

bool MogaNavigation::isNavigable(const VortButton* button) {
    return button && button->isVisibleRecursive() && button->isPressableFromMoga();
}

// One pass tracks two candidates, so the list needs no sorting. With indexes 1, 3 and 7, next from
// 3 gives 7, while next from 7 finds nothing beyond and wraps to 1. A sole navigable button that
// is already active is returned again through the wrap.
VortButton* MogaNavigation::pickButton(const std::vector<VortButton*>& buttons, int activeIndex, bool next) {
    VortButton* beyond = nullptr;  // the nearest past the active index
    VortButton* wrap = nullptr;    // the first (next) or last (previous) of all
    int beyondIndex = 0;
    int wrapIndex = 0;
    for (VortButton* b : buttons) {
        if (!isNavigable(b)) continue;
        const int index = b->getMogaIndex();
        const bool past = next ? index > activeIndex : index < activeIndex;
        // The comparisons are strict, so a later button with an equal index does not displace the
        // earlier one.
        if (past && (!beyond || (next ? index < beyondIndex : index > beyondIndex))) {
            beyond = b;
            beyondIndex = index;
        }
        if (!wrap || (next ? index < wrapIndex : index > wrapIndex)) {
            wrap = b;
            wrapIndex = index;
        }
    }
    return beyond ? beyond : wrap;
}

Node* MogaNavigation::addSelectionLook(VortButton* button, const Size& mogaScale, const Vec2& mogaPosition,
                                       int arrowType) {
    if (!button) return nullptr;
    const Size win = engine::Director::getInstance()->getWinSize();
    const Size cs = button->getContentSize();

    Node* look = Node::create();
    look->setContentSize(cs);
    look->setAnchorPoint(Vec2(0.5f, 0.5f));
    look->setPosition(cs.width * mogaPosition.x, cs.height * mogaPosition.y);
    button->addChild(look, SELECTION_LOOK_Z_ORDER, VortButton::TAG_MOGA_SELECTION);

    // A button too narrow for two arrows keeps only the right one.
    const bool narrow = VUU::getWTotal(button) < 0.1f * win.width;
    // Type 3 drops the left arrow, type 2 the right one, and type 0 drops the left only on a
    // narrow button; other values keep both. No value drops both.
    const bool wantLeft = arrowType != 3 && !(arrowType == 0 && narrow);
    const bool wantRight = arrowType != 2;
    const Vec2 leftAnchor(0.4f, 0.5f);
    const Vec2 rightAnchor(0.6f, 0.5f);
    engine::Sprite* left =
        wantLeft ? VUU::addSprite(look, LEFT_ARROW, Vec2(0.f, 0.5f), leftAnchor, Size(0.2f, 0.6f), 0, false, leftAnchor)
                 : nullptr;
    engine::Sprite* right = wantRight ? VUU::addSprite(look, RIGHT_ARROW, Vec2(1.f, 0.5f), rightAnchor,
                                                       Size(0.2f, 0.6f), 0, false, rightAnchor)
                                      : nullptr;

    // Arrows a tenth of the window high, whatever the button's size.
    const Node* reference = left ? left : right;
    // The 10 stands in only when no arrow sprite was made, and then the loop below has nothing to
    // scale.
    const float referenceHeight = reference ? VUU::getHTotal(reference) : 10.f;
    if (referenceHeight > kEpsilon) {
        // For a window 640 high and an arrow measuring 32, the factor is 64 / 32 = 2. This is
        // applied before mogaScale, which then enlarges or shrinks the arrows from that size.
        const float factor = win.height * 0.1f / referenceHeight;
        for (engine::Sprite* arrow : {left, right})
            if (arrow) arrow->setScale(arrow->getScaleX() * factor, arrow->getScaleY() * factor);
    }
    look->setScale(mogaScale.width, mogaScale.height);

    const float buttonScale = VUU::getScaleFactorTotalX(button);
    // The swing is 1.5% of the window's width converted to the button's own units, then capped at
    // 7% of the button's width. With a window 1000 wide, a scale of 0.5 and a button 200 wide, 15
    // / 0.5 = 30 is cut to 14. A scale near zero gives no swing instead of a division by zero.
    float distance = std::fabs(buttonScale) > kEpsilon ? win.width * 0.015f / buttonScale : 0.f;
    distance = std::min(distance, 0.07f * cs.width);
    if (left) left->runAction(swing(distance));
    if (right) right->runAction(swing(-distance));
    return look;
}

Node* MogaNavigation::showConnectedBanner(Node* parent, const std::string& image, const Vec2& position) {
    if (!parent) return nullptr;
    engine::Sprite* banner = VUU::addSprite(parent, image, position, Vec2(0.5f, 1.f), Size(0.25f, 0.2f), 1000);
    if (!banner) return nullptr;
    VUU::addLabel(banner, Localization::getStr(CONNECTED_TEXT_KEY), Vec2(0.5f, 0.21f), Vec2(0.5f, 0.f),
                  Size(0.8f, 0.75f));
    // Position is in the parent's units, so the banner's own height has to be multiplied by its
    // scale: a height of 100 at scale 0.5 gives a lift of 60.
    const float lift = 1.2f * banner->getContentSize().height * banner->getScaleY();
    // The banner starts raised by the lift, so the first move brings it down exactly to the
    // requested position and the last takes it back up before removal.
    banner->setPositionY(banner->getPositionY() + lift);
    banner->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.4f, Vec2(0.f, -lift)), engine::DelayTime::create(2.f),
        engine::EaseInOut::create(engine::MoveBy::create(1.f, Vec2(0.f, lift)), kEaseRate),
        engine::RemoveSelf::create()));
    return banner;
}
