// The direct way into an online quick battle: a random room of the battle
// type or a new one, and the match when the room is full or 10 s later.
#include "onlinescreens/QuickMatchDirect.h"
#include "tests/online/OnlineFixture.h"

using ExitGames::Common::JString;
using ExitGames::Common::Object;

namespace onlinetest {
namespace {

// The search of one device: its match screen joins the device's own screens.
class DeviceSearch : public QuickMatchDirect {
public:
    DeviceSearch(Device& device, int roomSize) : QuickMatchDirect(BATTLETYPE_CLASSIC, roomSize, device.connection.get()), mDevice(device) {}

protected:
    void showMatchScreen(GameScreen* screen) override {
        screen->initTopmostVortScreen();
        mDevice.screen = engine::RefPtr<GameScreen>(screen);
        getParent()->addChild(screen);
        closeScreen();
    }

private:
    Device& mDevice;
};

class QuickMatchTest : public OnlineTest {
protected:
    // Kept by the test: a search closes itself once its match screen is up.
    engine::RefPtr<DeviceSearch> search(Device& d, int roomSize) {
        auto* s = new DeviceSearch(d, roomSize);
        s->initTopmostVortScreen();
        scene->addChild(s);
        return engine::RefPtr<DeviceSearch>(s);
    }
};

TEST_F(QuickMatchTest, TheSecondDeviceJoinsTheFirstOnesRoomAndBothStartWhenItIsFull) {
    Device& a = addDevice();
    Device& b = addDevice();
    engine::RefPtr<DeviceSearch> first = search(a, 2);
    ASSERT_TRUE(runUntil([&] { return a.inRoom(); }, 600));
    EXPECT_TRUE(a.connection->isThisDeviceMaster());  // none to join: it made the room
    frames(30);
    EXPECT_FALSE(first->isStarted());
    engine::RefPtr<DeviceSearch> second = search(b, 2);
    ASSERT_TRUE(runUntil([&] { return a.screen && b.screen; }, 600));
    EXPECT_EQ(a.connection->getLastRoomName(), b.connection->getLastRoomName());
    const ExitGames::Common::Object* bt =
        b.client()->getCurrentlyJoinedRoom().getCustomProperties().getValue(Object::single<JString>(L"bt"));
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(*bt->getValueAddress<int>(), BATTLETYPE_CLASSIC);
    ASSERT_TRUE(runUntil([&] { return allInState(GAMESTATE_RUNNING); }, 600));
    EXPECT_EQ(a.model()->getTimeOfMatchStart_SyncedTimeMS(), b.model()->getTimeOfMatchStart_SyncedTimeMS());
}

TEST_F(QuickMatchTest, AQuickBattleAloneStartsAfterTenSeconds) {
    Device& a = addDevice();
    engine::RefPtr<DeviceSearch> alone = search(a, 4);
    ASSERT_TRUE(runUntil([&] { return a.inRoom(); }, 600));
    frames(280);
    EXPECT_FALSE(alone->isStarted());
    ASSERT_TRUE(runUntil([&] { return a.screen != nullptr; }, 60));
    EXPECT_GT(alone->getSecondsInRoom(), QuickMatchDirect::START_AFTER_SECONDS);
}

}  // namespace
}  // namespace onlinetest
