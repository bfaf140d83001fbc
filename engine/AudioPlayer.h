// The sound player the game talks to: effects with instance ids and one
// music track.
//
// The engine ships a recording player (every call is kept in `calls()`), which
// is the player of the desktop host and of tests; the phone's player would be
// another implementation of the same interface. setInstance replaces it.
// When a host has given a sound output (AudioOutput.h) the recording player
// also plays through it; without one (headless runs, tests) it is silent.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    static AudioPlayer* getInstance();
    // Takes ownership; null restores a fresh recording player.
    static void setInstance(std::unique_ptr<AudioPlayer> player);

    // Returns the instance id (>= 0) or -1 when the effect cannot be played.
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
};

struct AudioCall {
    std::string op;    // "playEffect", "stopEffect", "playMusic", ...
    std::string path;  // for calls that take one
    int id = -1;       // instance id given or asked about
    bool loop = false;
    float gain = 1.f;
    float pitch = 1.f;
    float pan = 0.f;
};

// Effects have no length here: an effect plays until it is stopped, unloaded
// or finished by a test (finishEffect). Starting an effect while the others
// are paused plays it. Music: pausing music that plays holds it, resuming
// held music plays it again; currentMusic is the track that last started, kept
// after stopBackgroundMusic and cleared when a track cannot start. Effects and
// music with an empty path, or (with setRequireFiles) a path the search paths
// do not find, do not start.
class RecordingAudioPlayer : public AudioPlayer {
public:
    // When set, effects whose file the search paths do not find answer -1.
    void setRequireFiles(bool on) { mRequireFiles = on; }

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void preloadBackgroundMusic(const std::string& path) override;
    bool isBackgroundMusicPlaying() const override { return mMusicPlaying; }

    const std::vector<AudioCall>& calls() const { return mCalls; }
    std::vector<AudioCall> callsOf(const std::string& op) const;
    void clearCalls() { mCalls.clear(); }
    const std::string& currentMusic() const { return mMusic; }
    bool isMusicLooping() const { return mMusicLoop; }
    bool isBackgroundMusicPaused() const { return mMusicPaused; }

    bool isEffectPlaying(int id) const;
    bool isEffectPaused(int id) const;
    // Ids of effects that play or are paused, lowest first.
    std::vector<int> activeEffects() const;
    const std::string& effectPath(int id) const;
    // Test support: the effect ends as if its sound had played out (a looping
    // one too). Nothing is recorded.
    void finishEffect(int id);

private:
    struct Effect {
        int id;
        std::string path;
        bool loop;
        bool paused;
    };
    const Effect* findEffect(int id) const;
    void record(const std::string& op, const std::string& path = std::string(), int id = -1, bool loop = false);
    // Drops the effects matching `gone` and stops what the output plays of
    // them.
    template <class Pred>
    void dropEffects(Pred gone);

    std::vector<AudioCall> mCalls;
    std::vector<Effect> mEffects;  // active effects in id order
    std::map<int, int> mOutputHandles;  // effect id -> the sound output's handle
    int mNextId = 1;
    bool mRequireFiles = false;
    bool mMusicPlaying = false;
    bool mMusicPaused = false;
    bool mMusicLoop = false;
    std::string mMusic;
};

}  // namespace engine
