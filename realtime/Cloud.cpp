/*
 * Plays the name server and, per region, the master and game server of a room-based multiplayer
 * service. receive decodes a message and passes requests to the handler for the session's kind of
 * server; answers and events leave through the sink. A client gets a token from the name server,
 * shows it to a master server, where it finds a room and a place is reserved, and then enters that
 * room on the game server. Both servers of a region share one room table. tick has to be called
 * regularly: it expires tokens and rooms and sends lobby updates and statistics.
 */
#include "realtime/Cloud.h"

#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>

#include "engine/Log.h"
#include "realtime/CloudProtocol.h"
#include "realtime/Codec.h"

namespace realtime {

using ExitGames::Common::DictionaryBase;
using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;
using ExitGames::Common::ValueObject;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationResponse;
using ExitGames::Photon::Parameters;
namespace TypeCode = ExitGames::Common::TypeCode;
using namespace cloud;

// Fills in addresses left empty: the name server gets the base port, region i gets base + 1 + 2i
// for its master and base + 2 + 2i for its game server. With base port 5000, region 1 gets 5003
// and 5004. Addresses that were given are kept.
CloudOptions CloudOptions::resolved() const {
    CloudOptions out = *this;
    auto at = [&](int port) { return host + ":" + std::to_string(port); };
    if (out.nameServerAddress.empty()) out.nameServerAddress = at(basePort);
    // Cut or extended to one entry per region, so the constructor of Impl can index these lists by
    // region number.
    out.masterAddresses.resize(regions.size());
    out.gameAddresses.resize(regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        if (out.masterAddresses[i].empty()) out.masterAddresses[i] = at(basePort + 1 + 2 * static_cast<int>(i));
        if (out.gameAddresses[i].empty()) out.gameAddresses[i] = at(basePort + 2 + 2 * static_cast<int>(i));
    }
    return out;
}

namespace {

constexpr uint32_t kSweepIntervalMs = 100;

// Null when the parameter is missing and also when it holds another type, so handlers treat a
// wrongly typed parameter like a missing one.
template <class T>
const T* param(const Parameters& p, nByte code) {
    const Object* o = p.getValue(code);
    return o ? o->getValueAddress<T>() : nullptr;
}

template <class T>
T paramOr(const Parameters& p, nByte code, T fallback) {
    const T* v = param<T>(p, code);
    return v ? *v : fallback;
}

// A one-dimensional array of T held by the parameter, or null.
template <class T>
const T* arrayParam(const Parameters& p, nByte code, size_t& count) {
    // `count` is not touched when the parameter is missing or not one-dimensional, so callers set
    // it to 0 beforehand.
    const Object* o = p.getValue(code);
    if (!o || o->getDimensions() != 1) return nullptr;
    count = o->getElementCount();
    return o->getArrayAddress<T>();
}

// Name and type together identify a lobby, so lobbies of one name but different types are
// separate. The order is by name, then type, which lets the key serve in maps and sets.
struct LobbyKey {
    JString name;
    nByte type = 0;
    bool operator<(const LobbyKey& o) const { return name < o.name || (name == o.name && type < o.type); }
    bool operator==(const LobbyKey& o) const { return name == o.name && type == o.type; }
};

// A player's place in a room. It can outlive the connection: when the room has a playerTtl, the
// session is set to 0 while number, user id and properties wait for a rejoin.
struct Actor {
    int nr = 0;
    SessionId session = 0;  // 0 while inactive
    JString userId;
    Hashtable props;
    // Clock time at which the session went away; it has a meaning while `session` is 0.
    uint32_t inactiveSince = 0;
    bool active() const { return session != 0; }
};

// A room as both servers of its region see it. Entries are erased in sweep alone, and std::map
// does not move its elements, so handlers can hold a reference to a room for the length of an
// operation.
struct Room {
    JString name;
    // Creation order across the regions. joinRandom prefers the lowest number, so the handlers put
    // it back when they overwrite a room with a candidate.
    uint64_t seq = 0;
    LobbyKey lobby;
    nByte maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Hashtable custom;  // every key but the well-known byte keys
    JVector<JString> listed;
    int playerTtl = 0;
    int emptyTtl = 0;
    // Ordered by actor number, which updateMaster relies on to find the lowest active one first.
    std::map<int, Actor> actors;
    int nextActor = 1;
    // Number of the active actor with the lowest number, or 0 when nobody is active; kept by
    // updateMaster.
    int master = 0;
    std::map<JString, uint32_t> reservations;  // user id -> expiry
    // The time from which emptyTtl is counted; sweep reads it once nobody is active.
    uint32_t emptySince = 0;
    // Whether the last list update counted the room as listed. It decides if the lobby has to be
    // told when the room goes away.
    bool shownInLobby = false;

    int activeCount() const {
        int n = 0;
        for (const auto& a : actors) n += a.second.active();
        return n;
    }
    std::vector<int> activeNumbers() const {
        std::vector<int> out;
        for (const auto& a : actors)
            if (a.second.active()) out.push_back(a.first);
        return out;
    }
    // Counts inactive actors, whose places are held for a rejoin, and places reserved for other
    // users. The user's own reservation is left out, or it would block the very join it was made
    // for. With 2 actors and reservations for A and B, the result is 3 for A and 4 for C.
    int occupiedFor(const JString& userId) const {
        int n = static_cast<int>(actors.size());
        for (const auto& r : reservations)
            if (r.first != userId) ++n;
        return n;
    }
    // Games carry actor numbers in one byte of their messages, where 254 and
    // 255 would read back as -2 and -1; numbers are never given twice, so a
    // room that has had this many actors takes no new one.
    static constexpr int LAST_ACTOR_NR = 250;
    // nextActor is the number the next newcomer would get, so 250 is still given out and 251 is
    // not. A maxPlayers of 0 means no limit.
    bool fullFor(const JString& userId) const {
        if (nextActor > LAST_ACTOR_NR) return true;
        return maxPlayers != 0 && occupiedFor(userId) >= maxPlayers;
    }
    // A closed room stays listed, with its open flag in the entry. A room that has a reservation
    // but nobody active yet is not listed.
    bool listable() const { return visible && activeCount() > 0; }
    const Actor* activeActorOf(const JString& userId) const {
        for (const auto& a : actors)
            if (a.second.active() && a.second.userId == userId) return &a.second;
        return nullptr;
    }
};

struct Region {
    std::string code;
    // Like `game` below, an index into Impl::servers.
    int master = -1;
    int game = -1;
    std::map<JString, Room> rooms;
    std::map<LobbyKey, std::set<SessionId>> lobbies;
    // Names of rooms changed since the last list update. sendListUpdates looks them up again,
    // sends an entry or a removal, and clears the set.
    std::set<JString> dirty;
    // Removals by lobby for rooms that sweep has already erased and that can therefore no longer
    // be found through `dirty`.
    std::map<LobbyKey, Hashtable> removedNotices;
};

// One connection to one server. A client that goes from the name server to a master and on to a
// game server has a session on each; the token and the user id are what links them.
struct Session {
    SessionId id = 0;
    int server = 0;
    std::string label;
    bool authenticated = false;
    JString userId;
    JString token;  // the last token the name server gave this session
    bool lobbyStats = false;
    bool inLobby = false;
    LobbyKey lobby;
    // Set while the session is in a room on a game server. It is a name and not a pointer; roomOf
    // looks the room up again when it is needed.
    JString room;
    int actorNr = 0;
};

struct Token {
    JString userId;
    std::string region;
    uint32_t expiry = 0;
    uint64_t serial = 0;  // issue order
    std::string host;     // the client's host, without its port
};

// The client's host in a session label "host:port"; a label of another form
// is its own host.
std::string hostOfLabel(const std::string& label) {
    // "alpha:4001" gives "alpha", while "alpha:" and "alpha:x1" are returned whole. Searching from
    // the end keeps colons that belong to the host itself.
    const size_t colon = label.rfind(':');
    if (colon == std::string::npos || colon + 1 == label.size()) return label;
    for (size_t i = colon + 1; i < label.size(); ++i)
        if (label[i] < '0' || label[i] > '9') return label;
    return label.substr(0, colon);
}

// The name server's tokens, bounded per user, per host and in total: a new
// token beyond a bound drops the oldest token under that bound.
class TokenTable {
public:
    explicit TokenTable(const CloudOptions& options) : mOptions(options) {}

    const Token* find(const JString& token) const {
        auto it = mTokens.find(token);
        return it == mTokens.end() ? nullptr : &it->second;
    }
    size_t size() const { return mTokens.size(); }

    // Makes room before inserting, first under the user's bound, then the host's, then the total.
    // With a user bound of 3 and 3 tokens held, the oldest goes and the new one becomes the third.
    // A bound of 0 acts as 1, so the token being issued has a place.
    JString issue(JString token, const JString& userId, const std::string& region, uint32_t expiry,
                  const std::string& host) {
        dropOldestWhileAtLeast(mOfUser, userId, mOptions.maxTokensPerUser);
        dropOldestWhileAtLeast(mOfHost, host, mOptions.maxTokensPerHost);
        while (!mOrder.empty() && mTokens.size() >= std::max<size_t>(1, mOptions.maxTokens))
            drop(mOrder.begin()->second);
        drop(token);  // a token drawn twice replaces the first
        // Serials only rise, so the first entry of mOrder, and of a user's or host's set, is the
        // oldest token there.
        const uint64_t serial = mNextSerial++;
        mTokens[token] = Token{userId, region, expiry, serial, host};
        mOrder[serial] = token;
        mOfUser[userId].insert(serial);
        mOfHost[host].insert(serial);
        return token;
    }

    // By value: the caller's text may live in the indexes this erases.
    void drop(JString token) {
        auto it = mTokens.find(token);
        if (it == mTokens.end()) return;
        // `t` refers into the map entry, so the three indexes are cleared through it before the
        // entry itself is erased last.
        const Token& t = it->second;
        mOrder.erase(t.serial);
        eraseFrom(mOfUser, t.userId, t.serial);
        eraseFrom(mOfHost, t.host, t.serial);
        mTokens.erase(it);
    }

    // Collects first and drops afterwards, because drop erases from the map being walked. The
    // signed difference keeps the test right when the 32-bit clock wraps: expiry 5 minus now
    // 4294967290 is 11, so that token is still valid.
    void dropExpired(uint32_t now) {
        std::vector<JString> expired;
        for (const auto& [token, t] : mTokens)
            if (static_cast<int32_t>(t.expiry - now) <= 0) expired.push_back(token);
        for (const JString& token : expired) drop(token);
    }

private:
    // Dropping may erase the index entry itself: it is looked up each time.
    template <class Key>
    void dropOldestWhileAtLeast(const std::map<Key, std::set<uint64_t>>& index, const Key& key, size_t bound) {
        // Each drop takes one serial out of the set, and the whole entry together with its last
        // serial. The loop therefore ends either by the count or because the key is no longer
        // found.
        for (auto it = index.find(key); it != index.end() && it->second.size() >= std::max<size_t>(1, bound);
             it = index.find(key))
            drop(mOrder.at(*it->second.begin()));
    }
    template <class Key>
    static void eraseFrom(std::map<Key, std::set<uint64_t>>& index, const Key& key, uint64_t serial) {
        auto it = index.find(key);
        if (it == index.end()) return;
        it->second.erase(serial);
        // Empty sets are removed, so the index does not keep users and hosts that hold no token.
        if (it->second.empty()) index.erase(it);
    }

    const CloudOptions& mOptions;
    std::map<JString, Token> mTokens;
    std::map<uint64_t, JString> mOrder;
    std::map<JString, std::set<uint64_t>> mOfUser;
    std::map<std::string, std::set<uint64_t>> mOfHost;
    uint64_t mNextSerial = 1;
};

// The position in Impl::servers is the server number that the public methods take and give;
// `region` is an index into Impl::regions.
struct Server {
    Cloud::ServerKind kind;
    int region;  // -1 for the name server
    std::string address;
};

}  // namespace

// The state of the whole service and the handlers that change it. Nothing here locks, so calls
// into one Cloud have to come one after another.
struct Cloud::Impl {
    CloudOptions options;
    // send is called while sessions, actors and lobby members are being walked, so a sink must not
    // call closed() from inside it: erasing an entry would invalidate the loop.
    CloudSink& sink;
    std::function<uint32_t()> clock;
    std::vector<Server> servers;
    std::vector<Region> regions;
    std::map<SessionId, Session> sessions;
    // Holds a reference to `options`, which is declared earlier and is therefore built before the
    // table and destroyed after it.
    TokenTable tokens{options};
    SessionId nextSession = 1;
    uint64_t nextRoomSeq = 1;
    int nextUser = 1;
    uint32_t lastSweep = 0;
    uint32_t lastStats = 0;
    Stats counters;
    std::mt19937_64 random;
    std::string emptyString;

    // Server 0 is the name server; region i then has its master at 1 + 2i and its game server at 2
    // + 2i. The resolved options are stored, so the addresses read below are complete.
    Impl(const CloudOptions& o, CloudSink& s, std::function<uint32_t()> c)
        : options(o.resolved()), sink(s), clock(std::move(c)), random(std::random_device()()) {
        servers.push_back({ServerKind::NameServer, -1, options.nameServerAddress});
        for (size_t i = 0; i < options.regions.size(); ++i) {
            Region r;
            r.code = options.regions[i];
            r.master = static_cast<int>(servers.size());
            servers.push_back({ServerKind::Master, static_cast<int>(i), options.masterAddresses[i]});
            r.game = static_cast<int>(servers.size());
            servers.push_back({ServerKind::Game, static_cast<int>(i), options.gameAddresses[i]});
            regions.push_back(std::move(r));
        }
        // Both timers start now, so the first sweep and the first statistics come one interval
        // after construction.
        lastSweep = lastStats = clock();
    }

    uint32_t now() const { return clock(); }

    // ---- sending ----

    void respond(Session& s, nByte op, int rc, const JString& message = JString(), const Parameters& p = Parameters()) {
        // Responses, like the cloud's own events, are sent reliably on channel 0. Events that
        // players raise keep the delivery settings of the sender; see raiseEvent.
        sink.send(s.id, codec::encodeResponse(OperationResponse(op, rc, message, p)), true, 0);
    }

    void sendEvent(SessionId id, const EventData& event) { sink.send(id, codec::encodeEvent(event), true, 0); }

    // Encodes once and sends the same bytes to each receiver. The default `except` of 0 leaves
    // nobody out, because open() does not give 0 to a session.
    void sendToActive(const Room& room, const EventData& event, SessionId except = 0) {
        std::vector<uint8_t> frame = codec::encodeEvent(event);
        for (const auto& a : room.actors)
            if (a.second.active() && a.second.session != except) sink.send(a.second.session, frame, true, 0);
    }

    // ---- room tables ----

    Hashtable fullProps(const Room& r) const {
        // The well-known keys come from the typed fields of the room, the rest from `custom`, so
        // clients see one table. It is also what byte keys are matched against in joinRandom and
        // what expected values are compared with in setProperties.
        Hashtable t;
        t.put(static_cast<nByte>(Key::MaxPlayers), r.maxPlayers);
        t.put(static_cast<nByte>(Key::IsOpen), r.open);
        t.put(static_cast<nByte>(Key::IsVisible), r.visible);
        t.put(Object::single<nByte>(Key::PropsListedInLobby), ValueObject<JString*>(r.listed));
        t.put(static_cast<nByte>(Key::MasterClientId), r.master);
        for (const auto& e : r.custom) t.put(e.first, e.second);
        return t;
    }

    Hashtable lobbyProps(const Room& r) const {
        // What a lobby gets to see: limit, open flag, player count and those custom properties
        // whose names are in `listed`. A listed name without a value is left out. The count is
        // capped at 255 before the cast, since it travels as one byte.
        Hashtable t;
        t.put(static_cast<nByte>(Key::MaxPlayers), r.maxPlayers);
        t.put(static_cast<nByte>(Key::IsOpen), r.open);
        t.put(static_cast<nByte>(Key::PlayerCount), static_cast<nByte>(std::min(255, r.activeCount())));
        for (const JString& name : r.listed)
            if (const Object* v = r.custom.getValue(name)) t.put(Object::single<JString>(name), *v);
        return t;
    }

    Hashtable actorTable(const Room& r) const {
        // Leaves inactive actors out, in agreement with the number list that activeNumbers gives
        // for the same message.
        Hashtable t;
        for (const auto& a : r.actors)
            if (a.second.active()) t.put(a.first, a.second.props);
        return t;
    }

    static Object intArray(const std::vector<int>& v) { return ValueObject<int*>(v.data(), static_cast<int>(v.size())); }

    // Checks every change first and applies all or nothing.
    bool applyRoomProps(Room& r, const Hashtable& changes, std::string& error) {
        // The first pass checks types and changes nothing. A key that is not a byte is a custom
        // property and may hold a value of another type.
        for (const auto& e : changes) {
            const nByte* key = e.first.getValueAddress<nByte>();
            if (!key) continue;
            const Object& v = e.second;
            switch (*key) {
                case Key::MaxPlayers:
                    if (!v.getValueAddress<nByte>()) return error = "player limit is not a byte", false;
                    break;
                case Key::IsOpen:
                case Key::IsVisible:
                    if (!v.getValueAddress<bool>()) return error = "open and visible flags must be bool", false;
                    break;
                case Key::PropsListedInLobby:
                    // Null is accepted here and leaves the list empty in the second pass.
                    if (!v.isNull() && !(v.getDimensions() == 1 && v.getArrayAddress<JString>()))
                        return error = "listed property names must be a string array", false;
                    break;
                default:
                    break;
            }
        }
        // The values can be dereferenced without a test here, because the first pass has refused
        // those of the wrong type. Dropping a check above would mean a null dereference below.
        for (const auto& e : changes) {
            const Object& v = e.second;
            if (const nByte* key = e.first.getValueAddress<nByte>()) {
                switch (*key) {
                    case Key::MaxPlayers: r.maxPlayers = *v.getValueAddress<nByte>(); continue;
                    case Key::IsOpen: r.open = *v.getValueAddress<bool>(); continue;
                    case Key::IsVisible: r.visible = *v.getValueAddress<bool>(); continue;
                    case Key::PropsListedInLobby: {
                        r.listed.removeAllElements();
                        const JString* names = v.getArrayAddress<JString>();
                        for (size_t i = 0; names && i < v.getElementCount(); ++i) r.listed.addElement(names[i]);
                        continue;
                    }
                    case Key::MasterClientId:
                    case Key::PlayerCount:
                    case Key::Removed:
                        continue;  // the cloud's own
                    // A byte key without a field of its own falls through to the code after the
                    // switch and is stored as a custom property.
                    default:
                        break;
                }
            }
            // A null value is how a client deletes a property.
            if (v.isNull())
                r.custom.remove(e.first);
            else
                r.custom.put(e.first, v);
        }
        return true;
    }

    // Properties come first because they are the part that can fail. Callers pass a candidate and
    // not the stored room, so a refusal leaves no trace. An explicit lobby wins over the one the
    // session is in. On a game server no session is in a lobby, so a room prepared by the master
    // keeps its lobby unless the request names one.
    bool applyOptions(Room& r, const Parameters& p, const Session& s, std::string& error) {
        if (const Hashtable* props = param<Hashtable>(p, Param::GameProperties))
            if (!applyRoomProps(r, *props, error)) return false;
        r.playerTtl = paramOr<int>(p, Param::PlayerTtl, r.playerTtl);
        r.emptyTtl = paramOr<int>(p, Param::EmptyRoomTtl, r.emptyTtl);
        if (const JString* lobby = param<JString>(p, Param::LobbyName))
            r.lobby = LobbyKey{*lobby, paramOr<nByte>(p, Param::LobbyType, 0)};
        else if (s.inLobby)
            r.lobby = s.lobby;
        return true;
    }

    // Not for sessions of the name server: its region is -1 and would index outside the vector.
    Region& regionOf(const Session& s) { return regions[servers[s.server].region]; }

    void markDirty(Region& region, const Room& room) { region.dirty.insert(room.name); }

    // Returns true when the master changed, so the caller can announce it. With actor 1 inactive
    // and 3 and 5 active, the master is 3; when 1 rejoins, the role goes back to 1.
    bool updateMaster(Room& r) {
        int lowest = 0;
        for (const auto& a : r.actors)
            if (a.second.active()) {
                lowest = a.first;
                break;
            }
        if (lowest == r.master) return false;
        r.master = lowest;
        return true;
    }

    void announceMaster(const Room& r) {
        Hashtable change;
        change.put(static_cast<nByte>(Key::MasterClientId), r.master);
        Parameters p;
        // A target of 0 means the room and not an actor, as in the room branch of setProperties.
        // Actor numbers start at 1, so the two cannot be confused.
        p.put(Param::TargetActorNr, Object::single<int>(0));
        p.put(Param::Properties, Object::single<Hashtable>(change));
        sendToActive(r, EventData(Event::PropertiesChanged, p));
    }

    JString newToken() {
        static const char* hex = "0123456789abcdef";
        // Builds 32 hex digits, taking the low four bits of one random draw for each.
        std::string t;
        for (int i = 0; i < 32; ++i) t += hex[random() & 15];
        return JString(t);
    }

    JString newRoomName(const Region& region) {
        // Draws again until the name is free in this region. There are 24 random bits, about 16.7
        // million names, so a second draw is rare while rooms are few. The same name may be in use
        // in another region.
        for (;;) {
            JString name = JString("room-") + static_cast<unsigned int>(random() & 0xFFFFFF);
            if (!region.rooms.count(name)) return name;
        }
    }

    // ---- operations ----

    void authenticate(Session& s, const Parameters& p) {
        // The name server takes either an earlier token or an application id with a region, and
        // issues a new token. Master and game servers accept a token and compare its region with
        // their own. They do not use it up, so one token serves the master session and then the
        // game session.
        const Server& server = servers[s.server];
        const JString* secret = param<JString>(p, Param::Secret);
        bool lobbyStats = paramOr<bool>(p, Param::LobbyStats, false);
        if (server.kind == ServerKind::NameServer) {
            JString userId;
            std::string region;
            if (secret) {
                const Token* known = tokens.find(*secret);
                if (!known) return respond(s, Op::Authenticate, ErrorCode::InvalidAuthentication, L"unknown token");
                if (static_cast<int32_t>(known->expiry - now()) <= 0)
                    return respond(s, Op::Authenticate, ErrorCode::AuthenticationTicketExpired, L"token expired");
                // Both fields are copied before the drop, because `known` points into the record
                // that the drop erases.
                userId = known->userId;
                region = known->region;
                // The client keeps the token of this answer in place of it.
                tokens.drop(*secret);
            } else {
                const JString* appId = param<JString>(p, Param::ApplicationId);
                if (!appId || appId->isEmpty())
                    return respond(s, Op::Authenticate, ErrorCode::InvalidAuthentication, L"no application id");
                const JString* code = param<JString>(p, Param::Region);
                if (!code) return respond(s, Op::Authenticate, ErrorCode::InvalidRegion, L"no region given");
                region = code->UTF8Representation();
                if (std::find(options.regions.begin(), options.regions.end(), region) == options.regions.end())
                    return respond(s, Op::Authenticate, ErrorCode::InvalidRegion, L"unknown region " + *code);
                if (!options.customAuthParameters.empty()) {
                    const JString* parameters = param<JString>(p, Param::AuthParameters);
                    // A missing type reads as 255 and is refused just like a type other than 0.
                    const nByte type = paramOr<nByte>(p, Param::AuthType, nByte(255));
                    if (type != 0 || !parameters || parameters->UTF8Representation() != options.customAuthParameters)
                        return respond(s, Op::Authenticate, ErrorCode::InvalidAuthentication,
                                       L"custom authentication failed");
                }
                // Clients without a user id get "user-1", "user-2" and so on, from a counter that
                // runs for the life of this object.
                const JString* given = param<JString>(p, Param::UserId);
                userId = given && !given->isEmpty() ? *given : JString("user-") + nextUser++;
            }
            // The region is a configured one here: it was checked above, or it comes from a token
            // that was issued after that check. The index is therefore valid for masterAddresses.
            size_t index = std::find(options.regions.begin(), options.regions.end(), region) - options.regions.begin();
            // A session that authenticates again gets a new token in place of
            // the one it had.
            if (!s.token.isEmpty()) tokens.drop(s.token);
            // The label's host without its port is stored, so the bound per host covers
            // connections from different ports together.
            s.token = tokens.issue(newToken(), userId, region, now() + options.tokenLifetimeMs, hostOfLabel(s.label));
            const JString& token = s.token;
            s.authenticated = true;
            s.userId = userId;
            Parameters out;
            out.put(Param::Address, Object::single<JString>(JString(options.masterAddresses[index])));
            out.put(Param::Secret, Object::single<JString>(token));
            out.put(Param::UserId, Object::single<JString>(userId));
            return respond(s, Op::Authenticate, 0, JString(), out);
        }
        if (!secret)
            return respond(s, Op::Authenticate, ErrorCode::InvalidAuthentication, L"a token of the name server is needed");
        const Token* known = tokens.find(*secret);
        if (!known) return respond(s, Op::Authenticate, ErrorCode::InvalidAuthentication, L"unknown token");
        if (static_cast<int32_t>(known->expiry - now()) <= 0)
            return respond(s, Op::Authenticate, ErrorCode::AuthenticationTicketExpired, L"token expired");
        // Rooms and lobbies belong to a region, so a token opens the servers of the region it was
        // issued for and no others.
        if (known->region != regions[server.region].code)
            return respond(s, Op::Authenticate, ErrorCode::InvalidAuthentication, L"token of another region");
        s.authenticated = true;
        s.userId = known->userId;
        s.lobbyStats = lobbyStats;
        Parameters out;
        out.put(Param::UserId, Object::single<JString>(s.userId));
        respond(s, Op::Authenticate, 0, JString(), out);
        // Sent after the response, so the client is already authenticated when the statistics
        // arrive. The session counts itself among the master's peers, as its flag was set above.
        if (server.kind == ServerKind::Master) {
            sendAppStats(s);
            if (s.lobbyStats) sendLobbyStatsEvent(s);
        }
    }

    void getRegions(Session& s, const Parameters& p) {
        // The name server offers this before authentication, so a client can choose its region
        // first. The two arrays run in parallel: address i belongs to region code i.
        const JString* appId = param<JString>(p, Param::ApplicationId);
        if (!appId || appId->isEmpty())
            return respond(s, Op::GetRegions, ErrorCode::InvalidRequestParameters, L"no application id");
        JVector<JString> codes, addresses;
        for (size_t i = 0; i < options.regions.size(); ++i) {
            codes.addElement(JString(options.regions[i]));
            addresses.addElement(JString(options.masterAddresses[i]));
        }
        Parameters out;
        out.put(Param::Region, ValueObject<JString*>(codes));
        out.put(Param::Address, ValueObject<JString*>(addresses));
        respond(s, Op::GetRegions, 0, JString(), out);
    }

    // Can be called for a session without a lobby. The member set may stay behind empty;
    // knownLobbies passes over such sets.
    void leaveLobbyOf(Session& s) {
        if (!s.inLobby) return;
        regionOf(s).lobbies[s.lobby].erase(s.id);
        s.inLobby = false;
    }

    // A session is in at most one lobby, so the old one is left first. The response is followed by
    // an event with the complete list; later changes arrive through sendListUpdates.
    void joinLobby(Session& s, const Parameters& p) {
        leaveLobbyOf(s);
        s.lobby = LobbyKey{paramOr<JString>(p, Param::LobbyName, JString()), paramOr<nByte>(p, Param::LobbyType, 0)};
        s.inLobby = true;
        Region& region = regionOf(s);
        region.lobbies[s.lobby].insert(s.id);
        respond(s, Op::JoinLobby, 0);
        Hashtable list;
        for (const auto& entry : region.rooms)
            if (entry.second.lobby == s.lobby && entry.second.listable())
                list.put(Object::single<JString>(entry.first), lobbyProps(entry.second));
        Parameters out;
        out.put(Param::GameList, Object::single<Hashtable>(list));
        sendEvent(s.id, EventData(Event::GameList, out));
    }

    void leaveLobby(Session& s) {
        leaveLobbyOf(s);
        respond(s, Op::LeaveLobby, 0);
    }

    // Keyed by user id, so asking again renews the time and does not take a second place. A
    // reservation counts in occupiedFor and keeps a still empty room alive in sweep, which bridges
    // the time until the client has connected to the game server.
    void reserve(Room& room, const Session& s) { room.reservations[s.userId] = now() + options.reservationMs; }

    // The master's part ends with this answer. The client is not in the room yet: it has to
    // connect to the given address and ask again there.
    void toGameServer(Session& s, nByte op, const Room& room) {
        Parameters out;
        out.put(Param::RoomName, Object::single<JString>(room.name));
        out.put(Param::Address, Object::single<JString>(JString(servers[regionOf(s).game].address)));
        respond(s, op, 0, JString(), out);
    }

    // Callers have looked the name up and found it free, so operator[] adds a new entry here. They
    // then copy their candidate over the returned room and must put name and sequence number back
    // afterwards.
    Room& newRoom(Region& region, const JString& name) {
        Room& room = region.rooms[name];
        room = Room();
        room.name = name;
        room.seq = nextRoomSeq++;
        room.emptySince = now();
        return room;
    }

    void createOnMaster(Session& s, const Parameters& p) {
        Region& region = regionOf(s);
        JString name = paramOr<JString>(p, Param::RoomName, JString());
        if (name.isEmpty()) name = newRoomName(region);
        if (region.rooms.count(name))
            return respond(s, Op::CreateGame, ErrorCode::GameIdAlreadyExists, L"a room of that name exists");
        // Options are tried on a separate room first, so a refused request leaves no half-made
        // entry in the table.
        Room candidate;
        std::string error;
        if (!applyOptions(candidate, p, s, error))
            return respond(s, Op::CreateGame, ErrorCode::InvalidRequestParameters, JString(error));
        Room& room = newRoom(region, name);
        // Copying the candidate overwrites name, sequence number and empty time too, so they are
        // set again after the copy.
        uint64_t seq = room.seq;
        room = candidate;
        room.name = name;
        room.seq = seq;
        room.emptySince = now();
        reserve(room, s);
        toGameServer(s, Op::CreateGame, room);
    }

    void joinOnMaster(Session& s, const Parameters& p) {
        Region& region = regionOf(s);
        const JString* name = param<JString>(p, Param::RoomName);
        if (!name || name->isEmpty())
            return respond(s, Op::JoinGame, ErrorCode::InvalidRequestParameters, L"no room name");
        // Mode 1 creates the room when it is missing and mode 3 rejoins as an earlier actor; with
        // other values the room has to exist.
        nByte mode = paramOr<nByte>(p, Param::JoinMode, 0);
        auto it = region.rooms.find(*name);
        if (it == region.rooms.end()) {
            if (mode != 1) return respond(s, Op::JoinGame, ErrorCode::GameDoesNotExist, L"no room of that name");
            std::string error;
            Room candidate;
            if (!applyOptions(candidate, p, s, error))
                return respond(s, Op::JoinGame, ErrorCode::InvalidRequestParameters, JString(error));
            Room& room = newRoom(region, *name);
            uint64_t seq = room.seq;
            room = candidate;
            room.name = *name;
            room.seq = seq;
            room.emptySince = now();
            reserve(room, s);
            return toGameServer(s, Op::JoinGame, room);
        }
        Room& room = it->second;
        // A rejoin passes even if the room is closed or full, since the inactive actor already
        // holds a place in it. Whether there is such an actor is checked on the game server.
        if (mode != 3) {
            if (!room.open) return respond(s, Op::JoinGame, ErrorCode::GameClosed, L"the room is closed");
            if (room.fullFor(s.userId)) return respond(s, Op::JoinGame, ErrorCode::GameFull, L"the room is full");
        }
        reserve(room, s);
        toGameServer(s, Op::JoinGame, room);
    }

    // Every expected entry is in the room with an equal value of the same
    // type; byte keys (the player limit) compare with the room's own values.
    bool matches(const Room& room, const Hashtable& expected) const {
        // Built at most once, on the first byte key, so requests with custom keys alone do not pay
        // for it. An empty table of expectations matches any room.
        Hashtable full;
        bool haveFull = false;
        for (const auto& e : expected) {
            const Object* v;
            if (e.first.getValueAddress<nByte>()) {
                if (!haveFull) {
                    full = fullProps(room);
                    haveFull = true;
                }
                v = full.getValue(e.first);
            } else {
                v = room.custom.getValue(e.first);
            }
            if (!v || !(*v == e.second)) return false;
        }
        return true;
    }

    void joinRandom(Session& s, const Parameters& p) {
        Region& region = regionOf(s);
        const JString* filter = param<JString>(p, Param::CustomEventContent);
        if (filter && !filter->isEmpty())
            return respond(s, Op::JoinRandomGame, ErrorCode::OperationNotOffered, L"SQL lobby filters are not offered");
        Hashtable expected = paramOr<Hashtable>(p, Param::GameProperties, Hashtable());
        // The lobby comes from the request and not from the session: without a name the search is
        // in the unnamed lobby, whichever lobby the session has joined.
        LobbyKey lobby{paramOr<JString>(p, Param::LobbyName, JString()), paramOr<nByte>(p, Param::LobbyType, 0)};
        Room* best = nullptr;
        for (auto& entry : region.rooms) {
            Room& room = entry.second;
            // Rooms without an active player are passed over, even those that are reserved, open
            // and visible.
            if (!(room.lobby == lobby) || !room.open || !room.visible || room.activeCount() == 0) continue;
            if (room.fullFor(s.userId) || !matches(room, expected)) continue;
            // Keeps the oldest match, so earlier rooms fill up before later ones.
            if (!best || room.seq < best->seq) best = &room;
        }
        if (!best) return respond(s, Op::JoinRandomGame, ErrorCode::NoMatchFound, L"no match found");
        reserve(*best, s);
        toGameServer(s, Op::JoinRandomGame, *best);
    }

    void findFriends(Session& s, const Parameters& p) {
        size_t n = 0;
        const JString* ids = arrayParam<JString>(p, Param::FriendIds, n);
        if (!ids) return respond(s, Op::FindFriends, ErrorCode::InvalidRequestParameters, L"no user ids");
        // Results are matched by position: online[i] and rooms[i] belong to ids[i], and the room
        // name stays empty for a user in no room. Being online means having an authenticated
        // session on one of the servers, in whatever region. For a user active in several rooms,
        // the last one found is reported.
        std::vector<bool> online(n, false);
        std::vector<JString> rooms(n);
        for (size_t i = 0; i < n; ++i) {
            for (const auto& entry : sessions)
                if (entry.second.authenticated && entry.second.userId == ids[i]) online[i] = true;
            for (const Region& region : regions)
                for (const auto& room : region.rooms)
                    if (room.second.activeActorOf(ids[i])) rooms[i] = room.first;
        }
        Parameters out;
        out.put(Param::FriendIds, Object::array<bool>(online, {static_cast<int>(n)}));
        out.put(Param::FriendRooms, Object::array<JString>(rooms, {static_cast<int>(n)}));
        respond(s, Op::FindFriends, 0, JString(), out);
    }

    // Returns players first, then rooms. Players are the sessions waiting in the lobby plus the
    // active actors of its rooms, and hidden or still empty rooms count as rooms. With 4 sessions
    // waiting and two rooms holding 3 and 0 players, the result is {7, 2}.
    std::pair<int, int> lobbyCounts(const Region& region, const LobbyKey& lobby) const {
        int players = 0, rooms = 0;
        auto members = region.lobbies.find(lobby);
        if (members != region.lobbies.end()) players += static_cast<int>(members->second.size());
        for (const auto& entry : region.rooms)
            if (entry.second.lobby == lobby) {
                ++rooms;
                players += entry.second.activeCount();
            }
        return {players, rooms};
    }

    // Lobbies have no record of their own: one is known while a session is in it or a room belongs
    // to it. The set removes duplicates and gives a fixed order.
    std::vector<LobbyKey> knownLobbies(const Region& region) const {
        std::set<LobbyKey> keys;
        for (const auto& entry : region.lobbies)
            if (!entry.second.empty()) keys.insert(entry.first);
        for (const auto& entry : region.rooms) keys.insert(entry.second.lobby);
        return std::vector<LobbyKey>(keys.begin(), keys.end());
    }

    Parameters allLobbyStats(const Region& region) const {
        std::vector<JString> names;
        std::vector<nByte> types;
        std::vector<int> players, rooms;
        for (const LobbyKey& key : knownLobbies(region)) {
            auto counts = lobbyCounts(region, key);
            names.push_back(key.name);
            types.push_back(key.type);
            players.push_back(counts.first);
            rooms.push_back(counts.second);
        }
        int n = static_cast<int>(names.size());
        Parameters out;
        out.put(Param::LobbyName, Object::array<JString>(names, {n}));
        out.put(Param::LobbyType, Object::array<nByte>(types, {n}));
        out.put(Param::PeerCount, intArray(players));
        out.put(Param::GameCount, intArray(rooms));
        return out;
    }

    void lobbyStats(Session& s, const Parameters& p) {
        const Region& region = regionOf(s);
        size_t n = 0, typeCount = 0;
        const JString* names = arrayParam<JString>(p, Param::LobbyName, n);
        const nByte* types = arrayParam<nByte>(p, Param::LobbyType, typeCount);
        // Without names the answer covers the known lobbies and carries their names and types.
        // With names it carries the counts alone, in the order asked; where the type array is
        // missing or too short, type 0 is taken.
        if (!names) return respond(s, Op::LobbyStats, 0, JString(), allLobbyStats(region));
        std::vector<int> players, rooms;
        for (size_t i = 0; i < n; ++i) {
            auto counts = lobbyCounts(region, LobbyKey{names[i], types && i < typeCount ? types[i] : nByte(0)});
            players.push_back(counts.first);
            rooms.push_back(counts.second);
        }
        Parameters out;
        out.put(Param::PeerCount, intArray(players));
        out.put(Param::GameCount, intArray(rooms));
        respond(s, Op::LobbyStats, 0, JString(), out);
    }

    // The numbers are for the session's region. Active players in rooms and authenticated sessions
    // on the master are counted separately, so a client with both kinds of session shows up in
    // both.
    void sendAppStats(Session& s) {
        const Region& region = regionOf(s);
        int inRooms = 0, onMaster = 0;
        for (const auto& entry : region.rooms) inRooms += entry.second.activeCount();
        for (const auto& entry : sessions)
            if (entry.second.server == region.master && entry.second.authenticated) ++onMaster;
        Parameters out;
        out.put(Param::PeerCount, Object::single<int>(inRooms));
        out.put(Param::GameCount, Object::single<int>(static_cast<int>(region.rooms.size())));
        out.put(Param::MasterPeerCount, Object::single<int>(onMaster));
        sendEvent(s.id, EventData(Event::AppStats, out));
    }

    void sendLobbyStatsEvent(Session& s) { sendEvent(s.id, EventData(Event::LobbyStats, allLobbyStats(regionOf(s)))); }

    // ---- game server ----

    void enter(Session& s, Region& region, Room& room, const Parameters& p, nByte op) {
        // The reservation turns into an actor; keeping both would count the user twice for as long
        // as the reservation lasted.
        room.reservations.erase(s.userId);
        Actor actor;
        // Numbers rise and are not reused after someone leaves, so a number refers to one player
        // for the life of the room.
        actor.nr = room.nextActor++;
        actor.session = s.id;
        actor.userId = s.userId;
        actor.props = paramOr<Hashtable>(p, Param::PlayerProperties, Hashtable());
        room.actors[actor.nr] = actor;
        s.room = room.name;
        s.actorNr = actor.nr;
        // Has to come before welcome, so that the properties sent to the newcomer already name the
        // right master. The announcement is skipped when the newcomer is alone, as the welcome has
        // told them.
        bool masterChanged = updateMaster(room);
        welcome(s, room, op, actor);
        if (masterChanged && room.activeCount() > 1) announceMaster(room);
        markDirty(region, room);
    }

    // Expects the actor to be in the room with its session set. The response goes out first; the
    // Join event that follows reaches the newcomer as well as the others. Both carry the same list
    // of active numbers, with the newcomer in it.
    void welcome(Session& s, const Room& room, nByte op, const Actor& actor) {
        Object actors = intArray(room.activeNumbers());
        Parameters out;
        out.put(Param::ActorNr, Object::single<int>(actor.nr));
        out.put(Param::GameProperties, Object::single<Hashtable>(fullProps(room)));
        out.put(Param::PlayerProperties, Object::single<Hashtable>(actorTable(room)));
        out.put(Param::ActorList, actors);
        respond(s, op, 0, JString(), out);
        Parameters join;
        join.put(Param::ActorNr, Object::single<int>(actor.nr));
        join.put(Param::PlayerProperties, Object::single<Hashtable>(actor.props));
        join.put(Param::ActorList, actors);
        sendToActive(room, EventData(Event::Join, join));
    }

    void createOnGame(Session& s, const Parameters& p) {
        if (!s.room.isEmpty()) return respond(s, Op::CreateGame, ErrorCode::OperationNotAllowedInCurrentState, L"already in a room");
        Region& region = regionOf(s);
        const JString* name = param<JString>(p, Param::RoomName);
        if (!name || name->isEmpty()) return respond(s, Op::CreateGame, ErrorCode::InvalidRequestParameters, L"no room name");
        auto it = region.rooms.find(*name);
        // Used up even when the request is refused further down, as in joinOnGame.
        if (it != region.rooms.end()) it->second.reservations.erase(s.userId);
        // A room without actors is one the master has prepared, or one that is waiting out its
        // emptyTtl, and may be taken over. Inactive actors make the name count as in use.
        if (it != region.rooms.end() && !it->second.actors.empty())
            return respond(s, Op::CreateGame, ErrorCode::GameIdAlreadyExists, L"a room of that name exists");
        // Starts from the stored room, so options set on the master hold unless this request
        // repeats them. Reservations of other users and the actor counter come along in the copy.
        Room candidate = it != region.rooms.end() ? it->second : Room();
        std::string error;
        if (!applyOptions(candidate, p, s, error))
            return respond(s, Op::CreateGame, ErrorCode::InvalidRequestParameters, JString(error));
        Room& room = it != region.rooms.end() ? it->second : newRoom(region, *name);
        uint64_t seq = room.seq;
        room = candidate;
        room.name = *name;
        room.seq = seq;
        enter(s, region, room, p, Op::CreateGame);
    }

    void joinOnGame(Session& s, const Parameters& p) {
        if (!s.room.isEmpty()) return respond(s, Op::JoinGame, ErrorCode::OperationNotAllowedInCurrentState, L"already in a room");
        Region& region = regionOf(s);
        const JString* name = param<JString>(p, Param::RoomName);
        if (!name || name->isEmpty()) return respond(s, Op::JoinGame, ErrorCode::InvalidRequestParameters, L"no room name");
        nByte mode = paramOr<nByte>(p, Param::JoinMode, 0);
        auto it = region.rooms.find(*name);
        // The place the master server kept is used now or not at all.
        if (it != region.rooms.end()) it->second.reservations.erase(s.userId);
        if (it == region.rooms.end()) {
            if (mode != 1) return respond(s, Op::JoinGame, ErrorCode::GameDoesNotExist, L"no room of that name");
            Room candidate;
            std::string error;
            if (!applyOptions(candidate, p, s, error))
                return respond(s, Op::JoinGame, ErrorCode::InvalidRequestParameters, JString(error));
            Room& room = newRoom(region, *name);
            uint64_t seq = room.seq;
            room = candidate;
            room.name = *name;
            room.seq = seq;
            return enter(s, region, room, p, Op::JoinGame);
        }
        Room& room = it->second;
        // Tested before the mode is looked at, so a rejoin is refused too while the user's old
        // session is still counted as active.
        if (room.activeActorOf(s.userId))
            return respond(s, Op::JoinGame, ErrorCode::JoinFailedPeerAlreadyJoined, L"already in the room");
        if (mode == 3) {
            // A rejoin names its former actor number, which must belong to the same user and be
            // inactive. The open flag and the player limit are not consulted, because the place
            // was held all along.
            int nr = paramOr<int>(p, Param::ActorNr, 0);
            auto actor = room.actors.find(nr);
            if (actor == room.actors.end() || actor->second.userId != s.userId || actor->second.active())
                return respond(s, Op::JoinGame, ErrorCode::JoinFailedWithRejoinerNotFound, L"no inactive actor to rejoin");
            actor->second.session = s.id;
            actor->second.inactiveSince = 0;
            // Merged into the stored properties, so those that the client does not send again
            // survive the interruption.
            if (const Hashtable* props = param<Hashtable>(p, Param::PlayerProperties))
                for (const auto& e : *props) actor->second.props.put(e.first, e.second);
            s.room = room.name;
            s.actorNr = nr;
            room.reservations.erase(s.userId);
            // The returning actor can have a lower number than the current master and then takes
            // over the role.
            bool masterChanged = updateMaster(room);
            welcome(s, room, Op::JoinGame, actor->second);
            if (masterChanged) announceMaster(room);
            markDirty(region, room);
            return;
        }
        if (!room.open) return respond(s, Op::JoinGame, ErrorCode::GameClosed, L"the room is closed");
        if (room.fullFor(s.userId)) return respond(s, Op::JoinGame, ErrorCode::GameFull, L"the room is full");
        enter(s, region, room, p, Op::JoinGame);
    }

    // Tests the room name before it asks for the region, which is why closed() can call this for
    // sessions of the name server too.
    Room* roomOf(Session& s) {
        if (s.room.isEmpty()) return nullptr;
        Region& region = regionOf(s);
        auto it = region.rooms.find(s.room);
        return it == region.rooms.end() ? nullptr : &it->second;
    }

    // Shared by leave and closed. An inactive actor stays in the map without a session, otherwise
    // the entry is erased. Either way this happens before the Leave event is sent, so the one who
    // left does not receive it.
    void removeActor(Region& region, Room& room, int nr, bool inactive) {
        auto it = room.actors.find(nr);
        if (it == room.actors.end()) return;
        if (inactive) {
            it->second.session = 0;
            it->second.inactiveSince = now();
        } else {
            room.actors.erase(it);
        }
        Parameters leave;
        leave.put(Param::ActorNr, Object::single<int>(nr));
        leave.put(Param::IsInactive, Object::single<bool>(inactive));
        sendToActive(room, EventData(Event::Leave, leave));
        // A master of 0 means nobody is active, and so there is nobody to tell.
        if (updateMaster(room) && room.master != 0) announceMaster(room);
        // Starts the emptyTtl count that sweep checks.
        if (room.activeCount() == 0) room.emptySince = now();
        markDirty(region, room);
    }

    void leave(Session& s, const Parameters& p) {
        Room* room = roomOf(s);
        if (!room) return respond(s, Op::Leave, ErrorCode::OperationNotAllowedInCurrentState, L"not in a room");
        bool willComeBack = paramOr<bool>(p, Param::IsInactive, false);
        respond(s, Op::Leave, 0);
        int nr = s.actorNr;
        // `nr` was saved before these two lines clear the session's link to the room, because
        // removeActor still needs it.
        s.room = JString();
        s.actorNr = 0;
        // A wish to come back has no effect in a room whose playerTtl is 0; the actor is erased.
        removeActor(regionOf(s), *room, nr, willComeBack && room->playerTtl != 0);
    }

    // Makes setProperties a compare-and-set. A null expectation holds while the property is absent
    // or null, another one when the property is there and equal. Expecting null for "turn"
    // therefore holds until somebody sets "turn", so the first of several clients succeeds.
    static bool expectationsHold(const Hashtable& current, const Hashtable& expected) {
        for (const auto& e : expected) {
            const Object* v = current.getValue(e.first);
            if (e.second.isNull() ? (v && !v->isNull()) : !(v && *v == e.second)) return false;
        }
        return true;
    }

    void setProperties(Session& s, const Parameters& p) {
        Room* room = roomOf(s);
        if (!room) return respond(s, Op::SetProperties, ErrorCode::OperationNotAllowedInCurrentState, L"not in a room");
        const Hashtable* changes = param<Hashtable>(p, Param::Properties);
        if (!changes) return respond(s, Op::SetProperties, ErrorCode::InvalidRequestParameters, L"no properties");
        const Hashtable* expected = param<Hashtable>(p, Param::ExpectedValues);
        Parameters event;
        // With an actor number the change goes to that actor's properties, which need not be the
        // sender's own; without one it goes to the room.
        if (const int* target = param<int>(p, Param::ActorNr)) {
            auto actor = room->actors.find(*target);
            if (actor == room->actors.end())
                return respond(s, Op::SetProperties, ErrorCode::InvalidRequestParameters, L"no such actor");
            if (expected && !expectationsHold(actor->second.props, *expected))
                return respond(s, Op::SetProperties, ErrorCode::PropertyExpectationFailed, L"expected values differ");
            // Checked before the loop below changes anything, so a refusal leaves the actor's
            // properties as they were.
            const Object* name = changes->getValue(Object::single<nByte>(Key::PlayerName));
            if (name && !name->getValueAddress<JString>())
                return respond(s, Op::SetProperties, ErrorCode::InvalidRequestParameters, L"player name is not text");
            for (const auto& e : *changes) {
                if (e.second.isNull())
                    actor->second.props.remove(e.first);
                else
                    actor->second.props.put(e.first, e.second);
            }
            event.put(Param::TargetActorNr, Object::single<int>(*target));
        } else {
            // Compared with the full table, so well-known keys such as the master's number can be
            // expected as well as custom ones.
            if (expected && !expectationsHold(fullProps(*room), *expected))
                return respond(s, Op::SetProperties, ErrorCode::PropertyExpectationFailed, L"expected values differ");
            std::string error;
            if (!applyRoomProps(*room, *changes, error))
                return respond(s, Op::SetProperties, ErrorCode::InvalidRequestParameters, JString(error));
            event.put(Param::TargetActorNr, Object::single<int>(0));
            // Room properties can show in the lobby list, so the room is queued for an update; the
            // actor branch has no need of this.
            markDirty(regionOf(s), *room);
        }
        respond(s, Op::SetProperties, 0);
        event.put(Param::Properties, Object::single<Hashtable>(*changes));
        // Goes to the sender too, after the response, so the players of the room learn of changes
        // in the order the server made them.
        sendToActive(*room, EventData(Event::PropertiesChanged, event));
    }

    // Errors are answered, but success is not: a client gets no response for an event that was
    // accepted. Targets are gathered as sessions first, then one encoded frame is sent to each
    // with the sender's reliability and channel.
    void raiseEvent(Session& s, const Parameters& p, bool reliable, uint8_t channel) {
        Room* room = roomOf(s);
        if (!room) return respond(s, Op::RaiseEvent, ErrorCode::OperationNotAllowedInCurrentState, L"not in a room");
        const nByte* code = param<nByte>(p, Param::Code);
        if (!code) return respond(s, Op::RaiseEvent, ErrorCode::InvalidRequestParameters, L"no event code");
        nByte caching = paramOr<nByte>(p, Param::EventCaching, 0);
        if (caching >= 10 && caching <= 13)
            return respond(s, Op::RaiseEvent, ErrorCode::OperationNotOffered, L"cached event slices are not offered");
        std::vector<SessionId> to;
        if (const Object* targets = p.getValue(Param::ActorList)) {
            const int* numbers = targets->getDimensions() == 1 ? targets->getArrayAddress<int>() : nullptr;
            if (!numbers) return respond(s, Op::RaiseEvent, ErrorCode::InvalidRequestParameters, L"targets are not an int array");
            for (size_t i = 0; i < targets->getElementCount(); ++i) {
                auto a = room->actors.find(numbers[i]);
                // Numbers that are unknown or inactive are passed over without an error. The
                // search in `to` drops repeats, so a player listed twice gets the event once.
                if (a != room->actors.end() && a->second.active() &&
                    std::find(to.begin(), to.end(), a->second.session) == to.end())
                    to.push_back(a->second.session);
            }
        } else {
            nByte group = paramOr<nByte>(p, Param::ReceiverGroup, ReceiverGroup::Others);
            for (const auto& a : room->actors) {
                if (!a.second.active()) continue;
                // The sender receives its own event with All, and with MasterClient when it is the
                // master. A group value not named here selects nobody.
                bool wanted = group == ReceiverGroup::All || (group == ReceiverGroup::MasterClient && a.first == room->master) ||
                              (group == ReceiverGroup::Others && a.second.session != s.id);
                if (wanted) to.push_back(a.second.session);
            }
        }
        // Counted even when nobody is there to receive it, while eventsOut counts receivers: one
        // event sent to 3 players adds 1 here and 3 there.
        ++counters.eventsIn;
        if (to.empty()) return;
        Parameters event;
        const Object* data = p.getValue(Param::CustomEventContent);
        // An empty object stands in when no content came, so receivers find the key in either
        // case.
        event.put(Param::CustomEventContent, data ? *data : Object());
        event.put(Param::ActorNr, Object::single<int>(s.actorNr));
        std::vector<uint8_t> frame = codec::encodeEvent(EventData(*code, event));
        for (SessionId id : to) sink.send(id, frame, reliable, channel);
        counters.eventsOut += to.size();
    }

    // Chooses the handler by the session's kind of server, so an operation such as CreateGame
    // means reserving a place on a master and entering the room on a game server. Authenticate
    // comes first, being the one operation a fresh session may use on all of them.
    void handleRequest(Session& s, nByte op, const Parameters& p, bool reliable, uint8_t channel) {
        const Server& server = servers[s.server];
        if (op == Op::Authenticate) return authenticate(s, p);
        if (server.kind == ServerKind::NameServer) {
            if (op == Op::GetRegions) return getRegions(s, p);
            return respond(s, op, ErrorCode::OperationNotOffered, L"the name server does not offer this operation");
        }
        // The handlers below rely on this test: they use s.userId, which is set by a successful
        // authentication.
        if (!s.authenticated)
            return respond(s, op, ErrorCode::OperationNotAllowedInCurrentState, L"authenticate first");
        if (server.kind == ServerKind::Master) {
            switch (op) {
                case Op::JoinLobby: return joinLobby(s, p);
                case Op::LeaveLobby: return leaveLobby(s);
                case Op::CreateGame: return createOnMaster(s, p);
                case Op::JoinGame: return joinOnMaster(s, p);
                case Op::JoinRandomGame: return joinRandom(s, p);
                case Op::FindFriends: return findFriends(s, p);
                case Op::LobbyStats: return lobbyStats(s, p);
                default: return respond(s, op, ErrorCode::OperationNotOffered, L"the master server does not offer this operation");
            }
        }
        switch (op) {
            case Op::CreateGame: return createOnGame(s, p);
            case Op::JoinGame: return joinOnGame(s, p);
            case Op::Leave: return leave(s, p);
            case Op::SetProperties: return setProperties(s, p);
            case Op::RaiseEvent: return raiseEvent(s, p, reliable, channel);
            default: return respond(s, op, ErrorCode::OperationNotOffered, L"the game server does not offer this operation");
        }
    }

    // ---- timers ----

    void sweep() {
        // One time value serves the whole pass. Within a room, expired reservations and actors are
        // removed first, so a room can go in the same pass as the last claim on it.
        uint32_t t = now();
        tokens.dropExpired(t);
        for (Region& region : regions) {
            for (auto it = region.rooms.begin(); it != region.rooms.end();) {
                Room& room = it->second;
                for (auto r = room.reservations.begin(); r != room.reservations.end();)
                    r = static_cast<int32_t>(r->second - t) <= 0 ? room.reservations.erase(r) : std::next(r);
                // Actors still within a positive playerTtl keep an empty room alive. With a
                // negative one they are not removed by time, but they do not hold the room either
                // and go when it goes.
                bool inactiveLeft = false;
                for (auto a = room.actors.begin(); a != room.actors.end();) {
                    // Unsigned subtraction stays right when the clock wraps: inactive since
                    // 4294967000 and now 704 makes 1000 ms, enough for a playerTtl of 1000.
                    if (!a->second.active() && room.playerTtl > 0 && t - a->second.inactiveSince >= static_cast<uint32_t>(room.playerTtl)) {
                        a = room.actors.erase(a);
                        continue;
                    }
                    if (!a->second.active() && room.playerTtl > 0) inactiveLeft = true;
                    ++a;
                }
                // With an emptyTtl of 5000, a room emptied at 10000 goes in the first sweep at
                // 15000 or later, provided nobody holds a claim on it. A negative emptyTtl counts
                // as 0.
                bool dead = room.activeCount() == 0 && room.reservations.empty() && !inactiveLeft &&
                            t - room.emptySince >= static_cast<uint32_t>(std::max(0, room.emptyTtl));
                if (dead) {
                    // The notice is built here because sendListUpdates could no longer look the
                    // room up. If an earlier update has already told the lobby, shownInLobby is
                    // false and no second notice is made.
                    if (room.shownInLobby) {
                        Hashtable removed;
                        removed.put(static_cast<nByte>(Key::Removed), true);
                        region.removedNotices[room.lobby].put(Object::single<JString>(room.name), removed);
                    }
                    // `room` refers into the map entry, so its name is used before the entry is
                    // erased on the next line.
                    region.dirty.erase(room.name);
                    it = region.rooms.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    void sendListUpdates() {
        for (Region& region : regions) {
            if (region.dirty.empty() && region.removedNotices.empty()) continue;
            std::map<LobbyKey, Hashtable> updates;
            // Takes over the removals left by sweep and empties the region's own map in one step.
            // A new listed room of the same name and lobby then replaces the removal in the loop
            // below.
            updates.swap(region.removedNotices);
            for (const JString& name : region.dirty) {
                auto it = region.rooms.find(name);
                if (it == region.rooms.end()) continue;
                Room& room = it->second;
                if (room.listable()) {
                    updates[room.lobby].put(Object::single<JString>(name), lobbyProps(room));
                } else if (room.shownInLobby) {
                    Hashtable removed;
                    removed.put(static_cast<nByte>(Key::Removed), true);
                    updates[room.lobby].put(Object::single<JString>(name), removed);
                }
                // Updated even when the lobby has no members at the moment, because a session that
                // joins later gets the complete list from joinLobby.
                room.shownInLobby = room.listable();
            }
            region.dirty.clear();
            // One frame is encoded per lobby and shared by its members. Changes for a lobby
            // without members are discarded.
            for (auto& update : updates) {
                auto members = region.lobbies.find(update.first);
                if (members == region.lobbies.end() || members->second.empty() || update.second.isEmpty()) continue;
                Parameters p;
                p.put(Param::GameList, Object::single<Hashtable>(update.second));
                std::vector<uint8_t> frame = codec::encodeEvent(EventData(Event::GameListUpdate, p));
                for (SessionId id : members->second) sink.send(id, frame, true, 0);
            }
        }
    }

    void sendStats() {
        // Goes by session and not by region, as each master session gets the numbers of its own
        // region. Lobby statistics are sent to those that asked for them when they authenticated.
        for (auto& entry : sessions) {
            Session& s = entry.second;
            if (!s.authenticated || servers[s.server].kind != ServerKind::Master) continue;
            sendAppStats(s);
            if (s.lobbyStats) sendLobbyStatsEvent(s);
        }
    }
};

Cloud::Cloud(const CloudOptions& options, CloudSink& sink, std::function<uint32_t()> clock)
    : mImpl(std::make_unique<Impl>(options, sink, std::move(clock))) {}

Cloud::~Cloud() = default;

const CloudOptions& Cloud::options() const { return mImpl->options; }
int Cloud::serverCount() const { return static_cast<int>(mImpl->servers.size()); }

// Compares the address as exact text. The -1 for an unknown address can be passed on to open,
// which answers it with 0.
int Cloud::serverForAddress(const std::string& address) const {
    for (size_t i = 0; i < mImpl->servers.size(); ++i)
        if (mImpl->servers[i].address == address) return static_cast<int>(i);
    return -1;
}

// at() throws std::out_of_range for a number outside the table, whereas open answers such a number
// with 0.
const std::string& Cloud::serverAddress(int server) const { return mImpl->servers.at(server).address; }
Cloud::ServerKind Cloud::serverKind(int server) const { return mImpl->servers.at(server).kind; }

const std::string& Cloud::serverRegion(int server) const {
    int region = mImpl->servers.at(server).region;
    // The result is a reference, so the name server's answer has to come from a string that lives
    // as long as the Cloud.
    return region < 0 ? mImpl->emptyString : mImpl->regions[region].code;
}

// 0 is the answer for a bad server number and also the mark of an inactive actor, so the counter
// skips it when it wraps around.
SessionId Cloud::open(int server, const std::string& peerLabel) {
    if (server < 0 || server >= serverCount()) return 0;
    SessionId id = mImpl->nextSession++;
    if (mImpl->nextSession == 0) mImpl->nextSession = 1;
    Session& s = mImpl->sessions[id];
    s.id = id;
    s.server = server;
    s.label = peerLabel;
    return id;
}

void Cloud::receive(SessionId id, const uint8_t* data, size_t size, bool reliable, uint8_t channel) {
    auto it = mImpl->sessions.find(id);
    // An unknown id is ignored, which covers data that arrives after closed() for the same
    // session.
    if (it == mImpl->sessions.end()) return;
    Session& s = it->second;
    codec::Frame frame;
    std::string error;
    if (!codec::decodeFrame(data, size, frame, &error)) {
        ++mImpl->counters.malformed;
        engine::log("realtime cloud %s: dropped a malformed message of %zu bytes from %s: %s",
                    mImpl->servers[s.server].address.c_str(), size, s.label.c_str(), error.c_str());
        return;
    }
    // Time and encryption requests are answered here on any server, without authentication; just
    // requests for operations go on to handleRequest.
    switch (frame.kind) {
        case codec::FrameKind::TimeRequest:
            mImpl->sink.send(id, codec::encodeTimeResponse(frame.clientTime, serverTime()), true, 0);
            break;
        case codec::FrameKind::EncryptionRequest:
            mImpl->sink.send(id, codec::encodeEncryptionResponse(true), true, 0);
            break;
        case codec::FrameKind::Request:
            mImpl->handleRequest(s, frame.code, frame.parameters, reliable, channel);
            break;
        default:
            ++mImpl->counters.malformed;
            engine::log("realtime cloud %s: dropped a message a client does not send from %s",
                        mImpl->servers[s.server].address.c_str(), s.label.c_str());
            break;
    }
}

// Does what the client could not: leaves the lobby and the room for it. Unlike leave(), it keeps
// the place whenever the room has a playerTtl, treating the lost connection as a wish to return.
void Cloud::closed(SessionId id) {
    auto it = mImpl->sessions.find(id);
    if (it == mImpl->sessions.end()) return;
    Session& s = it->second;
    if (mImpl->servers[s.server].kind == ServerKind::Master) mImpl->leaveLobbyOf(s);
    if (Room* room = mImpl->roomOf(s)) {
        // The actor is removed if it is still tied to this session, and is left alone if its
        // number now belongs to another one.
        auto actor = room->actors.find(s.actorNr);
        if (actor != room->actors.end() && actor->second.session == id)
            mImpl->removeActor(mImpl->regionOf(s), *room, s.actorNr, room->playerTtl != 0);
    }
    // Comes last, because `s` refers to this entry and the steps above read it.
    mImpl->sessions.erase(it);
}

// Sweeping comes before the list updates, so rooms removed in this tick are announced in the same
// tick. Updates go out whenever something changed, while sweeps and statistics wait for their
// intervals. The timers are set to the current time, so a long pause leads to one sweep and not to
// several in a row.
void Cloud::tick() {
    uint32_t t = mImpl->now();
    if (t - mImpl->lastSweep >= kSweepIntervalMs) {
        mImpl->lastSweep = t;
        mImpl->sweep();
    }
    mImpl->sendListUpdates();
    if (t - mImpl->lastStats >= mImpl->options.statsIntervalMs) {
        mImpl->lastStats = t;
        mImpl->sendStats();
    }
}

// The clock shifted by a fixed base, as clients see it. The timers in this file use the clock
// without the base.
uint32_t Cloud::serverTime() const { return mImpl->now() + mImpl->options.serverTimeBase; }

Cloud::Stats Cloud::stats() const {
    // Event and error counts build up in `counters`; the remaining figures are counted from the
    // tables at the call, so they match the state at that moment.
    Stats s = mImpl->counters;
    s.sessions = static_cast<int>(mImpl->sessions.size());
    s.tokens = static_cast<int>(mImpl->tokens.size());
    s.rooms = 0;
    s.activeActors = 0;
    for (const Region& region : mImpl->regions) {
        s.rooms += static_cast<int>(region.rooms.size());
        for (const auto& room : region.rooms) s.activeActors += room.second.activeCount();
    }
    return s;
}

// Also true for a room that holds no more than a reservation, or that is empty and waiting for
// sweep to remove it.
bool Cloud::roomExists(const std::string& region, const std::string& name) const {
    for (const Region& r : mImpl->regions)
        if (r.code == region) return r.rooms.count(JString(name)) > 0;
    return false;
}

}  // namespace realtime
