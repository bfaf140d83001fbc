/*
 * Decides once per calendar day whether a reward is due, lets the player open one of three boxes
 * and grants what was drawn. A press on a box runs a fixed chain: draw the kind, grant and show
 * the prize, then clear the boxes, with the result kept in the dialog for the animation and the
 * jackpot stars. The date of the last reward lives in the user defaults and is shared by the daily
 * check and the chooser. The sparkle countdown is shared by all choosers. The prompt dialog is
 * separate: it grants nothing and records no date.
 */
#include "menus/DailyRewardBoxes.h"

#include <cstdlib>
#include <ctime>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/EffectPool.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kPropertyRoundsPlayed = 3;
constexpr int kJackpotCoins = 2500;
constexpr float kJackpotChance = 0.02f;
constexpr int kCostumeMaxPrice = 1000;
// Base size of the prize picture as a fraction of the layer; awardPlayer multiplies both sides by
// a scale that depends on the prize.
const Size kPrizeBox(0.22f, 0.35f);

// Shared by every box chooser of the run.
float gSparkleCountdown = 0.1f;

struct Today {
    int day;   // day of the year, 0 to 365
    int year;  // since 1900
};

// The braces fill Today in the order of its fields, day before year.
Today today() {
    const std::tm now = engine::Clock::localTime();
    return {now.tm_yday, now.tm_year};
}

// The throb of the boxes and of the claim button, with random limits.
void throbRandomly(engine::Node* node) {
    // Callers may pass the result of a failed creation, so null is simply skipped.
    if (!node) return;
    VU::throbbingAnim(node, RandomEngine::randomFloat(0.95f, 0.98f), RandomEngine::randomFloat(1.01f, 1.03f),
                      RandomEngine::randomFloat(0.3f, 0.5f));
}

// The rocking title of both dialogs.
engine::Label* addRockingTitle(engine::Node* background, const Vec2& at) {
    engine::Label* title = VUU::addLabel(background, Localization::getStr("dailyreward"), at, Vec2(0.5f, 1.f),
                                         Size(0.45f, 0.12f), 10, false, engine::TextHAlignment::CENTER,
                                         Vec2(0.5f, 1.f));
    if (title) {
        // The same tilt of -1.5 is handed to the jiggle on the next line, so change the two
        // together.
        title->setRotation(-1.5f);
        VU::jiggleAnim(title, 6.f, -1.5f, 0.6f);
    }
    return title;
}

}  // namespace

// --- the daily check -----------------------------------------------------------------------------

bool SpinnerDialog::shouldCreateDailySpinnerDialog() {
    // Keys that were never written read as 0. That cannot be mistaken for today, because year 0
    // stands for 1900.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int day = store->getIntegerForKey(KEY_DAY, 0);
    const int year = store->getIntegerForKey(KEY_YEAR, 0);
    const Today now = today();
    // Both parts must match, since the day of the year repeats: day 40 of year 124 is not day 40
    // of year 125. This test also has to come before the one for day 0, as a reward recorded on 1
    // January has day 0 and must still block a second one that same day.
    if (day == now.day && year == now.year) return false;
    if (day != 0) return true;
    // Nothing is recorded here, so the rounds decide: a player with at least one played round gets
    // the prompt at once.
    if (PlayerData::getInstance()->getProperty(kPropertyRoundsPlayed) != 0) return true;
    // A player who never played a round waits for the next calendar day.
    spinnerRewardGivenResetTimer();
    // The reset only sets the two values; the flush writes them out, so the wait for the next day
    // survives a restart.
    store->flush();
    return false;
}

// Day and year are written together because the daily check compares them as a pair.
void SpinnerDialog::spinnerRewardGivenResetTimer() {
    const Today now = today();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(KEY_DAY, now.day);
    store->setIntegerForKey(KEY_YEAR, now.year);
}

void SpinnerDialog::resetSparkleForTests() { gSparkleCountdown = 0.1f; }

// --- the draw ------------------------------------------------------------------------------------

int SpinnerDialog::drawRewardKind() {
    // The jackpot is drawn first and on its own. The other 98 % are split by the remainder into 0,
    // 1 or 2, about 32.7 % each, which relies on those being the enum values of coins, gold bars
    // and costume.
    if (RandomEngine::randomFloat() <= kJackpotChance) return REWARD_JACKPOT;
    return static_cast<int>(lrand48() % 3);
}

// Walks the catalogue of one category and keeps the ids whose price fits. An unknown category gets
// a count of 0, so the loop never runs and the hat price at the end of the chain is not asked for
// it.
std::vector<int> SpinnerDialog::costumeCandidates(int category) {
    std::vector<int> ids;
    const int count = category == COSTUME_FACE   ? HEADS::getAmountOfHeads()
                      : category == COSTUME_HAIR ? HEADS::getAmountOfHairs()
                      : category == COSTUME_HAT  ? HATS::getAmountOfHats()
                                                 : 0;
    for (int id = 0; id < count; ++id) {
        const int price = category == COSTUME_FACE   ? HEADS::getHeadPrice(id)
                          : category == COSTUME_HAIR ? HEADS::getHairPrice(id)
                                                     : HATS::getPrice(id);
        // Both limits matter: an item priced 0 is left out, one priced exactly 1000 is still in.
        if (price > 0 && price <= kCostumeMaxPrice) ids.push_back(id);
    }
    return ids;
}

// Changes the player's data straight away and returns a description for the display. An unknown
// kind is logged and gives a prize with amount 0 and no picture, for which awardPlayer shows
// nothing.
SpinnerDialog::Prize SpinnerDialog::grantReward(int kind) {
    static const int kAmounts[3] = {100, 200, 300};
    Prize prize;
    prize.kind = kind;
    PlayerData* profile = PlayerData::getInstance();
    switch (kind) {
        case REWARD_COINS:
            prize.amount = kAmounts[lrand48() % 3];
            profile->modifyCoins(prize.amount, true);
            prize.picture = "ui/coins1.png";
            break;
        case REWARD_GOLD_BARS:
            prize.amount = kAmounts[lrand48() % 3];
            SinglePlayerData::getInstance()->modifyAmountOfGoldBars(prize.amount, true);
            prize.picture = "ui/gold.png";
            break;
        case REWARD_JACKPOT:
            // Without the pack the jackpot unlocks it and leaves the amount at 0, so no "+" label
            // is drawn; with it the prize is 2500 coins and the label reads "+2500".
            if (profile->isSnowmanPackBought()) {
                prize.amount = kJackpotCoins;
                profile->modifyCoins(kJackpotCoins, true);
                prize.picture = "ui/coins4.png";
            } else {
                profile->unlockSnowmanPack();
                prize.snowmanPack = true;
                prize.picture = "ui/snowman.png";
            }
            break;
        // The whole prize is replaced by the one from grantCostume, which sets the kind again
        // itself. The remainder 0 to 2 matches the costume categories.
        case REWARD_COSTUME: prize = grantCostume(static_cast<int>(lrand48() % 3)); break;
        default: engine::log("SpinnerDialog: unknown reward kind %d", kind); break;
    }
    return prize;
}

SpinnerDialog::Prize SpinnerDialog::grantCostume(int category) {
    Prize prize;
    prize.kind = REWARD_COSTUME;
    prize.category = category;
    const std::vector<int> candidates = costumeCandidates(category);
    // This return also protects the remainder below from a division by zero. The prize then keeps
    // item id -1 and an empty picture.
    if (candidates.empty()) {
        engine::log("SpinnerDialog: no costume item to give in category %d", category);
        return prize;
    }
    // The random number picks a place in the list, not an item id: with candidates 4, 7 and 9, a
    // remainder of 1 gives item 7.
    prize.itemId = candidates[static_cast<size_t>(lrand48()) % candidates.size()];
    if (category == COSTUME_FACE) {
        ITEMS::setItemLocked(ITEMTYPE_HEADS, prize.itemId, false);
        prize.picture = "characters/heads/" + HEADS::getHeadSprite(prize.itemId, 1);
    } else if (category == COSTUME_HAIR) {
        ITEMS::setItemLocked(ITEMTYPE_HAIRS, prize.itemId, false);
        prize.picture = "characters/hairs/" + HEADS::getHairSprite(prize.itemId, 1);
    } else {
        ITEMS::setItemLocked(ITEMTYPE_HATS, prize.itemId, false);
        prize.picture = "characters/hats_new/" + HATS::getHatSprite(prize.itemId, 1, false);
    }
    return prize;
}

// --- the box chooser -----------------------------------------------------------------------------

SpinnerDialog::SpinnerDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

// Builds the closed state of the dialog. The OK button is not made here but in awardPlayer, so
// until a box is chosen there is no button that closes.
void SpinnerDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    mBackground = VUU::addSpriteStreched(layer, "bg/spinneritausta_kokeilu.png", Vec2(0.5f, 0.5f), LAYOUT_CENTER,
                                         Size(0.85f, 0.85f), 0);
    mTitle = addRockingTitle(mBackground, Vec2(0.5f, 0.95f));
    // Falls back to the layer when the background could not be made, so the instruction still
    // appears.
    mInstruction = VUU::addLabel(mBackground ? static_cast<engine::Node*>(mBackground) : layer,
                                 Localization::getStr("chooseyourreward"), Vec2(0.5f, 0.8f), Vec2(0.5f, 1.f),
                                 Size(0.8f, 0.1f), 10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    for (int i = 0; i < 3; ++i) {
        // The boxes stand at x 0.27, 0.50 and 0.73 with ids 100, 101 and 102. awardPlayer repeats
        // this position formula, so both places must change together.
        mBoxes[i] = VUU::addVortButton(layer, "ui/woodenbox2.png", nullptr, this, BUTTON_FIRST_BOX + i,
                                       Vec2(0.27f + 0.23f * i, 0.37f), LAYOUT_CENTER, Size(0.18f, 0.35f), 100);
        if (!mBoxes[i]) continue;
        mBoxes[i]->setButtonSoundForThisButton(SOUND_BOXBREAK);
        throbRandomly(mBoxes[i]);
    }
    if (mBoxes[1]) setActiveMogaButton(mBoxes[1], true);
}

void SpinnerDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_OK) {
        closeScreen();
        return;
    }
    // Turns the id into an index, for example 102 into 2. The range test keeps other ids away from
    // the array, and the flag makes a second choice do nothing.
    const int box = id - BUTTON_FIRST_BOX;
    if (box < 0 || box > 2 || mRewardGiven) return;
    // The order is fixed: awardPlayer reads the drawn kind and the position of the chosen box, and
    // cleanRewardBoxes then removes that box and clears its pointer.
    mRewardKind = drawRewardKind();
    awardPlayer(box);
    cleanRewardBoxes(box);
}

// Grants the prize, shows it where the chosen box stands and sends it to the middle of the screen.
// Expects a box index from 0 to 2 and mRewardKind already drawn.
void SpinnerDialog::awardPlayer(int box) {
    engine::Node* layer = getContentLayer();
    if (mBackground)
        mOk = VUU::addVortButton(mBackground, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.f),
                                 Vec2(0.8f, 0.2f), Size(0.08f, 1.f), 10);
    if (mOk) setActiveMogaButton(mOk, true);
    mPrize = grantReward(mRewardKind);
    // The real position of the box is used, and the fraction is only needed to create the sprite
    // through the layout helper.
    const Vec2 boxPosition = mBoxes[box] ? mBoxes[box]->getPosition() : Vec2(0.f, 0.f);
    const Vec2 boxFraction(0.27f + 0.23f * box, 0.37f);

    float scale = 0.8f;  // coins and gold bars: 0.8 of the prize box
    // A hat gets 2 * 1.25 = 2.5 times the prize box, a face or hair 1.5 * 1.25 = 1.875 times.
    if (mPrize.kind == REWARD_COSTUME) scale = (mPrize.category == COSTUME_HAT ? 2.f : 1.5f) * 1.25f;
    if (mPrize.kind == REWARD_JACKPOT) scale = 1.f;
    if (!mPrize.picture.empty())
        mPrizeSprite = VUU::addSprite(layer, mPrize.picture, boxFraction, LAYOUT_CENTER,
                                      Size(kPrizeBox.width * scale, kPrizeBox.height * scale), 10);
    if (mPrizeSprite) mPrizeSprite->setPosition(boxPosition);

    if (mPrizeSprite && mPrize.amount > 0)
        VUU::addLabel(mPrizeSprite, "+" + std::to_string(mPrize.amount), Vec2(0.5f, 0.f), LAYOUT_CENTER,
                      FONTSIZE::SIZE_6, 15);
    if (mPrize.kind == REWARD_JACKPOT) {
        if (engine::Label* jackpot = VUU::addLabel(layer, "Jackpot!", Vec2(0.5f, 0.8f), Vec2(0.5f, 1.f),
                                                   FONTSIZE::SIZE_10, 100)) {
            // Hangs the top centre of the word on the bottom centre of the title; without a title
            // it stays at height 0.8.
            if (mTitle) VUU::relayoutSibling(mTitle, jackpot, VortLayoutSibling(Vec2(0.5f, 0.f), Vec2(0.5f, 1.f)));
            VU::throbbingAnim(jackpot, 0.98f, 1.02f, 0.5f);
        }
        if (mPrizeSprite && mPrize.snowmanPack)
            VUU::addLabel(mPrizeSprite, Localization::getStr("snowmanpack"), Vec2(0.5f, -0.05f), Vec2(0.5f, 1.f),
                          Size(1.5f, 0.3f), 15);
    }
    if (mPrize.kind == REWARD_COSTUME && mPrizeSprite)
        VUU::addLabel(layer, Localization::getStr("prize"), Vec2(boxFraction.x, boxFraction.y + 0.24f),
                      LAYOUT_CENTER, Size(0.2f, 0.08f), 15);

    if (mPrizeSprite) {
        const Size win = engine::Director::getInstance()->getWinSize();
        // The target is given in window coordinates, but the sprite moves in those of its parent
        // layer, so it has to be converted.
        const Vec2 target = layer->convertToNodeSpace(Vec2(0.5f * win.width, 0.39f * win.height));
        // The prize grows to 1.5 times its size for one second, then moves for 0.8 seconds. The
        // swing starts from the last step, 1.8 seconds in, so it does not overlap the move.
        mPrizeSprite->runAction(engine::Sequence::create(
            engine::ScaleBy::create(1.f, 1.5f), engine::EaseInOut::create(engine::MoveTo::create(0.8f, target), 2.f),
            engine::CallFunc::create([this] { startRewardAnimation(); })));
    }
    // From here on further box presses are ignored and update may start the jackpot stars.
    mRewardGiven = true;
    spinnerRewardGivenResetTimer();
}

// The chosen box bursts at once, while the others shrink away. All pointers are cleared
// immediately, even for boxes still shrinking on screen, so a repeated call finds nothing to do.
void SpinnerDialog::cleanRewardBoxes(int box) {
    for (int i = 0; i < 3; ++i) {
        VortButton* b = mBoxes[i];
        if (!b) continue;
        if (i == box) {
            // Must be read before the box is removed, because the burst is placed there.
            const Vec2 at = b->getPosition();
            removeButtonFromMoga(b);
            b->removeFromParent();
            mBoxes[i] = nullptr;
            if (engine::ParticleSystem* burst = EffectPool::getInstance()->initBoxEffect(at, RATEX * 1.3f))
                getContentLayer()->addChild(burst, 100);
            continue;
        }
        // Ends the endless throb first, as it would change the scale at the same time as the
        // shrinking does.
        b->stopAllActions();
        // The box stays on screen for another 0.3 seconds and must not take presses during that
        // time.
        b->setEnabled(false);
        removeButtonFromMoga(b);
        b->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.01f), engine::Hide::create(),
                                              engine::RemoveSelf::create()));
        mBoxes[i] = nullptr;
    }
    if (mInstruction) {
        mInstruction->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
        mInstruction = nullptr;
    }
}

void SpinnerDialog::startRewardAnimation() {
    if (!mPrizeSprite) return;
    mPrizeSprite->stopAllActions();
    // The full swing is 20 to 29 degrees, half to each side: a draw of 4 gives 24, so the prize
    // rocks between 12 and -12.
    const float angle = static_cast<float>(lrand48() % 10) + 20.f;
    mPrizeSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::RotateTo::create(0.9f, angle / 2.f), 2.f),
        engine::EaseInOut::create(engine::RotateTo::create(0.9f, -angle / 2.f), 2.f))));
}

void SpinnerDialog::update_OverrideThis(float dt) {
    // Also counts down while the boxes are closed, so after a jackpot the first star usually comes
    // without a wait.
    gSparkleCountdown -= dt;
    if (!mRewardGiven || mRewardKind != REWARD_JACKPOT || gSparkleCountdown > 0.f) return;
    const Size win = engine::Director::getInstance()->getWinSize();
    // Keeps the stars off the middle, where the prize is: on a width of 1000, an offset of 0.2
    // with direction 1 gives x = 700.
    const Vec2 at(win.width / 2.f + win.width * RandomEngine::randomFloat(0.15f, 0.4f) *
                                        static_cast<float>(RandomEngine::randomDirection()),
                  win.height * RandomEngine::randomFloat(0.4f, 0.9f));
    if (engine::ParticleSystem* star = EffectPool::getInstance()->initStarEffect(at)) {
        // A star from the pool may still hang on a parent, and a node can have only one, so it is
        // detached without cleanup before being added again.
        if (star->getParent()) star->removeFromParentAndCleanup(false);
        star->setPosition(at);
        getContentLayer()->addChild(star, 100);
    }
    // Set even when the pool gave no star, so the next attempt also waits 0.3 to 0.8 seconds.
    gSparkleCountdown = RandomEngine::randomFloat(0.3f, 0.8f);
}

// --- the prompt ----------------------------------------------------------------------------------

ClaimDailyDialog::ClaimDailyDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void ClaimDailyDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* background = VUU::addSpriteStreched(layer, "bg/spinneritausta_kokeilu.png", Vec2(0.5f, 0.5f),
                                                        LAYOUT_CENTER, Size(0.75f, 0.65f), 0);
    addRockingTitle(background, Vec2(0.5f, 0.85f));
    // The default button texture is shared by all screens, so it is changed only for this one
    // button and put back right after.
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1.png");
    mClaim = VUU::addTextButton(layer, Localization::getStr("claimdailyreward"), Vec2(0.5f, 0.43f), LAYOUT_CENTER,
                                Size(0.35f, 0.35f), 100, this, BUTTON_CLAIM, false, engine::TextHAlignment::CENTER,
                                LAYOUT_CENTER, FONTSIZE::SIZE_4);
    VUU::setDefaultButtonTexture(previous);
    if (mClaim) {
        mClaim->makeSureTextSizeDoesntGoOverButton(0.85f);
        throbRandomly(mClaim);
        setActiveMogaButton(mClaim, true);
    }
    // The close button is a child of the background and exists only with it; the back key closes
    // in either case.
    if (background) {
        mClose = VUU::addVortButton(background, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                    Vec2(0.98f, 0.04f), LAYOUT_CENTER, Size(0.1f, 0.1f), 10);
    }
}

void ClaimDailyDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLAIM) {
        closeScreen();
        // If no coin screen could be made, the press only closes the prompt.
        if (VortScreenBase* coins = Factory::createGetMoreCoins(false))
            VortScene::addChildScreen_toBottomOfScreenHierarchy(coins, true);
    } else if (id == BUTTON_CLOSE) {
        closeScreen();
    }
}
