// The form bodies of the publisher's requests, their signatures and the
// masking of what the logs show.
//
// A game-server request is a list of fields in body order. The sign text is
// the signed fields as name=value with their raw values, joined by '&', then
// '&' and the signing key; "secretkey" is its MD5 digest. The body is every
// field as name=value (escaped with escapeURL where the field says so)
// joined by '&', then "&secretkey=" and the digest. The body never carries
// the key.
#pragma once

#include <string>
#include <vector>

struct FormField {
    std::string name;
    std::string value;
    bool escape = false;  // percent-encoded in the body (never in the sign text)
    bool sign = true;     // part of the sign text
};

struct SignedForm {
    std::string signText;
    std::string body;
};

namespace publisherform {

// The bytes 'A'-'Z', 'a'-'z', '0'-'9', '.' and '/' stay; every other byte
// becomes '%' and two upper-case hexadecimal digits.
std::string escape(const std::string& text);
// '%' and the two hexadecimal digits after it become the byte they spell;
// every other byte (a '%' without two digits too) is copied.
std::string unescape(const std::string& text);

// `signOrder` names the signed fields in sign order; empty: the signed
// fields in body order.
SignedForm sign(const std::vector<FormField>& fields, const std::string& key,
                const std::vector<std::string>& signOrder = {});

// `own` merged into `common` by name, the way the server orders every
// request: by name without regard to case, "ombraid" last.
std::vector<FormField> merge(std::vector<FormField> common, const std::vector<FormField>& own);

// A copy for the log: the values of the account, device and signature
// fields and of typed names (ombraid, secretkey, sign, deviceid, imei, idfa,
// idfv, androidId, accountId, token, uid, ombra_key, ombra_uid, searchid,
// askid, responseid, nickname, nickName, headicon, headimgurl) are
// replaced by their first two characters and "***" in form bodies, URL
// queries and JSON texts alike.
std::string masked(const std::string& text);
// One identifier as masked() shows it.
std::string maskId(const std::string& id);

}  // namespace publisherform
