// The boss levels of the campaign and of the robot and medieval quests,
// played on their real boards with the real rules through the match screen:
// the campaign autopilot, shielded, hunts what the objectives ask for (the
// bosses, the monsters that carry the keys, the power sources of monster
// portals), digs out the merchants to be saved and wins each, and a hero
// that bombs the cell it stands on loses each.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/SingleplayController.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "campaignscreens/LevelStartDialog.h"
#include "match/ModelBomb.h"
#include "match/ModelTile.h"
#include "app/CampaignAutopilot.h"
#include "monsters/BeamPylon.h"
#include "monsters/MerchantAI.h"
#include "monsters/MerchantBossAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterPortal.h"
#include "monsters/MonsterTypes.h"
#include "monsters/RobotAI.h"
#include "monsters/SeasonalController.h"
#include "monsters/SimpleFollowerAI.h"
#include "monsters/SlimeSource.h"
#include "tests/matchscreen/MatchScreenFixture.h"
#include "tests/support/MonsterSharedState.h"

namespace matchscreentest {
namespace {

// A hero that drops a bomb on its own cell whenever it can and never moves.
class SelfBomber : public CampaignAutopilot {
public:
    using CampaignAutopilot::CampaignAutopilot;
    void update() override {
        GameModel* model = getModel();
        if (!model || model->getGameState() != GAMESTATE_RUNNING) return;
        GameChar* hero = GameScreen::getInstance()->getGameLayer()->getOurGameChar();
        const PointInt own = hero ? hero->getWholeTilePosition() : PointInt(-1, -1);
        const ModelTile* cell = model->getTileForCoordinatesOrNULL(own.x, own.y);
        if (cell && !cell->mBomb && hero->hasNormalBombsRemaining()) tapBombButton(hero);
    }
};

struct BossLevel {
    int quest;  // 0: the campaign
    int level;
    float limit;  // seconds of match time
    bool crossLava = false;  // the hunter's way leads over lava
    int piercing = 0;        // blocks the hunter's blasts go through
};

void PrintTo(const BossLevel& b, std::ostream* os) { *os << "quest " << b.quest << " level " << b.level; }

std::string levelName(const ::testing::TestParamInfo<BossLevel>& info) {
    return (info.param.quest ? "Quest" + std::to_string(info.param.quest) + "Level" : std::string("Level")) +
           std::to_string(info.param.level);
}

class BossLevelsTest : public MatchScreenTest, public ::testing::WithParamInterface<BossLevel> {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        TutorialHandler::disableTutorial();
        // Each level plays as the first of the process, whatever ran before.
        testsupport::resetMonsterSharedState();
        SeasonalController::resetSharedStateForTests();
    }
    LevelStartDialog* dialog() const {
        for (VortScreenBase* s = screen(); s; s = s->getChildScreen())
            if (auto* d = dynamic_cast<LevelStartDialog*>(s)) return d;
        return nullptr;
    }
    // Taps the go button of a level-start dialog that is open.
    void tapGo() {
        if (LevelStartDialog* d = dialog())
            if (VortButton* go = d->getGoButton()) {
                const engine::Vec2 at = go->getParent()->convertToWorldSpace(go->getPosition());
                driver.tap(at.x, at.y);
            }
    }
    // Opens the level from the factory and taps through its start dialog.
    void open(const BossLevel& b, long seed = 3) {
        srand48(seed);
        GameScreen* s = b.quest ? Factory::createGameScreenQuest(b.quest, b.level) : Factory::createGameScreenCampaign(b.level);
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        for (int i = 0; i < 600 && model()->getGameState() != GAMESTATE_RUNNING; ++i) {
            tapGo();
            driver.step();
        }
    }
    // Frames with the player at the controls until the level ends or the
    // limit passes; a shop the hero opens is closed again at once.
    int play(CampaignAutopilot& player, float limit, bool shield) {
        SingleplayController* rules = model()->getSPController();
        GameChar* hero = board()->getOurGameChar();
        for (int i = 0; i < static_cast<int>(limit * 30) && rules->getEndState() == ENDSTATE_PLAYING; ++i) {
            if (shield && hero && !hero->isImmortal()) hero->setImmortalHax(10000.f);
            player.update();
            tapGo();
            driver.step();
            if (model()->getGameState() == GAMESTATE_PAUSED)
                if (auto* shop = dynamic_cast<CampaignShopInLevelDialog*>(screen()->getLastChildInHierarchy()))
                    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
        }
        return rules->getEndState();
    }
    // The objectives left and the monsters alive, for failure messages.
    std::string state() const {
        SingleplayController* rules = model()->getSPController();
        std::string out = "at " + std::to_string(model()->getTimeElapsed()) + " s; objectives (type:parameter=left)";
        for (const GameObjective& o : rules->getGameObjectives())
            out += " " + std::to_string(o.type) + ":" + std::to_string(o.parameter) + "=" + std::to_string(o.remaining);
        out += "; monsters";
        for (MonsterChar* m : rules->getMonsters())
            if (m->isAlive()) out += " " + std::to_string(m->getMonsterType());
        return out + "\n" + boardRows();
    }
    // The board as rows of text: '#' wall, 'b' brick, '.' floor, 'D' door,
    // '@' the hero, 'M' a monster, 'K' a key, '*' a bomb, and for the
    // other cell states the letter 'a' + state.
    std::string boardRows() const {
        SingleplayController* rules = model()->getSPController();
        GameChar* hero = board()->getOurGameChar();
        std::string out;
        for (int y = 0; y < model()->getMapHeight(); ++y) {
            for (int x = 0; x < model()->getMapWidth(); ++x) {
                const ModelTile* c = model()->getTileForCoordinatesOrNULL(x, y);
                const int st = c ? c->getTileState() : 0;
                char ch = st == TILESTATE_WALL ? '#' : st == TILESTATE_BRICK ? 'b' : st == TILESTATE_FLOOR ? '.'
                        : st == TILESTATE_DOOR_CLOSED || st == TILESTATE_DOOR_OPEN ? 'D' : static_cast<char>('a' + st);
                if (c && c->getTileItem() == ITEM_KEY) ch = 'K';
                if (c && c->mBomb) ch = '*';
                for (MonsterChar* m : rules->getMonsters())
                    if (m->isAlive() && m->getTilePosInt() == PointInt(x, y)) ch = 'M';
                if (hero && hero->getWholeTilePosition() == PointInt(x, y)) ch = '@';
                out += ch;
            }
            out += '\n';
        }
        return out;
    }
};

using BossLevelsWon = BossLevelsTest;
using BossLevelsLost = BossLevelsTest;

// The hunter is a fair player, not a perfect one: a level counts as cleared
// when the hunter clears it on one of a few fixed seeds (any change to what
// draws random numbers moves every seed's game).
TEST_P(BossLevelsWon, ShieldedHunterClearsTheObjectivesAndLeaves) {
    std::string tries;
    for (long seed : {3L, 1L, 5L, 7L}) {
        if (!tries.empty()) {
            testsupport::resetMonsterSharedState();
            SeasonalController::resetSharedStateForTests();
        }
        open(GetParam(), seed);
        ASSERT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
        if (ModelCharacter* me = model()->getOurPlayer()) {
            me->addItemCount(ITEM_BOMBPOWER, 3);
            me->addItemCount(ITEM_BOMBAMOUNT, 3);
            me->addItemCount(ITEM_ATTACKPOWER, 4);
            me->addItemCount(ITEM_SPECIAL_TNT, 60);
            me->addItemCount(ITEM_BOMBPIERCING, GetParam().piercing);
        }
        // The campaign autopilot, whom the shield lets through everything
        // that only hurts.
        CampaignAutopilot hunter(model(), screen()->getGameUI());
        hunter.setShielded(true);
        hunter.setCrossesLava(GetParam().crossLava);
        if (play(hunter, GetParam().limit, true) == ENDSTATE_WON) {
            for (const GameObjective& o : model()->getSPController()->getGameObjectives()) {
                if (o.type != GOTO_DOOR) {
                    EXPECT_LE(o.remaining, 0) << state();
                }
            }
            return;
        }
        tries += "seed " + std::to_string(seed) + ": " + state();
    }
    ADD_FAILURE() << "not cleared on any seed\n" << tries;
}

TEST_P(BossLevelsLost, HeroBombingItselfLoses) {
    open(GetParam());
    ASSERT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    SelfBomber bomber(model(), screen()->getGameUI());
    EXPECT_EQ(play(bomber, 120.f, false), ENDSTATE_LOST) << state();
    EXPECT_FALSE(model()->getOurPlayer()->mAlive);
}

// The campaign's boss levels (worlds 1 to 6, the level-300 finale) and the
// boss levels of the robot quest (1) and the medieval quest (2).
const BossLevel WON[] = {
    {0, 180, 600.f}, {0, 200, 600.f, true}, {0, 220, 600.f, true}, {0, 250, 600.f, false, 4},
    {0, 10, 200.f},  {0, 30, 300.f},  {0, 40, 300.f},  {0, 60, 300.f},  {0, 70, 300.f},  {0, 90, 300.f},
    {0, 110, 400.f}, {0, 120, 400.f}, {0, 140, 400.f}, {0, 160, 450.f}, {0, 230, 300.f}, {0, 240, 400.f},
    {0, 260, 500.f}, {0, 270, 450.f}, {0, 280, 300.f}, {0, 290, 400.f}, {0, 300, 400.f}, {1, 10, 200.f},
    {1, 15, 200.f},  {1, 20, 300.f},  {1, 25, 500.f},  {1, 30, 500.f},  {2, 10, 300.f},  {2, 30, 550.f},
};
const BossLevel ALL[] = {
    {0, 10, 0.f},  {0, 30, 0.f},  {0, 40, 0.f},  {0, 60, 0.f},  {0, 70, 0.f},  {0, 90, 0.f},  {0, 110, 0.f},
    {0, 120, 0.f}, {0, 140, 0.f}, {0, 160, 0.f}, {0, 180, 0.f}, {0, 200, 0.f}, {0, 220, 0.f}, {0, 230, 0.f},
    {0, 240, 0.f}, {0, 250, 0.f}, {0, 260, 0.f}, {0, 270, 0.f}, {0, 280, 0.f}, {0, 290, 0.f}, {0, 300, 0.f},
    {1, 10, 0.f},  {1, 15, 0.f},  {1, 20, 0.f},  {1, 25, 0.f},  {1, 30, 0.f},  {2, 10, 0.f},  {2, 30, 0.f},
};
INSTANTIATE_TEST_SUITE_P(Bosses, BossLevelsWon, ::testing::ValuesIn(WON), levelName);
INSTANTIATE_TEST_SUITE_P(Bosses, BossLevelsLost, ::testing::ValuesIn(ALL), levelName);

}  // namespace
}  // namespace matchscreentest
