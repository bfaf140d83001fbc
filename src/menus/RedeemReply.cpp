/*
 * Reads the redeem service's reply in stages, each able to end with its own verdict: parse, look
 * for a key error, find the digest, find the numbers it covers, compare. Only after the comparison
 * are the remaining numbers picked up, so a result that is not Valid has a grant of zeros. The
 * small helpers test presence and type first, because rapidjson asserts on a wrong access.
 */
#include "menus/RedeemReply.h"

#include <rapidjson/document.h>

#include "framework/MD5Helper.h"

namespace RedeemReply {

namespace {

// An integer member of an object, or `fallback` when it is missing or no
// integer.
int intOr(const rapidjson::Value& object, const char* name, int fallback) {
    if (!object.IsObject()) return fallback;
    const auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

// The pointer leads into the caller's document and is good only while that document lives
// unchanged.
const rapidjson::Value* objectMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

// Needs an object: FindMember asserts on other types. A number such as 5.0, or one beyond 32 bits,
// counts as missing.
bool hasInt(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt();
}

}  // namespace

// No separators: "K", "P", 500, 20, 3 and "S" are digested as "KP500203S".
std::string expectedHash(const std::string& key, const std::string& playerId, int coins, int goldBars,
                         int levelCompleted, const std::string& salt) {
    return MD5Helper::getMD5(key + playerId + std::to_string(coins) + std::to_string(goldBars) +
                             std::to_string(levelCompleted) + salt);
}

Result read(const std::string& reply, const std::string& key, const std::string& playerId, const std::string& salt) {
    Result result;
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        // Also reached by well-formed JSON that is no object, such as an array.
        result.verdict = reply.find("error") != std::string::npos ? Verdict::KeyNotFound : Verdict::InvalidJson;
        return result;
    }
    // The member's presence decides, whatever its value.
    if (doc.HasMember("keyerror")) {
        result.verdict = Verdict::KeyNotFound;
        return result;
    }
    const auto hash = doc.FindMember("hash");
    if (hash == doc.MemberEnd() || !hash->value.IsString()) {
        result.verdict = Verdict::NoHash;
        return result;
    }
    result.hash.assign(hash->value.GetString(), hash->value.GetStringLength());
    const rapidjson::Value* redeem = objectMember(doc, "redeem");
    if (!redeem || !hasInt(*redeem, "coins") || !hasInt(*redeem, "goldbars") || !hasInt(*redeem, "levelcompleted")) {
        result.verdict = Verdict::InvalidJson;
        return result;
    }
    Grant& g = result.grant;
    g.coins = (*redeem)["coins"].GetInt();
    g.goldBars = (*redeem)["goldbars"].GetInt();
    g.levelCompleted = (*redeem)["levelcompleted"].GetInt();
    if (result.hash != expectedHash(key, playerId, g.coins, g.goldBars, g.levelCompleted, salt)) {
        // g refers to this same object, so the numbers just read are gone too.
        result.grant = Grant();
        result.verdict = Verdict::InvalidJson;
        return result;
    }
    g.rankPoints = intOr(*redeem, "rankpoints", 0);
    if (const rapidjson::Value* challenges = objectMember(*redeem, "challenges")) {
        g.challenge1 = intOr(*challenges, "challenge1", 0);
        g.challenge2 = intOr(*challenges, "challenge2", 0);
    }
    if (const rapidjson::Value* quests = objectMember(*redeem, "quests")) {
        g.roboQuest = intOr(*quests, "roboquest", 0);
        g.medievalQuest = intOr(*quests, "medievalquest", 0);
    }
    result.verdict = Verdict::Valid;
    return result;
}

}  // namespace RedeemReply
