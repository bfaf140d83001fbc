#include "tests/support/EngineTest.h"

#include "engine/NotificationCenter.h"
#include "host/Host.h"

namespace testsupport {

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::getInstance()->reset();
    engine::AutoreleasePool::getInstance().clear();
    host::resetForTests();
}

}  // namespace testsupport
