/*
 * Runs one match on screen: it sets up the model, the board view, the HUD and the bots, drives
 * them every frame, and tears them down and rebuilds them for the next round. Set-up goes through
 * init_game, which takes the model from the match controller when online and creates or resets one
 * itself otherwise. The model is then reached through the board, so most methods have to cope with
 * a moment when there is no board. The match's fixed facts, the controller and the bots sit in a
 * private record that outlives each board. A rematch either resets this screen in place or moves
 * the controller into a copy of it.
 */
#include "matchscreen/GameScreen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commonscreens/EffectPool.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "framework/VortScene.h"
#include "match/Bot.h"
#include "match/Factory.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/ModelTile.h"
#include "match/MultiplayController.h"
#include "matchscreen/ChatUINode.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/LoadingScreenPhoton.h"
#include "matchscreen/LoadingScreenSingleplay.h"
#include "matchscreen/MatchPictures.h"
#include "matchscreen/PauseDialog.h"
#include "matchscreen/TutorialHandler.h"
#include "online/VortPhoton.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/PlayerData.h"

bool GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = false;

namespace {

// Counts the screens alive at the same moment. Two overlap while a copy replaces its predecessor,
// so the destructor needs the count to know whether the live pointer may stay.
int gScreens = 0;
// The override belongs to the process, not to a screen: once set, it replaces the rank-based
// difficulty for every later match until it is cleared.
bool gDifficultyOverridden = false;
int gDifficultyOverride = BOTDIFFICULTY_EASY;

// Longest time one frame may add to the average. A two-second stall counts as 0.2 s, so with nine
// frames of 0.016 s the sum is 0.344 s and the meter shows about 29 instead of dropping to near
// zero.
constexpr float kFrameTimeCap = 0.2f;
constexpr size_t kFrameWindow = 10;

// Decides by the game type alone. The screen's own isOnline() asks the stored game mode instead,
// so whoever calls the long constructor has to pass a mode and a type that agree.
bool isOnlineType(int gameType) {
    return gameType == GAMETYPE_QUICKMATCH || gameType == GAMETYPE_FRIENDS_ROOM || gameType == GAMETYPE_TOURNAMENT;
}

bool isCampaignType(int gameType) {
    return gameType == GAMETYPE_CAMPAIGN || gameType == GAMETYPE_CHALLENGE || gameType == GAMETYPE_QUEST;
}

}  // namespace

// What the screen must remember while boards come and go. delete_game() empties the bot slots but
// leaves the rest, which is how the next init_game() knows what to build. The record owns the
// controller and the bots.
struct GameScreen::MatchRecord {
    int gameMode = GAMEMODE_SINGLEPLAYER;
    int gameType = GAMETYPE_TRAINING;
    int questType = 0;
    int level = 0;  // -1 when a tutorial was created for the screen
    std::unique_ptr<MultiplayController> controller;
    std::unique_ptr<Bot> bots[8];  // bot of player number p in slot p - 1
    bool inviteOnly = false;
    bool restarted = false;
    int battleType = BATTLETYPE_CLASSIC;
};

// --- construction and lifetime -----------------------------------------------------------

GameScreen::GameScreen(int gameMode, int gameType, int battleType, MultiplayController* controller, bool inviteOnly,
                       int level, bool restarted, int questType, bool warmUp, bool tutorial) {
    // The map mode is static and would otherwise carry over from an earlier match into an online
    // one.
    if (isOnlineType(gameType)) GameModel::sMapModeToUse = 0;
    ++gScreens;
    mWarmUp = warmUp;
    // Stays true until the first init_game() has finished. It makes that first set-up clear the
    // caches and keeps some of its reports from being sent.
    mFresh = true;
    // The newest screen becomes the live one at once, even if an older screen has not been
    // destroyed yet.
    sLive = this;

    mRecord = std::make_unique<MatchRecord>();
    mRecord->gameMode = gameMode;
    mRecord->gameType = gameType;
    mRecord->questType = questType;
    mRecord->inviteOnly = inviteOnly;
    mRecord->restarted = restarted;
    mRecord->battleType = battleType;
    // The screen takes ownership of the raw pointer here. A controller handed in must not be owned
    // or deleted by anyone else afterwards.
    mRecord->controller.reset(controller);
    if (controller) controller->setMatchScreen(this);

    // Created after the record is filled, because the handler receives this screen and the
    // screen's queries answer from the record. If a tutorial results, the requested level is
    // dropped and -1 stored in its place.
    mTutorial.reset(TutorialHandler::createTutorialIfNeeded(this, tutorial));
    mRecord->level = mTutorial ? -1 : level;
}

// Short form without a controller, starting at level 1. With GAMETYPE_CHALLENGE it gives a
// single-player match. With an online type it gives multiplayer mode but no controller, and
// init_game() then logs that and builds no board.
GameScreen::GameScreen(int gameType)
    : GameScreen(isOnlineType(gameType) ? GAMEMODE_MULTIPLAYER : GAMEMODE_SINGLEPLAYER, gameType, BATTLETYPE_CLASSIC,
                 nullptr, false, 1, false, 0, false, false) {}

GameScreen::~GameScreen() {
    // The tutorial was given a pointer to this screen, so it goes first, while the record and the
    // board still exist.
    mTutorial.reset();
    if (mRecord->controller) {
        // The controller has to forget this screen before it is destroyed, so that nothing in its
        // own teardown calls back into a half-destroyed one.
        mRecord->controller->setMatchScreen(nullptr);
        // The online model goes with its controller, through the board.
        if (mBoard) mBoard->detachCharactersFromModel();
    }
    mRecord->controller.reset();
    // Each bot was built with a pointer to the model, so the bots go before the model is deleted
    // below.
    for (auto& bot : mRecord->bots) bot.reset();
    if (mBoard) {
        // The board and its characters may outlive the model for the rest of
        // the frame; they must not reach its records.
        mBoard->detachCharactersFromModel();
        mBoard->deleteGameModelIfExists();
    }
    mRecord.reset();
    --gScreens;
    // A screen that goes while another exists may still be the live one (the
    // other was built first): it must not stay reachable.
    if (gScreens <= 0 || sLive == this) sLive = nullptr;
    if (gScreens < 0) gScreens = 0;
}

GameScreen* GameScreen::getInstance() { return static_cast<GameScreen*>(sLive); }

// Builds the successor of a finished screen and leaves deleting the old one to the caller. Level
// and battle type are read from the model if there is one, since they may have moved on from what
// the record holds. The result still has to be initialised like any new screen.
GameScreen* GameScreen::copyGameScreen(GameScreen* old, int specificTileType) {
    if (!old) return nullptr;
    const GameModel* model = old->getGameModel();
    const int modelBattleType = model ? model->getBattleType() : old->mRecord->battleType;
    const int level = model ? model->getSinglePlayerLevel() : old->mRecord->level;
    // Ownership moves to the copy, whose constructor points the controller at itself. The old
    // screen is left with none, so its destructor neither deletes the controller nor resets that
    // pointer to null.
    MultiplayController* controller = old->mRecord->controller.release();
    auto* copy = new GameScreen(old->mRecord->gameMode, old->mRecord->gameType, old->mRecord->battleType, controller,
                                old->mRecord->inviteOnly, level, true, old->mRecord->questType, old->mWarmUp, false);
    GameModel::setSpecificTiletypeForNextArena(specificTileType);
    // Hot seat is not a constructor argument, so it is carried over by hand. It has to be in place
    // before the copy is initialised, because init_game() reads the table when it creates the
    // model and the bots.
    if (old->mHotSeat) copy->enableHotSeat(old->mHotSeatAssignments);
    // Overwrites the record's battle type that the constructor was just given, so the copy
    // continues with the one the model was using.
    copy->initBattleTypeAfterRestart(modelBattleType);
    // The caches stay: the same pictures are about to be used again.
    copy->mFresh = false;
    return copy;
}

// --- the screen's set-up ----------------------------------------------------------------------

void GameScreen::init_OverrideThis() {
    setMogaButtonsEnabled(false);
    // The chat node has to exist before init_game(), which resets its messages.
    if (isOnline()) {
        mChat = ChatUINode::create(getMultiplayOrNull());
        addChild(mChat, HUD_Z_ORDER);
    }
    init_game(nullptr);
    if (MultiplayController* controller = mRecord->controller.get()) {
        VortScreenBase* loading = controller->createLoadingScreen();
        // A tournament opens with the match dialog, and the loading screen is stacked on top as
        // the dialog's child. If no dialog comes back, the loading screen goes straight onto this
        // screen so that it is not lost.
        if (mRecord->gameType == GAMETYPE_TOURNAMENT && mBoard) {
            GameOverDialogInterface* opening = mBoard->showMatchEndedDialogImpl(true, false);
            if (opening && loading) opening->addChildScreen(loading);
            else if (loading) addChildScreen(loading);
        } else if (loading) {
            addChildScreen(loading);
        }
    } else if (GameModel* model = getGameModel()) {
        // Offline, the dialog is shown only before the first match of a plain game. Campaign,
        // challenge and quest games, restarts and tutorials go straight on.
        if (!model->isCampaignOrChallengeOrQuest() && !mRecord->restarted && !mTutorial && mBoard)
            mBoard->showMatchEndedDialogImpl(false, true);
    }
    playLevelMusic();
    // Comes last so that the tutorial finds the board, the HUD and the bots already built.
    if (mTutorial) mTutorial->init();
}

// Campaign and quest levels choose their music by level, and a quest also passes its quest type.
// For other game types nothing is changed here.
void GameScreen::playLevelMusic() const {
    if (mRecord->gameType == GAMETYPE_CAMPAIGN) SinglePlayerData::playMusicAccordingToLevel(mRecord->level, true, 0);
    else if (mRecord->gameType == GAMETYPE_QUEST)
        SinglePlayerData::playMusicAccordingToLevel(mRecord->level, true, mRecord->questType);
}

// Builds board, HUD and bots for one round. A null model means the first set-up, so offline a new
// model is created. A given model is reset and used again. Online the argument matters only for
// the round number, as the model comes from the controller. Any earlier board must already have
// been removed with delete_game(), since mBoard is simply overwritten.
void GameScreen::init_game(GameModel* model) {
    if (mFresh) {
        clearTexturesEtc();
    } else if (model) {
        // A reused model means another round. Offline it is counted here; online only devices that
        // are not the master count it at this point.
        if (!isOnline()) model->increaseRoundNumber();
        else if (mRecord->controller && !mRecord->controller->isThisDeviceMaster()) model->increaseRoundNumber();
    }

    // A static switch for the whole tile code, so it is set again for each round and before the
    // board is created. The player's choice of the old set is respected only in worlds 1 to 4 and
    // outside challenges and quests.
    ModelTile::USE_NEW_TILES = !PlayerData::getInstance()->isOldTileSetInUse();
    if (SinglePlayerData::getWorldNo(mRecord->level) > 4 || mRecord->gameType == GAMETYPE_CHALLENGE ||
        mRecord->gameType == GAMETYPE_QUEST)
        ModelTile::USE_NEW_TILES = true;
    if (mChat) mChat->resetMessageNode();
    EffectPool::getInstance()->resetAllParticles();

    const float W = WIN_WIDTH;
    const float H = WIN_HEIGHT;
    if (isOnline()) {
        // The online model belongs to the match controller; the controller
        // and its match states build the match when its map is known.
        GameModel* online = mRecord->controller ? mRecord->controller->getGameModel() : nullptr;
        // Without a controller model the screen ends up with a background but no board, and
        // getGameModel() returns null. That is why the other methods test mBoard and mHud before
        // use.
        if (!online) {
            engine::log("GameScreen::init_game: no online match controller to build the match with");
            mFresh = false;
            resetBackgroundSprite();
            return;
        }
        online->resetGameModel();
        mBoard = GameLayerImpl::create(this, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), online);
        mBoard->setScale(1.f);
        mBoard->setPosition(engine::Vec2(0.f, 0.f));
        addContentChild(mBoard, BOARD_Z_ORDER);
        // The HUD is laid out while the board still has scale 1. As a child of the board it then
        // shrinks and moves along with it.
        addHud();
        mBoard->setScale(0.9f);
        mBoard->setPosition(engine::Vec2(W * 0.05f, H * 0.025f));
        if (VortMoga::isMogaConnectedStatic())
            sendAnalyticsEvent("InGame",
                               mRecord->gameType == GAMETYPE_TOURNAMENT ? "Moga_InitGameTournament"
                                                                        : "Moga_InitGameMultiplayer",
                               std::to_string(online->getRoundNumber()));
        if (!mHotSeat && VortMoga::hasInstance()) VortMoga::getInstance()->clearMultiDeviceAssignments();
        // The flag still has its old value here, so the first set-up logs no view and only later
        // rounds do. This is why mFresh is cleared after this block and not before it.
        if (!mFresh) {
            std::string view = "GS_Multi_Unknown";
            switch (mRecord->gameType) {
                case GAMETYPE_FRIENDS_ROOM: view = "GS_Multi_Friends_" + std::to_string(online->getBattleType()); break;
                case GAMETYPE_QUICKMATCH: view = "GS_Multi_Online_" + std::to_string(online->getBattleType()); break;
                case GAMETYPE_TOURNAMENT: view = "GS_Multi_Tournament_" + std::to_string(online->getBattleType()); break;
                default: break;
            }
            engine::log("Screen view: %s", view.c_str());
        }
        mFresh = false;
        resetBackgroundSprite();
        return;
    }

    // Training matches are reported from the second round on, because mFresh is still true during
    // the first. Campaign, challenge and quest matches are reported every time.
    if (VortMoga::isMogaConnectedStatic() && (!mFresh || isCampaignType(mRecord->gameType))) {
        const int type = mRecord->gameType;
        const std::string level = "L_" + std::to_string(mRecord->level);
        if (type == GAMETYPE_CAMPAIGN) sendAnalyticsEvent("Campaign", "Moga_InitGameNewCampaign", level);
        else if (type == GAMETYPE_CHALLENGE) sendAnalyticsEvent("InGame", "Moga_InitGameNewChallenge", level);
        else if (type == GAMETYPE_QUEST) sendAnalyticsEvent("Quest", "Moga_InitGameNewQuest", level);
        else
            sendAnalyticsEvent("InGame", getParentScreen() ? "Moga_InitGameNewWarmup" : "Moga_InitGameNewTraining",
                               "BotDif_" + std::to_string(getBotDifficulty()));
    }

    if (model) {
        model->resetToNewGame(true);
    } else {
        int level = mRecord->level;
        // When a tutorial is due, a plain or campaign match gets its model with level -1.
        // Challenges, quests and warm-ups are exempt and keep their own level.
        if (mRecord->gameType != GAMETYPE_CHALLENGE && mRecord->gameType != GAMETYPE_QUEST && !mWarmUp &&
            TutorialHandler::shouldWeShowTutorialNext())
            level = -1;
        model = new GameModel(GAMEMODE_SINGLEPLAYER, mRecord->gameType, mRecord->battleType, mRecord->questType, level);
        // The constructor has already set up the players without knowing the hot-seat table, hence
        // the second reset after it is handed over.
        if (mHotSeat) {
            std::array<int, 8> table{};
            std::copy(std::begin(mHotSeatAssignments), std::end(mHotSeatAssignments), table.begin());
            model->setHotSeatControllers(table);
            // The players are set up again with the table in place.
            model->resetToNewGame(true);
        }
    }
    mBoard = GameLayerImpl::create(this, engine::Vec2(0.f, 0.f), engine::Size(1.f, 1.f), model);
    addContentChild(mBoard, BOARD_Z_ORDER);
    mBoard->setScale(0.9f);
    mBoard->setPosition(engine::Vec2(W * 0.05f, H * 0.025f));

    // Needs the board, because initBots() fetches the model through it. The bots' characters
    // follow only after the board's initGame(), in a separate step.
    initBots();
    addHud();

    mBoard->initGame();
    initBotsGameChars();
    MatchPictures::preload(*model);

    // Countdown before play: 2 s for a campaign tutorial, 5 s for other campaign levels and 3 s
    // for everything else.
    int startMs = 3000;
    if (model->isCampaign()) startMs = model->isTutorial() ? 2000 : 5000;
    model->setTimeToMatchStartAndStartTimerMS(startMs);
    addChildScreen(new LoadingScreenSingleplay(model));

    if (!mHotSeat && VortMoga::hasInstance()) VortMoga::getInstance()->clearMultiDeviceAssignments();

    if (isCampaignType(mRecord->gameType) || !mFresh) {
        std::string view = "GS_Single_Unknown";
        switch (mRecord->gameType) {
            case GAMETYPE_TRAINING: view = "GS_Single_Training_" + std::to_string(model->getBattleType()); break;
            case GAMETYPE_CHALLENGE: view = "GS_Single_Challenge"; break;
            case GAMETYPE_QUEST: view = "GS_Single_Quest"; break;
            case GAMETYPE_CAMPAIGN: view = "GS_Single_Campaign"; break;
            default: break;
        }
        engine::log("Screen view: %s", view.c_str());
    }
    // Cleared only now, because the conditions above tell the first round from later ones by it.
    mFresh = false;
    resetBackgroundSprite();
}

void GameScreen::addHud() {
    // The HUD covers the board view and moves and scales with it.
    mHud = GameUI::create(mBoard);
    // The board gets the pointer even when it is null, so that it does not keep an earlier HUD.
    mBoard->setGameUI(mHud);
    if (!mHud) return;
    mHud->setContentSize(mBoard->getContentSize());
    VUU::addExistingNodeToParentIMPL(mBoard, mHud, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                     engine::Size(1.f, 1.f), HUD_Z_ORDER, false, false, engine::Vec2(0.5f, 0.5f),
                                     false);
    mHud->init_ui();
}

// Fills the bot slots for this round. Outside hot seat, player 1 is the human and every further
// player a bot. Campaign levels without a tutorial get none.
void GameScreen::initBots() {
    GameModel* model = getGameModel();
    if (!model) return;
    if (model->isCampaign() && !mTutorial) return;
    std::vector<int> persons;
    if (mTutorial) {
        persons.push_back(Bot::TUTORIAL_PERSON);
    } else {
        const int difficulty = getBotDifficulty();
        // Each difficulty has seven persons of its own: 0 to 6, 7 to 13 and 14 to 20. Above easy,
        // half of the matches also mix in some persons from the group below, each by a coin toss.
        const int first = difficulty == BOTDIFFICULTY_EASY ? 0 : (difficulty == BOTDIFFICULTY_MEDIUM ? 7 : 14);
        for (int p = first; p < first + 7; ++p) persons.push_back(p);
        if (difficulty != BOTDIFFICULTY_EASY && RandomEngine::randomBool()) {
            const int easier = first - 7;
            for (int p = easier; p < easier + 7; ++p)
                if (RandomEngine::randomBool()) persons.push_back(p);
        }
    }
    RandomEngine::randomizeIntVector(persons);
    const int players = std::min(model->getNumberOfPlayers(), 8);
    for (int i = 0; i < players; ++i) {
        const bool bot = mHotSeat ? mHotSeatAssignments[i] <= HOT_SEAT_BOT : i != 0;
        if (!bot) continue;
        // Slot i takes list entry i - 1; a slot 0 bot (hot seat) or more bots
        // than persons wrap around the list instead of reading past it.
        const int count = static_cast<int>(persons.size());
        // The added count keeps the index from going negative. With seven persons, slot 0 gives
        // (-1 + 7) % 7 = 6, slot 1 gives 0 and slot 7 gives 6. In a tutorial the list has one
        // entry, so every bot gets index 0.
        const int index = ((i - 1) % count + count) % count;
        mRecord->bots[i] = std::make_unique<Bot>(model, i + 1, persons[static_cast<size_t>(index)]);
    }
}

// Removes what init_game() built but leaves the model and the controller alive, so a rematch can
// go on with them. The HUD goes first because it is a child of the board, and the characters are
// detached before the board is removed.
void GameScreen::delete_game() {
    if (mHud) {
        mHud->deleteUI();
        mHud->removeFromParent();
        mHud = nullptr;
    }
    if (mBoard) {
        mBoard->setGameUI(nullptr);
        mBoard->detachCharactersFromModel();
        mBoard->removeFromParent();
        mBoard = nullptr;
    }
    for (auto& bot : mRecord->bots) bot.reset();
}

// Starts the next round on the same screen. Besides rebuilding the view, it lets an online
// controller prepare the next map and shows its loading screen again.
void GameScreen::resetToNewMatch(GameModel* model, int nextBattleType) {
    clearAllMogaButtons();
    if (isOnline()) engine::log("RESETING TO NEW MATCH, PLAYERNO: %d", model ? model->getPlayerNo() : -1);
    // Has to happen before delete_game(): the model is found through the board, and afterwards
    // getGameModel() returns null. init_game() would then take an offline rematch for a first
    // set-up and create a new model.
    if (!model) model = getGameModel();
    delete_game();
    init_game(model);
    if (isOnline()) {
        if (MultiplayController* controller = mRecord->controller.get()) {
            // The battle type is handed over before the controller resets, so that it is known
            // when the next map is made.
            controller->setNewBattleTypeToUsedForGeneratingNextMapIfThisDeviceIsMaster(nextBattleType);
            controller->resetToNewMatch();
        }
    }
    mPaused = false;
    if (isOnline() && mRecord->controller)
        if (VortScreenBase* loading = mRecord->controller->createLoadingScreen()) addChildScreen(loading);
    playLevelMusic();
}

// Ends an online match after a failure. If the match dialog is open, either directly on this
// screen or one level further up, the player stays there and merely loses the rematch option.
// Otherwise the room is left and the main menu replaces the screen with an error text.
void GameScreen::disconnectFromGame(int reason) {
    VortScreenBase* child = getChildScreen();
    VortScreenBase* grandChild = child ? child->getChildScreen() : nullptr;
    for (VortScreenBase* s : {child, grandChild}) {
        if (auto* lobby = dynamic_cast<GameOverDialogInterface*>(s)) {
            lobby->disableRematch();
            return;
        }
    }
    sendAnalyticsEvent("InGame", "DisconnectFromGame", "reason_" + std::to_string(reason));
    if (MultiplayController* controller = mRecord ? mRecord->controller.get() : nullptr)
        if (VortPhoton* connection = controller->getMPSender()) connection->quitRoomAndServerIfExists();
    VortScene::replaceTopmostVortScreen(Factory::createMainMenu(Localization::getStr("multiplayerror")), true);
}

// --- per frame -------------------------------------------------------------------------------------

void GameScreen::update_OverrideThis(float dt) {
    if (mResumed) {
        // The flag is used up at once, so the return is handled in a single frame. That frame is
        // also left out of the frame rate meter, as its dt may cover the time away.
        mResumed = false;
        if (isOnline()) {
            MultiplayController* controller = mRecord->controller.get();
            if (controller && controller->checkIfMultiplayFailed_AppResumedFromBG())
                disconnectFromGame(DISCONNECT_FAILED_IN_BACKGROUND);
            // Leaves the frame whether or not the connection failed. After a failure the screen
            // may already have been replaced, so nothing more should be updated.
            return;
        }
        // An offline match comes back paused, unless a tutorial is running or another screen
        // already covers the board.
        if (!mTutorial && !getChildScreen()) {
            mPaused = true;
            openPauseDialog();
        }
    } else {
        runFrameRateMeter(dt);
    }

    if (MultiplayController* controller = mRecord->controller.get()) controller->updateMultiplayController(dt);
    if (mTutorial) {
        mTutorial->update(dt);
        // The tutorial ends itself; its owner deletes it.
        if (mTutorial->isDone()) mTutorial.reset();
    }
    if (mBoard) {
        // During a pause only the costumes keep moving; the match itself stands still.
        if (mPaused) mBoard->updateCostumes(dt);
        else mBoard->update(dt);
    }
    GameModel* model = getGameModel();
    if (!mPaused && !isOnline() && model && model->getGameState() == GAMESTATE_RUNNING)
        for (auto& bot : mRecord->bots)
            if (bot) bot->updateBot(dt);
    EffectPool::getInstance()->update(dt);
}

// Running average over the last ten frames. Nothing is computed until the eleventh frame arrives,
// since the oldest has to drop out first. Ten frames of 0.016 s give 0.16 s and thus 62.5 frames
// per second; the floor of 0.1 s limits the result to 100.
void GameScreen::runFrameRateMeter(float dt) {
    const float t = std::min(std::max(dt, 0.f), kFrameTimeCap);
    mFrameTimes.push_back(t);
    mFrameTimeSum += t;
    if (mFrameTimes.size() <= kFrameWindow) return;
    mFrameTimeSum -= mFrameTimes.front();
    mFrameTimes.pop_front();
    // The floor applies to the average only: the running sum stays the sum
    // of the window, so one burst of fast frames cannot skew it for good.
    const float sum = std::max(mFrameTimeSum, 0.1f);
    mAverageFps = 1.f / (sum / static_cast<float>(kFrameWindow));
}

// --- back key, pause, background -------------------------------------------------------------------

void GameScreen::keyBackClicked_OverrideThis() {
    if (VortScreenBase* child = getChildScreen()) {
        if (dynamic_cast<LoadingScreenSingleplay*>(child) || dynamic_cast<LoadingScreenPhoton*>(child))
            child->keyBackClicked_OverrideThis();
        return;
    }
    if (!isOnline() && mHud) {
        mHud->handlePauseEventForUI();
        if (mHud->isTauntDialogVisible()) {
            mHud->toggleTauntDialog();
            return;
        }
    }
    // An online match cannot stop for one player, so there the dialog opens while the match runs
    // on.
    if (!isOnline()) mPaused = true;
    openPauseDialog();
}

void GameScreen::openPauseDialog() {
    addChildScreen(PauseDialog::createFor(this));
}

void GameScreen::pauseGame() { keyBackClicked_OverrideThis(); }

void GameScreen::setChatNodeToNextMode() {
    if (mChat) mChat->setToNextMessageNodeMode();
}

// Only notes the return. The work waits for the next update, where the screen can be paused or
// replaced within the normal frame.
void GameScreen::applicationWillEnterForeground() { mResumed = true; }

void GameScreen::applicationDidEnterBackground() {
    // A touch on the stick may never see its end once the application is
    // away: the HUD lets it go now.
    if (mHud) mHud->applicationDidEnterBackground();
}

void GameScreen::childScreenClosed_OverrideThis(VortScreenBase*) {
    GameModel* model = getGameModel();
    // Lets go of a stick that was held while the child screen was open. In the first second of a
    // match it is left alone, so a stick grabbed as the loading screen closes is kept.
    if (mHud && mBoard && model && model->getTimeElapsed() > 1.f) mHud->releaseJoystickIfPressed();
}

// True in just those cases where the back key has an effect: no child screen, or one of the two
// loading screens.
bool GameScreen::canHandlePauseGamePressed_haxForGameUI() const {
    VortScreenBase* child = const_cast<GameScreen*>(this)->getChildScreen();
    return !child || dynamic_cast<LoadingScreenSingleplay*>(child) != nullptr ||
           dynamic_cast<LoadingScreenPhoton*>(child) != nullptr;
}

// --- touches ----------------------------------------------------------------------------------------

void GameScreen::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    ccTouchesBegan_impl(touches, event);
}
void GameScreen::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    ccTouchesMoved_impl(touches, event);
}
void GameScreen::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    ccTouchesEnded_impl(touches, event);
}

void GameScreen::ccTouchesBegan_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // The touch that cuts the opening scroll short is used up here and does not reach the HUD, so
    // it cannot also press a button.
    if (mBoard && mBoard->isMapScrollingAnimationRunning()) {
        mBoard->finishMapScrollingAnimation();
        return;
    }
    if (mHud) mHud->ccTouchesBegan_OverrideThis(touches, event);
}
void GameScreen::ccTouchesMoved_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (mHud) mHud->ccTouchesMoved_OverrideThis(touches, event);
}
void GameScreen::ccTouchesEnded_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (mHud) mHud->ccTouchesEnded_OverrideThis(touches, event);
}

void GameScreen::ccTouchesCancelled_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (mHud) mHud->ccTouchesCancelled_OverrideThis(touches, event);
}

void GameScreen::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    VortScreenBase::onTouchesCancelled(touches, event);
    // A cancel only lets go, so it reaches the HUD even while a dialog is
    // open: the stick must not keep steering with a touch that is gone.
    ccTouchesCancelled_OverrideThis(touches, event);
}

// --- background picture -------------------------------------------------------------------------

void GameScreen::resetBackgroundSprite() {
    // The old picture is found by its tag, which the new one receives at the end. Without this,
    // pictures would pile up with each round.
    removeChildByTag(BACKGROUND_TAG, true);
    const int type = mRecord->gameType;
    engine::Sprite* picture = nullptr;
    if (type == GAMETYPE_CHALLENGE) {
        picture = VUU::addSprite(this, "bg/pressatausta7.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                 engine::Size(100.f, 1.f), -1);
        // If the first layout leaves the picture narrower than the window, it is laid out again
        // with the width as the limit instead of the height.
        if (picture && VUU::getWTotal(picture) < WIN_WIDTH)
            VUU::relayoutChild(picture, VortLayout(engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                                   engine::Size(1.f, 1000.f)));
        if (picture) {
            if (engine::Sprite* vignette = VUU::addSprite_FillParent(picture, "ui/redvignette.png", 1)) {
                vignette->setColor(engine::Color3B(0, 0, 0));
                vignette->setOpacity(220);
            }
        }
    } else if (const GameModel* model = getGameModel()) {
        switch (model->getTileType()) {
            case 7: picture = VUU::addSprite_FillParent_DontStretch(this, "bg/halloweentausta1.jpg", -1); break;
            case 13: picture = VUU::addSprite_FillParent_DontStretch(this, "bg/bg_robot.png", -1); break;
            case 15: picture = VUU::addSprite_FillParent_DontStretch(this, "bg/bg_medieval.png", -1); break;
            case 16: picture = VUU::addSprite_FillParent_DontStretch(this, "bg/bg_revontulet.jpg", -1); break;
            case 12: picture = VUU::addSprite_FillParent(this, "bg/bg_underwater.jpg", -1); break;
            default: break;
        }
    }
    if (!picture) {
        std::string file = "bg/bg_test.png";
        bool stretch = true;
        if (type == GAMETYPE_CAMPAIGN) {
            const int level = mRecord->level;
            // A boss level has its own picture whatever its world, so it is tested before the
            // world number.
            if (SinglePlayerData::isBossLevel(level, 0)) {
                file = "singleplay/tausta_bosslevel.jpg";
            } else {
                switch (SinglePlayerData::getWorldNo(level)) {
                    case 2: file = "singleplay/bg_aavikko2.jpg"; break;
                    case 3: file = "singleplay/bg_tausta_linna.jpg"; break;
                    case 4: file = "bg/bg_test.png"; break;
                    case 5: file = "bg/bg_underwater.jpg"; break;
                    case 6:
                        file = "bg/bg_robot.png";
                        stretch = false;
                        break;
                    default: file = "singleplay/bg_vihrea5.jpg"; break;
                }
            }
        } else if (type == GAMETYPE_QUEST) {
            file = "bg/bg_robot.png";
            stretch = false;
        }
        picture = stretch ? VUU::addSprite_FillParent(this, file, -1)
                          : VUU::addSprite_FillParent_DontStretch(this, file, -1);
    }
    if (picture) picture->setTag(BACKGROUND_TAG);
}

// --- queries --------------------------------------------------------------------------------------------

bool GameScreen::isOnline() const { return mRecord && mRecord->gameMode == GAMEMODE_MULTIPLAYER; }
int GameScreen::getGameMode() const { return mRecord ? mRecord->gameMode : GAMEMODE_SINGLEPLAYER; }
int GameScreen::getGameType() const { return mRecord ? mRecord->gameType : NO_GAME_TYPE; }
int GameScreen::getQuestType() const { return mRecord ? mRecord->questType : 0; }
// Null before the first init_game(), between delete_game() and the next one, and online when there
// is no controller model.
GameModel* GameScreen::getGameModel() const { return mBoard ? mBoard->getGameModel() : nullptr; }

GameLayer* GameScreen::getBoardView() const { return mBoard; }

void GameScreen::disableTutorialForThisRun() { TutorialHandler::disableTutorial(); }
MultiplayController* GameScreen::getMultiplayOrNull() const { return mRecord ? mRecord->controller.get() : nullptr; }
bool GameScreen::isThisInviteOnlyGame() const { return mRecord && mRecord->inviteOnly; }
int GameScreen::getCampaignGameLevelNo() const { return mRecord ? mRecord->level : 0; }
int GameScreen::getBattleTypeBeforeRestart() const { return mRecord ? mRecord->battleType : BATTLETYPE_CLASSIC; }
void GameScreen::initBattleTypeAfterRestart(int battleType) {
    if (mRecord) mRecord->battleType = battleType;
}
void GameScreen::setSinglePlayerLevel_HaxForTutorial(int level) {
    if (mRecord) mRecord->level = level;
}
bool GameScreen::isTutorialRestarted() const { return mTutorial && mTutorial->isRestart(); }

// --- bots ------------------------------------------------------------------------------------------------

Bot* GameScreen::getBot(int playerNo) const {
    if (!mRecord || playerNo < 1 || playerNo > 8) return nullptr;
    return mRecord->bots[playerNo - 1].get();
}

std::string GameScreen::getBotName(int playerNo) const {
    const Bot* bot = getBot(playerNo);
    return bot ? Bot::getBotName(bot->getPerson()) : "errorbot";
}

int GameScreen::getBotFlag(int playerNo) const {
    const Bot* bot = getBot(playerNo);
    return bot ? bot->getBotFlag() : 0;
}

void GameScreen::setNewGameCharForBot(int playerNo) {
    if (Bot* bot = getBot(playerNo)) bot->initBotsGameCharIfNeeded();
}

void GameScreen::initBotsGameChars() {
    const GameModel* model = getGameModel();
    if (!model) return;
    for (int p = 2; p <= model->getNumberOfPlayers(); ++p) setNewGameCharForBot(p);
}

// An override wins over the rank. Otherwise rank 199 is still easy, 200 to 1999 is medium and 2000
// or more is hard.
int GameScreen::getBotDifficulty() {
    if (gDifficultyOverridden) return gDifficultyOverride;
    const int rank = PlayerData::getInstance()->getCurrentRank();
    if (rank < 200) return BOTDIFFICULTY_EASY;
    if (rank < 2000) return BOTDIFFICULTY_MEDIUM;
    return BOTDIFFICULTY_HARD;
}

// Values out of range are pulled to the nearest difficulty, so initBots() can rely on one of the
// three known levels.
void GameScreen::setBotDifficulty(int difficulty) {
    gDifficultyOverridden = true;
    gDifficultyOverride =
        std::clamp(difficulty, static_cast<int>(BOTDIFFICULTY_EASY), static_cast<int>(BOTDIFFICULTY_HARD));
}

void GameScreen::clearBotDifficultyOverrideForTests() {
    gDifficultyOverridden = false;
    gDifficultyOverride = BOTDIFFICULTY_EASY;
}

int GameScreen::getRandomPerson(int a, int b, int c) {
    const float r = RandomEngine::randomFloat(0.f, 3.f);
    if (r <= 1.f) return a;
    return r <= 2.f ? b : c;
}

int GameScreen::getRandomPerson(int a, int b) { return RandomEngine::randomFloat(0.f, 2.f) <= 1.f ? a : b; }

// --- small services ------------------------------------------------------------------------------------------

void GameScreen::enableHotSeat(const int* assignments) {
    mHotSeat = true;
    if (assignments) std::memcpy(mHotSeatAssignments, assignments, sizeof mHotSeatAssignments);
}

// Disabling also dims both button pictures to opacity 100, so the state can be seen. Without a HUD
// the call does nothing and is not remembered.
void GameScreen::setBombEnabled(bool enabled) {
    if (!mHud) return;
    VortButton* button = mHud->getBombButton();
    if (!button) return;
    button->setEnabled(enabled);
    VUU::setOpacityToNodeIfNodeRGBA(button->getBgNode(), enabled ? 255 : 100);
    VUU::setOpacityToNodeIfNodeRGBA(button->getSelectedNode(), enabled ? 255 : 100);
}

// Empties both caches for the whole application, so later pictures must be loaded again.
// init_game() does this only on a fresh screen, before any node of the new match exists.
void GameScreen::clearTexturesEtc() {
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
}
