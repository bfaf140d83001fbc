#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "host/ScriptableHost.h"
#include "tests/support/EngineTest.h"

namespace {

constexpr float kFrame30 = 1.f / 30.f;

class AudioTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        wipeStore();
        Audio::destroyInstance();
        initSounds(false);
    }
    void TearDown() override {
        Audio::destroyInstance();
        initSounds(false);
        wipeStore();
        EngineTest::TearDown();
    }
    static void wipeStore() {
        const std::string path = engine::UserDefault::getInstance()->getFilePath();
        engine::UserDefault::destroyInstance();
        std::remove(path.c_str());
    }

    static engine::RecordingAudioPlayer& player() {
        return static_cast<engine::RecordingAudioPlayer&>(*engine::AudioPlayer::getInstance());
    }

    // Steps `frames` frames of `dt` and answers, per frame (1-based), the
    // paths of the effects started in it ("" for a frame without a start).
    static std::vector<std::string> step(int frames, float dt) {
        std::vector<std::string> started;
        for (int i = 0; i < frames; ++i) {
            player().clearCalls();
            Audio::playSoundsForThisFrame(dt);
            const auto calls = player().callsOf("playEffect");
            EXPECT_LE(calls.size(), 1u) << "more than one start in frame " << i + 1;
            started.push_back(calls.empty() ? "" : calls[0].path);
        }
        return started;
    }
    // Lets enough time pass that the next try may start an effect.
    static void idle() { step(3, kFrame30); }

    static std::vector<std::string> nonEmpty(const std::vector<std::string>& v) {
        std::vector<std::string> out;
        for (const auto& s : v)
            if (!s.empty()) out.push_back(s);
        return out;
    }
};

const std::string kDynamite = "ogg/dynamite.ogg";
const std::string kShield = "ogg/shield.ogg";

}  // namespace

TEST_F(AudioTest, TheSoundTable) {
    EXPECT_EQ(Sound::getAmountOfSounds(), 40);
    EXPECT_EQ(Sound::getAmountOfSoundsToPreload(), 40);
    for (int i = 0; i < SOUND_AMOUNT; ++i) {
        EXPECT_EQ(SOUNDS[i].getIndex(), i);
        EXPECT_EQ(SOUNDS[i].getPriority(), 100);
    }
    EXPECT_EQ(SOUNDS[SOUND_PICKUPBUBBLE].getPath(), "ogg/pickupbubble.ogg");
    EXPECT_EQ(SOUNDS[SOUND_ORCHIT].getPath(), "ogg/orchit.ogg");
    EXPECT_EQ(SOUNDS[SOUND_ORCHIT2].getPath(), "ogg/orchit.ogg");
    EXPECT_EQ(SOUNDS[SOUND_HEITTOPOMMI_STUNNAA].getPath(), "ogg/heittopommi_stunnaa.ogg");
    EXPECT_EQ(SOUNDS[SOUND_QUEENLAUGH].getPath(), "ogg/queenlaugh.ogg");

    initSounds(true);
    const auto preloads = player().callsOf("preloadEffect");
    ASSERT_EQ(preloads.size(), 40u);
    EXPECT_EQ(preloads[0].path, "ogg/pickupbubble.ogg");
    EXPECT_EQ(preloads[39].path, "ogg/queenlaugh.ogg");
    engine::LogCapture logs;
    Audio::preLoadSoundEffects();
    EXPECT_TRUE(logs.contains("Assert failed: Sounds already preloaded!"));
    EXPECT_EQ(player().callsOf("preloadEffect").size(), 40u);
}

TEST_F(AudioTest, EffectsStartOnlyInTheFrameStepOneAtATime) {
    Audio::playSound(SOUND_DYNAMITE);
    Audio::playSoundS(SOUND_SHIELD, 0.5f);
    EXPECT_TRUE(player().callsOf("playEffect").empty());  // nothing starts when asked

    // Frames of 1/30 s: a start needs more than 0.05 s since the previous one.
    const auto started = step(5, kFrame30);
    EXPECT_EQ(started, (std::vector<std::string>{"", kDynamite, "", kShield, ""}));
}

TEST_F(AudioTest, HighQueueOverflowDropsTheRest) {
    struct Case {
        bool idleFirst;
        int requests;
        int expectedStarts;
    };
    const Case cases[] = {
        {true, 6, 6},   // five left after the first start: they wait their turn
        {true, 7, 1},   // six left: the queue is emptied
        {false, 7, 0},  // the first try is too early, seven are left: all dropped
        {false, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requests);
        Audio::destroyInstance();
        if (c.idleFirst) idle();
        for (int i = 0; i < c.requests; ++i) Audio::playSound(i);
        const auto started = nonEmpty(step(30, kFrame30));
        ASSERT_EQ(static_cast<int>(started.size()), c.expectedStarts);
        for (int i = 0; i < c.expectedStarts; ++i) EXPECT_EQ(started[static_cast<size_t>(i)], SOUNDS[i].getPath());
    }
}

TEST_F(AudioTest, NormalPriorityRequestsLiveOneFrame) {
    Sound table[] = {Sound("low", 50), Sound("lowish", 60), Sound("high", 100)};
    Sound::initSoundsCommon(table, 3, -1);

    // Too early in its first passing frame: dropped.
    Audio::playSound(0);
    EXPECT_TRUE(nonEmpty(step(10, kFrame30)).empty());

    // The highest priority wins; the other normal request is dropped.
    Audio::playSound(0);
    Audio::playSound(1);
    EXPECT_EQ(nonEmpty(step(10, kFrame30)), std::vector<std::string>{"ogg/lowish.ogg"});

    // A high-priority request goes first; the normal one does not survive it.
    Audio::playSound(0);
    Audio::playSound(2);
    EXPECT_EQ(nonEmpty(step(10, kFrame30)), std::vector<std::string>{"ogg/high.ogg"});

    // Below 0.015 s since the last start nothing is tried and the queues stay:
    // the request survives a short frame and starts in the next one.
    Audio::destroyInstance();
    Audio::playSound(0);
    EXPECT_EQ(step(1, 0.012f), std::vector<std::string>{""});
    EXPECT_EQ(step(1, 0.045f), std::vector<std::string>{"ogg/low.ogg"});
}

TEST_F(AudioTest, DelayedRequestsEnterTheirQueueWhenTheDelayEnds) {
    Audio::playSoundWithDelay(SOUND_DYNAMITE, 0.1f);
    EXPECT_EQ(step(3, 0.04f), (std::vector<std::string>{"", "", kDynamite}));

    // Frames longer than 0.05 s count as 1/60 s: 0.09 s takes six of them.
    Audio::destroyInstance();
    Audio::playSoundWithDelay(SOUND_SHIELD, 0.09f);
    EXPECT_EQ(step(6, 0.2f), (std::vector<std::string>{"", "", "", "", "", kShield}));

    // Removing delayed requests of one sound leaves the others.
    Audio::destroyInstance();
    idle();
    Audio::playSoundWithDelay(SOUND_DYNAMITE, 0.05f);
    Audio::playSoundWithDelay(SOUND_SHIELD, 0.05f);
    Audio::playSoundWithDelay(SOUND_DYNAMITE, 0.07f);
    Audio::stopDelayedSound(SOUND_DYNAMITE, false);
    EXPECT_EQ(nonEmpty(step(10, kFrame30)), std::vector<std::string>{kShield});
}

TEST_F(AudioTest, TooManyDelayedRequestsAreDropped) {
    engine::LogCapture logs;
    for (int i = 0; i < 51; ++i) Audio::playSoundWithDelay(SOUND_PIIP, 10.f);
    EXPECT_FALSE(logs.contains("OVER 50"));
    Audio::playSoundWithDelay(SOUND_PIIP, 10.f);
    EXPECT_TRUE(logs.contains("Assert failed: DELAYED SOUND LIST HAS OVER 50 SOUNDS, SEEMS LIKE TOO MUCH?"));
}

TEST_F(AudioTest, PitchVolumeAndLoopReachThePlayer) {
    idle();
    player().clearCalls();
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) Audio::playSoundsForThisFrame(kFrame30);
    };
    Audio::playSound(SOUND_CURSE, 0.3f, 0.2f, true);  // the pitch is raised to 0.5
    frames(3);
    Audio::playSoundWithDelay(SOUND_LEVER, 0.f, 0.7f, 0.2f, false);  // a delayed request keeps it
    frames(3);
    Audio::getAudio()->playSound(SOUND_KLIRR, 1.f, 1.5f);
    frames(3);

    const auto e = player().callsOf("playEffect");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].path, "ogg/curse.ogg");
    EXPECT_FLOAT_EQ(e[0].gain, 0.3f);
    EXPECT_FLOAT_EQ(e[0].pitch, 0.5f);
    EXPECT_FLOAT_EQ(e[0].pan, 0.f);
    EXPECT_TRUE(e[0].loop);
    EXPECT_EQ(e[1].path, "ogg/lever.ogg");
    EXPECT_FLOAT_EQ(e[1].gain, 0.7f);
    EXPECT_FLOAT_EQ(e[1].pitch, 0.2f);
    EXPECT_FALSE(e[1].loop);
    EXPECT_EQ(e[2].path, "ogg/klirr.ogg");
    EXPECT_FLOAT_EQ(e[2].pitch, 1.5f);
}

TEST_F(AudioTest, SwitchesAreStoredAndRead) {
    engine::UserDefault::getInstance()->setBoolForKey("a_music", false);
    engine::UserDefault::getInstance()->setBoolForKey("a_tts", true);
    EXPECT_FALSE(Audio::isMusicOn());
    EXPECT_TRUE(Audio::isSoundsOn());
    EXPECT_TRUE(Audio::isTextToSpeechOn());

    engine::LogCapture logs;
    Audio::setSoundsOn(false, true);
    EXPECT_TRUE(logs.contains("SOUND OFF"));
    Audio::setMusicOn(true, false);
    Audio::setTextToSpeechOn(false, true);
    engine::UserDefault::destroyInstance();  // what was flushed survives a restart
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("a_sound", true));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("a_music", true));
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("a_tts", true));
}

TEST_F(AudioTest, EffectsSwitchedOffAreDroppedForGood) {
    idle();
    Audio::setSoundsOn(false, false);
    Audio::playSound(SOUND_DYNAMITE);
    Audio::playSoundWithDelay(SOUND_SHIELD, 0.01f);
    Audio::setSoundsOn(true, false);
    EXPECT_TRUE(nonEmpty(step(10, kFrame30)).empty());

    // The debug start bypasses queue, switch and spacing.
    Audio::setSoundsOn(false, false);
    Audio::playSoundS_FORCEPLAY_DEBUG(SOUND_LEVER);
    EXPECT_EQ(player().callsOf("playEffect").size(), 1u);
}

TEST_F(AudioTest, StoppingEffects) {
    idle();
    Audio::playSound(SOUND_FLAMETHROWER, 1.f, 1.f, true);
    step(1, kFrame30);
    ASSERT_EQ(player().activeEffects().size(), 1u);
    const int id = player().activeEffects()[0];
    Audio::stopSound(SOUND_DYNAMITE);  // never started: nothing to stop
    EXPECT_TRUE(player().isEffectPlaying(id));
    Audio::stopSound(SOUND_FLAMETHROWER);
    EXPECT_FALSE(player().isEffectPlaying(id));

    idle();
    Audio::playSound(SOUND_SHIELD);
    step(1, kFrame30);
    Audio::playSoundWithDelay(SOUND_SHIELD, 1.f);
    Audio::stopDelayedSound(SOUND_SHIELD, true);  // also stops the one that plays
    EXPECT_TRUE(player().activeEffects().empty());
    EXPECT_TRUE(nonEmpty(step(60, kFrame30)).empty());

    // A file the player cannot play is reported.
    player().setRequireFiles(true);
    engine::LogCapture logs;
    Audio::playSound(SOUND_TELEPORT);
    step(3, kFrame30);
    EXPECT_TRUE(logs.contains("Assert failed: NO SOUND FOUND?"));
}

TEST_F(AudioTest, MusicFollowsItsSwitchAndTheCurrentTrack) {
    Audio::playMusic("music/World1.ogg");
    EXPECT_EQ(player().currentMusic(), "music/World1.ogg");
    EXPECT_TRUE(player().isMusicLooping());
    EXPECT_TRUE(Audio::isPlayingMusic());

    // The same track again is left alone, even when stopped.
    Audio::stopMusic();
    player().clearCalls();
    Audio::playMusicIfSameMusicNotAlreadyPlaying("music/World1.ogg");
    EXPECT_TRUE(player().callsOf("playMusic").empty());
    EXPECT_TRUE(Audio::isCurrentMusic("music/World1.ogg"));
    Audio::playMusicIfSameMusicNotAlreadyPlaying("music/World2.ogg");
    EXPECT_EQ(player().callsOf("playMusic").size(), 1u);

    // Switching music off neither stops it nor lets a new track start.
    player().clearCalls();
    Audio::setMusicOn(false, false);
    EXPECT_TRUE(player().callsOf("stopMusic").empty());
    EXPECT_FALSE(Audio::isPlayingMusic());
    Audio::playMusic("music/Bossbattle.ogg");
    Audio::preLoadMusic("music/Bossbattle.ogg");
    EXPECT_TRUE(player().calls().empty());
    EXPECT_TRUE(Audio::isCurrentMusic("music/Bossbattle.ogg"));
    Audio::setMusicOn(true, false);
    Audio::playPreviousMusic();
    EXPECT_EQ(player().currentMusic(), "music/Bossbattle.ogg");
}

TEST_F(AudioTest, BackgroundAndForeground) {
    EXPECT_TRUE(Audio::isPaused());  // no instance yet
    Audio::applicationDidEnterBackground(false);
    EXPECT_FALSE(Audio::isAudioInitialized());

    Audio::playMusic("music/World1.ogg");
    idle();
    Audio::playSound(SOUND_FLAMETHROWER, 1.f, 1.f, true);
    step(1, kFrame30);
    player().clearCalls();

    Audio::applicationDidEnterBackground(false);
    Audio::applicationDidEnterBackground(false);
    EXPECT_TRUE(Audio::isPaused());
    EXPECT_EQ(player().callsOf("stopMusic").size(), 1u);
    EXPECT_EQ(player().callsOf("pauseAllEffects").size(), 1u);

    // While paused a new track is only remembered.
    Audio::playMusic("music/World2.ogg");
    EXPECT_TRUE(player().callsOf("playMusic").empty());

    Audio::applicationWillEnterForeground(false);
    EXPECT_FALSE(Audio::isPaused());
    const auto plays = player().callsOf("playMusic");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "music/World2.ogg");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(player().callsOf("resumeAllEffects").size(), 1u);

    // A pause held from the background needs a foreground call with the flag.
    player().clearCalls();
    Audio::applicationDidEnterBackground(true);
    Audio::applicationWillEnterForeground(false);
    EXPECT_TRUE(Audio::isPaused());
    Audio::applicationWillEnterForeground(true);
    EXPECT_FALSE(Audio::isPaused());

    // A current track of two characters or fewer is not restarted; effects
    // stay paused when they are switched off.
    Audio::playMusic("ab");
    Audio::setSoundsOn(false, false);
    Audio::applicationDidEnterBackground(false);
    player().clearCalls();
    Audio::applicationWillEnterForeground(false);
    EXPECT_TRUE(player().callsOf("playMusic").empty());
    EXPECT_TRUE(player().callsOf("resumeAllEffects").empty());
}

TEST_F(AudioTest, EffectsRequestedWhilePausedStillStart) {
    Audio::getAudio();
    Audio::applicationDidEnterBackground(false);
    idle();
    Audio::playSound(SOUND_DYNAMITE);
    EXPECT_EQ(nonEmpty(step(2, kFrame30)), std::vector<std::string>{kDynamite});
}

TEST_F(AudioTest, TheSlowDeviceModelWidensTheSpacingOnce) {
    struct Case {
        const char* model;  // null: the host does not answer
        int gapFrames;
    };
    const Case cases[] = {{nullptr, 2}, {"Pixel 7", 2}, {"GT-I9100", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model ? c.model : "absent");
        Audio::destroyInstance();
        host::resetForTests();
        auto& fake = host::emplace<host::ScriptableHost>();
        if (c.model) fake.answer("com/quillmoor/common/Common", "getDeviceModel", std::string(c.model));
        engine::LogCapture logs;
        idle();
        Audio::playSound(SOUND_DYNAMITE);
        Audio::playSound(SOUND_SHIELD);
        const auto started = step(10, kFrame30);
        std::vector<int> at;
        for (size_t i = 0; i < started.size(); ++i)
            if (!started[i].empty()) at.push_back(static_cast<int>(i));
        ASSERT_EQ(at.size(), 2u);
        EXPECT_EQ(at[1] - at[0], c.gapFrames);
        EXPECT_EQ(logs.count("Switching to bigger sound latency"), c.gapFrames == 4 ? 1u : 0u);
        EXPECT_EQ(fake.countCalls("getDeviceModel"), 1u);
    }
}

TEST_F(AudioTest, RandomSoundFromAList) {
    EXPECT_EQ(Audio::getRandomSoundFromVec({SOUND_PIIP}), SOUND_PIIP);
    srand48(5);
    const long draw = lrand48();
    srand48(5);
    const std::vector<int> list = {SOUND_ORCHIT, SOUND_ORCHIT2, SOUND_ANIMALHIT};
    EXPECT_EQ(Audio::getRandomSoundFromVec(list), list[static_cast<size_t>(draw % 3)]);
    engine::LogCapture logs;
    EXPECT_EQ(Audio::getRandomSoundFromVec({}), -1);
    EXPECT_TRUE(logs.contains("Assert failed: SOUND VECTOR SIZE == 0!"));
    Audio::playSound(-1);  // and such a sound is dropped, not played
    idle();
    EXPECT_TRUE(player().callsOf("playEffect").empty());
}
