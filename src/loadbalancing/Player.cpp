/*
 * Holds the local copy of each player's name, inactive flag and custom properties, and sends the
 * local player's own changes out. Incoming property tables go through cacheProperties, which
 * updates only what a table mentions. A MutablePlayer changes its own copy first and then calls
 * its client, if it has one. Room and client are plain pointers that players neither own nor
 * delete, and the factories pair each new with a delete.
 */
#include "loadbalancing/Player.h"

#include "loadbalancing/Client.h"
#include "loadbalancing/Internal.h"
#include "loadbalancing/Room.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::Hashtable;
using Common::JString;
using Common::Object;

Player::Player(int number, const Hashtable& properties, const MutableRoom* room) : mNumber(number), mRoom(room) {
    // During construction this virtual call runs Player's own version, even for a MutablePlayer,
    // so an override in a derived class would not see the initial properties.
    cacheProperties(properties);
}

Player::Player(const Player& other) = default;

// Goes through the virtual assign, so assigning through a Player reference to a MutablePlayer also
// updates its client.
Player& Player::operator=(const Player& other) { return assign(other); }

Player::~Player() = default;

Player& Player::assign(const Player& other) {
    if (this == &other) return *this;
    mNumber = other.mNumber;
    mName = other.mName;
    mCustomProperties = other.mCustomProperties;
    mRoom = other.mRoom;
    mIsInactive = other.mIsInactive;
    return *this;
}

// Worked out on each call from the room's current master client id, so nothing here needs updating
// when the master changes. Without a room it is false.
bool Player::getIsMasterClient() const { return mRoom && mNumber == mRoom->getMasterClientID(); }

void Player::cacheProperties(const Hashtable& properties) {
    // A missing key leaves the name as it was, which lets a partial update pass through here.
    if (const Object* name = properties.getValue(static_cast<nByte>(Properties::Player::PLAYERNAME))) {
        const JString* text = name->getValueAddress<JString>();
        mName = text ? *text : JString();
    }
    if (const Object* inactive = properties.getValue(static_cast<nByte>(Properties::Player::IS_INACTIVE))) {
        const bool* flag = inactive->getValueAddress<bool>();
        mIsInactive = flag ? *flag : false;
    }
    for (const auto& entry : properties)
        if (entry.first.getValueAddress<JString>()) mCustomProperties.put(entry.first, entry.second);
    // Nulls are removed after the merge so that they can first overwrite old values: {a: 1, b: 2}
    // merged with {a: null} leaves {b: 2}.
    mCustomProperties = Internal::Utils::stripKeysWithNullValues(mCustomProperties);
}

JString Player::toString(bool withTypes, bool withCustomProperties) const {
    return JString(L"{") + payloadToString(withTypes, withCustomProperties) + L"}";
}

JString Player::payloadToString(bool withTypes, bool withCustomProperties) const {
    JString out;
    // Player 3 named Ann who is inactive gives 3="Ann" inactive.
    out += mNumber;
    out += L"=\"";
    out += mName;
    out += L"\"";
    if (mIsInactive) out += L" inactive";
    if (withCustomProperties && !mCustomProperties.isEmpty()) {
        out += L" props:";
        out += mCustomProperties.toString(withTypes);
    }
    return out;
}

MutablePlayer::MutablePlayer(int number, const Hashtable& properties, const MutableRoom* room, Client* client)
    : Player(number, properties, room), mClient(client) {}

MutablePlayer& MutablePlayer::operator=(const MutablePlayer& other) {
    assign(other);
    return *this;
}

Player& MutablePlayer::assign(const Player& other) {
    Player::assign(other);
    // The check makes the downcast valid. A plain Player has no client to copy, so the present one
    // stays.
    if (other.getIsMutable()) mClient = static_cast<const MutablePlayer&>(other).mClient;
    return *this;
}

void MutablePlayer::setName(const JString& name) {
    if (mName == name) return;
    mName = name;
    Hashtable change;
    change.put(static_cast<nByte>(Properties::Player::PLAYERNAME), name);
    if (mClient) mClient->opSetPropertiesOfPlayer(mNumber, change);
}

void MutablePlayer::mergeCustomProperties(const Hashtable& customProperties) {
    Hashtable stripped = Internal::Utils::stripToCustomProperties(customProperties);
    if (stripped.isEmpty()) return;
    // The copy must be taken before the merge, as it is what shows whether anything changed.
    // Removing a property that is not there, for example, changes nothing and sends nothing.
    Hashtable old = mCustomProperties;
    for (const auto& entry : stripped) mCustomProperties.put(entry.first, entry.second);
    mCustomProperties = Internal::Utils::stripKeysWithNullValues(mCustomProperties);
    if (mCustomProperties == old) return;
    // Sends the stripped input rather than the merged table, so only the entries the caller named
    // travel.
    if (mClient) mClient->opSetPropertiesOfPlayer(mNumber, stripped);
}

void MutablePlayer::addCustomProperties(const Hashtable& customProperties) {
    mergeCustomProperties(Internal::Utils::stripKeysWithNullValues(customProperties));
}

MutablePlayerFactory::~MutablePlayerFactory() = default;

MutablePlayer* MutablePlayerFactory::create(int number, const Hashtable& properties, const MutableRoom* room,
                                            Client* client) {
    return new MutablePlayer(number, properties, room, client);
}

// An override of create that allocates in another way needs a matching destroy, since this one
// uses delete.
void MutablePlayerFactory::destroy(const MutablePlayer* player) { delete player; }

namespace Internal {
PlayerFactory::~PlayerFactory() = default;

Player* PlayerFactory::create(int number, const Hashtable& properties, const MutableRoom* room) {
    return new Player(number, properties, room);
}

void PlayerFactory::destroy(const Player* player) { delete player; }
}  // namespace Internal

}  // namespace LoadBalancing
}  // namespace ExitGames
