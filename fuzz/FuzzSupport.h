// What the fuzz targets share: a quiet engine with the project's resources
// and a writable folder of its own, a reader of structured input, and a
// match controller in a room whose properties a target sets (the tests'
// doubles from tests/support).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "framework/VortLayout.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "tests/support/FakeMultiplayController.h"
#include "tests/support/FakeRoom.h"

namespace fuzz {

// A fresh folder of the process (the same on every call), in $TMPDIR when
// set: the fuzz runner gives each target a folder of its own and removes it
// after the run, as libFuzzer may end a run without the exit handlers. Null
// when none can be made.
inline const char* makeScratchFolder() {
    static char dir[4096] = "";
    static const bool made = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::snprintf(dir, sizeof dir, "%s/arena-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
        return mkdtemp(dir) != nullptr;
    }();
    return made ? dir : nullptr;
}

// Points the writable folder at the process's fresh temporary folder,
// removed at exit.
inline void useScratchWritableFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* dir = makeScratchFolder()) {
        setenv("ARENA_WRITABLE_PATH", dir, 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(makeScratchFolder(), ec);
        });
    }
}

// Once per process: log lines are dropped, the writable folder is a fresh
// temporary one, resources come from the source tree's res/, the window is
// 1280 x 720.
inline void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogToStderr(false);
    useScratchWritableFolder();
    engine::FileUtils::getInstance()->addSearchPath(std::string(ARENA_SOURCE_DIR) + "/res");
    engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
    initValues(1280.f, 720.f);
}

// Writes the bytes to a file in the writable folder; returns its path.
inline std::string writeFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
}

// Takes values from the front of the input; an exhausted input gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool empty() const { return mPos >= mSize; }
    uint8_t byte() { return mPos < mSize ? mData[mPos++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // Any float bit pattern, NaN and infinities included.
    float anyFloat() {
        const uint32_t bits = static_cast<uint32_t>(int32());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Text up to the next zero byte (or the end).
    std::string text() {
        std::string out;
        while (mPos < mSize && mData[mPos] != 0) out += static_cast<char>(mData[mPos++]);
        if (mPos < mSize) ++mPos;
        return out;
    }
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(mData + mPos), mSize - mPos);
        mPos = mSize;
        return out;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// A server reply from the input: its first byte picks the HTTP status (500
// on a quarter of them) and whether the transfer failed, and is kept in
// `head` for the target's own choices; the rest is the body.
inline engine::HttpResponse serverReply(Input& in, const char* tag, uint8_t* head = nullptr) {
    const uint8_t first = in.byte();
    if (head) *head = first;
    engine::HttpResponse reply;
    reply.tag = tag;
    reply.responseCode = (first & 3) == 0 ? 500 : 200;
    reply.succeed = (first & 4) == 0;
    reply.body = in.rest();
    return reply;
}

// A room's device with a synced clock, in a room whose properties a target
// sets; every send goes nowhere.
class Controller : public testsupport::FakeMultiplayController {
public:
    Controller() : FakeMultiplayController(1000000, {1, 2, 3, 4}, 8) {}
    bool isThisDeviceMaster() override { return master; }
    PhotonRoom* getJoinedRoomOrNull() override { return &room; }

    bool master = false;
    testsupport::FakeRoom room;
};

// A running online round as a device of the room sees it: the room's
// master made the arena and the players (ids 1 to 4, this device is 1).
inline std::unique_ptr<GameModel> onlineRound(Controller& controller, int battleType = BATTLETYPE_CLASSIC) {
    auto model = std::make_unique<GameModel>(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, battleType, 0, -1);
    model->setPlayerNo(1);
    model->setMultiplayController(&controller);
    controller.master = true;
    model->recheckNumberOfPlayers();
    model->initGameArena();
    model->initPlayers();
    model->initPlayerTeams();
    controller.master = false;
    model->startMatchImmediatelyForObserver(controller.now);
    model->update(0.f);
    return model;
}

// Drops what the engine's autorelease pool holds (nodes made by a run).
inline void drainPool() { engine::AutoreleasePool::getInstance().clear(); }

}  // namespace fuzz
