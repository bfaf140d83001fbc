// The MD5 digest (RFC 1321) of a text's bytes as 32 lower-case hexadecimal
// characters. Used for request signatures and reply checks agreed with
// servers; it proves integrity against accidents, not authenticity. Our own
// (the library arena_md5, which the local game server shares): a digest this
// small is not worth a crypto library's loading and start-up.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Every byte counts, embedded zero bytes included.
std::string md5Hex(std::string_view text);

}  // namespace engine
