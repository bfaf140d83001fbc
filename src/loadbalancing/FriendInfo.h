// One friend of the last friend request: user id, online flag and the room
// the friend is in (empty when none).
#pragma once

#include "realtime/Base.h"

namespace ExitGames {
namespace LoadBalancing {

class FriendInfo : public Common::Base {
public:
    FriendInfo(const Common::JString& name = Common::JString(), bool isOnline = false,
               const Common::JString& room = Common::JString())
        : mName(name), mIsOnline(isOnline), mRoom(room) {}

    const Common::JString& getName() const { return mName; }
    bool getIsOnline() const { return mIsOnline; }
    const Common::JString& getRoom() const { return mRoom; }
    bool getIsInRoom() const { return !mRoom.isEmpty(); }

    bool operator==(const FriendInfo& other) const {
        return mName == other.mName && mIsOnline == other.mIsOnline && mRoom == other.mRoom;
    }

    Common::JString typeToString() const override { return L"FriendInfo"; }
    Common::JString toString(bool withTypes = false) const override {
        Common::JString out = L"{" + mName + L" ";
        out += mIsOnline ? L"online" : L"offline";
        if (getIsInRoom()) out += L" in room " + mRoom;
        out += L"}";
        return out;
    }

private:
    Common::JString mName;
    bool mIsOnline;
    Common::JString mRoom;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
