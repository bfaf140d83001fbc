#include "framework/LoadingScreen.h"

#include "engine/Log.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"

LoadingScreen::LoadingScreen(Factory factory) : mFactory(std::move(factory)) {}

void LoadingScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, "common/black.png", 0);
    VUU::addSprite(layer, "common/vortlogo.png", LAYOUT_CENTER, LAYOUT_CENTER, engine::Size(0.7f, 0.3f), 10);
}

void LoadingScreen::update_OverrideThis(float) {
    if (!mUpdatedOnce) {
        mUpdatedOnce = true;
        return;
    }
    if (!mFactory) return;
    // The factory runs once.
    Factory factory = std::move(mFactory);
    mFactory = nullptr;
    VortScreenBase* next = factory();
    if (!next) {
        // Nothing to show next: stay on the logo rather than leave the scene
        // without a screen.
        ENGINE_ASSERT(false, "LoadingScreen: the factory gave no screen");
        return;
    }
    VortScene::replaceTopmostVortScreen(next, true);
}
