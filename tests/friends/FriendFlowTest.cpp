// Two accounts on the in-process game server find each other by id, send
// and answer friend requests, and then see each other in their ranked
// friend lists.
#include <gtest/gtest.h>

#include "framework/VortSliderVertical.h"
#include "engine/Texture2D.h"
#include "host/DesktopHost.h"
#include "publisherscreens/FriendCustomizeDialog.h"
#include "publisherscreens/OmbraFriendsListDialog.h"
#include "tests/friends/FriendsFixture.h"

namespace friendstest {
namespace {

// Plays every side of a friendship in one process by switching the signed-in account with
// useAccount. The helpers open dialogs over the base screen, and request and friendsOf leave only
// a base screen behind, so they can be called one after another.
class FriendFlowTest : public FriendsTest {
protected:
    // Types the id into the invite tab and waits for the found player's view.
    FriendCustomizeDialog* lookUp(InviteFriendsDialog* invite, const std::string& id) {
        // The field has to be pressed before the host can take the text. The result of the wait is
        // dropped: if no view came up, the null return tells, and callers check it before use.
        invite->vortButtonPressed(InviteFriendsDialog::BUTTON_ID_FIELD);
        typeIntoHost(id);
        framesUntil([&] { return deepestAs<FriendCustomizeDialog>() != nullptr; });
        return deepestAs<FriendCustomizeDialog>();
    }

    // Sends a request from `from` to `to` through the found player's view.
    void request(const std::string& from, const std::string& name, const std::string& to) {
        // The account `to` must have been used once before, or the look-up has nobody to find. An
        // ASSERT in this helper leaves only the helper, not the test that called it.
        useAccount(from, name);
        auto* invite = open(new InviteFriendsDialog());
        FriendCustomizeDialog* view = lookUp(invite, to);
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->getInviteButton());
        view->vortButtonPressed(FriendCustomizeDialog::BUTTON_INVITE);
        ASSERT_TRUE(framesUntil([&] { return deepestAs<ombraRewardDialog>() != nullptr; }));
        EXPECT_EQ(deepestAs<ombraRewardDialog>()->getResult(), 1);
        EXPECT_FALSE(view->getInviteButton());  // sent: the button is gone
        // Closes from the top down: pop-up, found view, invite dialog. The check at the end makes
        // sure that the next dialog opens on the base screen and not on a leftover.
        deepestAs<ombraRewardDialog>()->vortButtonPressed(ombraRewardDialog::BUTTON_OK);
        view->vortButtonPressed(FriendCustomizeDialog::BUTTON_OK);
        invite->vortButtonPressed(InviteFriendsDialog::BUTTON_OK);
        frames(2);
        ASSERT_EQ(VortScene::getChildmostScreen(), base);
    }

    // The requests tab of the account, once its list arrived.
    InviteFriendsDialog* requestsOf(const std::string& id, const std::string& name) {
        useAccount(id, name);
        auto* invite = open(new InviteFriendsDialog());
        invite->vortButtonPressed(InviteFriendsDialog::TAB_REQUESTS);
        // An account with no requests gets no rows, so the cleared flag ends the wait too. Callers
        // therefore have to test getRows before reading it.
        framesUntil([&] { return invite->getRows().has_value() || !profile()->getHaveFriendRequest(); });
        untilSettled();
        return invite;
    }

    // Reads the nicknames in the order the list shows them, so a comparison with the result checks
    // the ranking as well as the members. An entry that is null shows as "?" and fails the
    // comparison without a crash.
    std::vector<std::string> friendsOf(const std::string& id, const std::string& name) {
        useAccount(id, name);
        auto* list = open(new OmbraFriendsListDialog());
        framesUntil([&] { return list->getRows().has_value(); });
        std::vector<std::string> names;
        if (list->getRows())
            for (const auto& row : *list->getRows()) names.push_back(row ? row->nickname : "?");
        list->removeFromParent();
        // Puts a fresh screen in place and stores it in base as well, because request compares the
        // childmost screen with base when it is done.
        VortScene::replaceTopmostVortScreen(base = new BaseScreen(), true);
        held.emplace_back(base);
        frame();
        return names;
    }
};

TEST_F(FriendFlowTest, ARequestIsSeenAcceptedAndBothListEachOther) {
    // Signing Bea in first makes her id known to the server, so that Ann's look-up in the next
    // line can find her.
    useAccount("20002", "Bea", 900);
    request("10001", "Ann", "20002");

    InviteFriendsDialog* bea = requestsOf("20002", "Bea");
    ASSERT_TRUE(bea->getRows());
    ASSERT_EQ(bea->getRows()->size(), 1u);
    EXPECT_EQ((*bea->getRows())[0]->nickname, "Ann");
    EXPECT_TRUE(profile()->getHaveFriendRequest());
    // A row's accept button has the row index as its id, while its refuse button has 1000 plus the
    // index.
    bea->vortButtonPressed(0);  // accept row 0
    ASSERT_TRUE(untilSettled());
    // The tab is asked again: no request waits any more.
    ASSERT_TRUE(framesUntil([&] { return !profile()->getHaveFriendRequest(); }));
    bea->vortButtonPressed(InviteFriendsDialog::BUTTON_OK);
    frames(2);

    // Accepting once must make the friendship mutual, so the list is read from both accounts.
    EXPECT_EQ(friendsOf("20002", "Bea"), std::vector<std::string>{"Ann"});
    EXPECT_EQ(friendsOf("10001", "Ann"), std::vector<std::string>{"Bea"});

    // Now friends: the found view has no invite button.
    useAccount("10001", "Ann");
    auto* invite = open(new InviteFriendsDialog());
    FriendCustomizeDialog* view = lookUp(invite, "20002");
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->getInviteButton());
    EXPECT_FALSE(OmbraTools::m_bisMainFriendListClick);  // the gate is closed while it shows
    // Leaving by the back key has to open the gate again just as the OK button does, or no further
    // friend could be looked up.
    view->keyBackClicked_OverrideThis();
    EXPECT_TRUE(OmbraTools::m_bisMainFriendListClick);
}

TEST_F(FriendFlowTest, RefuseAndAcceptAllAndTheRequestCodes) {
    // Cy has to exist before the first request looks that id up; Ann and Bea are signed in by
    // request itself when they send.
    useAccount("30003", "Cy");
    useAccount("40004", "Di");
    request("10001", "Ann", "30003");
    request("20002", "Bea", "30003");
    request("40004", "Di", "30003");

    InviteFriendsDialog* cy = requestsOf("30003", "Cy");
    ASSERT_TRUE(cy->getRows());
    ASSERT_EQ(cy->getRows()->size(), 3u);
    // The requests came from Ann, Bea and Di in that order, so Bea is row 1 and the refuse id is
    // 1001.
    cy->vortButtonPressed(1000 + 1);  // refuse Bea
    ASSERT_TRUE(untilSettled());
    // The list is fetched again after an answer, so the old three rows may still be there for some
    // frames; the wait ends when two are left.
    framesUntil([&] { return cy->getRows() && cy->getRows()->size() == 2u; });
    ASSERT_EQ(cy->getRows()->size(), 2u);
    // Index 7 lies beyond the two rows left, and the empty request queue shows that the press was
    // ignored.
    cy->vortButtonPressed(1000 + 7);  // a row that is not there: nothing sent
    frames(2);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    cy->vortButtonPressed(InviteFriendsDialog::BUTTON_ACCEPT_ALL);
    ASSERT_TRUE(untilSettled());
    const auto deals = requestsTo("api/dealFriendRequest.php");
    ASSERT_FALSE(deals.empty());
    // The trailing & is part of the match, so a longer id such as askid=10001 would not pass.
    EXPECT_NE(deals.back().body.find("askid=1&"), std::string::npos);
    EXPECT_NE(deals.back().body.find("isall=1&istrue=1"), std::string::npos);
    ASSERT_TRUE(framesUntil([&] { return !profile()->getHaveFriendRequest(); }));
    cy->vortButtonPressed(InviteFriendsDialog::BUTTON_OK);
    frames(2);
    // The refusal has to hold through the later accept-all: Ann and Di are friends, while Bea's
    // own list stays empty.
    EXPECT_EQ(friendsOf("30003", "Cy"), (std::vector<std::string>{"Ann", "Di"}));
    EXPECT_TRUE(friendsOf("20002", "Bea").empty());

    // Asked before, and one's own id: the pop-up says so and the button stays.
    useAccount("50005", "Eve");
    request("10001", "Ann", "50005");
    useAccount("10001", "Ann");
    // The first request to 50005 was sent just above, so this one is the repeat and gives 2; Ann
    // looking up 10001 finds herself and gives 3. Each round closes its dialogs so that the next
    // opens on the base screen.
    for (const auto& [id, result] : {std::pair<std::string, int>{"50005", 2}, {"10001", 3}}) {
        auto* invite = open(new InviteFriendsDialog());
        FriendCustomizeDialog* view = lookUp(invite, id);
        ASSERT_TRUE(view) << id;
        ASSERT_TRUE(view->getInviteButton());
        view->vortButtonPressed(FriendCustomizeDialog::BUTTON_INVITE);
        ASSERT_TRUE(framesUntil([&] { return deepestAs<ombraRewardDialog>() != nullptr; }));
        EXPECT_EQ(deepestAs<ombraRewardDialog>()->getResult(), result) << id;
        EXPECT_TRUE(view->getInviteButton());
        deepestAs<ombraRewardDialog>()->vortButtonPressed(ombraRewardDialog::BUTTON_OK);
        view->vortButtonPressed(FriendCustomizeDialog::BUTTON_OK);
        invite->vortButtonPressed(InviteFriendsDialog::BUTTON_OK);
        frames(2);
    }
}

TEST_F(FriendFlowTest, TheListIsRankedWithMedalsAndRowsLookFriendsUp) {
    useAccount("10001", "Ann");
    // The scores are sent out of order (50, 900, 10, 400), so the expected 900, 400, 50, 10 can
    // only come from sorting, not from the order of arrival.
    const std::pair<const char*, int> others[] = {{"20002", 50}, {"30003", 900}, {"40004", 10}, {"50005", 400}};
    for (const auto& [id, score] : others) {
        useAccount(id, std::string("P") + id, score);
        request(id, std::string("P") + id, "10001");
    }
    InviteFriendsDialog* ann = requestsOf("10001", "Ann");
    ann->vortButtonPressed(InviteFriendsDialog::BUTTON_ACCEPT_ALL);
    ASSERT_TRUE(untilSettled());
    ann->vortButtonPressed(InviteFriendsDialog::BUTTON_OK);
    frames(2);

    useAccount("10001", "Ann");
    auto* list = open(new OmbraFriendsListDialog());
    ASSERT_TRUE(framesUntil([&] { return list->getRows().has_value(); }));
    std::vector<int> scores;
    for (const auto& row : *list->getRows()) scores.push_back(row->score);
    EXPECT_EQ(scores, (std::vector<int>{900, 400, 50, 10}));
    ASSERT_EQ(list->getRowNodes().size(), 4u);
    // Places 1 to 3 show medals, the fourth its number.
    auto shows = [](engine::Node* row, const std::string& picture) {
        // Walks the row and its descendants depth first and stops at the first sprite whose
        // texture path contains the picture. It is a std::function because the lambda has to call
        // itself, and a sprite without a texture is passed over.
        std::function<bool(engine::Node*)> find = [&](engine::Node* n) {
            if (auto* s = dynamic_cast<engine::Sprite*>(n))
                if (s->getTexture() && s->getTexture()->getPath().find(picture) != std::string::npos) return true;
            for (engine::Node* c : n->getChildren())
                if (find(c)) return true;
            return false;
        };
        return find(row);
    };
    // Places count from 1 and rows from 0, so place 1 is row 0 and has rank1.png.
    for (int place = 1; place <= 3; ++place)
        EXPECT_TRUE(shows(list->getRowNodes()[place - 1], "ombraui/rank" + std::to_string(place) + ".png"));
    // The name is given without a number so that any of the medals would be found.
    EXPECT_FALSE(shows(list->getRowNodes()[3], "ombraui/rank"));
    const auto before = requestsTo("api/searchFriends.php").size();
    // Row 1 is second place, the player with 400 points, whose nickname is P50005.
    list->vortButtonPressed(OmbraFriendsListDialog::ROW_ID_BASE + 1);
    ASSERT_TRUE(framesUntil([&] { return deepestAs<FriendCustomizeDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<FriendCustomizeDialog>()->getPlayer().nickname, "P50005");
    // The gate is closed while the view shows: a second touch looks nobody up.
    list->vortButtonPressed(OmbraFriendsListDialog::ROW_ID_BASE + 2);
    // Gives a wrongly sent search a few frames to show up. The count may grow by one, from the
    // first touch alone.
    frames(3);
    EXPECT_EQ(requestsTo("api/searchFriends.php").size(), before + 1);
}

TEST_F(FriendFlowTest, WithoutTheCodeSwitchThereIsNoScanNameOrCode) {
    // Set before the dialog is opened, since the dialog reads the switch when it builds the tab.
    profile()->setSmhySwitch(false);
    auto* invite = open(new InviteFriendsDialog());
    EXPECT_FALSE(invite->getScanButton()->isVisible());
    EXPECT_FALSE(invite->getScanButton()->isEnabled());
    EXPECT_FALSE(invite->getOwnCodeBlock());
    profile()->setSmhySwitch(true);
    // The dialog is already open when the switch changes; choosing the tab again makes it take up
    // the new value.
    invite->vortButtonPressed(InviteFriendsDialog::TAB_INVITE);
    EXPECT_TRUE(invite->getScanButton()->isVisible());
    EXPECT_TRUE(invite->getOwnCodeBlock());
}

TEST_F(FriendFlowTest, TypedAndScannedIdsAreCheckedBeforeTheLookUp) {
    // Bea is signed in only to make her id known. Ann comes last and is the one who searches.
    useAccount("20002", "Bea");
    useAccount("10001", "Ann");
    auto* invite = open(new InviteFriendsDialog());
    const std::string placeholder = Localization::getStr("selectfrind");
    struct Case {
        std::string typed;
        bool searched;
    } cases[] = {{"", false}, {"12&searchid=2", false}, {"20002", true}};
    for (const Case& c : cases) {
        const size_t before = requestsTo("api/searchFriends.php").size();
        invite->vortButtonPressed(InviteFriendsDialog::BUTTON_ID_FIELD);
        typeIntoHost(c.typed);
        untilSettled();
        EXPECT_EQ(requestsTo("api/searchFriends.php").size(), before + (c.searched ? 1 : 0)) << c.typed;
        EXPECT_EQ(invite->getIdLabel()->getString(), c.searched ? c.typed : placeholder) << c.typed;
    }
    // The found view is open: the gate holds a typed id until it closes.
    ASSERT_TRUE(framesUntil([&] { return deepestAs<FriendCustomizeDialog>() != nullptr; }));
    auto* view = deepestAs<FriendCustomizeDialog>();
    // Sets the flag and delivers the text directly, as the id field is covered by the view. The
    // flag staying true means the id is waiting; it falls to false once the view has closed and
    // the id is taken up.
    InviteFriendsDialog::invinputSucceeded = true;
    InputHelper::getInstance()->dataReceivedImpl(true, "20002");
    frames(3);
    EXPECT_TRUE(InviteFriendsDialog::invinputSucceeded);
    view->vortButtonPressed(FriendCustomizeDialog::BUTTON_OK);
    frames(2);
    EXPECT_FALSE(InviteFriendsDialog::invinputSucceeded);

    // A scan while another dialog lies above the invite dialog is dropped; on
    // the invite dialog a code that is not an id is dropped too.
    untilSettled();
    // The id that was held back has now been looked up and has opened its view again, which must
    // close before the scans are tried.
    if (auto* again = deepestAs<FriendCustomizeDialog>()) again->vortButtonPressed(FriendCustomizeDialog::BUTTON_OK);
    frames(2);
    auto* redeem = open(new RedeemDialog());
    // Taken before both scans, so the one comparison after them covers the covered dialog and the
    // malformed code together.
    const size_t before = requestsTo("api/searchFriends.php").size();
    bridge()->invokeCommandToC("scanQRCallBack", "20002");
    redeem->vortButtonPressed_OverrideThis(RedeemDialog::BUTTON_CLOSE);
    frames(2);
    bridge()->invokeCommandToC("scanQRCallBack", "http://evil.invalid/?a=1");
    untilSettled();
    EXPECT_EQ(requestsTo("api/searchFriends.php").size(), before);
    // The same code as in the first scan is accepted now, which shows that it was dropped for the
    // dialog lying above and not for its content.
    bridge()->invokeCommandToC("scanQRCallBack", "20002");
    ASSERT_TRUE(framesUntil([&] { return requestsTo("api/searchFriends.php").size() == before + 1; }));
    ASSERT_TRUE(framesUntil([&] { return invite->getIdLabel() && invite->getIdLabel()->getString() == "20002"; }));
}

TEST_F(FriendFlowTest, RequestValuesAreEncodedAndSignedInTheirOrder) {
    useAccount("10001", "Ann");
    auto* invite = open(new InviteFriendsDialog());
    // The id holds & and = on purpose. Encoded as 7%26isall%3D1 it stays one value, so the
    // request's own isall=0 remains the only one.
    invite->sendFriendResult(0, "7&isall=1", 2);
    ASSERT_TRUE(untilSettled());
    const auto deals = requestsTo("api/dealFriendRequest.php");
    ASSERT_EQ(deals.size(), 1u);
    const std::string& b = deals[0].body;
    // rfind with position 0 matches only at the start of the body, so this fixes the order of the
    // leading parameters as well as their values.
    EXPECT_EQ(b.rfind("askid=7%26isall%3D1&channel=qx007&gameid=ombra091002&isall=0&istrue=2&", 0), 0u) << b;
    EXPECT_NE(b.find("&ombraid=10001&secretkey="), std::string::npos);
    // The server took it as one signed request (no request of that id: 1018).
    EXPECT_EQ(server->service().requestsRejected(), 0u);
}

TEST_F(FriendFlowTest, TheDesktopsScanReadsTheCodeSetForIt) {
    useAccount("20002", "Bea");
    useAccount("10001", "Ann");
    auto& desktop = host::emplace<host::DesktopHost>();
    // The desktop host hands its scan result to this sink, and the sink passes it to the bridge,
    // so the dialog gets it by the same path as the scans sent through invokeCommandToC.
    desktop.setSdkCommandSink([](const std::string& command, const std::string& argument) {
        OmbraJniCall::GetInstance()->invokeCommandToC(command, argument);
    });
    desktop.setScanText("20002");
    // Without the switch the dialog would open with its scan button hidden and disabled.
    profile()->setSmhySwitch(true);
    auto* invite = open(new InviteFriendsDialog());
    ASSERT_TRUE(invite->getScanButton() && invite->getScanButton()->isVisible());
    invite->vortButtonPressed(InviteFriendsDialog::BUTTON_SCAN);
    ASSERT_TRUE(framesUntil([&] { return deepestAs<FriendCustomizeDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<FriendCustomizeDialog>()->getPlayer().nickname, "Bea");
}

// The ids are derived from their input and not drawn at random: equal input gives an equal id, and
// changing one letter of a name gives another.
TEST(DesktopAccountIds, AreDigitsAFriendCanTypeAndStayTheSame) {
    const std::string guest = host::DesktopHost::guestAccountId("0123456789abcdef", false);
    const std::string bound = host::DesktopHost::guestAccountId("0123456789abcdef", true);
    const std::string named = host::DesktopHost::accountIdForName("Ann Lee");
    // The empty name is included because it too has to give a full id of 12 digits.
    for (const std::string& id : {guest, bound, named, host::DesktopHost::accountIdForName("")}) {
        EXPECT_TRUE(ombrafriends::isPlainId(id)) << id;
        EXPECT_EQ(id.size(), 12u) << id;
    }
    EXPECT_EQ(guest, host::DesktopHost::guestAccountId("0123456789abcdef", false));
    EXPECT_EQ(named, host::DesktopHost::accountIdForName("Ann Lee"));
    EXPECT_NE(guest, host::DesktopHost::guestAccountId("fedcba9876543210", false));
    EXPECT_NE(named, host::DesktopHost::accountIdForName("Ann Leb"));
    // The first digit tells the kinds apart: 1 for a guest, 2 for a bound account, 3 for a named
    // one. So the guest and bound ids of one device cannot be equal.
    EXPECT_EQ(guest[0], '1');
    EXPECT_EQ(bound[0], '2');
    EXPECT_EQ(named[0], '3');
}

}  // namespace
}  // namespace friendstest
