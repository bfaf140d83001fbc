/*
 * Drives a campaign run as a small state machine that is stepped once per update and passes from
 * the map to a level, to its results and back to the map. Each step looks up the live screens
 * afresh instead of keeping pointers to them, and moves on when it sees that the screens have
 * changed. Buttons are pressed by a synthetic touch where possible, and by a direct call to the
 * screen where the button cannot be touched. What a level yields is copied into members when it is
 * decided, and is written to the report and counted only once the map is back. Every way out goes
 * through finish(), which publishes the report and ends the director.
 */
#include "app/CampaignMapAutopilot.h"

#include <cstdio>
#include <filesystem>

#include "app/CampaignAutopilot.h"
#include "app/LevelScreensAutopilot.h"
#include "campaign/SingleplayController.h"
#include "campaignscreens/CampaignShop.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "campaignscreens/LevelStartDialog.h"
#include "campaignscreens/SingleplayGameOverDialog.h"
#include "campaignscreens/WorldScreen.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameModel.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/TutorialHandler.h"
#include "progress/SinglePlayerData.h"

namespace {

// The touch id of the run's taps: far from the ids a host hands out.
constexpr int kTapTouchId = 9002;

// A tap in the middle of the button, as a finger gives it. False when the
// button is not on the screen.
bool tapButton(VortButton* button) {
    // A null button is a normal case here: callers pass on what a lookup returned and press
    // directly when they get false.
    if (!button || !button->getParent() || !button->getNormalImage()) return false;
    const engine::Sprite* look = button->getNormalImage();
    const engine::Size s = look->getContentSize();
    const engine::Vec2 world = look->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (world.x < 0.f || world.x > win.width || world.y < 0.f || world.y > win.height) return false;
    // The sprite's world position counts y upwards from the bottom, while the dispatcher is given
    // y from the top. In a window 320 high, a centre at y 300 is sent as 20.
    const engine::Vec2 view(world.x, win.height - world.y);
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    const double now = engine::Clock::monotonicSeconds();
    touches->touchesBegan({kTapTouchId}, {view}, now);
    // Both halves go out in the same call, with the end stamped 0.05 s later so that the tap has a
    // duration. True means that the touch was sent, not that the button reacted to it.
    touches->touchesEnded({kTapTouchId}, {view}, now + 0.05);
    return true;
}

// Finds the innermost open screen of type T by walking from the last child up through the parents.
// A screen lying under another dialog is still found; null means that the chain holds none.
template <class T>
T* deepest() {
    for (VortScreenBase* s = VortScene::getChildmostScreen(); s; s = s->getParentScreen())
        if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
}

// The map when it is the whole screen chain (no prize dialog, no quest map
// over it).
WorldScreen* mapAlone() {
    // The cast looks at the root of the chain, so it fails during a level. A map that is closing
    // is refused too, since a tap on it would come too late.
    auto* map = dynamic_cast<WorldScreen*>(VortScene::getTopmostVortScreen());
    return map && !map->getChildScreen() && !map->isClosingThisOrChildScreen() ? map : nullptr;
}

}  // namespace

namespace campaignmap {

// The order matters: the random generator is seeded and the map's static state is reset before the
// world screen is built, so that its construction already sees both. The session hangs on the
// scene and not on the map, because it has to go on running while screens replace one another.
VortScreenBase* createFirstScreen(const autoplay::Options& options) {
    // The run starts on the map, not in the first-match tutorial.
    TutorialHandler::disableTutorial();
    if (options.seeded) srand48(options.seed);
    VortScene::getInstance()->addChild(engine::make<CampaignMapAutopilot>(options));
    WorldScreen::sActiveWorld = -1;
    WorldScreen::sPreviousLevel = -1;
    WorldScreen::sActiveQuest = 0;
    engine::log("Autoplay: the campaign from its world map (%d levels completed)%s",
                SinglePlayerData::getInstance()->getAmountOfLevelsCompleted(),
                options.autopilot ? "" : "; a person plays");
    return Factory::createWorldScreen();
}

}  // namespace campaignmap

CampaignMapAutopilot::CampaignMapAutopilot(const autoplay::Options& options) : mOptions(options) { scheduleUpdate(); }

// Defined here because the header only forward-declares CampaignAutopilot, and the unique_ptr
// needs the complete type to delete it.
CampaignMapAutopilot::~CampaignMapAutopilot() = default;

void CampaignMapAutopilot::update(float) {
    if (mPhase == DONE) return;
    ++mFrames;
    switch (mPhase) {
        case ON_MAP:
            // The settle count restarts whenever something covers the map, so the autopilot's tap
            // waits for a full stretch of undisturbed frames.
            if (WorldScreen* map = mapAlone()) onMap(map);
            else mMapFrames = 0;
            // The start of a level is recognised by the game screen's existence, not by the tap,
            // so a level that a person starts is counted in the same way. The attempt counts from
            // here, even if the level is left later.
            if (GameScreen::getInstance()) {
                mPhase = IN_LEVEL;
                const GameModel* model = GameScreen::getInstance()->getGameModel();
                mLevel = model ? model->getSinglePlayerLevel() : 0;
                ++mAttempts;
                engine::log("Autoplay: level %d was started from the world map", mLevel);
            }
            break;
        case IN_LEVEL:
            inLevel();
            // Held at zero during the level, so that the first press on the results comes a full
            // ACTION_FRAMES after they take over.
            mStepFrames = 0;
            break;
        case ON_RESULTS: onResults(); break;
        case DONE: break;
    }
    // A limit of 54000 updates over the whole run, whatever the phase, so that a screen that never
    // moves on cannot keep the program open. It holds for a person's run as well.
    if (mPhase != DONE && mFrames > 30L * 60L * 30L) finish("the run took too long");
}

void CampaignMapAutopilot::onMap(WorldScreen* map) {
    if (++mMapFrames == 1) {
        char line[160];
        std::snprintf(line, sizeof line, "map: world %d, next level %d\n", map->getActiveWorld(),
                      map->getCurrentLevel());
        mReport += line;
        // The attempt count keeps the names apart: "map" before the first level, then "map-1",
        // "map-2" and so on.
        saveShot(mAttempts == 0 ? "map" : "map-" + std::to_string(mAttempts));
    }
    // The run ends on the map once the hero's walk is over.
    if (mCompleted >= campaignmap::LEVELS_TO_PLAY || mAttempts >= campaignmap::MAX_ATTEMPTS) {
        // Winning is tested before the attempts, so a third win on the eighth attempt still ends
        // the run without a failure.
        if (mMapFrames >= campaignmap::MAP_SETTLE_FRAMES)
            finish(mCompleted >= campaignmap::LEVELS_TO_PLAY ? "" : "too many levels lost");
        return;
    }
    // Testing for equality gives one tap per undisturbed stretch; a "not less than" test would tap
    // the node again on every later frame.
    if (!mOptions.autopilot || mMapFrames != campaignmap::MAP_SETTLE_FRAMES) return;
    // The next level's node, as a finger taps it; pressed straight when the
    // map has not brought it into view.
    const int level = map->getCurrentLevel();
    VortButton* node = map->getNodeButton(map->getIndexForLevel(map->getActiveWorld(), level));
    // The index is worked out from world and level, so the button's identifier is compared as
    // well, to keep the run from starting a different node's level.
    if (!node || node->getIdentifier() != WorldScreen::BUTTON_LEVEL + level) {
        finish("the next level has no node on the map");
        return;
    }
    if (!tapButton(node)) map->vortButtonPressed(node->getIdentifier());
    engine::log("Autoplay: the node of level %d was tapped", level);
}

void CampaignMapAutopilot::inLevel() {
    GameScreen* screen = GameScreen::getInstance();
    GameModel* model = screen ? screen->getGameModel() : nullptr;
    // No model while in a level means that it was left undecided. The attempt stays counted, but
    // no win or loss is noted.
    if (!model) {
        // Left the level another way (a person through the pause menu).
        mPilot.reset();
        mPhase = ON_MAP;
        mMapFrames = 0;
        mReport += "level " + std::to_string(mLevel) + ": left\n";
        return;
    }
    if (mOptions.autopilot) {
        // Only the innermost dialog is handled, as it is the one on top. The checks for closing
        // and for having started keep the following frames from pressing again while the dialog
        // goes away.
        VortScreenBase* last = screen->getLastChildInHierarchy();
        if (auto* shop = dynamic_cast<CampaignShopInLevelDialog*>(last)) {
            if (!shop->isClosingThisOrChildScreen()) shop->keyBackClicked();
        } else if (auto* dialog = dynamic_cast<LevelStartDialog*>(last)) {
            if (!dialog->hasStarted() && !tapButton(dialog->getGoButton()))
                dialog->vortButtonPressed(LevelStartDialog::BUTTON_GO);
        }
        GameUI* hud = screen->getGameUI();
        // The pilot is tied to one HUD, so a new HUD, as a newly built game screen brings, gets a
        // new pilot.
        if (hud && (!mPilot || mPilot->getHud() != hud)) mPilot = std::make_unique<CampaignAutopilot>(model, hud);
        if (mPilot && model->getGameState() == GAMESTATE_RUNNING) mPilot->update();
    }
    if (model->getGameState() == GAMESTATE_ENDING || model->getGameState() == GAMESTATE_FINISHED) {
        // End state and time are copied now because the model belongs to the game screen, which is
        // gone by the time the report line is written. Without a controller the state stays 0 and
        // is reported as undecided.
        const SingleplayController* rules = model->getSPController_DontAssertIfNull();
        mEndState = rules ? rules->getEndState() : 0;
        mMatchTime = model->getTimeElapsed();
        mPilot.reset();
        mPhase = ON_RESULTS;
        engine::log("Autoplay: level %d was decided after %.2f s", mLevel, mMatchTime);
    } else if (model->getTimeElapsed() > campaignmap::LEVEL_TIME_LIMIT) {
        finish("level " + std::to_string(mLevel) + " was not decided in time");
    }
}

void CampaignMapAutopilot::onResults() {
    // Only the root screen is tested, unlike in mapAlone(), so the level is booked even when a
    // dialog already lies over the map. The report line needs mThroughInventory, hence the flags
    // are cleared after it.
    if (dynamic_cast<WorldScreen*>(VortScene::getTopmostVortScreen())) {
        // Back on the map.
        char line[200];
        std::snprintf(line, sizeof line, "level %d: %s in %.2f s%s\n", mLevel,
                      mEndState == 1 ? "won" : mEndState == 2 ? "lost" : "undecided", mMatchTime,
                      mThroughInventory ? ", back through the gem inventory" : "");
        mReport += line;
        if (mEndState == 1) ++mCompleted;
        mPhase = ON_MAP;
        mMapFrames = 0;
        mLeaving = false;
        mThroughInventory = false;
        return;
    }
    // The tutorial and inventory branches reset this count and so press once in 20 frames. The
    // ordinary way below does not, and is stepped on every frame once the first wait is over.
    if (!mOptions.autopilot || ++mStepFrames < ACTION_FRAMES) return;
    if (auto* shop = dynamic_cast<CampaignShop*>(VortScene::getTopmostVortScreen())) {
        inInventory(shop);
        return;
    }
    SingleplayGameOverDialog* results = deepest<SingleplayGameOverDialog>();
    if (results && results->isTutorialActive()) {
        // The results' tutorial: a touch goes on; where it points at the
        // inventory (the only button left on), the inventory is pressed.
        mStepFrames = 0;
        VortButton* inventory = results->getButton(SingleplayGameOverDialog::BUTTON_INVENTORY);
        VortButton* map = results->getButton(SingleplayGameOverDialog::BUTTON_MAP);
        if (inventory && inventory->isEnabled() && !(map && map->isEnabled())) {
            mThroughInventory = true;
            // The results are reported before this press, because the way through the inventory
            // does not pass the map button's branch below, which reports them otherwise.
            mReport += levelscreens::resultsReport();
            results->vortButtonPressed(SingleplayGameOverDialog::BUTTON_INVENTORY);
        } else {
            results->ccTouchesEnded_OverrideThis({}, nullptr);
        }
        return;
    }
    if (!levelscreens::stepAfterLevelEnd() || mLeaving) return;
    // Looked up again, since the step just taken may have changed the screens. mLeaving then keeps
    // the report and the press from being repeated while the results close.
    results = deepest<SingleplayGameOverDialog>();
    if (!results || results->isClosing()) return;
    mReport += levelscreens::resultsReport();
    mLeaving = true;
    VortButton* back = results->getButton(SingleplayGameOverDialog::BUTTON_MAP);
    if (!tapButton(back)) results->vortButtonPressed(SingleplayGameOverDialog::BUTTON_MAP);
}

void CampaignMapAutopilot::inInventory(CampaignShop* shop) {
    mStepFrames = 0;
    if (shop->getChildScreen()) {
        // The slot tutorial's purchase.
        if (auto* unlock = dynamic_cast<UnlockSlotDialog*>(shop->getChildScreen()))
            unlock->vortButtonPressed(UnlockSlotDialog::BUTTON_BUY);
        return;
    }
    const int red0 = CampaignShop::gemIdentifier({0, 0});
    // Each tutorial step accepts one particular input, so the step number selects the press: step
    // 1 picks the gem at {0, 0}, step 2 puts it to slot 4. Steps without a case, such as 4, are
    // waited out, and the next look comes ACTION_FRAMES later.
    switch (shop->getTutorialStep()) {
        case 0: case 3: case 5: case 10: case 13: case 15: case 20:
            shop->ccTouchesEnded_OverrideThis({}, nullptr);
            break;
        case 1: case 9: shop->vortButtonPressed(red0); break;
        case 11: shop->vortButtonPressed(CampaignShop::gemIdentifier({0, 1})); break;
        case 18: shop->vortButtonPressed(CampaignShop::gemIdentifier({1, 0})); break;
        case 2: case 6: case 12: shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 4); break;
        case 16: case 19: shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 0); break;
        case 7: shop->vortButtonPressed(CampaignShop::BUTTON_UNEQUIP + 4); break;
        case 8: shop->vortButtonPressed(CampaignShop::BUTTON_FUSE); break;
        case CampaignShop::NO_TUTORIAL_STEP:
            shop->vortButtonPressed(CampaignShop::BUTTON_MAP);
            break;
        default: break;
    }
}

void CampaignMapAutopilot::finish(const std::string& failure) {
    // Set first, so that no later update steps the run again or overwrites the result.
    mPhase = DONE;
    mPilot.reset();
    std::string text = "campaign: " + std::to_string(mCompleted) + " of " +
                       std::to_string(campaignmap::LEVELS_TO_PLAY) + " levels completed from the world map in " +
                       std::to_string(mAttempts) + " levels played\n" + mReport;
    if (const WorldScreen* map = mapAlone()) {
        char line[160];
        std::snprintf(line, sizeof line, "end: the world map of world %d, the hero at node %d\n", map->getActiveWorld(),
                      map->getHeroNodeIndex());
        text += line;
    }
    if (!failure.empty()) text += "autoplay failed: " + failure + "\n";
    // The picture and the result have to be done before the director is told to end.
    saveShot("end");
    autoplay::setResult(text);
    engine::log("Autoplay result:\n%s", text.c_str());
    engine::Director::getInstance()->end();
}

void CampaignMapAutopilot::saveShot(const std::string& part) const {
    if (mOptions.shotPrefix.empty()) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    // The scene is drawn anew into an image of its own, so the shot does not depend on what the
    // window shows.
    engine::Renderer renderer(static_cast<int>(win.width), static_cast<int>(win.height));
    if (engine::Scene* scene = director->getRunningScene()) renderer.render(scene);
    const std::string path = mOptions.shotPrefix + "-" + part + ".png";
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The error code keeps a failed creation from throwing; the save below then fails and is
    // logged. For the prefix "out/run" and the part "end" the folder is "out" and the file
    // "out/run-end.png". A prefix without a folder skips this step.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!renderer.target().saveToFile(path)) engine::log("Autoplay: %s could not be written", path.c_str());
}
