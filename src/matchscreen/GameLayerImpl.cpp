// Board view: construction, the game area and its coordinates, the sprite
// batches, the water edges, the camera, the opening scroll and the shaking.
#include "matchscreen/GameLayerImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "campaign/SingleplayController.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "framework/RandomEngine.h"
#include "framework/VortLayout.h"
#include "match/Factory.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "matchscreen/GameLayerVariables.h"
#include "matchscreen/GameScreen.h"
#include "wardrobe/PlayerData.h"

using engine::Vec2;

namespace {

struct ExplosionSheet {
    const char* description;
    const char* frameFormat;
};
// The order is the kind number that getExplosionAnimation() takes, so entries must not be swapped.
const ExplosionSheet kExplosionSheets[3] = {
    {"misc/explosionred4/explosion.plist", "exp_%02d.png"},
    {"misc/explosionred4/explosion_frost.plist", "fxp_%02d.png"},
    {"misc/explosionred4/explosion_red.plist", "rxp_%02d.png"},
};
constexpr int kExplosionFrames = 19;
constexpr float kExplosionFrameDelay = 0.04f;

// The frames are numbered from 1 with two digits, exp_01.png to exp_19.png for the first sheet. A
// frame that isn't found is left out, which makes the animation shorter instead of failing. All 19
// frames at 0.04 seconds run for 0.76 seconds.
engine::Animation* buildExplosionAnimation(const ExplosionSheet& sheet) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(sheet.description);
    std::vector<engine::SpriteFrame*> list;
    for (int i = 1; i <= kExplosionFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, sheet.frameFormat, i);
        if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(name)) list.push_back(frame);
    }
    return engine::Animation::createWithSpriteFrames(list, kExplosionFrameDelay);
}

}  // namespace

GameLayerImpl* GameLayerImpl::create(GameScreen* screen, const Vec2& positionFractions,
                                     const engine::Size& sizeFractions, GameModel* model) {
    return engine::make<GameLayerImpl>(screen, positionFractions, sizeFractions, model);
}

// The model may be null, and most methods check for that. The order matters in two places: the
// area height has to be final before the coordinates are calculated, and the map root must exist
// before anything is added to it.
GameLayerImpl::GameLayerImpl(GameScreen* screen, const Vec2& positionFractions, const engine::Size& sizeFractions,
                             GameModel* model)
    : v(std::make_unique<GameLayerVariables>()) {
    if (model && model->getGameMode() == GAMEMODE_MULTIPLAYER && !model->getMultiplayController())
        ENGINE_ASSERT(false, "MPSENDER IS NULL IN MULTIPLAYER! ERROR!");

    for (int i = 0; i < 3; ++i) v->explosionAnimations[i] = buildExplosionAnimation(kExplosionSheets[i]);

    v->zoomLevel = 1.f;
    v->zoomBlend = 0.f;
    v->zoomState = ZOOMSTATE_NONE;
    v->screen = screen;
    v->model = model;
    // From here on the model can call this board. The destructor and deleteGameModelIfExists()
    // take the link back.
    if (model) model->setGameLayer(this);

    v->areaHeight = WIN_HEIGHT;
    const bool offline = !model || model->getGameMode() == GAMEMODE_SINGLEPLAYER;
    // Offline with ads on, the play area gives up a tenth of the window's height. With the new
    // tiles the two factors multiply: 0.9 * 0.98 = 0.882 of the window.
    if (offline && PlayerData::getInstance()->isAdsEnabled()) v->areaHeight = WIN_HEIGHT * 0.9f;
    if (ModelTile::USE_NEW_TILES) v->areaHeight *= 0.98f;
    calculateCoordStartAndEndPos();

    v->viewSize = sizeFractions;
    v->viewPosition = positionFractions;
    ignoreAnchorPointForPosition(true);
    setContentSize(engine::Size(WIN_WIDTH * sizeFractions.width, WIN_HEIGHT * sizeFractions.height));
    setAnchorPoint(Vec2(0.f, 0.f));
    setPosition(Vec2(positionFractions.x * WIN_WIDTH, positionFractions.y * WIN_HEIGHT));

    v->mapRoot = engine::Node::create();
    v->mapRoot->setContentSize(getContentSize());
    // Anchored at its middle, so scaling the map root in updateCameraAndZoom() shrinks the map
    // around that point. The camera's position formulas count on this anchor too.
    v->mapRoot->setAnchorPoint(Vec2(0.5f, 0.5f));
    v->mapRoot->setPosition(Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
    addChild(v->mapRoot, 10);

    // Depth 1 puts the trails below the row batches, which start at 100.
    v->trailBatch = engine::SpriteBatchNode::create("levels/trails/explo8.png", 29);
    v->mapRoot->addChild(v->trailBatch, 1);
    v->characters.clear();
}

GameLayerImpl::~GameLayerImpl() {
    // The model outlives the board (a rematch builds a new board on it); it
    // must not call a board that is gone, nor reach its characters.
    if (v->model) detachCharactersFromModel();
    // The level's monsters are nodes of this board's map root: the rules
    // object's live list must not outlive them.
    if (v->model)
        if (SingleplayController* rules = v->model->getSPController_DontAssertIfNull()) rules->getMonsters().clear();
    // Cleared only if it still points here: a board built later on the same model may have put
    // itself in already.
    if (v->model && v->model->getGameLayer() == this) v->model->setGameLayer(nullptr);
    v->grid.reset();
}

// --- game area ----------------------------------------------------------------------------------

void GameLayerImpl::calculateCoordStartAndEndPos() {
    const float W = WIN_WIDTH;
    const float H = v->areaHeight;
    // Start and end take the same branch (landscape when the window is
    // wider than the game area is high), so the area is always one
    // rectangle.
    const bool landscape = W > H;
    const bool fullHeight = H <= 0.72f * W;
    // Used when the area is too high for the full-height fit: the 13 columns then take 72% of the
    // window's width and the rows are centred in the height. An upright window is simply filled
    // from edge to edge.
    const float k = 0.72f * W / 13.f;
    if (landscape) {
        if (fullHeight) {
            v->start = Vec2(W / 2.f - (H / 11.f) * 13.f / 2.f, H);
            v->end = Vec2(W / 2.f + (H / 11.f) * 13.f / 2.f, 0.f);
        } else {
            v->start = Vec2(W / 2.f - 13.f * k / 2.f, H / 2.f + 11.f * k / 2.f);
            v->end = Vec2(W / 2.f + 13.f * k / 2.f, H / 2.f - 11.f * k / 2.f);
        }
    } else {
        v->start = Vec2(0.f, H);
        v->end = Vec2(W, 0.f);
    }
    v->areaSize = engine::Size(v->end.x - v->start.x, v->start.y - v->end.y);
    // Compares the area with the whole window, so effects and sprites multiplied by it shrink
    // along with the board.
    v->scaleRate = WIN_HEIGHT > 0.f ? v->areaSize.height / WIN_HEIGHT : 1.f;
    // The first and last cell centres lie on the area's edges, so 13 columns have 12 gaps and 11
    // rows have 10. In the example above the pitch is 780 / 12 = 65 by 660 / 10 = 66.
    v->cellPitch = Vec2(v->areaSize.width / 12.f, v->areaSize.height / 10.f);
}

// Gives the centre of a cell, in the coordinates of the unmoved map root. Rows count downwards,
// hence the minus: with start (260, 660) and an area of 780 by 660, cell (6, 5) lies at (650,
// 330). Fractions and cells beyond column 12 work as well.
Vec2 GameLayerImpl::convertTileCoordinatesToScreenCoordinates(const Vec2& cell) const {
    return Vec2(v->start.x + cell.x / 12.f * v->areaSize.width, v->start.y - cell.y / 10.f * v->areaSize.height);
}

// Finds the cell whose centre is nearest. Half a pitch is added because centres, not edges, lie on
// whole numbers: with start.x = 260 and a pitch of 65, x = 290 gives 0.96 and so column 0, x = 293
// gives 1.007 and so column 1. The result isn't limited to the map.
PointInt GameLayerImpl::convertScreenCoordinatesToWholeTileCoordinates(const Vec2& p) const {
    if (v->cellPitch.x == 0.f || v->cellPitch.y == 0.f) return PointInt(0, 0);
    const float column = ((p.x - v->start.x) + v->cellPitch.x / 2.f) / v->cellPitch.x;
    // The area height less end.y is start.y on every window.
    const float row = ((v->areaHeight - v->end.y - p.y) + v->cellPitch.y / 2.f) / v->cellPitch.y;
    // floor() and not a plain cast, which would round -0.1 up to 0 and count a point left of the
    // map as column 0.
    return PointInt(static_cast<int>(std::floor(column)), static_cast<int>(std::floor(row)));
}

// The exact reverse of convertTileCoordinatesToScreenCoordinates(): a cell's centre gives whole
// numbers, a point between two centres a fraction.
Vec2 GameLayerImpl::convertScreenCoordinatesToExactTileCoordinates(const Vec2& p) const {
    if (v->cellPitch.x == 0.f || v->cellPitch.y == 0.f) return Vec2(0.f, 0.f);
    return Vec2((p.x - v->start.x) / v->cellPitch.x, (v->start.y - p.y) / v->cellPitch.y);
}

Vec2 GameLayerImpl::getSingleTileSizeInScreenCoords() const { return v->cellPitch; }
float GameLayerImpl::getScaleRateCausedByGameAreaSize() const { return v->scaleRate; }
Vec2 GameLayerImpl::getTileScale() const { return Vec2(v->tileScaleX, v->tileScaleY); }
float GameLayerImpl::getObjectScale() const { return v->objectScale; }
Vec2 GameLayerImpl::getStartPos() const { return v->start; }
Vec2 GameLayerImpl::getEndPos() const { return v->end; }
engine::Size GameLayerImpl::getGameAreaSize() const { return v->areaSize; }

// --- accessors ----------------------------------------------------------------------------------

GameModel* GameLayerImpl::getGameModel() const { return v->model; }
GameScreen* GameLayerImpl::getGameScreen() const { return v->screen; }
GameUI* GameLayerImpl::getGameUI() const { return v->hud; }
void GameLayerImpl::setGameUI(GameUI* ui) { v->hud = ui; }
engine::Node* GameLayerImpl::getMapRootNode() const { return v->mapRoot.get(); }
SapperMapTileSprite* GameLayerImpl::getTileSpriteGrid() const { return v->grid.get(); }
std::vector<GameChar*>& GameLayerImpl::getGameChars() { return v->characters; }

// Before the grid exists the answer is a quiet null, but a cell outside the map is a caller's
// error and asserts. Callers have to check for null in both cases.
TileSprite* GameLayerImpl::getTileSprite(int column, int row) const {
    if (!v->grid) return nullptr;
    if (!v->grid->isInsideMap(column, row)) {
        ENGINE_ASSERT(false, "Trying to fetch a tile with and invalid x,y pos!");
        return nullptr;
    }
    return v->grid->getTile(static_cast<unsigned>(column), static_cast<unsigned>(row));
}

// The batches are made by initSpriteBatches(), one per map row. Before that, or for a row outside
// the map, the answer is null.
engine::SpriteBatchNode* GameLayerImpl::getBeamBatchForRow(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= v->beamBatches.size()) return nullptr;
    return v->beamBatches[static_cast<size_t>(row)].get();
}

engine::Sprite* GameLayerImpl::getFloorSpriteForTile(int column, int row) const {
    TileSprite* record = getTileSprite(column, row);
    return record ? record->floor.get() : nullptr;
}

MultiPlayerData* GameLayerImpl::getMpData() const { return v->model ? v->model->getMpData() : nullptr; }
float GameLayerImpl::getTimeLeft() const { return v->model ? v->model->getTimeLeft() : 0.f; }
bool GameLayerImpl::isTimeElapsed() const { return v->model && v->model->isTimeElapsed(); }
int GameLayerImpl::getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist() const { return v->winner; }
int GameLayerImpl::getAmountOfVideoAdsShownForThisLevel() const { return v->videoAdsShown; }

void GameLayerImpl::deleteGameModelIfExists() {
    if (!v->model) return;
    detachCharactersFromModel();
    GameModel* model = v->model;
    // The pointer is cleared before the delete, so that anything calling back into the board while
    // the model is being destroyed finds no model.
    v->model = nullptr;
    if (model->getGameLayer() == this) model->setGameLayer(nullptr);
    delete model;
}

void GameLayerImpl::pauseGame() {
    if (v->model) v->model->setGameState(GAMESTATE_PAUSED);
}

// Only a paused match is set running. In any other state the call does nothing, so it can't
// restart a match that has ended.
void GameLayerImpl::resumeGame() {
    if (v->model && v->model->getGameState() == GAMESTATE_PAUSED) v->model->setGameState(GAMESTATE_RUNNING);
}

void GameLayerImpl::setSkipUpdateForNextFrame() { v->skipNextUpdate = true; }
bool GameLayerImpl::isSkipUpdateForNextFrameSet() const { return v->skipNextUpdate; }
bool GameLayerImpl::isRecheckWinConditionsSet() const { return v->recheck; }
void GameLayerImpl::clearRecheckWinConditions() { v->recheck = false; }

void GameLayerImpl::increaseKillsByThisPlayer() { ++v->kills; }
void GameLayerImpl::increaseInfectsByThisPlayer() { ++v->infections; }
void GameLayerImpl::setPlayerCommittedSuicide() { v->suicide = true; }
void GameLayerImpl::setAmountOfItemsCollectedByThisPlayerToBeSentToAchievementsLater(int powerUps, int curses) {
    v->powerUpsCollected = powerUps;
    v->cursesCollected = curses;
}

engine::Animation* GameLayerImpl::getExplosionAnimation(int kind) const {
    return (kind >= 0 && kind < 3) ? v->explosionAnimations[kind].get() : nullptr;
}

// --- GameLayer calls of the model ------------------------------------------------------------------

void GameLayerImpl::playerDiedRecheckWinConditionsOnNextFrame() { v->recheck = true; }

// Without a screen there is nothing to show a dialog on, so the match starts at once and isn't
// left waiting.
void GameLayerImpl::openLevelStartDialog() {
    if (!v->screen) {
        if (v->model) v->model->setMatchToStartImmediately_ForCampaign();
        return;
    }
    // The match stands until the dialog's go starts it.
    v->screen->setGamePausedByScreen(true);
    v->screen->addChildScreen(Factory::createLevelStartDialog(v->screen));
}

void GameLayerImpl::openMerchantShopDialog(MonsterChar* merchant) {
    GameScreen* screen = getGameScreen();
    GameModel* model = getGameModel();
    if (!screen || !model) return;
    // One shop at a time.
    if (Factory::isCampaignShopInLevelDialog(screen->getLastChildInHierarchy())) return;
    model->setGameState(GAMESTATE_PAUSED);
    screen->addChildScreen(Factory::createCampaignShopInLevelDialog(screen, merchant));
}

// --- sprite batches and water edges --------------------------------------------------------------

void GameLayerImpl::initSpriteBatches() {
    if (!v->model) return;
    const int theme = v->model->getTileType();
    const int battleType = v->model->getBattleType();
    const int height = v->model->getMapHeight();
    v->objectBatches.clear();
    v->secondBatches.clear();
    v->beamBatches.clear();
    for (int r = 0; r < height; ++r) {
        auto* objects = engine::SpriteBatchNode::create(ModelTile::getSpriteBatchFile(theme), 29);
        v->mapRoot->addChild(objects, r * 10 + 100);
        v->objectBatches.emplace_back(objects);
        auto* beams = engine::SpriteBatchNode::create("misc/laserbeam/beambatch.png", 29);
        v->mapRoot->addChild(beams, r * 10 + 101);
        v->beamBatches.emplace_back(beams);
        auto* second = engine::SpriteBatchNode::create(ModelTile::getTileTexture(theme, 2, battleType, -1), 29);
        v->mapRoot->addChild(second, r * 10 + 101);
        v->secondBatches.emplace_back(second);
    }
}

// Draws a shore strip on each side of a water cell that borders on a cell of another kind. It
// reads the position and size of the water pictures, so the cells' sprites have to be in the grid
// first; a water cell without a picture is skipped.
void GameLayerImpl::createWaterEdges() {
    if (!v->model || !v->grid) return;
    SapperMap* map = v->model->getMap_DontAssertIfNull();
    if (!map) return;
    // Built once per grid: a second call (the model installs the map after
    // the cell set-up already made the edges) replaces the first edges.
    if (v->waterEdgeBatch) {
        v->waterEdgeBatch->removeFromParent();
        v->waterEdgeBatch = nullptr;
    }
    const int width = static_cast<int>(map->getWidth());
    const int height = static_cast<int>(map->getHeight());
    auto* batch = engine::SpriteBatchNode::create(ModelTile::getWaterEdgeForTileType(v->model->getTileType()),
                                                  width * height + 1);
    batch->setPosition(Vec2(0.f, 0.f));
    batch->setContentSize(getContentSize());
    v->mapRoot->addChild(batch);
    v->waterEdgeBatch = batch;
    engine::Texture2D* texture = batch->getTexture();

    // The neighbour of column 0 has x = -1, which becomes a very large unsigned number. Both
    // helpers rely on getTileOrNULL() answering null for it.
    auto isWater = [&](int x, int y) {
        const ModelTile* cell = map->getTileOrNULL(static_cast<unsigned>(x), static_cast<unsigned>(y));
        return cell && cell->getTileState() == TILESTATE_WATER;
    };
    auto exists = [&](int x, int y) { return map->getTileOrNULL(static_cast<unsigned>(x), static_cast<unsigned>(y)) != nullptr; };

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isWater(x, y)) continue;
            TileSprite* record = v->grid->getTileOrNULL(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (!record || !record->object) continue;
            engine::Sprite* water = record->object.get();
            const Vec2 c = water->getPosition();
            // The size as drawn on the map. A flipped picture can have a negative scale, and the
            // size must stay positive.
            const engine::Size s(water->getContentSize().width * std::fabs(water->getScaleX()),
                                 water->getContentSize().height * std::fabs(water->getScaleY()));
            struct Side {
                int dx, dy;
            };
            // Top, bottom, left, right.
            const Side sides[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            for (int i = 0; i < 4; ++i) {
                const int nx = x + sides[i].dx, ny = y + sides[i].dy;
                // Water at the map's rim gets no strip on the outer side, and two water cells get
                // none between them.
                if (!exists(nx, ny) || isWater(nx, ny)) continue;
                const bool horizontal = i < 2;
                // The texture holds two strips of 128 by 32: the one at y = 32 serves top and
                // bottom, the one at y = 0 left and right.
                auto* edge = engine::Sprite::createWithTexture(
                    texture, engine::Rect(0.f, horizontal ? 32.f : 0.f, 128.f, 32.f));
                // A strip is made 5% longer than the side, so that it reaches slightly past the
                // corners. For a side of 64 the scale is 67.2 / 128 = 0.525, and the strip is 16.8
                // thick.
                const float scale = (horizontal ? 1.05f * s.width : 1.05f * s.height) / 128.f;
                edge->setScale(scale);
                const float edgeHeight = 32.f * scale;
                int z = 0;
                // Where strips meet at a corner, the depth decides: bottom (2) covers top (1), and
                // both cover the sides (0).
                switch (i) {
                    case 0: edge->setPosition(Vec2(c.x, c.y + s.height / 2.f)); z = 1; break;
                    case 1: edge->setPosition(Vec2(c.x, c.y - s.height / 2.f - 0.15f * edgeHeight)); z = 2; break;
                    case 2:
                        // Left and right are both turned the same way, so the left one is mirrored
                        // to face away from the right one.
                        edge->setRotation(-90.f);
                        edge->setFlippedY(true);
                        edge->setPosition(Vec2(c.x - s.width / 2.f, c.y - 0.05f * edgeHeight));
                        break;
                    default:
                        edge->setRotation(-90.f);
                        edge->setPosition(Vec2(c.x + s.width / 2.f, c.y - 0.05f * edgeHeight));
                        break;
                }
                batch->addChild(edge, z);
            }
        }
    }
}

// --- camera ---------------------------------------------------------------------------------------

void GameLayerImpl::setZoomLevel(float level, float blend, ZoomState state) {
    // updateCameraAndZoom() divides by the level, so zero and negative values become 1. A higher
    // level shows more of the map: 2 draws it at half size.
    v->zoomLevel = level > 0.f ? level : 1.f;
    v->zoomBlend = blend;
    v->zoomState = state;
}

float GameLayerImpl::getZoomLevel() const { return v->zoomLevel; }
bool GameLayerImpl::isCameraFollowing() const { return v->cameraFollows; }
void GameLayerImpl::setCameraFollowing(bool follow) { v->cameraFollows = follow; }

// The cell the camera looks at: our player's, or the map's middle when there is no such player. It
// is kept 5 columns and rows off the map's edges. On a map 25 wide the column stays between 5 and
// 19, so a player in column 2 gives 5. On very small maps the upper limit is raised to 5, so it
// never falls below the lower one.
Vec2 GameLayerImpl::getMapCenteredPositionTileCoords() const {
    if (!v->model) return Vec2(6.f, 5.f);
    const float width = static_cast<float>(v->model->getMapWidth());
    const float height = static_cast<float>(v->model->getMapHeight());
    Vec2 p((width - 1.f) / 2.f, (height - 1.f) / 2.f);
    if (const ModelCharacter* ours = v->model->getOurPlayer()) p = ours->getPosition();
    auto clampTo = [](float value, float low, float high) { return std::max(low, std::min(value, high)); };
    return Vec2(clampTo(p.x, 5.f, std::max(5.f, width - 6.f)), clampTo(p.y, 5.f, std::max(5.f, height - 6.f)));
}

void GameLayerImpl::updateCameraAndZoom() {
    if (!v->model || !v->model->getMap_DontAssertIfNull()) return;
    engine::Node* root = v->mapRoot.get();
    const engine::Size content = getContentSize();
    const int mapWidth = v->model->getMapWidth();
    const int mapHeight = v->model->getMapHeight();
    // While the opening scroll runs, it alone moves the map root; following the player here would
    // undo its steps.
    if (v->cameraFollows && !v->scrollAction) {
        const Vec2 p = convertTileCoordinatesToScreenCoordinates(getMapCenteredPositionTileCoords());
        // The root is anchored at its middle, so placing it at content minus p brings the followed
        // cell to the middle of the view. Up to 11 rows fit on the screen, and y is then left
        // alone.
        if (mapHeight > 11) root->setPosition(Vec2(content.width - p.x, content.height - p.y));
        else root->setPositionX(content.width - p.x);
    }
    const float s = 1.f / v->zoomLevel;
    root->setScale(s);
    // Compared with a little slack, so that rounding at level 1 doesn't count as zoomed out.
    if (s < 0.9999f) {
        const float x0 = root->getPositionX();
        // Around the camera, the followed x shrinks with the map and is shifted by a share of the
        // window. Otherwise zoomBlend mixes two places: 0 keeps the camera's x, 1 centres the
        // whole map, and 0.5 lies halfway.
        if (v->zoomState == ZOOMSTATE_AROUND_CAMERA) {
            root->setPositionX(x0 * s + (v->zoomLevel - 1.f) * WIN_WIDTH * 0.34f);
        } else {
            const float centred = WIN_WIDTH * 0.5f - static_cast<float>((mapWidth - 13) / 2) * v->tileScaleX * 64.f * s;
            root->setPositionX(x0 + (centred - x0) * v->zoomBlend);
        }
    }
    // Tall arcade maps are shown whole, so this comes last and replaces the scale and position set
    // above. Each row beyond 11 takes 0.03 off the scale: 15 rows give 0.84 - 4 * 0.03 = 0.72.
    if (v->model->isArcade() && mapHeight > 11) {
        const float shrink = 0.84f - static_cast<float>(mapHeight - 11) * 0.03f;
        root->setScale(shrink);
        root->setPosition(
            Vec2(WIN_WIDTH * 0.5f - static_cast<float>((mapWidth - 13) / 2) * v->tileScaleX * 64.f * shrink,
                 WIN_HEIGHT * 0.5f + static_cast<float>((mapHeight - 11) / 2) * v->tileScaleY * 64.f * shrink));
    }
}

// Tells how far the map is scrolled: 0 with column 5 in the middle of the view, 1 with the sixth
// column from the right there. If left is 1000 and right 400, a root at 700 gives 300 / 600 = 0.5.
// The shift by lift is the one updateCameraAndZoom() uses around the camera, so the two must be
// changed together.
float GameLayerImpl::getMapRootPositionAsPercentage() const {
    if (!v->model) return 0.f;
    const float content = getContentSize().width;
    const float lift = (v->zoomLevel - 1.f) * WIN_WIDTH * 0.34f;
    const float left = lift + (content - convertTileCoordinatesToScreenCoordinates(Vec2(5.f, 0.f)).x) / v->zoomLevel;
    const float far = static_cast<float>(v->model->getMapWidth() - 6);
    const float right = lift + (content - convertTileCoordinatesToScreenCoordinates(Vec2(far, 0.f)).x) / v->zoomLevel;
    // On a map 11 columns wide both ends are column 5, and the division below would be by zero.
    if (left == right) return 0.f;
    return -(v->mapRoot->getPositionX() - left) / (left - right);
}

// The reverse of getMapRootPositionAsPercentage(), with the same two ends: for 1000 and 400, a
// fraction of 0.5 gives 700. The fraction isn't limited, so values outside 0 to 1 move the map
// past its ends.
void GameLayerImpl::setMapRootPositionAsPercentage(float fraction) {
    if (!v->model) return;
    const float content = getContentSize().width;
    const float lift = (v->zoomLevel - 1.f) * WIN_WIDTH * 0.34f;
    const float left = lift + (content - convertTileCoordinatesToScreenCoordinates(Vec2(5.f, 0.f)).x) / v->zoomLevel;
    const float far = static_cast<float>(v->model->getMapWidth() - 6);
    const float right = lift + (content - convertTileCoordinatesToScreenCoordinates(Vec2(far, 0.f)).x) / v->zoomLevel;
    v->mapRoot->setPositionX(left - (left - right) * fraction);
}

// Shows a wide level from its right end to our player before the match begins. Maps of up to 13
// columns fit on the screen and have no scroll, so for them this method doesn't start the match
// either; that happens only through the scroll's callback.
void GameLayerImpl::runScrollingActionForMapIfNeeded() {
    GameModel* m = v->model;
    if (!m || m->getGameMode() != GAMEMODE_SINGLEPLAYER || !m->isCampaignOrChallengeOrQuest() || m->getMapWidth() <= 13)
        return;
    if (m->isCampaign()) scheduleRateUsDialogCallback();
    v->scrollFinished = false;
    const engine::Size content = getContentSize();
    const float mapWidth = static_cast<float>(m->getMapWidth());
    const Vec2 far = convertTileCoordinatesToScreenCoordinates(Vec2(mapWidth - 6.f, 0.f));
    // The map jumps to its right end at once; the scroll then waits a second there before it
    // moves.
    v->mapRoot->setPositionX(content.width - far.x);

    float column = 5.f;
    // Column 5 is the leftmost one the camera centres on, so the scroll ends where the camera
    // takes over.
    if (const ModelCharacter* ours = m->getOurPlayer()) column = std::max(5.f, static_cast<float>(ours->getPosInt().x));
    const Vec2 target = convertTileCoordinatesToScreenCoordinates(Vec2(column, 0.f));
    v->scrollTarget = Vec2(content.width - target.x, content.height * 0.5f);
    // The time grows with the map: 25 columns take 1.5 seconds, 50 take 3.
    auto* scroll = engine::Sequence::create(
        engine::DelayTime::create(1.f),
        engine::EaseInOut::create(engine::MoveTo::create(mapWidth / 25.f * 1.5f, v->scrollTarget), 1.8f),
        engine::CallFunc::create([this] { mapScrollingFinishedCallback(); }));
    // Being set is also the sign that a scroll is running: it holds the camera back and is what
    // isMapScrollingAnimationRunning() reports.
    v->scrollAction = scroll;
    v->mapRoot->runAction(scroll);
}

// Cuts the scroll short with a quick move of 0.3 seconds to the same target. Stopping the long
// sequence drops its callback too, so the quick one carries its own and the match still gets
// started. The flag makes a second call during the quick move do nothing.
void GameLayerImpl::finishMapScrollingAnimation() {
    if (v->scrollFinished) return;
    v->scrollFinished = true;
    if (v->scrollAction) v->mapRoot->stopAction(v->scrollAction.get());
    auto* quick = engine::Sequence::create(engine::MoveTo::create(0.3f, v->scrollTarget),
                                           engine::CallFunc::create([this] { mapScrollingFinishedCallback(); }));
    v->scrollAction = quick;
    v->mapRoot->runAction(quick);
}

bool GameLayerImpl::isMapScrollingAnimationRunning() const { return v->scrollAction.get() != nullptr; }

// Runs at the end of the long or the quick scroll and decides how the match begins. Campaign
// levels after the first, the first stage of a challenge and quests open the start dialog; the
// first campaign level and later challenge stages start directly.
void GameLayerImpl::mapScrollingFinishedCallback() {
    // Cleared before any return, so that the camera follows again even when nothing is started
    // here.
    v->scrollAction = nullptr;
    if (isScreenPaused() || !v->model) return;
    GameModel* m = v->model;
    const bool withDialog = (m->isCampaign() && m->getSinglePlayerLevel() > 1) ||
                            (m->isChallenge() && m->getChallengeStageNo() == 1) || m->isQuest();
    if (withDialog) openLevelStartDialog();
    else m->setMatchToStartImmediately_ForCampaign();
}

void GameLayerImpl::rumbleEffect(float seconds) {
    v->rumbleLeft = seconds;
    v->rumbleTotal = seconds;
}

// Turns the whole board by a random small angle on each call, weaker as time runs out. With r = 0
// and half the time left the angle is -2 * 0.5 * 0.8 = -0.8 degrees. A rumble of 0 seconds ends at
// the first check, before the division by the total.
void GameLayerImpl::updateRumble(float dt) {
    if (v->rumbleLeft <= 0.f) return;
    v->rumbleLeft -= dt;
    if (v->rumbleLeft <= 0.f) {
        v->rumbleLeft = -1.f;
        // The last random angle would otherwise stay on the board.
        setRotation(0.f);
        return;
    }
    const int r = RandomEngine::randomInt(0, 3);
    setRotation(static_cast<float>(r - 2) * (v->rumbleLeft / v->rumbleTotal) * 0.8f);
}

// Points an arrow at our own player for a short time; observers get none. It is placed from the
// player's position at this moment and doesn't follow later steps.
void GameLayerImpl::showOwnPlayerIndicator() {
    if (!v->model) return;
    const ModelCharacter* ours = v->model->getOurPlayer();
    if (!ours || ours->mObserver) return;
    auto* arrow = engine::Sprite::create("ui/rank_up.png");
    v->mapRoot->addChild(arrow, 1000);
    const engine::Size box(v->mapRoot->getContentSize().width * 0.1f, v->mapRoot->getContentSize().height);
    const engine::Size size = arrow->getContentSize();
    // Fits the arrow into a tenth of the map root's width and keeps its proportions.
    if (size.width > 0.f && size.height > 0.f) arrow->setScale(std::min(box.width / size.width, box.height / size.height));
    Vec2 p = convertTileCoordinatesToScreenCoordinates(ours->getPosition());
    const float d = WIN_HEIGHT * 0.07f;
    float first = d, second = -d;
    // In the lower half of the window the arrow goes above the player, turned over, and bobs down
    // first; in the upper half it goes below and bobs up first. Either way it stays inside the
    // window and moves towards the player first.
    if (p.y < WIN_HEIGHT * 0.5f) {
        arrow->setFlippedY(true);
        p.y += WIN_HEIGHT * 0.3f;
        first = -d;
        second = d;
    } else {
        p.y -= WIN_HEIGHT * 0.12f;
    }
    arrow->setPosition(p);
    auto* bob = engine::Sequence::create(engine::EaseInOut::create(engine::MoveBy::create(0.3f, Vec2(0.f, first)), 2.f),
                                         engine::EaseInOut::create(engine::MoveBy::create(0.3f, Vec2(0.f, second)), 2.f));
    // Four bobs of 0.6 seconds and a fade of 0.3 make 2.7 seconds, after which the arrow removes
    // itself.
    arrow->runAction(engine::Sequence::create(engine::Repeat::create(bob, 4), engine::FadeOut::create(0.3f),
                                              engine::RemoveSelf::create()));
}

// The board takes no touches itself: both forms answer false and change nothing.
bool GameLayerImpl::touchEvent(const Vec2&, bool, bool) { return false; }
bool GameLayerImpl::touchEvent(engine::Touch*) { return false; }
