// The studio's support page (SupportDialog) and its cloud page
// (SyncProgressDialog).
//
// Support: 1 the information screen, 6 the sound credits, 2 an e-mail to
// the studio's support address, 4 the licence agreement and 5 the privacy
// policy pages, 7 the cloud page, 99 and the back key close.
//
// Cloud page: 1 loads the saved game from the cloud save, 2 saves it there
// and posts a backup of the player's data to the studio's backup service
// (once per run), 3 the instructions page, 4 closes, 5 mails a sync problem
// (and posts the backup), 6 asks for a support key (at most 8 characters)
// and redeems it at the studio's redeem service. While the busy indicator
// shows, 1, 2 and 6 are refused. The save-time label is polled every fifth
// frame while a cloud request is out.
//
// A redeem reply is checked as RedeemReply says; a genuine one grants what
// is above 0 (coins, gold bars, challenge points) or above the current
// value (rank score, campaign and quest progress; quest progress at most
// 30) and shows one reward dialog per grant.
#pragma once

#include <string>

#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class VortButton;

class SupportDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_INFO = 1;
    static constexpr int BUTTON_MAIL = 2;
    static constexpr int BUTTON_EULA = 4;
    static constexpr int BUTTON_PRIVACY = 5;
    static constexpr int BUTTON_CREDITS = 6;
    static constexpr int BUTTON_SYNC = 7;
    static constexpr int BUTTON_CLOSE = 99;

    SupportDialog();

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;
};

class SyncProgressDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_DOWNLOAD = 1;
    static constexpr int BUTTON_UPLOAD = 2;
    static constexpr int BUTTON_INSTRUCTIONS = 3;
    static constexpr int BUTTON_CLOSE = 4;
    static constexpr int BUTTON_REPORT = 5;
    static constexpr int BUTTON_SUPPORT_KEY = 6;
    static constexpr int SUPPORT_KEY_LENGTH = 8;
    static constexpr int QUEST_PROGRESS_MAX = 30;
    static constexpr const char* REDEEM_PATH = "sapper/redeem.php";
    static constexpr const char* BACKUP_PATH = "sapper/backup.php";
    // The reply salt shared with the redeem service (a setting).
    static constexpr const char* SETTING_REDEEM_SALT = "studio.redeemSalt";

    enum REDEEM_ERROR { RedeemKeyNotFound = 1, InvalidJson = 2 };

    static int mRequestId;
    static bool mResponseReceived;
    static bool mInputSucceeded;
    static std::string sLastRedeemId;
    static bool PROGRESS_ALREADY_UPLOADED_TO_VORTSERVER;

    static void inputReceived(bool ok) { mInputSucceeded = ok; }
    static void redeemRequestCallback(bool ok, int id);
    static void uploadBackupDataToServer();
    // Test support: the run's values back to their start.
    static void resetForTests();

    SyncProgressDialog();

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override;
    using VortScreenBase::vortButtonPressable;

    void showLoadingSpinner();
    void hideLoadingSpinner();
    void giveRedeems(const std::string& reply, const std::string& key);
    void showRedeemError(int kind);

    // --- read by tests ------------------------------------------------------
    bool isSpinnerShown() const { return mSpinner != nullptr; }
    engine::Label* getSaveTimeLabel() const { return mSaveTime; }
    bool isWaitingForSaveTime() const { return mWaitingForSaveTime; }

private:
    void setSaveTimeText(const std::string& text);

    engine::Node* mSpinner = nullptr;
    VortButton* mUpload = nullptr;
    VortButton* mDownload = nullptr;
    engine::Label* mSaveTime = nullptr;
    bool mWaitingForSaveTime = false;
    int mPollCounter = 0;
};
