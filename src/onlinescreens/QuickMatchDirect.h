// The direct way into an online quick battle, without the menus: a screen
// that connects through the process-wide connection, joins a random room
// whose "bt" and "mt" properties match (or creates one when none is found),
// and starts the match when the room is full or 10 s after entering it. The
// room's master then says hello ('A') to the others, and a device still here
// starts its match on any message. The match screen from the factory
// replaces this screen; its controller takes over as the listener, in the
// room this screen found.
#pragma once

#include "framework/VortScreenBase.h"
#include "online/MultiplayerListener.h"

namespace engine {
class Label;
}
class GameScreen;
class VortPhotonImpl;

class QuickMatchDirect : public VortScreenBase, public MultiplayerListener {
public:
    static constexpr float START_AFTER_SECONDS = 10.f;
    static constexpr int EMPTY_ROOM_TTL_MS = 3000;
    static constexpr int PLAYER_TTL_MS = 10000;

    // Multiplay type 0 (quick battle), the battle type and the room's size.
    QuickMatchDirect(int battleType, int roomSize, VortPhotonImpl* connection = nullptr);
    ~QuickMatchDirect() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;

    void receiveData(const MpMessage& message) override;
    void stateUpdate(int state) override;

    bool isStarted() const { return mStarted; }
    float getSecondsInRoom() const { return mSecondsInRoom; }

protected:
    // Puts the match screen in place of this screen's chain.
    virtual void showMatchScreen(GameScreen* screen);

private:
    void joinRandomRoom();
    void createRoom();
    void startMultiplayerGame();
    void setStatus(const std::string& key);

    VortPhotonImpl* mConnection;  // not owned; null once let go
    int mBattleType;
    int mRoomSize;
    engine::Label* mStatus = nullptr;
    bool mJoinRequested = false;
    bool mCreateRequested = false;
    bool mStarted = false;
    bool mInRoom = false;
    float mSecondsInRoom = 0.f;
};
