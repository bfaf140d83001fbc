#include "publisher/OmbraJniCall.h"

#include "engine/Log.h"

namespace {
OmbraJniCall* gInstance = nullptr;
}

OmbraJniCall* OmbraJniCall::GetInstance() {
    if (!gInstance) gInstance = new OmbraJniCall();
    return gInstance;
}

void OmbraJniCall::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void OmbraJniCall::TD_OnEvent(const std::string& eventText) {
    engine::log("TD_OnEvent---android------Android----Td----%s", eventText.c_str());
    mEvents.push_back(eventText);
}
