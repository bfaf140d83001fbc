/*
 * Drives the recording audio player through the engine's shared instance and checks effect ids,
 * pausing and stopping, refusal of absent files and the single music track. Each test fetches the
 * player through the fixture, makes plain calls, then reads back its state queries, its call log
 * or both. The instance is process-wide, so the expectations on exact effect lists and logs need a
 * player with nothing active or recorded at the start. The last test swaps the instance and then
 * has the default one made again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/FileUtils.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::AudioPlayer;
using engine::RecordingAudioPlayer;

class AudioPlayerTest : public testsupport::EngineTest {
protected:
    // Looks the instance up on each call, so after setInstance the next call returns the
    // replacement. The cast fails for a player of another type, which would lack the call log and
    // state queries the tests read.
    RecordingAudioPlayer& player() {
        auto* p = dynamic_cast<RecordingAudioPlayer*>(AudioPlayer::getInstance());
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

TEST_F(AudioPlayerTest, EffectIdsAndStates) {
    RecordingAudioPlayer& a = player();
    int first = a.playEffect("sfx/coin.ogg", false, 0.8f, 0.f, 0.9f);
    int second = a.playEffect("sfx/coin.ogg", true, 1.f, 0.f, 1.f);
    int third = a.playEffect("sfx/boom.ogg", false, 1.f, 0.f, 1.f);
    // One file played twice gives two ids, so an id names a playing instance, not a sound.
    EXPECT_GE(first, 1);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // Vector equality also pins the order: effects are listed as they were started.
    EXPECT_EQ(a.activeEffects(), (std::vector<int>{first, second, third}));

    a.pauseAllEffects();
    EXPECT_TRUE(a.isEffectPaused(first));
    EXPECT_FALSE(a.isEffectPlaying(first));
    // A new effect plays even while the others are held.
    int fourth = a.playEffect("sfx/boom.ogg", false, 1.f, 0.f, 1.f);
    EXPECT_TRUE(a.isEffectPlaying(fourth));

    a.stopEffect(second);  // stopping a held effect ends it
    a.resumeAllEffects();
    EXPECT_TRUE(a.isEffectPlaying(first));
    // Neither playing nor paused is how an ended effect reads; resuming all must not revive one
    // stopped while held.
    EXPECT_FALSE(a.isEffectPlaying(second));
    EXPECT_FALSE(a.isEffectPaused(second));

    a.unloadEffect("sfx/boom.ogg");  // ends every instance of that sound only
    EXPECT_EQ(a.activeEffects(), (std::vector<int>{first}));

    a.finishEffect(first);
    EXPECT_TRUE(a.activeEffects().empty());
    a.stopEffect(first);   // ids that ended or never existed are harmless
    a.stopEffect(12345);

    int fifth = a.playEffect("sfx/coin.ogg", false, 1.f, 0.f, 1.f);
    a.stopAllEffects();
    EXPECT_GT(fifth, fourth);  // ids are never reused
    EXPECT_TRUE(a.activeEffects().empty());
}

TEST_F(AudioPlayerTest, RecordsEveryCallWithItsArguments) {
    RecordingAudioPlayer& a = player();
    a.preloadEffect("sfx/coin.ogg");
    int id = a.playEffect("sfx/coin.ogg", true, 0.84f, 0.25f, 0.8f);
    a.stopEffect(id);
    a.playBackgroundMusic("music/theme.ogg", true);
    a.pauseBackgroundMusic();

    std::vector<std::string> ops;
    // Comparing the whole list checks order as well as presence. The log has its own names:
    // playBackgroundMusic appears as "playMusic", pauseBackgroundMusic as "pauseMusic".
    for (const engine::AudioCall& c : a.calls()) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"preloadEffect", "playEffect", "stopEffect", "playMusic", "pauseMusic"}));

    auto plays = a.callsOf("playEffect");
    // Stops the test here on a wrong count, since plays[0] is read next.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "sfx/coin.ogg");
    EXPECT_EQ(plays[0].id, id);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].pitch, 0.84f);
    EXPECT_FLOAT_EQ(plays[0].pan, 0.25f);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.8f);
    EXPECT_EQ(a.callsOf("stopEffect").at(0).id, id);
    EXPECT_TRUE(a.callsOf("playMusic").at(0).loop);

    a.clearCalls();
    EXPECT_TRUE(a.calls().empty());
}

TEST_F(AudioPlayerTest, MissingFilesCannotPlayWhenFilesAreRequired) {
    RecordingAudioPlayer& a = player();
    std::string present = engine::FileUtils::getInstance()->getWritablePath() + "present.ogg";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(present, "ogg"));

    // Without the check any named file plays; a nameless one never does.
    EXPECT_GE(a.playEffect("sfx/not-there.ogg", false, 1.f, 0.f, 1.f), 1);
    EXPECT_EQ(a.playEffect("", false, 1.f, 0.f, 1.f), -1);

    a.setRequireFiles(true);
    // The same name played a moment ago, so only the file check can account for the -1.
    EXPECT_EQ(a.playEffect("sfx/not-there.ogg", false, 1.f, 0.f, 1.f), -1);
    EXPECT_EQ(a.callsOf("playEffect").back().id, -1);  // the failed call is recorded too
    EXPECT_GE(a.playEffect(present, false, 1.f, 0.f, 1.f), 1);

    a.playBackgroundMusic(present, true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    // A failed start also ends the track that was playing and clears its name, while
    // stopBackgroundMusic keeps the name.
    a.playBackgroundMusic("music/not-there.ogg", true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "");
}

TEST_F(AudioPlayerTest, MusicPauseAndResume) {
    RecordingAudioPlayer& a = player();
    a.resumeBackgroundMusic();  // nothing held: nothing starts
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    a.playBackgroundMusic("music/theme.ogg", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_TRUE(a.isMusicLooping());
    EXPECT_EQ(a.currentMusic(), "music/theme.ogg");

    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_TRUE(a.isBackgroundMusicPaused());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_FALSE(a.isBackgroundMusicPaused());

    a.stopBackgroundMusic();
    // Pausing stopped music must not mark it as held, or the resume that follows would start it.
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();  // stopped music stays stopped
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "music/theme.ogg");

    a.playBackgroundMusic("music/menu.ogg", false);
    EXPECT_EQ(a.currentMusic(), "music/menu.ogg");
    EXPECT_FALSE(a.isMusicLooping());
}

TEST_F(AudioPlayerTest, InstanceCanBeReplacedAndRestored) {
    // Adds no behaviour; a type of its own lets the cast below tell this player from the default
    // one.
    class Silent : public RecordingAudioPlayer {};
    // Uses up an id and leaves a log entry, so the player checked at the end can be seen to be a
    // new one.
    player().playEffect("sfx/coin.ogg", false, 1.f, 0.f, 1.f);

    auto custom = std::make_unique<Silent>();
    // Taken before the move, which leaves custom null.
    AudioPlayer* raw = custom.get();
    AudioPlayer::setInstance(std::move(custom));
    EXPECT_EQ(AudioPlayer::getInstance(), raw);

    // Null asks for a default player, not for none: the next lookup gives one with an empty log
    // and ids starting at 1 again.
    AudioPlayer::setInstance(nullptr);
    RecordingAudioPlayer& fresh = player();
    EXPECT_EQ(dynamic_cast<Silent*>(&fresh), nullptr);
    EXPECT_TRUE(fresh.calls().empty());
    EXPECT_EQ(fresh.playEffect("sfx/coin.ogg", false, 1.f, 0.f, 1.f), 1);
}

}  // namespace
