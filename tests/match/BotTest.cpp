// Bots: names and skill classes, speeds, escaping over a curse, dead ends,
// walking through danger under a shield, an escape planned on the way,
// wandering under inverted controls.
#include <cstdlib>
#include <set>

#include "match/Bot.h"
#include "match/BotHelper.h"
#include "tests/match/CharFixture.h"
#include "wardrobe/Catalogue.h"

namespace {

using chartest::CharTest;

class BotTest : public CharTest {
protected:
    // A bot for player 2 with its character on (x, y).
    Bot* makeBot(int person, float x, float y) {
        record(2)->mPlayerType = PLAYERTYPE_BOT;
        bot = std::make_unique<Bot>(model.get(), 2, person);
        character = spawn(2, x, y);
        bot->updateBot(0.f);  // binds the record and the character
        return bot.get();
    }
    // Frames in the match screen's order: model, character, bot.
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            frame(character);
            bot->updateBot(1.f / 30.f);
        }
    }
    void TearDown() override {
        bot.reset();
        CharTest::TearDown();
    }
    std::unique_ptr<Bot> bot;
    GameChar* character = nullptr;
};

TEST_F(BotTest, NamesSkillClassesAndSpeeds) {
    EXPECT_EQ(Bot::getBotName(0), "BigTrout");
    EXPECT_EQ(Bot::getBotName(22), "Foe");
    EXPECT_EQ(Bot::getBotName(30), "BigTrout");
    EXPECT_EQ(Bot::getBotName(-1), "BigTrout");
    const int classes[][2] = {{0, 0}, {6, 0}, {7, 1}, {13, 1}, {14, 2}, {20, 2}, {21, 1}, {22, 3}, {30, 1}};
    for (const auto& c : classes) EXPECT_EQ(Bot::getSkillClassForPerson(c[0]), c[1]) << c[0];
    const std::pair<int, float> speeds[] = {{3, 2.0f}, {10, 2.6f}, {17, 3.0f}, {22, 1.6f}};
    for (const auto& [person, speed] : speeds) {
        makeMatch({"#####", "#...#", "#####"});
        makeBot(person, 1.f, 1.f);
        EXPECT_NEAR(character->getSpeed(), speed, 1e-5f) << person;
    }
}

TEST_F(BotTest, TheOnlyWayOutOverACurseIsTakenOnceCursesAreNoLongerAvoided) {
    makeMatch({"########", "#......#", "########"});
    model->getTileForCoordinatesOrNULL(2, 1)->setTileItem(ITEM_CURSE_FASTBOMB);
    makeBot(10, 1.f, 1.f);  // class 1 avoids curses
    // The bot has just dropped a bomb on its bombing spot, its own cell.
    model->addBombToTile(record(2), 1, 1, 0, 2, model->getTimeElapsed() + 3.5f, false);
    bot->getVariablesForTests().targetCell = PointInt(1, 1);
    ASSERT_TRUE(bot->getHelper()->getMapHelper()->mAvoidCurseItems);
    play(3 * 30);
    EXPECT_FALSE(bot->getHelper()->getMapHelper()->mAvoidCurseItems);
    EXPECT_GE(record(2)->mX, 4.5f);
    play(30);
    EXPECT_TRUE(record(2)->mAlive);
    EXPECT_EQ(model->getTileForCoordinatesOrNULL(1, 1)->mBomb, nullptr);
}

TEST_F(BotTest, AShortDeadEndInOneRowIsNotBombed) {
    makeMatch({"#######", "#....b#", "#######"});
    makeBot(10, 1.f, 1.f);
    PointInt spot;
    EXPECT_EQ(bot->getHelper()->getBestTileToDropBombNearest(spot, 99), 0);
    // With a way out of the row the cell next to the brick is worth a bomb.
    makeMatch({"#######", "#....b#", "#.#####", "#######"});
    bot.reset();
    makeBot(10, 1.f, 1.f);
    EXPECT_EQ(bot->getHelper()->getBestTileToDropBombNearest(spot, 99), 1);
    EXPECT_EQ(spot, PointInt(3, 1));  // the nearest cell whose blast reaches the brick
}

TEST_F(BotTest, AShieldOfMoreThanThreeSecondsLetsAClassTwoBotWalkThroughDanger) {
    makeMatch({"########", "#......#", "#......#", "#......#", "########"});
    makeBot(17, 1.f, 1.f);
    model->addBombToTile(nullptr, 3, 3, 0, 2, 99.f, false);  // its arm reaches (3,1)
    BotHelper* helper = bot->getHelper();
    for (const float shield : {3.5f, -1.f}) {
        bot->getVariablesForTests().shieldTimeLeft = shield;
        bot->getVariablesForTests().targetCell = PointInt(6, 1);
        helper->invalidateMaps();
        helper->getRouteForTests() = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
        const auto result = helper->checkCurrentRouteForBombs();
        if (shield > 0.f) {
            EXPECT_EQ(result, BotHelper::ROUTE_OK);
        } else {
            EXPECT_EQ(result, BotHelper::ROUTE_REPLANNED);
            EXPECT_EQ(bot->getState(), BOTSTATE_FLEE);
        }
    }
}

TEST_F(BotTest, AnEscapePlannedOnTheWayIsWalkedWithoutASecondMistake) {
    makeMatch({"#########", "#.......#", "#.......#", "#########"});
    makeBot(10, 2.f, 1.f);  // class 1: no pauses, mistakes grow the factor by 0.01
    for (ModelCharacter* r : model->getModelCharacters())
        if (r != record(2)) r->mAlive = false;  // nobody in line to bomb
    model->addBombToTile(nullptr, 5, 1, 0, 2, 99.f, false);  // burns (2,1) to (4,1)
    BotVariables& vars = bot->getVariablesForTests();
    BotHelper* helper = bot->getHelper();
    vars.targetCell = PointInt(4, 1);
    helper->setState(BOTSTATE_GO_TO_TILE);
    helper->getRouteForTests() = {{2, 1}, {3, 1}, {4, 1}};
    // A factor of 0 never makes a mistake; every chance taken adds the growth.
    vars.mistakeChanceFactor = 0.f;
    bot->updateBot(1.f / 30.f);  // arrives on (2,1): the rest of the way burns
    EXPECT_EQ(bot->getState(), BOTSTATE_FLEE);
    ASSERT_FALSE(helper->getRoute().empty());
    EXPECT_LT(helper->getMapHelper()->getBombValueForPos(vars.targetCell), 0);
    EXPECT_EQ(helper->getRoute().back(), vars.targetCell);
    // One chance, taken when the escape was built.
    EXPECT_FLOAT_EQ(vars.mistakeChanceFactor, 0.01f);
}

TEST_F(BotTest, InvertedControlsMakeTheBotWanderWithoutBombing) {
    makeMatch({"#########", "#.......#", "#.......#", "#.......#", "#########"});
    makeBot(17, 4.f, 2.f);
    character->showItemCollectedEffect(ITEM_CURSE_INVERTCONTROLS, false, -999.f);
    std::set<int> directions;
    for (int i = 0; i < 240; ++i) {
        play(1);
        if (character->getEffect() != ITEM_CURSE_INVERTCONTROLS) break;
        directions.insert(character->getCurrentJoystickDirection());
        EXPECT_EQ(record(2)->mActiveBombs, 0);
        EXPECT_EQ(bot->getState(), BOTSTATE_DECIDE);
    }
    EXPECT_GE(directions.size(), 2u);
}

TEST_F(BotTest, ADeadBotDrivesItsGhostTowardsTheNearestLivingPlayer) {
    makeMatch({"#########", "#.......#", "#########"});
    makeBot(17, 1.f, 1.f);
    spawn(1, 7.f, 1.f);
    record(2)->mAlive = false;
    record(2)->mGhost = true;
    character = spawn(2, 1.f, 1.f, true);  // the board's ghost for the record
    play(45);
    EXPECT_GT(record(2)->mX, 1.5f);
    EXPECT_EQ(character->getCurrentJoystickDirection(), JOYSTICK_RIGHT);
}

}  // namespace

namespace {

// Whether the colour lies on the darkness ramp of one of the colour
// picker's presets (black through the preset to white).
bool onAPresetRamp(const engine::Color3B& c) {
    for (const engine::Color3B& preset : HEADS::PRESET_COLORS)
        for (int step = 0; step <= 1000; ++step) {
            const engine::Color3B shade = HEADS::getRealColorUsingDarknessValue(preset, step / 1000.f);
            if (std::abs(shade.r - c.r) <= 1 && std::abs(shade.g - c.g) <= 1 && std::abs(shade.b - c.b) <= 1)
                return true;
        }
    return false;
}

TEST_F(BotTest, BotHairIsAPresetColourOfTheColourPickerAtSomeDarkness) {
    makeMatch({"#####", "#...#", "#####"});
    for (long seed : {1L, 2L, 3L, 4L, 5L}) {
        srand48(seed);
        Bot::clearBotCostumesForTests();
        for (int person = 0; person < Bot::AMOUNT_OF_PERSONS - 1; ++person) {
            Bot b(model.get(), 2, person);
            int hair = 0, body = 0, hat = 0, head = 0, accessories[3];
            engine::Color3B colour;
            b.getBotHairColorAndBody(hair, colour, body, hat, head, accessories);
            EXPECT_TRUE(onAPresetRamp(colour)) << "seed " << seed << " person " << person << ": " << int(colour.r)
                                               << " " << int(colour.g) << " " << int(colour.b);
        }
    }
    Bot::clearBotCostumesForTests();
}

}  // namespace
