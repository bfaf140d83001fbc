// The edition main menu, the sign-in calendar and each reward view drawn at
// 1280 x 720 in English and Chinese, checked by the layout check (no
// placeholder box, no raw key, no text running into another or out of its
// panel or the screen). The pictures are saved in the test's writable
// folder, and with ARENA_KEEP_SCREENSHOTS=DIR in DIR too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "commonscreens/OmbraTipsView.h"
#include "engine/Renderer.h"
#include "framework/AppDelegate.h"
#include "publisherscreens/OmbraBoostViews.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "publisherscreens/Ombrasigned.h"
#include "tests/publisherscreens/EditionFixture.h"
#include "tests/support/LayoutCheck.h"
#include "wardrobe/OmbraActivityData.h"

namespace editiontest {
namespace {

// Runs each test once per language and sends every screen it opens through the same path. SetUp
// loads the language table and fonts first and puts the shared profile and sign-in holder into a
// quiet state; only then does a test build the menu with fullMenu and lay views over it with open.
// look takes the picture, runs the layout check and searches the captured log for missing texts.
// Tests that show several views close each one before the next, so that two views are not checked
// on top of each other.
class EditionLookTest : public EditionTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        Localization::loadLanguageTable(GetParam());
        startup::setFontsForLanguage(GetParam());
        profile()->setGuideState(false);
        // With this flag cleared the menu does not open the calendar by itself, which would cover
        // the menu in its own picture.
        OmbrasignedMsg::GetInstance()->setNoFristSignedStart(false);
        profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_QQ);
        profile()->setOnlineAccountUserName("Annabel");
    }

    // Three frames run first so that the newly opened screen can settle. The whole scene is
    // rendered, so a view is pictured with the menu behind it. A failed ASSERT leaves only this
    // function; look still goes on to its checks.
    void save(const std::string& name) {
        frames(3);
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        // The language code in the name keeps the English and Chinese runs from overwriting each
        // other's pictures.
        const std::string file = name + "-" + Localization::languageTypeToCode(GetParam()) + ".png";
        ASSERT_TRUE(keepScreenshot(renderer.target(), file));
    }
    // The picture is taken before the check, so there is one to look at when the layout fails. The
    // log is searched as a whole, so a missing key reported while the menu was being built fails
    // the test as well.
    void look(VortScreenBase* screen, const std::string& name, testsupport::LayoutCheckOptions options = {}) {
        save(name);
        EXPECT_LAYOUT_CLEAN(screen, options) << name;
        for (const std::string& line : keys.lines())
            if (line.find("Could not find value from languagemap") != std::string::npos) ADD_FAILURE() << line;
    }
    // The menu with its friends ranking, its chip and free-suit buttons.
    OmbraMainMenu* fullMenu() {
        // Both flags are set before openMenu, because the menu has to find them when it is built.
        profile()->getActivityData()->mActivityPresent = true;
        OmbraFreeSuitData::getInstance()->setAvailable(true);
        OmbraMainMenu* menu = openMenu();
        // The answer is handed straight to the callback, so the ranking does not depend on friends
        // in the server's database. Three entries fill the three head places.
        const engine::HttpResponse r = reply(
            "{\"code\":1000,\"data\":[{\"headIcon\":\"\",\"sex\":1},{\"headIcon\":\"\",\"sex\":0},"
            "{\"headIcon\":\"\",\"sex\":1}]}");
        menu->ResgetPlayerFriendListCallBack(&r);
        return menu;
    }
    template <class T>
    T* open(OmbraMainMenu* menu, T* view) {
        menu->addChildScreen(view);
        held.emplace_back(view);
        return view;
    }

    // A member rather than a local in look, so it already captures while SetUp loads the language
    // and while the screens are constructed.
    engine::LogCapture keys;
};

TEST_P(EditionLookTest, TheMainMenu) {
    OmbraMainMenu* menu = fullMenu();
    look(menu, "edition-menu");
}

TEST_P(EditionLookTest, TheSignInCalendar) {
    OmbraMainMenu* menu = fullMenu();
    auto* calendar = open(menu, new Ombrasigned("{\"code\":1000,\"data\":{\"signFlag\":1,\"count\":9,\"total\":31,"
                                               "\"isLookedVideo\":0}}"));
    testsupport::LayoutCheckOptions options;
    // The calendar is as high as the screen and reaches a little over its top.
    options.allowOutside = {calendar->getCalendarPicture()};
    look(calendar, "sign-in", options);
}

TEST_P(EditionLookTest, TheGiftViews) {
    OmbraMainMenu* menu = fullMenu();
    // The views are constructed together but shown one at a time; views and names are paired by
    // index, so both arrays must keep the same order and length.
    VortScreenBase* views[] = {new OmbraFreeSuitView(nullptr), new OmbraRegressionGiftBagView(),
                               new OmbraLuxuryGiftBagView()};
    const char* names[] = {"free-suit", "returning-gift", "luxury-gift"};
    for (int i = 0; i < 3; ++i) {
        open(menu, views[i]);
        look(views[i], names[i]);
        // The close is followed by two frames so that the old view is gone before the next is
        // opened and checked.
        views[i]->closeScreen();
        frames(2);
    }
    // Opening this view hands out the suit at once and marks it taken, so it comes after the views
    // that offer something.
    auto* reward = open(menu, new OmbraFreeSuitRewardView());
    look(reward, "free-suit-reward");
}

TEST_P(EditionLookTest, TheBoostOffersAndOverlays) {
    OmbraMainMenu* menu = fullMenu();
    // The world is set before the boost views are constructed.
    OmbraTempRefuelData::getInstance()->setWorld(3);
    // The overlays get 30 seconds, far more than the few frames each is on screen, so none fades
    // or times out while it is being pictured.
    VortScreenBase* views[] = {new OmbraNecessaryGiftBagView(false), new OmbraChallengeWelfareView(nullptr),
                               new OmbraNecessaryTipsView(30.f, nullptr),
                               new OmbraChallengeWelfareTipsView(30.f, nullptr), new OmbraFreeSuitTips(30.f, nullptr),
                               new OmbraTipsView("获取失败,请稍后重试", 30.f, nullptr)};
    const char* names[] = {"necessary-offer", "welfare-offer", "necessary-tips", "welfare-tips", "free-suit-tips",
                           "tips"};
    for (int i = 0; i < 6; ++i) {
        open(menu, views[i]);
        look(views[i], names[i]);
        views[i]->closeScreen();
        frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EditionLookTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix, and it must differ for each language.
                             return Localization::languageTypeToCode(info.param);
                         });

}  // namespace
}  // namespace editiontest
