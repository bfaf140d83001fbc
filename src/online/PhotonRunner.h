// The engine node that services the realtime connection once a frame: a
// child of the game's one scene with update priority -1, so every callback
// of the connection arrives before the screens' updates of the same frame.
//
// The process-wide runner owns the process-wide connection: initIfFirstTime
// creates both on first use; the runner's destructor deletes the connection
// (the next getVortPhoton builds a new one). A runner made with `create`
// services a connection it does not own (tests run one per device).
#pragma once

#include "engine/Node.h"

class VortPhotonImpl;

class PhotonRunner : public engine::Node {
public:
    static constexpr int UPDATE_PRIORITY = -1;

    // The process-wide runner on the scene and its connection.
    static void initIfFirstTime();
    static VortPhotonImpl* getVortPhoton();
    // A runner of a connection it does not own (not yet on a parent).
    static PhotonRunner* create(VortPhotonImpl* connection);

    PhotonRunner(VortPhotonImpl* connection, bool owned);
    ~PhotonRunner() override;

    void update(float dt) override;
    VortPhotonImpl* getConnection() const { return mConnection; }

    // Test support: drops the process-wide runner and connection.
    static void destroyForTests();

private:
    VortPhotonImpl* mConnection;
    bool mOwned;
};
