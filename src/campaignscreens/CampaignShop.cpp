/*
 * Draws the campaign's gem screen and keeps its look in step with the campaign store. The store's
 * gem counts and slot states are copied into static caches, and the grid, previews and prices are
 * worked out from these. A rebuild goes through returnAllButtonsToNormalState, which reloads the
 * slot states, redraws slots and grid, and only then sets the menu buttons. Grid buttons are
 * destroyed and recreated on each rebuild, so pointers to them or to nodes hung on them last only
 * until the next one. The selected button's id drives the fuse price shown on the fuse button.
 */
#include "campaignscreens/CampaignShop.h"

#include <algorithm>

#include "campaignscreens/TutorialCharacter.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLabel.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Static copies of the store's slot states and gem counts. They outlive a single shop, so they are
// only as fresh as the last returnAllButtonsToNormalState or loadAndRefreshGems.
std::array<bool, PLAYER_SLOT_COUNT> CampaignShop::mAvailableSlots{};
std::array<std::array<int, 5>, 5> CampaignShop::mAvailableGems{};
bool CampaignShop::sGemsChangedForBackup = false;
// Caps the number of grid columns and decides which gems can still be fused. The value 4 holds
// until a shop is constructed, which sets it to 3, 4 or 5 from the player's progress.
int CampaignShop::AMOUNT_OF_GEM_LEVELS = 4;

namespace {

// Tags let the badge, the activation mark and the lock be found again on a button without keeping
// a pointer to each, and let a second one be refused or the old one removed first.
constexpr int TAG_NOTIFICATION = 2847193;
constexpr int TAG_ACTIVATION = 2847194;

// The slot and gem frames are tinted a darker blue here than in the
// merchant's shop: the counts and stat changes on them stay readable and
// the frames stand out from the room's purple.
void darkenFrame(VortButton* button) {
    if (!button) return;
    if (engine::Sprite* look = button->getNormalImage()) look->setColor(engine::Color3B(120, 170, 210));
}
constexpr int TAG_LOCK = 2847195;
constexpr int TAG_STATS_BACKGROUND = 1234567;
// Indexed by the number of slots already open, not by the slot being bought: with one slot open
// the next costs 200, with two open 800.
constexpr int SLOT_PRICES[10] = {0, 200, 800, 1500, 3000, 4000, 5000, 5000, 5000, 0};
// Centres of the slot buttons as fractions of the hero panel, in slot order; y grows upwards, so
// 0.75 is the upper row.
constexpr Vec2 SLOT_PLACES[PLAYER_SLOT_COUNT] = {{0.15f, 0.75f}, {0.15f, 0.55f}, {0.80f, 0.35f}, {0.45f, 0.35f},
                                                 {0.80f, 0.75f}};
// Fuse unit prices by level: red and green, blue.
constexpr int UNIT_PRICE[5][2] = {{200, 300}, {600, 900}, {1800, 2700}, {5400, 8100}, {0, 0}};


void addNotificationIconToBtn(engine::Node* node) {
    // A node that already carries a badge is left alone, so repeated refreshes don't stack badges
    // or their throbbing.
    if (!node || node->getChildByTag(TAG_NOTIFICATION)) return;
    engine::Sprite* badge = VUU::addSprite(node, "ui/notification2.png", Vec2(0.95f, 0.95f), LAYOUT_CENTER,
                                           Size(0.35f, 0.35f), 100);
    badge->setTag(TAG_NOTIFICATION);
    VU::throbbingAnim(badge, 1.f, 1.08f, 0.3f);
}

void removeNotificationSpriteFromNodeIfExists(engine::Node* node) {
    if (node) node->removeChildByTag(TAG_NOTIFICATION);
}

}  // namespace

// --- process-wide rules -----------------------------------------------------------------------------

bool CampaignShop::isGemLevel5Enabled() {
    // The count of completed levels is turned into a world number, and the fifth gem level opens
    // once that number is 6 or more.
    return SinglePlayerData::getWorldNo(SinglePlayerData::getInstance()->getAmountOfLevelsCompleted()) > 5;
}

// Works out one size n for both directions and clips it separately for levels and colours. It
// starts at 2 and grows with the gems owned, the gems fitted and the worlds reached. A bag holding
// only a gem of colour 0 and level 2 gives n = 3, so three levels and three colours are shown. The
// level count is clipped by AMOUNT_OF_GEM_LEVELS, which the constructor must have set for the
// current progress.
std::pair<int, int> CampaignShop::getCurrentGemScreenSize() {
    SinglePlayerData* store = SinglePlayerData::getInstance();
    const bool level5 = isGemLevel5Enabled();
    const bool world4 = store->hasPlayerReachedWorld4();
    int n = 2;
    // Colour and level are counted from 0, hence the + 1. Level index 4 is looked at only when the
    // fifth level is enabled.
    for (int c = 0; c < 5; ++c)
        for (int l = 0; l < (level5 ? 5 : 4); ++l)
            if (store->getAmountOfGems(Gem{c, l}) > 0) n = std::max({n, c + 1, l + 1});
    // Gems fitted in open slots are counted as well, so a player whose bag holds only low gems
    // still gets a third row and column for a fitted gem of colour 2 or level 2. At n = 5 there is
    // nothing left to widen.
    if (n <= 4) {
        for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
            if (!store->getSlotAvailableState(s)) continue;
            const Gem g = store->getGemForSlot(s);
            if (g.isEmpty()) continue;
            if (g.colour == 2) n = 3;
            else if (g.level >= 2) n = std::max(n, 3);
            if (g.level > 2 && world4) n = 4;
        }
    }
    if (world4) n = std::max(n, 4);
    if (level5) n = 5;
    // At most three colour rows are shown whatever n is: n = 5 with five levels allowed gives a
    // grid of 5 levels by 3 colours.
    return {std::min(n, AMOUNT_OF_GEM_LEVELS), std::min(n, 3)};
}

// Counts outside the table give 0, as do its first and last entries, so a price of 0 doesn't by
// itself mean that a slot can be had for nothing.
int CampaignShop::getSlotPrice(int openSlots) { return openSlots >= 0 && openSlots < 10 ? SLOT_PRICES[openSlots] : 0; }

// --- construction -------------------------------------------------------------------------------------

CampaignShop::CampaignShop(int tutorialNumber, bool openedAsChild)
    : mOpenedAsChild(openedAsChild), mTutorialNumber(tutorialNumber) {
    sGemsChangedForBackup = false;
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // Set before init_OverrideThis builds the grid, since both the grid size and the fuse price
    // check read it. The later test wins, so the fifth level overrides the fourth.
    AMOUNT_OF_GEM_LEVELS = 3;
    if (store->hasPlayerReachedWorld4()) AMOUNT_OF_GEM_LEVELS = 4;
    if (isGemLevel5Enabled()) AMOUNT_OF_GEM_LEVELS = 5;
    mGemButtons.fill(nullptr);
    mGemStats.fill(nullptr);
}

// Defined here rather than in the header because mCostume is a unique_ptr to a type the header
// only forward declares; deleting it needs the full PlayerCostume.
CampaignShop::~CampaignShop() = default;

// Builds the screen in dependency order: panels first, then the bottom buttons, whose normal scale
// is noted before anything animates them, then the hero and the grid, then the tutorial, which
// needs those buttons in place. The price panel comes last, and refreshFuseMoneyNode does nothing
// until it exists.
void CampaignShop::init_OverrideThis() {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f));
    VUU::addSprite_FillParent(mContentLayer, "singleplay/bg_shop.jpg", 0);
    // The names are the reverse of the screen: mRight is anchored by its right edge at 0.52 and is
    // 0.49 wide, so it covers the left half from 0.03, while mLeft runs from 0.55 to 0.97. The
    // hero and slots go into mRight, the gem grid into mLeft.
    mRight = VUU::addNode(mContentLayer, Vec2(0.52f, 0.03f), Vec2(1.f, 0.f), Size(0.49f, 0.94f), 10, false,
                          Vec2(1.f, 0.f));
    mLeft = VUU::addNode(mContentLayer, Vec2(0.55f, 0.03f), Vec2(0.f, 0.f), Size(0.42f, 0.94f), 10, false,
                         Vec2(0.f, 0.f));
    mSelection = SELECTION_NONE;
    mSlotGems.fill(Gem{});

    // The bottom row: fuse, buy gems, map.
    engine::Node* row = VUU::addNode_FillParent(mContentLayer, 1001);
    const float buttonW = 0.095f;
    mBuyGemsButton = VUU::addVortButton(row, "ui/button_BuyGems.png", nullptr, this, BUTTON_BUY_GEMS,
                                        Vec2(0.76f, 0.13f), LAYOUT_CENTER, Size(buttonW, 1.f), 1002);
    const float step = buttonW * 1.12f;
    mMapButton = VUU::addVortButton(row, mOpenedAsChild ? "ui/pause_MenuButton.png" : "ui/button_kartta.png", nullptr,
                                    this, BUTTON_MAP, Vec2(0.76f + step, 0.13f), LAYOUT_CENTER, Size(buttonW, 1.f), 1003);
    mFuseButton = VUU::addVortButton(row, "ui/button_FuseGems.png", nullptr, this, BUTTON_FUSE,
                                     Vec2(0.76f - step, 0.13f), LAYOUT_CENTER, Size(buttonW, 1.f), 1001);
    // Kept as the resting scale, which loadAndRefreshGems puts back after stopping the button's
    // actions.
    if (mFuseButton) mFuseScale = mFuseButton->getScale();
    enableBuyButtonIfEnoughLevelsCompleted(true);

    // The gold bars, top right.
    mGoldBarsButton = VUU::addVortButton(mContentLayer, "ui/nappitausta3_128.png", nullptr, this, BUTTON_GOLD_BARS,
                                         Vec2(0.99f, 0.99f), Vec2(1.f, 1.f), Size(0.25f, 0.13f), 2000);
    if (mGoldBarsButton) {
        engine::Node* look = mGoldBarsButton->getBgNode();
        VUU::addSprite(look, "ui/gold.png", Vec2(0.17f, 0.5f), LAYOUT_CENTER, Size(0.25f, 0.8f), 10);
        // The label is given a function instead of a number, so it can follow the gold bars as
        // they are spent without this screen rewriting it.
        VortLabel::createUpdateableLabel(
            look, VortLayout(Vec2(0.62f, 0.5f), LAYOUT_CENTER, Size(0.6f, 0.7f)), 10,
            [] { return SinglePlayerData::getInstance()->getAmountOfGoldBars(); }, "coinsamountwithoutsymbol");
    }

    initAndLoadCharacter();
    loadAndRefreshGems();
    returnAllButtonsToNormalState();

    if (mTutorialNumber >= 1 && mTutorialNumber <= 3) {
        // The three tutorials share one step counter: equipping starts at step 0, fusing at 5 and
        // buying a slot at 15. If the requirements aren't met, number and step go back to the "no
        // tutorial" values and the shop opens normally.
        mTutorialStep = mTutorialNumber == 1 ? 0 : mTutorialNumber == 2 ? 5 : 15;
        if (!checkTutorialRequirements()) {
            mTutorialNumber = 0;
            mTutorialStep = NO_TUTORIAL_STEP;
        } else {
            initTutorial();
        }
    } else {
        mTutorialNumber = 0;
        mTutorialStep = NO_TUTORIAL_STEP;
    }

    // Has to follow returnAllButtonsToNormalState, because the badge depends on whether the buy
    // button ended up enabled.
    refreshNotificationTag();
    if (mFuseButton) {
        // The panel hangs on the fuse button, outside mLeft, so grid rebuilds don't destroy it. It
        // is laid out at a fixed 256 by 64 and scaled to 90% of the button's width.
        mPricePanel = engine::Node::create();
        mPricePanel->setContentSize(Size(256.f, 64.f));
        mPricePanel->setAnchorPoint(Vec2(0.5f, 0.f));
        engine::Node* look = mFuseButton->getBgNode();
        look->addChild(mPricePanel, 1000);
        mPricePanel->setScale(look->getContentSize().width * 0.9f / 256.f);
        mPricePanel->setPosition(Vec2(look->getContentSize().width * 0.5f, 0.f));
        mPriceLabel = VUU::addLabel(mPricePanel, "000", Vec2(0.6f, 0.5f), Vec2(1.f, 0.5f), Size(0.6f, 1.f), 10);
        mPriceIcon = VUU::addSprite(mPricePanel, "ui/gold.png", Vec2(0.62f, 0.5f), Vec2(0.f, 0.5f), Size(0.5f, 1.2f), 100);
    }
    mShownPrice = 0;
    refreshFuseMoneyNode();
}

void CampaignShop::initAndLoadCharacter() {
    engine::Sprite* filter = VUU::addSprite_FillParent(mRight, "ui/flagfilter.png", 0);
    filter->setOpacity(200);
    VUU::addLabel(mRight, Localization::getStr("equipped"), Vec2(0.01f, 0.99f), Vec2(0.f, 1.f), Size(0.5f, 0.08f), 10,
                  false, engine::TextHAlignment::LEFT);
    mCostume = std::make_unique<PlayerCostume>();
    const Size cs = mRight->getContentSize();
    if (engine::SkeletonNode* skeleton =
            mCostume->init(mRight, ITEMS::getActiveCostume(), Vec2(0.45f * cs.width, 0.45f * cs.height), RATEY * 0.3f))
        skeleton->setAnimation(0, "idlefront", true);
    // Creates bare slot frames and reads the fitted gems into mSlotGems. Gem pictures and locks
    // are added later by returnAllButtonsToNormalState, which draws from that copy.
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        mSlotButtons[s] = VUU::addVortButton(mRight, "ui/nappitesti.png", nullptr, this, BUTTON_SLOT + s,
                                             SLOT_PLACES[s], LAYOUT_CENTER, Size(0.2f, 0.2f), 200);
        darkenFrame(mSlotButtons[s]);
        mSlotGems[s] = SinglePlayerData::getInstance()->getGemForSlot(s);
    }
    // One scale serves all the slots, as they are created with the same size.
    if (mSlotButtons[0]) mSlotScale = mSlotButtons[0]->getScale();
    engine::Sprite* bomb = VUU::addSprite(mRight, "levels/bomb.png", Vec2(0.79f, 0.45f), Vec2(0.5f, 0.f),
                                          Size(0.25f, 0.25f), 150, false, Vec2(0.5f, 0.f));
    VU::throbbingAnim(bomb, 0.97f, 1.03f, 0.8f);
}

// --- the grid and the slots ------------------------------------------------------------------------------

int CampaignShop::cachedCount(const Gem& gem) const {
    // Gems outside the 5 by 5 table count as 0, which also covers the odd colour and level
    // gemForIdentifier yields for ids that aren't gem ids. A gem outside the shown grid also reads
    // 0, because loadAndRefreshGems fills only the cells it shows.
    if (gem.colour < 0 || gem.colour > 4 || gem.level < 0 || gem.level > 4) return 0;
    return mAvailableGems[gem.colour][gem.level];
}

VortButton* CampaignShop::getGemButton(const Gem& gem) const {
    if (gem.colour < 0 || gem.colour > 4 || gem.level < 0 || gem.level > 4) return nullptr;
    // The same index as in the gem's button id, less BUTTON_GEM. A cell that isn't shown holds
    // null, so callers must check the result.
    return mGemButtons[5 * gem.colour + gem.level];
}

VortButton* CampaignShop::getSlotButton(int slot) const {
    return slot >= 0 && slot < PLAYER_SLOT_COUNT ? mSlotButtons[slot] : nullptr;
}

// Throws away the whole inventory panel and rebuilds it from the store, refreshing the cached
// counts on the way. Button pointers taken before the call must not be used after it.
void CampaignShop::loadAndRefreshGems() {
    // The buttons must be unregistered while they still exist; removeAllChildren below takes them
    // off the panel.
    for (VortButton* b : mGemButtons)
        if (b) removeButtonFromMoga(b);
    mGemButtons.fill(nullptr);
    // The previews are children of the gem buttons and go with them, so their pointers are cleared
    // here instead of being removed one by one. The tutorial arrow is dropped too, but only if it
    // sits in this panel.
    mGemStats.fill(nullptr);
    if (mArrow && mArrow->getParent() == mLeft) mArrow = nullptr;
    mLeft->removeAllChildren();
    engine::Sprite* filter = VUU::addSprite_FillParent(mLeft, "ui/flagfilter.png", 0);
    filter->setOpacity(200);
    VUU::addLabel(mLeft, Localization::getStr("inventory"), Vec2(0.01f, 0.99f), Vec2(0.f, 1.f), Size(0.5f, 0.08f), 10,
                  false, engine::TextHAlignment::LEFT);
    // The whole table is cleared, not just the shown part, so a grid that has shrunk leaves no old
    // counts behind.
    for (auto& row : mAvailableGems) row.fill(0);
    const auto [L, C] = getCurrentGemScreenSize();
    mShownLevels = L;
    mShownColours = C;
    SinglePlayerData* store = SinglePlayerData::getInstance();
    bool anyFusable = false;
    for (int c = 0; c < C; ++c)
        for (int l = 0; l < L; ++l) {
            const Gem gem{c, l};
            const int count = store->getAmountOfGems(gem);
            mAvailableGems[c][l] = count;
            // The columns are 0.9 / L apart and centred on 0.5: with L = 3 they stand at 0.2, 0.5
            // and 0.8. The rows are 0.65 / C apart around 0.55 with colour 0 on top: with C = 2
            // they stand at about 0.71 and 0.39.
            const float x = 0.5f - (L - 1) * 0.5f * (0.9f / L) + (0.9f / L) * l;
            const float y = 0.55f + (C - 1) * 0.5f * (0.65f / C) - (0.65f / C) * c;
            VortButton* button = VUU::addVortButton(mLeft, "ui/nappitesti.png", nullptr, this, gemIdentifier(gem),
                                                    Vec2(x, y), LAYOUT_CENTER, Size(0.94f * 0.8f / L, 1.f), 2000);
            mGemButtons[5 * c + l] = button;
            if (!button) continue;
            darkenFrame(button);
            mGemScale = button->getScale();
            engine::Node* look = button->getBgNode();
            // An empty cell keeps its frame but has no picture or count and can't be pressed.
            // Pictures grow with the level, from half the button's height at level 0 to 0.9 at
            // level 4.
            if (count > 0) {
                VUU::addLabel(look, std::to_string(count), Vec2(0.f, -0.1f), LAYOUT_CENTER, Size(0.4f, 0.4f), 20);
                VUU::addSprite(look, "gems/" + SinglePlayerData::getSpriteForGem(gem), LAYOUT_CENTER, LAYOUT_CENTER,
                               Size(1.f, 0.5f + 0.1f * l), 10);
            } else {
                button->setEnabled(false);
            }
            if (count > 2) anyFusable = true;
        }
    // The fuse button is lit when some shown cell holds three or more gems. Its actions are
    // stopped before the scale is restored, or a running one could change the scale again.
    if (mFuseButton) {
        stopAnimation(mFuseButton);
        mFuseButton->setScale(mFuseScale);
        setButtonLook(mFuseButton, anyFusable, anyFusable ? 255 : 100);
    }
}

// Brings slots, grid, totals and menu buttons back to their resting look. It leaves mSelection
// alone, and it draws the slots from mSlotGems, so a caller that changes a fitted gem must update
// that copy first.
void CampaignShop::returnAllButtonsToNormalState() {
    removeStatsFromSlots();
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // Refreshed before the loop below, which reads it to choose between gem picture and lock, as
    // isSlotOpen does elsewhere.
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) mAvailableSlots[s] = store->getSlotAvailableState(s);
    if (mUnequipButton) {
        removeButtonFromMoga(mUnequipButton);
        mUnequipButton->removeFromParent();
        mUnequipButton = nullptr;
    }
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s) {
        VortButton* slot = mSlotButtons[s];
        if (!slot) continue;
        stopAnimation(slot);
        slot->setScale(mSlotScale);
        engine::Node* look = slot->getBgNode();
        // The old picture and lock are removed before new ones are added, since this runs
        // repeatedly on the same buttons. The glow is a child of the picture and goes with it.
        if (mSlotPictures[s]) {
            mSlotPictures[s]->removeFromParent();
            mSlotPictures[s] = nullptr;
        }
        look->removeChildByTag(TAG_LOCK);
        // Closed slots are enabled too: they are only dimmed to 50 and given a lock, so they can
        // still be pressed.
        slot->setEnabled(true);
        if (mAvailableSlots[s]) {
            slot->setOpacityForSprites(255);
            const Gem gem = mSlotGems[s];
            if (!gem.isEmpty()) {
                engine::Sprite* picture = VUU::addSprite(look, "gems/" + SinglePlayerData::getSpriteForGem(gem),
                                                         LAYOUT_CENTER, LAYOUT_CENTER, Size(0.7f, 0.7f), 10);
                engine::Sprite* glow = VUU::addSprite(picture, "misc/exp_center.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                      Size(1.8f, 1.8f), -1);
                glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 360.f)));
                mSlotPictures[s] = picture;
            }
        } else {
            slot->setOpacityForSprites(50);
            engine::Sprite* lock =
                VUU::addSprite(look, "ui/lock.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.8f, 0.8f), 10);
            lock->setOpacity(100);
            lock->setTag(TAG_LOCK);
        }
    }
    loadAndRefreshGems();
    removeStatsFromGems();
    createOrRefreshTotalPlayerStats();
    // Comes after the stats panel is rebuilt, because that creates a new help button, and this
    // call must reach the new one.
    setMenuButtonsEnabled(true);
}

void CampaignShop::setMenuButtonsEnabled(bool on) {
    for (VortButton* b : {mMapButton, mGoldBarsButton, mHelpButton}) setButtonLook(b, on, on ? 255 : 100);
    // The buy button isn't simply switched with the others: turning the menu on leaves it off
    // while too few levels are completed.
    enableBuyButtonIfEnoughLevelsCompleted(on);
}

void CampaignShop::createOrRefreshTotalPlayerStats() {
    if (mStatsPanel) mStatsPanel->removeFromParent();
    // The help button is a child of the stats panel, so its pointer is dropped together with the
    // old panel and set again at the end.
    mHelpButton = nullptr;
    mStatsPanel = engine::Node::create();
    mStatsPanel->setContentSize(Size(384.f, 96.f));
    SinglePlayerData::getInstance()->addAllPlayerValuesOnNode(mStatsPanel);
    const Size cs = mRight->getContentSize();
    mStatsPanel->setAnchorPoint(Vec2(0.5f, 0.f));
    // The panel is laid out at a fixed 384 by 96 and then scaled so that it takes 80% of the hero
    // panel's width.
    mStatsPanel->setScale(cs.width * 0.8f / 384.f);
    mStatsPanel->setPosition(Vec2(cs.width * 0.45f, cs.height * 0.02f));
    mRight->addChild(mStatsPanel, 100);
    VUU::addLabel(mStatsPanel, Localization::getStr("powerups"), Vec2(0.5f, 1.02f), Vec2(0.5f, 0.f), Size(0.6f, 0.3f),
                  10);
    mHelpButton = VUU::addVortButton(mStatsPanel, "ui/button_kysymys.png", nullptr, this, BUTTON_HELP,
                                     Vec2(1.02f, 0.5f), Vec2(0.f, 0.5f), Size(0.25f, 0.8f), 1000);
}

void CampaignShop::setStatsPanelOpacity(uint8_t opacity) {
    if (!mStatsPanel) return;
    for (engine::Node* child : mStatsPanel->getChildren()) {
        // The background, found by its tag, is kept fainter than the rest: full opacity 255 gives
        // it 50, and 100 gives it 19. Children that are neither sprites nor labels are left as
        // they are.
        if (child->getTag() == TAG_STATS_BACKGROUND)
            child->setOpacity(static_cast<uint8_t>(opacity / 255.f * 50.f));
        else if (dynamic_cast<engine::Sprite*>(child) || dynamic_cast<engine::Label*>(child))
            child->setOpacity(opacity);
    }
}

void CampaignShop::enableBuyButtonIfEnoughLevelsCompleted(bool enable) {
    if (!mBuyGemsButton) return;
    // At least six completed levels are needed, whatever the caller asks for. Switching the button
    // off also removes its badge, but switching it on doesn't bring the badge back; that takes
    // refreshNotificationTag.
    const bool on = enable && SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() > 5;
    setButtonLook(mBuyGemsButton, on, on ? 255 : 100);
    if (on) mBuyGemsButton->setColorForSprites(engine::Color3B(255, 255, 255));
    else removeNotificationSpriteFromNodeIfExists(mBuyGemsButton->getBgNode());
}

void CampaignShop::refreshNotificationTag() {
    if (!mBuyGemsButton) return;
    if (mBuyGemsButton->isEnabled() && SinglePlayerData::getInstance()->isFreeGemRewardAvailableInShop())
        addNotificationIconToBtn(mBuyGemsButton->getBgNode());
    else
        removeNotificationSpriteFromNodeIfExists(mBuyGemsButton->getBgNode());
}

void CampaignShop::setButtonLook(VortButton* button, bool enabled, uint8_t opacity) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setOpacityForSprites(opacity);
}

// Adds a mark behind the button's look that pulses between opacity 50 and 255, 0.3 seconds each
// way. The tag check keeps a second call from adding another mark.
void CampaignShop::animate(VortButton* button) {
    if (!button || button->getBgNode()->getChildByTag(TAG_ACTIVATION)) return;
    engine::Sprite* mark = VUU::addSprite_FillParent(button->getBgNode(), "common/testrectangle.png", -1);
    mark->setTag(TAG_ACTIVATION);
    mark->setOpacity(50);
    mark->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::FadeTo::create(0.3f, 255), 2.f),
                                 engine::EaseInOut::create(engine::FadeTo::create(0.3f, 50), 2.f))));
}

// Stops the button's own actions and removes the mark, but doesn't restore the scale; callers set
// it back themselves.
void CampaignShop::stopAnimation(VortButton* button) {
    if (!button) return;
    button->stopAllActions();
    button->getBgNode()->removeChildByTag(TAG_ACTIVATION);
}

// --- stat previews ------------------------------------------------------------------------------------

namespace {
engine::Node* addPreview(VortButton* button, const GemStats& stats, int z) {
    engine::Node* look = button->getBgNode();
    engine::Node* preview = engine::Node::create();
    // The height allows 40 units for each stat and at least one row, so an empty list still gives
    // a usable node; three stats make it 120 high. The node is pinned to the button's top edge and
    // grows downwards.
    preview->setContentSize(Size(look->getContentSize().width, 40.f * std::max<size_t>(1, stats.size())));
    SinglePlayerData::addGemStatsOnNode(stats, preview);
    preview->setAnchorPoint(Vec2(0.5f, 1.f));
    preview->setPosition(Vec2(look->getContentSize().width * 0.5f, look->getContentSize().height));
    look->addChild(preview, z);
    return preview;
}
}  // namespace

// Shows on each open slot what the given gem would do there, as the effect is asked for per slot.
// Older slot previews are removed first, or their nodes would stay on the buttons with no pointer
// to them.
void CampaignShop::showStatsModificationsOnSlotButtons(int gemId) {
    removeStatsFromSlots();
    const Gem gem = gemForIdentifier(gemId);
    for (int s = 0; s < PLAYER_SLOT_COUNT; ++s)
        if (isSlotOpen(s) && mSlotButtons[s])
            mSlotStats[s] = addPreview(mSlotButtons[s], SinglePlayerData::getGemStatsOnSlot(gem, s), 1000);
}

// The reverse view: one slot, and its effect for each gem in the bag. Expects a slot button's id
// and doesn't check the slot's range itself.
void CampaignShop::showStatsModificationsOnGemButtons(int slotId) {
    removeStatsFromGems();
    const int slot = slotId - BUTTON_SLOT;
    for (int i = 0; i < 25; ++i) {
        // Undoes the 5 x colour + level index: i = 7 is colour 1, level 2.
        const Gem gem{i / 5, i % 5};
        if (mGemButtons[i] && cachedCount(gem) > 0)
            mGemStats[i] = addPreview(mGemButtons[i], SinglePlayerData::getGemStatsOnSlot(gem, slot), 1);
    }
}

void CampaignShop::showCurrentStatsOnASlotIfGemEquipped(int slotId) {
    const int slot = slotId - BUTTON_SLOT;
    if (!isSlotOpen(slot) || mSlotGems[slot].isEmpty() || !mSlotButtons[slot]) return;
    // Replaces the preview of this slot only; those on other slots stay.
    if (mSlotStats[slot]) mSlotStats[slot]->removeFromParent();
    mSlotStats[slot] = addPreview(mSlotButtons[slot], SinglePlayerData::getGemStatsOnSlot(mSlotGems[slot], slot), 1000);
}

void CampaignShop::removeStatsFromSlots() {
    // Iterating by reference clears the array entry itself, so calling this again, or with no
    // previews shown, does nothing.
    for (engine::Node*& n : mSlotStats)
        if (n) {
            n->removeFromParent();
            n = nullptr;
        }
}

void CampaignShop::removeStatsFromGems() {
    for (engine::Node*& n : mGemStats)
        if (n) {
            n->removeFromParent();
            n = nullptr;
        }
}

// --- prices -------------------------------------------------------------------------------------------

int CampaignShop::getPriceForGemSlotGemBasedOnIdentifier(int id) const {
    // Prices the gems missing from a set of three. With one gem of colour 0 and level 1 in the bag
    // two are missing, so the price is 2 x 600 = 1200; colour 2 uses the dearer column, 2 x 900 =
    // 1800. With three or more owned it is 0, and level 4 costs 0 because its unit price is 0.
    const Gem gem = gemForIdentifier(id);
    if (gem.colour < 0 || gem.colour > 4 || gem.level < 0 || gem.level > 4) return 0;
    const int unit = UNIT_PRICE[gem.level][gem.colour == 2 ? 1 : 0];
    const int k = cachedCount(gem);
    return k >= 3 ? 0 : (3 - k) * unit;
}

void CampaignShop::refreshFuseMoneyNode() {
    if (!mPricePanel) return;
    // Gem ids lie between BUTTON_GEM and BUTTON_SLOT, so a selected slot or no selection at all
    // hides the price.
    const bool gemSelected = mSelection >= BUTTON_GEM && mSelection < BUTTON_SLOT;
    const int price = gemSelected ? getPriceForGemSlotGemBasedOnIdentifier(mSelection) : 0;
    // A gem of the highest level currently allowed has no next level to fuse into: with three
    // levels, level index 2 shows no price although the table has one.
    const bool fusable = gemSelected && gemForIdentifier(mSelection).level < AMOUNT_OF_GEM_LEVELS - 1;
    if (price > 0 && fusable) {
        mPricePanel->setVisible(true);
        mPriceLabel->setString(std::to_string(price));
        VUU::makeSureChildFitsInsideParent(mPriceLabel, 0.6f, 1.f);
        mShownPrice = price;
    } else {
        mPricePanel->setVisible(false);
        // Kept at 0 while the panel is hidden, so getShownPrice agrees with what the player sees.
        mShownPrice = 0;
    }
}
