// What the online fuzz targets share: a match controller on a recording
// connection with a board view on its model, in a round of four players, and
// the input cut into in-match messages handed to its receive path (the
// first-level dispatch, then the readers, with the model behind them).
//
// Input: byte 0 picks the scene (bit 0: this device is the room's master;
// bits 1-3: the match state: not started, start timer, running, ending,
// finished); then messages, each as [sender byte][length, 2 bytes][bytes]. The
// type letter of each message is taken from the target's own list (byte 0 of
// the message picks one), so a target keeps to its readers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "../tests/support/OnlineControllerDoubles.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "matchscreen/GameLayerImpl.h"
#include "online/MpMessage.h"

namespace onlinefuzz {

inline void prepareOnce() {
    static const bool done = [] {
        engine::setLogToStderr(false);
        if (const char* folder = fuzz::makeScratchFolder()) setenv("ARENA_WRITABLE_PATH", folder, 1);
        engine::FileUtils::getInstance()->addSearchPath("res");
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        ModelTile::USE_NEW_TILES = true;
        return true;
    }();
    (void)done;
}

// Cuts data[at..size) into at most 64 messages and hands each to the
// controller's receive path, then calls step().
template <class Step>
inline void feedMessages(testsupport::TestController& controller, const char* types, const uint8_t* data, size_t size,
                         size_t at, Step step) {
    const size_t typeCount = std::char_traits<char>::length(types);
    std::vector<uint8_t> message;
    for (int n = 0; n < 64 && at + 3 <= size; ++n) {
        const int sender = data[at] % 6;  // 0 to 5: nobody, the room's four and a stranger
        const size_t length = (static_cast<size_t>(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        const size_t take = std::min(length, size - at);
        message.assign(data + at, data + at + take);
        at += take;
        if (!message.empty()) message[0] = static_cast<uint8_t>(types[message[0] % typeCount]);
        MpMessage received(sender, message.data(), static_cast<int>(message.size()));
        controller.receiveData(received);
        step();
    }
}

inline int run(const char* types, const uint8_t* data, size_t size) {
    prepareOnce();
    if (size < 1) return 0;
    srand48(1);
    const bool master = data[0] & 1;
    const int state = (data[0] >> 1) % 5;
    testsupport::RecordingConnection connection;
    connection.ids = {1, 2, 3, 4};
    connection.ours = master ? 1 : 2;
    connection.master = 1;
    auto controller = std::make_unique<testsupport::TestController>(&connection, GAMETYPE_QUICKMATCH, 4);
    GameModel* model = controller->getGameModel();
    engine::RefPtr<GameLayerImpl> board(
        GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model));
    if (state != GAMESTATE_NOT_STARTED) {
        const int real = connection.master;
        connection.master = connection.ours;
        controller->generateMapAndSendItAndStartTimePHOTON(false);
        connection.master = real;
        if (state >= GAMESTATE_RUNNING) {
            controller->clock().now = model->getTimeOfMatchStart_SyncedTimeMS() + 5000;
            model->update(0.f);
        }
        if (state == 3) model->setGameState(GAMESTATE_ENDING);
        if (state == 4) model->setGameState(GAMESTATE_FINISHED);
    }
    feedMessages(*controller, types, data, size, 1, [&] {
        controller->clock().now += 33;
        controller->updateMultiplayController(1.f / 30.f);
        board->update(1.f / 30.f);
    });
    controller.reset();
    board = nullptr;
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}

}  // namespace onlinefuzz
