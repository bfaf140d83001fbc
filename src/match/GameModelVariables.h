// The private record of GameModel, shared by the files that implement it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "campaign/SingleplayController.h"
#include "match/BombHelper.h"
#include "match/GameModel.h"
#include "match/MultiPlayerData.h"
#include "match/ReverseBattleHelpers.h"
#include "match/SapperMap.h"
#include "monsters/BeamPylon.h"

// Keeps the state of a match in one place: board, characters, round bookkeeping and helpers. A
// fresh record describes a single-player training match with one player, not started; mpData and
// bombHelper exist from construction, while map and rules are null until something assigns them.
// The unique_ptr members free their objects and make the record impossible to copy. The raw
// pointers in pylons and players are owned as well, but the struct declares no destructor, so its
// user has to delete them. A -1 in matchStart, nextMatchStart or roundOfMap is the value before
// one is set.
struct GameModelVariables {
    std::vector<BeamPylon*> pylons;  // owned
    bool pylonsInited = false;
    int level = 0;
    GameLayer* gameLayer = nullptr;  // not owned
    int gameMode = GAMEMODE_SINGLEPLAYER;
    int gameType = GAMETYPE_TRAINING;
    int questType = 0;
    int battleType = BATTLETYPE_CLASSIC;
    float matchTime = 0.f;
    int matchStart = -1;
    float matchStartFraction = -1.f;  // the offline countdown with its fraction of a ms
    int nextMatchStart = -1;
    int roundOfMap = -1;
    int roundNumber = 0;
    int mapLayout = 1;
    int tileTheme = 1;
    std::unique_ptr<SapperMap> map;
    std::vector<ModelCharacter*> players;  // owned
    int playerNo = 1;
    int numberOfPlayers = 1;
    int gameState = GAMESTATE_NOT_STARTED;
    MultiplayController* controller = nullptr;     // not owned
    GameOverDialogInterface* gameOverDialog = nullptr;  // not owned
    std::unique_ptr<MultiPlayerData> mpData = std::make_unique<MultiPlayerData>();
    int coinsCollected = 0;
    bool tournamentPurchases[8][3] = {};
    bool tournamentPrizesPaid = false;
    bool roundSettled = false;
    std::unique_ptr<SingleplayController> rules;
    SingleplayRules* rulesSeenByMonsters = nullptr;  // not owned
    ReverseBattleHelpers reverseBattle;
    int nonWallCells = 0;
    float territoryRecountTimer = 1.0f;
    std::unique_ptr<BombHelper> bombHelper = std::make_unique<BombHelper>();
    std::map<int, std::unique_ptr<MerchantItemsInMap>> merchantStock;
    long frameNumber = 0;
    bool hotSeat = false;
    std::array<int, 8> hotSeatControllers{};
};
