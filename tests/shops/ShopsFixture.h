// Fixture of the shop, daily-reward, statistics, settings-choice and cloud
// page tests: the menus' fixture (window, profile, campaign store, scripted
// host, texts) with the run-wide values of these screens put back, the
// studio's settings pointed at a test web host and salt, the games
// service's player id answered, and the host's page loads, posts, shares
// and frame-rate calls recorded.
#pragma once

#include <string>

#include "framework/FacebookInterface.h"
#include "framework/HTMLHelper.h"
#include "framework/URLHelper.h"
#include "menus/DailyRewardBoxes.h"
#include "menus/GemShop.h"
#include "menus/RatePopups.h"
#include "menus/SharePopups.h"
#include "menus/ShopHub.h"
#include "menus/SupportAndSync.h"
#include "publisher/PublisherSettings.h"
#include "tests/menus/MenuFixture.h"

namespace shopstest {

class ShopsTest : public menutest::MenuTest {
protected:
    static constexpr const char* PLAYER_ID = "gp-player-7";
    static constexpr const char* SALT = "4815162342000001";

    void SetUp() override {
        MenuTest::SetUp();
        resetScreens();
        PublisherSettings::get().override("studio.webHost", "https://studio.test/");
        PublisherSettings::get().override("studio.supportMail", "help@studio.test");
        PublisherSettings::get().override(SyncProgressDialog::SETTING_REDEEM_SALT, SALT);
        PublisherSettings::get().override(ShopDialog::SETTING_MERCHANDISE_SHOP, "https://shop.studio.test/");
        fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "getGooglePlayId", host::Value(std::string(PLAYER_ID)));
        for (const char* m : {"getHtmlPage", "postUserDataToHtmlPage", "shareImageWithTopic", "launchEmail",
                              "launchEmailContent"})
            fakeHost->answer(URLHelper::HOST_CLASS, m);
        GooglePlayServiceAndroid::destroyInstance();
    }

    void TearDown() override {
        resetScreens();
        MenuTest::TearDown();
    }

    static void resetScreens() {
        SpinnerDialog::resetSparkleForTests();
        BuyGemsDialog::resetForTests();
        RateUsDialog::amountOfTimesAsked = 0;
        ShareContestDialog::resetForTests();
        SyncProgressDialog::resetForTests();
        HTMLHelper::destroyInstanceForTests();
        FacebookInterface::destroyInstance();
    }

    // The dialog opened on a fresh main menu and its opening frames run.
    template <class T>
    T* openDialog(T* dialog) {
        if (!menu) menu = openMenu();
        menu->addChildScreen(dialog);
        frames(40);
        return dialog;
    }

    // Every label text under a node that is shown.
    static std::vector<std::string> textsUnder(const engine::Node* node) {
        std::vector<std::string> out;
        collect(node, &out);
        return out;
    }
    static bool showsText(const engine::Node* node, const std::string& text) {
        for (const std::string& t : textsUnder(node))
            if (t == text) return true;
        return false;
    }

    MainMenu* menu = nullptr;

private:
    static void collect(const engine::Node* node, std::vector<std::string>* out) {
        if (!node || !node->isVisible()) return;
        if (const auto* label = dynamic_cast<const engine::Label*>(node)) out->push_back(label->getString());
        for (const engine::Node* child : node->getChildren()) collect(child, out);
    }
};

}  // namespace shopstest
