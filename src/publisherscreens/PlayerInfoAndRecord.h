// The player's account screen, opened from the edition's main menu: a
// player-info tab (avatar, name with a one-time rename, user id, rank, and
// either the buttons that bind a guest to WeChat or QQ, or the logout button)
// and a record tab (rounds, rank progress, match statistics).
//
// The binding of a guest is GuestBinding's. The logout ends on the account
// screen whatever screen this one was opened from, and tells the server of
// the logout before the local data of the account is deleted.
#pragma once

#include <string>

#include "engine/HttpClient.h"
#include "framework/VortScreenBase.h"
#include "publisherscreens/GuestBinding.h"
#include "publisherscreens/NamePanel.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class VortButton;

class PlayerInfoAndRecord : public VortScreenBase, public GuestBinding::Listener {
public:
    static constexpr int BUTTON_FACEBOOK = 1;
    static constexpr int BUTTON_WECHAT = 2;
    static constexpr int BUTTON_QQ = 3;
    static constexpr int BUTTON_INFO_TAB = 5;
    static constexpr int BUTTON_RECORD_TAB = 6;
    static constexpr int BUTTON_CLOSE = 8;
    static constexpr int BUTTON_INVITE = 101;
    static constexpr int BUTTON_LOGOUT = 102;
    static constexpr int BUTTON_PEN = 103;
    static constexpr int BUTTON_RENAME_OK = 104;
    static constexpr int BUTTON_RENAME_FIELD = 105;
    static constexpr int BUTTON_RENAME_CLOSE = 106;
    static constexpr int MAX_NAME_LENGTH = 10;

    PlayerInfoAndRecord();
    ~PlayerInfoAndRecord() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed(int id) override;
    // Builds a tab: 5 the player info, any other the record.
    virtual void startGame(int tab);

    // Enables the account buttons, the close button and the tabs, and hides
    // the rename panel; disabling shows it.
    void ButtonControl(bool enabled);
    static void PIARinputReceived(bool succeeded);
    static bool PIARinputSucceeded;

    void onNicknameReply(const engine::HttpResponse& reply);

    void guestBindingGiftPaid() override;
    void guestBindingUploaded(int code) override;
    void guestBindingChecked() override;

    // --- inspection ---------------------------------------------------------
    int getTab() const { return mTab; }
    VortButton* getButton(int id) const;
    engine::Node* getRenamePanel() const { return mRename.page; }
    std::string getRenameTip() const { return mRename.tipText(); }
    const std::string& getRenameText() const { return mRenameText; }
    engine::Node* getTabContent() const { return mTabContent; }
    GuestBinding& getBinding() { return mBinding; }

private:
    void buildInfoTab(engine::Node* tab);
    void buildRecordTab(engine::Node* tab);
    void logout();
    void openRename();
    void setRenameText(const std::string& text);
    void busyShow();
    void busyHide();

    engine::Node* mTabContent = nullptr;
    engine::Sprite* mTabSprites[2] = {nullptr, nullptr};
    engine::Label* mTabLabels[2] = {nullptr, nullptr};
    VortButton* mInfoTab = nullptr;
    VortButton* mRecordTab = nullptr;
    // Global layout: Facebook, WeChat, QQ; China layout for a guest: none,
    // WeChat, QQ; any other account: invite, logout.
    VortButton* mAccountButtons[3] = {nullptr, nullptr, nullptr};
    VortButton* mClose = nullptr;
    NamePanel mRename;
    VortButton* mPen = nullptr;
    int mLastPressed = 0;
    std::string mRenameText;
    int mTab = 5;
    bool mGlobalLayout = false;
    GuestBinding mBinding;
};
