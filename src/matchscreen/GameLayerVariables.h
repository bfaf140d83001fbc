// The private record of the board view, shared by the files that implement
// it.
#pragma once

#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Ref.h"
#include "engine/SpriteBatchNode.h"
#include "match/TileSprite.h"
#include "matchscreen/GameLayerImpl.h"

struct GameLayerVariables {
    // Brick-collapse sounds played in the model frame `collapseFrame`.
    int collapseSounds = 0;
    long collapseFrame = -1;
    // Normal, frost and red blast animations.
    engine::RefPtr<engine::Animation> explosionAnimations[3];
    // One batch per map row: cell objects, beams, the theme's block texture.
    std::vector<engine::RefPtr<engine::SpriteBatchNode>> objectBatches;
    std::vector<engine::RefPtr<engine::SpriteBatchNode>> secondBatches;
    std::vector<engine::RefPtr<engine::SpriteBatchNode>> beamBatches;
    engine::RefPtr<engine::SpriteBatchNode> trailBatch;
    engine::RefPtr<engine::SpriteBatchNode> floorBatch;
    engine::RefPtr<engine::Node> waterNode;
    engine::RefPtr<engine::SpriteBatchNode> waterEdgeBatch;
    // Floors drawn apart from the floor batch (lava edges, portals).
    std::vector<engine::RefPtr<engine::Node>> looseFloors;
    float objectScale = 0.f;
    bool cameraFollows = false;
    float areaHeight = 0.f;
    engine::Vec2 start;  // centre of cell (0, 0)
    engine::Vec2 end;    // centre of cell (12, 10)
    engine::Vec2 cellPitch;
    engine::Size areaSize;
    float scaleRate = 1.f;
    GameScreen* screen = nullptr;
    GameModel* model = nullptr;  // not owned (see deleteGameModelIfExists)
    GameUI* hud = nullptr;
    engine::Size viewSize;
    engine::Vec2 viewPosition;
    float rumbleLeft = -1.f;
    float rumbleTotal = 0.f;
    engine::RefPtr<engine::Node> mapRoot;
    std::unique_ptr<SapperMapTileSprite> grid;
    std::vector<GameChar*> characters;
    engine::RefPtr<engine::Node> winnerLabel;
    int winner = -999;
    int powerUpsCollected = 0;
    int cursesCollected = 0;
    int kills = 0;
    int infections = 0;
    bool suicide = false;
    float tileScaleY = 1.f;
    float tileScaleX = 1.f;
    engine::RefPtr<engine::Action> scrollAction;
    engine::Vec2 scrollTarget;
    bool scrollFinished = false;
    float zoomLevel = 1.f;
    float zoomBlend = 0.f;
    ZoomState zoomState = ZOOMSTATE_NONE;
    bool recheck = false;
    bool skipNextUpdate = false;
    int videoAdsShown = 0;
    // The per-frame pass found a cell or record missing (logged once).
    bool missingCellLogged = false;
    // The round's coins, statistics and achievements went to the profile.
    bool roundSettled = false;
    // The end screen was scheduled for this match.
    bool endScreenScheduled = false;
    // The part of this match's rank change already stored in the profile
    // (online): a later decision stores only the difference.
    int rankChangeStored = 0;
};
