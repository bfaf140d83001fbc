/*
 * Leads a new player through a first match as a chain of states: move, drop a bomb, reach safety,
 * bomb the enemy. Each frame update counts down the current state's timer and watches the match's
 * records; either of them can move the chain on through nextState, and enterState then sets the
 * text, the arrow and the next timer. Death or the end of the match time leads to a failed state,
 * which rebuilds the match and starts over with init. After success the handler only waits for the
 * match to finish, shows a last line and goes quiet.
 */
#include "matchscreen/TutorialHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "progress/SinglePlayerData.h"
#include "campaign/SingleplayController.h"
#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "match/GameChar.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/Joystick.h"
#include "publisher/OmbraJniCall.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Process-wide: once set, it outlives the handler and the match, until resetForTests clears it.
bool sTutorialDisabled = false;

// Upper limits for each lesson. When one runs out, update moves on to the next state even if the
// player has not done the task.
constexpr float kMoveSeconds = 100.f;
constexpr float kDropBombSeconds = 100.f;
constexpr float kSafetySeconds = 100.f;
constexpr float kBombEnemySeconds = 150.f;
constexpr float kSuccessSeconds = 9999.f;
constexpr float kBobSeconds = 0.45f;
constexpr float kBobEaseRate = 2.f;
constexpr float kThrobSeconds = 0.5f;
constexpr float kThrob = 1.03f;
constexpr float kThrobSmall = 1.01f;
constexpr float kEnemyArrowSeconds = 5.f;
const Size kArrowBox(0.15f, 0.15f);

// Down by `fraction` of the node's height in its parent and back, for ever.
void bob(engine::Node* node, float fraction) {
    // The on-screen height, including the node's scale: a height of 100 at scale 0.5 with fraction
    // 0.25 gives a swing of 12.5. fabs keeps the distance positive for a negative scale.
    const float h = node->getContentSize().height * std::fabs(node->getScaleY()) * fraction;
    auto* down = engine::EaseInOut::create(engine::MoveBy::create(kBobSeconds, Vec2(0.f, -h)), kBobEaseRate);
    auto* up = engine::EaseInOut::create(engine::MoveBy::create(kBobSeconds, Vec2(0.f, h)), kBobEaseRate);
    // The two moves are equal and opposite, so the endless repeat does not drift.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(down, up)));
}

}  // namespace

// --- whether a match gets the tutorial ----------------------------------------------------------

TutorialHandler* TutorialHandler::createTutorialIfNeeded(GameScreen* screen, bool force) {
    // Forcing skips every condition below, including the test for a null screen.
    if (force) return new TutorialHandler(screen);
    if (!screen || screen->getGameMode() != GAMEMODE_SINGLEPLAYER) return nullptr;
    const int type = screen->getGameType();
    if (type == GAMETYPE_CHALLENGE || type == GAMETYPE_QUEST || screen->isWarmUp()) return nullptr;
    if (!shouldWeShowTutorialNext()) return nullptr;
    return new TutorialHandler(screen);
}

bool TutorialHandler::shouldWeShowTutorialNext() {
    if (sTutorialDisabled) return false;
    const PlayerData* profile = PlayerData::getInstance();
    // Any trace of earlier play is enough to skip the tutorial: an online round, a completed level
    // or a kill.
    if (profile->getProperty(PD::ONLINE_ROUNDS_PLAYED) != 0) return false;
    if (SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() > 0) return false;
    return profile->getProperty(PD::KILLS) == 0;
}

void TutorialHandler::disableTutorial() { sTutorialDisabled = true; }
bool TutorialHandler::isTutorialDisabled() { return sTutorialDisabled; }
void TutorialHandler::resetForTests() { sTutorialDisabled = false; }

// --- lifetime ----------------------------------------------------------------------------------------

TutorialHandler::TutorialHandler(GameScreen* screen) : mScreen(screen) {}

// The nodes stay where they are: they go with the screen, the HUD, or (the
// good-luck line) by their own action.
TutorialHandler::~TutorialHandler() = default;

bool TutorialHandler::canFinishGame() const {
    // False during the lessons and after a failure, true once the enemy lesson is over.
    return mState == STATE_SUCCESS || mState == STATE_WAITING_FOR_FINISH || mState == STATE_DONE;
}

void TutorialHandler::init() {
    // init runs again after each failure, so whatever the last attempt left on the screen goes
    // first.
    removeArrowAndHint();
    removeText();
    if (mScreen) {
        mTextLabel = VUU::addLabel(mScreen, "", LAYOUT_CENTER, Vec2(0.5f, 0.2f), Size(0.8f, 0.2f), START_TEXT_Z);
    }
    mHud = mScreen ? mScreen->getGameUI() : nullptr;
    // The model is asked for only when the screen has a game layer.
    GameModel* model = mScreen && mScreen->getGameLayer() ? mScreen->getGameModel() : nullptr;
    if (!model) ENGINE_ASSERT(false, "Could not get gamelayer in TutorialHandler.");
    mOurPlayer = model ? model->getOurPlayer() : nullptr;
    if (mOurPlayer) {
        // The reference point for the move lesson, which measures the distance from here.
        mStartPosition = mOurPlayer->getPosition();
    } else {
        ENGINE_ASSERT(false, "NO MC in TutorialHandler init!");
        mStartPosition = Vec2(1.f, 1.f);
    }
    mState = STATE_WAITING;
    mNoEnemyLogged = false;
    // Bombs stay off through the opening wait; entering the move state allows them again.
    if (mScreen) mScreen->setBombEnabled(false);
    mTimer = WAIT_SECONDS;
    OmbraJniCall::GetInstance()->TD_OnEvent(START_EVENT);
}

// --- per frame ----------------------------------------------------------------------------------------

void TutorialHandler::update(float dt) {
    // Two end marks: once either is set, the handler does nothing more.
    if (mDone || mState == STATE_DONE) return;
    GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    // Handled before the timer, so the wait for the end of the match has no time limit.
    if (mState == STATE_WAITING_FOR_FINISH) {
        if (model && model->getGameState() == GAMESTATE_FINISHED) {
            showGoodLuck();
            mDone = true;
        }
        return;
    }

    mTimer -= dt;
    // A state entered here is already checked further down in the same update.
    if (mTimer <= 0.f) nextState();
    // Failure and progress belong to the teaching states only.
    if (mState > STATE_BOMB_ENEMY) return;

    ModelCharacter* ours = ourRecord();
    const GameLayerImpl* board = mScreen ? mScreen->getGameLayer() : nullptr;
    // Only a record that says the player is dead counts as failure; a missing record does not.
    if ((ours && !ours->mAlive) || (board && board->isTimeElapsed())) {
        fail();
        return;
    }

    switch (mState) {
        case STATE_MOVE: {
            // A whole cell away from the start, in either direction.
            const bool moved = ours && (std::fabs(ours->mX - mStartPosition.x) >= 1.f ||
                                        std::fabs(ours->mY - mStartPosition.y) >= 1.f);
            // min can only shorten the wait. Once the timer is below MOVED_SECONDS, later frames
            // leave it alone, so the countdown runs on and is not started again on each update.
            if (moved) mTimer = std::min(mTimer, MOVED_SECONDS);
            break;
        }
        case STATE_DROP_BOMB:
            // An active bomb is the proof that the button was used, so the lesson ends at once.
            if (ours && ours->mActiveBombs > 0) nextState();
            break;
        case STATE_GO_TO_SAFETY:
            // No active bombs left means the blast is over and the player, checked above, is
            // alive. A short pause follows before the next lesson.
            if (ours && ours->mActiveBombs <= 0) mTimer = std::min(mTimer, SAFE_SECONDS);
            break;
        case STATE_BOMB_ENEMY: {
            const ModelCharacter* enemy = enemyRecord();
            if (!enemy) {
                // Nobody left to bomb: the lesson cannot go on, so it counts
                // as done rather than failing and restarting for ever.
                if (!mNoEnemyLogged) engine::log("TutorialHandler: no enemy in the match; the tutorial ends");
                mNoEnemyLogged = true;
                nextState();
            } else if (enemy->mAlive) {
                // The enemy moves, so the arrow is placed again on every update.
                moveArrowToEnemyPlaya();
            } else {
                nextState();
            }
            break;
        }
        default: break;
    }
}

void TutorialHandler::nextState() {
    if (mState == STATE_FAILED) {
        removeArrowAndHint();
        // Set before the rebuild: the new match's loading screen reads it.
        mRestarted = true;
        if (mScreen) {
            GameModel* model = mScreen->getGameModel();
            mScreen->resetToNewMatch(model, model ? model->getBattleType() : BATTLETYPE_CLASSIC);
        }
        // Comes after the reset, because init reads our player, the start position and the HUD
        // from the new match.
        init();
        return;
    }
    // Steps through the states by number, so the lessons' constants must follow one another in
    // teaching order.
    enterState(mState + 1);
}

void TutorialHandler::enterState(int state) {
    // The old arrow and hint go for every new state, including those that show none of their own.
    removeArrowAndHint();
    mState = state;
    GameUI* ui = hud();
    switch (state) {
        case STATE_MOVE: {
            showText("howtoplay", 0.5f, 0.1f, 1.f);
            // Above the joystick, pointing down at it.
            if (ui && ui->getJoystick()) {
                // The arrow's anchor is 0.3 of its height below its bottom edge and is put on the
                // middle of the joystick's top edge, so the arrow floats just above the stick.
                addArrowNextTo(ui->getJoystick(), Vec2(0.5f, 1.f), Vec2(0.5f, -0.3f));
                addHint(Localization::getStr("move"), 0.18f, 0.08f);
            }
            if (mScreen) mScreen->setBombEnabled(true);
            mTimer = kMoveSeconds;
            break;
        }
        case STATE_DROP_BOMB: {
            if (mScreen) mScreen->setBombEnabled(true);
            // A button's box starts at the centre of its look: the arrow
            // stands centred over the button.
            if (ui && ui->getBombButton()) {
                addArrowNextTo(ui->getBombButton(), Vec2(0.f, 0.3f), Vec2(0.5f, -0.3f));
                std::string hint = Localization::getStr("dropbomb");
                // Puts each word of the hint on its own line, to suit the narrow box of 0.2 by
                // 0.16.
                std::replace(hint.begin(), hint.end(), ' ', '\n');
                addHint(hint, 0.2f, 0.16f);
            }
            mTimer = kDropBombSeconds;
            break;
        }
        case STATE_GO_TO_SAFETY:
            showText("gotosafety", 0.6f, 0.1f, kThrob);
            mTimer = kSafetySeconds;
            break;
        case STATE_BOMB_ENEMY:
            showText("bombenemy", 0.6f, 0.1f, kThrobSmall);
            addEnemyArrow();
            mTimer = kBombEnemySeconds;
            break;
        case STATE_SUCCESS: {
            showText("nice", 0.6f, 0.1f, kThrob);
            GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
            // A campaign match reports success through its rules object; other matches are given a
            // level instead, on both the model and the screen.
            if (model && model->getGameType() == GAMETYPE_CAMPAIGN) {
                if (SingleplayController* rules = model->getSPController_DontAssertIfNull())
                    rules->setEndStateHAX_FOR_TUTORIAL(1);
                else
                    engine::log("TutorialHandler: campaign match without its rules object; end state not set");
            } else {
                // From here on the match is an ordinary level-1 match.
                if (model) model->setSinglePlayerLevel(1);
                if (mScreen) mScreen->setSinglePlayerLevel_HaxForTutorial(1);
            }
            // Overwrites the state set at the top of this method, so the next update goes straight
            // to waiting for the end of the match.
            mState = STATE_WAITING_FOR_FINISH;
            mTimer = kSuccessSeconds;
            break;
        }
        default:
            engine::log("TutorialHandler: no state %d to enter", state);
            break;
    }
}

void TutorialHandler::fail() {
    removeArrowAndHint();
    mState = STATE_FAILED;
    // The "oops" text stays for this long; when the timer runs out, nextState sees the failed
    // state and rebuilds the match.
    mTimer = FAILED_SECONDS;
    showText("oops", 0.6f, 0.15f, kThrob);
}

void TutorialHandler::showGoodLuck() {
    removeArrowAndHint();
    showText("goodluck", 0.6f, 0.1f, kThrob);
    // The label removes itself, because update does nothing more after this point.
    if (mTextLabel)
        mTextLabel->runAction(engine::Sequence::create(engine::DelayTime::create(GOOD_LUCK_SECONDS),
                                                       engine::RemoveSelf::create()));
    mState = STATE_DONE;
}

// --- what is shown ---------------------------------------------------------------------------------------

void TutorialHandler::showText(const char* key, float boxWidth, float boxHeight, float throb) {
    // The previous line goes first, so at most one tutorial text is on the screen.
    removeText();
    if (!mScreen) return;
    mTextLabel = VUU::addLabel(mScreen, Localization::getStr(key), Vec2(0.5f, 0.15f), Vec2(0.5f, 0.f),
                               Size(boxWidth, boxHeight), TEXT_Z);
    // A factor of exactly 1 means still text. Others swell slightly, for example to 1.03 of their
    // size.
    if (mTextLabel && throb != 1.f) VU::throbbingAnim(mTextLabel.get(), 1.f, throb, kThrobSeconds);
}

void TutorialHandler::removeText() {
    if (mTextLabel) mTextLabel->removeFromParent();
    mTextLabel = nullptr;
}

// Arrow and hint go together, since the hint is laid out against the arrow.
void TutorialHandler::removeArrowAndHint() {
    if (mArrow) mArrow->removeFromParent();
    mArrow = nullptr;
    if (mHintLabel) mHintLabel->removeFromParent();
    mHintLabel = nullptr;
}

// `reference` is a point on the sibling and `ownAnchor` the point of the arrow placed there, both
// as fractions of the node's size. Gives null when the HUD, the sibling or the arrow is missing.
engine::Sprite* TutorialHandler::addArrowNextTo(engine::Node* sibling, const Vec2& reference, const Vec2& ownAnchor) {
    GameUI* ui = hud();
    if (!ui || !sibling) return nullptr;
    mArrow = VUU::addSprite(ui, ARROW_PICTURE, LAYOUT_CENTER, LAYOUT_CENTER, kArrowBox, ARROW_Z);
    if (!mArrow) return nullptr;
    VUU::relayoutSibling(sibling, mArrow.get(), VortLayoutSibling(reference, ownAnchor));
    // Started after the layout, so that the arrow swings from its final place.
    bob(mArrow.get(), 0.25f);
    return mArrow.get();
}

void TutorialHandler::addHint(const std::string& text, float boxWidth, float boxHeight) {
    GameUI* ui = hud();
    // Needs an arrow to stand on, so addArrowNextTo has to be called first.
    if (!ui || !mArrow) return;
    mHintLabel = VUU::addLabel(ui, text, LAYOUT_CENTER, LAYOUT_CENTER, Size(boxWidth, boxHeight), ARROW_Z);
    if (mHintLabel)
        VUU::relayoutSibling(mArrow.get(), mHintLabel.get(), VortLayoutSibling(Vec2(0.5f, 1.f), Vec2(0.5f, 0.f)));
}

void TutorialHandler::addEnemyArrow() {
    GameUI* ui = hud();
    if (!ui) return;
    // An invisible holder carries the arrow, turned to point up; the arrow
    // bobs inside it and hides after a while, the holder follows the enemy.
    mArrow = VUU::addSprite(ui, ARROW_PICTURE, LAYOUT_CENTER, LAYOUT_CENTER, kArrowBox, ARROW_Z);
    if (!mArrow) return;
    mArrow->setOpacity(0);
    engine::Sprite* arrow = VUU::addSprite_FillParent(mArrow.get(), ARROW_PICTURE);
    if (arrow) {
        arrow->setFlippedY(true);
        // The bobbing belongs to the inner arrow. On the holder it would clash with
        // moveArrowToEnemyPlaya, which sets the holder's position on each update.
        bob(arrow, 0.3f);
        arrow->runAction(
            engine::Sequence::create(engine::DelayTime::create(kEnemyArrowSeconds), engine::Hide::create()));
    }
    // Places the arrow at once, so it does not wait in the middle of the HUD for the next update.
    moveArrowToEnemyPlaya();
}

void TutorialHandler::moveArrowToEnemyPlaya() {
    GameUI* ui = hud();
    GameLayerImpl* board = mScreen ? mScreen->getGameLayer() : nullptr;
    const ModelCharacter* enemy = enemyRecord();
    // A HUD built for a new match is not the holder's parent, and coordinates worked out for it
    // would not fit the old one.
    if (!mArrow || !ui || !board || !enemy || mArrow->getParent() != ui) return;
    const GameChar* character = board->getGameCharByPlayerId(enemy->mPlayerId);
    if (!character || !character->getParent()) return;
    // The character stands in the board's coordinates; the holder lives in
    // the HUD's.
    const Vec2 world = character->getParent()->convertToWorldSpace(character->getPosition());
    Vec2 at = ui->convertToNodeSpace(world);
    // The holder is placed by its centre, so lowering it by half its height puts its top edge on
    // the character's position, with the arrow pointing up from below.
    at.y -= mArrow->getContentSize().height * std::fabs(mArrow->getScaleY()) * 0.5f;
    mArrow->setPosition(at);
}

// --- the match's records ---------------------------------------------------------------------------------------

ModelCharacter* TutorialHandler::ourRecord() {
    GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    if (!model) return nullptr;
    const auto& records = model->getModelCharacters();
    // The stored pointer is only compared with the current list, not followed, because a rebuilt
    // list may have left it dangling.
    if (mOurPlayer && std::find(records.begin(), records.end(), mOurPlayer) != records.end()) return mOurPlayer;
    // The player list was rebuilt (a new match on the model): take ours again.
    mOurPlayer = model->getOurPlayer();
    return mOurPlayer;
}

ModelCharacter* TutorialHandler::enemyRecord() {
    GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    const ModelCharacter* ours = ourRecord();
    if (!model) return nullptr;
    // Without our record the model's own player number tells us apart from the enemy.
    const int ourId = ours ? ours->mPlayerId : model->getPlayerNo();
    ModelCharacter* enemy = nullptr;
    // There is no early exit, so with several opponents the last one in the list is the enemy,
    // alive or not. The caller tests whether it is alive.
    for (ModelCharacter* r : model->getModelCharacters())
        if (r && r->mPlayerId != ourId) enemy = r;
    return enemy;
}

GameUI* TutorialHandler::hud() {
    // The screen builds a new HUD with every match on it.
    if (mScreen) mHud = mScreen->getGameUI();
    return mHud;
}
