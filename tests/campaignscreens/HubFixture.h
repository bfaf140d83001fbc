// Fixture of the campaign hub's tests: the level screens' fixture (window,
// scene, fresh profile and campaign store, scriptable host) with the hub's
// hand-over statics reset, and helpers that put the world map, a quest map
// or the gem inventory on the scene the way their openers do.
#pragma once

#include <string>

#include "campaignscreens/CampaignRewardDialogs.h"
#include "campaignscreens/CampaignShop.h"
#include "campaignscreens/QuestScreen.h"
#include "campaignscreens/WorldScreen.h"
#include "engine/Log.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {

class HubTest : public LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        WorldScreen::resetStaticsForTests();
        CampaignShop::sGemsChangedForBackup = false;
    }
    void TearDown() override {
        WorldScreen::resetStaticsForTests();
        LevelScreensTest::TearDown();
    }

    static VortScreenBase* top() { return VortScene::getTopmostVortScreen(); }
    // The first screen of type T in the chain from the topmost screen down
    // through its children.
    template <class T>
    static T* shown() {
        for (VortScreenBase* s = top(); s; s = s->getChildScreen())
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // Makes `screen` the topmost screen, as every opener of the hub does,
    // and runs a frame.
    template <class T>
    T* putOnTop(T* screen) {
        VortScene::replaceTopmostVortScreen(screen, true);
        driver.step();
        return shown<T>();
    }
    // The map with `completed` levels done, of the world `world` (-1: the
    // world reached).
    WorldScreen* openMap(int completed, int world = -1) {
        store()->setAmountOfLevelsCompleted(completed);
        WorldScreen::sActiveWorld = world;
        return putOnTop(static_cast<WorldScreen*>(Factory::createWorldScreen()));
    }
    QuestScreen* openQuest(int quest, int completed) {
        store()->setAmountOfQuestLevelsCompleted(quest, completed);
        return putOnTop(static_cast<QuestScreen*>(Factory::createQuestScreen(quest)));
    }
    CampaignShop* openShop(int tutorial = 0) {
        return putOnTop(static_cast<CampaignShop*>(Factory::createCampaignShop(tutorial, false)));
    }
    // Where a node is drawn on the screen.
    static engine::Vec2 onScreen(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
};

}  // namespace campaignscreenstest
