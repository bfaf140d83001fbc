#include "engine/UserDefault.h"

#include <rapidjson/document.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
UserDefault* gInstance = nullptr;
const char* kFileName = "UserDefault.json";
// Process-wide, so it never repeats across instances.
std::uint64_t gChangeCount = 0;
// The batches alive, and whether a flush was asked for inside them.
int gBatchDepth = 0;
bool gBatchFlushWanted = false;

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

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_ino == b.st_ino && changeTime(a) == changeTime(b);
}

// A JSON string as the store has always written it: quote, backslash and
// control characters escaped (\b \t \n \f \r, else \u00XX), every other
// byte as it is. Writes at most 2 + 6 * size bytes at `out`; returns the end.
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int c = 0; c < 0x20; ++c) escaped[static_cast<size_t>(c)] = true;
    escaped['"'] = escaped['\\'] = true;
    return escaped;
}();

char* putQuoted(char* out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    *out++ = '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!kEscaped[c]) {
            *out++ = ch;
            continue;
        }
        *out++ = '\\';
        switch (c) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '\b': *out++ = 'b'; break;
            case '\t': *out++ = 't'; break;
            case '\n': *out++ = 'n'; break;
            case '\f': *out++ = 'f'; break;
            case '\r': *out++ = 'r'; break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 15];
        }
    }
    *out++ = '"';
    return out;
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
    // Read as a change: a reader's value from an earlier store is stale.
    ++gChangeCount;
    struct stat before {};
    const bool statted = ::stat(mPath.c_str(), &before) == 0;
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
    // A file exactly as a flush of these values would write it counts as
    // written: the first flush after a start need not write it again.
    struct stat after {};
    if (statted && ::stat(mPath.c_str(), &after) == 0 && sameFile(before, after)) {
        std::string again = serialise();
        if (again == *text) {
            mWritten = std::move(again);
            mWrittenSize = after.st_size;
            mWrittenInode = static_cast<long long>(after.st_ino);
            mWrittenChange = changeTime(after);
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

void UserDefault::setValue(const std::string& key, std::string_view value) {
    auto it = mValues.find(key);
    if (it == mValues.end()) {
        mValues.emplace(key, value);
    } else if (it->second == value) {
        return;
    } else {
        it->second.assign(value);
    }
    changed();
}

void UserDefault::changed() {
    mDirty = true;
    ++gChangeCount;
}

std::uint64_t UserDefault::changeCount() const { return gChangeCount; }

void UserDefault::setBoolForKey(const std::string& key, bool value) { setValue(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", value);
    setValue(key, std::string_view(buf, static_cast<size_t>(n)));
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    setValue(key, buf);
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    setValue(key, buf);
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { setValue(key, value); }

bool UserDefault::hasKey(const std::string& key) const { return mValues.count(key) != 0; }
void UserDefault::deleteValueForKey(const std::string& key) {
    if (mValues.erase(key) != 0) changed();
}

void UserDefault::clear() {
    if (mValues.empty()) return;
    mValues.clear();
    changed();
}

std::string UserDefault::serialise() const {
    // Made in one pass into room for the longest text the values could give
    // (left uninitialised), then copied out at its length.
    size_t room = 2;
    for (const auto& [k, v] : mValues) room += 6 * (k.size() + v.size()) + 6;
    std::unique_ptr<char[]> buffer(new char[room]);
    char* const begin = buffer.get();
    char* out = begin;
    *out++ = '{';
    for (const auto& [k, v] : mValues) {
        if (out != begin + 1) *out++ = ',';
        out = putQuoted(out, k);
        *out++ = ':';
        out = putQuoted(out, v);
    }
    *out++ = '}';
    return std::string(begin, out);
}

bool UserDefault::fileIsAsWritten() const {
    if (mWrittenSize < 0) return false;
    struct stat now {};
    return ::stat(mPath.c_str(), &now) == 0 && now.st_size == mWrittenSize &&
           static_cast<long long>(now.st_ino) == mWrittenInode && changeTime(now) == mWrittenChange;
}

void UserDefault::forgetWritten() { mWrittenSize = mWrittenInode = mWrittenChange = -1; }

void UserDefault::noteWritten(std::string text) {
    struct stat after {};
    if (::stat(mPath.c_str(), &after) != 0) {
        forgetWritten();
        return;
    }
    mWritten = std::move(text);
    mWrittenSize = after.st_size;
    mWrittenInode = static_cast<long long>(after.st_ino);
    mWrittenChange = changeTime(after);
}

bool UserDefault::flush() {
    if (gBatchDepth > 0) {
        gBatchFlushWanted = true;
        return true;
    }
    if (!mDirty && fileIsAsWritten()) return true;
    std::string text = serialise();
    // Changed and changed back: the file already holds it.
    if (text == mWritten && fileIsAsWritten()) {
        mDirty = false;
        return true;
    }
    // The folder is not synced after the rename: the game flushes after
    // almost every change, and the file's own sync before the rename is
    // what keeps it whole.
    if (!FileUtils::writeFileAtomically(mPath, text, false)) {
        log("UserDefault: flush to %s failed", mPath.c_str());
        forgetWritten();
        return false;
    }
    mDirty = false;
    noteWritten(std::move(text));
    return true;
}

void UserDefault::writeHeldFlush() {
    if (!gBatchFlushWanted) return;
    gBatchFlushWanted = false;
    if (!gInstance) return;
    const int depth = gBatchDepth;
    gBatchDepth = 0;
    gInstance->flush();
    gBatchDepth = depth;
}

UserDefault::WriteBatch::WriteBatch() { ++gBatchDepth; }

UserDefault::WriteBatch::~WriteBatch() {
    if (--gBatchDepth > 0 || !gBatchFlushWanted) return;
    gBatchFlushWanted = false;
    // A store destroyed inside the batch took its unflushed changes with it.
    if (gInstance) gInstance->flush();
}

}  // namespace engine
