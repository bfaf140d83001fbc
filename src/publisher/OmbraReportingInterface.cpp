// The transport every game-server request uses: common parameters, signing,
// the same-device check, the reply check; and the uploads kept for a later
// try.
#include "publisher/OmbraReportingInterface.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <memory>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/PublisherHooks.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

namespace {

// Holds the reference that GetInstance created; destroyInstance gives it back.
OmbraReportingInterface* gInstance = nullptr;

// Splits an upload key into the names of the values it covers, parted by blanks. "a b" gives a and
// b, repeated blanks add nothing, and an empty key gives an empty list. For the last part find
// returns npos, which min cuts to the size; start then lies past the end and the loop stops.
std::vector<std::string> keysOf(const std::string& key) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= key.size()) {
        const size_t end = std::min(key.find(' ', start), key.size());
        if (end > start) keys.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return keys;
}

// Compares whole names, so "equip" is not found in a key "equipment", as a plain text search would
// do.
bool namesKey(const std::string& key, const std::string& one) {
    for (const std::string& k : keysOf(key))
        if (k == one) return true;
    return false;
}

}  // namespace

int32_t OmbraReportingInterface::m_MsgSending = 0;
std::string OmbraReportingInterface::m_OperationfileName;
std::string OmbraReportingInterface::m_sSearchFriendUID;
bool OmbraReportingInterface::m_ParentnodeNetError = false;
int32_t OmbraReportingInterface::m_battletime = 0;
int32_t OmbraReportingInterface::m_linkTime = 0;
int32_t OmbraReportingInterface::m_logTime = 0;
int32_t OmbraReportingInterface::m_loginTypeTime = 0;
int32_t OmbraReportingInterface::m_lastLoginTime = 0;
int32_t OmbraReportingInterface::mis_back = 0;
bool OmbraReportingInterface::m_issigneding = false;

OmbraReportingInterface* OmbraReportingInterface::GetInstance() {
    // The pointer is set before the kept uploads go out, so a GetInstance call made on the way
    // finds this object instead of building a second one. That is why the resend stands here and
    // not in the constructor.
    if (!gInstance) {
        gInstance = new OmbraReportingInterface();
        // Uploads that failed in an earlier run go out again at start.
        gInstance->resendPendingUploads();
    }
    return gInstance;
}

bool OmbraReportingInterface::hasInstance() { return gInstance != nullptr; }

void OmbraReportingInterface::destroyInstance() {
    if (!gInstance) return;
    OmbraReportingInterface* reports = gInstance;
    // Cleared before the release, so code run by it no longer finds the instance. The object may
    // live on for a while, as flight tokens and callbacks hold references of their own; a later
    // GetInstance builds a new one from the stored uploads.
    gInstance = nullptr;
    reports->release();
    // Static members outlive the object, so the counters and times are reset by hand for the next
    // instance.
    m_MsgSending = 0;
    m_sSearchFriendUID.clear();
    m_battletime = 0;
    m_linkTime = m_logTime = m_loginTypeTime = m_lastLoginTime = mis_back = 0;
}

OmbraReportingInterface::OmbraReportingInterface() {
    // Sets the folder for activity pictures and reads the kept uploads back; nothing is sent yet.
    m_OperationfileName = engine::FileUtils::getInstance()->getWritablePath();
    loadPending();
}

// --- text helpers -------------------------------------------------------------------

std::string OmbraReportingInterface::escapeURL(const std::string& text) { return publisherform::escape(text); }

// Gives upper-case digits, 11 becoming 'B', while hexChar2dec takes both cases. Out of range this
// one answers '\0' and the other -1, so callers must test for different values.
char dec2hexChar(short value) {
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= 15) return static_cast<char>('A' + value - 10);
    return '\0';
}

short hexChar2dec(char c) {
    if (c >= '0' && c <= '9') return static_cast<short>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<short>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<short>(c - 'A' + 10);
    return -1;
}

std::string deescapeURL(const std::string& text) { return publisherform::unescape(text); }

long getnowtime() {
    const long now = static_cast<long>(engine::Clock::unixSeconds());
    engine::log("getnowtime %ld", now);
    return now;
}

// Slot 2 gives "geme_2_lvl" with the flag set and "geme_2_gem" without it.
std::string OmbraReportingInterface::getKeyForSlot(int slot, bool flag) {
    return "geme_" + std::to_string(slot) + "_" + (flag ? "lvl" : "gem");
}

// --- requests -------------------------------------------------------------------------

std::vector<FormField> OmbraReportingInterface::commonFields() const {
    // Read anew for each request, so the account id is the one logged in at the time of sending.
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    return {
        {"channel", bridge->getChannelID()},
        {"gameid", OmbraJniCall::getGameID()},
        {"systemtype", OmbraJniCall::getsysytemtype()},
        {"systemversion", OmbraJniCall::getphoneversion()},
        {"version", bridge->getappversion()},
        {"ombraid", PlayerData::getInstance()->getOnlineAccountUserid()},
    };
}

// For requests that are not kept: a failed one is not tried again, and m_MsgSending is not
// touched, so a caller that wants it counted does so itself. signOrder is passed on to
// publisherform::sign, and without a handler the reply is dropped.
void OmbraReportingInterface::postSigned(const std::string& path, const std::string& tag,
                                         const std::vector<FormField>& fields, Handler handler,
                                         const std::vector<std::string>& signOrder) {
    const std::string url = getServerBaseUrl(path);
    const SignedForm form =
        publisherform::sign(fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY), signOrder);
    OmbraHTTPHelp::post(url, tag, form.body, this,
                        handler ? OmbraHTTPHelp::ReplyCallback([handler](engine::Ref* self,
                                                                         const engine::HttpResponse& reply) {
                            (static_cast<OmbraReportingInterface*>(self)->*handler)(&reply);
                        })
                                : OmbraHTTPHelp::ReplyCallback());
}

// --- same-device check ------------------------------------------------------------------

void OmbraReportingInterface::sendCheckIsSamePhone(int islogin) {
    // One check at a time: a screen that sends many requests at once is
    // checked once. A login check always goes, as it claims the account for
    // this device.
    if (mCheckInFlight && islogin != 1) return;
    // Set before the request is made, so further calls return above until this check has ended.
    mCheckInFlight = true;
    ++m_MsgSending;
    std::string base = PublisherSettings::get().value(PublisherSettings::GAME_SERVER_DEFAULT);
    const std::vector<FormField> fields = {
        {"channel", OmbraJniCall::GetInstance()->getChannelID()},
        {"gameid", OmbraJniCall::getGameID()},
        {"systemtype", OmbraJniCall::getsysytemtype()},
        {"systemversion", OmbraJniCall::getphoneversion()},
        {"version", OmbraJniCall::GetInstance()->getappversion()},
        {"ombraid", PlayerData::getInstance()->getOnlineAccountUserid()},
        {"deviceid", OmbraJniCall::GetInstance()->getDeviceId(), true},
        {"islogin", std::to_string(islogin)},
    };
    // The order is given explicitly because it differs from the order of the fields: ombraid is
    // signed last, after version, and deviceid comes second.
    const SignedForm form = publisherform::sign(
        fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY),
        {"channel", "deviceid", "gameid", "islogin", "systemtype", "systemversion", "version", "ombraid"});
    // The check is on its way for as long as its request lives (a request
    // dropped unanswered frees the way too).
    std::shared_ptr<void> inFlight(nullptr, [self = engine::RefPtr<OmbraReportingInterface>(this)](void*) {
        // Runs when the last copy of inFlight is gone, since a shared_ptr calls its deleter even
        // for a null pointer. The captured reference keeps the object alive until then.
        self->mCheckInFlight = false;
    });
    OmbraHTTPHelp::post(base.empty() ? std::string() : base + "api/checkIsSamePhone.php", "sendCheckIsSamePhone",
                        form.body, this, [inFlight](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<OmbraReportingInterface*>(self)->ResgetCheckIsSamePhoneCallBack(&reply);
                        });
}

void OmbraReportingInterface::ResgetCheckIsSamePhoneCallBack(const engine::HttpResponse* reply) {
    --m_MsgSending;
    // Cleared already here rather than when the request is destroyed, so a check started while
    // this reply is handled is not held back.
    mCheckInFlight = false;
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetCheckIsSamePhoneCallBack", doc, DataKind::Object);
    if (!data || !data->HasMember("isSamePhone")) return;
    const rapidjson::Value& same = (*data)["isSamePhone"];
    // A member that is not an integer becomes -1 and is treated like another device. A reply that
    // fails the checks above changes nothing, so a network error does not end the automatic login.
    const int value = same.IsInt() ? same.GetInt() : -1;
    engine::log("   isSamePhone: %d", value);
    if (value == 1) {
        PlayerData::getInstance()->setAutomaticLanding(true);
        return;
    }
    PlayerData::getInstance()->setAutomaticLanding(false);
    // The automatic login is already off at this point; only the dialog is held back, so several
    // replies in a row do not stack it.
    if (mRepeatLoginDialogOpen) return;
    if (!publisherHooks().showRepeatLoginDialog) {
        engine::log("ResgetCheckIsSamePhoneCallBack: another device holds the login; no dialog to show it");
        return;
    }
    // Set before the hook runs, so a reply handled while it is running does not open a second
    // dialog.
    mRepeatLoginDialogOpen = true;
    publisherHooks().showRepeatLoginDialog();
}

// --- reply checks ---------------------------------------------------------------------------

void OmbraReportingInterface::ShowNetError(int /*code*/, bool /*flag*/, VortScreenBase* /*screen*/) {}

void OmbraReportingInterface::setKBParentnodeNetError(VortScreenBase* screen, int code) {
    ShowNetError(code, true, screen);
}

// Answers true when the count is 0, that is, when no counted request is outstanding.
bool OmbraReportingInterface::isMsgSending() { return m_MsgSending == 0; }

bool OmbraReportingInterface::transportSucceeded(const engine::HttpResponse* reply) {
    if (!reply) return false;
    // Only a reply without any status is reported with its error text. Once there is a status, it
    // alone decides: 500 fails and 200 passes.
    if (!reply->succeed && reply->responseCode == 0) {
        engine::log("response failed");
        engine::log("error buffer: %s", reply->errorBuffer.c_str());
        return false;
    }
    if (reply->responseCode != 200) {
        engine::log("response _code failed");
        engine::log("error _code: %d", static_cast<int>(reply->responseCode));
        return false;
    }
    return true;
}

// True only for a JSON object, so callers may use HasMember on doc straight away. With
// reportFailure false a transport failure stays silent towards the player; a body that does not
// parse is not shown in either case.
bool OmbraReportingInterface::parseReply(const engine::HttpResponse* reply, const char* handler,
                                         rapidjson::Document& doc, bool reportFailure) {
    if (!transportSucceeded(reply)) {
        if (reportFailure) ShowNetError(16, true, nullptr);
        return false;
    }
    engine::log("%s===%s", handler, publisherform::masked(reply->body).c_str());
    doc.Parse(reply->body.c_str(), reply->body.size());
    if (doc.HasParseError()) {
        // If execution goes on after the assertion, the reply still counts as unusable.
        ENGINE_ASSERT(false, "Parsing to document failed");
        return false;
    }
    return doc.IsObject();
}

// The result points into doc, which is why the caller supplies the document and must keep it for
// as long as it reads the data. Null covers transport failure, a code other than the integer 1000,
// and data that is absent or of the wrong kind.
const rapidjson::Value* OmbraReportingInterface::checkReply(const engine::HttpResponse* reply, const char* handler,
                                                            rapidjson::Document& doc, DataKind kind) {
    if (!parseReply(reply, handler, doc)) return nullptr;
    if (!doc.HasMember("code") || !doc["code"].IsInt() || doc["code"].GetInt() != 1000) return nullptr;
    if (!doc.HasMember("data")) return nullptr;
    const rapidjson::Value& data = doc["data"];
    if (kind == DataKind::Object ? !data.IsObject() : !data.IsArray()) return nullptr;
    return &data;
}

// --- uploads kept for a later try ---------------------------------------------------------

// An upload counts as on its way for as long as its request lives: from the
// send until its reply has been handled, or until the request is dropped
// unanswered.
struct OmbraReportingInterface::FlightToken {
    // Counts up under each name in the key, so an upload of "a b" blocks both a and b.
    // mUploadsSent only grows: downloadMayOverwrite uses it to notice an upload that came and went
    // in between.
    FlightToken(OmbraReportingInterface* owner, const std::string& key) : owner(owner), keys(keysOf(key)) {
        for (const std::string& k : keys) {
            ++owner->mInFlight[k];
            ++owner->mUploadsSent[k];
        }
    }
    ~FlightToken() {
        for (const std::string& k : keys) {
            auto flight = owner->mInFlight.find(k);
            // The entry is removed at 0, because other methods test for its presence and not for
            // its value.
            if (flight != owner->mInFlight.end() && --flight->second <= 0) owner->mInFlight.erase(flight);
        }
    }
    // Keeps the object alive until the last token is gone, as the destructor above still writes to
    // it.
    engine::RefPtr<OmbraReportingInterface> owner;
    std::vector<std::string> keys;
};

void OmbraReportingInterface::postMirror(const std::string& key, const std::string& path, const std::string& tag,
                                         const std::vector<FormField>& fields, Handler handler, const char* logFormat) {
    const SignedForm form =
        publisherform::sign(fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    if (logFormat) engine::log(logFormat, publisherform::masked(form.body).c_str());
    // The rising number tells which of two uploads with the same key is newer; mirrorSettled
    // relies on it.
    PendingUpload upload{key, path, form.body, ++mNextSeq};
    // An upload with a handler does not wait: a waiting one goes out later through sendPending,
    // which knows no handler, and its reply would never reach the caller.
    if (!handler && waitForTheUploadOnItsWay(upload)) return;
    // Stored before it is sent, so a run that ends before the reply finds the upload again at the
    // next start.
    keepUntilSettled(upload);
    auto flight = std::make_shared<FlightToken>(this, key);
    const std::string url = getServerBaseUrl(path);
    OmbraHTTPHelp::post(url, tag, form.body, this,
                        [upload, handler, flight](engine::Ref* self, const engine::HttpResponse& reply) {
                            auto* reports = static_cast<OmbraReportingInterface*>(self);
                            // Settled first, so the handler sees the up-to-date list of kept
                            // uploads. The token is still held during both calls, so the key
                            // counts as on its way until the callback itself is gone.
                            reports->mirrorSettled(upload, &reply);
                            if (handler) (reports->*handler)(&reply);
                        });
}

// True means that the upload is only stored and the caller must not send it. With number 5 on its
// way, 6 is stored and 7 replaces it; once 5 has settled, 7 goes and 6 is never sent. A key naming
// several values does not wait.
bool OmbraReportingInterface::waitForTheUploadOnItsWay(const PendingUpload& upload) {
    // Uploads carry whole values: two of the same value on their way at once
    // could reach the server in the other order and leave it the older one.
    // A newer one waits, kept, until the one on its way has settled.
    if (keysOf(upload.key).size() != 1 || !mInFlight.count(upload.key)) return false;
    auto kept = std::find_if(mPending.begin(), mPending.end(),
                             [&](const PendingUpload& p) { return p.key == upload.key; });
    if (kept != mPending.end()) mPending.erase(kept);
    mPending.push_back(upload);
    storePending();
    return true;
}

void OmbraReportingInterface::keepUntilSettled(const PendingUpload& upload) {
    // Replaces the kept upload of the same whole key and appends at the end, so there is one entry
    // per key and the list runs from older to newer.
    auto kept = std::find_if(mPending.begin(), mPending.end(),
                             [&](const PendingUpload& p) { return p.key == upload.key; });
    if (kept != mPending.end()) mPending.erase(kept);
    mPending.push_back(upload);
    storePending();
}

void OmbraReportingInterface::postTaggedMirror(const std::string& key, const std::string& path,
                                               const std::string& uploaddata) {
    // This signed form serves the kept copy, which sendPending posts as it stands; the first send
    // below hands the bare uploaddata to sendHttpClient instead.
    const SignedForm form = publisherform::sign(publisherform::merge(commonFields(), {{"uploaddata", uploaddata}}),
                                                PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    PendingUpload upload{key, path, form.body, ++mNextSeq};
    if (waitForTheUploadOnItsWay(upload)) return;
    keepUntilSettled(upload);
    auto flight = std::make_shared<FlightToken>(this, key);
    // The callback below is given only the reply and no target, so it carries its own reference to
    // the object.
    engine::RefPtr<OmbraReportingInterface> self(this);
    OmbraHTTPHelp::GetInstance()->sendHttpClient(getServerBaseUrl(path), &uploaddata, nullptr, nullptr,
                                                 [self, upload, flight](const engine::HttpResponse& reply) {
                                                     if (self->getReferenceCount() > 1)
                                                         self->mirrorSettled(upload, &reply);
                                                 });
}

// Leaves the list alone: the upload stays kept until mirrorSettled has seen the reply. The stored
// body is sent unchanged, with the sign and account id of the time it was made.
void OmbraReportingInterface::sendPending(const PendingUpload& upload) {
    auto flight = std::make_shared<FlightToken>(this, upload.key);
    engine::log("OmbraReportingInterface: sending again the kept upload of %s", upload.key.c_str());
    OmbraHTTPHelp::post(serverBaseUrlWithoutCheck(upload.path), "sendbindingmsg", upload.body, this,
                        [upload, flight](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<OmbraReportingInterface*>(self)->mirrorSettled(upload, &reply);
                        });
}

void OmbraReportingInterface::mirrorSettled(const PendingUpload& upload, const engine::HttpResponse* reply) {
    // Settled: the server took it (code 1000) or refused it (another code),
    // which a later try would not change. Anything else (no reply, another
    // status, a body that is not a reply) may go through another time.
    bool settled = false;
    if (reply && reply->succeed && reply->responseCode == 200) {
        rapidjson::Document doc;
        doc.Parse(reply->body.c_str(), reply->body.size());
        // Any integer code settles the upload, a refusal included; only the log tells the two
        // apart.
        settled = !doc.HasParseError() && doc.IsObject() && doc.HasMember("code") && doc["code"].IsInt();
        if (settled && doc["code"].GetInt() != 1000)
            engine::log("OmbraReportingInterface: the server refused the upload of %s (code %d)", upload.key.c_str(),
                        doc["code"].GetInt());
    }
    auto kept = std::find_if(mPending.begin(), mPending.end(),
                             [&](const PendingUpload& p) { return p.key == upload.key; });
    if (settled) {
        // The server has this value now: a kept older one is obsolete; a
        // kept newer one (one that waited for this) goes now.
        if (kept != mPending.end() && kept->seq <= upload.seq) {
            mPending.erase(kept);
            storePending();
        } else if (kept != mPending.end()) {
            // Copied, because mPending may change while the upload is sent and the iterator would
            // then be invalid. It goes directly through sendPending: the settled upload's token is
            // still alive, so waitForTheUploadOnItsWay would hold the newer one back.
            const PendingUpload newer = *kept;
            sendPending(newer);
        }
        return;
    }
    engine::log("OmbraReportingInterface: the upload of %s failed; kept for a later try", upload.key.c_str());
    if (kept != mPending.end()) {
        // The usual case, as uploads are kept before they are sent. If 5 fails while 6 is waiting,
        // 6 stays and is not sent now; it goes with the next resendPendingUploads, unless a newer
        // upload of its key replaces it.
        if (kept->seq >= upload.seq) return;  // the kept one is this or newer
        mPending.erase(kept);
    }
    mPending.push_back(upload);
    storePending();
}

std::vector<OmbraReportingInterface::PendingUpload> OmbraReportingInterface::pendingUploads() const {
    return mPending;
}

bool OmbraReportingInterface::isUploadPending(const std::string& key) const {
    // On its way or merely kept both count. The kept ones are searched by single name, so an entry
    // "a b" makes a pending as well.
    if (mInFlight.count(key)) return true;
    return std::any_of(mPending.begin(), mPending.end(), [&](const PendingUpload& p) { return namesKey(p.key, key); });
}

OmbraReportingInterface::UploadSnapshot OmbraReportingInterface::snapshotUploads(
    const std::vector<std::string>& keys) const {
    // To be taken before a download is requested and handed to downloadMayOverwrite when the reply
    // is there. For each key it records whether an upload was pending and how many had been sent
    // so far.
    UploadSnapshot snapshot;
    for (const std::string& key : keys) {
        auto sent = mUploadsSent.find(key);
        snapshot.values[key] = {isUploadPending(key), sent == mUploadsSent.end() ? 0 : sent->second};
    }
    return snapshot;
}

bool OmbraReportingInterface::downloadMayOverwrite(const UploadSnapshot& snapshot, const std::string& key) const {
    if (isUploadPending(key)) return false;
    auto at = snapshot.values.find(key);
    if (at == snapshot.values.end()) return true;
    auto sent = mUploadsSent.find(key);
    const uint64_t now = sent == mUploadsSent.end() ? 0 : sent->second;
    // The downloaded value counts only if no upload was pending at the snapshot and none has been
    // sent since. With 3 sent then and 4 now, an upload has come and gone in between, and the
    // download may still hold the value before it.
    return !at->second.first && at->second.second == now;
}

void OmbraReportingInterface::resendPendingUploads() {
    // Goes over a copy, as sending may change mPending. An entry with a name already on its way is
    // passed over, including one raised by an earlier round of this loop, so "a" and "a b" do not
    // go out together.
    for (const PendingUpload& upload : std::vector<PendingUpload>(mPending)) {
        bool inFlight = false;
        for (const std::string& k : keysOf(upload.key)) inFlight |= mInFlight.count(k) > 0;
        if (!inFlight) sendPending(upload);
    }
}

void OmbraReportingInterface::storePending() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    // The sequence numbers are not stored; the order of the array keeps the age, and loadPending
    // numbers the entries anew.
    for (const PendingUpload& p : mPending) {
        writer.StartObject();
        writer.Key("key");
        writer.String(p.key.c_str());
        writer.Key("path");
        writer.String(p.path.c_str());
        writer.Key("body");
        writer.String(p.body.c_str());
        writer.EndObject();
    }
    writer.EndArray();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (mPending.empty()) store->deleteValueForKey(PENDING_UPLOADS_KEY);
    else store->setStringForKey(PENDING_UPLOADS_KEY, buffer.GetString());
    // Written out at once, so a run that ends abruptly does not lose the list.
    store->flush();
}

void OmbraReportingInterface::loadPending() {
    mPending.clear();
    const std::string text = engine::UserDefault::getInstance()->getStringForKey(PENDING_UPLOADS_KEY, "");
    if (text.empty()) return;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    // The unreadable text stays in the store until the next storePending replaces it.
    if (doc.HasParseError() || !doc.IsArray()) {
        engine::log("OmbraReportingInterface: the kept uploads are not readable; they are dropped");
        return;
    }
    for (const auto& e : doc.GetArray()) {
        if (!e.IsObject()) continue;
        auto text = [&e](const char* name) {
            // A missing or wrongly typed member becomes an empty text, which the check below then
            // refuses.
            return e.HasMember(name) && e[name].IsString() ? std::string(e[name].GetString()) : std::string();
        };
        // Numbered in stored order while the object is being built, so the entries from an earlier
        // run are older than the uploads of this one. A dropped entry leaves a gap, which does no
        // harm as only the order counts.
        PendingUpload p{text("key"), text("path"), text("body"), ++mNextSeq};
        // Only game-server paths of the game's own uploads are sent again.
        if (p.key.empty() || p.body.empty() || p.path.empty() || p.path.find("..") != std::string::npos ||
            p.path.find("://") != std::string::npos) {
            engine::log("OmbraReportingInterface: a kept upload that is not one of ours is dropped");
            continue;
        }
        mPending.push_back(std::move(p));
    }
}
