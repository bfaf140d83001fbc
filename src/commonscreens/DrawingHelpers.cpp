/*
 * Builds five heads whose endless action loops have equal length and differ only in their starting
 * offset, so they take turns without a shared timer.
 */
#include "commonscreens/DrawingHelpers.h"

#include <string>

#include "engine/Actions.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"

using engine::Size;
using engine::Vec2;

void addRunningPresidentIconsToNode(engine::Node* node, float fade, float show, const Vec2& position,
                                    const Size& size, bool shift) {
    if (!node) return;
    const Vec2 at = shift ? position - Vec2(0.5f, 0.5f) : position;
    const float cycle = 2.f * fade + show;
    const int first = RandomEngine::randomInt(0, 4);
    for (int n = 0; n < 5; ++n) {
        const std::string file = "characters/heads/pressa_president" + std::to_string(n + 1) + "_etu_256.png";
        engine::Sprite* head =
            VUU::addSprite(node, file, at, LAYOUT_CENTER, Size(size.width * 2.f, size.height * 2.f), 5);
        // A head that could not be made leaves its turn empty; the others keep their offsets.
        if (!head) continue;
        // With first = 3, n = 1 gives (1 - 3 + 5) % 5 = 3: three cycles waiting, its own, then one
        // more. Adding 5 keeps the remainder from going negative.
        const int i = (n - first + 5) % 5;  // the head's turn in the cycle
        head->setOpacity(0);
        head->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::CallFunc::create([head] { head->setOpacity(0); }),
            engine::DelayTime::create(cycle * static_cast<float>(i)),
            engine::FadeIn::create(fade),
            engine::DelayTime::create(show),
            engine::FadeOut::create(fade),
            engine::DelayTime::create(cycle * static_cast<float>(4 - i)),
        })));
    }
}
