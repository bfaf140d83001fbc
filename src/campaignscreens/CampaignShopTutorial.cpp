// The gem inventory's three scripted tutorials: equipping a gem (steps 0 to
// 4), fusing gems (5 to 14) and buying a slot (15 to 21). Each step shows
// its text on the guide and lets only its target be pressed, with a bobbing
// arrow at it; a touch, a gamepad press or a press of the target raises the
// advance request that the next frame takes.
#include <algorithm>

#include "campaignscreens/CampaignShop.h"
#include "campaignscreens/TutorialCharacter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "wardrobe/PlayerCostume.h"

using engine::Size;
using engine::Vec2;

namespace {

engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }

// The step is the index into the table, so step 7 gives "cstuto23". The empty entries at 4, 14 and
// 21 belong to the steps that end a tutorial, and a step outside 0 to 21 gives an empty key too.
const char* textKeyForStep(int step) {
    static const char* const KEYS[22] = {"cstuto11", "cstuto12", "cstuto13", "cstuto14", "",         "cstuto21",
                                         "cstuto22", "cstuto23", "cstuto24", "cstuto25", "cstuto26", "cstuto27",
                                         "cstuto28", "cstuto29", "",         "cstuto31", "cstuto32", "cstuto33",
                                         "cstuto34", "cstuto35", "cstuto36", ""};
    return step >= 0 && step < 22 ? KEYS[step] : "";
}

constexpr int ARROW_TAG = 918273;

}  // namespace

// Judges the tutorial whose first step already stands in mTutorialStep, so that must be set before
// the call. Steps other than 0, 5 and 15 answer false.
bool CampaignShop::checkTutorialRequirements() const {
    SinglePlayerData* store = SinglePlayerData::getInstance();
    const Gem red{0, 0};
    switch (mTutorialStep) {
        // Steps 1 and 2 make the player press this gem and then slot 4, so one must be loose and
        // the slot free.
        case 0:
            return store->getAmountOfGems(red) > 0 && store->getGemForSlot(4).isEmpty();
        // Three such gems are needed in all, and one may sit in slot 4, since steps 6 and 7 have
        // it taken out. Two loose ones plus one in the slot pass; two loose ones with an empty
        // slot do not.
        case 5: {
            const Gem in4 = store->getGemForSlot(4);
            const bool redIn4 = in4.colour == 0 && in4.level == 0;
            return store->getAmountOfGems(red) > 2 || (store->getAmountOfGems(red) > 1 && redIn4);
        }
        case 15:
            // The slot must be affordable: the dialog of this tutorial can be
            // left only by buying.
            return store->getAmountOfGems(Gem{1, 0}) > 0 && !store->playerHasBoughtSlots() &&
                   store->getAmountOfGoldBars() >= getSlotPrice(1);
        default:
            return false;
    }
}

std::string CampaignShop::getMultilineStringForCurrentTutorialStage() const {
    const char* key = textKeyForStep(mTutorialStep);
    return *key ? Localization::getStr(key) : std::string();
}

// Shows the first step of the tutorial chosen in mTutorialStep. The guide is built once and reused
// by later tutorials. It is autoreleased, so addChild must follow at once to keep it alive.
void CampaignShop::initTutorial() {
    if (!mGuide) {
        mGuide = new TutorialCharacter(this);
        mGuide->autorelease();
        mGuide->init_OverrideThis();
        addChild(mGuide, 100000);
    }
    mGuide->showTutorialCharacterWithText(getMultilineStringForCurrentTutorialStage(), 1.f);
    // A request left from before would make the next frame skip the first text.
    mAdvanceRequested = false;
    for (VortButton* b : mSlotButtons) setButtonLook(b, false, 100);
    for (VortButton* b : mGemButtons) setButtonLook(b, false, 100);
    setButtonLook(mFuseButton, false, 100);
    setButtonLook(mMapButton, false, 100);
    setStatsPanelOpacity(100);
    enableBuyButtonIfEnoughLevelsCompleted(false);
}

void CampaignShop::update_OverrideThis(float dt) {
    if (mCostume) mCostume->update(dt);
    // Read before updateTutorial, so the help and gold-bar buttons follow the map button as it was
    // when the frame began. When a tutorial ends in this frame, the help button may be dimmed once
    // more here; the else branch lights it again on the next frame.
    const bool mapOn = mMapButton && mMapButton->isEnabled();
    if (mTutorialStep != NO_TUTORIAL_STEP) {
        updateTutorial();
        for (VortButton* b : {mHelpButton, mGoldBarsButton}) setButtonLook(b, mapOn, mapOn ? 255 : 100);
        if (mBuyGemsButton) enableBuyButtonIfEnoughLevelsCompleted(mapOn);
    } else if (mHelpButton && !mHelpButton->isEnabled() && mapOn) {
        setButtonLook(mHelpButton, true, 255);
    }
}

// Takes at most one step per frame, and only when a request is up. The help button is dimmed first
// on each call, and update_OverrideThis then sets it again from the map button.
void CampaignShop::updateTutorial() {
    setButtonLook(mHelpButton, false, 100);
    if (!mAdvanceRequested || mTutorialStep == NO_TUTORIAL_STEP) return;
    ++mTutorialStep;
    // Passing over works by leaving the request up. With slot 4 empty, one press at step 5 leads
    // to 6, the next frame to 7 and the one after to 8, where the request drops and the text is
    // shown.
    const bool slot4Empty = SinglePlayerData::getInstance()->getGemForSlot(4).isEmpty();
    // Without a gem in slot 4 there is nothing to take out: steps 6 and 7
    // are passed over.
    mAdvanceRequested = (mTutorialStep == 6 || mTutorialStep == 7) && slot4Empty;
    if (mAdvanceRequested) return;
    // These steps have neither text nor target; reaching one closes its tutorial.
    if (mTutorialStep == 4 || mTutorialStep == 14 || mTutorialStep == 21) {
        endTutorial();
        return;
    }
    const int language = Localization::getLanguage();
    float scale = language == 0 ? 1.f : 0.9f;
    if (language == 3 && (mTutorialStep == 11 || mTutorialStep == 17 || mTutorialStep == 18)) scale = 0.75f;
    if (mGuide) mGuide->showNewTextAndHideOld(getMultilineStringForCurrentTutorialStage(), scale);
    applyTutorialStep();
}

// Sets the buttons and the arrow for the step just reached. The first steps 0, 5 and 15 do not
// come through here, as initTutorial shows them.
void CampaignShop::applyTutorialStep() {
    // There is one arrow pointer, so the old arrow must go before a new one takes its place.
    if (mArrow) {
        mArrow->removeFromParent();
        mArrow = nullptr;
    }
    // Leaves the map and unequip buttons alone; steps that need those changed do it themselves. It
    // must run before the target is lit, or the target would go dark too.
    auto allOff = [&] {
        for (VortButton* b : mSlotButtons) setButtonLook(b, false, 100);
        for (VortButton* b : mGemButtons) setButtonLook(b, false, 100);
        setButtonLook(mFuseButton, false, 100);
    };
    auto onlySlot = [&](int slot) {
        allOff();
        setButtonLook(mSlotButtons[slot], true, 255);
        animate(mSlotButtons[slot]);
        pointArrowAt(mSlotButtons[slot], false);
    };
    auto onlyGem = [&](const Gem& gem) {
        allOff();
        VortButton* b = getGemButton(gem);
        setButtonLook(b, true, 255);
        pointArrowAt(b, false);
    };
    auto atPanel = [&] {
        allOff();
        setStatsPanelOpacity(255);
        setButtonLook(mMapButton, false, 100);
        pointArrowAtNode(mStatsPanel, true);
    };
    const float lift = 0.15f * winSize().height;
    switch (mTutorialStep) {
        case 1: onlyGem(Gem{0, 0}); break;
        case 2: onlySlot(4); break;
        case 3: atPanel(); break;
        case 6: onlySlot(4); break;
        case 7:
            if (mUnequipButton) {
                setButtonLook(mUnequipButton, true, 255);
                pointArrowAt(mUnequipButton, false);
            }
            break;
        case 8:
            allOff();
            setButtonLook(mFuseButton, true, 255);
            setButtonLook(mMapButton, false, 100);
            pointArrowAt(mFuseButton, true);
            // Step 9 passes the opposite offset, so the two moves must be changed together. With a
            // window 1000 high they are 150 up and 150 down.
            if (mGuide) mGuide->moveVisibleTextBox(0.3f, Vec2(0.f, lift));
            break;
        case 9:
            // Only the gem buttons are reset here, so the fuse button stays lit from step 8 while
            // the gem is picked.
            for (VortButton* b : mGemButtons) setButtonLook(b, false, 100);
            setButtonLook(getGemButton(Gem{0, 0}), true, 255);
            pointArrowAt(getGemButton(Gem{0, 0}), false);
            if (mGuide) mGuide->moveVisibleTextBox(0.3f, Vec2(0.f, -lift));
            break;
        case 10: allOff(); break;
        case 11: onlyGem(Gem{0, 1}); break;
        case 12: onlySlot(4); break;
        case 13: atPanel(); break;
        case 16: onlySlot(0); break;
        case 17:
            // The unlock dialog may sit anywhere in the chain of child screens. The arrow goes
            // into the dialog's own layer and takes the button's position without conversion,
            // which holds while the button is a direct child of that layer. With no such dialog
            // open, no arrow is shown.
            for (VortScreenBase* c = getChildScreen(); c; c = c->getChildScreen())
                if (auto* dialog = dynamic_cast<UnlockSlotDialog*>(c)) {
                    VortButton* buy = dialog->getBuyButton();
                    if (buy) {
                        mArrow = engine::Sprite::create("ui/tutoarrow.png");
                        mArrow->setScale(0.12f * winSize().height / std::max(1.f, mArrow->getContentSize().height));
                        mArrow->setTag(ARROW_TAG);
                        dialog->getContentLayer()->addChild(mArrow, 1000);
                        mArrow->setPosition(buy->getPosition());
                        runArrowAnimationOnArrow(mArrow, false);
                    }
                }
            break;
        case 18:
            onlyGem(Gem{1, 0});
            setButtonLook(mMapButton, false, 100);
            break;
        case 19: onlySlot(0); break;
        case 20: atPanel(); break;
        default: break;
    }
}

void CampaignShop::pointArrowAt(VortButton* button, bool sideways) { pointArrowAtNode(button, sideways); }

// A null node, or one without a parent, gets no arrow, because its place could not be converted.
void CampaignShop::pointArrowAtNode(engine::Node* node, bool sideways) {
    if (!node || !node->getParent()) return;
    mArrow = engine::Sprite::create("ui/tutoarrow.png");
    const Size win = winSize();
    const float size = (sideways ? 0.24f : 0.12f) * win.height;
    // Scales the picture to a share of the window's height: in a window 1000 high, a picture 200
    // high gets 0.6, or 1.2 sideways. The lower bound of 1 prevents a division by zero.
    mArrow->setScale(size / std::max(1.f, mArrow->getContentSize().height));
    mArrow->setTag(ARROW_TAG);
    // Centred above the node (sideways: at its right edge).
    const engine::Rect box = node->getBoundingBox();
    Vec2 spot = sideways ? Vec2(box.getMaxX(), box.getMidY()) : Vec2(box.getMidX(), box.getMaxY());
    // The bounding box is in the space of the node's parent, so the parent does the conversion to
    // world space, not the node itself.
    spot = mContentLayer->convertToNodeSpace(node->getParent()->convertToWorldSpace(spot));
    mContentLayer->addChild(mArrow, 5000);
    // The position must be set before the animation starts, which reads it as the spot to point
    // at.
    mArrow->setPosition(spot);
    runArrowAnimationOnArrow(mArrow, sideways);
}

void CampaignShop::runArrowAnimationOnArrow(engine::Sprite* arrow, bool sideways) {
    if (!arrow) return;
    const Size win = winSize();
    const Vec2 spot = arrow->getPosition();
    const Vec2 away = sideways ? Vec2(0.05f * win.width, 0.f) : Vec2(0.f, 0.08f * win.height);
    arrow->setRotation(sideways ? 90.f : 0.f);
    // The anchor in the middle of the lower edge makes that edge meet the spot, whether the arrow
    // is turned or not.
    arrow->setAnchorPoint(sideways ? Vec2(0.5f, 0.f) : Vec2(0.5f, 0.f));
    arrow->setPosition(spot + away);
    // Both moves go to fixed points, so the arrow cannot drift however long it bobs; one round
    // takes 0.6 seconds.
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveTo::create(0.3f, spot), 2.f),
        engine::EaseInOut::create(engine::MoveTo::create(0.3f, spot + away), 2.f))));
}

void CampaignShop::endTutorial() {
    const int step = mTutorialStep;
    if (mArrow) {
        // The endless bobbing has to stop before the fade. The pointer is cleared at once, while
        // the sprite removes itself 0.3 seconds later.
        mArrow->stopAllActions();
        mArrow->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
        mArrow = nullptr;
    }
    if (mGuide) mGuide->hideTutorialCharacterAndTextBox();
    returnAllButtonsToNormalState();
    // The fusing and slot tutorials also unlock the slots, map, help and buy buttons here; the
    // equipping one, ending at step 4, relies on returnAllButtonsToNormalState alone.
    if (step == 14 || step == 21) {
        // Passing the present opacity back in enables the slot without changing how it looks.
        for (VortButton* b : mSlotButtons) setButtonLook(b, true, b ? b->getBgNode()->getOpacity() : 255);
        setButtonLook(mMapButton, true, 255);
        setButtonLook(mHelpButton, true, 255);
        enableBuyButtonIfEnoughLevelsCompleted(true);
    }
    tutorialFinishedCallback();
}

// Clearing the step is what stops update_OverrideThis from driving the tutorial; the throbbing
// then draws the eye to the map button.
void CampaignShop::tutorialFinishedCallback() {
    mTutorialStep = NO_TUTORIAL_STEP;
    mTutorialNumber = 0;
    mAdvanceRequested = false;
    if (mMapButton) VU::throbbingAnim(mMapButton, 0.98f, 1.1f, 0.5f);
}
