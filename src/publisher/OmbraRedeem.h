// The redeem-code exchange: the request to the redeem service, the check of
// its reply and the grants of a verified reply.
//
// The request is a form of four fields: "ombra_key" (the service's
// application key, a setting), "cdkey", "ombra_uid" (the account id) and
// "sign", the lower-case MD5 of key, code, id and the service's salt (a
// setting) joined without separators. The values are percent-encoded in the
// body, so a code cannot add fields of its own; the sign covers the raw
// values.
//
// A reply is verified when "errno" is the integer 0, "code" and "sign" are
// texts with sign = MD5(code + salt), and "data" is an array whose every
// element has a text "name" and an integer "count". Anything else is a
// failure, whatever the members hold.
#pragma once

#include <map>
#include <optional>
#include <string>

struct FormField;

namespace ombraredeem {

// The longest code the host's input accepts.
constexpr int MAX_FRIEND_LENGTH = 30;

std::string requestSign(const std::string& key, const std::string& code, const std::string& uid,
                        const std::string& salt);
std::string requestBody(const std::string& key, const std::string& code, const std::string& uid,
                        const std::string& salt);

// The summed counts per item name of a verified reply; null when the reply
// fails the check.
std::optional<std::map<std::string, int>> verifiedGrants(const std::string& replyText, const std::string& salt);

// Grants the summed counts in the order Gold (gold bars), Diamonds (coins),
// Red, Green, Blue (level-1 gems of colours 0 to 2), Yellow (colour 3),
// White (nothing), reporting each grant, and answers the result text (the
// translations of the message keys with their counts, a line break after
// every second) and whether any count was above 0.
struct GrantResult {
    std::string text;
    bool anything = false;
};
GrantResult grant(const std::map<std::string, int>& sums);

// A code worth sending: not empty (blanks only count as empty) and not the
// input's placeholder text.
bool isSendableCode(const std::string& code, const std::string& placeholder);

}  // namespace ombraredeem
