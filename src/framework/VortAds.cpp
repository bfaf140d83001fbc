#include "framework/VortAds.h"

#include "engine/Log.h"

namespace {
VortAds* gInstance = nullptr;
}

VortAds* VortAds::getInstance(bool enabled) {
    if (!gInstance) gInstance = new VortAds(enabled);
    gInstance->initIfNeeded();
    return gInstance;
}

bool VortAds::hasInstance() { return gInstance != nullptr; }

void VortAds::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void VortAds::initIfNeeded() {
    if (mInitialised) return;
    mInitialised = true;
    engine::log("VortAds: initialised (ads %s)", mEnabled ? "enabled" : "disabled");
}
