// The texture cache: one texture per picture, shared by every sprite.
//
// addImage(path) looks the picture up through the FileUtils search paths and
// decodes it once; later calls return the same texture. A picture without a
// file of its name is drawn from its vector source when it has one
// (SvgPicture: art/<name>.svg at the declared size). A picture that is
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
// The cache holds one reference per texture. Removing a texture only drops
// that reference: a sprite that still shows the texture keeps it alive.
//
// addImageAsync(path, callback) loads in a later frame, on the main thread
// (a scheduler timer without a target, one per request, so a request made
// during a frame is answered in the next one at the earliest). The callback
// gets the texture (a placeholder when loading failed), never null.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    std::vector<std::string> keys() const;

    // Test support: drops every texture, placeholder, pending request and
    // logged-missing mark.
    void reset();

private:
    TextureCache() = default;
    struct AsyncRequest {
        uint64_t id;
        std::string path;
        AsyncCallback callback;
    };

    std::string keyFor(const std::string& name) const;
    Texture2D* makePlaceholder(const std::string& name);
    void scheduleRequest(uint64_t id);
    void deliver(uint64_t id);

    std::unordered_map<std::string, Texture2D*> mTextures;
    std::unordered_map<std::string, Texture2D*> mPlaceholders;
    std::unordered_set<std::string> mLoggedMissing;
    std::vector<AsyncRequest> mAsync;
    uint64_t mNextAsyncId = 1;
};

// The placeholder picture of a name: deterministic colours from a hash.
Image makePlaceholderImage(const std::string& name, int width, int height, Color4B* fillOut = nullptr);

}  // namespace engine
