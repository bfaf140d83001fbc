// Sound: one music track at a time and sound effects from the game's sound
// table.
//
// Effects never start when they are asked for. A request goes into a queue
// (high priority for sounds of priority 100 or more, normal otherwise; a
// delayed request first waits in its own list), and `playSoundsForThisFrame`,
// called once per frame by the scene, starts at most one effect: the request
// of highest priority, and only when more than TIME_BETWEEN_SOUNDS_ON_ANDROID
// (0.05 s) has passed since the previous start. Requests that cannot start
// are dropped by design: a normal-priority request lives for one frame, and
// the high queue is emptied when more than five requests are left in it
// after a start.
//
// Music, effects and text to speech have switches in the key-value store
// ("a_music", "a_sound", "a_tts"). The scene pauses audio when the
// application goes to the background and resumes it on return; the music
// then restarts from its beginning.
//
// Playback goes through engine::AudioPlayer. All operations of `Audio` are
// static and act on the one instance, created on first use; calling them
// through `Audio::getAudio()->` works too. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

// Index into the sound table SOUNDS.
enum SoundEnum : int {
    SOUND_PICKUPBUBBLE = 0,
    SOUND_DYNAMITE = 1,
    SOUND_KUOLONEW = 2,
    SOUND_THUD_PAHVI = 3,
    SOUND_FIREWORK2 = 4,
    SOUND_TELEPORT = 5,
    SOUND_KLIRR = 6,
    SOUND_CURSE = 7,
    SOUND_SHIELD = 8,
    SOUND_BUYSUCCESS = 9,
    SOUND_GAMEFOUND = 10,
    SOUND_ROUSKIS = 11,
    SOUND_BOSSLAUGHTER = 12,
    SOUND_FLAMETHROWER = 13,
    SOUND_ORCFOUNDPLAYER = 14,
    SOUND_PORTALACTIVATED = 15,
    SOUND_LEVER = 16,
    SOUND_LEVELCOMPLETED = 17,
    SOUND_ORCHIT = 18,
    SOUND_SKELETONFOUNDPLAYER = 19,
    SOUND_ORCHIT2 = 20,  // the same file as SOUND_ORCHIT
    SOUND_ANIMALHIT = 21,
    SOUND_ANIMALFOUNDPLAYER = 22,
    SOUND_BOXBREAK = 23,
    SOUND_BOSSPORTALACTIVE = 24,
    SOUND_LEVERCRACK = 25,
    SOUND_GHOSTHIT = 26,
    SOUND_DRAGONROAR = 27,
    SOUND_DRAGONHIT = 28,
    SOUND_DRAG = 29,
    SOUND_DRAGSTART = 30,
    SOUND_HEITTOPOMMI_MAAHAN = 31,
    SOUND_HEITTOPOMMI_HEITTO = 32,
    SOUND_HEITTOPOMMI_STUNNAA = 33,
    SOUND_PIIP = 34,
    SOUND_SLIME_EXPLOSION = 35,
    SOUND_CYBORG_THUD = 36,
    SOUND_CYBORG_TARGET = 37,
    SOUND_KNIGHT_TARGET = 38,
    SOUND_QUEENLAUGH = 39,
    SOUND_AMOUNT = 40,
};

// One entry of a sound table.
class Sound {
public:
    // The file is "ogg/" + name + ".ogg".
    explicit Sound(const std::string& name, int priority = 100);

    const std::string& getPath() const { return mPath; }
    int getPriority() const { return mPriority; }
    int getIndex() const { return mIndex; }

    // Registers a table: the number to preload is `count` when toPreload is
    // below 1, else toPreload; writes each entry's index.
    static void initSoundsCommon(Sound* table, int count, int toPreload);
    // The registered entry, or null (asserting) for an index outside the table.
    static const Sound* getSound(int sound);
    // Asserts and answers 0 while no table is registered.
    static int getAmountOfSounds();
    static int getAmountOfSoundsToPreload();

private:
    std::string mPath;
    int mPriority;
    int mIndex = -1;
};

// The game's 40 sounds, in SoundEnum order, all of priority 100.
extern Sound SOUNDS[SOUND_AMOUNT];

// Registers SOUNDS; with `preload` also preloads every effect.
void initSounds(bool preload);

// One request, copied by value into the queues.
struct SoundWithVolume {
    const Sound* sound = nullptr;
    float volume = 1.f;
    float pitch = 1.f;
    float delay = 0.f;  // seconds left before a delayed request enters its queue
    bool loop = false;
};

// Minimum time between two effect starts; raised once to the slow value on
// the slow device model ("GT-I9100").
extern float TIME_BETWEEN_SOUNDS_ON_ANDROID;
extern float TIME_BETWEEN_SOUNDS_ON_SGS2;

struct AudioManagerVariables;

// Switches, queues and the calls to the sound player.
class AudioManager : public engine::Ref {
public:
    AudioManager();
    ~AudioManager() override;

    bool musicOn = true;
    bool soundsOn = true;
    bool textToSpeechOn = false;

    // Music: play and preload only when music is on; stop and pause always;
    // resume only when music is on.
    void playMusic(const std::string& path, bool loop);
    void preLoadMusic(const std::string& path);
    bool isBackgroundMusicPlaying() const;
    void stopMusic();
    void pauseMusic();
    void resumeMusic();

    // Queues a request (pitch raised to at least 0.5); nothing when effects
    // are off.
    void playSound(int sound, float volume, float pitch, bool loop);
    // Queues a delayed request (the pitch is kept as given); nothing when
    // effects are off; dropped with an assertion when more than 50 wait.
    void playSoundWithDelay(int sound, float delay, float volume, float pitch, bool loop);
    void stopDelayedSound(int sound, bool alsoStop);
    void stopSound(int sound);
    void stopAllSounds();
    void pauseAllEffects();
    void resumeAllEffects();  // only when effects are on

    void preLoadSoundEffects();
    void unloadAllSoundEffects_FOR_DEBUG();
    void preloadSound(int sound);
    void unloadSound(int sound);

    // Starts at once, bypassing the queues, the switch and the spacing.
    void playSound_FORCEPLAY_DEBUG(int sound, float volume, float pitch, bool loop);

    // The per-frame start (see the top of this file).
    void playSoundsForThisFrame(float dt);

    // Whether the host reported the slow device model.
    bool isSlowDeviceModel() const;

private:
    bool playAndRemoveSound_IfEnoughTimePassed(std::vector<SoundWithVolume>& queue, int index);

    std::unique_ptr<AudioManagerVariables> mVars;
};

class Audio : public engine::Ref {
public:
    ~Audio() override;

    static Audio* audioSingleton;

    static Audio* getAudio();
    static bool isAudioInitialized();
    // The paused flag; true while no instance exists.
    static bool isPaused();
    // Test support: deletes the instance and the process-wide audio state
    // (last effect ids, spacing); the next getAudio creates a fresh one.
    static void destroyInstance();

    // --- Music ---
    // Remembers the track; starts it looping unless paused.
    static void playMusic(const std::string& path);
    // Nothing when `path` is the remembered track (even when it was stopped).
    static void playMusicIfSameMusicNotAlreadyPlaying(const std::string& path);
    static bool isCurrentMusic(const std::string& path);
    // Starts the remembered track again (looping) when its name is longer
    // than 2 characters, paused or not.
    static void playPreviousMusic();
    // Stops the music; the remembered track is kept.
    static void stopMusic();
    static bool isPlayingMusic();
    static void preLoadMusic(const std::string& path);

    // --- Effects (requests; they start in playSoundsForThisFrame) ---
    static void playSound(int sound, float volume = 1.f, float pitch = 1.f, bool loop = false);
    static void playSoundS(int sound, float volume = 1.f, float pitch = 1.f, bool loop = false);
    static void playSoundWithDelay(int sound, float delay, float volume = 1.f, float pitch = 1.f, bool loop = false);
    // Removes the delayed requests of the sound; with alsoStop also stops its
    // last started instance.
    static void stopDelayedSound(int sound, bool alsoStop);
    // Stops the last started instance of the sound.
    static void stopSound(int sound);
    static void stopAllSounds();
    static void preLoadSoundEffects();
    static void preloadSound(int sound);
    static void unloadSound(int sound);
    // The per-frame start; the scene calls it once per frame.
    static void playSoundsForThisFrame(float dt);
    static void playSoundS_FORCEPLAY_DEBUG(int sound);
    // One of the given sounds: the only one, else the element at lrand48()
    // modulo the count; -1 (asserting) for an empty list.
    static int getRandomSoundFromVec(const std::vector<int>& sounds);

    // --- Switches (stored; flushed when asked) ---
    static bool isMusicOn();
    // Neither starts nor stops the music.
    static void setMusicOn(bool on, bool flush);
    static bool isSoundsOn();
    static void setSoundsOn(bool on, bool flush);
    static bool isTextToSpeechOn();
    static void setTextToSpeechOn(bool on, bool flush);

    // --- Lifecycle ---
    static void applicationDidEnterBackground(bool background);
    static void applicationWillEnterForeground(bool foreground);

    AudioManager* getManager() const { return mManager; }

private:
    Audio();

    AudioManager* mManager = nullptr;
    std::string mCurrentMusic;
    bool mPaused = false;
    bool mPausedFromBackground = false;
};
