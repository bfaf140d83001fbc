/*
 * Asks a player whose health has run out whether to go on, and either revives the match or ends
 * it. A stored reload life is spent at once; with none in stock the shop opens as a child, and its
 * closing leads back here to spend what was bought. A rewarded video is another way to revive,
 * reported through a callback. Declining hands over to the board's results. The done flag is
 * shared by these paths and is set when one of them settles the matter, so later presses have no
 * effect.
 */
#include "campaignscreens/PlayerDiedDialog.h"

#include <string>

#include "campaign/OmbraTempRefuelData.h"
#include "campaignscreens/BuyReloadLivesDialog.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/GameDefinitions.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "match/ModelCharacter.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kZBackdrop = -100;
constexpr int kZProp = -1;
constexpr int kZPanel = 0;
constexpr int kZTexts = 5;
constexpr int kZButtons = 10;

// Passes an event name to the host's bridge for reporting; these texts are not shown in the
// dialog.
void sendEvent(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

}  // namespace

PlayerDiedDialog::PlayerDiedDialog(GameScreenInterface* screen)
    : mScreen(screen ? screen : GameScreenInterface::getInstance()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

PlayerDiedDialog::~PlayerDiedDialog() = default;

// Gives the health named on the buy caption. A challenge is tested first and has a fixed 10, a
// quest takes the starting health of its level, and everything else, a missing model included,
// uses the player's total health attribute.
int PlayerDiedDialog::getHealthPerLife() const {
    const GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    if (model && model->isChallenge()) return 10;
    if (model && model->isQuest())
        return SinglePlayerData::getStartingHealthForQuestLevel(model->getSinglePlayerLevel(), model->getQuest());
    return SinglePlayerData::getInstance()->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH);
}

void PlayerDiedDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* light = VUU::addSprite_FillParent(layer, "bg/spotlight.png", kZBackdrop)) light->setOpacity(140);
    engine::Node* panel = VUU::addNode(layer, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.6f, 0.8f), kZPanel);
    VUU::addSpriteStreched(panel, "bg/popup_kallo_tumma.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f),
                           kZPanel);
    if (engine::Label* title = VUU::addLabel(panel, Localization::getStr("nomorehealth"), Vec2(0.5f, 0.93f),
                                             Vec2(0.5f, 1.f), Size(0.7f, 0.13f), kZTexts))
        title->setColor(engine::Color3B(250, 50, 50));
    VUU::addLabel(panel, Localization::getStr("wanttocontinue"), Vec2(0.5f, 0.74f), Vec2(0.5f, 1.f),
                  Size(0.8f, 0.08f), kZTexts);

    // The stock decides the button's face once, at opening: an offer to buy health when it is
    // empty, otherwise the number of lives left. The press handler reads the stock again instead
    // of relying on this value.
    const int lives = SinglePlayerData::getInstance()->hasReloadLivesBoughtRemaining();
    // The default texture is shared, so it is restored as soon as the green button exists;
    // otherwise text buttons made later would turn green too.
    const std::string texture = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
    mContinue = VUU::addTextButton(panel, "", Vec2(0.5f, 0.43f), Vec2(0.5f, 0.5f), Size(0.44f, 0.24f), kZButtons, this,
                                   BUTTON_CONTINUE);
    VUU::setDefaultButtonTexture(texture);
    if (mContinue) {
        // The button is created with an empty caption, which is hidden, and its real face is added
        // to the background node so that it belongs to the button's look.
        engine::Node* look = mContinue->getBgNode();
        if (engine::Label* caption = mContinue->getLabelFromBGnode()) caption->setVisible(false);
        if (lives < 1) {
            VUU::addLabel(look, Localization::getStrReplaceInt("plushealth", "%d", getHealthPerLife()),
                          Vec2(0.36f, 0.68f), Vec2(0.5f, 0.5f), Size(0.6f, 0.3f), 2);
            if (engine::Sprite* heart = VUU::addSprite(look, "singleplay/heartfull.png", Vec2(0.8f, 0.68f),
                                                       Vec2(0.5f, 0.5f), Size(0.22f, 0.4f), 2))
                VU::throbbingAnim(heart, 0.95f, 1.05f, 0.4f);
            VUU::addLabel(look, Localization::getStr("buy"), Vec2(0.5f, 0.28f), Vec2(0.5f, 0.5f), Size(0.6f, 0.3f), 2);
        } else {
            VUU::addLabel(look, Localization::getStrReplaceInt("xreloadlivesleftnew", "%d", lives), Vec2(0.5f, 0.5f),
                          Vec2(0.5f, 0.5f), Size(0.85f, 0.6f), 2);
        }
        setActiveMogaButton(mContinue, true);
    }
    mClose = VUU::addVortButton(panel, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.95f, 0.95f),
                                Vec2(0.5f, 0.5f), Size(0.15f, 0.15f), kZButtons);
    VUU::addSprite(panel, "worlds/arizona/cowskull.png", Vec2(0.02f, 0.02f), Vec2(0.f, 0.f), Size(0.18f, 0.18f),
                   kZTexts, false, Vec2(0.f, 0.f));
    VUU::addSprite(panel, "worlds/grassland/cowskull.png", Vec2(0.98f, 0.02f), Vec2(1.f, 0.f), Size(0.18f, 0.18f),
                   kZTexts, false, Vec2(1.f, 0.f));
    if (engine::Sprite* prop = VUU::addSprite(panel, "worlds/castle/cowboy_prop.png", Vec2(0.9f, 0.55f),
                                              Vec2(0.5f, 0.5f), Size(0.3f, 0.5f), kZProp)) {
        // Half the swing in degrees, in steps of 0.5. A draw of 6 gives (10 + 6) / 2 = 8, so the
        // prop rocks between 32 and 48 around its starting tilt of 40, taking 0.9 s for each turn.
        const float swing = (10.f + static_cast<float>(RandomEngine::randomInt(0, 9))) / 2.f;
        prop->setRotation(40.f);
        prop->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateTo::create(0.9f, 40.f - swing), engine::RotateTo::create(0.9f, 40.f + swing))));
    }
}

// Spends the life first and revives only if the store agreed, so a refused spend never continues
// the match. It neither sets the done flag nor closes the dialog; a caller that gets true must do
// both. The false handed to the board marks a revival without a video, where the video callback
// passes true.
bool PlayerDiedDialog::continueWithReloadLife() {
    // The store reports the spent life (once).
    if (!SinglePlayerData::getInstance()->decreaseReloadLivesAmountByOne()) return false;
    if (GameLayer* board = mScreen ? mScreen->getBoardView() : nullptr) board->playerWantsToContinueCampaignAfterDeath(false);
    return true;
}

void PlayerDiedDialog::vortButtonPressed_OverrideThis(int id) {
    // Once the outcome is settled, a late press must not spend a second life or open the results
    // again.
    if (mDone) return;
    switch (id) {
        case BUTTON_CONTINUE: {
            const int lives = SinglePlayerData::getInstance()->hasReloadLivesBoughtRemaining();
            if (lives > 0) {
                // A refused spend leaves the dialog open and undecided, so the player can still
                // choose.
                if (!continueWithReloadLife()) return;
                mDone = true;
                closeScreen();
                sendEvent("卡模式复活：使用复活卡");
                return;
            }
            sendEvent("游戏失败界面点击购买按钮");
            const GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
            auto* shop = new BuyReloadLivesDialog(model && model->isChallenge());
            shop->setOpenAndCloseAnimation_growFromNode(nullptr);
            // The done flag stays false while the shop is open, because the handler for a closed
            // child does nothing once it is set.
            addChildScreen(shop);
            return;
        }
        case BUTTON_CLOSE: {
            sendEvent("游戏失败界面点击关闭按钮");
            OmbraJniCall* bridge = OmbraJniCall::GetInstance();
            // A video owed for the level start's boost plays at the level end;
            // no interstitial before it.
            if (!(OmbraTempRefuelData::getInstance()->isVideoOwed() && bridge->LUPOVideoready()))
                bridge->InterstitialShow(nullptr, nullptr, false);
            // Declining shares the back key's path. The back key by itself shows no interstitial
            // and sends neither of the events around this call.
            keyBackClicked_OverrideThis();
            sendEvent("关卡模式取消复活");
            return;
        }
        case BUTTON_VIDEO: {
            OmbraJniCall* bridge = OmbraJniCall::GetInstance();
            // The outcome comes back later through the callback, so nothing is settled here. The
            // target arrives as a general reference, and the cast drops a null or an object of
            // another type.
            if (bridge->LUPOVideoready())
                bridge->playLUPOVideo(this, [](engine::Ref* target, float value) {
                    if (auto* self = dynamic_cast<PlayerDiedDialog*>(target)) self->PlayerDiedDialogCallback(value);
                });
            sendEvent("点击关卡模式视频复活");
            sendEvent("游戏失败界面点击免费复活按钮");
            return;
        }
        default: return;
    }
}

// With a board the results are requested from it, and this dialog does not close itself. Without
// one there is nothing to show, so it simply closes.
void PlayerDiedDialog::keyBackClicked_OverrideThis() {
    if (mDone) return;
    GameLayer* board = mScreen ? mScreen->getBoardView() : nullptr;
    if (!board) {
        mDone = true;
        closeScreen();
        return;
    }
    // The results take this dialog's place.
    mDone = true;
    board->showMatchEndedDialogImpl(false, false);
}

// Zero means the video was earned and revives the match without touching the stored lives. Any
// other value opens an error message and leaves the done flag unset, so the choice stays open.
void PlayerDiedDialog::PlayerDiedDialogCallback(float value) {
    if (value == 0.f) {
        if (GameLayer* board = mScreen ? mScreen->getBoardView() : nullptr)
            board->playerWantsToContinueCampaignAfterDeath(true);
        sendEvent("游戏失败界面成功免费复活");
        mDone = true;
        closeScreen();
        return;
    }
    addChildScreen(new ErrorDialog(Localization::getStr("rewardvideonotfound"),
                                   Localization::getStr("errorshowingrewardvideo")));
}

// Turns a purchase straight into a revival, with no second press on continue. The closed child is
// not examined; the stock decides. After buying one life the stock is 1, which is spent here and
// the match goes on, while leaving the shop with an empty stock returns to the open dialog.
void PlayerDiedDialog::childScreenClosed_OverrideThis(VortScreenBase*) {
    if (mDone || SinglePlayerData::getInstance()->hasReloadLivesBoughtRemaining() < 1) return;
    if (!continueWithReloadLife()) return;
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // One stored extra becomes three TNT for the revived player: a stock of 2 drops to 1 and the
    // item count rises by 3. The continue button's own path does not hand these out.
    if (store->hasExtraTnsRemaining() > 0) {
        const GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
        if (ModelCharacter* ours = model ? model->getOurPlayer() : nullptr) ours->addItemCount(ITEM_SPECIAL_TNT, 3);
        store->decreaseExtraTntstByOne();
    }
    mDone = true;
    closeScreen();
}

// Pays coins for a video that ended with zero; other values give nothing. It leaves the done flag
// and the dialog alone, so it has no bearing on the revival.
void PlayerDiedDialog::GetMoreCoinsCallback(float value) {
    if (value != 0.f) return;
    // Drawn once and kept, so that the balance, the coin animation and both reports carry the same
    // amount.
    const int coins = RandomEngine::randomInt(10, 30);
    PlayerData::getInstance()->modifyCoins(coins, true);
    OmbraTools::playCoinRain("ombracoinsforwatchingad4", coins);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog("金币", coins, 0, "关卡界面每3局弹一次插屏的次数");
    reports->sendgameevent_item(1, 1, coins, "关卡每三局看一次插屏送金币");
}
