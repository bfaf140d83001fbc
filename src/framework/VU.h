// Plain sizing helpers (the node's own scale only) and the shared animations.
//
// Animations run on the node they are given and return the action they run.
// Scales are relative to the node's scale when the animation is made, unless
// the name says "absolute". Every scale, rotation and fade step is eased in
// and out with rate 2.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace VU {

// --- sizes with the node's own scale -------------------------------------------
float getW(const engine::Node* node);
float getH(const engine::Node* node);
engine::Size getSizeInPixels(const engine::Node* node);

// Uniform scale min(parent width / child width x fw, parent height / child
// height x fh), content sizes only.
void scaleNode(engine::Node* parent, engine::Node* child, float fw, float fh);
void scaleNodeNoAspect(engine::Node* parent, engine::Node* child, float fw, float fh);
// Uniform scale min(maxW / width, maxH / height).
void scaleNodeMaxSize(engine::Node* node, float maxW, float maxH);
// Scale x = w / width, y = h / height.
void scaleNodeMaxSizeNoAspect(engine::Node* node, float w, float h);
void scaleNodePixelsNoAspect(engine::Node* node, float w, float h);
// A sprite scaled with scaleNode for `parent`, not added to it.
engine::Sprite* createScaledSprite(const std::string& file, engine::Node* parent, float fw, float fh);
// Whether the touch lies in (0, 0) to the node's content size, in its space.
bool touchInside(const engine::Node* node, const engine::Touch* touch);
// Clamps into the closed range between a and b, in either order.
float limit(float value, float a, float b);
// Whether the screen has a notch that needs the lifts. Never on this platform.
bool isIphoneX();

// --- animations ----------------------------------------------------------------
// Forever: scale to b x the scale in t, back to a x the scale in t.
engine::Action* throbbingAnim(engine::Node* node, float a, float b, float t);
// The same with the uniform scale, started after `delay` seconds.
engine::Action* throbbingAnim(engine::Node* node, float a, float b, float t, float delay);
engine::ActionInterval* createThrobbingAnimDontRunYet(engine::Node* node, float a, float b, float t);
// The throb `times` times; -1 means forever.
engine::Action* throbbingAnimTimes(engine::Node* node, float a, float b, float t, int times);
engine::Action* throbbingAnimOnce(engine::Node* node, float a, float b, float t);
engine::Action* throbbingAnimOnceAbsoluteScale(engine::Node* node, float a, float b, float t);
// One throb to (b sx, d sy) and back to (a sx, c sy).
engine::Action* throbbingAnimOnceXY(engine::Node* node, float a, float b, float c, float d, float t);
// Forever: (b sx, c sy), (a sx, c sy), (a sx, d sy), (a sx, c sy), each in t.
engine::Action* throbbingAnim_XY_Sequentially(engine::Node* node, float a, float b, float c, float d, float t);
// Rocks the rotation between centre -/+ amplitude / 2, t each way.
engine::Action* jiggleAnim(engine::Node* node, float amplitude, float centre, float t);
engine::Action* rotatingAnim(engine::Node* node, float angle, float t);
// Started after `delay`; replaces any delayed animation still waiting on the node.
void rotatingAnimDelayAtStart(engine::Node* node, float angle, float t, float delay);
// Opacity from `from` to `to` and back, t each way, forever. Nodes without
// opacity are refused with an assertion.
engine::Action* throbbingOpacity(engine::Node* node, uint8_t from, uint8_t to, float t);
// Pops the node up from nothing with a small turn, after `delay`.
void openingAnim(engine::Node* node, float delay);
// Grows the node from the on-screen box of `source` (or from a tenth of its
// scale at its parent's point (0.5, 0.5) without one) to its current scale
// and position.
void growNodeToOriginalSizeFromSource_Anim(engine::Node* source, engine::Node* node, float delay, float duration);

}  // namespace VU
