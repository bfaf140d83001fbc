// The load-balancing client's handling of what servers send: operation
// responses and events (decoded from the realtime encoding), status changes
// and ping replies, mixed with the client's own requests, in any order and
// any state. The listener answers like a game would: it picks a region,
// asks for rooms and leaves them from inside the callbacks.
//
// Input: one setup byte (region selection mode, automatic lobby), then
// records of a kind byte and its data:
//   0 status: 2 bytes, an index into the statuses the client knows or a raw code
//   1 frame:  2-byte length and that many bytes of one encoded response or event
//   2 ping:   1 byte region index, 2 bytes milliseconds
//   3 action: 1 byte, one of the client's requests
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "loadbalancing/Client.h"
#include "realtime/Codec.h"

namespace {

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;
namespace LB = ExitGames::LoadBalancing;
namespace PeerState = ExitGames::Photon::PeerState;

// A peer that queues everything and keeps the connection state the
// statuses of the input give it.
class InputPeer : public LB::Peer {
public:
    using Peer::Peer;
    // Refuses unless disconnected, so a second connect while one is pending returns false. The
    // step from CONNECTING to CONNECTED comes from deliverStatus, when the input holds status
    // 1024.
    bool connect(const JString&, const JString&) override {
        if (state != PeerState::DISCONNECTED) return false;
        state = PeerState::CONNECTING;
        return true;
    }
    // Stops at DISCONNECTING and waits for a closing status from the input, so requests and events
    // can still reach the client in between. A peer already disconnected stays as it is.
    void disconnect() override {
        if (state != PeerState::DISCONNECTED) state = PeerState::DISCONNECTING;
    }
    void service(bool) override {}
    // Reports success while connected but sends nothing; a reply exists only if the input supplies
    // a response frame.
    bool opCustom(const ExitGames::Photon::OperationRequest&, bool, nByte, bool) override {
        return state == PeerState::CONNECTED;
    }
    bool establishEncryption() override { return state == PeerState::CONNECTED; }
    void pingServer(const JString&, unsigned int) override {}
    int getPeerState() const override { return state; }
    // Public because deliverStatus writes it from outside, ahead of telling the client.
    int state = PeerState::DISCONNECTED;
};

class ActingListener : public LB::Listener {
public:
    // Null until the client is built, since the client's constructor takes the listener first. The
    // callbacks use it without a check, so it must be set before the first record is handled.
    LB::Client* client = nullptr;
    void debugReturn(int, const JString&) override {}
    void onPingsCompleteQUILLMOOR() override {
        if (!client->getRegionWithBestPing().isEmpty()) client->selectRegion(client->getRegionWithBestPing());
    }
    void connectionErrorReturn(int) override {}
    void clientErrorReturn(int) override {}
    void warningReturn(int) override {}
    void serverErrorReturn(int) override {}
    void joinRoomEventAction(int, const JVector<int>&, const LB::Player& player) override {
        (void)player.getIsMasterClient();
        (void)player.getName().length();
    }
    void leaveRoomEventAction(int, bool) override { (void)client->getCurrentlyJoinedRoom().getMasterClientID(); }
    void customEventAction(int, nByte, const Object& content) override { (void)content.getElementCount(); }
    void connectReturn(int errorCode, const JString&) override {
        if (!errorCode) client->opJoinRandomRoom();
    }
    void disconnectReturn() override {}
    void createRoomReturn(int, const Hashtable&, const Hashtable&, int, const JString&) override { touchRoom(); }
    void joinOrCreateRoomReturn(int, const Hashtable&, const Hashtable&, int, const JString&) override { touchRoom(); }
    void joinRoomReturn(int, const Hashtable&, const Hashtable&, int, const JString&) override { touchRoom(); }
    void joinRandomRoomReturn(int, const Hashtable&, const Hashtable&, int errorCode, const JString&) override {
        // A failed random join leads to a request for an unnamed room. The room is read after
        // failure as well as success, so the client's joined-room object must be readable in both
        // cases.
        if (errorCode) client->opCreateRoom(L"", LB::RoomOptions(true, true, 4));
        touchRoom();
    }
    void leaveRoomReturn(int, const JString&) override {}
    void joinLobbyReturn() override {}
    void leaveLobbyReturn() override {}
    void onRoomListUpdate() override {
        for (const LB::Room* room : client->getRoomList()) (void)room->getPlayerCount();
    }
    void onAvailableRegions(const JVector<JString>& regions, const JVector<JString>&) override {
        if (!regions.isEmpty()) client->selectRegion(regions[0]);
    }

private:
    // Walks the joined room's players and the local player, so that stale or dangling entries show
    // up when they are read.
    void touchRoom() {
        LB::MutableRoom& room = client->getCurrentlyJoinedRoom();
        for (const LB::Player* player : room.getPlayers()) (void)player->getIsMasterClient();
        (void)client->getLocalPlayer().getIsMasterClient();
    }
};

// Status codes picked by index, modulo the table's length. The -1 can be reached only through this
// table, because raw codes run from 0 to 32767.
const int kStatuses[] = {1023, 1024, 1025, 1026, 1027, 1030, 1039, 1040, 1041, 1042, 1043, 1048, 1049, -1};

// The peer's state changes before the client hears of the status, because the client may query the
// peer or send through it while handling the call. Code 1041 lies in 1039 to 1043 and disconnects;
// 1048 leaves the state alone.
void deliverStatus(LB::Client& client, InputPeer& peer, int code) {
    if (code == 1024) peer.state = PeerState::CONNECTED;
    if (code == 1025 || code == 1023 || code == 1026 || (code >= 1039 && code <= 1043)) peer.state = PeerState::DISCONNECTED;
    client.onStatusChanged(code);
}

// One byte gives both the request (modulo 14) and its arguments (the high bits). For example 2
// creates a room named "room", while 16 also gives case 2 but has bit 0x10 set, so the name is
// empty. Nothing checks the client's state first.
void act(LB::Client& client, uint8_t action) {
    LB::AuthenticationValues values;
    values.setUserID(L"fuzz");
    switch (action % 14) {
        case 0: client.connect(values, L"fuzzer", L"ns.fuzz", action & 0x10 ? 1 : 0); break;
        case 1: client.disconnect(); break;
        case 2: client.opCreateRoom(action & 0x10 ? L"" : L"room", LB::RoomOptions(true, action & 0x20, 4)); break;
        case 3: client.opJoinRoom(L"room", action >> 6); break;
        case 4: client.opJoinRandomRoom(); break;
        case 5: client.opJoinOrCreateRoom(L"room"); break;
        case 6: client.opLeaveRoom(); break;
        case 7: client.retryPingAll(); break;
        case 8: client.reconnectAndRejoin(); break;
        case 9: {
            Hashtable change;
            change.put(JString(L"pl"), action);
            client.getCurrentlyJoinedRoom().mergeCustomProperties(change);
            client.getLocalPlayer().mergeCustomProperties(change);
            break;
        }
        case 10: client.getCurrentlyJoinedRoom().setIsOpen(action & 0x10); break;
        case 11: {
            JString ids[] = {L"a", L"b"};
            client.opFindFriends(ids, 2);
            break;
        }
        case 12: client.opLobbyStats(); break;
        default: (void)client.getPingState(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    if (size < 1) return 0;
    ActingListener listener;
    // The client owns the peer; this is a borrowed pointer that the factory fills in. It is
    // declared ahead of the client because the factory captures it by reference, and it must be
    // set before a status record dereferences it.
    InputPeer* peer = nullptr;
    // The region mode is the whole setup byte modulo 3, so the flag bits shift it too: 8 turns on
    // the automatic lobby and also gives mode 2.
    LB::Client client(listener, L"fuzz-app", L"1.0", 0, data[0] & 4, data[0] % 3,
                      [&peer](ExitGames::Photon::PhotonListener& l, nByte protocol) {
                          auto made = std::make_unique<InputPeer>(l, protocol);
                          peer = made.get();
                          return std::unique_ptr<LB::Peer>(std::move(made));
                      });
    listener.client = &client;
    client.setAutoJoinLobby(data[0] & 8);
    client.setDebugOutputLevel(data[0] & 16 ? 4 : 2);

    size_t at = 1;
    auto need = [&](size_t n) { return at + n <= size; };
    while (need(1)) {
        uint8_t kind = data[at++] % 4;
        if (kind == 0 && need(2)) {
            // High byte first. Bytes 00 0F give 15, and 15 % 14 = 1 picks 1024 from the table;
            // bytes 84 00 have the top bit set and give the raw code 0x0400, also 1024.
            unsigned int raw = (data[at] << 8) | data[at + 1];
            at += 2;
            const size_t known = sizeof kStatuses / sizeof kStatuses[0];
            deliverStatus(client, *peer, raw < 0x8000 ? kStatuses[raw % known] : static_cast<int>(raw & 0x7FFF));
        } else if (kind == 1 && need(2)) {
            size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
            at += 2;
            // A length beyond the input is cut to what is left, so a frame with an oversized
            // length is still decoded and becomes the last record.
            if (!need(length)) length = size - at;
            realtime::codec::Frame frame;
            if (realtime::codec::decodeFrame(data + at, length, frame)) {
                if (frame.kind == realtime::codec::FrameKind::Response) client.onOperationResponse(frame.toResponse());
                if (frame.kind == realtime::codec::FrameKind::Event) client.onEvent(frame.toEvent());
            }
            at += length;
        } else if (kind == 2 && need(3)) {
            const JVector<JString>& servers = client.getAvailableRegionServers();
            // Until the client has a region list the ping comes from an unknown address, which
            // also avoids a modulo by zero.
            JString address = servers.isEmpty() ? JString(L"nowhere") : servers[data[at] % servers.getSize()];
            client.onPingResponse(address, (data[at + 1] << 8) | data[at + 2]);
            at += 3;
        } else if (kind == 3 && need(1)) {
            act(client, data[at++]);
        } else {
            // A record cut short ends the run, without a further service call.
            break;
        }
        // Runs after each complete record, so the client can act on the new state before the next
        // one arrives.
        client.service();
    }
    return 0;
}
