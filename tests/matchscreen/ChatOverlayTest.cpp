// The in-match chat bar: the unread badge while the list is hidden, the
// rows the list takes when it shows, sending through the host's text input
// and the word check, what a row shows of a received name and text, the bar
// without a controller, and the online match screen that carries it.
#include "engine/Label.h"
#include "framework/InputHelper.h"
#include "framework/VortButton.h"
#include "framework/VortSliderVertical.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "match/ChatModel.h"
#include "matchscreen/ChatMessageNode.h"
#include "matchscreen/ChatUINode.h"
#include "menus/MainMenu.h"
#include "publisher/CChatMgr.h"
#include "publisher/OmbraJniCall.h"
#include "tests/matchscreen/ChatOnlineDoubles.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

// Puts a chat bar on a plain menu scene and checks it together with the state it shares with the
// game, ChatModel and InputHelper. Incoming lines are added to the model, a driver step lets the
// bar catch up, and the badge, the list rows and the unread count are compared. Outgoing lines
// start at the pen button, pass through InputHelper and the word check, reach the controller and
// come back into the list through the model. Both singletons and one static flag outlive a bar, so
// they are reset around each test.
class ChatTest : public MatchScreenTest {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        resetChat();
        menu = new MainMenu("");
        VortScene::replaceTopmostVortScreen(menu, true);
    }
    void TearDown() override {
        resetChat();
        MatchScreenTest::TearDown();
    }
    // The flag is a static of ChatUINode, so dropping the two singletons does not clear it. Also
    // called inside a test when several cases each need an empty model.
    static void resetChat() {
        ChatModel::destroyInstance();
        InputHelper::destroyInstanceForTests();
        ChatUINode::inputSucceeded = false;
    }

    // A null controller is allowed. Messages added to the model before this call are already in
    // the list when the bar is returned.
    ChatUINode* addBar(MultiplayController* controller) {
        ChatUINode* bar = ChatUINode::create(controller);
        menu->addChild(bar, 1000);
        return bar;
    }

    // The texts of a row: name label, then text label.
    static std::pair<std::string, std::string> row(const ChatMessageNode* list, size_t index) {
        const auto& items = list->getSlider()->getItems();
        // An index out of range gives two empty strings, so a missing row shows up as a failed
        // comparison. This also covers getRowCount() - 1 on an empty list, which wraps to a huge
        // index.
        if (index >= items.size()) return {};
        std::vector<std::string> texts;
        for (engine::Node* child : items[index]->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        // The pair relies on child order, name before text. A row with more or fewer than two
        // labels counts as unreadable and gives empty strings.
        if (texts.size() != 2) return {};
        return {texts[0], texts[1]};
    }

    // The host SDK's word check finds "darn".
    static void refuseDarn(host::ScriptableHost& sdk) {
        // One host method serves several commands: a[0] names the command and a[1] carries the
        // text. The answer is the string "true" or "false", where "true" means the text is
        // refused; other commands get "false".
        sdk.answerWith(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD, [](const std::vector<host::Value>& a) {
            const bool check = std::get<std::string>(a[0]) == "issensitiveword";
            const bool darn = std::get<std::string>(a[1]).find("darn") != std::string::npos;
            return host::Value(std::string(check && darn ? "true" : "false"));
        });
    }

    // Fetches the instance on each call, so it stays valid after resetChat() has destroyed the
    // previous model.
    static int unread() { return ChatModel::getInstance()->getAmountOfUnreadMessages(); }

    MainMenu* menu = nullptr;
};

TEST_F(ChatTest, TheBadgeCountsUnreadMessagesWhileHiddenAndShowingTheListReadsThem) {
    // The badge has one digit: 9 is the last count shown as it is, and 12 arriving messages still
    // show "9" while unread() reports 12.
    const struct {
        int arriving;
        const char* badge;
    } cases[] = {{1, "1"}, {9, "9"}, {12, "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arriving);
        // Without this the messages of the previous pass would still be in the model, and the new
        // list would not start with the welcome line alone.
        resetChat();
        FakeOnlineController controller;
        ChatUINode* bar = addBar(&controller);
        ChatMessageNode* list = bar->getMessageNode();
        // The welcome line was read as the bar was built.
        EXPECT_EQ(unread(), 0);
        EXPECT_EQ(list->getRowCount(), 1u);
        driver.step();
        EXPECT_FALSE(bar->getBadge()->isVisible());

        for (int i = 0; i < c.arriving; ++i) ChatModel::getInstance()->addMessage("Ann", "hi " + std::to_string(i));
        driver.step();
        EXPECT_TRUE(bar->getBadge()->isVisible());
        EXPECT_EQ(bar->getBadgeLabel()->getString(), c.badge);
        // The hidden list takes no new rows; the messages wait in the model as unread.
        EXPECT_EQ(list->getRowCount(), 1u);
        EXPECT_EQ(unread(), c.arriving);

        bar->vortButtonPressed(ChatUINode::BUTTON_BUBBLE);
        // Checked before any step: the press itself hides the badge, while the rows are looked at
        // one frame later.
        EXPECT_FALSE(bar->getBadge()->isVisible());
        EXPECT_EQ(list->getCurrentMessageNodeMode(), ChatMessageNode::MODE_HIGH);
        EXPECT_TRUE(list->isVisible());
        driver.step();
        // The welcome line plus the waiting messages: 12 arriving give 13 rows, the last one
        // reading "hi 11".
        EXPECT_EQ(list->getRowCount(), 1u + c.arriving);
        EXPECT_EQ(row(list, list->getRowCount() - 1).second, "hi " + std::to_string(c.arriving - 1));
        EXPECT_EQ(unread(), 0);
        // The list stays scrolled to its newest row.
        EXPECT_EQ(list->getSlider()->getCurrentSlidePos(), list->getSlider()->getCurrentMaxPos());

        // A message that arrives while the list shows is read at once.
        ChatModel::getInstance()->addMessage("Ann", "more");
        driver.step();
        EXPECT_EQ(unread(), 0);
        EXPECT_FALSE(bar->getBadge()->isVisible());

        bar->vortButtonPressed(ChatUINode::BUTTON_BUBBLE);
        EXPECT_EQ(list->getCurrentMessageNodeMode(), ChatMessageNode::MODE_LOW);
        bar->vortButtonPressed(ChatUINode::BUTTON_BUBBLE);
        EXPECT_EQ(list->getCurrentMessageNodeMode(), ChatMessageNode::MODE_HIDDEN);
        EXPECT_FALSE(list->isVisible());
        // Takes this pass's bar off the menu, or it would go on following the same chat state
        // beside the next one.
        bar->removeFromParent();
    }
}

TEST_F(ChatTest, ALineTypedInTheHostInputGoesOutAfterTheWordCheckAndShowsTheList) {
    auto& fakeHost = host::emplace<host::ScriptableHost>();
    // Registering an answer is what gives this host a text input; without one the request fails,
    // as the next test shows.
    fakeHost.answer(InputHelper::HOST_CLASS, "askForUserInput");
    refuseDarn(fakeHost);
    FakeOnlineController controller;
    ChatUINode* bar = addBar(&controller);
    ChatMessageNode* list = bar->getMessageNode();

    bar->vortButtonPressed(ChatUINode::BUTTON_PEN);
    auto call = fakeHost.lastCallTo("askForUserInput");
    ASSERT_TRUE(call.has_value());
    // Values compare by held type as well as content, hence the explicit std::string and int32_t.
    EXPECT_EQ(call->args, (std::vector<host::Value>{Localization::getStr("ombrabattlemessage"), std::string(),
                                                    int32_t{28}, false}));
    EXPECT_TRUE(InputHelper::getInstance()->isWaiting());
    // The host answers; the line goes out on a following frame, cleaned.
    InputHelper::getInstance()->dataReceivedImpl(true, "good\ngame");
    driver.step(2);
    EXPECT_EQ(controller.sent, std::vector<std::string>{"goodgame"});
    // With the history flag set, the controller double adds the line to ChatModel as "me", which
    // is where the row checked below comes from.
    EXPECT_EQ(controller.sentToHistory, std::vector<bool>{true});
    EXPECT_EQ(list->getCurrentMessageNodeMode(), ChatMessageNode::MODE_HIGH);
    EXPECT_EQ(row(list, list->getRowCount() - 1), std::make_pair(std::string("me:"), std::string("goodgame")));
    // A second answer without a new request is not delivered.
    InputHelper::getInstance()->dataReceivedImpl(true, "again");
    driver.step(2);
    EXPECT_EQ(controller.sent.size(), 1u);

    bar->vortButtonPressed(ChatUINode::BUTTON_PEN);
    InputHelper::getInstance()->dataReceivedImpl(true, "oh darn");
    driver.step(2);
    ASSERT_EQ(controller.sent.size(), 2u);
    // The whole line is replaced, not just the refused word, and it is still sent.
    EXPECT_EQ(controller.sent[1], "*****");
    // Shown already: sending keeps the list where it is.
    EXPECT_EQ(list->getCurrentMessageNodeMode(), ChatMessageNode::MODE_HIGH);

    // A cancelled input sends nothing, and nor does an empty one.
    bar->vortButtonPressed(ChatUINode::BUTTON_PEN);
    // The text is filled in on purpose: the success flag alone must stop the line. The next
    // request is the opposite case, a success whose text is only spaces.
    InputHelper::getInstance()->dataReceivedImpl(false, "never");
    driver.step(2);
    bar->vortButtonPressed(ChatUINode::BUTTON_PEN);
    InputHelper::getInstance()->dataReceivedImpl(true, "   ");
    driver.step(2);
    EXPECT_EQ(controller.sent.size(), 2u);
}

TEST_F(ChatTest, AHostWithoutTextInputAnswersTheRequestAsFailedOnTheNextFrame) {
    FakeOnlineController controller;
    ChatUINode* bar = addBar(&controller);
    bool answered = false;
    // Starts as true so that the false expected below can only come from the callback.
    bool succeeded = true;
    InputHelper::getInstance()->askForInput("title", "", false, 28, [&](bool ok) {
        answered = true;
        succeeded = ok;
    });
    // The callback must not run inside askForInput(), even though the failure needs no host reply;
    // it arrives with the next step.
    EXPECT_FALSE(answered);
    driver.step();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(InputHelper::getInstance()->isWaiting());

    // The same failure through the bar: nothing is sent and the list stays hidden, whereas a sent
    // line would have opened it.
    bar->vortButtonPressed(ChatUINode::BUTTON_PEN);
    driver.step(2);
    EXPECT_TRUE(controller.sent.empty());
    EXPECT_EQ(bar->getMessageNode()->getCurrentMessageNodeMode(), ChatMessageNode::MODE_HIDDEN);
}

TEST_F(ChatTest, ReceivedNamesAndTextsAreCleanedAndCutBeforeTheyAreShown) {
    const std::string han = "\xE5\x90\x8D";  // one character, three bytes
    std::string elevenHan, tenHan;
    for (int i = 0; i < 11; ++i) elevenHan += han;
    for (int i = 0; i < 10; ++i) tenHan += han;
    // Control characters are dropped but the printable rest of an escape stays, so "[31m" remains.
    // Each broken byte becomes one U+FFFD, which is why "\xff\xfe" gives two. Names are cut by
    // characters, not bytes: eleven of three bytes each become ten, 30 bytes, before the colon is
    // added. Texts stop at 32 characters.
    const struct {
        const char* what;
        std::string name, text;
        std::string shownName, shownText;
    } cases[] = {
        {"plain", "Ann", "hello", "Ann:", "hello"},
        {"controls and escapes", "An\x01n\x1b", "red\x1b[31m\ttext\r\n", "Ann:", "red[31mtext"},
        {"broken UTF-8", "A\xff\xfe", "ok\xc3", "A\xEF\xBF\xBD\xEF\xBF\xBD:", "ok\xEF\xBF\xBD"},
        {"direction override", "\xE2\x80\xAE" "nnA", "a\xE2\x80\xA8z", "nnA:", "az"},
        {"long name cut on a character", elevenHan, "x", tenHan + ":", "x"},
        {"long text cut to what a message carries", "Ann", std::string(50, 'w'), "Ann:", std::string(32, 'w')},
        {"rejected by the word check", "Ann", "you darn bot", "Ann:", "*****"},
    };
    refuseDarn(host::emplace<host::ScriptableHost>());
    // The messages go in before the bar exists, so this covers the list being filled from the
    // model at creation rather than by later frames.
    for (const auto& c : cases) ChatModel::getInstance()->addMessage(c.name, c.text);
    ChatUINode* bar = addBar(nullptr);
    ChatMessageNode* list = bar->getMessageNode();
    // Seven cases and the welcome line make eight rows. The welcome line comes first, so case i is
    // in row i + 1.
    ASSERT_EQ(list->getRowCount(), 1u + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(row(list, i + 1), std::make_pair(cases[i].shownName, cases[i].shownText));
    }
}

TEST_F(ChatTest, ResettingRebuildsTheListFromTheLastTwentyMessagesAndReadsThem) {
    FakeOnlineController controller;
    ChatUINode* bar = addBar(&controller);
    for (int i = 0; i < 25; ++i) ChatModel::getInstance()->addMessage("Ann", "m" + std::to_string(i));
    driver.step();
    ASSERT_TRUE(bar->getBadge()->isVisible());
    bar->resetMessageNode();
    // The list is fetched only after the reset, because the reset rebuilds it and an earlier
    // pointer could be stale.
    ChatMessageNode* list = bar->getMessageNode();
    EXPECT_EQ(list->getRowCount(), ChatModel::MAX_MESSAGES);
    // The welcome line and m0 to m24 are 26 messages; keeping 20 drops the welcome line and m0 to
    // m4.
    EXPECT_EQ(row(list, 0).second, "m5");
    EXPECT_EQ(unread(), 0);
    EXPECT_FALSE(bar->getBadge()->isVisible());
    // A further frame makes sure the regular update does not bring the badge back after the reset.
    driver.step();
    EXPECT_FALSE(bar->getBadge()->isVisible());
}

TEST_F(ChatTest, WithoutAControllerThePenIsGreyAndDisabledButTheBubbleStillCycles) {
    ChatUINode* bar = addBar(nullptr);
    VortButton* pen = bar->getPenButton();
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->isEnabled());
    EXPECT_EQ(pen->getBgNode()->getColor(), engine::Color3B(128, 128, 128));
    ChatMessageNode* list = bar->getMessageNode();
    // The list starts hidden, so three presses go once round the cycle and end where they began.
    const int expected[] = {ChatMessageNode::MODE_HIGH, ChatMessageNode::MODE_LOW, ChatMessageNode::MODE_HIDDEN};
    for (int mode : expected) {
        bar->vortButtonPressed(ChatUINode::BUTTON_BUBBLE);
        EXPECT_EQ(list->getCurrentMessageNodeMode(), mode);
        EXPECT_EQ(list->isVisible(), mode != ChatMessageNode::MODE_HIDDEN);
    }
}

TEST_F(ChatTest, AnOnlineMatchScreenCarriesTheBarAndTheGamepadMovesItsList) {
    TutorialHandler::disableTutorial();
    // The controller double is made without a connection, so its getMPSender() returns null; the
    // screen has to come up with the bar all the same.
    auto* online = new GameScreen(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC,
                                  new FakeOnlineController(), false, -1, false, 0, false, false);
    VortScene::replaceTopmostVortScreen(online, true);
    driver.step();
    ChatUINode* bar = online->getChatUINode();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), online);
    EXPECT_EQ(bar->getLocalZOrder(), GameScreen::HUD_Z_ORDER);
    EXPECT_TRUE(bar->getPenButton()->isEnabled());
    // Takes the same step as the bubble button, from hidden to high.
    online->setChatNodeToNextMode();
    EXPECT_EQ(bar->getMessageNode()->getCurrentMessageNodeMode(), ChatMessageNode::MODE_HIGH);

    GameScreen* training = openTraining();
    EXPECT_EQ(training->getChatUINode(), nullptr);
    // A training match has no bar, so there is nothing to compare: the call just has to return
    // without one.
    training->setChatNodeToNextMode();
}

}  // namespace
}  // namespace matchscreentest
