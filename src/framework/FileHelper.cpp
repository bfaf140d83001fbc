/*
 * Saves and loads pictures by name in the engine's writable folder, reporting failure through the
 * result as well as by assertion.
 */
#include "framework/FileHelper.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

bool FileHelper::saveImage(const std::string& name, const engine::Image& image) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    // The tests run left to right, so an empty name, whose path would be the folder itself, or an
    // empty picture never reaches the file system.
    const bool ok = !name.empty() && !image.empty() && image.saveToFile(path, false);
    if (!ok) {
        engine::log("FileHelper: could not save %s", path.c_str());
        ENGINE_ASSERT(false, "FAILED TO SAVE IMAGE TO DISK.");
    }
    return ok;
}

std::unique_ptr<engine::Image> FileHelper::readImage(const std::string& name, bool assertIfMissing) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    auto image = std::make_unique<engine::Image>();
    if (name.empty() || !image->initWithFile(path)) {
        if (assertIfMissing) ENGINE_ASSERT(false, "Failed to load image file!");
        return nullptr;
    }
    return image;
}
