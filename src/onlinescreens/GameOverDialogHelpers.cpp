/*
 * Picks the players a lobby lists and builds the backdrop of the small dialogs. The list is made
 * in two passes: records are first copied and sorted as copies, which leaves the model's own order
 * alone, and then each copy's id leads back to a pointer that callers can use to read current
 * values. The two functions share no state.
 */
#include "onlinescreens/GameOverDialogHelpers.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"

std::vector<MpPlayer*> getOrderedArrayOfPlayersToBeShownInGameOverScreen(GameModel* model, GameOverDialogBase* lobby) {
    std::vector<MpPlayer*> shown;
    if (!model || !lobby) return shown;
    engine::log("########## GameOverDialogHelpers SORT !!!!!!!!");
    constexpr size_t MAX_PLAYERS = 8;
    std::vector<MpPlayer> copies;
    const MultiPlayerData* data = model->getMpData();
    for (const auto& p : data->getActivePlayers()) {
        if (copies.size() >= MAX_PLAYERS) break;
        engine::log("!!! i: %d, ACTIVE player id: %d, player name: %s, disconnected: %d", static_cast<int>(copies.size()),
                    p->mPlayerId, p->mName.c_str(), p->mDeparted ? 1 : 0);
        copies.push_back(*p);
    }
    const auto& departed = data->getDepartedPlayers();
    // The cap covers both loops together: with 6 active players and 5 departed ones, only the 2
    // newest departed records get in.
    for (auto it = departed.rbegin(); it != departed.rend() && copies.size() < MAX_PLAYERS; ++it) {
        engine::log("!!! i: %d, PREVIOUS player id: %d, player name: %s, disconnected: %d",
                    static_cast<int>(copies.size()), (*it)->mPlayerId, (*it)->mName.c_str(), (*it)->mDeparted ? 1 : 0);
        copies.push_back(**it);
    }
    std::sort(copies.begin(), copies.end());
    engine::log("########## GameOverDialogHelpers - SORT FINISHED !!!!!!!!");
    const bool tournament = model->getGameType() == GAMETYPE_TOURNAMENT;
    // The cut to 4 comes before the checks in the loop below, so a skipped record is not replaced
    // by the fifth and a tournament may list fewer than 4 players.
    const size_t count = tournament ? std::min<size_t>(copies.size(), 4) : copies.size();
    for (size_t i = 0; i < count; ++i) {
        MpPlayer* live = model->getMpData()->findPlayer(copies[i].mPlayerId);
        if (!live || copies[i].mPlayerId < 1) continue;
        if (tournament || !live->mDeparted) shown.push_back(live);
    }
    return shown;
}

engine::Sprite* addDimmedLobbyPanel(engine::Node* layer) {
    using engine::Size;
    using engine::Vec2;
    if (engine::Sprite* dim = VUU::addSpriteStreched(layer, "common/graybackground.png", Vec2(0.5f, 0.5f),
                                                     Vec2(0.5f, 0.5f), Size(2.f, 2.f), 0)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    return VUU::addSpriteStreched(layer, "bg/pause_background.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                  Size(0.7f, 0.6f), 1);
}
