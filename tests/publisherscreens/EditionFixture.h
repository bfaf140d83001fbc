// Fixture of the edition main menu's and the reward screens' tests: the
// account screens' world (the local game server in this process, the
// scriptable host, the scene at 1280 x 720), with the reward state wired to
// the start-up sync as the game wires it, and every process-wide record of
// these screens fresh. The host has a rewarded video ready unless a test
// says otherwise; a video it is asked for ends (earns its reward) when the
// test calls finishVideo.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/FactoryPublisherMenu.h"
#include "campaign/OmbraTempRefuelData.h"
#include "menus/MainMenu.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbrasignedMsg.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "tests/publisherscreens/AccountFixture.h"

namespace editiontest {

using namespace accounttest;

class EditionTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        resetEdition();
        app::wirePublisherMenuServices();
        sdkAnswers["isMediaPrepared"] = "true";
        // Logged in as the publisher tests' player.
        profile()->setOnlineAccountUserid(kPlayer);
    }

    void TearDown() override {
        resetEdition();
        AccountTest::TearDown();
    }

    static void resetEdition() {
        OmbrasignedMsg::destroyInstance();
        OmbraFreeSuitData::destroyInstance();
        OmbraRegressionData::destroyInstance();
        OmbraTempRefuelData::destroyInstance();
        MainMenu::resetProcessStateForTests();
        OmbraMainMenu::resetForTests();
        OmbrasignedMsg::sDate3 = OmbrasignedMsg::sDate7 = OmbrasignedMsg::sDate28 = 0;
    }

    // The host reports the video asked for last as watched to its end.
    void finishVideo() { bridge()->invokeCommandToC("MediaIncentived", ""); }
    size_t videosAsked() const { return sentCount("showMidea:"); }
    size_t eventCount(const std::string& text) const { return sentCount("talkingData:" + text); }

    // The menu as the topmost screen, its first frame run.
    OmbraMainMenu* openMenu() {
        OmbraMainMenu* menu = OmbraMainMenu::createMainMenu(false);
        VortScene::replaceTopmostVortScreen(menu, true);
        held.emplace_back(menu);
        frame();
        // The friends ranking answered: the busy overlay is gone.
        framesUntil([] { return ombraNetLoadingDialog::GetInstance()->getCount() == 0; });
        return menu;
    }

    // The day-based state the server keeps for the player.
    void serverDay(int64_t unixSeconds) {
        server->service().setClock([unixSeconds] { return unixSeconds; });
    }
};

}  // namespace editiontest
