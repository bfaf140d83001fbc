// The game's skeleton cache: every character of one look shares one skeleton
// data.
//
// Each skeleton file is read and parsed once for the life of the process
// (the parsed tree is kept under its path); each pair of atlas file and
// skeleton file is turned into skeleton data once and kept under the key
// atlasFile + skeletonFile (plain concatenation) until deleteCache_FORDEBUG.
// After a clear the next request reads the atlas again and rebuilds the data
// from the kept tree; the skeleton file is not read again. The data of one
// skeleton file over different atlases (the costume bodies) share one set of
// animations: they are read from the tree for the first of them only.
//
// Skeleton data is reference counted: a skeleton node built from cached data
// keeps it (and its atlas) alive, so clearing the cache while characters
// still stand is safe; the cache only drops its own references.
//
// Failures never leave a caller without data: a missing or malformed atlas
// asserts "Error reading atlas file." and the skeleton is built over an empty
// atlas (its parts draw as placeholder boxes); skeleton data that cannot be
// built asserts with the reader's error text (or "Error reading skeleton
// data file." when there is none) and the entry gets the generic placeholder
// skeleton.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/Atlas.h"
#include "engine/Ref.h"
#include "engine/SkeletonData.h"
#include "engine/SkeletonNode.h"

namespace CACHENS {

struct SpineCacheEntry {
    engine::RefPtr<engine::SkeletonData> skeletonData;
    float scale = 1.f;
    engine::RefPtr<engine::Atlas> atlas;
};

class SpineCache {
public:
    // The instance, created on first use. The game's code base spells the
    // accessor this way; getInstance is the same call.
    static SpineCache* getInstace();
    static SpineCache* getInstance() { return getInstace(); }

    // The skeleton data of the pair, built on first request; never null.
    static engine::SkeletonData* getSkeletonDataFromCache(float scale, const std::string& atlasFile,
                                                          const std::string& skeletonFile);
    // A new (autoreleased) skeleton node made from that data.
    static engine::SkeletonNode* createSkeletonFromCachedData(float scale, const std::string& atlasFile,
                                                              const std::string& skeletonFile);
    // The entry of the key atlasFile + skeletonFile, made by createCacheData
    // when missing. A stored entry whose scale differs from `scale` by 0.0001
    // or more asserts "CACHE SCALE MISMATCH! TODO SCALE SUPPORT TO CACHE!"
    // and is returned as it is (the first scale wins).
    static SpineCacheEntry* getOrCreateCacheData(float scale, const std::string& atlasFile,
                                                 const std::string& skeletonFile);
    // A new entry (not stored): the parsed tree, the atlas, data built at
    // `scale`.
    static SpineCacheEntry* createCacheData(float scale, const std::string& atlasFile,
                                            const std::string& skeletonFile);
    // The parsed tree of the file, read and parsed on first request and kept.
    // A missing file or malformed JSON is logged and kept as such (the reader
    // then reports it).
    static const rapidjson::Document* getSkeletonJSON(const std::string& skeletonFile);
    // Logs "CLEARING SPINECACHE.", drops every entry (data and atlas); the
    // parsed trees stay. With deleteInstance the parsed trees and the
    // instance go too, and the next getInstace makes a new one.
    static void deleteCache_FORDEBUG(bool deleteInstance);

    size_t getEntryCount() const { return mEntries.size(); }
    size_t getParsedFileCount() const { return mParsedFiles.size(); }
    // How many times a skeleton file was read from disk by this instance.
    int getSkeletonFileReadCount() const { return mSkeletonFileReads; }

    ~SpineCache();

private:
    SpineCache() = default;
    SpineCache(const SpineCache&) = delete;
    SpineCache& operator=(const SpineCache&) = delete;

    std::map<std::string, SpineCacheEntry*> mEntries;  // owned
    std::map<std::string, std::unique_ptr<rapidjson::Document>> mParsedFiles;
    // By skeleton file: the first data read from its tree, whose animations
    // the later ones take. Dropped with the entries.
    std::map<std::string, engine::RefPtr<engine::SkeletonData>> mAnimationDonors;
    int mSkeletonFileReads = 0;
};

}  // namespace CACHENS
