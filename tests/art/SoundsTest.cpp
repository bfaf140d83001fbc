// The game's sounds: a file for every effect of the sound table and every
// music track, and the audio player passing what it plays on to a host's
// sound output while it goes on recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioOutput.h"
#include "engine/AudioPlayer.h"
#include "engine/FileUtils.h"
#include "framework/AppDelegate.h"
#include "framework/Audio.h"
#include "tests/support/EngineTest.h"

namespace arttest {
namespace {

class SoundsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
    }
    void TearDown() override {
        arena_setAudioOutput(nullptr);
        EngineTest::TearDown();
    }
};

// True when the file is an Ogg stream of Vorbis audio.
bool isOggVorbis(const std::string& name) {
    auto bytes = engine::FileUtils::getInstance()->getStringFromFile(name);
    return bytes && bytes->size() > 64 && bytes->compare(0, 4, "OggS") == 0 &&
           bytes->find("\x01vorbis") != std::string::npos;
}

TEST_F(SoundsTest, EveryEffectOfTheSoundTableAndEveryMusicTrackIsOggVorbis) {
    initSounds(false);
    ASSERT_EQ(Sound::getAmountOfSounds(), 40);
    for (int i = 0; i < Sound::getAmountOfSounds(); ++i) {
        const std::string& path = Sound::getSound(i)->getPath();
        EXPECT_TRUE(isOggVorbis(path)) << "sound " << i << ": " << path;
    }
    EXPECT_TRUE(isOggVorbis(startup::kStartMusic));
    for (const char* track : {"music/World1.ogg", "music/World2.ogg", "music/World3.ogg", "music/Bossbattle.ogg",
                              "music/SapperpalsMedieval.ogg", "music/levelcomplete.ogg", "music/levelfail.ogg"})
        EXPECT_TRUE(isOggVorbis(track)) << track;
}

// A sound output that writes down what reaches it.
struct FakeOutput {
    std::vector<std::string> calls;
    int nextHandle = 100;

    static FakeOutput* self(void* ctx) { return static_cast<FakeOutput*>(ctx); }
    ArenaAudioOutput table() {
        ArenaAudioOutput t{};
        t.ctx = this;
        t.playEffect = [](void* c, const char* path, int loop, float, float, float gain) {
            self(c)->calls.push_back("play " + std::string(path) + (loop ? " loop" : "") +
                                     (gain < 1.f ? " soft" : ""));
            return self(c)->nextHandle++;
        };
        t.stopEffect = [](void* c, int h) { self(c)->calls.push_back("stop " + std::to_string(h)); };
        t.pauseAllEffects = [](void* c) { self(c)->calls.push_back("pause all"); };
        t.stopAllEffects = [](void* c) { self(c)->calls.push_back("stop all"); };
        t.unloadEffect = [](void* c, const char* path) { self(c)->calls.push_back("unload " + std::string(path)); };
        t.playMusic = [](void* c, const char* path, int loop) {
            self(c)->calls.push_back("music " + std::string(path) + (loop ? " loop" : ""));
        };
        t.stopMusic = [](void* c) { self(c)->calls.push_back("music stop"); };
        t.pauseMusic = [](void* c) { self(c)->calls.push_back("music pause"); };
        t.resumeMusic = [](void* c) { self(c)->calls.push_back("music resume"); };
        return t;  // resumeAllEffects and preloadEffect left out: both may be null
    }
};

TEST_F(SoundsTest, ThePlayerPassesItsCallsToTheHostsOutputAndKeepsRecording) {
    FakeOutput out;
    const ArenaAudioOutput table = out.table();
    arena_setAudioOutput(&table);
    auto* player = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
    ASSERT_NE(player, nullptr);
    auto* fu = engine::FileUtils::getInstance();
    const std::string piip = fu->fullPathForFilename("ogg/piip.ogg");
    const std::string klirr = fu->fullPathForFilename("ogg/klirr.ogg");
    const std::string theme = fu->fullPathForFilename("music/World1.ogg");

    const int a = player->playEffect("ogg/piip.ogg", false, 1.f, 0.f, 0.5f);
    const int b = player->playEffect("ogg/klirr.ogg", true, 1.f, 0.f, 1.f);
    // A file that is nowhere never reaches the output, but is recorded.
    const int c = player->playEffect("ogg/nothing.ogg", false, 1.f, 0.f, 1.f);
    player->stopEffect(a);
    player->stopEffect(a);  // already stopped: nothing more to stop
    player->pauseAllEffects();
    player->resumeAllEffects();  // the output has no such function
    player->unloadEffect("ogg/klirr.ogg");
    player->playBackgroundMusic("music/World1.ogg", true);
    player->pauseBackgroundMusic();
    player->resumeBackgroundMusic();
    player->playBackgroundMusic("music/none.ogg", true);
    const std::vector<std::string> expected = {
        "play " + piip + " soft", "play " + klirr + " loop", "stop 100", "pause all", "stop 101", "unload " + klirr,
        "music " + theme + " loop", "music pause", "music resume", "music stop"};
    EXPECT_EQ(out.calls, expected);
    EXPECT_GE(c, 1);  // recorded like the others
    EXPECT_EQ(player->callsOf("playEffect").size(), 3u);
    EXPECT_FALSE(player->isEffectPlaying(b));

    // Without an output nothing more reaches it; recording goes on.
    arena_setAudioOutput(nullptr);
    out.calls.clear();
    player->playEffect("ogg/piip.ogg", false, 1.f, 0.f, 1.f);
    player->stopAllEffects();
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(player->callsOf("playEffect").size(), 4u);
}

}  // namespace
}  // namespace arttest
