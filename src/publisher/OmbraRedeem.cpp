/*
 * Builds the signed form that hands a player's code to the redeem service, checks the answer and
 * pays out what it lists. Data runs one way: requestBody makes the text to send, verifiedGrants
 * turns the reply text into summed counts per item name, or into nothing when the check fails, and
 * grant credits those sums to the player's stores and reports them. Sending is left to the caller,
 * who also supplies key and salt. No state is kept between calls, and grant checks no signature,
 * so it must be given only sums that verifiedGrants returned.
 */
#include "publisher/OmbraRedeem.h"

#include <rapidjson/document.h>

#include <climits>
#include <vector>

#include "engine/Log.h"
#include "engine/Md5.h"
#include "framework/Localization.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherForm.h"
#include "wardrobe/PlayerData.h"

namespace ombraredeem {

std::string requestSign(const std::string& key, const std::string& code, const std::string& uid,
                        const std::string& salt) {
    return engine::md5Hex(key + code + uid + salt);
}

std::string requestBody(const std::string& key, const std::string& code, const std::string& uid,
                        const std::string& salt) {
    using publisherform::escape;
    // The sign goes in without escaping because an MD5 in hex holds only digits and letters.
    return "ombra_key=" + escape(key) + "&cdkey=" + escape(code) + "&ombra_uid=" + escape(uid) +
           "&sign=" + requestSign(key, code, uid, salt);
}

std::optional<std::map<std::string, int>> verifiedGrants(const std::string& replyText, const std::string& salt) {
    rapidjson::Document doc;
    doc.Parse(replyText.c_str(), replyText.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    // Indexing a rapidjson object with an absent name is an error, so lookups go through HasMember
    // and give null instead.
    auto member = [&doc](const char* name) -> const rapidjson::Value* {
        return doc.HasMember(name) ? &doc[name] : nullptr;
    };
    const rapidjson::Value* err = member("errno");
    const rapidjson::Value* code = member("code");
    const rapidjson::Value* sign = member("sign");
    const rapidjson::Value* data = member("data");
    if (!err || !err->IsInt() || err->GetInt() != 0) return std::nullopt;
    if (!code || !code->IsString() || !sign || !sign->IsString() || !data || !data->IsArray()) return std::nullopt;
    const std::string codeText(code->GetString(), code->GetStringLength());
    if (engine::md5Hex(codeText + salt) != std::string(sign->GetString(), sign->GetStringLength()))
        return std::nullopt;
    std::map<std::string, int> sums;
    for (const auto& e : data->GetArray()) {
        // One malformed element rejects the whole reply, sums so far included, so no reply is
        // granted in part.
        if (!e.IsObject() || !e.HasMember("name") || !e["name"].IsString() || !e.HasMember("count") ||
            !e["count"].IsInt())
            return std::nullopt;
        int& sum = sums[e["name"].GetString()];
        // Added in 64 bits and then clamped, as overflowing an int would be undefined: 2147483647
        // plus 5 stays 2147483647, while 5 and -2 for one name give 3.
        const long long next = static_cast<long long>(sum) + e["count"].GetInt();
        sum = next > INT_MAX ? INT_MAX : next < INT_MIN ? INT_MIN : static_cast<int>(next);
    }
    return sums;
}

namespace {

struct Item {
    const char* name;
    int gemColour;        // -1: not a gem
    const char* logType;  // null: no log
    const char* messageKey;
};

// Yellow is credited and logged but adds no text. White matches none of the branches in grant, so
// it only sets the result's anything.
const Item kItems[] = {
    {"Gold", -1, "金条", "RedeemGold"},        {"Diamonds", -1, "金币", "RedeemCoin"},
    {"Red", 0, "1级红宝石", "RedeemRed"},      {"Green", 1, "1级绿宝石", "RedeemGreen"},
    {"Blue", 2, "1级蓝宝石", "RedeemBlue"},    {"Yellow", 3, "other gem", nullptr},
    {"White", -1, nullptr, nullptr},
};

}  // namespace

GrantResult grant(const std::map<std::string, int>& sums) {
    GrantResult result;
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    int texts = 0;
    // Walking the table rather than the sums fixes the order and passes over item names the table
    // lacks.
    for (const Item& item : kItems) {
        auto it = sums.find(item.name);
        if (it == sums.end() || it->second <= 0) continue;
        const int count = it->second;
        result.anything = true;
        const std::string name = item.name;
        if (name == "Gold") {
            SinglePlayerData::getInstance()->modifyAmountOfGoldBars(count, true);
            reports->sendupLoadRewardLog(item.logType, count, 0, "兑换码");
            reports->sendgameevent_item(1, 2, count, "兑换码获得金币金条");
        } else if (name == "Diamonds") {
            PlayerData::getInstance()->modifyCoins(count, true);
            reports->sendupLoadRewardLog(item.logType, count, 0, "兑换码");
            reports->sendgameevent_item(1, 1, count, "兑换码获得金币金条");
        } else if (item.gemColour >= 0) {
            Gem gem;
            gem.colour = item.gemColour;
            gem.level = 1;
            // The campaign store uploads the gem's new total itself.
            SinglePlayerData::getInstance()->modifyAmountOfGems(gem, count);
            reports->sendupLoadRewardLog(item.logType, count, 0, "兑换码");
        }
        if (!item.messageKey) continue;
        result.text += Localization::getStrReplaceInt(item.messageKey, "%d", count);
        // Counts the texts added, not the rows: with Gold, Red and Blue granted, the break comes
        // after Red.
        if (++texts % 2 == 0) result.text += "\n";
    }
    return result;
}

bool isSendableCode(const std::string& code, const std::string& placeholder) {
    if (code.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    return code != placeholder;
}

}  // namespace ombraredeem
