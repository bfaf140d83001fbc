#include "engine/UserDefault.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
UserDefault* gInstance = nullptr;
const char* kFileName = "UserDefault.json";

bool parseLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end == s.c_str()) return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end == s.c_str() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The file's identity and last change: a file replaced or written by anyone
// else afterwards has another.
long long changeTime(const struct stat& st) {
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!gInstance) gInstance = new UserDefault();
    return gInstance;
}

void UserDefault::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

UserDefault::UserDefault() {
    mPath = FileUtils::getInstance()->getWritablePath() + kFileName;
    load();
}

void UserDefault::load() {
    auto text = FileUtils::getInstance()->getStringFromFile(mPath);
    if (!text) return;  // no store yet
    rapidjson::Document doc;
    doc.Parse(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("UserDefault: %s is corrupt; starting with an empty store (old file kept as %s.corrupt)", mPath.c_str(),
            mPath.c_str());
        FileUtils::writeFileAtomically(mPath + ".corrupt", *text);
        return;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        if (v.IsString()) {
            mValues[key] = std::string(v.GetString(), v.GetStringLength());
        } else {
            log("UserDefault: value of \"%s\" is not text; ignored", key.c_str());
        }
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    long long v = 0;
    if (!parseLong(it->second, v)) return it->second == "true" || it->second == "false" ? 0 : defaultValue;
    if (v > INT32_MAX || v < INT32_MIN) return defaultValue;
    return static_cast<int>(v);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    double v = 0;
    if (!parseDouble(it->second, v)) return defaultValue;
    return v;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = mValues.find(key);
    return it == mValues.end() ? defaultValue : it->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { mValues[key] = value ? "true" : "false"; }
void UserDefault::setIntegerForKey(const std::string& key, int value) { mValues[key] = std::to_string(value); }
void UserDefault::setFloatForKey(const std::string& key, float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    mValues[key] = buf;
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    mValues[key] = buf;
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { mValues[key] = value; }

bool UserDefault::hasKey(const std::string& key) const { return mValues.count(key) != 0; }
void UserDefault::deleteValueForKey(const std::string& key) { mValues.erase(key); }

void UserDefault::clear() { mValues.clear(); }

bool UserDefault::flush() {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (const auto& [k, v] : mValues) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    }
    w.EndObject();
    std::string text(buf.GetString(), buf.GetSize());
    struct stat before {};
    if (text == mWritten && ::stat(mPath.c_str(), &before) == 0 && before.st_size == mWrittenSize &&
        static_cast<long long>(before.st_ino) == mWrittenInode && changeTime(before) == mWrittenChange)
        return true;
    // The folder is not synced after the rename: the game flushes after
    // almost every change, and the file's own sync before the rename is
    // what keeps it whole.
    if (!FileUtils::writeFileAtomically(mPath, text, false)) {
        log("UserDefault: flush to %s failed", mPath.c_str());
        mWrittenSize = mWrittenChange = -1;
        return false;
    }
    struct stat after {};
    if (::stat(mPath.c_str(), &after) == 0) {
        mWritten = std::move(text);
        mWrittenSize = after.st_size;
        mWrittenInode = static_cast<long long>(after.st_ino);
        mWrittenChange = changeTime(after);
    } else {
        mWrittenSize = mWrittenChange = -1;
    }
    return true;
}

}  // namespace engine
