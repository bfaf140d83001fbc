// The lobby's readers of what other devices send: lobby actions 'g', votes
// 's', player data 'n' and player ranks 'e', through the match controller's
// receive path to an open between-rounds lobby on a screen of the scene, with
// frames between the messages (greetings shown, items marked, slots drawn
// again, the countdown).
//
// Input: byte 0 picks the lobby (bits 0-1: quick match, friends' room,
// tournament between rounds, the tournament's initial lobby; bit 2: this
// device is the room's master); then messages as in fuzz/online_fuzz.h, each
// [sender byte][length, 2 bytes][bytes], the type letter taken from this
// target's list.
#include <memory>

#include "engine/FrameDriver.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "online/VoteDialogStatic.h"
#include "online_fuzz.h"

namespace {

class LobbyHost : public VortScreenBase {};

VortScene* scene() {
    static VortScene* s = [] {
        VortScene* made = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(made);
        return made;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    onlinefuzz::prepareOnce();
    if (size < 1) return 0;
    srand48(1);
    VortScene* stage = scene();
    engine::FrameDriver driver;
    const int kind = data[0] & 3;
    const bool master = data[0] & 4;
    const int gameType = kind == 0 ? GAMETYPE_QUICKMATCH : kind == 1 ? GAMETYPE_FRIENDS_ROOM : GAMETYPE_TOURNAMENT;

    testsupport::RecordingConnection connection;
    connection.ids = {1, 2, 3, 4};
    connection.ours = master ? 1 : 2;
    connection.master = 1;
    auto controller = std::make_unique<testsupport::TestController>(&connection, gameType, 4);
    GameModel* model = controller->getGameModel();
    engine::RefPtr<GameLayerImpl> board(
        GameLayerImpl::create(nullptr, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model));
    if (kind != 3) {
        const int real = connection.master;
        connection.master = connection.ours;
        controller->generateMapAndSendItAndStartTimePHOTON(false);
        connection.master = real;
        model->setGameState(GAMESTATE_FINISHED);
        model->setNextMatchStartTime(controller->clock().now + 15000);
    }

    auto* host = new LobbyHost();
    VortScene::replaceTopmostVortScreen(host, true);
    GameOverDialogBase* lobby = nullptr;
    if (gameType == GAMETYPE_TOURNAMENT) lobby = new GameOverDialogTournament(controller.get(), model, kind == 3);
    else lobby = new GameOverDialogNew(controller.get(), model);
    engine::RefPtr<GameOverDialogBase> keep(lobby);
    host->addChildScreen(lobby);
    driver.step(1, 1.f / 30.f);

    onlinefuzz::feedMessages(*controller, "gsne", data, size, 1, [&] {
        controller->clock().now += 33;
        driver.step(1, 1.f / 30.f);
    });

    if (model->getGameOverDialogNew() == lobby) model->setGameOverScreenNew(nullptr);
    VortScene::replaceTopmostVortScreen(new LobbyHost(), true);
    driver.step(1, 1.f / 30.f);
    keep = nullptr;
    controller.reset();
    board = nullptr;
    VoteDialogStatic::resetVotes();
    engine::AutoreleasePool::getInstance().clear();
    (void)stage;
    return 0;
}
