// The player character: bombs, pick-ups and curses, damage and death by
// battle type, ghosts and their respawn, health, speech, rank events.
#include <set>

#include "match/ModelTile.h"
#include "match/MpPlayer.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/match/CharFixture.h"

namespace {

using chartest::CharTest;
using engine::Vec2;

// The floor covers x from 1 to 5 and y from 1 to 2, all of it open, so only the items, fire and
// characters a test adds can matter.
const std::vector<std::string> ROOM = {
    "#######",
    "#.....#",
    "#.....#",
    "#######",
};

// Adds fire and repeated frames to the character fixture. Fire is written straight into the cell,
// so a test can choose owner, bomb type and start time without a real bomb.
class PlayerCharTest : public CharTest {
protected:
    // Fire of a player's bomb (owner null: no one's) on a cell, as a blast
    // leaves it; type 0 is the plain bomb.
    void burn(int x, int y, ModelCharacter* owner, int type = 0, float start = -1.f) {
        // The result is not checked for null, so the cell must lie inside the map.
        ModelTile* cell = model->getTileForCoordinatesOrNULL(x, y);
        cell->mFireTimeLeft = 0.25f;
        // Any start below -0.5 means now; the default -1 uses this. A start of 0 or later is taken
        // as it is, which lets a test describe two separate explosions on one cell.
        cell->mFireStartTime = start < -0.5f ? model->getTimeElapsed() : start;
        cell->mBurner = owner;
        cell->mFireBombType = type;
    }
    // A frame is a thirtieth of a second here, so the tests write n seconds as n * 30.
    void frames(GameChar* c, int n) {
        for (int i = 0; i < n; ++i) frame(c);
    }
};

TEST_F(PlayerCharTest, BombButtonDropsWithinTheLimitWithRangeAndFuseByCurseAndGameType) {
    // The limit is one bomb plus the amount items: one item allows a second bomb with one active,
    // but not a third with two. The range is 2 plus the power items, so two items give 4, while
    // the tournament row gives 3 for the same two. The range curse ignores the items and gives 1.
    struct Case {
        const char* name;
        int gameType;
        int amountItems, powerItems, activeBombs;
        int effect;
        bool press;
        bool dropped;
        int range;
        float fuse;  // explode time minus the match time of the drop
    } cases[] = {
        {"plain", GAMETYPE_TRAINING, 0, 2, 0, 0, true, true, 4, 3.5f},
        {"tournament", GAMETYPE_TOURNAMENT, 0, 2, 0, 0, true, true, 3, 3.5f},
        {"second of two", GAMETYPE_TRAINING, 1, 0, 1, 0, true, true, 2, 3.5f},
        {"over the limit", GAMETYPE_TRAINING, 1, 0, 2, 0, true, false, 0, 0.f},
        {"no button", GAMETYPE_TRAINING, 0, 0, 0, 0, false, false, 0, 0.f},
        {"fast-bomb curse", GAMETYPE_TRAINING, 0, 0, 0, ITEM_CURSE_FASTBOMB, true, true, 2, 1.5f},
        {"slow-bomb curse", GAMETYPE_TRAINING, 0, 0, 0, ITEM_CURSE_SLOWBOMB, true, true, 2, 6.f},
        {"range curse", GAMETYPE_TRAINING, 0, 5, 0, ITEM_CURSE_NOPOWERBOMBS, true, true, 1, 3.5f},
        {"auto-drop curse", GAMETYPE_TRAINING, 0, 0, 0, ITEM_CURSE_DROPBOMBS, false, true, 2, 3.5f},
        {"auto-drop over the limit", GAMETYPE_TRAINING, 0, 0, 1, ITEM_CURSE_DROPBOMBS, false, false, 0, 0.f},
    };
    for (const Case& c : cases) {
        // Each case gets a new match, so no bomb, item or curse carries over to the next.
        makeMatch(ROOM, c.gameType);
        GameChar* ch = spawn(1, 1.f, 1.f);
        ModelCharacter* me = record(1);
        me->setItemCount(ITEM_BOMBAMOUNT, c.amountItems);
        me->setItemCount(ITEM_BOMBPOWER, c.powerItems);
        // The count is set by hand with no bombs on the board, so a refused drop is due to the
        // limit and not to an occupied cell.
        me->mActiveBombs = c.activeBombs;
        if (c.effect) ch->showItemCollectedEffect(c.effect, false, -999.f);
        // The auto-drop rows skip this press: there the curse alone has to cause the drop.
        if (c.press) ch->setBombButtonPressed(GameChar::BUTTON_BOMB);
        frame(ch);
        const ModelBomb* bomb = model->getTileForCoordinatesOrNULL(1, 1)->mBomb;
        ASSERT_EQ(bomb != nullptr, c.dropped) << c.name;
        // Checked before the early exit, as the press must be used up also when the limit prevents
        // the drop.
        EXPECT_EQ(ch->getPendingButton(), 0) << c.name;
        if (!bomb) continue;
        EXPECT_EQ(bomb->mRange, c.range) << c.name;
        // The bomb stores the moment it explodes in match time, so the current time is taken off
        // to get the fuse.
        EXPECT_NEAR(bomb->mExplodeTime - model->getTimeElapsed(), c.fuse, 1e-4f) << c.name;
        EXPECT_EQ(bomb->mOwner, me) << c.name;
        EXPECT_EQ(me->mActiveBombs, c.activeBombs + 1) << c.name;
    }
}

TEST_F(PlayerCharTest, ASecondPressOnTheSameCellAndPressesOutsideTheRunningMatchAreIgnored) {
    makeMatch(ROOM);
    GameChar* ch = spawn(1, 1.f, 1.f);
    // Three items raise the limit to four, so the second press can fail only because the cell
    // already holds a bomb.
    record(1)->setItemCount(ITEM_BOMBAMOUNT, 3);
    ch->setBombButtonPressed(GameChar::BUTTON_BOMB);
    frame(ch);
    ch->setBombButtonPressed(GameChar::BUTTON_BOMB);
    frame(ch);
    EXPECT_EQ(record(1)->mActiveBombs, 1);
    // Outside the running state a press is refused at once and not stored, so it cannot fire when
    // the match runs again.
    model->setGameState(GAMESTATE_ENDING);
    ch->setBombButtonPressed(GameChar::BUTTON_BOMB);
    EXPECT_EQ(ch->getPendingButton(), 0);
    model->setGameState(GAMESTATE_RUNNING);
    // A number that is no known button leaves nothing pending either.
    ch->setBombButtonPressed(99);
    EXPECT_EQ(ch->getPendingButton(), 0);
    // A special button needs the item it uses.
    ch->setBombButtonPressed(33);
    hud->direction = JOYSTICK_RIGHT;
    frame(ch);
    // Still the one bomb from the first press.
    EXPECT_EQ(record(1)->mActiveBombs, 1);
}

// The bomb-drop step clears the pending button also when it drops nothing
// because of who the character is, so an old press never fires later.
TEST_F(PlayerCharTest, APressWhileAGhostIsDroppedAndNeverFiresLater) {
    makeMatch(ROOM);
    GameChar* ch = spawn(1, 1.f, 1.f);
    ModelCharacter* me = record(1);
    me->mGhost = true;
    ch->setBombButtonPressed(GameChar::BUTTON_BOMB);
    frame(ch);
    EXPECT_EQ(ch->getPendingButton(), 0);
    // Back to a living player by hand: if the press had stayed pending, this next frame would drop
    // the bomb.
    me->mGhost = false;
    frame(ch);
    EXPECT_EQ(me->mActiveBombs, 0);
    EXPECT_EQ(model->getTileForCoordinatesOrNULL(1, 1)->mBomb, nullptr);
}

TEST_F(PlayerCharTest, PickUpsCountOneSpecialAtATimeAndTheShieldStopsBlastsAndCurses) {
    // One corridor with the four items on cells 2 to 5, so walking right picks them up in the
    // order power, speed, TNT, stun.
    makeMatch({"#########", "#.......#", "#########"});
    model->getTileForCoordinatesOrNULL(3, 1)->setTileItem(ITEM_SPEEDUP);
    model->getTileForCoordinatesOrNULL(4, 1)->setTileItem(ITEM_SPECIAL_TNT);
    model->getTileForCoordinatesOrNULL(5, 1)->setTileItem(ITEM_SPECIAL_STUN);
    model->getTileForCoordinatesOrNULL(2, 1)->setTileItem(ITEM_BOMBPOWER);
    GameChar* ch = spawn(1, 1.f, 1.f);
    hud->direction = JOYSTICK_RIGHT;
    // 45 frames are 1.5 s. At a base speed of 3 cells per second that is at least 4.5 cells,
    // enough to reach cell 5 from cell 1.
    frames(ch, 45);
    ModelCharacter* me = record(1);
    EXPECT_EQ(me->getItemCount(ITEM_BOMBPOWER), 1);
    EXPECT_EQ(me->getItemCount(ITEM_SPEEDUP), 1);
    // The base speed 3 plus 0.2 for one speed item.
    EXPECT_FLOAT_EQ(ch->getSpeed(), 3.2f);
    EXPECT_EQ(me->getItemCount(ITEM_SPECIAL_TNT), 0);  // the second special replaced it
    EXPECT_EQ(me->getItemCount(ITEM_SPECIAL_STUN), 1);
    EXPECT_EQ(model->getTileForCoordinatesOrNULL(2, 1)->getTileItem(), ITEM_EMPTY);
    // Counts pick-ups, not what is still held, so the replaced TNT is included.
    EXPECT_EQ(ch->getItemsCollected(), 4);

    ch->showItemCollectedEffect(ITEM_IMMORTAL, false, -999.f);
    EXPECT_TRUE(ch->isImmortal());
    EXPECT_NEAR(ch->getPowerupTimeRemaining(), 6.f, 1e-4f);
    const PointInt here = ch->getWholeTilePosition();
    // The fire is put on the cell the character stands on now, wherever the walk ended.
    burn(here.x, here.y, record(2));
    frame(ch);
    EXPECT_TRUE(me->mAlive);
    // A ghost touching a shielded player gives nothing.
    record(2)->mAlive = false;
    record(2)->mGhost = true;
    // Placed at the same x and row, so the two certainly touch.
    spawn(2, ch->getExactTilePosition().x, 1.f, true);
    frame(ch);
    EXPECT_EQ(ch->getEffect(), ITEM_IMMORTAL);
    // The shield ends 6 s after the pick-up.
    hud->direction = JOYSTICK_NONE;
    // 180 frames are 6 s, and two more have passed since the pick-up, so the end lies behind even
    // with rounding.
    frames(ch, 6 * 30);
    EXPECT_NE(ch->getEffect(), ITEM_IMMORTAL);
}

TEST_F(PlayerCharTest, CoinsAreReportedAsARewardLogAndAnItemEventWithTheTrainingSource) {
    makeMatch(ROOM);
    model->getTileForCoordinatesOrNULL(2, 1)->setTileItem(ITEM_COINS20);
    GameChar* ch = spawn(1, 1.f, 1.f);
    hud->direction = JOYSTICK_RIGHT;
    // 12 frames are 0.4 s, about 1.2 cells, so the character gets from cell 1 onto the coins in
    // cell 2.
    frames(ch, 12);
    const auto& logs = OmbraReportingInterface::GetInstance()->rewardLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rewardType, "金币");
    EXPECT_EQ(logs[0].rewardCount, 20);
    // The reward log and the item event must carry the same source text.
    EXPECT_EQ(logs[0].reqType, "训练模式/经典乱斗对战中获取");
    const auto& events = OmbraReportingInterface::GetInstance()->itemEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].logType, 1);
    EXPECT_EQ(events[0].itemId, 1);
    EXPECT_EQ(events[0].count, 20);
    EXPECT_EQ(events[0].reason, "训练模式/经典乱斗对战中获取");
}

TEST_F(PlayerCharTest, GhostsPassOnEveryCurseButTheSlowWalkAndCursedPlayersTheirOwn) {
    makeMatch(ROOM);
    record(1)->mPlayerType = PLAYERTYPE_BOT;
    // The ghost is spawned 0.3 cells away, close enough to touch. It stays there, as the frames in
    // the loop take no time.
    GameChar* living = spawn(1, 1.f, 1.f);
    record(2)->mAlive = false;
    record(2)->mGhost = true;
    spawn(2, 1.3f, 1.f, true);
    std::set<int> caught;
    for (int i = 0; i < 80; ++i) {
        // A new seed per round gives different curses, yet the same ones on each run.
        srand48(i);
        frame(living, 0.f);
        const int curse = living->getEffect();
        ASSERT_GE(curse, ITEM_CURSE_FASTBOMB) << i;
        ASSERT_LE(curse, ITEM_CURSE_NOPOWERBOMBS) << i;
        caught.insert(curse);
        // Moves the end of the curse into the past so that updateEffects removes it. Without this
        // the next round would see the old curse instead of a new one.
        living->setTimeWhenCurrentPowerUpEndsHAX(-10.f);
        living->updateEffects();
        ASSERT_EQ(living->getEffect(), 0);
    }
    // 26 is the one number missing between 21 and 27. The exact set shows both that ghosts never
    // gave it in the 80 rounds and that each of the other six did turn up.
    EXPECT_EQ(caught, (std::set<int>{21, 22, 23, 24, 25, 27}));

    // A cursed living player infects the one it touches with its curse.
    GameChar* sick = spawn(3, 4.f, 2.f);
    sick->showItemCollectedEffect(ITEM_CURSE_SLOWWALK, false, -999.f);
    record(4)->mPlayerType = PLAYERTYPE_BOT;
    GameChar* healthy = spawn(4, 4.4f, 2.f);
    frame(healthy, 0.f);
    EXPECT_EQ(healthy->getEffect(), ITEM_CURSE_SLOWWALK);
    // The slow walk leaves 40 percent of the base speed: 3 * 0.4 = 1.2.
    EXPECT_FLOAT_EQ(healthy->getSpeed(), 3.f * 0.4f);
}

TEST_F(PlayerCharTest, BlastDeathByBattleType) {
    // In the classic type death is final and the player is offered the ghost mode; in the other
    // two a respawn is pending instead and no offer is made.
    struct Case {
        int battleType;
        bool respawns;
        int ghostModeOffers;
    } cases[] = {
        {BATTLETYPE_CLASSIC, false, 1},
        {BATTLETYPE_TERRITORY, true, 0},
        {BATTLETYPE_WARMUP, true, 0},
    };
    for (const Case& c : cases) {
        // The list is cleared for each case, since exactly one entry is expected below.
        hud->deaths.clear();
        makeMatch(ROOM, GAMETYPE_TRAINING, c.battleType);
        GameChar* ch = spawn(1, 2.f, 1.f);
        burn(2, 1, record(3));
        frame(ch);
        ModelCharacter* me = record(1);
        EXPECT_FALSE(me->mAlive) << c.battleType;
        EXPECT_TRUE(me->mGhost) << c.battleType;
        EXPECT_EQ(me->mKiller, 3) << c.battleType;
        EXPECT_TRUE(ch->isDying()) << c.battleType;
        ASSERT_EQ(hud->deaths.size(), 1u) << c.battleType;
        // The victim comes first, then the killer.
        EXPECT_EQ(hud->deaths[0], (std::array<int, 2>{1, 3})) << c.battleType;
        EXPECT_TRUE(board->recheck) << c.battleType;
        EXPECT_EQ(board->ghostModeOffers, c.ghostModeOffers) << c.battleType;
        EXPECT_EQ(ch->isRespawnPending(), c.respawns) << c.battleType;
        EXPECT_EQ(ch->getCurrentJoystickDirection(), JOYSTICK_NONE) << c.battleType;
        // The death animation runs 3 s; then the board may replace it.
        EXPECT_FALSE(ch->canBeRemovedFromGameAndRecreatedAsGhost());
        // One frame more than 3 s, so that rounding in the summed time steps cannot leave the
        // animation just short of its end.
        frames(ch, 3 * 30 + 1);
        EXPECT_TRUE(ch->canBeRemovedFromGameAndRecreatedAsGhost()) << c.battleType;
        // In the territory type the pending respawn has been carried out or dropped by the time
        // the death animation is over.
        if (c.battleType == BATTLETYPE_TERRITORY) { EXPECT_FALSE(ch->isRespawnPending()); }
    }
}

TEST_F(PlayerCharTest, OwnBlastIsASuicideAndABotKilledByThisPlayerCountsAKill) {
    makeMatch(ROOM);
    GameChar* me = spawn(1, 1.f, 1.f);
    record(2)->mPlayerType = PLAYERTYPE_BOT;
    GameChar* bot = spawn(2, 4.f, 1.f);
    // The fire belongs to player 1 while player 2 stands in it, so the kill is credited to this
    // device's player.
    burn(4, 1, record(1));
    frame(bot);
    EXPECT_FALSE(record(2)->mAlive);
    EXPECT_EQ(board->kills, 1);
    // Now the same owner burns its own cell, which must be reported as a suicide.
    burn(1, 1, record(1));
    frame(me);
    EXPECT_FALSE(record(1)->mAlive);
    EXPECT_TRUE(board->suicide);
}

TEST_F(PlayerCharTest, AKilledGhostComesBackThreeSecondsLater) {
    makeMatch(ROOM);
    record(2)->mPlayerType = PLAYERTYPE_BOT;
    record(2)->mAlive = false;
    record(2)->mGhost = true;
    GameChar* ghost = spawn(2, 3.f, 2.f, true);
    burn(3, 2, record(1), 0);  // the plain bomb does not hurt ghosts
    frame(ghost);
    EXPECT_FALSE(ghost->isGhostKilled());
    // Lit again although the cell may still burn, because the bomb type is stored with the fire
    // and has to change.
    burn(3, 2, record(1), 2);  // a ghost-destroying type
    frame(ghost);
    ASSERT_TRUE(ghost->isGhostKilled());
    EXPECT_NEAR(ghost->getGhostKilledTime(), model->getTimeElapsed(), 1e-4f);
    ghost->handleBotInput(JOYSTICK_RIGHT, false);  // a killed ghost takes no steering
    EXPECT_EQ(ghost->getCurrentJoystickDirection(), JOYSTICK_NONE);
    // 87 frames are 2.9 s, just before the return; the 4 after them make 91, just over 3 s.
    frames(ghost, 3 * 30 - 3);
    EXPECT_TRUE(ghost->isGhostKilled());
    frames(ghost, 4);
    EXPECT_FALSE(ghost->isGhostKilled());
    // -1 is the value while no kill is being timed.
    EXPECT_FLOAT_EQ(ghost->getGhostKilledTime(), -1.f);
    // It returns on the cell where it was killed.
    EXPECT_EQ(ghost->getWholeTilePosition(), PointInt(3, 2));
}

TEST_F(PlayerCharTest, HealthOneHitPerExplosionAndTheHitAnimation) {
    makeMatch(ROOM);
    GameChar* ch = spawn(1, 1.f, 1.f);
    ModelTile* cell = model->getTileForCoordinatesOrNULL(1, 1);
    // Start times tell explosions apart: 1.05 is close enough to 1.0 to count as the same one,
    // while 1.2 is a new one and hurts again. The method is called directly, so no frame moves the
    // fire on in between.
    burn(1, 1, record(2), 0, 1.0f);
    EXPECT_TRUE(ch->takeDamageFromBombImpl(cell));
    burn(1, 1, record(2), 0, 1.05f);
    EXPECT_FALSE(ch->takeDamageFromBombImpl(cell));  // the same explosion
    burn(1, 1, record(2), 0, 1.2f);
    EXPECT_TRUE(ch->takeDamageFromBombImpl(cell));

    GameChar* other = spawn(2, 3.f, 1.f);
    other->setHealth(3.f, false, false);
    other->modifyHealth(-1.f, false, true);
    EXPECT_FLOAT_EQ(other->getHealth(), 2.f);
    EXPECT_EQ(other->getCurrentAnimationName(0), "takedamage");
    other->setHealth(1.f, false, false);
    // The hit animation from the first blow is replaced, so that the check below can tell whether
    // the fatal blow starts it again.
    other->setAnimation(0, "idlefront", true);
    other->modifyHealth(-1.f, false, true);
    // 1 - 1 would be 0, but health that runs out is stored as -0.1. The last blow shows no hit
    // animation.
    EXPECT_FLOAT_EQ(other->getHealth(), -0.1f);
    EXPECT_EQ(other->getCurrentAnimationName(0), "idlefront");
    // Damage is refused while shielded.
    other->setHealth(2.f, false, false);
    other->setImmortalHax(3.f);
    other->takeDamage(-1.f, 3, 0, true, false, false);
    EXPECT_FLOAT_EQ(other->getHealth(), 2.f);
}

TEST_F(PlayerCharTest, SpeechBubblesAndTheHeartCurve) {
    makeMatch(ROOM);
    GameChar* ch = spawn(1, 1.f, 1.f);
    // Lets half a second of match time pass, so the time of the speech below is not 0.
    frames(ch, 15);
    // A lone dash counts as no text: there is no bubble, and the time of the last speech keeps its
    // initial -100.
    ch->showSpeechTextOnChar("-", 2.f, 0.f, 1.f);
    EXPECT_EQ(ch->getSpeechNodeIfExists(), nullptr);
    EXPECT_FLOAT_EQ(ch->getLastTimeSpeeched(), -100.f);
    ch->showSpeechTextLongOnChar("Hello there", 2.f, 0.f, 1.f);
    ASSERT_NE(ch->getSpeechNodeIfExists(), nullptr);
    EXPECT_EQ(ch->getSpeechNodeIfExists()->getLocalZOrder(), 1001);
    EXPECT_NEAR(ch->getLastTimeSpeeched(), model->getTimeElapsed(), 1e-5f);
    ch->clearSpeechNodeIfExists();
    EXPECT_EQ(ch->getSpeechNodeIfExists(), nullptr);

    // The flying hearts' easing overshoots: 0.5 (2t)^(1/rate) + t - 0.2.
    EXPECT_NEAR(EaseOutIn::curve(1.f, 1.5f), 0.5f * std::pow(2.f, 1.f / 1.5f) + 0.8f, 1e-5f);
    // At t = 0.1 the term t - 0.2 would be negative and is left out, so only about 0.17 remains.
    // At t = 1 it adds 0.8, for a total of about 1.59, well past 1.
    EXPECT_NEAR(EaseOutIn::curve(0.1f, 1.5f), 0.5f * std::pow(0.2f, 1.f / 1.5f), 1e-5f);
    EXPECT_FLOAT_EQ(EaseOutIn::curve(0.f, 1.5f), 0.f);
}

TEST_F(PlayerCharTest, KickRecoilEndsAfterAThirdOfASecond) {
    makeMatch(ROOM);
    GameChar* ch = spawn(1, 1.f, 1.f);
    EXPECT_FALSE(ch->hasKickBomb());
    record(1)->setItemCount(ITEM_KICKBOMB, 1);
    EXPECT_TRUE(ch->hasKickBomb());
    ch->showKickAnimation(JOYSTICK_RIGHT);
    // The recoil uses the stun state with a kind of its own, so code that asks only isStunned
    // treats a kicking player as stunned.
    EXPECT_TRUE(ch->isStunned());
    EXPECT_EQ(ch->getStunKind(), BaseChar::STUN_KIND_KICK);
    EXPECT_EQ(ch->getCurrentAnimationName(0), "kickright");
    // 0.4 s is a little more than the third of a second the recoil lasts.
    frames(ch, 12);  // 0.4 s
    EXPECT_FALSE(ch->isStunned());
    EXPECT_EQ(ch->getAnimationState(), BaseChar::ANIM_IDLE_FRONT);
}

TEST_F(PlayerCharTest, RankDeltasByEvent) {
    makeMatch(ROOM);
    GameChar* ch = spawn(1, 1.f, 1.f);
    // Each row is the event, its argument and the expected change. The argument matters for some
    // events: a kill gives 10 with 2 but nothing with 1, and a death costs 2 or 5.
    const int fixed[][3] = {
        {RANKED_KILL, 2, 10},  {RANKED_KILL, 1, 0},          {RANKED_DEATH, 2, -2},         {RANKED_DEATH, 1, -5},
        {RANKED_INFECTION, 0, 2}, {RANKED_PICKUP_CURSE, 0, 0}, {RANKED_PICKUP_POWERUP, 0, 2},
    };
    for (const auto& f : fixed) EXPECT_EQ(ch->calculateRankDeltaForEvent(f[0], f[1]), f[2]) << f[0];
    // One player left in the offline list: the placement range (15, 20).
    for (int i = 0; i < 20; ++i) {
        // The placement change is drawn at random, so the range is checked over 20 draws, both
        // ends included.
        const int d = ch->calculateRankDeltaForEvent(RANKED_PLACEMENT_FIRST, 0);
        EXPECT_GE(d, 15);
        EXPECT_LE(d, 20);
    }
    MpPlayer* mine = model->getOwnMpData();
    ASSERT_NE(mine, nullptr);
    // The score decides whether a loss counts: at 150 a death costs nothing, at 500 it does.
    mine->mRankScore = 150;
    mine->mRankChange = 0.f;
    ch->rankedEvent(RANKED_DEATH, 2);
    EXPECT_FLOAT_EQ(mine->mRankChange, 0.f);  // no losses at a low rank
    mine->mRankScore = 500;
    ch->rankedEvent(RANKED_DEATH, 2);
    ch->rankedEvent(RANKED_KILL, 3);
    // The changes add up: -2 for the death and 10 for the kill make 8.
    EXPECT_FLOAT_EQ(mine->mRankChange, 8.f);
}

}  // namespace
