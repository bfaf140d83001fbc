/*
 * Flattens a two-level JSON file into a map of dotted names and answers lookups from it, with a
 * second map of run-time replacements laid over the first. The file is read lazily, by whichever
 * of value() or filePath() first needs it.
 */
#include "publisher/PublisherSettings.h"

#include <rapidjson/document.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr const char* kFile = "config/publisher.json";
constexpr const char* kFileUnderRoot = "res/config/publisher.json";

}  // namespace

PublisherSettings& PublisherSettings::get() {
    static PublisherSettings settings;
    return settings;
}

// Both maps are emptied along with the flag: load() only adds to mValues, so names the file no
// longer has would otherwise survive the next read.
void PublisherSettings::reset() {
    PublisherSettings& s = get();
    s.mLoaded = false;
    s.mPath.clear();
    s.mValues.clear();
    s.mOverrides.clear();
}

bool PublisherSettings::isSecret(const std::string& name) {
    return name == SIGNING_KEY || name == DATA_PLATFORM_SALT || name == REDEEM_SALT || name == REDEEM_QUERY_KEY ||
           name == "studio.redeemSalt";
}

void PublisherSettings::load() {
    // Set before the read, so a missing or malformed file is logged once and not tried again at
    // each lookup.
    mLoaded = true;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    mPath = files->fullPathForFilename(kFile);
    if (mPath.empty()) mPath = files->fullPathForFilename(kFileUnderRoot);
    std::optional<std::string> text = files->getStringFromFile(mPath);
    if (!text) {
        engine::log("PublisherSettings: %s not found; the publisher's services are not reached", kFile);
        return;
    }
    rapidjson::Document doc;
    doc.Parse(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("PublisherSettings: %s is not a JSON object; the publisher's services are not reached", kFile);
        return;
    }
    // Exactly two levels are taken: {"redeem": {"china": "x"}} gives "redeem.china". Top-level
    // values outside a section and members that are not strings are skipped, so a number reads as
    // empty text.
    for (const auto& section : doc.GetObject()) {
        if (!section.value.IsObject()) continue;
        for (const auto& m : section.value.GetObject())
            if (m.value.IsString())
                mValues[std::string(section.name.GetString()) + "." + m.name.GetString()] = m.value.GetString();
    }
}

std::string PublisherSettings::filePath() {
    if (!mLoaded) load();
    return mPath;
}

std::string PublisherSettings::value(const std::string& name) {
    auto o = mOverrides.find(name);
    // A replacement wins even when it is empty, and it needs no file read.
    if (o != mOverrides.end()) return o->second;
    if (!mLoaded) load();
    auto it = mValues.find(name);
    return it == mValues.end() ? std::string() : it->second;
}

void PublisherSettings::override(const std::string& name, const std::string& value) {
    engine::log("PublisherSettings: %s set for this run", name.c_str());
    mOverrides[name] = value;
}
