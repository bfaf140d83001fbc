/*
 * Builds the map of one campaign world: a row of level nodes on fuse segments inside a container
 * that moves sideways, with menu, quest and arrow buttons on the fixed layer around it. The
 * constructor first settles world and current level, then builds the nodes, which also yield the
 * scroll limits, and places hero and camera from both. The hand-over statics decide which world is
 * shown and whether the hero walks or a reward appears. Node indexes and level numbers differ:
 * index 0 is the entry door, the last index the exit door, and the levels lie between.
 */
#include "campaignscreens/WorldScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VersionCheck.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"

using engine::Size;
using engine::Vec2;

// --- the parallax container ---------------------------------------------------------------------

void WorldMapParallax::addChild(engine::Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child) return;
    engine::Node::addChild(child, z);
    // The ratio and offset are kept because the child's position has to be worked out anew
    // whenever the container moves.
    mItems.push_back({child, ratio, offset});
    const Vec2 p = getPosition();
    // Inside the moved container this puts the child at offset + p * ratio as seen from the
    // parent. With p.x -200, ratio 0.5 and offset 100 the local x is 200, which appears at 0: the
    // child moved half as far as the map. The formula is the one in setPosition, so a child added
    // after a move is placed right at once.
    child->setPosition(Vec2(offset.x - p.x + p.x * ratio.x, offset.y - p.y + p.y * ratio.y));
}

// Moves the container and then corrects each child for it. At ratio 1 the two p terms cancel and
// the child stays at its offset, moving fully with the map; smaller ratios lag behind. A child
// that now has another parent is left alone.
void WorldMapParallax::setPosition(const Vec2& p) {
    engine::Node::setPosition(p);
    for (const Item& item : mItems)
        if (item.node->getParent() == this)
            item.node->setPosition(
                Vec2(item.offset.x - p.x + p.x * item.ratio.x, item.offset.y - p.y + p.y * item.ratio.y));
}

Vec2 WorldMapParallax::getRatioOf(const engine::Node* child) const {
    for (const Item& item : mItems)
        if (item.node == child) return item.ratio;
    // A node that was not added with a ratio counts as moving fully with the map.
    return Vec2(1.f, 1.f);
}

// --- statics and tables -------------------------------------------------------------------------

int WorldScreen::sLastButtonId = 0;
int WorldScreen::sPreviousButtonId = 0;
int WorldScreen::sToggleCounter = -1;

namespace {

// Indexed by world - 1. The numbers add up to 300, so 301 as the current level means that all are
// completed.
constexpr int LEVELS_PER_WORLD[6] = {30, 30, 50, 50, 60, 80};

// Where a node sits on its fuse segment, as a fraction of the segment's height from the bottom.
// There are 82 entries because the largest world has 80 levels and two doors.
constexpr float NODE_HEIGHTS[82] = {
    0.65f, 1, 0, 1, 0.5f, 1, 0.5f, 0, 1, 0, 0.5f, 1, 0.5f, 0, 0.5f, 0, 0.5f, 1, 0, 0.5f, 0, 0.5f, 1, 0, 1, 0.5f, 1,
    0.5f, 0, 1, 0.5f, 1.05f, 0.5f, 0, 1, 0.5f, 1, 0.5f, 0, 1, 0, 0.5f, 1, 0.5f, 0, 0.5f, 0, 0.5f, 1, 0, 0.5f, 1, 0,
    1, 0.5f, 1, 0.5f, 0, 1, 0, 0.5f, 1, 0, 1, 0.5f, 1, 0.5f, 0, 1, 0, 0.5f, 1, 0.5f, 0, 0.5f, 0, 0.5f, 1, 0.5f, 0,
    0.5f, 1.05f};

// The number in the fuse picture's file name, read with the same index as NODE_HEIGHTS. The two
// tables belong together: pictures 1 and 3 go with a height of about 1, 2 and 6 with 0, 4 and 5
// with about a half. Changing one entry alone would take the node off its fuse.
constexpr int FUSE_PICTURES[82] = {4, 1, 2, 3, 4, 3, 5, 2, 1, 6, 4, 3, 5, 6, 5, 6, 4, 1, 6, 5, 6, 4, 1, 2, 3, 4, 3,
                                   5, 2, 3, 4, 3, 5, 2, 3, 4, 3, 5, 2, 1, 6, 4, 3, 5, 6, 5, 6, 4, 1, 6, 4, 1, 2, 3,
                                   4, 3, 5, 2, 1, 6, 4, 1, 2, 3, 4, 3, 5, 2, 1, 6, 4, 3, 5, 6, 5, 6, 4, 3, 5, 6, 4, 1};

const char* const WORLD_FOLDERS[6] = {"worlds/grassland/", "worlds/arizona/",    "worlds/castle/",
                                      "worlds/ice/",       "worlds/underwater/", "worlds/robotworld/"};

Size winSize() { return engine::Director::getInstance()->getWinSize(); }

}  // namespace

void WorldScreen::resetStaticsForTests() {
    WorldMapHandOver::resetForTests();
    sLastButtonId = sPreviousButtonId = 0;
    sToggleCounter = -1;
}

// A world outside 1 to 6 gets the count of world 1.
int WorldScreen::getLevelsInWorld(int world) {
    return world >= 1 && world <= 6 ? LEVELS_PER_WORLD[world - 1] : LEVELS_PER_WORLD[0];
}

float WorldScreen::getNodeHeight(int index) { return index >= 0 && index < 82 ? NODE_HEIGHTS[index] : 0.5f; }

int WorldScreen::getFusePicture(int index) { return index >= 0 && index < 82 ? FUSE_PICTURES[index] : 1; }

std::string WorldScreen::getWorldFolder(int world) {
    // Where the assertion does not stop the program, the pictures of world 1 are used.
    if (world < 1 || world > 6) {
        ENGINE_ASSERT(false, "INVALID ACTIVE WORLD.");
        return WORLD_FOLDERS[0];
    }
    return WORLD_FOLDERS[world - 1];
}

// Few moves may cover more distance, many moves only little. In a window 1000 wide, up to 3 moves
// count as a tap below 50 pixels and up to 9 moves below 20.
bool WorldScreen::isTap(int moves, float distance, float winWidth) {
    return (moves <= 3 && distance < 0.05f * winWidth) || (distance < 0.02f * winWidth && moves <= 9);
}

// Turns the average move of a swipe into a glide. A slow swipe is raised to a least speed but
// keeps its direction, while exactly 0 stays 0. In a window 1000 wide an average of 3 becomes 8,
// which gives 160 pixels in 0.48 s; an average of -20 gives -400 pixels, with the time cut from
// 1.2 s to 1 s.
WorldScreen::Fling WorldScreen::flingFor(float average, float winWidth) {
    const float slowest = 0.008f * winWidth;
    if (std::fabs(average) < slowest && average != 0.f) average = average < 0.f ? -slowest : slowest;
    Fling fling;
    fling.duration = std::clamp(0.06f * std::floor(std::fabs(average)), 0.2f, 1.0f);
    fling.distance = 20.f * average;
    return fling;
}

// --- construction -------------------------------------------------------------------------------

WorldScreen::WorldScreen() {
    Audio::playMusicIfSameMusicNotAlreadyPlaying("music/SapperpalsTheme2.ogg");

    SinglePlayerData* store = SinglePlayerData::getInstance();
    // The first level not yet completed, which is where the hero stands by default.
    int current = store->getAmountOfLevelsCompleted() + 1;
    // -1 means that no world was chosen, so the one holding the current level is taken.
    if (sActiveWorld == -1) sActiveWorld = SinglePlayerData::getWorldNo(current);
    // A clear that opened a new world shows the new world.
    if (sShowWalkToNextLevelAnimationNextTime && current <= 299 &&
        SinglePlayerData::getWorldNo(current) > sActiveWorld)
        sActiveWorld = SinglePlayerData::getWorldNo(current);
    // The tables and folders know worlds 1 to 6 only, so the value is brought into that range
    // before anything is looked up with it.
    if (sActiveWorld > 6) {
        engine::log("INVALID LEVEL IN WORLDSCREEN A");
        sActiveWorld = 6;
    }
    if (sActiveWorld < 1) {
        engine::log("INVALID LEVEL IN WORLDSCREEN B");
        sActiveWorld = 1;
    }
    if (current < 0) {
        engine::log("INVALID LEVEL IN WORLDSCREEN C");
        current = 1;
    }
    if (current > 301) {
        engine::log("INVALID LEVEL IN WORLDSCREEN D");
        current = 301;
    }
    // From here on the map works with its own copies; the statics may be reset while it is still
    // open, as keyBackClicked_OverrideThis does.
    mWorld = sActiveWorld;
    mCurrent = current;
    mLevels = getLevelsInWorld(mWorld);

    const Size win = winSize();
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    mFolder = getWorldFolder(mWorld);

    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    // This setting stays in force for later addTextButton calls and gives the level buttons their
    // bomb. It has to be set before buildNodes and is replaced again before the menu buttons are
    // made.
    VUU::setDefaultButtonTexture("worlds/bomb.png");

    initFarBackground();

    mMap = new WorldMapParallax();
    mMap->autorelease();
    mMap->setAnchorPoint(Vec2(0.f, 0.f));
    mMap->setContentSize(win);
    mContentLayer->addChild(mMap, 10);
    mMaxX = win.width * 0.5f;
    // Equal limits leave no room to scroll; buildNodes lowers mMinX once it knows where the nodes
    // lie.
    mMinX = mMaxX;

    mNodeContainer = engine::Node::create();
    mNodeContainer->setAnchorPoint(Vec2(0.f, 0.f));
    // Ratio 1 keeps the hero's container in step with the nodes, so positions taken from fuses can
    // be given to him unchanged. Its z order puts it above fuses, nodes and the prop.
    mMap->addChild(mNodeContainer, 1001, Vec2(1.f, 1.f), Vec2(0.f, 0.f));

    buildNodes();
    initLandscapeLayers();
    if (!mFuses.empty() && mFuses[0])
        mNodeContainer->setContentSize(Size(mLevels * mFuses[0]->getContentSize().width, win.height));

    VUU::setDefaultButtonTexture("ui/blank_button2.png");
    if (sDebugButtonsEnabled) addDebugButtons();
    addMenuButtons();
    addQuestButtons();

    // The hero has to exist before placeHero, which would otherwise move the camera only. Both
    // come after buildNodes, since his position is worked out from the fuses.
    initPlayerCostume();
    placeHero();

    initCloudsForMap(mMap);
    if (mWorld == 1) initCritterNode(mMap);
    if (mWorld == 3) initFogForMap(mMap);

    if (sShouldShowRewardDialog) {
        // Cleared before the dialog is shown, so the next map does not show it again. The delay of
        // 1.5 s equals the length of the hero's walk.
        sShouldShowRewardDialog = false;
        runAction(engine::Sequence::create(engine::DelayTime::create(1.5f),
                                           engine::CallFunc::create([this] { showRewardDialogCallback(); })));
    }
    addArrows();
    checkForUpdateAvailable();
    engine::log("WorldScreen: %d levels completed", store->getAmountOfLevelsCompleted());
    OmbraJniCall::GetInstance()->LUPOVideoready();
}

WorldScreen::~WorldScreen() = default;

void WorldScreen::buildNodes() {
    const Size win = winSize();
    const int nodes = mLevels + 2;
    const int start = SinglePlayerData::getStartingLevelNoForWorld(mWorld);
    // All four lists are indexed by node. An entry stays null where the node has no such part, as
    // with the castles of ordinary levels.
    mFuses.assign(nodes, nullptr);
    mNodeSprites.assign(nodes, nullptr);
    mNodeButtons.assign(nodes, nullptr);
    mCastles.assign(nodes, nullptr);
    const std::string fuseFolder = mWorld == 5 ? "worlds/underwater/" : "worlds/";
    for (int i = 0; i < nodes; ++i) {
        // In a world of 30 levels starting at 31, index 0 stands for 30 (entry door), 1 for 31, 30
        // for 60 and index 31 for 61 (exit door).
        const int level = start - 1 + i;
        const float height = getNodeHeight(i);

        // The fuse segment of the node.
        engine::Sprite* fuse =
            engine::Sprite::create(fuseFolder + "sytytyslanka" + std::to_string(getFusePicture(i)) + ".png");
        // Each segment is a quarter of the window high. The lower bound of 1 prevents a division
        // by zero for a picture without height.
        fuse->setScale(win.height * 0.25f / std::max(1.f, fuse->getContentSize().height));
        const float segW = fuse->getContentSize().width * fuse->getScaleX();
        const float segH = fuse->getContentSize().height * fuse->getScaleY();
        mMap->addChild(fuse, 11, Vec2(1.f, 1.f), Vec2((i - 1.5f) * segW, 0.25f * win.height));
        // No fuse leads on from the exit door. The segment is still made, because the door's place
        // and getPosForIndex are measured from it.
        if (i == nodes - 1) fuse->setOpacity(0);
        mFuses[i] = fuse;

        // The current level itself is open. The exit door carries the number of the next world's
        // first level, so it opens when the last level of this world is completed.
        const bool locked = level > mCurrent && !HACK_OPEN_ALL_LEVELS;
        std::string picture = "worlds/bomb.png";
        int id = BUTTON_LEVEL + level;
        if (i == 0) {
            // No world comes before the first, so its entry door is shown closed and is disabled
            // further down.
            picture = mWorld == 1 ? "tiles/sp/adoorclosed.png" : "tiles/sp/adooropen.png";
            id = BUTTON_ENTRY_DOOR;
        } else if (i == nodes - 1) {
            picture = locked ? "tiles/sp/adoorclosed.png" : "tiles/sp/adooropen.png";
            id = BUTTON_EXIT_DOOR;
        }
        engine::Sprite* node = engine::Sprite::create(picture);
        // Lower nodes are drawn larger: a node at height 1 is 10% of the window high, at 0.5 about
        // 11.7% and at 0 about 13.3%.
        const float nodeScale =
            (1.f + (1.f - height) / 3.f) * 0.1f * win.height / std::max(1.f, node->getContentSize().height);
        node->setScale(nodeScale);
        const Vec2 fuseAt = fuse->getPosition();
        // The node goes half a segment to the left of its fuse's position. In a window 800 high a
        // segment is 200 high around y 200, so heights 0, 0.5 and 1 give y 100, 200 and 300.
        mMap->addChild(node, 12, Vec2(1.f, 1.f),
                       Vec2(fuseAt.x - segW * 0.5f, fuseAt.y - segH * 0.5f + height * segH));
        mNodeSprites[i] = node;

        VortButton* button = nullptr;
        if (i == 0 || i == nodes - 1) {
            // Doors are 1.35 times as large as a level node at the same height.
            node->setScale(nodeScale * 1.35f);
            button = VUU::addVortButton(node, picture.c_str(), nullptr, this, id, Vec2(0.5f, 0.5f), LAYOUT_CENTER,
                                        Size(1.f, 1.f), 10000 + 2 * i);
            VUU::addSprite(node, "misc/shadow.png", Vec2(0.5f, 0.f), Vec2(0.5f, 0.3f), Size(1.12f, 1.12f), -1);
            // World 1 has two chests, number 0 at level 10 and number 1 at the exit door; the
            // other worlds have only number 0, at the exit. showRewardDialogCallback picks its
            // chest by the same rule.
            if (i == nodes - 1) addChest(node, i, mWorld == 1 ? 1 : 0);
        } else {
            button = VUU::addTextButton(node, std::to_string(level), Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(1.f, 1.f),
                                        10000 + 2 * i, this, id);
            if (engine::Label* label = button ? button->getLabelFromBGnode() : nullptr)
                label->setScale(label->getScale() * 0.8f);
            if (mWorld == 1 && i == 10) addChest(node, i, 0);
        }
        mNodeButtons[i] = button;
        if (button) {
            button->setInsideSlider(true);
            if (locked) {
                button->setEnabled(false);
                // A locked exit door gets no lock picture, as its closed door already shows it.
                if (i != nodes - 1)
                    VUU::addSprite(button, "ui/lock.png", Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(1.f, 1.f), 1000);
            }
            if (mWorld == 1 && i == 0) button->setEnabled(false);
        }

        // A castle on a boss level, or else the bonus map's sign.
        if (i > 0 && i < nodes - 1 && SinglePlayerData::isCastleLevel(level, 0)) {
            // This id carries the node index, while the id of a level button carries the level
            // number.
            VortButton* castle = VUU::addVortButton(node, "worlds/linna_256.png", nullptr, this, BUTTON_CASTLE + i,
                                                    Vec2(0.5f, 1.1f), Vec2(0.5f, 0.f), Size(1.5f, 2.f), 1);
            if (castle) {
                castle->setInsideSlider(true);
                removeButtonFromMoga(castle);
                mCastles[i] = castle;
                mExtraTouchables.push_back(castle);
            }
        } else if (level == 20 || level == 50 || level == 80) {
            // By LEVELS_PER_WORLD these three levels lie in worlds 1, 2 and 3, so a map has one
            // bonus sign at most and single members are enough. In each case the node index is 20,
            // which setPlayerAndCameraToLevel relies on.
            const std::string upFuse = mWorld == 5 ? "worlds/underwater/sytytyslanka_up.png" : "worlds/sytytyslanka_up.png";
            engine::Sprite* up = engine::Sprite::create(upFuse);
            up->setScale(node->getScale());
            up->setAnchorPoint(Vec2(0.5f, 0.f));
            const Vec2 at = node->getPosition();
            mMap->addChild(up, 11, Vec2(1.f, 1.f), at);
            engine::Sprite* sign = engine::Sprite::create("worlds/bonusmap.png");
            sign->setScale((1.f + (1.f - height) / 3.f) * 0.11f * win.height /
                           std::max(1.f, sign->getContentSize().height));
            mMap->addChild(sign, 12, Vec2(1.f, 1.f),
                           Vec2(at.x, at.y + up->getContentSize().height * up->getScaleY()));
            // The sign sprite is only a place holder: it gives the button its size and place, and
            // the hero is later positioned beside it. What is seen is the button on top of it.
            sign->setOpacity(0);
            mBonusPlaceholder = sign;
            int world = mWorld;
            if (world < 1 || world > 6) {
                ENGINE_ASSERT(false, "TODO specialmap ID!");
                world = 1;
            }
            // Swapped for this one button and put back right after it; otherwise the level nodes
            // that follow would be drawn as bonus signs.
            VUU::setDefaultButtonTexture("worlds/bonusmap.png");
            mBonusButton = VUU::addTextButton(sign, "B", Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(1.f, 1.f),
                                              10001 + 2 * i, this, BUTTON_BONUS + world);
            VUU::setDefaultButtonTexture("worlds/bomb.png");
            if (mBonusButton) {
                if (engine::Label* label = mBonusButton->getLabelFromBGnode()) label->setScale(label->getScale() * 0.9f);
                mBonusButton->setInsideSlider(true);
                // Stricter than for a level node: the bonus map opens only when its level is
                // completed, not when it is merely reached.
                if (!(level < mCurrent || HACK_OPEN_ALL_LEVELS)) {
                    mBonusButton->setEnabled(false);
                    VUU::addSprite(mBonusButton, "ui/lock.png", Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(1.f, 1.f), 1000);
                }
            }
        }

        // The world's prop at node 29.
        if (i == 29) {
            const std::string prop = mFolder + "cowboy_prop.png";
            mCowboyProp = VortButton::create(prop.c_str(), nullptr, 0.f, 0.f, this, BUTTON_PROP);
            if (mCowboyProp) {
                const float propH = (mWorld == 1 ? 0.3f : 0.35f) * win.height;
                const Size cs = mCowboyProp->getContentSize();
                mCowboyProp->setScale(propH / std::max(1.f, cs.height));
                // The anchor is on the prop's right edge, so it ends a little to the left of the
                // node whatever the picture's width.
                mCowboyProp->setAnchorPoint(Vec2(1.f, 0.2f));
                const Vec2 at = node->getPosition();
                mMap->addChild(mCowboyProp, 100, Vec2(1.f, 1.f),
                               Vec2(at.x - node->getContentSize().width * node->getScaleX() * 0.6f, at.y));
                mCowboyProp->setInsideSlider(true);
                mExtraTouchables.push_back(mCowboyProp);
            }
        }

        // The map scrolls until the last level but one is centred.
        if (i == mLevels - 1) mMinX = win.width * 0.5f - node->getPosition().x;

        addNodeDecorations(i, node);
    }
    // With a short row the lower limit could end up above the upper one; the map then simply does
    // not scroll.
    if (mMinX > mMaxX) mMinX = mMaxX;
}

// Hangs a wobbling chest below the node and files it under its chest number, which is not the node
// index.
void WorldScreen::addChest(engine::Sprite* node, int index, int chest) {
    VortButton* button = VUU::addVortButton(node, "ui/merchantchest_metal_256.png", nullptr, this,
                                            BUTTON_CHEST + chest, Vec2(0.5f, -1.1f), LAYOUT_CENTER,
                                            Size(1.2f, 1.2f), 10000 + 2 * index);
    if (!button) return;
    VU::jiggleAnim(button, 10.f, 0.f, 1.f);
    VUU::addSprite(button, "misc/shadow.png", Vec2(0.5f, 0.f), Vec2(0.5f, 0.3f), Size(1.32f, 1.32f), -1);
    button->setInsideSlider(true);
    // Numbers without a chest are filled with null, which getChestButton passes on.
    if (static_cast<int>(mChests.size()) <= chest) mChests.resize(chest + 1, nullptr);
    mChests[chest] = button;
}

void WorldScreen::addDebugButtons() {
#if ARENA_CAMPAIGN_DEBUG_BUTTONS
    const std::pair<const char*, int> right[] = {
        {"tmp open all", 8}, {"clear data", 7}, {"enable ads", 20}, {"get gems&g%c", 21}, {"Debug Speeches", 23}};
    float y = 0.8f;
    for (const auto& [text, id] : right) {
        VUU::addTextButton(mContentLayer, text, Vec2(0.99f, y), Vec2(1.f, 0.5f), Size(0.14f, 0.08f), 200, this, id);
        y -= 0.1f;
    }
    // The ids run from 11 to 16: 10 plus the world.
    for (int world = 1; world <= 6; ++world)
        VUU::addTextButton(mContentLayer, "W" + std::to_string(world), Vec2(0.4f + 0.07f * world, 0.97f),
                           Vec2(0.5f, 1.f), Size(0.06f, 0.08f), 200, this, 10 + world);
#endif
}

void WorldScreen::addMenuButtons() {
    // Despite its name this is added to x: on that device the left-hand buttons move 90 pixels to
    // the right.
    const float lift = VU::isIphoneX() ? 90.f : 0.f;
    engine::Node* layer = mContentLayer;
    mMenuButton = VUU::addVortButton(layer, "ui/pause_MenuButton.png", nullptr, this, BUTTON_MENU, Vec2(0.02f, 0.97f),
                                     Vec2(0.f, 1.f), Size(0.1f, 1.f), 100);
    // Taken from the real width of the menu button plus a tenth as the gap. If it is 100 wide,
    // slots 1 to 4 start 110, 220, 330 and 440 pixels to its right.
    const float step = mMenuButton ? VUU::getWTotal(mMenuButton) * 1.1f : winSize().width * 0.11f;
    auto beside = [&](const char* picture, int id, int slot) {
        VortButton* b = VUU::addVortButton(layer, picture, nullptr, this, id, Vec2(0.02f, 0.97f), Vec2(0.f, 1.f),
                                           Size(0.1f, 1.f), 100);
        // Every button is first laid out in the menu button's corner and then shifted to its slot.
        if (b) b->setPosition(b->getPosition() + Vec2(step * slot + lift, 0.f));
        return b;
    };
    if (mMenuButton) mMenuButton->setPosition(mMenuButton->getPosition() + Vec2(lift, 0.f));
    mInventoryButton = beside("ui/button_inventory.png", BUTTON_INVENTORY, 1);
    mCostumeButton = beside("ui/button_customize.png", BUTTON_COSTUME, 2);
    mNecessaryButton = beside("ui/btn_necessary.png", BUTTON_NECESSARY, 3);
    mTodayRewardButton = beside("ui/btn_todayreward.png", BUTTON_TODAY_REWARD, 4);
    mHelpButton = VUU::addVortButton(layer, "ui/button_training.png", nullptr, this, BUTTON_HELP, Vec2(0.98f, 0.97f),
                                     Vec2(1.f, 1.f), Size(0.1f, 1.f), 100);
    // These three are built but neither visible nor usable. Their pointers stay valid, so other
    // methods can still work with them after a null check.
    for (VortButton* hidden : {mHelpButton, mNecessaryButton, mTodayRewardButton})
        if (hidden) {
            hidden->setVisible(false);
            hidden->setEnabled(false);
            removeButtonFromMoga(hidden);
        }
}

void WorldScreen::addQuestButtons() {
    const Size win = winSize();
    const float lift = VU::isIphoneX() ? 90.f : 0.f;
    // The menu button's position is its top edge, so its lower edge is found by taking off the
    // height.
    const float menuBottom = mMenuButton ? mMenuButton->getPosition().y - VUU::getHTotal(mMenuButton) : win.height * 0.8f;
    // The quest buttons start 2% of the window below the menu button. In a window 800 high with
    // the menu button's lower edge at 696 the result is 0.85.
    const float top = (menuBottom - win.height * 0.02f) / win.height;
    mRobotQuestButton = VUU::addVortButton(mContentLayer, "ui/button_EmptyShop_bigger_quest.png", nullptr, this,
                                           BUTTON_ROBOT_QUEST, Vec2(0.02f, top), Vec2(0.f, 1.f), Size(0.15f, 0.3f), 100);
    // Gives a quest button its caption and wobbling picture and moves it clear of the edge where
    // needed.
    auto dress = [&](VortButton* button, const std::string& key, const char* picture, Vec2 at, Size box) {
        if (!button) return;
        std::string text = Localization::getStr(key);
        // Only the first blank and the first dash become line breaks, so these replacements split
        // the caption into three lines at most.
        if (size_t blank = text.find(' '); blank != std::string::npos) text.replace(blank, 1, "\n");
        if (size_t dash = text.find('-'); dash != std::string::npos) text.replace(dash, 1, "\n");
        const float fit = Localization::getLanguage() == 0 ? 0.9f : 0.95f;
        VUU::addLabel(button->getBgNode(), text, Vec2(0.5f, 0.2f), LAYOUT_CENTER, Size(fit, 0.35f), 10);
        engine::Sprite* icon = VUU::addSprite(button->getBgNode(), picture, at, LAYOUT_CENTER, box, 10);
        VU::jiggleAnim(icon, 10.f, 0.f, 1.f);
        button->setPosition(button->getPosition() + Vec2(lift, 0.f));
    };
    // A head picture is 431 high with the face on its lower middle: its box
    // is that much taller and a little higher, so the face fills the upper
    // part of the button.
    dress(mRobotQuestButton, "themerobotquest", "characters/heads/robot_little_mech3_etu_256.png", Vec2(0.5f, 0.66f),
          Size(0.6f, 0.76f));
    // The second quest button is placed from the first one's position and width.
    if (!mRobotQuestButton) return;
    const float right = (mRobotQuestButton->getPosition().x + VUU::getWTotal(mRobotQuestButton) * 0.55f) / win.width;
    mMedievalQuestButton = VUU::addVortButton(mContentLayer, "ui/button_EmptyShop_bigger_quest_medieval.png", nullptr,
                                              this, BUTTON_MEDIEVAL_QUEST, Vec2(right, top), Vec2(0.f, 1.f),
                                              Size(0.15f, 0.3f), 100);
    dress(mMedievalQuestButton, "thememedievalquest", "worlds/medievalquest/level_select_circle.png",
          Vec2(0.5f, 0.62f), Size(0.6f, 0.45f));
    if (mMedievalQuestButton) {
        // The button is hidden but still needed: the glow takes its place and size from it.
        mMedievalQuestButton->setVisible(false);
        mMedievalQuestButton->setEnabled(false);
        removeButtonFromMoga(mMedievalQuestButton);
        // The glow stands where the medieval quest's button would be.
        engine::Sprite* glow = VUU::addSprite(mContentLayer, "misc/bgshine.png", Vec2(0.5f, 0.5f), LAYOUT_CENTER,
                                              Size(0.3f, 0.5f), 101);
        const Vec2 corner = mMedievalQuestButton->getPosition();
        // The button's position is its top left corner, so half the width is added and half the
        // height taken off to reach its middle.
        glow->setPosition(Vec2(corner.x + VUU::getWTotal(mMedievalQuestButton) * 0.5f,
                               corner.y - VUU::getHTotal(mMedievalQuestButton) * 0.5f));
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 15.f)));
        // The fitted scale is read once and each pulse returns to it, so the glow does not grow
        // from round to round.
        const float s = glow->getScale();
        glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.4f, s * 1.2f), engine::ScaleTo::create(0.4f, s))));
    }
}

void WorldScreen::addArrows() {
    VortButton* left = VUU::addVortButton(mContentLayer, "ui/next_btn.png", nullptr, this, BUTTON_LEFT_ARROW,
                                          Vec2(0.02f, 0.01f), Vec2(0.f, 0.f), Size(1.f, 0.1f), 101, true);
    VortButton* right = VUU::addVortButton(mContentLayer, "ui/next_btn.png", nullptr, this, BUTTON_RIGHT_ARROW,
                                           Vec2(0.98f, 0.01f), Vec2(1.f, 0.f), Size(1.f, 0.1f), 101, true);
    if (left) {
        // Both arrows use the same picture; the left one is turned round.
        left->setRotation(180.f);
        left->setOpacityForSprites(150);
    }
    if (right) right->setOpacityForSprites(150);
}

// --- the hero -------------------------------------------------------------------------------------

void WorldScreen::initPlayerCostume() {
    // Also runs after a change of costume. The caller takes the old skeleton and shadow off the
    // map first and restores the position afterwards.
    mHero = std::make_unique<PlayerCostume>();
    engine::SkeletonNode* skeleton =
        mHero->init(mNodeContainer, ITEMS::getActiveCostume(), Vec2(0.f, 0.f), 0.15f * RATEY);
    if (skeleton) {
        skeleton->setAnimation(0, "idlefront", true);
        // Blends between walking and standing for 0.2 s in both directions, so that the start and
        // end of a walk do not jump.
        skeleton->setMix("front", "idlefront", 0.2f);
        skeleton->setMix("idlefront", "front", 0.2f);
    }
    mHeroShadow = engine::Sprite::create("misc/shadow.png");
    const float w = winSize().width;
    mHeroShadow->setScale(0.1f * w / std::max(1.f, mHeroShadow->getContentSize().width));
    // Shares the hero's container, so both take the same coordinates, and lies behind him.
    mNodeContainer->addChild(mHeroShadow, -1);
    VU::throbbingAnim(mHeroShadow, 0.98f, 1.02f, 0.34f);
}

void WorldScreen::placeHero() {
    // Without a previous level the hero stands at the current one. If he has just cleared level 12
    // and 13 is current, he is put at 12 and walks to 13. In all other cases he goes back to the
    // level he came from.
    if (sPreviousLevel < 1) {
        setPlayerAndCameraToLevel(mCurrent);
    } else if (sPreviousLevel == mCurrent - 1 && sShowWalkToNextLevelAnimationNextTime) {
        // Cleared here so that the walk is shown once only.
        sShowWalkToNextLevelAnimationNextTime = false;
        setPlayerAndCameraToLevel(sPreviousLevel);
        movePlayerToNextLevel();
    } else {
        setPlayerAndCameraToLevel(sPreviousLevel);
    }
    // movePlayerToNextLevel advances mCurrentIndex at once, so after a walk the selected button is
    // already that of the target level.
    VortButton* selected = SinglePlayerData::isBonusLevel(sPreviousLevel) && mBonusButton
                               ? mBonusButton
                               : getNodeButton(mCurrentIndex);
    if (selected) setActiveMogaButton(selected, false);
}

// In a world of 30 levels starting at 31, level 35 has index 5. A level outside the world ends at
// one of the doors: level 70 gives 40 and is cut to 31.
int WorldScreen::getIndexForLevel(int world, int level) const {
    const int index = level - SinglePlayerData::getStartingLevelNoForWorld(world) + 1;
    return std::clamp(index, 0, mLevels + 1);
}

Vec2 WorldScreen::getPosForIndex(int index) const {
    if (mFuses.empty()) return Vec2();
    index = std::clamp(index, 0, static_cast<int>(mFuses.size()) - 1);
    const engine::Sprite* fuse = mFuses[index];
    const float w = fuse->getContentSize().width * fuse->getScaleX();
    const float h = fuse->getContentSize().height * fuse->getScaleY();
    const Vec2 p = fuse->getPosition();
    // The hero stands 0.3 of a segment to the left of the node and 0.15 lower, so that he does not
    // cover it.
    return Vec2(p.x - 0.8f * w, p.y + (getNodeHeight(index) - 0.65f) * h);
}

void WorldScreen::setPlayerAndCameraToLevel(int level) {
    Vec2 at;
    // Levels above 9999 are bonus levels: the hero stands to the left of the sign, and index 20 is
    // the node the sign rises from. On a map without a sign the number is treated like any other
    // level and ends at the exit door.
    if (level > 9999 && mBonusPlaceholder) {
        mCurrentIndex = 20;
        at = mBonusPlaceholder->getPosition() -
             Vec2(0.8f * mBonusPlaceholder->getContentSize().width * mBonusPlaceholder->getScaleX(), 0.f);
    } else {
        mCurrentIndex = getIndexForLevel(mWorld, level);
        at = getPosForIndex(mCurrentIndex);
    }
    if (mHero) mHero->setPosition(at);
    if (mHeroShadow) mHeroShadow->setPosition(at);
    // Brings the hero to the middle of the window as far as the scroll limits allow; near the ends
    // of the row he stands off centre.
    mMap->setPosition(Vec2(clampX(winSize().width * 0.5f - at.x), 0.f));
}

void WorldScreen::movePlayerToNextLevel() {
    // The exit door is the furthest he can go.
    mCurrentIndex = std::min(mCurrentIndex + 1, static_cast<int>(mNodeButtons.size()) - 1);
    const Vec2 target = getPosForIndex(mCurrentIndex);
    engine::SkeletonNode* skeleton = mHero ? mHero->getSkeleton() : nullptr;
    if (skeleton) {
        // Clears actions still running on the skeleton, so that the new move alone sets its
        // position. Hero, shadow and map then use the same time and easing; if one differed, the
        // shadow or the camera would drift away from him during the walk.
        skeleton->stopAllActions();
        skeleton->setAnimation(0, "front", true);
        skeleton->setTimeScale(1.2f);
        skeleton->runAction(engine::Sequence::create(
            engine::EaseInOut::create(engine::MoveTo::create(1.5f, target), 2.f),
            engine::CallFunc::create([this] { playerMoveFinished(); })));
    }
    if (mHeroShadow) mHeroShadow->runAction(engine::EaseInOut::create(engine::MoveTo::create(1.5f, target), 2.f));
    mMap->stopAllActions();
    mMap->runAction(engine::EaseInOut::create(
        engine::MoveTo::create(1.5f, Vec2(clampX(winSize().width * 0.5f - target.x), 0.f)), 2.f));
}

void WorldScreen::playerMoveFinished() {
    engine::SkeletonNode* skeleton = mHero ? mHero->getSkeleton() : nullptr;
    if (!skeleton) return;
    // Undoes the faster pace of the walk, which would otherwise carry over into the standing
    // animation.
    skeleton->setTimeScale(1.f);
    skeleton->setAnimation(0, "idlefront", true);
}

void WorldScreen::checkForUpdateAvailable() {
    VersionCheck* check = VersionCheck::getInstance();
    // Nothing is shown until the version data is there, so a missing answer does not count as an
    // old version.
    if (!check->versionDataLoaded() || check->versionCurrentlyUpToDate()) return;
    engine::Label* label = VUU::addLabel(mContentLayer, Localization::getStr("invalidversion") + "!",
                                         Vec2(0.5f, 0.01f), Vec2(0.5f, 0.f), FONTSIZE::SIZE_3, 10000);
    VU::throbbingAnim(label, 1.f, 1.05f, 0.3f);
    // An invisible strip across the whole lower edge takes the tap, since the text above it is
    // only a label.
    VortButton* strip = VUU::addVortButton(mContentLayer, "ui/gradient.png", nullptr, this, BUTTON_UPDATE,
                                           Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Size(1.f, 0.07f), 100);
    if (strip) strip->setOpacityForSprites(0);
}

// --- lifecycle ------------------------------------------------------------------------------------

void WorldScreen::init_OverrideThis() {
    // Back from a quest level: its map opens over this one.
    if (sActiveQuest != 0) addChildScreen(Factory::createQuestScreen(sActiveQuest));
}

void WorldScreen::update_OverrideThis(float dt) {
    if (mHero) mHero->update(dt);
}

void WorldScreen::keyBackClicked_OverrideThis() {
    // Leaving for the main menu drops the choice of world, level and quest, so the next map opens
    // at the current level.
    sActiveWorld = -1;
    sPreviousLevel = -1;
    sActiveQuest = 0;
    replaceWith(Factory::createOmbraMainMenu(false));
}

void WorldScreen::childScreenClosed_OverrideThis(VortScreenBase* child) {
    // Other child screens leave the hero as he is; only a closed costume screen leads to a
    // rebuild.
    if (!mCostumeOpen || !mHero) return;
    mCostumeOpen = false;
    // The hero wears the new costume at the same place.
    const Vec2 at = mHero->getSkeleton() ? mHero->getSkeleton()->getPosition() : Vec2();
    if (engine::SkeletonNode* old = mHero->getSkeleton()) old->removeFromParent();
    if (mHeroShadow) mHeroShadow->removeFromParent();
    initPlayerCostume();
    mHero->setPosition(at);
    mHeroShadow->setPosition(at);
}

void WorldScreen::showRewardDialogCallback() {
    // If another screen is already open, the dialog is left out, not put off: the constructor has
    // cleared the flag by now.
    if (getChildScreen()) return;
    // Level 10 of world 1 earns chest 0 and its other reward chest 1; in every other world it is
    // chest 0. The numbers must match those given to addChest.
    int chest = 0;
    if (sLastCompletedWorld == 1 && sLastCompletedLevel != 10) chest = 1;
    addChildScreen(Factory::createClaimQuestPrizeDialog(
        true, sLastCompletedWorld, chest,
        SinglePlayerData::getInstance()->campaignRewardAcquired(sLastCompletedWorld, chest), 0));
}

void WorldScreen::ombraTodayRewardCallBack() {
    if (!mTodayRewardButton) return;
    mTodayRewardButton->setVisible(false);
    mTodayRewardButton->setEnabled(false);
}

void WorldScreen::replaceWith(VortScreenBase* screen) {
    if (screen) VortScene::replaceTopmostVortScreen(screen, true);
}

// --- what the map shows ---------------------------------------------------------------------------

VortButton* WorldScreen::getNodeButton(int index) const {
    // Takes a node index, not a level, so 0 and the last index give the doors. An index outside
    // the row gives null, as in the getters below.
    return index >= 0 && index < static_cast<int>(mNodeButtons.size()) ? mNodeButtons[index] : nullptr;
}

engine::Sprite* WorldScreen::getNodeSprite(int index) const {
    return index >= 0 && index < static_cast<int>(mNodeSprites.size()) ? mNodeSprites[index] : nullptr;
}

engine::Sprite* WorldScreen::getFuseSprite(int index) const {
    return index >= 0 && index < static_cast<int>(mFuses.size()) ? mFuses[index] : nullptr;
}

VortButton* WorldScreen::getCastleButton(int index) const {
    return index >= 0 && index < static_cast<int>(mCastles.size()) ? mCastles[index] : nullptr;
}

VortButton* WorldScreen::getChestButton(int chest) const {
    return chest >= 0 && chest < static_cast<int>(mChests.size()) ? mChests[chest] : nullptr;
}

// Looks for the lock picture among the button's children and not at whether the button is enabled.
// The doors never carry that picture, so they count as not locked here even when they are
// disabled.
bool WorldScreen::isNodeLocked(int index) const {
    VortButton* button = getNodeButton(index);
    if (!button) return false;
    for (engine::Node* child : button->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->getTexture() &&
                                                            s->getTexture()->getPath().find("ui/lock") != std::string::npos)
            return true;
    return false;
}
