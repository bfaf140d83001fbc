// The game server's replies of the daily sign-in, the gift states and claims
// and the friend list, read into plain values: a member missing or of the
// wrong kind reads as absent, a body that is not JSON as not an object.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Ref.h"

struct RewardReply {
    // No reply, a failed transfer or a status other than 200 (logged).
    bool transportFailed = false;
    bool isObject = false;
    // "code" (0 when absent or not an integer).
    int code = 0;
    bool hasData = false;
    bool dataIsObject = false;
    // Members of a "data" object.
    std::optional<int> signFlag, count, total, isLookedVideo, date3, date7, date28;
    std::optional<int> isGetFreeSuit, updateInfo, isHuiGuiGift;

    bool ok() const { return isObject && code == 1000; }
};

// One entry of a friend list: its picture address and sex when it has both.
struct FriendHead {
    bool complete = false;
    std::string headIcon;
    int sex = 0;
};

struct FriendListReply {
    bool transportFailed = false;
    // "data" is an array: the list is there (maybe empty).
    bool hasList = false;
    int entries = 0;
    // The first three entries.
    std::vector<FriendHead> top;
};

namespace rewardreplies {

RewardReply read(const std::string& body);
// Transport checks first (a failure is logged, with the handler's name).
RewardReply read(const engine::HttpResponse* reply, const char* handler);
FriendListReply readFriendList(const std::string& body);
FriendListReply readFriendList(const engine::HttpResponse* reply, const char* handler);
// Whether a kept sign-in reply can draw a calendar: a JSON object with "data".
bool isUsableSignText(const std::string& body);

// A signed game-server POST of the common parameters to `path`; the reply
// goes to the receiver (held until it comes) through `callback`.
void postCommon(const std::string& path, const std::string& tag, engine::Ref* receiver,
                std::function<void(engine::Ref*, const engine::HttpResponse&)> callback);

}  // namespace rewardreplies
