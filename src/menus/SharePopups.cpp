/*
 * Builds a picture of the player's costume figure, renders it to a file and hands the bytes to the
 * social network, then shows how the share went. The typed caption and the share result arrive
 * through callbacks that leave flags behind, and the per-frame update turns those flags into
 * labels and dialogs. The caption flag and the mark of a successful share are static and outlive a
 * dialog; the costume figure sits in a file-wide pointer that the competition dialog's destructor
 * clears. The init methods must run first, since they make the nodes the other methods work on.
 */
#include "menus/SharePopups.h"

#include <optional>
#include <vector>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/EffectPool.h"
#include "commonscreens/ErrorDialog.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonNode.h"
#include "engine/Utf8.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "menus/StudioSettings.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Written by the static inputReceived and consumed by update_OverrideThis. The callback given to
// the text input therefore holds no pointer to a dialog, which may be gone by the time the player
// finishes typing.
bool ShareContestDialog::inputSucceeded = false;
// Set by a successful share and read when a dialog is built, so one opened later in the same run
// starts with the thank-you. It lives in memory only, so a restart clears it.
bool ShareContestDialog::mSharedAfterLastRestart = false;

namespace {

// A caption of 19 characters is shown whole, while one of 20 becomes 17 characters plus three
// dots, again 20. A cut label is thus at most one character longer than the longest uncut one.
constexpr size_t kCaptionShown = 19;
constexpr size_t kCaptionCut = 17;

// The costume figure of the competition picture, made with the picture and
// dropped with the dialog that holds it.
std::unique_ptr<PlayerCostume> gFigure;

}  // namespace

// Length and cut both go through engine::utf8, so they count characters rather than bytes and a
// multi-byte letter is not split. Only the label is shortened: share() sends mCaption in full.
std::string ShareContestDialog::captionForLabel(const std::string& caption) {
    if (engine::utf8::length(caption) <= kCaptionShown) return caption;
    return engine::utf8::truncateChars(caption, kCaptionCut) + "...";
}

void ShareContestDialog::resetForTests() {
    inputSucceeded = false;
    mSharedAfterLastRestart = false;
    gFigure.reset();
}

ShareContestDialog::ShareContestDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

ShareContestDialog::~ShareContestDialog() {
    // The dialog registered itself as a listener in init_OverrideThis and must be taken off the
    // list here, or a later share result would be delivered to a destroyed object. The check
    // avoids asking for the interface during teardown when there is none.
    if (FacebookInterface::hasInstance())
        FacebookInterface::getFacebookInterface()->removeFacebookActionListenerIfExists(this);
    gFigure.reset();
}

// Composes the picture as a node tree under the background sprite and returns its root without a
// parent; init_OverrideThis puts it on the layer. Returns null when the background can't be
// loaded, and then no figure is made either.
engine::Node* ShareContestDialog::createShareImageFromCharacter() {
    engine::Sprite* picture = engine::Sprite::create("bg/VD_share3.jpg");
    if (!picture) return nullptr;
    // Assigning here drops the figure of an earlier picture, so at most one exists. It is kept
    // outside the node tree because update_OverrideThis has to advance it each frame.
    gFigure = std::make_unique<PlayerCostume>();
    if (engine::SkeletonNode* skeleton = gFigure->init(picture, ITEMS::getActiveCostume(), Vec2(170.f, 70.f), 0.55f)) {
        skeleton->setAnimation(0, "idlefront", true);
        skeleton->setAnimation(0, "", false);
    }
    VUU::addSprite(picture, "levels/" + BOMBS::getBombSprite(BOMBS::getActiveBomb()), Vec2(0.6f, 0.25f),
                   LAYOUT_CENTER, Size(0.25f, 1.f), 500);
    engine::Label* name = VUU::addLabel(picture, PlayerData::getInstance()->getPlayerName(), Vec2(0.38f, 0.073f),
                                        LAYOUT_CENTER, Size(1.f, 0.082f), 1000);
    // The stored value goes through getRankForScore first, so the icon lookup receives a rank and
    // not a score.
    const int rank = RANKS::getRankForScore(PlayerData::getInstance()->getCurrentRank());
    // The badge is laid out against the name's left edge after both exist, because the name's
    // width differs from player to player. Its own position at 0.2 only counts if the name label
    // could not be made.
    if (engine::Sprite* badge = VUU::addSprite(picture, RANKS::getRankIconForRank(rank), Vec2(0.2f, 0.073f),
                                               LAYOUT_CENTER, Size(1.f, 0.08f), 1000);
        badge && name)
        VUU::relayoutSibling(name, badge, VortLayoutSibling(Vec2(0.f, 0.5f), Vec2(1.f, 0.5f)));
    VUU::addSprite(picture, "ui/android.png", Vec2(0.97f, 0.03f), Vec2(1.f, 0.f), Size(0.27f, 1.f), 100, false,
                   Vec2(1.f, 0.f));
    return picture;
}

// Builds the whole dialog, the left side holding the picture, caption and share button, the right
// side the prize and the rules button. Nodes that can't be created are skipped, so the members set
// here may stay null and the other methods test them before use.
void ShareContestDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, "bg/bg_test2.jpg", 0);
    if (engine::Sprite* tint = VUU::addSprite_FillParent(layer, "misc/pixel.png", 1)) {
        tint->setColor(engine::Color3B(0, 0, 255));
        tint->setOpacity(10);
    }
    if (engine::Label* title = VUU::addLabel(layer, Localization::getStr("valentinescompetition"), Vec2(0.5f, 0.96f),
                                             Vec2(0.5f, 1.f), Size(0.75f, 0.12f), 10, false,
                                             engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f))) {
        title->setColor(engine::Color3B(255, 200, 0));
        VU::jiggleAnim(title, 3.f, 0.f, 1.f);
    }
    if (engine::Sprite* shadow = VUU::addSpriteStreched(layer, "black.png", Vec2(0.23f, 0.56f), LAYOUT_CENTER,
                                                        Size(0.31f, 0.46f), 90))
        shadow->setOpacity(50);
    // The z-orders stack this corner: shadow 90, picture 100, dark bar 105, pen and caption 110.
    // share() puts the picture back at 100, so the caption stays readable on top of it.
    mSharePicture = createShareImageFromCharacter();
    if (mSharePicture)
        VUU::addExistingNodeToParentIMPL(layer, mSharePicture, Vec2(0.23f, 0.56f), LAYOUT_CENTER, Size(0.3f, 0.45f),
                                         100, false, true, LAYOUT_CENTER, false);
    if (engine::Sprite* bar = VUU::addSpriteStreched(layer, "black.png", Vec2(0.23f, 0.28f), LAYOUT_CENTER,
                                                     Size(0.34f, 0.09f), 105))
        bar->setOpacity(60);
    mPenButton = VUU::addVortButton(layer, "ui/button_pen.png", nullptr, this, BUTTON_CAPTION, Vec2(0.09f, 0.28f),
                                    LAYOUT_CENTER, Size(1.f, 0.08f), 110);
    // Called after the pen button is made, because the caption label is aligned to the pen.
    refreshShareLabel();

    VUU::addSprite(layer, "ui/logo_en.png", Vec2(0.64f, 0.72f), LAYOUT_CENTER, Size(0.22f, 0.15f), 10);
    VUU::addSprite(layer, "ui/facebook.png", Vec2(0.8f, 0.72f), LAYOUT_CENTER, Size(0.08f, 0.12f), 10);
    VUU::addLabel(layer, Localization::getStr("wintercompetitionshare"), Vec2(0.68f, 0.53f), LAYOUT_CENTER,
                  Size(0.5f, 0.17f), 10);
    VUU::addSprite(layer, "ui/coins5.png", Vec2(0.56f, 0.3f), LAYOUT_CENTER, Size(0.12f, 0.12f), 4);
    VUU::addSprite(layer, "ui/coins6.png", Vec2(0.68f, 0.28f), LAYOUT_CENTER, Size(0.12f, 0.12f), 4);
    VUU::addSprite(layer, "ui/coins6.png", Vec2(0.8f, 0.3f), LAYOUT_CENTER, Size(0.12f, 0.12f), 4);
    VUU::addSprite(layer, "ui/merchandise4.png", Vec2(0.68f, 0.42f), Vec2(0.5f, 1.f), Size(0.44f, 0.225f), 5, false,
                   Vec2(0.5f, 1.f));

    // The default button texture is shared by all callers of VUU, so it is saved here and put back
    // once the two green buttons exist. Without the restore, text buttons made later elsewhere
    // would turn green too.
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
    mShareButton = VUU::addTextButton(layer, Localization::getStr("sharenow"), Vec2(0.23f, 0.1f), LAYOUT_CENTER,
                                      Size(0.23f, 1.f), 20, this, BUTTON_SHARE);
    VortButton* rules = VUU::addTextButton(layer, Localization::getStr("explainhow"), Vec2(0.68f, 0.1f),
                                           LAYOUT_CENTER, Size(0.23f, 1.f), 20, this, BUTTON_RULES);
    VUU::setDefaultButtonTexture(previous);
    for (VortButton* b : {mShareButton, rules})
        if (b) b->makeSureTextSizeDoesntGoOverButton(0.85f);
    if (mShareButton) {
        VU::throbbingAnim(mShareButton, 0.98f, 1.05f, 0.7f);
        setActiveMogaButton(mShareButton, true);
    }
    // The spinner turns from the start but is hidden; share() shows it and shareEventCompleted
    // hides it again.
    if (engine::Sprite* busy = VUU::addSprite(layer, "ui/loading_ind.png", Vec2(0.4f, 0.1f), LAYOUT_CENTER,
                                              Size(0.1f, 0.1f), 30)) {
        busy->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
        busy->setVisible(false);
        mBusy = busy;
    }
    VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.99f, 0.02f),
                       Vec2(1.f, 0.f), Size(0.1f, 0.1f), 100);
    if (engine::ParticleSystem* petals = EffectPool::getInstance()->initValentineEffect()) {
        const Size win = engine::Director::getInstance()->getWinSize();
        // The emitter sits just above the top edge, at 1.02 of the window height. That point is in
        // window coordinates and must be converted, since the effect becomes a child of the layer.
        petals->setPosition(layer->convertToNodeSpace(Vec2(0.5f * win.width, 1.02f * win.height)));
        layer->addChild(petals, 200);
        // Runs the effect ahead by 100 steps of 0.1, ten seconds in all, so petals already fill
        // the screen when the dialog appears instead of starting from an empty one.
        for (int i = 0; i < 100; ++i) petals->update(0.1f);
    }
    // Has to follow the creation of the share button, which showThankYou hides.
    if (mSharedAfterLastRestart) showThankYou();
    FacebookInterface::getFacebookInterface()->addNewFacebookActionListenerIfNew(this);
}

// Makes the caption label on the first call and afterwards only changes its text. An empty caption
// is shown as a single space, so the label is never given an empty string.
void ShareContestDialog::refreshShareLabel() {
    engine::Node* layer = getContentLayer();
    if (!mCaptionLabel) {
        mCaptionLabel = VUU::addLabel(layer, " ", Vec2(0.12f, 0.28f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_1, 110, false,
                                      engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    }
    if (!mCaptionLabel) return;
    const std::string shown = captionForLabel(mCaption);
    mCaptionLabel->setString(shown.empty() ? std::string(" ") : shown);
    // Aligned again after each change of text, because the label's width changes with it. The
    // label's left edge goes to 1.2 pen widths from the pen's left side, leaving a gap of a fifth
    // of the pen.
    if (mPenButton)
        VUU::relayoutSiblingNew(mPenButton, mCaptionLabel, VortLayoutSibling(Vec2(1.2f, 0.5f), Vec2(0.f, 0.5f)));
}

// Can be called repeatedly: the button is hidden and disabled each time, but the label is made
// once. Hiding it again matters after a successful share, because shareEventCompleted has just
// enabled the button.
void ShareContestDialog::showThankYou() {
    if (mShareButton) {
        mShareButton->setVisible(false);
        mShareButton->setEnabled(false);
    }
    if (mThankYou) return;
    mThankYou = VUU::addLabel(getContentLayer(), Localization::getStr("thankyouforsharing"), Vec2(0.23f, 0.1f),
                              LAYOUT_CENTER, Size(0.4f, 0.1f), 100);
    if (mThankYou) VU::throbbingAnim(mThankYou, 0.98f, 1.03f, 0.7f);
}

void ShareContestDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_CLOSE: keyBackClicked_OverrideThis(); break;
        case BUTTON_SHARE: share(); break;
        case BUTTON_RULES: addChildScreen(new ExplainShareDialog()); break;
        case BUTTON_CAPTION:
            // The current caption is passed along as the text to edit. The answer is not used
            // here; inputReceived stores whether it succeeded, and the next update fetches the
            // content.
            InputHelper::getInstance()->askForInput(Localization::getStr("valentinescompetition"), mCaption, true,
                                                    CAPTION_MAX_LENGTH, &ShareContestDialog::inputReceived);
            break;
        default: break;
    }
}

// Moves the live picture into a temporary 512 by 512 node, renders that, and then returns the
// picture to its place on the layer. Without a picture it does nothing.
void ShareContestDialog::share() {
    if (!mSharePicture) return;
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setContentSize(Size(512.f, 512.f));
    // Holds a reference while the picture has no parent. Removing it from the layer could
    // otherwise release the last one and destroy it before it is added to the temporary node. The
    // false argument keeps its actions from being cleaned up.
    engine::RefPtr<engine::Node> keep(mSharePicture);
    const Vec2 position = mSharePicture->getPosition();
    const float sx = mSharePicture->getScaleX();
    const float sy = mSharePicture->getScaleY();
    mSharePicture->removeFromParentAndCleanup(false);
    node->addChild(mSharePicture, 1);
    // Stretches the picture to fill the square, ignoring its proportions. This overwrites the
    // scale, which is why both factors and the position were saved above.
    VUU::scaleNodeNoAspect(node.get(), mSharePicture, 1.f, 1.f);
    mSharePicture->setPosition(Vec2(256.f, 256.f));
    if (mShareButton) mShareButton->setEnabled(false);
    if (mBusy) mBusy->setVisible(true);
    std::unique_ptr<engine::Image> image = URLHelper::createImageFromNode(Size(512.f, 512.f), node.get(), false);
    const std::string path = image ? URLHelper::saveImageToFileAndGetFilePath(*image, SHARE_PREFIX) : std::string();
    // The picture goes back before the result is examined, so the dialog looks the same whether or
    // not an image came out.
    mSharePicture->removeFromParentAndCleanup(false);
    getContentLayer()->addChild(mSharePicture, 100);
    mSharePicture->setPosition(position);
    mSharePicture->setScale(sx, sy);
    std::optional<std::vector<uint8_t>> bytes;
    // A failed render or save leaves the path empty, and an unreadable file leaves no bytes. Both
    // end in the log message and nothing is sent.
    if (!path.empty()) bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes) FacebookInterface::authorizeUserAndShareImage(mCaption, bytes->data(), static_cast<int>(bytes->size()));
    else engine::log("Error creating image!!!");
}

// Only the image share is of interest, and a dialog that is closing ignores even that. A result of
// 1 means success and every other value counts as failure.
void ShareContestDialog::facebookActionCompleted(FbAction action, int result) {
    if (action != ACTION_SHARE_IMAGE || isClosing()) return;
    shareEventCompleted(result == 1);
}

// Notes the outcome and ends the busy state; the thank-you or the error dialog is left to
// update_OverrideThis. The static mark is only ever set here, so a later failure does not take it
// back.
void ShareContestDialog::shareEventCompleted(bool success) {
    mShareCompleted = true;
    mShareSucceeded = success;
    if (success) mSharedAfterLastRestart = true;
    if (mShareButton) mShareButton->setEnabled(true);
    if (mBusy) mBusy->setVisible(false);
}

void ShareContestDialog::update_OverrideThis(float dt) {
    if (gFigure) gFigure->update(dt);
    // Drives the network interface from this dialog. A result reported during this call is handled
    // below in the same frame, since the flags are tested afterwards.
    FacebookInterface::getFacebookInterface()->update(dt);
    // A cancelled input stores false, so the old caption stays. Clearing the flag makes one answer
    // count once.
    if (inputSucceeded) {
        mCaption = InputHelper::getInstance()->getContent();
        refreshShareLabel();
        inputSucceeded = false;
        if (mShareButton) mShareButton->setEnabled(true);
    }
    if (mShareCompleted) {
        if (mShareSucceeded)
            showThankYou();
        else
            VortScene::addChildScreen_toBottomOfScreenHierarchy(
                new ErrorDialog(Localization::getStr("sharefailedtext"), Localization::getStr("sharefailedtopic")),
                true);
        // Both flags are cleared together, so each result brings up one message and the next share
        // starts afresh.
        mShareCompleted = false;
        mShareSucceeded = false;
    }
}

// --- the rules -----------------------------------------------------------------------------------

ExplainShareDialog::ExplainShareDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.55f), Size(0.85f, 0.8f)); }

void ExplainShareDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    setCloseScreenOnTouchOutsideArea(true);
    engine::Node* panel = VUU::addSprite_FillParent(layer, DialogFrame::PANEL_PICTURE, 0);
    // If the panel picture is missing, the contents go straight onto the layer, so the rules and
    // buttons still appear.
    if (!panel) panel = layer;
    VUU::addLabel(panel, Localization::getStr("competitionrules"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f),
                  Size(0.55f, 0.16f), 2, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // Heights of the five rule lines, 0.085 apart from 0.71 down to 0.37. Line i uses the text key
    // with i + 1, so the keys run from shareexplained1 to shareexplained5.
    const float ys[5] = {0.71f, 0.625f, 0.54f, 0.455f, 0.37f};
    for (int i = 0; i < 5; ++i)
        VUU::addLabel(panel, Localization::getStr("shareexplained" + std::to_string(i + 1)), Vec2(0.05f, ys[i]),
                      Vec2(0.f, 0.5f), Size(0.73f, 0.055f), 2, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    if (engine::Sprite* merchant = VUU::addSprite(panel, "worlds/merchant.png", Vec2(0.87f, 0.12f), Vec2(0.5f, 0.f),
                                                  Size(0.17f, 1.f), 2, false, Vec2(0.5f, 0.f)))
        if (engine::Sprite* bubble = VUU::addSprite(panel, "characters/greetings/bubble_questionmark.png",
                                                    Vec2(0.87f, 0.5f), Vec2(0.5f, 0.f), Size(0.1f, 0.15f), 3, false,
                                                    Vec2(0.5f, 0.f))) {
            // The bubble is moved so that its bottom centre meets the top centre of the merchant,
            // whose height depends on the picture. The 0.5 given above is only a starting place.
            VUU::relayoutSibling(merchant, bubble, VortLayoutSibling(Vec2(0.5f, 1.f), Vec2(0.5f, 0.f)));
            VU::throbbingAnim(bubble, 0.95f, 1.05f, 0.5f);
        }
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1_green.png");
    VortButton* gotIt = VUU::addTextButton(panel, Localization::getStr("gotit"), Vec2(0.6f, 0.09f), Vec2(0.5f, 0.f),
                                           Size(0.25f, 0.15f), 5, this, BUTTON_GOT_IT);
    VortButton* disclaimer = VUU::addTextButton(panel, Localization::getStr("disclaimer"), Vec2(0.32f, 0.09f),
                                                Vec2(0.5f, 0.f), Size(0.25f, 0.15f), 5, this, BUTTON_DISCLAIMER);
    VUU::setDefaultButtonTexture(previous);
    for (VortButton* b : {gotIt, disclaimer})
        if (b) b->makeSureTextSizeDoesntGoOverButton(0.85f);
    if (gotIt) setActiveMogaButton(gotIt, true);
}

void ExplainShareDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_GOT_IT) {
        closeScreen();
    } else if (id == BUTTON_DISCLAIMER) {
        // The page address is empty when no web host is configured; then the press is only logged.
        // The rules stay open in either case.
        const std::string page = StudioSettings::pageOnWebHost("sapper/wintercompetitiondisclaimer.html");
        if (page.empty()) engine::log("ExplainShareDialog: no web host is configured");
        else URLHelper::openURL(page);
    }
}
