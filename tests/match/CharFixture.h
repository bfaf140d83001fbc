// Characters on small hand-made maps: a training model whose map is
// replaced by rows of characters, the headless board and HUD, and a
// character for any of the model's player records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/VortLayout.h"
#include "match/BaseChar.h"
#include "match/Bot.h"
#include "match/GameChar.h"
#include "match/ModelBomb.h"
#include "tests/match/HeadlessMatch.h"
#include "tests/match/MatchFixture.h"

namespace chartest {

class CharTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        matchtest::MatchTest::SetUp();
        initValues(800.f, 480.f);
        Bot::clearBotCostumesForTests();
        hud = engine::RefPtr<trainingmatch::HeadlessHUD>(engine::make<trainingmatch::HeadlessHUD>());
    }
    void TearDown() override {
        chars.clear();
        board.reset();
        model.reset();
        engine::AutoreleasePool::getInstance().clear();
        matchtest::MatchTest::TearDown();
    }

    // A training model on the given rows ('#' wall, '.' floor, 'b' brick,
    // 'p' bomb-power item...), running at match time 0.
    void makeMatch(const std::vector<std::string>& rows, int gameType = GAMETYPE_TRAINING,
                   int battleType = BATTLETYPE_CLASSIC) {
        model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, battleType, 0, 1);
        makeMap(*model, rows);
        board = std::make_unique<trainingmatch::HeadlessBoard>(model.get(), hud.get());
        model->setGameLayer(board.get());
        model->setGameState(GAMESTATE_RUNNING);
    }

    ModelCharacter* record(int id) { return model->getModelCharacterForPlayerIdOrNULL(id); }

    // The character of player `id` standing on (x, y).
    GameChar* spawn(int id, float x, float y, bool ghostSkeleton = false) {
        ModelCharacter* r = record(id);
        r->setPosition(x, y);
        auto* c = new GameChar(board.get(), r, ghostSkeleton ? "characters/ghost.json" : "characters/Hahmo.json",
                               ghostSkeleton ? "characters/ghost.atlas" : "characters/hahmo_orange.atlas",
                               board->convertTileCoordinatesToScreenCoordinates(engine::Vec2(x, y)), "p");
        board->getMapRootNode()->addChild(c);
        chars.emplace_back(c);
        // Spawning snaps to the cell; tests place off-centre starts exactly.
        c->setNewTilePos(engine::Vec2(x, y));
        return c;
    }

    // One frame as the board runs it: the model, then the character.
    void frame(GameChar* c, float dt = 1.f / 30.f) {
        model->update(dt);
        c->update_VORT_VERSION(dt, false);
    }

    // Moves in sub-steps of 1/60 s with the direction held.
    static void walk(GameChar* c, int direction, int subSteps, bool* lastResult = nullptr) {
        c->setJoystickDirection(direction);
        bool moved = false;
        for (int i = 0; i < subSteps; ++i) {
            int used = JOYSTICK_NONE;
            moved = c->moveAndCollideImpl_trueIfMoved(1.f / 60.f, used);
        }
        if (lastResult) *lastResult = moved;
    }

    engine::RefPtr<trainingmatch::HeadlessHUD> hud;
    std::unique_ptr<GameModel> model;
    std::unique_ptr<trainingmatch::HeadlessBoard> board;
    std::vector<engine::RefPtr<GameChar>> chars;
};

}  // namespace chartest
