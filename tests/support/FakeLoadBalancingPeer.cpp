/*
 * Plays the realtime peer without a network. Calls from the client are recorded and answered from
 * the peer's state and the accept flags, while incoming traffic is what a test has queued,
 * delivered by service. Connecting and disconnecting only begin a change of state and a queued
 * status completes it: a test queues CONNECT and runs service before a request is accepted, and
 * ENCRYPTION_ESTABLISHED too before an encrypted one.
 */
#include "tests/support/FakeLoadBalancingPeer.h"

namespace testsupport {

using ExitGames::Common::JString;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationRequest;
using ExitGames::Photon::OperationResponse;
namespace PeerState = ExitGames::Photon::PeerState;
namespace SC = ExitGames::Photon::StatusCode;

FakeLoadBalancingPeer::FakeLoadBalancingPeer(ExitGames::Photon::PhotonListener& listener, nByte protocol)
    : Peer(listener, protocol) {}

ExitGames::LoadBalancing::Client::PeerFactory FakeLoadBalancingPeer::factory(FakeLoadBalancingPeer** made) {
    return [made](ExitGames::Photon::PhotonListener& listener, nByte protocol) {
        // The caller of the factory owns the peer; the pointer left in `made` is a plain view of
        // it, valid only while that owner keeps it, and a later call overwrites it.
        auto peer = std::make_unique<FakeLoadBalancingPeer>(listener, protocol);
        if (made) *made = peer.get();
        return std::unique_ptr<ExitGames::LoadBalancing::Peer>(std::move(peer));
    };
}

bool FakeLoadBalancingPeer::connect(const JString& address, const JString& appID) {
    // Recorded before the check, so refused attempts are counted as well.
    connects.push_back({address.UTF8Representation(), appID.UTF8Representation()});
    if (!acceptConnect || mState != PeerState::DISCONNECTED) return false;
    mState = PeerState::CONNECTING;
    mEncrypted = false;
    return true;
}

void FakeLoadBalancingPeer::disconnect() {
    ++disconnects;
    if (mState == PeerState::DISCONNECTED || mState == PeerState::DISCONNECTING) return;
    mState = PeerState::DISCONNECTING;
}

void FakeLoadBalancingPeer::service(bool dispatchIncomingCommands) {
    if (!dispatchIncomingCommands) return;
    // The count is fixed at the start: with two items queued and a callback adding a third, n runs
    // 2, 1 and the third waits. The check for empty covers a callback that calls service itself
    // and drains the queue.
    for (size_t n = mQueue.size(); n > 0 && !mQueue.empty(); --n) {
        // Taken off the queue before the callback, which may queue more or come back into service.
        Item item = std::move(mQueue.front());
        mQueue.pop_front();
        ExitGames::Photon::PhotonListener& listener = getListener();
        if (auto* status = std::get_if<int>(&item)) {
            // The state changes before the listener hears of it, so a client that reacts to
            // CONNECT can send a request from inside its callback.
            switch (*status) {
                case SC::CONNECT: mState = PeerState::CONNECTED; break;
                case SC::ENCRYPTION_ESTABLISHED: mEncrypted = true; break;
                case SC::DISCONNECT:
                case SC::EXCEPTION_ON_CONNECT:
                case SC::EXCEPTION:
                case SC::INTERNAL_RECEIVE_EXCEPTION:
                case SC::TIMEOUT_DISCONNECT:
                case SC::DISCONNECT_BY_SERVER:
                case SC::DISCONNECT_BY_SERVER_USER_LIMIT:
                case SC::DISCONNECT_BY_SERVER_LOGIC:
                    mState = PeerState::DISCONNECTED;
                    mEncrypted = false;
                    break;
                default: break;
            }
            listener.onStatusChanged(*status);
        } else if (auto* response = std::get_if<OperationResponse>(&item)) {
            listener.onOperationResponse(*response);
        } else if (auto* event = std::get_if<EventData>(&item)) {
            listener.onEvent(*event);
        } else if (auto* ping = std::get_if<PingReply>(&item)) {
            listener.onPingResponse(JString(ping->address), ping->ms);
        }
    }
}

bool FakeLoadBalancingPeer::opCustom(const OperationRequest& request, bool sendReliable, nByte channelID, bool encrypt) {
    // Refused requests leave no record, so lastRequest and countRequests see accepted ones only.
    if (!acceptRequests || mState != PeerState::CONNECTED || (encrypt && !mEncrypted)) return false;
    requests.push_back({request, sendReliable, channelID, encrypt});
    return true;
}

bool FakeLoadBalancingPeer::establishEncryption() {
    ++encryptionRequests;
    // True says only that the request could be made; mEncrypted waits for the queued status.
    return mState == PeerState::CONNECTED;
}

void FakeLoadBalancingPeer::pingServer(const JString& address, unsigned int pingAttempts) {
    pings.push_back({address.UTF8Representation(), pingAttempts});
}

const FakeLoadBalancingPeer::Request* FakeLoadBalancingPeer::lastRequest(nByte operationCode) const {
    // Searched from the newest back. The pointer leads into the vector, so a later accepted
    // request may invalidate it.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->code() == operationCode) return &*it;
    return nullptr;
}

size_t FakeLoadBalancingPeer::countRequests(nByte operationCode) const {
    size_t n = 0;
    for (const Request& r : requests) n += r.code() == operationCode;
    return n;
}

}  // namespace testsupport
