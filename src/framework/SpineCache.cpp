/*
 * Turns atlas and skeleton file pairs into shared skeleton data through three static maps held by
 * one lazily created instance. A request goes from getOrCreateCacheData to createCacheData, which
 * takes the JSON tree from getSkeletonJSON, loads the atlas and runs the reader over both. The
 * static methods fetch the instance themselves, so callers need no set-up call. The maps have no
 * locking.
 */
#include "framework/SpineCache.h"

#include <cmath>

#include <rapidjson/error/en.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace CACHENS {

namespace {
SpineCache* gInstance = nullptr;
}

SpineCache* SpineCache::getInstace() {
    if (!gInstance) gInstance = new SpineCache();
    return gInstance;
}

SpineCache::~SpineCache() {
    for (auto& [key, entry] : mEntries) delete entry;
}

engine::SkeletonData* SpineCache::getSkeletonDataFromCache(float scale, const std::string& atlasFile,
                                                           const std::string& skeletonFile) {
    // The raw pointer carries no reference of its own: a caller that keeps it past
    // deleteCache_FORDEBUG must hold a RefPtr.
    return getOrCreateCacheData(scale, atlasFile, skeletonFile)->skeletonData.get();
}

engine::SkeletonNode* SpineCache::createSkeletonFromCachedData(float scale, const std::string& atlasFile,
                                                               const std::string& skeletonFile) {
    return engine::SkeletonNode::createWithData(getSkeletonDataFromCache(scale, atlasFile, skeletonFile));
}

SpineCacheEntry* SpineCache::getOrCreateCacheData(float scale, const std::string& atlasFile,
                                                  const std::string& skeletonFile) {
    SpineCache* cache = getInstace();
    const std::string key = atlasFile + skeletonFile;
    auto it = cache->mEntries.find(key);
    if (it != cache->mEntries.end()) {
        ENGINE_ASSERT(std::fabs(it->second->scale - scale) < 0.0001f,
                      "CACHE SCALE MISMATCH! TODO SCALE SUPPORT TO CACHE!");
        return it->second;
    }
    SpineCacheEntry* entry = createCacheData(scale, atlasFile, skeletonFile);
    // Stored only once it is fully built; from here the map owns the entry, and the destructor or
    // deleteCache_FORDEBUG deletes it.
    cache->mEntries[key] = entry;
    return entry;
}

SpineCacheEntry* SpineCache::createCacheData(float scale, const std::string& atlasFile,
                                             const std::string& skeletonFile) {
    const rapidjson::Document* tree = getSkeletonJSON(skeletonFile);

    std::string atlasError;
    engine::RefPtr<engine::Atlas> atlas(engine::Atlas::createFromFile(atlasFile, &atlasError));
    if (!atlas) {
        engine::log("SpineCache: %s", atlasError.c_str());
        ENGINE_ASSERT(false, "Error reading atlas file.");
        atlas = engine::Atlas::createEmpty(atlasFile);
    }

    engine::RefPtr<engine::SkeletonData> data;
    {
        SpineCache* cache = getInstace();
        const auto donor = cache->mAnimationDonors.find(skeletonFile);
        engine::SkeletonReader reader(atlas.get());
        reader.setScale(scale);
        // From the second atlas on, the reader takes the animations of the first data read from
        // this skeleton file.
        if (donor != cache->mAnimationDonors.end()) reader.shareAnimationsOf(donor->second.get());
        data = reader.readSkeletonData(*tree, skeletonFile);
        // Only data the reader really built becomes a donor. The placeholder is made further down,
        // so its animations are not passed on to later costumes.
        if (data && donor == cache->mAnimationDonors.end()) cache->mAnimationDonors[skeletonFile] = data;
        if (!data) {
            const std::string& error = reader.getError();
            ENGINE_ASSERT(false, error.empty() ? "Error reading skeleton data file." : error.c_str());
            engine::log("SpineCache: \"%s\" uses the placeholder skeleton", skeletonFile.c_str());
            data = engine::SkeletonData::createPlaceholder(atlas.get(), scale);
        }
    }

    // The caller owns the new entry; a direct call leaves the map untouched.
    auto* entry = new SpineCacheEntry();
    entry->skeletonData = data;
    entry->scale = scale;
    entry->atlas = atlas;
    return entry;
}

const rapidjson::Document* SpineCache::getSkeletonJSON(const std::string& skeletonFile) {
    SpineCache* cache = getInstace();
    auto it = cache->mParsedFiles.find(skeletonFile);
    // The tree sits behind a unique_ptr, so the returned address stays valid while other files are
    // added to the map.
    if (it != cache->mParsedFiles.end()) return it->second.get();

    auto doc = std::make_unique<rapidjson::Document>();
    ++cache->mSkeletonFileReads;
    auto text = engine::FileUtils::getInstance()->getStringFromFile(skeletonFile);
    if (!text) {
        engine::log("SpineCache: skeleton file \"%s\" not found", skeletonFile.c_str());
    } else {
        doc->Parse(text->c_str(), text->size());
        if (doc->HasParseError()) {
            engine::log("SpineCache: skeleton file \"%s\": malformed JSON at offset %zu: %s", skeletonFile.c_str(),
                        doc->GetErrorOffset(), rapidjson::GetParseError_En(doc->GetParseError()));
            // A parse error can leave a partial tree. Null gives the same result as a missing
            // file, because a new rapidjson Document is null too.
            doc->SetNull();
        }
    }
    // Taken before the move, which leaves doc empty.
    const rapidjson::Document* result = doc.get();
    cache->mParsedFiles[skeletonFile] = std::move(doc);
    return result;
}

void SpineCache::deleteCache_FORDEBUG(bool deleteInstance) {
    engine::log("CLEARING SPINECACHE.");
    SpineCache* cache = getInstace();
    // The map holds plain pointers, so each entry is deleted before clear() forgets them.
    for (auto& [key, entry] : cache->mEntries) delete entry;
    cache->mEntries.clear();
    cache->mAnimationDonors.clear();
    if (deleteInstance) {
        // The entry map is already empty, so the destructor deletes nothing twice; the parsed
        // trees go with the members.
        delete cache;
        gInstance = nullptr;
    }
}

}  // namespace CACHENS
