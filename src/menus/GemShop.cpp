/*
 * Sells gems for gold bars and offers one free gem for watching a video. A button id holds both
 * colour and level; gemForButton unpacks it for the purchase and the button lookup. On opening,
 * the player's progress decides whether there is a second row and which level it sells. The free
 * gem is drawn before its button is built and kept in a static, so the gem shown is also the gem
 * granted. Buying and the video callback both change the stored gems, report the new total and
 * note the change for the backup.
 */
#include "menus/GemShop.h"

#include <cstdlib>

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/DialogFrame.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/NotificationIcon.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Colour 5 lies outside 0 to 2 and means that no gem has been drawn yet. Being static, a drawn gem
// is the same when the shop is closed and opened again.
Gem BuyGemsDialog::mRewardGem = {5, 0};

namespace {

constexpr const char* kReason = "角色背包界面";
// Indexed by colour: red, green, blue. These texts go into the reports, and gemLogName fills in
// the number.
const char* const kGemNames[3] = {"%d级红宝石", "%d级绿宝石", "%d级蓝宝石"};
const char* const kPurchaseTexts[3] = {"宝石商店购买红宝石", "宝石商店购买绿宝石", "宝石商店购买蓝宝石"};

// Two rows lie at 0.65 and 0.35, a single one at 0.55, a little above the middle.
float rowY(int row, bool twoRows) { return row == 1 ? 0.35f : twoRows ? 0.65f : 0.55f; }

// The count is the total the player owns after the change, not the number added.
void reportGemCount(const Gem& gem, int count) {
    OmbraReportingInterface::srtupLoadDiamondInfo info;
    info.level = gem.level;
    info.colour = gem.colour;
    info.count = count;
    OmbraReportingInterface::GetInstance()->sendupLoadDiamondInfo(&info, 1);
}

}  // namespace

// The table is indexed by level first, although the colour is the first argument: colour 2 at
// level 1 costs 850. Anything outside 0 to 2 gives PRICE_UNKNOWN instead of reading past the
// table.
int BuyGemsDialog::getPrice(int colour, int level) {
    static const int kPrices[3][3] = {{200, 200, 300}, {550, 550, 850}, {1600, 1600, 2500}};
    if (level < 0 || level > 2 || colour < 0 || colour > 2) return PRICE_UNKNOWN;
    return kPrices[level][colour];
}

// Reverses id = 3 * level + colour: id 7 gives level 2 and colour 1. Only meant for ids 0 to 8,
// which the callers check first.
Gem BuyGemsDialog::gemForButton(int id) {
    Gem gem;
    gem.level = id > 5 ? 2 : id > 2 ? 1 : 0;
    gem.colour = id % 3;
    return gem;
}

// Returns one or two levels, the first always 0, because the first row is fixed to level 0 and
// init reads only the second entry for the other row.
std::vector<int> BuyGemsDialog::offeredLevels() {
    const int completed = SinglePlayerData::getInstance()->getAmountOfLevelsCompleted();
    // Asks for the world of the next level to play, not of the last one completed.
    const int world = SinglePlayerData::getWorldNo(completed + 1);
    if (world <= 2) return {0};
    // From world 4 on, the number of completed levels decides: up to 128 the second row sells
    // level 1, from 129 on level 2.
    if (world == 3 || completed <= 128) return {0, 1};
    return {0, 2};
}

void BuyGemsDialog::chooseRewardGemIfNeeded() {
    // An already drawn gem is kept, so calling this again, as the video callback does, changes
    // nothing.
    if (mRewardGem.colour != 5) return;
    mRewardGem.colour = static_cast<int>(lrand48() % 3);
    mRewardGem.level = 0;
    // Remainders 0 to 9 out of 100 give a 10 % chance of level 1, and only from 51 completed
    // levels on.
    if (SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() > 50 && lrand48() % 100 <= 9)
        mRewardGem.level = 1;
}

// Puts the number in place of %d, so colour 0 with number 2 becomes "2级红宝石". A colour outside the
// table gives an empty text.
std::string BuyGemsDialog::gemLogName(int colour, int number) {
    if (colour < 0 || colour > 2) return std::string();
    std::string name = kGemNames[colour];
    const size_t at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(number));
    return name;
}

void BuyGemsDialog::resetForTests() { mRewardGem = {5, 0}; }

BuyGemsDialog::BuyGemsDialog() = default;

VortButton* BuyGemsDialog::getGemButton(int id) const {
    if (id < 0 || id > 8) return nullptr;
    const Gem gem = gemForButton(id);
    if (gem.level == 0) return mFirstRow[gem.colour];
    // The second row holds only one level: when it sells level 2, the ids 3 to 5 have no button
    // and give null.
    return gem.level == mSecondLevel ? mSecondRow[gem.colour] : nullptr;
}

// The position in the middle is provisional; placeGemButtons moves the button to its column and
// row. Returns null when the button could not be made, which the rows tolerate.
VortButton* BuyGemsDialog::addGemButton(const Gem& gem, int id) {
    VortButton* button = VUU::addVortButton(getContentLayer(), "ui/button_EmptyShop.png", nullptr, this, id,
                                            Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(0.2f, 1.f), 1);
    if (!button) return nullptr;
    engine::Node* look = button->getBgNode();
    VUU::addSprite(look, "gems/" + SinglePlayerData::getSpriteForGem(gem), Vec2(0.5f, 0.635f), LAYOUT_CENTER,
                   Size(0.58f, 0.58f), 2);
    engine::Label* price = VUU::addLabel(look, std::to_string(getPrice(gem.colour, gem.level)), Vec2(0.4f, 0.1f),
                                         Vec2(0.5f, 0.f), Size(0.8f, 0.25f), 3, false,
                                         engine::TextHAlignment::CENTER, Vec2(0.5f, 0.f));
    // The price and the icon share the bottom of the button, the icon just
    // right of the number.
    if (price) VUU::makeSureChildFitsInsideParent(price, 0.45f, 0.25f);
    if (engine::Sprite* icon = VUU::addSprite(look, "ui/gold.png", Vec2(0.7f, 0.1f), Vec2(0.f, 0.f),
                                              Size(0.5f, 0.25f), 3, false, Vec2(0.f, 0.f));
        icon && price)
        VUU::relayoutSibling(price, icon, VortLayoutSibling(Vec2(1.05f, 0.5f), Vec2(0.f, 0.5f)));
    return button;
}

// Used when the shop opens and again once the free gem is gone, so the layout depends only on the
// argument and on whether a second row exists.
void BuyGemsDialog::placeGemButtons(bool withFreeGem) {
    const bool twoRows = mSecondRow[0] != nullptr;
    for (int colour = 0; colour < 3; ++colour) {
        // With the free gem the columns are at 0.17, 0.39 and 0.61, which leaves room for its
        // button at 0.845; without it they spread to 0.24, 0.50 and 0.76.
        const float x = withFreeGem ? 0.17f + 0.22f * colour : 0.24f + 0.26f * colour;
        if (mFirstRow[colour])
            VUU::relayoutButton(mFirstRow[colour], VortLayout(Vec2(x, rowY(0, twoRows)), LAYOUT_CENTER,
                                                              Size(0.2f, 1.f)));
        if (mSecondRow[colour])
            VUU::relayoutButton(mSecondRow[colour], VortLayout(Vec2(x, rowY(1, twoRows)), LAYOUT_CENTER,
                                                               Size(0.2f, 1.f)));
    }
}

void BuyGemsDialog::init_OverrideThis() {
    // Has to come first, since the free gem button further down shows the picture of the drawn
    // gem.
    chooseRewardGemIfNeeded();
    const std::vector<int> levels = offeredLevels();
    const bool twoRows = levels.size() > 1;
    // Set here and not in the constructor because the height depends on the number of rows.
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.7f, twoRows ? 0.95f : 0.6f));
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Node* panelNode = VUU::addNode_FillParent(layer, 0);
    engine::Sprite* panel = VUU::addSprite_FillParent(panelNode, DialogFrame::PANEL_PICTURE, 0);
    if (engine::Label* title = VUU::addLabel(panel ? static_cast<engine::Node*>(panel) : layer,
                                             Localization::getStr("buygems"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f),
                                             Size(0.8f, 0.14f), 10, false, engine::TextHAlignment::CENTER,
                                             Vec2(0.5f, 1.f)))
        VU::throbbingAnim(title, 0.98f, 1.02f, 1.f);

    for (int colour = 0; colour < 3; ++colour) mFirstRow[colour] = addGemButton({colour, 0}, colour);
    if (twoRows) {
        mSecondLevel = levels[1];
        for (int colour = 0; colour < 3; ++colour)
            mSecondRow[colour] = addGemButton({colour, mSecondLevel}, 3 * mSecondLevel + colour);
    }

    const bool offerFreeGem = SinglePlayerData::getInstance()->isFreeGemRewardAvailableInShop();
    engine::log("shouldDisplayFreeGemButton=======%d", offerFreeGem ? 1 : 0);
    if (offerFreeGem) {
        // With two rows the button stands at 0.5, halfway between them; with one it shares their
        // height.
        mFreeGem = VUU::addVortButton(layer, "ui/button_EmptyShop.png", nullptr, this, BUTTON_FREE_GEM,
                                      Vec2(0.845f, twoRows ? 0.5f : rowY(0, false)), LAYOUT_CENTER,
                                      Size(twoRows ? 0.23f : 0.2f, 1.f), 1);
        if (mFreeGem) {
            engine::Node* look = mFreeGem->getBgNode();
            if (engine::Sprite* gem = VUU::addSprite(look, "gems/" + SinglePlayerData::getSpriteForGem(mRewardGem),
                                                     Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.58f, 0.58f), 2)) {
                // Darkens the gem to a dim shape behind the television picture.
                gem->setColor(engine::Color3B(18, 18, 18));
                gem->setOpacity(200);
            }
            VUU::addSprite(look, "ui/telly.png", Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.35f, 0.35f), 3);
            VUU::addLabel(look, Localization::getStr("free"), Vec2(0.5f, 0.05f), Vec2(0.5f, 0.f), Size(0.8f, 0.2f),
                          3, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 0.f));
            addNotificationIconToBtn(look, true);
        }
    }
    // Only now is it known whether the free gem button exists, and that decides the columns.
    placeGemButtons(mFreeGem != nullptr);

    if (VortButton* ready = VUU::addTextButton(layer, Localization::getStr("ready"), Vec2(0.5f, 0.05f),
                                               Vec2(0.5f, 0.f), Size(1.f, 0.13f), 5, this, BUTTON_READY, false,
                                               engine::TextHAlignment::CENTER, LAYOUT_CENTER,
                                               FONTSIZE::SIZE_UNCHANGED)) {
        VUU::relayoutButton(ready, VortLayout(Vec2(0.5f, 0.05f), Vec2(0.5f, 0.f), Size(1.f, 0.13f)));
        ready->makeSureTextSizeDoesntGoOverButton(0.8f);
    }
    if (panel) {
        // Shares its id with the ready button, so both close the shop through the same branch.
        if (VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_READY,
                                                   Vec2(0.98f, 0.05f), LAYOUT_CENTER, Size(1.f, 0.14f), 6))
            setActiveMogaButton(close, true);
    }
    setCloseScreenOnTouchOutsideArea(true);
}

void BuyGemsDialog::vortButtonPressed(int id) {
    if (id >= 0 && id <= 8) {
        buyGem(id);
    } else if (id == BUTTON_FREE_GEM) {
        // Asked again at the press, because the answer may have changed since the shop was opened.
        if (SinglePlayerData::getInstance()->isFreeGemRewardAvailableInShop()) {
            OmbraJniCall::GetInstance()->playLUPOVideo(
                this, [](engine::Ref* target, float result) { static_cast<BuyGemsDialog*>(target)->updateBtnPositions(result); });
            OmbraJniCall::GetInstance()->TD_OnEvent("点击“宝石商店观看视频”的次数");
            engine::log("Playing rewarded ad!");
        } else {
            VortScene::addChildScreen_toBottomOfScreenHierarchy(
                new ErrorDialog("No ads \navailable!", "Sorry", "ui/telly.png"), true);
        }
    } else if (id == BUTTON_READY) {
        // Skips a second press while the dialog is already on its way out.
        if (!isClosing()) closeScreen();
    }
}

// Checks the gold, shows the gem flying off, then takes the price and stores the gem. A missing
// button only costs the animation, not the purchase.
void BuyGemsDialog::buyGem(int id) {
    const Gem gem = gemForButton(id);
    const int price = getPrice(gem.colour, gem.level);
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // With too little gold nothing is taken or reported and the coin screen opens instead; having
    // exactly the price is enough.
    if (store->getAmountOfGoldBars() < price) {
        if (VortScreenBase* gold = Factory::createGetMoreCoins(true)) addChildScreen(gold);
        return;
    }
    const std::string picture = SinglePlayerData::getSpriteForGem(gem);
    if (VortButton* button = getGemButton(id); button && button->getParent()) {
        // The picture is added to the button's own parent, so the button's position can be used
        // for it unchanged.
        if (engine::Sprite* fly = VUU::addSprite(button->getParent(), "gems/" + picture, Vec2(0.5f, 0.5f),
                                                 LAYOUT_CENTER, Size(0.25f, 0.25f), 1000)) {
            fly->setPosition(button->getPosition());
            const Size win = engine::Director::getInstance()->getWinSize();
            fly->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeOut::create(1.5f), engine::ScaleBy::create(1.5f, 2.f),
                                      engine::MoveBy::create(1.5f, Vec2(0.05f * win.width, 0.23f * win.height))),
                engine::RemoveSelf::create()));
        }
    }
    sendStudioAnalyticsEvent("sp_shop", "buygem_" + picture, store->getLevelString(), 200);
    store->modifyAmountOfGoldBars(-price, true);
    // The new total is worked out before it is stored, and the same value goes to the report and
    // to the store: 4 owned gems become 5 in both.
    const int count = store->getAmountOfGems(gem) + 1;
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reportGemCount(gem, count);
    OmbraJniCall::GetInstance()->TD_OnEvent("点击“直接购买宝石”的次数");
    // Levels count from 0 in the code but from 1 in this log text, so level 0 is written as 1.
    reports->sendupLoadRewardLog(gemLogName(gem.colour, gem.level + 1), 1, gem.colour, kReason);
    reports->sendupLoadCostLog("金条", price, 0, kReason);
    reports->sendgameevent_item(2, 2, price, kPurchaseTexts[gem.colour]);
    store->setAmountOfGems(gem, count, true);
    Factory::noteGemsChangedForBackup();
}

void BuyGemsDialog::updateBtnPositions(float result) {
    // Only a result of exactly 0 grants the gem; with any other the button stays and can be
    // pressed again.
    if (result != 0.f) return;
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupdateAdStatus("1");
    PlayerData::getInstance()->setcheckGemsVideoPlayCount(0);
    // The gem granted is the gem the button showed.
    chooseRewardGemIfNeeded();
    const Gem gem = mRewardGem;
    const std::string picture = "gems/" + SinglePlayerData::getSpriteForGem(gem);
    VortScene::addChildScreen_toBottomOfScreenHierarchy(
        RewardDialog::createRewardDialogWithDefaults(Localization::getStr("nice"), picture, "+1", Size(0.5f, 0.5f)),
        true);
    updateButtonPositions();
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // The gem is added before the total is read for the report, so the reported count already
    // includes it.
    store->modifyAmountOfGems(gem, 1);
    reportGemCount(gem, store->getAmountOfGems(gem));
    reports->sendupLoadRewardLog(gemLogName(gem.colour, gem.level), 1, gem.colour, kReason);
    Factory::noteGemsChangedForBackup();
}

// Hides and disables the free gem button without removing it, so mFreeGem stays set, and spreads
// the other buttons over the free space.
void BuyGemsDialog::updateButtonPositions() {
    placeGemButtons(false);
    if (mFreeGem) {
        mFreeGem->setVisible(false);
        mFreeGem->setEnabled(false);
        removeButtonFromMoga(mFreeGem);
    }
}
