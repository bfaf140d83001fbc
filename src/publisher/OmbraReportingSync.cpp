// The start-up sync: the downloads that copy the server's copy of the
// player into the profile, the campaign store and the costume.
#include <functional>
#include <memory>
#include <optional>

#include <rapidjson/document.h>

#include "progress/SinglePlayerData.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherJson.h"
#include "publisher/OmbraToolsText.h"
#include "publisher/PublisherHooks.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

namespace {

using publisherjson::intOf;

// The UserDefault key under which the server's "diamond" amount is stored. Changing the text would
// leave an amount already saved behind under the old key.
constexpr const char* kGoldBarsKey = "itkl18af";
// The UserDefault key for the server's "resurgence_card_num"; like the one above, it has to stay
// the same for saved values to be found.
constexpr const char* kReloadLivesKey = "ohiwiohgpwj2";
// These two bound what ResgetDiamondBagInfoCallBack() takes from the server: positions 0 to 4 in
// each direction.
constexpr int kGemLevels = 5;
constexpr int kGemColours = 5;


// A member read without a presence test: 0 when absent or not an integer.
int intOrZero(const rapidjson::Value& object, const char* name) { return intOf(object, name).value_or(0); }

}  // namespace

// Counts one reply of the running sync. Generation 0 marks a request that belongs to no sync, and
// a number other than the current one marks a reply from an earlier sync: with generation 3
// running, a late reply of generation 2 changes nothing. The last test keeps the count from
// falling below zero.
void OmbraReportingInterface::syncReplyArrived(int generation) {
    if (generation == 0 || generation != mSyncGeneration || mSyncPending <= 0) return;
    --mSyncPending;
}

// Sends a signed request whose reply lowers the sync's count before its handler runs.
// whileInFlight is not read anywhere: the callback merely holds a copy, so whatever its deleter
// does happens once the callback is released, even if it was never called.
void OmbraReportingInterface::postCounted(const std::string& path, const std::string& tag,
                                          const std::vector<FormField>& fields, Handler handler,
                                          std::shared_ptr<void> whileInFlight) {
    // The generation is taken at sending and carried in the callback. Read at reply time it would
    // be that of a newer sync, and an old reply would be counted there.
    const int generation = countedGeneration();
    const SignedForm form =
        publisherform::sign(fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    OmbraHTTPHelp::post(getServerBaseUrl(path), tag, form.body, this,
                        [generation, handler, whileInFlight](engine::Ref* self, const engine::HttpResponse& reply) {
                            auto* reports = static_cast<OmbraReportingInterface*>(self);
                            // Counting comes before the handler, so a reply the handler rejects
                            // still counts as arrived.
                            reports->syncReplyArrived(generation);
                            (reports->*handler)(&reply);
                        });
}

// The same as postCounted(), but with a callable in place of a member function pointer, so that
// the reply can be handled with data captured at sending. sendPlayerCurrencyInfo() needs this for
// its snapshot.
void OmbraReportingInterface::postCountedWith(const std::string& path, const std::string& tag,
                                              const std::vector<FormField>& fields, ReplyAction action) {
    const int generation = countedGeneration();
    const SignedForm form =
        publisherform::sign(fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    OmbraHTTPHelp::post(getServerBaseUrl(path), tag, form.body, this,
                        [generation, action](engine::Ref* self, const engine::HttpResponse& reply) {
                            auto* reports = static_cast<OmbraReportingInterface*>(self);
                            reports->syncReplyArrived(generation);
                            action(reports, &reply);
                        });
}

// The variant for requests that carry no form: only the address is passed on, and nothing is
// signed here. Replies are counted as in postCounted().
void OmbraReportingInterface::postCountedDirect(const std::string& path, Handler handler) {
    const int generation = countedGeneration();
    OmbraHTTPHelp::GetInstance()->sendHttpClientResponse(
        getServerBaseUrl(path), this, [generation, handler](engine::Ref* self, const engine::HttpResponse& reply) {
            auto* reports = static_cast<OmbraReportingInterface*>(self);
            reports->syncReplyArrived(generation);
            (reports->*handler)(&reply);
        });
}

void OmbraReportingInterface::RegainServerData() {
    // A new generation: replies of an earlier sync, or of a counted request
    // sent outside a sync, no longer count.
    ++mSyncGeneration;
    // Cleared so that the flag speaks for this sync only; applyCurrencyReply() sets it again when
    // the reply holds gold or diamonds.
    mServerHasCurrency = false;
    // Uploads kept from a failed try go first; while they are on their way
    // the downloads leave the values they carry alone.
    resendPendingUploads();
    // The flag is up only while the sync's own requests are being sent, and goes down again before
    // the totals are stored.
    mSendingSync = true;
    int counted = 0;
    sendcheckPlayerNickName();
    getHttpActiveCostume();
    getAllDecorate();
    sendgetPlayerOtherInfo();
    sendPlayerBattleInfo();
    sendcheckVideoStatus();
    sendgetDiamondBagInfo();
    sendgetFormationInfo();
    sendPlayerCurrencyInfo();
    sendgetAdStatus("1");
    // Stands for the ten calls above, from the nickname check to the ad status. With the three
    // single steps below the total is 10 + 1 + 1 + 1 = 13; a download added to or removed from the
    // counted ones must change this sum too.
    counted += 10;
    sendSwitchServerData();
    ++counted;
    PublisherHooks& hooks = publisherHooks();
    if (hooks.sendSignData) {
        // The hook is given the generation because syncReplyArrived() needs that number to count a
        // reply.
        hooks.sendSignData(mSyncGeneration);
    } else if (!mSignDataInFlight) {
        mSignDataInFlight = true;
        // A shared_ptr runs its deleter even when it holds a null pointer, and that is its whole
        // use here: the flag falls when the last copy, the one in the request's callback, is gone.
        // The RefPtr keeps this object alive until then.
        std::shared_ptr<void> inFlight(nullptr, [self = engine::RefPtr<OmbraReportingInterface>(this)](void*) {
            self->mSignDataInFlight = false;
        });
        postCounted("api/getSignData.php", "sendbindingmsg", commonFields(),
                    &OmbraReportingInterface::ResSignDataCallBack, inFlight);
    }
    ++counted;
    // The free suit and regression requests, like the friend request further down, are not added
    // to the count, so the sync does not wait for them.
    if (hooks.getFreeSuitData) hooks.getFreeSuitData();
    else postSigned("api/isGetFreeSuit.php", "sendbindingmsg", commonFields(), &OmbraReportingInterface::ResNothingCallBack);
    if (hooks.getRegressionData) hooks.getRegressionData();
    else postSigned("api/getIsHuiGuiGift.php", "getIsHuiGuiGift", commonFields(),
                    &OmbraReportingInterface::ResNothingCallBack);
    sendgetAppVersionStatus();
    ++counted;
    sendgetFriendRequest();
    mSendingSync = false;
    mSyncTotal = counted;
    // The count is set only after the requests have been sent. This relies on replies being
    // handled after this method returns; one handled earlier would be overwritten by this
    // assignment.
    mSyncPending = counted;
}

// --- the downloads -----------------------------------------------------------------------

void OmbraReportingInterface::sendcheckPlayerNickName() {
    postCounted("api/checkPlayerNickName.php", "sendcheckPlayerNickName", commonFields(),
                &OmbraReportingInterface::getcheckPlayerNickNameCallBack);
}

void OmbraReportingInterface::getHttpActiveCostume() {
    postCountedDirect("api/getEquippedDecorateInfo.php", &OmbraReportingInterface::getActiveCostumeCallBack);
}

void OmbraReportingInterface::getAllDecorate() {
    ++mDecorateRequests;
    postCountedDirect("api/getDecorateInfo.php", &OmbraReportingInterface::getAllDecorateCallBack);
}

void OmbraReportingInterface::sendgetPlayerOtherInfo() {
    postCounted("api/getPlayerOtherInfo.php", "sendbindingmsg", commonFields(),
                &OmbraReportingInterface::ResgetPlayerOtherInfoCallBack);
}

void OmbraReportingInterface::sendPlayerBattleInfo() {
    postCounted("api/getPlayerBattleInfo.php", "sendbindingmsg", commonFields(),
                &OmbraReportingInterface::ResPlayerBattleInfoCallBack);
}

// Sends the day stamp saved from the last check. RescheckVideoStatusCallBack() stores the one in
// the answer, which the next check then sends.
void OmbraReportingInterface::sendcheckVideoStatus() {
    // The day stamp is the server's text: escaped in the body.
    postCounted("api/checkVideoStatus.php", "sendbindingmsg",
                publisherform::merge(commonFields(), {{"sdate", PlayerData::getInstance()->getcheckVideoTime(), true}}),
                &OmbraReportingInterface::RescheckVideoStatusCallBack);
}

void OmbraReportingInterface::sendgetDiamondBagInfo() {
    postCounted("api/getDiamondBagInfo.php", "sendbindingmsg", commonFields(),
                &OmbraReportingInterface::ResgetDiamondBagInfoCallBack);
}

void OmbraReportingInterface::sendgetFormationInfo() {
    postCounted("api/getFormationInfo.php", "sendbindingmsg", commonFields(),
                &OmbraReportingInterface::ResgetFormationInfoCallBack);
}

namespace {
// The keys must be spelled exactly as applyCurrencyReply() builds them, "currency:" followed by
// the reply's member name, and as senduploadPlayerCurrencyInfo() derives them from its data. A
// further currency needs its key here to be part of the snapshot.
const std::vector<std::string>& currencyKeys() {
    static const std::vector<std::string> keys = {"currency:gold", "currency:diamond", "currency:resurgence_card_num"};
    return keys;
}
}  // namespace

void OmbraReportingInterface::sendPlayerCurrencyInfo() {
    // A grant made just before (a gift, a reward) is on its way up in a
    // request of its own, which the server may take after this one: the
    // reply must not put the amount from before the grant back.
    const UploadSnapshot snapshot = snapshotUploads(currencyKeys());
    postCountedWith("api/getPlayerCurrencyInfo.php", "sendbindingmsg", commonFields(),
                    [snapshot](OmbraReportingInterface* self, const engine::HttpResponse* reply) {
                        self->applyCurrencyReply(reply, &snapshot);
                    });
}

void OmbraReportingInterface::sendgetAdStatus(const std::string& adtype) {
    postCounted("api/getAdStatus.php", "sendgetAdStatus", publisherform::merge(commonFields(), {{"adtype", adtype}}),
                &OmbraReportingInterface::ResgetAdStatusCallBack);
}

void OmbraReportingInterface::sendgetAppVersionStatus() {
    postCounted("api/getPlayerRegisterVersion.php", "sendgetAppVersionStatus", commonFields(),
                &OmbraReportingInterface::ResgetAppVersionStatusCallBack);
}

void OmbraReportingInterface::sendgetFriendRequest() {
    postSigned("api/getFriendRequest.php", "sendgetPlayerFriendList", commonFields(),
               &OmbraReportingInterface::ResgetFriendRequestCallBack);
    // ResgetFriendRequestCallBack() takes this overlay down again as its first step.
    if (publisherHooks().showBusyOverlay) publisherHooks().showBusyOverlay();
}

// --- their replies -----------------------------------------------------------------------

void OmbraReportingInterface::getcheckPlayerNickNameCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "getcheckPlayerNickNameCallBack", doc, DataKind::Object);
    if (!data) return;
    // A flag of 0 sets m_bisChangeName to true, any other number to false; a reply without the
    // flag leaves it alone.
    if (auto flag = intOf(*data, "flag")) OmbraTools::m_bisChangeName = *flag == 0;
}

void OmbraReportingInterface::ResgetPlayerOtherInfoCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetPlayerOtherInfoCallBack", doc, DataKind::Array);
    if (!data) return;
    // The server's rewards are stored in one write.
    engine::UserDefault::WriteBatch batch;
    // Rewards are only ever marked as acquired here, never cleared, so an older reply cannot take
    // one away and no check for a pending upload is needed. An entry without "campaignkey" is
    // skipped, while a missing "campaignvalue" means index 0: {"campaignkey":4} marks reward 0 of
    // world 4.
    for (const auto& e : data->GetArray()) {
        auto world = intOf(e, "campaignkey");
        if (!world) continue;
        SinglePlayerData::getInstance()->setCampaignRewardAcquired(*world, intOrZero(e, "campaignvalue"), true);
    }
}

void OmbraReportingInterface::ResPlayerBattleInfoCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResPlayerBattleInfoCallBack", doc, DataKind::Object);
    if (!data) return;
    if (isUploadPending("battle")) {
        engine::log("ResPlayerBattleInfoCallBack: newer statistics are on their way up; the server's are not taken");
        return;
    }
    // Pairs the reply's member names with the profile's property numbers. The names here are in
    // mixed case, "battleCount", whereas the upload writes "battlecount", so the two lists cannot
    // share their texts.
    static const std::pair<const char*, int> kProperties[] = {
        {"battleCount", 3},    {"killCount", 22},     {"score", 5},          {"loseBattleCount", 21},
        {"winBattleCount", 16}, {"killSelf", 20},      {"collectedCurses", 14}, {"collectedItems", 13},
        {"infectedPlayers", 15},
    };
    // The server's statistics are stored in one write.
    engine::UserDefault::WriteBatch batch;
    PlayerData* profile = PlayerData::getInstance();
    for (const auto& [name, index] : kProperties)
        if (auto v = intOf(*data, name)) profile->setProperty(index, *v, true);
    SinglePlayerData* store = SinglePlayerData::getInstance();
    if (auto v = intOf(*data, "singlecompletionlevel")) store->setAmountOfLevelsCompleted(*v);
    if (auto v = intOf(*data, "aitask")) store->setAmountOfQuestLevelsCompleted(1, *v);
    if (auto v = intOf(*data, "middleages")) store->setAmountOfQuestLevelsCompleted(2, *v);
}

void OmbraReportingInterface::RescheckVideoStatusCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "RescheckVideoStatusCallBack", doc, DataKind::Object);
    if (!data) return;
    PlayerData* profile = PlayerData::getInstance();
    // Flag 1 is the server's word that the day's counters start again. The decision rests on its
    // answer and not on the device's clock.
    if (intOf(*data, "flag") == 1) {
        // The day's counters start again together: one write.
        engine::UserDefault::WriteBatch batch;
        profile->setcheckVideoShopPlayCount(0);
        profile->setcheckFirstAfterSigned(false);
        profile->setcheckGateNo(false);
        profile->setShowTodayRewardCount(true);
        profile->setCheckVideoGoldsShopPlayCount(true, 1);
        profile->setLuxuryGiftBagVideoPlayCount(true, 1);
    }
    // The stamp is stored whether or not the counters were reset, but only when it is a string;
    // otherwise the old one stays.
    if (data->HasMember("sdate") && (*data)["sdate"].IsString()) profile->setcheckVideoTime((*data)["sdate"].GetString());
}

void OmbraReportingInterface::ResgetDiamondBagInfoCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetDiamondBagInfoCallBack", doc, DataKind::Array);
    if (!data) return;
    // The gem is given by position: the outer index is the level, the inner one the colour.
    // [[{"count":3}],[{"count":0},{"count":2}]] sets level 0 colour 0 to 3, level 1 colour 0 to 0
    // and level 1 colour 1 to 2. Positions from 5 on are ignored.
    for (rapidjson::SizeType level = 0; level < data->Size() && level < kGemLevels; ++level) {
        const rapidjson::Value& colours = (*data)[level];
        if (!colours.IsArray()) continue;
        for (rapidjson::SizeType colour = 0; colour < colours.Size() && colour < kGemColours; ++colour) {
            auto count = intOf(colours[colour], "count");
            // An entry without a count keeps the local amount, which differs from a count of 0,
            // since that is stored.
            if (!count) continue;
            const std::string key = "gem:" + std::to_string(level) + ":" + std::to_string(colour);
            // The check is made for each gem by itself: one whose upload is still pending keeps
            // its local amount while the others are taken.
            if (isUploadPending(key)) continue;
            Gem gem;
            gem.colour = static_cast<int>(colour);
            gem.level = static_cast<int>(level);
            SinglePlayerData::getInstance()->setAmountOfGems(gem, *count, true);
        }
    }
}

void OmbraReportingInterface::ResgetFormationInfoCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetFormationInfoCallBack", doc, DataKind::Array);
    if (!data) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (const auto& e : data->GetArray()) {
        auto index = intOf(e, "index");
        auto status = intOf(e, "status");
        if (!index || !status) continue;
        // The index becomes part of the store's keys, so a number outside the slots has to be
        // turned away before it creates entries for a slot that does not exist.
        if (*index < 0 || *index >= PLAYER_SLOT_COUNT) {
            engine::log("ResgetFormationInfoCallBack: slot %d does not exist; skipped", *index);
            continue;
        }
        if (isUploadPending("slot:" + std::to_string(*index))) continue;
        const int level = intOrZero(e, "level");
        store->setIntegerForKey(getKeyForSlot(*index, false), intOrZero(e, "equipType"));
        // The reverse of sendupLoadFormationInfo(): 1000 becomes -1 again, other levels are stored
        // as they are. A missing level has become 0 by now, not -1.
        store->setIntegerForKey(getKeyForSlot(*index, true), level == 1000 ? -1 : level);
        store->setBoolForKey("playerslot" + std::to_string(*index), *status != 0);
    }
    // One flush after the loop covers the entries of all slots.
    store->flush();
}

void OmbraReportingInterface::ResPlayerCurrencyInfoCallBack(const engine::HttpResponse* reply) {
    applyCurrencyReply(reply, nullptr);
}

// Takes each amount on its own, so a refused one does not stop the others. With a snapshot,
// downloadMayOverwrite() decides by the uploads known when the request was sent; without one, only
// an upload pending right now holds the server's value back.
void OmbraReportingInterface::applyCurrencyReply(const engine::HttpResponse* reply, const UploadSnapshot* snapshot) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResPlayerCurrencyInfoCallBack", doc, DataKind::Object);
    if (!data) return;
    // Set before the amounts are examined: it records that the server has a balance at all, even
    // if a newer upload or a negative number keeps that balance from being taken.
    if (data->HasMember("gold") || data->HasMember("diamond")) mServerHasCurrency = true;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    auto take = [&](const char* name, const std::function<void(int)>& apply) {
        auto v = intOf(*data, name);
        if (!v) return;
        const std::string key = std::string("currency:") + name;
        if (snapshot ? !downloadMayOverwrite(*snapshot, key) : isUploadPending(key)) {
            engine::log("ResPlayerCurrencyInfoCallBack: a newer %s went up; the server's copy may be older and is not taken",
                        name);
            return;
        }
        // Zero is a valid balance and passes; -5 is logged and dropped, and the local amount
        // stays.
        if (*v < 0) {
            engine::log("ResPlayerCurrencyInfoCallBack: %s %d refused", name, *v);
            return;
        }
        apply(*v);
    };
    // Gold goes into the profile as property 0, while the other two are written to UserDefault
    // under their own keys.
    take("gold", [](int v) { PlayerData::getInstance()->setProperty(0, v, false); });
    take("diamond", [store](int v) { store->setIntegerForKey(kGoldBarsKey, v); });
    take("resurgence_card_num", [store](int v) {
        store->setIntegerForKey(kReloadLivesKey, v);
        store->flush();
    });
}

void OmbraReportingInterface::ResgetAdStatusCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetAdStatusCallBack", doc, DataKind::Object);
    // The key is fixed to "ad:1" because RegainServerData() asks for the status of ad type "1". A
    // call of sendgetAdStatus() with another type would need its own key here.
    if (!data || isUploadPending("ad:1")) return;
    if (auto flag = intOf(*data, "flag")) PlayerData::getInstance()->setcheckGemsVideoPlayCount(*flag);
}

void OmbraReportingInterface::ResgetAppVersionStatusCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetAppVersionStatusCallBack", doc, DataKind::Object);
    if (!data) return;
    if (data->HasMember("version") && (*data)["version"].IsString())
        PlayerData::getInstance()->setLastAppVersion((*data)["version"].GetString());
}

void OmbraReportingInterface::ResgetFriendRequestCallBack(const engine::HttpResponse* reply) {
    if (publisherHooks().hideBusyOverlay) publisherHooks().hideBusyOverlay();
    rapidjson::Document doc;
    if (!parseReply(reply, "ResgetFriendRequestCallBack", doc)) return;
    // Any array under "data" counts as a waiting request, even an empty one. A reply that cannot
    // be parsed returns earlier and leaves the old state.
    PlayerData::getInstance()->setHaveFriendRequest(doc.HasMember("data") && doc["data"].IsArray());
}

void OmbraReportingInterface::ResSignDataCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    if (!parseReply(reply, "ResSignDataCallBack", doc) || intOf(doc, "code") != 1000) return;
    // The whole body is kept as text, and only for code 1000, so a failed request does not replace
    // the last good answer.
    mLastSignDataReply = reply->body;
}

// For requests whose answer changes nothing in the game: the reply still goes through
// checkReply(), but the result is dropped. A null reply is given the name "reply", as it has no
// tag to read.
void OmbraReportingInterface::ResNothingCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    checkReply(reply, reply ? reply->tag.c_str() : "reply", doc, DataKind::Object);
}
