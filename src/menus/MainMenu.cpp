// The main menu's construction, per-frame work, buttons and process-wide
// values; its plain layout is in MainMenuLayout.cpp.
#include "menus/MainMenu.h"

#include <cmath>
#include <map>

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/ExitDialog.h"
#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/BaseClassAndroid.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Helpers.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/SavedGames.h"
#include "framework/URLHelper.h"
#include "framework/VersionCheck.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "match/GameScreenInterface.h"
#include "menus/BillingListener.h"
#include "menus/MainMenuState.h"
#include "menus/SeasonalStoreDialog.h"
#include "menus/Settings.h"
#include "menus/StudioSettings.h"
#include "online/Regions.h"
#include "online/RoomProperties.h"
#include "publisher/OmbraJniCall.h"
#include "wardrobe/AnalyticsHelper.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// --- process-wide values ----------------------------------------------------------------------

bool MainMenu::inputSucceeded = false;
// A one-shot flag: createMainMenu writes it, and the next default construction clears it. Writing
// false there also drops a value left over from before.
bool MainMenu::gIsTempCreateOfMainMenuForChild_AnalyticsHax = false;

namespace mainmenu {
// Frames since the last reset. Setting it to 0 is how other code asks for firstFrameWork to run
// again on the next update.
int gFirstFrameCounter = 0;
bool gGamepadToastShown = false;
bool gFirstMenuOfRun = true;
bool gDailyPromptShown = false;
bool gGameStartCounted = false;
// Seconds of glow time added up over all menus; a new menu continues the rhythm of the previous
// one.
float gGlowClock = 0.f;
}  // namespace mainmenu

using namespace mainmenu;

int MainMenu::getFirstFrameCounter() { return gFirstFrameCounter; }

// A new process-wide value has to be added here as well, or it leaks from one test into the next.
void MainMenu::resetProcessStateForTests() {
    inputSucceeded = false;
    gIsTempCreateOfMainMenuForChild_AnalyticsHax = false;
    gFirstFrameCounter = 0;
    gGamepadToastShown = false;
    gFirstMenuOfRun = true;
    gDailyPromptShown = false;
    gGameStartCounted = false;
    gGlowClock = 0.f;
}

// --- construction -------------------------------------------------------------------------------

MainMenu::MainMenu() {
    if (gIsTempCreateOfMainMenuForChild_AnalyticsHax) gIsTempCreateOfMainMenuForChild_AnalyticsHax = false;
    else GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", true);
    BillingListener::getBillingListener()->initListener();
    // The getters, keep and updateGlow use mState without a null check, so each constructor has to
    // create it.
    mState = std::make_unique<State>();
    Factory::showGamepadToastInNextMatch();
    gFirstFrameCounter = 0;
    if (gFirstMenuOfRun) {
        PlayerData* profile = PlayerData::getInstance();
        // The start count is raised only later, by the first update or a play button, so it is
        // still 0 here on a player's very first run. A player with many starts but no chosen
        // tileset gets the modern one too.
        if (profile->getProperty(PD::TIMES_GAME_STARTED) == 0 || !profile->hasUserChosenTileset())
            profile->setUseOldTileSet(false);
        gFirstMenuOfRun = false;
        gFirstFrameCounter = 0;
        ITEMS::checkAllActiveItemsAreUnlocked();
    }
    // The call's result is the latch: while it returns false, update_OverrideThis tries again.
    if (!gGamepadToastShown)
        gGamepadToastShown = showMogaConnectedIfConnected("ui/blank_button1.png", Vec2(0.5f, 0.7f));
}

// Leaves the one-shot analytics flag, the frame counter and the first-menu work untouched.
MainMenu::MainMenu(const std::string& startText) { setMainMenuInit(startText); }

// Defined here because unique_ptr needs the complete State type to delete it, and the header only
// declares that type.
MainMenu::~MainMenu() = default;

// An existing state is overwritten in place, which also resets the button pointers, the glow and
// the offered pack held in it.
void MainMenu::setMainMenuInit(const std::string& startText) {
    if (mState) *mState = State();
    else mState = std::make_unique<State>();
    mState->startText = startText;
    inputSucceeded = false;
    GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", true);
}

MainMenu* MainMenu::createMainMenu(bool skipAnalyticsView) {
    gIsTempCreateOfMainMenuForChild_AnalyticsHax = skipAnalyticsView;
    Audio::playMusicIfSameMusicNotAlreadyPlaying(MENU_MUSIC);
    return new MainMenu();
}

const std::string& MainMenu::getStartText() const { return mState->startText; }
int MainMenu::getOfferedPack() const { return mState->offeredPack; }
VortButton* MainMenu::getFlagButton() const { return mState->flagButton; }
VortButton* MainMenu::getShopButton() const { return mState->shopButton; }
engine::Sprite* MainMenu::getGlowNode() const { return mState->glow; }

// Uses find rather than the index operator, so asking for an unknown id adds no empty entry to the
// map.
VortButton* MainMenu::getButton(int id) const {
    auto it = mState->buttons.find(id);
    return it == mState->buttons.end() ? nullptr : it->second;
}

// Null is not stored, and a later button with the same id replaces the earlier one. The argument
// is returned so that a creation call can be wrapped in this one.
VortButton* MainMenu::keep(int id, VortButton* button) {
    if (button) mState->buttons[id] = button;
    return button;
}

// --- per frame ------------------------------------------------------------------------------------

void MainMenu::update_OverrideThis(float dt) {
    // A cloud-save load the host reported: the menu starts over on the
    // loaded profile once no dialog is open.
    if (SavedGames::lastStatusCode >= 0 && !getChildScreen()) {
        engine::log("MainMenu: the cloud save reported %d; the menu is built again", SavedGames::lastStatusCode);
        // Cleared before the new menu exists; otherwise that menu would see the same status and
        // rebuild itself again.
        SavedGames::lastStatusCode = SavedGames::NO_STATUS;
        // The profile is refreshed before the new menu is constructed, so that the menu is built
        // from the loaded values.
        PlayerData::getInstance()->refreshFromUserData();
        // The constructor makes this check only for the first menu of the process, so a loaded
        // profile needs it here.
        ITEMS::checkAllActiveItemsAreUnlocked();
        VortScene::replaceTopmostVortScreen(new MainMenu(), true);
        // This menu has just been replaced, so the rest of the frame's work is left to the new
        // one.
        return;
    }
    if (!gGamepadToastShown && (getCurrentMogaSelectedButton() || hasMogaDeviceID()))
        gGamepadToastShown = showMogaConnectedIfConnected("ui/blank_button1.png", Vec2(0.5f, 0.7f));
    // The counter is raised right after, so the work runs once for each reset: 0 runs it, 1 and
    // above skip it.
    if (gFirstFrameCounter == 0) firstFrameWork();
    ++gFirstFrameCounter;
    if (inputSucceeded) takeEnteredName();
    increaseGameStartedCounterIfNeeded();
    updateGlow(dt);
}

void MainMenu::firstFrameWork() {
    Regions::initRegionHandling();
    const std::string host = StudioSettings::value(StudioSettings::WEB_HOST);
    // Region handling above needs no web host; only the version check does.
    if (host.empty()) return;
    // VERSION_FILE ends in a question mark, so the random number becomes the query, as in
    // sapperpals_version.txt?4821. The address differs from call to call, which keeps a cache from
    // answering with an old file.
    const std::string url = host + VERSION_FILE + std::to_string(RandomEngine::randomInt(1, 1000000));
    const int current = Helpers::stringToInteger(BaseClassAndroid::getPropertyFromPlatform("versioncode"));
    VersionCheck::getInstance()->checkVersionIfNeeded(url, current, VERSION_CHECK_MINUTES);
}

// Runs in the update after a successful input. An empty entry becomes "Player", and the label
// reads the name back from the profile, so it shows what was stored rather than what was typed.
// Clearing the flag at the end makes each input count once.
void MainMenu::takeEnteredName() {
    std::string name = InputHelper::getInstance()->getContent();
    if (name.empty()) name = "Player";
    PlayerData* profile = PlayerData::getInstance();
    profile->savePlayerName(name);
    if (mNameLabel) mNameLabel->setString(profile->getPlayerName());
    PlayerData::requestSaveToCloud(7, false);
    inputSucceeded = false;
}

// Only records the result; the profile and label are changed later, in update_OverrideThis. A
// cancelled input stores false and so leaves the name alone.
void MainMenu::inputReceived(bool success) { inputSucceeded = success; }

void MainMenu::increaseGameStartedCounterIfNeeded() {
    if (gGameStartCounted) return;
    PlayerData* profile = PlayerData::getInstance();
    profile->modifyProperty(PD::TIMES_GAME_STARTED, 1, true);
    // Reports "default" until the player has made a choice, even though a tileset is in use.
    std::string tileset = "default";
    if (profile->hasUserChosenTileset()) tileset = profile->isOldTileSetInUse() ? "classic" : "modern";
    sendStudioAnalyticsEvent("GameStart", tileset, AnalyticsHelper::getTimesStartedGame(), 1);
    gGameStartCounted = true;
}

void MainMenu::updateGlow(float dt) {
    engine::Sprite* glow = mState->glow;
    if (!glow) return;
    // A new fade starts when the clock passes a whole second. From 3.98 a step of 0.03 gives 4.01:
    // the floor goes from 3 to 4, and the even second picks a bright target of 200 to 239. Second
    // 5 is odd and picks a dim one of 0 to 49.
    const float before = std::floor(gGlowClock);
    gGlowClock += dt;
    const float second = std::floor(gGlowClock);
    // With no action running, a fade starts at once, so a new menu's glow need not wait for the
    // next second.
    if (second == before && glow->getNumberOfRunningActions() > 0) return;
    // The last fade may have a little time left, and two fades at once would both write the
    // opacity.
    glow->stopAllActions();
    const bool odd = static_cast<long>(second) % 2 != 0;
    const int opacity = odd ? RandomEngine::randomInt(0, 49) : RandomEngine::randomInt(200, 239);
    glow->runAction(engine::EaseIn::create(engine::FadeTo::create(1.f, static_cast<uint8_t>(opacity)), 2.f));
}

void MainMenu::applicationWillEnterForeground() { gFirstFrameCounter = 0; }

// --- the back key and the buttons ----------------------------------------------------------------

void MainMenu::keyBackClicked_OverrideThis() {
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    // When the host takes the exit, the quit dialog must not open as well.
    if (bridge->isCallbackThirdExit()) {
        bridge->CallbackThirdExit();
        return;
    }
    addChildScreen(new ExitDialog());
}

void MainMenu::openChild(VortScreenBase* dialog, engine::Node* growFrom) {
    if (!dialog) return;
    // The animation is set before the dialog is added, so that it is known when the dialog opens.
    if (growFrom) dialog->setOpenAndCloseAnimation_growFromNode(growFrom);
    addChildScreen(dialog);
}

void MainMenu::vortButtonPressed(int id) {
    GooglePlayServiceAndroid* games = GooglePlayServiceAndroid::getInstance();
    switch (id) {
        // A virtual call: a derived menu's own back-key handling also serves its exit button.
        case BUTTON_EXIT: keyBackClicked_OverrideThis(); break;
        case BUTTON_SETTINGS: openChild(new Settings()); break;
        case BUTTON_GAMES_SERVICE_LOGIN:
            sendStudioAnalyticsEvent("MainMenu", "LoginGooglePlay", "", 1);
            if (!games->currentlyConnected())
                games->startSignIn(GPS_BOARD_ID, PlayerData::getInstance()->getCurrentRank(), 0);
            break;
        case BUTTON_CUSTOMIZE:
            GoogleAnalyticsInterface::sendViewSTATIC("Customize", true);
            openChild(Factory::createCustomizeDialog(false, false));
            break;
        case BUTTON_NAME:
            // The name arrives through inputReceived, not as a result here. The callback is a
            // static method because a plain function pointer is passed.
            InputHelper::getInstance()->askForInput(Localization::getStr("inputname"),
                                                    PlayerData::getInstance()->getPlayerName(), true, MAX_NAME_LENGTH,
                                                    &MainMenu::inputReceived);
            break;
        case BUTTON_STATISTICS: openChild(Factory::createStatisticsDialog(0)); break;
        case BUTTON_LEADERBOARDS:
            sendStudioAnalyticsEvent("MainMenu", "BtnHighscores", "", 1);
            games->showLeaderboards(GPS_BOARD_ID);
            break;
        case BUTTON_ACHIEVEMENTS:
            sendStudioAnalyticsEvent("MainMenu", "BtnAchievements", "", 1);
            games->showAchievements();
            break;
        case BUTTON_FLAG: openChild(Factory::createCustomizeItemsDialogForFlags(), mState->flagButton); break;
        case BUTTON_SINGLEPLAYER: {
            // The first update has normally counted already; the latch inside makes this a no-op
            // then, and a press before that update is still counted.
            increaseGameStartedCounterIfNeeded();
            if (VortScreenBase* map = Factory::createWorldScreen()) VortScene::replaceTopmostVortScreen(map, true);
            break;
        }
        case BUTTON_MULTIPLAYER:
            increaseGameStartedCounterIfNeeded();
            // The tutorial replaces the whole menu, while the game selection opens over it. If the
            // factory returns no tutorial, the menu stays.
            if (Factory::shouldShowTutorialNext()) {
                if (GameScreen* tutorial = Factory::createGameScreenTutorialGotoMPAfterThis())
                    VortScene::replaceTopmostVortScreen(Factory::asScreen(tutorial), true);
            } else {
                openChild(Factory::createSelectGameDialog(nullptr));
            }
            break;
        case BUTTON_THEME_PACK:
            // Only 0 blocks the press. NO_PACK_TO_OFFER is 9, so it passes and opens the store
            // dialog with that number.
            if (mState->offeredPack != 0)
                openChild(new SeasonalStoreDialog(static_cast<GameTheme::Theme>(mState->offeredPack), false));
            break;
        case BUTTON_SPINNER: openChild(Factory::createSpinnerDialog()); break;
        case BUTTON_SHARE_CONTEST: openChild(Factory::createShareContestDialog()); break;
        case BUTTON_SHOP: openChild(Factory::createShopDialog()); break;
        case BUTTON_SHOP_IAP: openChild(Factory::createShopIAPDialog(), mState->shopButton); break;
        case BUTTON_FRIENDS: openChild(Factory::createInviteFriendsDialog()); break;
        case BUTTON_SOCIAL_PAGE: {
            const std::string app = StudioSettings::value(StudioSettings::SOCIAL_APP_LINK);
            const std::string page = StudioSettings::value(StudioSettings::SOCIAL_PAGE);
            // One of the two addresses is enough; the press does nothing only when both are empty.
            if (!page.empty() || !app.empty()) URLHelper::openURL_Fb(app, page);
            break;
        }
        default: break;
    }
}

// Either wardrobe dialog can lead to a different flag, so both refresh the button. The view is
// sent again only after the customise dialog, whose button sent its own "Customize" view on
// opening.
void MainMenu::childScreenClosed_OverrideThis(VortScreenBase* child) {
    const bool wardrobe = Factory::isCustomizeDialog(child);
    if (wardrobe || Factory::isCustomizeItemsDialog(child)) refreshFlagButton();
    if (wardrobe) GoogleAnalyticsInterface::sendViewSTATIC("MainMenu", true);
    // Any closed child makes the next update run firstFrameWork again.
    gFirstFrameCounter = 0;
}
