// A whole offline training match without a screen: the match model, a board
// that only keeps the characters in a node, a HUD whose joystick and bomb
// button an autopilot works (the same channel a person's thumbs use), three
// bots, and the end rule of a classic training battle (last one standing;
// nobody left or time over: a draw). Each frame follows the match screen's
// order: the model, the inner cells, the characters (in sub-steps inside
// their update), then the bots.
//
// Shared by the autopilot tests and the training benchmark; the headless HUD
// and board are the match tests' (tests/match/HeadlessMatch.h).
#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MatchAutopilot.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "framework/RandomEngine.h"
#include "framework/VortLayout.h"
#include "match/BaseChar.h"
#include "match/Bot.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/MapHelper.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "matchscreen/GameUI.h"
#include "tests/match/HeadlessMatch.h"

namespace trainingmatch {

// Plays this device's player with the match screen's autopilot; its thumb
// sets the headless HUD's stick and presses the bomb button as the HUD's
// button would (taken while running, from 0.25 s on). The autopilot's own
// HUD is an unbuilt one: only its thumb, replaced here, would touch it.
class Autopilot : public MatchAutopilot {
public:
    Autopilot(GameModel* model, HeadlessHUD* hud) : MatchAutopilot(model, engine::make<GameUI>()), mHud(hud) {}
    void lift() override { mHud->direction = JOYSTICK_NONE; }

protected:
    void steer(int direction) override { mHud->direction = direction; }
    // The press is given; as with a thumb, the route away is planned whether
    // or not the character takes it.
    bool tapBombButton(GameChar* character) override {
        if (getModel()->getGameState() == GAMESTATE_RUNNING && getModel()->getTimeElapsed() >= 0.25f)
            character->setBombButtonPressed(GameChar::BUTTON_BOMB);
        return true;
    }

private:
    HeadlessHUD* mHud;
};

class TrainingMatch {
public:
    static constexpr float FRAME = 1.f / 30.f;
    static constexpr float END_SCREEN_DELAY = 3.5f;

    // With autopilot false every player, this device's too, is a bot.
    TrainingMatch(long seed, std::array<int, 3> persons, bool autopilot = true) {
        srand48(seed);
        Bot::clearBotCostumesForTests();
        initValues(800.f, 480.f);
        mModel = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
        mHud = engine::RefPtr<HeadlessHUD>(engine::make<HeadlessHUD>());
        mBoard = std::make_unique<HeadlessBoard>(mModel.get(), mHud.get());
        mModel->setGameLayer(mBoard.get());
        int i = 0;
        for (ModelCharacter* record : mModel->getModelCharacters()) {
            if (record->mPlayerType == PLAYERTYPE_BOT) {
                mBots.push_back(std::make_unique<Bot>(mModel.get(), record->mPlayerId, persons[static_cast<size_t>(i % 3)]));
                ++i;
            } else if (!autopilot) {
                mBots.push_back(std::make_unique<Bot>(mModel.get(), record->mPlayerId, 16));
            }
        }
        if (autopilot) mAutopilot = std::make_unique<Autopilot>(mModel.get(), mHud.get());
        for (ModelCharacter* record : mModel->getModelCharacters()) addCharacter(record, "characters/Hahmo.json",
                                                                               "characters/hahmo_orange.atlas");
        mModel->setTimeToMatchStartAndStartTimerMS(3000);
    }

    ~TrainingMatch() {
        // The board goes before the model: characters point at its records.
        mBots.clear();
        for (auto& c : mChars) c->removeFromParent();
        mChars.clear();
        mModel->setGameLayer(nullptr);
        mModel.reset();
        engine::AutoreleasePool::getInstance().clear();
    }

    // One frame of 1/30 s.
    void step() {
        GameModel& model = *mModel;
        model.update(FRAME);
        if (SapperMap* map = model.getMap_DontAssertIfNull()) {
            const int w = static_cast<int>(map->getWidth());
            const int h = static_cast<int>(map->getHeight());
            ModelTile* const* const* rows = map->getGameArenaHAX();
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    if (ModelTile* cell = rows[y][x]) cell->updateTile(&model, FRAME);
        }
        const bool running = model.getGameState() == GAMESTATE_RUNNING;
        for (size_t i = 0; i < mChars.size(); ++i) {
            GameChar* character = mChars[i].get();
            character->update_VORT_VERSION(running ? FRAME : 0.f, false);
            character->updateAnimation(FRAME);
            if (character->canBeRemovedFromGameAndRecreatedAsGhost()) replaceByGhost(i);
        }
        if (running) {
            const auto before = std::chrono::steady_clock::now();
            for (auto& bot : mBots) bot->updateBot(FRAME);
            mBotSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
            ++mBotFrames;
            if (mAutopilot) mAutopilot->update();
            if (mEndRule) checkForEndConditions();
        } else if (model.getGameState() == GAMESTATE_ENDING) {
            mEndingTime += FRAME;
            if (mEndingTime >= END_SCREEN_DELAY) model.setGameState(GAMESTATE_FINISHED);
        }
        ++mFrame;
        traceFrame();
        engine::AutoreleasePool::getInstance().clear();
    }

    // Plays until Finished (or the frame limit); true when it finished.
    bool run(int maxFrames = 30 * 110) {
        while (mModel->getGameState() != GAMESTATE_FINISHED && mFrame < maxFrames) step();
        return mModel->getGameState() == GAMESTATE_FINISHED;
    }

    GameModel& model() { return *mModel; }
    HeadlessHUD& hud() { return *mHud; }
    HeadlessBoard& board() { return *mBoard; }
    const std::vector<std::unique_ptr<Bot>>& bots() const { return mBots; }
    int winner() const { return mWinner; }
    long frames() const { return mFrame; }
    // The trace lines so far: each second the characters' places, each death
    // and the end. Kept as numbers while playing and written out when asked.
    const std::vector<std::string>& trace() const {
        for (size_t i = mTrace.size(); i < mTraceEntries.size(); ++i) mTrace.push_back(traceLine(mTraceEntries[i]));
        return mTrace;
    }
    int deaths() const { return mDeaths; }
    // Without the end rule the round runs until it is stopped.
    void setEndRuleEnabled(bool on) { mEndRule = on; }
    // Wall time spent in the bots' decisions, and the frames they ran.
    double botSeconds() const { return mBotSeconds; }
    long botFrames() const { return mBotFrames; }
    int bombsSeen() const { return mBombsSeen; }
    int bricksAtStart() const { return mBricksAtStart; }
    int countBricks() const {
        int bricks = 0;
        const SapperMap* map = mModel->getMap_DontAssertIfNull();
        for (unsigned y = 0; map && y < map->getHeight(); ++y)
            for (unsigned x = 0; x < map->getWidth(); ++x)
                if (const ModelTile* c = map->getTileOrNULL(x, y); c && c->getTileState() == TILESTATE_BRICK) ++bricks;
        return bricks;
    }

private:
    void addCharacter(ModelCharacter* record, const char* skeleton, const char* atlas) {
        const engine::Vec2 at = mBoard->convertTileCoordinatesToScreenCoordinates(record->getPosition());
        auto* character = new GameChar(mBoard.get(), record, skeleton, atlas, at,
                                       record->mPlayerType == PLAYERTYPE_BOT ? "bot" : "me");
        mBoard->getMapRootNode()->addChild(character, 100);
        mChars.emplace_back(character);
        character->initChar();
        if (mBricksAtStart < 0) mBricksAtStart = countBricks();
    }

    void replaceByGhost(size_t i) {
        engine::RefPtr<GameChar> old = mChars[i];
        ModelCharacter* record = old->getModelChar();
        auto* ghost = new GameChar(mBoard.get(), record, "characters/ghost.json", "characters/ghost.atlas",
                                   old->getPosition(), old->getName());
        mBoard->getMapRootNode()->addChild(ghost, old->getLocalZOrder());
        old->removeFromParent();
        mChars[i] = ghost;
    }

    void checkForEndConditions() {
        const GameModel& model = *mModel;
        int alive = 0;
        int last = 0;
        for (const ModelCharacter* record : model.getModelCharacters())
            if (record->mAlive) {
                ++alive;
                last = record->mPlayerId;
            }
        const bool timeOver = model.isTimeElapsed();
        int decided = -999;
        if (alive == 1 && !timeOver) decided = last;
        else if (alive == 0 || timeOver) decided = 0;
        if (decided == -999) return;
        mWinner = decided;
        mModel->setGameState(GAMESTATE_ENDING);
        TraceEntry end;
        end.kind = TraceEntry::END;
        end.time = model.getTimeElapsed();
        end.id = decided;
        mTraceEntries.push_back(end);
    }

    void traceFrame() {
        for (const ModelCharacter* record : mModel->getModelCharacters()) {
            const bool wasAlive = mAlive[static_cast<size_t>(record->mPlayerId % 8)];
            if (wasAlive && !record->mAlive) {
                ++mDeaths;
                TraceEntry death;
                death.kind = TraceEntry::DEATH;
                death.frame = mFrame;
                death.id = record->mPlayerId;
                death.killer = record->mKiller;
                mTraceEntries.push_back(death);
            }
            mAlive[static_cast<size_t>(record->mPlayerId % 8)] = record->mAlive;
        }
        countBombsDropped();
        if (mFrame % 30 != 0) return;
        TraceEntry places;
        places.kind = TraceEntry::PLACES;
        places.frame = mFrame;
        places.first = mTracePlaces.size();
        for (const ModelCharacter* record : mModel->getModelCharacters())
            mTracePlaces.push_back(TracePlace{record->mPlayerId, record->mX, record->mY,
                                              record->mAlive ? 'a' : (record->mGhost ? 'g' : 'd')});
        places.count = mTracePlaces.size() - places.first;
        mTraceEntries.push_back(places);
    }

    struct TracePlace {
        int id;
        float x, y;
        char state;  // a alive, g ghost, d dead
    };
    struct TraceEntry {
        enum Kind { PLACES, DEATH, END } kind = PLACES;
        long frame = 0;
        float time = 0.f;
        int id = 0;  // the dead or the winner
        int killer = 0;
        size_t first = 0, count = 0;  // PLACES: its range of mTracePlaces
    };

    std::string traceLine(const TraceEntry& entry) const {
        char text[80];
        switch (entry.kind) {
            case TraceEntry::END:
                std::snprintf(text, sizeof text, "end t=%.3f winner=%d", entry.time, entry.id);
                return text;
            case TraceEntry::DEATH:
                std::snprintf(text, sizeof text, "death f=%ld id=%d killer=%d", entry.frame, entry.id, entry.killer);
                return text;
            case TraceEntry::PLACES: break;
        }
        std::string line = "t=" + std::to_string(entry.frame / 30);
        for (size_t i = entry.first; i < entry.first + entry.count; ++i) {
            const TracePlace& place = mTracePlaces[i];
            std::snprintf(text, sizeof text, " %d:(%.3f,%.3f)%c", place.id, place.x, place.y, place.state);
            line += text;
        }
        return line;
    }

    void countBombsDropped() {
        int total = 0;
        for (const ModelCharacter* record : mModel->getModelCharacters()) total += record->mActiveBombs;
        if (total > mLastActive) mBombsSeen += total - mLastActive;
        mLastActive = total;
    }

    std::unique_ptr<GameModel> mModel;
    engine::RefPtr<HeadlessHUD> mHud;
    std::unique_ptr<HeadlessBoard> mBoard;
    std::vector<std::unique_ptr<Bot>> mBots;
    std::unique_ptr<Autopilot> mAutopilot;
    std::vector<engine::RefPtr<GameChar>> mChars;
    long mFrame = 0;
    float mEndingTime = 0.f;
    int mWinner = -999;
    std::vector<TraceEntry> mTraceEntries;
    std::vector<TracePlace> mTracePlaces;
    mutable std::vector<std::string> mTrace;
    std::array<bool, 8> mAlive{true, true, true, true, true, true, true, true};
    int mDeaths = 0;
    int mBombsSeen = 0;
    int mLastActive = 0;
    int mBricksAtStart = -1;
    bool mEndRule = true;
    double mBotSeconds = 0.0;
    long mBotFrames = 0;
};

}  // namespace trainingmatch
