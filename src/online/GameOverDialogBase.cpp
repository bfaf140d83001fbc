/*
 * The end-of-round dialog pays the collected coins on construction, books the round in the
 * player's profile when initialised, and then counts down to a rematch. The update refreshes the
 * remaining time until the countdown or the match state calls for the start, then closes the
 * dialog and resets the match screen. A pending flag keeps the countdown running, while the
 * disabled and reset-requested flags block a start.
 */
#include "online/GameOverDialogBase.h"

#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/MultiplayController.h"
#include "matchscreen/GameScreen.h"
#include "match/MpPlayer.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Achievements.h"
#include "wardrobe/PlayerData.h"

namespace {

// Where a grant came from, as the publisher's reports name it: the mode,
// then the battle type.
std::string reportingLabel(const GameModel* model) {
    std::string label = "其他模式/";
    // The first test that holds picks the prefix, so the order matters: a quest gets the quest
    // prefix whatever its game type. A friends room with a 2v2 battle gives "大厅/2vs2团战".
    if (model->isQuest()) label = "快速游戏/";
    else if (model->getGameType() == GAMETYPE_TRAINING) label = "训练模式/";
    else if (model->getGameType() == GAMETYPE_FRIENDS_ROOM) label = "大厅/";
    else if (model->isChallenge()) label = "挑战模式/";
    else if (model->isCampaign() && model->getGameMode() == GAMEMODE_SINGLEPLAYER) label = "关卡场景";
    switch (model->getBattleType()) {
        case BATTLETYPE_WARMUP: return label + "热身赛";
        case BATTLETYPE_TEAM_2V2: return label + "2vs2团战";
        case BATTLETYPE_TERRITORY: return label + "复活赛";
        case BATTLETYPE_CLASSIC: return label + "经典乱斗";
        case BATTLETYPE_TEAM_4V4: return label + "4vs4团战";
        default: return label + "新手引导";
    }
}

}  // namespace

GameOverDialogBase::GameOverDialogBase(MultiplayController* controller, GameModel* model)
    : mController(controller), mModel(model) {
    // Without a model nothing is registered or paid, and the other methods that use the model test
    // for null themselves.
    if (!mModel) {
        engine::log("GameOverDialogBase created without a match model");
        return;
    }
    mModel->setGameOverScreenNew(this);
    int coins = mModel->getGameType() != GAMETYPE_TRAINING ? mModel->getAmountOfMoneyCollectedDuringRound() : 0;
    const GameScreen* screen = GameScreen::getInstance();
    // An invite-only game doubles the payout: 30 collected coins pay 60, while training stays at
    // 0.
    if (screen && screen->isThisInviteOnlyGame()) coins *= 2;
    if (mModel->getGameMode() == GAMEMODE_MULTIPLAYER && mController) {
        mSecondsLeft = ONLINE_COUNTDOWN_SECONDS;
        mRematchPending = true;
    }
    engine::log("Attribution event af_multiplay_gameover");
    PlayerData::getInstance()->modifyCoins(coins, true);
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("金币", coins, 0, reportingLabel(mModel));
    // Paid: another lobby of the same round has nothing left to pay.
    mModel->setAmountOfMoneyCollectedDuringRound(0);
    // Keeps the amount paid, doubling included, because the model's own count has just been
    // zeroed.
    mRoundCoins = coins;
}

void GameOverDialogBase::init_OverrideThis() {
    engine::Director::getInstance()->setDeltaTimeMultiplier(-1);
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
    if (!mModel || mOpeningLobby) return;
    PlayerData* profile = PlayerData::getInstance();
    profile->modifyProperty(PD::ONLINE_ROUNDS_PLAYED, 1, true);
    // A warmup round counts as played but leaves the achievements, wins and streak alone.
    if (!mModel->isPrematchWarmupRound()) {
        for (int a = Achievements::ONLINE_ROUNDS_1; a <= Achievements::ONLINE_ROUNDS_4; ++a)
            Achievements::incrementAchievement(a, 1);
        const MpPlayer* ours = mModel->getMpDataPlayerId(mModel->getPlayerNo());
        // A missing player record is treated like a lost round and resets the streak.
        if (ours && ours->mWinner) {
            const int streak = profile->getProperty(PD::ONLINE_WIN_STREAK) + 1;
            // The streak includes this win: a stored 2 becomes 3, which completes the first two
            // achievements and not the third.
            if (streak >= 2) Achievements::completeAchievement(Achievements::WIN_STREAK_2);
            if (streak >= 3) Achievements::completeAchievement(Achievements::WIN_STREAK_3);
            if (streak >= 5) Achievements::completeAchievement(Achievements::WIN_STREAK_5);
            profile->setProperty(PD::ONLINE_WIN_STREAK, streak, true);
            profile->modifyProperty(PD::ONLINE_WINS, 1, true);
        } else {
            profile->setProperty(PD::ONLINE_WIN_STREAK, 0, true);
        }
    }
    if (mModel->getGameType() == GAMETYPE_TOURNAMENT) mModel->clearBoughtTournamentItems();
}

void GameOverDialogBase::closeScreen_OverrideThis_ONLY_IF_NEEDED() {
    // The model is cleared only while it still points here, so a dialog registered later keeps its
    // place.
    if (mModel && mModel->getGameOverDialogNew() == this) mModel->setGameOverScreenNew(nullptr);
    VortScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED();
}

void GameOverDialogBase::disableRematch() {
    if (!mRematchDisabled) engine::log("GameOverDialogBase: the rematch is disabled");
    // Nothing in this code lifts the flag again; startRematch refuses from now on, and the cleared
    // pending flag stops the countdown.
    mRematchDisabled = true;
    mRematchPending = false;
}

void GameOverDialogBase::disableRematchIfNotEnoughPlayers() {
    if (mModel && mModel->getNumberOfPlayers() <= 1) disableRematch();
}

GameScreen* GameOverDialogBase::matchScreen() {
    for (VortScreenBase* s = getParentScreen(); s; s = s->getParentScreen())
        if (auto* screen = dynamic_cast<GameScreen*>(s)) return screen;
    return GameScreen::getInstance();
}

void GameOverDialogBase::startRematch() {
    if (mResetRequested || mRematchDisabled || isClosing()) return;
    // Set before anything is closed, so a second call returns at the guard. The model and screen
    // are copied to locals so that the reset after closeScreen reads no member of the dialog.
    mResetRequested = true;
    GameModel* model = mModel;
    GameScreen* screen = matchScreen();
    if (mModel && mModel->getGameOverDialogNew() == this) mModel->setGameOverScreenNew(nullptr);
    closeScreen();
    if (screen && model) screen->resetToNewMatch(model, model->getBattleType());
}

// --- the online countdown ------------------------------------------------------------------------

void GameOverDialogBase::update_OverrideThis(float dt) {
    if (!mRematchPending || mResetRequested || !mModel) return;
    const int state = mModel->getGameState();
    const bool starting = state == GAMESTATE_START_TIMER;
    // Waiting goes on while time is left and no match is starting, or while the start timer shows
    // more than 4 s. A running match starts the rematch at once, whatever the seconds left.
    if ((mSecondsLeft > 0.f && !starting && state != GAMESTATE_RUNNING) ||
        (starting && mModel->getTimeToMatchStartDelta() > 4.f)) {
        updateMatchStartCounters(dt);
        return;
    }
    startRematch();
}

void GameOverDialogBase::updateMatchStartCounters(float dt) {
    if (mController && mController->isMultiplayFailed()) {
        disableRematch();
        if (!mRematchPending) return;
    }
    if (!mController || mModel->getGameMode() != GAMEMODE_MULTIPLAYER) {
        mSecondsLeft -= dt;
        return;
    }
    const int state = mModel->getGameState();
    if (state == GAMESTATE_START_TIMER || state == GAMESTATE_RUNNING) {
        // The lobby shows 3 s less than the match timer: 6 s to the start reads as 3.
        mSecondsLeft = mModel->getTimeToMatchStartDelta() - 3.f;
    } else if (!mController->isThisDeviceMaster() && mController->hasReceivedMapForNextMap()) {
        // A device that is not the master and already has the next map stops waiting; zero makes
        // the next update start the rematch.
        mSecondsLeft = 0.f;
    } else {
        const int now = mController->getSyncedServerTimeOrZeroIfNotSync();
        float left = static_cast<float>(MultiplayController::timeDifferenceMS(mModel->getNextMatchStartTimeMS(), now)) / 1000.f;
        // A start more than 19 s away is pulled in to 8 s from now, in the model as well, so later
        // frames count from the new time. A gap of 12500 ms is kept and gives 12.5 s.
        if (left > 19.f) {
            mModel->setNextMatchStartTime(MultiplayController::laterTimeMS(now, 8000));
            left = 8.f;
        }
        mSecondsLeft = left;
    }
}

void GameOverDialogBase::setTimeLeftForRematch(float seconds) {
    engine::log("GameOverDialogBase::setTimeLeftForRematch, old: %f, new: %f", mSecondsLeft, seconds);
    // In a multiplayer match with a controller the next counter update replaces this value;
    // otherwise the countdown runs on from it.
    mSecondsLeft = seconds;
}

float GameOverDialogBase::getTimeLeftBeforeMatchStartSeconds() const {
    // With no rematch pending the large value reads as a start far off, not as one that is due.
    return mRematchPending ? mSecondsLeft : 100000.f;
}

// --- what the controller tells the lobby -----------------------------------------------------------

void GameOverDialogBase::receivePlayerAction(int playerId, int action, int value) {
    engine::log("GameOverDialogBase: player %d action %d (%d)", playerId, action, value);
    // A newer action replaces the player's earlier one; the value is logged and not stored.
    mLastActions[playerId] = action;
}

int GameOverDialogBase::getLastActionOfPlayer(int playerId) const {
    auto it = mLastActions.find(playerId);
    return it == mLastActions.end() ? -1 : it->second;
}

void GameOverDialogBase::playerDataReceived(int playerId) {
    engine::log("############### GameOverDialogBase - playerDataReceived for player no : %d", playerId);
}

void GameOverDialogBase::peerConnectedCallback(int actor) {
    engine::log("GameOverDialogBase::peerConnectedCallback %d", actor);
}

void GameOverDialogBase::peerDisconnectedCallback(int actor) {
    engine::log("GameOverDialogBase::peerDisconnectedCallback %d", actor);
}

void GameOverDialogBase::quitRoomAndServerIfExists() {
    if (mController) mController->quitRoomAndServerIfExists();
}
