// The request bodies the game sends and their signatures.
//
// A body is "name=value" pairs joined by '&'. Values arrive either raw or
// percent-encoded ('%' and two hexadecimal digits per byte); the parser
// decodes the escapes and nothing else ('+' stays '+', as the game never
// writes a blank that way). A '%' not followed by two hexadecimal digits is
// kept as it stands.
//
// Game-server signature ("secretkey"): the signed pairs written as
// name=value with their decoded values, joined by '&', then '&' and the
// signing key; the MD5 digest of that text in lower-case hexadecimal. The
// signed pairs are every pair but "secretkey" and the request's unsigned
// extras, ordered by name without regard to case, with "ombraid" last: the
// order every request of the game follows.
//
// Data-platform signature ("sign"): the values alone of the event's fields
// in its fixed order, each followed by the byte 0x01 (or, for the item
// event, by nothing), then the salt.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver {

class Form {
public:
    static Form parse(std::string_view body);

    const std::vector<std::pair<std::string, std::string>>& pairs() const { return mPairs; }
    bool has(const std::string& name) const;
    // The first value of the name; empty when absent.
    std::string get(const std::string& name) const;
    // A decimal value that fits a 64-bit integer; nullopt otherwise.
    std::optional<long long> getInt(const std::string& name) const;
    // True when some name appears more than once.
    bool hasRepeatedName() const;

private:
    std::vector<std::pair<std::string, std::string>> mPairs;
};

std::string percentDecode(std::string_view text);
std::string md5Hex(std::string_view text);

// The sign text of a game-server request (without its digest).
std::string gameSignText(const Form& form, const std::set<std::string>& unsignedNames, const std::string& key);
bool gameSignatureValid(const Form& form, const std::set<std::string>& unsignedNames, const std::string& key);

// `fields` in order; `separated` puts 0x01 after each field.
std::string platformSignText(const Form& form, const std::vector<std::string>& fields, bool separated,
                             const std::string& salt);
bool platformSignatureValid(const Form& form, const std::vector<std::string>& fields, bool separated,
                            const std::string& salt);

}  // namespace gameserver
