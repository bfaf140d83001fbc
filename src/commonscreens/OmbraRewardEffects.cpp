// The toast and the coin and gold-bar rains that reward screens play.
#include <string>

#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"

using engine::Size;
using engine::Vec2;

namespace OmbraTools {

namespace {

constexpr int kCoinSound = 6;
constexpr int kPieces = 20;
constexpr int kSounds = 10;

// Null until the scene singleton is initialised; toast, feedback and playTips test for this and
// then do nothing.
VortScene* scene() { return VortScene::isInitialized() ? VortScene::getInstance() : nullptr; }

// Built from a text button that serves as a picture with a label and takes no presses. It pulses
// twice, then drifts up while growing and fading, 3.2 s in all (four steps of 0.3 s and one of 2
// s), and removes itself at the end.
void toast(const std::string& text) {
    VortScene* s = scene();
    if (!s) return;
    VortButton* button = VUU::addTextButton(s, text, Vec2(0.5f, 0.8f), LAYOUT_CENTER, Size(0.3f, 0.25f), 1000000,
                                            nullptr, 10000, false, engine::TextHAlignment::CENTER, LAYOUT_CENTER,
                                            FONTSIZE::SIZE_UNCHANGED);
    if (!button) return;
    button->setEnabled(false);
    button->setOpacityForSprites(200);
    // Set after the sprites' 200, so that the text stays fully opaque on a slightly see-through
    // background.
    if (engine::Label* label = button->getLabelFromBGnode()) label->setOpacity(255);
    // ScaleTo sets absolute values and the layout may leave a scale other than 1, so the pulse is
    // worked out from the laid-out scale.
    const float scale = button->getScale();
    const float rise = engine::Director::getInstance()->getWinSize().height * 0.2f;
    button->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, scale * 1.2f), engine::ScaleTo::create(0.3f, scale),
         engine::ScaleTo::create(0.3f, scale * 1.2f), engine::ScaleTo::create(0.3f, scale),
         engine::Spawn::create(engine::MoveBy::create(2.f, Vec2(0.f, rise)), engine::ScaleBy::create(2.f, 1.3f),
                               engine::FadeOut::create(2.f)),
         engine::RemoveSelf::create()}));
}

void rain(engine::Node* node, const char* picture) {
    if (!node) return;
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    for (int i = 0; i < kPieces; ++i) {
        const float s = RandomEngine::randomFloat(0.07f, 0.12f);
        const float x = RandomEngine::randomFloat(0.f, 1.f);
        // Starting heights of 1.05 to 1.45 lie above the node's top edge, so the pieces come into
        // view at different times.
        const float y = 1.05f + RandomEngine::randomFloat(0.f, 0.4f);
        engine::Sprite* piece = VUU::addSprite(node, picture, Vec2(x, y), LAYOUT_CENTER, Size(s, s), 999999);
        if (!piece) continue;
        // The fall time follows from the size, so bigger pieces fall faster: 0.07 takes about 2.9
        // s, 0.12 about 1.7 s.
        const float seconds = 0.2f / s;
        const float endX = piece->getPositionX() + RandomEngine::randomFloat(-0.1f, 0.1f) * winWidth;
        piece->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::RotateBy::create(seconds, RandomEngine::randomFloat(60.f, 923.f)),
                                  engine::EaseIn::create(engine::MoveTo::create(seconds, Vec2(endX, -0.05f)), 2.f)),
            engine::RemoveSelf::create()));
    }
    // All ten sounds are queued at once, 0.08 s apart, so the last one starts after 0.72 s.
    for (int n = 0; n < kSounds; ++n)
        Audio::playSoundWithDelay(kCoinSound, 0.08f * n, RandomEngine::randomFloat(0.8f, 1.f), 0.8f + 0.02f * n);
}

// The rain does not depend on the toast: an empty key, or one without a translation, drops just
// the text.
void feedback(const std::string& key, int amount, const char* picture) {
    VortScene* s = scene();
    if (!s) return;
    if (!key.empty()) {
        std::string text;
        if (Localization::tryGetStr(key, text))
            toast(amount == 0 ? text : Localization::getStrReplaceInt(key, "%d", amount));
    }
    rain(s, picture);
}

}  // namespace

void playTips(const std::string& key) {
    std::string text;
    if (scene() && Localization::tryGetStr(key, text)) toast(text);
}

void playCoinRain(const std::string& key, int amount) { feedback(key, amount, "ui/coin.png"); }
void playGoldRain(const std::string& key, int amount) { feedback(key, amount, "ui/gold.png"); }
void playCoinRain(engine::Node* node) { rain(node, "ui/coin.png"); }
void playGoldRain(engine::Node* node) { rain(node, "ui/gold.png"); }
void initallurl() {}

}  // namespace OmbraTools
