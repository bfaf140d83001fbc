// The region chooser: the ping texts and colours, the stored choice and
// its restoring at the next start, the mode menu's region button, and a
// chosen region that the next connection goes to.
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "menus/MainMenu.h"
#include "onlinescreens/ChooseRegionDialog.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "onlinescreens/SelectGameDialog.h"
#include "tests/onlinescreens/ScreensFixture.h"

using ExitGames::Common::JString;

namespace onlinetest {
namespace {

class RegionChooserTest : public ScreensTest {
protected:
    // A device of the global edition (a new connection switches the China
    // edition on).
    Device& globalDevice() {
        Device& d = addDevice();
        VortPhotonImpl::setIsChinaVersion(false);
        return d;
    }
    // A cloud whose regions answer after these delays.
    void useRegionLatencies(int eu, int usw, int asia, int sa) {
        realtime::CloudOptions options;
        options.regionLatencyMs = {{"eu", eu}, {"usw", usw}, {"asia", asia}, {"sa", sa}, {"cn", 30}};
        realtime::InProcessNetwork::resetInstance(options);
        net().useManualClock(CLOCK_START_MS + static_cast<uint32_t>(driver.now() * 1000.0));
    }
    static std::string stored() {
        return engine::UserDefault::getInstance()->getStringForKey(ChooseRegionDialog::REGION_SAVENAME, "");
    }
    static void store(const std::string& code) {
        engine::UserDefault::getInstance()->setStringForKey(ChooseRegionDialog::REGION_SAVENAME, code);
    }
};

TEST_F(RegionChooserTest, PingTextsAndColoursFollowTheMeasurement) {
    struct Case {
        int ping;
        bool pinging;
        const char* text;
        engine::Color3B colour;
    };
    const engine::Color3B red(255, 0, 0);
    const Case cases[] = {
        {9999, true, "Ping: ", engine::Color3B(115, 230, 255)},
        {9999, false, "Ping: 9999", red},
        {10000, false, "Ping: -", red},
        {10000, true, "Ping: -", red},
        {40, true, "Ping: 40", engine::Color3B(0, 255, 0)},
        {99, false, "Ping: 99", engine::Color3B(0, 255, 0)},
        {100, false, "Ping: 100", engine::Color3B(170, 255, 0)},
        {149, false, "Ping: 149", engine::Color3B(170, 255, 0)},
        {199, false, "Ping: 199", engine::Color3B(255, 255, 0)},
        {249, false, "Ping: 249", engine::Color3B(255, 200, 0)},
        {299, false, "Ping: 299", engine::Color3B(255, 120, 0)},
        {300, false, "Ping: 300", red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ping) + (c.pinging ? " pinging" : ""));
        EXPECT_EQ(ChooseRegionDialog::getPingText(c.ping, c.pinging), c.text);
        EXPECT_EQ(ChooseRegionDialog::getPingColor(c.ping, c.pinging), c.colour);
    }
}

TEST_F(RegionChooserTest, TheTablesTheStoredChoiceAndTheChinaText) {
    EXPECT_EQ(getRegionIndex("eu"), 1);
    EXPECT_EQ(getRegionIndex("asia"), 4);
    EXPECT_EQ(getRegionIndex("cn"), 0);
    EXPECT_FALSE(isValidRegion(""));
    EXPECT_EQ(getUINameForRegion("usw"), Localization::getStr("northamerica"));
    EXPECT_EQ(getUINameForRegion("xx"), "");

    Device& d = globalDevice();
    store("e");  // one character: no choice
    EXPECT_EQ(ChooseRegionDialog::getCurrentlyPreselectedRegionOrEmpty(), "");
    store("usw");
    ChooseRegionDialog::initRegionHandling(d.connection.get());
    EXPECT_EQ(VortPhotonImpl::getPreselectedRegion(), "usw");
    EXPECT_EQ(ChooseRegionDialog::getCurrentRegionStringForUI(true, d.connection.get()), "North\nAmerica");
    EXPECT_EQ(ChooseRegionDialog::getCurrentRegionStringForUI(false, d.connection.get()), "North America");
    ChooseRegionDialog::setPreselectedRegion("", d.connection.get());  // ignored
    EXPECT_EQ(stored(), "usw");

    VortPhotonImpl::setIsChinaVersion(true);
    EXPECT_EQ(ChooseRegionDialog::getCurrentRegionStringForUI(false, d.connection.get()), "中国");
    auto* menu = open(d, new SelectGameDialog(d.connection.get()));
    frame();
    tap(d, menu->getRegionButton());
    EXPECT_EQ(menu->getChildScreen(), nullptr);  // no chooser in the China edition
}

TEST_F(RegionChooserTest, AChosenRegionIsStoredReconnectsShowsOnTheMenuAndIsRestoredAtTheNextStart) {
    useRegionLatencies(40, 120, 260, 180);
    Device& d = globalDevice();
    // The mode menu starts the measurement: no choice was ever made.
    auto* menu = open(d, new SelectGameDialog(d.connection.get()));
    EXPECT_TRUE(d.connection->isPingsRequested() || d.client()->getPingState() == 1);
    ASSERT_TRUE(runUntil([&] { return d.connection->isPingsReceivedAtLeastOnce(); }, 900));
    tap(d, menu->getRegionButton());
    auto* chooser = deepest<ChooseRegionDialog>(d);
    ASSERT_NE(chooser, nullptr);
    frames(70);  // the dialog looks at the pings from its 60th frame
    ASSERT_EQ(chooser->getRegionButtons().size(), 4u);
    EXPECT_FALSE(chooser->isShowingPingIndicator());
    // The best region is highlighted; the pings show in their colours.
    EXPECT_TRUE(chooser->getRegionButtons()[0]->getToggleState());
    EXPECT_EQ(chooser->getPingLabel(1)->getColor(), engine::Color3B(0, 255, 0));
    const int asiaPing = d.client()->getPingToRegionQUILLMOOR(JString(L"asia"));
    EXPECT_GT(asiaPing, 299);
    EXPECT_EQ(text(chooser->getPingLabel(4)), "Ping: " + std::to_string(asiaPing));
    EXPECT_EQ(chooser->getPingLabel(4)->getColor(), engine::Color3B(255, 0, 0));

    engine::LogCapture log;
    store("eu");
    tap(d, chooser->getRegionButtons()[0]);  // the stored one: no disconnect
    EXPECT_FALSE(log.contains("ChooseRegionDialog::setPreselectedRegion"));
    tap(d, chooser->getRegionButtons()[3]);
    EXPECT_EQ(log.count("ChooseRegionDialog::setPreselectedRegion: asia"), 1u);
    EXPECT_EQ(stored(), "asia");
    EXPECT_TRUE(chooser->getRegionButtons()[3]->getToggleState());
    EXPECT_FALSE(chooser->getRegionButtons()[0]->getToggleState());
    ASSERT_TRUE(runUntil([&] { return d.client()->getState() == ExitGames::LoadBalancing::PeerStates::Disconnected; },
                         300));

    driver.backKey();
    // The chooser shrinks into the region button, then the button's text changes.
    ASSERT_TRUE(runUntil([&] { return menu->getRegionText() == Localization::getStr("asia"); }, 60));
    EXPECT_EQ(deepest<SelectGameDialog>(d), menu);
    EXPECT_EQ(menu->getRegionText(), Localization::getStr("asia"));

    // The next connection goes to the chosen region.
    menu->addChildScreen(new SearchingQuickGameDialogPhoton(0, BATTLETYPE_CLASSIC, d.connection.get()));
    ASSERT_TRUE(runUntil([&] { return d.inRoom(); }, 900));
    EXPECT_EQ(d.client()->getConnectedRegion(), JString(L"asia"));

    // A restart: the stored choice is read back on the main menu's first frame.
    engine::UserDefault::destroyInstance();
    VortPhotonImpl::setPreselectedRegion("");
    Device& later = globalDevice();
    open(later, new MainMenu());
    frames(2);
    EXPECT_EQ(VortPhotonImpl::getPreselectedRegion(), "asia");
}

TEST_F(RegionChooserTest, GoodPingsChooseTheBestRegionAndRetryWhilePingingChangesNothing) {
    useRegionLatencies(150, 60, 260, 180);
    Device& d = globalDevice();
    ASSERT_TRUE(d.connection->initPingQueryRegions());
    auto* chooser = open(d, new ChooseRegionDialog(d.connection.get()));
    frame();
    // Retry while the pings are measured changes nothing.
    ASSERT_TRUE(runUntil([&] { return d.client()->getPingState() == 1; }, 60));
    const int rounds = d.connection->getAmountOfPingRounds();
    const VortButton* before = chooser->getRegionButtons().front();
    chooser->vortButtonPressed_OverrideThis(ChooseRegionDialog::BUTTON_RETRY);
    EXPECT_EQ(chooser->getRegionButtons().front(), before);
    EXPECT_EQ(d.connection->getAmountOfPingRounds(), rounds);
    EXPECT_TRUE(chooser->isShowingPingIndicator());
    ASSERT_TRUE(runUntil([&] { return d.connection->isPingsReceivedAtLeastOnce(); }, 900));
    ASSERT_EQ(d.client()->getPingState(), 3);
    // No choice stored and good pings: the mode menu stores the best one.
    EXPECT_EQ(stored(), "");
    ChooseRegionDialog::initRegionHandling(d.connection.get());
    EXPECT_EQ(stored(), "usw");
}

}  // namespace
}  // namespace onlinetest
