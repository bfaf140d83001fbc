/*
 * Keeps one process-wide connection running by calling its run() from a scene node's update. The
 * two globals are set together on first use and cleared together in the runner's destructor.
 */
#include "online/PhotonRunner.h"

#include "engine/Log.h"
#include "framework/VortScene.h"
#include "online/VortPhotonImpl.h"

namespace {
PhotonRunner* gRunner = nullptr;  // the process-wide runner, kept by the scene
VortPhotonImpl* gConnection = nullptr;  // owned by gRunner
}  // namespace

void PhotonRunner::initIfFirstTime() {
    if (gRunner) return;
    gConnection = new VortPhotonImpl();
    gRunner = new PhotonRunner(gConnection, true);
    VortScene::getLastCreatedOrCreateNew()->addChild(gRunner);
    // The new node starts with one reference and addChild takes another; giving up the first lets
    // removal from the scene destroy it.
    gRunner->release();  // the scene keeps it
}

VortPhotonImpl* PhotonRunner::getVortPhoton() {
    initIfFirstTime();
    return gConnection;
}

PhotonRunner* PhotonRunner::create(VortPhotonImpl* connection) {
    return engine::make<PhotonRunner>(connection, false);
}

PhotonRunner::PhotonRunner(VortPhotonImpl* connection, bool owned) : mConnection(connection), mOwned(owned) {
    scheduleUpdateWithPriority(UPDATE_PRIORITY);
}

PhotonRunner::~PhotonRunner() {
    // A runner made by create must leave the process-wide pair untouched.
    if (this == gRunner) {
        gRunner = nullptr;
        gConnection = nullptr;
    }
    if (mOwned) delete mConnection;
}

void PhotonRunner::update(float) {
    if (mConnection) mConnection->run();
}

void PhotonRunner::destroyForTests() {
    if (!gRunner) return;
    PhotonRunner* runner = gRunner;
    // Holds the node through the removal, so the last release destroys it.
    runner->retain();
    runner->removeFromParent();
    runner->release();
}
