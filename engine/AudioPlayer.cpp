/*
 * Records every audio request, tracks which effects and music should be sounding, and forwards
 * requests to the host's output when one is set. State is kept the same way with or without an
 * output, so queries such as isEffectPlaying() answer from the records and not from the device.
 * Effects carry two numbers: the id given to callers, and the output's own handle, which
 * mOutputHandles maps from that id. Effects that end by themselves must be reported through
 * finishEffect(), since nothing here notices it.
 */
#include "engine/AudioPlayer.h"

#include <algorithm>

#include "engine/AudioOutput.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// The slot is a function-local static, so it is built on first use and does not depend on the
// initialisation order of other globals.
std::unique_ptr<AudioPlayer>& instanceSlot() {
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

// The host's sound output, when it gave one.
ArenaAudioOutput gOutput{};
// True only when the table has a playEffect, which is why playEffect() may call that pointer
// without testing it.
bool gHasOutput = false;

// The full path of a sound file for the output; "" when there is no output
// or no such file.
std::string outputPath(const std::string& path) {
    if (!gHasOutput || path.empty()) return std::string();
    return FileUtils::getInstance()->fullPathForFilename(path);
}

// Skips functions the host left null, so callers need no test of their own. The table's ctx goes
// first, ahead of the given arguments.
template <class Fn, class... Args>
void toOutput(Fn fn, Args... args) {
    if (gHasOutput && fn) fn(gOutput.ctx, args...);
}

}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<RecordingAudioPlayer>();
    return slot.get();
}

// Replacing the player destroys the previous one, so pointers taken earlier from getInstance()
// become invalid. Null installs a fresh recording player with no calls or effects.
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

// Refused requests are recorded too, with id -1, so the call list shows what was asked as well as
// what started.
int RecordingAudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    int id = -1;
    if (path.empty()) {
        log("AudioPlayer: effect without a file name");
    } else if (mRequireFiles && !FileUtils::getInstance()->isFileExist(path)) {
        log("AudioPlayer: effect file not found: %s", path.c_str());
    } else {
        id = mNextId++;
        // Tracked before the output is tried: an effect the output cannot start still counts as
        // active and keeps its id.
        mEffects.push_back({id, path, loop, false});
        if (const std::string full = outputPath(path); !full.empty()) {
            const int handle = gOutput.playEffect(gOutput.ctx, full.c_str(), loop ? 1 : 0, pitch, pan, gain);
            // A negative handle means the output did not start the sound. No entry is stored, so a
            // later stop sends nothing to the output for this id.
            if (handle >= 0) mOutputHandles[id] = handle;
        }
    }
    // Filled in by hand because record() takes no gain, pitch or pan, and done last because the id
    // is known only now.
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

// Removes every tracked effect that the predicate picks, stopping it on the output first if it has
// a handle there. erase() returns the next element, so the iterator advances only when an entry is
// kept.
template <class Pred>
void RecordingAudioPlayer::dropEffects(Pred gone) {
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        if (!gone(*it)) {
            ++it;
            continue;
        }
        if (auto h = mOutputHandles.find(it->id); h != mOutputHandles.end()) {
            toOutput(gOutput.stopEffect, h->second);
            mOutputHandles.erase(h);
        }
        it = mEffects.erase(it);
    }
}

void RecordingAudioPlayer::stopEffect(int id) {
    record("stopEffect", std::string(), id);
    dropEffects([id](const Effect& e) { return e.id == id; });
}

void RecordingAudioPlayer::pauseAllEffects() {
    record("pauseAllEffects");
    // Only effects already tracked are marked; one started after this call begins unpaused.
    for (Effect& e : mEffects) e.paused = true;
    toOutput(gOutput.pauseAllEffects);
}

void RecordingAudioPlayer::resumeAllEffects() {
    record("resumeAllEffects");
    for (Effect& e : mEffects) e.paused = false;
    toOutput(gOutput.resumeAllEffects);
}

// Handles are forgotten without a stopEffect for each, because the single stopAllEffects call
// covers them all.
void RecordingAudioPlayer::stopAllEffects() {
    record("stopAllEffects");
    mEffects.clear();
    mOutputHandles.clear();
    toOutput(gOutput.stopAllEffects);
}

void RecordingAudioPlayer::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    if (const std::string full = outputPath(path); !full.empty()) toOutput(gOutput.preloadEffect, full.c_str());
}

// Playing effects are matched by the path text given to playEffect(), not by full path, and are
// stopped before the output is told to unload the file.
void RecordingAudioPlayer::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
    // A sound that is no longer loaded cannot go on playing.
    dropEffects([&path](const Effect& e) { return e.path == path; });
    if (const std::string full = outputPath(path); !full.empty()) toOutput(gOutput.unloadEffect, full.c_str());
}

void RecordingAudioPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    record("playMusic", path, -1, loop);
    bool found = !path.empty() && (!mRequireFiles || FileUtils::getInstance()->isFileExist(path));
    if (!found) {
        log("AudioPlayer: music file not found: %s", path.c_str());
        // A failed request still ends the track that was playing, on the output and in the state,
        // so old music does not run on under a new request.
        toOutput(gOutput.stopMusic);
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
    // The output cannot play a track it has no file of: the old one stops.
    if (const std::string full = outputPath(path); !full.empty()) toOutput(gOutput.playMusic, full.c_str(), loop ? 1 : 0);
    else toOutput(gOutput.stopMusic);
}

// Clearing the paused flag as well means a later resume does nothing. The track's path and loop
// flag are kept.
void RecordingAudioPlayer::stopBackgroundMusic() {
    record("stopMusic");
    mMusicPlaying = false;
    mMusicPaused = false;
    toOutput(gOutput.stopMusic);
}

void RecordingAudioPlayer::pauseBackgroundMusic() {
    record("pauseMusic");
    // Pausing counts only while music plays, so a pause after a stop cannot set up a resume that
    // would bring the track back.
    if (mMusicPlaying) {
        mMusicPlaying = false;
        mMusicPaused = true;
        toOutput(gOutput.pauseMusic);
    }
}

void RecordingAudioPlayer::resumeBackgroundMusic() {
    record("resumeMusic");
    if (mMusicPaused) {
        mMusicPaused = false;
        mMusicPlaying = true;
        toOutput(gOutput.resumeMusic);
    }
}

void RecordingAudioPlayer::preloadBackgroundMusic(const std::string& path) { record("preloadMusic", path); }

// Matches the recorded operation text, which can differ from the method name:
// playBackgroundMusic() is stored as "playMusic". The result holds copies in call order.
std::vector<AudioCall> RecordingAudioPlayer::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : mCalls)
        if (c.op == op) out.push_back(c);
    return out;
}

// The pointer refers into mEffects, so it must not be kept across a call that adds or removes
// effects.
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
    // Static so that the returned reference stays valid for an unknown id.
    static const std::string kNone;
    const Effect* e = findEffect(id);
    return e ? e->path : kNone;
}

// For an effect that has ended on its own: it is forgotten without a stopEffect to the output,
// unlike in stopEffect(), and no call is recorded.
void RecordingAudioPlayer::finishEffect(int id) {
    mEffects.erase(std::remove_if(mEffects.begin(), mEffects.end(), [id](const Effect& e) { return e.id == id; }),
                   mEffects.end());
    mOutputHandles.erase(id);
}

}  // namespace engine

extern "C" void arena_setAudioOutput(const ArenaAudioOutput* output) {
    engine::gHasOutput = output && output->playEffect;
    // Without a usable output the table is zeroed, so no function pointer or ctx of the former
    // host remains.
    engine::gOutput = engine::gHasOutput ? *output : ArenaAudioOutput{};
    engine::log(engine::gHasOutput ? "AudioPlayer: sounds play through the host's output"
                                   : "AudioPlayer: no sound output; sounds are recorded only");
}
