// The result of a friend look-up: the found player's costume, name, rank
// badge and rank name and, when the player is not a friend yet, a button
// that sends a friend request. A reply without the player shows the
// not-found message. While a found player is shown the friend-search gate
// is closed; closing the view opens it.
//
// A found player whose reply carries no costume is shown with name, rank
// and the buttons, without the costume.
#pragma once

#include <memory>
#include <string>

#include "engine/HttpClient.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraFriendsData.h"
#include "wardrobe/CostumeIDs.h"

class PlayerCostume;

class FriendCustomizeDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 8;
    static constexpr int BUTTON_INVITE = 9;

    FriendCustomizeDialog(const std::string& reply, const std::string& searchedId);
    ~FriendCustomizeDialog() override;

    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed(int id) override;

    void initPlayerCostume(const CostumeIDs& costume);
    static engine::Color3B getRealColorUsingDarknessValue(const engine::Color3B& colour, float darkness);
    void frindSearchFail();
    void FriendInviteCallBack(const engine::HttpResponse& reply);

    // --- read by tests ------------------------------------------------------
    bool isNotFoundView() const { return mNotFound; }
    VortButton* getInviteButton() const { return mInvite; }
    PlayerCostume* getCostume() const { return mCostume.get(); }
    const ombrafriends::FoundPlayer& getPlayer() const { return mPlayer; }
    engine::Node* getPanel() const { return mPanel; }

private:
    void closeAndOpenGate();

    std::string mSearchedId;
    ombrafriends::FoundPlayer mPlayer;
    std::unique_ptr<PlayerCostume> mCostume;
    bool mCostumeReady = false;
    bool mNotFound = false;
    engine::Node* mPanel = nullptr;
    VortButton* mInvite = nullptr;
};
