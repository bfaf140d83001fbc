// The support-key redeem service's reply, read and checked.
//
// The reply is a JSON object. "keyerror" says the service does not know the
// key; otherwise "hash" must be the lower-case hexadecimal MD5 of
//     key + games-service player id + coins + goldbars + levelcompleted + salt
// (the three numbers of "redeem" as decimal text, the salt a setting shared
// with the service). Only what the digest covers is proven; the other
// members of "redeem" (rank points, challenge points, quest progress) come
// along unproven, as the service has always sent them, and are taken only
// when the proven part checks out.
//
// A reply that is not an object is an error of the first kind when its text
// contains "error" (the service's plain error page), else of the second; a
// reply without a digest is passed over without a message.
#pragma once

#include <string>

namespace RedeemReply {

enum class Verdict {
    KeyNotFound,  // "redeemkeynotfound"
    InvalidJson,  // "invalidjson": malformed, incomplete or a wrong digest
    NoHash,       // nothing shown, nothing granted
    Valid,
};

// What a valid reply offers; 0 where the reply has nothing (every value is
// taken only when above 0 or above the current value).
struct Grant {
    int coins = 0;
    int goldBars = 0;
    int levelCompleted = 0;
    int rankPoints = 0;
    int challenge1 = 0;
    int challenge2 = 0;
    int roboQuest = 0;
    int medievalQuest = 0;
};

struct Result {
    Verdict verdict = Verdict::InvalidJson;
    Grant grant;
    // The digest the reply carried (empty without one).
    std::string hash;
};

// The digest a genuine reply carries.
std::string expectedHash(const std::string& key, const std::string& playerId, int coins, int goldBars,
                         int levelCompleted, const std::string& salt);

Result read(const std::string& reply, const std::string& key, const std::string& playerId, const std::string& salt);

}  // namespace RedeemReply
