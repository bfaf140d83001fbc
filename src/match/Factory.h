// The one place that creates screens for other screens: each menu that
// starts a match asks for the match screen of its game type, and a screen
// that opens another screen or dialog of another screens folder asks for it
// here instead of knowing its class. The caller puts what it gets on the
// scene (or opens it as a child); nothing here is in the chain yet.
//
// The declarations live beside the match model; the implementation is the
// composition root's (src/app/Factory.cpp, online matches in
// src/app/FactoryOnline.cpp), the one place that knows every screen.
#pragma once

#include <array>
#include <functional>
#include <string>

class GameModel;
class GameOverDialogInterface;
class GameScreen;
class GameScreenInterface;
class MonsterChar;
class MultiplayController;
class VortPhoton;
class VortPhotonImpl;
class VortScreenBase;

class Factory {
public:
    // --- match screens ----------------------------------------------------------------
    // Game mode 0, training, classic battle, level 1, no controller.
    static GameScreen* createGameScreenTraining();
    // As training, with hot seat on: one input-device assignment per player
    // slot (-2 or less makes the slot a bot).
    static GameScreen* createGameScreenHotSeatDEBUG(const std::array<int, 8>& controllers);
    // Game mode 0, game type 1 (offline: the tutorial), classic, level -1;
    // the end of this tutorial leads to online play.
    static GameScreen* createGameScreenTutorialGotoMPAfterThis();
    // Game mode 0, game type 6 (quest), classic, the quest's level (from 1)
    // of quest 1 (robot) or 2 (medieval).
    static GameScreen* createGameScreenQuest(int questType, int level);
    // Game mode 0, game type 4 (campaign), classic, the level: 1 to 300, or
    // 10001 to 10006 for the bonus maps of worlds 1 to 6.
    static GameScreen* createGameScreenCampaign(int level);
    // Game mode 0, game type 5 (challenge), classic, level 20000 + stage:
    // stage 1 starts the challenge afresh (score, time and the hero's health
    // from nothing), every later stage carries them on from the one before.
    static GameScreen* createGameScreenChallenge(int stage);
    // An online match screen (game mode 1) that owns a new online match
    // controller for the joined room of the connection; null without a
    // connection.
    static GameScreen* createGameScreenWithMultiplayController(VortPhoton* connection, int gameType, int battleType,
                                                               int roomSize);
    // A match screen above as the screen it is, for the screens that put it
    // on the scene without knowing its class; null for null.
    static GameScreenInterface* asScreen(GameScreen* screen);

    // --- what the match screen opens -------------------------------------------------
    // The start dialog of a campaign, challenge or quest level.
    static VortScreenBase* createLevelStartDialog(GameScreenInterface* screen);
    // The shop of a friendly merchant in a level.
    static VortScreenBase* createCampaignShopInLevelDialog(GameScreenInterface* screen, MonsterChar* merchant);
    // The between-rounds lobby of a match that is not a tournament, and a
    // tournament's lobby (initialLobby: the one before its first round).
    static GameOverDialogInterface* createGameOverDialogNew(MultiplayController* controller, GameModel* model);
    static GameOverDialogInterface* createGameOverDialogTournament(MultiplayController* controller, GameModel* model,
                                                                  bool initialLobby);
    static VortScreenBase* createControllerDialog(GameScreenInterface* screen);

    // --- campaign level screens: start, pause, death, reload lives, results ----------------
    // (src/app/FactoryCampaignLevel.cpp)
    // The pause dialog of a campaign, quest or challenge level.
    static VortScreenBase* createPauseDialogCampaign(GameScreenInterface* screen);
    // The continue offer after the hero's death in a single-player level.
    static VortScreenBase* createPlayerDiedDialog(GameScreenInterface* screen);
    // The results of a single-player level that ended, for its model.
    static VortScreenBase* createSingleplayGameOverDialog(GameModel* model);
    // A fresh match screen restarting the screen's level (its tile set for
    // the next arena; -1 none), or null when it is no match screen.
    static VortScreenBase* createGameScreenCopy(GameScreenInterface* screen, int tileType);
    // The challenge-welfare offer at the third start of a level in a row;
    // null when there is none to show (the level then starts at once).
    static VortScreenBase* createChallengeWelfareView(GameScreenInterface* screen);
    // Where the results lead: the campaign's world map, a quest's map (1
    // robot, 2 medieval) and the gem inventory (tutorial stage 0 to 3; the
    // flag as the inventory takes it).
    static VortScreenBase* createWorldScreen();
    static VortScreenBase* createQuestScreen(int questType);
    static VortScreenBase* createCampaignShop(int tutorialStage, bool flag);
    // What those are; the quest of a quest map and the tutorial stage of an
    // inventory go to the pointers when given.
    static bool isWorldScreen(const VortScreenBase* screen);
    static bool isQuestScreen(const VortScreenBase* screen, int* questType = nullptr);
    static bool isCampaignShop(const VortScreenBase* screen, int* tutorialStage = nullptr);
    static bool isSingleplayGameOverDialog(const VortScreenBase* screen);

    // --- menus, shops and the wardrobe -----------------------------------------------
    // The main menu that matches, lobbies and the wardrobe leave to, showing
    // the message (none when empty).
    static VortScreenBase* createMainMenu(const std::string& message);
    static VortScreenBase* createCustomizeDialog(bool openedFromMatch, bool showNextGameNote);
    // The coin shop; with goldBars the gold-bar shop.
    static VortScreenBase* createGetMoreCoins(bool goldBars);
    // The offer of a theme pack (GameTheme::Theme); reapply: the pack's
    // items are put on again after a purchase.
    static VortScreenBase* createSeasonalStoreDialog(int theme, bool reapply);
    static VortScreenBase* createShareCustomize();
    static VortScreenBase* createOnlyTutorialScreen(bool closeOnly);
    // The gem inventory's help screen.
    static VortScreenBase* createHowToPlayCampaignShop();
    static VortScreenBase* createHowToTournament(VortPhotonImpl* connection);

    // --- the main menu's, the settings' and the shared dialogs' destinations -----------
    // Each screen comes new, for the caller to open; null where this build has
    // no such screen (the caller then opens nothing).
    // The edition's main menu, as the language screen rebuilds it; the flag
    // skips its analytics view. (The account screen, the agreement and the
    // campaign world map come from their own blocks.)
    static VortScreenBase* createEditionMainMenu(bool skipAnalyticsView);
    // The flag grid of the customisation screens, opened without one.
    static VortScreenBase* createCustomizeItemsDialogForFlags();
    static VortScreenBase* createStatisticsDialog(int page);
    static VortScreenBase* createSpinnerDialog();
    static VortScreenBase* createClaimDailyDialog();
    static VortScreenBase* createShareContestDialog();
    static VortScreenBase* createShopDialog();
    static VortScreenBase* createShopIAPDialog();
    static VortScreenBase* createRankUpgradeScreen();
    static VortScreenBase* createPowerSavingDialog();
    // Whether the daily reward is due today; whether the rate prompt would
    // show (asking counts toward its test).
    static bool shouldCreateDailySpinnerDialog();
    static bool shouldShowRateUsDialog();
    // Whether the next multiplayer start plays the tutorial first.
    static bool shouldShowTutorialNext();
    // The next match shows the gamepad-connected toast when a gamepad is there.
    static void showGamepadToastInNextMatch();
    // The edition main menu's video button shows what the day's videos allow
    // (nothing for any other screen).
    static void refreshMainMenuVideoButton(VortScreenBase* screen);
    static bool isCustomizeDialog(const VortScreenBase* screen);
    static bool isCustomizeItemsDialog(const VortScreenBase* screen);

    // --- menus II: the main menu's pop-ups (daily reward boxes, shops, statistics,
    //     rank-up and sharing, rate and version prompts), the settings' tileset and
    //     frame-rate choices, the studio's support and cloud pages
    //     (src/app/FactoryMenusShops.cpp) --------------------------------------------
    // The gem shop (the gem inventory and the shop hub open it).
    static VortScreenBase* createBuyGemsDialog();
    static VortScreenBase* createRateUsDialog();
    static VortScreenBase* createInvalidVersionDialog();
    static VortScreenBase* createSupportDialog();
    static VortScreenBase* createSyncProgressDialog();
    static VortScreenBase* createInfoScreen();
    static VortScreenBase* createSoundCredits();
    // A gem shop changed the owned gems: the gem inventory backs them up.
    static void noteGemsChangedForBackup();

    // --- online menus ------------------------------------------------------------------
    // The multiplayer mode menu, and the battle-type menu of a quick battle
    // (multiplay type 0) or a tournament (1).
    static VortScreenBase* createSelectGameDialog(VortPhotonImpl* connection);
    static VortScreenBase* createChooseBattleTypeDialog(int multiplayType, VortPhotonImpl* connection);

    // --- the publisher's account screens (src/app/FactoryAccount.cpp) ------------------
    // The account screen: logs in and leads to the edition's main menu.
    static VortScreenBase* createOnlineAccount();
    // The edition's main menu; the flag marks a menu built for a moment.
    static VortScreenBase* createOmbraMainMenu(bool flag);
    static VortScreenBase* createPlayerInfoAndRecord();
    // The dialog that turns a guest into a formal account.
    static VortScreenBase* createOnlineAccountDialog();
    static VortScreenBase* createAgreementDialog();
    static bool isOmbraMainMenu(const VortScreenBase* screen);

    // --- campaign hub: reward dialogs of the world and quest maps --------------------
    // (src/app/FactoryCampaignHub.cpp; the maps and the inventory are above)
    // A milestone prize of world 1..6 (chest 0 or 1, quest 0) or a quest's
    // prize (world -1, chest -1, quest 1 or 2): paid when created, once.
    static VortScreenBase* createClaimQuestPrizeDialog(bool worldReward, int world, int chest, bool alreadyAcquired,
                                                       int quest);
    static VortScreenBase* createRewardsLockedDialog(bool worldReward, int world, int chest, int quest);
    static VortScreenBase* createOutOfLevelsDialog();
    // --- friends, sharing, redeem codes, event chips, edition settings and guide -------------
    // (src/app/FactoryPublisherFriends.cpp)
    // The two-tab friends dialog (look a player up, the friend requests).
    static VortScreenBase* createInviteFriendsDialog();
    // The friend ranking list.
    static VortScreenBase* createOmbraFriendsListDialog();
    // The found player's view for a look-up reply and the id looked up.
    static VortScreenBase* createFriendCustomizeDialog(const std::string& reply, const std::string& searchedId);
    static VortScreenBase* createRedeemDialog();
    // The limited-time event's chips.
    static VortScreenBase* createOmbraChipDialog();
    // The edition's settings and its first-run guide (at the profile's step).
    static VortScreenBase* createOmbraSettings();
    static VortScreenBase* createOmbraGuide();
    static bool isInviteFriendsDialog(const VortScreenBase* screen);
    static bool isOmbraSettings(const VortScreenBase* screen);
    // The result pop-up of a redeem code (kind 0 failed, 1 granted with the
    // text) and of a chip exchange (2 done, 3 refused).
    static VortScreenBase* createRewardDialog(int kind, const std::string& text);
    // The tileset choice; the flag: opened from the main menu.
    static VortScreenBase* createTilesetDialog(bool openedFromMainMenu);
    // --- the edition main menu's destinations and the edition's reward screens ----------
    // (src/app/FactoryPublisherMenu.cpp) Each comes new for the caller to
    // open; null where this build has no such screen (the caller then opens
    // nothing).
    // The quick-match search of a multiplay type and battle type, and the
    // room browser.
    static VortScreenBase* createSearchingQuickGameDialogPhoton(int multiplayType, int battleType);
    static VortScreenBase* createFriendsScreenPhoton();
    // (The friends ranking, the edition's settings, the event chips and the
    // first-run guide are in the friends block above.)
    // The daily sign-in calendar drawn from the sign-in state's text.
    static VortScreenBase* createOmbrasigned(const std::string& signedMsg);
    // The necessary gift bag's offer and the today reward (kind 0 coins, 1 a
    // random gem; `done` runs after the reward).
    static VortScreenBase* createOmbraNecessaryGiftBagView(bool openedFromWorld);
    static VortScreenBase* createombraTodayReward(int kind, std::function<void()> done);

    // --- what a screen is ----------------------------------------------------------------
    // For the screens that act on where they were opened from or on which
    // child closed.
    static bool isMainMenu(const VortScreenBase* screen);
    static bool isPauseDialog(const VortScreenBase* screen);
    static bool isSeasonalStoreDialog(const VortScreenBase* screen);
    static bool isCampaignShopInLevelDialog(const VortScreenBase* screen);
};
