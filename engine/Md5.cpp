#include "engine/Md5.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/Log.h"

namespace engine {

namespace {
// The digest's implementation, looked up once: an implicit lookup at each
// digest costs about as much as fifty digests of a short text.
const EVP_MD* md5Method() {
    static const EVP_MD* const method = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched ? fetched : EVP_md5();
    }();
    return method;
}
}  // namespace

std::string md5Hex(std::string_view text) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md5Method(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != 16) {
        log("md5Hex: the digest could not be computed");
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (unsigned int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0f];
    }
    return out;
}

}  // namespace engine
