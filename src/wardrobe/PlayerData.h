// The persisted player profile: coins, rank score, statistics, options,
// names, active costume choices, theme-pack ownership and the publisher
// account fields, all kept in the engine's key-value store, plus a few
// in-memory flags of the current run.
//
// Sixty integers live in one table (`IntProperties`, keys "PD0" to "PD59"),
// read whole when the profile is created and written through on every
// change. Every other value is read from and written to the store when it is
// asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.h"

class OmbraActivityData;

constexpr int MAX_PLAYER_NAME_LENGTH = 30;    // bytes
constexpr int MAX_ROOM_LENGTH = 20;           // bytes
constexpr int MAX_ROOM_PASSWORD_LENGTH = 12;  // bytes

namespace PD {

enum IntPropertiesEnum : int {
    COINS = 0,
    UNUSED_1 = 1,
    ADS_OFF = 2,
    ONLINE_ROUNDS_PLAYED = 3,
    RATING_ANSWERED = 4,
    RANK_SCORE = 5,
    UNUSED_6 = 6,
    TIMES_GAME_STARTED = 7,
    ONLINE_WIN_STREAK = 8,
    ACTIVE_HAT = 9,
    ACTIVE_TAUNT = 10,
    UNUSED_11 = 11,
    UNUSED_12 = 12,
    ITEMS_COLLECTED = 13,
    CURSES_COLLECTED = 14,
    PLAYERS_INFECTED = 15,
    ONLINE_WINS = 16,
    ACTIVE_HEAD = 17,
    ACTIVE_HAIR = 18,
    FRAME_RATE_CHOICE = 19,
    SELF_KILLS = 20,
    ROUNDS_ENDED_DEAD = 21,
    KILLS = 22,
    ACTIVE_BODY = 23,
    TOURNAMENTS_FINISHED = 24,
    TOURNAMENTS_WON = 25,
    ACTIVE_BOMB = 26,
    HALLOWEEN_PACK = 27,
    ARMY_PACK = 28,
    XMAS_PACK = 29,
    SNOWMAN_PACK = 30,
    ITEM_INDEX_VERSION = 31,
    ORC_PACK = 32,
    ACTIVE_FLAG = 33,
    FLAG_CHOSEN_ONCE = 34,
    CAMPAIGN_PACK = 35,
    UNUSED_36 = 36,
    SPORTS_PACK = 37,
    TILESET = 38,  // -1 not chosen, 0 classic, 1 modern
    HORROR_CHALLENGE_POINTS = 39,
    HORROR_PACK = 40,
    UNUSED_41 = 41,
    UNUSED_42 = 42,
    ROBOT_PACK = 43,
    PRESIDENT_PACK = 44,
    PRESIDENT_CHALLENGE_POINTS = 45,
    ACTIVE_ACCESSORY_0 = 46,  // slot types 0, 1, 2 at 46, 47, 48
    ACTIVE_ACCESSORY_1 = 47,
    ACTIVE_ACCESSORY_2 = 48,
    MEDIEVAL_PACK = 49,
    XMAS2016_PACK = 50,
    RATE_US_LAST_SHOWN = 51,  // seconds
    NEVER_SHOW_RATE_US = 52,
    UNUSED_53 = 53,
    VALENTINE_PACK = 54,
    UNUSED_55 = 55,
    FIRST_PACK = 56,
    UNUSED_57 = 57,
    FIRSTNEW_PACK = 58,
    UNUSED_59 = 59,
    PROPERTY_AMOUNT = 60,
};

}  // namespace PD

// The sixty integer properties: current values, defaults and store keys.
class IntProperties {
public:
    // Sets the defaults, then reads every value from the store, in index order.
    IntProperties();

    int getProperty(int index) const;
    int getDefault(int index) const;
    const std::string& getKey(int index) const;
    // Stores the value in memory and under its key; writes the store out when
    // flush is true.
    void setProperty(int index, int value, bool flush);

private:
    static bool isValidIndex(int index);

    int32_t mValues[PD::PROPERTY_AMOUNT];
    int32_t mDefaults[PD::PROPERTY_AMOUNT];
    std::string mKeys[PD::PROPERTY_AMOUNT];
};

class PlayerData : public engine::Ref {
public:
    static PlayerData* getInstance();
    // Test support: drops the profile; the next getInstance loads it again.
    static void destroyInstance();
    // Read by the game-server client; nothing sets it.
    static bool isTest;

    ~PlayerData() override;

    // Reads every integer property again from the store (after the store was
    // replaced or cleared).
    void refreshFromUserData();

    // Integer properties (index PD::IntPropertiesEnum).
    int getProperty(int index) const;
    int getDefaultProperty(int index) const;
    void setProperty(int index, int value, bool flush);
    void modifyProperty(int index, int delta, bool flush);
    bool getBoolProperty(int index) const;
    void setBoolProperty(int index, bool value, bool flush);
    // Float values under free keys, straight on the store.
    float getFloatProperty(const std::string& key, float defaultValue) const;
    void setFloatProperty(const std::string& key, float value, bool flush);

    // Coins and rank.
    int getCoins() const;  // never below 0
    // Adds delta (a total below 0 becomes 0), reports the new total to the
    // publisher as [{"gold":N}] and stores it.
    void modifyCoins(int delta, bool flush);
    int getCurrentRank() const;  // the rank score, not a rank number
    // Stores a changed rank score (never below 0) and reports it.
    void saveNewRank(int score);

    // Options and counters.
    bool isOldTileSetInUse() const;
    bool hasUserChosenTileset() const;
    void setUseOldTileSet(bool useOld);
    bool isAdsEnabled() const;
    void setAdsEnabled(bool enabled);
    int getLastTimeRateUsDialogShown() const;
    void setLastTimeRateUsDialogShown(int seconds);
    bool neverShowRateUsDialogSet() const;
    void setNeverShowRateUsDialog(bool never);
    int getAchievedHorrorChallengeLevel() const;     // 0 to 5
    int getAchievedPresidentChallengeLevel() const;  // 0 to 5
    static int getChallengeLevelForPoints(int points);

    // The joystick settings are read by the match for each character in each
    // frame: they are decoded once and read again when the store changed.
    bool getJoystickFollowsFinger() const;
    void setJoystickFollowsFinger(bool follows);
    bool getUseDefaultJoystick() const;
    void setUseDefaultJoystick(bool useDefault);
    bool getShouldFlipJoysticks() const;
    void setShouldFlipJoysticks(bool flip);

    // Publisher account (1 Facebook, 2 WeChat, 3 QQ, 4 guest, 5 channel login,
    // 10 logged out).
    int getOnlineAccountType() const;
    void setOnlineAccountType(int type);
    std::string getOnlineAccountUserid() const;
    void setOnlineAccountUserid(const std::string& userId);
    std::string getOnlineAccountUserName() const;
    void setOnlineAccountUserName(const std::string& name);
    std::string getOnlineAccountUserUrl() const;
    void setOnlineAccountUserUrl(const std::string& url);
    int getOnlineAccountUserSex() const;  // 1 male, 0 female
    void setOnlineAccountUserSex(int sex);

    // Publisher counters and flags.
    int getcheckVideoShopPlayCount() const;
    void setcheckVideoShopPlayCount(int count);
    bool ischeckVideoShopPlay() const;
    int getcheckGemsVideoPlayCount() const;
    void setcheckGemsVideoPlayCount(int count);
    int getCheckVideoGoldsShopPlayCount() const;
    void setCheckVideoGoldsShopPlayCount(bool reset, int amount);
    bool isCheckVideoGoldsShopPlay() const;
    int getLuxuryGiftBagVideoPlayCount() const;
    void setLuxuryGiftBagVideoPlayCount(bool reset, int amount);
    bool isCheckLuxuryGiftBagVideoPlay() const;
    int getShowTodayRewardCount() const;
    void setShowTodayRewardCount(bool reset);
    bool isPopupTodayRewardView() const;
    bool getcheckFirstAfterSigned() const;
    void setcheckFirstAfterSigned(bool value);
    bool getcheckGateNo() const;
    void setcheckGateNo(bool value);
    bool getOmbra5LevelGuide();
    void setOmbra5LevelGuide(bool shown);
    std::string getcheckVideoTime() const;
    void setcheckVideoTime(const std::string& time);
    std::string getLastAppVersion() const;
    void setLastAppVersion(const std::string& version);
    std::string getCurrentDate() const;
    void setCurrentDate(const std::string& date);
    bool getLPVideoSwitch() const;
    void setLPVideoSwitch(bool on);
    bool getInterstitialSwitch() const;
    void setInterstitialSwitch(bool on);
    bool getRedeemcodeSwitch() const;
    void setRedeemcodeSwitch(bool on);
    bool getSmhySwitch() const;
    void setSmhySwitch(bool on);
    bool isOpenGuide() const;
    void setGuideState(bool open);
    int getEnterGameCount() const;
    void setEnterGameCount();  // adds 1

    // Names, cut to their byte limits at a character boundary.
    std::string getPlayerName();
    void savePlayerName(const std::string& name);
    std::string getOldRoomName();
    void saveRoomName(const std::string& name);
    std::string getOldPrivateRoomPassword();
    void savePrivateRoomPassword(const std::string& password);
    std::string getOldPrivateRoomJoinPassword() const;
    void savePrivateRoomJoinPassword(const std::string& password);

    // Theme packs.
    bool isHalloweenPackBought() const;
    bool isArmyPackBought() const;
    bool isXmasPackBought() const;
    bool isSnowmanPackBought() const;
    bool isOrcPackBought() const;
    bool isCampaignPackBought() const;
    bool isSportsPackBought() const;
    bool isHorrorPackBought() const;
    bool isRobotPackBought() const;
    bool isPresidentPackBought_Really() const;
    bool isPresidentPackBought() const;  // always true
    bool isMedievalPackBought() const;
    bool isXmasPack2016Bought() const;
    bool isVdPackBought() const;
    bool isfirstPackBought() const;
    bool isfirstnewPackBought() const;
    bool isThemePackUnlocked(int theme) const;

    void unlockHalloweenPack();
    void unlockArmyPack();
    void unlockXmasPack();
    void unlockSnowmanPack();
    void unlockOrcPack();
    void unlockCampaignPack();
    void unlockSportsPack();
    void unlockHorrorPack();
    void unlockRobotPack();
    void unlockPresidentPack();
    void unlockMedievalPack();
    void unlockXmasPack2016();
    void unlockVdPack();
    void unlockfirstPack();
    void unlockfirstnewPack();
    // Unlocks (without flush) every locked bomb skin, body, hat, face, hair,
    // greeting and accessory whose picture name starts with the prefix.
    void unlockAllThatStartWithSeasonalPrefix(const std::string& prefix);
    // Locks every bomb skin, body, hat, face and hair, the free ones too
    // (stored, not flushed); part of the account reset.
    void lockAllClothesFOR_DEBUG_HAX();

    // Logs the reason and asks the cloud-save bridge to upload; -1 when absent.
    static int requestSaveToCloud(int reason, bool flag);

    OmbraActivityData* getActivityData() const { return mActivity.get(); }

    bool getHaveFriendRequest() const { return mHaveFriendRequest; }
    void setHaveFriendRequest(bool value) { mHaveFriendRequest = value; }
    bool getAutomaticLanding() const { return mAutomaticLanding; }
    void setAutomaticLanding(bool value) { mAutomaticLanding = value; }

    // In-memory state of this run (never stored).
    int mMainMenuOpenings = 0;
    bool mRebuildMainMenuRequested = false;
    bool mWorldMapCheck = true;
    int mGuideStep = 1;
    bool mFirstMenuEntry = true;
    int mAnnouncementState = 1;
    bool mReturnToMenuAfterSaving = true;

private:
    PlayerData();
    void setPackOwned(int property);

    struct JoystickSettings {
        bool read = false;
        std::uint64_t storeChange = 0;  // the store's change count they were read at
        bool useDefault = true;
        bool followsFinger = true;
        bool flip = false;
    };
    const JoystickSettings& joystickSettings() const;
    mutable JoystickSettings mJoystick;

    std::unique_ptr<OmbraActivityData> mActivity;
    std::unique_ptr<IntProperties> mProperties;
    bool mFiveLevelGuide = false;
    bool mHaveFriendRequest = false;
    bool mAutomaticLanding = true;
};
