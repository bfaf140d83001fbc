/*
 * Runs the conversion as a chain of steps held in mStep: each host answer or server reply checks
 * the step, does its part and starts the next request. Two stretches have no reply to wait for,
 * the pending uploads and the data sync, so update() polls the shared reporting object for them
 * and must be called every frame. Failures up to the guest-to-formal reply put the step back to
 * HostBind with the local profile untouched. The profile is replaced only in takeFormalAccount(),
 * after the server has accepted.
 */
#include "publisherscreens/GuestBinding.h"

#include <cstdio>

#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraAccountRequests.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraLocalData.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraToolsText.h"
#include "publisherscreens/OnlineAccount.h"
#include "wardrobe/PlayerData.h"

namespace {

PlayerData* profile() { return PlayerData::getInstance(); }
OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
OmbraJniCall* bridge() { return OmbraJniCall::GetInstance(); }

// One constant for the payment, its reports and the coin animation, so the amounts agree.
constexpr int kBindingCoins = 500;

}  // namespace

// Only pointers are kept, the path included: the screen, the listener and the path's text must
// outlive this object.
GuestBinding::GuestBinding(VortScreenBase* screen, Listener* listener, const char* guestFormalPath,
                           bool typeFromHost)
    : mScreen(screen), mListener(listener), mGuestFormalPath(guestFormalPath), mTypeFromHost(typeFromHost) {}

// The loading overlay is a shared singleton that was given this object as owner, so it has to
// forget it before the object goes.
GuestBinding::~GuestBinding() { ombraNetLoadingDialog::GetInstance()->forgetOwner(this); }

void GuestBinding::busyShow(const std::string& text, bool localize) {
    ombraNetLoadingDialog::GetInstance()->displayLoading_str(text, localize, true, this);
}

void GuestBinding::busyHide() { ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this); }

void GuestBinding::start(int loginType) {
    mChosenType = loginType;
    // Set before the host is called, because hostAnswered() accepts an answer only in this step.
    mStep = Step::HostBind;
    bridge()->setUserType(loginType, mScreen, [this](engine::Ref*, float result) { hostAnswered(result); });
}

void GuestBinding::hostAnswered(float result) {
    if (result != 0.f || mStep != Step::HostBind) {
        engine::log("GuestBinding: the host did not bind the account (%.0f)", static_cast<double>(result));
        return;
    }
    // Read again after the bind, as the host may report another login type than the one passed to
    // start().
    if (mTypeFromHost) mChosenType = bridge()->getplatform();
    mNewUserId = bridge()->getuserid();
    mNewHeadUrl = bridge()->getheadimageurl();
    // An id of "0" counts as no account, like an empty one. The step stays HostBind.
    if (mNewUserId.empty() || mNewUserId == "0") {
        engine::log("GuestBinding: the host bound no account");
        return;
    }
    // Whether the guest is free to go: asked with the guest's own id.
    mStep = Step::LoginInfo;
    busyShow();
    accountrequests::post(AccountPaths::LOGIN_INFO, "sendgetPlayerLoginInfo", accountrequests::loginInfoFields(),
                          mScreen, [this](engine::Ref*, const engine::HttpResponse& reply) { onLoginInfoReply(reply); });
}

void GuestBinding::onLoginInfoReply(const engine::HttpResponse& httpReply) {
    // The overlay is taken down before the step is checked, so a reply that comes in another step
    // does not leave it on screen.
    busyHide();
    if (mStep != Step::LoginInfo) return;
    const AccountReply reply = accountrequests::read(httpReply, "ResgetPlayerLoginInfoCallBack");
    if (reply.transportFailed) {
        engine::log("response failed");
        OmbraReportingInterface::ShowNetError(16, true, mScreen);
        mStep = Step::HostBind;
        return;
    }
    if (reply.code != 1000 || !reply.dataIsObject) {
        mStep = Step::HostBind;
        return;
    }
    // Any other value, an empty one included, ends the attempt with a message and nothing changed
    // on the device.
    if (reply.lastLoginImei != "logout") {
        OmbraReportingInterface::ShowNetError(17, true, mScreen);
        mStep = Step::HostBind;
        return;
    }
    reports()->sendupdatePlayerLastLoginInfo(false);
    // What the guest still has on its way up must be on the server before
    // its progress moves to the formal account.
    reports()->resendPendingUploads();
    mStep = Step::WaitingForUploads;
    busyShow();
    // Called at once, so with no uploads in flight the next request goes out now and not a frame
    // later.
    update();
}

void GuestBinding::sendGuestToFormal() {
    // Moving the step on first keeps update() from sending the request again on the next frame.
    mStep = Step::GuestToFormal;
    std::vector<FormField> fields = publisherform::merge(
        reports()->commonFields(),
        {{"formalid", mNewUserId}, {"playersource", std::to_string(mChosenType)}});
    accountrequests::post(mGuestFormalPath, "sendbindingmsg", fields, mScreen,
                          [this](engine::Ref*, const engine::HttpResponse& reply) { onGuestToFormalReply(reply); });
}

void GuestBinding::onGuestToFormalReply(const engine::HttpResponse& httpReply) {
    busyHide();
    if (mStep != Step::GuestToFormal) return;
    const AccountReply reply = accountrequests::read(httpReply, "ResguestFormalPlayerCallBack");
    if (reply.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, mScreen);
        mStep = Step::HostBind;
        return;
    }
    // Both codes lead to the formal account; everything else leaves the player a guest. mMoved
    // remembers which one it was, because finishSync() needs it after the sync.
    if (!reply.isObject || (reply.code != 1000 && reply.code != 1020)) {
        mStep = Step::HostBind;
        return;
    }
    mMoved = reply.code == 1000;
    takeFormalAccount();
}

void GuestBinding::takeFormalAccount() {
    PlayerData* p = profile();
    // The player stays who they were: the name and sex go over to the
    // formal account with the progress.
    const std::string name = p->getOnlineAccountUserName();
    const int sex = p->getOnlineAccountUserSex();
    // Name and sex must be read before this reset and written back after it. The new id, type and
    // picture follow, and all of them have to be in the profile before RegainServerData() starts
    // the sync for the new account.
    OmbraTools::PlayerDateClean(true);
    p->setOnlineAccountUserName(name);
    p->setOnlineAccountUserSex(sex);
    p->setOnlineAccountType(mChosenType);
    p->setOnlineAccountUserid(mNewUserId);
    p->setOnlineAccountUserUrl(mNewHeadUrl);
    bridge()->initShare(mNewUserId);
    const char* event = accountrequests::loginEventText(mChosenType);
    if (*event) bridge()->TD_OnEvent(event);
    reports()->sendcheckLastLoginDate();
    p->savePlayerName(p->getOnlineAccountUserName());
    mStep = Step::Syncing;
    // -1 stands for no count shown yet, so the first pending count differs from it and is
    // displayed.
    mLastSyncCount = -1;
    reports()->RegainServerData();
    busyShow();
}

void GuestBinding::update() {
    OmbraReportingInterface* r = reports();
    if (mStep == Step::WaitingForUploads) {
        // The overlay shown for the wait stays for the request.
        if (!r->hasUploadsInFlight()) sendGuestToFormal();
        return;
    }
    if (mStep != Step::Syncing) return;
    // The overlay is rebuilt only when the count changes, not on every frame. With 5 parts in
    // total and 3 pending it reads "(2/5)".
    if (r->mSyncPending > 0 && r->mSyncPending != mLastSyncCount) {
        busyHide();
        char count[32];
        std::snprintf(count, sizeof count, "(%d/%d)", r->mSyncTotal - r->mSyncPending, r->mSyncTotal);
        busyShow(Localization::getStr("ombraaccounupdateuser") + count, false);
        mLastSyncCount = r->mSyncPending;
    } else if (r->mSyncPending == 0) {
        busyHide();
        // Zero means the sync is done. Putting -1 back marks the shared counter as idle, so this
        // finished sync is not taken for a new one.
        r->mSyncPending = -1;
        mLastSyncCount = -1;
        finishSync();
    }
}

void GuestBinding::finishSync() {
    mStep = Step::Finishing;
    // An account that already had progress gets no gift and no upload: its own player info is
    // fetched instead, and onCheckReply() ends the chain.
    if (!mMoved) {
        accountrequests::post(AccountPaths::CHECK_PLAYER_INFO_SHORT, "sendbindingmsg", accountrequests::accountFields(),
                              mScreen, [this](engine::Ref*, const engine::HttpResponse& reply) { onCheckReply(reply); });
        busyShow();
        return;
    }
    // The flag lasts as long as this object, so a second bind through it pays nothing more, though
    // the listener is still told and can go on to the upload.
    if (!mGiftPaid) {
        // The server confirmed the bind: the gift, once.
        mGiftPaid = true;
        profile()->modifyCoins(kBindingCoins, true);
        reports()->sendupLoadRewardLog("金币", kBindingCoins, 0, "绑定接口");
        reports()->sendgameevent_item(1, 1, kBindingCoins, "绑定登录赠送金币金条");
        reports()->sendPlayerCurrencyInfo();
        OmbraTools::playCoinRain("ombracoinsforwatchingad1", kBindingCoins);
    }
    mListener->guestBindingGiftPaid();
}

// Sends the profile as it stands at the call, so the listener can let the player edit name or sex
// first. isChangeNickname is 0 when m_bisChangeName is set, and 1 otherwise.
void GuestBinding::uploadPlayerInfo() {
    PlayerData* p = profile();
    accountrequests::PlayerInfo info;
    info.headicon = p->getOnlineAccountUserUrl();
    info.isChangeNickname = OmbraTools::m_bisChangeName ? 0 : 1;
    info.nickname = p->getOnlineAccountUserName();
    info.playersource = p->getOnlineAccountType();
    info.sex = p->getOnlineAccountUserSex();
    busyShow();
    accountrequests::post(AccountPaths::UPLOAD_PLAYER_INFO_SHORT, "sendbindingmsg", accountrequests::uploadFields(info),
                          mScreen, [this](engine::Ref*, const engine::HttpResponse& reply) { onUploadReply(reply); });
}

void GuestBinding::onUploadReply(const engine::HttpResponse& httpReply) {
    busyHide();
    const AccountReply reply = accountrequests::read(httpReply, "ResuploadPlayerInfoCallBack");
    if (reply.transportFailed) OmbraReportingInterface::ShowNetError(16, true, mScreen);
    // 1009 also finishes the binding, and the code is handed on so the listener can tell the two
    // apart. After any other answer the step stays as it was and the listener hears nothing.
    if (!reply.isObject || (reply.code != 1000 && reply.code != 1009)) return;
    mStep = Step::Done;
    mListener->guestBindingUploaded(reply.code);
}

void GuestBinding::onCheckReply(const engine::HttpResponse& httpReply) {
    busyHide();
    const AccountReply reply = accountrequests::read(httpReply, "RescheckPlayerInfoCallBack");
    if (reply.transportFailed) OmbraReportingInterface::ShowNetError(16, true, mScreen);
    if (!reply.isObject || reply.code != 1000) return;
    PlayerData* p = profile();
    // Each value is optional: one missing from the reply leaves the profile's own in place.
    if (reply.nickname) p->setOnlineAccountUserName(*reply.nickname);
    if (reply.sex) p->setOnlineAccountUserSex(*reply.sex);
    if (reply.headIcon) p->setOnlineAccountUserUrl(*reply.headIcon);
    // For the guest type a stock picture replaces whatever picture was set above. This comes after
    // the sex is stored, so the choice follows the reply's value: 0 gives the girl's picture, any
    // other the boy's.
    if (p->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST)
        p->setOnlineAccountUserUrl(p->getOnlineAccountUserSex() != 0 ? OnlineAccount::BOY_PICTURE
                                                                     : OnlineAccount::GIRL_PICTURE);
    mStep = Step::Done;
    mListener->guestBindingChecked();
}
