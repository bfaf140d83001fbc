// Lobby statistics: the lobbies a request asks about, and the player and
// room counts of each lobby in an answer or a statistics event.
#pragma once

#include "realtime/Base.h"
#include "realtime/Types.h"

namespace ExitGames {
namespace LoadBalancing {

// Identifies one lobby for a statistics query by its name and type. Peer::opLobbyStats splits a
// list of these into two parallel arrays. A default-built request has an empty name and type 0.
class LobbyStatsRequest : public Common::Base {
public:
    LobbyStatsRequest(const Common::JString& name = Common::JString(), nByte type = 0) : mName(name), mType(type) {}
    const Common::JString& getName() const { return mName; }
    nByte getType() const { return mType; }
    // Name and type count together: two lobbies that share a name but differ in type are unequal.
    bool operator==(const LobbyStatsRequest& other) const { return mName == other.mName && mType == other.mType; }

    Common::JString typeToString() const override { return L"LobbyStatsRequest"; }
    Common::JString toString(bool withTypes = false) const override {
        Common::JString out = L"{" + mName + L" type ";
        // The cast makes the one-byte type print as a number, so name a with type 2 gives {a type
        // 2}.
        out += static_cast<int>(mType);
        out += L"}";
        return out;
    }

private:
    Common::JString mName;
    nByte mType;
};

class LobbyStatsResponse : public Common::Base {
public:
    LobbyStatsResponse(const Common::JString& name = Common::JString(), nByte type = 0, int peerCount = 0,
                       int roomCount = 0)
        : mName(name), mType(type), mPeerCount(peerCount), mRoomCount(roomCount) {}
    const Common::JString& getName() const { return mName; }
    nByte getType() const { return mType; }
    int getPeerCount() const { return mPeerCount; }
    int getRoomCount() const { return mRoomCount; }
    // The counts take part too, so two answers about the same lobby are unequal once its player or
    // room count has changed.
    bool operator==(const LobbyStatsResponse& other) const {
        return mName == other.mName && mType == other.mType && mPeerCount == other.mPeerCount &&
               mRoomCount == other.mRoomCount;
    }

    Common::JString typeToString() const override { return L"LobbyStatsResponse"; }
    Common::JString toString(bool withTypes = false) const override {
        // Lobby a of type 0 with 5 players in 2 rooms reads {a type 0: 5 players, 2 rooms}.
        Common::JString out = L"{" + mName + L" type ";
        out += static_cast<int>(mType);
        out += L": ";
        out += mPeerCount;
        out += L" players, ";
        out += mRoomCount;
        out += L" rooms}";
        return out;
    }

private:
    Common::JString mName;
    nByte mType;
    int mPeerCount;
    int mRoomCount;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
