// The world map's landscape: the far background, the parallax layers of
// ground, mountains and hills, the props along the level path, the drifting
// clouds, the castle world's fog and fires, the sea world's bubbles and the
// grassland's critter. Nothing of it takes input; once built, only the
// actions started here move it (the clouds drift right and never wrap).
#include <algorithm>

#include "campaignscreens/WorldScreen.h"
#include "commonscreens/EffectPool.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "wardrobe/PlayerCostume.h"

using engine::Size;
using engine::Vec2;

namespace {

Size winSize() { return engine::Director::getInstance()->getWinSize(); }

// The nodes that have the world's skull beside them.
constexpr int SKULL_NODES[] = {1, 5, 11, 17, 21, 26, 30, 36, 42, 55};

// Uses the node's own scale only, so the result is in the parent's coordinates. The scale must be
// set before this is asked.
float drawnWidth(const engine::Node* node) { return node->getContentSize().width * node->getScaleX(); }

}  // namespace

// Also sets mFarWidth, over which initCloudsForMap spreads the clouds, so it has to run first. If
// the picture is missing, the window's width stands in. World 5 multiplies the width by five, and
// its clouds hang on the moving map rather than on the still content layer.
void WorldScreen::initFarBackground() {
    const std::string file = mFolder + "arizona_far.png";
    if (mWorld == 1)
        mFarBackground = VUU::addSpriteStreched(mContentLayer, file, LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.f), 0);
    else if (mWorld == 6)
        mFarBackground = VUU::addSprite(mContentLayer, file, Vec2(0.5f, 1.f), Vec2(0.5f, 0.75f), Size(1.f, 2.f), 0);
    else
        mFarBackground = VUU::addSprite(mContentLayer, file, Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Size(1.f, 2.f), 0);
    mFarWidth = mFarBackground ? drawnWidth(mFarBackground) : winSize().width;
    if (mWorld == 5) mFarWidth *= 5.f;
}

// Expects a node that already has its final position and scale, because the skull's place and the
// bubble's path are worked out from them once and do not follow later changes.
void WorldScreen::addNodeDecorations(int index, engine::Sprite* node) {
    const Size win = winSize();
    if (std::find(std::begin(SKULL_NODES), std::end(SKULL_NODES), index) != std::end(SKULL_NODES)) {
        engine::Sprite* skull = engine::Sprite::create(mFolder + "cowskull.png");
        // Sizes the picture by its height, to 20% of the window's, or 28% in world 5. The floor of
        // 1 avoids a division by zero for a picture without height; the same guard recurs below.
        skull->setScale((mWorld == 5 ? 0.28f : 0.2f) * win.height / std::max(1.f, skull->getContentSize().height));
        skull->setAnchorPoint(Vec2(0.5f, 0.1f));
        const Vec2 at = node->getPosition();
        mMap->addChild(skull, 11, Vec2(1.f, 1.f), Vec2(at.x + drawnWidth(node) * 0.9f, at.y - win.height * 0.12f));
        ++mCowskulls;
    }
    if (mWorld != 5) return;
    // Every node of the sea world lets a bubble rise to the top, forever.
    engine::Sprite* bubble = engine::Sprite::create("newtiles/underwater/buble.png");
    bubble->setScale(0.05f * win.height / std::max(1.f, bubble->getContentSize().height));
    const Vec2 from = node->getPosition();
    bubble->setPosition(from);
    // The qualified call picks the plain insertion, without a parallax ratio or offset, since the
    // bubble's position has just been set by hand.
    mMap->engine::Node::addChild(bubble, 13);
    // Random times for the rise and the sway keep the bubbles of neighbouring nodes from moving in
    // step.
    const float rise = RandomEngine::randomFloat(4.f, 7.f);
    // Place puts the bubble back on its node before each rise. Without it, every round after the
    // first would start at the top and go nowhere.
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Place::create(from), engine::MoveTo::create(rise, Vec2(from.x, win.height)))));
    const float sway = RandomEngine::randomFloat(1.f, 2.f);
    const float reach = win.width * 0.01f;
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(sway, Vec2(reach, 0.f)), 2.f),
        engine::EaseInOut::create(engine::MoveBy::create(sway, Vec2(-reach, 0.f)), 2.f))));
    ++mBubbles;
}

// Builds three depths. The ratio given to the map falls with the drawing order: ground 0.9 at 10,
// mountains 0.3 at 9, hills 0.1 at 8. It also sets mNearTileWidth and mCactusStripWidth, which the
// critter and the fog take their sizes from, so it must run before both.
void WorldScreen::initLandscapeLayers() {
    const Size win = winSize();
    // Near ground, with its cactus strip.
    mNearTiles = mLevels < 50 ? 9 : mLevels < 60 ? 12 : mLevels == 60 ? 14 : 18;
    for (int k = 0; k < mNearTiles; ++k) {
        engine::Sprite* tile = engine::Sprite::create(mFolder + "near_ground_darker.png");
        tile->setScale(win.height / std::max(1.f, tile->getContentSize().height));
        mNearTileWidth = drawnWidth(tile);
        // The row starts one window's width to the left of zero, so ground is also there when the
        // map is pulled past its start. With tiles of 800 and a window of 1000, they sit at -1000,
        // -200, 600 and so on.
        const Vec2 at(k * mNearTileWidth - win.width, win.height * 0.5f);
        mMap->addChild(tile, 10, Vec2(0.9f, 1.f), at);
        engine::Sprite* cactus = engine::Sprite::create(mFolder + "cactuses.png");
        if (mWorld == 6) {
            cactus->setPosition(Vec2(250.f + RandomEngine::randomInt(0, 99), 350.f + RandomEngine::randomInt(0, 99)));
            // In world 6 the strip is a child of its tile, in the tile's own unscaled coordinates
            // and far below it in drawing order. It bobs 30 units up and back, so it does not
            // wander off over time.
            tile->engine::Node::addChild(cactus, -100);
            cactus->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::EaseInOut::create(engine::MoveBy::create(2.5f, Vec2(0.f, 30.f)), 2.f),
                engine::EaseInOut::create(engine::MoveBy::create(2.5f, Vec2(0.f, -30.f)), 2.f))));
        } else {
            // Elsewhere the strip takes the tile's scale and position, so the two pictures stay
            // lined up.
            cactus->setScale(tile->getScale());
            mMap->addChild(cactus, 10, Vec2(0.9f, 1.f), at);
        }
    }
    mCactusStripWidth = mNearTiles * mNearTileWidth;

    // Mountains.
    for (int k = 0; k < 5; ++k) {
        engine::Node* tile = nullptr;
        if (mWorld == 6) {
            // A floating island that bobs slowly.
            tile = engine::Node::create();
            // A bare node has no size of its own. The picture fills this one, and drawnWidth needs
            // it for the spacing: at a window height of 800 the scale is 0.6 and the island 1020
            // wide.
            tile->setContentSize(Size(1700.f, 800.f));
            tile->setAnchorPoint(LAYOUT_CENTER);
            tile->setScale(win.height * 0.6f / 800.f);
            VUU::addSprite_FillParent(tile, mFolder + "arizona_near_mountains.png");
        } else {
            engine::Sprite* s = engine::Sprite::create(mFolder + "arizona_near_mountains.png");
            s->setScale(win.height / std::max(1.f, s->getContentSize().height));
            tile = s;
        }
        const float w = drawnWidth(tile);
        mMap->addChild(tile, 9, Vec2(0.3f, 1.f), Vec2(k * w, win.height * (mWorld == 6 ? 0.6f : 0.5f)));
        if (mWorld == 6)
            tile->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::EaseInOut::create(engine::MoveBy::create(6.f, Vec2(0.f, 0.07f * win.height)), 2.f),
                engine::EaseInOut::create(engine::MoveBy::create(6.f, Vec2(0.f, -0.07f * win.height)), 2.f))));
        if (mWorld == 3)
            for (const Vec2& at : {Vec2(562.f, 460.f), Vec2(306.f, 460.f)}) {
                engine::ParticleSystem* fire = EffectPool::getInstance()->initFireEffect();
                // The effect may be unavailable, in which case the mountain simply goes without
                // that fire and mFireEffects does not count it.
                if (!fire) continue;
                fire->setScale(0.11f * RATEY);
                fire->setPosition(at);
                // An effect from the pool can still hang on an earlier parent, and a node can have
                // only one, so it is detached before it is added here.
                if (fire->getParent()) fire->removeFromParentAndCleanup(false);
                tile->addChild(fire, 5);
                ++mFireEffects;
            }
    }

    // Middle hills.
    mHillTiles = mWorld <= 2 ? 3 : 4;
    for (int k = 0; k < mHillTiles; ++k) {
        engine::Sprite* tile = engine::Sprite::create(mFolder + "arizona_middle.png");
        tile->setScale(win.height / std::max(1.f, tile->getContentSize().height));
        mMap->addChild(tile, 8, Vec2(0.1f, 1.f), Vec2(k * drawnWidth(tile), win.height * 0.5f));
    }
}

// Needs mFarWidth, so initFarBackground has to come first. The cloud count is drawn once, because
// the width of each cloud's slot depends on it.
void WorldScreen::initCloudsForMap(engine::Node* parallax) {
    const Size win = winSize();
    const int n = RandomEngine::randomInt(3, 6);
    mCloudsNode = engine::Node::create();
    mCloudsNode->setAnchorPoint(Vec2(0.f, 0.f));
    mCloudsNode->setContentSize(Size(mFarWidth, win.height));
    if (mWorld == 5) {
        if (auto* map = dynamic_cast<WorldMapParallax*>(parallax)) map->addChild(mCloudsNode, 1, Vec2(0.3f, 1.f), Vec2());
    } else {
        mContentLayer->addChild(mCloudsNode, 1);
    }
    // Worlds 4 and 6 share the ice picture as the last choice, and so would any world number not
    // named here.
    const char* picture = mWorld <= 2   ? "worlds/pilvi_512.png"
                          : mWorld == 3 ? "worlds/castle/pilvi_512.png"
                          : mWorld == 5 ? "worlds/underwater/pilvi_512.png"
                                        : "worlds/ice/pilvi_512.png";
    for (int k = 0; k < n; ++k) {
        engine::Sprite* cloud = engine::Sprite::create(picture);
        cloud->setScaleX(RATEX * RandomEngine::randomFloat(0.45f, 0.8f));
        cloud->setScaleY(RATEY * RandomEngine::randomFloat(0.25f, 0.6f));
        cloud->setAnchorPoint(LAYOUT_CENTER);
        cloud->setOpacity(static_cast<uint8_t>(RandomEngine::randomInt(150, 220)));
        // Each cloud gets its own slot, which keeps them from bunching up. With a far width of
        // 2000 and four clouds, a slot is 600 wide: the first lies between 0 and 600, the last
        // between 1800 and 2400, partly beyond the background's edge.
        const float band = 1.2f * mFarWidth / n;
        cloud->setPosition(Vec2(RandomEngine::randomFloat(k * band, (k + 1) * band),
                                win.height * RandomEngine::randomFloat(0.9f, 1.05f)));
        mCloudsNode->addChild(cloud);
        initCloudWithSpeed(cloud);
        mClouds.push_back(cloud);
    }
}

void WorldScreen::initCloudWithSpeed(engine::Sprite* cloud) {
    if (!cloud) return;
    // The speed follows the cloud's size: one drawn width every 20 seconds, or 40 in world 5. A
    // cloud 200 wide moves 10 units a second, so the scale must be set before this call.
    cloud->runAction(engine::RepeatForever::create(
        engine::MoveBy::create(mWorld == 5 ? 40.f : 20.f, Vec2(drawnWidth(cloud), 0.f))));
}

// Needs mCactusStripWidth from initLandscapeLayers. The fog is one window wider than the ground
// and starts one window to the left, like the first ground tile. A parent that is not a
// WorldMapParallax gets no fog.
void WorldScreen::initFogForMap(engine::Node* parallax) {
    auto* map = dynamic_cast<WorldMapParallax*>(parallax);
    if (!map) return;
    const Size win = winSize();
    const float width = mCactusStripWidth + win.width;
    mFogNode = engine::Node::create();
    mFogNode->setAnchorPoint(Vec2(0.f, 0.f));
    mFogNode->setContentSize(Size(width, win.height));
    map->addChild(mFogNode, 1010, Vec2(1.1f, 1.f), Vec2(-win.width, 0.f));
    engine::ParticleSystem* fog = EffectPool::getInstance()->initFogEffect(width, win.height);
    if (!fog) return;
    if (fog->getParent()) fog->removeFromParentAndCleanup(false);
    // A thin fog over the map: the path and its levels stay readable.
    engine::Color4F start = fog->getStartColor(), end = fog->getEndColor();
    // Only the alpha is cut, to 40% at both ends of a particle's life, so the colours stay those
    // of the effect.
    start.a *= 0.4f;
    end.a *= 0.4f;
    fog->setStartColor(start);
    fog->setEndColor(end);
    fog->setPosition(Vec2(width * 0.5f, -win.height * 0.5f));
    mFogNode->addChild(fog);
    // Spread already when the map is first shown.
    for (int i = 0; i < 1000; ++i) fog->update(0.05f);
}

// Needs mNearTileWidth from initLandscapeLayers. The holder uses the ground's ratio of 0.9, so the
// critter keeps its place on the ground while the map moves, and its order of 9 puts it behind the
// ground tiles at 10.
void WorldScreen::initCritterNode(engine::Node* parallax) {
    auto* map = dynamic_cast<WorldMapParallax*>(parallax);
    if (!map) return;
    const Size win = winSize();
    engine::Node* holder = engine::Node::create();
    holder->setAnchorPoint(Vec2(0.f, 0.f));
    holder->setContentSize(Size(mNearTileWidth, win.height));
    map->addChild(holder, 9, Vec2(0.9f, 1.f), Vec2(-mNearTileWidth / 8.f, 0.f));
    CostumeIDs critter;
    critter.hat = 34;
    critter.head = 47;
    critter.hair = 24;
    critter.hairColor = engine::Color3B(255, 255, 255);
    critter.body = 35;
    critter.accessory[0] = 0;
    critter.accessory[1] = 1;
    critter.accessory[2] = 2;
    mCritter = std::make_unique<PlayerCostume>();
    engine::SkeletonNode* skeleton =
        mCritter->init(holder, critter, Vec2(mNearTileWidth * 0.5f, 0.f), 0.105f * RATEY);
    // The skeleton can be null. The critter then has no animation, but the map is still built.
    if (skeleton) skeleton->setAnimation(0, "idlefront", false);
    mCritterCountdown = 0.f;
}
