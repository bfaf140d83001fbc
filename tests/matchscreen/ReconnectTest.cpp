// The reconnecting overlay: joins of the old room by name every tenth frame
// while none is pending, a join that never arrives asked again, the close
// with the "Reconnected!" toast, the diagnostic line, and the back key.
#include <functional>

#include "engine/Label.h"
#include "engine/Log.h"
#include "matchscreen/PauseDialog.h"
#include "matchscreen/ReconnectingToGameDialog.h"
#include "menus/MainMenu.h"
#include "tests/matchscreen/ChatOnlineDoubles.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

bool hasLabel(const engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<const engine::Label*>(node); label && label->getString() == text) return true;
    for (const engine::Node* child : node->getChildren())
        if (hasLabel(child, text)) return true;
    return false;
}

class ReconnectTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        ReconnectingToGameDialog::resetFrameCounterForTests();
    }
};

TEST_F(ReconnectTest, JoinsTheOldRoomUntilItIsBackInItThenClosesWithAToast) {
    engine::LogCapture log;
    FakeConnection connection;
    FakeOnlineController controller(&connection);
    FakeClient& client = connection.client;
    auto* menu = new MainMenu("");
    VortScene::replaceTopmostVortScreen(menu, true);
    auto* dialog = new ReconnectingToGameDialog(&controller);
    menu->addChildScreen(dialog);

    // Refused requests are asked again on a later tenth frame.
    client.acceptJoins = false;
    driver.step(9);
    EXPECT_TRUE(client.joins.empty());
    driver.step();
    EXPECT_EQ(client.joins, std::vector<std::string>{"Bob's room"});
    EXPECT_FALSE(dialog->isJoinRequested());
    driver.step(10);
    EXPECT_EQ(client.joins.size(), 2u);

    // An accepted request is not repeated while it is pending...
    client.acceptJoins = true;
    driver.step(10);
    EXPECT_EQ(client.joins.size(), 3u);
    EXPECT_TRUE(dialog->isJoinRequested());
    EXPECT_TRUE(log.contains("ReconnectingToGameDialog DEBUG opJoinRoom=true"));
    driver.step(100);
    EXPECT_EQ(client.joins.size(), 3u);
    // ...and the diagnostic line tells the room name's length, not the name.
    EXPECT_TRUE(log.contains("isInRoom: 0, state: 7, cause: 3, roomName: (10 bytes)"));
    EXPECT_FALSE(log.contains("Bob's room"));

    // ...but a join that never arrives is asked for again.
    driver.step(ReconnectingToGameDialog::JOIN_TIMEOUT_FRAMES);
    EXPECT_EQ(client.joins.size(), 4u);

    client.inRoom = true;
    driver.step();
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_TRUE(hasLabel(menu, "Reconnected!"));
}

TEST_F(ReconnectTest, TheBackKeyPausesAnOfflineMatchUnderTheOverlay) {
    GameScreen* s = openTraining();
    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    driver.step();
    ASSERT_EQ(s->getChildScreen(), nullptr);
    auto* dialog = new ReconnectingToGameDialog(nullptr);
    s->addChildScreen(dialog);
    driver.step();

    driver.backKey();
    EXPECT_TRUE(s->isGamePausedByScreen());
    auto* pause = dynamic_cast<PauseDialog*>(dialog->getChildScreen());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getGameScreen(), s);
    // Without a client the overlay just waits.
    driver.step(30);
    EXPECT_EQ(s->getChildScreen(), dialog);
}

}  // namespace
}  // namespace matchscreentest
