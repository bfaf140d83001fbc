// The model record of one player: where it stands, who drives it, whether
// it lives, its bombs and items, its id, team and start slot. Owned by the
// match model's player list.
#pragma once

#include <climits>
#include <vector>

#include "engine/Types.h"
#include "match/GameDefinitions.h"

class GameChar;

class ModelCharacter {
public:
    // The cell of the player: the exact position rounded.
    PointInt getPosInt() const {
        return PointInt(static_cast<int>(mX + 0.5f), static_cast<int>(mY + 0.5f));
    }
    engine::Vec2 getPosition() const { return engine::Vec2(mX, mY); }
    void setPosition(float x, float y) {
        mX = x;
        mY = y;
    }

    // Collected items 0 to 27; anything else reads 0 and is not stored.
    int getItemCount(int item) const { return isCountedItem(item) ? mItems[item] : 0; }
    void setItemCount(int item, int count) {
        if (isCountedItem(item)) mItems[item] = count;
    }
    void addItemCount(int item, int delta) {
        if (isCountedItem(item)) mItems[item] += delta;
    }
    static bool isCountedItem(int item) { return item >= 0 && item < COUNTED_ITEM_AMOUNT; }

    float mRemoteCatchUpSpeed = 0.f;
    std::vector<engine::Vec2> mReceivedPositions;
    GameChar* mCharacter = nullptr;  // not owned; set by the board view
    float mX = 1.f;
    float mY = 1.f;
    int mPlayerType = PLAYERTYPE_HUMAN;
    int mColumn = 1;
    int mRow = 1;
    bool mAlive = true;
    bool mGhost = false;
    int mKiller = 0;
    int mActiveBombs = 0;
    int mItems[COUNTED_ITEM_AMOUNT] = {};
    int mPlayerId = 0;
    int mAmountOfWallsDestroyed = 0;
    int mContinues = 0;
    int mAmountOfGoldCollectedInCampaignMode = 0;
    int mAmountOfEnemiesDestroyedInCampaignMode = 0;
    int mLastPositionSentMs = INT_MIN;
    int mLastPositionReceivedMs = INT_MIN;
    int mEventCounter = 0;
    engine::Color3B mTerritoryColor;
    int mTeam = TEAM_NONE;
    int mStartSlot = -1;
    int mHotSeatController = -1;
    bool mObserver = false;
};
