/*
 * Loads named rectangles of a sheet picture from JSON and keeps them in a process-wide cache. A
 * description is parsed and checked in full, then its picture is located, the frames of an earlier
 * load are dropped and the new ones added. Two maps work together: mFrames owns one reference per
 * name, while mLoadedFiles remembers which names a description brought in, so that it can be
 * reloaded or removed as a unit. Frames in turn hold a reference to their texture.
 */
#include "engine/SpriteFrame.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

// --- SpriteFrame --------------------------------------------------------------

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* f = make<SpriteFrame>();
    f->setTexture(texture);
    f->mRect = rect;
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& picture, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(picture), rect);
}

SpriteFrame::~SpriteFrame() {
    if (mTexture) mTexture->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Retain before release, so setting the texture already held cannot destroy it in between.
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(mTexture, mRect); }

// --- SpriteFrameCache ---------------------------------------------------------

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on the first call and never deleted, so the cache outlives other static objects that
    // may use it during shutdown.
    static SpriteFrameCache* c = new SpriteFrameCache();
    return c;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& descriptionPath) {
    auto text = FileUtils::getInstance()->getStringFromFile(descriptionPath);
    if (!text) {
        log("SpriteFrameCache: sheet description \"%s\" not found; no frames added", descriptionPath.c_str());
        return false;
    }
    return addSpriteFramesWithJson(*text, descriptionPath);
}

namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/boom.json" gives "ui/",
// and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name, not an extension: "v1.2/boom" becomes
    // "v1.2/boom.png", while "ui/boom.json" becomes "ui/boom.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

// The value must be a JSON object, since FindMember requires one; the caller tests IsObject first.
// A missing or non-numeric member returns false and leaves the output untouched.
bool readNumber(const rapidjson::Value& obj, const char* name, double* out) {
    auto it = obj.FindMember(name);
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return false;
    *out = it->value.GetDouble();
    return std::isfinite(*out);
}

}  // namespace

// Every failure returns before the cache is touched, so a bad reload leaves the earlier frames in
// place. An empty "frames" object is valid: it returns true and counts as loaded.
bool SpriteFrameCache::addSpriteFramesWithJson(const std::string& json, const std::string& descriptionPath) {
    const char* path = descriptionPath.c_str();
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError()) {
        log("SpriteFrameCache: \"%s\" is not valid JSON (offset %zu: %s); no frames added", path,
            doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        log("SpriteFrameCache: \"%s\" is not a JSON object; no frames added", path);
        return false;
    }
    // Stays empty only when "texture" is absent, which later selects the ".png" fallback; an empty
    // name in the file is refused below.
    std::string picture;
    if (auto it = doc.FindMember("texture"); it != doc.MemberEnd()) {
        if (!it->value.IsString() || it->value.GetStringLength() == 0) {
            log("SpriteFrameCache: \"%s\": \"texture\" must be a picture name; no frames added", path);
            return false;
        }
        picture = it->value.GetString();
    }
    auto framesIt = doc.FindMember("frames");
    if (framesIt == doc.MemberEnd() || !framesIt->value.IsObject()) {
        log("SpriteFrameCache: \"%s\" has no \"frames\" object; no frames added", path);
        return false;
    }

    struct Parsed {
        std::string name;
        Rect rect;
    };
    // Entries are collected here first, so an invalid one late in the list cannot leave half a
    // sheet in the cache.
    std::vector<Parsed> parsed;
    for (auto it = framesIt->value.MemberBegin(); it != framesIt->value.MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        double x = 0, y = 0, w = 0, h = 0;
        // The && chain stops at the first failure, so readNumber never sees a non-object. An x of
        // 0 passes, but a w of 0 or a w given as the string "64" rejects the description.
        bool ok = it->value.IsObject() && readNumber(it->value, "x", &x) && readNumber(it->value, "y", &y) &&
                  readNumber(it->value, "w", &w) && readNumber(it->value, "h", &h) && x >= 0 && y >= 0 && w > 0 &&
                  h > 0;
        if (!ok) {
            log("SpriteFrameCache: \"%s\": frame \"%s\" needs numbers x, y >= 0 and w, h > 0; no frames added", path,
                name.c_str());
            return false;
        }
        parsed.push_back(Parsed{name, Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                           static_cast<float>(h))});
    }

    // The sheet picture: beside the description first, then as a name.
    FileUtils* fu = FileUtils::getInstance();
    std::string sheet;
    if (picture.empty()) {
        sheet = withPngExtension(descriptionPath);
    } else if (FileUtils::isAbsolutePath(picture)) {
        sheet = picture;
    } else {
        std::string beside = folderOf(descriptionPath) + picture;
        // The condition groups as (beside exists || picture does not exist). The plain name is
        // used only when it alone is found; if neither is, the path beside the description goes to
        // the texture cache.
        sheet = fu->isFileExist(beside) || !fu->isFileExist(picture) ? beside : picture;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(sheet);

    // Dropping the earlier load first removes frames whose names no longer appear in the new
    // description.
    removeSpriteFramesFromFile(descriptionPath);
    // operator[] creates the entry even when there are no frames, and that entry is what
    // isSpriteFramesWithFileLoaded checks.
    std::vector<std::string>& names = mLoadedFiles[descriptionPath];
    for (const Parsed& p : parsed) {
        // A placeholder's size says nothing about the real sheet, so the bounds test is skipped
        // for it. On a 128 pixel wide sheet, x 96 with w 64 ends at 160 and is logged, but the
        // frame is still added.
        if (!texture->isPlaceholder() &&
            (p.rect.getMaxX() > texture->getPixelsWide() || p.rect.getMaxY() > texture->getPixelsHigh()))
            log("SpriteFrameCache: \"%s\": frame \"%s\" reaches outside the %d x %d sheet", path, p.name.c_str(),
                texture->getPixelsWide(), texture->getPixelsHigh());
        addSpriteFrame(SpriteFrame::createWithTexture(texture, p.rect), p.name);
        names.push_back(p.name);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& descriptionPath) const {
    return mLoadedFiles.count(descriptionPath) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot destroy it.
    frame->retain();
    auto it = mFrames.find(name);
    if (it != mFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        mFrames[name] = frame;
    }
}

// The caller gets no reference of its own and must retain the frame to keep it beyond its removal
// from the cache.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = mFrames.find(name);
    if (it == mFrames.end()) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = mFrames.find(name);
    if (it == mFrames.end()) return;
    it->second->release();
    mFrames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& descriptionPath) {
    auto it = mLoadedFiles.find(descriptionPath);
    if (it == mLoadedFiles.end()) return;
    // Names already gone from the cache are skipped by the call. The entry is erased last because
    // the loop reads its list.
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    mLoadedFiles.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = mFrames.begin(); it != mFrames.end();) {
        // A count of 1 is the cache's own reference. A frame stored under two names has at least 2
        // and stays. mLoadedFiles is not changed, so the description still counts as loaded.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next valid iterator, which is why the loop header has no
            // increment.
            it = mFrames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Releases the cache's references before the pointers are cleared; frames retained elsewhere
    // live on.
    for (auto& [name, frame] : mFrames) frame->release();
    mFrames.clear();
    mLoadedFiles.clear();
}

}  // namespace engine
