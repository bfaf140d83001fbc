// The promotional ad list's stored lists ("currentAdsAll" before the first
// line break of the input, "currentAdsVisible" after it) read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/UserDefault.h"
#include "framework/VortAds.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useScratchWritableFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(VortAds2Interface::KEY_ALL, input.substr(0, split));
    store->setStringForKey(VortAds2Interface::KEY_VISIBLE, split == std::string::npos ? "" : input.substr(split + 1));
    VortAds2Interface* ads = VortAds2Interface::getVortAds2Interface();
    ads->loadSavedAdsData();
    for (const VortAd2* ad : ads->getVisibleAds()) ads->doWeAlreadyHaveThisAd(ad->id);
    VortAds2Interface::destroyInstance();
    return 0;
}
