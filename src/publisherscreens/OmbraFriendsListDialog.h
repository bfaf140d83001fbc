// The friend ranking list: one row per friend with place (medals for the
// first three), shortened name, rank badge, rank name and rank score;
// touching a row looks that friend up. Its close button makes a new main
// menu the topmost screen; the back key does nothing.
//
// ombraRewardDialog: the small result pop-up of a friend invitation.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraFriendsData.h"

class VortSliderVertical;

class OmbraFriendsListDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    // Row i is the button ROW_ID_BASE + i.
    static constexpr int ROW_ID_BASE = 100;

    OmbraFriendsListDialog();
    ~OmbraFriendsListDialog() override;

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override {}
    void vortButtonPressed(int id) override;

    void sendgetPlayerFriendList();
    void ResgetPlayerFriendListCallBack(const engine::HttpResponse& reply);
    // Row i was touched: looks that friend up while the search gate is open.
    void tableCellTouched(size_t row);

    const std::optional<std::vector<std::optional<ombrafriends::FriendRow>>>& getRows() const { return mRows; }
    VortSliderVertical* getList() const { return mList; }
    // The row nodes shown, in list order (rows that could not be read are
    // not shown).
    const std::vector<engine::Node*>& getRowNodes() const { return mRowNodes; }

private:
    engine::Node* buildRow(size_t index, const ombrafriends::FriendRow& row, const engine::Size& size);

    rapidjson::Document mDoc;
    std::optional<std::vector<std::optional<ombrafriends::FriendRow>>> mRows;
    VortSliderVertical* mList = nullptr;
    std::vector<engine::Node*> mRowNodes;
    engine::Size mWindow;
};

class ombraRewardDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;

    explicit ombraRewardDialog(int result);
    void vortButtonPressed(int id) override;

    int getResult() const { return mResult; }
    engine::Label* getMessage() const { return mMessage; }

private:
    int mResult = 0;
    engine::Label* mMessage = nullptr;
};
