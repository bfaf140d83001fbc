// The publisher's account screen, the first real screen of the run.
//
// It logs the player in through the host SDK, asks the game server whether
// this device holds the login and whether the account is bound, runs the
// start-up sync of the player's server state behind a progress bar, then
// either grants the new-account gift and asks the new player for a name, or
// loads the stored player info, and hands over to the edition's main menu.
// Every failure ends on one error panel.
//
// The login machine (State): Checking at init; the first update finds no
// network (Error), logs the stored account in again (Verifying, or the
// channel login), or waits for a login button (Choosing). A login button
// asks the host SDK (HostLogin); its answer leads to the login-info request
// (Verifying: another device holding the login ends in KickedOff), the
// binding check (BindingCheck), the sync (Syncing), and, 0.1 s after its last
// reply, the binding result: a bound account loads its player info
// (CheckingInfo), a new one gets its gift and the name panel (NameEntry);
// the name goes up (Uploading) and the menu replaces the screen (Done).
//
// Where this differs from the plain chain:
//  - the local data is reset only when the account on the device changes
//    (another user id than the stored one), not at every start, so nothing
//    the device holds is lost before the server's copy arrived;
//  - an automatic login asks the host SDK to confirm the stored account
//    before the stored user id is used;
//  - the new-account gift is granted only on the server's first bind of the
//    account (its binding answer says unbound and the sync found no currency
//    of the account on the server), once, and reported as grants;
//  - a binding answer without its "isBind" ends on the login-failed panel
//    instead of waiting for ever;
//  - the busy overlay is counted under this screen's own name, so its many
//    count-downs never close an overlay another caller is waiting under.
#pragma once

#include <string>

#include "engine/HttpClient.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraAccountRequests.h"
#include "publisherscreens/NamePanel.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine
class VortButton;

class OnlineAccount : public VortScreenBase {
public:
    enum class State {
        Checking,
        Choosing,
        HostLogin,
        Verifying,
        BindingCheck,
        Syncing,
        BindingResult,
        CheckingInfo,
        NameEntry,
        Uploading,
        Done,
        KickedOff,
        Error,
    };

    static constexpr int BUTTON_FACEBOOK = 1;
    static constexpr int BUTTON_WECHAT = 2;
    static constexpr int BUTTON_QQ = 3;
    static constexpr int BUTTON_GUEST = 4;
    static constexpr int BUTTON_CHANNEL = 5;
    static constexpr int BUTTON_GIRL = 101;
    static constexpr int BUTTON_BOY = 102;
    static constexpr int BUTTON_NAME_OK = 103;
    static constexpr int BUTTON_NAME_FIELD = 104;
    static constexpr int BUTTON_ERROR_CLOSE = 105;

    static constexpr int LOGIN_TIMEOUT_UPDATES = 5400;
    static constexpr int UPLOAD_TIMEOUT_UPDATES = 3600;
    static constexpr int MAX_NAME_LENGTH = 10;
    static constexpr float SYNC_SETTLE_SECONDS = 0.1f;
    static constexpr const char* DEFAULT_NAME = "Player";
    static constexpr const char* BOY_PICTURE = "onlineaccount/acconutboy.png";
    static constexpr const char* GIRL_PICTURE = "onlineaccount/accountgirl.png";

    // The channels whose stored channel account does not log in by itself.
    static bool isManualChannel(const std::string& channel);

    // `creator`: the screen that made this one (kept, not used).
    explicit OnlineAccount(VortScreenBase* creator = nullptr);
    ~OnlineAccount() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    // The exit goes to the host when it handles it, else the game ends.
    void keyBackClicked_OverrideThis() override;
    void childScreenClosed_OverrideThis(VortScreenBase*) override {}
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void vortButtonPressed(int id) override;

    // The name field only shows the name; these do nothing but keep it.
    virtual void editBoxEditingDidBegin() {}
    virtual void editBoxReturn() {}
    virtual void editBoxEditingDidEnd() {}
    virtual void editBoxTextChanged(const std::string& text);

    // Group 0: the login buttons; 1: the sex panel (showing it stops the
    // timeout); 2: the name panel.
    void setButtonEnable(int group, bool enabled);
    // The host's text input ended.
    static void inputReceived(bool succeeded);
    static bool accinputSucceeded;
    // Fills the name field with the SDK's user name.
    void Panel3Init();

    // Shows the error panel (types: 0 a failed request, 1 the start-up
    // network check, 2 login failed + detail, 3 and more the detail's text);
    // true when there is no network (types 0 and 1).
    bool showErrordialog(const std::string& detail, int type);
    // Counts the busy overlay down once and abandons a running sync wait.
    void closenetdialog();

    // The host SDK's login answer (0 success).
    void OnlineAccountCallback(float result);
    // The replies.
    void onLoginInfoReply(const engine::HttpResponse& reply);
    void onBindingReply(const engine::HttpResponse& reply);
    void onCheckPlayerInfoReply(const engine::HttpResponse& reply);
    void onUploadPlayerInfoReply(const engine::HttpResponse& reply);
    // The binding result, on the binding reply kept through the sync.
    void bindingmsgWaitinForUpdates();
    void OnlineAccountcloseScreen();

    // --- inspection ---------------------------------------------------------
    State getState() const { return mState; }
    VortButton* getLoginButton(int id) const;
    VortButton* getNameOkButton() const { return mNamePanel.ok; }
    VortButton* getNameFieldButton() const { return mNamePanel.field; }
    VortButton* getBoyButton() const { return mBoy; }
    VortButton* getGirlButton() const { return mGirl; }
    VortButton* getErrorCloseButton() const { return mErrorClose; }
    engine::Node* getNamePanel() const { return mNamePanel.page; }
    engine::Node* getSexPanel() const { return mSexPanel; }
    engine::Node* getErrorPanel() const { return mErrorPanel; }
    engine::Node* getProgressPage() const { return mProgressPage; }
    engine::Node* getLoginPage() const { return mLoginPage; }
    std::string getErrorText() const;
    std::string getNameTip() const;
    std::string getNameText() const { return mNameText; }
    float getProgressPercentage() const;
    int getTimeout() const { return mTimeout; }
    int getChosenSex() const { return mSex; }
    bool isKickedOff() const { return mKickedOff; }

private:
    void buildLoginPage(engine::Node* layer);
    void buildSexPanel(engine::Node* layer);
    void buildNamePanel(engine::Node* layer);
    void buildErrorPanel(engine::Node* layer);
    void buildProgressPage(engine::Node* layer);
    engine::Node* addPanelWindow(engine::Node* page, const engine::Size& size, const std::string& titleKey);

    void applyNameInput();
    void followLoginButtons();
    void firstUpdate();
    void followSync(float dt);
    void pressLogin(int id);
    void loginAutomatically(int type);
    void requestLoginInfo();
    void requestBinding();
    void requestPlayerInfo();
    void uploadPlayerInfo();
    void grantNewAccountGift();
    void handOver();
    void chooseSex(int sex);
    void setNameText(const std::string& text);
    void setProgress(float percentage);
    void busyShow(const std::string& key);
    void busyHide();
    void sendLoginEvent(int type);
    // Applies the SDK's account to the profile; a new user id on the device
    // resets the local data first.
    void takeHostAccount();
    // The reply failed on its way: the network panel. True when it did.
    bool failedOnItsWay(const AccountReply& reply);

    State mState = State::Checking;
    // Login page.
    engine::Node* mLoginPage = nullptr;
    VortButton* mFacebook = nullptr;
    VortButton* mQQ = nullptr;
    VortButton* mWeChat = nullptr;
    VortButton* mGuest = nullptr;
    VortButton* mChannel = nullptr;
    NamePanel mNamePanel;
    std::string mNameText;
    // Sex panel.
    engine::Node* mSexPanel = nullptr;
    engine::Label* mSexTip = nullptr;
    VortButton* mBoy = nullptr;
    VortButton* mGirl = nullptr;
    // Progress page.
    engine::Node* mProgressPage = nullptr;
    engine::Sprite* mBarFrame = nullptr;
    engine::ProgressTimer* mBar = nullptr;
    engine::Sprite* mBarLogo = nullptr;
    engine::Sprite* mLoadingPicture = nullptr;
    float mWaitAccumulator = 0.f;

    int mSex = 1;
    bool mGlobalLayout = false;
    bool mBound = false;
    VortScreenBase* mCreator = nullptr;
    engine::Node* mErrorPanel = nullptr;
    engine::Label* mErrorText = nullptr;
    VortButton* mErrorClose = nullptr;
    bool mFirstUpdate = false;
    std::string mBindingReply;
    int mLastSyncCount = -1;
    int mTimeout = -1;
    int mNameChanged = 0;
    bool mKickedOff = false;
    // The host login in progress was started by the automatic login.
    bool mAutomaticLogin = false;
    bool mGiftGranted = false;
};
