// Fixture of the friend, redeem, event-chip, settings and guide screens:
// the account screens' world (the local game server in this process, a
// scriptable host, the scene at 1280 x 720 with the game's pictures and
// texts) with a plain screen at the top of the chain that the dialogs open
// on. Accounts are switched by changing the profile's account id: the
// requests the game sends carry it, so one process plays two players.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/FactoryPublisherFriends.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraFriendsData.h"
#include "publisherscreens/InviteFriendsDialog.h"
#include "publisherscreens/RedeemDialog.h"
#include "tests/publisherscreens/AccountFixture.h"
#include "wardrobe/OmbraActivityData.h"

namespace friendstest {

using namespace accounttest;

// The screen the dialogs open on.
class BaseScreen : public VortScreenBase {};

class FriendsTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        app::wirePublisherFriends();
        OmbraTools::m_bisMainFriendListClick = true;
        InviteFriendsDialog::invinputSucceeded = false;
        RedeemDialog::m_RedeeminputSucceeded = false;
        PlayerData::getInstance()->getActivityData()->reset();
        PlayerData::getInstance()->mGuideStep = 1;
        base = new BaseScreen();
        VortScene::replaceTopmostVortScreen(base, true);
        held.emplace_back(base);
        frame();
    }

    void TearDown() override {
        OmbraTools::m_bisMainFriendListClick = true;
        AccountTest::TearDown();
    }

    // Acts as the account from now on; the server knows it by the name.
    void useAccount(const std::string& id, const std::string& name, int score = -1) {
        profile()->setOnlineAccountUserid(id);
        profile()->setOnlineAccountUserName(name);
        auto& service = server->service();
        service.query("INSERT OR IGNORE INTO players(ombraid, register_version, created) VALUES(?, '2.0.1', 0)", {id});
        service.query("UPDATE players SET nickname = ? WHERE ombraid = ?", {name, id});
        if (score >= 0)
            service.query("INSERT OR REPLACE INTO numbers(ombraid, kind, key, value) VALUES(?, 'battle', 'score', ?)",
                          {id, static_cast<double>(score)});
    }

    // Opens a dialog on the deepest screen and runs its first frame.
    template <class T>
    T* open(T* dialog) {
        VortScene::getChildmostScreen()->addChildScreen(dialog);
        held.emplace_back(dialog);
        frame();
        return dialog;
    }

    template <class T>
    T* deepestAs() {
        return dynamic_cast<T*>(VortScene::getChildmostScreen());
    }

    // The host's text input answers with `text`.
    void typeIntoHost(const std::string& text) {
        InputHelper::getInstance()->dataReceivedImpl(true, text);
        frames(2);
    }

    // Waits for the publisher's requests to be answered.
    bool untilSettled() {
        return framesUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    }

    BaseScreen* base = nullptr;
};

}  // namespace friendstest
