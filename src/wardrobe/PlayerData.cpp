/*
 * Holds the player's profile on top of the key-value store. Numbered properties (coins, rank,
 * options, pack flags) are read once into a cache when the instance is built and written to cache
 * and store together, while values with their own text keys go straight to the store, except the
 * joystick options, which are cached until the store changes. Setters differ in whether they
 * flush, so a change may stay pending until a later call writes it out. Buying a theme pack first
 * unlocks the catalogue items whose picture names carry the pack's prefix, then records the pack
 * as owned with a flush that also covers the items. The store has to be ready before the first
 * getInstance, because construction reads it.
 */
#include "wardrobe/PlayerData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "progress/SinglePlayerData.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/SavedGames.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/CatalogueStore.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/OmbraActivityData.h"
#include "engine/Utf8.h"

using catalogue_store::store;

namespace {

// Built by the first getInstance and cleared by destroyInstance, after which the next getInstance
// builds a new profile from the store. Pointers kept from before that must not be used again.
PlayerData* gInstance = nullptr;

// Keys of the profile's other stored values.
const char* const KEY_PLAYER_NAME = "playerName";
// These strings are what saved profiles are looked up by, the odd ones included. Changing one
// leaves the old value behind under the old string, and its getter then returns the default as if
// nothing had been saved.
const char* const KEY_ROOM_NAME = "tmp_roomName";
const char* const KEY_ROOM_CREATE_PASSWORD = "tmp_roomCreatePass";
const char* const KEY_ROOM_JOIN_PASSWORD = "tmp_roomJoinPass";
const char* const KEY_JOYSTICK_FOLLOWS_FINGER = "jfw";
const char* const KEY_USE_DEFAULT_JOYSTICK = "tmpirhtj";
const char* const KEY_FLIP_JOYSTICKS = "tmpkohtj";
const char* const KEY_ACCOUNT_TYPE = "OnlineAccountType";
const char* const KEY_ACCOUNT_USER_ID = "OnlineAccountUserid";
const char* const KEY_ACCOUNT_USER_NAME = "OnlineAccountUserName";
const char* const KEY_ACCOUNT_USER_URL = "OnlineAccountUserUrl";
const char* const KEY_ACCOUNT_USER_SEX = "OnlineAccountUserSex";
const char* const KEY_VIDEO_SHOP_COUNT = "checkVideoShopPlayCount";
const char* const KEY_GEMS_VIDEO_COUNT = "checkGemsVideoPlayCount";
const char* const KEY_GOLDS_VIDEO_COUNT = "VideoGoldsShopPlayCount";
const char* const KEY_GIFT_BAG_VIDEO_COUNT = "LuxuryGiftBagVideoPlayCount";
const char* const KEY_TODAY_REWARD_COUNT = "showTodayRewardCount";
const char* const KEY_FIRST_AFTER_SIGNED = "FirstAfterSigned";
const char* const KEY_GATE_NO = "checkGateNo";
const char* const KEY_FIVE_LEVEL_GUIDE = "b5LevelGuide";
const char* const KEY_VIDEO_TIME = "checkVideoTime";
const char* const KEY_LAST_APP_VERSION = "LastAppVersion";
const char* const KEY_CURRENT_DATE = "ZCurrentDate";
const char* const KEY_LP_VIDEO_SWITCH = "LPVideoSwitch";
const char* const KEY_INTERSTITIAL_SWITCH = "InterstitialSwitch";
const char* const KEY_REDEEMCODE_SWITCH = "RedeemcodeSwitch";
const char* const KEY_SMHY_SWITCH = "SmhySwitch";
const char* const KEY_GUIDE_STATE = "GuideState";
const char* const KEY_ENTER_GAME_COUNT = "EnterGameCount";

// Setters that skip this leave their change pending in the store, so several changes can share one
// write; whoever makes the last of them has to flush.
void flushStore() { store()->flush(); }

// compare() looks at no more than prefix.size() characters, so a name shorter than the prefix is
// simply unequal: "hw" does not start with "hw_". Case counts, and an empty prefix matches every
// name.
bool startsWith(const std::string& name, const std::string& prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
IntProperties::IntProperties() {
    // Keys and defaults must be complete before the loop at the end reads the store with them. The
    // key is made from the index, so property 3 lives under "PD3": renumbering the PD constants
    // would hand each saved value to a different property.
    for (int i = 0; i < PD::PROPERTY_AMOUNT; ++i) {
        mDefaults[i] = 0;
        mKeys[i] = "PD" + std::to_string(i);
    }
    // Properties not named here start at 0. A default shows through as long as the store has no
    // value under the key, so a new profile starts with 2000 coins without anything being written.
    mDefaults[PD::COINS] = 2000;
    mDefaults[PD::ACTIVE_TAUNT] = 1;
    // -1 stands for "no choice made yet", apart from 0 (old tiles) and 1 (new tiles);
    // hasUserChosenTileset depends on it.
    mDefaults[PD::TILESET] = -1;
    mDefaults[PD::ACTIVE_ACCESSORY_1] = 1;
    mDefaults[PD::ACTIVE_ACCESSORY_2] = 2;
    // The store is read for these values here and not again: a PD key changed directly in the
    // store stays unseen until refreshFromUserData builds a new table.
    for (int i = 0; i < PD::PROPERTY_AMOUNT; ++i) mValues[i] = store()->getIntegerForKey(mKeys[i], mDefaults[i]);
}

// Guards each array access in this class. Where the assert lets the program go on, the false makes
// the getters answer 0 or an empty key and makes setProperty drop the write.
bool IntProperties::isValidIndex(int index) {
    if (index >= 0 && index < PD::PROPERTY_AMOUNT) return true;
    ENGINE_ASSERT(false, "INVALID PROPERTY INDEX.");
    return false;
}

int IntProperties::getProperty(int index) const { return isValidIndex(index) ? mValues[index] : 0; }

int IntProperties::getDefault(int index) const { return isValidIndex(index) ? mDefaults[index] : 0; }

const std::string& IntProperties::getKey(int index) const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call; a temporary would dangle.
    static const std::string none;
    return isValidIndex(index) ? mKeys[index] : none;
}

// Cache and store are changed together, so a following getProperty sees the value even when flush
// is false. An invalid index changes neither.
void IntProperties::setProperty(int index, int value, bool flush) {
    if (!isValidIndex(index)) return;
    mValues[index] = value;
    store()->setIntegerForKey(mKeys[index], value);
    if (flush) flushStore();
}

// ---------------------------------------------------------------------------
bool PlayerData::isTest = false;

PlayerData* PlayerData::getInstance() {
    if (!gInstance) gInstance = new PlayerData();
    return gInstance;
}

// The instance is given up through release() and not deleted directly. Calling this with no
// instance does nothing.
void PlayerData::destroyInstance() {
    if (gInstance) gInstance->release();
    gInstance = nullptr;
}

PlayerData::PlayerData()
    : mActivity(std::make_unique<OmbraActivityData>()), mProperties(std::make_unique<IntProperties>()) {}

// Defined here and not in the header because the unique_ptr members can only delete types that are
// complete, and the headers that define them are included in this file.
PlayerData::~PlayerData() = default;

// Needed after the store's contents were replaced from outside. No property change is lost by
// dropping the old table, since setProperty has already passed each one to the store.
void PlayerData::refreshFromUserData() { mProperties = std::make_unique<IntProperties>(); }

int PlayerData::getProperty(int index) const { return mProperties->getProperty(index); }

int PlayerData::getDefaultProperty(int index) const { return mProperties->getDefault(index); }

void PlayerData::setProperty(int index, int value, bool flush) { mProperties->setProperty(index, value, flush); }

// The sum is formed in 64 bits and then held to the int range: 2147483647 plus 1 stays 2147483647
// where an int addition would overflow. An invalid index reads as 0 and the write is dropped.
void PlayerData::modifyProperty(int index, int delta, bool flush) {
    const long long sum = static_cast<long long>(getProperty(index)) + delta;
    setProperty(index, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)), flush);
}

// Any value other than 0 counts as true, negative ones too; setBoolProperty writes just 0 or 1.
bool PlayerData::getBoolProperty(int index) const { return getProperty(index) != 0; }

void PlayerData::setBoolProperty(int index, bool value, bool flush) { setProperty(index, value ? 1 : 0, flush); }

// Float values are not part of the numbered table: the caller's key goes to the store unchanged,
// so it must not collide with the "PD" keys or the ones listed above.
float PlayerData::getFloatProperty(const std::string& key, float defaultValue) const {
    return store()->getFloatForKey(key, defaultValue);
}

void PlayerData::setFloatProperty(const std::string& key, float value, bool flush) {
    store()->setFloatForKey(key, value);
    if (flush) flushStore();
}

// --- coins and rank ---------------------------------------------------------
int PlayerData::getCoins() const { return std::max(0, getProperty(PD::COINS)); }

// Starts from getCoins, which reads a negative stored balance as 0, so a stored -50 plus 100 gives
// 100. Nothing tells the caller that a cost was not covered, so a purchase has to compare the
// price with getCoins first.
void PlayerData::modifyCoins(int delta, bool flush) {
    long long total = static_cast<long long>(getCoins()) + delta;
    // Spending 50 with 30 coins gives -20: the assert reports it, and if the program goes on the
    // balance becomes 0 and is still reported and stored.
    if (total < 0) {
        ENGINE_ASSERT(false, "COINS WENT TO UNDER ZERO!!!");
        total = 0;
    }
    // The total is 0 or more here, so only the upper end needs a limit before narrowing to int.
    const int coins = static_cast<int>(std::min<long long>(total, INT_MAX));

    // The report is an array holding one object with the new balance, not the change: 2000 coins
    // and a delta of -500 give [{"gold":1500}]. The text belongs to buffer, so buffer has to live
    // until the call that takes GetString() has returned.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.StartObject();
    writer.Key("gold");
    writer.Int(coins);
    writer.EndObject();
    writer.EndArray();
    OmbraReportingInterface::GetInstance()->senduploadPlayerCurrencyInfo(buffer.GetString());

    setProperty(PD::COINS, coins, flush);
}

int PlayerData::getCurrentRank() const { return getProperty(PD::RANK_SCORE); }

void PlayerData::saveNewRank(int score) {
    // Raised to 0 before the comparison below, so a score of -5 with 0 already stored counts as
    // unchanged.
    if (score < 0) {
        engine::log("Rank score %d below 0; storing 0", score);
        score = 0;
    }
    const int current = getCurrentRank();
    // An equal score ends here, with no report sent and no write to the store, so saving the same
    // result twice is harmless.
    if (score == current) {
        engine::log("Error: old rank was %d and new rank is %d", current, score);
        return;
    }
    // Losses are stored like gains: the score shown and sent to the other
    // players after a match is the one kept.
    OmbraReportingInterface::GetInstance()->sendgameevent_level(score);
    setProperty(PD::RANK_SCORE, score, true);
}

// --- options and counters ---------------------------------------------------
bool PlayerData::isOldTileSetInUse() const { return getProperty(PD::TILESET) == 0; }

// Tells a stored choice from the default -1. With no choice made, isOldTileSetInUse is false as
// well, so code that treats "not old" as a decision by the player has to ask this too.
bool PlayerData::hasUserChosenTileset() const { return getProperty(PD::TILESET) != -1; }

void PlayerData::setUseOldTileSet(bool useOld) { setProperty(PD::TILESET, useOld ? 0 : 1, true); }

// The property stores the opposite, ads off, so that a profile with nothing saved, which reads 0,
// shows ads. setAdsEnabled inverts its argument to match.
bool PlayerData::isAdsEnabled() const { return getProperty(PD::ADS_OFF) == 0; }

void PlayerData::setAdsEnabled(bool enabled) { setBoolProperty(PD::ADS_OFF, !enabled, true); }

int PlayerData::getLastTimeRateUsDialogShown() const { return getProperty(PD::RATE_US_LAST_SHOWN); }

void PlayerData::setLastTimeRateUsDialogShown(int seconds) { setProperty(PD::RATE_US_LAST_SHOWN, seconds, true); }

bool PlayerData::neverShowRateUsDialogSet() const { return getBoolProperty(PD::NEVER_SHOW_RATE_US); }

void PlayerData::setNeverShowRateUsDialog(bool never) { setBoolProperty(PD::NEVER_SHOW_RATE_US, never, true); }

// Gives the highest level whose threshold is reached: 4999 points are level 2, 5000 are level 3,
// and 20000 or more stay at level 5. Negative points give level 0.
int PlayerData::getChallengeLevelForPoints(int points) {
    static const int thresholds[] = {0, 500, 2000, 5000, 10000, 20000};
    int level = 0;
    // Later matches overwrite earlier ones, which works because the table ascends. The bound 6 is
    // the table's length and has to change with it; entry 0 is skipped since level is already 0.
    for (int i = 1; i < 6; ++i) {
        if (points >= thresholds[i]) level = i;
    }
    return level;
}

int PlayerData::getAchievedHorrorChallengeLevel() const {
    return getChallengeLevelForPoints(getProperty(PD::HORROR_CHALLENGE_POINTS));
}

int PlayerData::getAchievedPresidentChallengeLevel() const {
    return getChallengeLevelForPoints(getProperty(PD::PRESIDENT_CHALLENGE_POINTS));
}

// Saves three store lookups on each call by keeping the options together with the store's change
// count. The result refers to the member, so its values can change under the caller at the next
// call that finds a new count.
const PlayerData::JoystickSettings& PlayerData::joystickSettings() const {
    const engine::UserDefault* s = store();
    const std::uint64_t now = s->changeCount();
    // The read flag forces the first load, since the initial storeChange could happen to equal the
    // store's count.
    if (!mJoystick.read || mJoystick.storeChange != now) {
        mJoystick.useDefault = s->getBoolForKey(KEY_USE_DEFAULT_JOYSTICK, true);
        mJoystick.followsFinger = s->getBoolForKey(KEY_JOYSTICK_FOLLOWS_FINGER, true);
        mJoystick.flip = s->getBoolForKey(KEY_FLIP_JOYSTICKS, false);
        // The count was taken before the three reads, so a change arriving in between makes the
        // next call read again.
        mJoystick.storeChange = now;
        mJoystick.read = true;
    }
    return mJoystick;
}

bool PlayerData::getJoystickFollowsFinger() const { return joystickSettings().followsFinger; }

// The cached options are not touched here or in the other two joystick setters: the getters notice
// the write through the store's change count.
void PlayerData::setJoystickFollowsFinger(bool follows) {
    store()->setBoolForKey(KEY_JOYSTICK_FOLLOWS_FINGER, follows);
    flushStore();
}

bool PlayerData::getUseDefaultJoystick() const { return joystickSettings().useDefault; }

void PlayerData::setUseDefaultJoystick(bool useDefault) {
    store()->setBoolForKey(KEY_USE_DEFAULT_JOYSTICK, useDefault);
    flushStore();
}

bool PlayerData::getShouldFlipJoysticks() const { return joystickSettings().flip; }

void PlayerData::setShouldFlipJoysticks(bool flip) {
    store()->setBoolForKey(KEY_FLIP_JOYSTICKS, flip);
    flushStore();
}

// --- publisher account ------------------------------------------------------
// The account values are written out at once: the login chain relies on them
// after a restart.
int PlayerData::getOnlineAccountType() const { return store()->getIntegerForKey(KEY_ACCOUNT_TYPE, 10); }

void PlayerData::setOnlineAccountType(int type) {
    store()->setIntegerForKey(KEY_ACCOUNT_TYPE, type);
    flushStore();
}

std::string PlayerData::getOnlineAccountUserid() const { return store()->getStringForKey(KEY_ACCOUNT_USER_ID, ""); }

void PlayerData::setOnlineAccountUserid(const std::string& userId) {
    store()->setStringForKey(KEY_ACCOUNT_USER_ID, userId);
    flushStore();
}

std::string PlayerData::getOnlineAccountUserName() const { return store()->getStringForKey(KEY_ACCOUNT_USER_NAME, ""); }

void PlayerData::setOnlineAccountUserName(const std::string& name) {
    store()->setStringForKey(KEY_ACCOUNT_USER_NAME, name);
    flushStore();
}

std::string PlayerData::getOnlineAccountUserUrl() const { return store()->getStringForKey(KEY_ACCOUNT_USER_URL, ""); }

void PlayerData::setOnlineAccountUserUrl(const std::string& url) {
    store()->setStringForKey(KEY_ACCOUNT_USER_URL, url);
    flushStore();
}

int PlayerData::getOnlineAccountUserSex() const { return store()->getIntegerForKey(KEY_ACCOUNT_USER_SEX, 0); }

void PlayerData::setOnlineAccountUserSex(int sex) {
    store()->setIntegerForKey(KEY_ACCOUNT_USER_SEX, sex);
    flushStore();
}

// --- publisher counters and flags -------------------------------------------
namespace {
// Reset to 0, or add the amount, and write out.
void resetOrAdd(const char* key, bool reset, int amount) {
    // A reset ignores the amount. Otherwise the sum is formed in 64 bits and limited to the int
    // range: a stored 4 plus 1 becomes 5, which is where the limit checks below turn false.
    const long long value = reset ? 0 : static_cast<long long>(store()->getIntegerForKey(key, 0)) + amount;
    store()->setIntegerForKey(key, static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)));
    flushStore();
}
}  // namespace

int PlayerData::getcheckVideoShopPlayCount() const { return store()->getIntegerForKey(KEY_VIDEO_SHOP_COUNT, 0); }

// Takes the new count itself, where the gold and gift bag setters take a reset flag and an amount
// to add. It does not flush either, and they do.
void PlayerData::setcheckVideoShopPlayCount(int count) { store()->setIntegerForKey(KEY_VIDEO_SHOP_COUNT, count); }

// True for counts 0 to 4, so five plays are allowed if the caller adds one for each; counting and
// resetting are left to the caller.
bool PlayerData::ischeckVideoShopPlay() const { return getcheckVideoShopPlayCount() < 5; }

int PlayerData::getcheckGemsVideoPlayCount() const { return store()->getIntegerForKey(KEY_GEMS_VIDEO_COUNT, 0); }

void PlayerData::setcheckGemsVideoPlayCount(int count) { store()->setIntegerForKey(KEY_GEMS_VIDEO_COUNT, count); }

int PlayerData::getCheckVideoGoldsShopPlayCount() const { return store()->getIntegerForKey(KEY_GOLDS_VIDEO_COUNT, 0); }

void PlayerData::setCheckVideoGoldsShopPlayCount(bool reset, int amount) {
    resetOrAdd(KEY_GOLDS_VIDEO_COUNT, reset, amount);
}

bool PlayerData::isCheckVideoGoldsShopPlay() const { return getCheckVideoGoldsShopPlayCount() < 5; }

int PlayerData::getLuxuryGiftBagVideoPlayCount() const {
    return store()->getIntegerForKey(KEY_GIFT_BAG_VIDEO_COUNT, 0);
}

void PlayerData::setLuxuryGiftBagVideoPlayCount(bool reset, int amount) {
    resetOrAdd(KEY_GIFT_BAG_VIDEO_COUNT, reset, amount);
}

bool PlayerData::isCheckLuxuryGiftBagVideoPlay() const { return getLuxuryGiftBagVideoPlayCount() < 5; }

int PlayerData::getShowTodayRewardCount() const { return store()->getIntegerForKey(KEY_TODAY_REWARD_COUNT, 0); }

// The step is fixed at 1, so isPopupTodayRewardView is true for counts 0 and 1 and turns false
// after the second step, until a call with reset set.
void PlayerData::setShowTodayRewardCount(bool reset) { resetOrAdd(KEY_TODAY_REWARD_COUNT, reset, 1); }

bool PlayerData::isPopupTodayRewardView() const { return getShowTodayRewardCount() < 2; }

bool PlayerData::getcheckFirstAfterSigned() const { return store()->getBoolForKey(KEY_FIRST_AFTER_SIGNED, false); }

void PlayerData::setcheckFirstAfterSigned(bool value) { store()->setBoolForKey(KEY_FIRST_AFTER_SIGNED, value); }

bool PlayerData::getcheckGateNo() const { return store()->getBoolForKey(KEY_GATE_NO, false); }

void PlayerData::setcheckGateNo(bool value) {
    store()->setBoolForKey(KEY_GATE_NO, value);
    flushStore();
}

// Not const because it copies the stored flag into mFiveLevelGuide. setOmbra5LevelGuide writes
// just the store, so the member keeps its old value until this is called again.
bool PlayerData::getOmbra5LevelGuide() {
    mFiveLevelGuide = store()->getBoolForKey(KEY_FIVE_LEVEL_GUIDE, false);
    return mFiveLevelGuide;
}

void PlayerData::setOmbra5LevelGuide(bool shown) {
    store()->setBoolForKey(KEY_FIVE_LEVEL_GUIDE, shown);
    flushStore();
}

// Kept as text, with "0" for a profile that has none, so a caller that converts it gets a valid
// number where an empty string would need a special case. getCurrentDate does the same.
std::string PlayerData::getcheckVideoTime() const { return store()->getStringForKey(KEY_VIDEO_TIME, "0"); }

void PlayerData::setcheckVideoTime(const std::string& time) { store()->setStringForKey(KEY_VIDEO_TIME, time); }

// With nothing stored, the version reported by the platform bridge is returned, so a first start
// looks like no version change. The bridge is asked on each call, even when a stored version
// exists, because the default is evaluated before the lookup.
std::string PlayerData::getLastAppVersion() const {
    return store()->getStringForKey(KEY_LAST_APP_VERSION, OmbraJniCall::GetInstance()->getappversion());
}

void PlayerData::setLastAppVersion(const std::string& version) {
    store()->setStringForKey(KEY_LAST_APP_VERSION, version);
}

std::string PlayerData::getCurrentDate() const { return store()->getStringForKey(KEY_CURRENT_DATE, "0"); }

void PlayerData::setCurrentDate(const std::string& date) { store()->setStringForKey(KEY_CURRENT_DATE, date); }

bool PlayerData::getLPVideoSwitch() const { return store()->getBoolForKey(KEY_LP_VIDEO_SWITCH, false); }

void PlayerData::setLPVideoSwitch(bool on) { store()->setBoolForKey(KEY_LP_VIDEO_SWITCH, on); }

bool PlayerData::getInterstitialSwitch() const { return store()->getBoolForKey(KEY_INTERSTITIAL_SWITCH, false); }

void PlayerData::setInterstitialSwitch(bool on) { store()->setBoolForKey(KEY_INTERSTITIAL_SWITCH, on); }

bool PlayerData::getRedeemcodeSwitch() const { return store()->getBoolForKey(KEY_REDEEMCODE_SWITCH, false); }

void PlayerData::setRedeemcodeSwitch(bool on) { store()->setBoolForKey(KEY_REDEEMCODE_SWITCH, on); }

bool PlayerData::getSmhySwitch() const { return store()->getBoolForKey(KEY_SMHY_SWITCH, false); }

void PlayerData::setSmhySwitch(bool on) { store()->setBoolForKey(KEY_SMHY_SWITCH, on); }

// The default is true, unlike the switches above, so the guide is open for a profile that has
// never stored a state.
bool PlayerData::isOpenGuide() const { return store()->getBoolForKey(KEY_GUIDE_STATE, true); }

void PlayerData::setGuideState(bool open) { store()->setBoolForKey(KEY_GUIDE_STATE, open); }

int PlayerData::getEnterGameCount() const { return store()->getIntegerForKey(KEY_ENTER_GAME_COUNT, 0); }

// Takes no value: each call counts one entry. At INT_MAX the count stays put, since adding 1 would
// overflow. The new count is not flushed here.
void PlayerData::setEnterGameCount() {
    const int count = getEnterGameCount();
    store()->setIntegerForKey(KEY_ENTER_GAME_COUNT, count == INT_MAX ? count : count + 1);
}

// --- names ------------------------------------------------------------------
std::string PlayerData::getPlayerName() {
    // A missing and an empty name are treated alike. The made-up name, "Player" with a number from
    // 0 to 99 such as "Player7", is saved at once, so later calls return the same one. lrand48 is
    // never negative, so the remainder is not either.
    if (store()->getStringForKey(KEY_PLAYER_NAME, "").empty()) {
        savePlayerName("Player" + Localization::intToString(static_cast<int>(lrand48() % 100)));
    }
    // Read back from the store so that the caller gets the name as savePlayerName kept it, after
    // any shortening.
    return store()->getStringForKey(KEY_PLAYER_NAME, "");
}

void PlayerData::savePlayerName(const std::string& name) {
    engine::log("Saving player name: %s, length: %d", name.c_str(), static_cast<int>(name.size()));
    std::string stored = name;
    // size() counts bytes of UTF-8, not characters, so a name in a script with three bytes per
    // character reaches the limit after a third as many characters.
    if (stored.size() > static_cast<size_t>(MAX_PLAYER_NAME_LENGTH)) {
        engine::log("Name length was too long!!!");
        // Cut at a character boundary: a cut inside a multi-byte character
        // would store, send and draw broken text.
        stored = engine::utf8::truncateBytes(stored, MAX_PLAYER_NAME_LENGTH);
        engine::log("Name now: %s, length %d", stored.c_str(), static_cast<int>(stored.size()));
    }
    store()->setStringForKey(KEY_PLAYER_NAME, stored);
    flushStore();
}

std::string PlayerData::getOldRoomName() {
    // Made once from the player name, for example "Player7's room", and then kept: a later change
    // of the player name does not alter a stored room name. Saving an empty room name brings the
    // generated one back on the next call.
    if (store()->getStringForKey(KEY_ROOM_NAME, "").empty()) {
        std::string name = getPlayerName();
        if (name.empty()) name = "Player";
        saveRoomName(name + "'s room");
    }
    return store()->getStringForKey(KEY_ROOM_NAME, "");
}

void PlayerData::saveRoomName(const std::string& name) {
    // The limit is in bytes here too. A long player name can therefore cost the generated room
    // name part of its "'s room" ending.
    store()->setStringForKey(KEY_ROOM_NAME, engine::utf8::truncateBytes(name, MAX_ROOM_LENGTH));
    flushStore();
}

std::string PlayerData::getOldPrivateRoomPassword() {
    // Like the names, a missing password is generated once and stored, so the same one is offered
    // next time. Starting at 1000 gives four digits with no leading zero to pad.
    if (store()->getStringForKey(KEY_ROOM_CREATE_PASSWORD, "").empty()) {
        savePrivateRoomPassword(Localization::intToString(RandomEngine::randomInt(1000, 9999)));
    }
    return store()->getStringForKey(KEY_ROOM_CREATE_PASSWORD, "");
}

void PlayerData::savePrivateRoomPassword(const std::string& password) {
    store()->setStringForKey(KEY_ROOM_CREATE_PASSWORD, engine::utf8::truncateBytes(password, MAX_ROOM_PASSWORD_LENGTH));
    flushStore();
}

// Nothing is generated here, since this password was typed for someone else's room; an empty
// result means that none is stored.
std::string PlayerData::getOldPrivateRoomJoinPassword() const {
    return store()->getStringForKey(KEY_ROOM_JOIN_PASSWORD, "");
}

void PlayerData::savePrivateRoomJoinPassword(const std::string& password) {
    store()->setStringForKey(KEY_ROOM_JOIN_PASSWORD, engine::utf8::truncateBytes(password, MAX_ROOM_PASSWORD_LENGTH));
    flushStore();
}

// --- theme packs ------------------------------------------------------------
bool PlayerData::isHalloweenPackBought() const { return getBoolProperty(PD::HALLOWEEN_PACK); }
bool PlayerData::isArmyPackBought() const { return getBoolProperty(PD::ARMY_PACK); }
bool PlayerData::isXmasPackBought() const { return getBoolProperty(PD::XMAS_PACK); }
bool PlayerData::isSnowmanPackBought() const { return getBoolProperty(PD::SNOWMAN_PACK); }
bool PlayerData::isOrcPackBought() const { return getBoolProperty(PD::ORC_PACK); }
bool PlayerData::isCampaignPackBought() const { return getBoolProperty(PD::CAMPAIGN_PACK); }
bool PlayerData::isSportsPackBought() const { return getBoolProperty(PD::SPORTS_PACK); }
bool PlayerData::isHorrorPackBought() const { return getBoolProperty(PD::HORROR_PACK); }
bool PlayerData::isRobotPackBought() const { return getBoolProperty(PD::ROBOT_PACK); }
// Reads the stored purchase flag. isPresidentPackBought below answers true for everyone, so code
// that must know about the purchase itself has to ask this one.
bool PlayerData::isPresidentPackBought_Really() const { return getBoolProperty(PD::PRESIDENT_PACK); }
// Opens the president theme to all players through isThemePackUnlocked. The pack's items are not
// affected: they stay locked until unlockPresidentPack runs.
bool PlayerData::isPresidentPackBought() const { return true; }
bool PlayerData::isMedievalPackBought() const { return getBoolProperty(PD::MEDIEVAL_PACK); }
bool PlayerData::isXmasPack2016Bought() const { return getBoolProperty(PD::XMAS2016_PACK); }
bool PlayerData::isVdPackBought() const { return getBoolProperty(PD::VALENTINE_PACK); }
bool PlayerData::isfirstPackBought() const { return getBoolProperty(PD::FIRST_PACK); }
bool PlayerData::isfirstnewPackBought() const { return getBoolProperty(PD::FIRSTNEW_PACK); }

// A theme without a case counts as locked, so a new pack needs its case here or its theme stays
// closed after the purchase.
bool PlayerData::isThemePackUnlocked(int theme) const {
    switch (theme) {
        case GameTheme::THEME_HALLOWEEN: return isHalloweenPackBought();
        case GameTheme::THEME_ARMY: return isArmyPackBought();
        case GameTheme::THEME_XMAS: return isXmasPackBought();
        case GameTheme::THEME_SNOWMAN: return isSnowmanPackBought();
        case GameTheme::THEME_ORC: return isOrcPackBought();
        case GameTheme::THEME_CAMPAIGN: return isCampaignPackBought();
        case GameTheme::THEME_SPORTS: return isSportsPackBought();
        case GameTheme::THEME_HORROR: return isHorrorPackBought();
        case GameTheme::THEME_ROBOT: return isRobotPackBought();
        case GameTheme::THEME_PRESIDENT: return isPresidentPackBought();
        case GameTheme::THEME_MEDIEVAL: return isMedievalPackBought();
        case GameTheme::THEME_XMAS2016: return isXmasPack2016Bought();
        case GameTheme::THEME_VALENTINE: return isVdPackBought();
        case GameTheme::THEME_FIRST_BETA: return isfirstPackBought();
        case GameTheme::THEME_FIRST_RECHARGE: return isfirstnewPackBought();
        default: return false;
    }
}

// Flushes, which the prefix walk does not do. The pack methods call it after that walk so that one
// write covers both the items and the flag; with the order reversed, the item unlocks would still
// be pending.
void PlayerData::setPackOwned(int property) { setBoolProperty(property, true, true); }

void PlayerData::unlockHalloweenPack() {
    // This bomb is named by its id, so it is unlocked whatever its picture is called, and before
    // setPackOwned so that the flush there comes after it.
    ITEMS::setItemLocked(ITEMTYPE_BOMBS, 1, false);
    unlockAllThatStartWithSeasonalPrefix("hw_");
    setPackOwned(PD::HALLOWEEN_PACK);
}

void PlayerData::unlockArmyPack() {
    unlockAllThatStartWithSeasonalPrefix("ar_");
    setPackOwned(PD::ARMY_PACK);
}

void PlayerData::unlockXmasPack() {
    unlockAllThatStartWithSeasonalPrefix("cp_");
    setPackOwned(PD::XMAS_PACK);
}

void PlayerData::unlockSnowmanPack() {
    unlockAllThatStartWithSeasonalPrefix("sp_");
    setPackOwned(PD::SNOWMAN_PACK);
}

void PlayerData::unlockOrcPack() {
    unlockAllThatStartWithSeasonalPrefix("orc_");
    setPackOwned(PD::ORC_PACK);
}

void PlayerData::unlockCampaignPack() {
    unlockAllThatStartWithSeasonalPrefix("cmp_");
    setPackOwned(PD::CAMPAIGN_PACK);
    auto* campaign = SinglePlayerData::getInstance();
    // One gem is added for each of the colours 0, 1 and 2. Unlike the item unlocks, which skip
    // what is already open, this adds again on each call: running the method twice gives two of
    // each colour.
    for (int colour = 0; colour < 3; ++colour) {
        const Gem gem{colour, 0};
        campaign->setAmountOfGems(gem, campaign->getAmountOfGems(gem) + 1, true);
    }
    // The gems are part of the purchase: write them out with it.
    flushStore();
}

void PlayerData::unlockSportsPack() {
    unlockAllThatStartWithSeasonalPrefix("nfl_");
    setPackOwned(PD::SPORTS_PACK);
}

void PlayerData::unlockHorrorPack() {
    unlockAllThatStartWithSeasonalPrefix("horror_");
    setPackOwned(PD::HORROR_PACK);
}

void PlayerData::unlockRobotPack() {
    unlockAllThatStartWithSeasonalPrefix("robot_");
    setPackOwned(PD::ROBOT_PACK);
}

void PlayerData::unlockPresidentPack() {
    unlockAllThatStartWithSeasonalPrefix("pressa_");
    setPackOwned(PD::PRESIDENT_PACK);
    ITEMS::setItemLocked(ITEMTYPE_HAIRS, 25, false);
}

void PlayerData::unlockMedievalPack() {
    unlockAllThatStartWithSeasonalPrefix("medieval_");
    setPackOwned(PD::MEDIEVAL_PACK);
}

void PlayerData::unlockXmasPack2016() {
    unlockAllThatStartWithSeasonalPrefix("xm_");
    setPackOwned(PD::XMAS2016_PACK);
}

void PlayerData::unlockVdPack() {
    unlockAllThatStartWithSeasonalPrefix("VD_");
    setPackOwned(PD::VALENTINE_PACK);
}

void PlayerData::unlockfirstPack() {
    // The underscore keeps the two packs apart: "firstnew_" has an "n" where "first_" has its
    // underscore, so this walk leaves the other pack's items locked.
    unlockAllThatStartWithSeasonalPrefix("first_");
    setPackOwned(PD::FIRST_PACK);
    BOMBS::setBombLocked(36, false, true);
    // Comes last, once the items, the pack flag and the extra bomb have all been changed.
    OmbraReportingInterface::GetInstance()->sendActiveCostume();
}

void PlayerData::unlockfirstnewPack() {
    unlockAllThatStartWithSeasonalPrefix("firstnew_");
    setPackOwned(PD::FIRSTNEW_PACK);
    BOMBS::setBombLocked(40, false, true);
    OmbraReportingInterface::GetInstance()->sendActiveCostume();
}

// Pack membership is not listed anywhere here: it follows from the picture name, so renaming a
// picture can move an item into or out of a pack. Items already open are neither written nor
// logged, which makes a repeated call harmless. Nothing is flushed here; the caller has to do
// that.
void PlayerData::unlockAllThatStartWithSeasonalPrefix(const std::string& prefix) {
    for (int id = 0; id < BOMBS::getAmountOfBombs(); ++id) {
        const std::string name = BOMBS::getBombSprite(id);
        if (BOMBS::isBombLocked(id) && startsWith(name, prefix)) {
            BOMBS::setBombLocked(id, false, false);
            engine::log("BOMBS:%s,%d", name.c_str(), id);
        }
    }
    // Bodies are matched by their icon, because a body is drawn as a skeleton and has no sprite
    // per view.
    for (int id = 0; id < BODIES::getAmountOfBodies(); ++id) {
        const std::string name = BODIES::getBodyIcon(id);
        if (BODIES::isBodyLocked(id) && startsWith(name, prefix)) {
            BODIES::setBodyLocked(id, false, false);
            engine::log("BODIES:%s,%d", name.c_str(), id);
        }
    }
    // Hats, faces, hairs and accessories have a picture for each view; the front one, view 1,
    // decides, so its name has to carry the prefix.
    for (int id = 0; id < HATS::getAmountOfHats(); ++id) {
        const std::string name = HATS::getHatSprite(id, 1, false);
        if (HATS::isHatLocked(id) && startsWith(name, prefix)) {
            HATS::setHatLocked(id, false, false);
            engine::log("HATS:%s,%d", name.c_str(), id);
        }
    }
    for (int id = 0; id < HEADS::getAmountOfHeads(); ++id) {
        const std::string name = HEADS::getHeadSprite(id, 1);
        if (HEADS::isHeadLocked(id) && startsWith(name, prefix)) {
            HEADS::setHeadLocked(id, false, false);
            engine::log("HEADS:%s,%d", name.c_str(), id);
        }
    }
    // Hairs have their own ids and locks although they share a class with the faces. Their log
    // lines also begin with "HEADS:", so the picture name is what tells the two apart in a log.
    for (int id = 0; id < HEADS::getAmountOfHairs(); ++id) {
        const std::string name = HEADS::getHairSprite(id, 1);
        if (HEADS::isHairLocked(id) && startsWith(name, prefix)) {
            HEADS::setHairLocked(id, false, false);
            engine::log("HEADS:%s,%d", name.c_str(), id);
        }
    }
    for (int id = 0; id < GREETINGS::getAmountOfGreetings(); ++id) {
        const std::string name = GREETINGS::getGreetingSprite(id);
        if (GREETINGS::isGreetingLocked(id) && startsWith(name, prefix)) {
            GREETINGS::setGreetingLocked(id, false, false);
            engine::log("GREETINGS:%s,%d", name.c_str(), id);
        }
    }
    for (int id = 0; id < ACCESSORIES::getAmountOfAccessories(); ++id) {
        const std::string name = ACCESSORIES::getAccessorySprite(id, 1);
        if (ACCESSORIES::isAccessoryLocked(id) && startsWith(name, prefix)) {
            ACCESSORIES::setAccessoryLocked(id, false, false);
            engine::log("ACCESSORIES:%s,%d", name.c_str(), id);
        }
    }
}

// Greetings and accessories are not in the table and keep their locks. The packs' owned flags are
// not cleared either, so a bought theme stays unlocked while its clothes are locked.
void PlayerData::lockAllClothesFOR_DEBUG_HAX() {
    // Every bomb skin, body, hat, face and hair is locked, the free ones
    // too: the account reset unlocks the starting items again afterwards and
    // the account's own unlocks come back from the game server.
    struct Kind {
        // Passed to writeLock with the id to name the item, so it has to match what the catalogue
        // uses for that kind; "h", "he" and "ha" are three separate kinds.
        const char* prefix;
        int amount;
    };
    const Kind kinds[] = {
        {"bt", BOMBS::getAmountOfBombs()}, {"bb", BODIES::getAmountOfBodies()}, {"h", HATS::getAmountOfHats()},
        {"he", HEADS::getAmountOfHeads()}, {"ha", HEADS::getAmountOfHairs()},
    };
    // The locks are written one by one with no flush at the end, so the caller has to flush once
    // its own unlocks are done.
    for (const auto& kind : kinds)
        for (int id = 0; id < kind.amount; ++id) catalogue_store::writeLock(kind.prefix, id, true, false);
}

// --- other --------------------------------------------------------------------
int PlayerData::requestSaveToCloud(int reason, bool flag) {
    // The reason goes no further than this log line; the flag alone is passed on, and the result
    // of SavedGames is returned unchanged.
    engine::log("Requesting save to cloud %d", reason);
    return SavedGames::getInstance()->requestSaveToCloud(flag);
}
