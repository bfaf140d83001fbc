#include "menus/MainMenu.h"

#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "online/Regions.h"
#include "online/VoteDialogStatic.h"

MainMenu::MainMenu(const std::string& message) : mMessage(message) {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
}

void MainMenu::init_OverrideThis() {
    // Votes for a next battle belong to the match that was left.
    VoteDialogStatic::resetVotes();
    engine::Node* layer = getContentLayer();
    VUU::addLabel(layer, Localization::getStr("mainmenu"), engine::Vec2(0.5f, 0.7f), engine::Vec2(0.5f, 0.5f),
                  engine::Size(0.6f, 0.15f), 1);
    if (!mMessage.empty())
        VUU::addLabel(layer, mMessage, engine::Vec2(0.5f, 0.45f), engine::Vec2(0.5f, 0.5f), engine::Size(0.8f, 0.08f),
                      1);
    mPlay = VUU::addTextButton(layer, Localization::getStr("play"), engine::Vec2(0.5f, 0.25f),
                               engine::Vec2(0.5f, 0.5f), engine::Size(0.3f, 0.14f), 10, this, BUTTON_PLAY);
    if (mPlay) setActiveMogaButton(mPlay, false);
    engine::log("MainMenu opened%s%s", mMessage.empty() ? "" : ": ", mMessage.c_str());
}

void MainMenu::update_OverrideThis(float) {
    if (mFirstFrameDone) return;
    mFirstFrameDone = true;
    Regions::initRegionHandling();
}

void MainMenu::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_PLAY) addChildScreen(Factory::createSelectGameDialog(nullptr));
}
