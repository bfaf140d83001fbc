// The texture cache: one texture per picture, shared by every sprite.
//
// addImage(path) looks the picture up through the FileUtils search paths and
// decodes it once; later calls return the same texture. A picture without a
// file of its name comes from its cooked texture when it has one
// (CookedTexture: <cooked folder>/<name>.tex, made at build time from its
// vector source at the declared size). A picture that is
// missing or cannot be decoded never crashes and never gives null: it gives a
// placeholder texture of the size declared for the path (PictureManifest) or
// 64 x 64, logged once per path. A placeholder shows a box in a colour derived
// from the path, with a darker 2-pixel border and a diagonal, so that pictures
// can be told apart in a screenshot.
//
// Keys: a picture loaded from a file is kept under its full path; a missing
// one under the name it was asked for; addImage(image, key) under the key.
// Lookups and removals accept either the name or the full path.
//
// A cooked texture's size comes from its header; its pixels are read when
// the picture is loaded once this process has drawn anything (a process
// that draws pays for a picture where it loads it, as for a picture file,
// not in the frame that first shows it), and before that when the picture
// is first drawn, so that a run that draws nothing (a headless match)
// reads no pixels at all.
//
// Lookups ask the cache before the file system: where a name asked for
// (relative to the search paths) was found, and that it was found nowhere,
// is remembered until the search paths change or textures are reloaded, so
// a picture asked for again costs no file-system call, missing or not.
// Absolute paths missing are looked for again each time (a file in the
// writable folder may have been written since).
//
// The cache holds one reference per texture. Removing a texture only drops
// that reference: a sprite that still shows the texture keeps it alive.
//
// addImageAsync(path, callback) loads in a later frame, on the main thread
// (a scheduler timer without a target, one per request, so a request made
// during a frame is answered in the next one at the earliest). The callback
// gets the texture (a placeholder when loading failed), never null.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/CookedTexture.h"
#include "engine/Types.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;
    static constexpr int kDefaultPlaceholderSide = 64;

    static TextureCache* getInstance();

    Texture2D* addImage(const std::string& path);
    // Adds (or replaces) the texture under `key`; an empty image gives a
    // placeholder for the key.
    Texture2D* addImage(const Image& image, const std::string& key);
    void addImageAsync(const std::string& path, const AsyncCallback& callback);
    // Drops the callbacks of pending requests (for owners that go away).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    size_t pendingAsyncCount() const { return mAsync.size(); }

    // Null when nothing is cached under the key.
    Texture2D* getTextureForKey(const std::string& key) const;
    // A placeholder for a picture known by name only (a missing sheet frame,
    // say); kept apart from the cached pictures, made once per name.
    Texture2D* getPlaceholder(const std::string& name);

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Reads every file-backed texture again (same texture objects, new
    // pixels); a picture that has appeared replaces its placeholder.
    void reloadAllTextures();

    size_t textureCount() const { return mTextures.size(); }

    // The renderer's note that the process draws (see above); kept across
    // reset. setDrawing is for tests.
    void noteDrawing() { mDrawing = true; }
    void setDrawing(bool drawing) { mDrawing = drawing; }
    bool isDrawing() const { return mDrawing; }
    std::vector<std::string> keys() const;

    // Test support: drops every texture, placeholder, pending request,
    // logged-missing mark and remembered lookup.
    void reset();

private:
    TextureCache() = default;
    struct AsyncRequest {
        uint64_t id;
        std::string path;
        AsyncCallback callback;
    };

    // The full path of a name ("" when found nowhere) and its cache key (the
    // full path, else the name); both answer from the memo when they can.
    std::string resolve(const std::string& name) const;
    std::string keyFor(const std::string& name) const;
    // The full path of a picture's cooked texture ("" when it has none),
    // remembered until the cooked folder changes or textures are reloaded.
    std::string cookedFor(const std::string& name) const;
    // The texture of a cooked texture file (a placeholder when its header is
    // unreadable).
    Texture2D* fromCooked(const std::string& path, const std::string& cooked);
    // True (and `full` set, "" when missing) when the memo knows the name.
    bool recalled(const std::string& name, std::string* full) const;
    void remember(const std::string& name, const std::string& full) const;
    Texture2D* makePlaceholder(const std::string& name);
    void scheduleRequest(uint64_t id);
    void deliver(uint64_t id);

    std::unordered_map<std::string, Texture2D*> mTextures;
    std::unordered_map<std::string, Texture2D*> mPlaceholders;
    std::unordered_set<std::string> mLoggedMissing;
    // Names relative to the search paths: the full path found for each ("" for
    // a picture found nowhere), valid for one search generation of FileUtils.
    mutable std::unordered_map<std::string, std::string> mResolved;
    mutable uint64_t mResolvedGeneration = 0;
    mutable std::unordered_map<std::string, std::string> mCooked;
    mutable uint64_t mCookedGeneration = 0;
    // The headers of cooked texture files read, by full path, kept as long
    // as mCooked: a picture dropped from the cache and asked for again (a
    // board built anew) is not read again.
    mutable std::unordered_map<std::string, CookedTexture::Header> mCookedHeaders;
    std::vector<AsyncRequest> mAsync;
    uint64_t mNextAsyncId = 1;
    bool mDrawing = false;
};

// The placeholder picture of a name: deterministic colours from a hash.
Image makePlaceholderImage(const std::string& name, int width, int height, Color4B* fillOut = nullptr);

}  // namespace engine
