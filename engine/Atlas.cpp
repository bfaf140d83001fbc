/*
 * Turns atlas JSON into named rectangles and hands out the textures to draw them with. Parsing
 * works on local values and creates the Atlas only once everything has passed, so a failure yields
 * null and a reason, not a half-filled object. Textures are left alone until getTexture() or
 * getRegionPlaceholder() first asks for them; from then on the atlas holds a reference to each
 * until it is destroyed.
 */
#include "engine/Atlas.h"

#include <cmath>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/FileUtils.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr double kMaxCoordinate = 16384.0;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "characters/a.atlas" gives
    // "characters/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string defaultTexturePath(const std::string& atlasFile) {
    const size_t slash = atlasFile.find_last_of('/');
    const size_t dot = atlasFile.find_last_of('.');
    // A dot before the last slash belongs to a folder, not an extension: "v1.2/hero" becomes
    // "v1.2/hero.png", while "v1.2/hero.atlas" has its extension replaced.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return atlasFile + ".png";
    return atlasFile.substr(0, dot) + ".png";
}

// Answers false and tolerates a null error pointer, so callers can report a reason without
// checking whether one was wanted.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Writes to out only after all four numbers have passed, so a rejected value leaves the rectangle
// untouched. The upper limit is tested on each number separately; x and y may be 0, but a width or
// height of 0 is refused.
bool readRect(const rapidjson::Value& v, Rect* out) {
    if (!v.IsArray() || v.Size() != 4) return false;
    double n[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!v[i].IsNumber()) return false;
        n[i] = v[i].GetDouble();
        if (!std::isfinite(n[i]) || n[i] > kMaxCoordinate) return false;
    }
    if (n[0] < 0.0 || n[1] < 0.0 || !(n[2] > 0.0) || !(n[3] > 0.0)) return false;
    *out = Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                static_cast<float>(n[3]));
    return true;
}

}  // namespace

Atlas::~Atlas() {
    if (mTexture) mTexture->release();
    for (auto& [name, tex] : mPlaceholders) tex->release();
}

// Uses the default picture path, since there is no text that could name another; findRegion() then
// answers null for every name.
Atlas* Atlas::createEmpty(const std::string& atlasFile) {
    auto* atlas = make<Atlas>();
    atlas->mFile = atlasFile;
    atlas->mTexturePath = defaultTexturePath(atlasFile);
    return atlas;
}

Atlas* Atlas::createFromFile(const std::string& atlasFile, std::string* error) {
    auto text = FileUtils::getInstance()->getStringFromFile(atlasFile);
    if (!text) {
        fail(error, "atlas file \"" + atlasFile + "\" not found");
        return nullptr;
    }
    return createFromString(*text, atlasFile, error);
}

Atlas* Atlas::createFromString(const std::string& text, const std::string& atlasFile, std::string* error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    const std::string where = "atlas \"" + atlasFile + "\": ";
    if (doc.HasParseError()) {
        fail(error, where + "malformed JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(doc.GetParseError()));
        return nullptr;
    }
    if (!doc.IsObject()) {
        fail(error, where + "not a JSON object");
        return nullptr;
    }
    std::string texture = defaultTexturePath(atlasFile);
    if (doc.HasMember("texture")) {
        const auto& t = doc["texture"];
        if (!t.IsString() || t.GetStringLength() == 0) {
            fail(error, where + "\"texture\" must be a non-empty text");
            return nullptr;
        }
        // The name is appended to the atlas folder as it stands, so it must be relative.
        texture = folderOf(atlasFile) + t.GetString();
    }
    std::map<std::string, AtlasRegion> regions;
    if (doc.HasMember("regions")) {
        const auto& r = doc["regions"];
        if (!r.IsObject()) {
            fail(error, where + "\"regions\" must be an object of name: [x, y, width, height]");
            return nullptr;
        }
        for (auto it = r.MemberBegin(); it != r.MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            Rect rect;
            if (name.empty() || !readRect(it->value, &rect)) {
                fail(error, where + "region \"" + name + "\" is not [x, y, width, height] inside the texture limits");
                return nullptr;
            }
            // Assignment rather than insert, so a repeated name takes the later rectangle.
            regions[name] = AtlasRegion{name, rect};
        }
    }
    auto* atlas = make<Atlas>();
    atlas->mFile = atlasFile;
    atlas->mTexturePath = texture;
    atlas->mRegions = std::move(regions);
    return atlas;
}

// The pointer refers into the atlas's own map and stays valid only as long as the atlas lives.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = mRegions.find(name);
    return it == mRegions.end() ? nullptr : &it->second;
}

Texture2D* Atlas::getTexture() {
    if (!mTexture) {
        mTexture = TextureCache::getInstance()->addImage(mTexturePath);
        // This reference keeps the stored pointer valid whatever the cache later does with its
        // own; the destructor gives it back.
        mTexture->retain();
    }
    return mTexture;
}

Texture2D* Atlas::getRegionPlaceholder(const std::string& regionName) {
    auto it = mPlaceholders.find(regionName);
    if (it != mPlaceholders.end()) return it->second;
    // The key joins picture and region, as in "characters/hero.png#head", so equal region names in
    // atlases with different pictures get separate placeholders.
    Texture2D* tex = TextureCache::getInstance()->getPlaceholder(mTexturePath + "#" + regionName);
    tex->retain();
    mPlaceholders[regionName] = tex;
    return tex;
}

}  // namespace engine
