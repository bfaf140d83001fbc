#include "tests/support/EngineTest.h"

#include "engine/Clock.h"
#include "engine/NotificationCenter.h"

namespace testsupport {

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::getInstance()->reset();
    engine::Clock::clearFake();
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace testsupport
