/*
 * Runs the search from the first connection to the handover of the room. The update polls the
 * client each frame: it shows state changes, retries a lost connection, asks for the random join
 * and decides when a room may start. The connection's reports do the rest: entering a room
 * restarts the room clock, and a return to the master server after a join request leads to
 * creating a room. Both sides share one Record, whose flags remember which requests went out. Its
 * connection pointer turns null once the screen lets go, and the update and the reports check it
 * first.
 */
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortTimer.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "online/VortPhotonImpl.h"
#include "onlinescreens/OnlineScreens.h"

using engine::Size;
using engine::Vec2;
using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;
namespace LB = ExitGames::LoadBalancing;

namespace {

// Shared by all instances and read afresh at each use. A change during an open search would reach
// the start check and the match screen, but not a room already asked for.
int gRoomSize = SearchingQuickGameDialogPhoton::ROOM_SIZE;

const Vec2 kStatusPos(0.5f, 0.8f);
const Vec2 kStatusAnchor(0.5f, 1.f);
const Size kStatusBox(0.4f, 0.1f);

// Both states count, because with the automatic lobby join switched off the client can stay at
// Authenticated and never reach JoinedLobby.
bool onMasterServer(int clientState) {
    return clientState == LB::PeerStates::Authenticated || clientState == LB::PeerStates::JoinedLobby;
}

// Used for the join filter and for the created room alike; if the two differed, searching devices
// would not find each other's rooms.
Hashtable searchProperties(int battleType, int multiplayType) {
    Hashtable properties;
    properties.put(Object::single<JString>(L"bt"), Object::single<int>(battleType));
    properties.put(Object::single<JString>(L"mt"), Object::single<int>(multiplayType));
    return properties;
}

}  // namespace

// Holds the screen's whole state out of the header. The unique_ptr needs the complete type to
// delete it, so the screen's destructor has to be defined below this struct.
struct SearchingQuickGameDialogPhoton::Record {
    VortPhotonImpl* connection = nullptr;  // not owned; null once let go
    int battleType = 0;
    int multiplayType = 0;
    engine::Label* status = nullptr;
    bool statusThrobs = false;
    engine::Label* clientState = nullptr;
    // Also marks that the search gave up: while it is set, the update does not build the failure
    // texts again.
    engine::Label* failure = nullptr;
    // The state the update saw last, kept to notice changes.
    int lastClientState = 0;
    int lastPlayerCount = 0;
    engine::Sprite* spinner = nullptr;
    VortTimer roomTimer;
    bool joinRequested = false;
    bool createRequested = false;
    VortButton* cancel = nullptr;
    int cancelPresses = 0;
    VortTimer cancelTimer;
    // Counts the frames on which the update found the client disconnected. A successful reconnect
    // does not reset it.
    int disconnectCount = 0;
    bool started = false;
};

// Clamped so the value fits an nByte and is at least 1: 0 becomes 1, 12 becomes 8. At size 1 the
// match starts as soon as this device is in its room.
void SearchingQuickGameDialogPhoton::setRoomSizeForThisRun(int players) { gRoomSize = std::clamp(players, 1, 8); }
int SearchingQuickGameDialogPhoton::getRoomSizeForThisRun() { return gRoomSize; }

SearchingQuickGameDialogPhoton::SearchingQuickGameDialogPhoton(int multiplayType, int battleType,
                                                               VortPhotonImpl* connection)
    : mRecord(std::make_unique<Record>()) {
    GoogleAnalyticsInterface::sendViewSTATIC("LoadingMultiplayPhoton_" + Localization::intToString(multiplayType) +
                                                 "_" + Localization::intToString(battleType),
                                             false);
    Record& r = *mRecord;
    r.battleType = battleType;
    r.multiplayType = multiplayType;
    r.connection = OnlineScreens::connectionOrDefault(connection);
    r.connection->getLoadBalancingClient()->setAutoJoinLobby(false);
    r.connection->setMPlistener(this);
    // Gives the clock a valid start before there is a room; until one is entered, the waiting time
    // counts from here.
    r.roomTimer.restartTimer();
}

// After a quit the pointer is null and nothing is left to do. Otherwise the listener is taken off,
// and the connection is closed only outside a room, since a started match goes on using its room.
SearchingQuickGameDialogPhoton::~SearchingQuickGameDialogPhoton() {
    Record& r = *mRecord;
    if (!r.connection) return;
    r.connection->removeMPListener(this);
    if (!r.connection->isInGameRoom()) r.connection->quitRoomAndServerIfExists();
    r.connection = nullptr;
}

// --- building ------------------------------------------------------------------------------

void SearchingQuickGameDialogPhoton::init_OverrideThis() {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, "bg/bg_test.png", -1);
    // The figure's y is capped at 0: a laid-out 35 becomes 0, while -20 stays.
    if (engine::Sprite* figure = VUU::addSprite(layer, "ui/menu_hahmofix.png", Vec2(1.f, 0.4f), Vec2(1.f, 0.5f),
                                                Size(0.45f, 1.f), -1, false, Vec2(0.5f, 0.f)))
        figure->setPositionY(std::min(figure->getPositionY(), 0.f));
    if (engine::Sprite* spot = VUU::addSprite_FillParent(layer, "bg/spotlight0.png", -1)) spot->setOpacity(160);

    initServerConnection();

    Record& r = *mRecord;
    r.spinner = VUU::addSprite(layer, "ui/loading_ind.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.3f, 0.3f), 1);
    OnlineScreens::spinForever(r.spinner);

    r.cancel = VUU::addVortButton(layer, "ui/blank_button1_red.png", nullptr, this, BUTTON_CANCEL, Vec2(0.5f, 0.15f),
                                  LAYOUT_CENTER, Size(0.3f, 0.2f), 100);
    if (r.cancel) {
        r.cancel->addButtonIconTextToCenter(Localization::getC("cancel"), FONTSIZE::SIZE_5, LAYOUT_CENTER, 0.9f, 0.9f);
        VUU::addSprite(r.cancel->getBgNode(), "ui/blank_button1_varjo.png", Vec2(0.58f, 0.3f), LAYOUT_CENTER,
                       Size(1.f, 1.f), -1);
    }
}

// Makes a new label each time instead of changing the text, so a throb running on the old label
// does not carry over to a text that should stand still.
void SearchingQuickGameDialogPhoton::setStatus(const std::string& text, bool throb) {
    Record& r = *mRecord;
    if (r.status) r.status->removeFromParent();
    r.status = VUU::addLabel(getContentLayer(), text, kStatusPos, kStatusAnchor, kStatusBox, 1, false,
                             engine::TextHAlignment::CENTER, kStatusAnchor);
    r.statusThrobs = throb;
    if (r.status && throb) VU::throbbingAnim(r.status, 0.97f, 1.03f, 0.7f);
}

// Serves the first connection and the reconnects alike, which is why it removes the state label of
// an earlier round before adding a new one.
void SearchingQuickGameDialogPhoton::initServerConnection() {
    Record& r = *mRecord;
    if (!r.connection) return;
    r.connection->initServerConnection();
    // Read at once because the connection may already be on the master server, in which case the
    // text says searching from the start. The update then reacts only to later changes.
    r.lastClientState = r.connection->getLoadBalancingClient()->getState();
    if (r.clientState) r.clientState->removeFromParent();
    r.clientState = nullptr;
    setStatus(Localization::getStr(onMasterServer(r.lastClientState) ? "searchinggame" : "connectingtoserver"), true);
    r.clientState = VUU::addLabel(getContentLayer(), "-", Vec2(0.5f, 0.99f), Vec2(0.5f, 1.f), Size(0.5f, 0.04f), 1,
                                  false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    if (r.clientState) r.clientState->setOpacity(50);
}

// --- every frame ------------------------------------------------------------------------------

void SearchingQuickGameDialogPhoton::update_OverrideThis(float) {
    Record& r = *mRecord;
    if (!r.connection || r.started) return;
    if (!OnlineScreens::isNetworkAvailable()) OnlineScreens::replaceWithNotConnectedDialog(this);
    // Looked at again in case the replacement above made this screen let go of the connection.
    if (!r.connection) return;

    const int state = r.connection->getLoadBalancingClient()->getState();
    if (state != r.lastClientState) {
        engine::log("ClientState changed to: %d", state);
        if (r.clientState) r.clientState->setString(Localization::intToString(state));
        // Compares with the previous state, so that state may be overwritten only after this test.
        if (!onMasterServer(r.lastClientState) && state == LB::PeerStates::JoinedLobby)
            setStatus(Localization::getStr("searchinggame"), false);
        r.lastClientState = state;
    }

    if (r.connection->isInGameRoom()) {
        const int players = r.connection->getAmountOfPlayersInRoom();
        // Going from 0 to 1 player changes nothing, which keeps the text set on entering the room.
        // From 1 to 2 the count is shown, and from 2 back to 1 it is shown again because the
        // number fell.
        if (players != r.lastPlayerCount && (players > 1 || players < r.lastPlayerCount))
            setStatus(Localization::getStr(r.connection->isThisDeviceMaster() ? "gamecreated" : "gamejoined") +
                          Localization::intToString(players),
                      false);
        r.lastPlayerCount = players;
        // A tournament waits for the exact room size. A quick battle of size 4 with 2 players
        // starts once the room clock has passed 10 s.
        if (players == gRoomSize ||
            (r.multiplayType == 0 && r.roomTimer.timeElapsedSeconds() > QUICK_BATTLE_START_SECONDS))
            startMultiplayerGame();
        // In a room, neither the reconnect nor the join below may run.
        return;
    }

    // The first and second disconnected frames each start a new connection, and the third gives
    // up. If the client still reports Disconnected after a retry, the next frame already counts as
    // another failure.
    if (r.lastClientState == LB::PeerStates::Disconnected) {
        ++r.disconnectCount;
        if (r.disconnectCount >= 3) {
            // The state stays disconnected after giving up, so this line is reached on each later
            // frame.
            if (r.failure) return;
            engine::log("SearchingQuickGameDialogPhoton::update_OverrideThis, server disconnected, FAILED.");
            setStatus(Localization::getStr("connfailedsearching"), false);
            r.failure = VUU::addLabel(getContentLayer(), r.connection->getLastErrorText(), Vec2(0.005f, 0.99f),
                                      Vec2(0.f, 1.f), Size(0.45f, 0.04f), 1, false, engine::TextHAlignment::LEFT,
                                      Vec2(0.f, 1.f));
            if (r.failure) r.failure->setOpacity(50);
        } else {
            engine::log("SearchingQuickGameDialogPhoton::update_OverrideThis, server disconnected, try to reconnect?");
            initServerConnection();
        }
        return;
    }

    if (!r.joinRequested && onMasterServer(state)) handleRoomJoining();
}

// Leaves the flag unset when the request could not be sent, so the update asks again on the next
// frame.
void SearchingQuickGameDialogPhoton::handleRoomJoining() {
    Record& r = *mRecord;
    const bool queued = r.connection->getLoadBalancingClient()->opJoinRandomRoom(
        searchProperties(r.battleType, r.multiplayType), static_cast<nByte>(gRoomSize),
        LB::MatchmakingMode::FILL_ROOM, JString(), LB::LobbyType::DEFAULT, JString());
    if (queued) r.joinRequested = true;
}

// Notes the creation only if the request went out; otherwise the next report from the master
// server tries again.
void SearchingQuickGameDialogPhoton::handleRoomCreating() {
    if (createRoom()) mRecord->createRequested = true;
}

bool SearchingQuickGameDialogPhoton::createRoom() {
    Record& r = *mRecord;
    // Both keys are also listed as lobby properties, because Photon's random join can filter only
    // on properties the lobby knows. The two times are in milliseconds: 10 s for a player who
    // dropped out, 3 s for an empty room.
    LB::RoomOptions options(true, true, static_cast<nByte>(gRoomSize), searchProperties(r.battleType, r.multiplayType),
                            JVector<JString>({JString(L"bt"), JString(L"mt")}), JString(), LB::LobbyType::DEFAULT,
                            PLAYER_TTL_MS, EMPTY_ROOM_TTL_MS);
    return r.connection->getLoadBalancingClient()->opCreateRoom(JString(), options);
}

// --- the connection's reports ------------------------------------------------------------------

void SearchingQuickGameDialogPhoton::stateUpdate(int state) {
    Record& r = *mRecord;
    if (!r.connection) return;
    switch (state) {
        case PHOTONSTATE_IN_ROOM:
            engine::log("SearchingQuickGameDialogPhoton::stateUpdate: ROOM CREATED OK.");
            // Restarted on entry, so the time spent connecting does not count towards the 10 s of
            // a quick battle.
            r.roomTimer.restartTimer();
            setStatus(Localization::getStr(r.connection->isThisDeviceMaster() ? "gamecreated" : "gamejoined"), false);
            break;
        case PHOTONSTATE_DISCONNECTED:
            // Only the text changes here; counting and reconnecting are left to the update, which
            // may replace this text again.
            engine::log("SearchingQuickGameDialogPhoton::stateUpdate: CONN FAILED.");
            setStatus(Localization::getStr("connfailedsearching"), false);
            break;
        case PHOTONSTATE_ON_MASTER:
            engine::log("SearchingQuickGameDialogPhoton::stateUpdate: CONNECTED! handle room!");
            // Without a join request this is the first arrival, and the update sends the join.
            // With one, the join found no room, so a room is created; if that was requested too,
            // the search has failed.
            if (!r.joinRequested) break;
            if (!r.createRequested) handleRoomCreating();
            else setStatus(Localization::getStr("connfailedsearching"), false);
            break;
        default: break;
    }
}

// Repeated messages do no harm, as the start ignores calls once it has begun or the connection is
// gone.
void SearchingQuickGameDialogPhoton::receiveData(const MpMessage&) { startMultiplayerGame(); }

float SearchingQuickGameDialogPhoton::getAmountOfTimeWaitedSoFar_Seconds() {
    return mRecord->roomTimer.timeElapsedSeconds();
}

void SearchingQuickGameDialogPhoton::startMultiplayerGame() {
    Record& r = *mRecord;
    if (r.started || !r.connection) return;
    // Set before the hello and the new screen, so nothing they set off can start a second match.
    r.started = true;
    engine::log("STARTING MATCH!");
    if (r.connection->isThisDeviceMaster()) r.connection->sendDummyHelloMsgA(VortPhoton::TARGET_OTHERS);
    GoogleAnalyticsInterface::sendViewSTATIC("FirstGameLobby", false);
    const int gameType = r.multiplayType == 1 ? GAMETYPE_TOURNAMENT : GAMETYPE_QUICKMATCH;
    // Passes the size searched for, not the number of players present: a quick battle started by
    // the clock with 2 players still gets 4.
    GameScreen* screen =
        Factory::createGameScreenWithMultiplayController(r.connection, gameType, r.battleType, gRoomSize);
    // The match's controller is the listener now; this screen leaves the room to it.
    OnlineScreens::showMatchScreen(this, screen);
}

// --- leaving ---------------------------------------------------------------------------------------

void SearchingQuickGameDialogPhoton::vortButtonPressed_OverrideThis(int id) {
    if (id != BUTTON_CANCEL) return;
    Record& r = *mRecord;
    // Counted afresh at each press, so if a third player leaves after the first press, the next
    // one quits at once.
    const bool crowded = r.connection && r.connection->isInGameRoom() && r.connection->getAmountOfPlayersInRoom() >= 3;
    if (!crowded) quitDialogImpl(true);
    // The timer runs from the first press and is not restarted. In a room of 3, presses at 0 s,
    // 0.6 s and 1.4 s grey the button, do nothing, and leave.
    if (r.cancelPresses == 0) {
        r.cancelTimer.restartTimer();
        if (r.cancel) r.cancel->setColorForSprites(engine::Color3B(180, 180, 180));
    } else if (r.cancelTimer.timeElapsedSeconds() > 1.f) {
        quitDialogImpl(true);
    }
    ++r.cancelPresses;
}

void SearchingQuickGameDialogPhoton::keyBackClicked_OverrideThis() { quitDialogImpl(true); }

// Without force, a screen in a room closes but keeps its connection, and the destructor then takes
// the listener off.
void SearchingQuickGameDialogPhoton::quitDialogImpl(bool force) {
    Record& r = *mRecord;
    if (r.connection && (!r.connection->isInGameRoom() || force)) {
        r.connection->quitRoomAndServerIfExists();
        // The listener has to be cleared here, because the destructor skips its own removal once
        // the pointer is null.
        r.connection->setMPlistener(nullptr);
        r.connection = nullptr;
    }
    // One late press of Cancel can call this method twice, so a screen already closing is not
    // closed again.
    if (!isClosing()) closeScreen();
}

// --- for tests -------------------------------------------------------------------------------------

const std::string& SearchingQuickGameDialogPhoton::getStatusText() const {
    // The caller receives a reference, so the empty answer must outlive the call.
    static const std::string none;
    return mRecord->status ? mRecord->status->getString() : none;
}

const std::string& SearchingQuickGameDialogPhoton::getClientStateText() const {
    static const std::string none;
    return mRecord->clientState ? mRecord->clientState->getString() : none;
}

std::string SearchingQuickGameDialogPhoton::getFailureText() const {
    return mRecord->failure ? mRecord->failure->getString() : std::string();
}

bool SearchingQuickGameDialogPhoton::isStarted() const { return mRecord->started; }
int SearchingQuickGameDialogPhoton::getMultiplayType() const { return mRecord->multiplayType; }
int SearchingQuickGameDialogPhoton::getBattleType() const { return mRecord->battleType; }
bool SearchingQuickGameDialogPhoton::isJoinRequested() const { return mRecord->joinRequested; }
bool SearchingQuickGameDialogPhoton::isCreateRequested() const { return mRecord->createRequested; }
int SearchingQuickGameDialogPhoton::getDisconnectCount() const { return mRecord->disconnectCount; }
VortButton* SearchingQuickGameDialogPhoton::getCancelButton() const { return mRecord->cancel; }
// Null after a quit, but still set after a match has started.
VortPhotonImpl* SearchingQuickGameDialogPhoton::getConnection() const { return mRecord->connection; }
