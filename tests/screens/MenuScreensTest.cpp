// The screens that lead into an online match as a player sees them, in
// English and Chinese: the mode menu, the battle-type menus of a quick
// battle and of a tournament, the search, the region chooser, the room
// browser and the room creation, and the hot-seat slots; each drawn and
// saved. The battle-type menus and the hot-seat slots are laid out without a
// fault; the findings of the others are printed for their owners.
#include "onlinescreens/ChooseBattleTypeDialog.h"
#include "onlinescreens/ChooseRegionDialog.h"
#include "onlinescreens/CreateRoomScreenPhoton.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "onlinescreens/HotSeatDialog.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "onlinescreens/SelectGameDialog.h"
#include "tests/onlinescreens/ScreensFixture.h"
#include "tests/screens/Shots.h"

namespace screenstest {
namespace {

class MenuScreensTest : public onlinetest::ScreensTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        useLanguage(GetParam());
    }
    // Past the opening animations, then drawn and checked (or its findings
    // reported); a first screen then leaves the scene for the next one.
    void look(VortScreenBase* screen, const std::string& name, bool leave = true, bool reportOnly = false) {
        frames(45);
        if (reportOnly) shootAndReport(scene, screen, name);
        else shoot(scene, screen, name);
        if (leave && !screen->getParentScreen()) screen->removeFromParent();
    }
};

TEST_P(MenuScreensTest, TheModeAndBattleTypeMenusAndTheSearch) {
    testsupport::Device& d = addDevice();
    auto* menu = open(d, new SelectGameDialog(d.connection.get()));
    look(menu, "mode-menu", true, true);

    auto* quick = open(d, new ChooseBattleTypeDialog(0, d.connection.get()));
    look(quick, "battle-types-quick");
    auto* tournament = open(d, new ChooseBattleTypeDialog(1, d.connection.get()));
    look(tournament, "battle-types-tournament");

    auto* search = open(d, new SearchingQuickGameDialogPhoton(0, BATTLETYPE_CLASSIC, d.connection.get()));
    look(search, "search", true, true);
}

TEST_P(MenuScreensTest, TheRegionChooserOverTheModeMenu) {
    testsupport::Device& d = addDevice();
    VortPhotonImpl::setIsChinaVersion(false);  // the global edition chooses regions
    auto* menu = open(d, new SelectGameDialog(d.connection.get()));
    ASSERT_TRUE(runUntil([&] { return d.connection->isPingsReceivedAtLeastOnce(); }, 900));
    tap(d, menu->getRegionButton());
    auto* regions = deepest<ChooseRegionDialog>(d);
    ASSERT_NE(regions, nullptr);
    frames(70);  // the chooser looks at the pings from its 60th frame
    look(regions, "regions", false, true);
}

TEST_P(MenuScreensTest, TheRoomBrowserAndTheRoomCreation) {
    testsupport::Device& d = addDevice();
    auto* hall = open(d, new FriendsScreenPhoton(d.connection.get()));
    ASSERT_TRUE(runUntil([&] { return hall->getState() == FS_STATE_ROOMS_SHOWN; }, 600));
    look(hall, "room-browser", false, true);
    tap(d, hall->getCreateButton());
    auto* create = deepest<CreateRoomScreenPhoton>(d);
    ASSERT_NE(create, nullptr);
    look(create, "room-creation", false, true);
}

TEST_P(MenuScreensTest, TheHotSeatSlots) {
    testsupport::Device& d = addDevice();
    auto* seats = open(d, new HotSeatDialog());
    look(seats, "hot-seat");
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuScreensTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const auto& info) { return std::string(languageName(info.param)); });

}  // namespace
}  // namespace screenstest
