// The desktop host's cloud save: the key-value store copied to a file of the
// profile folder and back.
#include <rapidjson/document.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "host/CallbackQueue.h"
#include "host/DesktopHost.h"

namespace host {

namespace {

constexpr const char* kCloudSave = "com/quillmoor/common/savegame/CloudSaveJNI";
constexpr const char* kSaveFile = "saved-game.json";
constexpr const char* kTimeFile = "saved-game.time";

// Nothing means the file could not be opened; an empty file gives an empty text instead.
std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside the target and renamed over it, so a crash never leaves a
// half-written save.
bool writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // The flush brings a failed write to light before the rename, while the old save is still
        // in place. The stream then closes at the end of its scope, ahead of the rename.
        if (!out.flush()) return false;
    }
    // With an error code the rename reports failure through the result instead of throwing.
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

std::optional<std::map<std::string, std::string>> DesktopHost::readSavedStore(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    std::map<std::string, std::string> values;
    for (const auto& m : doc.GetObject()) {
        // One member of another type refuses the whole text, so a caller never gets part of a
        // store.
        if (!m.value.IsString()) return std::nullopt;
        // The explicit lengths keep zero characters inside names and values. If a name occurs
        // twice, the later value wins.
        values[std::string(m.name.GetString(), m.name.GetStringLength())] =
            std::string(m.value.GetString(), m.value.GetStringLength());
    }
    return values;
}

// The result ends in a slash, so file names can be appended directly. back() needs a non-empty
// text: an empty setting has already been replaced by the default.
std::string DesktopHost::cloudFolder() const {
    std::string folder =
        mCloudFolder.empty() ? engine::FileUtils::getInstance()->getWritablePath() + "cloud-save/" : mCloudFolder;
    if (folder.back() != '/') folder += '/';
    return folder;
}

void DesktopHost::addCloudSave() {
    mAnswers.set(kCloudSave, "requestSaveToCloud", [this](const std::vector<Value>&) {
        return CallResult::of(static_cast<int32_t>(saveToCloud()));
    });
    mAnswers.set(kCloudSave, "requestLoadFromCloud",
                 [this](const std::vector<Value>&) { return CallResult::of(loadFromCloud()); });
    mAnswers.set(kCloudSave, "getTimeOfLastSave",
                 [this](const std::vector<Value>&) { return CallResult::of(timeOfLastSave()); });
    mAnswers.set(kCloudSave, "getStatusOfTimeQuery",
                 [](const std::vector<Value>&) { return CallResult::of(std::string("ok")); });
}

// Answers 0 once both files are written and -1 on any failure.
int DesktopHost::saveToCloud() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The copy is made from the store's file, not from its values in memory, so changes not yet
    // flushed would be missing from the save.
    if (!store->flush()) return -1;
    const std::optional<std::string> saved = readWhole(store->getFilePath());
    if (!saved) {
        engine::log("desktop: the store file could not be read for the cloud save");
        return -1;
    }
    const std::string folder = cloudFolder();
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, the writes below fail and
    // report it.
    std::filesystem::create_directories(folder, ec);
    const std::tm now = engine::Clock::localTime();
    // The text takes 19 characters for a four-digit year, such as "2001-02-03 04:05:06", plus the
    // closing zero.
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &now);
    // The time is written second and only after the save succeeded, so a failed save leaves the
    // earlier time as it was.
    if (!writeWhole(folder + kSaveFile, *saved) || !writeWhole(folder + kTimeFile, when)) {
        engine::log("desktop: the cloud save could not be written to %s", folder.c_str());
        return -1;
    }
    engine::log("desktop: saved the game to the cloud folder (%zu bytes)", saved->size());
    return 0;
}

bool DesktopHost::loadFromCloud() {
    const std::string folder = cloudFolder();
    const std::optional<std::string> saved = readWhole(folder + kSaveFile);
    if (!saved) {
        engine::log("desktop: no saved game in the cloud folder");
        return false;
    }
    // The text is parsed completely before the store is cleared; a refused file therefore costs
    // the player nothing.
    const auto values = readSavedStore(*saved);
    if (!values) {
        engine::log("desktop: the cloud save is no saved store; nothing loaded");
        return false;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Clearing first makes the store equal to the save: a key set since then, and absent from the
    // save, does not survive.
    store->clear();
    for (const auto& [key, value] : *values) store->setStringForKey(key, value);
    store->flush();
    engine::log("desktop: loaded %zu values from the cloud save", values->size());
    // The sink is copied into the posted function, so replacing it later does not affect this
    // report. The status arrives after this call has returned its own answer.
    if (std::function<void(int)> sink = mCloudSink) CallbackQueue::getInstance().post([sink] { sink(0); });
    return true;
}

std::string DesktopHost::timeOfLastSave() const {
    const std::optional<std::string> when = readWhole(cloudFolder() + kTimeFile);
    // A missing and an empty time file both read as "-1".
    return when && !when->empty() ? *when : std::string("-1");
}

}  // namespace host
