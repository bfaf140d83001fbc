/*
 * Pays and presents the rewards for finished campaign worlds and quests, shows what a locked
 * reward will contain, and congratulates the player when no levels are left. The prize dialog
 * settles everything in its constructor, so its chest, flying icons and labels only display what
 * has already been booked. A world reward is guarded by a stored flag for its world and chest, a
 * quest reward by the lock state of its two items. The prize dialog and the locked notice share
 * the icon table and the panel builder, which keeps their pictures the same.
 */
#include "campaignscreens/CampaignRewardDialogs.h"

#include <algorithm>

#include "commonscreens/EffectPool.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Assertion text that both quest dialogs use for a quest number other than 1 or 2.
const char* const UNKNOWN_QUEST = "Mik?questi t‰‰ o???";

// One reward picture with its place and size. The picture is a pointer to a string literal, so
// copying an Icon copies no text and nothing has to be freed.
struct Icon {
    const char* picture;
    Vec2 position;
    Size size;
};

// The four reward pictures of a prize, as fractions of the container;
// `locked` gives the sizes of the locked notice.
std::vector<Icon> iconsFor(bool worldReward, int world, int quest, bool locked) {
    // Starts from the full set for quest 1, which the branches below cut down or alter. Coins must
    // stay first and gold bars second, because addIcons chooses the amount label by index.
    std::vector<Icon> icons = {
        {"ui/coins3.png", Vec2(0.2f, 0.35f), locked ? Size(0.15f, 0.4f) : Size(0.2f, 0.4f)},
        {"ui/gold.png", Vec2(0.4f, 0.35f), locked ? Size(0.15f, 0.4f) : Size(0.2f, 0.4f)},
        {"levels/quest_bomb.png", Vec2(0.6f, 0.35f), locked ? Size(0.15f, 0.4f) : Size(0.2f, 0.4f)},
        {"characters/greetings/quest_greeting_beback_flames.png", Vec2(0.83f, 0.35f),
         locked ? Size(0.2f, 0.4f) : Size(0.25f, 0.4f)},
    };
    if (worldReward) {
        // Worlds 1 to 5 give currency only, so the two item pictures are dropped and the remaining
        // pair is moved to 0.35 and 0.65, evenly about the middle. World 6 keeps both currencies
        // and swaps the items for the two accessories that pay unlocks.
        if (world <= 5) {
            icons.resize(2);
            icons[0].position = Vec2(0.35f, 0.35f);
            icons[1].position = Vec2(0.65f, 0.35f);
        } else {
            const Size accessory = locked ? Size(0.45f, 1.f) : Size(0.5f, 1.f);
            icons[2] = {"characters/accessories/robotworld_a14_etu_256.png", Vec2(0.6f, 0.35f), accessory};
            icons[3] = {"characters/accessories/robotworld_hockey_etu_256.png", Vec2(0.8f, 0.35f), accessory};
        }
    } else if (quest == 2) {
        // The medieval quest replaces only the two item pictures with its hats. The new value is
        // built in full before it is assigned, so reading the old position of the same element
        // works.
        icons[2] = {"characters/hats_new/okt_etu.png", icons[2].position, Size(0.36f, 1.f)};
        icons[3] = {"characters/hats_new/flower_etu.png", Vec2(0.83f, 0.44f), Size(0.36f, 1.f)};
    }
    return icons;
}

// The dimmed window and the panel of both prize dialogs.
engine::Node* addPanel(VortScreenBase* dialog) {
    // The dimming fills the content layer, which is why both callers first stretch that layer to
    // full size. The returned container covers only 0.7 by 0.7 of it, and the icon and label
    // fractions are measured against that container.
    engine::Sprite* dim = VUU::addSprite_FillParent(dialog->getContentLayer(), "common/graybackground.png", -1);
    dim->setOpacity(150);
    dim->setColor(engine::Color3B(50, 50, 50));
    engine::Node* container =
        VUU::addNode(dialog->getContentLayer(), LAYOUT_CENTER, LAYOUT_CENTER, Size(0.7f, 0.7f), 1);
    VUU::addSpriteStreched(container, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.f), 0);
    return container;
}

// Unlocks one item and uploads it as the costume mirror's list of one, only
// when it was locked.
void unlockAndUpload(int type, int id, bool locked) {
    if (!locked) return;
    ITEMS::setItemLocked(type, id, false);
    OmbraReportingInterface::GetInstance()->uploadDecorateInfo("[{\"type\":" + std::to_string(type) +
                                                               ",\"id\":" + std::to_string(id) + "}]");
}

// Sends each currency twice, once to the reward log and once as an item event. The two reasons are
// separate parameters because the world reward words them differently; a quest passes the same
// text for both.
void reportGrant(int coins, int bars, const std::string& logReason, const std::string& eventReason) {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog("金币", coins, 0, logReason);
    reports->sendupLoadRewardLog("金条", bars, 0, logReason);
    reports->sendgameevent_item(1, 1, coins, eventReason);
    reports->sendgameevent_item(1, 2, bars, eventReason);
}

}  // namespace

// --- the prize ------------------------------------------------------------------------------------

int ClaimQuestPrizeDialog::coinsFor(bool worldReward, int world, int quest) {
    // Coins for a world grow by 300 a world up to world 5, so world 3 gives 900, while world 6 has
    // its own sum of 3000. Quests 1 and 2 give 600. An unknown world or quest gives 0.
    if (!worldReward) return quest == 1 || quest == 2 ? 600 : 0;
    if (world == 6) return 3000;
    return world >= 1 && world <= 5 ? 300 * world : 0;
}

int ClaimQuestPrizeDialog::goldBarsFor(bool worldReward, int world, int quest) {
    // Follows the same cases as coinsFor: world 3 gives 1800 bars, world 6 gives 6000, and quests
    // 1 and 2 give 1000. The addition of a world or quest has to be made in both functions, or one
    // currency stays at 0.
    if (!worldReward) return quest == 1 || quest == 2 ? 1000 : 0;
    if (world == 6) return 6000;
    return world >= 1 && world <= 5 ? 600 * world : 0;
}

ClaimQuestPrizeDialog::ClaimQuestPrizeDialog(bool worldReward, int world, int chest, bool alreadyAcquired, int quest)
    : mAlreadyAcquired(alreadyAcquired), mWorldReward(worldReward), mQuest(quest), mWorld(world), mChest(chest) {
    // Creating the dialog is what pays, whether or not the chest is ever opened. It runs after the
    // initializer list because pay reads the world, chest and quest members.
    pay();
}

// Decides from the stored state whether anything is due and does not look at mAlreadyAcquired,
// which only steers the display. A repeated call finds the flag set or the items unlocked and
// grants nothing more.
void ClaimQuestPrizeDialog::pay() {
    SinglePlayerData* store = SinglePlayerData::getInstance();
    PlayerData* profile = PlayerData::getInstance();
    if (mWorldReward) {
        if (mWorld < 1 || mWorld > 6) {
            engine::log("ClaimQuestPrizeDialog: world %d has no reward", mWorld);
            return;
        }
        const int coins = coinsFor(true, mWorld, 0);
        const int bars = goldBarsFor(true, mWorld, 0);
        // The flag belongs to one chest of one world, while the sum depends on the world alone, so
        // each chest pays the full amount once. For world 2 that is 600 coins and 1200 bars a
        // chest.
        if (!store->campaignRewardAcquired(mWorld, mChest)) {
            store->modifyAmountOfGoldBars(bars, true);
            profile->modifyCoins(coins, true);
            store->setCampaignRewardAcquired(mWorld, mChest, true);
            OmbraReportingInterface::GetInstance()->sendupdatePlayerOtherInfo();
            reportGrant(coins, bars, "10/30/60通关奖励", "10/30/60等通关奖励");
            mPaid = true;
        }
        // Stands outside the flag check, so an accessory that is still locked is unlocked even
        // when the currency was paid earlier.
        if (mWorld == 6) {
            for (int id : {18, 20}) unlockAndUpload(ITEMTYPE_ACCESSORIES, id, ACCESSORIES::isAccessoryLocked(id));
        }
        return;
    }
    // The lock states are read before anything is unlocked, because they decide both the payment
    // and which items are uploaded. Reading them after the unlocking would make the reward look
    // already taken.
    bool firstLocked = false;
    bool secondLocked = false;
    if (mQuest == 1) {
        firstLocked = BOMBS::isBombLocked(26);
        secondLocked = GREETINGS::isGreetingLocked(25);
    } else if (mQuest == 2) {
        firstLocked = HATS::isHatLocked(47);
        secondLocked = HATS::isHatLocked(48);
    } else {
        // The return keeps an unknown quest from reaching the payment should execution continue
        // past the assertion.
        ENGINE_ASSERT(false, UNKNOWN_QUEST);
        return;
    }
    // One locked item is enough for the full sum. If hat 47 is already open and hat 48 is not, the
    // player gets 600 coins and 1000 bars, and only hat 48 is unlocked and uploaded.
    if (firstLocked || secondLocked) {
        const int coins = coinsFor(false, 0, mQuest);
        const int bars = goldBarsFor(false, 0, mQuest);
        store->modifyAmountOfGoldBars(bars, true);
        profile->modifyCoins(coins, true);
        const char* reason = mQuest == 1 ? "机器人副本奖励" : "中世纪副本奖励";
        reportGrant(coins, bars, reason, reason);
        mPaid = true;
    }
    if (mQuest == 1) {
        unlockAndUpload(ITEMTYPE_BOMBS, 26, firstLocked);
        unlockAndUpload(ITEMTYPE_GREETINGS, 25, secondLocked);
    } else {
        unlockAndUpload(ITEMTYPE_HATS, 47, firstLocked);
        unlockAndUpload(ITEMTYPE_HATS, 48, secondLocked);
    }
}

void ClaimQuestPrizeDialog::init_OverrideThis() {
    Audio::playSoundS(9);
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f));
    mContainer = addPanel(this);
    engine::Label* title = VUU::addLabel(mContainer, Localization::getStr("congratulations"), Vec2(0.5f, 0.95f),
                                         Vec2(0.5f, 1.f), Size(0.8f, 0.16f), 10);
    std::string message;
    if (mWorldReward) {
        // The first chest of world 1 stands for 10 levels and not for the whole world, so it has
        // its own message.
        message = mWorld == 1 && mChest == 0 ? Localization::getStrReplace("levelcompleted_with_nro", "%d", "10")
                                             : Localization::getStrReplaceInt("worldcompleted", "%d", mWorld);
    } else {
        message = Localization::getStr(mQuest == 2 ? "medievalquestlevelscompleted" : "questlevelscompleted");
    }
    // Repeats the title's top of 0.95 and height of 0.16, giving 0.79; the message then starts at
    // 0.75. A change to the title's box must be made here too.
    const float titleBottom = 0.95f - 0.16f;
    (void)title;
    VUU::addLabel(mContainer, message, Vec2(0.5f, titleBottom - 0.04f), Vec2(0.5f, 1.f), Size(0.8f, 0.12f), 10);

    // A reward taken earlier shows its icons and the OK button at once, with no chest. Otherwise
    // only the chest is built, and the icons and OK button follow when it is pressed.
    if (mAlreadyAcquired) {
        addIcons(true);
        for (engine::Sprite* icon : mIcons) VU::jiggleAnim(icon, 20.f, 0.f, RandomEngine::randomFloat(0.8f, 1.2f));
        addOkButton();
    } else {
        const char* chest = mQuest == 2 ? "ui/merchantchest_gold.png" : "ui/merchantchest_metal_256.png";
        mChestButton = VUU::addVortButton(mContainer, chest, nullptr, this, BUTTON_CHEST, Vec2(0.5f, 0.36f),
                                          LAYOUT_CENTER, Size(1.f, 0.5f), 10);
        if (mChestButton) VU::jiggleAnim(mChestButton, 10.f, 0.f, 1.f);
    }
    // The anchor puts 40 percent of the picture's width left of the container's edge, and the very
    // low z-order draws it beneath the panel.
    engine::Sprite* character =
        VUU::addSprite(mContainer, mQuest == 2 ? "worlds/kunkku.png" : "worlds/robo.png", Vec2(0.f, 0.1f),
                       Vec2(0.4f, 0.f), Size(1.f, 0.35f), -1000);
    VU::jiggleAnim(character, 20.f, -25.f, 1.f);
}

// Creates the icons at their final places and collects them in mIcons, which the flight and the
// closing jiggle both walk through. It runs once per dialog, either from init or when the chest
// opens.
void ClaimQuestPrizeDialog::addIcons(bool withLabels) {
    const int coins = coinsFor(mWorldReward, mWorld, mQuest);
    const int bars = goldBarsFor(mWorldReward, mWorld, mQuest);
    int index = 0;
    for (const Icon& icon : iconsFor(mWorldReward, mWorld, mQuest, false)) {
        engine::Sprite* sprite =
            VUU::addSprite(mContainer, icon.picture, icon.position, LAYOUT_CENTER, icon.size, 100);
        // Only the first two icons, coins and then bars, carry an amount. The label is a child of
        // its icon and hangs from the icon's lower edge, so it travels along during the flight.
        if (withLabels && index < 2)
            VUU::addLabel(sprite, "+" + std::to_string(index == 0 ? coins : bars), Vec2(0.5f, 0.f), Vec2(0.5f, 1.f),
                          Size(1.5f, 0.3f), 100);
        mIcons.push_back(sprite);
        ++index;
    }
}

void ClaimQuestPrizeDialog::addOkButton() {
    mOkButton = VUU::addVortButton(mContainer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.98f, 0.02f),
                                   LAYOUT_CENTER, Size(0.215f, 0.215f), 100);
}

void ClaimQuestPrizeDialog::vortButtonPressed(int id) {
    // The mOpened test lets the chest open only once, since a second pass would add another set of
    // icons.
    if (id == BUTTON_CHEST && mChestButton && !mOpened) {
        mOpened = true;
        // Copied now because the bursts and the icons start from this point, and the button itself
        // is removed further down.
        const Vec2 chestAt = mChestButton->getPosition();
        for (int i = 0; i < 3; ++i)
            if (engine::ParticleSystem* burst = EffectPool::getInstance()->initBoxEffect(chestAt, 3.f)) {
                // The effect comes from a shared pool and may still have a parent, so it is
                // detached before it joins this container. Passing false asks for no cleanup, as
                // the effect is about to be used again.
                if (burst->getParent()) burst->removeFromParentAndCleanup(false);
                mContainer->addChild(burst, 1000);
            }
        addIcons(true);
        const float winH = engine::Director::getInstance()->getWinSize().height;
        // Each icon already stands at its final place. That place is remembered, the icon is put
        // back at the chest, and the curve returns it: with a window height of 1000 the control
        // points lie 300 above the chest and 100 above the target.
        for (engine::Sprite* icon : mIcons) {
            const Vec2 place = icon->getPosition();
            icon->setPosition(chestAt);
            engine::BezierConfig curve;
            curve.controlPoint1 = chestAt + Vec2(0.f, 0.3f * winH);
            curve.controlPoint2 = place + Vec2(0.f, 0.1f * winH);
            curve.endPosition = place;
            // The curve and the 10 degree turn run together for 0.8 seconds, and the landing is
            // counted after both. The icon is left tilted until rewardCounterCallback straightens
            // it.
            icon->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::EaseInOut::create(engine::BezierTo::create(0.8f, curve), 2.f),
                                      engine::RotateBy::create(0.8f, -10.f)),
                engine::CallFunc::create([this] { rewardCounterCallback(); })));
        }
        mChestButton->removeFromParent();
        mChestButton = nullptr;
        // OK is available while the icons are still in the air, since mOpened already permits
        // closing.
        addOkButton();
        return;
    }
    // OK (or anything else) closes only once the prize was seen.
    if (mOpened || mAlreadyAcquired) closeScreen();
}

// The back key follows the same rule as OK: an unopened chest keeps the dialog on screen.
void ClaimQuestPrizeDialog::keyBackClicked_OverrideThis() {
    if (mOpened || mAlreadyAcquired) closeScreen();
}

void ClaimQuestPrizeDialog::rewardCounterCallback() {
    // Each icon reports its landing once, and nothing happens until the count reaches
    // iconsToLand(). The last landing then straightens all icons together, so that the jiggle
    // starts from an upright picture.
    if (++mLanded < iconsToLand()) return;
    for (engine::Sprite* icon : mIcons) {
        icon->setRotation(0.f);
        VU::jiggleAnim(icon, 20.f, 0.f, RandomEngine::randomFloat(0.8f, 1.2f));
    }
}

// --- the locked notice ------------------------------------------------------------------------------

RewardsLockedDialog::RewardsLockedDialog(bool worldReward, int world, int chest, int quest)
    : mWorldReward(worldReward), mWorld(world), mChest(chest), mQuest(quest) {}

// Only displays the reward and changes no stored progress. Its icons use the narrower locked sizes
// and carry no amounts.
void RewardsLockedDialog::init_OverrideThis() {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f));
    engine::Node* container = addPanel(this);
    VUU::addLabel(container, Localization::getStr("reward"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), Size(0.8f, 0.16f), 10);
    if (mWorldReward) {
        // The replaced piece is the digit 5 itself and not a %d marker, so the translated text
        // must contain a 5 for the 10 to appear.
        mMessage = mWorld == 1 && mChest == 0 ? Localization::getStrReplace("lockeduntil", "5", "10")
                                              : Localization::getStr("reachalllevelstoopen");
    } else if (mQuest == 1) {
        mMessage = Localization::getStr("reachroboquesttoopen");
    } else if (mQuest == 2) {
        mMessage = Localization::getStr("reachmedievalquesttoopen");
    } else {
        ENGINE_ASSERT(false, UNKNOWN_QUEST);
    }
    // The message stays empty for an unknown quest, and then no label is added.
    if (!mMessage.empty())
        VUU::addLabel(container, mMessage, Vec2(0.5f, 0.75f), Vec2(0.5f, 1.f), Size(0.8f, 0.14f), 10);
    for (const Icon& icon : iconsFor(mWorldReward, mWorld, mQuest, true)) {
        engine::Sprite* sprite = VUU::addSprite(container, icon.picture, icon.position, LAYOUT_CENTER, icon.size, 100);
        VU::jiggleAnim(sprite, 10.f, 0.f, 1.f);
    }
    VUU::addVortButton(container, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.98f, 0.02f), LAYOUT_CENTER,
                       Size(0.215f, 0.215f), 100);
}

void RewardsLockedDialog::vortButtonPressed(int) { closeScreen(); }

// --- every level played ---------------------------------------------------------------------------------

void OutOfLevelsDialog::init_OverrideThis() {
    // The panel's width depends on the language: 0.6 for language 0, 0.8 for 5 and 0.7 for the
    // rest. Languages 5 and 6 also get a different text size below.
    const int language = Localization::getLanguage();
    const float width = language == 0 ? 0.6f : language == 5 ? 0.8f : 0.7f;
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(width, 0.7f));
    engine::Node* panel = mContentLayer;
    VUU::addSpriteStreched(panel, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.f), 0);
    const FONTSIZE::FontSizeEnum textSize = language == 5 || language == 6 ? FONTSIZE::SIZE_2 : FONTSIZE::SIZE_3;
    engine::Label* title = VUU::addLabel(panel, Localization::getStr("congratulations"), Vec2(0.5f, 0.93f),
                                         Vec2(0.5f, 1.f), FONTSIZE::SIZE_6, 10);
    // These labels are set by font size and not by a box, so the height is measured and turned
    // into a fraction of the panel. The lower bound of 1 avoids dividing by zero, and 0.15 stands
    // in when there is no title.
    const float titleH = title ? VUU::getHTotal(title) / std::max(1.f, panel->getContentSize().height) : 0.15f;
    // Leaves a quarter of the title's height as a gap. A title 0.1 high puts the next text at 0.93
    // - 0.125 = 0.805; if that text is 0.2 high, the last one starts at 0.805 - 0.22 = 0.585.
    const float below = 0.93f - titleH * 1.25f;
    engine::Label* all =
        VUU::addLabel(panel, Localization::getStr("allpassed"), Vec2(0.5f, below), Vec2(0.5f, 1.f), textSize, 10);
    const float allH = all ? VUU::getHTotal(all) / std::max(1.f, panel->getContentSize().height) : 0.1f;
    VUU::addLabel(panel, Localization::getStr("comingsoon"), Vec2(0.5f, below - allH * 1.1f), Vec2(0.5f, 1.f),
                  textSize, 10);
    VUU::addTextButton(panel, Localization::getStr("ok"), Vec2(0.9f, 0.1f), Vec2(1.f, 0.f), Size(0.3f, 0.3f), 50, this,
                       BUTTON_OK);
    engine::Sprite* cowboy = VUU::addSprite(panel, "worlds/arizona/cowboy_prop.png", Vec2(0.f, 0.f),
                                            Vec2(-0.05f, -0.1f), Size(0.4f, 0.5f), 1);
    // Mirrors the picture left to right. The current scale is negated, and not simply set to -1,
    // to keep the size that addSprite gave it.
    cowboy->setScaleX(-cowboy->getScaleX());
}

void OutOfLevelsDialog::vortButtonPressed_OverrideThis(int) { closeScreen(); }
