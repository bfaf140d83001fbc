// The player-info screen: the one-time rename, the record tab, the guest's
// binding buttons and the logout; the agreement dialog.
#include <gtest/gtest.h>

#include "engine/HttpClient.h"
#include "framework/VortSliderVertical.h"
#include "publisherscreens/AgreementDialog.h"
#include "publisherscreens/PlayerInfoAndRecord.h"
#include "tests/publisherscreens/AccountFixture.h"
#include "wardrobe/Catalogue.h"

namespace accounttest {
namespace {

// Opens the player-info screen over a parent, presses its buttons directly and checks what the
// screen, the profile and the server hold afterwards. openMenu() or another screen supplies the
// parent and openOver() puts the screen on it as a child, with one frame run before anything is
// read. The account type has to be stored before the screen opens, since it decides which buttons
// exist: signedIn() gives a QQ account, while the guest test sets its own type. Texts are looked
// up by walking the node tree, so those checks do not depend on where a label sits.
class PlayerInfoTest : public AccountTest {
protected:
    PlayerInfoAndRecord* openOver(VortScreenBase* parent) {
        auto* screen = new PlayerInfoAndRecord();
        parent->addChildScreen(screen);
        held.emplace_back(screen);
        frame();
        return screen;
    }
    OmbraMainMenu* openMenu() {
        OmbraMainMenu* m = OmbraMainMenu::createMainMenu(false);
        VortScene::replaceTopmostVortScreen(m, true);
        held.emplace_back(m);
        frame();
        return m;
    }
    // Collects the labels depth first, each node before its children. Visibility is not looked at,
    // so the text of a hidden label is found too.
    static void texts(const engine::Node* node, std::vector<std::string>& out) {
        if (auto* label = dynamic_cast<const engine::Label*>(node)) out.push_back(label->getString());
        for (const engine::Node* child : node->getChildren()) texts(child, out);
    }
    // A part of a label is enough, since a localized text may be joined with numbers or other
    // words in one label.
    static bool shows(const engine::Node* node, const std::string& fragment) {
        std::vector<std::string> all;
        texts(node, all);
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
    }
    // The account name and the player name are stored apart and both start as "Ann", so the rename
    // test can see that both change.
    void signedIn() {
        profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_QQ);
        profile()->setOnlineAccountUserid(kPlayer);
        profile()->setOnlineAccountUserName("Ann");
        profile()->savePlayerName("Ann");
    }
};

TEST_F(PlayerInfoTest, ARenameOnceAndThePenIsGone) {
    signedIn();
    PlayerInfoAndRecord* screen = openOver(openMenu());
    ASSERT_TRUE(screen->getButton(PlayerInfoAndRecord::BUTTON_PEN)->isVisible());
    screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_PEN);
    EXPECT_TRUE(screen->getRenamePanel()->isVisible());
    // Closing is blocked while the rename panel is open and has to work again once the rename is
    // through.
    EXPECT_FALSE(screen->getButton(PlayerInfoAndRecord::BUTTON_CLOSE)->isEnabled());
    screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RENAME_FIELD);
    InputHelper::getInstance()->dataReceivedImpl(true, "Annie");
    frames(2);
    EXPECT_EQ(screen->getRenameText(), "Annie");

    // Another player has the name: the tip says so and OK is usable again.
    server->service().query("INSERT INTO players(ombraid, nickname) VALUES('someone', 'Annie')");
    screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RENAME_OK);
    // OK is off while the request runs, so the same name cannot be sent twice; the refusal has to
    // switch it on again and leave the panel open.
    EXPECT_FALSE(screen->getButton(PlayerInfoAndRecord::BUTTON_RENAME_OK)->isEnabled());
    ASSERT_TRUE(framesUntil([&] { return screen->getRenameTip() == Localization::getStr("ombranicknameerror"); }));
    EXPECT_TRUE(screen->getButton(PlayerInfoAndRecord::BUTTON_RENAME_OK)->isEnabled());
    EXPECT_TRUE(screen->getRenamePanel()->isVisible());

    // The second try runs on the same panel: a refused name does not use up the one rename.
    screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RENAME_FIELD);
    InputHelper::getInstance()->dataReceivedImpl(true, "Anna");
    frames(2);
    screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RENAME_OK);
    // The panel closing is the sign that the server accepted the name; the profile is read only
    // after it.
    ASSERT_TRUE(framesUntil([&] { return !screen->getRenamePanel()->isVisible(); }));
    EXPECT_EQ(profile()->getPlayerName(), "Anna");
    EXPECT_EQ(profile()->getOnlineAccountUserName(), "Anna");
    // The accepted rename clears this flag and hides the pen, so there is no way into a second
    // one.
    EXPECT_FALSE(OmbraTools::m_bisChangeName);
    EXPECT_FALSE(screen->getButton(PlayerInfoAndRecord::BUTTON_PEN)->isVisible());
    EXPECT_TRUE(screen->getButton(PlayerInfoAndRecord::BUTTON_CLOSE)->isEnabled());
}

TEST_F(PlayerInfoTest, TheRecordTabShowsTheNextRankBelowTheTop) {
    signedIn();
    PlayerInfoAndRecord* screen = openOver(openMenu());
    const std::string next = Localization::getStr("statstext22");
    // The index counts from 0, so with N ranks the last one is N - 1.
    const int top = RANKS::getScoreRequiredForRank(RANKS::getAmountOfRanks() - 1);
    // A score of 0 has ranks above it and shows the next one; at the top score there is none left
    // to show.
    for (const auto& [score, nextShown] : {std::pair<int, bool>{0, true}, {top, false}}) {
        SCOPED_TRACE(score);
        profile()->saveNewRank(score);
        // In the second pass this tab is already open, so the press has to build its content again
        // from the new score.
        screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RECORD_TAB);
        EXPECT_EQ(screen->getTab(), PlayerInfoAndRecord::BUTTON_RECORD_TAB);
        EXPECT_EQ(shows(screen->getTabContent(), next), nextShown);
        EXPECT_TRUE(shows(screen->getTabContent(), Localization::getStr("statstext2_1")));
    }
    // The two functions count differently: the score required for index N - 1 gives rank N.
    EXPECT_EQ(RANKS::getRankForScore(top), RANKS::getAmountOfRanks());
}

TEST_F(PlayerInfoTest, AGuestSeesTheBindingButtonsWeChatOnlyWhenInstalled) {
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_GUEST);
    for (const char* installed : {"0", "1"}) {
        SCOPED_TRACE(installed);
        // Set before the screen is opened; each pass opens a new one, so the button shows the
        // answer of its own pass.
        sdkAnswers["isWXAppInstalled"] = installed;
        PlayerInfoAndRecord* screen = openOver(openMenu());
        EXPECT_EQ(screen->getButton(PlayerInfoAndRecord::BUTTON_WECHAT)->isVisible(), std::string(installed) == "1");
        EXPECT_TRUE(screen->getButton(PlayerInfoAndRecord::BUTTON_QQ)->isVisible());
        // For a guest the logout button does not exist at all, so getButton() gives null, while
        // the WeChat button exists and is only hidden.
        EXPECT_EQ(screen->getButton(PlayerInfoAndRecord::BUTTON_LOGOUT), nullptr);
    }
}

TEST_F(PlayerInfoTest, TheLogoutEndsOnTheAccountScreenWhereverTheScreenWasOpened) {
    for (bool overMenu : {true, false}) {
        SCOPED_TRACE(overMenu ? "over the main menu" : "over another screen");
        // Repeated in each pass, because the logout of the pass before emptied the account.
        signedIn();
        // A marker for the old profile: afterwards the balance only has to differ from it,
        // whatever a reset profile starts with.
        profile()->setProperty(PD::COINS, 4321, true);
        VortScreenBase* parent = overMenu ? static_cast<VortScreenBase*>(openMenu()) : nullptr;
        // Without the menu below it, the screen hangs on a dialog that is itself the topmost
        // screen, so the logout cannot rely on a main menu being there.
        if (!parent) {
            auto* other = new AgreementDialog();
            VortScene::replaceTopmostVortScreen(other, true);
            held.emplace_back(other);
            parent = other;
        }
        PlayerInfoAndRecord* screen = openOver(parent);
        const size_t events = bridge()->events().size();
        screen->vortButtonPressed(PlayerInfoAndRecord::BUTTON_LOGOUT);
        // Checked without a frame in between: the account screen has to be on top by the time the
        // press returns.
        EXPECT_NE(dynamic_cast<OnlineAccount*>(top()), nullptr);
        EXPECT_EQ(profile()->getOnlineAccountType(), OmbraJniCall::LOGIN_TYPE_LOGGED_OUT);
        EXPECT_EQ(profile()->getOnlineAccountUserid(), "");
        EXPECT_NE(profile()->getCoins(), 4321);
        EXPECT_EQ(sentCount("Logout:"), 1u);
        ASSERT_GT(bridge()->events().size(), events);
        EXPECT_EQ(bridge()->events().back(), "点击“个人信息界面：注销用户”的次数");
        ASSERT_TRUE(settle());
        const auto logout = requestsTo("api/updatePlayerLastLoginInfo.php");
        ASSERT_FALSE(logout.empty());
        // The profile's user id is already empty at this point, yet the request has to carry the
        // old one, so the logout must take the id before it clears the account.
        EXPECT_NE(logout.back().body.find(std::string("ombraid=") + kPlayer), std::string::npos);
        EXPECT_FALSE(requestsTo("dataplatform/gameevent_login").empty());
        EXPECT_FALSE(requestsTo("api/uploadEquipDecorateInfo.php").empty());
        // Otherwise the second pass would count two logout commands.
        sent.clear();
    }
}

TEST_F(PlayerInfoTest, TheAgreementScrollsFromItsTop) {
    auto* dialog = new AgreementDialog();
    openMenu()->addChildScreen(dialog);
    frame();
    ASSERT_NE(dialog->getList(), nullptr);
    EXPECT_FLOAT_EQ(dialog->getList()->getTotalLength(), AgreementDialog::CONTAINER_HEIGHT);
    // Nine tenths of the width of 1280, which is 1152.
    EXPECT_FLOAT_EQ(dialog->getWindowSize().width, 1280.f * 0.9f);
    // Only the first ten bytes are looked for. The search compares bytes, so a cut inside a
    // multi-byte character does no harm.
    EXPECT_TRUE(shows(dialog, Localization::getStr("agreementcontent1").substr(0, 10)));
    dialog->vortButtonPressed_OverrideThis(AgreementDialog::BUTTON_CLOSE);
    // The button starts the closing; the dialog is still there to be asked about it.
    EXPECT_TRUE(dialog->isClosing());
}

}  // namespace
}  // namespace accounttest
