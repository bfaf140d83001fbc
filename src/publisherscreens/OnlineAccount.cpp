// The account screen's login machine (the pages are built in
// OnlineAccountLayout.cpp).
#include "publisherscreens/OnlineAccount.h"

#include "commonscreens/ExitDialog.h"
#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/UserDefault.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "progress/SinglePlayerData.h"
#include "publisher/CChatMgr.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraLocalData.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraToolsText.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "wardrobe/PlayerData.h"

namespace {

// UserDefault entry that grantNewAccountGift zeroes directly; a changed string would make that
// reset write another entry.
constexpr const char* kGoldBarsKey = "itkl18af";
constexpr const char* kGiftReason = "绑定接口";

PlayerData* profile() { return PlayerData::getInstance(); }
OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
OmbraJniCall* bridge() { return OmbraJniCall::GetInstance(); }

bool networkAvailable() { return GooglePlayServiceAndroid::getInstance()->isNetworkAvailable(); }

// The format must hold exactly one integer conversion, as the code is the only argument passed.
// With "code=%d" and 1005 the result is "code=1005"; text beyond 63 characters is cut off by the
// buffer size.
std::string codeText(const char* format, int code) {
    char text[64];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

}  // namespace

// Mailbox between the input helper and the screen: inputReceived is static and has no screen
// object at hand, so it only raises this flag, and applyNameInput takes the text on the next
// update and lowers it. A failed input writes false and leaves the name as it was.
bool OnlineAccount::accinputSucceeded = false;

// Exact match against a fixed list. firstUpdate asks it before repeating a stored channel login:
// on these channels the player has to press the channel button.
bool OnlineAccount::isManualChannel(const std::string& channel) {
    for (const char* c : {"qx123", "qx187", "qx101", "qx333", "qx411", "qx999"})
        if (channel == c) return true;
    return false;
}

OnlineAccount::OnlineAccount(VortScreenBase* creator) : mCreator(creator) {
    // The China layout in this edition.
    mGlobalLayout = !OmbraJniCall::iscurrentDeviceAreaIsSetForChina();
}

// busyShow registers this screen as the loading dialog's owner, so the dialog must be told to
// forget it before the pointer dies.
OnlineAccount::~OnlineAccount() { ombraNetLoadingDialog::GetInstance()->forgetOwner(this); }

// --- init and the per-frame update --------------------------------------------------------

void OnlineAccount::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    buildLoginPage(layer);
    buildProgressPage(layer);
    buildSexPanel(layer);
    buildNamePanel(layer);
    buildErrorPanel(layer);
    // Stays true while the login is undecided; bindingmsgWaitinForUpdates clears it once the
    // binding reply is accepted, and OnlineAccountcloseScreen clears it on the way out.
    OmbraReportingInterface::m_ParentnodeNetError = true;
    mFirstUpdate = true;
    OmbraTools::m_bisChangeName = true;
    // Shown until firstUpdate hides it, so the network check and the automatic login decision
    // happen on the first frame and not during the build.
    busyShow("ombraaccountcheck");
    mTimeout = -1;
    mKickedOff = false;
    mNameChanged = 0;
    mSex = 1;
    // mState orders the whole login: Checking, Choosing, HostLogin, Verifying, BindingCheck,
    // Syncing, BindingResult, then either CheckingInfo or NameEntry with Uploading, and at last
    // Done. The host callback and the reply handlers compare it with the state they belong to and
    // drop an answer that arrives in another one, so a new step has to set its state before its
    // answer can come.
    mState = State::Checking;
}

void OnlineAccount::update_OverrideThis(float dt) {
    // Runs ahead of the first-update check and regardless of the state, so a typed name is taken
    // on the first update after the input ends.
    applyNameInput();
    followLoginButtons();
    // The first update does nothing else: a timeout armed inside firstUpdate starts counting on
    // the following frame.
    if (mFirstUpdate) {
        firstUpdate();
        return;
    }
    followSync(dt);
    // The timeout counts updates, not seconds, and -1 means it is off. Set to 3 it goes 2, 1, 0
    // and opens the error panel on the third update; the reset to -1 keeps it from firing again.
    if (mTimeout > 0 && --mTimeout == 0) {
        mTimeout = -1;
        engine::log("OnlineAccount: no answer in time");
        showErrordialog("", 2);
    }
}

void OnlineAccount::applyNameInput() {
    if (!accinputSucceeded) return;
    accinputSucceeded = false;
    mNamePanel.setOkEnabled(true);
    mNamePanel.setTipKey("");
    std::string text = InputHelper::getInstance()->getContent();
    if (text.empty()) text = DEFAULT_NAME;
    setNameText(text);
    if (text.find(' ') != std::string::npos) mNamePanel.setTipKey("sensitiveword");
    // The comparison has to come before the new name is stored below, or it would find no
    // difference. With "Ann" stored and "Bob" typed, mNameChanged becomes 1 and m_bisChangeName
    // false; note that the two flags run opposite ways. mNameChanged is sent along with the
    // upload.
    const bool changed = text != profile()->getOnlineAccountUserName();
    OmbraTools::m_bisChangeName = !changed;
    mNameChanged = changed ? 1 : 0;
    // A name with stop words stays visible in the panel but is not written to the profile, and the
    // OK button stays off until another input is taken.
    if (CChatMgr::HasStopWords(text)) {
        mNamePanel.setOkEnabled(false);
        mNamePanel.setTipKey("sensitiveword");
        return;
    }
    profile()->savePlayerName(text);
    profile()->setOnlineAccountUserName(text);
}

// Sets visibility only; whether a button reacts is decided by setButtonEnable. It runs on each
// update, so a visibility set elsewhere for these buttons lasts until the next call. In the China
// layout the channel button and the QQ and WeChat pair exclude each other.
void OnlineAccount::followLoginButtons() {
    if (mGlobalLayout) {
        for (VortButton* b : {mFacebook, mQQ, mGuest})
            if (b) b->setVisible(true);
        return;
    }
    const bool publisherLogin = bridge()->getIsOmbraLogin();
    if (mChannel) mChannel->setVisible(!publisherLogin);
    if (mQQ) mQQ->setVisible(publisherLogin);
    if (mWeChat) mWeChat->setVisible(publisherLogin);
    if (mGuest) mGuest->setVisible(false);
}

void OnlineAccount::firstUpdate() {
    mFirstUpdate = false;
    if (mWeChat) mWeChat->setVisible(bridge()->getWxIsInstalled());
    busyHide();
    // Type 1 doubles as the network test: with a network it returns false before touching
    // anything, without one it opens the panel and returns true, and no login is started.
    if (showErrordialog("", 1)) return;
    mState = State::Choosing;
    // Enabled before the stored account type is looked at, because an automatic login switches the
    // buttons off again and the early returns below must leave them usable.
    setButtonEnable(0, true);
    const int type = profile()->getOnlineAccountType();
    if (type == OmbraJniCall::LOGIN_TYPE_LOGGED_OUT || !profile()->getAutomaticLanding()) return;
    if (type == OmbraJniCall::LOGIN_TYPE_CHANNEL) {
        // A stored channel login is repeated as if the button were pressed, so it passes through
        // pressLogin and counts as a manual login: the progress page will show. It needs the
        // Choosing state set above.
        if (!isManualChannel(bridge()->getChannelID())) vortButtonPressed(BUTTON_CHANNEL);
        return;
    }
    if (type != 0) loginAutomatically(type);
}

void OnlineAccount::loginAutomatically(int type) {
    mTimeout = LOGIN_TIMEOUT_UPDATES;
    setNameText(profile()->getOnlineAccountUserName());
    setButtonEnable(0, false);
    sendLoginEvent(type);
    // The stored user id is not proof of the account: the host SDK logs the
    // stored kind of account in again and says whose it is.
    mAutomaticLogin = true;
    // Set before the host is called, since OnlineAccountCallback drops an answer that finds any
    // state but HostLogin.
    mState = State::HostLogin;
    bridge()->setUserLogin(type, this, [](engine::Ref* self, float result) {
        static_cast<OnlineAccount*>(self)->OnlineAccountCallback(result);
    });
}

void OnlineAccount::followSync(float dt) {
    if (mState != State::Syncing) return;
    OmbraReportingInterface* r = reports();
    // Works only when the count has changed since the last look, so the bar is not set again on
    // each frame. The count runs down towards 0; -1 means no sync is being followed.
    if (r->mSyncPending > 0 && r->mSyncPending != mLastSyncCount) {
        busyHide();
        mLastSyncCount = r->mSyncPending;
        // A total of 0 or less becomes 1 so that the division below cannot divide by zero.
        const int total = r->mSyncTotal > 0 ? r->mSyncTotal : 1;
        // The step is an integer division. With a total of 7 the step is 14, so 4 pending gives 3
        // * 14 = 42 and 2 pending gives 70; 1 pending jumps to 100 and hides the rounding loss.
        // With a total above 100 the step is 0 and the bar stays empty until the last one.
        setProgress(r->mSyncPending > 1 ? static_cast<float>((total - r->mSyncPending) * (100 / total)) : 100.f);
    }
    if (r->mSyncPending != 0) return;
    // Once nothing is pending, the frame times add up until the settle time is reached, and only
    // then is the kept binding reply used.
    mWaitAccumulator += dt;
    if (mWaitAccumulator < SYNC_SETTLE_SECONDS) return;
    r->mSyncPending = -1;
    mLastSyncCount = -1;
    mWaitAccumulator = 0.f;
    bindingmsgWaitinForUpdates();
}

// --- buttons ----------------------------------------------------------------------------------

void OnlineAccount::vortButtonPressed(int id) {
    switch (id) {
        case BUTTON_FACEBOOK:
        case BUTTON_WECHAT:
        case BUTTON_QQ:
        case BUTTON_GUEST:
        case BUTTON_CHANNEL: pressLogin(id); break;
        case BUTTON_GIRL: chooseSex(0); break;
        case BUTTON_BOY: chooseSex(1); break;
        case BUTTON_NAME_OK: uploadPlayerInfo(); break;
        case BUTTON_NAME_FIELD:
            InputHelper::getInstance()->askForInput(Localization::getStr("inputname"),
                                                    profile()->getOnlineAccountUserName(), true, MAX_NAME_LENGTH,
                                                    &OnlineAccount::inputReceived);
            break;
        // Closing the panel either ends the game, when there is no network or another device holds
        // the login, or brings the screen back to the login choice with an empty bar.
        case BUTTON_ERROR_CLOSE: {
            if (mErrorPanel) mErrorPanel->setVisible(false);
            setButtonEnable(0, true);
            if (!networkAvailable() || mKickedOff) {
                // The application ends through the host's quit hook.
                engine::log("OnlineAccount: the error panel closed %s; the game ends",
                            mKickedOff ? "after another device took the login" : "without a network");
                engine::Director::getInstance()->end();
                return;
            }
            if (mProgressPage) mProgressPage->setVisible(false);
            followLoginButtons();
            setProgress(0.f);
            // Without this the state would stay Error and pressLogin would ignore the buttons that
            // were just enabled.
            mState = State::Choosing;
            break;
        }
        default: break;
    }
}

void OnlineAccount::pressLogin(int id) {
    // Keeps one host login running at a time: once a press has moved the state to HostLogin,
    // further presses are ignored until the login fails and the panel is closed.
    if (mState != State::Choosing && mState != State::Checking) {
        engine::log("OnlineAccount: login button %d pressed while the login runs; ignored", id);
        return;
    }
    // The button id is stored as the account type, so the login button ids must keep the same
    // values as the LOGIN_TYPE constants that the stored type is compared with elsewhere.
    profile()->setOnlineAccountType(id);
    if (id == BUTTON_GUEST) busyShow("ombraaccountgetuser");
    mAutomaticLogin = false;
    mState = State::HostLogin;
    bridge()->setUserLogin(id, this, [](engine::Ref* self, float result) {
        static_cast<OnlineAccount*>(self)->OnlineAccountCallback(result);
    });
    setButtonEnable(0, false);
    if (bridge()->getChannelID() == "qx122" && mChannel) mChannel->setEnabled(true);
    mTimeout = LOGIN_TIMEOUT_UPDATES;
    switch (id) {
        case BUTTON_CHANNEL: bridge()->TD_OnEvent("点击渠道登录按钮"); break;
        case BUTTON_WECHAT: bridge()->TD_OnEvent("点击微信登录"); break;
        case BUTTON_QQ: bridge()->TD_OnEvent("点击QQ登录"); break;
        default: break;
    }
}

// Group 0 switches the login buttons on or off without hiding them; groups 1 and 2 show or hide
// the sex panel and the name panel together with their buttons. Other group numbers do nothing.
void OnlineAccount::setButtonEnable(int group, bool enabled) {
    if (group == 0) {
        for (VortButton* b : {mQQ, mWeChat, mGuest, mChannel})
            if (b) b->setEnabled(enabled);
        if (mGlobalLayout && mFacebook) mFacebook->setEnabled(enabled);
    } else if (group == 1) {
        if (mSexPanel) mSexPanel->setVisible(enabled);
        if (mBoy) mBoy->setEnabled(enabled);
        if (mGirl) mGirl->setEnabled(enabled);
        // The player may take as long as they like on this panel, so the running timeout is
        // stopped.
        if (enabled) mTimeout = -1;
    } else if (group == 2) {
        if (mNamePanel.page) mNamePanel.page->setVisible(enabled);
        if (mNamePanel.ok) mNamePanel.ok->setEnabled(enabled);
    }
}

void OnlineAccount::inputReceived(bool succeeded) { accinputSucceeded = succeeded; }

void OnlineAccount::Panel3Init() { setNameText(bridge()->getusername()); }

void OnlineAccount::editBoxTextChanged(const std::string& text) { setNameText(text); }

void OnlineAccount::chooseSex(int sex) {
    mSex = sex;
    profile()->setOnlineAccountUserSex(sex);
    // A guest skips the name page: the upload starts at once with the name already held in
    // mNameText.
    if (profile()->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST) {
        uploadPlayerInfo();
        return;
    }
    setButtonEnable(1, false);
    setButtonEnable(2, true);
    mState = State::NameEntry;
    CChatMgr::ReloadWords(false);
    // The stored name may have come from the host and never passed applyNameInput, so it is
    // checked here, after the word list is loaded.
    if (CChatMgr::HasStopWords(profile()->getOnlineAccountUserName())) {
        mNamePanel.setOkEnabled(false);
        mNamePanel.setTipKey("sensitiveword");
    }
}

void OnlineAccount::keyBackClicked_OverrideThis() {
    if (bridge()->isCallbackThirdExit()) {
        bridge()->CallbackThirdExit();
        return;
    }
    addChildScreen(new ExitDialog());
}

// --- the host login ---------------------------------------------------------------------------

void OnlineAccount::OnlineAccountCallback(float result) {
    if (bridge()->getChannelID() == "qx122" && mChannel) mChannel->setEnabled(false);
    mTimeout = -1;
    busyHide();
    // An answer after the timeout lands here, as the error panel has moved the state to Error by
    // then. The busy display and the timeout are cleared above in either case.
    if (mState != State::HostLogin) {
        engine::log("OnlineAccount: a host login answer outside a login is dropped");
        return;
    }
    const std::string uid = bridge()->getuserid();
    // Result 0 alone is not a login: an empty user id or "0" falls through to the failure branch
    // below.
    if (result == 0.f && !uid.empty() && uid != "0") {
        if (!mAutomaticLogin && mProgressPage) mProgressPage->setVisible(true);
        // The host's account goes into the profile before any request, because requestBinding
        // reads the user id from there.
        takeHostAccount();
        if (bridge()->getisnewuser()) reports()->sendgameevent_newuser();
        requestLoginInfo();
        scheduleOnce([this](float) { Panel3Init(); }, 0.3f, "OnlineAccountPanel3Init");
        return;
    }
    if (result == 0.f) {
        showErrordialog("", 2);
        // showErrordialog has just switched the buttons off, so this must follow it. Presses are
        // still ignored until the panel is closed, as the state is Error.
        setButtonEnable(0, true);
        busyHide();
        profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_LOGGED_OUT);
        return;
    }
    showErrordialog("", 0);
}

void OnlineAccount::takeHostAccount() {
    PlayerData* p = profile();
    const std::string uid = bridge()->getuserid();
    // Read before the new id is written below, since the comparison decides whether local data
    // survives. Stored "17" and host "42" means a reset; "42" on both sides keeps the data. An
    // empty stored id also counts as a different account.
    const std::string stored = p->getOnlineAccountUserid();
    // The reset and the account are written out together, once: nothing
    // leaves the game before the last of them is stored.
    engine::UserDefault::WriteBatch batch;
    if (uid != stored) {
        // Another account on this device: what the device holds is the last
        // account's; the new one's comes with the sync.
        engine::log("OnlineAccount: another account than the stored one; the local data is reset");
        OmbraTools::PlayerDateClean(false);
    }
    p->setOnlineAccountType(bridge()->getplatform());
    p->setOnlineAccountUserid(uid);
    p->setOnlineAccountUserName(bridge()->getusername());
    p->setOnlineAccountUserUrl(bridge()->getheadimageurl());
}

void OnlineAccount::sendLoginEvent(int type) {
    const char* text = accountrequests::loginEventText(type);
    // An empty text means the account type has no event of its own, and nothing is sent.
    if (*text) bridge()->TD_OnEvent(text);
}

// --- the requests -----------------------------------------------------------------------------

void OnlineAccount::requestLoginInfo() {
    mState = State::Verifying;
    accountrequests::post(AccountPaths::LOGIN_INFO, "sendgetPlayerLoginInfo", accountrequests::loginInfoFields(), this,
                          [](engine::Ref* self, const engine::HttpResponse& reply) {
                              static_cast<OnlineAccount*>(self)->onLoginInfoReply(reply);
                          });
}

void OnlineAccount::requestBinding() {
    mState = State::BindingCheck;
    bridge()->initShare(profile()->getOnlineAccountUserid());
    accountrequests::post(AccountPaths::IS_BIND, "sendbindingmsg", accountrequests::accountFields(), this,
                          [](engine::Ref* self, const engine::HttpResponse& reply) {
                              static_cast<OnlineAccount*>(self)->onBindingReply(reply);
                          });
}

void OnlineAccount::requestPlayerInfo() {
    mState = State::CheckingInfo;
    accountrequests::post(AccountPaths::CHECK_PLAYER_INFO, "sendcheckPlayerInfo", accountrequests::accountFields(),
                          this, [](engine::Ref* self, const engine::HttpResponse& reply) {
                              static_cast<OnlineAccount*>(self)->onCheckPlayerInfoReply(reply);
                          });
}

void OnlineAccount::uploadPlayerInfo() {
    // The OK button and the name field stay locked until onUploadPlayerInfoReply opens them, so
    // the name cannot be edited or sent twice while a request is under way.
    mNamePanel.setOkEnabled(false);
    if (mNamePanel.field) mNamePanel.field->setEnabled(false);
    PlayerData* p = profile();
    if (p->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST)
        p->setOnlineAccountUserUrl(mSex != 0 ? BOY_PICTURE : GIRL_PICTURE);
    accountrequests::PlayerInfo info;
    info.headicon = p->getOnlineAccountUserUrl();
    info.isChangeNickname = mNameChanged;
    info.nickname = mNameText;
    info.playersource = p->getOnlineAccountType();
    info.sex = mSex;
    accountrequests::post(AccountPaths::UPLOAD_PLAYER_INFO, "senduploadPlayerInfo", accountrequests::uploadFields(info),
                          this, [](engine::Ref* self, const engine::HttpResponse& reply) {
                              static_cast<OnlineAccount*>(self)->onUploadPlayerInfoReply(reply);
                          });
    p->setOnlineAccountUserName(mNameText);
    // The timeout covers this upload; onUploadPlayerInfoReply switches it off again.
    mTimeout = UPLOAD_TIMEOUT_UPDATES;
    mState = State::Uploading;
}

// True means the error panel is already up and the caller must return without reading the reply
// any further.
bool OnlineAccount::failedOnItsWay(const AccountReply& reply) {
    if (!reply.transportFailed) return false;
    showErrordialog("", 0);
    return true;
}

// --- the replies ------------------------------------------------------------------------------

void OnlineAccount::onLoginInfoReply(const engine::HttpResponse& httpReply) {
    mTimeout = -1;
    busyHide();
    if (mState != State::Verifying) return;
    const AccountReply reply = accountrequests::read(httpReply, "ResgetPlayerLoginInfoCallBack");
    if (failedOnItsWay(reply)) return;
    // The order of these checks matters: shape first, then the code, then the presence of data, so
    // that lastLoginImei is read only from a complete reply with code 1000. There "logout" lets
    // the login go on, and any other value counts as a login held by another device.
    if (!reply.isObject || (reply.code == 1000 && reply.hasData && !reply.dataIsObject)) {
        showErrordialog("=object error", 2);
    } else if (reply.code != 1000) {
        showErrordialog(codeText("code=%d", reply.code), 2);
    } else if (!reply.hasData) {
        showErrordialog(codeText("code=%d", 1000), 2);
    } else if (reply.lastLoginImei == "logout") {
        requestBinding();
    } else {
        mKickedOff = true;
        showErrordialog("ombrakickoff", 3);
        // Must follow showErrordialog, which sets Error from the Verifying state. mKickedOff, set
        // before, is what makes closing the panel end the game.
        mState = State::KickedOff;
    }
}

void OnlineAccount::onBindingReply(const engine::HttpResponse& httpReply) {
    busyHide();
    if (mState != State::BindingCheck) return;
    const AccountReply reply = accountrequests::read(httpReply, "ResbindingmsgCallBack");
    if (failedOnItsWay(reply)) return;
    if (!reply.isObject) {
        showErrordialog("=ObjectError", 2);
        return;
    }
    if (reply.code != 1000) {
        showErrordialog(codeText(" code=%d", reply.code), 2);
        return;
    }
    // The reply is only checked here and its body kept: the binding may be acted on only after the
    // server data has arrived, because the synced currency can overrule it.
    mBindingReply = httpReply.body;
    mState = State::Syncing;
    mLastSyncCount = -1;
    mWaitAccumulator = 0.f;
    reports()->RegainServerData();
}

void OnlineAccount::bindingmsgWaitinForUpdates() {
    busyHide();
    mState = State::BindingResult;
    // The kept body is wrapped as a successful 200 reply so that the same reader parses it a
    // second time.
    engine::HttpResponse kept;
    kept.succeed = true;
    kept.responseCode = 200;
    kept.body = mBindingReply;
    const AccountReply reply = accountrequests::read(kept, "bindingmsgWaitinForUpdates");
    if (!reply.isObject) {
        showErrordialog("=object error", 2);
        return;
    }
    if (reply.code != 1000) {
        showErrordialog(codeText("code=%d", reply.code), 2);
        return;
    }
    OmbraReportingInterface::m_ParentnodeNetError = false;
    if (!reply.dataIsObject || !reply.isBind) {
        // Neither bound nor unbound: nothing may be granted on it.
        reports()->sendcheckLastLoginDate();
        showErrordialog("=object error", 2);
        return;
    }
    mBound = *reply.isBind;
    // Treating such an account as new would set its coins and gold bars to zero and pay the
    // starting gift in place of the real balance, so currency on the server outweighs the unbound
    // answer.
    if (!mBound && reports()->serverHasCurrency()) {
        engine::log("OnlineAccount: the server says unbound but holds the account's coins; treated as bound");
        mBound = true;
    }
    if (mBound) {
        requestPlayerInfo();
        profile()->setGuideState(false);
    } else {
        grantNewAccountGift();
    }
    reports()->sendcheckLastLoginDate();
}

void OnlineAccount::grantNewAccountGift() {
    setButtonEnable(0, false);
    setButtonEnable(2, true);
    mState = State::NameEntry;
    // Guards against a second payment by the same screen object; the name page above is shown
    // again all the same. The flag is a member and is not stored.
    if (mGiftGranted) return;
    mGiftGranted = true;
    PlayerData* p = profile();
    OmbraReportingInterface* r = reports();
    p->setGuideState(true);
    {
        // Both emptied in one write, before the first coin report.
        engine::UserDefault::WriteBatch batch;
        p->setProperty(PD::COINS, 0, true);
        engine::UserDefault::getInstance()->setIntegerForKey(kGoldBarsKey, 0);
        engine::UserDefault::getInstance()->flush();
    }
    // Coins are added to the zero written above, while gold bars are set outright. A guest ends
    // with 1000 coins and 200 bars, any other account with 1000 + 500 = 1500 coins and 200 bars.
    // The logged amounts must be changed together with the paid ones.
    p->modifyCoins(1000, true);
    SinglePlayerData::getInstance()->setAmountOfGoldBars(200);
    // A gift is a grant: reward logs, for the gold bars too.
    r->sendupLoadRewardLog("金币", 1000, 0, kGiftReason);
    r->sendupLoadRewardLog("金条", 200, 0, kGiftReason);
    r->sendgameevent_item(1, 1, 1000, "登录初始化赠送金币金条");
    r->sendgameevent_item(1, 2, 200, "登录初始化赠送金币金条");
    if (p->getOnlineAccountType() != OmbraJniCall::LOGIN_TYPE_GUEST) {
        p->modifyCoins(500, true);
        r->sendupLoadRewardLog("金币", 500, 0, kGiftReason);
        r->sendgameevent_item(1, 1, 500, "绑定登录赠送金币金条");
        OmbraTools::playCoinRain("ombracoinsforbind", 500);
    }
    // Comes last so that the report is sent after both coin payments and the gold bars.
    r->sendPlayerCurrencyInfo();
}

void OnlineAccount::onCheckPlayerInfoReply(const engine::HttpResponse& httpReply) {
    busyHide();
    if (mState != State::CheckingInfo) return;
    const AccountReply reply = accountrequests::read(httpReply, "RescheckPlayerInfoCallBack");
    if (failedOnItsWay(reply)) return;
    if (!reply.isObject) {
        showErrordialog("=object error", 2);
        return;
    }
    // Code 1012 is not treated as an error: the player is sent to the name page, and the hand-over
    // waits for a successful upload.
    if (reply.code == 1012) {
        setButtonEnable(0, false);
        setButtonEnable(2, true);
        mState = State::NameEntry;
        return;
    }
    if (reply.code != 1000) {
        showErrordialog(codeText("code=%d", reply.code), 2);
        return;
    }
    PlayerData* p = profile();
    // Each of the three fields is optional; one that is absent leaves the stored value alone.
    if (reply.nickname) p->setOnlineAccountUserName(*reply.nickname);
    if (reply.sex) p->setOnlineAccountUserSex(*reply.sex);
    if (reply.headIcon) p->setOnlineAccountUserUrl(*reply.headIcon);
    // Comes after the sex has been stored, because it picks the picture from the stored value. For
    // a guest it replaces a head icon taken from the reply.
    if (p->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST)
        p->setOnlineAccountUserUrl(p->getOnlineAccountUserSex() != 0 ? BOY_PICTURE : GIRL_PICTURE);
    reports()->sendupdatePlayerLastLoginInfo(true);
    p->savePlayerName(p->getOnlineAccountUserName());
    handOver();
}

void OnlineAccount::onUploadPlayerInfoReply(const engine::HttpResponse& httpReply) {
    mTimeout = -1;
    // Unlocked before the state check, so that a reply dropped for coming too late still leaves
    // the panel usable.
    mNamePanel.setOkEnabled(true);
    if (mNamePanel.field) mNamePanel.field->setEnabled(true);
    busyHide();
    if (mState != State::Uploading) return;
    // Back to NameEntry first: the codes that only set a tip leave the player on the name page to
    // try again, while showErrordialog moves the state on to Error.
    mState = State::NameEntry;
    const AccountReply reply = accountrequests::read(httpReply, "ResuploadPlayerInfoCallBack");
    OmbraReportingInterface* r = reports();
    // Code 1009 is accepted like 1000, and both lead to the main menu.
    if (reply.isObject && (reply.code == 1000 || reply.code == 1009)) {
        mNamePanel.setTipKey("");
        profile()->savePlayerName(mNameText);
        profile()->setOnlineAccountUserName(mNameText);
        r->sendupdatePlayerLastLoginInfo(true);
        r->mPlayerInfoUploaded = true;
        handOver();
        return;
    }
    r->mPlayerInfoUploaded = false;
    if (failedOnItsWay(reply)) return;
    if (!reply.isObject) showErrordialog("=object error", 2);
    else if (reply.code == 1019) mNamePanel.setTipKey("selectnameerror");
    else if (reply.code == 1010) mNamePanel.setTipKey("sensitiveword");
    else if (reply.code == 1011) mNamePanel.setTipKey("nametoolang");
    else showErrordialog(codeText("code=%d", reply.code), 2);
}

// --- hand-over and errors ------------------------------------------------------------------

void OnlineAccount::handOver() {
    // Set first, so that an answer still on its way finds no matching state and cannot start
    // another step during the change of screens.
    mState = State::Done;
    VortScene::replaceTopmostVortScreen(OmbraMainMenu::createMainMenu(false), true);
    OnlineAccountcloseScreen();
}

void OnlineAccount::OnlineAccountcloseScreen() {
    OmbraReportingInterface::m_ParentnodeNetError = false;
    if (!isClosing()) closeScreen();
}

// Returns true only when the panel was opened for a missing network. Types 0 and 1 ignore the
// detail, type 2 appends it to the localized failure text, and other types use it as the
// localization key itself.
bool OnlineAccount::showErrordialog(const std::string& detail, int type) {
    bool noNetwork = false;
    std::string text;
    switch (type) {
        case 0:
            noNetwork = !networkAvailable();
            text = Localization::getStr(noNetwork ? "ombranetworkerrortext" : "ombranetworkerrortext2");
            break;
        case 1:
            if (networkAvailable()) return false;
            noNetwork = true;
            text = Localization::getStr("ombranetworkerrortext");
            break;
        case 2: text = Localization::getStr("ombraaccounlogonfailed") + detail; break;
        default: text = Localization::getStr(detail); break;
    }
    engine::log("OnlineAccount: error panel (%d): %s", type, text.c_str());
    if (mErrorText) mErrorText->setString(text);
    if (mErrorPanel) mErrorPanel->setVisible(true);
    setButtonEnable(0, false);
    closenetdialog();
    // A shown error also forgets the stored account type, so the next first update finds
    // LOGGED_OUT and waits for a press instead of repeating the failed login.
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_LOGGED_OUT);
    mTimeout = -1;
    // KickedOff outlasts later errors; any other state becomes Error, which makes the pending
    // callbacks drop their answers.
    if (mState != State::KickedOff) mState = State::Error;
    return noNetwork;
}

void OnlineAccount::closenetdialog() {
    busyHide();
    // The instance check avoids creating the reporting object just to cancel a sync. With -1
    // followSync neither moves the bar nor waits for the settle time.
    if (OmbraReportingInterface::hasInstance()) reports()->mSyncPending = -1;
    mLastSyncCount = -1;
}

// --- small helpers ------------------------------------------------------------------------------

VortButton* OnlineAccount::getLoginButton(int id) const {
    switch (id) {
        case BUTTON_FACEBOOK: return mFacebook;
        case BUTTON_WECHAT: return mWeChat;
        case BUTTON_QQ: return mQQ;
        case BUTTON_GUEST: return mGuest;
        case BUTTON_CHANNEL: return mChannel;
        default: return nullptr;
    }
}

// Changes the kept text and the shown text together. uploadPlayerInfo sends mNameText, so setting
// the panel alone would upload an older name than the player sees.
void OnlineAccount::setNameText(const std::string& text) {
    mNameText = text;
    mNamePanel.setName(text);
}

std::string OnlineAccount::getNameTip() const { return mNamePanel.tipText(); }

std::string OnlineAccount::getErrorText() const { return mErrorText ? mErrorText->getString() : std::string(); }

void OnlineAccount::setProgress(float percentage) {
    if (mBar) mBar->setPercentage(percentage);
}

float OnlineAccount::getProgressPercentage() const { return mBar ? mBar->getPercentage() : 0.f; }

// The screen passes itself as owner, and busyHide must name the same owner when it takes the
// display down.
void OnlineAccount::busyShow(const std::string& key) {
    ombraNetLoadingDialog::GetInstance()->displayLoading_str(key, true, true, this);
}

void OnlineAccount::busyHide() { ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this); }
