/*
 * Plays music and sound effects, and limits how often queued effects may start. The static Audio
 * functions forward to one manager held by a singleton. Effect requests wait in queues by
 * priority, and playSoundsForThisFrame, which the game loop has to keep calling, starts at most
 * one of them per call; music goes straight to the player. Sound indexes refer to a table that
 * initSounds must register before a sound is requested. The ids of started effects and the gap
 * between starts live outside the singleton, so destroyInstance resets them separately.
 */
#include "framework/Audio.h"

#include <algorithm>
#include <cstdlib>

#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "host/Host.h"

// ---------------------------------------------------------------------------
// Sound table

Sound SOUNDS[SOUND_AMOUNT] = {
    Sound("pickupbubble"),        Sound("dynamite"),           Sound("kuolonew"),
    Sound("thud_pahvi"),          Sound("firework2"),          Sound("teleport"),
    Sound("klirr"),               Sound("curse"),              Sound("shield"),
    Sound("buysuccess"),          Sound("gamefound"),          Sound("rouskis"),
    Sound("bosslaughter"),        Sound("flamethrower"),       Sound("orcfoundplayer"),
    Sound("portalactivated"),     Sound("lever"),              Sound("levelcompleted"),
    Sound("orchit"),              Sound("skeletonfoundplayer"), Sound("orchit"),
    Sound("animalhit"),           Sound("animalfoundplayer"),  Sound("boxbreak"),
    Sound("bossportalactive"),    Sound("levercrack"),         Sound("ghosthit"),
    Sound("dragonroar"),          Sound("dragonhit"),          Sound("drag"),
    Sound("dragstart"),           Sound("heittopommi_maahan"), Sound("heittopommi_heitto"),
    Sound("heittopommi_stunnaa"), Sound("piip"),               Sound("slime_explosion"),
    Sound("cyborg_thud"),         Sound("cyborg_target"),      Sound("knight_target"),
    Sound("queenlaugh"),
};

// Seconds that must pass between two queued starts. This is not a constant: the first start
// attempt on the slow model raises it to the value below, and destroyInstance sets it back.
float TIME_BETWEEN_SOUNDS_ON_ANDROID = 0.05f;
float TIME_BETWEEN_SOUNDS_ON_SGS2 = 0.125f;

namespace {

// Sounds of priority 100 and above go to the high queue, where a request can wait over several
// frames. Lower ones are dropped if their frame's attempt does not start them.
constexpr int kHighPriority = 100;
constexpr size_t kMaxDelayed = 50;
constexpr size_t kMaxHighLeft = 5;
constexpr float kLongestFrame = 0.05f;
constexpr float kMinTimeBeforeTrying = 0.015f;
constexpr float kMinPitch = 0.5f;
constexpr const char* kSlowModel = "GT-I9100";
// The host's common class; it answers the device model when it knows it.
constexpr const char* kHostCommonClass = "com/quillmoor/common/Common";

// The table is borrowed, not copied, so it must outlive every request that points into it. A null
// table means that nothing has been registered.
struct Registration {
    Sound* table = nullptr;
    int count = 0;
    int toPreload = 0;
};

Registration& registration() {
    static Registration r;
    return r;
}

// The sound player's id of the last started instance of each sound; -1 when
// none was started.
std::vector<int>& lastEffectIds() {
    static std::vector<int> ids;
    return ids;
}

engine::AudioPlayer* player() { return engine::AudioPlayer::getInstance(); }

}  // namespace

// The name "lever" becomes the path "ogg/lever.ogg". The index is assigned later, when the table
// is registered.
Sound::Sound(const std::string& name, int priority) : mPath("ogg/" + name + ".ogg"), mPriority(priority) {}

// Numbers the entries so that a sound's index equals its position in the table. A toPreload below
// 1 means the whole table, which is what initSounds asks for with -1. A null table or a negative
// count registers as empty.
void Sound::initSoundsCommon(Sound* table, int count, int toPreload) {
    Registration& r = registration();
    r.table = table;
    r.count = table ? std::max(count, 0) : 0;
    r.toPreload = toPreload < 1 ? r.count : toPreload;
    for (int i = 0; i < r.count; ++i) table[i].mIndex = i;
}

// Answers a pointer into the registered table, or null for an index outside it. Callers test for
// null because the assertion may not stop the program in every build.
const Sound* Sound::getSound(int sound) {
    const Registration& r = registration();
    if (!r.table || sound < 0 || sound >= r.count) {
        engine::log("Sound: no sound %d in the registered table", sound);
        ENGINE_ASSERT(false, "Sound index outside the sound table");
        return nullptr;
    }
    return &r.table[sound];
}

int Sound::getAmountOfSounds() {
    const Registration& r = registration();
    if (!r.table) {
        ENGINE_ASSERT(false,
                      "Somebody is using getAmountOfSounds before any sounds have been inited!! Please init sounds at "
                      "program start!");
        return 0;
    }
    return r.count;
}

int Sound::getAmountOfSoundsToPreload() { return registration().toPreload; }

// Registration comes first because preloading walks the registered table. Preloading also creates
// the Audio singleton if there is none yet.
void initSounds(bool preload) {
    Sound::initSoundsCommon(SOUNDS, SOUND_AMOUNT, -1);
    if (preload) Audio::preLoadSoundEffects();
}

// ---------------------------------------------------------------------------
// Queues

struct AudioManagerVariables {
    bool preloaded = false;
    // Requests whose delay is still running. When it ends they move to one of the two queues below
    // and compete there like any other request.
    std::vector<SoundWithVolume> delayed;
    std::vector<SoundWithVolume> normalQueue;
    std::vector<SoundWithVolume> highQueue;
    // Seconds counted since the last queued start. It begins at 0, so even the first sound has to
    // wait out the gap.
    float timeSinceLastStart = 0.f;
    bool slowDeviceModel = false;

    AudioManagerVariables() {
        delayed.reserve(10);
        normalQueue.reserve(10);
        highQueue.reserve(10);
    }
};

namespace {

void playSoundOrAddToQueueImpl(AudioManagerVariables& v, const SoundWithVolume& request) {
    if (request.sound->getPriority() < kHighPriority)
        v.normalQueue.push_back(request);
    else
        v.highQueue.push_back(request);
}

// The first request whose sound has the highest priority.
int getHighestPrioritySound(const std::vector<SoundWithVolume>& queue) {
    // An empty queue also gives 0, so callers must check for emptiness first. The strict
    // comparison keeps the earlier request on a tie: priorities 5, 9, 9 give index 1.
    int best = 0;
    for (size_t i = 1; i < queue.size(); ++i)
        if (queue[i].sound->getPriority() > queue[static_cast<size_t>(best)].sound->getPriority())
            best = static_cast<int>(i);
    return best;
}

void playSoundInCocosImpl(const SoundWithVolume& request) {
    const Sound& s = *request.sound;
    const int id = player()->playEffect(s.getPath(), request.loop, request.pitch, 0.f, request.volume);
    auto& ids = lastEffectIds();
    if (s.getIndex() >= 0) {
        // The list grows on demand, since it may be empty or shorter than the table. Index 7 in an
        // empty list makes eight entries, the first seven of them -1.
        if (static_cast<size_t>(s.getIndex()) >= ids.size()) ids.resize(static_cast<size_t>(s.getIndex()) + 1, -1);
        ids[static_cast<size_t>(s.getIndex())] = id;
    }
    // The failed start has already stored -1 above, so a later stopSound does nothing for this
    // sound.
    if (id == -1) ENGINE_ASSERT(false, "NO SOUND FOUND?");
}

SoundWithVolume makeRequest(const Sound* sound, float volume, float pitch, float delay, bool loop) {
    SoundWithVolume r;
    r.sound = sound;
    r.volume = volume;
    r.pitch = pitch;
    r.delay = delay;
    r.loop = loop;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// AudioManager

AudioManager::AudioManager() : mVars(std::make_unique<AudioManagerVariables>()) {
    const int count = registration().table ? registration().count : 0;
    lastEffectIds().assign(static_cast<size_t>(count), -1);
    // The host tells the device model; a host that does not answer is not the
    // slow model.
    const std::string model =
        host::callString(kHostCommonClass, "getDeviceModel", "()Ljava/lang/String;", {}, std::string());
    mVars->slowDeviceModel = model == kSlowModel;
}

AudioManager::~AudioManager() = default;

bool AudioManager::isSlowDeviceModel() const { return mVars->slowDeviceModel; }

void AudioManager::playMusic(const std::string& path, bool loop) {
    if (musicOn) player()->playBackgroundMusic(path, loop);
}

void AudioManager::preLoadMusic(const std::string& path) {
    if (musicOn) player()->preloadBackgroundMusic(path);
}

// Answers false whenever the music setting is off, even if the player is still playing something.
bool AudioManager::isBackgroundMusicPlaying() const { return musicOn && player()->isBackgroundMusicPlaying(); }

// Stopping and pausing ignore the music setting, so music can still be silenced after the setting
// is turned off; starting and resuming respect it.
void AudioManager::stopMusic() { player()->stopBackgroundMusic(); }

void AudioManager::pauseMusic() { player()->pauseBackgroundMusic(); }

void AudioManager::resumeMusic() {
    if (musicOn) player()->resumeBackgroundMusic();
}

void AudioManager::playSound(int sound, float volume, float pitch, bool loop) {
    if (!soundsOn) return;
    const Sound* s = Sound::getSound(sound);
    if (!s) return;
    // Nothing is heard yet: the request waits for playSoundsForThisFrame. A pitch of 0.2 is raised
    // to 0.5.
    playSoundOrAddToQueueImpl(*mVars, makeRequest(s, volume, std::max(pitch, kMinPitch), 0.f, loop));
}

void AudioManager::playSoundWithDelay(int sound, float delay, float volume, float pitch, bool loop) {
    if (!soundsOn) return;
    // The size is tested before the insertion, so the list can reach 51 entries; the next request
    // is dropped.
    if (mVars->delayed.size() > kMaxDelayed) {
        ENGINE_ASSERT(false, "DELAYED SOUND LIST HAS OVER 50 SOUNDS, SEEMS LIKE TOO MUCH?");
        return;
    }
    const Sound* s = Sound::getSound(sound);
    if (!s) return;
    // The pitch is kept as given here, unlike playSound.
    mVars->delayed.push_back(makeRequest(s, volume, pitch, delay, loop));
}

void AudioManager::stopDelayedSound(int sound, bool alsoStop) {
    auto& d = mVars->delayed;
    // Removes only requests whose delay is still running. One that has already moved to a play
    // queue stays there.
    d.erase(std::remove_if(d.begin(), d.end(), [sound](const SoundWithVolume& r) { return r.sound->getIndex() == sound; }),
            d.end());
    if (alsoStop) stopSound(sound);
}

// Only the latest started instance of a sound has its id kept, so earlier instances that are still
// playing go on.
void AudioManager::stopSound(int sound) {
    const auto& ids = lastEffectIds();
    if (sound < 0 || static_cast<size_t>(sound) >= ids.size()) return;
    const int id = ids[static_cast<size_t>(sound)];
    if (id >= 0) player()->stopEffect(id);
}

void AudioManager::stopAllSounds() { player()->stopAllEffects(); }

void AudioManager::pauseAllEffects() { player()->pauseAllEffects(); }

void AudioManager::resumeAllEffects() {
    if (soundsOn) player()->resumeAllEffects();
}

void AudioManager::preLoadSoundEffects() {
    if (mVars->preloaded) {
        ENGINE_ASSERT(false, "Sounds already preloaded!");
        return;
    }
    mVars->preloaded = true;
    const Registration& r = registration();
    // A preload count above the table size is cut down: 60 for a table of 40 loads 40. With no
    // table registered nothing loads, yet the flag above is set, so a later call asserts.
    const int n = r.toPreload < 0 ? r.count : std::min(r.toPreload, r.count);
    for (int i = 0; i < n; ++i) player()->preloadEffect(r.table[i].getPath());
}

void AudioManager::unloadAllSoundEffects_FOR_DEBUG() {
    if (!mVars->preloaded) {
        ENGINE_ASSERT(false, "Sounds not loaded!");
        return;
    }
    mVars->preloaded = false;
    const Registration& r = registration();
    // This must be the same range that preLoadSoundEffects used. Registering another table between
    // the two calls would unload different files from those loaded.
    const int n = r.toPreload < 0 ? r.count : std::min(r.toPreload, r.count);
    for (int i = 0; i < n; ++i) player()->unloadEffect(r.table[i].getPath());
}

void AudioManager::preloadSound(int sound) {
    if (const Sound* s = Sound::getSound(sound)) player()->preloadEffect(s->getPath());
}

void AudioManager::unloadSound(int sound) {
    if (const Sound* s = Sound::getSound(sound)) player()->unloadEffect(s->getPath());
}

void AudioManager::playSound_FORCEPLAY_DEBUG(int sound, float volume, float pitch, bool loop) {
    // Skips the sound setting, the queues and the minimum pitch, and leaves the time since the
    // last queued start unchanged.
    if (const Sound* s = Sound::getSound(sound)) playSoundInCocosImpl(makeRequest(s, volume, pitch, 0.f, loop));
}

void AudioManager::playSoundsForThisFrame(float dt) {
    AudioManagerVariables& v = *mVars;
    // A long frame (a hitch, a return from the background) counts as one
    // normal frame, so delayed sounds do not all fire at once.
    if (dt > kLongestFrame) dt = 1.f / 60.f;

    // Walking backwards means an erase shifts only entries already visited. Delayed sounds that
    // fall due in the same frame therefore join the queue newest first, and among them the newest
    // wins a tie.
    for (size_t i = v.delayed.size(); i-- > 0;) {
        v.delayed[i].delay -= dt;
        if (v.delayed[i].delay <= 0.f) {
            playSoundOrAddToQueueImpl(v, v.delayed[i]);
            v.delayed.erase(v.delayed.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    v.timeSinceLastStart += dt;
    // Returning here leaves both queues untouched, so normal requests made very soon after a start
    // survive into the next frame.
    if (v.timeSinceLastStart < kMinTimeBeforeTrying) return;

    // One queue gets the frame's single attempt. While the high queue has entries, normal requests
    // are not tried, and they are cleared below all the same.
    if (!v.highQueue.empty()) {
        playAndRemoveSound_IfEnoughTimePassed(v.highQueue, getHighestPrioritySound(v.highQueue));
        // Counted after the attempt: seven requests with one started leave six, and all six are
        // dropped. Five or fewer stay for the next frame, which keeps a burst from playing long
        // after its cause.
        if (v.highQueue.size() > kMaxHighLeft) v.highQueue.clear();
    } else if (!v.normalQueue.empty()) {
        playAndRemoveSound_IfEnoughTimePassed(v.normalQueue, getHighestPrioritySound(v.normalQueue));
    }
    v.normalQueue.clear();
}

bool AudioManager::playAndRemoveSound_IfEnoughTimePassed(std::vector<SoundWithVolume>& queue, int index) {
    // After the assignment both values are equal, so this branch does not run again until the gap
    // is reset.
    if (mVars->slowDeviceModel && TIME_BETWEEN_SOUNDS_ON_ANDROID < TIME_BETWEEN_SOUNDS_ON_SGS2) {
        engine::log("Switching to bigger sound latency");
        TIME_BETWEEN_SOUNDS_ON_ANDROID = TIME_BETWEEN_SOUNDS_ON_SGS2;
    }
    // With frames of 0.02 s the time after a start runs 0.02, 0.04, 0.06: the first two attempts
    // fail against a gap of 0.05 and the third starts a sound. Only a real start resets the time.
    if (mVars->timeSinceLastStart > TIME_BETWEEN_SOUNDS_ON_ANDROID) {
        playSoundInCocosImpl(queue[static_cast<size_t>(index)]);
        queue.erase(queue.begin() + index);
        mVars->timeSinceLastStart = 0.f;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Audio

Audio* Audio::audioSingleton = nullptr;

// The reference from new is held until the destructor releases it. With nothing stored yet, music
// and sounds are on and text to speech is off.
Audio::Audio() : mManager(new AudioManager()) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    mManager->musicOn = store->getBoolForKey("a_music", true);
    mManager->soundsOn = store->getBoolForKey("a_sound", true);
    mManager->textToSpeechOn = store->getBoolForKey("a_tts", false);
}

Audio::~Audio() {
    if (mManager) mManager->release();
}

Audio* Audio::getAudio() {
    if (!audioSingleton) audioSingleton = new Audio();
    return audioSingleton;
}

bool Audio::isAudioInitialized() { return audioSingleton != nullptr; }

// Unlike most of the static functions, this does not create the singleton; without one it answers
// true.
bool Audio::isPaused() { return audioSingleton ? audioSingleton->mPaused : true; }

void Audio::destroyInstance() {
    if (audioSingleton) {
        Audio* a = audioSingleton;
        // The pointer is cleared before the release, so code reached from the destructor cannot
        // get the dying object through it.
        audioSingleton = nullptr;
        a->release();
    }
    lastEffectIds().clear();
    TIME_BETWEEN_SOUNDS_ON_ANDROID = 0.05f;
}

void Audio::playMusic(const std::string& path) {
    Audio* a = getAudio();
    // The path is remembered even when audio is paused or music is off, so that playPreviousMusic
    // can start it later.
    a->mCurrentMusic = path;
    if (!a->mPaused) a->mManager->playMusic(path, true);
}

void Audio::playMusicIfSameMusicNotAlreadyPlaying(const std::string& path) {
    if (isCurrentMusic(path)) return;
    playMusic(path);
}

bool Audio::isCurrentMusic(const std::string& path) { return getAudio()->mCurrentMusic == path; }

void Audio::playPreviousMusic() {
    Audio* a = getAudio();
    // A remembered path of two characters or fewer counts as no music. The paused flag is not
    // checked here, so the caller decides whether playing is allowed.
    if (a->mCurrentMusic.size() > 2) a->mManager->playMusic(a->mCurrentMusic, true);
}

void Audio::stopMusic() { getAudio()->mManager->stopMusic(); }

bool Audio::isPlayingMusic() { return getAudio()->mManager->isBackgroundMusicPlaying(); }

void Audio::preLoadMusic(const std::string& path) { getAudio()->mManager->preLoadMusic(path); }

void Audio::playSound(int sound, float volume, float pitch, bool loop) {
    getAudio()->mManager->playSound(sound, volume, pitch, loop);
}

void Audio::playSoundS(int sound, float volume, float pitch, bool loop) { playSound(sound, volume, pitch, loop); }

void Audio::playSoundWithDelay(int sound, float delay, float volume, float pitch, bool loop) {
    getAudio()->mManager->playSoundWithDelay(sound, delay, volume, pitch, loop);
}

void Audio::stopDelayedSound(int sound, bool alsoStop) { getAudio()->mManager->stopDelayedSound(sound, alsoStop); }

void Audio::stopSound(int sound) { getAudio()->mManager->stopSound(sound); }

void Audio::stopAllSounds() { getAudio()->mManager->stopAllSounds(); }

void Audio::preLoadSoundEffects() { getAudio()->mManager->preLoadSoundEffects(); }

void Audio::preloadSound(int sound) { getAudio()->mManager->preloadSound(sound); }

void Audio::unloadSound(int sound) { getAudio()->mManager->unloadSound(sound); }

void Audio::playSoundsForThisFrame(float dt) { getAudio()->mManager->playSoundsForThisFrame(dt); }

void Audio::playSoundS_FORCEPLAY_DEBUG(int sound) { getAudio()->mManager->playSound_FORCEPLAY_DEBUG(sound, 1.f, 1.f, false); }

int Audio::getRandomSoundFromVec(const std::vector<int>& sounds) {
    if (sounds.empty()) {
        ENGINE_ASSERT(false, "SOUND VECTOR SIZE == 0!");
        return -1;
    }
    if (sounds.size() == 1) return sounds[0];
    // lrand48 gives no negative values, so the cast is exact. A draw of 17 with five sounds picks
    // index 2.
    return sounds[static_cast<size_t>(lrand48()) % sounds.size()];
}

bool Audio::isMusicOn() { return getAudio()->mManager->musicOn; }

void Audio::setMusicOn(bool on, bool flush) {
    // Changes the flag and the stored setting only. Music that is playing needs a separate
    // stopMusic, and turning the setting on starts nothing by itself.
    getAudio()->mManager->musicOn = on;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("a_music", on);
    if (flush) store->flush();
}

bool Audio::isSoundsOn() { return getAudio()->mManager->soundsOn; }

void Audio::setSoundsOn(bool on, bool flush) {
    engine::log("%s", on ? "SOUND ON" : "SOUND OFF");
    getAudio()->mManager->soundsOn = on;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("a_sound", on);
    if (flush) store->flush();
}

bool Audio::isTextToSpeechOn() { return getAudio()->mManager->textToSpeechOn; }

void Audio::setTextToSpeechOn(bool on, bool flush) {
    getAudio()->mManager->textToSpeechOn = on;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("a_tts", on);
    if (flush) store->flush();
}

void Audio::applicationDidEnterBackground(bool background) {
    engine::log("Audio entered background: %d", background ? 1 : 0);
    Audio* a = audioSingleton;
    if (!a) return;
    if (!a->mPaused) {
        a->mPaused = true;
        // Music is stopped, not paused, so the return starts the remembered path again; effects
        // are paused and can continue where they were.
        a->mManager->stopMusic();
        a->mManager->pauseAllEffects();
    }
    // Set outside the block above so that it also marks an earlier pause made with false. After
    // calls with false and then true, a foreground call with false is refused and only one with
    // true resumes.
    if (background) a->mPausedFromBackground = true;
}

void Audio::applicationWillEnterForeground(bool foreground) {
    engine::log("Audio entered foreground: %d", foreground ? 1 : 0);
    Audio* a = audioSingleton;
    // Without a singleton there is nothing to resume, and none is created just for this event. A
    // call that finds audio running must not restart the music.
    if (!a || !a->mPaused) return;
    if (a->mPausedFromBackground && !foreground) return;
    a->mPaused = false;
    playPreviousMusic();
    a->mManager->resumeAllEffects();
    a->mPausedFromBackground = false;
}
