/*
 * Offers two shop screens: a hub that leads to gems, gold bars and coins, and a merchandise page
 * that leads to a web shop. The hub makes no purchases itself; it asks Factory for the matching
 * dialog and shows it. Its two counters are read afresh from the player's data on each update, so
 * a changed balance appears without any message from the dialog that changed it. Both screens swap
 * the process-wide default button texture while building and restore it afterwards.
 */
#include "menus/ShopHub.h"

#include "commonscreens/DialogFrame.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "menus/StudioSettings.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// A counter hanging from the top right of the layer, its icon at its right.
engine::Node* addCounter(engine::Node* layer, float top, const char* icon) {
    // The counter is anchored by its top right corner, so top is where its upper edge sits. The
    // hub passes 1.02 for gold, slightly above the layer's edge, and 0.9 for coins beneath it.
    engine::Node* counter = VUU::addNode(layer, Vec2(1.f, top), Vec2(1.f, 1.f), Size(0.25f, 0.16f), 10000, false,
                                         Vec2(1.f, 1.f));
    if (counter) VUU::addSprite(counter, icon, Vec2(0.82f, 0.5f), LAYOUT_CENTER, Size(0.25f, 0.6f), 1);
    return counter;
}

// Creates the label on the first call and updates it later. The label pointer is taken by
// reference so that the new label lands in the caller's member; if creation fails it stays null
// and the next call tries again.
void setCounter(engine::Node* counter, engine::Label*& label, int amount) {
    if (!counter) return;
    const std::string text = std::to_string(amount);
    if (!label) {
        label = VUU::addLabel(counter, text, Vec2(0.68f, 0.5f), Vec2(1.f, 0.5f), Size(0.59f, 0.4f), 2, false,
                              engine::TextHAlignment::RIGHT, Vec2(1.f, 0.5f));
        return;
    }
    // This runs every frame, so an unchanged amount stops here and costs no new layout.
    if (label->getString() == text) return;
    label->setString(text);
    // The new number may be wider, as when 999 becomes 1000, so it is fitted into its box again.
    // The right edge stays at 0.68 beside the icon and the number grows to the left.
    VUU::relayoutChild(label, VortLayout(Vec2(0.68f, 0.5f), Vec2(1.f, 0.5f), Size(0.59f, 0.4f)));
}

}  // namespace

// --- the hub -------------------------------------------------------------------------------------

ShopIAPDialog::ShopIAPDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

// The indices follow the order of the kinds table in init_OverrideThis, so a change of order there
// must be repeated here. The result is null for other ids, including the close button, and for a
// button that could not be made.
VortButton* ShopIAPDialog::getButton(int id) const {
    switch (id) {
        case BUTTON_GEMS: return mButtons[0];
        case BUTTON_GOLD_BARS: return mButtons[1];
        case BUTTON_COINS: return mButtons[2];
        default: return nullptr;
    }
}

void ShopIAPDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    VUU::addSprite_FillParent(layer, "bg/bg_test.png", 0);
    VUU::addLabel(layer, Localization::getStr("shop"), Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.5f, 0.13f), 10,
                  false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
    // One row per button: the id sent on a press, the horizontal centre, the icon and the text key
    // of the caption. The row number is also the index in mButtons.
    const struct {
        int id;
        float x;
        const char* icon;
        const char* caption;
    } kinds[3] = {{BUTTON_GEMS, 0.2f, "gems/timantti_pun.png", "gems"},
                  {BUTTON_GOLD_BARS, 0.5f, "ui/gold.png", "goldbars"},
                  {BUTTON_COINS, 0.8f, "ui/coins1.png", "coins"}};
    // Localization picks one of the seven sizes for the current language, and the number is cast
    // to the font enum. The captions are still shrunk below if they don't fit.
    const auto size = static_cast<FONTSIZE::FontSizeEnum>(
        Localization::font<int>(2, 1, 1, 2, 2, 2, 1));
    for (int i = 0; i < 3; ++i) {
        VortButton* button = VUU::addVortButton(layer, "ui/button_EmptyShop_bigger_orange_thinneredge.png", nullptr,
                                                this, kinds[i].id, Vec2(kinds[i].x, 0.5f), LAYOUT_CENTER,
                                                Size(0.25f, 0.4f), 100);
        mButtons[i] = button;
        if (!button) continue;
        // Icon and caption hang on the button's background node, so their positions are fractions
        // of the button and not of the screen.
        engine::Node* look = button->getBgNode();
        VUU::addSprite(look, kinds[i].icon, Vec2(0.49f, 0.6f), LAYOUT_CENTER, Size(0.5f, 0.5f), 2);
        if (engine::Label* caption = VUU::addLabel(look, Localization::getStr(kinds[i].caption), Vec2(0.5f, 0.2f),
                                                   LAYOUT_CENTER, size, 3))
            VUU::makeSureChildFitsInsideParent(caption, 0.8f, 0.25f);
    }
    VUU::setDefaultButtonTexture(previous);
    if (mButtons[0]) setActiveMogaButton(mButtons[0], true);
    VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.99f, 0.02f),
                       Vec2(1.f, 0.f), Size(0.1f, 0.1f), 100);
    mGoldCounter = addCounter(layer, 1.02f, "ui/gold.png");
    mCoinCounter = addCounter(layer, 0.9f, "ui/coin.png");
    // Fills in the numbers at once, so the counters are not bare before the first update. Both
    // counters must exist by now, since setCounter skips a null one.
    updateCoinAndGoldLabels();
}

void ShopIAPDialog::updateCoinAndGoldLabels() {
    setCounter(mGoldCounter, mGoldLabel, SinglePlayerData::getInstance()->getAmountOfGoldBars());
    setCounter(mCoinCounter, mCoinLabel, PlayerData::getInstance()->getCoins());
}

void ShopIAPDialog::update_OverrideThis(float) { updateCoinAndGoldLabels(); }

void ShopIAPDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_CLOSE: keyBackClicked_OverrideThis(); break;
        case BUTTON_GEMS:
            // The gems dialog is handed to VortScene for the bottom of the screen hierarchy, while
            // the other two shops become children of this hub. A null from the factory makes the
            // press do nothing.
            if (VortScreenBase* gems = Factory::createBuyGemsDialog())
                VortScene::addChildScreen_toBottomOfScreenHierarchy(gems, true);
            break;
        case BUTTON_GOLD_BARS:
        case BUTTON_COINS:
            // One dialog serves both buttons; the argument is true for gold bars and false for
            // coins.
            if (VortScreenBase* shop = Factory::createGetMoreCoins(id == BUTTON_GOLD_BARS)) addChildScreen(shop);
            break;
        default: break;
    }
}

// --- the merchandise page ------------------------------------------------------------------------

ShopDialog::ShopDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void ShopDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, "bg/bg_test.png", 0);
    if (engine::Sprite* tint = VUU::addSprite_FillParent(layer, "misc/pixel.png", 1)) {
        tint->setColor(engine::Color3B(0, 0, 255));
        // An opacity of 10 out of 255 leaves only a faint blue over the background. At z-order 1
        // the tint lies under the logo, texts and buttons, which start at 5.
        tint->setOpacity(10);
    }
    if (engine::Label* title = VUU::addLabel(layer, Localization::getStr("shop"), Vec2(0.5f, 0.96f), Vec2(0.5f, 1.f),
                                             FONTSIZE::SIZE_8, 10, false, engine::TextHAlignment::CENTER,
                                             Vec2(0.5f, 1.f))) {
        title->setColor(engine::Color3B(255, 200, 0));
        VU::jiggleAnim(title, 3.f, 0.f, 1.f);
    }
    VUU::addSprite(layer, "ui/logo_en.png", Vec2(0.5f, 0.72f), LAYOUT_CENTER, Size(0.22f, 0.15f), 5);
    VUU::addLabel(layer, Localization::getStr("shopdesc"), Vec2(0.5f, 0.53f), LAYOUT_CENTER, Size(0.5f, 0.17f), 10);
    VUU::addSprite(layer, "ui/merchandise.png", Vec2(0.5f, 0.42f), Vec2(0.5f, 1.f), Size(1.f, 0.225f), 5, false,
                   Vec2(0.5f, 1.f));
    // Saved because the setting outlives this screen; only the shop button is meant to be green.
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
    VortButton* shop = VUU::addTextButton(layer, Localization::getStr("shopbutton"), Vec2(0.5f, 0.1f), LAYOUT_CENTER,
                                          Size(0.23f, 1.f), 20, this, BUTTON_SHOP);
    VUU::setDefaultButtonTexture(previous);
    if (shop) {
        shop->makeSureTextSizeDoesntGoOverButton(0.85f);
        setActiveMogaButton(shop, true);
    }
    VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.99f, 0.02f),
                       Vec2(1.f, 0.f), Size(0.1f, 0.1f), 100);
}

void ShopDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        keyBackClicked_OverrideThis();
    } else if (id == BUTTON_SHOP) {
        // The address comes from the studio's settings and may be empty, in which case the press
        // is logged and no page opens.
        const std::string address = StudioSettings::value(SETTING_MERCHANDISE_SHOP);
        if (address.empty()) engine::log("ShopDialog: no merchandise shop is configured");
        else URLHelper::openURL(address);
        // The page closes after the press whether or not an address was found.
        closeScreen();
    }
}
