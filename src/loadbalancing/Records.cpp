/*
 * Builds the authentication parameter string and the readable text of the option records, and
 * applies player events to a joined room. Parameter text passes through
 * maskAuthenticationParameters before it is shown, so a token field appears as three stars. The
 * player events work on the private list of a MutableRoom, whose master client is recomputed after
 * each change. The two property filters at the end return new tables and leave their input alone;
 * the room code builds its merging of custom properties on them.
 */
#include <cstdio>
#include <string>

#include "loadbalancing/AuthenticationValues.h"
#include "loadbalancing/Internal.h"
#include "loadbalancing/RaiseEventOptions.h"
#include "loadbalancing/RoomOptions.h"

namespace ExitGames {
namespace LoadBalancing {

using Common::Hashtable;
using Common::JString;

namespace {

// Percent-encoding of the UTF-8 text: every byte but the unreserved
// characters becomes %XX.
JString urlEncode(const JString& text) {
    std::string in = text.UTF8Representation();
    std::string out;
    for (unsigned char c : in) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // Holds the percent sign, two digits and the terminator. Two digits are enough because
            // the loop variable is unsigned: the bytes C3 A9 become %C3%A9, and a space becomes
            // %20.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return JString(out);
}

}  // namespace

AuthenticationValues::AuthenticationValues() { mData.ensureCapacity(40); }

AuthenticationValues& AuthenticationValues::setParametersWithUsernameAndToken(const JString& username, const JString& token) {
    // Encoding keeps an & inside a value from reading as a separator: the token a&b is stored as
    // a%26b, which the masking below still sees as one field. Earlier parameters are replaced.
    mParameters = JString(L"username=") + urlEncode(username) + L"&token=" + urlEncode(token);
    return *this;
}

JString AuthenticationValues::toString(bool withTypes) const {
    JString out = L"{type=";
    out += static_cast<int>(mType);
    out += L", parameters=\"" + maskAuthenticationParameters(mParameters) + L"\", data=(";
    out += mData.getSize();
    out += L" bytes), userId=\"" + mUserID + L"\", secret=";
    out += mSecret.isEmpty() ? L"" : L"***";
    out += L"}";
    return out;
}

JString maskAuthenticationParameters(const JString& parameters) {
    JString out;
    unsigned int start = 0;
    // The bound includes the length itself so that an empty field after a final & is kept: for
    // "a&" the second pass starts at 2 and appends the separator with nothing behind it. In
    // username=bob&token=abc the fields start at 0 and 13, and the result is
    // username=bob&token=***.
    while (start <= parameters.length()) {
        int amp = parameters.indexOf(L'&', start);
        unsigned int end = amp < 0 ? parameters.length() : static_cast<unsigned int>(amp);
        JString field = parameters.substring(start, end);
        int eq = field.indexOf(L'=');
        JString key = eq < 0 ? field : field.substring(0, static_cast<unsigned int>(eq));
        if (eq >= 0 && key == JString(L"token")) field = key + L"=***";
        if (start) out += L'&';
        out += field;
        if (amp < 0) break;
        start = end + 1;
    }
    return out;
}

JString RoomOptions::toString(bool withTypes) const {
    JString out = L"{";
    out += mIsVisible ? L"visible" : L"hidden";
    out += mIsOpen ? L", open" : L", closed";
    out += L", maxPlayers=";
    out += static_cast<int>(mMaxPlayers);
    out += L", props=" + mCustomRoomProperties.toString(withTypes);
    out += L", listed=[";
    for (unsigned int i = 0; i < mPropsListedInLobby.getSize(); ++i) {
        if (i) out += L", ";
        out += mPropsListedInLobby[i];
    }
    out += L"], lobby=\"" + mLobbyName + L"\" type ";
    out += static_cast<int>(mLobbyType);
    out += L", playerTtl=";
    out += mPlayerTtl;
    out += L", emptyRoomTtl=";
    out += mEmptyRoomTtl;
    out += L"}";
    return out;
}

JString RaiseEventOptions::toString(bool withTypes) const {
    JString out = L"{channel=";
    out += static_cast<int>(mChannelID);
    out += L", caching=";
    out += static_cast<int>(mEventCaching);
    out += L", targets=";
    // A null target list prints as none, a list given without entries as []; mHasTargets keeps the
    // two apart.
    if (!mHasTargets) {
        out += L"none";
    } else {
        out += L"[";
        for (unsigned int i = 0; i < mTargetPlayers.getSize(); ++i) {
            if (i) out += L", ";
            out += mTargetPlayers[i];
        }
        out += L"]";
    }
    out += L", receiverGroup=";
    out += static_cast<int>(mReceiverGroup);
    out += L", interestGroup=";
    out += static_cast<int>(mInterestGroup);
    out += L", webFlags=" + mWebFlags.toString();
    out += L", cacheSlice=";
    out += mCacheSliceIndex;
    out += L"}";
    return out;
}

namespace Internal {

void PlayerMovementInformant::onEnterLocal(MutableRoom& room, Player& player) { room.addLocalPlayer(&player); }

// An actor already in the list, such as an inactive one coming back, keeps its record and becomes
// active again, so no second record with the same number arises. An unknown number gets a new
// record owned by the room.
void PlayerMovementInformant::onEnterRemote(MutableRoom& room, int number, const Hashtable& properties) {
    for (Player* player : room.mPlayers) {
        if (player->getNumber() != number) continue;
        player->setIsInactive(false);
        player->cacheProperties(properties);
        room.updateMasterClient();
        return;
    }
    room.addPlayer(number, properties);
}

bool PlayerMovementInformant::onLeaveRemote(MutableRoom& room, int number) { return room.removePlayer(number); }

bool PlayerMovementInformant::onLeaveLocal(MutableRoom& room, int) {
    room.removeAllPlayers();
    return true;
}

// The record stays in the list, but the master client may move: with actors 1, 2 and 3 active,
// marking 1 inactive makes 2 the master.
bool PlayerPropertiesUpdateInformant::setIsInactive(MutableRoom& room, int number, bool isInactive) {
    for (Player* player : room.mPlayers) {
        if (player->getNumber() != number) continue;
        player->setIsInactive(isInactive);
        room.updateMasterClient();
        return true;
    }
    return false;
}

void PlayerPropertiesUpdateInformant::onUpdate(MutableRoom& room, int number, const Hashtable& properties) {
    for (Player* player : room.mPlayers)
        if (player->getNumber() == number) player->cacheProperties(properties);
    room.updateMasterClient();
}

// Keeps the entries with text keys. Null values pass through, since they stand for the removal of
// a property.
Hashtable Utils::stripToCustomProperties(const Hashtable& properties) {
    Hashtable out;
    for (const auto& entry : properties)
        if (entry.first.getValueAddress<JString>()) out.put(entry.first, entry.second);
    return out;
}

Hashtable Utils::stripKeysWithNullValues(const Hashtable& properties) {
    Hashtable out;
    for (const auto& entry : properties)
        if (!entry.second.isNull()) out.put(entry.first, entry.second);
    return out;
}

}  // namespace Internal

}  // namespace LoadBalancing
}  // namespace ExitGames
