/*
 * Takes a player from opening the screen to a running quick battle, driven from two sides. The
 * per-frame update reads the client's state to ask for the random join and to decide when the
 * match may start, while the connection's reports create a room after a failed join and change the
 * status text. The two request flags link both sides: they tell a first arrival on the master
 * server from a return after a failed join or a failed creation. The constructor registers the
 * listener before init connects, so reports have a receiver from the start.
 */
#include "onlinescreens/QuickMatchDirect.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "match/GameScreenInterface.h"
#include "online/VortPhotonImpl.h"

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;
namespace LB = ExitGames::LoadBalancing;

namespace {

// One table serves both as the join filter and as a new room's properties, so a room created here
// fits the search of another device with the same battle type.
Hashtable quickMatchProperties(int battleType) {
    Hashtable properties;
    properties.put(Object::single<JString>(L"bt"), Object::single<int>(battleType));
    properties.put(Object::single<JString>(L"mt"), Object::single<int>(0));
    return properties;
}

}  // namespace

// The size is held between 1 and 8, so 0 becomes 1 and 12 becomes 8, and the later casts to nByte
// cannot cut it.
QuickMatchDirect::QuickMatchDirect(int battleType, int roomSize, VortPhotonImpl* connection)
    : mConnection(connection ? connection : VortPhotonImpl::getInstance()),
      mBattleType(battleType),
      mRoomSize(roomSize < 1 ? 1 : (roomSize > 8 ? 8 : roomSize)) {
    mConnection->getLoadBalancingClient()->setAutoJoinLobby(false);
    mConnection->setMPlistener(this);
}

// A room this device is in stays untouched, because the match may be running in it; outside a room
// the connection is closed.
QuickMatchDirect::~QuickMatchDirect() {
    if (!mConnection) return;
    mConnection->removeMPListener(this);
    if (!mConnection->isInGameRoom()) mConnection->quitRoomAndServerIfExists();
}

void QuickMatchDirect::init_OverrideThis() {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
    VUU::addSprite_FillParent(this, "bg/bg_test.png", -1);
    mStatus = VUU::addLabel(getContentLayer(), Localization::getStr("connectingtoserver"), engine::Vec2(0.5f, 0.8f),
                            engine::Vec2(0.5f, 1.f), engine::Size(0.4f, 0.1f), 1);
    mConnection->initServerConnection();
}

void QuickMatchDirect::setStatus(const std::string& key) {
    if (mStatus) mStatus->setString(Localization::getStr(key));
}

void QuickMatchDirect::update_OverrideThis(float dt) {
    if (!mConnection || mStarted) return;
    if (mConnection->isInGameRoom()) {
        mSecondsInRoom += dt;
        const int players = mConnection->getAmountOfPlayersInRoom();
        // With a size of 4 and 2 players present, the match starts on the first frame whose summed
        // time exceeds 10 s.
        if (players >= mRoomSize || mSecondsInRoom > START_AFTER_SECONDS) startMultiplayerGame();
        return;
    }
    const int state = mConnection->getLoadBalancingClient()->getState();
    if (!mJoinRequested &&
        (state == LB::PeerStates::Authenticated || state == LB::PeerStates::JoinedLobby))
        joinRandomRoom();
}

void QuickMatchDirect::joinRandomRoom() {
    // The flag takes the call's result, so a request that could not be sent is tried again on the
    // next frame.
    mJoinRequested = mConnection->getLoadBalancingClient()->opJoinRandomRoom(
        quickMatchProperties(mBattleType), static_cast<nByte>(mRoomSize), LB::MatchmakingMode::FILL_ROOM, JString(),
        LB::LobbyType::DEFAULT);
    setStatus("searchinggame");
}

void QuickMatchDirect::createRoom() {
    LB::RoomOptions options(true, true, static_cast<nByte>(mRoomSize), quickMatchProperties(mBattleType),
                            ExitGames::Common::JVector<JString>({JString(L"bt"), JString(L"mt")}), JString(),
                            LB::LobbyType::DEFAULT, PLAYER_TTL_MS, EMPTY_ROOM_TTL_MS);
    mCreateRequested = mConnection->getLoadBalancingClient()->opCreateRoom(JString(), options);
}

void QuickMatchDirect::stateUpdate(int state) {
    switch (state) {
        case PHOTONSTATE_IN_ROOM:
            engine::log("QuickMatchDirect: in the room");
            mInRoom = true;
            mSecondsInRoom = 0.f;
            setStatus(mConnection->isThisDeviceMaster() ? "gamecreated" : "gamejoined");
            break;
        case PHOTONSTATE_DISCONNECTED:
            engine::log("QuickMatchDirect: the connection failed");
            setStatus("connfailedsearching");
            break;
        // The first report finds no join request and does nothing, leaving the join to the update;
        // the second creates a room; one after that shows the failure.
        case PHOTONSTATE_ON_MASTER:
            // After connecting, and after a random join that found no room.
            if (mJoinRequested && !mCreateRequested) createRoom();
            else if (mJoinRequested) setStatus("connfailedsearching");
            break;
        default: break;
    }
}

void QuickMatchDirect::receiveData(const MpMessage&) {
    if (mConnection && mConnection->isInGameRoom()) startMultiplayerGame();
}

void QuickMatchDirect::startMultiplayerGame() {
    if (mStarted || !mConnection) return;
    // Set before anything else runs, so a message or a further frame cannot start a second match.
    mStarted = true;
    engine::log("STARTING MATCH!");
    // Each device counts from its own entry, so without the hello one that came 6 s later would
    // also start later.
    if (mConnection->isThisDeviceMaster()) mConnection->sendDummyHelloMsgA(VortPhoton::TARGET_OTHERS);
    GameScreen* screen = Factory::createGameScreenWithMultiplayController(mConnection, GAMETYPE_QUICKMATCH, mBattleType,
                                                                          mRoomSize);
    // The match's controller is the listener now; the room stays.
    if (screen) showMatchScreen(screen);
}

void QuickMatchDirect::showMatchScreen(GameScreen* screen) {
    VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
}

void QuickMatchDirect::keyBackClicked_OverrideThis() {
    if (mConnection) {
        mConnection->quitRoomAndServerIfExists();
        mConnection = nullptr;
    }
    closeScreen();
}
