/*
 * Builds the main menu, keeps its shown values fresh and turns button presses into dialogs, screen
 * changes, videos and coin grants. The init step sends the friends request, builds the elements on
 * one shared node and ends with the automatic pop-ups; the frame update then raises the busy
 * overlay if the reply is still out and polls the profile for name, coins and gold bars. Video and
 * server replies come back through callbacks that cast the object they were given to this class,
 * so each must be handed the menu itself. The shared overlay is tied to the menu as its owner and
 * is given up on the reply, on another dialog or on destruction. A few static flags outlive the
 * single menu and keep once-per-process steps from repeating.
 */
#include "publisherscreens/OmbraMainMenu.h"

#include <algorithm>

#include "commonscreens/LogInDialog.h"
#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/NotificationIcon.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraRewardReplies.h"
#include "publisher/OmbrasignedMsg.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "publisherscreens/OmbraGrants.h"
#include "publisherscreens/Ombrasigned.h"
#include "publisherscreens/OnlineAccountDialog.h"
#include "publisherscreens/PlayerInfoAndRecord.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Once per process: the account-type check of the first build.
bool gFirstBuildDone = false;

// An exact match on the window size; the menu uses it to pick smaller scales for the rank icon,
// the pulsing buttons and the costume.
bool is1280x720() {
    const Size win = engine::Director::getInstance()->getWinSize();
    return win.width == 1280.f && win.height == 720.f;
}

// The menu's sizes as (w, h) boxes of the menu node: a single size is a
// square box of the node's height, the picture fitted into it.
Size box(float size) {
    // With a 1280 x 720 window, 0.1 gives a width of 0.1 * 720 / 1280 = 0.05625, so both sides are
    // 72 units. The lower bound of 1 avoids a division by zero width.
    const Size win = engine::Director::getInstance()->getWinSize();
    return Size(size * win.height / std::max(1.f, win.width), size);
}

void pulse(engine::Node* node, float seconds, float base) {
    if (!node) return;
    // The base factor shrinks the node for good, and the pulse then swings around that new scale:
    // a node at scale 1 with base 0.6 moves between 0.6 and 0.66. The targets are absolute, so the
    // repeats do not drift.
    const float s = node->getScale() * base;
    node->setScale(s);
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::ScaleTo::create(seconds, s * 1.1f), 2.f),
        engine::EaseInOut::create(engine::ScaleTo::create(seconds, s), 2.f))));
}

// Asked for anew at each use instead of being kept; the callers test the answer for null before
// reading it.
OmbraActivityData* chipEvent() { return PlayerData::getInstance()->getActivityData(); }

}  // namespace

// Cleared by the first menu that gets through its init, so menus built later in the process skip
// the announcement step.
bool OmbraMainMenu::m_fristStart = true;
// Counts friends-list replies over all menus, failed ones included.
int OmbraMainMenu::m_count = 0;

OmbraMainMenu* OmbraMainMenu::createMainMenu(bool flag) {
    // Set before the constructor runs, so the base class already sees the flag while the menu is
    // being made.
    MainMenu::gIsTempCreateOfMainMenuForChild_AnalyticsHax = flag;
    Audio::playMusicIfSameMusicNotAlreadyPlaying(MUSIC);
    return new OmbraMainMenu();
}

// Puts the process-wide state back to its start, so that the next menu runs the guest check and
// the announcement step again and has no finished rounds counted.
void OmbraMainMenu::resetForTests() {
    gFirstBuildDone = false;
    m_fristStart = true;
    m_count = 0;
    OmbraTools::m_gamestartcount = 0;
}

// The length is in bytes, not characters. In UTF-8 a common Chinese character takes three bytes,
// so a name of three of them counts as 9 and gets size 38, while eight Latin letters still get 45.
int OmbraMainMenu::nameFontSize(const std::string& name) {
    if (name.size() <= 8) return 45;
    if (name.size() <= 16) return 38;
    if (name.size() <= 24) return 30;
    return 22;
}

OmbraMainMenu::OmbraMainMenu() {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    friendsListSucceeded = false;
}

// The message is kept for init, which draws it as a label above the other elements of the menu
// node.
OmbraMainMenu::OmbraMainMenu(const std::string& message) : mMessage(message) {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    setMainMenuInit(message);
}

OmbraMainMenu::~OmbraMainMenu() {
    // The overlay is a shared object that outlives this menu, so it must drop its link before the
    // menu's memory goes. This comes before the early return because it is needed with or without
    // a costume.
    ombraNetLoadingDialog::GetInstance()->forgetOwner(this);
    if (!mCostume) return;
    // Released before the texture sweep at the end, so that the costume no longer counts as a user
    // of its pictures by then.
    mCostume.reset();
    // The costume's pictures go with the menu unless a world map or a pause
    // dialog above keeps using the skeletons.
    VortScreenBase* parent = getParentScreen();
    if (parent && !Factory::isWorldScreen(parent) && !Factory::isPauseDialog(parent))
        engine::log("CLEARING SPINECACHE.");
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

// Makes a button in a square box and records it in mButtons, where getMenuButton looks it up. The
// answer can be null, so callers test it before adding text or pictures.
VortButton* OmbraMainMenu::addButton(const char* picture, int id, const Vec2& pos, const Vec2& anchor, float size,
                                     int z) {
    VortButton* b = VUU::addVortButton(mMenu, picture, nullptr, this, id, pos, anchor, box(size), z);
    if (b) mButtons.push_back(b);
    return b;
}

// Answers the first recorded button with the id, or null. The list holds plain pointers, so a
// button taken off the menu must be erased from it first, as setMainVideoVis does with the chip.
VortButton* OmbraMainMenu::getMenuButton(int id) const {
    for (VortButton* b : mButtons)
        if (b && b->getIdentifier() == id) return b;
    return nullptr;
}

void OmbraMainMenu::init_OverrideThis() {
    // 1. The friends' ranking is asked for first; the busy overlay follows
    // on the first frame, when the menu is on the scene (shown now it would
    // be a screen of its own that the menu replaces).
    sendgetPlayerFriendList();

    // 2. The background, as high as the screen (as wide when it is wider).
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent_DontStretch(layer, "ombraui/bg_main.png", -1);

    // 3. Once per process: a guest is offered the formal account.
    if (!gFirstBuildDone) {
        // The child dialog is added before the menu node exists, so nothing on the way there may
        // rely on mMenu yet.
        if (PlayerData::getInstance()->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST)
            openChild(Factory::createOnlineAccountDialog());
        // Set whatever the account type was: a player who turns guest later in the same process is
        // not asked by this step.
        gFirstBuildDone = true;
    }

    // 4. The top bar and the menu node.
    VUU::addSpriteStreched(layer, "ombraui/topblack.png", Vec2(0.f, 0.87f), Vec2(0.f, 0.f), Size(1.f, 0.13f), 1,
                           false, Vec2(0.f, 0.f));
    // The build methods hang their elements on this node, so it must exist before they run. It
    // sits at 2, over the black bar at 1.
    mMenu = VUU::addNode_FillParent(layer, 2);

    // 5. The elements.
    buildTopBar();
    buildEntries();
    buildFriends();
    if (!mMessage.empty())
        VUU::addLabel(mMenu, mMessage, Vec2(0.5f, 0.8f), LAYOUT_CENTER, Size(0.6f, 0.06f), 2000);
    // The coin and gold bar labels are built with "0"; this fills in the real amounts before the
    // first frame.
    resetinfo();

    // 6. The bonus video after three finished online rounds.
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    // The count must be at least 3 and a video must be ready; setgamestartcount pays once the
    // video reports back.
    if (OmbraTools::m_gamestartcount > 2 && bridge->LUPOVideoready()) {
        bridge->playLUPOVideo(this, [](engine::Ref* self, float result) {
            static_cast<OmbraMainMenu*>(self)->setgamestartcount(result);
        });
        ombragrants::event("点击“金币商店观看视频”的次数");
    }
    // Reset even when no video was played, so rounds are not carried over: after 5 rounds with no
    // video ready, the next menu starts again from 0.
    OmbraTools::m_gamestartcount = 0;

    // 7. The video button and the chip beside it.
    setMainVideoVis();

    // 8. The announcement board, once per process.
    if (m_fristStart) {
        bridge->StratOmbraGGShow();
        const int state = PlayerData::getInstance()->mAnnouncementState;
        // States 1 and 2 open the board unasked. State 0 also leaves the announcement button out
        // of the side column, while other values keep the button but open nothing here.
        if (state == 1 || state == 2) bridge->ombraGGShow();
        m_fristStart = false;
        // Inside the once-only block, so menus built later do not repeat this setup.
        bridge->initLuPoSDK();
    }

    // 9. At most one pop-up.
    runAutomaticPopups();
    engine::log("OmbraMainMenu opened");
}

void OmbraMainMenu::runAutomaticPopups() {
    // The order is the priority: gift, then guide, then calendar. A due gift returns before the
    // first-entry step below, which leaves mFirstMenuEntry set for a later menu to handle.
    if (OmbraRegressionData::getInstance()->isDue()) {
        openChild(new OmbraRegressionGiftBagView());
        return;
    }
    PlayerData* profile = PlayerData::getInstance();
    if (profile->mFirstMenuEntry) {
        // Cleared at once, so the entry is counted and the data submitted a single time; this does
        // not end the method, and the guide or calendar can still open.
        profile->mFirstMenuEntry = false;
        profile->setEnterGameCount();
        OmbraJniCall::GetInstance()->SubmitExtendData();
    }
    if (profile->isOpenGuide()) {
        openChild(Factory::createOmbraGuide());
        return;
    }
    OmbrasignedMsg* holder = OmbrasignedMsg::GetInstance();
    if (holder->isNoFristSignedStart()) {
        // Cleared before the text is checked, so a state that cannot be drawn uses up the
        // automatic opening too.
        holder->setNoFristSignedStart(false);
        // A state that cannot draw a calendar opens none.
        if (rewardreplies::isUsableSignText(holder->getSignedMsg()))
            openChild(new Ombrasigned(holder->getSignedMsg()));
    }
}

void OmbraMainMenu::buildTopBar() {
    VUU::addSprite(mMenu, "ombraui/playerhead.png", Vec2(0.038f, 0.94f), LAYOUT_CENTER, box(0.1f), 70);
    // Made directly and not through addButton, because the plate is a wide box and addButton makes
    // square ones; it therefore has to be added to mButtons by hand. The selected scale of 1 keeps
    // it from changing size when pressed.
    if (VortButton* plate = VUU::addVortButton(mMenu, "ombraui/main_top_textbg.png", nullptr, this, BUTTON_NAME,
                                               Vec2(0.15f, 0.935f), LAYOUT_CENTER, Size(0.24f, 0.1f), 5)) {
        plate->setSelectedScale(1.f);
        mButtons.push_back(plate);
    }
    // Remembered so that resetinfo can tell a changed name from the one on show.
    mShownName = PlayerData::getInstance()->getOnlineAccountUserName();
    mName = OmbraTools::textAddStroke(mMenu, mShownName, "", FONTSIZE::SIZE_5, engine::Color3B(255, 255, 255), 3.f,
                                      VortTextLayout(Vec2(0.168f, 0.93f), LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED),
                                      false, 6);
    if (mName) {
        // The sizes are meant for a height of 720 and grow with the window: 45 becomes 67.5 at a
        // height of 1080.
        const float points = nameFontSize(mShownName) * engine::Director::getInstance()->getWinSize().height / 720.f;
        mName->setSystemFontSize(points);
        // The outline consists of four label copies, children with consecutive tags. They need the
        // same font size as the name, or the outline would not line up with it.
        for (int i = 0; i < 4; ++i)
            if (auto* copy = dynamic_cast<engine::Label*>(mName->getChildByTag(OmbraTools::STROKE_TAG_FIRST + i)))
                copy->setSystemFontSize(points);
        OmbraTools::settextStrokeString(mName, mShownName);
        // Placed again because the new font size changed the label's extent; the fit comes last
        // and limits it to 0.17 by 0.08 of the menu.
        VUU::calculatePosition(mMenu, mName, Vec2(0.168f, 0.93f), LAYOUT_CENTER, LAYOUT_CENTER, false);
        VUU::makeSureChildFitsInsideParent(mName, 0.17f, 0.08f);
    }

    const int rank = RANKS::getRankForScore(PlayerData::getInstance()->getCurrentRank());
    if (engine::Sprite* icon = VUU::addSprite(mMenu, RANKS::getRankIconForRank(rank), Vec2(0.55f, 0.9f),
                                              Vec2(0.f, 0.3f), Size(1.f, 0.13f), 1000)) {
        // Multiplies the scale that fitting the picture has already set, so the fit to the box is
        // kept in proportion.
        icon->setScale(icon->getScale() * (is1280x720() ? 0.5f : 0.7f));
        if (engine::Label* name = VUU::createLabel(RANKS::getRankNameForRank(rank))) {
            mMenu->addChild(name, 1000);
            // The name is sized and fitted first and only then placed, since its position is
            // worked out relative to the icon next to it.
            name->setScale(0.4f);
            VUU::makeSureChildFitsInsideParent(name, 0.05f, 0.04f);
            VUU::relayoutSibling(icon, name, VortLayoutSibling(Vec2(0.62f, 1.2f), Vec2(0.6f, 0.14f)));
        }
    }

    // The coin and gold bar pictures go on the content layer at 100, not on the menu node. That
    // whole node sits at 2, so they are drawn over everything in it, even over children with an
    // order of 1000.
    VUU::addSprite(getContentLayer(), "ui/coin.png", Vec2(0.62f, 0.94f), LAYOUT_CENTER, box(0.1f), 100);
    VUU::addSpriteStreched(mMenu, "ombraui/main_top_textbg.png", Vec2(0.7f, 0.935f), LAYOUT_CENTER, Size(0.16f, 0.1f),
                           5);
    // Anchored at its right edge, so longer amounts grow to the left and stay on the plate's right
    // end.
    mCoins = VUU::addLabel(mMenu, "0", Vec2(0.755f, 0.935f), Vec2(1.f, 0.5f), Size(0.1f, 0.055f), 10);
    VUU::addSprite(getContentLayer(), "ui/gold.png", Vec2(0.82f, 0.94f), LAYOUT_CENTER, box(0.1f), 100);
    VUU::addSpriteStreched(mMenu, "ombraui/main_top_textbg.png", Vec2(0.9f, 0.935f), LAYOUT_CENTER, Size(0.16f, 0.1f),
                           5);
    mGoldBars = VUU::addLabel(mMenu, "0", Vec2(0.955f, 0.935f), Vec2(1.f, 0.5f), Size(0.1f, 0.055f), 10);
}

void OmbraMainMenu::buildEntries() {
    // The base scale for both pulsing buttons below.
    const float v = is1280x720() ? 0.6f : 0.8f;
    if (VortButton* wardrobe = addButton("ombraui/maincustomize.png", BUTTON_WARDROBE, Vec2(0.23f, 0.1f),
                                         LAYOUT_CENTER, 0.16f, 5)) {
        // The hat hangs on the button's own look node, so it moves and hides with the button.
        if (engine::Sprite* hat = VUU::addSprite(wardrobe->getBgNode(),
                                                 "characters/hats_new/" + HATS::getHatSprite(6, 0, false),
                                                 Vec2(0.f, 0.9f), LAYOUT_CENTER, Size(1.f, 0.5f), 1000))
            hat->setRotation(25.f);
        if (engine::Label* text = wardrobe->addButtonIconTextToCenter(Localization::getStr("maincustomize").c_str(),
                                                                      FONTSIZE::SIZE_9, LAYOUT_CENTER, 0.9f, 0.9f))
            text->setColor(engine::Color3B(70, 20, 50));
    }
    pulse(addButton("characters/greetings/hello.png", BUTTON_GREETING, Vec2(0.38f, 0.75f), LAYOUT_CENTER, 0.2f, 5),
          0.8f, v);
    pulse(addButton(("levels/" + BOMBS::getBombSprite(BOMBS::getActiveBomb())).c_str(), BUTTON_BOMB,
                    Vec2(0.36f, 0.23f), LAYOUT_CENTER, 0.12f, 5),
          0.7f, v);
    VUU::addSprite(mMenu, "ombraui/bg_main1.png", Vec2(0.21f, 0.47f), LAYOUT_CENTER, box(0.7f), 0);
    // One full turn every two seconds, without end.
    if (engine::Sprite* rays =
            VUU::addSprite(mMenu, "ombraui/bg_effect.png", Vec2(0.22f, 0.47f), LAYOUT_CENTER, box(0.5f), 0))
        rays->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.f, 360.f)));

    // The menu owns the costume and must advance it each frame, which update_OverrideThis does.
    mCostume = std::make_unique<PlayerCostume>();
    const Size area = mMenu->getContentSize();
    if (engine::SkeletonNode* skeleton =
            mCostume->init(mMenu, ITEMS::getActiveCostume(), Vec2(0.5f * area.width, 0.1f * area.height),
                           RATEY * 0.2f * (is1280x720() ? 0.72f : 1.f))) {
        // Overrides the position handed to init just above; only the scale from that call stays in
        // effect.
        skeleton->setPosition(Vec2(0.22f * area.width, 0.18f * area.height));
        skeleton->setAnimation(0, "idlefront", true);
        // A tiny step puts the figure into the idle pose at once, before the first frame update
        // arrives.
        skeleton->updateAnimation(0.01f);
    }

    // The mode entries, each named under its picture's band.
    struct Mode {
        const char* picture;
        int id;
        Vec2 pos;
        float size;
        const char* key;
    };
    // A new mode needs a row here and a case in vortButtonPressed; an id without a case goes to
    // the base menu.
    const Mode modes[] = {
        {"ombraui/battlehall.png", BUTTON_CAMPAIGN, Vec2(0.55f, 0.26f), 0.26f, "ombramenucampaign"},
        {"ombraui/roundRank.png", BUTTON_CLASSIC, Vec2(0.55f, 0.531f), 0.26f, "ombramenuclassic"},
        {"ombraui/2v2.png", BUTTON_TEAM, Vec2(0.762f, 0.52f), 0.255f, "ombramenuteam"},
        {"ombraui/customspass.png", BUTTON_TRAINING, Vec2(0.762f, 0.26f), 0.255f, "ombramenutraining"},
    };
    for (const Mode& m : modes)
        if (VortButton* b = addButton(m.picture, m.id, m.pos, LAYOUT_CENTER, m.size, 5))
            b->addButtonIconTextToCenter(Localization::getStr(m.key).c_str(), FONTSIZE::SIZE_9, Vec2(0.5f, 0.16f),
                                         0.8f, 0.16f);

    struct Side {
        const char* picture;
        int id;
        float y;
        const char* key;
    };
    // The rows are 0.12 apart and the buttons 0.1 high, anchored at their lower right corner,
    // which leaves a gap of 0.02 between them.
    const Side column[] = {{"ombraui/friend.png", BUTTON_FRIENDS, 0.52f, "friend"},
                           {"ombraui/announcement.png", BUTTON_ANNOUNCEMENT, 0.4f, "announcement"},
                           {"ombraui/calendar.png", BUTTON_SIGN_IN, 0.28f, "calendar"},
                           {"ombraui/settextbutton.png", BUTTON_SETTINGS, 0.16f, "settextbutton"}};
    for (const Side& s : column) {
        // The heights are fixed per row, so a left-out announcement button leaves its place empty
        // and the others do not move up.
        if (s.id == BUTTON_ANNOUNCEMENT && PlayerData::getInstance()->mAnnouncementState == 0) continue;
        VortButton* b = addButton(s.picture, s.id, Vec2(0.95f, s.y), Vec2(1.f, 0.f), 0.1f, 5);
        if (!b) continue;
        b->addButtonIconTextToCenter(Localization::getStr(s.key).c_str(), FONTSIZE::SIZE_9,
                                     Vec2(0.5f, s.id == BUTTON_FRIENDS ? 0.14f : 0.25f), 0.85f, 0.3f);
        // Decided when the menu is built. Pressing the button clears the flag, so a menu built
        // afterwards has no mark unless a new request sets it again.
        if (s.id == BUTTON_FRIENDS && PlayerData::getInstance()->getHaveFriendRequest())
            VUU::addSprite(b->getBgNode(), "ui/pallo1.png", Vec2(0.9f, 0.9f), LAYOUT_CENTER, Size(0.3f, 0.3f), 1001);
    }

    // Both conditions are tested only here, at build time. Otherwise no button is made, which is
    // why giveFreeSuitReward tests the pointer.
    if (OmbraFreeSuitData::getInstance()->isAvailable() && OmbraJniCall::GetInstance()->LUPOVideoready())
        mFreeSuit = addButton("ombraui/btn_freesuit.png", BUTTON_FREE_SUIT, Vec2(0.71f, 0.825f), Vec2(0.f, 1.f),
                              0.13f, 1000);
    // Always built, even with no video to play; setMainVideoVis decides whether it shows, and its
    // position is also the chip's place when it does not.
    mVideo = addButton("ombraui/mainvideo.png", BUTTON_VIDEO, Vec2(0.57f, 0.86f), Vec2(0.f, 1.f), 0.14f, 1000);
    if (mVideo)
        VUU::addLabel(mVideo->getBgNode(), Localization::getStr("free_gold"), Vec2(0.5f, 0.17f), LAYOUT_CENTER,
                      Size(0.75f, 0.2f), 200);
    if (chipEvent() && chipEvent()->mActivityPresent) {
        // The badge means there is something to exchange: with a target of 10 it shows at 10 or
        // more collected, until the exchange is done.
        const bool badge = chipEvent()->mCollectedCount >= chipEvent()->mTargetCount && !chipEvent()->mExchanged;
        // 0.57 is the video button's own place. The two do not collide because setMainVideoVis,
        // later in init, puts the chip at 0.46 when the video button shows.
        mChip = makeChipButton(0.57f, badge);
    }
}

// Used for the first build and again when the chip changes place, so both have the same look, id
// and anchor.
VortButton* OmbraMainMenu::makeChipButton(float x, bool badge) {
    VortButton* chip = addButton("ombraui/chip.png", BUTTON_CHIP, Vec2(x, 0.86f), Vec2(0.f, 1.f), 0.14f, 1000);
    if (!chip) return nullptr;
    VUU::addLabel(chip->getBgNode(), Localization::getStr("chip"), Vec2(0.5f, 0.17f), LAYOUT_CENTER, Size(0.75f, 0.2f),
                  200);
    if (badge) addNotificationIconToBtn(chip->getBgNode(), false);
    return chip;
}

void OmbraMainMenu::buildFriends() {
    mRanking = addButton("ombraui/friendsListbg2.png", BUTTON_FRIENDS_RANKING, Vec2(0.04f, 0.45f), LAYOUT_CENTER,
                         0.5f, 1000);
    if (!mRanking) return;
    mRanking->setSelectedScale(1.f);
    // The title, heads and medals hang on the button's look node, so hiding or showing the button
    // takes them along.
    engine::Node* look = mRanking->getBgNode();
    VUU::addSprite(look, "ombraui/friends.png", Vec2(0.5f, 0.9f), LAYOUT_CENTER, Size(0.9f, 0.15f), 1001);
    // One height per row, 0.25 apart; the same index links a head, its medal and the friend's
    // place in the reply.
    const float ys[3] = {0.7f, 0.45f, 0.2f};
    static const char* const kMedals[3] = {"ombraui/rank1.png", "ombraui/rank2.png", "ombraui/rank3.png"};
    for (int i = 0; i < 3; ++i) {
        mHeads[i] = VUU::addSprite(look, "onlineaccount/acconutboy.png", Vec2(0.6f, ys[i]), LAYOUT_CENTER,
                                   Size(0.6f, 0.2f), 1001);
        mMedals[i] = VUU::addSprite(look, kMedals[i], Vec2(0.2f, ys[i]), LAYOUT_CENTER, Size(0.35f, 0.12f), 1001);
        if (mHeads[i]) mHeads[i]->setVisible(false);
        if (mMedals[i]) mMedals[i]->setVisible(false);
    }
    // The panel stays hidden and disabled until a usable friends list arrives; a failed request
    // leaves it that way.
    mRanking->setVisible(false);
    mRanking->setEnabled(false);
}

void OmbraMainMenu::update_OverrideThis(float dt) {
    MainMenu::update_OverrideThis(dt);
    if (!mOverlayShown) {
        // Set on the first frame whether or not the overlay is needed, so this is decided only
        // once per menu. A reply that came before this frame means no overlay at all.
        mOverlayShown = true;
        if (!mFriendListAnswered) {
            // Marks that the menu still has an overlay to give up; the reply handler and
            // addChildScreen both test and clear it.
            mOverlayWaiting = true;
            ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this);
        }
    }
    if (mCostume) mCostume->update(dt);
    // Polling each frame lets amounts changed by any dialog on top appear here without the dialog
    // having to tell the menu.
    resetinfo();
    // The exchange happens in another screen, so the badge is taken off here once the profile
    // reports it; repeating the removal on later frames does nothing.
    if (mChip && chipEvent() && chipEvent()->mExchanged)
        removeNotificationSpriteFromNodeIfExists(mChip->getBgNode());
}

void OmbraMainMenu::resetinfo() {
    PlayerData* profile = PlayerData::getInstance();
    const std::string name = profile->getOnlineAccountUserName();
    // Only a changed name is written, which spares the outline copies an update on every frame.
    if (mName && name != mShownName) {
        // The outline follows the new name.
        mShownName = name;
        mName->setString(name);
        OmbraTools::settextStrokeString(mName, name);
    }
    if (mCoins) mCoins->setString(std::to_string(profile->getCoins()));
    if (mGoldBars) mGoldBars->setString(std::to_string(SinglePlayerData::getInstance()->getAmountOfGoldBars()));
}

// Brings the video button and the chip in line with the present state. It runs at the end of the
// build, at each button press and after a paid video, since readiness and the day's count can
// change while the menu is open.
void OmbraMainMenu::setMainVideoVis() {
    if (!mVideo) return;
    // A video must be ready and the count still below the daily limit; at the limit itself the
    // button is gone.
    const bool show = OmbraJniCall::GetInstance()->LUPOVideoready() &&
                      PlayerData::getInstance()->getcheckVideoShopPlayCount() < VIDEOS_PER_DAY;
    mVideo->setVisible(show);
    mVideo->setEnabled(show);
    if (show) {
        if (mChip) {
            // The pointer leaves the list and the controller's button set before the node leaves
            // its parent, because that last step can destroy the button and would leave stale
            // pointers behind.
            mButtons.erase(std::remove(mButtons.begin(), mButtons.end(), mChip), mButtons.end());
            removeButtonFromMoga(mChip);
            mChip->removeFromParent();
            mChip = makeChipButton(0.46f, false);
        }
    } else if (mChip) {
        // With the video button hidden the chip takes its place at 0.57, so no gap is left. Both
        // have the same anchor and size, so copying the position is enough.
        mChip->setPosition(mVideo->getPosition());
    }
}

void OmbraMainMenu::addChildScreen(VortScreenBase* dialog) {
    // The overlay is itself a LoadingDialog, so that type is let through; any other dialog makes
    // the menu give the overlay up first.
    if (mOverlayWaiting && !dynamic_cast<LoadingDialog*>(dialog)) {
        // With the flag cleared, a friends reply that comes later leaves the overlay alone and
        // only fills the panel.
        mOverlayWaiting = false;
        ombraNetLoadingDialog::GetInstance()->forgetOwner(this);
    }
    MainMenu::addChildScreen(dialog);
}

void OmbraMainMenu::openChild(VortScreenBase* dialog) {
    // Null is accepted, so the answers of the factory can be passed in unchecked.
    if (dialog) addChildScreen(dialog);
}

// Answers true when it has put up the notice, which tells the caller to drop the action.
bool OmbraMainMenu::offlineNotice() {
    if (ombragrants::online()) return false;
    openChild(new LogInDialog(LogInDialog::KIND_NO_NETWORK));
    return true;
}

void OmbraMainMenu::vortButtonPressed(int id) {
    // Refreshed before the press is handled, so the video button reflects what is ready now.
    setMainVideoVis();
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    switch (id) {
        case BUTTON_FRIENDS_RANKING:
            ombragrants::event("点击“主界面好友排行”的次数");
            ombragrants::event("点击排行榜按钮");
            openChild(Factory::createOmbraFriendsListDialog());
            break;
        case BUTTON_VIDEO:
            // Asked again because the button may have been shown when a video was ready that no
            // longer is; the press then does nothing.
            if (!bridge->LUPOVideoready()) break;
            bridge->playLUPOVideo(this, [](engine::Ref* self, float result) {
                static_cast<OmbraMainMenu*>(self)->GetMoreCoinsCallback(result);
            });
            ombragrants::event("点击主界面免费金币");
            break;
        case BUTTON_FREE_SUIT: {
            ombragrants::event("点击主界面免费套装图标");
            // The callback holds a counted reference, so the menu stays alive until the dialog has
            // let go of it, however long the claim takes.
            engine::RefPtr<OmbraMainMenu> self(this);
            openChild(new OmbraFreeSuitView([self] { self->giveFreeSuitReward(); }));
            break;
        }
        // Both modes share one path and differ only in the factory's second argument, 0 for
        // classic and 2 for team, and in the logged texts.
        case BUTTON_CLASSIC:
        case BUTTON_TEAM:
            ombragrants::event(id == BUTTON_CLASSIC ? "点击经典乱斗" : "点击2人团战");
            if (offlineNotice()) break;
            if (VortScreenBase* search =
                    Factory::createSearchingQuickGameDialogPhoton(0, id == BUTTON_CLASSIC ? 0 : 2))
                replaceChildScreen(search);
            ombragrants::event(id == BUTTON_CLASSIC ? "选择个人赛" : "选择2VS2团战");
            break;
        case BUTTON_ROOM_BROWSER:
            if (offlineNotice()) break;
            openChild(Factory::createFriendsScreenPhoton());
            // The guide hint is dealt with once: the first visit stores the flag in the profile
            // and hides the hint, and later visits skip this.
            if (!PlayerData::getInstance()->getOmbra5LevelGuide()) {
                PlayerData::getInstance()->setOmbra5LevelGuide(true);
                if (mGuideHint) mGuideHint->setVisible(false);
            }
            ombragrants::event("选择大厅玩法接口");
            break;
        case BUTTON_CAMPAIGN:
            ombragrants::event("点击闯关模式");
            MainMenu::increaseGameStartedCounterIfNeeded();
            ombragrants::event("点击开始闯关按钮");
            // The factory's world map is the campaign's, with no quest active.
            if (VortScreenBase* world = Factory::createWorldScreen()) VortScene::replaceTopmostVortScreen(world, true);
            break;
        case BUTTON_FRIENDS:
            openChild(Factory::createInviteFriendsDialog());
            // Opening the dialog counts as having seen the requests.
            PlayerData::getInstance()->setHaveFriendRequest(false);
            ombragrants::event("点击“主界面好友”的次数");
            break;
        case BUTTON_ANNOUNCEMENT:
            // A plain no-network notice: this one must never reset the
            // player's data, whatever it is closed with.
            if (offlineNotice()) break;
            bridge->ombraGGShow();
            ombragrants::event("点击“主界面公告”的次数");
            break;
        case BUTTON_SIGN_IN:
            ombragrants::event("点击“主界面签到”的次数");
            openChild(new Ombrasigned(OmbrasignedMsg::GetInstance()->getSignedMsg()));
            break;
        case BUTTON_SETTINGS:
            ombragrants::event("点击“主界面设置”的次数");
            openChild(Factory::createOmbraSettings());
            break;
        // Three pictures lead to the same dialog, and all need a network.
        case BUTTON_WARDROBE:
        case BUTTON_BOMB:
        case BUTTON_GREETING:
            if (offlineNotice()) break;
            ombragrants::event("点击装扮按钮");
            openChild(Factory::createCustomizeDialog(false, false));
            break;
        case BUTTON_NAME:
            ombragrants::event("点击“主界面个人信息”的次数");
            ombragrants::event("点击左上角头像");
            openChild(Factory::createPlayerInfoAndRecord());
            break;
        case BUTTON_TRAINING:
            ombragrants::event("点击休闲人机");
            ombragrants::event("选择休闲赛");
            openChild(Factory::createOnlyTutorialScreen(false));
            break;
        // Has its own case so that the press is swallowed here and not passed on to the base menu.
        case BUTTON_NOTHING: break;
        case BUTTON_CHIP:
            ombragrants::event("点击“主界面碎片收集”的次数");
            openChild(Factory::createOmbraChipDialog());
            break;
        default: MainMenu::vortButtonPressed(id); break;
    }
}

void OmbraMainMenu::GetMoreCoinsCallback(float result) {
    if (result != 0.f) return;
    PlayerData* profile = PlayerData::getInstance();
    // The view is counted before the payment, and the refresh at the end then hides the button if
    // this one reached the daily limit.
    profile->setcheckVideoShopPlayCount(profile->getcheckVideoShopPlayCount() + 1);
    ombragrants::event("成功领取主界面免费金币");
    ombragrants::coins(100, "点击“金币商店观看视频”的次数", "商城看视频送金币", "ombracoinsforwatchingad4");
    setMainVideoVis();
}

void OmbraMainMenu::setgamestartcount(float result) {
    if (result != 0.f) return;
    // A fixed 50 plus a random part, so at least 50 and at most 99 coins.
    const int amount = 50 + RandomEngine::randomInt(0, 49);
    // One text serves as reward reason, item reason and event, so the three logs can be matched.
    const char* reason = "对战3玩法返回主界面视频奖励";
    ombragrants::coins(amount, reason, reason, "ombracoinsforwatchingad4");
    ombragrants::event(reason);
}

// Runs when the claim dialog calls back. The button is hidden first so the suit cannot be asked
// for again from this menu; the reward view does the actual unlocking.
void OmbraMainMenu::giveFreeSuitReward() {
    if (mFreeSuit) {
        mFreeSuit->setVisible(false);
        mFreeSuit->setEnabled(false);
    }
    openChild(new OmbraFreeSuitRewardView());
}

void OmbraMainMenu::sendgetPlayerFriendList() {
    // The menu is passed along as the target, which is what makes the cast in the callback valid.
    rewardreplies::postCommon(FRIEND_LIST_PATH, "sendgetPlayerFriendList", this,
                              [](engine::Ref* self, const engine::HttpResponse& r) {
                                  static_cast<OmbraMainMenu*>(self)->ResgetPlayerFriendListCallBack(&r);
                              });
}

void OmbraMainMenu::ResgetPlayerFriendListCallBack(const engine::HttpResponse* reply) {
    ++m_count;
    // Set before anything can return, so even a failed reply keeps the first frame from raising an
    // overlay that nothing would take down.
    mFriendListAnswered = true;
    // Only an overlay the menu still waits for is closed; if another dialog has opened since, it
    // was already given up.
    if (mOverlayWaiting) {
        mOverlayWaiting = false;
        ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this);
    }
    const FriendListReply list = rewardreplies::readFriendList(reply, "ResgetPlayerFriendListCallBack");
    if (list.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    // Without a list, or when the panel could not be built, the ranking stays hidden. A list with
    // no entries does show the panel, with its rows empty.
    if (!list.hasList || !mRanking) return;
    mRanking->setVisible(true);
    mRanking->setEnabled(true);
    ombragrants::event("玩家拥有" + std::to_string(list.entries) + "个好友”");
    // The limit of 3 is the number of rows built, so a longer list cannot run past the head and
    // medal arrays.
    for (size_t i = 0; i < list.top.size() && i < 3; ++i) {
        const FriendHead& f = list.top[i];
        // An incomplete entry leaves its own row empty and the others keep their places: with the
        // second one incomplete, the first and third rows show.
        if (!f.complete) continue;
        // The head shows the picture for the friend's sex until the friend's
        // own picture is fetched.
        if (mHeads[i]) {
            // If the picture cannot be loaded, the head keeps the one it was built with and is
            // shown all the same.
            if (engine::Texture2D* t = engine::TextureCache::getInstance()->addImage(
                    f.sex != 0 ? "onlineaccount/acconutboy.png" : "onlineaccount/accountgirl.png"))
                mHeads[i]->setTexture(t);
            mHeads[i]->setVisible(true);
        }
        if (mMedals[i]) mMedals[i]->setVisible(true);
    }
}

void OmbraMainMenu::addJumpSunshineAct(VortButton* button, float size) {
    if (!button) return;
    const float s = button->getScale();
    // One round lasts 0.95 s: a bouncing growth to 1.1 times the scale in 0.4 s, a quick return in
    // 0.05 s and a rest of 0.5 s.
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.4f, s * 1.1f)), engine::ScaleTo::create(0.05f, s),
        engine::DelayTime::create(0.5f))));
    engine::Node* look = button->getBgNode();
    const float turns[2] = {360.f, -360.f};
    // Two shine pictures of slightly different size turn against each other behind the button, one
    // turn in 15 s; a size of 1 gives boxes of 3 and 2.9.
    const float sizes[2] = {size + 2.f, size + 1.9f};
    for (int i = 0; i < 2; ++i)
        if (engine::Sprite* shine =
                VUU::addSprite(look, "ui/shine.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(sizes[i], sizes[i]), -1))
            shine->runAction(engine::RepeatForever::create(engine::RotateBy::create(15.f, turns[i])));
}
