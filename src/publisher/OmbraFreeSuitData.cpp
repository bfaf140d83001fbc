#include "publisher/OmbraFreeSuitData.h"

namespace {
OmbraFreeSuitData* gInstance = nullptr;
}

OmbraFreeSuitData* OmbraFreeSuitData::getInstance() {
    if (!gInstance) gInstance = new OmbraFreeSuitData();
    return gInstance;
}

void OmbraFreeSuitData::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}
