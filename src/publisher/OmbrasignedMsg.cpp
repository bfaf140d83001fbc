#include "publisher/OmbrasignedMsg.h"

namespace {
OmbrasignedMsg* gInstance = nullptr;
}

OmbrasignedMsg* OmbrasignedMsg::GetInstance() {
    if (!gInstance) gInstance = new OmbrasignedMsg();
    return gInstance;
}

bool OmbrasignedMsg::hasInstance() { return gInstance != nullptr; }

void OmbrasignedMsg::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}
