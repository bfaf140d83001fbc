// What a match screen needs of the process before it opens, as the game's
// start-up leaves it: no match state left over (effects, tutorial, bot
// difficulty and costumes), the "res" search path, the sound table, the
// default font, and a window of w x h points with the layout sized for it.
// Shared by the match screen tests and the benchmarks that play on it.
#pragma once

#include "commonscreens/EffectPool.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "framework/Audio.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "match/Bot.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/TutorialHandler.h"

namespace testsupport {

inline void setUpForMatchScreen(float w, float h) {
    EffectPool::resetForTests();
    TutorialHandler::resetForTests();
    GameScreen::clearBotDifficultyOverrideForTests();
    Bot::clearBotCostumesForTests();
    engine::FileUtils::getInstance()->reset();
    engine::FileUtils::getInstance()->addSearchPath("res");
    engine::AudioPlayer::setInstance(nullptr);
    Audio::destroyInstance();
    Audio::getAudio();
    initSounds(false);
    VUU::resetForTests();
    VUU::setDefaultFont("fonts/sapperpals_font.fnt");
    engine::Director::getInstance()->setWinSize(engine::Size(w, h));
    initValues(w, h);
}

}  // namespace testsupport
