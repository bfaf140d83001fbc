// The screen shown while the device looks for an online quick battle or
// tournament. It connects through the connection, asks once (on the master
// server) for a random room whose "bt" and "mt" match, creates such a room
// when that fails, and gives up when the creation fails too. In a room it
// starts the match when the room is full, or for a quick battle after more
// than 10 s in the room (even alone); the master then says hello ('A') to
// the others, and a device still searching starts on any message. The match
// screen replaces the chain; the match's controller takes over the room.
//
// While it is open the screen is the connection's one listener. Cancel and
// the back key leave the room and the server; with 3 or more players in the
// room Cancel first only greys its button, and a press more than 1 s later
// leaves.
#pragma once

#include <memory>

#include "framework/VortScreenBase.h"
#include "online/MultiplayerListener.h"

class VortPhotonImpl;

class SearchingQuickGameDialogPhoton : public VortScreenBase, public MultiplayerListener {
public:
    static constexpr int BUTTON_CANCEL = 100;
    static constexpr int ROOM_SIZE = 4;
    static constexpr float QUICK_BATTLE_START_SECONDS = 10.f;
    static constexpr int EMPTY_ROOM_TTL_MS = 3000;
    static constexpr int PLAYER_TTL_MS = 10000;

    // multiplayType 0 quick battle, 1 tournament. The connection is the
    // process-wide one when null.
    SearchingQuickGameDialogPhoton(int multiplayType, int battleType, VortPhotonImpl* connection = nullptr);
    ~SearchingQuickGameDialogPhoton() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;

    // --- MultiplayerListener ------------------------------------------------
    void stateUpdate(int state) override;
    void receiveData(const MpMessage& message) override;

    virtual void startMultiplayerGame();
    virtual float getAmountOfTimeWaitedSoFar_Seconds();
    virtual void handleRoomJoining();
    virtual void handleRoomCreating();
    virtual bool createRoom();
    virtual void initServerConnection();
    virtual void quitDialogImpl(bool force);

    // The room size the searches of this run ask for and start at (4 unless
    // the desktop's run asks for another size; 1 to 8).
    static void setRoomSizeForThisRun(int players);
    static int getRoomSizeForThisRun();

    // --- what the screen shows, for tests -----------------------------------
    const std::string& getStatusText() const;
    const std::string& getClientStateText() const;
    // Empty until the search gave up.
    std::string getFailureText() const;
    bool isStarted() const;
    int getMultiplayType() const;
    int getBattleType() const;
    bool isJoinRequested() const;
    bool isCreateRequested() const;
    int getDisconnectCount() const;
    VortButton* getCancelButton() const;
    VortPhotonImpl* getConnection() const;

private:
    struct Record;
    void setStatus(const std::string& text, bool throb);
    std::unique_ptr<Record> mRecord;
};
