/*
 * Merges touch, gamepad and autopilot input into one joystick direction and one bomb press, and
 * shows the clock and the kill messages. init_ui builds the widgets and starts the scheduled
 * update; deleteUI undoes both, after which init_ui may build again. Touches and
 * setJoystickDirection write the same mDirection, while the gamepad is read at the moment of
 * asking and takes precedence. Every bomb press, whatever its source, passes through
 * pressBombButton. The model and our character are looked up through the board on each use, and
 * either may be null.
 */
#include "matchscreen/MinimalHud.h"

#include <cmath>
#include <cstdio>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortMoga.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "matchscreen/GameLayer.h"
#include "matchscreen/GameScreen.h"
#include "online/MpPlayer.h"

// The one place that names the concrete HUD class; callers receive it as a GameUI.
GameUI* GameUI::create(GameLayer* board) { return engine::make<MinimalHud>(board); }

MinimalHud::MinimalHud(GameLayer* board) : mBoard(board) {}

MinimalHud::~MinimalHud() = default;

GameModel* MinimalHud::model() const { return mBoard ? mBoard->getGameModel() : nullptr; }

GameChar* MinimalHud::ourCharacter() const {
    const GameModel* m = model();
    const ModelCharacter* ours = m ? m->getOurPlayer() : nullptr;
    return ours ? ours->mCharacter : nullptr;
}

void MinimalHud::init_ui() {
    // A second call would otherwise add another set of labels and another button over the first.
    if (mBuilt) return;
    mBuilt = true;
    mTimeLabel = VUU::addLabel(this, "1:30", engine::Vec2(0.5f, 0.985f), engine::Vec2(0.5f, 1.f),
                               engine::Size(0.12f, 0.06f), 10);
    mModeLabel = VUU::addLabel(this, " ", engine::Vec2(0.02f, 0.985f), engine::Vec2(0.f, 1.f),
                               engine::Size(0.2f, 0.04f), 10);
    mMessageLabel = VUU::addLabel(this, " ", engine::Vec2(0.5f, 0.04f), engine::Vec2(0.5f, 0.f),
                                  engine::Size(0.5f, 0.045f), 10);
    mBombButton = VUU::addTextButton(this, Localization::getStr("bombbutton"), engine::Vec2(0.9f, 0.16f),
                                     engine::Vec2(0.5f, 0.5f), engine::Size(0.13f, 0.2f), 20, this, BUTTON_BOMB);
    if (mBombButton) mBombButton->setUseSound(false);
    scheduleUpdate();
}

void MinimalHud::deleteUI() {
    unscheduleUpdate();
    releaseJoystickIfPressed();
    removeAllChildrenWithCleanup(true);
    // The button and labels are children of this node and were just removed, so the pointers are
    // cleared; the other methods test them for null.
    mBombButton = nullptr;
    mTimeLabel = mModeLabel = mMessageLabel = nullptr;
    mBuilt = false;
}

void MinimalHud::update(float dt) {
    GameModel* m = model();
    if (!m || mClockStopped) return;
    if (m->getGameState() == GAMESTATE_FINISHED) {
        // The HUD's own update ends with the match.
        mClockStopped = true;
        unscheduleUpdate();
        return;
    }
    // Polled ahead of the label test, so the gamepad can drop bombs even if the clock label is
    // missing.
    if (VortMoga::hasInstance() && VortMoga::getInstance()->buttonA(true)) pressBombButton();
    // While the match is ending, the clock keeps the last text it showed.
    if (!mTimeLabel || m->getGameState() == GAMESTATE_ENDING) return;
    // Before the start the full match time stands still on the clock; afterwards the time left is
    // shown, held at zero if it runs below.
    const float left = m->isMatchStarted() ? std::max(0.f, m->getTimeLeft()) : m->getTotalGameTime();
    // Rounding up keeps "0:00" for when time is really out: 89.2 becomes 90 and shows "1:30", 0.3
    // becomes 1 and shows "0:01".
    const int second = static_cast<int>(std::ceil(left));
    if (second == mShownSecond) return;
    mShownSecond = second;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", second / 60, second % 60);
    mTimeLabel->setString(text);
}

int MinimalHud::gamepadDirection() const {
    if (!VortMoga::hasInstance()) return JOYSTICK_NONE;
    VortMoga* pad = VortMoga::getInstance();
    // The first pressed direction in this order wins, so up and right held together steer up.
    if (pad->buttonPadUp()) return JOYSTICK_UP;
    if (pad->buttonPadDown()) return JOYSTICK_DOWN;
    if (pad->buttonPadLeft()) return JOYSTICK_LEFT;
    if (pad->buttonPadRight()) return JOYSTICK_RIGHT;
    return JOYSTICK_NONE;
}

int MinimalHud::getCurrentJoystickDirection() {
    const int gamepad = gamepadDirection();
    // The gamepad overrides the stick only while its pad is held; on release, the direction in
    // mDirection counts again.
    return gamepad != JOYSTICK_NONE ? gamepad : mDirection;
}

void MinimalHud::setJoystickDirection(int direction) {
    // All eight directions are accepted, although touches and the gamepad produce only four. Other
    // values mean no direction.
    switch (direction) {
        case JOYSTICK_UP:
        case JOYSTICK_RIGHT:
        case JOYSTICK_DOWN:
        case JOYSTICK_LEFT:
        case JOYSTICK_UP_RIGHT:
        case JOYSTICK_DOWN_RIGHT:
        case JOYSTICK_DOWN_LEFT:
        case JOYSTICK_UP_LEFT: mDirection = direction; break;
        default: mDirection = JOYSTICK_NONE; break;
    }
}

bool MinimalHud::pressBombButton() {
    const GameModel* m = model();
    if (!m || m->getGameState() != GAMESTATE_RUNNING || m->getTimeElapsed() < BOMB_BUTTON_FIRST_TIME) return false;
    // A disabled button blocks the gamepad and the autopilot as well, not just taps on it.
    if (mBombButton && !mBombButton->isEnabled()) return false;
    GameChar* character = ourCharacter();
    if (!character) return false;
    character->setBombButtonPressed(GameChar::BUTTON_BOMB);
    // The pending button is read back, so the result says whether the character holds the press,
    // not merely that it was asked.
    return character->getPendingButton() == GameChar::BUTTON_BOMB;
}

void MinimalHud::vortButtonPressed(int id) {
    if (id == BUTTON_BOMB) pressBombButton();
}

bool MinimalHud::vortButtonPressable(int) {
    GameScreen* screen = GameScreen::getInstance();
    // A child screen alone doesn't block the button; it has to come with a paused game. Without a
    // match screen nothing can be pressed.
    return screen && (!screen->getChildScreen() || !screen->isGamePausedByScreen());
}

// --- touches -----------------------------------------------------------------------------------------

void MinimalHud::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    const GameModel* m = model();
    if (m && (m->getGameState() == GAMESTATE_ENDING || m->getGameState() == GAMESTATE_FINISHED)) return;
    for (engine::Touch* touch : touches) {
        // The first finger in the stick area owns the stick until it lifts; further fingers are
        // ignored.
        if (!touch || mStickTouch >= 0) continue;
        // With a window 1000 wide, touches beyond x = 550 don't steer.
        if (touch->getLocation().x > WIN_WIDTH * STICK_AREA) continue;
        mStickTouch = touch->getId();
        mStickOrigin = touch->getLocation();
        // No direction is given until the finger moves, as steering is measured from this origin.
        mDirection = JOYSTICK_NONE;
    }
}

void MinimalHud::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    const GameModel* m = model();
    if (m && (m->getGameState() == GAMESTATE_ENDING || m->getGameState() == GAMESTATE_FINISHED)) return;
    for (engine::Touch* touch : touches)
        if (touch && touch->getId() == mStickTouch) steerFromTouch(touch->getLocation());
}

void MinimalHud::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // Unlike the two handlers above, this one has no test of the match state, so a finger lifted
    // after the match ended still frees the stick.
    for (engine::Touch* touch : touches)
        if (touch && touch->getId() == mStickTouch) releaseJoystickIfPressed();
}

void MinimalHud::steerFromTouch(const engine::Vec2& point) {
    const float dx = point.x - mStickOrigin.x;
    const float dy = point.y - mStickOrigin.y;
    // The origin stays where the finger landed. In a window 1000 high the zone is 30: an offset of
    // (12, 16) has length 20 and gives no direction, while (40, -50) has length 64 and steers
    // down.
    if (std::hypot(dx, dy) < WIN_HEIGHT * STICK_DEAD_ZONE) {
        mDirection = JOYSTICK_NONE;
        return;
    }
    // Window y grows upwards, map rows downwards.
    if (std::fabs(dx) > std::fabs(dy)) mDirection = dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT;
    else mDirection = dy > 0.f ? JOYSTICK_UP : JOYSTICK_DOWN;
}

void MinimalHud::releaseJoystickIfPressed() {
    // -1 stands for no touch. Clearing the direction also drops one that was set through
    // setJoystickDirection.
    mStickTouch = -1;
    mDirection = JOYSTICK_NONE;
}

// --- feedback ----------------------------------------------------------------------------------------

void MinimalHud::playerDied(int victimId, int killerId, bool showMessage) {
    if (!showMessage || !mMessageLabel) return;
    const GameModel* m = model();
    // A player missing from the match data is shown by the id as text, so a message can always be
    // formed.
    auto nameOf = [&](int id) -> std::string {
        const MpPlayer* p = m ? m->getMpData()->findPlayer(id) : nullptr;
        return p ? p->mName : std::to_string(id);
    };
    // A killer id of zero or below, or one equal to the victim's, counts as a death without a
    // killer.
    if (killerId > 0 && killerId != victimId)
        mLastMessage = Localization::getStrReplaceFirst("killmessage", "%s", nameOf(killerId));
    else
        mLastMessage = Localization::getStr("diedmessage");
    // In "killmessage" the killer has already taken the first "%s", so this fills the next one;
    // the text must therefore name the killer first. In "diedmessage" the victim takes the first.
    Localization::replaceFirstInPlace(mLastMessage, "%s", nameOf(victimId));
    mMessageLabel->setString(mLastMessage);
    // An earlier message may still be fading or already be invisible, so its actions are stopped
    // and full opacity restored before the new run of 2.5 s shown and 0.5 s fading.
    mMessageLabel->stopAllActions();
    mMessageLabel->setOpacity(255);
    mMessageLabel->runAction(engine::Sequence::create(engine::DelayTime::create(2.5f), engine::FadeOut::create(0.5f)));
}

void MinimalHud::setGameModeLabel(const std::string& text) {
    if (mModeLabel) mModeLabel->setString(text.empty() ? " " : text);
}

void MinimalHud::setTimeToZero() {
    // Recorded along with the text, so update doesn't write the label again while the clock stands
    // at zero.
    mShownSecond = 0;
    if (mTimeLabel) mTimeLabel->setString("0:00");
}
