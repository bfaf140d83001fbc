// The desktop host: boots the game library the way the phone's host does and
// drives it, headless (the default) or in a window.
//
//   desktop [--library PATH] [--width W] [--height H]
//           [--frames N | --seconds S] [--realtime]
//           [--screenshot PATH] [--screenshot-every N]
//           [--window [--report-input]]
//           [--play training|tutorial|campaign|level N|quest1 N|quest2 N|challenge N|online
//                  [--shots PREFIX] [--seed N] [--autopilot on|off]
//                  [--cloud HOST:PORT] [--room-size N]]
//           [--play wardrobe] [--play menu [--autopilot tour]]
//           [--game-server URL] [--account NAME] [--login auto|manual]
//           [--timings]
//
// Boot: load the library, call JNI_OnLoad without a VM, install the desktop's
// host answers, then the renderer's first init with the window size. Frames
// run at 1/30 s each (as fast as possible, or paced to the wall clock with
// --realtime) until the frame count is reached or the game asks to end.
// Between two frames run as fast as possible the game's HTTP requests in
// flight finish first (the local game server answers in a millisecond or
// two): the game sees a network that answers at once, and its frames (the
// account screen counts its timeouts in frames) never run ahead of it.
// --screenshot saves the last frame as PNG; --screenshot-every N also saves
// every Nth frame next to it (name-0030.png, ...).
//
// --window shows the game in a window of W x H, with its sounds and music
// (DesktopAudio.h), and runs in real time until
// the window is closed (or the frame count, when one is given, is reached);
// the window's code and SDL are loaded only then (SdlModule.h);
// the mouse is a touch, arrows or W A S D the gamepad's d-pad, space its A
// button and Escape the back key (InteractiveWindow.h). --report-input prints
// what the game made of the input, one line each.
//
// --play training: the game plays one offline training match against three
// bots by itself, this device's player on autopilot, from the training lobby
// to the end screen, and then ends the program (without --frames there is
// no frame limit but the game's own). The game's report (winner, match
// time, end screen) is printed. --shots PREFIX saves PREFIX-start.png,
// PREFIX-middle.png and PREFIX-end.png; --seed N makes the match repeatable.
// Training, the tutorial and the campaign go the way a person goes: the
// boot through the account screen and the first-run pop-ups to the main
// menu, then its training entry and
// the how-to-play page's OK, or its campaign entry, are pressed as a person
// would (with --autopilot off too, which leaves only the match or the map's
// levels to the person).
// --play tutorial: the same with the first-match tutorial on a fresh
// profile (no lobby: the scripted match starts at once); meant for a person,
// with --window --autopilot off.
// --play level N: campaign level N (1 to 300, bonus maps 10001 to 10006)
// from its level-start dialog to its end, won or lost, the hero on the
// campaign autopilot; --play quest1 N and --play quest2 N the same for level
// N (1 to 30) of the robot and the medieval quest. The report gives the
// result, the match time and the objectives.
// --play campaign: the game boots to the world map of the world reached;
// the autopilot taps the next level's node, plays the level and leaves its
// results by the map button, three levels long (a lost level is tried
// again), and the run ends back on the map with a report of every level;
// --shots PREFIX saves the map each time it comes back (PREFIX-map*.png).
// With --window --autopilot off a person does the same by mouse, keys or
// gamepad.
// --play challenge N: challenge stage N (1 to 99) on the board the level
// generator builds for it: the hero on the campaign autopilot bombs its way
// through the waves for a while, then leaves by the open door; the report
// adds the stage's score.
// --play online: an online quick battle through the realtime cloud: the
// in-process cloud, or with --cloud (or ARENA_REALTIME_TRANSPORT=udp, which
// means the server at the default address) the services/realtime-cloud
// server at HOST:PORT over UDP; a room of 2, or --room-size N (a room of 1
// is taken as 2: it would hold no opponent). Alone in its room the device
// plays the warm-up and waits for an opponent. From the main menu the autopilot takes the mode menu's
// quick battle and the battle-type menu's classic (a person clicks them
// with --autopilot off); the search joins or creates a quick-battle room of
// that size. The device plays the warm-up and the first real round, prints
// the round's result and ends. Online runs in real time: the cloud's clock
// is the wall clock.
// --autopilot off leaves the match to a person (with --window): a vote on the
// lobby's panel starts it (a click on a battle at the left edge, or space as
// the gamepad's A), or a level's go button; then the mouse on the stick or the
// arrow keys steer and space drops a bomb; the run ends with the end screen
// (a level's finished board).
// --play wardrobe: the game boots as below to the main menu and presses its
// wardrobe button, for a person to dress the character (with --window);
// headless it runs the frames asked for, or without --frames until the
// customisation screen has stood open for a second (at most a minute).
// --play menu: the boot below, to the edition's main menu (through the
// first-run pop-ups a new player gets), and the run stays there: headless
// until the menu has stood alone for a second, in a window until it is
// closed. With --autopilot tour the game then visits every screen the main
// menu leads to by its buttons, saves a picture of each in out/tour
// (NN-name.png; --shots FOLDER for another folder), comes back to the menu
// each time and prints a line per stop with its pictures and any error or
// missing resource logged meanwhile ("tour: ..." lines); the exit code is 7
// when a stop had a problem.
// Without --play the game boots as on a phone: through the logo to the
// account screen, which logs in (against the game server, with the desktop
// host's publisher SDK answering as a local guest account, or as the formal
// account --account NAME), syncs the player's server state and hands over
// to the main menu. Without --frames the boot runs until the main menu has
// stood alone on the scene for a second of game time (at most a minute).
// Headless, nobody is there to press the account screen's buttons: the game
// presses them as a person would (--login auto, the default without a
// window): the login button, the name panel's OK with the proposed name, the
// close button of the account dialog the menu offers a guest; --login manual
// leaves them (to a person in a window, the default there). The second boot
// on the same profile logs the stored account in by itself.
//
// The publisher's services (game server, data platform, redeem service):
// by default the desktop starts the local game server (services/gameserver)
// in this process, with its SQLite database "gameserver.sqlite" in the
// profile folder, and points the game's settings at its address
// (http://gameserver.invalid/), whose requests the game's HTTP client hands
// to it directly (no listener, no sockets, no libcurl); with --game-server URL (such as http://127.0.0.1:8931/, a running
// services/gameserver program) the game talks to that server instead.
//
// In a window the keyboard also answers the game's text input (a name, a
// chat line; see InteractiveWindow.h); headless the game is told that the
// desktop has no text input.
//
// --timings prints on stderr where the run's time goes: the wall and CPU
// time of the process at its start-up steps and each time the chain of open
// screens changes, with the frame, and the frames each chain stood. Run
// under callgrind, each of those lines also ends a dump of the counts (so
// that the instructions of each step can be read one by one).
//
// The last line names the screen on top: "screen: OmbraMainMenu".
//
// Exit codes: 0 success, 2 bad arguments, 3 library not loadable, 4 entry
// point missing or wrong, 5 a screenshot could not be written, 6 no window
// (or no SDL module), 7 the autoplay match did not come to its end.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ARENA_STEP_DUMP(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define ARENA_STEP_DUMP(what) ((void)(what))
#endif

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DesktopLibrary.h"
#include "GameService.h"
#include "InteractiveWindow.h"
#include "SdlModule.h"
#include "entry/PublisherServerAddress.h"
#include "entry/arena_entry.h"
#include "app/arena_autoplay.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameDelta = 1.f / 30.f;
constexpr int kDefaultFrames = 90;  // three seconds of game time
// A boot without --frames stops here at the latest (a minute of game time),
// and a second after the main menu stood alone on the scene.
constexpr int kBootFrameLimit = 30 * 60;
constexpr int kBootSettleFrames = 30;

enum Exit {
    OK = 0,
    BAD_ARGS = 2,
    NO_LIBRARY = 3,
    NO_ENTRY = 4,
    SCREENSHOT_FAILED = 5,
    NO_WINDOW = desktop::EXIT_NO_WINDOW,
    AUTOPLAY_UNFINISHED = 7,
};

// An autoplay run without --frames stops here at the latest (ten minutes of
// game time).
constexpr int kAutoplayFrameLimit = 30 * 600;
// A tour without --frames stops here at the latest (half an hour of game
// time).
constexpr int kTourFrameLimit = 30 * 60 * 30;
// The longest a frame waits for the requests in flight to finish (their own
// timeout, 30 s, ends them sooner).
constexpr double kTransferWaitSeconds = 60.0;
// --play challenge takes stages 1 to this (the game's own bound).
constexpr int kMaxChallengeStage = 99;

using desktop::AutoplayLibrary;
using desktop::Library;
using desktop::WindowLibrary;

struct Options {
    std::string library;
    int width = 1280;
    int height = 720;
    int frames = kDefaultFrames;
    bool realtime = false;
    bool framesGiven = false;
    std::string screenshot;
    int screenshotEvery = 0;
    bool window = false;
    bool reportInput = false;
    bool timings = false;
    std::string play;
    std::string level;  // of --play level / quest1 / quest2 / challenge
    std::string shots;
    std::string seed;
    std::string autopilot;
    std::string cloud;
    std::string roomSize;
    std::string gameServer;
    std::string account;
    std::string login;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: desktop [--library PATH] [--width W] [--height H] [--frames N | --seconds S]\n"
                 "               [--realtime] [--screenshot PATH] [--screenshot-every N]\n"
                 "               [--window [--report-input]]\n"
                 "               [--play training|tutorial|level N|quest1 N|quest2 N|challenge N|online\n"
                 "                      [--shots PREFIX] [--seed N] [--autopilot on|off]\n"
                 "                      [--cloud HOST:PORT] [--room-size N]]\n"
                 "               [--play wardrobe] [--play menu [--autopilot tour] [--shots FOLDER]]\n"
                 "               [--game-server URL] [--account NAME] [--login auto|manual] [--timings]\n"
                 "window keys: mouse = touch, arrows / W A S D = gamepad d-pad, space = gamepad A,\n"
                 "             Escape = back; closing the window ends the program\n");
}

bool parseInt(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            std::exit(OK);
        }
        if (a == "--realtime") {
            o->realtime = true;
            continue;
        }
        if (a == "--window") {
            o->window = true;
            continue;
        }
        if (a == "--report-input") {
            o->reportInput = true;
            continue;
        }
        if (a == "--timings") {
            o->timings = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "desktop: %s needs a value\n", a.c_str());
            return false;
        }
        const char* v = argv[++i];
        bool ok = true;
        if (a == "--library") {
            o->library = v;
        } else if (a == "--width") {
            ok = parseInt(v, 1, 8192, &o->width);
        } else if (a == "--height") {
            ok = parseInt(v, 1, 8192, &o->height);
        } else if (a == "--frames") {
            ok = parseInt(v, 0, 100000000, &o->frames);
            o->framesGiven = true;
        } else if (a == "--seconds") {
            char* end = nullptr;
            double s = std::strtod(v, &end);
            ok = end != v && !*end && std::isfinite(s) && s >= 0 && s <= 1e6;
            if (ok) o->frames = static_cast<int>(std::ceil(s / kFrameDelta - 1e-6));
            o->framesGiven = true;
        } else if (a == "--screenshot") {
            o->screenshot = v;
            ok = !o->screenshot.empty();
        } else if (a == "--screenshot-every") {
            ok = parseInt(v, 1, 100000000, &o->screenshotEvery);
        } else if (a == "--play") {
            o->play = v;
            ok = o->play == "training" || o->play == "tutorial" || o->play == "wardrobe" || o->play == "online" ||
                 o->play == "campaign" || o->play == "menu";
            if (o->play == "level" || o->play == "quest1" || o->play == "quest2" || o->play == "challenge") {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "desktop: --play %s needs a level number\n", v);
                    return false;
                }
                const char* n = argv[++i];
                int level = 0;
                if (o->play == "level") ok = parseInt(n, 1, 300, &level) || parseInt(n, 10001, 10006, &level);
                else if (o->play == "challenge") ok = parseInt(n, 1, kMaxChallengeStage, &level);
                else ok = parseInt(n, 1, 30, &level);
                o->level = n;
                v = n;
            }
        } else if (a == "--game-server") {
            o->gameServer = v;
            ok = (o->gameServer.rfind("http://", 0) == 0 || o->gameServer.rfind("https://", 0) == 0) &&
                 o->gameServer.back() == '/';
        } else if (a == "--account") {
            o->account = v;
            ok = !o->account.empty();
        } else if (a == "--login") {
            o->login = v;
            ok = o->login == "auto" || o->login == "manual";
        } else if (a == "--cloud") {
            o->cloud = v;
            ok = !o->cloud.empty();
        } else if (a == "--room-size") {
            int size = 0;
            ok = parseInt(v, 1, 8, &size);
            o->roomSize = v;
        } else if (a == "--shots") {
            o->shots = v;
            ok = !o->shots.empty();
        } else if (a == "--autopilot") {
            o->autopilot = v;
            ok = o->autopilot == "on" || o->autopilot == "off" || o->autopilot == "tour";
        } else if (a == "--seed") {
            int seed = 0;
            ok = parseInt(v, 0, 2147483647, &seed);
            o->seed = v;
        } else {
            std::fprintf(stderr, "desktop: unknown option %s\n", a.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "desktop: bad value for %s: %s\n", a.c_str(), v);
            return false;
        }
    }
    if (o->reportInput && !o->window) {
        std::fprintf(stderr, "desktop: --report-input needs --window\n");
        return false;
    }
    if ((!o->shots.empty() || !o->seed.empty() || !o->autopilot.empty()) && o->play.empty()) {
        std::fprintf(stderr, "desktop: --shots, --seed and --autopilot need --play\n");
        return false;
    }
    if (o->play == "wardrobe" && (!o->shots.empty() || !o->seed.empty() || !o->autopilot.empty())) {
        std::fprintf(stderr, "desktop: --shots, --seed and --autopilot belong to a match, not --play wardrobe\n");
        return false;
    }
    if ((o->autopilot == "tour") != (o->play == "menu" && !o->autopilot.empty())) {
        std::fprintf(stderr, "desktop: --play menu takes --autopilot tour only, and only it takes the tour\n");
        return false;
    }
    if (o->play == "menu" && !o->seed.empty()) {
        std::fprintf(stderr, "desktop: --seed belongs to a match, not --play menu\n");
        return false;
    }
    if ((!o->cloud.empty() || !o->roomSize.empty()) && o->play != "online") {
        std::fprintf(stderr, "desktop: --cloud and --room-size need --play online\n");
        return false;
    }
    if (!o->login.empty() && !o->play.empty() && o->play != "menu") {
        std::fprintf(stderr, "desktop: --login is the boot's, not --play's\n");
        return false;
    }
    // The cloud's clock is the wall clock.
    if (o->play == "online") o->realtime = true;
    if (!o->play.empty() && o->play != "wardrobe" && o->play != "menu" && !o->framesGiven)
        o->frames = kAutoplayFrameLimit;
    if (o->autopilot == "tour" && !o->framesGiven) o->frames = kTourFrameLimit;
    return true;
}

// --library, else the library beside the program, else the one of the
// build tree the program was built in.
std::string findLibrary(const Options& o) {
    if (!o.library.empty()) return o.library;
    std::vector<std::string> candidates;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back((self.parent_path() / "libarena.so").string());
        candidates.push_back((self.parent_path() / "../../src/libarena.so").lexically_normal().string());
    }
    candidates.push_back(ARENA_LIBRARY_PATH);
    for (const std::string& c : candidates)
        if (fs::exists(c, ec)) return c;
    return candidates.back();
}

template <class Fn>
bool resolve(void* handle, const char* name, Fn* out) {
    void* sym = dlsym(handle, name);
    if (!sym) {
        std::fprintf(stderr, "desktop: entry point %s missing from the library\n", name);
        return false;
    }
    *out = reinterpret_cast<Fn>(sym);
    return true;
}

bool resolveAll(void* h, Library* lib) {
    bool ok = true;
    ok &= resolve(h, "JNI_OnLoad", &lib->onLoad);
    ok &= resolve(h, "Java_org_arena_engine_EngineRenderer_nativeInit", &lib->nativeInit);
    ok &= resolve(h, "Java_org_arena_engine_EngineRenderer_nativeRender", &lib->nativeRender);
    ok &= resolve(h, "arena_installDesktopHost", &lib->installDesktopHost);
    ok &= resolve(h, "arena_saveScreenshot", &lib->saveScreenshot);
    ok &= resolve(h, "arena_frameCount", &lib->frameCount);
    ok &= resolve(h, "arena_isEndRequested", &lib->isEndRequested);
    // Optional: a library without it is stepped without waiting.
    lib->finishTransfers = reinterpret_cast<decltype(lib->finishTransfers)>(dlsym(h, "arena_desktopFinishTransfers"));
    return ok;
}

bool resolveWindow(void* h, WindowLibrary* w) {
    bool ok = true;
    ok &= resolve(h, "arena_renderToBuffer", &w->renderToBuffer);
    ok &= resolve(h, "arena_touchesBegin", &w->touchesBegin);
    ok &= resolve(h, "arena_touchesMove", &w->touchesMove);
    ok &= resolve(h, "arena_touchesEnd", &w->touchesEnd);
    ok &= resolve(h, "arena_touchesCancel", &w->touchesCancel);
    ok &= resolve(h, "arena_keyDown", &w->keyDown);
    ok &= resolve(h, "Java_com_quillmoor_gamecontroller_VortGameController_setKeyDownNATIVE", &w->gamepadKeyDown);
    ok &= resolve(h, "Java_com_quillmoor_gamecontroller_VortGameController_setKeyUpNATIVE", &w->gamepadKeyUp);
    ok &= resolve(h, "arena_gamepadKeyState", &w->gamepadKeyState);
    ok &= resolve(h, "arena_gamepadConnected", &w->gamepadConnected);
    // Optional: a library without it still runs in a window.
    w->localPlayerCell = reinterpret_cast<decltype(w->localPlayerCell)>(dlsym(h, "arena_localPlayerCell"));
    w->localPlayerPoint = reinterpret_cast<decltype(w->localPlayerPoint)>(dlsym(h, "arena_localPlayerPoint"));
    w->enableTextInput = reinterpret_cast<decltype(w->enableTextInput)>(dlsym(h, "arena_desktopEnableTextInput"));
    w->takeTextRequest = reinterpret_cast<decltype(w->takeTextRequest)>(dlsym(h, "arena_desktopTakeTextRequest"));
    w->inputChanged = reinterpret_cast<decltype(w->inputChanged)>(dlsym(h, "arena_inputChanged"));
    w->setAudioOutput = reinterpret_cast<decltype(w->setAudioOutput)>(dlsym(h, "arena_setAudioOutput"));
    return ok;
}

// Prints the game's report of its autoplay match; false when the match did
// not come to its end (no report, or a report of failure).
bool printAutoplayReport(const AutoplayLibrary& autoplay, const std::string& play, int frames) {
    std::vector<char> report(4096);
    if (autoplay.result(report.data(), static_cast<int>(report.size())) <= 0) {
        std::printf("desktop: the %s match did not come to its end in %d frames\n", play.c_str(), frames);
        return false;
    }
    std::printf("%s", report.data());
    return std::strstr(report.data(), "autoplay failed") == nullptr;
}

// Prints the tour's report; false when the tour did not end or a stop had
// a problem.
bool printTourReport(const desktop::BootLibrary& boot) {
    std::vector<char> report(1 << 16);
    if (boot.tourReport(report.data(), static_cast<int>(report.size())) <= 0) {
        std::printf("desktop: the tour did not come to its end\n");
        return false;
    }
    std::printf("%s", report.data());
    return std::strstr(report.data(), " 0 with problems\n") != nullptr;
}

// "out/shot.png", 30 -> "out/shot-0030.png"
std::string seriesName(const std::string& base, int frame) {
    fs::path p(base);
    char number[32];
    std::snprintf(number, sizeof number, "-%04d", frame);
    std::string ext = p.extension().string();
    if (ext.empty()) ext = ".png";
    return (p.parent_path() / (p.stem().string() + number + ext)).string();
}

// Points the game's publisher settings at `base` (ending with '/'): the
// game server, the data platform and the redeem service all answer there.
void usePublisherServer(void* handle, const std::string& base) {
    void (*set)(const char*, const char*) = nullptr;
    if (!resolve(handle, "arena_setPublisherSetting", &set)) return;
    arena_entry::pointPublisherServicesAt(base, set);
}

std::string librarySetting(int (*get)(const char*, char*, int), const char* name) {
    std::vector<char> text(4096);
    const int n = get(name, text.data(), static_cast<int>(text.size()));
    return n > 0 ? std::string(text.data()) : std::string();
}

// The local game server in this process, configured from the game's own
// settings file, its database in the profile folder: the game's requests to
// its address are answered by it directly (arena_desktopServeLocally), with
// no listener, socket or HTTP stack between them. Null (with a line on
// stderr) when it cannot start; the game then finds no server.
struct LocalGameServer {
    ~LocalGameServer() {
        if (serve) serve(baseUrl.c_str(), nullptr, nullptr);
    }
    std::unique_ptr<gameserver::GameService> service;
    std::string baseUrl;
    int (*serve)(const char*, arena_local_service_fn, void*) = nullptr;
};

// An address that names the server in this process: no network resolves
// a name under "invalid", so a request that ever missed the in-process
// route would fail rather than reach another machine.
constexpr const char* kLocalServerUrl = "http://gameserver.invalid/";

void answerLocally(void* context, const char* method, const char* target, const char* body, size_t bodySize,
                   arena_local_reply_fn reply, void* replyContext) {
    auto* service = static_cast<gameserver::GameService*>(context);
    const gameserver::ServiceReply answer =
        service->handle(gameserver::serviceRequestFor(method, target, std::string(body, bodySize)));
    reply(replyContext, answer.status, gameserver::replyContentType(answer.status), answer.body.data(),
          answer.body.size());
}

std::unique_ptr<LocalGameServer> startGameServer(void* handle) {
    int (*get)(const char*, char*, int) = nullptr;
    int (*writable)(char*, int) = nullptr;
    int (*serve)(const char*, arena_local_service_fn, void*) = nullptr;
    if (!resolve(handle, "arena_publisherSetting", &get) || !resolve(handle, "arena_desktopWritablePath", &writable) ||
        !resolve(handle, "arena_desktopServeLocally", &serve))
        return nullptr;
    std::string error;
    const std::string file = librarySetting(get, "file");
    auto config = gameserver::ServerConfig::fromFile(file, &error);
    if (!config) {
        std::fprintf(stderr, "desktop: no game server: %s\n", error.c_str());
        return nullptr;
    }
    std::vector<char> folder(4096);
    writable(folder.data(), static_cast<int>(folder.size()));
    const std::string database = std::string(folder.data()) + "gameserver.sqlite";
    auto server = std::make_unique<LocalGameServer>();
    server->service = std::make_unique<gameserver::GameService>(*config, database);
    if (!server->service->isOpen()) {
        std::fprintf(stderr, "desktop: no game server: cannot open the database %s: %s\n", database.c_str(),
                     server->service->openError().c_str());
        return nullptr;
    }
    server->baseUrl = kLocalServerUrl;
    if (!serve(server->baseUrl.c_str(), &answerLocally, server->service.get())) {
        std::fprintf(stderr, "desktop: no game server: the library refused its address\n");
        return nullptr;
    }
    server->serve = serve;
    usePublisherServer(handle, server->baseUrl);
    std::printf("desktop: game server %s in this process (database %s)\n", server->baseUrl.c_str(),
                database.c_str());
    return server;
}

// The game's services run on this machine when the server is in this
// process or answers on a loopback address.
bool isLoopbackServer(const std::string& url) {
    for (const char* host : {"http://127.", "https://127.", "http://localhost", "https://localhost", "http://[::1]",
                             "https://[::1]"})
        if (url.rfind(host, 0) == 0) return true;
    return false;
}

std::string topScreen(const desktop::BootLibrary& boot) {
    if (!boot.topScreenName) return std::string();
    std::vector<char> name(256);
    return boot.topScreenName(name.data(), static_cast<int>(name.size())) > 0 ? std::string(name.data())
                                                                                : std::string();
}

std::string screenChain(const desktop::BootLibrary& boot) {
    if (!boot.screenChain) return std::string();
    std::vector<char> chain(1024);
    return boot.screenChain(chain.data(), static_cast<int>(chain.size())) > 0 ? std::string(chain.data())
                                                                              : std::string();
}

bool screenshot(const Library& lib, const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (lib.saveScreenshot(path.c_str())) return true;
    std::fprintf(stderr, "desktop: screenshot %s could not be written\n", path.c_str());
    return false;
}

// --timings: the wall time since main began and the process's CPU time at
// the steps of the run and at each change of the open screens' chain.
class Timings {
public:
    explicit Timings(bool on) : mOn(on), mStart(clockMs(CLOCK_MONOTONIC)) {}

    bool on() const { return mOn; }
    void mark(const char* what) const {
        if (!mOn) return;
        std::fprintf(stderr, "timings: %8.1f ms wall %8.1f ms cpu  %s\n", wallMs(), cpuMs(), what);
        ARENA_STEP_DUMP(what);
    }
    // After each frame: a line for the chain that stood until now when the
    // chain changed.
    void frame(int frame, const std::string& chain) {
        if (!mOn || chain == mChain) return;
        stood(frame);
        mChain = chain;
        mSince = frame;
    }
    void end(int frame) {
        stood(frame);
        mSince = frame;
        mark("end of the frames");
    }

private:
    void stood(int frame) const {
        if (!mOn || frame <= mSince) return;
        const char* chain = mChain.empty() ? "(no screen)" : mChain.c_str();
        std::fprintf(stderr, "timings: %8.1f ms wall %8.1f ms cpu  frame %5d: %d frames of %s\n", wallMs(), cpuMs(),
                     frame, frame - mSince, chain);
        ARENA_STEP_DUMP(chain);
    }
    static double clockMs(clockid_t id) {
        timespec t{};
        clock_gettime(id, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    double wallMs() const { return clockMs(CLOCK_MONOTONIC) - mStart; }
    static double cpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

    bool mOn;
    double mStart;
    std::string mChain;
    int mSince = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, &o)) {
        usage(stderr);
        return BAD_ARGS;
    }

    Timings timings(o.timings);
    timings.mark("main began");
    const std::string path = findLibrary(o);
    // The handle stays open for the life of the process: the library's
    // singletons live until exit.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "desktop: cannot load %s: %s\n", path.c_str(), dlerror());
        return NO_LIBRARY;
    }
    timings.mark("library loaded");
    Library lib;
    if (!resolveAll(handle, &lib)) return NO_ENTRY;
    WindowLibrary windowLib;
    if (o.window && !resolveWindow(handle, &windowLib)) return NO_ENTRY;

    const int version = lib.onLoad(nullptr, nullptr);
    if (version != ARENA_NATIVE_INTERFACE_VERSION) {
        std::fprintf(stderr, "desktop: JNI_OnLoad answered version 0x%x, expected 0x%x\n", version,
                     ARENA_NATIVE_INTERFACE_VERSION);
        return NO_ENTRY;
    }
    lib.installDesktopHost();
    desktop::BootLibrary boot;
    boot.startAccountAutopilot =
        reinterpret_cast<decltype(boot.startAccountAutopilot)>(dlsym(handle, "arena_startAccountAutopilot"));
    boot.topScreenName = reinterpret_cast<decltype(boot.topScreenName)>(dlsym(handle, "arena_topScreenName"));
    boot.mainMenuSettled = reinterpret_cast<decltype(boot.mainMenuSettled)>(dlsym(handle, "arena_mainMenuSettled"));
    boot.setAccount = reinterpret_cast<decltype(boot.setAccount)>(dlsym(handle, "arena_desktopSetAccount"));
    boot.servicesAreLocal =
        reinterpret_cast<decltype(boot.servicesAreLocal)>(dlsym(handle, "arena_desktopServicesAreLocal"));
    boot.screenChain = reinterpret_cast<decltype(boot.screenChain)>(dlsym(handle, "arena_screenChain"));
    if (!o.account.empty()) {
        if (!boot.setAccount) {
            std::fprintf(stderr, "desktop: the library cannot log in as an account of a name\n");
            return NO_ENTRY;
        }
        boot.setAccount(o.account.c_str());
    }
    // Stopped when main returns, after the last frame.
    std::unique_ptr<LocalGameServer> gameServer;
    if (o.gameServer.empty()) gameServer = startGameServer(handle);
    else usePublisherServer(handle, o.gameServer);
    if (boot.servicesAreLocal && (gameServer || isLoopbackServer(o.gameServer))) boot.servicesAreLocal(1);
    timings.mark(gameServer ? "game server started" : "services set");
    const bool menu = o.play == "menu";
    const bool touring = menu && o.autopilot == "tour";
    const bool booting = o.play.empty() || menu;
    if (booting && (o.login.empty() ? !o.window : o.login == "auto") && boot.startAccountAutopilot)
        boot.startAccountAutopilot();
    if (o.window && windowLib.enableTextInput && windowLib.takeTextRequest && windowLib.inputChanged)
        windowLib.enableTextInput(1);
    AutoplayLibrary autoplay;
    const bool wardrobe = o.play == "wardrobe";
    if (wardrobe) {
        int (*openWardrobe)() = nullptr;
        if (!resolve(handle, "arena_openWardrobeAtStart", &openWardrobe) ||
            !resolve(handle, "arena_wardrobeOpen", &boot.wardrobeOpen))
            return NO_ENTRY;
        openWardrobe();
    } else if (touring) {
        if (!resolve(handle, "arena_startTour", &boot.startTour) ||
            !resolve(handle, "arena_tourWantsRealtime", &boot.tourWantsRealtime) ||
            !resolve(handle, "arena_tourReport", &boot.tourReport))
            return NO_ENTRY;
        boot.startTour(o.shots.empty() ? "out/tour" : o.shots.c_str());
    } else if (!o.play.empty() && !menu) {
        if (!resolve(handle, "arena_setStartOption", &autoplay.setStartOption) ||
            !resolve(handle, "arena_autoPlayResult", &autoplay.result))
            return NO_ENTRY;
        bool taken = autoplay.setStartOption("play", o.play.c_str());
        if (!o.level.empty()) taken &= autoplay.setStartOption("level", o.level.c_str()) != 0;
        if (!o.shots.empty()) taken &= autoplay.setStartOption("shots", o.shots.c_str()) != 0;
        if (!o.seed.empty()) taken &= autoplay.setStartOption("seed", o.seed.c_str()) != 0;
        if (!o.autopilot.empty()) taken &= autoplay.setStartOption("autopilot", o.autopilot.c_str()) != 0;
        if (!o.cloud.empty()) taken &= autoplay.setStartOption("cloud", o.cloud.c_str()) != 0;
        if (!o.roomSize.empty()) taken &= autoplay.setStartOption("roomsize", o.roomSize.c_str()) != 0;
        if (!taken) {
            std::fprintf(stderr, "desktop: the game refused the --play options\n");
            return BAD_ARGS;
        }
    }
    lib.nativeInit(nullptr, nullptr, o.width, o.height);
    timings.mark("first renderer init");

    bool failed = false;
    int frame = 0;
    if (o.window) {
        // SDL is loaded only now, with the module that uses it.
        desktop::SdlModule sdl;
        std::string why;
        if (!sdl.open("", &why)) {
            std::fprintf(stderr, "desktop: no window: %s\n", why.c_str());
            return NO_WINDOW;
        }
        desktop::WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.frames = o.framesGiven ? o.frames : -1;
        wo.reportInput = o.reportInput;
        wo.shotBase = o.screenshot.empty() ? "out/window.png" : o.screenshot;
        desktop::WindowResult r;
        sdl.runInteractiveWindow(&lib, &windowLib, &wo, stdout, &r);
        if (r.exitCode != OK) return r.exitCode;
        if (!o.screenshot.empty()) failed |= !screenshot(lib, o.screenshot);
        std::printf("desktop: %llu frames run in a window of %d x %d%s\n",
                    static_cast<unsigned long long>(lib.frameCount()), o.width, o.height,
                    r.closed ? ", closed" : (lib.isEndRequested() ? ", ended by the game" : ""));
        if (booting || wardrobe) std::printf("screen: %s\n", topScreen(boot).c_str());
        if (touring && !printTourReport(boot)) return AUTOPLAY_UNFINISHED;
        if (!o.play.empty() && !wardrobe && !menu &&
            !printAutoplayReport(autoplay, o.play, static_cast<int>(lib.frameCount())))
            return AUTOPLAY_UNFINISHED;
        return failed ? SCREENSHOT_FAILED : OK;
    }

    const std::string seriesBase = o.screenshot.empty() ? "out/screenshot.png" : o.screenshot;
    int series = 0;
    auto next = std::chrono::steady_clock::now();
    // A boot without --frames: until the main menu stood alone for a while.
    const bool untilMenu = booting && !touring && !o.framesGiven && boot.mainMenuSettled;
    // The wardrobe likewise until it stood open.
    const bool untilWardrobe = wardrobe && !o.framesGiven && boot.wardrobeOpen;
    const int frameLimit = untilMenu || untilWardrobe ? kBootFrameLimit : o.frames;
    int settled = 0;
    while (frame < frameLimit && !lib.isEndRequested()) {
        lib.nativeRender(nullptr, nullptr, kFrameDelta);
        ++frame;
        if (timings.on()) timings.frame(frame, screenChain(boot));
        if (untilMenu || untilWardrobe) {
            settled = (untilMenu ? boot.mainMenuSettled() : boot.wardrobeOpen()) ? settled + 1 : 0;
            if (settled >= kBootSettleFrames) break;
        }
        if (o.screenshotEvery > 0 && frame % o.screenshotEvery == 0) {
            failed |= !screenshot(lib, seriesName(seriesBase, frame));
            ++series;
        }
        if (o.realtime || (touring && boot.tourWantsRealtime())) {
            next += std::chrono::microseconds(static_cast<int64_t>(kFrameDelta * 1e6));
            std::this_thread::sleep_until(next);
        } else {
            // Frames faster than the wall clock: the game server's answers
            // (and every other request in flight) come before the next
            // frame, as from a network that answers at once, so the frames
            // the account screen counts for its timeouts are never spent
            // waiting for the wall clock.
            if (lib.finishTransfers) lib.finishTransfers(kTransferWaitSeconds);
            next = std::chrono::steady_clock::now();
        }
    }
    timings.end(frame);
    if (!o.screenshot.empty()) failed |= !screenshot(lib, o.screenshot);
    std::printf("desktop: %llu frames run (%.2f s of game time), window %d x %d%s\n",
                static_cast<unsigned long long>(lib.frameCount()), frame * kFrameDelta, o.width, o.height,
                lib.isEndRequested() ? ", ended by the game" : "");
    if (!o.screenshot.empty()) std::printf("desktop: screenshot %s\n", o.screenshot.c_str());
    if (series > 0) std::printf("desktop: %d series screenshots beside %s\n", series, seriesBase.c_str());
    if (booting || wardrobe) std::printf("screen: %s\n", topScreen(boot).c_str());
    if (touring && !printTourReport(boot)) return AUTOPLAY_UNFINISHED;
    if (!o.play.empty() && !wardrobe && !menu && !printAutoplayReport(autoplay, o.play, frame))
        return AUTOPLAY_UNFINISHED;
    return failed ? SCREENSHOT_FAILED : OK;
}
