// The temporary boosts a campaign or quest level can start with, and the
// level start's promise of a video:
// - the necessary gift bag: earned elsewhere, stored ("isAddNecessaryBag")
//   until the next level start gives the hero as many extra hearts, swords,
//   bomb-power and speed items as the active world's number;
// - the challenge welfare: offered at the third start in a row of the same
//   level (restarts and retries are counted here); it gives one TNT, two
//   hearts and two extra bombs for that start;
// - the video-owed flag: the level start dialog gave its free boost on the
//   promise of a video that the level end plays.
// One process-wide record, created on first use.
#pragma once

class ModelCharacter;

class OmbraTempRefuelData {
public:
    static OmbraTempRefuelData* getInstance();
    // Test support: the record is made again (from the stored flag) on next use.
    static void destroyInstance();

    // Counts the starts of one level in a row: the same level (not 0) counts
    // 1, 2, 3 and then 1 again; another level starts at 1; 0 clears it.
    void setRestartCountWithCurrentLevel(int level);
    int getRestartCount() const { return mStartCount; }
    // The third start of the same level in a row.
    bool isPopupChallengeWelfareView() const { return mStartCount > 2; }

    bool isNecessaryPending() const { return mNecessaryPending; }
    // Stored and flushed at once.
    void setNessaryState(bool pending);
    bool isChallengePending() const { return mChallengePending; }
    void setChallengePending(bool pending) { mChallengePending = pending; }
    void resetChallengeData();

    // The active world (the size of each necessary boost) and the completed
    // campaign levels, as the world map last wrote them.
    int getWorld() const { return mWorld; }
    void setWorld(int world) { mWorld = world; }
    int getLevelsCompleted() const { return mLevelsCompleted; }
    void setLevelsCompleted(int levels) { mLevelsCompleted = levels; }

    bool isVideoOwed() const { return mVideoOwed; }
    void setVideoOwed(bool owed) { mVideoOwed = owed; }

    // Gives the record (and its character) the pending boosts and clears
    // them; nothing for no record.
    void addPlayerAttribute(ModelCharacter* record);

    // The offer of the necessary bag by itself on the world map: at 9, 14,
    // 19, ... completed levels, at most twice per world (the count stored
    // under "necessary_world_<world>" goes up with each answer).
    bool isInitiativePopupNecessaryView();
    void resetWorldInitiativePopupCount();

private:
    OmbraTempRefuelData();

    bool mChallengePending = false;
    bool mNecessaryPending = false;
    int mCountedLevel = 0;
    int mStartCount = 0;
    int mChallengeSpecialBombs = 1;
    int mChallengeExtraBombs = 2;
    float mChallengeHearts = 2.f;
    int mWorld = 1;
    int mLevelsCompleted = 1;
    bool mVideoOwed = false;
};
