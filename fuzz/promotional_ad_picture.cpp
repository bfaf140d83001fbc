// The single promotional ad as the host hands it over: an id, an address and
// picture bytes (the first bytes of the input give the id and the address's
// length; the rest is the picture).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/VortAds.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useScratchWritableFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int id = static_cast<int8_t>(data[0]);
    const size_t urlLength = std::min<size_t>(data[1], size - 2);
    const std::string url(reinterpret_cast<const char*>(data + 2), urlLength);
    const uint8_t* picture = data + 2 + urlLength;
    const int length = static_cast<int>(size - 2 - urlLength);
    VortAds::serverResponseReceived(id, &url, length > 0 ? picture : nullptr, length);
    VortAds::destroyInstance();
    return 0;
}
