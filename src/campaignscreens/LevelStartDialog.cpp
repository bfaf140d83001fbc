/*
 * Offers boosts before a level, for gold bars or a video, then hands them to the player's
 * character and starts the match. Opening it builds one of two layouts, quest or campaign, and
 * button presses only record what was bought or promised. The go button, the end of the video tip
 * and the purchase of both packs all lead to allDoneCallback, which gives everything out once and
 * slides the panel away. startGameCallback then starts the match or passes control to another
 * step. A short tutorial can run on top, moved on by a request flag that the frame update takes.
 */
#include "campaignscreens/LevelStartDialog.h"

#include <algorithm>
#include <cstdio>

#include "campaign/OmbraTempRefuelData.h"
#include "campaignscreens/TutorialCharacter.h"
#include "commonscreens/OmbraTipsView.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLabel.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameDefinitions.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "match/ModelCharacter.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterType.h"
#include "monsters/SingleplayRules.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"

using engine::Size;
using engine::Vec2;

namespace {

// These orders compare only among children of one parent: the panel and the arrow are in the
// content layer, the buttons in the panel, the sold-out stamp inside a button's look and the
// tutorial guide directly in the dialog.
constexpr int kZPanel = 0;
constexpr int kZButtons = 1;
constexpr int kZSoldOut = 1000;
constexpr int kZArrow = 10000;
constexpr int kZTutorial = 100000;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(150, 150, 150);
// Darker than kGrey, so a pack already bought looks different from a button that is merely off.
const engine::Color3B kBought(100, 100, 100);
const engine::Color3B kCounterColour(70, 45, 110);  // dark on the panel's light face
// What the TNT tutorial of level 9 gives to buy its pack with.
constexpr int kTutorialGoldBars = 200;

// The first tip overlay of a kind lasts 3 s, the later ones 2 s.
bool gFirstQuestTip = true;
// Both flags outlive the dialog, so the longer time is given once per kind while the program runs,
// not once per opening.
bool gFirstCampaignTip = true;

void sendEvent(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

Size win() { return engine::Director::getInstance()->getWinSize(); }

}  // namespace

void LevelStartDialog::resetFirstTipsForTests() {
    gFirstQuestTip = true;
    gFirstCampaignTip = true;
}

// A null screen falls back to the live one. That may be null as well, which is why the methods
// check mScreen before using it.
LevelStartDialog::LevelStartDialog(GameScreenInterface* screen)
    : mScreen(screen ? screen : GameScreenInterface::getInstance()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

LevelStartDialog::~LevelStartDialog() = default;

bool LevelStartDialog::isQuest() const { return mScreen && mScreen->getGameType() == GAMETYPE_QUEST; }

// The model's number comes first, then the screen's campaign number, then 0, which getPrice puts
// in the cheapest row.
int LevelStartDialog::level() const {
    const GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    return model ? model->getSinglePlayerLevel() : (mScreen ? mScreen->getCampaignGameLevelNo() : 0);
}

std::string LevelStartDialog::titleFor(const GameScreenInterface* screen) {
    const bool quest = screen && screen->getGameType() == GAMETYPE_QUEST;
    return Localization::getStr(quest ? "specialoffertopic" : "helpers");
}

// The first row whose bound is not below the level wins, so the rows must stay in ascending order.
// Level 25 passes 10 and 20 and stops at 30, giving 300 for the pack and 70 for the power-ups;
// from 111 on the defaults 500 and 100 stand.
int LevelStartDialog::getPrice(int index, int level) {
    static const struct {
        int upTo;
        int pack;
        int powerUps;
    } table[] = {{10, 200, 50},  {20, 250, 60},  {30, 300, 70},  {40, 300, 80},  {50, 350, 90},
                 {60, 350, 100}, {90, 400, 100}, {110, 450, 100}};
    int pack = 500;
    int powerUps = 100;
    for (const auto& row : table)
        if (level <= row.upTo) {
            pack = row.pack;
            powerUps = row.powerUps;
            break;
        }
    return index == 0 ? pack : powerUps;
}

int LevelStartDialog::getPrice(int index) const { return getPrice(index, level()); }

bool LevelStartDialog::shouldOfferHeartsInsteadOfTNT() const {
    GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    SingleplayRules* rules = model ? model->getSingleplayRules() : nullptr;
    // Without a model or rules there is nothing to judge by, so chance decides and two calls may
    // differ.
    if (!model || !rules) return RandomEngine::randomInt(0, 1) == 0;
    // The merchant boss by name and by the number the level tables give it.
    for (MonsterChar* monster : rules->getMonsters())
        if (monster && monster->isAlive() &&
            (monster->getMonsterType() == MONSTERTYPE_MERCHANTBOSS || monster->getMonsterType() == MONSTERTYPE_MERCHANT))
            return true;
    // World 6 offers hearts even with no living merchant among the monsters.
    return model->getWorldNo() == 6;
}

// Ids start at 1 and the array at 0. Ids out of range give null, and so do the first and fourth
// buttons in a quest, which has only the middle two.
VortButton* LevelStartDialog::getButton(int id) const {
    return id >= 1 && id <= 4 ? mButtons[static_cast<size_t>(id - 1)] : nullptr;
}

// --- opening ------------------------------------------------------------------------------------------------

void LevelStartDialog::init_OverrideThis() {
    // Clears a video promise from an earlier level, which allDoneCallback would otherwise pay out
    // here.
    OmbraTempRefuelData::getInstance()->setVideoOwed(false);
    engine::Node* layer = getContentLayer();
    const Size w = win();
    mBackground = VUU::addSprite_FillParent(layer, "bg/spotlight.png", -1);
    if (mBackground) {
        mBackground->setOpacity(0);
        mBackground->runAction(engine::FadeTo::create(0.25f, 150));
    }
    const bool quest = isQuest();
    // Asked once at opening; the layout and the fourth button depend on the answer and are not
    // changed if a video becomes ready later.
    mVideoOffered = !quest && mScreen && mScreen->getGameType() == GAMETYPE_CAMPAIGN &&
                    OmbraJniCall::GetInstance()->LUPOVideoready();
    // Kept in a member because the choice can be random: the picture on the button and the boost
    // handed out later must agree.
    mHearts = !quest && shouldOfferHeartsInsteadOfTNT();
    const Size panelSize = mVideoOffered ? Size(0.7f, 0.85f) : Size(0.6f, 0.75f);
    mPanel = VUU::addSpriteStreched(layer, "bg/popup_kallo_vaalea.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), panelSize,
                                    kZPanel);
    if (!mPanel) return;
    if (VU::isIphoneX()) mPanel->setPositionY(mPanel->getPositionY() + 30.f);
    // The resting place is noted after the iPhone X shift and before the panel drops half a
    // window, so the slide ends at the shifted place.
    const Vec2 panelAt = mPanel->getPosition();
    mPanel->setPositionY(panelAt.y - w.height * 0.5f);
    mPanel->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.25f, panelAt), 2.f));

    // The title at the panel's top left, sliding in with it.
    mTitle = VUU::addLabel(layer, titleFor(mScreen), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.38f, 0.075f), 2, false,
                           engine::TextHAlignment::LEFT, Vec2(0.f, 1.f));
    if (mTitle) {
        // It stands on the panel's light face and its dark frame.
        if (auto* label = dynamic_cast<engine::Label*>(mTitle)) OmbraTools::addStrokeToLabel(label, 2.f);
        // Worked out from the resting place, not from the panel's present one, which is already
        // lowered. With a panel 1000 wide centred at x 960, the left edge of the title is at 960 -
        // 500 + 100 = 560.
        const float left = panelAt.x - VUU::getWTotal(mPanel) * 0.5f + VUU::getWTotal(mPanel) * 0.1f;
        const float top = panelAt.y - VUU::getHTotal(mPanel) * 0.5f + VUU::getHTotal(mPanel) * 0.96f;
        mTitle->setPosition(Vec2(left, top - w.height * 0.5f));
        mTitle->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.25f, Vec2(left, top)), 2.f));
    }

    const float y = 0.68f;
    if (quest) {
        // The wide video button uses the id and the array place of the power-ups, and go keeps its
        // own, so the code for the go button below serves both layouts.
        VortButton* video = VUU::addVortButton(mPanel, "ui/blank_button1_green.png", nullptr, this, BUTTON_POWER_UPS,
                                               Vec2(0.355f, y), Vec2(0.5f, 0.5f), Size(0.7f, 0.32f), kZButtons);
        mButtons[1] = video;
        if (video) {
            video->setScaleX(video->getScaleX() * 0.8f);
            engine::Node* look = video->getBgNode();
            // The five pictures stand for what getMoreItemsCallback gives: one of each item and
            // two hearts. Change them together.
            const char* pictures[5] = {"levels/items/bombamount.png", "levels/items/bombpower.png",
                                       "levels/items/speedup.png", "singleplay/powerup_heart.png",
                                       "singleplay/powerup_heart.png"};
            for (int i = 0; i < 5; ++i)
                VUU::addSprite(look, pictures[i], Vec2(0.2f + 0.15f * static_cast<float>(i), 0.6f), Vec2(0.5f, 0.5f),
                               Size(0.3f, 0.3f), 2);
            // The button was narrowed to 0.8 of its width; 0.8 times 1.25 is 1, so the text keeps
            // its normal proportions.
            if (engine::Label* text = VUU::addLabel(look, Localization::getStr("watchvideo"), Vec2(0.45f, 0.22f),
                                                    Vec2(0.5f, 0.5f), Size(0.55f, 0.25f), 2))
                text->setScaleX(text->getScaleX() * 1.25f);
            VUU::addSprite(look, "ui/telly.png", Vec2(0.85f, 0.22f), Vec2(0.5f, 0.5f), Size(0.2f, 0.3f), 2);
        }
        mButtons[2] = VUU::addVortButton(mPanel, "ui/button_EmptyShop.png", nullptr, this, BUTTON_GO,
                                         Vec2(0.79f, y), Vec2(0.5f, 0.5f), Size(0.28f, 0.32f), kZButtons);
    } else {
        const float xs[3] = {0.21f, 0.5f, 0.79f};
        // With a video on offer, its button takes the left end and the other three move right and
        // shrink to make room.
        const float xsVideo[3] = {0.38f, 0.61f, 0.84f};
        const Size size = mVideoOffered ? Size(0.21f, 0.24f) : Size(0.28f, 0.32f);
        const char* looks[3] = {"ui/button_EmptyShop.png", "ui/button_EmptyShop.png", "ui/blank_button_nelio.png"};
        // The ids follow one another from BUTTON_TNT, so each button is stored at its id minus 1,
        // the rule that getButton and buyPack count on.
        for (int i = 0; i < 3; ++i)
            mButtons[static_cast<size_t>(i)] =
                VUU::addVortButton(mPanel, looks[i], nullptr, this, BUTTON_TNT + i,
                                   Vec2(mVideoOffered ? xsVideo[i] : xs[i], y), Vec2(0.5f, 0.5f), size, kZButtons);
        mButtons[3] = VUU::addVortButton(mPanel, "ui/btn_prepayvideo.png", nullptr, this, BUTTON_VIDEO,
                                         Vec2(0.15f, y), Vec2(0.5f, 0.5f), Size(0.21f, 0.24f), kZButtons);
        // The fourth button is built either way. When not offered it must be hidden, turned off
        // and also taken from the gamepad's list.
        if (mButtons[3] && !mVideoOffered) {
            mButtons[3]->setVisible(false);
            mButtons[3]->setEnabled(false);
            removeButtonFromMoga(mButtons[3]);
        }
        addPriceAndPictures(mButtons[0], 0);
        addPriceAndPictures(mButtons[1], 1);
    }
    if (VortButton* go = mButtons[2]) {
        std::string text = Localization::getStr("go");
        const int language = Localization::getLanguage();
        // In these languages each word gets its own line, so a longer text can be drawn larger
        // within the button.
        if (language == LANGUAGE_FRENCH || language == LANGUAGE_GERMAN || language == LANGUAGE_SPANISH)
            Localization::replaceAllInPlace(text, " ", "\n");
        VUU::addLabel(go->getBgNode(), text, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.8f, 0.6f), 2);
        setActiveMogaButton(go, true);
    }

    if (!quest) {
        mGoldIcon = VUU::addSprite(mPanel, "ui/gold.png", Vec2(0.96f, 0.96f), Vec2(1.f, 1.f), Size(0.3f, 0.08f), 2,
                                   false, Vec2(1.f, 1.f));
        if (mGoldIcon) {
            // The counter gets a function that reads the store instead of a fixed number, so
            // buyPack and the tutorial change the gold without touching the label.
            mGoldCounter = VortLabel::createUpdateableLabel(
                mGoldIcon, VortLayout(Vec2(0.f, 0.45f), Vec2(1.f, 0.5f), Size(3.f, 0.9f)), 1,
                [] { return SinglePlayerData::getInstance()->getAmountOfGoldBars(); }, "coinsamountwithoutsymbol",
                engine::TextHAlignment::RIGHT, Vec2(1.f, 0.5f));
            if (mGoldCounter) mGoldCounter->setColor(kCounterColour);
        }
    }
    if (engine::Sprite* prop = VUU::addSprite(mPanel, "worlds/arizona/cowboy_prop.png", Vec2(0.85f, 1.f),
                                              Vec2(0.5f, 0.5f), Size(0.4f, 0.4f), -1)) {
        prop->setFlippedX(true);
        // Turns to fixed angles, so the swing stays between -7.5 and 7.5 degrees; one full swing
        // takes 1.8 seconds.
        prop->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseInOut::create(engine::RotateTo::create(0.9f, -7.5f), 2.f),
            engine::EaseInOut::create(engine::RotateTo::create(0.9f, 7.5f), 2.f))));
    }

    mTutorialStage = TUTORIAL_NONE;
    // Has no effect without a tutorial, since the update also checks the stage; startTntTutorial
    // lowers it again.
    mAdvanceRequested = true;
    // Requiring exactly eight completed levels keeps the tutorial from coming back when level 9 is
    // replayed later.
    if (!quest && mScreen && mScreen->getCampaignGameLevelNo() == 9 &&
        SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() == 8)
        startTntTutorial();
    // With no video ready a quest has nothing to offer, so the dialog presses go for itself. This
    // stays last because the closing animation needs the panel and title built.
    if (quest && !OmbraJniCall::GetInstance()->LUPOVideoready()) vortButtonPressed_OverrideThis(BUTTON_GO);
}

// Everything is added to the button's look, where setNodeColor reaches it, so pictures and price
// darken together with the button. mHearts must be settled before this call.
void LevelStartDialog::addPriceAndPictures(VortButton* button, int index) {
    if (!button) return;
    engine::Node* look = button->getBgNode();
    if (index == 0) {
        VUU::addSprite(look, mHearts ? "singleplay/powerup_heart.png" : "levels/items/powerup_special_big.png",
                       Vec2(0.33f, 0.63f), Vec2(0.5f, 0.5f), Size(0.45f, 0.45f), 2);
        // The numbers repeat the amounts in allDoneCallback, 5 health or 3 TNT, and must change
        // with them.
        VUU::addLabel(look, mHearts ? "x5" : "x3", Vec2(0.59f, 0.63f), Vec2(0.f, 0.5f), Size(0.3f, 0.25f), 2, false,
                      engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    } else {
        const char* pictures[3] = {"levels/items/bombamount.png", "levels/items/bombpower.png", "levels/items/speedup.png"};
        const Vec2 places[3] = {Vec2(0.3f, 0.7f), Vec2(0.5f, 0.6f), Vec2(0.7f, 0.5f)};
        for (int i = 0; i < 3; ++i) VUU::addSprite(look, pictures[i], places[i], Vec2(0.5f, 0.5f), Size(0.35f, 0.35f), 2);
    }
    VUU::addLabel(look, std::to_string(getPrice(index)), Vec2(0.44f, 0.1f), Vec2(1.f, 0.f), Size(0.4f, 0.2f), 2, false,
                  engine::TextHAlignment::RIGHT, Vec2(1.f, 0.f));
    VUU::addSprite(look, "ui/gold.png", Vec2(0.46f, 0.1f), Vec2(0.f, 0.f), Size(0.25f, 0.2f), 2, false, Vec2(0.f, 0.f));
}

// --- buttons ----------------------------------------------------------------------------------------------

void LevelStartDialog::vortButtonPressed_OverrideThis(int id) {
    // Once the boosts are given out, presses during the closing slide do nothing.
    if (mBoostsApplied) return;
    const bool quest = isQuest();
    // In a quest the power-ups id means the video button. It works once, and the TNT id is
    // ignored.
    if (quest && (id == BUTTON_TNT || id == BUTTON_POWER_UPS)) {
        if (id != BUTTON_POWER_UPS || mVideoChosen) return;
        mVideoChosen = true;
        setButtonEnabled(mButtons[1], false);
        OmbraTempRefuelData::getInstance()->setVideoOwed(true);
        if (mTutorialStage == 2) mAdvanceRequested = true;
        openTip();
        sendEvent("点击机器人关卡看视频获得TNT按钮");
    } else if (id == BUTTON_TNT || id == BUTTON_POWER_UPS) {
        buyPack(id);
    } else if (id == BUTTON_VIDEO && !mVideoChosen) {
        chooseVideoBoost();
    } else if (id == BUTTON_GO || id == BUTTON_VIDEO) {
        if (mTutorialStage == 2) mAdvanceRequested = true;
        allDoneCallback();
    }
    // With both packs bought the level starts by itself after 0.3 seconds, long enough to see the
    // second stamp. The flag keeps later presses from scheduling it again.
    if (mTntBought && mPowerUpsBought && !mStartScheduled) {
        mStartScheduled = true;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                           engine::CallFunc::create([this] { allDoneCallback(); })));
    }
}

// Charges for a pack and marks it bought; the goods themselves wait for allDoneCallback. A pack
// can be bought once per dialog.
void LevelStartDialog::buyPack(int id) {
    if (id == BUTTON_TNT && mTutorialStage == 1) mAdvanceRequested = true;
    bool& bought = id == BUTTON_TNT ? mTntBought : mPowerUpsBought;
    if (bought) return;
    // The ids 1 and 2 become the price indexes 0 for the pack and 1 for the power-ups.
    const int price = getPrice(id - 1);
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // Gold equal to the price is enough. With less, the gold screen opens and the pack stays
    // unbought, so the button can be tried again.
    if (store->getAmountOfGoldBars() < price) {
        addChildScreen(Factory::createGetMoreCoins(true));
        return;
    }
    store->modifyAmountOfGoldBars(-price, true);
    bought = true;
    VortButton* button = mButtons[static_cast<size_t>(id - 1)];
    if (button) {
        // Turned off directly, because setButtonEnabled would paint it in kGrey. The colour must
        // come before the stamp is added, or the stamp would be darkened with the rest.
        button->setEnabled(false);
        setNodeColor(button, kBought);
        const int language = Localization::getLanguage();
        const char* stamp = language == LANGUAGE_ENGLISH             ? "ui/soldout_en.png"
                            : language == LANGUAGE_CHINESE_TRADITIONAL ? "ui/soldout_tw.png"
                                                                       : "ui/soldout_cn.png";
        if (engine::Sprite* soldOut = VUU::addSprite(button->getBgNode(), stamp, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                     Size(0.9f, 0.9f), kZSoldOut))
            VU::throbbingAnimOnce(soldOut, 1.f, 1.4f, 0.1f);
    }
    const int L = level();
    char label[32];
    // Pads the number so labels sort by level: 9 becomes "cur_lvl_009" and 1001 becomes
    // "cur_lvl_b_01001".
    if (L >= 1001) std::snprintf(label, sizeof label, "cur_lvl_b_%05d", L);
    else std::snprintf(label, sizeof label, "cur_lvl_%03d", L);
    GoogleAnalyticsInterface::sendEventSTATIC("sp_shop", "powerup_" + std::to_string(id), label, price);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    if (id == BUTTON_TNT) {
        sendEvent("关卡模式开局道具购买：TNT");
        reports->sendupLoadRewardLog("游戏内:TNTX3", 1, 0, "关卡场景");
        reports->sendgameevent_item(2, 2, price, "关卡购买开局道具：TNT");
    } else {
        sendEvent("关卡模式开开局具购买：3小道具");
        reports->sendupLoadRewardLog("游戏内:3小道具", 1, 0, "关卡场景");
        reports->sendgameevent_item(2, 2, price, "关卡购买开局道具：3小道具");
    }
    reports->sendupLoadCostLog("金条", price, 0, "关卡场景");
}

void LevelStartDialog::chooseVideoBoost() {
    // The promise is kept outside the dialog and read back by allDoneCallback, which then adds one
    // TNT in a campaign level.
    OmbraTempRefuelData::getInstance()->setVideoOwed(true);
    if (mTutorialStage == 2) mAdvanceRequested = true;
    sendEvent("点击关卡内看视频获得TNT按钮");
    openTip();
    mVideoChosen = true;
}

void LevelStartDialog::openTip() {
    // A reference, so that clearing it below changes the flag of the right kind and not a copy.
    bool& first = isQuest() ? gFirstQuestTip : gFirstCampaignTip;
    const float seconds = first ? 3.f : 2.f;
    first = false;
    // The tip's callback holds this reference, so the dialog stays alive until the callback is
    // gone, even if it leaves the screen first. When the tip is over, the callback starts the
    // level.
    engine::RefPtr<LevelStartDialog> self(this);
    auto* tip = new OmbraTipsView(Localization::getStr("levelstartvideotip"), seconds,
                                  [self] { self->allDoneCallback(); });
    if (mScreen) mScreen->addChildScreen(tip);
    else addChildScreen(tip);
}

void LevelStartDialog::keyBackClicked_OverrideThis() {
    // Back counts as go and keeps what was bought, but is ignored during the tutorial, which could
    // otherwise be skipped.
    if (mTutorialStage == TUTORIAL_NONE) vortButtonPressed_OverrideThis(BUTTON_GO);
}

void LevelStartDialog::childScreenClosed_OverrideThis(VortScreenBase*) {
    if (mVideoChosen) enableGoButton();
}

void LevelStartDialog::applicationWillEnterForeground() {
    runAction(engine::Sequence::create(engine::DelayTime::create(3.f),
                                       engine::CallFunc::create([this] { enableGoButton(); })));
}

void LevelStartDialog::setButtonEnabled(VortButton* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    setNodeColor(button, enabled ? kWhite : kGrey);
}

// Colours a button's look rather than the button, and any other node directly. Only direct
// children that accept colour follow; deeper ones keep theirs.
void LevelStartDialog::setNodeColor(engine::Node* node, const engine::Color3B& colour) {
    auto* button = dynamic_cast<VortButton*>(node);
    engine::Node* look = button ? button->getBgNode() : node;
    if (!look) return;
    look->setColor(colour);
    for (engine::Node* child : look->getChildren())
        if (child->isRGBAProtocol()) child->setColor(colour);
}

void LevelStartDialog::enableGoButton() {
    if (mButtons[2]) setButtonEnabled(mButtons[2], true);
}

// --- the start -----------------------------------------------------------------------------------------------

void LevelStartDialog::allDoneCallback() {
    if (mBoostsApplied) return;
    // Set before anything is handed out, because go, the tip and the delayed start can each call
    // this; the first call wins and the others return.
    mBoostsApplied = true;
    GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    ModelCharacter* ours = model ? model->getOurPlayer() : nullptr;
    // Without a model or a player of ours the hand-out is skipped, but the dialog still closes and
    // goes on to the start.
    if (ours) {
        if (mTntBought) {
            if (mHearts) {
                if (ours->mCharacter) ours->mCharacter->modifyHealth(5.f, true, true);
            } else {
                ours->addItemCount(ITEM_SPECIAL_TNT, 3);
            }
        }
        if (mPowerUpsBought) {
            ours->addItemCount(ITEM_BOMBAMOUNT, 1);
            ours->addItemCount(ITEM_BOMBPOWER, 1);
            ours->addItemCount(ITEM_SPEEDUP, 1);
        }
        // Comes on top of a purchase: a campaign player who bought the TNT pack and chose the
        // video gets 3 + 1 = 4.
        if (OmbraTempRefuelData::getInstance()->isVideoOwed()) {
            if (isQuest()) getMoreItemsCallback(0.f);
            else ours->addItemCount(ITEM_SPECIAL_TNT, 1);
        }
    }
    const float drop = win().height * 0.5f;
    if (mBackground) mBackground->runAction(engine::FadeTo::create(0.2f, 0));
    // The title is a child of the layer, not of the panel, so it has to be moved separately to
    // leave with it.
    for (engine::Node* node : {static_cast<engine::Node*>(mPanel), mTitle})
        if (node) node->runAction(engine::EaseInOut::create(engine::MoveBy::create(0.2f, Vec2(0.f, -drop)), 2.f));
    // The same 0.2 seconds as the slide, so the start follows once the panel is down. Keep the two
    // equal.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                       engine::CallFunc::create([this] { startGameCallback(); })));
}

void LevelStartDialog::getMoreItemsCallback(float) {
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("机器人副本内:4小道具", 1, 0, "机器人副本");
    GameModel* model = mScreen ? mScreen->getGameModel() : nullptr;
    ModelCharacter* ours = model ? model->getOurPlayer() : nullptr;
    if (!ours) return;
    ours->addItemCount(ITEM_BOMBAMOUNT, 1);
    ours->addItemCount(ITEM_BOMBPOWER, 1);
    ours->addItemCount(ITEM_SPEEDUP, 1);
    if (ours->mCharacter) ours->mCharacter->modifyHealth(2.f, true, true);
}

// Picks one of three ways on: a pending attribute step on the board, the challenge welfare view,
// or the match itself. Only the last lifts the pause here.
void LevelStartDialog::startGameCallback() {
    if (isClosing()) return;
    OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
    GameLayer* board = mScreen ? mScreen->getBoardView() : nullptr;
    if (boosts->isNecessaryPending() && board) {
        closeScreen();
        board->addNecessaryAttribute();
        return;
    }
    if (boosts->isPopupChallengeWelfareView() && mScreen) {
        closeScreen();
        // If no view could be made, the board gets the callback directly, so the start does not
        // wait for a screen that never opens.
        if (VortScreenBase* welfare = Factory::createChallengeWelfareView(mScreen)) mScreen->addChildScreen(welfare);
        else if (board) board->challengeWelfareFadeOutCallBack();
        return;
    }
    if (mScreen) {
        mScreen->setGamePausedByScreen(false);
        if (GameModel* model = mScreen->getGameModel()) model->setMatchToStartImmediately_ForCampaign();
    }
    closeScreen();
}

// --- the TNT tutorial of level 9 -----------------------------------------------------------------------------

void LevelStartDialog::startTntTutorial() {
    // All buttons go off, go included; each later stage turns on only the one it asks for.
    for (VortButton* b : mButtons) setButtonEnabled(b, false);
    mTutorialStage = 0;
    // The opening code left the request raised, and with it the first text would be replaced on
    // the next frame.
    mAdvanceRequested = false;
    mTutorialCharacter = new TutorialCharacter(this);
    mTutorialCharacter->autorelease();
    mTutorialCharacter->init_OverrideThis();
    addChild(mTutorialCharacter, kZTutorial);
    const float scale = Localization::getLanguage() == LANGUAGE_FRENCH ? 0.8f : 1.f;
    mTutorialCharacter->showTutorialCharacterWithText(getMultilineStringForCurrentTutorialStage(), scale);
}

std::string LevelStartDialog::getMultilineStringForCurrentTutorialStage() const {
    // Stages 0 to 2 map to "levelstarttuto1" to "levelstarttuto3". Stage 3 gives an empty string,
    // and updateTutorial then shows no new text and closes.
    if (mTutorialStage < 0 || mTutorialStage > 2) return std::string();
    return Localization::getStr("levelstarttuto" + std::to_string(mTutorialStage + 1));
}

void LevelStartDialog::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>&, engine::Event*) {
    // A touch moves on only from the first text, and not while the guide is still animating. Later
    // stages wait for their own button to be pressed.
    if (mTutorialStage == 0 && mTutorialCharacter && !mTutorialCharacter->hasRunningActions()) mAdvanceRequested = true;
}

// The gamepad's version of the touch rule; it returns true only when the press was used to move
// the tutorial on.
bool LevelStartDialog::mogaButtonBeforePressed_overrideThis() {
    if (mTutorialStage == 0 && mTutorialCharacter && !mTutorialCharacter->hasRunningActions()) {
        mAdvanceRequested = true;
        return true;
    }
    return false;
}

void LevelStartDialog::update_OverrideThis(float) {
    if (mGoldIcon && mGoldCounter) {
        // Put back every frame: the right edge stays at the icon's left side, so a longer number
        // grows to the left, away from the icon.
        mGoldCounter->setAnchorPoint(Vec2(1.f, 0.5f));
        mGoldCounter->setPosition(Vec2(0.f, mGoldIcon->getContentSize().height * 0.45f));
    }
    if (mTutorialStage != TUTORIAL_NONE && mAdvanceRequested) updateTutorial();
}

// Goes from stage 0 to 1 (gold and the TNT button), to 2 (the go button), and from there to the
// end. The request is lowered first, so each one is worth a single stage.
void LevelStartDialog::updateTutorial() {
    mAdvanceRequested = false;
    ++mTutorialStage;
    const std::string text = getMultilineStringForCurrentTutorialStage();
    if (!text.empty() && mTutorialCharacter) mTutorialCharacter->showNewTextAndHideOld(text, 1.f);
    if (mTutorialStage == 1) {
        // In level 9 the pack costs 200, the same as this gift, so even a player with no gold can
        // buy it.
        SinglePlayerData::getInstance()->modifyAmountOfGoldBars(kTutorialGoldBars, true);
        OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
        reports->sendupLoadRewardLog("金条", kTutorialGoldBars, 0, "关卡场景");
        reports->sendgameevent_item(1, 2, kTutorialGoldBars, "关卡开局教学赠送金条");
        if (mTutorialCharacter) mTutorialCharacter->moveVisibleTextBox(0.5f, Vec2(0.f, textBoxRise(mButtons[0])));
        showArrowAnim(mButtons[0]);
        setButtonEnabled(mButtons[0], true);
        if (mGoldIcon) VU::throbbingAnimOnce(mGoldIcon, 1.f, 1.3f, 1.f);
    } else if (mTutorialStage == 2) {
        showArrowAnim(mButtons[2]);
        setButtonEnabled(mButtons[2], true);
    } else {
        if (mTutorialCharacter) mTutorialCharacter->hideTutorialCharacterAndTextBox();
        if (mArrow) mArrow->setVisible(false);
        mTutorialStage = TUTORIAL_NONE;
    }
}

float LevelStartDialog::textBoxRise(VortButton* target) const {
    // The text box rises by 0.4 of the window's height, but no further than
    // just below the button it tells the player to press.
    const float rise = 0.4f * win().height;
    engine::Sprite* box = mTutorialCharacter ? mTutorialCharacter->getTextBoxSprite() : nullptr;
    // With no text box or no placed button there is nothing to measure against, so the full rise
    // is used.
    if (!box || !target || !target->getParent()) return rise;
    // Both edges are taken in world space because the box and the button have different parents.
    // The box's position counts as its lower edge, the button's as its middle.
    const float boxTop = box->getParent()->convertToWorldSpace(box->getPosition()).y + VUU::getHTotal(box);
    const float buttonBottom = target->getParent()->convertToWorldSpace(target->getPosition()).y -
                               VUU::getHTotal(target) * target->getParent()->getScaleY() * 0.5f;
    // With a window 1000 high, a box top at 350 and a button bottom at 600, the room is 600 - 350
    // - 20 = 230, so the box rises 230 and not 400. Negative room gives 0, so the box is never
    // pushed down.
    const float room = buttonBottom - boxTop - 0.02f * win().height;
    return std::max(0.f, std::min(rise, room));
}

void LevelStartDialog::showArrowAnim(VortButton* target) {
    if (!target || !mPanel) return;
    // One arrow is made on first use and then moved from button to button, so the turn is applied
    // only once.
    if (!mArrow) {
        mArrow = VUU::addSprite(getContentLayer(), "ui/rank_up.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                Size(0.2f, 0.2f), kZArrow);
        if (!mArrow) return;
        mArrow->setRotation(180.f);
    }
    // The arrow is in the content layer but the button's position is inside the panel, so it is
    // scaled and added to the panel's edge: left edge 200, scale 2 and button x 100 give 400.
    const float left = mPanel->getPositionX() - VUU::getWTotal(mPanel) * 0.5f;
    const Vec2 at(left + target->getPositionX() * mPanel->getScaleX(),
                  0.8f * (mPanel->getPositionY() - VUU::getHTotal(mPanel) * 0.5f +
                          target->getPositionY() * mPanel->getScaleY()));
    const float lift = 0.08f * win().height;
    // The old bobbing must stop first, or it would run on beside the new one and shift the arrow
    // from its new place.
    mArrow->stopAllActions();
    mArrow->setPosition(Vec2(at.x, at.y + VUU::getHTotal(target) * 0.5f + VUU::getHTotal(mArrow) * 0.5f));
    // The moves are relative and cancel out, 80 up and 80 down in a window 1000 high, so the arrow
    // keeps returning to where it was placed.
    mArrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(0.3f, Vec2(0.f, lift)), 2.f),
        engine::EaseInOut::create(engine::MoveBy::create(0.3f, Vec2(0.f, -lift)), 2.f))));
}
