#include "tests/support/EngineTest.h"

#include "engine/AudioPlayer.h"
#include "engine/Clock.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "host/Host.h"

namespace testsupport {

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::getInstance()->reset();
    engine::HttpClient::getInstance()->reset();
    engine::AudioPlayer::setInstance(nullptr);
    engine::Clock::clearFake();
    engine::AutoreleasePool::getInstance().clear();
    host::resetForTests();
}

}  // namespace testsupport
