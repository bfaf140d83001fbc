// The reward toasts and the coin and gold-bar rains.
#include <string>

#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"

using engine::Size;
using engine::Vec2;

namespace {

// One above the rain's z, so the toast is drawn over the falling pieces.
constexpr int kToastZ = 1000000;
constexpr int kRainZ = 999999;
constexpr int kCoinSound = 6;

// Gives null instead of asking for a scene that is not initialised; the callers then return
// without effect.
VortScene* liveScene() { return VortScene::isInitialized() ? VortScene::getInstance() : nullptr; }

// A disabled text button shows the message. Its actions run in sequence: two pulses of 0.6 s each,
// then 2 s in which it rises, grows and fades together, and last its own removal, so no caller has
// to keep or free it.
void toast(const std::string& text) {
    VortScene* scene = liveScene();
    if (!scene) return;
    VortButton* button = VUU::addTextButton(scene, text, Vec2(0.5f, 0.8f), Vec2(0.5f, 0.5f), Size(0.3f, 0.25f), kToastZ,
                                            nullptr, 10000, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 0.5f),
                                            FONTSIZE::SIZE_UNCHANGED);
    if (!button) return;
    button->setEnabled(false);
    button->setOpacityForSprites(200);
    // The background stays at 200 while the text goes back to full opacity, which has to follow
    // the call for the sprites.
    if (engine::Label* label = button->getLabelFromBGnode()) label->setOpacity(255);
    // Both pulses return to this scale, and the final ScaleBy grows from it by 1.3.
    const float s = button->getScale();
    const float rise = engine::Director::getInstance()->getWinSize().height * 0.2f;
    button->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, s * 1.2f), engine::ScaleTo::create(0.3f, s),
         engine::ScaleTo::create(0.3f, s * 1.2f), engine::ScaleTo::create(0.3f, s),
         engine::Spawn::create(engine::MoveBy::create(2.f, Vec2(0.f, rise)), engine::ScaleBy::create(2.f, 1.3f),
                               engine::FadeOut::create(2.f)),
         engine::RemoveSelf::create()}));
}

void rain(engine::Node* node, const char* picture) {
    if (!node) return;
    const float width = engine::Director::getInstance()->getWinSize().width;
    for (int i = 0; i < 20; ++i) {
        const float s = RandomEngine::randomFloat(0.07f, 0.12f);
        engine::Sprite* coin =
            VUU::addSprite(node, picture, Vec2(RandomEngine::randomFloat(0.f, 1.f), 1.05f + RandomEngine::randomFloat(0.f, 0.4f)),
                           Vec2(0.5f, 0.5f), Size(s, s), kRainZ);
        if (!coin) continue;
        // Size and fall time are inversely linked: a piece of 0.1 falls for 2 s, one of 0.07 for
        // nearly 2.9 s.
        const float time = 0.2f / s;
        // The sideways drift is added to the position the layout has just worked out, so the piece
        // must be placed first. It is at most a tenth of the window's width either way, 100 on a
        // width of 1000.
        const Vec2 target(coin->getPositionX() + RandomEngine::randomFloat(-0.1f, 0.1f) * width, -0.05f);
        coin->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::RotateBy::create(time, RandomEngine::randomFloat(60.f, 923.f)),
                                  engine::EaseIn::create(engine::MoveTo::create(time, target), 2.f)),
            engine::RemoveSelf::create()));
    }
    // The sounds belong to the rain as a whole, not to single pieces: ten of them over 0.72 s,
    // while their fourth argument climbs from 0.8 to 0.98.
    for (int n = 0; n < 10; ++n)
        Audio::playSoundWithDelay(kCoinSound, 0.08f * static_cast<float>(n), RandomEngine::randomFloat(0.8f, 1.f),
                                  0.8f + 0.02f * static_cast<float>(n), false);
}

// An empty key leaves out the toast but not the rain. With amount 50 a translation "+%d" reads
// "+50"; amount 0 skips the replacement.
void rainWithToast(const std::string& key, int amount, const char* picture) {
    VortScene* scene = liveScene();
    if (!scene) return;
    if (!key.empty())
        toast(amount == 0 ? Localization::getStr(key) : Localization::getStrReplaceInt(key, "%d", amount));
    rain(scene, picture);
}

}  // namespace

namespace OmbraTools {

void playTips(const std::string& key) {
    if (!liveScene() || key.empty()) return;
    const std::string text = Localization::getStr(key);
    // A lookup that hands back the key itself counts as a missing translation, so the raw key is
    // not shown.
    if (text == key) return;
    toast(text);
}

void playCoinRain(const std::string& key, int amount) { rainWithToast(key, amount, "ui/coin.png"); }
void playGoldRain(const std::string& key, int amount) { rainWithToast(key, amount, "ui/gold.png"); }
void playCoinRain(engine::Node* node) { rain(node, "ui/coin.png"); }
void playGoldRain(engine::Node* node) { rain(node, "ui/gold.png"); }

}  // namespace OmbraTools
