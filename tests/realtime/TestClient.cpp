/*
 * Drives a peer through the load-balancing steps as blocking calls. A call hands its work to the
 * peer, then has the World move time and service its clients until a listener callback has added
 * to `statuses` or `responses`. Waits compare with the size noted before sending, so older entries
 * don't count. toMaster has to succeed first, because it stores the secret and master address that
 * entering and leaving rooms reuse.
 */
#include "TestClient.h"

#include <algorithm>

namespace realtimetest {

using ExitGames::Common::ValueObject;
using ExitGames::Photon::OperationRequest;
namespace StatusCode = ExitGames::Photon::StatusCode;
namespace Op = realtime::cloud::Op;
namespace Param = realtime::cloud::Param;
namespace Key = realtime::cloud::Key;

Parameters params(std::initializer_list<std::pair<nByte, Object>> entries) {
    Parameters p;
    for (const auto& e : entries) p.put(e.first, e.second);
    return p;
}

Object text(const std::string& s) { return Object::single<JString>(JString(s)); }
Object byteArray(const std::vector<nByte>& bytes) { return ValueObject<nByte*>(bytes.data(), static_cast<int>(bytes.size())); }
Object intArray(const std::vector<int>& values) { return ValueObject<int*>(values.data(), static_cast<int>(values.size())); }
Object textArray(const std::vector<std::string>& values) {
    std::vector<JString> items;
    for (const auto& v : values) items.emplace_back(v);
    return Object::array<JString>(items, {static_cast<int>(items.size())});
}
Object table(const Hashtable& t) { return Object::single<Hashtable>(t); }

// Erases every entry equal to `client`; one that was never added leaves the list as it is.
void World::remove(TestClient* client) { mClients.erase(std::remove(mClients.begin(), mClients.end(), client), mClients.end()); }

// Servicing and checking come before stepping, so a condition that already holds costs no time.
// With `maxSteps` 0 the clients are still serviced once.
bool World::run(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        // The listener callbacks only record, which keeps mClients unchanged during this walk. A
        // callback that created or destroyed a TestClient would invalidate the iteration.
        for (TestClient* c : mClients) c->peer().service();
        if (done()) return true;
        mStep();
    }
    // The last mStep() may have made something due, so service once more before the final answer.
    for (TestClient* c : mClients) c->peer().service();
    return done();
}

void World::steps(int count) {
    for (int i = 0; i < count; ++i) {
        mStep();
        for (TestClient* c : mClients) c->peer().service();
    }
}

// The record vectors are declared before mPeer, so they already exist when the peer receives this
// object as its listener.
TestClient::TestClient(World& world, std::string name)
    : mWorld(world), mName(std::move(name)), mPeer(std::make_unique<ExitGames::Photon::PhotonPeer>(*this)) {
    mWorld.add(this);
}

TestClient::~TestClient() {
    // Unregister first, so the World never services a client whose peer is gone.
    mWorld.remove(this);
    mPeer.reset();
}

bool TestClient::connect(const std::string& address) {
    size_t before = statuses.size();
    if (!mPeer->connect(JString(address), JString("app"))) return false;
    mWorld.run([&] { return statuses.size() > before; });
    // Only the first new status decides: with two recorded before, statuses[2] must be CONNECT.
    // The size check covers a wait that ran out of steps.
    return statuses.size() > before && statuses[before] == StatusCode::CONNECT;
}

bool TestClient::disconnect() {
    size_t before = statuses.size();
    mPeer->disconnect();
    mWorld.run([&] { return statuses.size() > before; });
    return statuses.size() > before && statuses[before] == StatusCode::DISCONNECT;
}

// Answers are matched by operation code alone, so keep one request per code in flight. Failures on
// this side come back as -9999 (not sent) or -9998 (no answer), so a check for 0 catches them too.
OperationResponse TestClient::request(nByte op, const Parameters& p, bool reliable, nByte channel) {
    size_t seen = responses.size();
    if (!mPeer->opCustom(OperationRequest(op, p), reliable, channel))
        return OperationResponse(op, -9999, JString("not sent"));
    auto found = [&]() -> const OperationResponse* {
        for (size_t i = seen; i < responses.size(); ++i)
            if (responses[i].getOperationCode() == op) return &responses[i];
        return nullptr;
    };
    mWorld.run([&] { return found() != nullptr; });
    // Search again rather than keep a pointer from the wait, since `responses` may reallocate as
    // it grows.
    if (const OperationResponse* r = found()) return *r;
    return OperationResponse(op, -9998, JString("no answer"));
}

bool TestClient::toMaster(const std::string& nameServer, const std::string& region, bool lobbyStats) {
    if (!connect(nameServer)) return false;
    OperationResponse auth = request(Op::Authenticate, params({{Param::ApplicationId, text("app")},
                                                                {Param::AppVersion, text("1.0")},
                                                                {Param::Region, text(region)},
                                                                {Param::UserId, text(mName)}}));
    if (auth.getReturnCode() != 0) return false;
    // Both values are read only after a 0 return code and are kept as members, because leaveRoom
    // and later authentications need them.
    mSecret = ValueObject<JString>(auth[Param::Secret]).getDataCopy().UTF8Representation();
    mMaster = ValueObject<JString>(auth[Param::Address]).getDataCopy().UTF8Representation();
    if (!disconnect() || !connect(mMaster)) return false;
    Parameters p = params({{Param::Secret, text(mSecret)}});
    if (lobbyStats) p.put(Param::LobbyStats, Object::single<bool>(true));
    return request(Op::Authenticate, p).getReturnCode() == 0;
}

bool TestClient::authenticateWithSecret() {
    return request(Op::Authenticate, params({{Param::Secret, text(mSecret)}})).getReturnCode() == 0;
}

// If the master refuses, the client stays connected there and mActorNr keeps its old value.
OperationResponse TestClient::enterRoom(nByte op, const Parameters& p) {
    OperationResponse onMaster = request(op, p);
    if (onMaster.getReturnCode() != 0) return onMaster;
    std::string game = ValueObject<JString>(onMaster[Param::Address]).getDataCopy().UTF8Representation();
    JString room = ValueObject<JString>(onMaster[Param::RoomName]).getDataCopy();
    if (!disconnect() || !connect(game) || !authenticateWithSecret()) return OperationResponse(op, -9997, JString("hop failed"));
    Parameters again = p;
    // The name comes from the master's answer, as a random join sends none of its own.
    again.put(Param::RoomName, Object::single<JString>(room));
    // The master has already picked the room, so a random join becomes a plain join by name on the
    // game server.
    nByte gameOp = op == Op::JoinRandomGame ? static_cast<nByte>(Op::JoinGame) : op;
    OperationResponse onGame = request(gameOp, again);
    mActorNr = onGame.getReturnCode() == 0 ? ValueObject<int>(onGame[Param::ActorNr]).getDataCopy() : 0;
    return onGame;
}

OperationResponse TestClient::createRoom(const std::string& room, const Hashtable& props, nByte maxPlayers,
                                         const std::vector<std::string>& listed, int playerTtl, int emptyTtl) {
    Hashtable roomProps = props;
    // A limit of 0 leaves the key out, while the listed properties are sent even when empty.
    if (maxPlayers) roomProps.put(static_cast<nByte>(Key::MaxPlayers), maxPlayers);
    roomProps.put(Object::single<nByte>(Key::PropsListedInLobby), textArray(listed));
    Hashtable playerProps;
    playerProps.put(static_cast<nByte>(Key::PlayerName), JString(mName));
    Parameters p = params({{Param::RoomName, text(room)},
                           {Param::GameProperties, table(roomProps)},
                           {Param::PlayerProperties, table(playerProps)}});
    if (playerTtl) p.put(Param::PlayerTtl, Object::single<int>(playerTtl));
    if (emptyTtl) p.put(Param::EmptyRoomTtl, Object::single<int>(emptyTtl));
    return enterRoom(Op::CreateGame, p);
}

OperationResponse TestClient::joinRoom(const std::string& room) {
    Hashtable playerProps;
    playerProps.put(static_cast<nByte>(Key::PlayerName), JString(mName));
    return enterRoom(Op::JoinGame, params({{Param::RoomName, text(room)}, {Param::PlayerProperties, table(playerProps)}}));
}

OperationResponse TestClient::joinRandom(const Hashtable& expected, nByte maxPlayers) {
    Hashtable wanted = expected;
    if (maxPlayers) wanted.put(static_cast<nByte>(Key::MaxPlayers), maxPlayers);
    Parameters p;
    // With no expected properties and `maxPlayers` 0 the parameter is left out; `maxPlayers` 4
    // alone sends a table with one entry.
    if (!wanted.isEmpty()) p.put(Param::GameProperties, table(wanted));
    return enterRoom(Op::JoinRandomGame, p);
}

bool TestClient::leaveRoom() {
    if (request(Op::Leave).getReturnCode() != 0 || !disconnect() || !connect(mMaster)) return false;
    // Cleared only once the master is reached again, so an earlier failure keeps the old number.
    mActorNr = 0;
    return authenticateWithSecret();
}

// Doesn't wait: the result is just what opCustom returned, and the World has to run before
// receivers record the event.
bool TestClient::raise(nByte code, const Object& data, bool reliable, const std::vector<int>& targets, nByte group) {
    Parameters p = params({{Param::Code, Object::single<nByte>(code)}, {Param::CustomEventContent, data}});
    if (!targets.empty()) p.put(Param::ActorList, intArray(targets));
    if (group != realtime::cloud::ReceiverGroup::Others) p.put(Param::ReceiverGroup, Object::single<nByte>(group));
    return mPeer->opCustom(OperationRequest(Op::RaiseEvent, p), reliable, 0);
}

// Returns copies in order of arrival, including events from earlier rooms, as reconnecting doesn't
// clear `events`.
std::vector<EventData> TestClient::eventsWithCode(nByte code) const {
    std::vector<EventData> out;
    for (const EventData& e : events)
        if (e.getCode() == code) out.push_back(e);
    return out;
}

}  // namespace realtimetest
