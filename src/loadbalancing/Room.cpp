/*
 * Keeps the state of listed and joined rooms. Property tables enter through cacheProperties, while
 * the setters of a joined room send a table of their change through its client, when it has one.
 * The joined room also holds a list of player pointers, and ownsPlayer decides which of them it
 * destroys and which it merely drops. That answer depends on mLocalPlayer, so removal code must
 * ask before clearing the pointer. The master client number is a stored result that
 * updateMasterClient refreshes after the list or an inactive flag changes.
 */
#include "loadbalancing/Room.h"

#include <algorithm>

#include "loadbalancing/Client.h"
#include "loadbalancing/Internal.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;

Room::Room(const JString& name, const Hashtable& properties) : mName(name) { cacheProperties(properties); }

// Goes through the virtual assign, so assigning through a Room reference to a joined room also
// runs the MutableRoom part.
Room& Room::operator=(const Room& other) { return assign(other); }

Room::~Room() = default;

Room& Room::assign(const Room& other) {
    if (this == &other) return *this;
    mName = other.mName;
    mPlayerCount = other.mPlayerCount;
    mMaxPlayers = other.mMaxPlayers;
    mIsOpen = other.mIsOpen;
    mCustomProperties = other.mCustomProperties;
    return *this;
}

// A key that is absent leaves its field as it was, while a value of another type resets it to 0 or
// false.
void Room::cacheProperties(const Hashtable& properties) {
    if (const Object* v = properties.getValue(static_cast<nByte>(Properties::Room::MAX_PLAYERS))) {
        const nByte* limit = v->getValueAddress<nByte>();
        mMaxPlayers = limit ? *limit : 0;
    }
    if (const Object* v = properties.getValue(static_cast<nByte>(Properties::Room::IS_OPEN))) {
        const bool* open = v->getValueAddress<bool>();
        mIsOpen = open ? *open : false;
    }
    if (const Object* v = properties.getValue(static_cast<nByte>(Properties::Room::PLAYER_COUNT))) {
        const nByte* count = v->getValueAddress<nByte>();
        mPlayerCount = count ? *count : 0;
    }
    // Nulls are merged in first and stripped afterwards, which is what deletes a property: {map:
    // a, mode: b} updated with {map: null} leaves {mode: b}.
    for (const auto& entry : properties)
        if (entry.first.getValueAddress<JString>()) mCustomProperties.put(entry.first, entry.second);
    mCustomProperties = Internal::Utils::stripKeysWithNullValues(mCustomProperties);
}

JString Room::toString(bool withTypes, bool withCustomProperties) const {
    return JString(L"{") + payloadToString(withTypes, withCustomProperties) + L"}";
}

JString Room::payloadToString(bool withTypes, bool withCustomProperties) const {
    JString out = L"\"" + mName + L"\" ";
    // The virtual getter is used instead of the field, so a joined room prints the number of its
    // player records.
    out += static_cast<int>(getPlayerCount());
    out += L"/";
    out += static_cast<int>(mMaxPlayers);
    out += mIsOpen ? L" open" : L" closed";
    if (withCustomProperties && !mCustomProperties.isEmpty()) {
        out += L" props:";
        out += mCustomProperties.toString(withTypes);
    }
    return out;
}

// ---- MutableRoom ----

MutableRoom::MutableRoom(const JString& name, const Hashtable& properties, Client* client,
                         const JVector<JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl)
    : Room(name, properties),
      mClient(client),
      mPropsListedInLobby(propsListedInLobby),
      mPlayerTtl(playerTtl),
      mEmptyRoomTtl(emptyRoomTtl) {
    // The Room constructor has already cached the table, but a virtual call made there cannot
    // reach this class's override. The repeat is what picks up the visibility, and it must wait
    // until the members here are initialised.
    cacheProperties(properties);
}

MutableRoom::MutableRoom(const MutableRoom& other) : Room(other) {
    mClient = other.mClient;
    mIsVisible = other.mIsVisible;
    mPropsListedInLobby = other.mPropsListedInLobby;
    mLocalActorNumber = other.mLocalActorNumber;
    mPlayerTtl = other.mPlayerTtl;
    mEmptyRoomTtl = other.mEmptyRoomTtl;
    copyPlayersFrom(other);
}

MutableRoom& MutableRoom::operator=(const MutableRoom& other) {
    assign(other);
    return *this;
}

// Releases the players the room owns; a local player belonging to the client stays alive.
MutableRoom::~MutableRoom() { destroyAllPlayers(); }

Room& MutableRoom::assign(const Room& other) {
    if (this == &other) return *this;
    Room::assign(other);
    // A plain room has no players, client or lifetimes to copy, so those of this room stay. The
    // check also makes the downcast below valid.
    if (!other.getIsMutable()) return *this;
    const auto& room = static_cast<const MutableRoom&>(other);
    // The old players must go while mLocalPlayer still tells which of them are owned. It also
    // gives copyPlayersFrom the empty list it needs, since that method appends.
    destroyAllPlayers();
    mClient = room.mClient;
    mIsVisible = room.mIsVisible;
    mPropsListedInLobby = room.mPropsListedInLobby;
    mLocalActorNumber = room.mLocalActorNumber;
    mPlayerTtl = room.mPlayerTtl;
    mEmptyRoomTtl = room.mEmptyRoomTtl;
    copyPlayersFrom(room);
    return *this;
}

// Gives this room its own record for each player of the other. The local player keeps its mutable
// type, and the copy owns it, unlike a room whose local player came through addLocalPlayer.
// Expects an empty list and no local player.
void MutableRoom::copyPlayersFrom(const MutableRoom& other) {
    for (const Player* player : other.mPlayers) {
        Player* copy;
        if (player == other.mLocalPlayer && player->getIsMutable())
            copy = new MutablePlayer(static_cast<const MutablePlayer&>(*player));
        else
            copy = new Player(*player);
        copy->setMutableRoomPointer(this);
        mPlayers.addElement(copy);
        if (player == other.mLocalPlayer) {
            mLocalPlayer = copy;
            mOwnsLocalPlayer = true;
        }
    }
    mMasterClientID = other.mMasterClientID;
}

// Capped because the result is a byte: 300 records read as 255, where a bare cast would give 44.
nByte MutableRoom::getPlayerCount() const { return static_cast<nByte>(std::min<unsigned int>(mPlayers.getSize(), 255)); }

const Player* MutableRoom::getPlayerForNumber(int playerNumber) const {
    for (const Player* player : mPlayers)
        if (player->getNumber() == playerNumber) return player;
    return nullptr;
}

void MutableRoom::cacheProperties(const Hashtable& properties) {
    if (const Object* v = properties.getValue(static_cast<nByte>(Properties::Room::IS_VISIBLE))) {
        const bool* visible = v->getValueAddress<bool>();
        mIsVisible = visible ? *visible : false;
    }
    Room::cacheProperties(properties);
}

void MutableRoom::mergeCustomProperties(const Hashtable& customProperties, const Hashtable& expectedCustomProperties,
                                        const WebFlags& webFlags) {
    // Well-known byte keys are dropped here, so they cannot be changed by this route. Null values
    // stay in the table that is sent, so that a removal reaches the client call too.
    Hashtable stripped = Internal::Utils::stripToCustomProperties(customProperties);
    if (stripped.isEmpty()) return;
    if (expectedCustomProperties.isEmpty()) {
        Hashtable old = mCustomProperties;
        for (const auto& entry : stripped) mCustomProperties.put(entry.first, entry.second);
        mCustomProperties = Internal::Utils::stripKeysWithNullValues(mCustomProperties);
        // Setting a value the room already has, or removing one it lacks, ends here without a
        // request.
        if (mCustomProperties == old) return;
    }
    if (mClient) mClient->opSetPropertiesOfRoom(stripped, expectedCustomProperties, webFlags);
}

void MutableRoom::addCustomProperties(const Hashtable& customProperties, const Hashtable& expectedCustomProperties,
                                      const WebFlags& webFlags) {
    // Without its null entries the table can add or overwrite properties but not remove them.
    mergeCustomProperties(Internal::Utils::stripKeysWithNullValues(customProperties), expectedCustomProperties, webFlags);
}

void MutableRoom::setMaxPlayers(nByte maxPlayers, const WebFlags& webFlags) {
    // An unchanged value sends nothing. Otherwise the local field changes before the request goes
    // out, and without a client the change stays local; the next two setters work the same way.
    if (mMaxPlayers == maxPlayers) return;
    mMaxPlayers = maxPlayers;
    Hashtable change;
    change.put(static_cast<nByte>(Properties::Room::MAX_PLAYERS), maxPlayers);
    if (mClient) mClient->opSetPropertiesOfRoom(change, Hashtable(), webFlags);
}

void MutableRoom::setIsOpen(bool isOpen, const WebFlags& webFlags) {
    if (mIsOpen == isOpen) return;
    mIsOpen = isOpen;
    Hashtable change;
    change.put(static_cast<nByte>(Properties::Room::IS_OPEN), isOpen);
    if (mClient) mClient->opSetPropertiesOfRoom(change, Hashtable(), webFlags);
}

void MutableRoom::setIsVisible(bool isVisible, const WebFlags& webFlags) {
    if (mIsVisible == isVisible) return;
    mIsVisible = isVisible;
    Hashtable change;
    change.put(static_cast<nByte>(Properties::Room::IS_VISIBLE), isVisible);
    if (mClient) mClient->opSetPropertiesOfRoom(change, Hashtable(), webFlags);
}

void MutableRoom::setPropsListedInLobby(const JVector<JString>& propsListedInLobby, const JVector<JString>& expectedList,
                                        const WebFlags& webFlags) {
    if (mPropsListedInLobby == propsListedInLobby) return;
    mPropsListedInLobby = propsListedInLobby;
    Object key = Object::single<nByte>(Properties::Room::PROPS_LISTED_IN_LOBBY);
    Hashtable change;
    change.put(key, ValueObject<JString*>(propsListedInLobby));
    Hashtable expected;
    expected.put(key, ValueObject<JString*>(expectedList));
    if (mClient) mClient->opSetPropertiesOfRoom(change, expected, webFlags);
}

JString MutableRoom::toString(bool withTypes, bool withCustomProperties, bool withPlayers) const {
    return JString(L"{") + payloadToString(withTypes, withCustomProperties, withPlayers) + L"}";
}

JString MutableRoom::payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const {
    JString out = Room::payloadToString(withTypes, withCustomProperties);
    out += mIsVisible ? L" visible" : L" hidden";
    out += L" master ";
    out += mMasterClientID;
    if (withPlayers) {
        out += L" players:[";
        for (unsigned int i = 0; i < mPlayers.getSize(); ++i) {
            if (i) out += L", ";
            out += mPlayers[i]->toString(withTypes, withCustomProperties);
        }
        out += L"]";
    }
    return out;
}

// Creation and destruction are a virtual pair: a record made here for a remote player is later
// released through destroyPlayer, so an override of one must suit the other.
Player* MutableRoom::createPlayer(int number, const Hashtable& properties) const {
    return Internal::PlayerFactory::create(number, properties, this);
}

void MutableRoom::destroyPlayer(const Player* player) const { Internal::PlayerFactory::destroy(player); }

void MutableRoom::addPlayer(Player* player) {
    if (!player) return;
    mPlayers.addElement(player);
    player->setMutableRoomPointer(this);
    updateMasterClient();
}

// Marks the player as local and not owned before it joins the list. The actor number is stored
// separately and remains after the player has left the list.
void MutableRoom::addLocalPlayer(Player* player) {
    if (!player) return;
    mLocalPlayer = player;
    mOwnsLocalPlayer = false;
    mLocalActorNumber = player->getNumber();
    addPlayer(player);
}

void MutableRoom::addPlayer(int number, const Hashtable& properties) { addPlayer(createPlayer(number, properties)); }

bool MutableRoom::removePlayer(int number) {
    bool found = false;
    // The index stays put after a removal because the next element moves into its place: removing
    // 2 from [1, 2, 2, 3] looks at index 1 twice and catches both.
    for (unsigned int i = 0; i < mPlayers.getSize();) {
        Player* player = mPlayers[i];
        if (player->getNumber() != number) {
            ++i;
            continue;
        }
        found = true;
        mPlayers.removeElementAt(i);
        if (ownsPlayer(player)) {
            if (player == mLocalPlayer) mLocalPlayer = nullptr;
            destroyPlayer(player);
        } else {
            // Reached just for a local player the room does not own, so the pointer is dropped and
            // the object left to its owner.
            mLocalPlayer = nullptr;
        }
    }
    updateMasterClient();
    return found;
}

void MutableRoom::removeAllPlayers() {
    destroyAllPlayers();
    updateMasterClient();
}

// Clears the local pointer after the loop, since with a null pointer ownsPlayer would claim the
// client's player too and destroy it. The master client number is left alone: removeAllPlayers
// recomputes it, and assign copies it with the new players.
void MutableRoom::destroyAllPlayers() {
    for (Player* player : mPlayers)
        if (ownsPlayer(player)) destroyPlayer(player);
    mPlayers.removeAllElements();
    mLocalPlayer = nullptr;
    mOwnsLocalPlayer = false;
}

// Matches by address, not by actor number. If the pointer is not in the list, nothing but the
// master client is refreshed.
void MutableRoom::detachPlayer(const Player* player) {
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i) {
        if (mPlayers[i] != player) continue;
        mPlayers.removeElementAt(i);
        if (player == mLocalPlayer) mLocalPlayer = nullptr;
        break;
    }
    updateMasterClient();
}

// The flag lets the first active player in whatever its number; comparing against the initial 0
// would reject every positive one. With 3 inactive, then 5 and 4 active, the lowest goes from 5 to
// 4. An empty or wholly inactive list gives 0.
void MutableRoom::updateMasterClient() {
    int lowest = 0;
    bool any = false;
    for (const Player* player : mPlayers) {
        if (player->getIsInactive() || (any && player->getNumber() >= lowest)) continue;
        lowest = player->getNumber();
        any = true;
    }
    mMasterClientID = lowest;
}

MutableRoomFactory::~MutableRoomFactory() = default;

// The caller gets a heap object to hand back to destroy. Both methods are virtual, so a subclass
// can supply its own room type and should override them together.
MutableRoom* MutableRoomFactory::create(const JString& name, const Hashtable& properties, Client* client,
                                        const JVector<JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl) {
    return new MutableRoom(name, properties, client, propsListedInLobby, playerTtl, emptyRoomTtl);
}

void MutableRoomFactory::destroy(const MutableRoom* room) { delete room; }

namespace Internal {
RoomFactory::~RoomFactory() = default;

Room* RoomFactory::create(const JString& name, const Hashtable& properties) { return new Room(name, properties); }

void RoomFactory::destroy(const Room* room) { delete room; }
}  // namespace Internal

}  // namespace LoadBalancing
}  // namespace ExitGames
