/*
 * Builds the signed bodies of server requests and makes copies of texts whose identifying values
 * are shortened for the log. On the request side, merge() puts a request's own fields among the
 * common ones, and sign() derives both the sign text and the body from that list. On the log side,
 * masked() picks the JSON or the pair scanner by the first visible character, and both shorten
 * values through maskId(). The functions keep no state, and the order of the fields matters
 * because the digest depends on it.
 */
#include "publisher/PublisherForm.h"

#include <algorithm>
#include <cctype>

#include "engine/Md5.h"

namespace publisherform {

namespace {

// Compared exactly, case included, which is why both nickname and nickName are listed. A new field
// that identifies a player or device has to be added here to be masked.
const char* const kMaskedNames[] = {"ombraid",  "secretkey", "sign",      "deviceid",   "imei",      "idfa",
                                    "idfv",     "androidId", "accountId", "token",      "uid",       "ombra_key",
                                    "ombra_uid", "searchid", "askid",     "responseid", "nickname",  "nickName",
                                    "headicon", "headimgurl", "cdkey"};

bool isMaskedName(const std::string& name) {
    return std::any_of(std::begin(kMaskedNames), std::end(kMaskedNames), [&](const char* n) { return name == n; });
}

// Takes both cases, since percent-encoded text may arrive with either.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes from 0x80 up have where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// name=value pairs of a form body or a URL query.
std::string maskPairs(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // find() gives npos for the last pair; min() turns that into the end of the text, so the
        // last pair needs no separate treatment.
        const size_t end = std::min(text.find('&', i), text.size());
        std::string pair = text.substr(i, end - i);
        // A URL: only the query after '?' holds pairs.
        const size_t q = pair.find('?');
        std::string head;
        if (q != std::string::npos) {
            head = pair.substr(0, q + 1);
            pair = pair.substr(q + 1);
        }
        const size_t eq = pair.find('=');
        // The value is unescaped before masking so that the two characters kept are real ones and
        // not part of an escape: token=%41bc becomes token=Ab***.
        if (eq != std::string::npos && isMaskedName(pair.substr(0, eq)))
            pair = pair.substr(0, eq + 1) + maskId(unescape(pair.substr(eq + 1)));
        out += head + pair;
        if (end < text.size()) out += '&';
        i = end + 1;
    }
    return out;
}

// "name": value members of a JSON text (strings and numbers).
std::string maskJson(const std::string& text) {
    std::string out;
    size_t i = 0;
    // Strings are copied through one at a time, and each is treated as a possible member name.
    // While looking for the closing quote a backslash skips two characters, so an escaped quote
    // does not end the string.
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        // A string: find its end.
        size_t j = i + 1;
        while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
        if (j >= text.size()) {
            out += text.substr(i);
            break;
        }
        const std::string name = text.substr(i + 1, j - i - 1);
        out += text.substr(i, j - i + 1);
        i = j + 1;
        size_t k = i;
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
        // A string that is not followed by a colon is a value, not a name. Since i still stands
        // right behind the string, the blanks passed over by k are copied by the next rounds.
        if (k >= text.size() || text[k] != ':' || !isMaskedName(name)) continue;
        ++k;
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
        size_t valueEnd = k;
        std::string value;
        if (k < text.size() && text[k] == '"') {
            valueEnd = k + 1;
            while (valueEnd < text.size() && text[valueEnd] != '"') valueEnd += text[valueEnd] == '\\' ? 2 : 1;
            valueEnd = std::min(valueEnd + 1, text.size());
            value = text.substr(k + 1, valueEnd - k - 2);
        } else {
            // Takes a bare value such as a number, including its sign and decimal point.
            while (valueEnd < text.size() && (std::isalnum(static_cast<unsigned char>(text[valueEnd])) ||
                                              text[valueEnd] == '-' || text[valueEnd] == '.'))
                ++valueEnd;
            value = text.substr(k, valueEnd - k);
        }
        // The masked value is always written as a string, as "12***" would not be a valid number:
        // "uid": 12345 becomes "uid":"12***".
        out += ":\"" + maskId(value) + "\"";
        i = valueEnd;
    }
    return out;
}

}  // namespace

std::string escape(const std::string& text) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index outside kDigits.
    // A space (0x20) becomes "%20".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a '%' among the last two characters is copied
        // as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>((hexValue(text[i + 1]) << 4) | hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

SignedForm sign(const std::vector<FormField>& fields, const std::string& key, const std::vector<std::string>& signOrder) {
    SignedForm form;
    auto addSigned = [&form](const FormField& f) {
        // The separator goes in front of each field but the first, so the text never starts with
        // '&' here.
        if (!form.signText.empty()) form.signText += '&';
        form.signText += f.name + "=" + f.value;
    };
    if (signOrder.empty()) {
        for (const FormField& f : fields)
            if (f.sign) addSigned(f);
    } else {
        // The outer loop runs over the names, so signOrder decides the sequence. A name without a
        // matching field, or whose field is not marked for signing, adds nothing.
        for (const std::string& name : signOrder)
            for (const FormField& f : fields)
                if (f.name == name && f.sign) addSigned(f);
    }
    // The key goes in last and without a name: fields a=1 and b=2 with key K give "a=1&b=2&K".
    form.signText += "&" + key;
    for (const FormField& f : fields) {
        if (!form.body.empty()) form.body += '&';
        // Escaping touches the body alone: the value "a b" is signed as "a b" and sent as "a%20b".
        form.body += f.name + "=" + (f.escape ? escape(f.value) : f.value);
    }
    form.body += "&secretkey=" + engine::md5Hex(form.signText);
    return form;
}

std::vector<FormField> merge(std::vector<FormField> common, const std::vector<FormField>& own) {
    // Expects common to be in order already, as each field is put before the first one that sorts
    // after it: "Count" lands between "appid" and "date". A field whose name is already there is
    // placed behind it and does not replace it.
    for (const FormField& f : own) {
        auto at = std::find_if(common.begin(), common.end(), [&](const FormField& c) {
            return c.name == "ombraid" || lower(f.name) < lower(c.name);
        });
        common.insert(at, f);
    }
    return common;
}

std::string maskId(const std::string& id) {
    // An empty value stays empty, so the log still shows that nothing was set.
    if (id.empty()) return id;
    std::string head;
    for (size_t i = 0; i < id.size() && head.size() < 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(id[i]);
        // Stops at the first byte outside ASCII so that a multi-byte character is not cut in half.
        // "12345" gives "12***", and a name starting with such a character gives just "***".
        if (c >= 0x80) break;
        head += static_cast<char>(c);
    }
    return head + "***";
}

std::string masked(const std::string& text) {
    // Leading blanks are skipped, so an indented JSON text is still recognised; an empty or blank
    // text goes to maskPairs(), which returns it unchanged.
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && (text[start] == '{' || text[start] == '[')) return maskJson(text);
    return maskPairs(text);
}

}  // namespace publisherform
