// A lost level's continue offer and reload-life shop, and the campaign pause
// dialog, on real levels: the continue with and without lives, what each
// purchase takes and gives, one spend report per life, giving up into the
// results, and the pause dialog's titles, switches, retry and way out.
#include "campaignscreens/BuyReloadLivesDialog.h"
#include "campaignscreens/PauseDialogCampaign.h"
#include "campaignscreens/PlayerDiedDialog.h"
#include "menus/ControllerDialog.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {
namespace {

class DeathAndPauseTest : public LevelScreensTest {
protected:
    // The hero dies in a running level; the frames until the continue offer
    // (or the results) open.
    PlayerDiedDialog* die() {
        hero()->mCharacter->die(0, false);
        for (int i = 0; i < 300 && !child<PlayerDiedDialog>() && !results(); ++i) driver.step();
        return child<PlayerDiedDialog>();
    }
    size_t spentLives() const {
        size_t n = 0;
        for (const auto& l : reports()->costLogs()) n += l.rewardType == "复活卡";
        return n;
    }
};

TEST_F(DeathAndPauseTest, AContinueSpendsOneLifeAndBringsTheHeroBack) {
    store()->setAmountOfLevelsCompleted(20);
    playLevel(12);
    PlayerDiedDialog* offer = die();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(store()->hasReloadLivesBoughtRemaining(), 5);  // the first start's lives
    offer->vortButtonPressed(PlayerDiedDialog::BUTTON_CONTINUE);
    driver.step(3);
    EXPECT_EQ(child<PlayerDiedDialog>(), nullptr);
    EXPECT_EQ(store()->hasReloadLivesBoughtRemaining(), 4);
    EXPECT_EQ(spentLives(), 1u);
    EXPECT_TRUE(hero()->mAlive);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    EXPECT_EQ(rules()->getEndState(), ENDSTATE_PLAYING);
}

TEST_F(DeathAndPauseTest, WithoutLivesTheShopSellsThemAndTheContinueFollowsAtOnce) {
    store()->setAmountOfLevelsCompleted(20);
    store()->setReloadLivesBought(-5);
    ASSERT_EQ(store()->hasReloadLivesBoughtRemaining(), 0);
    playLevel(12);
    PlayerDiedDialog* offer = die();
    ASSERT_NE(offer, nullptr);
    offer->vortButtonPressed(PlayerDiedDialog::BUTTON_CONTINUE);
    auto* shop = dynamic_cast<BuyReloadLivesDialog*>(offer->getChildScreen());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(spentLives(), 0u);  // nothing was spent

    // Too little money for any offer: the currency screen on its gold-bar
    // page (the coin offer too), which closes as it opens in this edition;
    // nothing bought, the shop closes with it and the hero stays down.
    store()->setAmountOfGoldBars(499);
    PlayerData::getInstance()->modifyCoins(299 - coins(), true);
    for (int id : {BuyReloadLivesDialog::BUTTON_ONE_FOR_COINS, BuyReloadLivesDialog::BUTTON_FIVE,
                   BuyReloadLivesDialog::BUTTON_FIVE_AND_TNT}) {
        SCOPED_TRACE(id);
        if (!shop) {
            offer->vortButtonPressed(PlayerDiedDialog::BUTTON_CONTINUE);
            shop = dynamic_cast<BuyReloadLivesDialog*>(offer->getChildScreen());
            ASSERT_NE(shop, nullptr);
        }
        shop->vortButtonPressed(id);
        driver.step(10);
        shop = nullptr;
        EXPECT_EQ(gold(), 499);
        EXPECT_EQ(coins(), 299);
        EXPECT_EQ(store()->hasReloadLivesBoughtRemaining(), 0);
        EXPECT_FALSE(hero()->mAlive);
        ASSERT_EQ(offer->getChildScreen(), nullptr);
    }

    // Five lives and a TNT pack for 1000 gold bars: one is spent at once, the
    // pack gives three TNT.
    store()->setAmountOfGoldBars(1200);
    offer->vortButtonPressed(PlayerDiedDialog::BUTTON_CONTINUE);
    shop = dynamic_cast<BuyReloadLivesDialog*>(offer->getChildScreen());
    ASSERT_NE(shop, nullptr);
    const int tnt = hero()->getItemCount(ITEM_SPECIAL_TNT);
    shop->vortButtonPressed(BuyReloadLivesDialog::BUTTON_FIVE_AND_TNT);
    driver.step(10);
    EXPECT_EQ(gold(), 200);
    EXPECT_EQ(store()->hasReloadLivesBoughtRemaining(), 4);
    EXPECT_EQ(hero()->getItemCount(ITEM_SPECIAL_TNT), tnt + 3);
    EXPECT_EQ(store()->hasExtraTnsRemaining(), 0);
    EXPECT_EQ(spentLives(), 1u);
    EXPECT_TRUE(hero()->mAlive);
    EXPECT_EQ(child<PlayerDiedDialog>(), nullptr);
    EXPECT_EQ(reports()->itemEvents().back().count, 1000);
    EXPECT_EQ(reports()->rewardLogs().back().reqType, "死亡界面");

    // Two packs bought before one is used are both kept.
    store()->setAmountOf3ExtraTntsToGiveToPlayerWhenReloading(0);
    store()->setAmountOfGoldBars(2000);
    for (int i = 0; i < 2; ++i) {
        auto* again = new BuyReloadLivesDialog(false);
        screen()->addChildScreen(again);
        again->vortButtonPressed(BuyReloadLivesDialog::BUTTON_FIVE_AND_TNT);
        driver.step(10);
    }
    EXPECT_EQ(store()->hasExtraTnsRemaining(), 2);
}

TEST_F(DeathAndPauseTest, GivingUpLeadsToTheResultsWithoutAnInterstitialWhileAVideoIsOwed) {
    for (bool owed : {false, true}) {
        SCOPED_TRACE(owed ? "video owed" : "no video owed");
        videoReady = owed;
        store()->setAmountOfLevelsCompleted(20);
        playLevel(12);
        OmbraTempRefuelData::getInstance()->setVideoOwed(owed);
        PlayerDiedDialog* offer = die();
        ASSERT_NE(offer, nullptr);
        const int interstitials = OmbraJniCall::GetInstance()->interstitialRequests();
        offer->vortButtonPressed(PlayerDiedDialog::BUTTON_CLOSE);
        EXPECT_EQ(OmbraJniCall::GetInstance()->interstitialRequests() - interstitials, owed ? 0 : 1);
        if (owed) finishVideo();
        driver.step(3);
        EXPECT_EQ(child<PlayerDiedDialog>(), nullptr);
        ASSERT_NE(results(), nullptr);
        EXPECT_EQ(results()->getEndState(), ENDSTATE_LOST);
    }
}

TEST_F(DeathAndPauseTest, AChallengeStageHasNoRetryAndTenHealthALife) {
    GameScreen* s = new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, nullptr, false, 20002,
                                   false, 0, false, false);
    VortScene::replaceTopmostVortScreen(s, true);
    EXPECT_TRUE(stepUntilRunning(600));
    auto* pause = new PauseDialogCampaign(s);
    s->addChildScreen(pause);
    driver.step();
    EXPECT_EQ(PauseDialogCampaign::titleFor(s), Localization::getStr("seasonchallenge"));
    ASSERT_NE(pause->getButton(PauseDialogCampaign::BUTTON_RETRY), nullptr);
    EXPECT_FALSE(pause->getButton(PauseDialogCampaign::BUTTON_RETRY)->isVisible());
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_RETRY);
    driver.step();
    EXPECT_EQ(screen(), s);
    EXPECT_EQ(BuyReloadLivesDialog(true).getHealthPerLife(), 10);
    EXPECT_EQ(PlayerDiedDialog(s).getHealthPerLife(), 10);
}

TEST_F(DeathAndPauseTest, ThePauseDialogOfALevel) {
    store()->setAmountOfLevelsCompleted(20);
    const struct {
        int level, quest;
        std::string title;
    } titles[] = {{12, 0, Localization::getStrReplaceInt("levelno", "%d", 12)},
                  {10001, 0, Localization::getStr("bonuslevel")},
                  {4, 1, Localization::getStrReplaceInt("levelno", "%d", 4)}};
    for (const auto& t : titles) {
        openLevel(t.level, t.quest);
        EXPECT_EQ(PauseDialogCampaign::titleFor(screen()), t.title);
    }

    GameScreen* s = playLevel(12);
    s->pauseGame();  // the HUD's pause button: the screen pauses and opens its dialog
    driver.step();
    auto* pause = child<PauseDialogCampaign>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Factory::isPauseDialog(pause));
    EXPECT_TRUE(s->isGamePausedByScreen());
    // The switches store the player's choice.
    const bool music = Audio::isMusicOn();
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_MUSIC);
    EXPECT_EQ(Audio::isMusicOn(), !music);
    EXPECT_EQ(pause->getButton(PauseDialogCampaign::BUTTON_MUSIC)->getToggleState(), music);
    const bool sound = Audio::isSoundsOn();
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_SOUND);
    EXPECT_EQ(Audio::isSoundsOn(), !sound);
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_CONTROLLER);
    ASSERT_NE(dynamic_cast<ControllerDialog*>(pause->getChildScreen()), nullptr);
    pause->getChildScreen()->closeScreen();
    driver.step(20);
    // No debug buttons unless the maps' debug switch is on.
    EXPECT_EQ(pause->getButton(PauseDialogCampaign::BUTTON_DEBUG_COMPLETE), nullptr);
    // Resume.
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_PLAY);
    driver.step();
    EXPECT_FALSE(s->isGamePausedByScreen());

    // Retry: a new match screen for the same level, counted as a restart.
    pause = new PauseDialogCampaign(s);
    s->addChildScreen(pause);
    driver.step();
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_RETRY);
    driver.step();
    ASSERT_NE(screen(), s);
    EXPECT_EQ(screen()->getCampaignGameLevelNo(), 12);
    EXPECT_EQ(OmbraTempRefuelData::getInstance()->getRestartCount(), 1);

    // The menu button leaves to the world map.
    pause = new PauseDialogCampaign(screen());
    screen()->addChildScreen(pause);
    driver.step();
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_MENU);
    driver.step();
    EXPECT_TRUE(Factory::isWorldScreen(VortScene::getTopmostVortScreen()));
}

#if ARENA_CAMPAIGN_DEBUG_BUTTONS
TEST_F(DeathAndPauseTest, InADebugBuildTheSwitchShowsTheDebugButtons) {
    store()->setAmountOfLevelsCompleted(20);
    WorldMapHandOver::sIsDebugButtonsEnabled = true;
    GameScreen* s = playLevel(12);
    auto* pause = new PauseDialogCampaign(s);
    s->addChildScreen(pause);
    driver.step();
    ASSERT_NE(pause->getButton(PauseDialogCampaign::BUTTON_DEBUG_WALLS), nullptr);
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_DEBUG_COMPLETE);
    EXPECT_EQ(rules()->getEndState(), ENDSTATE_WON);
}
#endif

}  // namespace
}  // namespace campaignscreenstest
