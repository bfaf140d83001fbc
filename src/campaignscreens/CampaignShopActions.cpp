// What the gem inventory's buttons do: selecting gems and slots, equipping,
// unequipping, fusing (with its price), buying a slot, leaving; and the
// slot purchase dialog.
#include <algorithm>

#include "campaignscreens/CampaignShop.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {
void sendEvent(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }
// Gem ids fill the stretch from BUTTON_GEM up to, but not including, BUTTON_SLOT, so a new id
// placed between the two would be taken for a gem.
bool isGemId(int id) { return id >= CampaignShop::BUTTON_GEM && id < CampaignShop::BUTTON_SLOT; }
// The range is a flat hundred ids and says nothing about PLAYER_SLOT_COUNT; assignGemToSlot checks
// that bound for itself.
bool isSlotId(int id) { return id >= CampaignShop::BUTTON_SLOT && id < CampaignShop::BUTTON_SLOT + 100; }
// Indexed by gem colour, so only colours 0 to 2 have a text. fuseGems turns other colours away
// before it reads this table. The %d takes the level counted from 1.
const char* const FUSE_TEXTS[3] = {"宝石合成:%d级红宝石", "宝石合成:%d级绿宝石", "宝石合成:%d级蓝宝石"};
}  // namespace

// --- presses --------------------------------------------------------------------------------------------

bool CampaignShop::vortButtonPressable(int id) {
    // An open slot can be pressed at any time, a locked one only while nothing is selected and
    // either more than four levels are completed or the tutorial stands at step 16. The press
    // handler repeats the locked-slot condition, so change both together.
    if (ignoreEvents()) return false;
    if (isSlotId(id)) {
        const int slot = id - BUTTON_SLOT;
        if (isSlotOpen(slot)) return true;
        return mSelection == SELECTION_NONE &&
               (SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() > 4 || mTutorialStep == 16);
    }
    return true;
}

// Ends any selection. The fuse price is refreshed last, once mSelection is already SELECTION_NONE.
void CampaignShop::deselect() {
    returnAllButtonsToNormalState();
    mSelection = SELECTION_NONE;
    refreshFuseMoneyNode();
}

// mSelection drives this as a small state machine: it holds nothing, a gem id, a slot id or
// BUTTON_FUSE. The first press picks one half of an action and the second completes it, in either
// order: gem then slot and slot then gem both end in assignGemToSlot, gem then fuse and fuse then
// gem both end in fuseGems. Pairs that make no action, such as two slots, just clear the
// selection.
void CampaignShop::vortButtonPressed_OverrideThis(int id) {
    if (isGemId(id)) {
        if (mSelection == SELECTION_NONE) {
            selectGem(id);
        } else if (isSlotId(mSelection)) {
            assignGemToSlot(id, mSelection);
            deselect();
        } else if (mSelection == BUTTON_FUSE) {
            // deselect runs whatever fuseGems did, so fuse mode ends after one gem even when the
            // fusion was turned down.
            returnAllButtonsToNormalState();
            fuseGems(id);
            deselect();
            sendEvent("点击“合成宝石”的次数");
        } else {
            // A second gem press clears the selection instead of moving it, so choosing another
            // gem takes one more press.
            deselect();
        }
        // The tutorial is not moved on here, only asked to move. The flag depends on the step and
        // on a gem being pressed, not on whether the action above succeeded.
        if (mTutorialStep == 1 || mTutorialStep == 9 || mTutorialStep == 11 || mTutorialStep == 18)
            mAdvanceRequested = true;
        return;
    }
    if (isSlotId(id)) {
        const int slot = id - BUTTON_SLOT;
        if (!isSlotOpen(slot)) {
            if (mSelection == SELECTION_NONE &&
                (SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() > 4 || mTutorialStep == 16)) {
                openBuySlotDialog(slot);
                // Set after the dialog is opened, because openBuySlotDialog reads the step to tell
                // the dialog that it is part of the tutorial.
                if (mTutorialStep == 16) mAdvanceRequested = true;
            }
            return;
        }
        if (mSelection == SELECTION_NONE) selectSlot(id);
        else if (isGemId(mSelection)) {
            assignGemToSlot(mSelection, id);
            deselect();
        } else
            deselect();
        if (mTutorialStep == 2 || mTutorialStep == 6 || mTutorialStep == 12 || mTutorialStep == 19)
            mAdvanceRequested = true;
        return;
    }
    // The slot number travels inside the id: selectSlot creates the button with BUTTON_UNEQUIP +
    // slot, and the subtraction gets it back.
    if (id >= BUTTON_UNEQUIP && id < BUTTON_UNEQUIP + PLAYER_SLOT_COUNT) {
        unequip(id - BUTTON_UNEQUIP);
        if (mTutorialStep == 7) mAdvanceRequested = true;
        return;
    }
    switch (id) {
        case BUTTON_FUSE:
            if (mSelection == SELECTION_NONE) {
                enterFuseMode();
                sendEvent("点击“宝石界面：合成宝石”的次数");
            } else if (isGemId(mSelection)) {
                // Copied first, so the fusion gets the gem that was selected whatever the reset
                // does to mSelection.
                const int gem = mSelection;
                returnAllButtonsToNormalState();
                fuseGems(gem);
                deselect();
                sendEvent("点击“合成宝石”的次数");
                sendEvent("点击“宝石界面：合成宝石”的次数");
            }
            // With a slot selected, or with fuse mode already on, the press has no effect beyond
            // this tutorial request.
            if (mTutorialStep == 8) mAdvanceRequested = true;
            return;
        case BUTTON_MAP:
            sendEvent("点击“宝石界面：返回地图”的次数");
            leave();
            return;
        case BUTTON_MAIN_MENU:
            // The flag is cleared along with the request, so a later exit asks for another cloud
            // save only if gems have changed again.
            if (sGemsChangedForBackup) {
                sGemsChangedForBackup = false;
                PlayerData::requestSaveToCloud(22, false);
            }
            VortScene::replaceTopmostVortScreen(Factory::createOmbraMainMenu(false), true);
            return;
        // Replays one part of the tutorial. The stock is topped up first so that the lesson can be
        // carried out: one red gem for equipping, three for fusing, one green for the slot lesson.
        // With 2 red gems the fuse lesson sets the count to 3; with 4 it leaves it alone.
        case BUTTON_TUTORIAL_EQUIP:
        case BUTTON_TUTORIAL_FUSE:
        case BUTTON_TUTORIAL_SLOT: {
            SinglePlayerData* store = SinglePlayerData::getInstance();
            const Gem red{0, 0};
            const Gem green{1, 0};
            if (id == BUTTON_TUTORIAL_EQUIP && store->getAmountOfGems(red) == 0) store->setAmountOfGems(red, 1, true);
            if (id == BUTTON_TUTORIAL_FUSE && store->getAmountOfGems(red) <= 2) store->setAmountOfGems(red, 3, true);
            if (id == BUTTON_TUTORIAL_SLOT && store->getAmountOfGems(green) == 0) store->setAmountOfGems(green, 1, true);
            returnAllButtonsToNormalState();
            mTutorialNumber = 1;
            // Each lesson enters the shared step sequence at its own point: equipping at 0, fusing
            // at 5, the slot at 15. The step has to be set before initTutorial is called.
            mTutorialStep = id == BUTTON_TUTORIAL_EQUIP ? 0 : id == BUTTON_TUTORIAL_FUSE ? 5 : 15;
            initTutorial();
            return;
        }
        case BUTTON_BUY_GEMS:
            sendEvent("点击“宝石界面：购买宝石”的次数");
            VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createBuyGemsDialog(), true);
            return;
        case BUTTON_GOLD_BARS:
            sendEvent("点击“宝石界面：金条商店”的次数");
            addChildScreen(Factory::createGetMoreCoins(true));
            return;
        case BUTTON_HELP:
            sendEvent("点击“宝石界面：帮助按钮”的次数");
            addChildScreen(Factory::createHowToPlayCampaignShop());
            return;
        default:
            return;
    }
}

// Lights up what the gem can be combined with. Open slots become bright and animated, the other
// gems and the fuse button are dimmed, and the fuse button is lit again further down if this gem
// may be fused.
void CampaignShop::selectGem(int id) {
    mSelection = id;
    const Gem gem = gemForIdentifier(id);
    setButtonLook(mFuseButton, false, 100);
    setMenuButtonsEnabled(false);
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (isSlotOpen(s) && mSlotButtons[s]) {
            setButtonLook(mSlotButtons[s], true, 255);
            animate(mSlotButtons[s]);
        }
    for (VortButton* b : mGemButtons)
        if (b && b->getIdentifier() != id) setButtonLook(b, false, 100);
    animate(getGemButton(gem));
    // One gem in stock is enough here, although a fusion uses three: when a price is charged,
    // fuseGems raises the stock to three before spending it. Gems of the highest level are left
    // out because there is no level above them.
    if (cachedCount(gem) > 0 && gem.level < AMOUNT_OF_GEM_LEVELS - 1 && mFuseButton) {
        setButtonLook(mFuseButton, true, 255);
        VU::throbbingAnim(mFuseButton, 0.98f, 1.02f, 0.4f);
    }
    refreshFuseMoneyNode();
    showStatsModificationsOnSlotButtons(id);
}

// The counterpart of selectGem: the other open slots are dimmed, gems in stock are animated as
// candidates, and a filled slot gets an unequip button.
void CampaignShop::selectSlot(int id) {
    mSelection = id;
    const int slot = id - BUTTON_SLOT;
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (s != slot && isSlotOpen(s)) setButtonLook(mSlotButtons[s], false, 100);
    animate(mSlotButtons[slot]);
    // Only a filled slot gets the button. It is attached to the slot button's own background node,
    // and its id carries the slot number back to the press handler.
    if (!mSlotGems[slot].isEmpty() && mSlotButtons[slot]) {
        mUnequipButton = VUU::addVortButton(mSlotButtons[slot]->getBgNode(), "ui/close_button_red.png", nullptr, this,
                                            BUTTON_UNEQUIP + slot, Vec2(0.5f, -0.5f), LAYOUT_CENTER,
                                            Size(0.5f, 0.5f), 1000);
    }
    setButtonLook(mFuseButton, false, 100);
    setMenuButtonsEnabled(false);
    // The index packs colour and level, five levels to a colour: i = 13 is colour 13 / 5 = 2,
    // level 13 % 5 = 3.
    for (int i = 0; i < 25; ++i)
        if (mGemButtons[i] && cachedCount(Gem{i / 5, i % 5}) > 0) animate(mGemButtons[i]);
    showCurrentStatsOnASlotIfGemEquipped(id);
    showStatsModificationsOnGemButtons(id);
}

// Fuse mode waits for a gem press. Only gems with at least three in stock and a level above them
// are animated.
void CampaignShop::enterFuseMode() {
    setButtonLook(mFuseButton, false, 100);
    for (VortButton* s : mSlotButtons) setButtonLook(s, false, 100);
    for (int i = 0; i < 25; ++i) {
        const Gem gem{i / 5, i % 5};
        if (mGemButtons[i] && cachedCount(gem) > 2 && gem.level < AMOUNT_OF_GEM_LEVELS - 1) animate(mGemButtons[i]);
    }
    // Set before the price is refreshed, so that the refresh sees fuse mode as the current
    // selection.
    mSelection = BUTTON_FUSE;
    setMenuButtonsEnabled(false);
    refreshFuseMoneyNode();
}

void CampaignShop::unequip(int slot) {
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    // A copy, because the slot is emptied on the next line while the gem is still needed for the
    // stock.
    const Gem held = mSlotGems[slot];
    mSlotGems[slot] = Gem{};
    if (!held.isEmpty()) {
        // The gem goes back in two places: the store's saved items and the cached mAvailableGems.
        // Both have to change together or the shown counts would drift from the stored ones. The
        // bounds check protects the five by five cache.
        SinglePlayerData::getInstance()->removeGemFromSlotAndIncreaseInItems(held, slot);
        if (held.colour >= 0 && held.colour < 5 && held.level >= 0 && held.level < 5)
            ++mAvailableGems[held.colour][held.level];
    }
    // Forgotten here so that ccTouchesEnded_OverrideThis no longer tests touches against a button
    // for a slot that is now empty.
    mUnequipButton = nullptr;
    returnAllButtonsToNormalState();
    mSelection = SELECTION_NONE;
    refreshFuseMoneyNode();
}

// Swaps a gem into a slot. The old gem is returned to stock before the new one is taken, which
// matters when both are the same kind: with none left in stock the count goes from 0 to 1 and back
// to 0, and the slot ends up filled again.
void CampaignShop::assignGemToSlot(int gemId, int slotId) {
    const int slot = slotId - BUTTON_SLOT;
    if (slot < 0 || slot >= PLAYER_SLOT_COUNT) return;
    const Gem gem = gemForIdentifier(gemId);
    SinglePlayerData* store = SinglePlayerData::getInstance();
    const Gem old = mSlotGems[slot];
    if (!old.isEmpty()) {
        store->removeGemFromSlotAndIncreaseInItems(old, slot);
        if (old.colour >= 0 && old.colour < 5 && old.level >= 0 && old.level < 5) ++mAvailableGems[old.colour][old.level];
        mSlotGems[slot] = Gem{};
        sGemsChangedForBackup = true;
    }
    // If the chosen gem is out of stock, nothing is placed, and a slot that held a gem stays empty
    // because it was cleared above.
    if (cachedCount(gem) > 0) {
        mSlotGems[slot] = gem;
        --mAvailableGems[gem.colour][gem.level];
        store->setGemForSlotAndDecreaseFromItems(gem, slot);
        sGemsChangedForBackup = true;
    }
    // The costume taunts once and then returns to its looping idle, blending for 0.2 seconds each
    // way. This runs whether or not a gem was placed; without a costume or skeleton it is skipped.
    if (engine::SkeletonNode* skeleton = mCostume ? mCostume->getSkeleton() : nullptr) {
        skeleton->setMix("taunt6", "idlefront", 0.2f);
        skeleton->setMix("idlefront", "taunt6", 0.2f);
        skeleton->setAnimation(0, "taunt6", false);
        skeleton->addAnimation(0, "idlefront", true);
    }
}

// Turns three gems of one kind into one of the next level. The checks come first, then the
// payment, the top-up to three, the reports and finally the stock, in the store and in the cache
// alike.
void CampaignShop::fuseGems(int gemId) {
    const Gem gem = gemForIdentifier(gemId);
    if (gem.colour < 0 || gem.colour > 2 || gem.level < 0 || gem.level > 4) return;
    // The highest level cannot be fused: stop before anything is charged.
    if (gem.level >= AMOUNT_OF_GEM_LEVELS - 1) return;
    SinglePlayerData* store = SinglePlayerData::getInstance();
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    const bool freeTutorialFuse = mTutorialStep == 9;
    // The charge is the price held in mShownPrice, not one worked out again here; the fusion at
    // tutorial step 9 costs nothing.
    const int price = freeTutorialFuse ? 0 : mShownPrice;
    if (price > 0) {
        // Too few gold bars leads to the coin dialog before any gem or gold bar has changed.
        if (store->getAmountOfGoldBars() < price) {
            returnAllButtonsToNormalState();
            addChildScreen(Factory::createGetMoreCoins(true));
            return;
        }
        store->modifyAmountOfGoldBars(-price, true);
        reports->sendupLoadCostLog("金条", price, 0, "角色背包界面");
        reports->sendgameevent_item(2, 2, price, "合成宝石消耗金条");
    }
    // A reference into the cache, so the later assignments and the subtraction change the table
    // itself.
    int& cached = mAvailableGems[gem.colour][gem.level];
    if (freeTutorialFuse && gem.colour == 0 && gem.level == 0) {
        if (cached <= 2) {
            store->setAmountOfGems(gem, 3, true);
            cached = 3;
        }
    } else if (price > 0 && cached <= 2) {
        store->setAmountOfGems(gem, 3, true);
        cached = 3;
    }
    // Reached with fewer than three gems only when nothing was charged, so returning here costs
    // the player nothing.
    if (cached <= 2) return;
    const Gem next{gem.colour, gem.level + 1};
    // The records carry the counts as they will be after the fusion, hence + 1 and - 3: the store
    // is changed only further down. Moving the store updates above this would count the change
    // twice.
    const OmbraReportingInterface::srtupLoadDiamondInfo records[2] = {
        {gem.level + 1, gem.colour, store->getAmountOfGems(next) + 1},
        {gem.level, gem.colour, store->getAmountOfGems(gem) - 3}};
    reports->sendupLoadDiamondInfo(records, 2);
    const std::string text = FUSE_TEXTS[gem.colour];
    std::string gained = text;
    std::string spent = text;
    // Levels are stored from 0 but written from 1. Fusing level 0 reports a level 1 gem spent and
    // a level 2 gem gained.
    Localization::replaceAllInPlace(gained, "%d", std::to_string(gem.level + 2));
    Localization::replaceAllInPlace(spent, "%d", std::to_string(gem.level + 1));
    reports->sendupLoadRewardLog(gained, 1, 0, "角色背包界面");
    reports->sendupLoadCostLog(spent, 1, 0, "角色背包界面");
    store->setAmountOfGems(next, store->getAmountOfGems(next) + 1, false);
    store->setAmountOfGems(gem, store->getAmountOfGems(gem) - 3, true);
    cached -= 3;
    ++mAvailableGems[next.colour][next.level];

    returnAllButtonsToNormalState();
    if (VortButton* made = getGemButton(next)) {
        engine::Sprite* flash = VUU::addSprite(mLeft, "misc/exp_center.png", Vec2(0.5f, 0.5f), LAYOUT_CENTER,
                                               Size(0.2f, 0.2f), 3000);
        flash->setPosition(made->getPosition());
        // The flash grows and fades for one second and then removes itself, so no pointer to it
        // has to be kept.
        flash->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(1.f, RATEY * 4.f), engine::FadeOut::create(1.f)),
            engine::RemoveSelf::create()));
    }
    sGemsChangedForBackup = true;
}

// Call this while mTutorialStep is still 16: the dialog takes the tutorial flag once, at
// construction, and does not look at the step again.
void CampaignShop::openBuySlotDialog(int slot) {
    auto* dialog = new UnlockSlotDialog(this, slot, mTutorialStep == 16);
    VortScene::addChildScreen_toBottomOfScreenHierarchy(dialog, true);
}

// Asks for a cloud save if gems or slots have changed, then goes back the way the shop was opened:
// a child screen just closes, while a shop that is the topmost screen is replaced by the world
// screen.
void CampaignShop::leave() {
    if (sGemsChangedForBackup) {
        sGemsChangedForBackup = false;
        PlayerData::requestSaveToCloud(23, false);
    }
    if (mOpenedAsChild) closeScreen();
    else VortScene::replaceTopmostVortScreen(Factory::createWorldScreen(), true);
}

// The back key does nothing during the tutorial. Otherwise it works in two stages: with something
// selected the first press only clears the selection, and the next one leaves.
void CampaignShop::keyBackClicked_OverrideThis() {
    if (mTutorialStep != NO_TUTORIAL_STEP) return;
    if (mSelection != SELECTION_NONE) {
        returnAllButtonsToNormalState();
        mSelection = SELECTION_NONE;
        refreshFuseMoneyNode();
        return;
    }
    if (mOpenedAsChild) closeScreen();
    else VortScene::replaceTopmostVortScreen(Factory::createWorldScreen(), true);
}

namespace {
// Steps that a touch anywhere moves on. The others are tied to an action: the press handler asks
// to advance for its own button steps, and step 17 waits for the slot dialog to close.
bool isTouchStep(int step) {
    return step == 0 || step == 3 || step == 5 || step == 10 || step == 13 || step == 15 || step == 20;
}
}  // namespace

void CampaignShop::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (ignoreEvents()) return;
    if (isTouchStep(mTutorialStep)) {
        mAdvanceRequested = true;
        return;
    }
    // During the remaining tutorial steps a stray touch must not clear the selection, as the step
    // may depend on it.
    if (mTutorialStep != NO_TUTORIAL_STEP || touches.empty() || !touches[0]) return;
    // A touch that no button takes clears the selection.
    for (VortButton* b : getMogaButtons())
        if (b && b->isEnabled() && b->isVisibleRecursive() && b->touchInside(touches[0])) return;
    for (VortButton* b : mGemButtons)
        if (b && b->isEnabled() && b->touchInside(touches[0])) return;
    for (VortButton* b : mSlotButtons)
        if (b && b->isEnabled() && b->touchInside(touches[0])) return;
    // Tested by itself because selectSlot keeps this button outside mGemButtons and mSlotButtons;
    // without the test, touching it would count as a touch on empty space.
    if (mUnequipButton && mUnequipButton->touchInside(touches[0])) return;
    if (mSelection == SELECTION_NONE) return;
    deselect();
}

// A Moga button press stands in for a touch on the steps that any touch moves on. It returns true
// only when it has used the press that way.
bool CampaignShop::mogaButtonBeforePressed_overrideThis() {
    if (!isTouchStep(mTutorialStep)) return false;
    mAdvanceRequested = true;
    return true;
}

// Only the slot dialog matters here; other child screens, such as the coin shop, leave the
// selection as it was. The reset runs whether or not a slot was bought.
void CampaignShop::childScreenClosed_OverrideThis(VortScreenBase* child) {
    if (!dynamic_cast<UnlockSlotDialog*>(child)) return;
    returnAllButtonsToNormalState();
    mSelection = SELECTION_NONE;
    if (mTutorialStep == 17) mAdvanceRequested = true;
    refreshNotificationTag();
}

// --- buying a slot ---------------------------------------------------------------------------------------

UnlockSlotDialog::UnlockSlotDialog(CampaignShop* shop, int slot, bool tutorial)
    : mShop(shop), mSlot(slot), mTutorial(tutorial) {}

UnlockSlotDialog::~UnlockSlotDialog() = default;

void UnlockSlotDialog::init_OverrideThis() {
    engine::Sprite* dim = VUU::addSprite_FillParent(this, "common/graybackground.png", -1);
    dim->setOpacity(150);
    dim->setColor(engine::Color3B(50, 50, 50));
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.7f, 0.6f));
    VUU::addSpriteStreched(mContentLayer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.f), 0);
    VUU::addLabel(mContentLayer, Localization::getStr("unlockslot"), Vec2(0.5f, 0.94f), Vec2(0.5f, 1.f),
                  Size(0.7f, 0.15f), 10);
    engine::Sprite* tile = VUU::addSprite(mContentLayer, "ui/nappitesti.png", Vec2(0.2f, 0.5f), LAYOUT_CENTER,
                                          Size(0.25f, 0.4f), 10);
    engine::Sprite* lock = VUU::addSprite(tile, "ui/lock.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.8f, 0.8f), 10);
    VU::throbbingAnim(lock, 0.98f, 1.02f, 0.3f);
    VUU::addLabelMultiLine(mContentLayer, Localization::getStr("openslotdialog"), Vec2(0.64f, 0.55f), LAYOUT_CENTER,
                           Size(0.56f, 0.1f), 10, false, engine::TextHAlignment::CENTER);

    // The price depends on how many slots are open already, not on which one is being bought: with
    // two open, every locked slot costs getSlotPrice(2).
    int open = 0;
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (SinglePlayerData::getInstance()->getSlotAvailableState(s)) ++open;
    // Worked out once; the button's text, the balance check and the charge all use this value, so
    // the player pays what was shown.
    mPrice = CampaignShop::getSlotPrice(open);
    mBuyButton = VUU::addTextButton(mContentLayer, Localization::getStrReplaceInt("coinsamountwithoutsymbol", "%d", mPrice),
                                    Vec2(0.7f, 0.14f), LAYOUT_CENTER, Size(0.34f, 0.2f), 20, this, BUTTON_BUY);
    if (mBuyButton) {
        // The text is held to 0.55 of the button's width to leave room for the gold icon centred
        // at 0.82.
        mBuyButton->makeSureTextSizeDoesntGoOverButtonXY(0.55f, 0.7f);
        mBuyButton->addButtonIconToCenter("ui/gold.png", Size(0.25f, 0.7f), Vec2(0.82f, 0.5f), 30);
    }
    mCancelButton = VUU::addTextButton(mContentLayer, Localization::getStr("cancel"), Vec2(0.3f, 0.14f), LAYOUT_CENTER,
                                       Size(0.34f, 0.2f), 20, this, BUTTON_CANCEL);
    if (mCancelButton) mCancelButton->makeSureTextSizeDoesntGoOverButtonXY(0.8f, 0.7f);
    mCloseButton = VUU::addVortButton(mContentLayer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                      Vec2(1.f, 1.f), LAYOUT_CENTER, Size(0.12f, 0.18f), 30);
    // In the tutorial buying is the only way on. Cancel and close are disabled and touches outside
    // are not enabled; the back key and the press handler test mTutorial as well.
    if (mTutorial) {
        if (mCancelButton) {
            mCancelButton->setEnabled(false);
            mCancelButton->setOpacityForSprites(100);
        }
        if (mCloseButton) mCloseButton->setEnabled(false);
    } else {
        setCloseScreenOnTouchOutsideArea(true);
    }
}

void UnlockSlotDialog::update_OverrideThis(float) {}

void UnlockSlotDialog::keyBackClicked_OverrideThis() {
    if (!mTutorial) closeScreen();
}

void UnlockSlotDialog::vortButtonPressed(int id) {
    if (ignoreEvents()) return;
    // Any id other than the buy button counts as a wish to close.
    if (id != BUTTON_BUY) {
        if (mTutorial) return;
        closeScreen();
        return;
    }
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // The coin dialog opens on top and this one stays, so the player can come back and buy at the
    // same price.
    if (store->getAmountOfGoldBars() < mPrice) {
        addChildScreen(Factory::createGetMoreCoins(true));
        return;
    }
    store->setSlotAvailableState(mSlot, true);
    store->modifyAmountOfGoldBars(-mPrice, true);
    OmbraReportingInterface::GetInstance()->sendupLoadCostLog("金条", mPrice, 0, "角色格式解锁消耗金条");
    GoogleAnalyticsInterface::sendEventSTATIC("sp_shop", "buyslot_" + std::to_string(mSlot), store->getLevelString(),
                                              mPrice);
    // Shared with the shop, whose exits to the map and the main menu read it to decide on a cloud
    // save.
    CampaignShop::sGemsChangedForBackup = true;
    closeScreen();
}
