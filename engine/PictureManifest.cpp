/*
 * Keeps a map from picture path to pixel size, filled from JSON text and from declarations made in
 * code. The lookups sizeFor, names and size go through ensureLoaded first, while declare and
 * loadFromString work on the map without triggering that load. File text and replacement text both
 * end up in loadFromString, which judges each entry by itself, so a bad entry does not cost the
 * good ones.
 */
#include "engine/PictureManifest.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr double kMaxSide = 16384.0;
}

PictureManifest* PictureManifest::getInstance() {
    static PictureManifest* m = new PictureManifest();
    return m;
}

void PictureManifest::ensureLoaded() {
    if (mLoaded) return;
    // Set before the read, so a missing or malformed file is tried and logged once and not on each
    // lookup.
    mLoaded = true;
    auto text = FileUtils::getInstance()->getStringFromFile(kFileName);
    if (!text) {
        log("PictureManifest: %s not found; no picture sizes declared", kFileName);
        return;
    }
    loadFromString(*text);
}

bool PictureManifest::loadFromString(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError()) {
        log("PictureManifest: malformed JSON at offset %zu: %s", doc.GetErrorOffset(),
            rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        log("PictureManifest: the manifest must be a JSON object of path: [width, height]");
        return false;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const std::string path = it->name.GetString();
        const rapidjson::Value& v = it->value;
        // The array test must come first: Size() and indexing are only valid on an array of
        // sufficient length.
        bool ok = v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber();
        double w = ok ? v[0].GetDouble() : 0.0, h = ok ? v[1].GetDouble() : 0.0;
        if (!ok || !(w > 0.0 && w <= kMaxSide) || !(h > 0.0 && h <= kMaxSide)) {
            log("PictureManifest: entry \"%s\" is not [width, height] of positive sizes; skipped", path.c_str());
            continue;
        }
        // Declarations made in code win over the file.
        mSizes.emplace(path, Size(static_cast<float>(w), static_cast<float>(h)));
    }
    return true;
}

std::optional<Size> PictureManifest::sizeFor(const std::string& path) {
    ensureLoaded();
    auto it = mSizes.find(path);
    if (it == mSizes.end()) return std::nullopt;
    return it->second;
}

void PictureManifest::declare(const std::string& path, const Size& size) {
    // The ranges are tested in negated form so that a NaN, which fails every comparison, is
    // refused too.
    if (!(size.width > 0.f && size.width <= kMaxSide) || !(size.height > 0.f && size.height <= kMaxSide)) {
        log("PictureManifest: declared size %g x %g of \"%s\" is out of range; ignored", size.width, size.height,
            path.c_str());
        return;
    }
    // Assignment replaces where the loader's emplace keeps, so a declaration wins whether it comes
    // before or after the load.
    mSizes[path] = size;
}

bool PictureManifest::loadInsteadOfFile(const std::string& json) {
    mSizes.clear();
    // Stops ensureLoaded from merging the file in later, even when the text fails to parse and the
    // map stays empty.
    mLoaded = true;
    return loadFromString(json);
}

std::vector<std::string> PictureManifest::names() {
    ensureLoaded();
    std::vector<std::string> out;
    out.reserve(mSizes.size());
    for (const auto& [path, size] : mSizes) out.push_back(path);
    return out;
}

size_t PictureManifest::size() {
    ensureLoaded();
    return mSizes.size();
}

void PictureManifest::reset() {
    mLoaded = false;
    mSizes.clear();
}

}  // namespace engine
