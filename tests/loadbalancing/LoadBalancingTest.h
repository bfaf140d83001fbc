// Shared pieces of the load-balancing client tests: a listener that records
// every callback, builders of values, tables and parameter dictionaries, and
// a fixture that drives a client over the scripted peer through the
// connection flow (name server, master server, lobby, game server, room).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "loadbalancing/Client.h"
#include "tests/support/FakeLoadBalancingPeer.h"

namespace lbtest {

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationResponse;
using ExitGames::Photon::Parameters;
namespace LB = ExitGames::LoadBalancing;

// ---- values ----
inline Object S(const JString& s) { return Object::single<JString>(s); }
inline Object I(int v) { return Object::single<int>(v); }
inline Object B(bool v) { return Object::single<bool>(v); }
// The wrapped type counts as much as the value. A room reads its player limit from key 255 when it
// holds Y(4), but I(4) under the same key resets the limit to 0.
inline Object Y(nByte v) { return Object::single<nByte>(v); }
inline Object H(const Hashtable& t) { return Object::single<Hashtable>(t); }
// An Object holding nothing. As a value in a property table it asks for the key to be removed when
// the properties are cached.
inline Object Null() { return Object(); }
// The list may be empty: SA({}) is an array of no strings, which is what create requests carry
// under key 250 when no property is listed.
inline Object SA(std::vector<JString> items) { return Object::array<JString>(std::move(items), {}); }
inline Object IA(std::vector<int> items) { return Object::array<int>(std::move(items), {}); }
inline Object YA(std::vector<nByte> items) { return Object::array<nByte>(std::move(items), {}); }
inline Object BA(std::vector<bool> items) { return Object::array<bool>(std::move(items), {}); }

// Keys are Objects too, so one table can mix byte keys made with Y (well-known properties) and
// string keys made with S (custom properties). Many tests depend on the client telling the two
// apart.
inline Hashtable table(std::initializer_list<std::pair<Object, Object>> entries) {
    Hashtable t;
    for (const auto& e : entries) t.put(e.first, e.second);
    return t;
}
// Unlike those of table, the keys are plain bytes, because they are parameter codes. Comparing a
// request's whole Parameters with such a list also shows that nothing else was sent.
inline Parameters params(std::initializer_list<std::pair<nByte, Object>> entries) {
    Parameters p;
    for (const auto& e : entries) p.put(e.first, e.second);
    return p;
}
// Accepts the null that a parameter lookup gives for an absent code, so a missing parameter fails
// a comparison with readable text. The text includes the type, as in "3(nByte)", so a byte 3 and
// an int 3 do not compare equal.
inline std::string text(const Object* o) { return o ? o->toString(true).UTF8Representation() : std::string("(absent)"); }

// ---- the recording listener ----
struct Call {
    // One flat record serves every callback. Fields that a callback does not supply keep their
    // defaults, so a code of 0 can mean success or simply that no code was given.
    std::string name;
    int code = 0;            // error code, status, actor number, cache slice
    std::string text;        // error text
    int number = 0;          // local actor number of room results; actor of events
    Hashtable first, second; // room results: room and player properties; changes
    bool flag = false;       // inactive of a leave
    nByte eventCode = 0;
    Object content;
    // Actor numbers that came with a join event.
    std::vector<int> numbers;
    std::string playerName;
    // Filled side by side by onAvailableRegions, in the order the client reports them.
    std::vector<std::string> regions, servers;
};

// Appends one Call per callback in order of arrival, so tests can check how often, in which order
// and with which values the client called back. Debug text, the received secret and the lobby
// statistics are kept outside that list.
class RecordingListener : public LB::Listener {
public:
    std::vector<Call> calls;
    std::vector<std::pair<int, std::string>> debugLines;
    std::string secret;

    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.name == name;
        return n;
    }
    // Searches backwards for the newest match and gives null if there was none. The pointer leads
    // into calls, so it is valid only until another callback is recorded or the list is cleared.
    const Call* last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }
    // Level 0 accepts a line of any level; another value must match exactly. logged("token=***",
    // 3), for example, ignores the same text at level 1.
    bool logged(const std::string& fragment, int level = 0) const {
        for (const auto& line : debugLines)
            if ((!level || line.first == level) && line.second.find(fragment) != std::string::npos) return true;
        return false;
    }
    // Empties the callback list alone. Debug lines, secret and lastStats stay, so logged still
    // finds text written before the call.
    void clear() { calls.clear(); }

    // Goes to debugLines rather than calls, so log output never disturbs the counts or the order
    // of callbacks.
    void debugReturn(int level, const JString& t) override { debugLines.emplace_back(level, t.UTF8Representation()); }
    // Recorded under a shorter name than the method has; count and last must be given
    // "onPingsComplete".
    void onPingsCompleteQUILLMOOR() override { add("onPingsComplete"); }
    void connectionErrorReturn(int c) override { add("connectionErrorReturn").code = c; }
    void clientErrorReturn(int c) override { add("clientErrorReturn").code = c; }
    void warningReturn(int c) override { add("warningReturn").code = c; }
    void serverErrorReturn(int c) override { add("serverErrorReturn").code = c; }
    // Both numbers are kept: the one passed with the event in number, the one the player record
    // reports in code. A test can thus check that they agree.
    void joinRoomEventAction(int nr, const JVector<int>& nrs, const LB::Player& player) override {
        Call& c = add("joinRoomEventAction");
        c.number = nr;
        c.numbers = nrs.items();
        c.code = player.getNumber();
        c.playerName = player.getName().UTF8Representation();
    }
    void leaveRoomEventAction(int nr, bool inactive) override {
        Call& c = add("leaveRoomEventAction");
        c.number = nr;
        c.flag = inactive;
    }
    void customEventAction(int nr, nByte code, const Object& content) override {
        Call& c = add("customEventAction");
        c.number = nr;
        c.eventCode = code;
        c.content = content;
    }
    void connectReturn(int code, const JString& t) override { result("connectReturn", code, t); }
    void disconnectReturn() override { add("disconnectReturn"); }
    void createRoomReturn(int nr, const Hashtable& r, const Hashtable& p, int code, const JString& t) override {
        room("createRoomReturn", nr, r, p, code, t);
    }
    void joinOrCreateRoomReturn(int nr, const Hashtable& r, const Hashtable& p, int code, const JString& t) override {
        room("joinOrCreateRoomReturn", nr, r, p, code, t);
    }
    void joinRoomReturn(int nr, const Hashtable& r, const Hashtable& p, int code, const JString& t) override {
        room("joinRoomReturn", nr, r, p, code, t);
    }
    void joinRandomRoomReturn(int nr, const Hashtable& r, const Hashtable& p, int code, const JString& t) override {
        room("joinRandomRoomReturn", nr, r, p, code, t);
    }
    void leaveRoomReturn(int code, const JString& t) override { result("leaveRoomReturn", code, t); }
    void joinLobbyReturn() override { add("joinLobbyReturn"); }
    void leaveLobbyReturn() override { add("leaveLobbyReturn"); }
    void onFindFriendsResponse() override { add("onFindFriendsResponse"); }
    void onLobbyStatsResponse(const JVector<LB::LobbyStatsResponse>& s) override { stats("onLobbyStatsResponse", s); }
    // Error text and path share one field with a bar between them, and the returned data is
    // reduced to whether it has any entries.
    void webRpcReturn(int code, const JString& t, const JString& path, int result,
                      const ExitGames::Common::Dictionary<Object, Object>& data) override {
        Call& c = add("webRpcReturn");
        c.code = code;
        c.text = t.UTF8Representation() + "|" + path.UTF8Representation();
        c.number = result;
        c.flag = data.getSize() > 0;
    }
    void onRoomListUpdate() override { add("onRoomListUpdate"); }
    void onRoomPropertiesChange(const Hashtable& changes) override { add("onRoomPropertiesChange").first = changes; }
    void onPlayerPropertiesChange(int nr, const Hashtable& changes) override {
        Call& c = add("onPlayerPropertiesChange");
        c.number = nr;
        c.first = changes;
    }
    void onAppStatsUpdate() override { add("onAppStatsUpdate"); }
    void onLobbyStatsUpdate(const JVector<LB::LobbyStatsResponse>& s) override { stats("onLobbyStatsUpdate", s); }
    void onCacheSliceChanged(int index) override { add("onCacheSliceChanged").code = index; }
    // Keeps just the number of entries, stored in code.
    void onCustomAuthenticationIntermediateStep(const ExitGames::Common::Dictionary<JString, Object>& data) override {
        add("onCustomAuthenticationIntermediateStep").code = static_cast<int>(data.getSize());
    }
    void onAvailableRegions(const JVector<JString>& regions, const JVector<JString>& servers) override {
        Call& c = add("onAvailableRegions");
        for (const JString& r : regions) c.regions.push_back(r.UTF8Representation());
        for (const JString& s : servers) c.servers.push_back(s.UTF8Representation());
    }
    void onSecretReceival(const JString& s) override {
        add("onSecretReceival");
        secret = s.UTF8Representation();
    }

    // Entries from the latest of the two statistics callbacks; each one replaces the list as a
    // whole.
    std::vector<LB::LobbyStatsResponse> lastStats;

private:
    // The reference points to the last element of a vector and dies with the next push_back, so
    // callers fill it in before anything else is recorded.
    Call& add(const std::string& name) {
        calls.push_back(Call());
        calls.back().name = name;
        return calls.back();
    }
    void result(const std::string& name, int code, const JString& t) {
        Call& c = add(name);
        c.code = code;
        c.text = t.UTF8Representation();
    }
    // Shared by the four room results, so create, join, join-or-create and random join differ in a
    // Call by name alone.
    void room(const std::string& name, int nr, const Hashtable& r, const Hashtable& p, int code, const JString& t) {
        Call& c = add(name);
        c.number = nr;
        c.first = r;
        c.second = p;
        c.code = code;
        c.text = t.UTF8Representation();
    }
    // The entry count goes to code and the entries themselves to lastStats.
    void stats(const std::string& name, const JVector<LB::LobbyStatsResponse>& s) {
        add(name).code = static_cast<int>(s.getSize());
        lastStats = s.items();
    }
};

// ---- the fixture ----
constexpr const char* kMasterAddress = "master.eu.test:5055";
constexpr const char* kGameAddress = "game.eu.test:5056";
// The token that toMaster answers the first authentication with. The client must present it to the
// master server and must not write it to its log.
constexpr const char* kSecret = "token-7f3a";

// Plays the server side by hand. Each helper continues where the previous one stopped:
// toRegionList, toMaster, a room request made by the test, toGameServer, enterRoom; toRoom runs
// the whole chain. A failed ASSERT in a helper leaves that helper but not the calling test.
class ClientTest : public ::testing::Test {
protected:
    RecordingListener listener;
    // Filled in by the factory that make passes to the client, and cleared there when the client
    // is dropped.
    testsupport::FakeLoadBalancingPeer* peer = nullptr;
    // Declared after the listener, so it is destroyed first, while the listener it was built with
    // still exists.
    std::unique_ptr<LB::Client> client;

    void SetUp() override { make(); }

    // Tests also call this halfway to start over with a fresh client. The listener is not reset,
    // so callbacks and log lines of the previous client remain. The default SELECT mode leaves the
    // region to the test, and lobbyStats decides whether authentication carries parameter 211.
    void make(nByte mode = LB::RegionSelectionMode::SELECT, nByte protocol = 0, bool lobbyStats = true) {
        // The old client goes before the factory stores the new peer's address, so peer cannot be
        // left pointing to the old one.
        client.reset();
        peer = nullptr;
        client = std::make_unique<LB::Client>(listener, L"app-1234-id", L"1.0", protocol, lobbyStats, mode,
                                              testsupport::FakeLoadBalancingPeer::factory(&peer));
    }

    // Hands what is queued to the client.
    void serve() { client->service(); }
    void status(int code) {
        peer->queueStatus(code);
        serve();
    }
    // Queues one answer and serves it at once. When the call returns, the client has reacted, and
    // any follow-up request is already in peer->requests.
    void respond(nByte op, int rc = 0, const Parameters& p = Parameters(), const JString& message = JString()) {
        peer->queueResponse(OperationResponse(op, rc, message, p));
        serve();
    }
    void event(nByte code, const Parameters& p) {
        peer->queueEvent(EventData(code, p));
        serve();
    }

    // Connected to the name server with encryption, region list answered
    // (eu, usw, asia, sa, plus two the client drops).
    void toRegionList() {
        ExitGames::LoadBalancing::AuthenticationValues values;
        values.setUserID(L"user-1");
        ASSERT_TRUE(client->connect(values, L"Ann", L"ns.test"));
        // Both statuses must come before the region list: the first reports the connection, the
        // second the encryption.
        status(1024);
        status(1048);
        // Regions and addresses are parallel arrays. The client drops jp and cn together with
        // their addresses, so usw keeps m-usw:1 and becomes the second region in use.
        respond(220, 0,
                params({{210, SA({L"eu", L"jp", L"usw", L"asia", L"cn", L"sa"})},
                        {230, SA({L"m-eu:1", L"m-jp:1", L"m-usw:1", L"m-asia:1", L"m-cn:1", L"m-sa:1"})}}));
    }

    // On the master server, in the default lobby (state 9).
    void toMaster() {
        toRegionList();
        ASSERT_TRUE(client->selectRegion(L"eu"));
        // The first authentication answer names the master server and hands out the token. After
        // the change of server the client authenticates again, and that second answer needs only
        // the user id.
        respond(230, 0, params({{230, S(kMasterAddress)}, {221, S(kSecret)}, {225, S(L"user-1")}}));
        status(1025);
        status(1024);
        respond(230, 0, params({{225, S(L"user-1")}}));
        // Answered only if the client enters the default lobby on its own; state 9 is reached
        // through this answer.
        if (client->getAutoJoinLobby()) respond(229);
    }

    // On the game server after the master server answered a room request,
    // the repeat of the request sent (state 14).
    void toGameServer(nByte op, const JString& roomName = L"arena") {
        // op has to be the code of the request the test just made, such as 227 for create or 226
        // for join, because the client sends the same kind again on the game server.
        respond(op, 0, params({{255, S(roomName)}, {230, S(kGameAddress)}}));
        status(1025);
        status(1024);
        // Answering the authentication makes the client repeat the room request, so lastRequest is
        // then the repeated one.
        respond(230, 0, params({}));
    }

    // The game server's answer to the repeated request: in the room as
    // actor `actor` with the others of `actors`.
    void enterRoom(nByte op, int actor, std::vector<int> actors, const Hashtable& roomProps = Hashtable(),
                   const Hashtable& actorProps = Hashtable()) {
        // The actor list includes the client's own number: actor 1 with {1, 2} makes a room of two
        // players.
        respond(op, 0, params({{254, I(actor)}, {248, H(roomProps)}, {249, H(actorProps)}, {252, IA(std::move(actors))}}));
    }

    // Master server, create, game server, in the room as actor 1 of [1, 2].
    void toRoom(const LB::RoomOptions& options = LB::RoomOptions()) {
        toMaster();
        ASSERT_TRUE(client->opCreateRoom(L"arena", options));
        toGameServer(227);
        // No room properties come back here, so custom properties found in the room afterwards
        // stem from the options.
        enterRoom(227, 1, {1, 2});
        ASSERT_EQ(client->getState(), 15);
    }

    // Needs at least one request sent. Read the result before the next request goes out, since it
    // refers to an element of the peer's list.
    const testsupport::FakeLoadBalancingPeer::Request& lastRequest() const { return peer->requests.back(); }
};

}  // namespace lbtest
