// Players of the joined room: `Player` for the others, `MutablePlayer` for
// this client's own player (its changes go to the server), and the
// factories that make them. Property tables use the well-known byte keys 255
// (name) and 254 (inactive) and text keys for custom properties.
#pragma once

#include "realtime/Object.h"

namespace ExitGames {
namespace LoadBalancing {

class Client;
class MutableRoom;

namespace Internal {
class PlayerFactory;
class PlayerMovementInformant;
class PlayerMutableRoomPointerSetter;
class PlayerPropertiesCacher;
class PlayerPropertiesUpdateInformant;
}  // namespace Internal

class Player : public Common::Base {
public:
    Player(int number, const Common::Hashtable& properties, const MutableRoom* room);
    Player(const Player& other);
    Player& operator=(const Player& other);
    ~Player() override;

    int getNumber() const { return mNumber; }
    const Common::JString& getName() const { return mName; }
    const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }
    bool getIsInactive() const { return mIsInactive; }
    // It is in a room and its number is that room's master client id.
    bool getIsMasterClient() const;
    const MutableRoom* getRoom() const { return mRoom; }

    bool operator==(const Player& other) const { return mNumber == other.mNumber; }

    Common::JString typeToString() const override { return L"Player"; }
    Common::JString toString(bool withTypes = false) const override { return toString(withTypes, false); }
    virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
    virtual bool getIsMutable() const { return false; }

protected:
    virtual Player& assign(const Player& other);
    virtual void setMutableRoomPointer(const MutableRoom* room) { mRoom = room; }
    virtual void setIsInactive(bool isInactive) { mIsInactive = isInactive; }
    // 255 the name (not text: empty), 254 inactive (not bool: false), then
    // the text-keyed entries merged into the custom properties; a null value
    // removes the property.
    virtual void cacheProperties(const Common::Hashtable& properties);
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties) const;

    int mNumber;
    Common::JString mName;
    Common::Hashtable mCustomProperties;
    const MutableRoom* mRoom;
    bool mIsInactive = false;

private:
    friend class MutableRoom;
    friend class Internal::PlayerFactory;
    friend class Internal::PlayerMovementInformant;
    friend class Internal::PlayerMutableRoomPointerSetter;
    friend class Internal::PlayerPropertiesCacher;
    friend class Internal::PlayerPropertiesUpdateInformant;
};

class MutablePlayer : public Player {
public:
    MutablePlayer(int number, const Common::Hashtable& properties, const MutableRoom* room, Client* client);
    MutablePlayer(const MutablePlayer& other) = default;
    MutablePlayer& operator=(const MutablePlayer& other);

    bool getIsMutable() const override { return true; }
    Client* getClient() const { return mClient; }

    // A new name goes to the server (while in a game room).
    void setName(const Common::JString& name);
    // Merges the text-keyed entries and, when that changed the custom
    // properties, sends them (while in a game room).
    void mergeCustomProperties(const Common::Hashtable& customProperties);
    // The same after dropping null values.
    void addCustomProperties(const Common::Hashtable& customProperties);

    Common::JString typeToString() const override { return L"MutablePlayer"; }

protected:
    Player& assign(const Player& other) override;

private:
    Client* mClient;
};

class MutablePlayerFactory {
public:
    virtual ~MutablePlayerFactory();
    virtual MutablePlayer* create(int number, const Common::Hashtable& properties, const MutableRoom* room,
                                  Client* client);
    virtual void destroy(const MutablePlayer* player);
};

namespace Internal {
class PlayerFactory {
public:
    virtual ~PlayerFactory();
    static Player* create(int number, const Common::Hashtable& properties, const MutableRoom* room);
    static void destroy(const Player* player);
};
}  // namespace Internal

}  // namespace LoadBalancing
}  // namespace ExitGames
