// The results screen's boxes: what the level collected, the three reward
// boxes and their draws, the fly-in of a reward, the double reward after a
// video, the stars of a completed world and the tutorial that leads to the
// gem inventory.
#include <cstdlib>

#include "campaignscreens/SingleplayGameOverDialog.h"
#include "campaignscreens/SingleplayGameOverDialogVariables.h"
#include "campaignscreens/TutorialCharacter.h"
#include "commonscreens/EffectPool.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "match/GameDefinitions.h"
#include "match/ModelCharacter.h"
#include "campaign/SingleplayController.h"
#include "match/GameModel.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// The z values stack the content layer: collected boxes at the bottom, then the reward boxes at
// 100 to 102 with the double button among them, then a flying reward, and the tutorial arrow on
// top. kZTutorial orders the character within the dialog itself, not within the content layer.
constexpr int kZBoxes = 50;
constexpr int kZRewardBoxes = 100;
constexpr int kZFlyIn = 200;
constexpr int kZDouble = 101;
constexpr int kZTutorial = 100;
constexpr int kZArrow = 1000;
constexpr int kBoxSound = 23;
const engine::Color3B kYellow(255, 230, 60);

Size win() { return engine::Director::getInstance()->getWinSize(); }

// Takes the text by value, so the caller's template stays unchanged, and fills in every %d it
// contains.
std::string withNumber(std::string text, int number) {
    Localization::replaceAllInPlace(text, "%d", std::to_string(number));
    return text;
}

void sendEvent(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

// Gem levels are stored from 0 but named from 1, so Gem{0, 0} gets the name with a 1 in it. A
// colour outside 0 to 2, such as that of an empty gem, gives an empty string.
std::string gemName(const Gem& gem) {
    static const char* const names[3] = {"%d级红宝石", "%d级绿宝石", "%d级蓝宝石"};
    if (gem.colour < 0 || gem.colour > 2) return std::string();
    return withNumber(names[gem.colour], gem.level + 1);
}

// Finds the number by its tag rather than by a stored pointer. A null box, or one whose label
// could not be made, is passed over.
void setValue(engine::Node* box, int value) {
    if (auto* label = box ? dynamic_cast<engine::Label*>(box->getChildByTag(SingleplayGameOverDialog::VALUE_LABEL_TAG))
                          : nullptr)
        label->setString(std::to_string(value));
}

}  // namespace

// --- the rules of the boxes ----------------------------------------------------------------------------------

Gem SingleplayGameOverDialog::shouldRewardPlayerWithAGem(bool jackpot, int level) const {
    // May draw from the random generators, so a second call can answer differently; the caller
    // asks once and keeps the result. In the campaign a jackpot is always given a gem, whatever
    // the level or the outcome, and the jackpot code relies on that by using the gem without
    // testing it.
    const bool campaign = v->gameType == GAMETYPE_CAMPAIGN;
    if (jackpot && campaign) {
        if (level == 7) return Gem{1, 0};
        return Gem{RandomEngine::randomInt(0, 2), 0};
    }
    // Without a jackpot, only the first win of a campaign level can hold a gem. Early odd levels
    // have a fixed one, the other levels below 8 none, and the draw starts at level 8.
    if (!campaign || !v->levelNewlyCompleted || v->endState != ENDSTATE_WON) return Gem();
    if (level == 1 || level == 3 || level == 5) return Gem{0, 0};
    if (level == 7) return Gem{1, 0};
    if (level < 8) return Gem();
    const bool even = level % 2 == 0;
    const long draw = lrand48() % 100;
    // The draw runs from 0 to 99 and the limit itself still wins: an even level gives a gem for 0
    // to 30, which is 31 in 100, and an odd level for 0 to 75, which is 76 in 100. At level 8 a
    // draw of 30 pays and 31 does not.
    if (draw > (even ? 30 : 75)) return Gem();
    // The third colour joins the draw from level 16 on.
    return Gem{RandomEngine::randomInt(0, level >= 16 ? 2 : 1), 0};
}

bool SingleplayGameOverDialog::shouldRewardPlayerWithJackpot(int level) const {
    const bool campaign = v->gameType == GAMETYPE_CAMPAIGN;
    if (!campaign) return false;
    // Tested before the level and the win, so completing a world gives the jackpot even where the
    // checks below would refuse it.
    if (v->worldCompleted) return true;
    if (level <= 6 || !v->levelNewlyCompleted || v->endState != ENDSTATE_WON) return false;
    // The first win of level 7 is a certain jackpot and takes no draw; from level 8 on the chance
    // is about one in twenty.
    return level == 7 || RandomEngine::randomInt(0, 1000) < 50;
}

// --- the collected boxes -------------------------------------------------------------------------------------

engine::Node* SingleplayGameOverDialog::showStuffCollectedBox(const Vec2& position, const std::string& picture,
                                                              int value, int animationType) {
    engine::Sprite* box = VUU::addSprite(getContentLayer(), "ui/button_EmptyShop.png", position, Vec2(0.5f, 0.5f),
                                         Size(0.2f, 0.3f), kZBoxes);
    // A box that could not be made is not recorded either, so collectedBoxes holds no null entries
    // and its count matches what is on screen.
    if (!box) return nullptr;
    if (engine::Sprite* icon =
            VUU::addSprite(box, picture, Vec2(0.5f, 0.6f), Vec2(0.5f, 0.5f), Size(0.7f, 0.7f), 1)) {
        if (animationType == 1) {
            icon->setRotation(-5.f);
            VU::throbbingAnim(icon, 0.97f, 1.03f, 0.4f);
        } else if (animationType == 2) {
            // ScaleTo sets an absolute scale, so the pulse is worked out from the scale the icon
            // was fitted to; plain factors would resize it.
            const float s = icon->getScale();
            icon->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.6f, s * 1.05f), engine::ScaleTo::create(0.3f, s * 0.95f))));
        } else {
            // The swing differs from box to box: a draw of 0 gives 10 degrees to either side, a
            // draw of 9 gives 14.5.
            const float swing = (20.f + static_cast<float>(RandomEngine::randomInt(0, 9))) / 2.f;
            icon->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::RotateTo::create(0.9f, -swing), engine::RotateTo::create(0.9f, swing))));
        }
    }
    if (engine::Label* label = VUU::addLabel(box, std::to_string(value), Vec2(0.5f, 0.2f), Vec2(0.5f, 0.5f),
                                             Size(0.7f, 0.25f), 2)) {
        // setValue, getBoxValue and the refresh after a reward all reach the number through this
        // tag.
        label->setTag(VALUE_LABEL_TAG);
        VU::throbbingAnim(label, 0.98f, 1.02f, 0.8f);
    }
    // The box may be scaled differently in width and height, and setScale overwrites both. The two
    // values are therefore read first and restored separately by the pop-in.
    const float sx = box->getScaleX();
    const float sy = box->getScaleY();
    box->setScale(0.01f);
    box->runAction(engine::ScaleTo::create(0.2f, sx, sy));
    // The order of these pushes decides the places in rearrangeRewardNodes, from left to right.
    v->collectedBoxes.push_back(box);
    return box;
}

// Coins and gold bars get a box even at 0, because the opened reward is later added to the number
// shown there. A gem gets one only when there is one. The x positions are the same as in
// rearrangeRewardNodes, so a complete row does not shift when it is rearranged.
void SingleplayGameOverDialog::showStuffCollectedBoxes(const Vec2& position, int coins, int goldBars, const Gem& gem) {
    const bool withGem = !gem.isEmpty();
    const float y = position.y;
    v->coinBox = showStuffCollectedBox(Vec2(withGem ? 0.22f : 0.35f, y), "ui/coins1.png", coins, 1);
    v->goldBox = showStuffCollectedBox(Vec2(withGem ? 0.5f : 0.65f, y), "ui/gold.png", goldBars, 2);
    if (withGem) showStuffCollectedBox(Vec2(0.78f, y), "gems/" + SinglePlayerData::getSpriteForGem(gem), 1, 0);
    // The heading is built once and kept; the refresh after a doubled reward hangs its "2x" on it.
    if (!v->collectedHeading) {
        v->collectedHeading = VUU::addLabel(getContentLayer(), Localization::getStr("collected"),
                                            Vec2(0.5f, y + 0.195f), Vec2(0.5f, 0.5f), Size(0.3f, 0.07f), kZBoxes);
        if (v->collectedHeading) {
            v->collectedHeading->setOpacity(0);
            v->collectedHeading->runAction(engine::FadeIn::create(0.2f));
        }
    }
}

// Slides the boxes into an evenly spread row once a gem has joined them: coins go from 0.35 to
// 0.22 of the width, gold bars from 0.65 to 0.5, and the gem stays at 0.78. MoveTo needs real
// positions, so the fractions are multiplied by the window size here.
void SingleplayGameOverDialog::rearrangeRewardNodes() {
    static const float one[1] = {0.5f};
    static const float two[2] = {0.35f, 0.65f};
    static const float three[3] = {0.22f, 0.5f, 0.78f};
    const size_t n = v->collectedBoxes.size();
    const float* xs = n == 1 ? one : n == 2 ? two : three;
    const Size w = win();
    // The table has three places at most, so a fourth box would stay where it is. With no boxes
    // the loop does nothing.
    for (size_t i = 0; i < n && i < 3; ++i) {
        engine::Node* box = v->collectedBoxes[i];
        box->runAction(engine::MoveTo::create(0.5f, Vec2(xs[i] * w.width, 0.6f * w.height)));
    }
}

// --- the reward boxes ---------------------------------------------------------------------------------------------

void SingleplayGameOverDialog::showRewardBoxes(bool won, const Vec2& position) {
    v->chooseHeading = VUU::addLabel(getContentLayer(), Localization::getStr(won ? "chooseyourreward" : "chooseyourreward2"),
                                     Vec2(0.5f, position.y + 0.18f), Vec2(0.5f, 0.5f), Size(0.5f, 0.07f), kZRewardBoxes);
    for (int i = 0; i < 3; ++i) {
        // The id carries the box index: BUTTON_BOX + 2 is the right-hand box. The centres lie at
        // 0.26, 0.5 and 0.74 of the width.
        VortButton* box = VUU::addVortButton(getContentLayer(), "ui/woodenbox2.png", nullptr, this, BUTTON_BOX + i,
                                             Vec2(0.26f + 0.24f * static_cast<float>(i), position.y), Vec2(0.5f, 0.5f),
                                             Size(0.18f, 0.28f), kZRewardBoxes + i);
        if (!box) continue;
        box->setButtonSoundForThisButton(kBoxSound);
        // Each box draws its own range and pace, so the three do not pulse in step.
        VU::throbbingAnim(box, RandomEngine::randomFloat(0.95f, 0.98f), RandomEngine::randomFloat(1.01f, 1.015f),
                          RandomEngine::randomFloat(0.3f, 0.5f));
        v->rewardBoxes[static_cast<size_t>(i)] = box;
    }
    // The restart stays hidden and disabled while a box is still to be chosen; cleanRewardBoxes
    // brings it back.
    if (v->restartButton) {
        v->restartButton->setVisible(false);
        v->restartButton->setEnabled(false);
    }
    // A controller starts on the middle box.
    if (v->rewardBoxes[1]) setActiveMogaButton(v->rewardBoxes[1], true);
}

// Draws the reward, stores and reports it at once, then starts the animations. What follows on
// screen is only display, so leaving early loses nothing. An index out of range, a box that was
// never built and any press after the first are refused before anything is drawn.
void SingleplayGameOverDialog::rewardButtonPressedCallback(int box) {
    if (box < 0 || box > 2 || v->rewardKind != REWARD_NONE || !v->rewardBoxes[static_cast<size_t>(box)]) return;
    hidePlusExtraHpForLevelIfExists();
    const int L = v->level;
    // The jackpot has to be drawn first, because the gem rule depends on its result.
    const bool jackpot = shouldRewardPlayerWithJackpot(L);
    const Gem gem = shouldRewardPlayerWithAGem(jackpot, L);
    SinglePlayerData* store = SinglePlayerData::getInstance();
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    const Size w = win();
    // The gem is stored here for both cases that can hold one, the jackpot and the plain gem; the
    // branches below only show it.
    if (!gem.isEmpty()) {
        store->setAmountOfGems(gem, store->getAmountOfGems(gem) + 1, true);
        reports->sendupLoadRewardLog(gemName(gem), 1, gem.colour, "关卡模式箱子奖励");
        std::string event = "关卡模式:结束奖励箱子%s";
        Localization::replaceFirstInPlace(event, "%s", gemName(gem));
        sendEvent(event);
    }
    if (jackpot) {
        const int bars = RandomEngine::randomInt(200, 250);
        v->rewardKind = REWARD_GOLD_BARS;
        v->rewardAmount = bars;
        store->modifyAmountOfGoldBars(bars, true);
        reportGrant("金条", bars, 2, "关卡模式箱子奖励", "关卡抽奖获取金币金条");
        // The two rewards of a jackpot leave the box side by side, the bars 0.05 of the width to
        // the left and the gem as far to the right, so they do not cover each other.
        showRewardReceiveAnimation("ui/gold.png", "+" + std::to_string(bars), box, Gem(), -0.05f * w.width,
                                   -0.125f * w.width);
        sendEvent(withNumber("关卡模式:结束奖励箱子%d金条", bars));
        v->rewardGemPicture = "gems/" + SinglePlayerData::getSpriteForGem(gem);
        showRewardReceiveAnimation(v->rewardGemPicture, "+1", box, gem, 0.05f * w.width, 0.f);
        // With the flag off, the refresh adds no double button after a jackpot.
        v->videoReady = false;
        if (engine::Label* label = VUU::addLabel(getContentLayer(), Localization::getStr("jackpot"), Vec2(0.5f, 0.7f),
                                                 Vec2(0.5f, 0.5f), FONTSIZE::SIZE_6, kZFlyIn)) {
            label->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::ScaleBy::create(1.5f, 3.f), engine::FadeOut::create(1.5f)),
                engine::RemoveSelf::create()));
        }
        // Each burst keeps to its own third of the screen: at a width of 1200 the second one
        // starts from 400 and adds up to 400. The height is drawn between 0.3 and 0.7 of the
        // window.
        for (int k = 0; k < 3; ++k) {
            engine::ParticleSystem* effect = EffectPool::getInstance()->createJackpotEffect(RATEX * 1.5f);
            if (!effect) continue;
            const int third = static_cast<int>(w.width / 3.f);
            effect->setPosition(Vec2(static_cast<float>(k * third + RandomEngine::randomInt(0, third)),
                                     static_cast<float>(RandomEngine::randomInt(static_cast<int>(w.height * 0.3f),
                                                                                static_cast<int>(w.height * 0.7f)))));
            getContentLayer()->addChild(effect, kZRewardBoxes);
        }
        // Replaces the gold bar kind set above, so that the refresh both adds the gem box and
        // raises the gold bar number.
        v->rewardKind = REWARD_JACKPOT;
    } else if (gem.isEmpty()) {
        // The lowest bit of the draw decides evenly between gold bars and coins; gold bars have
        // the higher range.
        const bool goldBars = (lrand48() & 1) != 0;
        int amount = goldBars ? RandomEngine::randomInt(20, 30) : RandomEngine::randomInt(10, 20);
        // Halved for a level played before (a win that completed nothing
        // new), and again for a loss.
        const bool won = v->endState == ENDSTATE_WON;
        // Whole-number halving drops the remainder: a draw of 30 becomes 15 for a win that
        // completed nothing new, and 15 and then 7 for a lost replay.
        if (won ? !v->levelNewlyCompleted : v->replay) amount /= 2;
        if (!won) amount /= 2;
        // Applied after the halving, so the remainder is already gone: 21 becomes 10 and then 40,
        // not 42.
        if (v->specialBonus && v->endState == ENDSTATE_WON) amount *= 4;
        v->rewardAmount = amount;
        if (goldBars) {
            v->rewardKind = REWARD_GOLD_BARS;
            if (amount > 0) store->modifyAmountOfGoldBars(amount, true);
            sendEvent(withNumber("关卡模式:结束奖励箱子%d金条", amount));
            reportGrant("金条", amount, 2, "关卡模式箱子奖励", "关卡抽奖获取金币金条");
        } else {
            v->rewardKind = REWARD_COINS;
            PlayerData::getInstance()->modifyCoins(amount, true);
            sendEvent(withNumber("关卡模式:结束奖励箱子%d金币", amount));
            reportGrant("金币", amount, 1, "关卡模式箱子奖励", "关卡抽奖获取金币金条");
        }
        showRewardReceiveAnimation(goldBars ? "ui/gold.png" : "ui/coins1.png", "+" + std::to_string(amount), box,
                                   Gem(), 0.f, 0.f);
    } else {
        v->rewardKind = REWARD_GEM;
        v->rewardAmount = 1;
        v->rewardGemPicture = "gems/" + SinglePlayerData::getSpriteForGem(gem);
        // giveDoubleReward adds the amount of any kind other than coins to the gold bars, and a
        // gem's amount of 1 is not a gold bar. Clearing the flag keeps the refresh from offering
        // the double button.
        v->videoReady = false;
        showRewardReceiveAnimation(v->rewardGemPicture, "+1", box, gem, 0.f, 0.f);
    }
    // Must follow the fly-in calls: they read the chosen box's position, and this removes the box
    // and clears the array.
    cleanRewardBoxes(box);
    // The numbers change 0.8 seconds after the press, when the unchosen boxes have shrunk away but
    // the reward is still in flight.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                       engine::CallFunc::create([this] { refreshRewardsAndButtons(); })));
    PlayerData::requestSaveToCloud(21, false);
}

// Flies a picture from the opened box to the collected box it belongs to. A box index of -1 means
// there is no reward box, as for the doubled reward, and the flight starts at the lower middle.
// The offsets are in window units, not fractions. Start and end are worked out in world space and
// converted to the content layer only when used.
void SingleplayGameOverDialog::showRewardReceiveAnimation(const std::string& picture, const std::string& text,
                                                          int boxIndex, const Gem& gem, float startOffsetX,
                                                          float targetOffsetX) {
    const Size w = win();
    Vec2 start(0.5f * w.width, 0.35f * w.height);
    if (boxIndex >= 0 && boxIndex < 3 && v->rewardBoxes[static_cast<size_t>(boxIndex)]) {
        VortButton* box = v->rewardBoxes[static_cast<size_t>(boxIndex)];
        start = box->getParent()->convertToWorldSpace(box->getPosition());
    }
    start.x += startOffsetX;
    engine::Sprite* fly = VUU::addSprite(getContentLayer(), picture, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                         Size(0.13f, 0.13f * w.width / w.height), kZFlyIn);
    if (!fly) return;
    fly->setPosition(getContentLayer()->convertToNodeSpace(start));
    if (engine::Label* label = VUU::addLabel(fly, text, Vec2(0.5f, -0.05f), Vec2(0.5f, 1.f), Size(1.2f, 0.4f), 1))
        label->runAction(engine::FadeOut::create(1.f));
    // Coins are recognised by their picture, or without a reward box by a start to the left of the
    // middle. Everything else heads for the gold bar box, gems included.
    const bool toCoins = picture == "ui/coins1.png" || (boxIndex < 0 && startOffsetX < 0.f);
    engine::Node* target = toCoins ? v->coinBox : v->goldBox;
    Vec2 end = target ? target->getParent()->convertToWorldSpace(target->getPosition())
                      : Vec2(0.5f * w.width, 0.6f * w.height);
    // A gem has no box of its own yet, since the refresh builds it later, so it aims 0.2 of the
    // width to the right of the gold bar box.
    if (!gem.isEmpty()) end.x += 0.2f * w.width;
    end.x += targetOffsetX;
    const float s = fly->getScale();
    // Grows for one second, then moves and fades together for 0.8 seconds. The sprite removes
    // itself at the end, so no pointer to it is kept.
    fly->runAction(engine::Sequence::create(
        engine::ScaleTo::create(1.f, s * 1.2f),
        engine::Spawn::create(engine::MoveTo::create(0.8f, getContentLayer()->convertToNodeSpace(end)),
                              engine::FadeOut::create(0.8f)),
        engine::RemoveSelf::create()));
}

// Ends the choice. The chosen box bursts and goes at once, the others shrink away, and the restart
// returns. All three pointers are cleared at the end although two boxes are still on screen for a
// while.
void SingleplayGameOverDialog::cleanRewardBoxes(int chosen) {
    for (int i = 0; i < 3; ++i) {
        VortButton* box = v->rewardBoxes[static_cast<size_t>(i)];
        if (!box || i == chosen) continue;
        // The endless pulse also sets the scale and would work against the shrinking. Disabling
        // the box and taking it off the controller's list at once keeps it from being pressed
        // while it disappears.
        box->stopAllActions();
        box->setEnabled(false);
        removeButtonFromMoga(box);
        box->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.01f), engine::Hide::create(),
                                                engine::DelayTime::create(3.f), engine::RemoveSelf::create()));
    }
    if (v->chooseHeading) {
        v->chooseHeading->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
        // The heading removes itself after its fade, so the pointer is dropped now, before it can
        // dangle.
        v->chooseHeading = nullptr;
    }
    if (v->restartButton) {
        v->restartButton->setVisible(true);
        v->restartButton->setEnabled(true);
        // Its pictures fade in (the button node's own opacity reaches none
        // of them).
        v->restartButton->setOpacityForSprites(0);
        v->restartButton->runFadeInAction(1.f);
        setActiveMogaButton(v->restartButton, true);
    }
    if (VortButton* box = v->rewardBoxes[static_cast<size_t>(chosen)]) {
        // The position and the parent are needed for the burst, so both are used before the box is
        // removed. The burst hangs on the parent because the box itself is about to go.
        const Vec2 at = box->getPosition();
        if (engine::ParticleSystem* burst = EffectPool::getInstance()->initBoxEffect(at, RATEX)) {
            burst->setPosition(at);
            box->getParent()->addChild(burst, kZRewardBoxes);
        }
        removeButtonFromMoga(box);
        box->removeFromParent();
    }
    // From here a press finds no box and is refused, and a later fly-in uses its default start.
    v->rewardBoxes = {};
}

// --- after a reward ----------------------------------------------------------------------------------------------------

void SingleplayGameOverDialog::refreshRewardsAndButtons() {
    // Runs up to twice: after the box was opened, and again after the doubling. The second run
    // only changes the numbers and returns, because the gem box and the buttons were dealt with
    // the first time.
    if (v->doubled) {
        if (v->doubledGoldBars > 0 || v->doubledCoins > 0) {
            for (engine::Node* box : {v->goldBox, v->coinBox}) {
                if (!box) continue;
                setValue(box, box == v->goldBox ? v->doubledGoldBars : v->doubledCoins);
                if (engine::Node* label = box->getChildByTag(VALUE_LABEL_TAG)) {
                    // The label's endless pulse is stopped first, so that it does not undo the
                    // larger scale set next.
                    label->stopAllActions();
                    label->setScale(label->getScale() * 1.15f);
                    label->setColor(kYellow);
                    VU::throbbingAnimOnce(label, 1.f, 1.2f, 0.3f);
                }
            }
            if (v->collectedHeading) {
                // Above the heading's top right, clear of its text.
                engine::Label* twice = VUU::addLabel(v->collectedHeading, "2x", Vec2(1.05f, 1.05f), Vec2(0.f, 0.f),
                                                     FONTSIZE::SIZE_3, 1);
                if (twice) {
                    twice->setRotation(30.f);
                    twice->setColor(kYellow);
                    VU::throbbingAnimOnce(twice, 1.f, 1.3f, 0.5f);
                }
            }
        }
        return;
    }
    const Size w = win();
    if (v->rewardKind == REWARD_GEM || v->rewardKind == REWARD_JACKPOT) {
        // showStuffCollectedBox takes fractions, so the first box's position is divided by the
        // window height to put the gem in the same row.
        const float y = v->collectedBoxes.empty() ? 0.62f : v->collectedBoxes.front()->getPositionY() / w.height;
        showStuffCollectedBox(Vec2(0.78f, y), v->rewardGemPicture, 1, 0);
    }
    if (v->rewardKind == REWARD_GOLD_BARS || v->rewardKind == REWARD_JACKPOT) {
        // Display only: the reward was stored when the box was opened. With 8 bars collected and
        // 25 from the box it shows 33.
        setValue(v->goldBox, v->goldBarsCollected + v->rewardAmount);
        if (v->goldBox) VU::throbbingAnimOnce(v->goldBox, 1.f, 1.1f, 0.3f);
    } else if (v->rewardKind == REWARD_COINS) {
        setValue(v->coinBox, v->coinsCollected + v->rewardAmount);
        if (v->coinBox) VU::throbbingAnimOnce(v->coinBox, 1.f, 1.1f, 0.3f);
    }
    // Comes after the gem box has been added, because the places depend on how many boxes there
    // are.
    rearrangeRewardNodes();
    // A tutorial takes over here. The listed buttons are not enabled, and neither the praise nor
    // the double button appears, until updateTutorial releases the buttons.
    if (launchTutorialIfNeeded()) return;
    setListedButtonsEnabled(true, 255);
    if (v->endState == ENDSTATE_WON) {
        const bool jackpot = v->rewardKind == REWARD_JACKPOT;
        if (engine::Label* label = VUU::addLabel(getContentLayer(), Localization::getStr(jackpot ? "jackpot" : "greatjob"),
                                                 Vec2(0.5f, 0.2f), Vec2(0.5f, 0.f),
                                                 jackpot ? FONTSIZE::SIZE_6 : FONTSIZE::SIZE_5, kZBoxes)) {
            label->setOpacity(0);
            label->runAction(engine::FadeIn::create(1.f));
        }
        if (v->mapButton) {
            VU::throbbingAnim(v->mapButton, 0.98f, 1.15f, 0.5f);
            setActiveMogaButton(v->mapButton, true);
        }
    }
    if (v->videoReady) addRewardButtonIfAvailable();
}

// Fades the note's children and leaves the note itself in the scene, so its pointer stays valid.
void SingleplayGameOverDialog::hidePlusExtraHpForLevelIfExists() {
    if (!v->extraLifeNote) return;
    for (engine::Node* child : v->extraLifeNote->getChildren()) child->runAction(engine::FadeOut::create(0.2f));
}

// --- the double reward ---------------------------------------------------------------------------------------------------

void SingleplayGameOverDialog::addRewardButtonIfAvailable() {
    // Offered once, and only if the level itself collected something. What the box gave does not
    // count: with 0 coins and 0 gold bars collected, a box of 15 coins brings no button.
    if (v->doubleButton || !v->videoReady || (v->coinsCollected <= 0 && v->goldBarsCollected <= 0)) return;
    // The default texture is shared by all buttons made through VUU. It is saved, changed for this
    // one button and put back before the null check, so a failed creation cannot leave it changed.
    const std::string texture = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button2.png");
    v->doubleButton = VUU::addTextButton(getContentLayer(), Localization::getStr("watchadfordouble1"), Vec2(0.5f, 0.33f),
                                         Vec2(0.5f, 0.5f), Size(0.6f, 0.16f), kZDouble, this, BUTTON_DOUBLE);
    VUU::setDefaultButtonTexture(texture);
    if (!v->doubleButton) return;
    if (engine::Label* caption = v->doubleButton->getLabelFromBGnode()) {
        // Moves the caption left by 0.08 of the button's width to make room for the picture at
        // 0.9, then limits the text size to what still fits.
        caption->setPositionX(caption->getPositionX() - v->doubleButton->getBgNode()->getContentSize().width * 0.08f);
        v->doubleButton->makeSureTextSizeDoesntGoOverButtonXY(0.7f, 0.7f);
    }
    if (engine::Node* look = v->doubleButton->getBgNode()) {
        VUU::addSprite(look, "ui/telly.png", Vec2(0.9f, 0.5f), Vec2(0.5f, 0.5f), Size(0.16f, 0.8f), 3);
        OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
        if (activity && activity->mActivityPresent) {
            const ModelCharacter* ours = v->model ? v->model->getOurPlayer() : nullptr;
            if (engine::Sprite* picture = VUU::addSprite(look, activity->getFullgamename(), Vec2(1.05f, 0.9f),
                                                         Vec2(0.5f, 0.5f), Size(0.2f, 0.9f), 3)) {
                picture->setRotation(25.f);
                VUU::addLabel(picture, std::to_string(ours ? ours->mEventCounter : 0), Vec2(0.5f, -0.1f),
                              Vec2(0.5f, 1.f), Size(0.8f, 0.3f), 1);
            }
        }
    }
    VU::throbbingAnim(v->doubleButton, 0.995f, 1.005f, 0.5f);
    v->doubleButton->setOpacityForSprites(0);
    v->doubleButton->runFadeInAction(1.f);
}

// Pays the level's coins and gold bars, plus the box's reward, one more time. The first half was
// paid earlier, so only the single amounts are granted here and the doubled ones are just for
// display. The flag makes a second call do nothing, and it also switches the refresh to its
// doubled branch.
void SingleplayGameOverDialog::giveDoubleReward() {
    if (v->doubled) return;
    v->doubled = true;
    int coins = v->coinsCollected;
    int goldBars = v->goldBarsCollected;
    // Example: 12 coins and 8 bars collected and 15 bars from the box give 12 and 23. Those are
    // paid again, and the boxes then show 24 and 46.
    if (v->rewardKind != REWARD_NONE && v->rewardAmount > 0) {
        if (v->rewardKind == REWARD_COINS) coins += v->rewardAmount;
        else goldBars += v->rewardAmount;
    }
    sendEvent(withNumber("关卡模式：奖励看视频双倍奖励%d金币", coins));
    sendEvent(withNumber("关卡模式：奖励看视频双倍奖励%d金条", goldBars));
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    if (coins > 0) {
        reports->sendupLoadRewardLog("看视频奖励金币", coins, 0, "关卡模式箱子奖励");
        reports->sendgameevent_item(1, 1, coins, "关卡结束看视频奖励");
    }
    if (goldBars > 0) {
        reports->sendupLoadRewardLog("看视频奖励金条", goldBars, 0, "关卡模式箱子奖励");
        reports->sendgameevent_item(1, 2, goldBars, "关卡结束看视频奖励");
    }
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (activity && activity->mActivityPresent) {
        const ModelCharacter* ours = v->model ? v->model->getOurPlayer() : nullptr;
        const int n = ours ? ours->mEventCounter : 0;
        // The match's event count is added to the activity's stored count, while the label shows
        // it doubled: a count of 3 adds 3 and shows 6. Without a player the count is 0 and nothing
        // is logged.
        activity->mCollectedCount += n;
        reports->sendgetupdateOperation();
        if (n > 0) reports->sendupLoadRewardLog("看视频奖励活动碎片", n, 0, "关卡场景");
        if (mActivityCountLabel) mActivityCountLabel->setString(std::to_string(2 * n));
    }
    // Set before the delayed refresh, which reads both totals.
    v->doubledCoins = 2 * coins;
    v->doubledGoldBars = 2 * goldBars;
    const Size w = win();
    if (goldBars > 0) {
        SinglePlayerData::getInstance()->modifyAmountOfGoldBars(goldBars, true);
        // The start offsets also choose the target: without a reward box, a negative one sends the
        // picture to the coins and a positive one to the gold bars.
        showRewardReceiveAnimation("ui/gold.png", "+" + std::to_string(goldBars), -1, Gem(), 0.1f * w.width, 0.f);
    }
    if (coins > 0) {
        PlayerData::getInstance()->modifyCoins(coins, true);
        showRewardReceiveAnimation("ui/coins1.png", "+" + std::to_string(coins), -1, Gem(), -0.1f * w.width, 0.f);
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                       engine::CallFunc::create([this] { refreshRewardsAndButtons(); })));
}

// --- stars of a completed world --------------------------------------------------------------------------------------

void SingleplayGameOverDialog::updateStars(float dt) {
    static float countdown = 0.f;  // shared by every results screen, as the star rain's pace
    countdown -= dt;
    if (countdown > 0.f) return;
    const Size w = win();
    // The star keeps at least a tenth of the width away from the middle, on a drawn side: at a
    // width of 1000, an offset of 0.2 puts it at 300 or 700.
    const Vec2 at(0.5f * w.width + w.width * RandomEngine::randomFloat(0.1f, 0.4f) *
                                       static_cast<float>(RandomEngine::randomDirection()),
                  w.height * RandomEngine::randomFloat(0.4f, 0.9f));
    if (engine::ParticleSystem* star = EffectPool::getInstance()->initStarEffect(at)) {
        // The effect may still hang on a parent from an earlier use, and a node can have only one,
        // so it is detached before being added here. Passing false keeps its actions and schedules
        // alive.
        if (star->getParent()) star->removeFromParentAndCleanup(false);
        star->setPosition(at);
        getContentLayer()->addChild(star, kZRewardBoxes);
    }
    countdown = RandomEngine::randomFloat(0.3f, 0.8f);
}

// --- the tutorial ---------------------------------------------------------------------------------------------------------

std::string SingleplayGameOverDialog::getTutorialString(int stage) {
    // Stages count from 0 and the text keys from 1, so stage 3 reads "spgotuto4". A stage outside
    // 0 to 6 gives an empty string.
    if (stage < 0 || stage > 6) return std::string();
    return Localization::getStr("spgotuto" + std::to_string(stage + 1));
}

// Picks the first stage by level. Levels 1, 5 and 7 start one stage before one that points at the
// inventory button (1, 4 and 6), so their tutorials have two steps. Level 3 starts at stage 2, and
// the step after it ends the tutorial. Levels 5 and 7 are skipped once the player has bought
// slots. Returns whether a tutorial has started.
bool SingleplayGameOverDialog::launchTutorialIfNeeded() {
    if (!v->levelNewlyCompleted || v->gameType != GAMETYPE_CAMPAIGN) return false;
    const bool noSlots = !SinglePlayerData::getInstance()->playerHasBoughtSlots();
    int stage = -1;
    if (v->level == 1) stage = 0;
    else if (v->level == 3) stage = 2;
    else if (v->level == 5 && noSlots) stage = 3;
    else if (v->level == 7 && noSlots) stage = 5;
    if (stage < 0) return false;
    // The stage must be set before the character is shown, since its text is looked up from it. An
    // older request to advance is dropped so that it cannot skip the first text.
    v->tutorialStage = stage;
    v->tutorialActive = true;
    v->advanceRequested = false;
    showTutorialCharacter();
    return true;
}

void SingleplayGameOverDialog::showTutorialCharacter() {
    if (!v->tutorialCharacter) {
        // autorelease gives up the reference from new, and addChild takes the one that keeps the
        // character alive. It is built once and then only given new texts.
        v->tutorialCharacter = new TutorialCharacter(this);
        v->tutorialCharacter->autorelease();
        v->tutorialCharacter->init_OverrideThis();
        addChild(v->tutorialCharacter, kZTutorial);
    }
    v->tutorialCharacter->showTutorialCharacterWithText(getTutorialString(v->tutorialStage), 1.f);
}

// Moves one stage on. Stages 1, 4 and 6 point at the inventory button and lock the others; any
// other stage ends the tutorial. From level 5 the path is 3, 4, then the end at 5; from level 7 it
// is 5, 6, then the end at 7.
void SingleplayGameOverDialog::updateTutorial() {
    v->advanceRequested = false;
    ++v->tutorialStage;
    const int s = v->tutorialStage;
    const Size w = win();
    if (s == 1 || s == 4 || s == 6) {
        if (v->tutorialCharacter) {
            v->tutorialCharacter->showNewTextAndHideOld(getTutorialString(s), 1.f);
            v->tutorialCharacter->moveVisibleTextBox(0.3f, Vec2(0.f, 0.15f * w.height));
        }
        VortButton* target = v->inventoryButton;
        // Without an inventory button the new text is still shown, but there is no arrow and no
        // button is locked.
        if (!target) return;
        if (!v->tutorialArrow) {
            v->tutorialArrow = VUU::addSprite(getContentLayer(), "ui/tutoarrow.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                              Size(0.2f, 0.2f), kZArrow);
        }
        if (engine::Sprite* arrow = v->tutorialArrow) {
            arrow->setRotation(-90.f);
            const Vec2 at = target->getParent()->convertToWorldSpace(target->getPosition());
            // Half of both widths together places the arrow's edge against the button's left edge:
            // for a button 200 wide and an arrow 100 wide, the centres are 150 apart.
            const float half = VUU::getWTotal(target) * 0.5f + VUU::getWTotal(arrow) * 0.5f;
            arrow->setPosition(getContentLayer()->convertToNodeSpace(Vec2(at.x - half, at.y)));
            // An arrow used before may still be swinging, and a second MoveBy pair would add to
            // the first. The two moves cancel out, so the arrow does not drift away.
            arrow->stopAllActions();
            const float swing = 0.07f * w.width;
            arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::EaseInOut::create(engine::MoveBy::create(0.4f, Vec2(-swing, 0.f)), 2.f),
                engine::EaseInOut::create(engine::MoveBy::create(0.4f, Vec2(swing, 0.f)), 2.f))));
        }
        // Only the inventory button can be pressed now, and the others are dimmed to 100. The
        // closing call at the end of this method undoes both.
        for (VortButton* b : v->buttons) {
            b->setEnabled(b == target);
            b->setOpacityForSprites(b == target ? 255 : 100);
        }
        VU::throbbingAnim(target, 0.98f, 1.01f, 0.5f);
        setActiveMogaButton(target, true);
        return;
    }
    if (v->tutorialCharacter) v->tutorialCharacter->hideTutorialCharacterAndTextBox();
    // The arrow is hidden, not removed, so its pointer stays valid.
    if (v->tutorialArrow) v->tutorialArrow->setVisible(false);
    v->tutorialActive = false;
    setListedButtonsEnabled(true, 255);
}
