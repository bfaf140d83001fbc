// The world map's input: dragging and flinging the map, taps on its nodes,
// the gamepad's toggle between map and menu, and what each button does.
#include <algorithm>
#include <cmath>

#include "campaignscreens/WorldScreen.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "framework/URLHelper.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"
#include "campaign/Speeches.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "wardrobe/PlayerData.h"

using engine::Vec2;

namespace {

// Both map moves below share this period, so a fling, an arrow press and a gamepad scroll all
// settle with the same swing.
constexpr float ELASTIC_PERIOD = 4.f;
// Frames a held vertical move waits before it toggles again.
constexpr int TOGGLE_REPEAT_FRAMES = 30;

float winWidth() { return engine::Director::getInstance()->getWinSize().width; }

void sendEvent(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

}  // namespace

// --- dragging ---------------------------------------------------------------------------------------

void WorldScreen::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // Only the first touch of an event counts. An event without one changes nothing, so the state
    // of the last touch stays as it was.
    if (touches.empty() || !touches[0]) return;
    engine::Touch* touch = touches[0];
    mTouchStart = touch->getLocation();
    mMoves = 0;
    // A fresh touch must start with an empty history, or the speed of the previous drag would leak
    // into the fling computed when this one ends.
    mDeltas[0] = mDeltas[1] = mDeltas[2] = 0.f;
    mDeltaIndex = 0;
    mPressedButton = nullptr;
    // The map's own buttons take their touches from here; the menu's take
    // theirs themselves.
    VortButton* hit = getTouchedMogaButtonOrNull(touch);
    // Buttons that belong to a slider win over mExtraTouchables. A hit outside any slider is
    // dropped here, because such a button handles its own touch and would otherwise react twice.
    if (hit && !hit->isInsideSlider()) hit = nullptr;
    if (!hit) hit = getTouchedButtonOrNull(touch, mExtraTouchables);
    if (hit && hit->isEnabled()) {
        mPressedButton = hit;
        hit->setTouchDownFromSlider();
    }
    // Stops a fling that is still running, since its move action would go on setting the map's
    // position against the finger.
    mMap->stopAllActions();
}

void WorldScreen::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !touches[0]) return;
    engine::Touch* touch = touches[0];
    const float dx = touch->getLocation().x - touch->getPreviousLocation().x;
    // The finger may pull the map past either end by 0.3 of the window's width, 300 units for a
    // width of 1000. The way back is left to ccTouchesEnded_OverrideThis.
    const float band = 0.3f * winWidth();
    const float x = std::clamp(mMap->getPosition().x + dx, mMinX - band, mMaxX + band);
    mMap->setPosition(Vec2(x, mMap->getPosition().y));
    // A ring of the last three finger steps, written at indices 0, 1, 2, 0 and so on. It stores
    // the finger's own dx, not the clamped movement, so pushing against the band still counts as
    // speed.
    mDeltas[mDeltaIndex] = dx;
    mDeltaIndex = (mDeltaIndex + 1) % 3;
    ++mMoves;
}

// Ends the touch in one of two ways: as a tap, which releases the button taken at touch down, or
// as a drag, which cancels that button and lets the map run on. A drag that started on a level
// node therefore never opens the level.
void WorldScreen::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !touches[0]) return;
    engine::Touch* touch = touches[0];
    const float distance = touch->getLocation().distance(mTouchStart);
    VortButton* pressed = mPressedButton;
    // Emptied before the button is told anything, so that no pointer from this touch is left
    // behind, whatever the release sets off.
    mPressedButton = nullptr;
    if (isTap(mMoves, distance, winWidth())) {
        if (pressed) {
            // The press counts only if the finger is still on the button when it lifts. Otherwise
            // the button gets a cancel, so it does not stay in its pressed state.
            if (pressed->touchInside(touch)) pressed->setTouchUpFromSlider();
            else pressed->setTouchCancelFromSlider();
        }
        // A tap leaves the layer where it is, unless a drag left it past an end.
        if (clampX(mMap->getPosition().x) != mMap->getPosition().x) moveLayerTo(clampX(mMap->getPosition().x), 0.5f);
        return;
    }
    if (pressed) pressed->setTouchCancelFromSlider();
    // The sum is divided by three even after fewer moves, because the unused slots hold zero. Two
    // steps of 30 and 24 give 18, so a very short flick flings more weakly.
    const float average = (mDeltas[0] + mDeltas[1] + mDeltas[2]) / 3.f;
    const Fling fling = flingFor(average, winWidth());
    // Clamping the target does two jobs: a fling cannot end outside the map, and a map left in the
    // elastic band is pulled back to its end.
    const float target = clampX(mMap->getPosition().x + fling.distance);
    if (target != mMap->getPosition().x) moveLayerTo(target, fling.duration);
}

// Replaces whatever move is running, because two moves at once would both write the map's
// position. The height stays as it is, and x is not clamped here, so callers pass a value already
// in range.
void WorldScreen::moveLayerTo(float x, float seconds) {
    mMap->stopAllActions();
    mMap->runAction(
        engine::EaseElasticOut::create(engine::MoveTo::create(seconds, Vec2(x, mMap->getPosition().y)), ELASTIC_PERIOD));
}

// Scrolls just far enough to bring the node between 20% and 80% of the window's width. With a
// width of 1000, the map at -500 and the node at 1400, the node appears at 900, so the map goes to
// -600. A node already between those bounds causes no movement.
void WorldScreen::makeSureSliderItemIsVisible(engine::Node* node) {
    // Climbs to the ancestor that is a direct child of the map, as only that one's position is in
    // map coordinates. A null node, or one outside the map, ends the climb at null and nothing
    // happens.
    engine::Node* child = node;
    while (child && child->getParent() != mMap) child = child->getParent();
    if (!child) return;
    const float w = winWidth();
    const float screenX = child->getPosition().x + mMap->getPosition().x;
    float x = mMap->getPosition().x;
    if (screenX < 0.2f * w) x += 0.2f * w - screenX;
    else if (screenX > 0.8f * w) x -= screenX - 0.8f * w;
    else return;
    mMap->stopAllActions();
    mMap->runAction(
        engine::EaseElasticOut::create(engine::MoveTo::create(0.3f, Vec2(x, mMap->getPosition().y)), ELASTIC_PERIOD));
}

// --- the gamepad -------------------------------------------------------------------------------------

bool WorldScreen::isMapButton(const VortButton* button) const {
    // The split between map and menu rests on the numbering alone: ids from BUTTON_ENTRY_DOOR
    // upwards are on the map. A new menu button needs a lower id, or the gamepad toggle will treat
    // it as a map node. Null counts as not on the map.
    return button && button->getIdentifier() >= BUTTON_ENTRY_DOOR;
}

// Turns up and down into a switch between map and menu. It returns true when it has dealt with the
// move, and false for horizontal moves and for no direction, which are left to the caller.
bool WorldScreen::handleMogaMovementManuallyIfNeeded(UIDirection direction, UIDirectionType type) {
    int& counter = sToggleCounter;
    if (direction == UIDIRECTION_NONE) {
        // Letting go re-arms the toggle, so the next vertical move acts at once instead of waiting
        // out the delay.
        counter = -1;
        return false;
    }
    if (type != UIDIRECTIONTYPE_VERTICAL) return false;
    // The first vertical call toggles and sets the counter to 1. The next 29 calls only count it
    // up to 30 and are swallowed, and the call after those toggles again.
    if (counter >= 1 && counter < TOGGLE_REPEAT_FRAMES) {
        ++counter;
        return true;
    }
    counter = 1;
    VortButton* selected = getCurrentMogaSelectedButton();
    if (!selected) {
        mogaGotoNextButton();
        return true;
    }
    VortButton* next = nullptr;
    // mRememberedButton normally holds the last button used on the other side, so repeated
    // toggling swaps between the same two. If it is empty or lies on the side being left, the
    // fallback is the current node, or node 0 for a negative index, and on the menu side the
    // inventory button.
    if (!isMapButton(selected)) {
        next = isMapButton(mRememberedButton) ? mRememberedButton : getNodeButton(std::max(0, mCurrentIndex));
    } else {
        next = mRememberedButton && !isMapButton(mRememberedButton) ? mRememberedButton : mInventoryButton;
    }
    mRememberedButton = selected;
    if (next) {
        // The new button may lie outside the window, so its slider, if it has one, is asked to
        // scroll it into view.
        setActiveMogaButton(next, false);
        if (VortSliderInterface* slider = next->getOwningSliderInterfaceOrNull())
            slider->makeSureSliderItemIsVisible(next);
    }
    return true;
}

// --- buttons ----------------------------------------------------------------------------------------

void WorldScreen::vortButtonPressed(int id) {
    // The last two ids are kept for pressDebugButton, which needs the same button twice in a row.
    // The shift must come before the dispatch, so that sPreviousButtonId already holds the press
    // before this one.
    sPreviousButtonId = sLastButtonId;
    sLastButtonId = id;
    sActiveQuest = 0;
    switch (id) {
        case BUTTON_MENU:
            sendEvent("点击“返回主界面”的次数");
            keyBackClicked_OverrideThis();
            return;
        case BUTTON_PROP:
            if (!mCowboyProp) return;
            mCowboyProp->stopAllActions();
            // A press during a swing would otherwise start from a tilted position, and the tilt
            // would remain. From zero, the turns of -15, 30 and -15 degrees add up to nothing and
            // leave the prop upright.
            mCowboyProp->setRotation(0.f);
            mCowboyProp->runAction(engine::Sequence::create(
                engine::EaseOut::create(engine::RotateBy::create(0.2f, -15.f), 2.f),
                engine::EaseInOut::create(engine::RotateBy::create(0.4f, 30.f), 2.f),
                engine::EaseElasticOut::create(engine::RotateBy::create(0.5f, -15.f), 0.5f)));
            return;
        case BUTTON_INVENTORY:
            sendEvent("点击“宝石界面”的次数");
            replaceWith(Factory::createCampaignShop(0, false));
            return;
        case BUTTON_COSTUME:
            sendEvent("点击装扮按钮");
            mCostumeOpen = true;
            addChildScreen(Factory::createCustomizeDialog(false, false));
            return;
        case BUTTON_HELP:
            sendEvent("关卡模式点击“相关说明”的次数");
            addChildScreen(Factory::createOnlyTutorialScreen(false));
            return;
        case BUTTON_ROBOT_QUEST:
            sendEvent("点击选关界面机器人玩法");
            replaceWith(Factory::createQuestScreen(1));
            return;
        case BUTTON_MEDIEVAL_QUEST:
            replaceWith(Factory::createQuestScreen(2));
            return;
        case BUTTON_NECESSARY:
            sendEvent("点击选关界面闯关必备包");
            addChildScreen(Factory::createOmbraNecessaryGiftBagView(false));
            return;
        case BUTTON_TODAY_REWARD:
            // The dialog is this screen's child and calls back while it is
            // open, so the map outlives every call (a held reference would
            // tie the two together for good).
            addChildScreen(Factory::createombraTodayReward(1, [this] { ombraTodayRewardCallBack(); }));
            return;
        case BUTTON_UPDATE:
            engine::log("Get update");
            URLHelper::openURL(URLHelper::getStorePageAddress());
            return;
        case BUTTON_RIGHT_ARROW:
            // The arrows run opposite to the coordinates: showing the right end means moving the
            // map left, to its smallest x.
            moveLayerTo(mMinX, 0.5f);
            return;
        case BUTTON_LEFT_ARROW:
            moveLayerTo(mMaxX, 0.5f);
            return;
        case BUTTON_ENTRY_DOOR:
            sPreviousLevel = -1;
            // World 1 has nothing before it, so its entry door only clears sPreviousLevel.
            // Otherwise the world number is lowered before the new screen is created.
            if (sActiveWorld > 1) {
                --sActiveWorld;
                replaceWith(Factory::createWorldScreen());
            }
            return;
        case BUTTON_EXIT_DOOR:
            pressExitDoor();
            return;
        default:
            break;
    }
    // Levels are coded as an offset: BUTTON_LEVEL + 12 starts level 12. The base id itself is
    // excluded, as there is no level 0.
    if (id > BUTTON_LEVEL && id <= BUTTON_LEVEL + 300) {
        sPreviousLevel = id - BUTTON_LEVEL;
        replaceWith(Factory::asScreen(Factory::createGameScreenCampaign(sPreviousLevel)));
        return;
    }
    if (id > BUTTON_BONUS && id <= BUTTON_BONUS + 6) {
        sPreviousLevel = id - BUTTON_LEVEL;  // 10001..10006
        replaceWith(Factory::asScreen(Factory::createGameScreenCampaign(sPreviousLevel)));
        return;
    }
    if (id >= BUTTON_CHEST && id <= BUTTON_CHEST + 9) {
        pressChest(id - BUTTON_CHEST);
        return;
    }
    // Presses on these ids are swallowed on purpose, before the debug ids are tried and without
    // the log line below.
    if (id >= BUTTON_CASTLE && id <= BUTTON_CASTLE + 1 + mLevels) return;
    if (pressDebugButton(id)) return;
    engine::log("WorldScreen: button %d does nothing here", id);
}

// Returns true if the id was a debug button and has been dealt with. The buttons need both the
// build switch and sDebugButtonsEnabled; without either, the press falls through to the caller's
// log line.
bool WorldScreen::pressDebugButton(int id) {
#if ARENA_CAMPAIGN_DEBUG_BUTTONS
    if (!sDebugButtonsEnabled) return false;
    // Pressing 7 twice in a row confirms, while 7, 8, 7 asks again, because any other button in
    // between replaces the remembered id.
    const bool twice = sPreviousButtonId == id;
    switch (id) {
        case 7:
            if (!twice) {
                VortScene::showVortToast("Are you sure?\nTap again to clear campaign data!", 2.f);
                return true;
            }
            SinglePlayerData::getInstance()->clearCampaignData();
            VortScene::showVortToast("Cleared!", 2.f);
            sLastButtonId = 0;  // a third press asks again
            return true;
        case 8:
            HACK_OPEN_ALL_LEVELS = !HACK_OPEN_ALL_LEVELS;
            replaceWith(Factory::createWorldScreen());
            return true;
        case 11: case 12: case 13: case 14: case 15: case 16:
            // Ids 11 to 16 jump straight to worlds 1 to 6, so 14 opens world 4.
            sActiveWorld = id - 10;
            sPreviousLevel = -1;
            replaceWith(Factory::createWorldScreen());
            return true;
        case 20:
            PlayerData::getInstance()->setAdsEnabled(true);
            return true;
        case 21:
            if (!twice) {
                VortScene::showVortToast("Are you sure?\nTap again to get gold&gems!", 2.f);
                return true;
            }
            SinglePlayerData::getInstance()->modifyAmountOfGoldBars(100000, true);
            PlayerData::getInstance()->modifyCoins(100000, true);
            for (int colour : {2, 1, 0}) {
                const Gem gem{colour, 3};
                SinglePlayerData::getInstance()->setAmountOfGems(
                    gem, SinglePlayerData::getInstance()->getAmountOfGems(gem) + 9, true);
            }
            VortScene::showVortToast("Rewarded!", 2.f);
            sLastButtonId = 0;
            return true;
        case 23:
            Speeches::sSetDebugSpeechesEnabled(!Speeches::sIsDebugSpeechesEnabled());
            return true;
        default:
            return false;
    }
#else
    (void)id;
    return false;
#endif
}

void WorldScreen::pressExitDoor() {
    sPreviousLevel = -1;
    // Worlds 1 to 5 lead on to the next one. World 6 is the last, so its door offers the final
    // prize until that has been claimed, and after that the dialog for having no levels left.
    if (sActiveWorld < 6) {
        ++sActiveWorld;
        replaceWith(Factory::createWorldScreen());
        return;
    }
    if (SinglePlayerData::getInstance()->campaignRewardAcquired(6, 0))
        addChildScreen(Factory::createOutOfLevelsDialog());
    else
        addChildScreen(Factory::createClaimQuestPrizeDialog(true, 6, 0, false, 0));
}

void WorldScreen::pressChest(int chest) {
    SinglePlayerData* store = SinglePlayerData::getInstance();
    const int completed = store->getAmountOfLevelsCompleted();
    // The first chest of world 1 opens after 10 completed levels. Every other chest waits for the
    // last level of its world. Reaching the number exactly is enough, and a chest already emptied
    // still opens the prize dialog, which is told so by the acquired flag.
    const int milestone = mWorld == 1 && chest == 0 ? 10 : SinglePlayerData::getEndLevelNoForWorld(mWorld);
    if (completed >= milestone)
        addChildScreen(Factory::createClaimQuestPrizeDialog(true, mWorld, chest,
                                                            store->campaignRewardAcquired(mWorld, chest), 0));
    else
        addChildScreen(Factory::createRewardsLockedDialog(true, mWorld, chest, 0));
}
