// The friends dialog of two tabs: the invite tab looks a player up by the
// id typed through the host's numeric input or read from a QR code the host
// scans, and shows the player's own code; the requests tab lists the friend
// requests other players sent, each with accept and refuse, and an
// accept-all button.
//
// Ids typed or scanned are looked up only when they are plain decimal ids;
// every value goes into the requests percent-encoded. Request rows beyond
// the first 1000 are not listed (a row's buttons are its index and the
// index + 1000).
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraFriendsData.h"

class VortSliderVertical;

class InviteFriendsDialog : public VortScreenBase {
public:
    static constexpr int TAB_INVITE = 2001;
    static constexpr int TAB_REQUESTS = 2002;
    static constexpr int BUTTON_OK = 2008;
    static constexpr int BUTTON_SCAN = 2011;
    static constexpr int BUTTON_SHARE = 2012;
    static constexpr int BUTTON_SELECT = 2014;
    static constexpr int BUTTON_ACCEPT_ALL = 2015;
    static constexpr int BUTTON_ID_FIELD = 2016;

    // Set by the host's text-input answer; cleared when the text is taken.
    static bool invinputSucceeded;
    static void invinputReceived(bool succeeded) { invinputSucceeded = succeeded; }

    InviteFriendsDialog();
    ~InviteFriendsDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void childScreenClosed_OverrideThis(VortScreenBase*) override {}
    void vortButtonPressed(int id) override;

    // Rebuilds the tab area for a tab.
    virtual void startGame(int tab);
    // A scanned code: looked up when it is a plain id; the id label shows
    // the id looked up 0.3 s later.
    void QFCallback(const std::string& scanned);
    // The JSON form: "userid" of an object.
    void QFCallback(engine::Ref* node, const std::string& json);
    void sendFriendResult(int isall, const std::string& askid, int istrue);
    void sendgetFriendRequest();
    void ResgetFriendRequestCallBack(const engine::HttpResponse& reply);
    void sendFriendResultCallBack(const engine::HttpResponse& reply);

    // --- read by tests ------------------------------------------------------
    int getTab() const { return mTab; }
    engine::Label* getIdLabel() const { return mIdLabel; }
    // The rows of the last requests reply (null: no list).
    const std::optional<std::vector<std::optional<ombrafriends::RequestRow>>>& getRows() const { return mRows; }
    VortSliderVertical* getList() const { return mList; }
    engine::Node* getTabArea() const { return mTabArea; }
    VortButton* getScanButton() const { return mScan; }
    engine::Node* getOwnCodeBlock() const { return mOwnCode; }

private:
    void buildInviteTab(engine::Node* tab);
    void buildRequestsTab(engine::Node* tab);
    void buildList();
    engine::Node* buildRow(size_t index, const ombrafriends::RequestRow& row);
    void lookUp(const std::string& id);
    void busyShow();
    void busyHide();

    int mTab = TAB_INVITE;
    engine::Node* mTabArea = nullptr;
    engine::Sprite* mTabPictures[2] = {nullptr, nullptr};
    engine::Label* mCaptions[2] = {nullptr, nullptr};
    engine::Label* mIdLabel = nullptr;
    engine::Node* mTabContent = nullptr;
    engine::Node* mOwnCode = nullptr;
    VortButton* mScan = nullptr;
    VortButton* mOk = nullptr;
    VortSliderVertical* mList = nullptr;
    rapidjson::Document mDoc;
    std::optional<std::vector<std::optional<ombrafriends::RequestRow>>> mRows;
    engine::Size mWindow;
};
