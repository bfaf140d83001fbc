// What the customisation screen saves is what our character wears in the
// next match: dressed through the screen's buttons and grids, then an
// offline training match from the factory.
#include <gtest/gtest.h>

#include <string>

#include "commonscreens/EffectPool.h"
#include "engine/Atlas.h"
#include "engine/SkeletonData.h"
#include "engine/Texture2D.h"
#include "match/Bot.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/VoteDialog.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobescreens/CustomizeItemsDialog.h"

namespace wardrobetest {
namespace {

constexpr int kHat = 4;   // on the first page of the hat grid
constexpr int kBody = 2;  // on the first page of the body grid

class DressedForTheMatchTest : public WardrobeScreenTest {
protected:
    void SetUp() override {
        resetMatchState();
        WardrobeScreenTest::SetUp();
    }
    void TearDown() override {
        WardrobeScreenTest::TearDown();
        resetMatchState();
    }
    static void resetMatchState() {
        EffectPool::resetForTests();
        TutorialHandler::resetForTests();
        GameScreen::clearBotDifficultyOverrideForTests();
        Bot::clearBotCostumesForTests();
    }

    // The kind's grid from its button, then a finger on the item's cell.
    void pick(CustomizeDialog* screen, int button, int id) {
        tap(screen->getButton(button));
        auto* grid = childOf<CustomizeItemsDialog>(screen);
        ASSERT_NE(grid, nullptr) << "grid of button " << button;
        driver.advance(0.6);
        VortButton* cell = grid->getButtonForId(id);
        ASSERT_NE(cell, nullptr) << id;
        ASSERT_EQ(grid->getPageOfButton(cell), 0);
        tap(cell);
        driver.step(20);
        ASSERT_EQ(screen->getChildScreen(), nullptr) << "the grid did not take the tap on " << id;
    }
};

TEST_F(DressedForTheMatchTest, TheHatAndBodyChosenAreWornInTheNextTrainingMatch) {
    // Owned, not worn.
    HATS::setHatLocked(kHat, false, true);
    BODIES::setBodyLocked(kBody, false, true);
    ASSERT_NE(HATS::getActiveHat(), kHat);
    ASSERT_NE(BODIES::getActiveBody(), kBody);

    CustomizeDialog* screen = openWardrobe();
    pick(screen, CustomizeDialog::BUTTON_HATS, kHat);
    pick(screen, CustomizeDialog::BUTTON_BODIES, kBody);
    ASSERT_TRUE(screen->getVariables()->nothingToBuy);
    tap(screen->getButton(CustomizeDialog::BUTTON_OK));
    driver.step(20);
    ASSERT_EQ(HATS::getActiveHat(), kHat);
    ASSERT_EQ(BODIES::getActiveBody(), kBody);

    TutorialHandler::disableTutorial();
    srand48(3);
    GameScreen* match = Factory::createGameScreenTraining();
    VortScene::replaceTopmostVortScreen(match, true);
    driver.step();
    ASSERT_EQ(GameScreen::getInstance(), match);
    // The training lobby comes first: a thumb on the classic battle of its
    // vote panel, then the countdown.
    auto* lobby = dynamic_cast<GameOverDialogNew*>(match->getChildScreen());
    ASSERT_NE(lobby, nullptr);
    VoteDialog* vote = lobby->getVoteDialog();
    ASSERT_NE(vote, nullptr);
    for (int i = 0; i < 60 && (!vote->isVoteDialogShown() || vote->getNumberOfRunningActions() > 0); ++i)
        driver.step();
    tap(vote->getOptionButton(0));
    for (int i = 0; i < 400 && !(match->getGameModel() && match->getGameModel()->getGameState() == GAMESTATE_RUNNING);
         ++i)
        driver.step();
    ASSERT_EQ(match->getGameModel()->getGameState(), GAMESTATE_RUNNING);
    driver.step();
    GameChar* ours = match->getGameLayer() ? match->getGameLayer()->getOurGameChar() : nullptr;
    ASSERT_NE(ours, nullptr);
    PlayerCostume* costume = ours->getCostumeOrNull();
    ASSERT_NE(costume, nullptr);
    EXPECT_FALSE(costume->isRebuildRequested());

    // The record the character was dressed from.
    EXPECT_EQ(costume->getCostume().hat, kHat);
    EXPECT_EQ(costume->getCostume().body, kBody);
    // What it shows: the body's skeleton atlas and the hat's pictures on it.
    ASSERT_NE(costume->getSkeleton(), nullptr);
    const std::string atlas = costume->getSkeleton()->getSkeletonData()->getAtlas()->getFile();
    EXPECT_NE(atlas.find(BODIES::getBodyAtlasFile(kBody)), std::string::npos) << atlas;
    for (int view = 0; view < PlayerCostume::VIEWS; ++view) {
        engine::Sprite* hat = costume->getHatSprite(view);
        ASSERT_NE(hat, nullptr) << view;
        EXPECT_EQ(hat->getParent(), costume->getSkeleton()) << view;
        ASSERT_NE(hat->getTexture(), nullptr) << view;
        EXPECT_NE(hat->getTexture()->getPath().find("characters/hats_new/" + HATS::getHatSprite(kHat, view, false)),
                  std::string::npos)
            << view << ": " << hat->getTexture()->getPath();
    }
}

}  // namespace
}  // namespace wardrobetest
