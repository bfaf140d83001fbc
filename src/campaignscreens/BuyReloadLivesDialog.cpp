/*
 * Shows three reload-life offers side by side and carries out the purchase of the one pressed. The
 * offer table drives everything: init builds a button from each row, the button's id comes back
 * through the press handler, and that id selects the row handed to buy. Buying checks the balance
 * in the row's currency, takes the price, stores the lives and any TNT pack, reports the sale and
 * closes the screen. With too little money a currency screen is opened instead, and its closing
 * also closes this dialog without retrying the purchase.
 */
#include "campaignscreens/BuyReloadLivesDialog.h"

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Stacking order inside the content layer: the panel lies under the texts, and the buttons lie
// over both.
constexpr int kZPanel = 0;
constexpr int kZTexts = 5;
constexpr int kZButtons = 10;
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kDarkText(80, 40, 10);

}  // namespace

// The ids must run 1, 2, 3 in row order, because getOfferButton finds a button at index id - 1
// while init stores buttons by row. The table is a function-local static, so references to its
// rows stay valid after the dialog has closed.
const std::array<BuyReloadLivesDialog::Offer, 3>& BuyReloadLivesDialog::offers() {
    static const std::array<Offer, 3> table = {{
        {BUTTON_ONE_FOR_COINS, 1, 300, true, false, "点击:关卡模式复活：1次复活"},
        {BUTTON_FIVE, 5, 500, false, false, "点击:关卡模式复活：5次复活"},
        {BUTTON_FIVE_AND_TNT, 5, 1000, false, true, "点击:关卡模式复活：5次复活+TNTx3"},
    }};
    return table;
}

BuyReloadLivesDialog::BuyReloadLivesDialog(bool challenge) : mChallenge(challenge) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.7f, 0.85f));
}

// A challenge stage uses a fixed 10, whereas a normal level takes the current total of the health
// attribute. The number only feeds the button faces here; buy stores lives, not health.
int BuyReloadLivesDialog::getHealthPerLife() const {
    return mChallenge ? 10 : SinglePlayerData::getInstance()->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH);
}

// Gives null for an id outside 1 to 3, and also for an offer whose button could not be built.
VortButton* BuyReloadLivesDialog::getOfferButton(int id) const {
    return id >= 1 && id <= 3 ? mOffers[static_cast<size_t>(id - 1)] : nullptr;
}

void BuyReloadLivesDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, "bg/popup_kallo_tumma.png", kZPanel);
    if (engine::Label* title = VUU::addLabel(layer, Localization::getStr("buyreloadlives"), Vec2(0.5f, 0.93f),
                                             Vec2(0.5f, 0.5f), Size(0.6f, 0.1f), kZTexts))
        title->setColor(engine::Color3B(250, 250, 50));
    VUU::addLabel(layer, Localization::getStr("reloadlivesexplained"), Vec2(0.5f, 0.8f), Vec2(0.5f, 0.5f),
                  Size(0.85f, 0.07f), kZTexts);
    VUU::addLabel(layer, Localization::getStr("reloadlives_5x_explained"), Vec2(0.5f, 0.13f), Vec2(0.5f, 0.5f),
                  Size(0.85f, 0.07f), kZTexts);
    addCloseScreenButton(layer, Vec2(0.97f, 0.95f), Vec2(0.5f, 0.5f), "ui/close_button_red.png", BUTTON_CLOSE);

    // Button centres as fractions of the layer. With a width of 0.28 the first spans 0.05 to 0.33
    // and the second starts at 0.36, which leaves gaps of 0.03 and side margins of 0.05. A wider
    // button needs new centres.
    const float xs[3] = {0.19f, 0.5f, 0.81f};
    // Health for one life, not for the whole pack, so all three offers show the same figure, for
    // example +10 in a challenge.
    const std::string health = "+" + std::to_string(getHealthPerLife());
    for (size_t i = 0; i < 3; ++i) {
        const Offer& offer = offers()[i];
        const char* texture = offer.tntPack ? "ui/button_EmptyShop_bigger_darker_thinneredge_light.png"
                                            : "ui/button_EmptyShop_bigger_orange_thinneredge.png";
        VortButton* button = VUU::addVortButton(layer, texture, nullptr, this, offer.id, Vec2(xs[i], 0.45f),
                                                Vec2(0.5f, 0.5f), Size(0.28f, 0.45f), kZButtons);
        // Stored before the null check, so the array keeps matching the table rows even when a
        // button is missing.
        mOffers[i] = button;
        if (!button) continue;
        // The contents are children of the button's background node, so the positions and sizes
        // below are fractions of the button's face and not of the dialog.
        engine::Node* look = button->getBgNode();
        // Dark texts on the offer's light face.
        if (engine::Label* lives = VUU::addLabel(look, Localization::getStrReplaceInt("plushealthnew", "%d", offer.lives),
                                                 Vec2(0.5f, 0.88f), Vec2(0.5f, 0.5f), Size(0.85f, 0.14f), 2))
            lives->setColor(kDarkText);
        if (engine::Sprite* heart = VUU::addSprite(look, "singleplay/heartfull.png", Vec2(0.38f, 0.6f),
                                                   Vec2(0.5f, 0.5f), Size(0.4f, 0.28f), 2))
            VU::throbbingAnim(heart, 0.95f, 1.05f, 0.4f);
        if (engine::Label* plus = VUU::addLabel(look, health, Vec2(0.75f, 0.6f), Vec2(0.5f, 0.5f), Size(0.3f, 0.16f), 2))
            plus->setColor(kDarkText);
        if (offer.tntPack) {
            if (engine::Label* tnt = VUU::addLabel(look, "+3x", Vec2(0.28f, 0.38f), Vec2(0.5f, 0.5f), Size(0.3f, 0.1f), 2))
                tnt->setColor(kDarkText);
            VUU::addSprite(look, "levels/special_bomb_1.png", Vec2(0.62f, 0.38f), Vec2(0.5f, 0.5f), Size(0.25f, 0.14f),
                           2);
        }
        const std::string currency = Localization::getStr(offer.coins ? "coins" : "goldbarsname");
        if (engine::Label* name = VUU::addLabel(look, currency, Vec2(0.5f, 0.2f), Vec2(0.5f, 0.5f),
                                                Size(0.6f, 0.1f), 2))
            name->setColor(kBlack);
        if (engine::Label* price = VUU::addLabel(look, std::to_string(offer.price), Vec2(0.5f, 0.09f),
                                                 Vec2(0.5f, 0.5f), Size(0.5f, 0.1f), 2))
            price->setColor(kBlack);
    }
    if (mOffers[0]) setActiveMogaButton(mOffers[0], true);
}

void BuyReloadLivesDialog::keyBackClicked_OverrideThis() { closeScreen(); }

void BuyReloadLivesDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
        return;
    }
    // The ids are unique, so one press buys at most once, and an id that matches no row does
    // nothing. The loop goes on after buy has closed the screen, but it reads only the static
    // table and the local id.
    for (const Offer& offer : offers())
        if (offer.id == id) buy(offer);
}

void BuyReloadLivesDialog::buy(const Offer& offer) {
    PlayerData* profile = PlayerData::getInstance();
    SinglePlayerData* store = SinglePlayerData::getInstance();
    const int money = offer.coins ? profile->getCoins() : store->getAmountOfGoldBars();
    // A balance equal to the price is enough: 500 gold bars buy the five-life offer and leave 0.
    // This check must stay ahead of the deduction, since nothing later stops the balance from
    // falling below zero.
    if (money < offer.price) {
        // The currency screen opens on its gold-bar page whichever the offer
        // costs.
        addChildScreen(Factory::createGetMoreCoins(true));
        return;
    }
    if (offer.coins) profile->modifyCoins(-offer.price, true);
    else store->modifyAmountOfGoldBars(-offer.price, true);
    store->setReloadLivesBought(offer.lives);
    // A second pack bought before the first was used adds to it.
    if (offer.tntPack) store->setAmountOf3ExtraTntsToGiveToPlayerWhenReloading(store->hasExtraTnsRemaining() + 1);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog(offer.report, offer.lives, 0, "死亡界面");
    OmbraJniCall::GetInstance()->TD_OnEvent(offer.report);
    // The single life has its own text for the item event, while both gold-bar packs reuse the
    // text already sent to the reward log and the analytics.
    const std::string reason = offer.id == BUTTON_ONE_FOR_COINS ? "购买:关卡模式复活：1次复活" : offer.report;
    // The second argument tells the currency, 1 for coins and 2 for gold bars. The first is 2 for
    // this spending; the prize dialogs send 1 when they grant currency.
    reports->sendgameevent_item(2, offer.coins ? 1 : 2, offer.price, reason);
    closeScreen();
}

void BuyReloadLivesDialog::childScreenClosed_OverrideThis(VortScreenBase*) { closeScreen(); }
