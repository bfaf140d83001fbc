// The campaign's map: one of the six worlds as a wide landscape scrolling
// sideways, its levels laid out along a burning fuse with a bomb at every
// level, a door at each end, reward chests, castles on the boss levels and
// a bonus-map sign. The hero stands at the level to play next and walks on
// after a first clear. A tap on an open level starts it, the doors switch
// worlds, the chests open the milestone rewards; the menu row leads to the
// gem inventory, the costume screen, the robot quest and the main menu.
//
// The map keeps no campaign state: progress comes from the campaign store,
// and the statics below carry what one screen hands to the next (which world
// to show, where the hero last stood, whether to walk or offer a reward).
// Every opener builds a new map and makes it the topmost screen.
//
// The map scrolls by dragging anywhere: a short touch is a tap on the node
// under it, anything else a fling that glides on with an elastic ease; the
// layer may be dragged 0.3 of the window past its ends and springs back.
// Up and down on a gamepad toggle between the map's buttons and the menu's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "campaignscreens/WorldMapHandOver.h"
#include "framework/VortScreenBase.h"
#include "framework/VortSliderInterface.h"

class PlayerCostume;
class VortButton;
namespace engine {
class Sprite;
}

// A container whose children move by their own ratio of its movement: a
// child of ratio (rx, ry) and offset o sits at o + (rx x, ry y) on screen
// when the container is at (x, y).
class WorldMapParallax : public engine::Node {
public:
    void addChild(engine::Node* child, int z, const engine::Vec2& ratio, const engine::Vec2& offset);
    using engine::Node::addChild;
    void setPosition(const engine::Vec2& p) override;
    using engine::Node::setPosition;
    // The ratio given to a child (1, 1 for one added without a ratio).
    engine::Vec2 getRatioOf(const engine::Node* child) const;

private:
    struct Item {
        engine::Node* node;  // a child: owned by the tree
        engine::Vec2 ratio;
        engine::Vec2 offset;
    };
    std::vector<Item> mItems;
};

class WorldScreen : public VortScreenBase, public VortSliderInterface {
public:
    enum ButtonId : int {
        BUTTON_MENU = 1,
        BUTTON_PROP = 2,
        BUTTON_INVENTORY = 6,
        BUTTON_COSTUME = 9,
        BUTTON_HELP = 10,
        BUTTON_ROBOT_QUEST = 22,
        BUTTON_MEDIEVAL_QUEST = 25,
        BUTTON_NECESSARY = 26,
        BUTTON_TODAY_REWARD = 27,
        BUTTON_CASTLE = 5000,  // + node index
        BUTTON_UPDATE = 99993,
        BUTTON_RIGHT_ARROW = 99994,
        BUTTON_LEFT_ARROW = 99995,
        BUTTON_ENTRY_DOOR = 99998,
        BUTTON_EXIT_DOOR = 99999,
        BUTTON_LEVEL = 100000,   // + level
        BUTTON_BONUS = 110000,   // + world
        BUTTON_CHEST = 999990,   // + chest number
    };

    // --- the hand-over between screens -------------------------------------
    // They are the level screens' hand-over variables under the map's names.
    static inline int& sActiveWorld = WorldMapHandOver::sActiveWorld;      // 1..6; -1: the world of the next level
    static inline int& sPreviousLevel = WorldMapHandOver::sPreviousLevel;  // where the hero stands; -1 or 0: the next level
    static inline int& sActiveQuest = WorldMapHandOver::sActiveQuest;      // a quest map to reopen over the map (0 none)
    static inline bool& sShowWalkToNextLevelAnimationNextTime = WorldMapHandOver::sShowWalkToNextLevelAnimationNextTime;
    static inline bool& sShouldShowRewardDialog = WorldMapHandOver::sShouldShowRewardDialog;
    static inline int& sLastCompletedWorld = WorldMapHandOver::sLastCompletedWorld;
    static inline int& sLastCompletedLevel = WorldMapHandOver::sLastCompletedLevel;
    static inline bool& sDebugButtonsEnabled = WorldMapHandOver::sIsDebugButtonsEnabled;
    static inline bool& HACK_OPEN_ALL_LEVELS = WorldMapHandOver::sOpenAllLevels;
    static bool sIsDebugButtonsEnabled() { return sDebugButtonsEnabled; }
    static bool sIsDebugOPEN_ALL_LEVELS() { return HACK_OPEN_ALL_LEVELS; }
    // Test support: every static as at start.
    static void resetStaticsForTests();

    // --- the world tables --------------------------------------------------
    static int getLevelsInWorld(int world);  // 30, 30, 50, 50, 60, 80
    // The fraction of its fuse segment's height at which node i sits, and
    // the number of its fuse picture (node indexes 0..81).
    static float getNodeHeight(int index);
    static int getFusePicture(int index);
    // "worlds/grassland/" ... "worlds/robotworld/"; grassland for any other.
    static std::string getWorldFolder(int world);

    // --- how a touch on the map counts ---------------------------------------
    static bool isTap(int moves, float distanceFromStart, float winWidth);
    struct Fling {
        float distance = 0.f;  // how far the layer glides (before the clamp)
        float duration = 0.f;
    };
    // From the average of the last three horizontal deltas.
    static Fling flingFor(float averageDelta, float winWidth);

    WorldScreen();
    ~WorldScreen() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;
    bool handleMogaMovementManuallyIfNeeded(UIDirection direction, UIDirectionType type) override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void vortButtonPressed(int id) override;
    void makeSureSliderItemIsVisible(engine::Node* node) override;

    void showRewardDialogCallback();
    void ombraTodayRewardCallBack();
    void playerMoveFinished();
    // The node of a level in `world`, clamped to the nodes of the shown world.
    int getIndexForLevel(int world, int level) const;
    // Where the hero stands at node i, in map-layer coordinates.
    engine::Vec2 getPosForIndex(int index) const;
    void setPlayerAndCameraToLevel(int level);
    void movePlayerToNextLevel();
    void initPlayerCostume();
    void checkForUpdateAvailable();

    // The scenery (WorldScreenScenery.cpp).
    void initCloudsForMap(engine::Node* parallax);
    void initCloudWithSpeed(engine::Sprite* cloud);
    void initFogForMap(engine::Node* parallax);
    void initCritterNode(engine::Node* parallax);

    // --- what the map shows ------------------------------------------------
    int getActiveWorld() const { return mWorld; }
    int getCurrentLevel() const { return mCurrent; }  // the next level to play
    int getNodeCount() const { return static_cast<int>(mNodeButtons.size()); }
    VortButton* getNodeButton(int index) const;
    engine::Sprite* getNodeSprite(int index) const;
    engine::Sprite* getFuseSprite(int index) const;
    VortButton* getCastleButton(int index) const;
    VortButton* getBonusButton() const { return mBonusButton; }
    VortButton* getChestButton(int chest) const;
    VortButton* getMenuButton() const { return mMenuButton; }
    VortButton* getInventoryButton() const { return mInventoryButton; }
    VortButton* getCostumeButton() const { return mCostumeButton; }
    VortButton* getRobotQuestButton() const { return mRobotQuestButton; }
    VortButton* getMedievalQuestButton() const { return mMedievalQuestButton; }
    VortButton* getHelpButton() const { return mHelpButton; }
    VortButton* getNecessaryButton() const { return mNecessaryButton; }
    VortButton* getTodayRewardButton() const { return mTodayRewardButton; }
    VortButton* getPropButton() const { return mCowboyProp; }
    // Whether a node shows the padlock.
    bool isNodeLocked(int index) const;
    int getHeroNodeIndex() const { return mCurrentIndex; }
    PlayerCostume* getHero() const { return mHero.get(); }
    PlayerCostume* getCritter() const { return mCritter.get(); }
    WorldMapParallax* getMapLayer() const { return mMap; }
    float getMinX() const { return mMinX; }
    float getMaxX() const { return mMaxX; }
    engine::Sprite* getFarBackground() const { return mFarBackground; }
    float getFarBackgroundWidth() const { return mFarWidth; }
    const std::vector<engine::Sprite*>& getClouds() const { return mClouds; }
    engine::Node* getCloudsNode() const { return mCloudsNode; }
    engine::Node* getFogNode() const { return mFogNode; }
    int getNearGroundTiles() const { return mNearTiles; }
    int getHillTiles() const { return mHillTiles; }
    int getFireEffects() const { return mFireEffects; }
    int getBubbles() const { return mBubbles; }
    int getCowskulls() const { return mCowskulls; }

private:
    void buildNodes();
    void addChest(engine::Sprite* node, int index, int chest);
    void addMenuButtons();
    // The debug buttons (builds with assertions only, when switched on).
    void addDebugButtons();
    bool pressDebugButton(int id);
    void addQuestButtons();
    void addArrows();
    void placeHero();
    void moveLayerTo(float x, float seconds);
    float clampX(float x) const { return x < mMinX ? mMinX : (x > mMaxX ? mMaxX : x); }
    bool isMapButton(const VortButton* button) const;
    void pressChest(int chest);
    void pressExitDoor();
    void replaceWith(VortScreenBase* screen);

    // The scenery's parts, built by the constructor (WorldScreenScenery.cpp).
    void initFarBackground();
    void addNodeDecorations(int index, engine::Sprite* node);
    void initLandscapeLayers();

    // The ids of the last button pressed and of the one before it, and the
    // gamepad toggle's hold counter (-1 idle, 1..29 while a vertical move
    // is held).
    static int sLastButtonId;
    static int sPreviousButtonId;
    static int sToggleCounter;

    int mWorld = 1;
    int mCurrent = 1;
    int mLevels = 30;
    std::string mFolder;

    engine::Sprite* mBonusPlaceholder = nullptr;
    VortButton* mBonusButton = nullptr;
    engine::Sprite* mFarBackground = nullptr;
    WorldMapParallax* mMap = nullptr;
    float mDeltas[3] = {0.f, 0.f, 0.f};
    int mDeltaIndex = 0;
    engine::Vec2 mTouchStart;
    VortButton* mRememberedButton = nullptr;
    int mMoves = 0;
    VortButton* mPressedButton = nullptr;
    float mMinX = 0.f;
    float mMaxX = 0.f;
    VortButton* mCowboyProp = nullptr;
    VortButton* mMenuButton = nullptr;
    VortButton* mInventoryButton = nullptr;
    VortButton* mCostumeButton = nullptr;
    VortButton* mTodayRewardButton = nullptr;
    VortButton* mNecessaryButton = nullptr;
    VortButton* mHelpButton = nullptr;
    VortButton* mRobotQuestButton = nullptr;
    VortButton* mMedievalQuestButton = nullptr;
    std::vector<engine::Sprite*> mFuses;
    std::vector<engine::Sprite*> mNodeSprites;
    std::vector<VortButton*> mNodeButtons;
    std::vector<VortButton*> mCastles;
    std::vector<VortButton*> mChests;  // by chest number
    engine::Node* mNodeContainer = nullptr;
    int mCurrentIndex = 0;
    std::unique_ptr<PlayerCostume> mHero;
    engine::Sprite* mHeroShadow = nullptr;
    std::vector<VortButton*> mExtraTouchables;
    float mFarWidth = 0.f;
    std::vector<engine::Sprite*> mClouds;
    engine::Node* mCloudsNode = nullptr;
    engine::Node* mFogNode = nullptr;
    float mNearTileWidth = 0.f;
    float mCritterCountdown = 0.f;
    std::unique_ptr<PlayerCostume> mCritter;
    float mCactusStripWidth = 0.f;
    int mNearTiles = 0;
    int mHillTiles = 0;
    int mFireEffects = 0;
    int mBubbles = 0;
    int mCowskulls = 0;
    bool mCostumeOpen = false;  // the costume screen is the child
};
