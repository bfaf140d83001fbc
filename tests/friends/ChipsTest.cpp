// The event chips: which button the dialog offers, the exchange on the
// in-process server and what it unlocks, and the wardrobe putting the set
// on afterwards.
#include <gtest/gtest.h>

#include "publisher/OmbraChips.h"
#include "publisherscreens/ExchangeResultDialog.h"
#include "publisherscreens/OmbraChipDialog.h"
#include "tests/friends/FriendsFixture.h"
#include "wardrobe/Catalogue.h"

namespace friendstest {
namespace {

TEST(ChipButton, ByCountsAndFlags) {
    struct Case {
        int collected, needed;
        bool exchanged, taken;
        int button;
    } cases[] = {
        {5, 5, false, false, ombrachips::BUTTON_EXCHANGE}, {6, 5, false, false, ombrachips::BUTTON_EXCHANGE},
        {4, 5, false, false, ombrachips::NO_BUTTON},       {5, 5, true, false, ombrachips::NO_BUTTON},
        {0, 5, true, true, ombrachips::BUTTON_TAKEN},      {9, 5, false, true, ombrachips::BUTTON_TAKEN},
    };
    for (const Case& c : cases) {
        OmbraActivityData a;
        a.mCollectedCount = c.collected;
        a.mTargetCount = c.needed;
        a.mExchanged = c.exchanged;
        a.mRewardTaken = c.taken;
        EXPECT_EQ(ombrachips::actionButton(a), c.button) << c.collected << "/" << c.needed;
    }
}

TEST(ChipPictures, OnlyPlainFileNames) {
    EXPECT_EQ(ombrachips::plainPictureName("spring1chip.png"), "spring1chip.png");
    for (const char* bad : {"../chip.png", "a/b.png", ".hidden", "", "c h.png"})
        EXPECT_EQ(ombrachips::plainPictureName(bad), "") << bad;
}

class ChipsTest : public FriendsTest {
protected:
    // An event whose set is a hat, a body and an accessory (listed out of
    // order), with the coin and the gold bar, `collected` of 5 chips
    // reported to the server.
    OmbraActivityData* event(int collected) {
        OmbraActivityData* a = profile()->getActivityData();
        a->mActivityId = "spring1";
        a->mTargetCount = 5;
        a->mCollectedCount = collected;
        a->mExchanged = false;
        a->mCoinReward = a->mGoldReward = true;
        a->setcostumemap(ITEMTYPE_BODIES, 3);
        a->setcostumemap(ITEMTYPE_HATS, 12);
        a->setcostumemap(ITEMTYPE_ACCESSORIES, 22);
        useAccount("10001", "Ann");
        reports()->sendgetupdateOperation();
        untilSettled();
        return a;
    }
};

TEST_F(ChipsTest, AnExchangeUnlocksTheSetInTypeOrderAndTheWardrobeWearsIt) {
    OmbraActivityData* a = event(5);
    ITEMS::setItemLocked(ITEMTYPE_HATS, 12, true);
    const int coins = profile()->getCoins(), gold = campaign()->getAmountOfGoldBars();
    const size_t uploads = reports()->decorateUploads().size(), events = reports()->itemEvents().size();
    auto* dialog = open(new OmbraChipDialog());
    ASSERT_EQ(dialog->getActionId(), ombrachips::BUTTON_EXCHANGE);
    EXPECT_EQ(dialog->getProgressLabel()->getString(), "5/5");
    dialog->vortButtonPressed(ombrachips::BUTTON_EXCHANGE);
    EXPECT_FALSE(dialog->getActionButton()->isEnabled());
    ASSERT_TRUE(framesUntil([&] { return deepestAs<ExchangeResultDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<ExchangeResultDialog>()->getKind(), 2);
    EXPECT_TRUE(dialog->isClosing() || !dialog->getParent());
    EXPECT_TRUE(a->mExchanged);
    EXPECT_TRUE(a->mRewardTaken);
    EXPECT_EQ(a->mCollectedCount, 0);  // the chips left, as the server counts them
    EXPECT_EQ(profile()->getCoins(), coins + 1);
    EXPECT_EQ(campaign()->getAmountOfGoldBars(), gold + 1);
    EXPECT_FALSE(ITEMS::isItemLocked(ITEMTYPE_HATS, 12));
    const auto& up = reports()->decorateUploads();
    ASSERT_EQ(up.size(), uploads + 3);
    EXPECT_EQ(up[uploads], "[{\"type\":0,\"id\":12}]");
    EXPECT_EQ(up[uploads + 1], "[{\"type\":5,\"id\":3}]");
    EXPECT_EQ(up[uploads + 2], "[{\"type\":8,\"id\":22}]");
    ASSERT_GE(reports()->itemEvents().size(), events + 3);
    EXPECT_NE(reports()->itemEvents()[events].reason.find("类型=0_name="), std::string::npos);

    // The wardrobe puts the set on when it opens next; the dialog reopened
    // shows the reward as taken.
    EXPECT_TRUE(a->mCostumeRewardPending);
    deepestAs<ExchangeResultDialog>()->vortButtonPressed(ExchangeResultDialog::BUTTON_OK);
    frames(3);
    EXPECT_FALSE(a->mCostumeRewardPending);  // the wardrobe opened and put the set on
    VortScene::replaceTopmostVortScreen(base = new BaseScreen(), true);
    held.emplace_back(base);
    frame();
    EXPECT_EQ(open(new OmbraChipDialog())->getActionId(), ombrachips::BUTTON_TAKEN);
}

TEST_F(ChipsTest, ARefusedExchangeLetsThePlayerTryAgain) {
    event(3);
    profile()->getActivityData()->mCollectedCount = 5;  // more than the server knows of
    auto* dialog = open(new OmbraChipDialog());
    dialog->vortButtonPressed(ombrachips::BUTTON_EXCHANGE);
    ASSERT_TRUE(framesUntil([&] { return deepestAs<ExchangeResultDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<ExchangeResultDialog>()->getKind(), 3);
    EXPECT_TRUE(dialog->getActionButton()->isEnabled());
    EXPECT_FALSE(profile()->getActivityData()->mRewardTaken);
    // A transfer that fails leaves the button off.
    deepestAs<ExchangeResultDialog>()->vortButtonPressed(ExchangeResultDialog::BUTTON_OK);
    frames(2);
    dialog->getActionButton()->setEnabled(false);
    dialog->ResCollectRewardCallBack(reply("", 0));
    EXPECT_FALSE(dialog->getActionButton()->isEnabled());
    EXPECT_EQ(deepestAs<OmbraChipDialog>(), dialog);
}

TEST_F(ChipsTest, TooFewChipsOrAnEarlierExchangeOfferNothing) {
    event(4);
    EXPECT_EQ(open(new OmbraChipDialog())->getActionButton(), nullptr);
}

TEST_F(ChipsTest, TheServersEventReachesTheDialogAndItsChipsAreExchangedThere) {
    engine::HttpClient::getInstance()->cancelAll();
    server.reset();
    gameserver::ServerOptions options;
    options.config = testConfig();
    options.config.eventJson =
        R"({"Activitiesid":"spring1","count":3,"coin":0,"gold":1,"shardiconname":"chip.png","shardicon":"",)"
        R"("seticonname":"../set.png","seticon":"","gameiconname":"game.png","gameicon":"",)"
        R"("Activitiestext":"March","ActivitiesIntroduction":"Three chips.","costume":[{"settype":0,"setid":12}]})";
    server = std::make_unique<gameserver::GameServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    pointPublisherAt(server->baseUrl());
    useAccount("10001", "Ann");
    reports()->sendSwitchServerData();
    ASSERT_TRUE(untilSettled());
    OmbraActivityData* a = profile()->getActivityData();
    ASSERT_TRUE(a->mActivityPresent);
    EXPECT_EQ(a->mActivityId, "spring1");
    EXPECT_EQ(a->mTargetCount, 3);
    a->mCollectedCount = 4;
    // One after the other: two requests in flight may be served in either
    // order, and a read served first would bring back the server's old count.
    reports()->sendgetupdateOperation();
    ASSERT_TRUE(untilSettled());
    reports()->sendgetOperation();
    ASSERT_TRUE(untilSettled());
    EXPECT_FALSE(a->mExchanged);
    auto* dialog = open(new OmbraChipDialog());
    EXPECT_FALSE(dialog->getSetPicture());  // a name with a folder in it is not opened
    dialog->vortButtonPressed(ombrachips::BUTTON_EXCHANGE);
    ASSERT_TRUE(framesUntil([&] { return deepestAs<ExchangeResultDialog>() != nullptr; }));
    EXPECT_EQ(deepestAs<ExchangeResultDialog>()->getKind(), 2);
    EXPECT_EQ(a->mCollectedCount, 1);
    // The server remembers the exchange.
    a->mExchanged = false;
    reports()->sendgetOperation();
    ASSERT_TRUE(untilSettled());
    EXPECT_TRUE(a->mExchanged);
}

}  // namespace
}  // namespace friendstest
