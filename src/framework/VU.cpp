/*
 * Sizes nodes against a parent or a limit and runs looping, one-shot and delayed animations on
 * their scale, rotation, opacity and position. The relative scale animations turn the scale read
 * at creation into fixed targets, so starting one in the middle of another takes the in-between
 * scale as its base. Delays come either from VU_INTERNAL::runAnimLater or from a DelayTime at the
 * head of a sequence. The sizing helpers ignore the scales of ancestors, whereas
 * growNodeToOriginalSizeFromSource_Anim measures with the VUU totals, which include them.
 */
#include "framework/VU.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/VUU.h"
#include "framework/VU_INTERNAL.h"

using engine::ActionInterval;
using engine::EaseInOut;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Content sizes at or below this count as missing: they are divisors here, and a near-zero one
// would give a huge scale.
constexpr float kTiny = 1e-4f;
constexpr float kEaseRate = 2.f;

ActionInterval* eased(ActionInterval* action) { return EaseInOut::create(action, kEaseRate); }

ActionInterval* scaleTo(float t, float sx, float sy) { return eased(engine::ScaleTo::create(t, sx, sy)); }

// One round lasts 2t. At a scale of 2, with a = 1 and b = 1.2, the node goes to 2.4 and back to 2.
// The axes are read separately, so a stretched node keeps its proportions.
ActionInterval* throb(Node* node, float a, float b, float t) {
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    return engine::Sequence::create(scaleTo(t, b * sx, b * sy), scaleTo(t, a * sx, a * sy));
}

}  // namespace

namespace VU {

// --- sizes ------------------------------------------------------------------------

float getW(const Node* node) { return node ? node->getContentSize().width * node->getScaleX() : 0.f; }
float getH(const Node* node) { return node ? node->getContentSize().height * node->getScaleY() : 0.f; }
Size getSizeInPixels(const Node* node) { return Size(getW(node), getH(node)); }

void scaleNode(Node* parent, Node* child, float fw, float fh) {
    if (!parent || !child) return;
    const Size p = parent->getContentSize();
    const Size c = child->getContentSize();
    if (c.width <= kTiny || c.height <= kTiny) {
        engine::log("VU::scaleNode: node without size, not scaled");
        return;
    }
    // A 200 x 100 parent and a 50 x 50 child with both fractions 0.5 give min(4 x 0.5, 2 x 0.5) =
    // 1. The child's earlier scale is overwritten, and the parent's scale is not needed because
    // the child already lives in the parent's space.
    child->setScale(std::min(p.width / c.width * fw, p.height / c.height * fh));
}

void scaleNodeNoAspect(Node* parent, Node* child, float fw, float fh) {
    if (!parent || !child) return;
    const Size p = parent->getContentSize();
    const Size c = child->getContentSize();
    if (c.width <= kTiny || c.height <= kTiny) {
        engine::log("VU::scaleNodeNoAspect: node without size, not scaled");
        return;
    }
    child->setScale(p.width / c.width * fw, p.height / c.height * fh);
}

void scaleNodeMaxSize(Node* node, float maxW, float maxH) {
    if (!node) return;
    const Size c = node->getContentSize();
    if (c.width <= kTiny || c.height <= kTiny) {
        engine::log("VU::scaleNodeMaxSize: node without size, not scaled");
        return;
    }
    // This also enlarges: 100 x 50 with limits 200 x 80 gives min(2, 1.6) = 1.6, so the node
    // becomes 160 x 80.
    node->setScale(std::min(maxW / c.width, maxH / c.height));
}

void scaleNodeMaxSizeNoAspect(Node* node, float w, float h) {
    if (!node) return;
    const Size c = node->getContentSize();
    if (c.width <= kTiny || c.height <= kTiny) {
        engine::log("VU::scaleNodeMaxSizeNoAspect: node without size, not scaled");
        return;
    }
    node->setScale(w / c.width, h / c.height);
}

void scaleNodePixelsNoAspect(Node* node, float w, float h) { scaleNodeMaxSizeNoAspect(node, w, h); }

engine::Sprite* createScaledSprite(const std::string& file, Node* parent, float fw, float fh) {
    if (file.empty()) return nullptr;
    engine::Sprite* sprite = engine::Sprite::create(file);
    // Without a parent the sprite keeps the scale it was created with.
    if (sprite && parent) scaleNode(parent, sprite, fw, fh);
    return sprite;
}

bool touchInside(const Node* node, const engine::Touch* touch) {
    if (!node || !touch) return false;
    // The conversion into the node's space undoes its position, rotation and scale, which is why
    // the unscaled content size is the box to test against.
    const Vec2 p = node->convertToNodeSpace(touch->getLocation());
    const Size& c = node->getContentSize();
    return engine::Rect(0.f, 0.f, c.width, c.height).containsPoint(p);
}

float limit(float value, float a, float b) {
    // std::clamp is undefined when the lower bound exceeds the upper one, so the two are sorted
    // first: limit(7, 5, 1) gives 5.
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    return std::clamp(value, lo, hi);
}

bool isIphoneX() {
    // The publisher bridge answers for the device once; no device of this
    // platform has a notch.
    static const bool answer = false;
    return answer;
}

// --- animations ----------------------------------------------------------------

engine::Action* throbbingAnim(Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return node->runAction(createThrobbingAnimDontRunYet(node, a, b, t));
}

engine::Action* throbbingAnim(Node* node, float a, float b, float t, float delay) {
    if (!node) return nullptr;
    // The x scale serves both axes, so an evenly scaled node is expected. The targets are fixed
    // now; a scale change during the delay does not alter them.
    const float s = node->getScaleX();
    ActionInterval* forever = engine::RepeatForever::create(
        engine::Sequence::create(scaleTo(t, b * s, b * s), scaleTo(t, a * s, a * s)));
    VU_INTERNAL::runAnimLater(node, forever, delay);
    return forever;
}

// The action is bound to the scale `node` has now, though it is not started. Running it on a node
// of another scale would pull that node to these targets.
ActionInterval* createThrobbingAnimDontRunYet(Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return engine::RepeatForever::create(throb(node, a, b, t));
}

engine::Action* throbbingAnimTimes(Node* node, float a, float b, float t, int times) {
    if (!node) return nullptr;
    // Negative counts have to be caught before the cast, which would turn -1 into a huge unsigned
    // number.
    if (times < 0) return node->runAction(engine::RepeatForever::create(throb(node, a, b, t)));
    return node->runAction(engine::Repeat::create(throb(node, a, b, t), static_cast<unsigned int>(times)));
}

// The node ends at `a` times its scale. With a = 0.9, a second call starts from the reduced scale
// and ends at 0.81 of the first one.
engine::Action* throbbingAnimOnce(Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return node->runAction(throb(node, a, b, t));
}

// The node's own scale is not read, so repeated calls end at the same scale `a`.
engine::Action* throbbingAnimOnceAbsoluteScale(Node* node, float a, float b, float t) {
    if (!node) return nullptr;
    return node->runAction(engine::Sequence::create(scaleTo(t, b, b), scaleTo(t, a, a)));
}

engine::Action* throbbingAnimOnceXY(Node* node, float a, float b, float c, float d, float t) {
    if (!node) return nullptr;
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    return node->runAction(engine::Sequence::create(scaleTo(t, b * sx, d * sy), scaleTo(t, a * sx, c * sy)));
}

// The factors a and b belong to x, c and d to y. With a = c = 1 and b = d = 1.2 the node widens,
// returns, grows taller and returns, in a round of 4t.
engine::Action* throbbingAnim_XY_Sequentially(Node* node, float a, float b, float c, float d, float t) {
    if (!node) return nullptr;
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    return node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        scaleTo(t, b * sx, c * sy), scaleTo(t, a * sx, c * sy), scaleTo(t, a * sx, d * sy), scaleTo(t, a * sx, c * sy))));
}

engine::Action* jiggleAnim(Node* node, float amplitude, float centre, float t) {
    if (!node) return nullptr;
    const float low = centre - amplitude / 2.f;
    const float high = centre + amplitude / 2.f;
    // The rotation the node had is replaced by the low end, so the first swing covers the full
    // amplitude like the later ones. Amplitude 10 around centre 0 swings between -5 and 5.
    node->setRotation(low);
    return node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        eased(engine::RotateTo::create(t, high)), eased(engine::RotateTo::create(t, low)))));
}

engine::Action* rotatingAnim(Node* node, float angle, float t) {
    if (!node) return nullptr;
    // The easing wraps each turn, not the whole loop, so the node slows down and speeds up again
    // at the end of every turn.
    return node->runAction(engine::RepeatForever::create(eased(engine::RotateBy::create(t, angle))));
}

void rotatingAnimDelayAtStart(Node* node, float angle, float t, float delay) {
    if (!node) return;
    VU_INTERNAL::runAnimLater(node, engine::RepeatForever::create(eased(engine::RotateBy::create(t, angle))), delay);
}

engine::Action* throbbingOpacity(Node* node, uint8_t from, uint8_t to, float t) {
    if (!node) return nullptr;
    if (!node->isRGBAProtocol()) {
        ENGINE_ASSERT(false, "VORTUTILS: Cant change opacity for a node which doesnt inherit RGBAProtocol!");
        return nullptr;
    }
    // The first fade starts from the value at which each later round ends, so the loop has no
    // jump.
    node->setOpacity(from);
    return node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(eased(engine::FadeTo::create(t, to)), eased(engine::FadeTo::create(t, from)))));
}

void openingAnim(Node* node, float delay) {
    if (!node) return;
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    // The target scales are read above, before this line shrinks the node to a thousandth of them.
    node->setScale(0.001f * sx, 0.001f * sy);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), scaleTo(0.2f, 1.1f * sx, 1.1f * sy),
                                             scaleTo(0.2f, sx, sy)));
    // The turns add up to nothing: -60 at once, then +65 and -5, so the node overshoots by 5
    // degrees and ends at its first rotation. This runs beside the scaling, in steps of equal
    // length.
    node->setRotation(node->getRotation() - 60.f);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             eased(engine::RotateBy::create(0.2f, 65.f)),
                                             eased(engine::RotateBy::create(0.2f, -5.f))));
}

void growNodeToOriginalSizeFromSource_Anim(Node* source, Node* node, float delay, float duration) {
    if (!node) return;
    // Final scale and position are taken first, as the start pose below overwrites both.
    const float tx = node->getScaleX();
    const float ty = node->getScaleY();
    const Vec2 target = node->getPosition();

    // Without a source: the point (0.5, 0.5) of the parent at a tenth of the
    // scale. With one: the source's world position and on-screen box.
    Vec2 start(0.5f, 0.5f);
    float startX = 0.1f * tx;
    float startY = 0.1f * ty;
    if (source) {
        start = source->getParent() ? source->getParent()->convertToWorldSpace(source->getPosition())
                                    : source->getPosition();
        const float nodeW = VUU::getWTotal(node);
        const float nodeH = VUU::getHTotal(node);
        // A node without a measurable size keeps the tenth-scale start, since the ratios below
        // divide by it.
        if (nodeW > kTiny && nodeH > kTiny) {
            startX = VUU::getWTotal(source) / nodeW;
            startY = VUU::getHTotal(source) / nodeH;
        }
    }
    node->setPosition(start);
    node->setScale(startX, startY);

    const bool delayed = delay > 1e-4f;
    std::vector<engine::FiniteTimeAction*> grow;
    if (delayed) {
        grow.push_back(engine::DelayTime::create(delay));
        // Show lets a node that is hidden while it waits appear when the growth begins. Without a
        // delay the visibility is left as it is.
        grow.push_back(engine::Show::create());
    }
    grow.push_back(scaleTo(duration, 1.05f * tx, 1.05f * ty));
    // The growth takes 1.33 times `duration` in all: at 0.3 seconds, 0.3 up to 1.05 times the
    // scale and about 0.1 back.
    grow.push_back(scaleTo(0.33f * duration, tx, ty));
    node->runAction(engine::Sequence::create(grow));

    std::vector<engine::FiniteTimeAction*> move;
    if (delayed) move.push_back(engine::DelayTime::create(delay));
    // The move always lasts 0.15 seconds, whatever `duration` is. It is a separate action, so it
    // needs its own delay to begin together with the growth.
    move.push_back(engine::MoveTo::create(0.15f, target));
    node->runAction(engine::Sequence::create(move));
}

}  // namespace VU
