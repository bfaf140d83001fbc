// What a caller asks of a room it creates (or joins, creating it when
// absent): visibility, openness, player limit, custom properties and the
// names of those listed in the lobby, the lobby, and the lifetimes of
// inactive players and of the empty room.
#pragma once

#include "realtime/Object.h"

namespace ExitGames {
namespace LoadBalancing {

// A plain value object that keeps its own copies of what it is given and stores it unchecked. Each
// setter returns the object itself, so calls can be chained:
// RoomOptions().setMaxPlayers(4).setIsOpen(false) describes a visible, closed room limited to 4
// players.
class RoomOptions : public Common::Base {
public:
    // Every argument has a default, so this is also the default constructor. Arguments are
    // positional: reaching playerTtl here means spelling out the seven before it, where
    // setPlayerTtl changes it alone.
    RoomOptions(bool isVisible = true, bool isOpen = true, nByte maxPlayers = 0,
                const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(),
                const Common::JString& lobbyName = Common::JString(), nByte lobbyType = 0, int playerTtl = 0,
                int emptyRoomTtl = 0)
        : mIsVisible(isVisible),
          mIsOpen(isOpen),
          mMaxPlayers(maxPlayers),
          mCustomRoomProperties(customRoomProperties),
          mPropsListedInLobby(propsListedInLobby),
          mLobbyName(lobbyName),
          mLobbyType(lobbyType),
          mPlayerTtl(playerTtl),
          mEmptyRoomTtl(emptyRoomTtl) {}

    bool getIsVisible() const { return mIsVisible; }
    RoomOptions& setIsVisible(bool v) { mIsVisible = v; return *this; }
    bool getIsOpen() const { return mIsOpen; }
    RoomOptions& setIsOpen(bool v) { mIsOpen = v; return *this; }
    nByte getMaxPlayers() const { return mMaxPlayers; }
    RoomOptions& setMaxPlayers(nByte v) { mMaxPlayers = v; return *this; }
    // Returns a reference to the member, as do the getters for the listed names and the lobby
    // name. It is valid while the options object lives and shows later changes made by the setter.
    const Common::Hashtable& getCustomRoomProperties() const { return mCustomRoomProperties; }
    RoomOptions& setCustomRoomProperties(const Common::Hashtable& v) { mCustomRoomProperties = v; return *this; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
    // Stores the names alone; their values belong in the custom property table, which this call
    // does not touch.
    RoomOptions& setPropsListedInLobby(const Common::JVector<Common::JString>& v) { mPropsListedInLobby = v; return *this; }
    const Common::JString& getLobbyName() const { return mLobbyName; }
    RoomOptions& setLobbyName(const Common::JString& v) { mLobbyName = v; return *this; }
    nByte getLobbyType() const { return mLobbyType; }
    RoomOptions& setLobbyType(nByte v) { mLobbyType = v; return *this; }
    int getPlayerTtl() const { return mPlayerTtl; }
    RoomOptions& setPlayerTtl(int v) { mPlayerTtl = v; return *this; }
    int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
    RoomOptions& setEmptyRoomTtl(int v) { mEmptyRoomTtl = v; return *this; }

    Common::JString typeToString() const override { return L"RoomOptions"; }
    Common::JString toString(bool withTypes = false) const override;

private:
    // The fields have no initialisers of their own, so a field added here must also be set in the
    // constructor.
    bool mIsVisible;
    bool mIsOpen;
    nByte mMaxPlayers;
    Common::Hashtable mCustomRoomProperties;
    Common::JVector<Common::JString> mPropsListedInLobby;
    Common::JString mLobbyName;
    nByte mLobbyType;
    int mPlayerTtl;
    int mEmptyRoomTtl;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
