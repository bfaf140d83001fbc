/*
 * Builds the icon path anew on each call from the writable folder.
 */
#include "wardrobe/OmbraActivityData.h"

#include "engine/FileUtils.h"

std::string OmbraActivityData::getFullgamename() const {
    if (!mPictureReady) return "";
    return engine::FileUtils::getInstance()->getWritablePath() + mGameIconFile;
}
