// The results screen's opening (progress, payment, reports, layout), its
// buttons and its frame; the boxes, the rewards, the double reward and the
// tutorial are in SingleplayGameOverRewards.cpp.
#include "campaignscreens/SingleplayGameOverDialog.h"

#include <cmath>
#include <cstdio>

#include "campaign/OmbraTempRefuelData.h"
#include "campaignscreens/SingleplayGameOverDialogVariables.h"
#include "campaignscreens/TutorialCharacter.h"
#include "campaignscreens/WorldMapHandOver.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLabel.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/NotificationIcon.h"
#include "campaign/SingleplayController.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Higher values lie in front. The background, bars, texts, bottom container and extra-life note
// are ordered against each other in the content layer; the values for the close, map, inventory
// and next buttons order them only among themselves inside the bottom container.
constexpr int kZBackground = -10;
constexpr int kZBars = -5;
constexpr int kZTexts = 5;
constexpr int kZBottom = 99;
constexpr int kZCloseButton = 99;
constexpr int kZMapButton = 121;
constexpr int kZInventory = 120;
constexpr int kZNextLevel = 120;
constexpr int kZExtraLife = 10000;
// In seconds. The gathered time has to exceed it, so exactly 60 is not yet a fail.
constexpr float kFailedTimeForAFail = 60.f;
constexpr const char* kThemeMusic = "music/SapperpalsTheme2.ogg";

// Failed play time gathered at the next unfinished level, per game type (one
// each, so that quest failures never count towards the campaign's fails).
float gFailedTime[8] = {};

// Gives a reference, so callers add to or clear the total in place. A game type outside 0 to 7
// gets a scratch value that is set back to 0 on each call, so nothing is carried over for it and
// the array is never overrun.
float& failedTime(int gameType) {
    static float none = 0.f;
    if (gameType < 0 || gameType >= 8) {
        none = 0.f;
        return none;
    }
    return gFailedTime[gameType];
}

// Pads with zeros to at least the width and never cuts: 7 at width 3 gives "007", while 10001 at
// width 3 stays "10001".
std::string digits(int value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

void sendEvent(const std::string& text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

// Takes the text by value, so the caller's string stays as it was and the filled-in copy is
// returned.
std::string withNumber(std::string text, int number) {
    Localization::replaceAllInPlace(text, "%d", std::to_string(number));
    return text;
}

}  // namespace

// --- construction -----------------------------------------------------------------------------------

SingleplayGameOverDialog::SingleplayGameOverDialog(GameModel* model) : v(std::make_unique<Variables>()) {
    // The model may be null; the constructor and init_OverrideThis both check for it before use.
    v->model = model;
    // A level of -1 gets no full-screen ad; nor does a dialog without a model.
    if (model && model->getSinglePlayerLevel() != -1) commonShowFullscreenAd(false);
    // Read once, before the layout. The restart button's pulse, the offer after a weak loss and
    // the press on the double button all go by this reading, so they agree with each other even if
    // a video becomes ready later.
    v->videoReady = OmbraJniCall::GetInstance()->LUPOVideoready();
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

SingleplayGameOverDialog::~SingleplayGameOverDialog() = default;

// The totals are static and outlive each dialog, so one test's lost matches would otherwise count
// in the next.
void SingleplayGameOverDialog::resetAccumulatedTimesForTests() {
    for (float& t : gFailedTime) t = 0.f;
}

float SingleplayGameOverDialog::getAccumulatedFailedTime(int gameType) { return failedTime(gameType); }

// Three quarters of a coin for each wall and each enemy, with the fraction dropped only once,
// after adding. 5 walls and 2 enemies make 3.75 + 1.5 = 5.25, so 5 coins; rounding each part down
// first would give 4.
int SingleplayGameOverDialog::coinsForLevel(int wallsDestroyed, int enemiesDestroyed) {
    return static_cast<int>(wallsDestroyed * 0.75 + enemiesDestroyed * 0.75);
}

// An enemy is worth a whole bar here and a collected gold three quarters: 3 gold and 2 enemies
// make 2.25 + 2 = 4.25, so 4 bars.
int SingleplayGameOverDialog::goldBarsForLevel(int goldCollected, int enemiesDestroyed) {
    return static_cast<int>(goldCollected * 0.75 + enemiesDestroyed);
}

// --- opening ---------------------------------------------------------------------------------------------

void SingleplayGameOverDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSpriteStreched(layer, "bg/bg_test.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), kZBackground);
    if (engine::Sprite* light = VUU::addSpriteStreched(layer, "bg/spotlight0.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                       Size(1.f, 1.f), kZBackground + 1))
        light->setOpacity(200);
    if (engine::Sprite* top = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                                     Size(1.f, 0.14f), kZBars))
        top->setOpacity(60);
    if (engine::Sprite* bottom = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 0.f),
                                                        Vec2(0.5f, 0.f), Size(1.f, 0.12f), kZBars))
        bottom->setOpacity(60);

    GameModel* m = v->model;
    // Without a match only the backdrop is shown. No progress is written, nothing is paid and no
    // button is made, so getButton gives null for the fixed ids.
    if (!m) {
        engine::log("SingleplayGameOverDialog: no match model; nothing to show");
        return;
    }
    // The results are copied from the model first because the progress, the reports and the layout
    // below all work from these copies.
    SinglePlayerData* store = SinglePlayerData::getInstance();
    v->level = m->getSinglePlayerLevel();
    v->gameType = m->getGameType();
    v->questType = m->getQuest();
    // The level number alone tells the special cases apart: below 0 is a tutorial level, above
    // 10000 a special bonus level.
    v->tutorialLevel = v->level < 0;
    v->specialBonus = v->level > 10000;
    v->quest = v->gameType == GAMETYPE_QUEST;
    v->matchTime = m->getTimeElapsed();
    const SingleplayController* rules = m->getSPController_DontAssertIfNull();
    // A match without a single-player controller counts as lost, so it can never complete a level.
    v->endState = rules ? rules->getEndState() : ENDSTATE_LOST;

    sendTDEvent(v->matchTime);
    // The extra health is read on both sides of writeProgress, which can change both the fail
    // count and the completed count. The difference is what the note at the end announces, so both
    // readings have to stay around that call.
    const int healthBefore = store->getAmountOfExtraHealthForPlayerInLevel(v->gameType, v->questType, v->level);
    writeProgress();
    const int healthAfter = store->getAmountOfExtraHealthForPlayerInLevel(v->gameType, v->questType, v->level);
    const bool won = v->endState == ENDSTATE_WON;
    // Bonus levels keep a count of wins of their own, as writeProgress does not raise the
    // campaign's completed count for a special bonus level.
    if (won && SinglePlayerData::isBonusLevel(v->level))
        store->setAmountOfTimesPassedBonusLevel(v->level, store->getAmountOfTimesPassedBonusLevel(v->level) + 1);
    // Has to come after writeProgress, which decides whether this is a first clear or a repeat,
    // and the event's name depends on that.
    if (won) sendWinAnalytics();
    // A world is complete when a first clear was its last level, that is when the next number
    // belongs to another world. Replays and quest levels never complete one.
    v->worldCompleted = v->levelNewlyCompleted && !v->quest &&
                        SinglePlayerData::getWorldNo(v->level) != SinglePlayerData::getWorldNo(v->level + 1);
    if (v->worldCompleted) WorldMapHandOver::sShouldShowRewardDialog = true;
    PlayerData* profile = PlayerData::getInstance();
    // Property 3 is raised only while it is below 1, so once it has reached 1 further results
    // leave it alone.
    if (profile->getProperty(3) < 1) profile->setProperty(3, profile->getProperty(3) + 1, true);

    // Made before either builder runs, since both put their buttons into it.
    mBottomContainer = VUU::addNode(layer, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), kZBottom);
    if (v->tutorialLevel) buildTutorialLevelEnd();
    else buildLevelEnd();

    Audio::playMusicIfSameMusicNotAlreadyPlaying(won ? "music/levelcomplete.ogg" : "music/levelfail.ogg");
    // Shown only when the health grew. Going from 1 to 3, for example, the note reads +2 followed
    // by the localized text and a heart.
    if (healthAfter > healthBefore) {
        engine::Node* note =
            VUU::addNode(layer, Vec2(0.12f, 0.01f), Vec2(0.f, 0.f), Size(0.2f, 0.12f), kZExtraLife, false, Vec2(0.f, 0.f));
        const std::string text =
            "+" + std::to_string(healthAfter - healthBefore) + " " + Localization::getStr("lifeforthislevelshort");
        VUU::addLabel(note, text, Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Size(0.75f, 0.6f), 1, false,
                      engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
        VUU::addSprite(note, "singleplay/heartfull.png", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Size(0.25f, 0.9f), 1);
        v->extraLifeNote = note;
    }
    // Asked for last, after the progress and, for a normal level, the payment have been written,
    // so that the save can include them.
    PlayerData::requestSaveToCloud(20, false);
    sendBattleLog();
}

// Sorts the result into one of three cases: a quest level, the next campaign level, or a replay or
// special bonus level. Only a win beyond the stored count raises progress, and only a loss there
// gathers failed time; replaying an old level does neither.
void SingleplayGameOverDialog::writeProgress() {
    SinglePlayerData* store = SinglePlayerData::getInstance();
    const int L = v->level;
    const bool won = v->endState == ENDSTATE_WON;
    const int completed = store->getAmountOfLevelsCompleted();
    // Has to be worked out before the counts below are raised. After a first clear the level is no
    // longer above the count, and the same test would call it a replay.
    v->replay = v->quest ? L <= store->getAmountOfQuestLevelsCompleted(v->questType) : (L <= completed || v->specialBonus);
    if (v->quest) {
        // A quest's progress only: a replay of a quest level leaves the
        // campaign's progress and fails alone.
        if (L > store->getAmountOfQuestLevelsCompleted(v->questType)) {
            if (won) {
                // Clearing the fails and, below, the gathered time makes the next level start from
                // zero; time left over from this one would otherwise bring its first fail sooner.
                store->setAmountOfFailsInLastCompletedLevel(v->gameType, 0);
                store->setAmountOfQuestLevelsCompleted(v->questType, L);
                WorldMapHandOver::mShowNextLevelOpeningAnimation = true;
                v->levelNewlyCompleted = true;
                failedTime(v->gameType) = 0.f;
            } else {
                accumulateFailedTime(v->gameType, v->matchTime, false);
            }
        }
        return;
    }
    // Special bonus numbers lie above 10000 and so above any normal count. Without the second test
    // a win there would store that number as the campaign's progress.
    if (L > completed && !v->specialBonus) {
        if (won) {
            WorldMapHandOver::sShowWalkToNextLevelAnimationNextTime = true;
            store->setAmountOfLevelsCompleted(L);
            v->levelNewlyCompleted = true;
            failedTime(v->gameType) = 0.f;
            store->setAmountOfFailsInLastCompletedLevel(v->gameType, 0);
            // Called after levelNewlyCompleted is set, because setWorldMapStatics tests that flag
            // for level 10.
            setWorldMapStatics();
        } else {
            accumulateFailedTime(v->gameType, v->matchTime, true);
        }
        return;
    }
    // A won replay or bonus level still tells the map which level was played last, but it raises
    // no count.
    if (won) setWorldMapStatics();
}

// Turns lost play time into fails, at most one a call. Losses of 25, 20 and 20 seconds bring the
// total to 25, 45 and 65; the third passes 60, adds one fail and resets the total to 0, so the 5
// seconds over are dropped. A single loss of 200 seconds also adds just one fail.
void SingleplayGameOverDialog::accumulateFailedTime(int gameType, float seconds, bool logLine) {
    float& total = failedTime(gameType);
    total += seconds;
    if (logLine) engine::log("Time played this level: %f, total time played this level: %f", seconds, total);
    if (total > kFailedTimeForAFail) {
        SinglePlayerData* store = SinglePlayerData::getInstance();
        store->setAmountOfFailsInLastCompletedLevel(gameType, store->getAmountOfFailsInLastCompletedLevel(gameType) + 1);
        total = 0.f;
    }
}

// Reached for campaign and bonus wins only, as writeProgress returns earlier for a quest. The
// first clear of level 10 asks for the reward dialog even where no world ends.
void SingleplayGameOverDialog::setWorldMapStatics() {
    WorldMapHandOver::sLastCompletedLevel = v->level;
    WorldMapHandOver::sLastCompletedWorld = SinglePlayerData::getWorldNo(v->level);
    if (v->levelNewlyCompleted && v->level == 10) WorldMapHandOver::sShouldShowRewardDialog = true;
}

// A tutorial level ends with a single way on, the next-level button. Nothing is paid, no boxes
// appear, and the close, map, restart and inventory buttons stay null.
void SingleplayGameOverDialog::buildTutorialLevelEnd() {
    v->nextButton = VUU::addVortButton(mBottomContainer, "ui/pause_PlayButton.png", nullptr, this, BUTTON_NEXT_LEVEL,
                                       Vec2(0.5f, 0.01f), Vec2(0.5f, 0.f), Size(0.3f, 0.14f), kZNextLevel);
    setActiveMogaButton(v->nextButton, true);
    VUU::addLabel(getContentLayer(), Localization::getStr("tutorialcompleted"), Vec2(0.5f, 0.6f), Vec2(0.5f, 0.5f),
                  Size(0.6f, 0.2f), kZTexts);
    VUU::addSprite(getContentLayer(), "ui/menu_hahmofix.png", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Size(0.4f, 0.5f), kZTexts,
                   false, Vec2(0.f, 0.f));
}

// Lays out the end of a normal level. The order matters: the amounts are worked out first, then
// the buttons are made and listed, then the payment is made, and the boxes and the title come last
// because they show the results of those steps.
void SingleplayGameOverDialog::buildLevelEnd() {
    GameModel* m = v->model;
    engine::Node* bottom = mBottomContainer;
    const bool won = v->endState == ENDSTATE_WON;
    v->closeButton = VUU::addVortButton(bottom, "ui/button_x.png", nullptr, this, BUTTON_CLOSE, Vec2(0.01f, 0.01f),
                                        Vec2(0.f, 0.f), Size(0.3f, 0.14f), kZCloseButton);
    v->mapButton = VUU::addVortButton(bottom, "ui/button_kartta.png", nullptr, this, BUTTON_MAP, Vec2(0.99f, 0.01f),
                                      Vec2(1.f, 0.f), Size(0.3f, 0.14f), kZMapButton);

    // Our player can be missing from the model; all counts are then 0 and pay grants and reports
    // nothing.
    const ModelCharacter* ours = m->getOurPlayer();
    const int walls = ours ? ours->mAmountOfWallsDestroyed : 0;
    const int enemies = ours ? ours->mAmountOfEnemiesDestroyedInCampaignMode : 0;
    const int gold = ours ? ours->mAmountOfGoldCollectedInCampaignMode : 0;
    v->wallsDestroyed = walls;
    v->coinsCollected = coinsForLevel(walls, enemies);
    v->goldBarsCollected = goldBarsForLevel(gold, enemies);
    engine::log("mAmountOfWallsDestroyed = %d, mAmountOfEnemiesDestroyedInCampaignMode = %d", walls, enemies);
    engine::log("mAmountOfGoldCollectedInCampaignMode = %d, mAmountOfEnemiesDestroyedInCampaignMode = %d", gold,
                enemies);
    sendEvent(withNumber("关卡模式收集%d金币", v->coinsCollected));
    sendEvent(withNumber("关卡模式收集%d金条", v->goldBarsCollected));

    // The publisher's event: its items of this level count and show.
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (activity && activity->mActivityPresent) {
        const int n = ours ? ours->mEventCounter : 0;
        // The items are added to the running total before the update is sent. The log, unlike the
        // update, is left out when the level brought none.
        activity->mCollectedCount += n;
        OmbraReportingInterface::GetInstance()->sendgetupdateOperation();
        if (n > 0) OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("活动碎片", n, 0, "关卡场景");
        // The count label hangs on the picture, so it is made only if the picture could be.
        if (engine::Sprite* picture = VUU::addSprite(bottom, activity->getFullgamename(), Vec2(0.9f, 0.35f),
                                                     Vec2(0.5f, 0.5f), Size(0.23f, 0.23f), 5)) {
            picture->setRotation(-5.f);
            VU::throbbingAnim(picture, 0.97f, 1.03f, 0.4f);
            mActivityCountLabel = VUU::addLabel(picture, std::to_string(n), Vec2(0.5f, -0.1f), Vec2(0.5f, 1.f),
                                                Size(0.8f, 0.3f), 1);
        }
    }

    if (won) {
        // The preselected button depends on the result: the map after a win, the restart button,
        // made only in the other branch, after a loss.
        setActiveMogaButton(v->mapButton, true);
    } else {
        // The default texture is shared, so it is kept aside, swapped for the green button and put
        // back; otherwise buttons made later would turn green too.
        const std::string texture = VUU::getDefaultButtonTexture();
        VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
        // Bottom right, where the map button starts: the inventory takes the
        // centre and the map moves beside it.
        v->restartButton = VUU::addTextButton(bottom, Localization::getStr("restart"), Vec2(0.99f, 0.01f),
                                              Vec2(1.f, 0.f), Size(0.22f, 0.13f), kZMapButton, this, BUTTON_RESTART);
        VUU::setDefaultButtonTexture(texture);
        if (v->restartButton) {
            // The restart button pulses only when no video is ready.
            if (!v->videoReady) VU::throbbingAnim(v->restartButton, 0.98f, 1.01f, 0.5f);
            setActiveMogaButton(v->restartButton, true);
        }
    }
    v->inventoryButton = VUU::addVortButton(bottom, "ui/button_inventory.png", nullptr, this, BUTTON_INVENTORY,
                                            Vec2(0.5f, 0.01f), Vec2(0.5f, 0.f), Size(0.3f, 0.14f), kZInventory);
    if (v->inventoryButton) {
        if (SinglePlayerData::getInstance()->isFreeGemRewardAvailableInShop())
            addNotificationIconToBtn(v->inventoryButton, true);
        // A quest offers no way to the shop: the inventory button is disabled, hidden and taken
        // out of the Moga selection. It still exists, because the map button is positioned by it
        // just below.
        if (v->quest) {
            v->inventoryButton->setEnabled(false);
            v->inventoryButton->setVisible(false);
            removeButtonFromMoga(v->inventoryButton);
        }
        if (v->mapButton)
            VUU::relayoutSiblingNew(v->inventoryButton, v->mapButton,
                                    VortLayoutSibling(Vec2(-0.2f, 0.5f), Vec2(1.f, 0.5f)));
    }
    // Only buttons that were made are listed, so restart is missing after a win. The order here is
    // the one setListedButtonsEnabled walks through.
    for (VortButton* b : {v->closeButton, v->restartButton, v->mapButton, v->inventoryButton})
        if (b) v->buttons.push_back(b);

    // Paid before any box is shown, so the level's own coins and bars are the player's even if the
    // screen is left at once. The boxes below only display these amounts.
    pay();

    const Vec2 boxesAt(0.5f, 0.62f);
    if (won) {
        // After a win the listed buttons are shut and dimmed before the reward boxes appear; they
        // stay so until setListedButtonsEnabled is called again with true.
        setListedButtonsEnabled(false, 100);
        showStuffCollectedBoxes(boxesAt, v->coinsCollected, v->goldBarsCollected, Gem());
        std::string title = Localization::getStrReplaceInt("levelcompleted_with_nro", "%d", v->level);
        // The more special title wins, in this order: bonus level, completed world, quest level.
        // The plain title with the level number is what remains when none applies.
        if (v->specialBonus) title = Localization::getStr("bonuslevelcompleted");
        else if (v->worldCompleted)
            title = Localization::getStrReplaceInt("worldcompleted", "%d", SinglePlayerData::getWorldNo(v->level));
        else if (v->quest) title = Localization::getStrReplaceInt("questlevelcompleted", "%d", v->level);
        v->titleText = title;
    } else {
        std::string title = Localization::getStrReplaceInt("levelfailed", "%d", v->level);
        if (v->specialBonus) title = Localization::getStr("bonuslevelfailed");
        else if (v->quest) title = Localization::getStr("questlevelfailed");
        v->titleText = title;
    }
    v->title = VUU::addLabel(getContentLayer(), v->titleText, Vec2(0.02f, 0.93f), Vec2(0.f, 0.5f), Size(0.5f, 0.12f),
                             kZTexts, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    if (won) {
        showRewardBoxes(true, Vec2(0.5f, 0.25f));
    } else {
        // A loss has to be earned before it gives reward boxes: at least 15 destroyed walls, or 20
        // above level 110. On level 50, 14 walls give at most the video offer, while 15 go on to
        // the door test. Special bonus levels, numbered above 10000, fall under the higher limit.
        const int threshold = v->level > 110 ? 20 : 15;
        showStuffCollectedBoxes(boxesAt, v->coinsCollected, v->goldBarsCollected, Gem());
        if (v->wallsDestroyed < threshold) {
            if (v->videoReady) addRewardButtonIfAvailable();
        } else if (!getTileWithStateOrNull(TILESTATE_DOOR_CLOSED, -1)) {
            showRewardBoxes(false, Vec2(0.5f, 0.25f));
        }
    }
    showUpdateableCoinLabel();
}

// Each currency is granted and reported on its own, so a level that brought only coins sends no
// report for gold bars. The item ids in the reports are 1 for coins and 2 for gold bars.
void SingleplayGameOverDialog::pay() {
    if (v->coinsCollected >= 1) {
        PlayerData::getInstance()->modifyCoins(v->coinsCollected, true);
        reportGrant("金币", v->coinsCollected, 1, "关卡场景", "关卡结束产出金币金条");
    }
    if (v->goldBarsCollected > 0) {
        SinglePlayerData::getInstance()->modifyAmountOfGoldBars(v->goldBarsCollected, true);
        reportGrant("金条", v->goldBarsCollected, 2, "关卡场景", "关卡结束产出金币金条");
    }
}

// Sends the same grant to two reports, one naming the currency by text and one by item id. It
// changes no balance; the caller has to make the grant itself.
void SingleplayGameOverDialog::reportGrant(const std::string& logType, int amount, int itemId,
                                           const std::string& logReason, const std::string& eventReason) const {
    // A grant of nothing is no grant: nothing is reported for it.
    if (amount <= 0) return;
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog(logType, amount, 0, logReason);
    reports->sendgameevent_item(1, itemId, amount, eventReason);
}

// Sorts the match length into steps: under 60 seconds, whole minutes from 1 to 4, one step for 5
// up to just under 10 minutes, and one from 10 minutes on. 150 seconds report 2 minutes, 420
// seconds report 5.
void SingleplayGameOverDialog::sendTDEvent(float seconds) const {
    if (seconds < 60.f) {
        sendEvent("单局游戏时长在1分钟之内结束");
    } else if (seconds >= 600.f) {
        sendEvent("单局游戏时长在10分钟以上结束");
    } else {
        const int minutes = seconds >= 300.f ? 5 : static_cast<int>(seconds / 60.f);
        sendEvent("单局游戏时长在" + std::to_string(minutes) + "分钟后结束");
    }
}

// Called for wins only. A bonus level sends a single event; any other level sends an achievement
// event and then a completion event, whose name tells a first clear from a repeat.
void SingleplayGameOverDialog::sendWinAnalytics() const {
    const int L = v->level;
    const bool bonus = SinglePlayerData::isBonusLevel(L);
    if (!bonus) {
        if (v->quest) GoogleAnalyticsInterface::af_sendEventSTATIC("af_quest_level_achieved", "af_level", L);
        else GoogleAnalyticsInterface::af_sendEventSTATIC("af_level_achieved", "af_level", L);
    }
    const std::string quest = std::to_string(v->questType);
    if (bonus) {
        // Bonus numbers are padded to five digits and others to three, which keeps the labels of
        // one kind equally long: level 7 becomes L_007.
        GoogleAnalyticsInterface::sendEventSTATIC("Campaign", "LevelCompleted_Bonus", "L_" + digits(L, 5), 1);
    } else if (!v->levelNewlyCompleted) {
        GoogleAnalyticsInterface::sendEventSTATIC(v->quest ? "quest_" + quest : "Campaign", "LevelCompleted_nth",
                                                  "L_" + digits(L, 3), 1);
    } else {
        // The first clear carries the level label twice, as action and as label. For quest 2 the
        // category becomes quest_LevelCompleted_1st_2.
        GoogleAnalyticsInterface::sendEventSTATIC(v->quest ? "quest_LevelCompleted_1st_" + quest : "LevelCompleted_1st",
                                                  "L_" + digits(L, 3), "L_" + digits(L, 3), 1);
    }
}

// Puts the mode text together from a game type and a battle type. The quest test comes first, so
// it decides before the game types are compared. The model is used without a check, as
// init_OverrideThis returns early when there is none.
void SingleplayGameOverDialog::sendBattleLog() const {
    const GameModel* m = v->model;
    std::string mode;
    if (v->quest) mode = "快速游戏/";
    else if (v->gameType == GAMETYPE_TRAINING) mode = "训练模式/";
    else if (v->gameType == GAMETYPE_FRIENDS_ROOM) mode = "大厅/";
    else if (v->gameType == GAMETYPE_CHALLENGE) mode = "挑战模式/";
    else if (v->gameType == GAMETYPE_CAMPAIGN && m->getGameMode() == GAMEMODE_SINGLEPLAYER) mode = "关卡场景";
    else mode = "其他模式/";
    // The battle type names the second half. The tutorial wording is used only for a type outside
    // 0 to 4, so a tutorial level played with a known type is logged under that type.
    switch (m->getBattleType()) {
        case 4: mode += "热身赛"; break;
        case 2: mode += "2vs2团战"; break;
        case 1: mode += "复活赛"; break;
        case 0: mode += "经典乱斗"; break;
        case 3: mode += "4vs4团战"; break;
        default:
            if (v->tutorialLevel) mode += "新手引导";
            break;
    }
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    // The third argument is 1 for a win and 0 for any other end, which includes a match without a
    // controller.
    reports->sendupLoadBattleLog(mode, 1, v->endState == ENDSTATE_WON ? 1 : 0, v->level);
    reports->sendupdatePlayerBattleInfo(v->level);
}

void SingleplayGameOverDialog::showUpdateableCoinLabel() {
    engine::Node* holder = VUU::addNode(getContentLayer(), Vec2(0.95f, 0.98f), Vec2(1.f, 1.f), Size(0.3f, 0.05f),
                                        kZTexts, false, Vec2(1.f, 1.f));
    VUU::addSprite(holder, "ui/coin.png", Vec2(0.5f, 0.5f), Vec2(1.f, 0.5f), Size(0.2f, 1.f), 1, false, Vec2(1.f, 0.5f));
    // The label gets a function instead of a number, so it can follow coins granted while the
    // screen is open, such as the double reward.
    VortLabel::createUpdateableLabel(holder, VortLayout(Vec2(0.52f, 0.5f), Vec2(0.f, 0.5f), Size(0.48f, 1.f)), 1,
                                     [] { return PlayerData::getInstance()->getCoins(); }, "coinsamountwithoutsymbol",
                                     engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
}

// Searches row by row and returns the first match, or null when there is none or no model. A link
// tag of -1 accepts any tag; cells missing from the map are skipped. buildLevelEnd uses it merely
// to learn whether a closed door is left.
ModelTile* SingleplayGameOverDialog::getTileWithStateOrNull(int state, int linkTag) const {
    const GameModel* m = v->model;
    if (!m) return nullptr;
    for (int row = 0; row < m->getMapHeight(); ++row)
        for (int column = 0; column < m->getMapWidth(); ++column) {
            ModelTile* cell = m->getTileForCoordinatesOrNULL(column, row);
            if (cell && cell->getTileState() == state && (linkTag == -1 || cell->getLinkedTag() == linkTag))
                return cell;
        }
    return nullptr;
}

// --- buttons ----------------------------------------------------------------------------------------------

void SingleplayGameOverDialog::goTo(VortScreenBase* screen) {
    // A null screen leaves the results in place instead of replacing them with nothing.
    if (screen) VortScene::replaceTopmostVortScreen(screen, true);
}

void SingleplayGameOverDialog::vortButtonPressed(int id) {
    // A second press while the screen is closing would otherwise start another screen change or
    // another restart.
    if (isClosing()) return;
    switch (id) {
        case BUTTON_CLOSE:
            Audio::playMusicIfSameMusicNotAlreadyPlaying(kThemeMusic);
            goTo(Factory::createMainMenu(""));
            return;
        case BUTTON_RESTART: {
            GameModel* m = v->model;
            // The battle type is taken from the finished match before anything is closed, so the
            // new match is played by the same rules; without a model it falls back to the classic
            // type.
            const int battleType = m ? m->getBattleType() : BATTLETYPE_CLASSIC;
            GameScreenInterface* screen = GameScreenInterface::getInstance();
            // The lines after this still read the dialog's own fields, so closing must not destroy
            // the dialog before this handler returns.
            closeScreen();
            if (v->gameType == GAMETYPE_CAMPAIGN || v->gameType == GAMETYPE_QUEST) {
                // The level comes from the live match screen if there is one, and from the value
                // stored at opening otherwise. Other game types leave the restart count alone.
                const GameModel* live = screen ? screen->getGameModel() : nullptr;
                OmbraTempRefuelData::getInstance()->setRestartCountWithCurrentLevel(live ? live->getSinglePlayerLevel()
                                                                                         : v->level);
            }
            if (screen && m) screen->resetToNewMatch(m, battleType);
            sendEvent("点击奖励界面重新开始关卡");
            return;
        }
        case BUTTON_INVENTORY: {
            Audio::playMusicIfSameMusicNotAlreadyPlaying(kThemeMusic);
            // Tutorial stages 1, 4 and 6 are the ones that lead into the shop, and they tell it
            // which of its own steps 1, 2 or 3 to show. Any other stage opens it plainly with 0.
            int stage = 0;
            if (v->tutorialStage == 1) stage = 1;
            else if (v->tutorialStage == 4) stage = 2;
            else if (v->tutorialStage == 6) stage = 3;
            goTo(Factory::createCampaignShop(stage, false));
            return;
        }
        case BUTTON_NEXT_LEVEL: {
            // Never goes below level 1: from tutorial level -1 the sum is 0, which is not above 0,
            // so campaign level 1 starts.
            const int next = v->level + 1 > 0 ? v->level + 1 : 1;
            goTo(Factory::asScreen(Factory::createGameScreenCampaign(next)));
            return;
        }
        case BUTTON_MAP:
            Audio::playMusicIfSameMusicNotAlreadyPlaying(kThemeMusic);
            if (v->gameType == GAMETYPE_QUEST) goTo(Factory::createQuestScreen(v->questType));
            else goTo(Factory::createWorldScreen());
            return;
        case BUTTON_DOUBLE:
            // Ignores the press while a video result is still waiting to be handled, or when the
            // button is missing or already used.
            if (v->videoResultArrived || !v->doubleButton || !v->doubleButton->isEnabled()) return;
            if (v->videoReady) {
                // The target comes back as a plain engine reference, so the callback casts it and
                // does nothing if it is not this kind of dialog.
                OmbraJniCall::GetInstance()->playLUPOVideo(this, [](engine::Ref* target, float value) {
                    if (auto* self = dynamic_cast<SingleplayGameOverDialog*>(target))
                        self->SingleplayGameOverDialogCallback(value);
                });
                sendEvent("点击关卡模式：奖励看视频双倍");
            }
            // Disabled and greyed at once, so that one screen cannot ask for the reward twice.
            v->doubleButton->setEnabled(false);
            v->doubleButton->setColorForSprites(engine::Color3B(128, 128, 128));
            return;
        default:
            // The three boxes have consecutive ids, passed on as box 0, 1 or 2; other ids are
            // ignored.
            if (id >= BUTTON_BOX && id < BUTTON_BOX + 3) rewardButtonPressedCallback(id - BUTTON_BOX);
            return;
    }
}

// Only records the result, with 0 meaning the video was completed. The reward or the error dialog
// follows in the next update, through handleVideoResult, so the screen's nodes are not changed
// from inside the callback.
void SingleplayGameOverDialog::SingleplayGameOverDialogCallback(float value) {
    v->videoResultArrived = true;
    mVideoSucceeded = value == 0.f;
}

void SingleplayGameOverDialog::handleVideoResult() {
    if (!v->videoResultArrived) return;
    // Cleared first, so that one result gives one reward however many frames follow.
    v->videoResultArrived = false;
    // The button vanishes after either outcome; a failed video is not offered again through it.
    if (v->doubleButton) v->doubleButton->setOpacityForSprites(0);
    if (mVideoSucceeded) {
        OmbraTools::playCoinRain("watchadfordouble2", 0);
        giveDoubleReward();
    } else {
        addChildScreen(new ErrorDialog(Localization::getStr("rewardvideonotfound"),
                                       Localization::getStr("errorshowingrewardvideo")));
    }
}

// A tap moves the tutorial on only in stages 0, 2, 3 and 5, and only once the character has
// finished its movement. Stages 1, 4 and 6 wait for the inventory button instead. The tap just
// raises a flag, which update_OverrideThis acts on.
void SingleplayGameOverDialog::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>&, engine::Event*) {
    const int s = v->tutorialStage;
    if (v->tutorialActive && (s == 0 || s == 2 || s == 3 || s == 5) && v->tutorialCharacter &&
        !v->tutorialCharacter->hasRunningActions())
        v->advanceRequested = true;
}

// Applies the same rule as a tap to a Moga press. True means the press was used up to move the
// tutorial on; the stage list here and in ccTouchesEnded_OverrideThis has to stay the same.
bool SingleplayGameOverDialog::mogaButtonBeforePressed_overrideThis() {
    const int s = v->tutorialStage;
    if (v->tutorialActive && (s == 0 || s == 2 || s == 3 || s == 5) && v->tutorialCharacter &&
        !v->tutorialCharacter->hasRunningActions()) {
        v->advanceRequested = true;
        return true;
    }
    return false;
}

// Works off what callbacks and input have left behind since the last frame. The stars run only
// after a completed world, and the tutorial step only after a tap or press asked for it.
void SingleplayGameOverDialog::update_OverrideThis(float dt) {
    handleVideoResult();
    if (v->worldCompleted) updateStars(dt);
    if (v->tutorialActive && v->advanceRequested) updateTutorial();
}

// Reaches only the buttons entered in the list. The tutorial level's next button is not entered by
// its builder, so it is unaffected.
void SingleplayGameOverDialog::setListedButtonsEnabled(bool enabled, uint8_t opacity) {
    for (VortButton* b : v->buttons) {
        b->setEnabled(enabled);
        b->setOpacityForSprites(opacity);
    }
}

// --- what it shows ------------------------------------------------------------------------------------------

int SingleplayGameOverDialog::getEndState() const { return v->endState; }
bool SingleplayGameOverDialog::isLevelNewlyCompleted() const { return v->levelNewlyCompleted; }
bool SingleplayGameOverDialog::isWorldCompleted() const { return v->worldCompleted; }
int SingleplayGameOverDialog::getCoinsCollected() const { return v->coinsCollected; }
int SingleplayGameOverDialog::getGoldBarsCollected() const { return v->goldBarsCollected; }
int SingleplayGameOverDialog::getRewardKind() const { return v->rewardKind; }
int SingleplayGameOverDialog::getRewardAmount() const { return v->rewardAmount; }
int SingleplayGameOverDialog::getDoubledCoins() const { return v->doubledCoins; }
int SingleplayGameOverDialog::getDoubledGoldBars() const { return v->doubledGoldBars; }
bool SingleplayGameOverDialog::isVideoReady() const { return v->videoReady; }
bool SingleplayGameOverDialog::isTutorialActive() const { return v->tutorialActive; }
int SingleplayGameOverDialog::getTutorialStage() const { return v->tutorialStage; }
TutorialCharacter* SingleplayGameOverDialog::getTutorialCharacter() const { return v->tutorialCharacter; }
const std::string& SingleplayGameOverDialog::getTitleText() const { return v->titleText; }
engine::Node* SingleplayGameOverDialog::getExtraLifeNote() const { return v->extraLifeNote; }
std::vector<engine::Node*> SingleplayGameOverDialog::getCollectedBoxes() const { return v->collectedBoxes; }

// Gives null for a button this result did not make, such as restart after a win or the map after a
// tutorial level, so callers have to check.
VortButton* SingleplayGameOverDialog::getButton(int id) const {
    switch (id) {
        case BUTTON_CLOSE: return v->closeButton;
        case BUTTON_RESTART: return v->restartButton;
        case BUTTON_INVENTORY: return v->inventoryButton;
        case BUTTON_NEXT_LEVEL: return v->nextButton;
        case BUTTON_MAP: return v->mapButton;
        case BUTTON_DOUBLE: return v->doubleButton;
        default: return id >= BUTTON_BOX && id < BUTTON_BOX + 3 ? getRewardBox(id - BUTTON_BOX) : nullptr;
    }
}

// The range test guards the array, since callers can pass any number.
VortButton* SingleplayGameOverDialog::getRewardBox(int box) const {
    return box >= 0 && box < 3 ? v->rewardBoxes[static_cast<size_t>(box)] : nullptr;
}

// Finds the value by its tag among the box's direct children. A null box, a box without that child
// or a child that is not a label all give an empty string.
std::string SingleplayGameOverDialog::getBoxValue(const engine::Node* box) {
    const auto* label = box ? dynamic_cast<const engine::Label*>(box->getChildByTag(VALUE_LABEL_TAG)) : nullptr;
    return label ? label->getString() : std::string();
}
