// The publisher's limited-time event of this run, owned by the profile and
// kept in memory only. The publisher services fill it from the feature
// switcher's reply; the event screens and the match read it.
#pragma once

#include <map>
#include <string>

class OmbraActivityData {
public:
    // Puts every field back to its state at construction.
    void reset() { *this = OmbraActivityData(); }

    // Inserts (item type, item id) into the costume set unless the type is
    // already there.
    void setcostumemap(int itemType, int itemId) { mCostumeMap.emplace(itemType, itemId); }

    // Writable folder + game icon file once the event pictures were
    // downloaded; empty before.
    std::string getFullgamename() const;

    std::string mActivityId;
    int mTargetCount = 0;     // pieces needed
    int mCollectedCount = 0;  // pieces collected so far
    std::string mShardIconName;
    std::string mShardIconFile;
    std::string mSetIconName;
    std::string mSetIconFile;
    std::string mGameIconName;
    std::string mGameIconFile;
    std::string mActivityText;
    std::string mActivityIntroduction;
    bool mPictureReady = false;
    bool mExchanged = true;
    bool mActivityPresent = false;  // the event runs: matches place event items
    bool mCostumeRewardPending = false;
    bool mCoinReward = false;
    bool mGoldReward = false;
    bool mRewardTaken = false;
    std::map<int, int> mCostumeMap;  // item type -> item id
};
