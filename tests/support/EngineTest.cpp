#include "tests/support/EngineTest.h"

#include "engine/Accelerometer.h"
#include "engine/KeypadDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/TouchDispatcher.h"

namespace testsupport {

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::getInstance()->reset();
    engine::TouchDispatcher::getInstance()->reset();
    engine::KeypadDispatcher::getInstance()->reset();
    engine::Accelerometer::getInstance()->reset();
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace testsupport
