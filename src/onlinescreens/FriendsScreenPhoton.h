// The battle hall: the rooms players made in the lobby "F2", six to a page
// of a sliding list (rooms created from this player's country first). The
// list is read once the device is on the master server and refreshed every
// second; a room that leaves the list stays greyed in its place, a full room
// is greyed until a place frees. A room is joined by a press (a private one
// after its password was typed and matched on this device); the create
// button opens the create-room screen. As soon as the device is in a room
// the room's match starts (game type 2) in place of the chain.
//
// While it is open the screen is the connection's one listener; it passes
// the connection's state changes on to an open create-room screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/VortScreenBase.h"
#include "online/MultiplayerListener.h"
#include "online/RoomProperties.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class VortButton;
class VortPhotonImpl;
class VortSliderNew;

enum FriendsScreenPhotonState : int {
    FS_STATE_DISCONNECTED = 0,
    FS_STATE_WAITING_FOR_ROOMS = 1,
    FS_STATE_ROOMS_SHOWN = 2,
    FS_STATE_JOINING_ROOM = 3,
    FS_STATE_JOINED_TO_ROOM = 4,
};

// One entry of the list: a room, or a placeholder.
struct RoomDataPhoton {
    static constexpr int KIND_LOADING = 1;
    static constexpr int KIND_NO_ROOMS = 2;
    static constexpr int KIND_ROOM = 3;

    int id = 0;
    std::string roomName;
    bool updated = false;
    int kind = KIND_ROOM;
    engine::Node* view = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* playerCountLabel = nullptr;
    engine::Sprite* battleTypeIcon = nullptr;
    engine::Node* creatorStrip = nullptr;
    // Set once the room has left the list.
    engine::Label* removedLabel = nullptr;
    std::string password;
    engine::Sprite* lock = nullptr;
    bool hasPassword = false;
    VortButton* button = nullptr;
    std::vector<engine::Node*> slots;
};

// One page of the list: at most 6 entries, 3 columns by 2 rows.
struct SingleSliderViewContainingRooms {
    static constexpr size_t CAPACITY = 6;
    engine::Node* node = nullptr;
    std::vector<RoomDataPhoton> rooms;
};

class FriendsScreenPhoton : public VortScreenBase, public MultiplayerListener {
public:
    static constexpr int BUTTON_REFRESH = 1;
    static constexpr int BUTTON_CREATE = 3;
    static constexpr int BUTTON_CLOSE = 4;
    static constexpr int BUTTON_ROOM_BASE = 1000;
    static constexpr const char* LOBBY_NAME = "F2";
    static constexpr float REFRESH_SECONDS = 1.f;
    static constexpr float REFRESH_BUTTON_DELAY_SECONDS = 3.f;

    static bool inputSucceeded;
    static void inputReceived(bool succeeded);
    static std::vector<FriendsPlayerData> getPlayersVec(const std::string& text) {
        return RoomProperties::getPlayersVec(text);
    }

    // The connection is the process-wide one when null.
    explicit FriendsScreenPhoton(VortPhotonImpl* connection = nullptr);
    ~FriendsScreenPhoton() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;

    void stateUpdate(int state) override;
    virtual void enableRefreshButton();
    virtual void createOrUpdateRooms();

    // --- what the screen shows, for tests -----------------------------------
    int getState() const;
    const std::vector<SingleSliderViewContainingRooms>& getPages() const;
    // The entry of a room by its cloud name that is not marked removed, or null.
    const RoomDataPhoton* findRoomEntry(const std::string& roomName) const;
    VortButton* getCreateButton() const;
    VortButton* getRefreshButton() const;
    VortButton* getCloseButton() const;
    bool isSpinnerShown() const;
    bool isLostConnectionShown() const;
    std::string getRegionText() const;
    VortSliderNew* getSlider() const;

private:
    struct Record;
    void rebuildSliderWithLoadingPlaceholder();
    void rebuildSlider();
    void removeList();
    SingleSliderViewContainingRooms& pageForNewEntry();
    void addPlaceholder(int kind);
    void addRoomEntry(const RoomProperties::ListedRoom& room);
    void updateRoom(RoomDataPhoton& entry, const RoomProperties::ListedRoom& room);
    void addPlayersToRoom(RoomDataPhoton& entry, const RoomProperties::ListedRoom& room);
    void setRoomAsFullOrDisabled(RoomDataPhoton& entry);
    void removeEntry(SingleSliderViewContainingRooms& page, size_t index);
    RoomDataPhoton* findEntryById(int id);
    const ExitGames::LoadBalancing::Room* findListedRoom(const std::string& roomName) const;
    void joinRoom(int entryId);
    void joinByName(const std::string& roomName);
    void checkPassword();
    void startMatch();
    void showSpinner();
    void hideSpinner();
    void setLostConnectionShown(bool shown);

    std::unique_ptr<Record> mRecord;
};
