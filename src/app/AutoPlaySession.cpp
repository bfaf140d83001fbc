#include "app/AutoPlaySession.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "campaign/SingleplayController.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "campaignscreens/LevelStartDialog.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MultiPlayerData.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "app/AccountAutopilot.h"
#include "app/CampaignAutopilot.h"
#include "app/MenuWalk.h"
#include "campaignscreens/WorldScreen.h"
#include "framework/AppHooks.h"
#include "menus/OnlyTutorialScreen.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "app/CampaignMapAutopilot.h"
#include "app/LevelScreensAutopilot.h"
#include "matchscreen/GameUI.h"
#include "app/MatchAutopilot.h"
#include "matchscreen/TutorialHandler.h"
#include "app/arena_autoplay.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/VoteDialog.h"
#include "online/PhotonSettings.h"
#include "menus/MainMenu.h"
#include "onlinescreens/ChooseBattleTypeDialog.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "onlinescreens/SelectGameDialog.h"
#include "realtime/Transport.h"
#include "match/MpPlayer.h"
#include "monsters/SeasonalController.h"
#include "wardrobe/PlayerData.h"

namespace autoplay {

// The touch id of the session's taps: far from the ids a host hands out.
constexpr int kTapTouchId = 9001;

namespace {
Options gOptions;
std::string gResult;
}  // namespace

namespace {
bool parseNumber(const std::string& value, long low, long high, long* out) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || errno || !end || *end || n < low || n > high) return false;
    *out = n;
    return true;
}

bool isLevelMode(const std::string& mode) {
    return mode == "level" || mode == "quest1" || mode == "quest2" || mode == "challenge";
}

bool levelFitsMode(const std::string& mode, long level) {
    if (mode == "level") return (level >= 1 && level <= 300) || (level >= 10001 && level <= 10006);
    if (mode == "quest1" || mode == "quest2") return level >= 1 && level <= 30;
    if (mode == "challenge") return level >= 1 && level <= autoplay::MAX_CHALLENGE_STAGE;
    return (level >= 1 && level <= 300) || (level >= 10001 && level <= 10006);
}
}  // namespace

bool setOption(const std::string& name, const std::string& value) {
    if (name == "play") {
        if (value != "training" && value != "tutorial" && value != "online" && value != "campaign" &&
            !isLevelMode(value))
            return false;
        if (isLevelMode(value) && !levelFitsMode(value, gOptions.level)) gOptions.level = 1;
        gOptions.mode = value;
        return true;
    }
    if (name == "level") {
        long level = 0;
        if (!parseNumber(value, 1, 10006, &level) || !levelFitsMode(gOptions.mode, level)) return false;
        gOptions.level = static_cast<int>(level);
        return true;
    }
    if (name == "cloud") {
        // host:port of a realtime cloud server, reached over UDP.
        const size_t colon = value.rfind(':');
        if (value.empty() || colon == std::string::npos || colon == 0 || colon + 1 == value.size()) return false;
        gOptions.cloud = value;
        return true;
    }
    if (name == "roomsize") {
        long size = 0;
        if (!parseNumber(value, 1, 8, &size)) return false;
        gOptions.roomSize = static_cast<int>(size);
        return true;
    }
    if (name == "shots") {
        gOptions.shotPrefix = value;
        return true;
    }
    if (name == "autopilot") {
        if (value != "on" && value != "off") return false;
        gOptions.autopilot = value == "on";
        return true;
    }
    if (name == "seed") {
        long seed = 0;
        if (!parseNumber(value, LONG_MIN, LONG_MAX, &seed)) return false;
        gOptions.seeded = true;
        gOptions.seed = seed;
        return true;
    }
    return false;
}

bool isRequested() { return !gOptions.mode.empty(); }
bool isLevelRun() { return isLevelMode(gOptions.mode); }
const Options& options() { return gOptions; }
const std::string& result() { return gResult; }
void setResult(const std::string& text) { gResult = text; }

void resetForTests() {
    gOptions = Options();
    gResult.clear();
}

namespace {
// Training, the tutorial and the campaign start as a phone does: the
// account screen, the login and the first-run pop-ups to the main menu,
// then its training or campaign entry and, for a match, the how-to-play
// page's OK, pressed as a person would (also with the autopilot off, which
// leaves only the match or the map's levels to the person). The seed is sown again just before the match
// or the map is made, so the same seed gives the same run whatever the boot
// drew before.
VortScreenBase* throughTheMainMenu() {
    const Options& o = gOptions;
    auto sow = [o] {
        if (o.seeded) srand48(o.seed);
    };
    std::vector<menuwalk::Press> presses;
    if (o.mode == "campaign") {
        TutorialHandler::disableTutorial();
        auto* pilot = engine::make<CampaignMapAutopilot>(o);
        VortScene::getInstance()->addChild(pilot);
        presses.push_back({"OmbraMainMenu", OmbraMainMenu::BUTTON_CAMPAIGN, [sow] {
                               sow();
                               WorldScreen::sActiveWorld = -1;
                               WorldScreen::sPreviousLevel = -1;
                               WorldScreen::sActiveQuest = 0;
                           }});
        engine::log("Autoplay: the campaign, from the main menu's campaign entry%s",
                    o.autopilot ? "" : "; a person plays");
    } else {
        VortScene::getInstance()->addChild(engine::make<AutoPlaySession>(o));
        presses.push_back({"OmbraMainMenu", OmbraMainMenu::BUTTON_TRAINING, nullptr});
        presses.push_back({"OnlyTutorialScreen", OnlyTutorialScreen::BUTTON_OK, sow});
        engine::log("Autoplay: %s match, from the main menu's training entry%s", o.mode.c_str(),
                    o.seeded ? " (seeded)" : "");
    }
    // The way in is pressed for the person even with the autopilot off,
    // which leaves the match (or the map's levels) to them.
    accountautopilot::start();
    menuwalk::start(std::move(presses));
    return appHooks().createAccountScreen ? appHooks().createAccountScreen() : nullptr;
}
}  // namespace

VortScreenBase* createFirstScreen() {
    // A training run plays training and a level run its level: a new profile
    // would be sent to the tutorial. The tutorial run wants exactly that.
    if (gOptions.mode != "tutorial") TutorialHandler::disableTutorial();
    if (gOptions.seeded) srand48(gOptions.seed);
    // The transport setting and the cloud option agree: UDP without a server
    // named is the server at the connection's default address.
    if (gOptions.mode == "online" && gOptions.cloud.empty() &&
        realtime::transportKindFromSettings() == realtime::TransportKind::Udp) {
        gOptions.cloud = PhotonSettings::configured().nameServerChina;
        engine::log("Autoplay: ARENA_REALTIME_TRANSPORT=udp: the realtime cloud server at %s", gOptions.cloud.c_str());
    }
    if (gOptions.mode == "training" || gOptions.mode == "tutorial" || gOptions.mode == "campaign")
        return throughTheMainMenu();
    VortScene* scene = VortScene::getInstance();
    auto* session = engine::make<AutoPlaySession>(gOptions);
    scene->addChild(session);
    if (isLevelRun()) {
        engine::log("Autoplay: %s %d%s", gOptions.mode.c_str(), gOptions.level, gOptions.seeded ? " (seeded)" : "");
        if (gOptions.mode == "quest1") return Factory::createGameScreenQuest(1, gOptions.level);
        if (gOptions.mode == "quest2") return Factory::createGameScreenQuest(2, gOptions.level);
        if (gOptions.mode == "challenge") return Factory::createGameScreenChallenge(gOptions.level);
        return Factory::createGameScreenCampaign(gOptions.level);
    }
    engine::log("Autoplay: %s match%s", gOptions.mode.c_str(), gOptions.seeded ? " (seeded)" : "");
    if (gOptions.mode == "online") {
        TutorialHandler::disableTutorial();
        if (!gOptions.cloud.empty()) {
            setenv("ARENA_REALTIME_TRANSPORT", "udp", 1);
            PhotonSettings::setNameServerAddress(gOptions.cloud);
        }
        // A room of 1 holds no opponent: its real round would start with
        // this device alone and hand it the win at once. Rooms hold two at
        // least, and the search and the warm-up wait for the other.
        int size = gOptions.roomSize > 0 ? gOptions.roomSize : 2;
        if (size < 2) {
            engine::log("Autoplay: a room of 1 has no place for an opponent; the room is of 2");
            size = 2;
        }
        if (gOptions.cloud.empty())
            engine::log("Autoplay: online quick battle in a room of %d over the in-process cloud, where no other "
                        "device comes: the search and the warm-up wait for an opponent",
                        size);
        else
            engine::log("Autoplay: online quick battle in a room of %d over the cloud server at %s", size,
                        gOptions.cloud.c_str());
        // From the main menu through the mode and battle-type menus to the
        // search, whose rooms are of this size.
        SearchingQuickGameDialogPhoton::setRoomSizeForThisRun(size);
        return new MainMenu("");
    }
    return Factory::createGameScreenTraining();
}

}  // namespace autoplay

extern "C" int arena_setStartOption(const char* name, const char* value) {
    if (!name || !value) return 0;
    return autoplay::setOption(name, value) ? 1 : 0;
}

extern "C" int arena_autoPlayResult(char* text, int size) {
    const std::string& r = autoplay::result();
    if (r.empty() || !text || size <= 0) return 0;
    const size_t n = std::min(r.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, r.data(), n);
    text[n] = '\0';
    return static_cast<int>(r.size());
}

void autoplay::tapButton(VortButton* button) {
    if (!button || !button->getParent()) return;
    const engine::Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
    const float height = engine::Director::getInstance()->getWinSize().height;
    const engine::Vec2 view(world.x, height - world.y);
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    const double now = engine::Clock::monotonicSeconds();
    touches->touchesBegan({autoplay::kTapTouchId}, {view}, now);
    touches->touchesEnded({autoplay::kTapTouchId}, {view}, now + 0.05);
}

namespace {
using autoplay::tapButton;

// The next step from the main menu to an online quick battle: play, quick
// battle, classic; the search then finds the match.
void tapTowardsQuickBattle() {
    VortScreenBase* deepest = VortScene::getChildmostScreen();
    if (!deepest || deepest->isClosingThisOrChildScreen()) return;
    if (auto* menu = dynamic_cast<MainMenu*>(deepest)) {
        tapButton(menu->getButton(MainMenu::BUTTON_MULTIPLAYER));
    } else if (auto* modes = dynamic_cast<SelectGameDialog*>(deepest)) {
        if (!modes->getModeButtons().empty()) tapButton(modes->getModeButtons().front());
    } else if (auto* types = dynamic_cast<ChooseBattleTypeDialog*>(deepest)) {
        tapButton(types->getButton(ChooseBattleTypeDialog::BUTTON_CLASSIC));
    }
}

// This device's character while a match runs on the match screen, or null.
const GameChar* ourRunningCharacter() {
    GameScreen* screen = GameScreen::getInstance();
    GameModel* model = screen ? screen->getGameModel() : nullptr;
    if (!model || model->getGameState() != GAMESTATE_RUNNING) return nullptr;
    const ModelCharacter* ours = model->getOurPlayer();
    return ours ? ours->mCharacter : nullptr;
}
}  // namespace

extern "C" int arena_localPlayerCell(int* x, int* y) {
    const GameChar* character = x && y ? ourRunningCharacter() : nullptr;
    if (!character) return 0;
    const PointInt cell = character->getWholeTilePosition();
    *x = cell.x;
    *y = cell.y;
    return 1;
}

extern "C" int arena_localPlayerPoint(float* x, float* y) {
    const GameChar* character = x && y ? ourRunningCharacter() : nullptr;
    if (!character || !character->getParent()) return 0;
    // World points count up from the bottom; the picture's rows run down.
    const engine::Vec2 world = character->getParent()->convertToWorldSpace(character->getPosition());
    *x = world.x;
    *y = engine::Director::getInstance()->getWinSize().height - world.y;
    return 1;
}

// --- the session ------------------------------------------------------------------------------------

AutoPlaySession::AutoPlaySession(const autoplay::Options& options) : mOptions(options) {
    // The tutorial and the levels have no lobby: a level waits in its
    // level-start dialog, the tutorial counts down at once; online the
    // rounds come by themselves.
    if (mOptions.mode == "tutorial" || mOptions.mode == "online" || autoplay::isLevelRun()) mPhase = WAITING_FOR_START;
    scheduleUpdate();
}

AutoPlaySession::~AutoPlaySession() = default;

void AutoPlaySession::update(float) {
    if (mPhase == DONE) return;
    ++mFrames;
    GameScreen* screen = GameScreen::getInstance();
    GameModel* model = screen ? screen->getGameModel() : nullptr;
    switch (mPhase) {
        case WAITING_FOR_LOBBY:
            startFromLobby();
            break;
        case WAITING_FOR_START:
            if (mOptions.mode == "online") {
                if (!screen && mOptions.autopilot) tapTowardsQuickBattle();
                waitForRealRound(screen, model);
                play();
                break;
            }
            startFromLevelDialog();
            if (model && model->getGameState() == GAMESTATE_RUNNING && !screen->getChildScreen() &&
                model->getTimeElapsed() >= 0.2f) {
                if (!mOptions.shotPrefix.empty()) mStartShot = renderPicture();
                mNextCandidate = 1.f;
                mPhase = PLAYING;
                engine::log("Autoplay: the match runs");
            }
            play();
            break;
        case PLAYING:
            if (!model) {
                finish("the match screen went away");
                break;
            }
            // On a board that scrolls for long the match may run before its
            // level-start dialog comes up: go is pressed whenever it does.
            startFromLevelDialog();
            play();
            // A picture falls due at its time but waits up to two seconds
            // for a blast on the board, so the middle one shows the game.
            if (model->getGameState() == GAMESTATE_RUNNING && model->getTimeElapsed() >= mNextCandidate &&
                (model->getTimeElapsed() >= mNextCandidate + 2.f || blastOnBoard(*model))) {
                keepCandidate(model->getTimeElapsed());
                // 1, 1.5, 2, 3, 4, 6, ...: a power of two grows by half, the
                // next time by a third.
                const float power = std::exp2(std::floor(std::log2(mNextCandidate)));
                mNextCandidate = mNextCandidate == power ? power * 1.5f : power * 2.f;
            }
            if (model->getGameState() == GAMESTATE_ENDING || model->getGameState() == GAMESTATE_FINISHED) {
                mEndTime = model->getTimeElapsed();
                GameLayerImpl* board = screen->getGameLayer();
                mWinner = board ? board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist() : -999;
                mResultText = board ? board->getArcadeResultText(mWinner) : "";
                if (const SingleplayController* rules = model->getSPController_DontAssertIfNull()) {
                    mEndState = rules->getEndState();
                    mObjectivesFailed = rules->isObjectivesFailed();
                }
                mScore = SeasonalController::sLastScoreAchieved;
                mPhase = WAITING_FOR_END_SCREEN;
                engine::log("Autoplay: the match was decided after %.2f s", mEndTime);
            } else if (model->getTimeElapsed() > (autoplay::isLevelRun() ? LEVEL_TIME_LIMIT : MATCH_TIME_LIMIT)) {
                finish(autoplay::isLevelRun() ? "the level was not decided in time" : "the match was not decided in time");
            }
            break;
        case WAITING_FOR_END_SCREEN: {
            // A level ends on its finished board; a match on its lobby.
            const bool endScreen = autoplay::isLevelRun()
                                       ? levelscreens::stepAfterLevelEnd()
                                       : screen && dynamic_cast<GameOverDialogNew*>(screen->getChildScreen());
            if (!endScreen) break;
            if (++mEndScreenFrames >= END_SCREEN_FRAMES) finish("");
            break;
        }
        case DONE: break;
    }
    if (mPhase != DONE && mFrames > 30L * 60L * 10L)
        finish(mOptions.mode == "online" && mPhase == WAITING_FOR_START
                   ? "no opponent came to the room; the warm-up waited for one"
                   : "the run took too long");
}

void AutoPlaySession::waitForRealRound(GameScreen* screen, GameModel* model) {
    // Warm-up rounds are played but not reported. A real round may be
    // decided at once (a player alone in the room wins it on its first
    // frame): one that ran and is already ending is reported too, but not
    // the end of a round this device joined too late to play.
    if (!model || model->isPrematchWarmupRound()) return;
    const int state = model->getGameState();
    const bool decided =
        (state == GAMESTATE_ENDING || state == GAMESTATE_FINISHED) && model->getTimeElapsed() > 0.f;
    if (!decided && (state != GAMESTATE_RUNNING || screen->getChildScreen() || model->getTimeElapsed() < 0.2f)) return;
    if (!mOptions.shotPrefix.empty()) mStartShot = renderPicture();
    mNextCandidate = 1.f;
    mPhase = PLAYING;
    engine::log("Autoplay: the online round %d runs", model->getRoundNumber());
}

void AutoPlaySession::startFromLobby() {
    GameScreen* screen = GameScreen::getInstance();
    auto* lobby = screen ? dynamic_cast<GameOverDialogNew*>(screen->getChildScreen()) : nullptr;
    // The lobby closes about a second after the vote for the next battle.
    if (mLobbySeen && !lobby && screen) {
        mPhase = WAITING_FOR_START;
        engine::log("Autoplay: the first match was started from the lobby");
        // The boot's stand-in has nothing left to press: the run's way in
        // is over and it never comes back to the main menu.
        if (menuwalk::isDone() && accountautopilot::isRunning()) accountautopilot::stop();
        return;
    }
    if (lobby && !mLobbySeen && !mOptions.autopilot)
        engine::log("Autoplay: the lobby waits for a person to start the match");
    mLobbySeen = mLobbySeen || lobby;
    // A person votes: by mouse, or the gamepad's A on a battle.
    if (!mOptions.autopilot) return;
    // The vote panel's classic battle, once it has slid in.
    VoteDialog* vote = lobby ? lobby->getVoteDialog() : nullptr;
    VortButton* play = vote && vote->isVoteDialogShown() && vote->getNumberOfRunningActions() == 0
                           ? vote->getOptionButton(0)
                           : nullptr;
    if (!play || !play->getParent()) return;
    tapButton(play);
}

void AutoPlaySession::startFromLevelDialog() {
    if (!mOptions.autopilot || !autoplay::isLevelRun()) return;
    GameScreen* screen = GameScreen::getInstance();
    // A shop the hero opened on a merchant is left again, as a person who
    // came for the level's objectives would.
    if (auto* shop = screen ? dynamic_cast<CampaignShopInLevelDialog*>(screen->getLastChildInHierarchy()) : nullptr) {
        if (!shop->isClosingThisOrChildScreen()) {
            shop->keyBackClicked();
            engine::log("Autoplay: the merchant's shop was left");
        }
        return;
    }
    auto* dialog = screen ? dynamic_cast<LevelStartDialog*>(screen->getLastChildInHierarchy()) : nullptr;
    VortButton* go = dialog ? dialog->getGoButton() : nullptr;
    if (!go || !go->getParent() || dialog->hasStarted()) return;
    tapButton(go);
    engine::log("Autoplay: the level was started from its level-start dialog");
}

void AutoPlaySession::play() {
    if (!mOptions.autopilot) return;
    GameScreen* screen = GameScreen::getInstance();
    GameUI* hud = screen ? screen->getGameUI() : nullptr;
    if (!hud) {
        mPilot.reset();
        return;
    }
    // A new match builds a new HUD: the autopilot follows it (it keeps the
    // HUD it drives, so a new one is never mistaken for the old).
    if (!mPilot || mPilot->getHud() != hud) {
        mPilot.reset();
        if (autoplay::isLevelRun()) mPilot = std::make_unique<CampaignAutopilot>(screen->getGameModel(), hud);
        else mPilot = std::make_unique<MatchAutopilot>(screen->getGameModel(), hud);
    }
    mPilot->update();
}

bool AutoPlaySession::blastOnBoard(const GameModel& model) {
    for (int y = 0; y < model.getMapHeight(); ++y)
        for (int x = 0; x < model.getMapWidth(); ++x)
            if (const ModelTile* cell = model.getTileForCoordinatesOrNULL(x, y); cell && cell->mFireTimeLeft > 0.f)
                return true;
    return false;
}

void AutoPlaySession::keepCandidate(float matchTime) {
    if (mOptions.shotPrefix.empty()) return;
    mCandidates.emplace_back(matchTime, renderPicture());
    // The match ends at this time or later, so its middle is at least half
    // of it: a picture whose successor lies no farther from any such middle
    // can go.
    while (mCandidates.size() >= 2 && matchTime >= mCandidates[0].first + mCandidates[1].first)
        mCandidates.erase(mCandidates.begin());
}

void AutoPlaySession::finish(const std::string& failure) {
    mPhase = DONE;
    mPilot.reset();
    char line[160];
    std::string text;
    GameScreen* screen = GameScreen::getInstance();
    GameModel* model = screen ? screen->getGameModel() : nullptr;
    if (!failure.empty()) {
        text = "autoplay failed: " + failure + "\n";
    } else if (autoplay::isLevelRun()) {
        text = levelReport();
    } else {
        if (mOptions.mode == "online")
            if (GameLayerImpl* board = screen ? screen->getGameLayer() : nullptr) {
                // The room's master may have named another winner meanwhile.
                mWinner = board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist();
                mResultText = board->getArcadeResultText(mWinner);
            }
        std::string winner = "draw";
        if (mWinner > 0 && model) {
            if (model->isTeamBattle()) {
                winner = "team " + std::to_string(mWinner);
            } else if (const MpPlayer* p = model->getMpData()->findPlayer(mWinner)) {
                winner = p->mName + " (player " + std::to_string(mWinner) + ")";
                if (mWinner == model->getPlayerNo()) winner += ", this device's player";
            }
        }
        text += "winner: " + winner + "\n";
        if (mOptions.mode == "online" && model) {
            // What every device of the room agrees on.
            text += "winner player number: " + std::to_string(mWinner) + "\n";
            text += "this device: player " + std::to_string(model->getPlayerNo()) + "\n";
            text += "round: " + std::to_string(model->getRoundNumber()) + "\n";
        }
        std::snprintf(line, sizeof line, "match time: %.2f s\n", mEndTime);
        text += line;
        text += "result: " + mResultText + "\n";
        auto* lobby = screen ? dynamic_cast<GameOverDialogNew*>(screen->getChildScreen()) : nullptr;
        if (lobby)
            text += "end screen: " + (lobby->getTitleLabel() ? lobby->getTitleLabel()->getString() : std::string()) +
                    "; +" + std::to_string(lobby->getRoundCoins()) + " coins\n";
    }

    if (!mOptions.shotPrefix.empty()) {
        const engine::Image* middle = &mStartShot;
        float best = 1e9f;
        for (const auto& [time, picture] : mCandidates)
            if (std::fabs(time - mEndTime * 0.5f) < best) {
                best = std::fabs(time - mEndTime * 0.5f);
                middle = &picture;
            }
        const engine::Image end = renderPicture();
        bool ok = true;
        if (!mStartShot.empty()) ok &= savePng(shotPath("start"), mStartShot);
        if (!middle->empty()) ok &= savePng(shotPath("middle"), *middle);
        ok &= savePng(shotPath("end"), end);
        text += "screenshots: " + shotPath("start") + " " + shotPath("middle") + " " + shotPath("end") + "\n";
        if (!ok) text += "autoplay failed: a screenshot could not be written\n";
    }
    mCandidates.clear();
    mResult = text;
    autoplay::setResult(text);
    engine::log("Autoplay result:\n%s", text.c_str());
    engine::Director::getInstance()->end();
}

std::string AutoPlaySession::levelReport() const {
    std::string text;
    char line[160];
    if (mOptions.mode == "level") std::snprintf(line, sizeof line, "level: campaign level %d\n", mOptions.level);
    else if (mOptions.mode == "challenge") std::snprintf(line, sizeof line, "level: challenge stage %d\n", mOptions.level);
    else std::snprintf(line, sizeof line, "level: %s level %d\n", mOptions.mode == "quest1" ? "robot quest" : "medieval quest", mOptions.level);
    text += line;
    const char* result = mEndState == 1 ? "won (level completed)"
                         : mEndState == 2 ? (mObjectivesFailed ? "lost (objectives failed)" : "lost (out of health)")
                                          : "undecided";
    text += std::string("result: ") + result + "\n";
    std::snprintf(line, sizeof line, "match time: %.2f s\n", mEndTime);
    text += line;
    if (mOptions.mode == "challenge") text += "score: " + std::to_string(mScore) + "\n";
    text += levelscreens::resultsReport();
    GameScreen* screen = GameScreen::getInstance();
    const GameModel* model = screen ? screen->getGameModel() : nullptr;
    if (SingleplayController* rules = model ? model->getSPController_DontAssertIfNull() : nullptr) {
        text += "objectives:";
        static const char* const NAMES[] = {"kill monsters", "collect items", "go to the door", "save a person", "destroy"};
        for (const GameObjective& o : rules->getGameObjectives()) {
            const char* name = o.type >= 0 && o.type <= 4 ? NAMES[o.type] : "?";
            if (o.type == GOTO_DOOR) std::snprintf(line, sizeof line, " %s: %s;", name, mEndState == 1 ? "reached" : "not reached");
            else std::snprintf(line, sizeof line, " %s %d of %d;", name, o.amount - std::max(o.remaining, 0), o.amount);
            text += line;
        }
        text += "\n";
    }
    return text;
}

engine::Image AutoPlaySession::renderPicture() const {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    const int w = std::max(1, static_cast<int>(win.width));
    const int h = std::max(1, static_cast<int>(win.height));
    engine::Renderer renderer(w, h);
    if (engine::Scene* scene = director->getRunningScene()) renderer.render(scene);
    return std::move(renderer.target());
}

bool AutoPlaySession::savePng(const std::string& path, const engine::Image& picture) const {
    const std::vector<uint8_t> png = picture.encodePNG(engine::PngEncoding::Fast);
    if (png.empty()) return false;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

std::string AutoPlaySession::shotPath(const char* part) const { return mOptions.shotPrefix + "-" + part + ".png"; }
