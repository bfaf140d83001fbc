// Plays the hero of a campaign, quest or challenge level the way a person
// would, through the HUD like the match autopilot it builds on. It hunts
// what the level's objectives ask for: the monsters to kill (TNT for
// cyborgs), the monsters that carry the keys, the power sources to destroy,
// keys lying on the floor; it bombs a target from its row or column, digs
// through bricks on the shortest way to the nearest target (crossing
// trapdoors with a bomb on a pressure plate), digs out the persons to save
// that cannot walk to the open door (and waits while they all can), and
// walks through the open door last (on a challenge stage only after a while
// of scoring, digging to it then). It steps off a merchant before it bombs
// (there the bomb button opens the shop).
//
// Unshielded (a person's hero) it keeps away from the cells bombs are about
// to burn (a robot mini's burst among them), from the monsters' cells and
// the cells they head for (farther from one whose touch would take its last
// health), and from dead ends and short blind alleys while a hostile monster
// can walk near; no route crosses a cell about when a blast burns it, and it
// drops a bomb only with a way out. It crosses lowered spikes unless a
// switch linked to them may flip (an executioner minds it, a monster is
// beside it, a bomb holds its plate down), and leaves a lever alone while
// its flip would raise more spikes than it lowers. It fetches the power-ups a few steps
// away (not on a challenge stage). Cornered by monsters with no safe cell in
// reach it runs to the cell farthest from them (never onto a monster's
// neighbour), and with nowhere to run bombs the one coming in while its
// health outlasts its own blast. Shielded (a hero that takes no harm, as the
// tests give it) it keeps out of deadly cells only. Its grid reading covers
// the whole board.
//
// Used by the desktop's autoplay of a level and by the tests that play one.
#pragma once

#include <functional>
#include <vector>

#include "match/MapHelper.h"
#include "app/MatchAutopilot.h"

class MonsterChar;

class CampaignAutopilot : public MatchAutopilot {
public:
    // On a challenge stage the hero makes score this long (match seconds)
    // before it walks out through the open door, or until its health is
    // down to this.
    static constexpr float CHALLENGE_STAY_SECONDS = 40.f;
    static constexpr float CHALLENGE_LEAVE_HEALTH = 2.f;
    // Unshielded, a monster this many cells away in the line of fire gets a
    // bomb before anything else.
    static constexpr int NEAR_MONSTER_STEPS = 3;
    // Seconds between two walks to a lever when the objectives are out of
    // reach.
    static constexpr float LEVER_PAUSE_SECONDS = 10.f;
    // Unshielded, a dead end counts as danger while a monster is this many
    // steps away or nearer.
    static constexpr int TRAP_MONSTER_STEPS = 6;
    // A blind alley this many cells long or shorter counts as a dead end,
    // its cells short of the end while a monster is this many steps away or
    // nearer.
    static constexpr int POCKET_DEPTH = 2;
    static constexpr int POCKET_MONSTER_STEPS = 4;
    // Cornered by monsters, the hero runs at most this many steps, and
    // counts a monster this many steps away or farther as far enough.
    static constexpr int FLEE_STEPS = 10;
    static constexpr int FLEE_SCORE_STEPS = 5;
    // Unshielded, the cells a walking monster heads for count as its
    // neighbours this far ahead (the last one as two steps away).
    static constexpr int AHEAD_STEPS = 3;
    // Unshielded, the cells this many steps from a monster whose touch takes
    // the hero's last health count as two steps away.
    static constexpr int KILLER_BERTH = 3;
    // The reach of a robot mini's blast, kept out of like a bomb's.
    static constexpr int ROBOT_MINI_REACH = 6;
    // Unshielded, no route crosses a blast's cell from this long before it
    // burns to this long after its fire (seconds).
    static constexpr float CROSSING_MARGIN = 0.4f;
    static constexpr float BURN_SECONDS = 0.25f;
    // A power-up this many steps away or nearer is fetched before the
    // objectives.
    static constexpr int POWER_UP_STEPS = 6;

    // Unshielded, lowered spikes are crossed unless a switch linked to them
    // may flip: an executioner minds it, a monster this many steps away or
    // nearer may walk over it, or a bomb holds it down.
    static constexpr int SWITCH_MONSTER_STEPS = 3;

    CampaignAutopilot(GameModel* model, GameUI* hud);

    void update() override;

    // A hero that takes no harm: only deadly cells are kept out of, and a
    // bomb needs no way out.
    void setShielded(bool shielded);
    // Lava only hurts: where the ways lead over lava the hero may walk on it.
    void setCrossesLava(bool crosses) { mCrossLava = crosses; }

    // Unshielded: cells a bomb will burn, cells a monster stands on or next
    // to, and the deadly ones.
    bool isDangerous(PointInt cell) const override;
    // Lava (unless crossed), a beam, fire, closed trapdoors unless a bomb
    // holds a pressure plate down for a while yet; unshielded also lowered
    // spikes a switch may raise and the cells a monster's touch reaches.
    bool isDeadly(PointInt cell) const override;

protected:
    bool chooseGoal(PointInt own, ModelCharacter* me, GameChar* character) override;

private:
    // Lava (unless crossed), a beam, fire, closed trapdoors unless a plate
    // holds them, lowered spikes a switch may raise (unshielded): what hurts
    // whatever the monsters do.
    bool isDeadlyGround(PointInt cell) const;
    // Whether a route leads to a cell out of every danger (the route kept).
    bool safeCellReachable();
    // Sets a route to the cell within reach farthest from the monsters; false
    // when none is better than standing.
    bool flee(PointInt own);

    struct Target {
        PointInt cell;
        bool tnt = false;        // a cyborg: TNT works where bombs do not
        bool reachOnly = false;  // dug towards, never bombed
    };

    // Whether an open door is a goal yet.
    bool wantsToLeave(GameChar* character) const;
    // What the objectives ask for, nearest concern first; `waiting` is set
    // when every person to save can walk to the door on its own.
    std::vector<Target> targets(bool* waiting) const;
    // A target cell in line with `from` within the reach, nothing between.
    bool inLine(PointInt from, PointInt target, int reach) const;
    // Whether a bomb holds a pressure plate down for a while yet (as of this
    // frame).
    bool plateHeld() const { return mPlateHeld; }
    bool findPlateHeld() const;
    bool isPlate(PointInt p) const;
    // A lever whose flip raises no more spikes than it lowers.
    static bool lowersSpikes(const ModelTile* lever);
    bool onMerchant(PointInt cell) const;
    // The route to the nearest cell the test accepts; unshielded it crosses
    // nothing dangerous, and ends out of every danger (with nearMonsters,
    // out of the blasts and off the monsters' neighbours only).
    bool walkTo(const std::function<bool(PointInt)>& accept, bool nearMonsters = false);
    // A monster that hurts stands on the cell or next to it.
    bool nextToMonster(PointInt cell) const;
    // 2: a monster that hurts stands on the cell or next to it; 1: two steps
    // away; 0: farther (as of this frame).
    int monsterNearness(PointInt cell) const;
    void markMonsters();
    // The steps from the nearest monster that hurts, as it goes.
    void markHostileSteps();
    bool trapWithMonsterNear(PointInt cell) const;
    // The cells of blind alleys (as of this frame).
    void markPockets();
    // The lowered spikes a switch may raise (as of this frame).
    void markWatchedTraps();
    // Drops a bomb (or TNT) here when the hero may: shielded always,
    // unshielded with a way out (cornered without), then runs for safety.
    // False when none was dropped.
    bool bombHere(PointInt own, ModelCharacter* me, GameChar* character, bool tnt = false, bool cornered = false);
    // Next to a block that can burn or a pit: how near the cell is to the
    // nearest target (lower is nearer), or -1.
    int digScore(PointInt p, const std::vector<Target>& all, bool* trapdoor = nullptr, bool pits = true) const;
    // No target in reach: bombs the block nearest to a target that the hero
    // can walk to; where the way on is over trapdoors or spikes, a bomb on a
    // pressure plate opens it. A bomb it may not drop here (no way out
    // while monsters are about) is no reason to stand: false, unless it
    // waits for its bombs to come back.
    bool digTowards(PointInt own, ModelCharacter* me, const std::vector<Target>& all, GameChar* character,
                    bool pits = true);
    // Digs along the shortest way to the target that counts blocks as
    // passable: walks to the cell before the first block on it and bombs
    // there. False when no such way exists or nothing blocks it. The dig
    // map holds the distances from `own`.
    bool digAlong(PointInt own, ModelCharacter* me, PointInt target, GameChar* character);
    // A live monster in the row or column within the bombs' reach, with
    // nothing between that stops the blast.
    bool monsterInLineOfFire(PointInt own, int reach) const;
    // Every cell a bomb on the board will burn (up to walls and bricks; items
    // do not stop the reckoning), marked again each frame.
    void markBombReach();
    // The cells a blast from `from` reaches, burnt at `at` (match seconds).
    void markBlastLines(PointInt from, int reach, float at = NO_BURN);
    // Whether a blast burns the cell about when the hero would cross it.
    bool burnsOnTheWay(PointInt cell) const;
    // The step a walking monster takes (none while it stands).
    static PointInt headingOf(const MonsterChar* monster);

    bool mShielded = false;
    bool mCrossLava = false;
    std::vector<char> mBombReach;
    // When a bomb's blast burns each cell (NO_BURN: none, or not known).
    static constexpr float NO_BURN = 1.0e9f;
    std::vector<float> mBurnAt;
    std::vector<char> mMonsterNear;
    std::vector<char> mPocket;
    std::vector<char> mWatchedTrap;
    std::vector<char> mHostileSteps;
    std::vector<PointInt> mMonsterCells;  // the monsters (merchants aside), this frame
    std::vector<PointInt> mHostileCells;  // those of them that hurt on touch
    bool mPlateHeld = false;
    bool mBlastsOnly = false;  // while walkTo plans: danger is a blast's line
    float mNextLeverTime = 0.f;
    // The last way-out reckoning: its match time, cell and answer.
    float mWayOutTime = -1.f;
    PointInt mWayOutCell{-1, -1};
    bool mWayOut = false;
    int mWidth = 0;
    // Distances that count blocks as passable, for digging.
    MapHelper mDigMap;
    // Distances from a person to save to the door.
    mutable MapHelper mPersonMap;
};
