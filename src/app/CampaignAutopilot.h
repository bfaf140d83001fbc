// Plays the hero of a campaign, quest or challenge level the way a person
// would, through the HUD like the match autopilot it builds on: it keeps
// away from bombs about to burn and from the monsters' cells, walks through
// an open door (on a challenge stage only after a while of scoring), picks up a key lying on the floor, bombs a monster in its
// line of fire when it can get away, and otherwise bombs bricks (where keys
// hide) and fetches items. Its grid reading covers the whole board.
//
// Used by the desktop's autoplay of a level and by the tests that play one.
#pragma once

#include <vector>

#include "app/MatchAutopilot.h"

class CampaignAutopilot : public MatchAutopilot {
public:
    // On a challenge stage the hero makes score this long (match seconds)
    // before it walks out through the open door, or until its health is
    // down to this.
    static constexpr float CHALLENGE_STAY_SECONDS = 40.f;
    static constexpr float CHALLENGE_LEAVE_HEALTH = 2.f;

    CampaignAutopilot(GameModel* model, GameUI* hud);

    void update() override;

    // Cells a monster stands on or next to count as danger, and the deadly
    // ones.
    bool isDangerous(PointInt cell) const override;
    // Lava, a beam, spikes up: no route crosses them.
    bool isDeadly(PointInt cell) const override;

protected:
    bool chooseGoal(PointInt own, ModelCharacter* me, GameChar* character) override;

private:
    // Whether an open door is a goal yet.
    bool wantsToLeave(GameChar* character) const;
    // The route to the first reachable cell the test accepts, nearest first.
    bool routeToCellWhere(const std::function<bool(const ModelTile*)>& accept);
    // A live monster in the row or column within the bombs' reach, with
    // nothing between that stops the blast.
    bool monsterInLineOfFire(PointInt own, int reach) const;
    // Every cell a bomb on the board will burn (up to walls and bricks; items
    // do not stop the reckoning), marked again each frame.
    void markBombReach();

    std::vector<char> mBombReach;
    int mWidth = 0;
};
