// The battle hall's room set-up: the room's name (the player's name at
// first, changed through the host's text input), 2 or 4 players, a private
// room with its password, the battle type (classic or team) and the maps
// to play, chosen on its map-selection child screen. Create asks the client
// for the room with the battle hall's room properties; the room browser,
// its parent, passes the connection's state changes on to it, and when the
// room is entered closes it and starts the match. A failed creation shows
// "matchfailednew" once and allows a new attempt.
//
// SelectMapsScreen shows up to 12 maps of one size as pictures with a mark
// each; a press flips a map's mark, OK (with at least one map chosen) makes
// the chosen maps, in list order, the creation's maps of that size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "campaign/MapEditorHelper.h"
#include "framework/VortScreenBase.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class VortButton;
class VortPhotonImpl;

class CreateRoomScreenPhoton : public VortScreenBase {
public:
    static constexpr int BUTTON_NAME = 1;
    static constexpr int BUTTON_PLAYERS_2 = 2;
    static constexpr int BUTTON_PLAYERS_4 = 3;
    static constexpr int BUTTON_PLAYERS_6 = 4;
    static constexpr int BUTTON_PLAYERS_8 = 5;
    static constexpr int BUTTON_CREATE = 6;
    static constexpr int BUTTON_CLASSIC = 7;
    static constexpr int BUTTON_TERRITORY = 8;
    static constexpr int BUTTON_TEAM = 9;
    static constexpr int BUTTON_CLOSE = 10;
    static constexpr int BUTTON_MAPS = 11;
    static constexpr int BUTTON_PRIVATE = 12;
    static constexpr int BUTTON_PASSWORD = 13;
    static constexpr int EMPTY_ROOM_TTL_MS = 3000;
    static constexpr int PLAYER_TTL_MS = 10000;

    static bool inputSucceeded;
    static bool inputSucceededPassword;
    static void inputReceived(bool succeeded);
    static void inputReceivedPassword(bool succeeded);

    explicit CreateRoomScreenPhoton(VortPhotonImpl* connection);
    ~CreateRoomScreenPhoton() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;

    // The connection's state, passed on by the room browser; 2 (back on the
    // master server) means the creation failed.
    void stateUpdate(int state);

    std::vector<MapData>& getALLSmallMaps();
    std::vector<MapData>& getALLLargeMaps();
    std::vector<MapData> getActiveSmallMaps() const;
    std::vector<MapData> getActiveLargeMaps() const;
    void setActiveSmallMaps(const std::vector<MapData>& maps);
    void setActiveLargeMaps(const std::vector<MapData>& maps);

    // --- what the screen would create, for tests ----------------------------
    int getMaxPlayers() const;
    int getBattleType() const;
    bool isPrivateRoom() const;
    std::string getRoomName() const;
    std::string getPassword() const;
    std::string getMapButtonText() const;
    VortButton* getButton(int id) const;
    bool isSpinnerShown() const;

private:
    struct Record;
    void updateMapAmountButton();
    void updatePlayerCountColours();
    void updatePrivateRoomColours();
    void createTheRoom();
    void setSpinnerShown(bool shown);

    std::unique_ptr<Record> mRecord;
};

class SelectMapsScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;
    static constexpr int BUTTON_MAP_BASE = 100;
    static constexpr int MAX_SHOWN_MAPS = 12;

    // large: the maps for 6 or 8 players.
    SelectMapsScreen(CreateRoomScreenPhoton* owner, bool large);
    ~SelectMapsScreen() override;

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    const std::vector<bool>& getChosenFlags() const;
    // The OK button (BUTTON_OK) or the button of map i (BUTTON_MAP_BASE + i), or null.
    VortButton* getButton(int id) const;
    // The mark showing on map `index`: true for the chosen mark.
    bool isChosenMarkShown(size_t index) const;

private:
    struct Record;
    void updateMarks();
    std::unique_ptr<Record> mRecord;
};
