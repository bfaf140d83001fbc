/*
 * Builds the whole map in the constructor from the stored count of completed levels, so a map
 * already open does not follow later progress. Each circle's state hangs on its background node as
 * tagged children, a padlock or a ring, and the isLevel queries read those tags back instead of
 * keeping flags. When a first clear has set the shared opening flag, the current circle is built
 * shut and showCurrentLevelOpening opens it half a second later. Presses either put a dialog on
 * top or replace the screen, and sActiveQuest in WorldMapHandOver is set only on the way into a
 * quest level.
 */
#include "campaignscreens/QuestScreen.h"

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/Catalogue.h"

using engine::Size;
using engine::Vec2;


namespace {

// The order is the index contract of getPosition: a robot level n is entry n - 1, a medieval level
// n is entry 30 + n - 1, and the chests follow at 60 and 61. Medieval level 5, for example, is
// entry 34, at (0.542, 0.124).
const Vec2 POSITIONS[62] = {
    // The robot quest, levels 1 to 30.
    {0.067f, 0.105f}, {0.095f, 0.255f}, {0.053f, 0.4f}, {0.08f, 0.555f}, {0.13f, 0.671f}, {0.22f, 0.606f},
    {0.305f, 0.682f}, {0.385f, 0.584f}, {0.397f, 0.434f}, {0.321f, 0.343f}, {0.22f, 0.318f}, {0.211f, 0.184f},
    {0.288f, 0.089f}, {0.383f, 0.099f}, {0.475f, 0.122f}, {0.568f, 0.093f}, {0.661f, 0.082f}, {0.754f, 0.108f},
    {0.854f, 0.104f}, {0.932f, 0.196f}, {0.917f, 0.355f}, {0.819f, 0.338f}, {0.724f, 0.299f}, {0.632f, 0.333f},
    {0.548f, 0.41f}, {0.52f, 0.55f}, {0.533f, 0.68f}, {0.633f, 0.661f}, {0.73f, 0.633f}, {0.832f, 0.641f},
    // The medieval quest, levels 1 to 30.
    {0.871f, 0.208f}, {0.794f, 0.126f}, {0.707f, 0.17f}, {0.621f, 0.181f}, {0.542f, 0.124f}, {0.452f, 0.101f},
    {0.366f, 0.092f}, {0.278f, 0.085f}, {0.192f, 0.101f}, {0.109f, 0.159f}, {0.065f, 0.292f}, {0.049f, 0.456f},
    {0.075f, 0.587f}, {0.156f, 0.655f}, {0.228f, 0.603f}, {0.305f, 0.667f}, {0.373f, 0.59f}, {0.327f, 0.463f},
    {0.263f, 0.386f}, {0.313f, 0.278f}, {0.402f, 0.292f}, {0.461f, 0.408f}, {0.495f, 0.538f}, {0.568f, 0.46f},
    {0.646f, 0.398f}, {0.731f, 0.381f}, {0.818f, 0.415f}, {0.897f, 0.466f}, {0.936f, 0.603f}, {0.915f, 0.74f},
    // The chests.
    {0.931f, 0.72f}, {0.818f, 0.823f}};

}  // namespace

// An entry outside 0 to 61 gives the centre of the layout instead of reading past the table.
Vec2 QuestScreen::getPosition(int entry) { return entry >= 0 && entry < 62 ? POSITIONS[entry] : LAYOUT_CENTER; }

QuestScreen::QuestScreen(int questType) : mQuest(questType) {
    Audio::playMusicIfSameMusicNotAlreadyPlaying("music/SapperpalsTheme2.ogg");
    mCompleted = SinglePlayerData::getInstance()->getAmountOfQuestLevelsCompleted(mQuest);
    // Raising the count to 29 makes level 30 the current one, so every circle is open, while the
    // chest, which needs more than 29, still counts as locked. A count of 30 is left as it is.
    if (WorldMapHandOver::sOpenAllLevels && mCompleted <= 29) mCompleted = 29;
    // With 30 levels completed this is 31, which matches no circle: all of them then stay open and
    // none is ringed.
    const int current = mCompleted + 1;
    // Ownership is read from the wardrobe: hat 47 for the medieval quest, bomb 26 otherwise. The
    // claim dialog is later told of it.
    mPrizeOwned = mQuest == 2 ? !HATS::isHatLocked(47) : !BOMBS::isBombLocked(26);

    setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f));
    mFolder = mQuest == 2 ? "worlds/medievalquest/" : "worlds/roboquest/";
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    // The default texture is shared by buttons created afterwards, so it has to be set before the
    // circles are made; it is changed again once the circles and the chest exist.
    VUU::setDefaultButtonTexture(mFolder + "level_select_circle.png");

    mBackground = VUU::addSpriteStreched(mContentLayer, mFolder + "robot_quest_levelselect_bg.png", LAYOUT_CENTER,
                                         LAYOUT_CENTER, Size(1.f, 1.f), 0);
    if (mQuest == 1 && mBackground) {
        engine::Sprite* glow = VUU::addSprite_FillParent(mBackground, mFolder + "glow.png", 1);
        glow->setOpacity(0);
        // The glow rises to opacity 80 in one second and falls back to 0 in the next, without end.
        // It starts at 0, so the first round joins the loop without a jump.
        glow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::EaseInOut::create(engine::FadeTo::create(1.f, 80), 2.f),
                                     engine::EaseInOut::create(engine::FadeTo::create(1.f, 0), 2.f))));
    }

    engine::Node* content = VUU::addNode_FillParent(mContentLayer, 10);
    std::string title = Localization::getStr(mQuest == 2 ? "thememedievalquest" : "themerobotquest");
    // The medieval title loses its line breaks because it is shown here as a single heading.
    if (mQuest == 2) Localization::replaceAllInPlace(title, "\n", "");
    mTitle = VUU::addLabel(content, title, Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_6, 1000);
    if (mTitle) VU::throbbingAnim(mTitle, 1.f, 1.05f, 1.f);

    if (mQuest == 1 || mQuest == 2) {
        for (int level = 1; level <= LEVELS; ++level) {
            const Vec2 at = getPosition((mQuest == 2 ? 30 : 0) + level - 1);
            VortButton* circle = VUU::addTextButton(content, std::to_string(level), at, LAYOUT_CENTER,
                                                    Size(1.f, 0.12f), 10, this, BUTTON_LEVEL + level, false,
                                                    engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_4);
            // Stored even when null, so that index level - 1 keeps belonging to its level; the
            // readers check for null.
            mLevelButtons.push_back(circle);
            if (!circle) continue;
            // The current level falls into one of two cases: ringed and pulsing at once, or, when
            // its opening is due, shut like the later ones so that the animation has a padlock to
            // remove. With 7 levels completed and the flag set, circle 8 starts locked.
            const bool opening = level == current && mShowNextLevelOpeningAnimation;
            if (level < current) continue;
            if (level == current && !opening) {
                engine::Node* look = circle->getBgNode();
                VUU::addSprite_FillParent(look, mFolder + "level_select_circle_over.png", -1000000)->setTag(TAG_RING);
                VU::throbbingAnim(circle, 1.f, 1.1f, 1.f);
                setActiveMogaButton(circle, false);
                continue;
            }
            engine::Node* look = circle->getBgNode();
            // The circle's own artwork is hidden before the padlock is added, so the padlock is
            // the one child left visible. showCurrentLevelOpening reverses this for the level it
            // opens.
            for (engine::Node* child : look->getChildren()) child->setVisible(false);
            if (engine::Label* label = circle->getLabelFromBGnode()) label->setVisible(false);
            engine::Sprite* lock =
                VUU::addSprite(look, mFolder + "level_select_lock.png",
                               mQuest == 2 ? Vec2(0.5f, 0.55f) : LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f), 1000000);
            // The tag is how isLevelLocked and the opening animation find the padlock again.
            lock->setTag(TAG_LOCK);
            circle->setEnabled(false);
        }
    }

    const bool medieval = mQuest == 2;
    mChest = VUU::addVortButton(content, medieval ? "ui/merchantchest_gold.png" : "ui/merchantchest_metal_256.png",
                                nullptr, this, BUTTON_CHEST, getPosition(medieval ? 61 : 60), LAYOUT_CENTER,
                                Size(1.f, 0.18f), 9);
    if (mChest) {
        VU::jiggleAnim(mChest, 8.f, 0.f, 1.f);
        engine::Node* look = mChest->getBgNode();
        if (medieval) {
            engine::Sprite* shine = VUU::addSprite_FillParent(look, "singleplay/chest_highlight.png", 100);
            shine->setOpacity(0);
            shine->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(0.6f, 100), engine::FadeTo::create(0.6f, 0))));
            VU::throbbingAnim(shine, 1.f, 1.02f, 1.2f);
        }
        // Placed at -1, behind the chest's other artwork, and turned a full circle every ten
        // seconds.
        engine::Sprite* burst = VUU::addSprite(look, "misc/exp_center.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                               Size(2.5f, 2.5f), -1);
        if (medieval) burst->setOpacity(220);
        burst->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.f, 360.f)));
    }

    // Ends the use of the circle texture as the default, so that buttons made after this map do
    // not inherit it.
    VUU::setDefaultButtonTexture("ui/blank_button2.png");
    VUU::addVortButton(mContentLayer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.99f, 0.01f),
                       Vec2(1.f, 0.f), Size(1.f, 0.1f), 100);

    if (mShowNextLevelOpeningAnimation) {
        // Cleared before the animation is started, so that the next map opened shows the level as
        // plainly open.
        mShowNextLevelOpeningAnimation = false;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                           engine::CallFunc::create([this] { showCurrentLevelOpening(); })));
    }
}

QuestScreen::~QuestScreen() = default;

void QuestScreen::showCurrentLevelOpening() {
    // The count of completed levels is also the zero-based index of the next circle: after level
    // 7, index 7 is level 8. After level 30 the index is 30, past the last circle, and the prize
    // dialog opens instead.
    const int i = mCompleted;
    engine::log("btnIndex: %d", i);
    if (i >= 0 && i < static_cast<int>(mLevelButtons.size()) && mLevelButtons[i]) {
        VortButton* circle = mLevelButtons[i];
        circle->setEnabled(true);
        engine::Node* look = circle->getBgNode();
        // The padlock grows and fades for a second and then removes itself. The button is already
        // enabled by then, so the level can be started while the padlock is still fading.
        if (engine::Node* lock = look->getChildByTag(TAG_LOCK))
            lock->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::ScaleBy::create(1.f, 5.f), engine::FadeOut::create(1.f)),
                engine::RemoveSelf::create()));
        // Brings back the artwork hidden in the constructor; the padlock is skipped because its
        // own action is fading it out.
        for (engine::Node* child : look->getChildren())
            if (child->getTag() != TAG_LOCK) child->setVisible(true);
        if (engine::Label* label = circle->getLabelFromBGnode()) label->setVisible(true);
        if (mQuest == 1)
            VUU::addSprite_FillParent(look, "worlds/roboquest/level_select_circle_over.png", -1000000)->setTag(TAG_RING);
        VU::throbbingAnim(circle, 1.f, 1.1f, 1.f);
        setActiveMogaButton(circle, false);
        return;
    }
    addChildScreen(Factory::createClaimQuestPrizeDialog(false, -1, -1, false, mQuest));
}

void QuestScreen::keyBackClicked_OverrideThis() {
    WorldMapHandOver::sActiveQuest = 0;
    VortScene::replaceTopmostVortScreen(Factory::createWorldScreen(), true);
}

void QuestScreen::vortButtonPressed(int id) {
    // Every press first leaves quest mode; the level branch below sets the quest again, so the
    // chest and close branches leave it at 0.
    WorldMapHandOver::sActiveQuest = 0;
    if (id == BUTTON_CLOSE) {
        keyBackClicked_OverrideThis();
        return;
    }
    if (id == BUTTON_CHEST) {
        // Same as all 30 levels completed. The first press passes on whether the prize was owned
        // when the map was built; setting the flag afterwards makes each later press on this map
        // pass it as owned.
        if (mCompleted > 29) {
            addChildScreen(Factory::createClaimQuestPrizeDialog(false, -1, -1, mPrizeOwned, mQuest));
            mPrizeOwned = true;
        } else {
            addChildScreen(Factory::createRewardsLockedDialog(false, -1, -1, mQuest));
        }
        return;
    }
    // The lower bound is exclusive because levels start at 1: ids 101 to 130 are levels 1 to 30,
    // and 100 itself is none.
    if (id > BUTTON_LEVEL && id <= BUTTON_LEVEL + LEVELS) {
        WorldMapHandOver::sActiveQuest = mQuest;
        VortScene::replaceTopmostVortScreen(
            Factory::asScreen(Factory::createGameScreenQuest(mQuest, id - BUTTON_LEVEL)), true);
    }
}

// Takes the level number counted from 1, not the index, and gives null for a level out of range or
// a circle that could not be made.
VortButton* QuestScreen::getLevelButton(int level) const {
    return level >= 1 && level <= static_cast<int>(mLevelButtons.size()) ? mLevelButtons[level - 1] : nullptr;
}

// A padlock counts as long as it is at all visible, so during the opening animation the level
// still reads as locked although its button is enabled. A missing circle reads as not locked.
bool QuestScreen::isLevelLocked(int level) const {
    VortButton* circle = getLevelButton(level);
    engine::Node* lock = circle ? circle->getBgNode()->getChildByTag(TAG_LOCK) : nullptr;
    return lock && lock->getOpacity() > 0;
}

bool QuestScreen::isLevelRinged(int level) const {
    VortButton* circle = getLevelButton(level);
    return circle && circle->getBgNode()->getChildByTag(TAG_RING);
}
