#include "engine/AudioPlayer.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

std::unique_ptr<AudioPlayer>& instanceSlot() {
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<RecordingAudioPlayer>();
    return slot.get();
}

void AudioPlayer::setInstance(std::unique_ptr<AudioPlayer> player) {
    auto& slot = instanceSlot();
    slot = player ? std::move(player) : std::make_unique<RecordingAudioPlayer>();
}

void RecordingAudioPlayer::record(const std::string& op, const std::string& path, int id, bool loop) {
    AudioCall call;
    call.op = op;
    call.path = path;
    call.id = id;
    call.loop = loop;
    mCalls.push_back(std::move(call));
}

int RecordingAudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    int id = -1;
    if (path.empty()) {
        log("AudioPlayer: effect without a file name");
    } else if (mRequireFiles && !FileUtils::getInstance()->isFileExist(path)) {
        log("AudioPlayer: effect file not found: %s", path.c_str());
    } else {
        id = mNextId++;
        mEffects.push_back({id, path, loop, false});
    }
    AudioCall call;
    call.op = "playEffect";
    call.path = path;
    call.id = id;
    call.loop = loop;
    call.gain = gain;
    call.pitch = pitch;
    call.pan = pan;
    mCalls.push_back(std::move(call));
    return id;
}

void RecordingAudioPlayer::stopEffect(int id) {
    record("stopEffect", std::string(), id);
    mEffects.erase(std::remove_if(mEffects.begin(), mEffects.end(), [id](const Effect& e) { return e.id == id; }),
                   mEffects.end());
}

void RecordingAudioPlayer::pauseAllEffects() {
    record("pauseAllEffects");
    for (Effect& e : mEffects) e.paused = true;
}

void RecordingAudioPlayer::resumeAllEffects() {
    record("resumeAllEffects");
    for (Effect& e : mEffects) e.paused = false;
}

void RecordingAudioPlayer::stopAllEffects() {
    record("stopAllEffects");
    mEffects.clear();
}

void RecordingAudioPlayer::preloadEffect(const std::string& path) { record("preloadEffect", path); }

void RecordingAudioPlayer::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
    // A sound that is no longer loaded cannot go on playing.
    mEffects.erase(
        std::remove_if(mEffects.begin(), mEffects.end(), [&path](const Effect& e) { return e.path == path; }),
        mEffects.end());
}

void RecordingAudioPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    record("playMusic", path, -1, loop);
    bool found = !path.empty() && (!mRequireFiles || FileUtils::getInstance()->isFileExist(path));
    if (!found) {
        log("AudioPlayer: music file not found: %s", path.c_str());
        mMusic.clear();
        mMusicPlaying = false;
        mMusicPaused = false;
        mMusicLoop = false;
        return;
    }
    mMusic = path;
    mMusicLoop = loop;
    mMusicPlaying = true;
    mMusicPaused = false;
}

void RecordingAudioPlayer::stopBackgroundMusic() {
    record("stopMusic");
    mMusicPlaying = false;
    mMusicPaused = false;
}

void RecordingAudioPlayer::pauseBackgroundMusic() {
    record("pauseMusic");
    if (mMusicPlaying) {
        mMusicPlaying = false;
        mMusicPaused = true;
    }
}

void RecordingAudioPlayer::resumeBackgroundMusic() {
    record("resumeMusic");
    if (mMusicPaused) {
        mMusicPaused = false;
        mMusicPlaying = true;
    }
}

void RecordingAudioPlayer::preloadBackgroundMusic(const std::string& path) { record("preloadMusic", path); }

std::vector<AudioCall> RecordingAudioPlayer::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : mCalls)
        if (c.op == op) out.push_back(c);
    return out;
}

const RecordingAudioPlayer::Effect* RecordingAudioPlayer::findEffect(int id) const {
    for (const Effect& e : mEffects)
        if (e.id == id) return &e;
    return nullptr;
}

bool RecordingAudioPlayer::isEffectPlaying(int id) const {
    const Effect* e = findEffect(id);
    return e && !e->paused;
}

bool RecordingAudioPlayer::isEffectPaused(int id) const {
    const Effect* e = findEffect(id);
    return e && e->paused;
}

std::vector<int> RecordingAudioPlayer::activeEffects() const {
    std::vector<int> ids;
    for (const Effect& e : mEffects) ids.push_back(e.id);
    return ids;
}

const std::string& RecordingAudioPlayer::effectPath(int id) const {
    static const std::string kNone;
    const Effect* e = findEffect(id);
    return e ? e->path : kNone;
}

void RecordingAudioPlayer::finishEffect(int id) {
    mEffects.erase(std::remove_if(mEffects.begin(), mEffects.end(), [id](const Effect& e) { return e.id == id; }),
                   mEffects.end());
}

}  // namespace engine
