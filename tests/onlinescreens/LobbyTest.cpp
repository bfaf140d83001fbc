// The between-rounds lobby of quick matches and rooms, on a model and a
// controller double: what the round pays, the countdown to the next round,
// the items for the next round, greetings, and how each player is drawn.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/SkeletonNode.h"
#include "framework/VortButton.h"
#include "menus/MainMenu.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "tests/onlinescreens/LobbyFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemOrders.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerCostume.h"

namespace onlinetest {
namespace {

// Gives an empty string for a null sprite or one without a texture, so a picture that was not
// drawn fails the path comparison instead of crashing the test.
std::string pictureOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

// Counts only trophies that exist and are visible. Null entries of the array are skipped, so a
// slot that made fewer sprites and one that made them all but hid some give the same count.
size_t visibleTrophies(const VisibleDataForPlayer& d) {
    return static_cast<size_t>(std::count_if(std::begin(d.trophies), std::end(d.trophies), [](engine::Sprite* s) {
        return s && s->isVisible();
    }));
}

// Follows slot, data and costume and gives null at the first missing link. The offline test relies
// on this to pass over slots without a figure; the greeting tests use the result directly and
// therefore need a drawn player in the slot.
engine::SkeletonNode* figureOf(PlayerSlotInDialog* slot) {
    return slot && slot->data && slot->data->costume ? slot->data->costume->getSkeleton() : nullptr;
}

// --- what the round pays --------------------------------------------------------------------------------

TEST_F(LobbyTest, TheRoundIsPaidAndReportedOnceAndTheShownCoinsCountUp) {
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 4);
    // Has to be set before the lobby opens: the profile is checked right after open(), with no
    // frame run in between, so the payment happens while the lobby is built and added to the
    // screen.
    model->setAmountOfMoneyCollectedDuringRound(30);
    PlayerData* profile = PlayerData::getInstance();
    const int before = profile->getCoins();
    auto* lobby = open<GameOverDialogNew>();
    EXPECT_EQ(profile->getCoins(), before + 30);
    // Kept as a reference to the live log, so the later size checks see the reports added by the
    // second and third lobby.
    const auto& rewards = OmbraReportingInterface::GetInstance()->rewardLogs();
    ASSERT_FALSE(rewards.empty());
    EXPECT_EQ(rewards.back().rewardType, "金币");
    EXPECT_EQ(rewards.back().rewardCount, 30);
    EXPECT_EQ(rewards.back().reqType, "其他模式/经典乱斗");
    ASSERT_FALSE(OmbraReportingInterface::GetInstance()->battleLogs().empty());
    EXPECT_EQ(OmbraReportingInterface::GetInstance()->battleLogs().back().type, 1);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 1);

    // The shown value climbs from 0 at 1 s to the round's 30 at 2.5 s.
    std::vector<int> shown;
    // 90 frames of 1/30 s are 3 s, which covers the whole climb. Entry i is read after i + 1
    // frames, so entry 26 belongs to 27/30 = 0.9 s and entry 75 to 76/30 = 2.53 s.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        shown.push_back(lobby->getRunningMoney());
    }
    EXPECT_EQ(shown[26], 0);              // 0.9 s
    EXPECT_GT(shown[52], 0);              // 1.77 s
    EXPECT_LT(shown[52], 30);
    EXPECT_EQ(shown[75], 30);             // 2.53 s
    // Equal neighbours pass, so the value may stand still between frames but must not drop.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

    // The lobby built again for the same round (after a reconnect) pays,
    // reports and counts nothing more.
    const size_t rewardReports = rewards.size();
    const size_t battleReports = OmbraReportingInterface::GetInstance()->battleLogs().size();
    // The model lets go of the lobby before it closes, so the next lobby opens on a model that
    // points to none. The fixture's own reference keeps the closed lobby object alive.
    model->setGameOverScreenNew(nullptr);
    lobby->closeScreen();
    frames(1);
    auto* again = open<GameOverDialogNew>();
    frames(1);
    // This is a new lobby object on the same model and profile, so whatever marks the round as
    // paid has to outlive the first lobby.
    EXPECT_EQ(again->getRoundCoins(), 0);
    EXPECT_EQ(profile->getCoins(), before + 30);
    EXPECT_EQ(rewards.size(), rewardReports);
    EXPECT_EQ(OmbraReportingInterface::GetInstance()->battleLogs().size(), battleReports);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 1);

    // The next round pays and counts again.
    model->resetGameModel();
    // State and coins are set after the reset, so they hold for the new round whatever the reset
    // clears.
    model->setGameState(GAMESTATE_FINISHED);
    model->setAmountOfMoneyCollectedDuringRound(12);
    model->setGameOverScreenNew(nullptr);
    again->closeScreen();
    frames(1);
    open<GameOverDialogNew>();
    // The 30 coins of the first round and the 12 of this one; the lobby in between added none.
    EXPECT_EQ(profile->getCoins(), before + 42);
    EXPECT_EQ(rewards.size(), rewardReports + 1);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 2);
}

// --- items for the next round ------------------------------------------------------------------------------

TEST_F(LobbyTest, InTheScoreboardLookTheItemButtonsExistButCannotBePressed) {
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 4);
    auto* lobby = open<GameOverDialogNew>();
    ASSERT_TRUE(lobby->isScoreboardLayout());
    const int coins = PlayerData::getInstance()->getCoins();
    for (int i = 0; i < 3; ++i) {
        VortButton* button = lobby->getItemButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
        // The tap goes to the place where the hidden button sits, through the same input path as a
        // finger, so the test covers more than the two flags above.
        tap(button);
    }
    EXPECT_EQ(PlayerData::getInstance()->getCoins(), coins);
    EXPECT_TRUE(controller->actions.empty());
}

// Each item is tried one coin short of its price and then with exactly the price, so both sides of
// the limit are checked. A friends' room is used because its lobby does not have the scoreboard
// look, in which the item buttons cannot be pressed.
TEST_F(LobbyTest, FiftyCoinsBuyAnItemThatIsMarkedSentAndReportedAndFortyNineDoNot) {
    struct Case {
        int item;
        const char* named;  // in the reports
    } cases[] = {{0, "炸弹+1"}, {1, "威力+1"}, {2, "速度+1"}};
    for (const Case& c : cases) {
        makeMatch(GAMETYPE_FRIENDS_ROOM, BATTLETYPE_CLASSIC, 4);
        auto* lobby = open<GameOverDialogNew>();
        ASSERT_FALSE(lobby->isScoreboardLayout());
        PlayerData* profile = PlayerData::getInstance();
        // modifyCoins takes a difference, not a new balance: adding 49 minus the present coins
        // leaves exactly 49, whatever the profile held before.
        profile->modifyCoins(49 - profile->getCoins(), true);
        VortButton* button = lobby->getItemButton(c.item);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        tap(button);
        EXPECT_EQ(profile->getCoins(), 49) << c.item;
        // The refused press is answered on the coin box: an action runs on it, while no coins go
        // and nothing is sent.
        EXPECT_GT(lobby->getCoinBox()->getNumberOfRunningActions(), 0u) << c.item;
        EXPECT_TRUE(controller->actions.empty()) << c.item;

        // 49 + 1 = 50 just covers the price, so the purchase has to leave 0.
        profile->modifyCoins(1, true);
        tap(button);
        EXPECT_EQ(profile->getCoins(), 0) << c.item;
        EXPECT_FALSE(button->isEnabled()) << c.item;
        // The order is flag, kind of action, value. Kind 1 is an item, so the third case expects
        // {true, 1, 2}; a greeting has kind 0, and leaving is sent with the flag false.
        EXPECT_EQ(controller->actions, (std::vector<LobbyController::Action>{{true, 1, c.item}})) << c.item;
        PlayerSlotInDialog* ours = lobby->getPlayerSlotForIdOrNULL(1);
        ASSERT_NE(ours, nullptr);
        // The double only records what is sent and returns no message, so the mark in our own slot
        // and the entry in the model come from the press itself.
        EXPECT_TRUE(ours->data->itemMarks[c.item]->isVisible()) << c.item;
        EXPECT_TRUE(model->isItemBoughtForPlayerInTournament(1, c.item)) << c.item;
        // Each report names the item bought.
        const auto* reports = OmbraReportingInterface::GetInstance();
        EXPECT_EQ(reports->costLogs().back().reqType, std::string("大厅/经典乱斗游戏内购买:") + c.named);
        EXPECT_EQ(reports->costLogs().back().rewardCount, 50);
        EXPECT_EQ(reports->rewardLogs().back().rewardType, std::string("游戏内:") + c.named);
        EXPECT_EQ(OmbraJniCall::GetInstance()->events().back(), std::string("大厅/购买道具:") + c.named);
        // A second press does nothing: the button is spent.
        tap(button);
        EXPECT_EQ(controller->actions.size(), 1u);
        // The next case's makeMatch replaces the model and controller, to which the lobby was
        // given raw pointers. The lobby is therefore detached and closed, and a frame is run,
        // before they go.
        model->setGameOverScreenNew(nullptr);
        lobby->closeScreen();
        frames(1);
    }
}

// --- the countdown ---------------------------------------------------------------------------------------------

TEST_F(LobbyTest, ANextStartFarAwayIsPulledInAndTheCountdownEndsWithTheRematchOnce) {
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
    controller->master = false;
    model->setGameState(GAMESTATE_FINISHED);
    // 30 s replaces the 15 s set by makeMatch. After one frame the lobby has moved the start in
    // the model itself to 8 s from now, so the label and the model agree.
    model->setNextMatchStartTime(controller->now + 30000);
    auto* lobby = open<GameOverDialogNew>();
    frames(1);
    EXPECT_EQ(model->getNextMatchStartTimeMS(), controller->now + 8000);
    EXPECT_FLOAT_EQ(lobby->getSecondsLeft(), 8.f);
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), "Next round in 8");

    // Holds the label texts in order, adding one only when it differs from the last, so a text
    // that came back later would be counted twice.
    std::vector<std::string> labels;
    for (int i = 0; i < 300 && !lobby->isClosing(); ++i) {
        // The clock is moved by hand, 100 ms for each frame, independent of the frame's own 1/30
        // s. The 8 s are used up after about 80 passes; the limit of 300 only keeps a lobby that
        // never closes from hanging the test.
        controller->now += 100;
        frames(1);
        // Read after the frame and before the loop looks at isClosing() again, so the text of the
        // frame in which the lobby starts to close is still collected.
        const std::string text = lobby->getCountdownLabel()->getString();
        if (labels.empty() || labels.back() != text) labels.push_back(text);
    }
    EXPECT_TRUE(lobby->isClosing());
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.back(), "Next round!");
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Next round!"), 1);
    // After the first 100 ms 7.9 s are left and the label says 7: the seconds are rounded down.
    EXPECT_EQ(labels.front(), "Next round in 7");
    // By the time it closes through the countdown, the lobby has also taken itself out of the
    // model; the test did not clear the pointer here.
    EXPECT_EQ(model->getGameOverDialogNew(), nullptr);
}

// The start is still 15 s away, so a client closing within two frames shows that having the next
// map ends the lobby without the countdown. The second half makes a new match, whose controller
// has the default answers again apart from the failure.
TEST_F(LobbyTest, AClientWithTheNextMapClosesAtOnceAndAFailedMatchHasNoCountdown) {
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
    controller->master = false;
    controller->nextMap = true;
    model->setGameState(GAMESTATE_FINISHED);
    auto* lobby = open<GameOverDialogNew>();
    frames(2);
    EXPECT_TRUE(lobby->isClosing());

    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
    // Set before the lobby opens, since the title, the absent countdown and the disabled rematch
    // are all checked before a frame has run.
    controller->failed = true;
    auto* failed = open<GameOverDialogNew>();
    EXPECT_EQ(failed->getTitleLabel()->getString(), Localization::getStr("matchfailednew"));
    EXPECT_EQ(failed->getCountdownLabel(), nullptr);
    EXPECT_TRUE(failed->isRematchDisabled());
    frames(30);
    EXPECT_FALSE(failed->isClosing());
    // Leaving: the others are told, the room is left, the menu comes.
    failed->keyBackClicked_OverrideThis();
    // The flag false tells the others that we leave; the message tests receive the same three
    // values as PLAYERACTION_LEFT.
    EXPECT_EQ(controller->actions, (std::vector<LobbyController::Action>{{false, 0, 0}}));
    EXPECT_EQ(controller->quits, 1);
    // The menu is looked for only after two frames, and through the scene's current topmost
    // screen, because leaving replaces the screen the fixture opened.
    frames(2);
    EXPECT_NE(dynamic_cast<MainMenu*>(VortScene::getLastCreatedOrCreateNew()->getTopmostVortScreen()), nullptr);
}

// Two wins are one short of the three that end a tournament. disableRematch() is called directly
// in place of a dropped connection: with one win it stops the pending rematch and hides the
// countdown, with two wins both stay.
TEST_F(LobbyTest, ALostConnectionStopsTheCountdownButNotForATournamentPlayerWithTwoWins) {
    for (int wins : {1, 2}) {
        makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 2);
        player(1)->mWinCount = wins;
        model->setGameState(GAMESTATE_FINISHED);
        model->setNextMatchStartTime(controller->now + 10000);
        // The argument false asks for a lobby between rounds, not the tournament's first one.
        auto* lobby = open<GameOverDialogTournament>(false);
        ASSERT_TRUE(lobby->isRematchPending()) << wins;
        lobby->disableRematch();
        EXPECT_EQ(lobby->isRematchPending(), wins > 1) << wins;
        EXPECT_EQ(lobby->getCountdownLabel()->isVisible(), wins > 1) << wins;
        model->setGameOverScreenNew(nullptr);
        lobby->closeScreen();
        frames(1);
    }
}

// --- greetings -------------------------------------------------------------------------------------------------

TEST_F(LobbyTest, TheGreetingsPanelHoldsTheOwnedGreetingsFilledUpWithBuyableOnes) {
    // With 3 owned greetings the panel is filled up to 12 with 9 buyable ones, in 3 columns; 20
    // owned ones need no filling and take 5 columns. Both make 4 rows.
    struct Case {
        int owned;
        size_t buttons;
        int columns;
    } cases[] = {{3, 12, 3}, {20, 20, 5}};
    for (const Case& c : cases) {
        wipeProfile();
        int unlocked = 0;
        // Goes through the greetings in catalogue order and sets the lock of each one: the first
        // c.owned are unlocked and the rest locked, so greetings a new profile may already own
        // cannot change the count.
        for (int pos = 0; pos < ITEM_ORDERS::getAmountOfVisibleItems(ITEMTYPE_GREETINGS); ++pos) {
            const int g = ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_GREETINGS, pos);
            const bool own = unlocked < c.owned;
            GREETINGS::setGreetingLocked(g, !own, false);
            if (own) ++unlocked;
        }
        makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
        auto* lobby = open<GameOverDialogNew>();
        const std::vector<int>& panel = lobby->getGreetingsOfPanel();
        EXPECT_EQ(panel.size(), c.buttons) << c.owned;
        EXPECT_EQ(lobby->getGreetingPanelColumns(), c.columns) << c.owned;
        const auto owned = std::count_if(panel.begin(), panel.end(), [](int g) { return !GREETINGS::isGreetingLocked(g); });
        EXPECT_EQ(owned, c.owned);
        for (int g : panel)
            if (GREETINGS::isGreetingLocked(g)) {
                // The filling may offer only what coins can buy, as a press on a locked greeting
                // buys it on the spot.
                EXPECT_TRUE(GREETINGS::canGreetingBeBoughtWithCoins(g)) << g;
            }
        model->setGameOverScreenNew(nullptr);
        lobby->closeScreen();
        frames(1);
    }
}

TEST_F(LobbyTest, OurGreetingIsShownAndSentOnceALockedOneIsBoughtFirstAndAnUnknownOneIsDropped) {
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
    auto* lobby = open<GameOverDialogNew>();
    const std::vector<int>& panel = lobby->getGreetingsOfPanel();
    auto locked = std::find_if(panel.begin(), panel.end(), [](int g) { return GREETINGS::isGreetingLocked(g); });
    // Stops the test before the iterator is used, should the panel hold no locked greeting.
    ASSERT_NE(locked, panel.end());
    const int greeting = *locked;
    const int price = GREETINGS::getPrice(greeting);
    PlayerData* profile = PlayerData::getInstance();

    // Closed panel: nothing happens.
    lobby->vortButtonPressed_OverrideThis(GameOverDialogNew::BUTTON_GREETING_FIRST + greeting);
    EXPECT_TRUE(controller->actions.empty());
    lobby->vortButtonPressed_OverrideThis(GameOverDialogNew::BUTTON_GREETINGS);
    frames(5);
    // The panel fades in over the frames after the press. The presses below are meant for an open
    // panel, so its opacity is checked first.
    ASSERT_GT(lobby->getGreetingsPanel()->getOpacity(), 200);

    // Too few coins: still locked, nothing sent.
    profile->modifyCoins(price - 1 - profile->getCoins(), true);
    // The button number is the first greeting's plus the greeting's own number, not its position
    // in the panel. With one coin less than the price the press must neither unlock nor send.
    lobby->vortButtonPressed_OverrideThis(GameOverDialogNew::BUTTON_GREETING_FIRST + greeting);
    EXPECT_TRUE(GREETINGS::isGreetingLocked(greeting));
    EXPECT_TRUE(controller->actions.empty());

    // The balance is now exactly the price. One press buys the greeting, shows it on our figure
    // and sends it, with no second press in between.
    profile->modifyCoins(1, true);
    lobby->vortButtonPressed_OverrideThis(GameOverDialogNew::BUTTON_GREETING_FIRST + greeting);
    EXPECT_FALSE(GREETINGS::isGreetingLocked(greeting));
    EXPECT_EQ(profile->getCoins(), 0);
    EXPECT_EQ(OmbraReportingInterface::GetInstance()->costLogs().back().reqType, "对战购买问候");
    EXPECT_EQ(controller->actions, (std::vector<LobbyController::Action>{{true, 0, greeting}}));
    EXPECT_NE(figureOf(lobby->getPlayerSlotForIdOrNULL(1))->getChildByTag(GameOverDialogBase::GREETING_TAG), nullptr);
    EXPECT_TRUE(lobby->isGreetingSent());
    EXPECT_FALSE(lobby->getGreetingsButton()->isVisible());

    // Once per lobby.
    lobby->vortButtonPressed_OverrideThis(GameOverDialogNew::BUTTON_GREETINGS);
    frames(5);
    // The handler is called directly, past the hidden greetings button, so the limit of one
    // greeting per lobby must hold in the handler and not only through what can be pressed.
    lobby->vortButtonPressed_OverrideThis(GameOverDialogNew::BUTTON_GREETING_FIRST + panel.front());
    EXPECT_EQ(controller->actions.size(), 1u);

    // Another player's greeting shows on its figure; one the catalogue does
    // not have changes nothing.
    lobby->receivePlayerAction(2, PLAYERACTION_GREETING, 99);
    // Has to be checked before greeting 3 arrives: once a known greeting is shown, the figure has
    // a child with this tag and a dropped one could no longer be told apart.
    EXPECT_EQ(figureOf(lobby->getPlayerSlotForIdOrNULL(2))->getChildByTag(GameOverDialogBase::GREETING_TAG), nullptr);
    lobby->receivePlayerAction(2, PLAYERACTION_GREETING, 3);
    EXPECT_NE(figureOf(lobby->getPlayerSlotForIdOrNULL(2))->getChildByTag(GameOverDialogBase::GREETING_TAG), nullptr);
}

TEST_F(LobbyTest, OfflineTheBotsGreetButOurOwnPlayerIsSkipped) {
    makeMatch(GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 4, false);
    // Our player is 2 here instead of the fixture's 1, so the one left out has to be found by its
    // number and not by being first.
    model->setPlayerNo(2);
    auto* lobby = open<GameOverDialogNew>();
    // 6 s of frames give the three bots time to greet. There is no controller in an offline match,
    // so the greetings come from the lobby itself.
    frames(6 * 30);
    std::vector<int> greeted;
    for (PlayerSlotInDialog& slot : lobby->getSlots())
        if (figureOf(&slot) && figureOf(&slot)->getChildByTag(GameOverDialogBase::GREETING_TAG))
            greeted.push_back(slot.data->playerId);
    std::sort(greeted.begin(), greeted.end());
    EXPECT_EQ(greeted, (std::vector<int>{1, 3, 4}));
}

// --- each player's slot ----------------------------------------------------------------------------------------

TEST_F(LobbyTest, RoundWinsAndTheRankChangeAreDrawnByTheRulesOfEachLook) {
    // In the four-player look three wins are three trophies, while seven are one trophy with "7
    // x". The eight-player look draws one trophy at most in these cases and adds the number for
    // four wins, but not for a single one.
    struct Case {
        int players, wins;
        size_t trophies;
        std::string winsText;
    } cases[] = {{4, 7, 1, "7 x"}, {4, 3, 3, ""}, {4, 0, 0, ""}, {8, 1, 1, ""}, {8, 4, 1, "4 x"}};
    for (const Case& c : cases) {
        makeMatch(GAMETYPE_FRIENDS_ROOM, BATTLETYPE_CLASSIC, c.players);
        player(1)->mWinCount = c.wins;
        auto* lobby = open<GameOverDialogNew>();
        PlayerSlotInDialog* ours = lobby->getPlayerSlotForIdOrNULL(1);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(visibleTrophies(*ours->data), c.trophies) << c.players << " " << c.wins;
        // A slot without a count may have no label at all, which is treated here like an empty
        // text.
        EXPECT_EQ(ours->data->winsLabel ? ours->data->winsLabel->getString() : "", c.winsText) << c.wins;
        EXPECT_EQ(lobby->getSlots().size(), static_cast<size_t>(c.players > 4 ? 8 : 4));
        model->setGameOverScreenNew(nullptr);
        lobby->closeScreen();
        frames(1);
    }

    // No change shows the up arrow with "+0"; a loss the down arrow; a new
    // rank on the scoreboard the promotion mark.
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
    player(1)->mRankChange = 0.f;
    player(1)->mRankReceived = true;
    player(2)->mRankScore = 300;
    player(2)->mRankChange = -5.f;
    const int promoted = RANKS::getScoreRequiredForRank(1);
    // Two points above the limit after a gain of 4 means two points below it before the round, so
    // this change crosses into the new rank and must bring the promotion mark.
    player(1)->mRankScore = promoted + 2;
    player(1)->mRankChange = 4.f;
    auto* lobby = open<GameOverDialogNew>();
    VisibleDataForPlayer* ours = lobby->getPlayerSlotForIdOrNULL(1)->data.get();
    VisibleDataForPlayer* theirs = lobby->getPlayerSlotForIdOrNULL(2)->data.get();
    EXPECT_EQ(pictureOf(ours->rankArrow), "ui/rank_up.png");
    EXPECT_EQ(ours->rankLabel->getString(), std::to_string(promoted + 2) + "\n+4");
    EXPECT_NE(ours->levelUpMark, nullptr);
    // Drawing the slot uses up the flag that was set before the lobby opened.
    EXPECT_FALSE(player(1)->mRankReceived);
    EXPECT_EQ(pictureOf(theirs->rankArrow), "ui/rank_down.png");
    EXPECT_EQ(theirs->rankLabel->getString(), "300\n-5");
    EXPECT_EQ(theirs->levelUpMark, nullptr);
    // The record now differs from what is drawn. Had our own data caused a redraw, the label would
    // end in "+0" instead of "+4".
    player(1)->mRankChange = 0.f;
    lobby->playerDataReceived(1);  // our own data change nothing
    EXPECT_EQ(ours->rankLabel->getString(), std::to_string(promoted + 2) + "\n+4");
}

TEST_F(LobbyTest, PlayerDataFillTheFirstEmptySlotButNotForUsOrAPlayerWhoLeft) {
    makeMatch(GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 2);
    auto* lobby = open<GameOverDialogNew>();
    EXPECT_EQ(lobby->getPlayerIndexUsingPlayerId(3), -1);
    // Makes the record when the model has none for this id, as makeMatch does for the first
    // players. The record alone draws nothing; the slot is filled when playerDataReceived is
    // called.
    MpPlayer* newcomer = model->getMpDataPlayerId(3);
    newcomer->mName = "Late";
    lobby->playerDataReceived(3);
    // Players 1 and 2 hold slots 0 and 1, so the newcomer gets index 2. The second delivery below
    // must find him there again and not take the next free slot.
    EXPECT_EQ(lobby->getPlayerIndexUsingPlayerId(3), 2);
    EXPECT_EQ(lobby->getPlayerSlotForIdOrNULL(3)->data->nameLabel->getString(), "Late");

    // New data of a drawn player draw it again.
    newcomer->mName = "Later";
    lobby->playerDataReceived(3);
    EXPECT_EQ(lobby->getPlayerIndexUsingPlayerId(3), 2);
    EXPECT_EQ(lobby->getPlayerSlotForIdOrNULL(3)->data->nameLabel->getString(), "Later");

    MpPlayer* gone = model->getMpDataPlayerId(4);
    // Slot 3 is still free at this point, so it is the departed mark that keeps player 4 from
    // being drawn.
    gone->mDeparted = true;
    lobby->playerDataReceived(4);
    EXPECT_EQ(lobby->getPlayerIndexUsingPlayerId(4), -1);
    lobby->clearPlayerFromNodeIfExists(3);
    EXPECT_EQ(lobby->getPlayerIndexUsingPlayerId(3), -1);
}

TEST_F(LobbyTest, TheEightPlayerPodiumShowsTheWinnerWithSparklesOrTheLeaderWithout) {
    for (bool won : {true, false}) {
        makeMatch(GAMETYPE_FRIENDS_ROOM, BATTLETYPE_CLASSIC, 8);
        // Player 5 is given the wins in both passes and only the winner flag changes, so the same
        // player is shown once as the round's winner and once as the current leader.
        player(5)->mWinCount = 2;
        player(5)->mWinner = won;
        auto* lobby = open<GameOverDialogNew>();
        EXPECT_EQ(lobby->getShownWinnerId(), 5) << won;
        EXPECT_EQ(lobby->isWinnerFound(), won);
        EXPECT_EQ(lobby->getWinnerHeading()->getString(),
                  Localization::getStr(won ? "roundwinner" : "currentleader"));
        engine::SkeletonNode* figure = lobby->getWinnerRecord()->costume->getSkeleton();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->getCurrentAnimationName(), won ? "victory" : "idlefront");
        // The sparkles are added as children of the figure while frames run. The count is taken
        // first and compared after 30 frames, or 1 s: it must grow for a winner and must not for a
        // leader.
        const size_t children = figure->getChildrenCount();
        frames(30);
        EXPECT_EQ(figure->getChildrenCount() > children, won) << won;
        model->setGameOverScreenNew(nullptr);
        lobby->closeScreen();
        frames(1);
    }
}

}  // namespace
}  // namespace onlinetest
