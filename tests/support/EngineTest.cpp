/*
 * Brings the engine's shared objects and the host back to their starting state, so that no test
 * sees what another left behind. The director goes first and the caches follow; EngineTest runs
 * the whole list both before and after a test. A new singleton that keeps state needs its own line
 * here.
 */
#include "tests/support/EngineTest.h"

#include "engine/Accelerometer.h"
#include "engine/Animation.h"
#include "engine/AudioPlayer.h"
#include "engine/Clock.h"
#include "engine/HttpClient.h"
#include "engine/KeypadDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleDescription.h"
#include "engine/PictureManifest.h"
#include "engine/ShaderProgram.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "host/Host.h"

namespace testsupport {

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::getInstance()->reset();
    engine::HttpClient::getInstance()->reset();
    engine::AudioPlayer::setInstance(nullptr);
    // Time comes from the real clock again if a test had set a fake one.
    engine::Clock::clearFake();
    engine::TouchDispatcher::getInstance()->reset();
    engine::KeypadDispatcher::getInstance()->reset();
    engine::Accelerometer::getInstance()->reset();
    engine::AnimationCache::getInstance()->reset();
    engine::SpriteFrameCache::getInstance()->reset();
    engine::TextureCache::getInstance()->reset();
    engine::PictureManifest::getInstance()->reset();
    engine::ShaderCache::getInstance()->reset();
    engine::ParticleDescriptionCache::getInstance()->reset();
    // Cleared after the director and the caches have been reset.
    engine::AutoreleasePool::getInstance().clear();
    host::resetForTests();
}

}  // namespace testsupport
