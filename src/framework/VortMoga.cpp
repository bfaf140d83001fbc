#include "framework/VortMoga.h"

namespace {
VortMoga* gInstance = nullptr;
}

VortMoga* VortMoga::getInstance() {
    if (!gInstance) gInstance = new VortMoga();
    return gInstance;
}

bool VortMoga::hasInstance() { return gInstance != nullptr; }

bool VortMoga::isMogaConnectedStatic() { return gInstance && gInstance->isConnected(); }

bool VortMoga::isConnected() const { return mDeviceId != -1; }

void VortMoga::staticPause() {}
void VortMoga::staticResume() {}
