// The factory's implementation: the one place that knows every screen class
// (online match screens in FactoryOnline.cpp).
#include "match/Factory.h"

#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "campaignscreens/LevelStartDialog.h"
#include "campaignscreens/PauseDialogCampaign.h"
#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/GameScreenInterface.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/PauseDialog.h"
#include "menus/ControllerDialog.h"
#include "menus/GetMoreCoins.h"
#include "menus/HowToPlayCampaignShop.h"
#include "menus/HowToTournament.h"
#include "menus/MainMenu.h"
#include "menus/OnlyTutorialScreen.h"
#include "menus/SeasonalStoreDialog.h"
#include "onlinescreens/ChooseBattleTypeDialog.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "onlinescreens/SelectGameDialog.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/ShareCustomize.h"
#include "wardrobescreens/CustomizeDialog.h"

// The sixth argument is the level and the eighth the quest type, as the quest and campaign makers
// below show; training is level 1 with quest type 0.
GameScreen* Factory::createGameScreenTraining() {
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, nullptr, false, 1, false, 0,
                          false, false);
}

// A training screen that is switched to hot seat after it is built. Only a bare pointer is handed
// on, so the fixed array type is what guarantees the eight entries behind it.
GameScreen* Factory::createGameScreenHotSeatDEBUG(const std::array<int, 8>& controllers) {
    GameScreen* screen = createGameScreenTraining();
    screen->enableHotSeat(controllers.data());
    return screen;
}

// Single player mode is combined with the quick match type here, and -1 stands in the level's
// place instead of a level number.
GameScreen* Factory::createGameScreenTutorialGotoMPAfterThis() {
    auto* screen = new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, nullptr, false, -1,
                                  false, 0, false, false);
    // A static of GameScreen, so it is shared by all game screens and not tied to the one
    // returned. It is set after the constructor has run, so code that reads it during construction
    // does not see this change.
    GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = true;
    return screen;
}

// The parameters come as quest type, then level, but the constructor takes the level first. Both
// are ints, so the compiler would not notice a swap: createGameScreenQuest(2, 5) must pass 5 as
// the sixth argument and 2 as the eighth.
GameScreen* Factory::createGameScreenQuest(int questType, int level) {
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, BATTLETYPE_CLASSIC, nullptr, false, level, false,
                          questType, false, false);
}

// The level goes on as given. Challenge stages use the same constructor argument with numbers from
// 20001 up, so the game type has to match the number.
GameScreen* Factory::createGameScreenCampaign(int level) {
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, nullptr, false, level, false, 0,
                          false, false);
}

GameScreen* Factory::createGameScreenChallenge(int stage) {
    // Stages count from 1. A lower number is logged and replaced, so the caller still gets a
    // playable screen and never null: stage 0 or -2 builds stage 1.
    if (stage < 1) {
        engine::log("Factory: challenge stage %d does not exist; stage 1 is built", stage);
        stage = 1;
    }
    // Stages are told apart from campaign levels by an offset in the level number: stage 3 becomes
    // level 20003. Code that needs the stage back has to subtract the same 20000.
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, nullptr, false,
                          20000 + stage, false, 0, false, false);
}

// createGameScreenWithMultiplayController is built with the online match
// controller (FactoryOnline.cpp).

GameScreenInterface* Factory::asScreen(GameScreen* screen) { return screen; }

// --- what the match screen opens ---------------------------------------------------------

VortScreenBase* Factory::createLevelStartDialog(GameScreenInterface* screen) { return new LevelStartDialog(screen); }

// The caller sees only the base class; isCampaignShopInLevelDialog() below tells this dialog from
// other screens again.
VortScreenBase* Factory::createCampaignShopInLevelDialog(GameScreenInterface* screen, MonsterChar* merchant) {
    return new CampaignShopInLevelDialog(screen, merchant);
}

// Returned through the interface, so the match code can use this dialog and the tournament's alike
// without knowing either class.
GameOverDialogInterface* Factory::createGameOverDialogNew(MultiplayController* controller, GameModel* model) {
    return new GameOverDialogNew(controller, model);
}

// Differs from the ordinary game over dialog in its class and in the lobby flag, which is passed
// on unchanged.
GameOverDialogInterface* Factory::createGameOverDialogTournament(MultiplayController* controller, GameModel* model,
                                                                 bool initialLobby) {
    return new GameOverDialogTournament(controller, model, initialLobby);
}

VortScreenBase* Factory::createControllerDialog(GameScreenInterface* screen) { return new ControllerDialog(screen); }

// --- menus, shops and the wardrobe ---------------------------------------------------------

// This edition's menu: a dropped match's shows why.
VortScreenBase* Factory::createMainMenu(const std::string& message) {
    // An empty message means an ordinary start and goes through the menu's own maker; any other
    // text goes to the constructor that takes it.
    if (message.empty()) return OmbraMainMenu::createMainMenu(false);
    return new OmbraMainMenu(message);
}

VortScreenBase* Factory::createCustomizeDialog(bool openedFromMatch, bool showNextGameNote) {
    return new CustomizeDialog(openedFromMatch, showNextGameNote);
}

VortScreenBase* Factory::createGetMoreCoins(bool goldBars) { return new GetMoreCoins(goldBars); }

VortScreenBase* Factory::createSeasonalStoreDialog(int theme, bool reapply) {
    // The theme arrives as a plain int and is cast without a range check, so callers must pass a
    // value of GameTheme::Theme.
    return new SeasonalStoreDialog(static_cast<GameTheme::Theme>(theme), reapply);
}

VortScreenBase* Factory::createShareCustomize() { return new ShareCustomize(); }

VortScreenBase* Factory::createOnlyTutorialScreen(bool closeOnly) { return new OnlyTutorialScreen(closeOnly); }
VortScreenBase* Factory::createHowToPlayCampaignShop() { return new HowToPlayCampaignShop(); }

VortScreenBase* Factory::createHowToTournament(VortPhotonImpl* connection) { return new HowToTournament(connection); }

// --- online menus ----------------------------------------------------------------------------

VortScreenBase* Factory::createSelectGameDialog(VortPhotonImpl* connection) { return new SelectGameDialog(connection); }

// The battle type dialog gets the type as the plain int it came as, together with the connection,
// and nothing is checked here.
VortScreenBase* Factory::createChooseBattleTypeDialog(int multiplayType, VortPhotonImpl* connection) {
    return new ChooseBattleTypeDialog(multiplayType, connection);
}

// --- what a screen is ----------------------------------------------------------------------------

bool Factory::isMainMenu(const VortScreenBase* screen) { return dynamic_cast<const MainMenu*>(screen) != nullptr; }

// A match and a campaign level have pause dialogs of different classes, so both are tried. A null
// screen gives false, because dynamic_cast of null yields null; the same holds for the other tests
// here.
bool Factory::isPauseDialog(const VortScreenBase* screen) {
    return dynamic_cast<const PauseDialog*>(screen) != nullptr ||
           dynamic_cast<const PauseDialogCampaign*>(screen) != nullptr;
}

// The cast also accepts classes derived from the dialog, which a comparison of exact types would
// not.
bool Factory::isSeasonalStoreDialog(const VortScreenBase* screen) {
    return dynamic_cast<const SeasonalStoreDialog*>(screen) != nullptr;
}

// Lets callers recognise the merchant's shop without including its header, which keeps the screen
// classes known to this place alone.
bool Factory::isCampaignShopInLevelDialog(const VortScreenBase* screen) {
    return dynamic_cast<const CampaignShopInLevelDialog*>(screen) != nullptr;
}
