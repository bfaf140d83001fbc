/*
 * Parses form bodies and checks the MD5 signatures they carry. Form::parse splits and decodes a
 * body into name and value pairs in the order sent, and the lookups and both signature schemes
 * work on those decoded pairs. Each scheme builds a text from the form, appends a secret, hashes
 * it and compares the digest with a field of the form.
 */
#include "SignedForm.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "engine/Md5.h"

namespace gameserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Constant-time comparison of two digests.
bool sameDigest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Decodes only a complete escape: "%41" becomes 4 * 16 + 1 = 65, the letter A, while "%4"
        // or "%zz" is copied as it stands. A plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

Form Form::parse(std::string_view body) {
    Form form;
    size_t start = 0;
    while (start <= body.size()) {
        // Splitting happens before decoding, so an encoded & or = inside a value does not break
        // the pair. Only the first = divides: a=b=c gives a and "b=c".
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                form.mPairs.emplace_back(percentDecode(pair), std::string());
            else
                form.mPairs.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        // After the last pair this is one past the size, which ends the loop.
        start = end + 1;
    }
    return form;
}

bool Form::has(const std::string& name) const {
    return std::any_of(mPairs.begin(), mPairs.end(), [&](const auto& p) { return p.first == name; });
}

std::string Form::get(const std::string& name) const {
    for (const auto& p : mPairs)
        if (p.first == name) return p.second;
    return {};
}

std::optional<long long> Form::getInt(const std::string& name) const {
    if (!has(name)) return std::nullopt;
    const std::string text = get(name);
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Refuses trailing characters and overflow: "12x" gives nullopt, not 12.
    if (errno || !end || *end) return std::nullopt;
    return value;
}

// get answers with the first of several equal names, while gameSignText writes them all; this
// tells such a form apart.
bool Form::hasRepeatedName() const {
    std::set<std::string> seen;
    for (const auto& p : mPairs)
        if (!seen.insert(p.first).second) return true;
    return false;
}

std::string md5Hex(std::string_view text) { return engine::md5Hex(text); }

std::string gameSignText(const Form& form, const std::set<std::string>& unsignedNames, const std::string& key) {
    std::vector<std::pair<std::string, std::string>> signedPairs;
    for (const auto& p : form.pairs())
        if (p.first != "secretkey" && !unsignedNames.count(p.first)) signedPairs.push_back(p);
    // Orders by name regardless of case, with ombraid last; equal names keep the order sent.
    // B=2&ombraid=7&a=1 becomes a=1&B=2&ombraid=7, then & and the key.
    std::stable_sort(signedPairs.begin(), signedPairs.end(), [](const auto& a, const auto& b) {
        const bool aLast = a.first == "ombraid";
        const bool bLast = b.first == "ombraid";
        if (aLast != bLast) return bLast;
        return lower(a.first) < lower(b.first);
    });
    std::string text;
    for (const auto& p : signedPairs) {
        if (!text.empty()) text += '&';
        text += p.first + "=" + p.second;
    }
    return text + "&" + key;
}

bool gameSignatureValid(const Form& form, const std::set<std::string>& unsignedNames, const std::string& key) {
    // An empty key refuses every form, so a server without a configured key accepts no signature.
    if (key.empty() || !form.has("secretkey")) return false;
    return sameDigest(md5Hex(gameSignText(form, unsignedNames, key)), form.get("secretkey"));
}

// Unlike the game's text, this one holds values without names, in the order of fields; a missing
// field adds nothing. When separated, a 0x01 byte follows each value, including the last one
// before the salt.
std::string platformSignText(const Form& form, const std::vector<std::string>& fields, bool separated,
                             const std::string& salt) {
    std::string text;
    for (const std::string& f : fields) {
        text += form.get(f);
        if (separated) text += '\x01';
    }
    return text + salt;
}

bool platformSignatureValid(const Form& form, const std::vector<std::string>& fields, bool separated,
                            const std::string& salt) {
    if (salt.empty() || !form.has("sign")) return false;
    return sameDigest(md5Hex(platformSignText(form, fields, separated, salt)), form.get("sign"));
}

}  // namespace gameserver
