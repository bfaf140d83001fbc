// Who decides when the rounds of an online room start. The room's master
// client runs MasterState: a warm-up round while a real round cannot start
// yet, then each round's map with its start time on the synced clock; it ends
// the warm-up early when the room fills, lets late joiners in and opens or
// closes the room to newcomers. The other devices run ClientState, which only
// watches whether the device has become the master (every 60 updates and on
// every peer change) and then takes over where the match stands.
//
// The manager holds the current state and the one it replaced; a replaced
// state is deleted at the end of the manager's next update, so a state may
// replace itself from inside its own operations.
#pragma once

#include <memory>

class MatchState;
class MultiplayControllerPhoton;
class VortPhoton;
struct MpMessage;

class MatchManager {
public:
    explicit MatchManager(MultiplayControllerPhoton* controller) : mController(controller) {}
    virtual ~MatchManager();
    MatchManager(const MatchManager&) = delete;
    MatchManager& operator=(const MatchManager&) = delete;

    virtual MultiplayControllerPhoton* getMC() const { return mController; }
    virtual void onPeerConnectedFromJAVA(int actor);
    virtual void onPeerDisconnectedFromJAVA(int actor);
    virtual int receiveData(const MpMessage& message);
    virtual void mapReceived();
    // Without a state: an InitialState; otherwise the state's update. Then
    // the replaced state is deleted.
    virtual void update();
    virtual void setNewState(MatchState* state);

    MatchState* getCurrentState() const { return mCurrent.get(); }

private:
    MultiplayControllerPhoton* mController;  // not owned
    std::unique_ptr<MatchState> mCurrent;
    std::unique_ptr<MatchState> mPrevious;
};

class MatchState {
public:
    virtual ~MatchState() = default;
    virtual void init(MatchManager* manager);
    virtual void mapReceived() {}
    virtual int receiveData(const MpMessage& message) { return 0; }
    virtual void onPeerConnectedFromJAVA(int actor) {}
    virtual void onPeerDisconnectedFromJAVA(int actor) {}
    // Replaces a state without a connection by an ErrorState (false: skip).
    virtual bool preupdate();
    virtual void updateImpl_OverrideThis() {}
    void update();

    // For logs and tests.
    virtual const char* getName() const = 0;

protected:
    MatchManager* mManager = nullptr;                 // not owned
    MultiplayControllerPhoton* mController = nullptr;  // not owned
    VortPhoton* mConnection = nullptr;                 // not owned
};

class InitialState : public MatchState {
public:
    void updateImpl_OverrideThis() override;
    const char* getName() const override { return "InitialState"; }
};

class ErrorState : public MatchState {
public:
    const char* getName() const override { return "ErrorState"; }
};

class ClientState : public MatchState {
public:
    static constexpr int MASTER_CHECK_EVERY = 60;
    static constexpr int LOG_EVERY = 300;

    void updateImpl_OverrideThis() override;
    void mapReceived() override { mMapReceived = true; }
    void onPeerConnectedFromJAVA(int actor) override;
    void onPeerDisconnectedFromJAVA(int actor) override;
    const char* getName() const override { return "ClientState"; }
    bool hasReceivedMap() const { return mMapReceived; }

private:
    void changeToMasterState();

    int mUpdates = 0;
    bool mMapReceived = false;
};

class MasterState : public MatchState {
public:
    enum Substate : int {
        WAITING_FOR_PLAYERS = 0,
        JUST_CREATED = 1,
        MATCH_INITIATED = 2,
        MATCH_ENDED_WAIT_TO_GENERATE_NEW_MAP = 3,
        HAS_RECEIVED_MAP_FOR_NEXT_MAP = 4,
        WAIT_FOR_GO_DIALOG_TO_CLOSE = 5,
    };
    // The room-open check runs on every 10th master update (one counter for
    // every master state of the process).
    static constexpr int ROOM_CHECK_EVERY = 10;

    explicit MasterState(int substate) : mSubstate(substate) {}
    void init(MatchManager* manager) override;
    void updateImpl_OverrideThis() override;
    void onPeerConnectedFromJAVA(int actor) override;
    void onPeerDisconnectedFromJAVA(int actor) override {}
    const char* getName() const override { return "MasterState"; }

    virtual void startWarmupOrRealMatchWhenPossible();
    virtual bool startWarmupWhenPossible();
    virtual bool canStartRealMatch();
    virtual bool startRealMatchIfPossible();
    virtual void masterStateChangedToOurDevice();
    virtual void endWarmup();
    virtual void doRoomOpenCheck();
    virtual void joinPlayerToIngame(int actor);

    int getSubstate() const { return mSubstate; }
    // Test support: the shared room-check counter starts again.
    static void resetRoomCheckCounterForTests();

private:
    int mSubstate;
};
