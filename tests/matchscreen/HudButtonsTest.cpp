// The base HUD's buttons and feedback: the bomb and special-item gates, the
// gamepad's presses, zoom states, the taunt picker, pausing, kill messages
// with received names, the message column and the flashes.
#include "engine/Actions.h"
#include "tests/matchscreen/HudFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemOrders.h"
#include "wardrobe/ItemType.h"

using engine::Vec2;

namespace {

class HudButtonsTest : public hudtest::HudTest {
protected:
    // The order matters: the board is created from the model, the character is placed through the
    // board, and the HUD goes on the board last. The character is null if the model has no player
    // of ours.
    hudtest::TestHud* buildTraining() {
        makeModel();
        makeScreenAndBoard();
        me = spawnOurChar();
        return makeHud<hudtest::TestHud>();
    }
    // The button the character was last asked to press, taken: its next
    // step consumes it.
    int takePress() {
        // Read before the update, because the update consumes the pending press. The step has zero
        // length, so taking a press moves no match time. The result is 0 if nothing was pressed.
        const int pressed = me->getPendingButton();
        me->update_VORT_VERSION(0.f, false);
        return pressed;
    }
    // Sends a real touch through the driver, so the press passes from the screen to the HUD and on
    // to the button. Calling vortButtonPressed() directly skips that path and its pressable check.
    void tapButton(VortButton* button) {
        const Vec2 at = centreOfButton(button);
        driver.tap(at.x, at.y);
    }

    // Not owned: the board's map root keeps the character, so the pointer is good only until
    // dropMatch() closes the screen. buildTraining() sets it again.
    GameChar* me = nullptr;
};

TEST_F(HudButtonsTest, BombIsTakenWhileRunningFromAQuarterSecondOfMatchTime) {
    GameUI* hud = buildTraining();
    ASSERT_NE(me, nullptr);
    // Gives the player bombs, so that a refused press below can't be put down to an empty stock.
    me->getModelChar()->setItemCount(ITEM_BOMBAMOUNT, 5);

    // 0.0625 is exact in binary, so two frames add up to exactly 0.125 and four to exactly 0.25.
    // That lets the test hit the limit itself, which frames of 1/30 s would miss by rounding.
    run(0.125, 0.0625f);
    ASSERT_FLOAT_EQ(hud->getHudClock(), 0.125f);
    hud->vortButtonPressed(GameUI::BUTTON_BOMB);
    EXPECT_EQ(takePress(), 0) << "too early";

    run(0.125, 0.0625f);
    ASSERT_FLOAT_EQ(hud->getHudClock(), 0.25f);
    tapButton(hud->getBombButton());
    EXPECT_EQ(takePress(), GameUI::BUTTON_BOMB) << "exactly 0.25 s, through a tap on the button";

    // A dialog over a match the screen paused blocks the button itself.
    answers.paused = true;
    screen->addChildScreen(new hudtest::Dialog());
    // A frame of zero length, so the HUD clock stays at 0.25.
    driver.step(1, 0.f);
    // The dialog alone does not block the button: it stays open for the next check, where only the
    // paused answer changes and the button is usable again.
    EXPECT_FALSE(hud->vortButtonPressable(GameUI::BUTTON_BOMB));
    answers.paused = false;
    EXPECT_TRUE(hud->vortButtonPressable(GameUI::BUTTON_BOMB)) << "an online pause dialog leaves the HUD usable";
    answers.screen = nullptr;
    EXPECT_FALSE(hud->vortButtonPressable(GameUI::BUTTON_BOMB)) << "no match screen";
    // Put back so that the last check fails for the match state alone and not for a missing
    // screen.
    answers.screen = screen;

    model->setGameState(GAMESTATE_PAUSED);
    driver.step(1, 0.f);
    hud->vortButtonPressed(GameUI::BUTTON_BOMB);
    EXPECT_EQ(takePress(), 0) << "outside Running";
}

TEST_F(HudButtonsTest, HeldGamepadBombButtonDropsOncePerPress) {
    GameUI* hud = buildTraining();
    run(0.5);
    // Past the limit of 0.25 s, so a missing press can only come from the handling of the held
    // key.
    ASSERT_GE(hud->getHudClock(), GameUI::BUTTON_ACCEPT_TIME);
    int presses = 0;
    // Takes the press in the frame that made it; one left pending could be mistaken for a new
    // press in a later frame.
    auto frame = [&] {
        driver.step();
        if (takePress() == GameUI::BUTTON_BOMB) ++presses;
    };
    keyDown(MogaKeyCode::BUTTON_A);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(presses, 1);
    keyUp(MogaKeyCode::BUTTON_A);
    // Gives the HUD a frame in which no bomb key is down, which ends the first press.
    frame();
    keyDown(MogaKeyCode::BUTTON_R1);  // any bomb key, pressed again
    frame();
    keyDown(MogaKeyCode::BUTTON_A);  // a second key while the first is held
    frame();
    // One press from A and one from R1. The second A comes while R1 is still down, so it counts as
    // part of the same hold.
    EXPECT_EQ(presses, 2);
}

TEST_F(HudButtonsTest, SpecialItemButtonFollowsTheHeldItemAndPressesItsCode) {
    GameUI* hud = buildTraining();
    ModelCharacter* record = me->getModelChar();
    run(0.1);
    record->setItemCount(ITEM_SPECIAL_THROW, 1);
    // The HUD picks up the held item from the record during its frame, so the button exists only
    // after this step.
    driver.step();
    ASSERT_NE(hud->getSpecialItemButton(), nullptr);
    EXPECT_EQ(hud->getSpecialItem(), ITEM_SPECIAL_THROW);
    hud->vortButtonPressed(GameUI::BUTTON_SPECIAL_ITEM);
    EXPECT_EQ(takePress(), 0) << "before 0.25 s";
    // Brings the HUD clock past 0.25 s; the presses in the table below would otherwise be refused
    // like the one above.
    run(0.3);

    struct Case {
        int item, code;
    };
    // The codes sent to the character run from 32 to 37 and are separate from the item numbers. A
    // key is no special item, so its press sends nothing.
    const Case cases[] = {{ITEM_SPECIAL_TNT, 32},      {ITEM_SPECIAL_STUN, 33},     {ITEM_SPECIAL_SMOKE, 34},
                          {ITEM_SPECIAL_THROW, 35},    {ITEM_SPECIAL_SLOWBOMB, 36}, {ITEM_SPECIAL_FLYINGTNT, 37},
                          {ITEM_KEY, 0}};
    for (const Case& c : cases) {
        // Sets the item on the HUD directly while the record still holds only the throw item, so
        // the code must come from what the HUD shows.
        hud->showSpecialItemButton(c.item);
        hud->vortButtonPressed(GameUI::BUTTON_SPECIAL_ITEM);
        EXPECT_EQ(takePress(), c.code) << c.item;
    }

    // Without the item the button goes, and presses (also the gamepad's X)
    // do nothing.
    record->setItemCount(ITEM_SPECIAL_THROW, 0);
    driver.step();
    EXPECT_EQ(hud->getSpecialItemButton(), nullptr);
    keyDown(MogaKeyCode::BUTTON_X);
    driver.step();
    EXPECT_EQ(takePress(), 0);
    // Released here and followed by a frame, so that the next X is a new press and not the old one
    // still held.
    keyUp(MogaKeyCode::BUTTON_X);
    // With it, the gamepad's X uses it.
    record->setItemCount(ITEM_SPECIAL_SMOKE, 2);
    driver.step();
    keyDown(MogaKeyCode::BUTTON_X);
    driver.step();
    EXPECT_EQ(takePress(), 34);
}

TEST_F(HudButtonsTest, KickBombIconFollowsTheKickBombItem) {
    GameUI* hud = buildTraining();
    ModelCharacter* record = me->getModelChar();
    hud->showOrDismissKickBombIcon();
    EXPECT_EQ(hud->getKickBombIcon(), nullptr);
    record->setItemCount(ITEM_KICKBOMB, 1);
    hud->showOrDismissKickBombIcon();
    // Keeps the icon alive after the HUD lets go of it, so that its parent can still be read at
    // the end.
    engine::RefPtr<engine::Sprite> icon = hud->getKickBombIcon();
    ASSERT_NE(icon, nullptr);
    hud->showOrDismissKickBombIcon();
    EXPECT_EQ(hud->getKickBombIcon(), icon.get()) << "one icon";
    record->setItemCount(ITEM_KICKBOMB, 0);
    hud->showOrDismissKickBombIcon();
    EXPECT_EQ(hud->getKickBombIcon(), nullptr);
    EXPECT_EQ(icon->getParent(), nullptr);
}

TEST_F(HudButtonsTest, CreateGivesTheSinglePlayerHudOnlyForLevels) {
    struct Case {
        int gameType;
        bool singlePlayer;
    };
    for (const Case c : {Case{GAMETYPE_TRAINING, false}, Case{GAMETYPE_CAMPAIGN, true}, Case{GAMETYPE_CHALLENGE, true},
                         Case{GAMETYPE_QUEST, true}}) {
        // Closes the previous row's screen and board before its model is replaced, since both work
        // on that model.
        dropMatch();
        makeModel(c.gameType, c.gameType == GAMETYPE_CHALLENGE ? 20000 : 1);
        makeScreenAndBoard();
        GameUI* hud = GameUI::create(board);
        ASSERT_NE(hud, nullptr);
        // Both casts are checked, so a HUD that was neither kind, or the wrong one, would fail.
        EXPECT_EQ(dynamic_cast<GameUISingleplay*>(hud) != nullptr, c.singlePlayer) << c.gameType;
        EXPECT_EQ(dynamic_cast<GameUIMultiplayer*>(hud) != nullptr, !c.singlePlayer) << c.gameType;
    }
    EXPECT_EQ(GameUI::create(nullptr), nullptr);
}

TEST_F(HudButtonsTest, ZoomCyclesThroughTwoOrThreeStates) {
    struct Case {
        const char* name;
        int gameType, questType;
        // The state after each press, starting with the first press, not the state the HUD is
        // built with.
        std::vector<int> states;
    };
    // Training skips state 1 and flips between 2 and 0, while the medieval quest goes round 1, 2,
    // 0.
    const Case cases[] = {
        {"training", GAMETYPE_TRAINING, 0, {2, 0, 2, 0}},
        {"medieval quest", GAMETYPE_QUEST, 2, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropMatch();
        makeModel(c.gameType, 1, c.questType);
        makeScreenAndBoard();
        // The cast gives both branches the common type GameUI*, which the conditional needs.
        GameUI* hud = c.gameType == GAMETYPE_QUEST ? static_cast<GameUI*>(makeHud<hudtest::TestSingleplayHud>())
                                                   : makeHud<hudtest::TestHud>();
        std::vector<int> seen;
        for (size_t i = 0; i < c.states.size(); ++i) {
            hud->vortButtonPressed(GameUI::BUTTON_ZOOM);
            seen.push_back(hud->getZoomState());
        }
        EXPECT_EQ(seen, c.states);
        // The state before the last press is the last but one in the list: 2 for training, 0 for
        // the quest.
        EXPECT_EQ(hud->getPreviousZoomState(), c.states[c.states.size() - 2]);
    }
}

TEST_F(HudButtonsTest, TauntPickerLaysOutTheUnlockedGreetingsAndClosesOnOtherButtons) {
    const int amount = ITEM_ORDERS::getAmountOfVisibleItems(ITEMTYPE_GREETINGS);
    // The largest row unlocks 31 greetings, so the catalogue must show at least that many.
    ASSERT_GE(amount, 31);
    // Goes over every visible position and locks the ones from n on as well, because the profile,
    // and with it the locks of the previous row, lasts for the whole test.
    auto unlockFirst = [&](int n) {
        for (int p = 0; p < amount; ++p)
            GREETINGS::setGreetingLocked(ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_GREETINGS, p), p >= n, false);
    };
    // Columns and button width are fractions of the panel's width.
    struct Case {
        int unlocked;
        std::vector<float> columns;
        float buttonWidth;
    };
    // 8 and 9 stand on either side of the change from two columns to three. At 31 there are six
    // columns, and the buttons shrink from 0.29 to 0.125 to fit.
    const Case cases[] = {
        {8, {0.28f, 0.72f}, 0.29f},
        {9, {0.2f, 0.5f, 0.8f}, 0.29f},
        {31, {0.12f, 0.27f, 0.42f, 0.57f, 0.72f, 0.87f}, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        dropMatch();
        // Must come before the HUD is built, as the picker's buttons are there as soon as it is.
        unlockFirst(c.unlocked);
        GameUI* hud = buildTraining();
        engine::Node* panel = hud->getTauntPicker();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
        const auto& buttons = hud->getTauntPickerButtons();
        ASSERT_EQ(buttons.size(), static_cast<size_t>(c.unlocked));
        const float w = panel->getContentSize().width;
        std::vector<float> xs;
        // Gathers the distinct x positions in button order, so 8 buttons in two columns give two
        // entries. The tolerance keeps rounding from splitting a column. Comparing by index below
        // relies on the first row running from left to right.
        for (VortButton* b : buttons) {
            const float x = b->getPositionX() / w;
            if (std::none_of(xs.begin(), xs.end(), [x](float seen) { return std::fabs(seen - x) < 1e-3f; }))
                xs.push_back(x);
        }
        ASSERT_EQ(xs.size(), c.columns.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.columns[i], 1e-3f);
        // The width as drawn: the content size times the button's scale.
        const float bw = buttons[0]->getContentSize().width * buttons[0]->getScaleX() / w;
        EXPECT_NEAR(bw, c.buttonWidth, 1e-3f);

        hud->vortButtonPressed(GameUI::BUTTON_TAUNT);
        EXPECT_TRUE(hud->isTauntDialogVisible());
        hud->vortButtonPressed(GameUI::BUTTON_BOMB);
        EXPECT_FALSE(hud->isTauntDialogVisible()) << "any other button closes it";
    }
}

TEST_F(HudButtonsTest, PauseButtonPausesAndGamepadStartIsDebounced) {
    hudtest::TestHud* hud = buildTraining();
    run(0.5);
    // Opened first, so that the check below shows the pause button closing the picker too.
    hud->vortButtonPressed(GameUI::BUTTON_TAUNT);
    hud->vortButtonPressed(GameUI::BUTTON_PAUSE);
    EXPECT_EQ(screen->pauses, 1);
    EXPECT_FALSE(hud->isTauntDialogVisible());

    keyDown(MogaKeyCode::BUTTON_START);
    driver.step(4);
    EXPECT_EQ(screen->pauses, 2) << "held Start pauses once";
    keyUp(MogaKeyCode::BUTTON_START);
    // Only two frames pass after the release, so the next Start still falls in the guarded time
    // and is ignored.
    driver.step(2);
    keyDown(MogaKeyCode::BUTTON_START);
    driver.step();
    EXPECT_EQ(screen->pauses, 2) << "pressed again within the three frames after the release";
    keyUp(MogaKeyCode::BUTTON_START);
    // Three frames after this release are enough, and the following Start pauses again.
    driver.step(3);
    keyDown(MogaKeyCode::BUTTON_START);
    driver.step();
    EXPECT_EQ(screen->pauses, 3);
    keyUp(MogaKeyCode::BUTTON_START);

    // Y opens the taunt picker when there is no zoom button.
    keyDown(MogaKeyCode::BUTTON_Y);
    driver.step();
    EXPECT_TRUE(hud->isTauntDialogVisible());
}

TEST_F(HudButtonsTest, KillMessagesNameThePlayersWithReceivedNamesCut) {
    GameUI* hud = buildTraining();
    // The wording depends on which id is ours: the rows with player 1 say "you", except the one
    // where we blow ourselves up, which uses our own name.
    ASSERT_EQ(model->getPlayerNo(), 1);
    model->getMpDataPlayerId(1)->mName = "Me";
    // The line feed and the control character must not reach the label, so the message says just
    // "Bob".
    model->getMpDataPlayerId(2)->mName = "Bob\n\x07";
    // A name that looks like a placeholder has to come out as it is, without another name being
    // put in its place.
    model->getMpDataPlayerId(3)->mName = "%s2";
    model->getMpDataPlayerId(4)->mName = std::string(40, 'x');
    struct Case {
        // A killer of -1 stands for a monster and 0 for a player who left; other values in the
        // table are player ids.
        int victim, killer;
        std::string text;
    };
    const Case cases[] = {
        {2, -1, "A monster got you!"},
        {2, 0, "Bob left the match."},
        {1, 1, "Me blew themselves up!"},
        {1, 2, "You were blown up by Bob!"},
        {2, 1, "You blew up Bob!"},
        {2, 2, "Bob blew themselves up!"},
        {2, 3, "%s2 blew up Bob!"},
        {4, 2, "Bob blew up " + std::string(GameUI::MAX_SHOWN_NAME_BYTES, 'x') + "!"},
    };
    for (const Case& c : cases) {
        hud->showKillMessage(c.victim, c.killer);
        ASSERT_NE(hud->getMessageLabel(0), nullptr);
        EXPECT_EQ(hud->getMessageLabel(0)->getString(), c.text) << c.victim << " by " << c.killer;
    }
    // The losers of a decided match die without a kill message.
    const std::string last = hud->getMessageLabel(0)->getString();
    // The label must keep the text of the last row, which shows that no newer message took its
    // place.
    hud->showKillMessage(2, KILLER_MATCH_END);
    EXPECT_EQ(hud->getMessageLabel(0)->getString(), last);
}

// Needs no fixture, as the function is static and works on the string alone.
TEST(HudNames, ReceivedNamesAreCleanedAndCutAtACharacterBoundary) {
    struct Case {
        std::string received, shown;
    };
    const std::string han = "\xE4\xB8\xAD";  // one three-byte character
    std::string elevenHan, tenHan;
    // Eleven characters are 33 bytes, over the limit of 30; ten are exactly 30 and fit whole.
    for (int i = 0; i < 11; ++i) elevenHan += han;
    for (int i = 0; i < 10; ++i) tenHan += han;
    // In the third row "a" and nine characters take 1 + 27 = 28 bytes. A tenth would reach 31, so
    // the cut falls at 28 and not inside the character. In the last row the invalid byte becomes
    // the replacement character, while the control character and the tab are dropped.
    const Case cases[] = {
        {"Anna", "Anna"},
        {std::string(31, 'a'), std::string(30, 'a')},
        {"a" + elevenHan, "a" + std::string(tenHan.begin(), tenHan.end() - 3)},
        {elevenHan, tenHan},
        {"bad\xFF\x01tab\tend", "bad\xEF\xBF\xBDtabend"},
    };
    for (const Case& c : cases) {
        const std::string shown = GameUI::capReceivedName(c.received);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), GameUI::MAX_SHOWN_NAME_BYTES);
    }
}

TEST_F(HudButtonsTest, MessagesStackDownwardsAndLeaveAfterFiveAndAHalfSeconds) {
    GameUI* hud = buildTraining();
    hud->showMessage("first", false);
    run(1.0);
    hud->showMessage("second", true);
    driver.step();
    ASSERT_EQ(hud->getAmountOfMessagesVisible(), 2);
    // Index 0 is the newest message, and older ones move up an index as new ones come.
    engine::Label* second = hud->getMessageLabel(0);
    // Held by a reference, so that its parent can be checked after the HUD has removed it.
    engine::RefPtr<engine::Label> first = hud->getMessageLabel(1);
    EXPECT_EQ(first->getString(), "first");
    EXPECT_NEAR(second->getPositionY(), 0.04f * H, 1e-3);
    // The older message lies below the newer: 0.04 * 720 = 28.8 for the second, and 36 less, -7.2,
    // for the first.
    EXPECT_NEAR(second->getPositionY() - first->getPositionY(), 0.05f * H, 1e-3);
    // The first message is now about 5.4 s old, just under its limit; the 0.2 s that follow take
    // it past 5.5.
    run(4.4);
    EXPECT_EQ(hud->getAmountOfMessagesVisible(), 2);
    run(0.2);
    EXPECT_EQ(hud->getAmountOfMessagesVisible(), 1) << "the first left 5.5 s after it came";
    EXPECT_EQ(first->getParent(), nullptr);
    // The second came a second after the first, so it leaves at about 6.5 s, and by now some 6.6 s
    // have passed.
    run(1.0);
    EXPECT_EQ(hud->getAmountOfMessagesVisible(), 0);
}

TEST_F(HudButtonsTest, CurseFlashesRedForAboutOneAndAThirdSecondsAndPopsTheBanner) {
    GameUI* hud = buildTraining();
    hud->showCurseEffect();
    run(0.6);
    EXPECT_TRUE(hud->getRedVignette()->isVisible());
    EXPECT_FALSE(hud->getCursedBanner()->isVisible()) << "the banner pops for 0.5 s";
    // The checks at 1.3 s and 1.4 s close in on the end of the flash from both sides.
    run(0.7);
    EXPECT_TRUE(hud->getRedVignette()->isVisible());
    run(0.1);
    EXPECT_FALSE(hud->getRedVignette()->isVisible());
    EXPECT_EQ(hud->getRedVignette()->getOpacity(), 0);
}

TEST_F(HudButtonsTest, HudClockStopsAtNinetySeconds) {
    GameUI* hud = buildTraining();
    // Frames of 0.1 s keep this long run to about 950 steps.
    run(95.0, 0.1f);
    EXPECT_FLOAT_EQ(hud->getHudClock(), GameUI::HUD_CLOCK_CAP);
    // The match itself runs on past the cap, so only the HUD's own clock has stopped.
    EXPECT_GT(model->getTimeElapsed(), 94.f);
}

}  // namespace
