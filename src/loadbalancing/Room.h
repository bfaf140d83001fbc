// Rooms: `Room` for the entries of the lobby's room list, `MutableRoom` for
// the joined room with its players (its changes go to the server), and the
// factories that make them. Property tables use the well-known byte keys 255
// (player limit), 254 (visible), 253 (open), 252 (player count) and 250
// (names listed in the lobby), and text keys for custom properties.
#pragma once

#include "loadbalancing/Player.h"
#include "loadbalancing/WebFlags.h"
#include "realtime/Object.h"

namespace ExitGames {
namespace LoadBalancing {

namespace Internal {
class PlayerMovementInformant;
class PlayerPropertiesUpdateInformant;
class RoomFactory;
class RoomPropertiesCacher;
}  // namespace Internal

class Room : public Common::Base {
public:
    Room(const Common::JString& name, const Common::Hashtable& properties);
    Room(const Room& other) = default;
    Room& operator=(const Room& other);
    ~Room() override;

    const Common::JString& getName() const { return mName; }
    virtual nByte getPlayerCount() const { return mPlayerCount; }
    nByte getMaxPlayers() const { return mMaxPlayers; }
    bool getIsOpen() const { return mIsOpen; }
    const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }

    bool operator==(const Room& other) const { return mName == other.mName; }

    Common::JString typeToString() const override { return L"Room"; }
    Common::JString toString(bool withTypes = false) const override { return toString(withTypes, false); }
    virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
    virtual bool getIsMutable() const { return false; }

protected:
    virtual Room& assign(const Room& other);
    // 255 the player limit, 253 open (not bool: false), 252 the player
    // count, then the text-keyed entries merged into the custom properties;
    // a null value removes the property.
    virtual void cacheProperties(const Common::Hashtable& properties);
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties) const;

    Common::JString mName;
    nByte mPlayerCount = 0;
    nByte mMaxPlayers = 0;
    bool mIsOpen = true;
    Common::Hashtable mCustomProperties;

private:
    friend class Internal::RoomFactory;
    friend class Internal::RoomPropertiesCacher;
};

class MutableRoom : public Room {
public:
    MutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
                const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(),
                int playerTtl = 0, int emptyRoomTtl = 0);
    // A copy holds player records of its own, each pointing at the copy.
    MutableRoom(const MutableRoom& other);
    MutableRoom& operator=(const MutableRoom& other);
    ~MutableRoom() override;

    // The number of player records (inactive ones included).
    nByte getPlayerCount() const override;
    bool getIsVisible() const { return mIsVisible; }
    const Common::JVector<Player*>& getPlayers() const { return mPlayers; }
    // The lowest number of a player that is not inactive; 0 when none.
    int getMasterClientID() const { return mMasterClientID; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
    int getPlayerTtl() const { return mPlayerTtl; }
    int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
    int getLocalActorNumber() const { return mLocalActorNumber; }
    // The first player with that number, or null.
    const Player* getPlayerForNumber(int playerNumber) const;
    Client* getClient() const { return mClient; }

    // Changes the room's custom properties. Without expected values the
    // local copy changes at once and nothing is sent when it did not change;
    // with expected values the server's answer changes the copy.
    void mergeCustomProperties(const Common::Hashtable& customProperties,
                               const Common::Hashtable& expectedCustomProperties = Common::Hashtable(),
                               const WebFlags& webFlags = WebFlags());
    void addCustomProperties(const Common::Hashtable& customProperties,
                             const Common::Hashtable& expectedCustomProperties = Common::Hashtable(),
                             const WebFlags& webFlags = WebFlags());
    void setMaxPlayers(nByte maxPlayers, const WebFlags& webFlags = WebFlags());
    void setIsOpen(bool isOpen, const WebFlags& webFlags = WebFlags());
    void setIsVisible(bool isVisible, const WebFlags& webFlags = WebFlags());
    void setPropsListedInLobby(const Common::JVector<Common::JString>& propsListedInLobby,
                               const Common::JVector<Common::JString>& expectedList = Common::JVector<Common::JString>(),
                               const WebFlags& webFlags = WebFlags());

    bool getIsMutable() const override { return true; }
    Common::JString typeToString() const override { return L"MutableRoom"; }
    using Room::toString;
    Common::JString toString(bool withTypes, bool withCustomProperties) const override {
        return toString(withTypes, withCustomProperties, false);
    }
    virtual Common::JString toString(bool withTypes, bool withCustomProperties, bool withPlayers) const;

protected:
    Room& assign(const Room& other) override;
    void cacheProperties(const Common::Hashtable& properties) override;
    virtual Player* createPlayer(int number, const Common::Hashtable& properties) const;
    virtual void destroyPlayer(const Player* player) const;
    using Room::payloadToString;
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const;

private:
    friend class Client;
    friend class Internal::PlayerMovementInformant;
    friend class Internal::PlayerPropertiesUpdateInformant;

    // `player` joins as a remote player the room owns.
    void addPlayer(Player* player);
    // The client's own player joins; the room does not own it.
    void addLocalPlayer(Player* player);
    void addPlayer(int number, const Common::Hashtable& properties);
    // Removes and destroys every player with that number (never the local
    // player, which only leaves the list); whether there was one.
    bool removePlayer(int number);
    // Destroys every player but the local one and empties the list.
    void removeAllPlayers();
    void destroyAllPlayers();
    // Takes `player` out of the list without destroying it.
    void detachPlayer(const Player* player);
    void updateMasterClient();
    bool ownsPlayer(const Player* player) const { return player != mLocalPlayer || mOwnsLocalPlayer; }
    void copyPlayersFrom(const MutableRoom& other);

    Client* mClient;
    bool mIsVisible = true;
    Common::JVector<Player*> mPlayers;
    int mMasterClientID = 0;
    Common::JVector<Common::JString> mPropsListedInLobby;
    int mLocalActorNumber = -1;
    Player* mLocalPlayer = nullptr;
    bool mOwnsLocalPlayer = false;  // only in a copy
    int mPlayerTtl = 0;
    int mEmptyRoomTtl = 0;
};

class MutableRoomFactory {
public:
    virtual ~MutableRoomFactory();
    virtual MutableRoom* create(const Common::JString& name, const Common::Hashtable& properties, Client* client,
                                const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl,
                                int emptyRoomTtl);
    virtual void destroy(const MutableRoom* room);
};

namespace Internal {
class RoomFactory {
public:
    virtual ~RoomFactory();
    static Room* create(const Common::JString& name, const Common::Hashtable& properties);
    static void destroy(const Room* room);
};
}  // namespace Internal

}  // namespace LoadBalancing
}  // namespace ExitGames
