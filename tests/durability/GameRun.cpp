#include "tests/durability/GameRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <vector>

#include "GameServer.h"
#include "app/arena_autoplay.h"
#include "app/arena_boot.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "entry/arena_bridges.h"
#include "entry/arena_entry.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"
#include "tests/support/EntryServer.h"

namespace durability {

namespace {

constexpr float kFrame = 1.f / 30.f;
constexpr int kBootFrameLimit = 30 * 90;
constexpr int kPlayFrameLimit = 30 * 900;
// A boot has ended once the main menu stood for a second.
constexpr int kSettledFrames = 30;
// A level is killed after three seconds of play.
constexpr int kLevelFrames = 90;
// The player's steps at the main menu come this many frames apart.
constexpr int kStepFrames = 20;

// Set by the game server's thread when it holds the request a run is
// killed at; read by the frame loop.
std::atomic<bool> gHeld{false};

std::string bits(int count, const std::function<bool(int)>& owned) {
    std::string s;
    for (int i = 0; i < count; ++i) s += owned(i) ? '1' : '0';
    return s;
}

// Everything the player owns or has earned, as the running game holds it.
Holdings holdingsNow() {
    Holdings h;
    PlayerData* profile = PlayerData::getInstance();
    SinglePlayerData* campaign = SinglePlayerData::getInstance();
    auto amount = [&](const std::string& name, int v) { h["amount " + name] = std::to_string(v); };
    amount("coins", profile->getCoins());
    amount("rank score", profile->getCurrentRank());
    amount("gold bars", campaign->getAmountOfGoldBars());
    amount("reload lives", campaign->hasReloadLivesBoughtRemaining());
    amount("tnt packs", campaign->hasExtraTnsRemaining());
    amount("campaign levels", campaign->getAmountOfLevelsCompleted());
    amount("robot quest levels", campaign->getAmountOfQuestLevelsCompleted(1));
    amount("medieval quest levels", campaign->getAmountOfQuestLevelsCompleted(2));
    for (int world = 1; world <= 6; ++world)
        amount("bonus level " + std::to_string(10000 + world), campaign->getAmountOfTimesPassedBonusLevel(10000 + world));
    for (int colour = 0; colour < 3; ++colour)
        for (int level = 0; level < 5; ++level) {
            int count = campaign->getAmountOfGems(Gem{colour, level});
            int inSlots = 0;
            for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
                const Gem g = campaign->getGemForSlot(static_cast<PLAYER_SLOT>(slot));
                if (g.colour == colour && g.level == level) ++inSlots;
            }
            // A gem moved between the bag and a slot is still owned.
            amount("gems " + std::to_string(colour) + "/" + std::to_string(level), count + inSlots);
        }
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        const Gem g = campaign->getGemForSlot(static_cast<PLAYER_SLOT>(slot));
        h["slot " + std::to_string(slot)] = std::to_string(g.colour) + ":" + std::to_string(g.level);
    }
    h["owned slots"] = bits(PLAYER_SLOT_COUNT, [&](int s) { return campaign->getSlotAvailableState(static_cast<PLAYER_SLOT>(s)); });
    h["owned world rewards"] = bits(6 * 4, [&](int i) { return campaign->campaignRewardAcquired(i / 4 + 1, i % 4); });
    // Costume kinds with stored locks: hats, taunts, greetings, hairs, faces,
    // bodies, bomb skins, accessories.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 8})
        h["owned items " + std::to_string(type)] =
            bits(ITEMS::getAmount(type), [&](int id) { return !ITEMS::isItemLocked(type, id); });
    const CostumeIDs suit = ITEMS::getActiveCostume();
    h["suit hat"] = std::to_string(suit.hat);
    h["suit face"] = std::to_string(suit.head);
    h["suit hair"] = std::to_string(suit.hair);
    h["suit body"] = std::to_string(suit.body);
    h["suit accessories"] = std::to_string(suit.accessory[0]) + " " + std::to_string(suit.accessory[1]) + " " +
                            std::to_string(suit.accessory[2]);
    h["bomb skin"] = std::to_string(BOMBS::getActiveBomb());
    h["account"] = profile->getOnlineAccountUserid();
    h["account type"] = std::to_string(profile->getOnlineAccountType());
    return h;
}

void writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void report(int fd, const char* how) {
    std::string text;
    for (const auto& [name, value] : holdingsNow()) text += name + "=" + value + "\n";
    text += std::string(how) + "\n";
    writeAll(fd, text);
}

// The path of the request a kill point holds; null for none.
const char* heldRequest(KillAt at) {
    switch (at) {
        case KillAt::SpendReported: return "api/upLoadCostLog.php";
        case KillAt::StartUpSync: return "api/getDiamondBagInfo.php";
        default: return nullptr;
    }
}

std::string setting(const char* name) {
    std::vector<char> text(4096);
    return arena_publisherSetting(name, text.data(), static_cast<int>(text.size())) > 0 ? std::string(text.data())
                                                                                       : std::string();
}

// The account screen has handed over to the main menu (the first-run
// pop-ups a new player gets may stand over it).
bool onMainMenu() {
    char name[64] = {0};
    arena_topScreenName(name, sizeof name);
    return std::string(name) == "OmbraMainMenu";
}

[[noreturn]] void child(RunSpec spec, int fd) {
    ::setenv("ARENA_WRITABLE_PATH", spec.profile.c_str(), 1);
    // Nothing of the parent's stored settings comes along (it reads none of
    // the game's, but a store made there would still point at its folder).
    PlayerData::destroyInstance();
    SinglePlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    const int logFd = ::open((spec.profile + "runs.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd >= 0) {
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
    }
    engine::setLogToStderr(true);
    std::printf("---- run: %s\n", spec.play.empty() ? "boot" : spec.play.c_str());
    std::fflush(stdout);

    arena_onLoad(nullptr);
    arena_installDesktopHost();
    std::string error;
    auto config = gameserver::ServerConfig::fromFile(setting("file"), &error);
    if (!config) {
        std::fprintf(stderr, "no game server configuration: %s\n", error.c_str());
        ::_exit(3);
    }
    gameserver::ServerOptions options;
    options.config = *config;
    options.port = 0;
    options.database = spec.profile + "gameserver.sqlite";
    auto server = std::make_unique<gameserver::GameServer>(options);
    if (!server->start(&error)) {
        std::fprintf(stderr, "no game server: %s\n", error.c_str());
        ::_exit(3);
    }
    const char* held = heldRequest(spec.killAt);
    if (held) {
        server->service().setRequestObserver([held](const gameserver::ServiceRequest& r) {
            if (r.path != held) return;
            // Never answered: the game is killed while it waits.
            gHeld = true;
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
        });
    }
    const std::string base = server->baseUrl();
    testsupport::usePublisherServerThroughTheEntry(base);
    arena_desktopServicesAreLocal(1);

    const bool boot = spec.play.empty();
    if (boot) {
        arena_startAccountAutopilot();
    } else {
        arena_setStartOption("play", spec.play.c_str());
        if (spec.level > 0) arena_setStartOption("level", std::to_string(spec.level).c_str());
        arena_setStartOption("seed", "3");
    }
    arena_nativeInit(640, 360);

    int settled = 0;
    int levelFrames = 0;
    auto next = std::chrono::steady_clock::now();
    const int limit = boot ? kBootFrameLimit : kPlayFrameLimit;
    for (int frame = 0; frame < limit; ++frame) {
        arena_nativeRender(kFrame);
        // The first frame shows the studio's logo; the account screen (and
        // with it the login and the server sync) comes later.
        if (frame == 0) report(fd, "start");
        bool killNow = false;
        if (spec.killAt == KillAt::MidLevel) {
            int x = 0, y = 0;
            if (arena_localPlayerCell(&x, &y)) ++levelFrames;
            killNow = levelFrames >= kLevelFrames;
        } else if (held) {
            killNow = gHeld;
        }
        if (killNow) {
            std::fflush(nullptr);
            report(fd, "killpoint");
            for (;;) ::pause();
        }
        const bool ended = boot ? (settled = onMainMenu() ? settled + 1 : 0) >= kSettledFrames
                                : arena_isEndRequested() != 0;
        if (ended && !spec.atMainMenu.empty()) {
            // A boot that goes on with the player's steps ends at its kill
            // point.
            if ((settled - kSettledFrames) % kStepFrames == 0) {
                const size_t step = static_cast<size_t>((settled - kSettledFrames) / kStepFrames);
                if (step < spec.atMainMenu.size()) spec.atMainMenu[step]();
                if (step + 1 == spec.atMainMenu.size() && spec.killAt == KillAt::AfterLastStep) {
                    std::fflush(nullptr);
                    report(fd, "killpoint");
                    for (;;) ::pause();
                }
            }
        } else if (ended) {
            report(fd, "end");
            std::fflush(nullptr);
            server.reset();
            ::_exit(0);
        }
        // The account screen counts its waits in frames: a boot runs in
        // real time, as on a phone, so the server's answers take the frames
        // they would there.
        if (boot) {
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
        }
    }
    std::string chain;
    for (VortScreenBase* s = VortScene::getTopmostVortScreen(); s; s = s->getChildScreen())
        chain += std::string(chain.empty() ? "" : " > ") + typeid(*s).name();
    std::fprintf(stderr, "the run came to no end in %d frames (screens: %s)\n", limit, chain.c_str());
    std::fflush(nullptr);
    ::_exit(7);
}

// The blocks of holdings the child wrote, each ended by a line of its own.
std::map<std::string, Holdings> parse(const std::string& text, std::string* last) {
    std::map<std::string, Holdings> blocks;
    Holdings h;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            *last = line;
            blocks[line] = std::move(h);
            h.clear();
        } else {
            h[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return blocks;
}

}  // namespace

RunResult runGame(const RunSpec& spec) {
    RunResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return result;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) {
        ::close(fds[0]);
        child(spec, fds[1]);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
        if (text.size() >= 10 && text.compare(text.size() - 10, 10, "killpoint\n") == 0) {
            ::kill(pid, SIGKILL);
            result.killed = true;
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::string last;
    auto blocks = parse(text, &last);
    result.atStart = blocks["start"];
    result.holdings = blocks[result.killed ? "killpoint" : "end"];
    result.reachedEnd = !result.killed && result.exitCode == 0 && last == "end";
    std::ifstream log(spec.profile + "runs.log");
    result.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return result;
}

std::string losses(const Holdings& before, const Holdings& after) {
    std::string lost;
    for (const auto& [name, was] : before) {
        auto it = after.find(name);
        const std::string now = it == after.end() ? "(nothing)" : it->second;
        bool kept = now == was;
        if (!kept && it != after.end() && name.rfind("amount ", 0) == 0) {
            kept = std::atoll(now.c_str()) >= std::atoll(was.c_str());
        } else if (!kept && it != after.end() && name.rfind("owned ", 0) == 0 && now.size() == was.size()) {
            kept = true;
            for (size_t i = 0; i < was.size(); ++i) kept &= was[i] != '1' || now[i] == '1';
        }
        if (!kept) lost += name + ": " + was + " before, " + now + " after\n";
    }
    return lost;
}

}  // namespace durability
