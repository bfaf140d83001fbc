/*
 * Runs the lobby shown after a round and before the next: it pays the round's coins, stores its
 * statistics, draws the players in slots, counts down and starts the next match. The constructor
 * settles the round and registers the lobby with the model, and init_OverrideThis books the
 * statistics if this lobby was the one that settled it. createPlayerNodes has to run before the
 * slots are filled, either in bulk or one by one as player data arrives. update_OverrideThis then
 * drives the figures and the countdown until closeAndStartNextMatch hands the model back to the
 * match screen. Controller and model may both be null.
 */
#include "onlinescreens/GameOverDialogBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLabel.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "match/ModelCharacter.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"
#include "match/MultiplayController.h"
#include "online/VortPhoton.h"
#include "onlinescreens/GameOverDialogHelpers.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Achievements.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemOrders.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

// Every tenth frame of any lobby the missing own slot is looked for.
int gOwnSlotFrameCounter = 0;

// What a bought item is called in the reports (bomb amount, bomb power, speed).
const char* const ITEM_REPORT_NAMES[3] = {"炸弹+1", "威力+1", "速度+1"};

// Greeting numbers also arrive from other devices, so they pass this range check before they are
// used to look up a picture or a price.
bool validGreeting(int greeting) { return greeting >= 0 && greeting < GREETINGS::getAmountOfGreetings(); }

// The row of the greetings panel's table for `n` greetings.
struct PanelRow {
    // Both are fractions of the window-filling holder that the panel is laid out in.
    float width, height;
    // The most buttons the row takes, and how many of them stand side by side.
    int capacity, columns;
    // Fractions of the panel: the button's width (its height is half that figure), then the top
    // centre of the first button and the steps to the next column and the next row down.
    float button, firstX, stepX, firstY, stepY;
};
// The limits are inclusive and the smallest row that fits wins: 12 greetings get 3 columns, 13
// already get the 4 columns of the row for 16. Above 30 the last row is returned whatever n is, so
// a caller with more than 31 greetings must cut its list to the row's capacity, as addGreetings
// does.
PanelRow panelRowFor(int n) {
    if (n <= 8) return {0.37f, 0.8f, 8, 2, 0.44f, 0.28f, 0.44f, 0.84f, 0.2f};
    if (n <= 12) return {0.48f, 0.8f, 12, 3, 0.3f, 0.2f, 0.3f, 0.84f, 0.2f};
    if (n <= 16) return {0.58f, 0.8f, 16, 4, 0.24f, 0.15f, 0.23f, 0.84f, 0.2f};
    if (n <= 20) return {0.63f, 0.8f, 20, 5, 0.2f, 0.135f, 0.18f, 0.84f, 0.2f};
    if (n <= 24) return {0.68f, 0.8f, 24, 6, 0.16f, 0.12f, 0.15f, 0.84f, 0.2f};
    if (n <= 30) return {0.68f, 0.86f, 30, 6, 0.16f, 0.12f, 0.15f, 0.86f, 0.165f};
    return {0.68f, 0.9f, 31, 6, 0.14f, 0.12f, 0.15f, 0.86f, 0.135f};
}

}  // namespace

// Defined here, where PlayerCostume.h is included, because creating and destroying the costume's
// owner needs the complete type.
VisibleDataForPlayer::VisibleDataForPlayer() = default;
VisibleDataForPlayer::~VisibleDataForPlayer() = default;

// The greetings a bot may pick from, as catalogue numbers; 19 and 21 are left out. The list is
// built on the first call and shared afterwards. A number beyond the catalogue would do no harm,
// since showTauntForNode checks it again.
const std::vector<int>& GameOverDialogBase::botGreetings() {
    static const std::vector<int> greetings = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               12, 13, 14, 15, 16, 17, 18, 20, 22, 23, 24};
    return greetings;
}

// Names the round in the reports as mode text followed by battle type text. An empty mode text is
// replaced by the fallback but still gets its battle type; without a model the fallback stands
// alone.
std::string GameOverDialogBase::reportLabel(const GameModel* model) {
    if (!model) return "其他模式/";
    std::string mode = model->getReportingModeText();
    if (mode.empty()) mode = "其他模式/";
    return mode + model->getReportingBattleTypeText();
}

// The mode part alone, without the battle type, for the purchase event in buyItem. It shares
// reportLabel's fallback, but one mode text is reported under a different name here, so the two
// functions can't replace each other.
std::string GameOverDialogBase::reportModePrefix(const GameModel* model) {
    if (!model) return "其他模式/";
    std::string mode = model->getReportingModeText();
    if (mode.empty()) return "其他模式/";
    if (mode == "关卡场景") return "挑战模式/";
    return mode;
}

// --- creation ---------------------------------------------------------------------------------------

GameOverDialogBase::GameOverDialogBase(MultiplayController* controller, GameModel* model)
    : mController(controller), mModel(model) {
    // The opening time is kept because the countdown of an initial lobby is measured from it, not
    // from the model's next start time.
    if (mController) {
        mSender = mController->getMPSender();
        mOpenedAt = mController->getSyncedServerTimeOrZeroIfNotSync();
    }
    // A lobby without a model stays usable but bare: it is not registered, pays nothing, and the
    // later methods test mModel before they rely on it.
    if (!mModel) {
        engine::log("GameOverDialogBase created without a match model");
        return;
    }
    mGameType = mModel->getGameType();
    mOurPlayer = mModel->getPlayerNo();
    if (mModel->getGameMode() == GAMEMODE_SINGLEPLAYER) mSecondsLeft = OFFLINE_COUNTDOWN_SECONDS;
    mInitialSeconds = mSecondsLeft;
    // The model now points back at this lobby. That pointer has to be taken back before the lobby
    // goes, which the closing paths do after checking that it still names this lobby.
    mModel->setGameOverScreenNew(this);

    if (is8PlayerGame()) mFigureScale = 0.55f;
    // A lobby built again for the same round (a reconnect, the round-over
    // message once more) neither pays nor reports nor counts the round again.
    mRoundSettledHere = mModel->settleRound();
    // Leaving here keeps mRoundSettledHere false, which also makes init_OverrideThis skip the
    // statistics. The round's coins are not set either, so the "+N" counter has no new payment to
    // count up to.
    if (!mRoundSettledHere) {
        engine::log("GameOverDialogBase: this round was paid and reported already");
        return;
    }
    // A training round pays nothing. In an invite-only game the sum is doubled before it is paid
    // and reported, so 40 collected coins are booked as 80 in the profile and in the reports
    // alike.
    int coins = mGameType != GAMETYPE_TRAINING ? mModel->getAmountOfMoneyCollectedDuringRound() : 0;
    const GameScreenInterface* screen = GameScreenInterface::getInstance();
    if (screen && screen->isThisInviteOnlyGame()) coins *= 2;
    engine::log("Attribution event af_multiplay_gameover");
    GoogleAnalyticsInterface::af_sendEventSTATIC("af_multiplay_gameover");
    PlayerData::getInstance()->modifyCoins(coins, true);
    const std::string label = reportLabel(mModel);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog("金币", coins, 0, label);
    reports->sendupLoadBattleLog(label, 1, 0, -1);
    reports->sendgameevent_item(1, 1, coins, label);
    // Paid: another lobby of the same round has nothing left to pay.
    mModel->setAmountOfMoneyCollectedDuringRound(0);
    // The model's amount has just been set to zero, so the paid sum is kept here for
    // updateRunningCoins to count up to.
    mRoundCoins = coins;
}

// The model may be gone by now (the match screen deletes it before its
// dialogs): closing unregistered the lobby. The figures go with their nodes.
GameOverDialogBase::~GameOverDialogBase() = default;

void GameOverDialogBase::init_OverrideThis() {
    engine::Director::getInstance()->setDeltaTimeMultiplier(-1);
    // Statistics are booked by the lobby that settled the round, and not by an opening lobby. The
    // same flag guards the payment in the constructor, so coins and statistics can't be booked by
    // different lobbies.
    if (mModel && mRoundSettledHere && !mOpeningLobby) {
        // The round's statistics are stored in one write.
        engine::UserDefault::WriteBatch batch;
        PlayerData* profile = PlayerData::getInstance();
        // The tournament's lobby before its first round counts no round played,
        // but it does take part in the achievements and the win streak.
        if (!mInitialLobby) profile->modifyProperty(PD::ONLINE_ROUNDS_PLAYED, 1, true);
        // A warm-up round still counts as a round played above, but it touches neither the
        // achievements nor the win streak.
        if (!mModel->isPrematchWarmupRound()) {
            for (int a = Achievements::ONLINE_ROUNDS_1; a <= Achievements::ONLINE_ROUNDS_4; ++a)
                Achievements::incrementAchievement(a, 1);
            const MpPlayer* ours = mModel->getMpDataPlayerId(mOurPlayer);
            // If our own record is missing the round is treated as not won, and the streak falls
            // back to 0.
            if (ours && ours->mWinner) {
                // The stored streak doesn't include this round yet. With 2 stored, this win makes
                // 3, which completes the achievements for 2 and for 3; the limits are tested
                // separately, so a longer streak also completes the lower ones.
                const int streak = profile->getProperty(PD::ONLINE_WIN_STREAK) + 1;
                if (streak >= 2) Achievements::completeAchievement(Achievements::WIN_STREAK_2);
                if (streak >= 3) Achievements::completeAchievement(Achievements::WIN_STREAK_3);
                if (streak >= 5) Achievements::completeAchievement(Achievements::WIN_STREAK_5);
                profile->setProperty(PD::ONLINE_WIN_STREAK, streak, true);
                profile->modifyProperty(PD::ONLINE_WINS, 1, true);
            } else {
                profile->setProperty(PD::ONLINE_WIN_STREAK, 0, true);
            }
        }
    }
    // Done for tournaments even when the round was settled elsewhere. initPlayerToNode asks the
    // model which items were bought to decide which marks a slot shows.
    if (mModel && mGameType == GAMETYPE_TOURNAMENT) mModel->clearBoughtTournamentItems();
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    mEightPlayers = is8PlayerGame();
}

// Another lobby may have registered itself with the model in the meantime, so the pointer is
// cleared only while it still names this one.
void GameOverDialogBase::closeScreen_OverrideThis_ONLY_IF_NEEDED() {
    if (mModel && mModel->getGameOverDialogNew() == this) mModel->setGameOverScreenNew(nullptr);
    VortScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED();
}

// The scoreboard layout belongs to quick matches of the classic and 2v2 battle types.
// initPlayerToNode picks positions, badges and text colours by it.
bool GameOverDialogBase::isScoreboardLayout() const {
    if (!mModel || mGameType != GAMETYPE_QUICKMATCH) return false;
    const int battle = mModel->getBattleType();
    return battle == BATTLETYPE_CLASSIC || battle == BATTLETYPE_TEAM_2V2;
}

// Asks three sources, since not all of them are filled at the same moment: the players in the
// model, the slots already built, and the size of the room. Once eight slots exist the answer
// stays true, even if players leave and the model's count drops to 4 or below.
bool GameOverDialogBase::is8PlayerGame() {
    if (mModel && mModel->getMpData()->getAmountOfPlayersInGame() > 4) return true;
    if (mSlots.size() > 4) return true;
    return mController && mController->getMaxPlayers() > 4;
}

// Takes the nearest match screen among the parents, so a lobby opened from another dialog still
// finds its own match. The global instance is the fallback, and it may be null.
GameScreenInterface* GameOverDialogBase::matchScreen() {
    for (VortScreenBase* s = getParentScreen(); s; s = s->getParentScreen())
        if (auto* screen = dynamic_cast<GameScreenInterface*>(s)) return screen;
    return GameScreenInterface::getInstance();
}

void GameOverDialogBase::quitRoomAndServerIfExists() {
    if (mController) mController->quitRoomAndServerIfExists();
}

// The calls in this class use three forms: (true, 0, greeting) for a greeting, (true, 1, item) for
// a purchase and (false, 0, 0) when leaving. Without a controller nothing is sent.
void GameOverDialogBase::sendGameOverAction(bool flag, int value, int extra) {
    if (mController) mController->sendGameOverAction(flag, value, extra);
}

// --- countdown and restart ----------------------------------------------------------------------------

void GameOverDialogBase::update_OverrideThis(float dt) {
    // Runs before any of the returns below, so the figures keep moving when the rematch is off or
    // already requested.
    updateFigures(dt);
    // The counter moves only while the own slot is pending, so the slots are searched on one frame
    // in ten. The first hit ends the search, whether or not there is a greetings button.
    if (mOwnSlotPending && ++gOwnSlotFrameCounter % 10 == 0 && getPlayerSlotForIdOrNULL(mOurPlayer)) {
        if (mGreetingsButton) VU::growNodeToOriginalSizeFromSource_Anim(mGreetingsPanel, mGreetingsButton, 1.f, 0.4f);
        mOwnSlotPending = false;
    }
    mSecondsOpen += dt;
    // The countdown belongs to a lobby whose rematch is still pending and whose next match hasn't
    // been requested. Otherwise the lobby just stays open.
    if (!mRematchPending || mResetRequested || !mModel) return;
    const int state = mModel->getGameState();
    const bool starting = state == GAMESTATE_START_TIMER;
    // There are two reasons to keep waiting: time is left and no start is under way, or the start
    // timer runs with more than 4 seconds to go. A match that is already running therefore closes
    // the lobby at once, and a start timer at 5 seconds keeps it open for about one more second.
    if ((mSecondsLeft > 0.f && !starting && state != GAMESTATE_RUNNING) ||
        (starting && mModel->getTimeToMatchStartDelta() > 4.f)) {
        updateMatchStartCounters(dt);
        return;
    }
    closeAndStartNextMatch();
}

void GameOverDialogBase::updateMatchStartCounters(float dt) {
    // A failed connection calls off the rematch, but disableRematch may refuse in a tournament.
    // The countdown then goes on, which is why the flag is read again.
    if (mController && mController->isMultiplayFailed()) {
        disableRematch();
        if (!mRematchPending) return;
    }
    // Whole seconds before and after the step are compared further down, so the label is rewritten
    // when the visible number changes and not on each frame.
    const int before = static_cast<int>(mSecondsLeft);
    // Offline the time simply runs down by the frame time. Online the branches below compute it
    // anew from the model or the synchronised clock, so a value set from outside lasts only until
    // the next pass.
    if (!mController || mModel->getGameMode() == GAMEMODE_SINGLEPLAYER) {
        mSecondsLeft -= dt;
    } else {
        const int state = mModel->getGameState();
        const int now = mController->getSyncedServerTimeOrZeroIfNotSync();
        if (state == GAMESTATE_START_TIMER || state == GAMESTATE_RUNNING) {
            // Counts to a point 3 seconds before the match starts: with 6.5 seconds to go the
            // lobby has 3.5 left. As update_OverrideThis closes the lobby at 4 seconds to go, this
            // countdown ends near 1.
            mSecondsLeft = mModel->getTimeToMatchStartDelta() - 3.f;
        } else if (!mController->isThisDeviceMaster() && mController->hasReceivedMapForNextMap()) {
            // The next map is already on this device, so there is nothing left to wait for. Zero
            // lets update_OverrideThis start the match on the next frame.
            mSecondsLeft = 0.f;
        } else if (mInitialLobby) {
            mSecondsLeft = static_cast<float>(MultiplayController::timeDifferenceMS(
                               MultiplayController::laterTimeMS(mOpenedAt, INITIAL_LOBBY_MS), now)) /
                           1000.f;
        } else {
            float left =
                static_cast<float>(MultiplayController::timeDifferenceMS(mModel->getNextMatchStartTimeMS(), now)) / 1000.f;
            // A start more than 19 seconds away is pulled forward to 8 seconds from now. The new
            // time is written to the model as well, because the next frame computes the rest from
            // there and would otherwise jump back: 25 seconds become 8, then count down normally.
            if (left > 19.f) {
                mModel->setNextMatchStartTime(MultiplayController::laterTimeMS(now, 8000));
                left = 8.f;
            }
            mSecondsLeft = left;
        }
    }
    const int after = static_cast<int>(mSecondsLeft);
    if (!mCountdownLabel) return;
    // The final text is for the one step from a positive number to zero: going from 1.02 to 0.99
    // changes the whole seconds from 1 to 0 and lands in the else branch. If time is added again
    // at zero, the first branch writes the number once more.
    if (after > 0 || before <= 0) {
        if (after == before) return;
        // In training and challenge games the running number isn't written; the label changes when
        // less than a second is left.
        if ((mGameType == GAMETYPE_TRAINING || mGameType == GAMETYPE_CHALLENGE) && mSecondsLeft >= 1.f) return;
        mCountdownLabel->setString(
            Localization::getStrReplaceInt(isTournament() ? "matchstarting" : "rematchstarting", "%d", after));
    } else {
        mCountdownLabel->setString(isTournament() ? "Go!" : Localization::getStr("rematch"));
    }
    // The new text may be wider than the old one, so the fit is checked after each change.
    keepInsideWindow(mCountdownLabel);
}

// The request flag is set first, so a second call returns at once. Screen and model are copied to
// locals and the lobby is unregistered before closeScreen, so that nothing after the closing reads
// this object's members. The match is reset last, with the model's current battle type.
void GameOverDialogBase::closeAndStartNextMatch() {
    if (mResetRequested || isClosing()) return;
    mResetRequested = true;
    GameModel* model = mModel;
    GameScreenInterface* screen = matchScreen();
    if (mModel && mModel->getGameOverDialogNew() == this) mModel->setGameOverScreenNew(nullptr);
    closeScreen();
    if (screen && model) screen->resetToNewMatch(model, model->getBattleType());
}

void GameOverDialogBase::disableRematch() {
    // With no countdown pending there are two cases. Before initialisation the wish is remembered
    // in mRematchDisabled; afterwards the call changes nothing.
    if (!mRematchPending) {
        // Before the lobby is built: its countdown will not be set up.
        if (!isInitialised()) mRematchDisabled = true;
        return;
    }
    // In a tournament our player with two or more round wins keeps the rematch, so callers can't
    // assume that the call succeeded and have to look at mRematchPending.
    if (isTournament()) {
        const MpPlayer* ours = mModel ? mModel->getMpDataPlayerId(mOurPlayer) : nullptr;
        if (ours && ours->mWinCount > 1) {
            engine::log("Skipping tournament disable, victoryState2");
            return;
        }
    }
    engine::log("GameOverDialogBase: the rematch is disabled");
    mRematchPending = false;
    mRematchDisabled = true;
    if (mCountdownLabel) mCountdownLabel->setVisible(false);
}

// True after an explicit disable, and also for an initialised lobby that neither counts down nor
// has requested the next match. Before initialisation a missing countdown means nothing yet, hence
// the isInitialised test.
bool GameOverDialogBase::isRematchDisabled() const {
    return mRematchDisabled || (isInitialised() && !mRematchPending && !mResetRequested);
}

void GameOverDialogBase::disableRematchIfNotEnoughPlayers() {
    if (mModel && mModel->getNumberOfPlayers() <= 1) disableRematch();
}

// Offline the countdown goes on from this value. Online the next updateMatchStartCounters replaces
// it, but a value of zero or less can close the lobby before that.
void GameOverDialogBase::setTimeLeftForRematch(float seconds) {
    engine::log("GameOverDialogBase::setTimeLeftForRematch, old: %f, new: %f", mSecondsLeft, seconds);
    mSecondsLeft = seconds;
}

// NO_REMATCH_SECONDS stands for "no countdown", so callers should compare with it before they
// treat the result as a time.
float GameOverDialogBase::getTimeLeftBeforeMatchStartSeconds() {
    return mRematchPending ? mSecondsLeft : NO_REMATCH_SECONDS;
}

// An offline vote for the next round; online votes and battle types outside classic to 2v2 are
// ignored. More than 4 players turn a 2v2 into a 4v4, so a vote for 2v2 with 6 players starts a
// 4v4. One second is left on the countdown afterwards, which update_OverrideThis then runs out.
void GameOverDialogBase::playerVotedCallback(int battleType, int players) {
    if (!mModel || mModel->getGameMode() != GAMEMODE_SINGLEPLAYER) return;
    if (battleType < BATTLETYPE_CLASSIC || battleType > BATTLETYPE_TEAM_2V2) return;
    mModel->setAmountOfPlayersForSP(players);
    mModel->resetBattleType(players > 4 && battleType == BATTLETYPE_TEAM_2V2 ? BATTLETYPE_TEAM_4V4 : battleType);
    mSecondsLeft = 1.f;
}

int GameOverDialogBase::getRunningMoney() { return mRunningCoins; }

// --- what the controller tells the lobby -----------------------------------------------------------------

void GameOverDialogBase::peerConnectedCallback(int actor) {
    // A new connection is only logged; the player's slot is filled when playerDataReceived is
    // called.
    engine::log("GameOverDialogBase::peerConnectedCallback %d", actor);
}

void GameOverDialogBase::peerDisconnectedCallback(int actor) {
    // Only logged: the slot keeps its figure and nodes as they were drawn.
    engine::log("GameOverDialogBase::peerDisconnectedCallback %d", actor);
}

void GameOverDialogBase::receivePlayerAction(int playerId, int action, int value) {
    if (action != PLAYERACTION_GREETING) return;
    // The value was chosen on another device, whose catalogue may differ from ours, so it is
    // checked here before it reaches a slot. A player without a slot is ignored without a log
    // line.
    if (!validGreeting(value)) {
        engine::log("GameOverDialogBase: greeting %d of player %d is not in the catalogue; dropped", value, playerId);
        return;
    }
    if (PlayerSlotInDialog* slot = getPlayerSlotForIdOrNULL(playerId)) showTauntForPlayer(*slot, value);
}

void GameOverDialogBase::playerDataReceived(int playerId) {
    engine::log("############### GameOverDialogBase - playerDataReceived for player no : %d", playerId);
    // Our own slot is not drawn from received data.
    if (!mModel || playerId == mOurPlayer) return;
    MpPlayer* player = mModel->getMpData()->findPlayer(playerId);
    // Records without a valid number and players who have left are not drawn. If such a player
    // already has a slot, it stays as it is.
    const bool drawable = player && player->mPlayerId >= 1 && !player->mDeparted;
    // The index is taken before the slot is cleared, because clearing drops the data that the
    // lookup by player number needs. The slot itself stays in the vector, so the player is redrawn
    // in the same place.
    const int index = getPlayerIndexUsingPlayerId(playerId);
    if (index >= 0) {
        engine::log("## playerDataReceived: slot found, updating ...");
        if (!drawable) return;
        PlayerSlotInDialog& slot = mSlots[static_cast<size_t>(index)];
        clearPlayerFromNodeIfExists(playerId);
        slot.data = std::make_unique<VisibleDataForPlayer>();
        // Set before drawing, so that lookups by player number find the slot from here on.
        slot.data->playerId = playerId;
        initPlayerToNode(slot.node, slot.data.get(), player, index);
        return;
    }
    engine::log("## playerDataReceived: SLOT NOT FOUND, CHECKING IF EMPTY AVAILABLE");
    if (!drawable) return;
    // A newcomer gets the first slot without data, including one that initPlayersToNodesNew left
    // open. If there is none, the player isn't shown.
    for (size_t i = 0; i < mSlots.size(); ++i) {
        if (mSlots[i].data) continue;
        engine::log("## playerDataReceived: EMPTY FOUND FOR SLOT (FROM ZERO): i = %d", static_cast<int>(i));
        mSlots[i].data = std::make_unique<VisibleDataForPlayer>();
        mSlots[i].data->playerId = playerId;
        initPlayerToNode(mSlots[i].node, mSlots[i].data.get(), player, static_cast<int>(i));
        return;
    }
}

// --- slots --------------------------------------------------------------------------------------------

PlayerSlotInDialog* GameOverDialogBase::getPlayerSlotForIdOrNULL(int playerId) {
    // The pointer leads into mSlots and holds only until a slot is added, so use it at once and
    // don't store it.
    const int index = getPlayerIndexUsingPlayerId(playerId);
    return index >= 0 ? &mSlots[static_cast<size_t>(index)] : nullptr;
}

// Slots without data are skipped, so an empty slot never matches. The result is -1 if the player
// has no slot.
int GameOverDialogBase::getPlayerIndexUsingPlayerId(int playerId) const {
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i].data && mSlots[i].data->playerId == playerId) return static_cast<int>(i);
    return -1;
}

// Empties a slot but keeps its node, so the place can be filled again. The sprites and the
// skeleton are taken off their parents before the costume that handed them out is destroyed, and
// the labels and icons follow. A node added to initPlayerToNode has to be listed here too, or it
// stays behind under the next player.
void GameOverDialogBase::clearPlayerFromNodeIfExists(int playerId) {
    PlayerSlotInDialog* slot = getPlayerSlotForIdOrNULL(playerId);
    if (!slot || !slot->data || !slot->data->costume) return;
    VisibleDataForPlayer* d = slot->data.get();
    d->costume->removeExistingSpritesFromParentIfExists();
    if (engine::SkeletonNode* skeleton = d->costume->getSkeleton()) skeleton->removeFromParent();
    d->costume.reset();
    // The rank's label sits on its arrow, so it goes first.
    engine::Node* nodes[] = {d->rankLabel,      d->connectionIcon, d->statusBadge,  d->rankIcon,     d->rankArrow,
                             d->nameLabel,      d->winsLabel,      d->levelUpMark,  d->teamBadge,    d->rankNameLabel,
                             d->trophies[0],    d->trophies[1],    d->trophies[2],  d->trophies[3],  d->trophies[4],
                             d->itemMarks[0],   d->itemMarks[1],   d->itemMarks[2]};
    for (engine::Node* n : nodes)
        if (n) n->removeFromParent();
    // Frees the data and marks the slot as empty; d must not be used after this.
    slot->data.reset();
}

// Builds the empty rows, 8 or 4 of them, and appends them to mSlots. The methods that fill slots
// never add any, so players beyond this number are not drawn.
void GameOverDialogBase::createPlayerNodes() {
    engine::Node* holder = VUU::addNode_FillParent(getContentLayer(), 0);
    const bool eight = is8PlayerGame();
    const int count = eight ? 8 : 4;
    const int battle = mModel ? mModel->getBattleType() : BATTLETYPE_CLASSIC;
    for (int i = 0; i < count; ++i) {
        PlayerSlotInDialog slot;
        if (eight) {
            // Eight rows share the right half of the window: the first starts at 0.86 of the
            // height, the eighth at 0.86 - 7 x 0.0925 = 0.2125, ending at 0.12.
            const float top = 0.86f - static_cast<float>(i) * 0.0925f;
            slot.node = VUU::addNode(holder, Vec2(1.f, top), Vec2(1.f, 1.f), Size(0.5f, 0.0925f), 1000, false,
                                     Vec2(1.f, 1.f));
            if (engine::Sprite* fill = VUU::addSpriteStreched(slot.node, "misc/pixel_black.png", Vec2(0.5f, 0.5f),
                                                              Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0))
                fill->setOpacity(i % 2 == 1 ? 80 : 20);
            VUU::addLabel(slot.node, std::to_string(i + 1) + ".", Vec2(0.02f, 0.5f), Vec2(0.f, 0.5f),
                          Size(0.06f, 0.6f), 1, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
        } else {
            const bool stageRows = battle == BATTLETYPE_CLASSIC || battle == BATTLETYPE_TEAM_2V2;
            // The steps differ but the rows are 0.19 high in both cases. With the 0.16 step
            // neighbouring rows therefore overlap by 0.03, and the fourth starts at 0.37 instead
            // of 0.30.
            const float top = stageRows ? 0.85f - static_cast<float>(i) * 0.16f : 0.87f - static_cast<float>(i) * 0.19f;
            slot.node = VUU::addNode(holder, Vec2(0.f, top), Vec2(0.f, 1.f), Size(1.f, 0.19f), 1000, false,
                                     Vec2(0.f, 1.f));
        }
        mSlots.push_back(std::move(slot));
    }
}

// Players take the slots in the order the helper returns; if there are more players than slots,
// the rest are left out.
void GameOverDialogBase::initPlayersToNodes() {
    const std::vector<MpPlayer*> players = getOrderedArrayOfPlayersToBeShownInGameOverScreen(mModel, this);
    engine::log("GameOverDialogBase - initPlayersToNodes - amount of players: %d", static_cast<int>(players.size()));
    for (size_t i = 0; i < players.size() && i < mSlots.size(); ++i) {
        mSlots[i].data = std::make_unique<VisibleDataForPlayer>();
        mSlots[i].data->playerId = players[i]->mPlayerId;
        initPlayerToNode(mSlots[i].node, mSlots[i].data.get(), players[i], static_cast<int>(i));
    }
}

// Fills the slots by team: the team of the first player gets slots 0 and 1, the others start at
// slot 2. An order of A1, B1, B2, A2 becomes A1, A2, B1, B2; if A1 is alone, slot 1 stays empty
// and the B players keep slots 2 and 3.
void GameOverDialogBase::initPlayersToNodesNew() {
    const std::vector<MpPlayer*> players = getOrderedArrayOfPlayersToBeShownInGameOverScreen(mModel, this);
    engine::log("GameOverDialogBase - initPlayersToNodes - amount of players: %d", static_cast<int>(players.size()));
    // Must come before players.front(), which is undefined on an empty vector.
    if (players.empty()) return;
    const int team = mModel->getTeamForPlayerId(players.front()->mPlayerId);
    std::vector<MpPlayer*> ordered;
    for (MpPlayer* p : players)
        if (mModel->getTeamForPlayerId(p->mPlayerId) == team) ordered.push_back(p);
    // Cut to two and then padded with null, so the first team takes exactly two entries. A third
    // member of that team would not be shown.
    ordered.resize(std::min<size_t>(ordered.size(), 2));
    while (ordered.size() < 2) ordered.push_back(nullptr);
    for (MpPlayer* p : players)
        if (mModel->getTeamForPlayerId(p->mPlayerId) != team) ordered.push_back(p);
    for (size_t i = 0; i < ordered.size() && i < mSlots.size(); ++i) {
        // A padding entry leaves its slot without data, which playerDataReceived treats as free.
        if (!ordered[i]) continue;
        mSlots[i].data = std::make_unique<VisibleDataForPlayer>();
        mSlots[i].data->playerId = ordered[i]->mPlayerId;
        initPlayerToNode(mSlots[i].node, mSlots[i].data.get(), ordered[i], static_cast<int>(i));
    }
}

CostumeIDs GameOverDialogBase::costumeForPlayer(int playerId) {
    CostumeIDs costume;
    if (!mModel) return costume;
    costume.hat = mModel->getHatForPlayerNo(playerId);
    costume.head = mModel->getHeadForPlayerNo(playerId);
    costume.hair = mModel->getHairForPlayerNo(playerId);
    costume.hairColor = mModel->getHairColorForPlayerNo(playerId);
    // Our own body comes from the wardrobe's active choice and not from the match; the other parts
    // are read from the model for our player too.
    costume.body = playerId == mOurPlayer ? BODIES::getActiveBody() : mModel->getBodyForPlayerNo(playerId);
    for (int i = 0; i < 3; ++i) {
        costume.accessory[i] = mModel->getAccessoryForPlayerNo(playerId, i);
        costume.accessoryColor[i] = mModel->getAccessoryColorForPlayerNo(playerId, i);
    }
    return costume;
}

// Draws one player into a slot and keeps the created nodes in d, so that
// clearPlayerFromNodeIfExists can take them off again. Most places are fractions of the slot's
// node, while the skeleton is placed in the node's own units through area. The slot should be
// empty when this is called, as nothing old is removed here.
void GameOverDialogBase::initPlayerToNode(engine::Node* slotNode, VisibleDataForPlayer* d, MpPlayer* player,
                                          int slotIndex) {
    if (!slotNode || !d || !player) return;
    const bool scoreboard = isScoreboardLayout();
    const bool eight = mEightPlayers || is8PlayerGame();
    const Size area = slotNode->getContentSize();
    const bool disconnected = player->mDeparted;

    // The figure: the winner cheers, the others hang their heads.
    d->costume = std::make_unique<PlayerCostume>();
    const float skeletonScale = RATEY * (scoreboard ? 0.11f : 0.16f) * mFigureScale;
    float feetX = scoreboard ? 0.31f : 0.34f;
    // With eight players the figures stand alternately further right and further left: slots 0, 2,
    // 4 at 0.41, slots 1, 3, 5 at 0.35.
    if (eight) feetX = slotIndex % 2 == 0 ? 0.41f : 0.35f;
    if (engine::SkeletonNode* skeleton =
            d->costume->initAndDontAdd(costumeForPlayer(player->mPlayerId),
                                       Vec2(feetX * area.width, 0.05f * area.height), skeletonScale)) {
        slotNode->addChild(skeleton, 10);
        skeleton->setAnimation(0, player->mWinner ? "victory" : "lose", true);
        // A first small step applies the animation's pose right away, before updateFigures reaches
        // this figure.
        skeleton->updateAnimation(0.01f);
        if (disconnected) skeleton->setColor(Color3B(150, 150, 150));
    }

    // Round wins.
    const int wins = std::max(0, player->mWinCount);
    const float trophyX = scoreboard ? 0.45f : 0.62f;
    const float trophyStep = scoreboard ? 0.02f : 0.04f;
    // More than 5 wins, or any win in the narrow rows of eight, give one trophy with a number such
    // as "7 x" to its left; a single win has no number. Otherwise there is a trophy for each win,
    // placed from right to left: 3 wins on the scoreboard stand at 0.45, 0.43 and 0.41.
    if (wins > 5 || (eight && wins > 0)) {
        d->trophies[0] = VUU::addSprite(slotNode, "ui/trophy.png", Vec2(trophyX, 0.5f), Vec2(0.5f, 0.5f),
                                        Size(0.04f, 0.5f), 20);
        if (wins >= 2)
            d->winsLabel = VUU::addLabel(slotNode, std::to_string(wins) + " x", Vec2(trophyX - 0.025f, 0.5f),
                                         Vec2(1.f, 0.5f), Size(0.06f, 0.45f), 20, false, engine::TextHAlignment::RIGHT,
                                         Vec2(1.f, 0.5f));
    } else {
        for (int w = 0; w < wins && w < 5; ++w)
            d->trophies[w] = VUU::addSprite(slotNode, "ui/trophy.png",
                                            Vec2(trophyX - trophyStep * static_cast<float>(w), 0.5f), Vec2(0.5f, 0.5f),
                                            Size(0.04f, 0.5f), 20);
    }

    // The connection.
    d->connectionIcon = VUU::addSprite(slotNode, disconnected ? "ui/disconnected.png" : "ui/wlan_great.png",
                                       Vec2(0.1f, 0.5f), Vec2(0.5f, 0.5f), Size(0.05f, 0.4f), 20);
    // The icon exists for connected players too, but hidden; right after drawing it is seen only
    // where the player has left.
    if (d->connectionIcon) d->connectionIcon->setVisible(disconnected);

    // Who it is.
    const float shift = scoreboard ? 0.015f * WIN_WIDTH / std::max(1.f, area.width) : 0.f;
    // shift turns 1.5 % of the window's width into a fraction of the slot: 0.015 in a slot as wide
    // as the window, 0.03 in one half as wide. Off the scoreboard it is 0. statusBadge holds the
    // flag in one layout and the win or lose picture in the other.
    if (!scoreboard) {
        d->statusBadge = VUU::addSprite(slotNode, FLAGS::getFlagForId(player->mFlagId), Vec2(0.22f, 0.6f),
                                        Vec2(0.5f, 0.5f), Size(0.07f, 0.45f), 20);
        if (d->statusBadge) FLAGS::addFlagFilterToFlag(d->statusBadge);
        d->nameLabel = OmbraTools::textAddStroke(slotNode, player->mName, "", FONTSIZE::SIZE_3, Color3B(255, 255, 255),
                                                 1.f, VortTextLayout(Vec2(0.22f, 0.25f), Vec2(0.5f, 0.5f),
                                                                     FONTSIZE::SIZE_3),
                                                 false, 21);
    } else {
        const bool won = player->mWinner;
        d->statusBadge = VUU::addSprite(slotNode, won ? "ombraui/gameWin1.png" : "ombraui/gameLose1.png",
                                        Vec2(0.11f + shift, 0.5f), Vec2(0.5f, 0.5f), Size(0.07f, 0.6f), 20);
        if (mModel && mModel->getBattleType() == BATTLETYPE_TEAM_2V2) {
            const int team = mModel->getTeamForPlayerId(player->mPlayerId);
            // The picture tells the teams apart here, not the result: team 1 gets the first one
            // whether it won or lost.
            d->teamBadge = VUU::addSprite(slotNode, team == 1 ? "ombraui/gameWin.png" : "ombraui/gameLose.png",
                                          Vec2(0.155f + shift, 0.5f), Vec2(0.5f, 0.5f), Size(0.03f, 0.45f), 20);
        }
        // As wide as the room left of the figure's column.
        d->nameLabel = VUU::addLabel(slotNode, player->mName, Vec2(0.1925f + shift, 0.4f), Vec2(0.f, 0.5f),
                                     Size(0.075f, 0.3f), 21, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
        if (d->nameLabel) d->nameLabel->setColor(Color3B(0, 0, 0));
    }

    // The rank and its change in this round.
    const int score = player->mRankScore;
    const int change = static_cast<int>(player->mRankChange);
    const Vec2 arrowAt = scoreboard ? Vec2(0.9f, 0.4f) : Vec2(0.9f, 0.5f);
    d->rankArrow = VUU::addSprite(slotNode, change < 0 ? "ui/rank_down.png" : "ui/rank_up.png", arrowAt,
                                  Vec2(0.5f, 0.5f), Size(0.09f, 0.6f), 20);
    // A negative number brings its own sign, the others get a plus. A score of 1500 with a change
    // of 12 reads "1500" over "+12"; no change reads "+0" and has the upward arrow.
    const std::string changeText = change < 0 ? std::to_string(change) : "+" + std::to_string(change);
    if (d->rankArrow)
        d->rankLabel = VUU::addLabel(d->rankArrow, std::to_string(score) + "\n" + changeText, Vec2(0.5f, 0.5f),
                                     Vec2(0.5f, 0.5f), Size(0.9f, 0.8f), 1);
    // Outlined, the figures read on the badge and on its arrow alike.
    OmbraTools::addStrokeToLabel(d->rankLabel, 1.5f);
    const int rank = RANKS::getRankForScore(score);
    d->rankIcon = VUU::addSprite(slotNode, RANKS::getRankIconForRank(rank), Vec2(arrowAt.x - 0.1f, arrowAt.y),
                                 Vec2(0.5f, 0.5f), Size(0.05f, 0.55f), 20);
    // The rank's name on as many lines as it has words, never breaking a
    // word, fitted to its place beside the icon.
    std::string rankName = RANKS::getRankNameForRank(rank);
    for (char& c : rankName)
        if (c == ' ') c = '\n';
    d->rankNameLabel = VUU::addLabel(slotNode, rankName, Vec2(arrowAt.x - 0.17f, arrowAt.y), Vec2(0.5f, 0.5f),
                                     Size(0.09f, 0.3f), 20, false, engine::TextHAlignment::CENTER);
    // On the scoreboard's light rows the rank is written in black, as the name is.
    if (d->rankNameLabel && scoreboard) d->rankNameLabel->setColor(Color3B(0, 0, 0));
    // The score minus the change is the score before the round, so 1010 after +20 is compared with
    // 990. The icons are compared and not the ranks, so ranks that share an icon don't set the
    // mark.
    if (scoreboard && RANKS::getRankIconForRank(RANKS::getRankForScore(score - change)) != RANKS::getRankIconForRank(rank))
        d->levelUpMark = VUU::addSprite(slotNode, "ombraui/levelUp.png", Vec2(arrowAt.x - 0.1f, arrowAt.y + 0.3f),
                                        Vec2(0.5f, 0.5f), Size(0.05f, 0.3f), 21);
    player->mRankReceived = false;

    // The items bought for the next round, shown when bought, after the badge.
    const float itemX = scoreboard ? 0.3f + shift : 0.46f;
    // The three marks are made in advance and mostly wait hidden, so showItemMarkForPlayer just
    // switches one on. Items the model already knows as bought are visible at once, which brings
    // them back when a slot is redrawn.
    for (int i = 0; i < 3; ++i) {
        d->itemMarks[i] = VUU::addSprite(slotNode, ITEM_PICTURES[i], Vec2(itemX + 0.035f * static_cast<float>(i), 0.3f),
                                         Vec2(0.5f, 0.5f), Size(0.03f, 0.35f), 22);
        if (d->itemMarks[i])
            d->itemMarks[i]->setVisible(mModel && mModel->isItemBoughtForPlayerInTournament(player->mPlayerId, i));
    }
}

// Shrinks a label about its anchor until its box in the window fits; it is neither moved nor
// enlarged. The box is measured with the present scale, so repeated calls leave a fitting label
// alone, but a shorter text later doesn't make it grow back.
void GameOverDialogBase::keepInsideWindow(engine::Node* label) {
    if (!label || !label->getParent()) return;
    const engine::Size size = label->getContentSize();
    const engine::Rect box =
        label->getNodeToWorldTransform().applyRect(engine::Rect(0.f, 0.f, size.width, size.height));
    if (box.size.width <= 0.f || box.size.height <= 0.f) return;
    const Vec2 anchor = label->getAnchorPoint();
    const Vec2 at(box.getMinX() + anchor.x * box.size.width, box.getMinY() + anchor.y * box.size.height);
    float k = 1.f;
    // room is the distance from the anchor to an edge of the window, reach how far the box extends
    // that way. With 150 of room for a reach of 200 the factor is 0.75, and the smallest factor of
    // the four sides wins.
    const auto limit = [&k](float room, float reach) {
        if (reach > 0.f && room < reach) k = std::min(k, std::max(0.f, room) / reach);
    };
    // A margin of 1 % of the window's width from its edges.
    const float margin = 0.01f * WIN_WIDTH;
    limit(at.x - margin, anchor.x * box.size.width);
    limit(WIN_WIDTH - margin - at.x, (1.f - anchor.x) * box.size.width);
    limit(at.y, anchor.y * box.size.height);
    limit(WIN_HEIGHT - at.y, (1.f - anchor.y) * box.size.height);
    // A factor of 0 means the anchor lies on or beyond the limit. No scaling could help there
    // without making the label vanish, so it is left as it is.
    if (k < 1.f && k > 0.f) label->setScale(label->getScaleX() * k, label->getScaleY() * k);
}

void GameOverDialogBase::updateFigures(float dt) {
    for (PlayerSlotInDialog& slot : mSlots) {
        if (!slot.data || !slot.data->costume) continue;
        slot.data->costume->update(dt);
        if (engine::SkeletonNode* skeleton = slot.data->costume->getSkeleton()) skeleton->updateAnimation(dt);
    }
}

// --- greetings ------------------------------------------------------------------------------------------

void GameOverDialogBase::showTauntForNode(engine::Node* node, int greeting, float scale, const Vec2& offset) {
    if (!node || !validGreeting(greeting)) return;
    engine::Sprite* sprite = engine::Sprite::create("characters/greetings/" + GREETINGS::getGreetingSprite(greeting));
    // The new picture is made before the old one is removed, so if it can't be created the
    // previous greeting stays. The tag keeps a node to one greeting at a time.
    if (!sprite) return;
    if (engine::Node* old = node->getChildByTag(GREETING_TAG)) old->removeFromParent();
    node->addChild(sprite, 100, GREETING_TAG);
    sprite->setScale(2.f * scale);
    sprite->setAnchorPoint(Vec2(0.f, 0.f));
    sprite->setPosition(Vec2(offset.x + 220.f, offset.y + 170.f));
    sprite->setOpacity(0);
    sprite->runAction(engine::FadeIn::create(0.3f));
    VU::throbbingAnim(sprite, 0.98f, 1.02f, 0.4f);
}

void GameOverDialogBase::showTauntForPlayer(PlayerSlotInDialog& slot, int greeting) {
    // The greeting hangs on the skeleton and so leaves the scene together with the figure. A slot
    // without a figure shows none.
    if (!slot.data || !slot.data->costume) return;
    showTauntForNode(slot.data->costume->getSkeleton(), greeting, 1.f, Vec2(0.f, 0.f));
}

void GameOverDialogBase::showTauntForBotCallback() {
    const std::vector<int>& greetings = botGreetings();
    const int greeting = greetings[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(greetings.size()) - 1))];
    // The bots greet in order of their player numbers, our own being passed over: with our number
    // 2 and the counter at 1, the next greeting goes to player 3. A number without a slot uses up
    // its turn silently.
    ++mBotTauntCounter;
    if (mBotTauntCounter == mOurPlayer) ++mBotTauntCounter;
    if (PlayerSlotInDialog* slot = getPlayerSlotForIdOrNULL(mBotTauntCounter)) showTauntForPlayer(*slot, greeting);
}

void GameOverDialogBase::randomizeGreetingsForBots() {
    // Three delay ranges for a game of four and seven for a game of eight, one for each player
    // besides us. Who greets depends on which timer fires first, since showTauntForBotCallback
    // takes the next number at that moment. The timers have different keys, so they stand side by
    // side.
    std::vector<std::pair<float, float>> delays = {{0.5f, 1.f}, {1.f, 2.f}, {2.f, 4.f}};
    if (mEightPlayers) {
        delays.push_back({0.75f, 1.5f});
        delays.push_back({2.f, 4.f});
        delays.push_back({2.f, 4.f});
        delays.push_back({3.f, 5.f});
    }
    int n = 0;
    for (const auto& [low, high] : delays)
        scheduleOnce([this](float) { showTauntForBotCallback(); }, RandomEngine::randomFloat(low, high),
                     "GameOverDialogBase.botGreeting" + std::to_string(n++));
}

// Builds the hidden greetings panel in two passes over the shop's order: first the unlocked
// greetings, then locked ones that coins can buy, as far as the space goes.
void GameOverDialogBase::addGreetings() {
    constexpr int type = ITEMTYPE_GREETINGS;
    const int positions = ITEM_ORDERS::getAmountOfVisibleItems(type);
    std::vector<int> list;
    for (int pos = 0; pos < positions; ++pos) {
        const int g = ITEM_ORDERS::getItemByOrderNo(type, pos);
        if (validGreeting(g) && !GREETINGS::isGreetingLocked(g)) list.push_back(g);
    }
    int n = static_cast<int>(list.size());
    // Leaves room for offers when few greetings are owned. If 5 is below the limit, 5 becomes 12,
    // the row for 12 is chosen and up to 7 locked greetings can follow.
    if (n < GREETINGS_FILL_BELOW) n += 7;
    const PanelRow sized = panelRowFor(n);
    // Needed for the last row of the table, where the count can exceed the capacity.
    if (static_cast<int>(list.size()) > sized.capacity) list.resize(static_cast<size_t>(sized.capacity));
    for (int pos = 0; pos < positions && static_cast<int>(list.size()) < sized.capacity; ++pos) {
        const int g = ITEM_ORDERS::getItemByOrderNo(type, pos);
        if (g < 0) break;
        if (validGreeting(g) && GREETINGS::isGreetingLocked(g) && GREETINGS::canGreetingBeBoughtWithCoins(g))
            list.push_back(g);
    }
    // The grid is chosen again from the final count, because fewer locked greetings may have been
    // found than there was room for.
    const PanelRow row = panelRowFor(static_cast<int>(list.size()));

    engine::Node* holder = VUU::addNode_FillParent(getContentLayer(), 2000);
    engine::Sprite* panel = VUU::addSpriteStreched(holder, "ui/speechbubble_shadow1.png", Vec2(0.98f, 0.08f),
                                                   Vec2(1.f, 0.f), Size(sized.width, sized.height), 0, false,
                                                   Vec2(1.f, 0.f));
    if (!panel) return;
    // The buttons take part in the panel's opacity, so toggleGreetingsPanel can fade the whole
    // panel with one action.
    panel->setCascadeOpacityEnabled(true);
    panel->setOpacity(0);
    mGreetingsPanel = panel;
    mPanelGreetings = list;
    mPanelColumns = row.columns;
    for (size_t i = 0; i < list.size(); ++i) {
        const int g = list[i];
        // Fills row by row from the top left. In the 3-column row, entry 7 lands in column 1 and
        // row 2, which is x = 0.2 + 0.3 = 0.5 and y = 0.84 - 2 x 0.2 = 0.44.
        const int c = static_cast<int>(i) % row.columns;
        const int r = static_cast<int>(i) / row.columns;
        const std::string picture = "characters/greetings/" + GREETINGS::getGreetingSprite(g);
        // The button's id is 401 plus the catalogue number, not the position in the panel, so the
        // handler of the press has to subtract 401.
        VortButton* button = VUU::addVortButton(panel, picture.c_str(), nullptr, this, 401 + g,
                                                Vec2(row.firstX + row.stepX * static_cast<float>(c),
                                                     row.firstY - row.stepY * static_cast<float>(r)),
                                                Vec2(0.5f, 1.f), Size(row.button, row.button * 0.5f), 1);
        if (!button) continue;
        button->setCascadeOpacityEnabled(true);
        if (GREETINGS::isGreetingLocked(g)) {
            button->setColorForSprites(Color3B(150, 150, 150));
            engine::Node* look = button->getBgNode();
            if (!look) continue;
            if (engine::Sprite* lock = VUU::addSprite(look, "ui/lock.png", Vec2(0.5f, 0.6f), Vec2(0.5f, 0.5f),
                                                      Size(0.35f, 0.45f), 2))
                lock->setCascadeOpacityEnabled(true);
            engine::Label* price = VUU::addLabel(look, std::to_string(GREETINGS::getPrice(g)), Vec2(0.45f, 0.15f),
                                                 Vec2(1.f, 0.5f), Size(0.4f, 0.25f), 2, false,
                                                 engine::TextHAlignment::RIGHT, Vec2(1.f, 0.5f));
            (void)price;
            VUU::addSprite(look, "ui/coin.png", Vec2(0.5f, 0.15f), Vec2(0.f, 0.5f), Size(0.2f, 0.25f), 2, false,
                           Vec2(0.f, 0.5f));
        }
    }
    panel->setVisible(false);
}

void GameOverDialogBase::toggleGreetingsPanel() {
    engine::Node* panel = mGreetingsPanel;
    // While a fade is running, presses are ignored, so an opening and a closing fade can't
    // overlap.
    if (!panel || panel->getNumberOfRunningActions() > 0) return;
    // The panel rests at opacity 210 when open and at 0 when closed. It is hidden after the fade
    // out and made visible before the fade in, as an invisible panel would show no fade.
    if (panel->getOpacity() > 200) {
        panel->runAction(engine::Sequence::create(engine::FadeTo::create(0.1f, 0), engine::Hide::create()));
    } else if (panel->getOpacity() <= 9) {
        panel->setVisible(true);
        panel->runAction(engine::FadeTo::create(0.1f, 210));
    }
}

// Sends a greeting, buying it first if it is locked. It works only with the panel fully open, and
// once per lobby when there is a model, because mGreetingSent is set at the end.
void GameOverDialogBase::greetingButtonPressed(int greeting, bool reportPurchase) {
    engine::Node* panel = mGreetingsPanel;
    if (!validGreeting(greeting) || !panel || !panel->isVisible() || panel->getOpacity() <= 200 || mGreetingSent)
        return;
    PlayerData* profile = PlayerData::getInstance();
    if (GREETINGS::isGreetingLocked(greeting)) {
        const int price = GREETINGS::getPrice(greeting);
        // Having exactly the price is enough. Without the coins nothing changes and the panel
        // stays open for another choice.
        if (profile->getCoins() < price) {
            Audio::playSound(7);
            throbCoinBox();
            return;
        }
        ITEMS::setItemLocked(ITEMTYPE_GREETINGS, greeting, false);
        profile->modifyCoins(-price, true);
        engine::log("GameOverDialogBase: greeting %d bought for %d coins", greeting, price);
        if (reportPurchase) {
            OmbraJniCall::GetInstance()->TD_OnEvent("对战购买问候");
            OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
            reports->sendupLoadCostLog("金币", price, 0, "对战购买问候");
            reports->sendgameevent_item(2, 1, price, "对战购买问候ID:" + std::to_string(greeting));
            reports->uploadDecorateInfo("[{\"type\":" + std::to_string(ITEMTYPE_GREETINGS) +
                                        ",\"id\":" + std::to_string(greeting) + "}]");
        }
        // If the greeting is still locked after the purchase it is not shown; otherwise the same
        // press goes on and sends it.
        if (GREETINGS::isGreetingLocked(greeting)) return;
    }
    // Without a model the greeting is shown on this device alone. The panel stays open and
    // greetings can be repeated, as mGreetingSent isn't set.
    if (!mModel) {
        if (PlayerSlotInDialog* slot = getPlayerSlotForIdOrNULL(mOurPlayer)) showTauntForPlayer(*slot, greeting);
        return;
    }
    if (PlayerSlotInDialog* slot = getPlayerSlotForIdOrNULL(mOurPlayer)) {
        showTauntForPlayer(*slot, greeting);
        // Other devices are told only when our own slot exists, so they don't get a greeting that
        // we don't see ourselves.
        if (mController) sendGameOverAction(true, 0, greeting);
    }
    toggleGreetingsPanel();
    if (mGreetingsButton) {
        mGreetingsButton->setEnabled(false);
        mGreetingsButton->setVisible(false);
    }
    // Hides the panel at once instead of waiting for the fade that was just started.
    panel->setVisible(false);
    mGreetingSent = true;
}

// --- coins and items ----------------------------------------------------------------------------------

void GameOverDialogBase::addCoinDisplays(engine::Node* parent) {
    // Both coin labels fetch their numbers through callbacks, so changing mRunningCoins or the
    // profile's coins is enough to update them. This one captures the dialog and must not be asked
    // after the dialog is gone.
    engine::Label* plus = VortLabel::createUpdateableLabel(
        parent, VortLayout(Vec2(0.73f, 0.9f), Vec2(1.f, 0.5f), Size(0.1f, 0.08f)), 100,
        [this] { return getRunningMoney(); }, "pluscoins", engine::TextHAlignment::RIGHT, Vec2(1.f, 0.5f));
    if (plus)
        VUU::addSprite(parent, "ui/coin.png", Vec2(0.735f, 0.9f), Vec2(0.f, 0.5f), Size(0.04f, 0.06f), 100, false,
                       Vec2(0.f, 0.5f));
    mRunningCoins = 0;
    mShownRunningCoins = 0;
    mCoinBox = VUU::addNode(parent, Vec2(0.83f, 0.99f), Vec2(1.f, 1.f), Size(0.1f, 0.13f), 100, false,
                            Vec2(0.8f, 0.2f));
    // The total and its coin fill the box's upper part: the round's "+N" and
    // its coin stand at the box's lower left.
    if (mCoinBox) {
        mCoinLabel = VortLabel::createUpdateableLabel(
            mCoinBox, VortLayout(Vec2(0.7f, 0.97f), Vec2(1.f, 1.f), Size(0.7f, 0.36f)), 1,
            [] { return PlayerData::getInstance()->getCoins(); }, "coinsamountwithoutsymbol",
            engine::TextHAlignment::RIGHT, Vec2(1.f, 1.f));
        mCoinIcon = VUU::addSprite(mCoinBox, "ui/coin.png", Vec2(0.72f, 0.97f), Vec2(0.f, 1.f), Size(0.28f, 0.36f), 1,
                                   false, Vec2(0.f, 1.f));
    }
    const GameScreenInterface* screen = GameScreenInterface::getInstance();
    // Matches the doubling of the round's coins in the constructor.
    if (screen && screen->isThisInviteOnlyGame())
        if (engine::Label* twice = VUU::addLabel(parent, "2x", Vec2(0.63f, 0.92f), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_6,
                                                 100))
            VU::throbbingAnim(twice, 0.97f, 1.03f, 0.6f);
}

void GameOverDialogBase::updateRunningCoins() {
    // The counter stays at 0 for the first second, then rises evenly for 1.5 seconds: of 90 coins,
    // 45 are shown at 1.75 seconds. After 2.5 seconds the exact sum is set, so rounding can't
    // leave it short.
    if (mSecondsOpen > 2.5f) mRunningCoins = mRoundCoins;
    else if (mSecondsOpen > 1.f)
        mRunningCoins = static_cast<int>(static_cast<float>(mRoundCoins) * (mSecondsOpen - 1.f) / 1.5f);
    // The sound goes with a changed number, so small sums tick less often and a finished count is
    // silent.
    if (mRunningCoins != mShownRunningCoins) {
        mShownRunningCoins = mRunningCoins;
        Audio::playSound(6);
    }
}

void GameOverDialogBase::throbCoinBox() {
    if (!mCoinBox) return;
    mCoinBox->stopAllActions();
    const float scale = mCoinBox->getScale();
    mCoinBox->runAction(engine::Sequence::create(engine::ScaleTo::create(0.075f, scale * 1.35f),
                                                 engine::ScaleTo::create(0.075f, scale)));
}

void GameOverDialogBase::showItemMarkForPlayer(int playerId, int item) {
    if (item < 0 || item > 2) return;
    if (PlayerSlotInDialog* slot = getPlayerSlotForIdOrNULL(playerId))
        if (engine::Sprite* mark = slot->data ? slot->data->itemMarks[item] : nullptr) {
            mark->setVisible(true);
            VU::throbbingAnim(mark, 0.97f, 1.02f, 0.2f);
        }
    // The purchase is noted in the model even if the player has no slot yet; initPlayerToNode then
    // shows the mark when the slot is drawn.
    if (mModel) mModel->itemBoughtForPlayerInTournament(playerId, item);
}

VortButton* GameOverDialogBase::createItemButton(engine::Node* parent, int id, const std::string& picture, int price) {
    engine::Node* look = engine::Node::create();
    // The picture, price and coin are laid out as fractions of this square before the look is
    // handed to the button.
    look->setContentSize(Size(100.f, 100.f));
    VUU::addSprite_FillParent(look, "ui/button_EmptyShop.png", 0);
    VUU::addSprite(look, picture, Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.7f, 0.7f), 1, false, Vec2(0.5f, 1.f));
    engine::Label* label = VUU::addLabel(look, std::to_string(price), Vec2(0.6f, 0.1f), Vec2(1.f, 0.f),
                                         Size(0.4f, 0.2f), 2, false, engine::TextHAlignment::RIGHT, Vec2(1.f, 0.f));
    (void)label;
    VUU::addSprite(look, "ui/coin.png", Vec2(0.62f, 0.1f), Vec2(0.f, 0.f), Size(0.2f, 0.2f), 2, false, Vec2(0.f, 0.f));
    return VUU::addVortButton(parent, look, nullptr, this, id, Vec2(0.f, 0.f), Vec2(0.f, 0.f), Size(0.08f, 0.2f),
                              id + 11000);
}

// Buys an item for our player and returns true only once it is paid. The item number is checked
// first because it indexes ITEM_REPORT_NAMES. After paying, the item is applied here, then sent to
// the other players, then reported.
bool GameOverDialogBase::buyItem(VortButton* button, int item, int sound) {
    PlayerData* profile = PlayerData::getInstance();
    if (item < 0 || item > 2) return false;
    // Coins are whole numbers, so this refuses when fewer than ITEM_PRICE are left; having exactly
    // the price is enough.
    if (profile->getCoins() <= ITEM_PRICE - 1) {
        Audio::playSound(7);
        throbCoinBox();
        return false;
    }
    profile->modifyCoins(-ITEM_PRICE, true);
    // A negative sound number buys silently.
    if (sound >= 0) Audio::playSound(sound);
    if (button) {
        button->setScale(button->getScale() * 0.9f);
        button->setColorForSprites(Color3B(90, 90, 90));
        // Stops a second purchase of the same item through this button.
        button->setEnabled(false);
    }
    handleItemBought(mOurPlayer, item);
    if (mController) sendGameOverAction(true, 1, item);
    const std::string label = reportLabel(mModel);
    const std::string reason = label + "游戏内购买:" + ITEM_REPORT_NAMES[item];
    OmbraJniCall::GetInstance()->TD_OnEvent(reportModePrefix(mModel) + "购买道具:" + ITEM_REPORT_NAMES[item]);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog(std::string("游戏内:") + ITEM_REPORT_NAMES[item], 1, 0, label);
    reports->sendgameevent_item(2, 1, ITEM_PRICE, reason);
    reports->sendupLoadCostLog("金币", ITEM_PRICE, 0, reason);
    return true;
}

void GameOverDialogBase::leaveMatch() {
    commonShowFullscreenAd(false);
    // The others are told before the room is left, as afterwards there is no room to send the
    // message through.
    if (mController) sendGameOverAction(false, 0, 0);
    quitRoomAndServerIfExists();
    GameScreenInterface* screen = matchScreen();
    const bool online = mModel && mModel->getGameMode() == GAMEMODE_MULTIPLAYER;
    // An online match always ends in the main menu, as does an offline one whose match screen has
    // no parent. In the remaining case the match screen is closed, which uncovers the screen it
    // was opened from.
    if (online) {
        VortScene::replaceTopmostVortScreen(Factory::createMainMenu(""), true);
        PlayerData::requestSaveToCloud(5, false);
        return;
    }
    if (!screen || !screen->getParentScreen()) {
        VortScene::replaceTopmostVortScreen(Factory::createMainMenu(""), true);
        PlayerData::requestSaveToCloud(4, false);
        return;
    }
    // The lobby is unregistered before the match screen closes, because that screen deletes the
    // model and the pointer couldn't be taken back later.
    if (mModel && mModel->getGameOverDialogNew() == this) mModel->setGameOverScreenNew(nullptr);
    screen->closeScreen();
}
