#include "online/GameOverDialogBase.h"

#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "matchscreen/GameScreen.h"
#include "online/MpPlayer.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Achievements.h"
#include "wardrobe/PlayerData.h"

namespace {

// Where a grant came from, as the publisher's reports name it: the mode,
// then the battle type.
std::string reportingLabel(const GameModel* model) {
    std::string label = "其他模式/";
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
    if (!mModel) {
        engine::log("GameOverDialogBase created without a match model");
        return;
    }
    mModel->setGameOverScreenNew(this);
    int coins = mModel->getGameType() != GAMETYPE_TRAINING ? mModel->getAmountOfMoneyCollectedDuringRound() : 0;
    const GameScreen* screen = GameScreen::getInstance();
    if (screen && screen->isThisInviteOnlyGame()) coins *= 2;
    engine::log("Attribution event af_multiplay_gameover");
    PlayerData::getInstance()->modifyCoins(coins, true);
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("金币", coins, 0, reportingLabel(mModel));
    // Paid: another lobby of the same round has nothing left to pay.
    mModel->setAmountOfMoneyCollectedDuringRound(0);
    mRoundCoins = coins;
}

void GameOverDialogBase::init_OverrideThis() {
    engine::Director::getInstance()->setDeltaTimeMultiplier(-1);
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
    if (!mModel || mOpeningLobby) return;
    PlayerData* profile = PlayerData::getInstance();
    profile->modifyProperty(PD::ONLINE_ROUNDS_PLAYED, 1, true);
    if (!mModel->isPrematchWarmupRound()) {
        for (int a = Achievements::ONLINE_ROUNDS_1; a <= Achievements::ONLINE_ROUNDS_4; ++a)
            Achievements::incrementAchievement(a, 1);
        const MpPlayer* ours = mModel->getMpDataPlayerId(mModel->getPlayerNo());
        if (ours && ours->mWinner) {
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
    if (mModel->getGameType() == GAMETYPE_TOURNAMENT) mModel->clearBoughtTournamentItems();
}

void GameOverDialogBase::closeScreen_OverrideThis_ONLY_IF_NEEDED() {
    if (mModel && mModel->getGameOverDialogNew() == this) mModel->setGameOverScreenNew(nullptr);
    VortScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED();
}

void GameOverDialogBase::disableRematch() { mRematchDisabled = true; }

void GameOverDialogBase::startRematch() {
    if (mResetRequested || mRematchDisabled || isClosing()) return;
    mResetRequested = true;
    GameModel* model = mModel;
    closeScreen();
    GameScreen* screen = GameScreen::getInstance();
    if (screen && model) screen->resetToNewMatch(model, model->getBattleType());
}
