#include "commonscreens/OmbraTools.h"

#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VortScene.h"

namespace OmbraTools {

namespace {

constexpr float kToastSeconds = 2.f;

void rewardToast(const char* what, const std::string& textKey, int amount) {
    engine::log("OmbraTools: %d %s granted (%s)", amount, what, textKey.c_str());
    if (VortScene::isInitialized())
        VortScene::showVortToast(Localization::getStrReplaceInt(textKey, "%d", amount), kToastSeconds);
}

}  // namespace

void playCoinRain(const std::string& textKey, int amount) { rewardToast("coins", textKey, amount); }

void playGoldRain(const std::string& textKey, int amount) { rewardToast("gold bars", textKey, amount); }

}  // namespace OmbraTools
