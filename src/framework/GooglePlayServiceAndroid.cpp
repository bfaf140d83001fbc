#include "framework/GooglePlayServiceAndroid.h"

namespace {
GooglePlayServiceAndroid* gInstance = nullptr;
}

GooglePlayServiceAndroid* GooglePlayServiceAndroid::getInstance() {
    if (!gInstance) gInstance = new GooglePlayServiceAndroid();
    return gInstance;
}

bool GooglePlayServiceAndroid::hasInstance() { return gInstance != nullptr; }

void GooglePlayServiceAndroid::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void GooglePlayServiceAndroid::staticPause() {}
void GooglePlayServiceAndroid::staticResume() {}
