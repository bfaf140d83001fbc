/*
 * Shows a merchant's three goods during a level and sells them for gold bars. The constructor
 * fetches the goods for the merchant's link tag, and init_OverrideThis builds the panel before
 * loadItemsAndButtons and checkItemLimits fill in the offers. A purchase goes through buy, which
 * hands over the good, takes the gold bars and raises the bought count kept in the merchant's AI.
 * Remaining stock is not stored here but worked out from that count by getRemaining. The close
 * button and the back key both end in close, which sets the game running again.
 */
#include "campaignscreens/CampaignShopInLevelDialog.h"

#include <string>

#include "campaign/MerchantOffers.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameScreenInterface.h"
#include "match/GameUIInterface.h"
#include "match/ModelCharacter.h"
#include "monsters/MerchantAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraReportingInterface.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kZBackdrop = -100;
constexpr int kZPanel = 0;
// Lower than kZPanel, so the merchant's picture is drawn behind the panel background that shares
// its container.
constexpr int kZMerchant = -1;
constexpr int kZTexts = 5;
constexpr int kZOffers = 6;
const engine::Color3B kTitleGreen(50, 220, 50);
const engine::Color3B kSoldOutGrey(128, 128, 128);
const engine::Color3B kWhite(255, 255, 255);

}  // namespace

// Without a screen argument the current game screen is used. mMerchantAI stays null when there is
// no merchant or its AI is not a MerchantAI; the dialog then opens without offers.
CampaignShopInLevelDialog::CampaignShopInLevelDialog(GameScreenInterface* screen, MonsterChar* merchant)
    : mScreen(screen ? screen : GameScreenInterface::getInstance()),
      mMerchant(merchant),
      mMerchantAI(merchant ? dynamic_cast<MerchantAI*>(merchant->getMonsterAI_HAX()) : nullptr) {
    ENGINE_ASSERT(merchant != nullptr, "NO MERCHANT GIVEN TO INGAME SHOP DIALOG!");
    // Holds a reference for as long as the dialog exists, so the merchant stays valid even if the
    // level drops it. The destructor gives it back.
    if (mMerchant) mMerchant->retain();
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    GameModel* model = mMerchant ? mMerchant->getGameModel() : nullptr;
    if (mMerchantAI && model) mGoods = getMerchantItemsForLevel(model, mMerchant->getLinkTag());
}

MerchantItemsInMap CampaignShopInLevelDialog::getMerchantItemsForLevel(GameModel* model, int linkTag) {
    return MerchantOffers::getMerchantItemsForLevel(model, linkTag);
}

CampaignShopInLevelDialog::~CampaignShopInLevelDialog() {
    if (mMerchant) mMerchant->release();
}

// Offers are numbered from 0 here but from 1 in the merchant's AI, hence offer + 1. With a limit
// of 3 and one bought, 2 remain. A bad index or a missing AI gives 0, which the callers treat as
// sold out.
int CampaignShopInLevelDialog::getRemaining(int offer) const {
    if (!mMerchantAI || offer < 0 || offer > 2) return 0;
    return mGoods.items[offer].limit - mMerchantAI->getBought(offer + 1);
}

VortButton* CampaignShopInLevelDialog::getBuyButton(int offer) const {
    return offer >= 0 && offer < 3 ? mBuyButtons[static_cast<size_t>(offer)] : nullptr;
}

VortButton* CampaignShopInLevelDialog::getStealButton(int offer) const {
    return offer >= 0 && offer < 3 ? mStealButtons[static_cast<size_t>(offer)] : nullptr;
}

void CampaignShopInLevelDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    const GameModel* model = mMerchant ? mMerchant->getGameModel() : nullptr;
    // Quest 1 and world 6 use the robot version of the shop, which changes the title, the
    // explanation and the merchant's picture but not the goods.
    const bool robot = model && (model->getQuest() == 1 || model->getWorldNo() == 6);

    if (engine::Sprite* spotlight = VUU::addSprite_FillParent(layer, "bg/spotlight.png", kZBackdrop))
        spotlight->setOpacity(140);
    engine::Node* container = VUU::addNode(layer, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.7f, 0.85f), kZPanel);
    VUU::addSpriteStreched(container, "bg/popup_kallo_tumma.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f),
                           kZPanel);
    if (engine::Label* title = VUU::addLabel(container, Localization::getStr(robot ? "levelshoptopicrobo" : "levelshoptopic"),
                                             Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), Size(0.52f, 0.9f * 0.1f), kZTexts))
        title->setColor(kTitleGreen);
    VUU::addLabel(container, Localization::getStr(robot ? "levelshoptextrobo3" : "levelshopexplained"),
                  Vec2(0.5f, 0.73f), Vec2(0.5f, 0.5f), Size(0.8f, 0.08f), kZTexts);

    // The gold bars and their live count.
    VUU::addSprite(container, "ui/gold.png", Vec2(0.93f, 0.98f), Vec2(1.f, 1.f), Size(0.3f, 0.07f), kZTexts);
    // Created empty; refreshGoldCounter fills it right away and again after each purchase.
    mGoldCounter = VUU::addLabel(container, "", Vec2(0.8f, 0.98f), Vec2(1.f, 1.f), Size(0.2f, 0.07f), kZTexts);
    refreshGoldCounter();

    if (mMerchantAI) {
        // The middle offer centred at 0.26 of the panel's height, the others
        // beside it; the buy buttons are green while they are built.
        const float xs[3] = {0.28f, 0.5f, 0.72f};
        // The default texture is a setting shared through VUU, so the old value is kept and put
        // back after the loop. Otherwise buttons built later would turn green too.
        const std::string texture = VUU::getDefaultButtonTexture();
        VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
        for (int i = 0; i < 3; ++i) {
            const size_t k = static_cast<size_t>(i);
            engine::Node* offer =
                VUU::addNode(container, Vec2(xs[i], 0.26f), Vec2(0.5f, 0.5f), Size(0.22f, 0.45f), kZOffers);
            mOffers[k] = offer;
            mPictureHolders[k] =
                VUU::addSpriteStreched(offer, "ui/nappitesti.png", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Size(0.65f, 0.9f), 0);
            mStockLabels[k] = VUU::addLabel(offer, std::to_string(getRemaining(i)), Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                            FONTSIZE::SIZE_3, 2);
            mBuyButtons[k] = VUU::addTextButton(offer, "", Vec2(0.5f, 0.4f), Vec2(0.5f, 0.5f), Size(0.8f, 0.2f), 3,
                                                this, BUTTON_BUY + i);
            if (VortButton* steal = VUU::addVortButton(offer, "characters/heads/hw_halloweenpaa3_etu_256.png", nullptr,
                                                       this, BUTTON_STEAL + i, Vec2(0.5f, 0.1f), Vec2(0.5f, 0.5f),
                                                       Size(0.5f, 0.2f), 3)) {
                steal->setVisible(false);
                steal->setEnabled(false);
                removeButtonFromMoga(steal);
                mStealButtons[k] = steal;
            }
        }
        VUU::setDefaultButtonTexture(texture);
        // These two rely on the picture holders and buy buttons made in the loop above, so they
        // have to come after it.
        loadItemsAndButtons();
        checkItemLimits();
    }

    // The merchant leans in from the right, rocking.
    if (engine::Sprite* picture = VUU::addSprite(container, robot ? "worlds/robo.png" : "worlds/merchant.png",
                                                 Vec2(0.97f, 0.55f), Vec2(0.5f, 0.5f), Size(0.3f, 0.5f), kZMerchant)) {
        // Picks how far the picture rocks to either side of its 35 degree lean. A random 4 gives
        // (10 + 4) / 2 = 7, so it swings between 28 and 42 degrees.
        const float swing = (10.f + static_cast<float>(RandomEngine::randomInt(0, 9))) / 2.f;
        picture->setRotation(35.f);
        picture->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateTo::create(0.9f, 35.f - swing), engine::RotateTo::create(0.9f, 35.f + swing))));
    }
    addCloseScreenButton(container, Vec2(0.97f, 0.97f), Vec2(0.5f, 0.5f), "ui/close_button_red.png", BUTTON_CLOSE);
}

// Run this once for each build of the panel: it adds sprites and shifts the price label relative
// to where it stands, so a second call would double the pictures and push the labels further left.
void CampaignShopInLevelDialog::loadItemsAndButtons() {
    for (int i = 0; i < 3; ++i) {
        const size_t k = static_cast<size_t>(i);
        const MerchantSellableItem& good = mGoods.items[i];
        if (engine::Node* holder = mPictureHolders[k]) {
            if (engine::Sprite* picture = VUU::addSprite(holder, getSpriteForTileItem(good.item), Vec2(0.5f, 0.5f),
                                                         Vec2(0.5f, 0.5f), Size(0.8f, 0.8f), 1)) {
                // Read after the sprite has been fitted to its holder, so the pulse of three
                // percent either way is relative to the fitted size.
                const float base = picture->getScale();
                picture->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::ScaleTo::create(0.5f, base * 0.97f), engine::ScaleTo::create(0.5f, base * 1.03f))));
            }
        }
        VortButton* button = mBuyButtons[k];
        if (!button) continue;
        // The price, with the gold bar right of it.
        engine::Node* look = button->getBgNode();
        if (engine::Label* label = button->getLabelFromBGnode()) {
            label->setString(std::to_string(good.price));
            // Moves the price left by 12 percent of the button's width to make room for the gold
            // bar at its right edge.
            label->setPositionX(label->getPositionX() - look->getContentSize().width * 0.12f);
            button->makeSureTextSizeDoesntGoOverButtonXY(0.55f, 0.7f);
        }
        VUU::addSprite(look, "ui/gold.png", Vec2(0.92f, 0.5f), Vec2(1.f, 0.5f), Size(0.25f, 0.7f), 2);
    }
}

// Looks at stock only, not at the player's gold bars. A good the player can't afford stays
// enabled, so pressing it leads to the coin dialog in buy.
void CampaignShopInLevelDialog::checkItemLimits() {
    for (int i = 0; i < 3; ++i) {
        VortButton* button = mBuyButtons[static_cast<size_t>(i)];
        if (!button) continue;
        const bool soldOut = getRemaining(i) <= 0;
        button->setEnabled(!soldOut);
        button->setColorForSprites(soldOut ? kSoldOutGrey : kWhite);
    }
}

void CampaignShopInLevelDialog::refreshGoldCounter() {
    if (mGoldCounter)
        mGoldCounter->setString(Localization::getStrReplaceInt("coinsamountwithoutsymbol", "%d",
                                                               SinglePlayerData::getInstance()->getAmountOfGoldBars()));
}

void CampaignShopInLevelDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        close();
        return;
    }
    // The range covers ten ids although there are three offers; buy turns away an index above 2.
    if (id >= BUTTON_BUY && id < BUTTON_BUY + 10) buy(id - BUTTON_BUY);
}

void CampaignShopInLevelDialog::keyBackClicked_OverrideThis() { close(); }

// Sells one piece of an offer. Stock and gold bars are checked before anything changes; after that
// the good is handed over, the price taken and the count raised.
void CampaignShopInLevelDialog::buy(int offer) {
    if (!mMerchantAI || offer < 0 || offer > 2 || getRemaining(offer) <= 0) return;
    const MerchantSellableItem& good = mGoods.items[offer];
    SinglePlayerData* store = SinglePlayerData::getInstance();
    if (store->getAmountOfGoldBars() < good.price) {
        addChildScreen(Factory::createGetMoreCoins(true));
        return;
    }
    // mMerchant needs no null check here: mMerchantAI is set only from an existing merchant, and
    // it was tested above.
    GameModel* model = mMerchant->getGameModel();
    // In campaign, challenge and quest games the level's rules are told about the good as if it
    // had been collected.
    if (model && model->isCampaignOrChallengeOrQuest())
        if (SingleplayRules* rules = model->getSingleplayRules()) rules->itemCollected(good.item);
    ModelCharacter* record = model ? model->getOurPlayer() : nullptr;
    GameChar* hero = record ? record->mCharacter : nullptr;
    GameUIInterface* hud = mScreen ? mScreen->getGameUI() : nullptr;
    const int kind = good.item;
    // The kind decides how the good is delivered. Health, curses and the shield act on the hero at
    // once, while other kinds are added to the player's item counts for later use.
    if (kind == ITEM_HEALTH) {
        if (hero) hero->modifyHealth(1.f, true, false);
    } else if (kind >= ITEM_CURSE_FASTBOMB && kind <= ITEM_CURSE_NOPOWERBOMBS) {
        if (hero) {
            hero->showItemCollectedEffect(kind, true, -999.f);
            // On level 300 the fast bomb effect gets so much extra time that it outlasts any
            // normal play. The time goes to the current power-up, so this has to follow the
            // collected effect above.
            if (model && model->getSinglePlayerLevel() == 300 && kind == ITEM_CURSE_FASTBOMB)
                hero->addExtraTimeToCurrentPowerUp(999999.f);
        }
        if (hud) hud->showCurseEffect();
    } else if (kind == ITEM_IMMORTAL) {
        if (hero) hero->showItemCollectedEffect(kind, true, -999.f);
        if (hud) hud->showShieldEffect();
    } else if (record) {
        record->addItemCount(kind, 1);
    }
    // The good is a grant; its gold bars, when it cost any, a spend.
    const std::string reason = "关卡商人道具ID:" + std::to_string(kind);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog(reason, 1, 0, "关卡场景");
    // A free good is still logged as a reward, but it skips the charge and the spending logs.
    if (good.price > 0) {
        store->modifyAmountOfGoldBars(-good.price);
        reports->sendupLoadCostLog("金条", good.price, 0, reason);
        reports->sendgameevent_item(2, 2, good.price, reason);
    }
    // Must come before the refreshes below, which read the new count through getRemaining. With a
    // limit of 1 the label changes to 0 and the button turns grey.
    mMerchantAI->raiseBought(offer + 1);
    if (engine::Label* stock = mStockLabels[static_cast<size_t>(offer)]) stock->setString(std::to_string(getRemaining(offer)));
    refreshGoldCounter();
    checkItemLimits();
}

// Every way out of this dialog's own handlers comes through here. The game is set running before
// the screen closes; with no merchant or model the game state is left as it is.
void CampaignShopInLevelDialog::close() {
    if (GameModel* model = mMerchant ? mMerchant->getGameModel() : nullptr) model->setGameState(GAMESTATE_RUNNING);
    closeScreen_OverrideThis();
    closeScreen();
}
