// The online HUD: the round clock and its hurry-up, the player panels and
// their layout, connection quality, the room master's star, received names,
// observers, leavers and graves.
#include "engine/Log.h"
#include "match/MultiPlayerData.h"
#include "tests/matchscreen/HudFixture.h"
#include "wardrobe/Catalogue.h"

using engine::Vec2;

namespace {

class HudOnlineTest : public hudtest::HudTest {
protected:
    hudtest::TestHud* buildTraining() {
        makeModel();
        makeScreenAndBoard();
        return makeHud<hudtest::TestHud>();
    }
    hudtest::TestHud* buildOnline() {
        makeOnlineModel();
        makeScreenAndBoard();
        return makeHud<hudtest::TestHud>();
    }
    // One frame of an online match: the synced clock moves on by dt.
    void onlineFrame(int ms = 33) {
        controller.now += ms;
        driver.step();
    }
    int hurryLabels(GameUI* hud) const {
        int n = 0;
        for (engine::Node* child : hud->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->getString() == "Hurry up!") ++n;
        return n;
    }
    static int shownConnection(const GameUIMultiplayer::PlayerUI* ui) {
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (ui->connection[i] && ui->connection[i]->isVisible()) {
                EXPECT_EQ(shown, -1) << "one picture at a time";
                shown = i;
            }
        return shown;
    }
};

TEST(HudClockText, SecondsLeftAsMinutesAndSeconds) {
    struct Case {
        float left;
        const char* text;
    };
    const Case cases[] = {{-1.f, "0:00"}, {0.f, "0:00"},   {9.9f, "0:09"},  {10.f, "0:10"},  {30.5f, "0:30"},
                          {60.f, "1:00"}, {65.4f, "1:05"}, {70.f, "1:10"},  {89.99f, "1:29"}, {95.f, "1:30"}};
    for (const Case& c : cases) EXPECT_EQ(GameUIMultiplayer::clockText(c.left), c.text) << c.left;
}

TEST_F(HudOnlineTest, ClockCountsDownAndHurriesUpOnceAtThirtySecondsLeft) {
    GameUI* hud = buildTraining();
    run(20.0, 0.1f);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "1:09");
    // Within the same whole second the label is not written again.
    hud->getTimeLabel()->setString("x");
    run(0.3, 0.1f);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "x");

    run(38.6, 0.1f);  // 31.1 s left
    EXPECT_EQ(hud->getTimeLabel()->getString(), "0:31");
    EXPECT_FALSE(hud->isSpeedUpActive());
    run(0.2, 0.1f);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "0:30");
    EXPECT_TRUE(hud->isSpeedUpActive());
    EXPECT_EQ(hud->getTimeLabel()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(hurryLabels(hud), 1);
    run(0.5, 0.1f);
    EXPECT_EQ(hurryLabels(hud), 1) << "once";
    run(0.7, 0.1f);
    EXPECT_EQ(hurryLabels(hud), 0) << "gone after its second";
    run(5.0, 0.1f);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "0:24");
    EXPECT_EQ(hurryLabels(hud), 0);
}

TEST_F(HudOnlineTest, ObserversClockThrobsFromTheStartAndNeverHurries) {
    GameUI* hud = buildTraining();
    hud->setGameModeLabel("Watching");
    driver.step();
    EXPECT_EQ(hud->getTimeLabel()->getString(), "Watching  1:29");
    EXPECT_EQ(hud->getTimeLabel()->getColor(), engine::Color3B(255, 255, 0));
    run(61.0, 0.1f);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "Watching  0:28");
    EXPECT_FALSE(hud->isSpeedUpActive());
    EXPECT_EQ(hurryLabels(hud), 0);
}

TEST(HudPanelLayout, PanelsShareTheLeftEdgeByTheirNumber) {
    struct Case {
        int index, count;
        bool tall;
        int mapWidth;
        float x, y, boxHeight;
    };
    const Case cases[] = {
        {0, 2, false, 13, 0.07f, 0.90f, 0.15f}, {1, 2, false, 13, 0.07f, 0.73f, 0.15f},
        {0, 8, false, 13, 0.07f, 0.98f, 0.09f}, {1, 8, false, 13, 0.07f, 0.89f, 0.09f},
        {7, 8, false, 13, 0.07f, 0.35f, 0.09f}, {0, 8, true, 13, 0.03f, 0.98f, 0.12f},
        {0, 8, true, 21, 0.03f, 0.98f, 0.09f},  {0, 6, true, 21, 0.03f, 0.94f, 0.12f},
    };
    for (const Case& c : cases) {
        const auto p = GameUIMultiplayer::panelPlacementFor(c.index, c.count, c.tall, true, c.mapWidth);
        EXPECT_NEAR(p.position.x, c.x, 1e-5f) << c.index << " of " << c.count;
        EXPECT_NEAR(p.position.y, c.y, 1e-5f) << c.index << " of " << c.count;
        EXPECT_NEAR(p.box.width, 0.3f, 1e-5f);
        EXPECT_NEAR(p.box.height, c.boxHeight, 1e-5f) << c.index << " of " << c.count;
    }
}

TEST_F(HudOnlineTest, TrainingShowsOnePanelPerPlayerWithTheStarOnPlayerOne) {
    GameUI* raw = buildTraining();
    auto* hud = static_cast<GameUIMultiplayer*>(raw);
    driver.step();
    const int players = model->getNumberOfPlayers();
    ASSERT_EQ(hud->getPlayerUICount(), static_cast<size_t>(model->getMpData()->getActivePlayers().size()));
    ASSERT_GE(players, 2);
    const int n = static_cast<int>(hud->getPlayerUICount());
    for (const auto& player : model->getMpData()->getActivePlayers()) {
        const GameUIMultiplayer::PlayerUI* ui = hud->getPlayerUI(player->mPlayerId);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->masterStar != nullptr, player->mPlayerId == 1) << player->mPlayerId;
    }
    // The first panel sits where the layout puts panel 0 of n.
    const auto p0 = GameUIMultiplayer::panelPlacementFor(0, n, false, true, model->getMapWidth());
    const engine::Node* first = hud->getPlayerUI(model->getMpData()->getActivePlayers()[0]->mPlayerId)->panel.get();
    EXPECT_NEAR(first->getPositionY(), p0.position.y * H, 0.5f);
    EXPECT_NEAR(first->getPositionX(), p0.position.x * W, 0.5f);
}

// Panels are fitted and placed again only when what they are placed from
// changed; after each change the panel is where fitting and placing it
// afresh puts it: a HUD scaled or resized, a panel moved, scaled or resized
// from outside.
TEST_F(HudOnlineTest, PanelsArePlacedAgainWhenTheHudOrThePanelChanged) {
    auto* hud = static_cast<GameUIMultiplayer*>(buildTraining());
    driver.step();
    const int n = static_cast<int>(hud->getPlayerUICount());
    const int id = model->getMpData()->getActivePlayers()[0]->mPlayerId;
    engine::Node* panel = hud->getPlayerUI(id)->panel.get();
    auto expectPlacedAfresh = [&](const char* after) {
        driver.step();
        const auto p = GameUIMultiplayer::panelPlacementFor(0, n, false, true, model->getMapWidth());
        engine::RefPtr<engine::Node> probe = engine::Node::create();
        probe->setContentSize(panel->getContentSize());
        hud->addChild(probe.get());
        VUU::scaleNode(hud, probe.get(), p.box.width, p.box.height);
        VUU::calculatePosition(hud, probe.get(), p.position, LAYOUT_CENTER, LAYOUT_CENTER, false);
        probe->removeFromParent();
        EXPECT_EQ(panel->getScaleX(), probe->getScaleX()) << after;
        EXPECT_EQ(panel->getScaleY(), probe->getScaleY()) << after;
        EXPECT_EQ(panel->getPosition(), probe->getPosition()) << after;
    };
    expectPlacedAfresh("a quiet frame");
    const engine::Size size = hud->getContentSize();
    hud->setContentSize(engine::Size(size.width / 2.f, size.height * 0.8f));
    expectPlacedAfresh("the HUD resized");
    hud->setScale(0.5f, 0.25f);
    expectPlacedAfresh("the HUD scaled");
    panel->setPosition(engine::Vec2(3.f, 4.f));
    expectPlacedAfresh("the panel moved");
    panel->setScale(7.f);
    expectPlacedAfresh("the panel scaled");
    panel->setContentSize(engine::Size(300.f, 100.f));
    expectPlacedAfresh("the panel resized");
    hud->setScale(1.f);
    hud->setContentSize(size);
    expectPlacedAfresh("the HUD as it was");
}

TEST_F(HudOnlineTest, ConnectionPictureFollowsTheLatency) {
    hudtest::TestHud* hud = buildOnline();
    ModelCharacter* remote = model->getModelCharacterForPlayerIdOrNULL(2);
    ASSERT_NE(remote, nullptr);
    onlineFrame();
    ASSERT_GT(model->getTimeElapsed(), 1.f);
    struct Case {
        int travelMs, silentMs;
        int latency, picture;
    };
    const Case cases[] = {
        {100, 100, 100, 0}, {249, 0, 249, 0},   {100, 600, 250, 1}, {300, 400, 300, 1},
        {360, 600, 510, 2}, {600, 0, 600, 2},
    };
    for (const Case& c : cases) {
        remote->mLastPositionReceivedMs = controller.now + 33 - c.silentMs;
        remote->mLastPositionSentMs = remote->mLastPositionReceivedMs - c.travelMs;
        onlineFrame();
        EXPECT_EQ(hud->getShownLatency(2), c.latency) << c.travelMs << " / " << c.silentMs;
        EXPECT_EQ(shownConnection(hud->getPlayerUI(2)), c.picture) << c.travelMs << " / " << c.silentMs;
    }
    // Nothing received yet: poor, without arithmetic on the unset times.
    remote->mLastPositionReceivedMs = INT_MIN;
    remote->mLastPositionSentMs = INT_MIN;
    onlineFrame();
    EXPECT_EQ(shownConnection(hud->getPlayerUI(2)), 2);
    // Our own panel shows our ping.
    hud->ping = 260;
    onlineFrame();
    EXPECT_EQ(hud->getShownLatency(1), 260);
    EXPECT_EQ(shownConnection(hud->getPlayerUI(1)), 1);
}

TEST_F(HudOnlineTest, PanelsFollowTheRosterWithCutNamesStarsObserversAndGraves) {
    hudtest::TestHud* hud = buildOnline();
    model->getMpDataPlayerId(2)->mName = std::string(45, 'n') + "\x1b";
    hud->master = 2;
    onlineFrame();
    const GameUIMultiplayer::PlayerUI* other = hud->getPlayerUI(2);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->name, nullptr);
    EXPECT_EQ(other->name->getString(), std::string(GameUI::MAX_SHOWN_NAME_BYTES, 'n'));
    EXPECT_NE(other->masterStar, nullptr);
    EXPECT_EQ(hud->getPlayerUI(1)->masterStar, nullptr);

    // A new name arrives: the panel is rebuilt on the next frame.
    model->getMpDataPlayerId(2)->mName = "Cat";
    hud->newNameReceivedForPlayer(2, "Cat");
    onlineFrame();
    EXPECT_EQ(hud->getPlayerUI(2)->name->getString(), "Cat");
    hud->master = -1;
    onlineFrame();
    EXPECT_EQ(hud->getPlayerUI(2)->masterStar, nullptr) << "no master, no star";

    // A player whose data has not arrived is shown as an observer.
    model->getMpDataPlayerId(2)->mPlayerDataReceived = false;
    hud->resetPlayerIcon(2);
    onlineFrame();
    other = hud->getPlayerUI(2);
    EXPECT_TRUE(other->observerLook);
    ASSERT_NE(other->observerText, nullptr);
    EXPECT_EQ(other->observerText->getString(), "Watching");
    EXPECT_FALSE(other->name->isVisible());
    EXPECT_EQ(other->rank->getOpacity(), 0);

    // A death leaves a grave and a message.
    hud->playerDied(2, 1, true);
    EXPECT_TRUE(hud->getPlayerUI(2)->grave);
    EXPECT_EQ(hud->getMessageLabel(0)->getString(), "You blew up Cat!");

    // A player who left the list loses the panel.
    engine::LogCapture log;
    MpPlayer* leaver = model->getMpData()->findActivePlayer(2);
    engine::RefPtr<engine::Node> panel = hud->getPlayerUI(2)->panel.get();
    model->getMpData()->moveToDeparted(leaver);
    onlineFrame();
    EXPECT_EQ(hud->getPlayerUI(2), nullptr);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_TRUE(log.contains("removePlayerFromVector!!!"));
    EXPECT_EQ(hud->getPlayerUICount(), 1u);
}

// The panel's head: the board hangs a head, its hair and its hat by the
// head's point (0.5, 0.36); the icon lays hair and accessories over the head
// picture and puts the hat at (128, 155) of it. So every piece must share
// the head's canvas and that point must be the icon's hat point, or the hat
// floats above the head (and over the name of the panel above). Every head,
// hair and accessory of the catalogue is worn once, with hats of both sizes.
TEST_F(HudOnlineTest, TheIconWearsEveryPieceWhereTheBoardHangsIt) {
    hudtest::TestHud* hud = buildOnline();
    onlineFrame();
    std::vector<int> accessories[3];
    for (int id = 0; id < ACCESSORIES::getAmountOfAccessories(); ++id)
        accessories[ACCESSORIES::getAccessoryType(id)].push_back(id);
    const int hats[] = {5, 33, 34, 43};
    for (int head = 0; head < HEADS::getAmountOfHeads(); ++head) {
        CostumeIDs& look = model->getMpDataPlayerId(2)->mCostume;
        look.head = head;
        look.hair = head % HEADS::getAmountOfHairs();
        look.hat = hats[head % 4];
        for (int slot = 0; slot < 3; ++slot)
            look.accessory[slot] = accessories[slot][static_cast<size_t>(head) % accessories[slot].size()];
        SCOPED_TRACE("head " + std::to_string(head) + ", hair " + std::to_string(look.hair) + ", hat " +
                     std::to_string(look.hat));
        engine::RefPtr<engine::Node> icon(hud->createCharacterIcon(2));
        ASSERT_TRUE(icon);
        const engine::Size canvas = icon->getContentSize();
        if (canvas.width <= 1.f) continue;  // a head that shows nothing
        int hatsSeen = 0;
        for (const engine::Node* piece : icon->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(piece);
            ASSERT_NE(sprite, nullptr);
            const std::string picture = sprite->getTexture()->getPath();
            if (piece->getLocalZOrder() == 210) {
                ++hatsSeen;
                EXPECT_NEAR(piece->getPositionX(), canvas.width * 0.5f, 0.5f) << picture;
                EXPECT_NEAR(piece->getPositionY(), canvas.height * 0.36f, 0.5f) << picture;
                continue;
            }
            if (piece->getContentSize().width <= 1.f) continue;  // an empty slot
            const engine::Rect box = piece->getBoundingBox();
            EXPECT_NEAR(box.getMinX(), 0.f, 0.5f) << picture;
            EXPECT_NEAR(box.getMinY(), 0.f, 0.5f) << picture;
            EXPECT_NEAR(box.size.width, canvas.width, 0.5f) << picture;
            EXPECT_NEAR(box.size.height, canvas.height, 0.5f) << picture;
        }
        EXPECT_EQ(hatsSeen, 1);
    }
}

}  // namespace
