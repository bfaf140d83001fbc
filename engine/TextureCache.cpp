/*
 * Turns picture names into shared textures. A name is resolved to a full path through a memo, and
 * that path (or the name itself when no file is found) becomes the key into mTextures. On a miss
 * the pixels come from the picture file, or without one from a cooked texture, or else from a
 * generated placeholder. Each map entry owns the reference its texture was created with, so
 * dropping an entry goes with a release. Asynchronous requests wait in mAsync until a scheduler
 * timer passes their id to deliver, which then loads through addImage like a direct call.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

#include "engine/CookedTexture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PictureManifest.h"
#include "engine/Scheduler.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// 32-bit FNV-1a: each byte is xored in before the multiplication, which relies on unsigned
// wrap-around. Reading the bytes as unsigned char gives the same hash whether plain char is signed
// or not.
uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Hue is in degrees; saturation and value run from 0 to 1. c is the spread between the strongest
// and weakest channel, x the middle channel before m is added to all three. For hue 120,
// saturation 0.5 and value 0.8, c is 0.4, hp is 2 and x is 0, so g takes c; with m at 0.4 the
// result is (102, 204, 102).
Color4B hsv(float hue, float sat, float val) {
    float c = val * sat;
    float hp = std::fmod(hue / 60.f, 6.f);
    float x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    float m = val - c;
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return Color4B(to8(r + m), to8(g + m), to8(b + m), 255);
}

// Names a request's timer. Scheduling, the isScheduled check and unscheduling must all build the
// key here to mean the same timer.
std::string asyncKey(uint64_t id) { return "TextureCache.async." + std::to_string(id); }

}  // namespace

Image makePlaceholderImage(const std::string& name, int width, int height, Color4B* fillOut) {
    uint32_t h = fnv1a(name);
    // Saturation and value use shifted copies of the hash so that they vary apart from the hue.
    // Saturation stays within 0.45 to 0.747 and value within 0.75 to 0.948, so no name gives a
    // grey or very dark box.
    Color4B fill = hsv(static_cast<float>(h % 360u), 0.45f + 0.3f * static_cast<float>((h >> 9) % 100u) / 100.f,
                       0.75f + 0.2f * static_cast<float>((h >> 17) % 100u) / 100.f);
    Color4B dark(static_cast<uint8_t>(fill.r / 2), static_cast<uint8_t>(fill.g / 2), static_cast<uint8_t>(fill.b / 2),
                 255);
    if (fillOut) *fillOut = fill;
    Image img(width, height, fill);
    if (img.empty()) return img;
    const int w = img.width(), hh = img.height();
    for (int y = 0; y < hh; ++y) {
        if (y < 2 || y >= hh - 2) {
            for (int x = 0; x < w; ++x) img.setPixel(x, y, dark);
            continue;
        }
        for (int x : {0, 1, w - 2, w - 1}) img.setPixel(x, y, dark);
    }
    // Diagonal from the top-left to the bottom-right corner, 2 pixels thick.
    const int steps = std::max(w, hh);
    // Stepping along the longer side leaves no gaps, and the second pixel is added across the
    // shorter side. At 100 x 50, step 10 paints (10, 5) and (10, 6). The products are 64-bit so
    // that large sides do not overflow.
    for (int i = 0; i < steps; ++i) {
        int x = static_cast<int>(static_cast<int64_t>(i) * w / steps);
        int y = static_cast<int>(static_cast<int64_t>(i) * hh / steps);
        img.setPixel(x, y, dark);
        if (w >= hh) img.setPixel(x, y + 1, dark);
        else img.setPixel(x + 1, y, dark);
    }
    return img;
}

TextureCache* TextureCache::getInstance() {
    // Never deleted, so cached textures are not released by static destruction at exit.
    static TextureCache* c = new TextureCache();
    return c;
}

// The return value tells a remembered miss (true with an empty path) from a name not looked up yet
// (false). A new search generation discards the whole memo, because any name in it may now resolve
// elsewhere.
bool TextureCache::recalled(const std::string& name, std::string* full) const {
    const uint64_t generation = FileUtils::getInstance()->searchGeneration();
    if (generation != mResolvedGeneration) {
        mResolved.clear();
        mResolvedGeneration = generation;
        return false;
    }
    auto it = mResolved.find(name);
    if (it == mResolved.end()) return false;
    *full = it->second;
    return true;
}

void TextureCache::remember(const std::string& name, const std::string& full) const {
    if (FileUtils::isAbsolutePath(name)) return;
    // Checked here too, so that a path is not stored among entries of an older generation.
    const uint64_t generation = FileUtils::getInstance()->searchGeneration();
    if (generation != mResolvedGeneration) {
        mResolved.clear();
        mResolvedGeneration = generation;
    }
    mResolved[name] = full;
}

std::string TextureCache::resolve(const std::string& name) const {
    std::string full;
    if (recalled(name, &full)) return full;
    full = FileUtils::getInstance()->fullPathForFilename(name);
    remember(name, full);
    return full;
}

std::string TextureCache::cookedFor(const std::string& name) const {
    const uint64_t generation = CookedTexture::generation();
    // Both cooked memos go together, as the headers are keyed by the paths held in mCooked.
    if (generation != mCookedGeneration) {
        mCooked.clear();
        mCookedHeaders.clear();
        mCookedGeneration = generation;
    }
    if (auto it = mCooked.find(name); it != mCooked.end()) return it->second;
    std::string full = CookedTexture::findFor(name);
    // An empty result is stored as well, so a picture without a cooked texture is not searched for
    // on each request.
    mCooked[name] = full;
    return full;
}

// Must build keys the way addImage does, or lookups and removals by name would miss pictures
// stored under their full path.
std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = resolve(name);
    return full.empty() ? name : full;
}

Texture2D* TextureCache::makePlaceholder(const std::string& name) {
    int w = kDefaultPlaceholderSide, h = kDefaultPlaceholderSide;
    if (auto declared = PictureManifest::getInstance()->sizeFor(name)) {
        w = std::max(1, static_cast<int>(std::lround(declared->width)));
        h = std::max(1, static_cast<int>(std::lround(declared->height)));
    }
    Color4B fill;
    auto* tex = new Texture2D();
    tex->initWithImage(makePlaceholderImage(name, w, h, &fill));
    tex->markPlaceholder(fill);
    return tex;
}

Texture2D* TextureCache::fromCooked(const std::string& path, const std::string& cooked) {
    CookedTexture::Header header;
    std::string error;
    if (auto it = mCookedHeaders.find(cooked); it != mCookedHeaders.end()) {
        header = it->second;
    } else if (CookedTexture::loadHeader(cooked, &header, &error)) {
        mCookedHeaders.emplace(cooked, header);
    } else {
        // A failed header is not memoised, so the file is tried again if this placeholder is
        // dropped and the picture asked for anew; mLoggedMissing keeps the message from repeating.
        Texture2D* tex = makePlaceholder(path);
        if (mLoggedMissing.insert(path).second)
            log("TextureCache: cannot read the cooked texture \"%s\" (%s); using a %d x %d placeholder",
                cooked.c_str(), error.c_str(), tex->getPixelsWide(), tex->getPixelsHigh());
        return tex;
    }
    auto* tex = new Texture2D();
    tex->initWithCookedFile(cooked, header.width, header.height);
    // A process that draws reads the pixels now.
    if (mDrawing) tex->getImage();
    auto declared = PictureManifest::getInstance()->sizeFor(path);
    // A mismatch is only reported; the texture keeps the size in the file's header.
    if (declared && (declared->width != static_cast<float>(header.width) ||
                     declared->height != static_cast<float>(header.height)))
        log("TextureCache: the cooked \"%s\" is %d x %d but declared %g x %g", path.c_str(), header.width,
            header.height, declared->width, declared->height);
    return tex;
}

// The returned pointer is borrowed: the reference belongs to the cache, so a caller that keeps the
// texture needs one of its own.
Texture2D* TextureCache::addImage(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    // An absolute path is its own key whether the file is there or not.
    if (FileUtils::isAbsolutePath(path))
        if (auto it = mTextures.find(path); it != mTextures.end()) return it->second;
    const std::string full = resolve(path);
    const std::string key = full.empty() ? path : full;
    // Different names that resolve to one file meet here and share its texture, which keeps the
    // path of the first request.
    if (auto it = mTextures.find(key); it != mTextures.end()) return it->second;

    Texture2D* tex = nullptr;
    if (!full.empty()) {
        Image img;
        auto bytes = fu->getDataFromFile(full);
        if (bytes && img.initWithData(bytes->data(), bytes->size())) {
            tex = new Texture2D();
            tex->initWithPicture(img);
            auto declared = PictureManifest::getInstance()->sizeFor(path);
            if (declared && (declared->width != static_cast<float>(img.width()) ||
                             declared->height != static_cast<float>(img.height())))
                log("TextureCache: \"%s\" is %d x %d but declared %g x %g", path.c_str(), img.width(), img.height(),
                    declared->width, declared->height);
        } else {
            tex = makePlaceholder(path);
            if (mLoggedMissing.insert(path).second)
                log("TextureCache: cannot decode \"%s\"; using a %d x %d placeholder", full.c_str(),
                    tex->getPixelsWide(), tex->getPixelsHigh());
        }
    } else if (const std::string cooked = cookedFor(path); !cooked.empty()) {
        // No picture file: its cooked texture, read when first drawn.
        tex = fromCooked(path, cooked);
    } else {
        tex = makePlaceholder(path);
        if (mLoggedMissing.insert(path).second)
            log("TextureCache: picture \"%s\" not found; using a %d x %d placeholder", path.c_str(),
                tex->getPixelsWide(), tex->getPixelsHigh());
    }
    // The name asked for, so a reload can look for the file again.
    tex->setPath(path);
    // Cooked textures and pictures not found land under the name asked for, since full is empty
    // for them. A file that failed to decode has its placeholder under the full path, so later
    // requests do not decode it again.
    mTextures[key] = tex;
    return tex;
}

// No path is set on the texture, so reloadAllTextures passes over it.
Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture2D* tex = nullptr;
    if (image.empty()) {
        log("TextureCache: empty image given for key \"%s\"; using a placeholder", key.c_str());
        tex = makePlaceholder(key);
    } else {
        tex = new Texture2D();
        tex->initWithImage(image);
    }
    auto it = mTextures.find(key);
    if (it != mTextures.end()) {
        // The new texture is complete before the old one is released, so the given image may
        // belong to the texture being replaced. Sprites holding the old texture go on showing it.
        it->second->release();
        it->second = tex;
    } else {
        mTextures[key] = tex;
    }
    return tex;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key as given covers full paths, image keys and names without a file; resolving it covers
    // a relative name whose picture was stored under its full path.
    if (auto it = mTextures.find(key); it != mTextures.end()) return it->second;
    if (auto it = mTextures.find(keyFor(key)); it != mTextures.end()) return it->second;
    return nullptr;
}

// These entries live outside mTextures, so reloadAllTextures, keys and textureCount do not see
// them.
Texture2D* TextureCache::getPlaceholder(const std::string& name) {
    if (auto it = mPlaceholders.find(name); it != mPlaceholders.end()) return it->second;
    Texture2D* tex = makePlaceholder(name);
    mPlaceholders[name] = tex;
    return tex;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // Both maps are scanned in full, since a texture does not tell which keys it is held under.
    // After the release the pointer is only compared, not followed.
    for (auto* map : {&mTextures, &mPlaceholders}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second == texture) {
                it->second->release();
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Only mTextures is searched; placeholders made by getPlaceholder stay.
void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = mTextures.find(key);
    if (it == mTextures.end()) it = mTextures.find(keyFor(key));
    if (it == mTextures.end()) return;
    it->second->release();
    mTextures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto* map : {&mTextures, &mPlaceholders}) {
        for (auto it = map->begin(); it != map->end();) {
            // A count of 1 is the cache's own reference. Textures held elsewhere stay and can go
            // in a later call.
            if (it->second->getReferenceCount() == 1) {
                it->second->release();
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto* map : {&mTextures, &mPlaceholders}) {
        for (auto& [key, tex] : *map) tex->release();
        map->clear();
    }
}

// Textures are updated in place, so their holders see the new pixels without being told. The
// lookups here go round the memos, which are left empty for later requests to fill.
void TextureCache::reloadAllTextures() {
    FileUtils* fu = FileUtils::getInstance();
    // Files may have come or gone (or changed) since they were looked for.
    mResolved.clear();
    mCooked.clear();
    mCookedHeaders.clear();
    std::vector<std::pair<std::string, std::string>> rekey;  // old key, new key
    for (auto& [key, tex] : mTextures) {
        const std::string& name = tex->getPath();
        if (name.empty()) continue;  // made from an image: nothing to read
        const std::string full = fu->fullPathForFilename(name);
        if (full.empty()) {
            // A cooked texture is read again (when next drawn), and one that
            // has appeared replaces its placeholder; a picture whose file and
            // cooked texture have both gone keeps its pixels.
            const std::string cooked = CookedTexture::findFor(name);
            CookedTexture::Header header;
            if (!cooked.empty() && CookedTexture::loadHeader(cooked, &header)) {
                // Only the header has been read at this point. A later getImage fetches the pixels
                // and marks the texture as a placeholder again if that fails, so the flag can be
                // cleared now.
                tex->initWithCookedFile(cooked, header.width, header.height);
                tex->clearPlaceholder();
            } else if (!tex->isPlaceholder()) {
                log("TextureCache: \"%s\" has gone; keeping its pixels", name.c_str());
            }
            continue;
        }
        Image img;
        auto bytes = fu->getDataFromFile(full);
        if (!bytes || !img.initWithData(bytes->data(), bytes->size())) {
            log("TextureCache: cannot reload \"%s\"; keeping its pixels", full.c_str());
            continue;
        }
        tex->setPicture(std::move(img));
        tex->clearPlaceholder();
        // A placeholder kept under its name moves to the full path once the file exists. The move
        // waits until the loop ends, because inserting into an unordered_map can invalidate the
        // iterators in use.
        if (full != key) rekey.emplace_back(key, full);
    }
    for (const auto& [oldKey, newKey] : rekey) {
        // When the new key is already taken the entry stays under its old one, so neither texture
        // is lost with its reference unreleased.
        if (mTextures.count(newKey)) continue;
        Texture2D* tex = mTextures[oldKey];
        mTextures.erase(oldKey);
        mTextures[newKey] = tex;
    }
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> out;
    out.reserve(mTextures.size());
    for (const auto& [key, tex] : mTextures) out.push_back(key);
    // Sorted because an unordered_map gives no dependable order.
    std::sort(out.begin(), out.end());
    return out;
}

void TextureCache::scheduleRequest(uint64_t id) {
    // The timer carries the id rather than a pointer into mAsync, whose elements move as requests
    // come and go.
    Director::getInstance()->getScheduler()->schedule([this, id](float) { deliver(id); }, nullptr, 0.f, 0, 0.f,
                                                      false, asyncKey(id));
}

// A picture that is already cached is also answered through the timer, not within this call.
void TextureCache::addImageAsync(const std::string& path, const AsyncCallback& callback) {
    Scheduler* sched = Director::getInstance()->getScheduler();
    // A director reset drops every timer: put back those of requests still
    // waiting.
    for (const AsyncRequest& r : mAsync)
        if (!sched->isScheduled(asyncKey(r.id), nullptr)) scheduleRequest(r.id);
    uint64_t id = mNextAsyncId++;
    mAsync.push_back(AsyncRequest{id, path, callback});
    scheduleRequest(id);
}

void TextureCache::deliver(uint64_t id) {
    auto it = std::find_if(mAsync.begin(), mAsync.end(), [id](const AsyncRequest& r) { return r.id == id; });
    if (it == mAsync.end()) return;
    // The request leaves the list before the loading and the callback, since the callback may ask
    // for another picture or call reset and so change mAsync.
    AsyncRequest request = std::move(*it);
    mAsync.erase(it);
    Texture2D* tex = addImage(request.path);
    if (request.callback) request.callback(tex);
}

// The requests stay queued without their callback, so the pictures are still loaded into the
// cache.
void TextureCache::unbindImageAsync(const std::string& path) {
    for (AsyncRequest& r : mAsync)
        if (r.path == path) r.callback = nullptr;
}

void TextureCache::unbindAllImageAsync() {
    for (AsyncRequest& r : mAsync) r.callback = nullptr;
}

void TextureCache::reset() {
    // Timers are removed while mAsync still lists their ids. mNextAsyncId is not reset, so new
    // requests do not reuse old ids.
    Scheduler* sched = Director::getInstance()->getScheduler();
    for (const AsyncRequest& r : mAsync) sched->unschedule(asyncKey(r.id), nullptr);
    mAsync.clear();
    removeAllTextures();
    mLoggedMissing.clear();
    mResolved.clear();
    mCooked.clear();
    mCookedHeaders.clear();
}

}  // namespace engine
