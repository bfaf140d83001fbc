/*
 * Lets the player try a costume on a preview character, prices the parts not owned yet, then buys
 * or wears them. The trial lives in mState, apart from the saved costume: the item grids and the
 * colour dialog open as child screens, recalculateLockedItems turns the selection into badges and
 * a price line, buyWholeSet unlocks it for coins, and setSelectedItemsAsActive makes it the worn
 * costume on OK. Preview pieces are swapped through the static setters of CustomizeSliderListener,
 * whose gear table and rotation are shared static state. The layout has to be built before those
 * setters run, and the selection filled before it is priced.
 */
#include "wardrobescreens/CustomizeDialog.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "framework/Audio.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/SavedGames.h"
#include "framework/SpineCache.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLabel.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/AnalyticsHelper.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemOrders.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"
#include "wardrobescreens/CustomizeItemsDialog.h"
#include "wardrobescreens/CustomizeSliderListener.h"
#include "wardrobescreens/HairColorDialog.h"

using engine::Color3B;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using L = CustomizeSliderListener;

namespace {

constexpr int SLOTS = CustomizeDialogVariables::SLOTS;
// Compared with Localization::getLanguage() in recalculateLockedItems, where this language gets
// its own wording of the pack line.
constexpr int kLanguageItalian = 4;
// The account type for which recalculateLockedItems hides the share label.
constexpr int kAccountGuest = 4;
// The packs whose offer opens whatever the coins.
constexpr int kAlwaysOfferedPacks[] = {GameTheme::THEME_ROBOT, GameTheme::THEME_PRESIDENT, GameTheme::THEME_MEDIEVAL};
// The packs a random character may wear (besides no pack).
bool randomAllowsTheme(int theme) {
    // THEME_NONE gives false here, so randomizeChar tests for "no pack" separately before it asks.
    return theme == GameTheme::THEME_ORC || theme == GameTheme::THEME_SPORTS || theme == GameTheme::THEME_FIRST_BETA;
}

// The edition's main menu (the base menu stands in for it).
VortScreenBase* createMainMenu(int) { return Factory::createMainMenu(""); }

// Keeps a negative price from lowering a sum: prices of -1 and 200 add up to 200, not 199.
int priceOrZero(int price) { return price < 0 ? 0 : price; }

}  // namespace

// Nothing is kept in the dialog: the address goes to URLHelper, and createShareNodeFromCharacter
// reads it back from there for the end of the share text.
void CustomizeDialog::setStorePageAddress(const std::string& address) { URLHelper::setStorePageAddress(address); }
const std::string& CustomizeDialog::getStorePageAddress() { return URLHelper::getStorePageAddress(); }

// Copies the saved colours and worn accessories into the trial state. No nodes are built yet, and
// the selection of the other kinds is filled later, in init_OverrideThis.
CustomizeDialog::CustomizeDialog(bool openedFromMatch, bool showNextGameNote)
    : mState(std::make_unique<CustomizeDialogVariables>()) {
    CustomizeDialogVariables* s = mState.get();
    s->hairColor = HEADS::getOriginalHairColor();
    s->hairDarkness = HEADS::getHairColorDarknessValueFromZeroToOne();
    for (int slot = 0; slot < SLOTS; ++slot) {
        s->accessoryColors[slot] = ACCESSORIES::getOriginalAccessoryColor(slot);
        s->accessoryDarkness[slot] = ACCESSORIES::getAccessoryColorDarknessValueFromZeroToOne(slot);
        s->accessorySelection[slot] = ACCESSORIES::getActiveAccessory(slot);
    }
    s->openedFromMatch = openedFromMatch;
    s->showNextGameNote = showNextGameNote;
    // The static setters are handed this state and not the dialog, so the state carries a plain
    // pointer back. It cannot outlive the dialog, because mState owns the state.
    s->dialog = this;
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

// The unique_ptr deletes the state here, so CustomizeDialogVariables has to be a complete type at
// this point.
CustomizeDialog::~CustomizeDialog() = default;

// Finds the node behind a button id. The result is null for an unknown id and also for a button
// whose creation failed or has not happened yet, so callers have to test it.
VortButton* CustomizeDialog::getButton(int id) const {
    const CustomizeDialogVariables* s = mState.get();
    switch (id) {
        case BUTTON_OK: return s->okButton;
        case BUTTON_COINS: return mPlusButton;
        case BUTTON_EXIT: return mExitButton;
        case BUTTON_BUY: return s->buyButton;
        case BUTTON_ROTATE: return mRotateButton;
        case BUTTON_PRESETS: return s->presetButton;
        case BUTTON_COLOURS: return s->kindButtons[ITEMTYPE_HAIRCOLOR];
        case BUTTON_TOUCH_BLOCKER: return mTouchBlocker;
        case BUTTON_HATS: return s->kindButtons[ITEMTYPE_HATS];
        case BUTTON_TAUNTS: return s->kindButtons[ITEMTYPE_TAUNTS];
        case BUTTON_GREETINGS: return s->kindButtons[ITEMTYPE_GREETINGS];
        case BUTTON_HAIRS: return s->kindButtons[ITEMTYPE_HAIRS];
        case BUTTON_FACES: return s->kindButtons[ITEMTYPE_HEADS];
        case BUTTON_BODIES: return s->kindButtons[ITEMTYPE_BODIES];
        case BUTTON_BOMBS: return s->kindButtons[ITEMTYPE_BOMBS];
        case BUTTON_ACCESSORIES: return s->kindButtons[ITEMTYPE_ACCESSORIES];
        default: break;
    }
    // The cancel ids form one run with an entry per item kind: BUTTON_CANCEL_FIRST + ITEMTYPE_HATS
    // leads to cancelButtons[ITEMTYPE_HATS]. The upper bound is exclusive, which keeps the index
    // inside the kinds. The casts make the sum plain int arithmetic instead of mixing two enum
    // types.
    if (id >= BUTTON_CANCEL_FIRST && id < static_cast<int>(BUTTON_CANCEL_FIRST) + static_cast<int>(ITEMTYPE_ITEMS_AMOUNT))
        return s->cancelButtons[id - BUTTON_CANCEL_FIRST];
    return nullptr;
}

// --- layout -----------------------------------------------------------------------------------

void CustomizeDialog::buildKindButton(int id, int kind, const Vec2& pos, int z, const char* icon, float iconSize,
                                      const Vec2& iconPos, const char* textKey) {
    VortButton* button = VUU::addVortButton(mRoot, "ui/button_EmptyShop.png", nullptr, this, id, pos, Vec2(0.5f, 0.5f),
                                            Size(0.23f, 0.13f), z);
    // On failure the kind's entry is left unset. createSingleButton then adds no cross for it, and
    // createItemDialog opens the grid without the grow animation.
    if (!button) return;
    button->addButtonIconToCenter(icon, Size(iconSize, iconSize), iconPos, 1000);
    // The caption is laid out first and then shrunk by a tenth from whatever scale the layout gave
    // it, so the factor has to be applied after the fitting.
    if (engine::Label* text = button->addButtonIconTextToCenter(Localization::getC(textKey), FONTSIZE::SIZE_2,
                                                                 Vec2(0.5f, 1.05f), 1.4f, 0.f))
        text->setScale(text->getScaleX() * 0.9f, text->getScaleY() * 0.9f);
    // Registered by kind, because the cancel cross is placed against this button and the kind's
    // grid grows out of it.
    mState->kindButtons[kind] = button;
}

// Gives a kind its red cross, which takes the trial item off again. The id is BUTTON_CANCEL_FIRST
// + kind, and vortButtonPressed_OverrideThis subtracts the same base to get the kind back. The
// kind's own button must exist before this is called.
void CustomizeDialog::createSingleButton(int kind, bool rightSide, int z) {
    VortButton* owner = mState->kindButtons[kind];
    // The cross becomes a sibling of its owner, not a child. For the hair colour button that
    // parent is the preview stage, which is why bringTopRowOverPreview has to move this cross as
    // well.
    if (!owner || !owner->getParent()) return;
    VortButton* cancel = VUU::addVortButton(owner->getParent(), "ui/close_button_red.png", nullptr, this,
                                            BUTTON_CANCEL_FIRST + kind, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                            Size(0.05f, 0.05f), z);
    if (!cancel) return;
    // The first vector is a spot on the owner in fractions of its size: x 0.8 is near its right
    // edge, x -0.2 a little outside the left one, and y -0.2 just below the bottom.
    const VortLayoutSibling place = rightSide ? VortLayoutSibling(Vec2(0.8f, -0.2f), Vec2(-0.3f, 0.5f))
                                              : VortLayoutSibling(Vec2(-0.2f, -0.2f), Vec2(1.6f, 0.5f));
    VUU::relayoutSiblingNew(owner, cancel, place);
    mState->cancelButtons[kind] = cancel;
}

// The corner placement hangs most of the OK button past the background's
// corner; on a window not much wider than the background that is past the
// window's edge, where the button is moved back in (1 % of the width from
// the edge), keeping its height.
void CustomizeDialog::keepButtonInsideWindow(VortButton* button) {
    engine::Node* look = button ? button->getBgNode() : nullptr;
    if (!look || !button->getParent()) return;
    const engine::Size size = look->getContentSize();
    // Measured in window coordinates through the whole chain of parents, so their scales count
    // too.
    const engine::Rect box = look->getNodeToWorldTransform().applyRect(engine::Rect(0.f, 0.f, size.width, size.height));
    // With a window 1000 wide the margin is 10. A box whose right edge is at 1030 gets dx = 1000 -
    // 10 - 1030 = -40 and ends at 990.
    const float margin = 0.01f * WIN_WIDTH;
    float dx = 0.f;
    if (box.getMaxX() > WIN_WIDTH - margin) dx = WIN_WIDTH - margin - box.getMaxX();
    // Tested with the right-hand shift already applied, and it replaces that shift, so the left
    // edge wins when both cannot fit. In a 1000 wide window a box from 5 to 1005 first gets -15,
    // which would put its left edge at -10, so dx becomes 10 - 5 = 5.
    if (box.getMinX() + dx < margin) dx = margin - box.getMinX();
    if (dx == 0.f) return;
    // The shift is in window units while the position is in the parent's. Converting two points
    // and subtracting them cancels the parent's own offset and leaves just the scaled distance.
    const Vec2 here = button->getParent()->convertToNodeSpace(Vec2(0.f, 0.f));
    const Vec2 there = button->getParent()->convertToNodeSpace(Vec2(dx, 0.f));
    button->setPositionX(button->getPositionX() + (there.x - here.x));
}

// Builds the stage, the hidden marker the character stands on, the greeting bubble and the top row
// of buttons. The skeleton itself is added later by resetCharacter, which reads the marker's
// position.
void CustomizeDialog::buildPreviewArea() {
    CustomizeDialogVariables* s = mState.get();
    mPreviewArea = VUU::addNode(mRoot, Vec2(0.5f, 0.05f), Vec2(0.5f, 0.f), Size(0.9f, 0.77f), 0);
    s->previewArea = mPreviewArea;
    s->previewBackground =
        VUU::addSpriteStreched(mPreviewArea, "ui/shop_guy_bg.png", Vec2(0.5f, 0.55f), Vec2(0.5f, 0.5f),
                               Size(0.45f, 0.9f), 0);
    s->previewMarker = VUU::addSprite(mPreviewArea, "ui/menu_hahmofix.png", Vec2(0.08f, 0.5f), Vec2(0.f, 0.5f),
                                      Size(0.3f, 0.8f), 0);
    if (s->previewMarker) {
        // The marker is a place holder for positions and is not meant to be seen: the skeleton
        // takes its position, and the bubble is laid out against it.
        s->previewMarker->setVisible(false);
        if (s->previewBackground)
            VUU::relayoutSibling(s->previewBackground, s->previewMarker,
                                 VortLayoutSibling(Vec2(0.4f, 0.17f), Vec2(0.5f, 0.5f)));
    }
    s->greetingBubble = VUU::addSprite(mPreviewArea, "characters/greetings/bubble_LOL.png", Vec2(0.5f, 0.5f),
                                       Vec2(0.5f, 0.5f), Size(0.3f, 0.5f), 2);
    if (s->greetingBubble) {
        s->greetingBubble->setVisible(false);
        if (s->previewMarker)
            VUU::relayoutSibling(s->previewMarker, s->greetingBubble,
                                 VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.36f, -0.2f)));
        // Read after the relayout, so these hold the bubble's final resting place and size and not
        // the centre position it was created with.
        s->greetingBubblePosition = s->greetingBubble->getPosition();
        s->greetingBubbleScale = Vec2(s->greetingBubble->getScaleX(), s->greetingBubble->getScaleY());
    }
    // Without the stage the colour, turn and preset buttons stay null; the code that uses them
    // tests for that.
    if (!s->previewBackground) return;
    engine::Node* bg = s->previewBackground;
    // The top row is created as children of the stage so that its positions are fractions of the
    // stage. bringTopRowOverPreview changes the parent afterwards without moving the buttons on
    // the window.
    s->kindButtons[ITEMTYPE_HAIRCOLOR] = VUU::addVortButton(bg, "ui/button_haircolor.png", nullptr, this,
                                                            BUTTON_COLOURS, Vec2(0.15f, 0.95f), Vec2(0.5f, 1.f),
                                                            Size(0.2f, 1.f), 77);
    mRotateButton = VUU::addVortButton(bg, "ui/button_turn.png", nullptr, this, BUTTON_ROTATE, Vec2(0.38f, 0.95f),
                                       Vec2(0.5f, 1.f), Size(0.2f, 1.f), 88);
    s->presetButton = VUU::addVortButton(bg, "ui/button_presetcharacter.png", nullptr, this, BUTTON_PRESETS,
                                         Vec2(0.62f, 0.95f), Vec2(0.5f, 1.f), Size(0.2f, 1.f), 90);
}

// Order matters here: the background comes before the title and corner buttons that hang on it,
// the kind buttons and the preview area before their crosses, and the move of the top row last,
// when its cross exists too.
void CustomizeDialog::buildLayout() {
    CustomizeDialogVariables* s = mState.get();
    engine::Node* layer = getContentLayer();
    if (Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", 0)) {
        dim->setOpacity(150);
        dim->setColor(Color3B(50, 50, 50));
    }
    // Sits one z-order above the dimming sprite. The dialog's visible parts hang below this node,
    // and resetCharacter takes its height as the measure for the character's size.
    mRoot = VUU::addNode_FillParent(layer, 1);
    mBackground = VUU::addSpriteStreched(mRoot, "bg/pause_background.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                         Size(0.95f, 0.95f), 0);

    // Coins, with the coin screen's plus button.
    engine::Label* coins = VortLabel::createUpdateableLabel(
        mRoot, VortLayout(Vec2(0.85f, 0.92f), Vec2(1.f, 1.f), Size(0.3f, 0.05f)), 10000,
        [] { return PlayerData::getInstance()->getCoins(); }, "coinsamountwithoutsymbol",
        engine::TextHAlignment::RIGHT, Vec2(1.f, 1.f));
    // These hang in a chain: the coin is placed against the amount and the plus button against the
    // coin. If the label or the coin is missing there is no plus button, so mPlusButton may be
    // null.
    if (coins) {
        Sprite* coin = VUU::addSprite(mRoot, "ui/coin.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.05f, 0.05f),
                                      10000);
        if (coin) {
            VUU::relayoutSibling(coins, coin, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.44f)));
            mPlusButton = VUU::addVortButton(mRoot, "ui/plus_button.png", nullptr, this, BUTTON_COINS,
                                             Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.3f, 0.065f), 299);
            if (mPlusButton)
                VUU::relayoutSiblingNew(coin, mPlusButton, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.7f, 0.f)));
        }
    }
    // The title stands on the background's frame: outlined, it reads there.
    if (mBackground)
        OmbraTools::addStrokeToLabel(
            VUU::addLabel(mBackground, Localization::getStr("customizecharacter"), Vec2(0.08f, 0.95f), Vec2(0.f, 1.f),
                          FONTSIZE::SIZE_5, 1, false, engine::TextHAlignment::LEFT, Vec2(0.f, 1.f)),
            1.5f);

    // Touches that land on nothing stop here.
    mTouchBlocker = VUU::addVortButton(mRoot, "common/graybackground.png", nullptr, this, BUTTON_TOUCH_BLOCKER,
                                       Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(2.f, 2.f), -10);
    // Transparent, twice the size of the root and at z-order -10, behind the real buttons. It is
    // kept silent and out of gamepad selection, and its id has no case of its own in
    // vortButtonPressed_OverrideThis.
    if (mTouchBlocker) {
        mTouchBlocker->setOpacityForSprites(0);
        mTouchBlocker->setTouchPriority(0);
        mTouchBlocker->setMogaPressableEnabled(false);
        mTouchBlocker->setUseSound(false);
        removeButtonFromMoga(mTouchBlocker);
    }

    // Eight kind buttons in two columns of four rows, at x 0.8 and x 0.2. The createSingleButton
    // calls further down follow the same split: right-column kinds get their cross on the right,
    // left-column kinds on the left.
    buildKindButton(BUTTON_HATS, ITEMTYPE_HATS, Vec2(0.8f, 0.76f), 197, "characters/hats/hat_plumpo.png", 0.7f,
                    Vec2(0.5f, 0.45f), "hatbutton");
    buildKindButton(BUTTON_HAIRS, ITEMTYPE_HAIRS, Vec2(0.8f, 0.58f), 198, "characters/hairs/tukka1_etu_256.png", 1.3f,
                    Vec2(0.5f, 0.35f), "hairbutton");
    buildKindButton(BUTTON_FACES, ITEMTYPE_HEADS, Vec2(0.8f, 0.395f), 199, "ui/head.png", 0.65f, Vec2(0.55f, 0.48f),
                    "headbutton");
    buildKindButton(BUTTON_BODIES, ITEMTYPE_BODIES, Vec2(0.8f, 0.22f), 200, "characters/icons/hahmo_001.png", 0.7f,
                    Vec2(0.5f, 0.5f), "bodybutton");
    buildKindButton(BUTTON_ACCESSORIES, ITEMTYPE_ACCESSORIES, Vec2(0.2f, 0.76f), 81,
                    "characters/accessories/a10_etu_256.png", 1.75f, Vec2(0.5f, 0.5f), "accessories");
    buildKindButton(BUTTON_TAUNTS, ITEMTYPE_TAUNTS, Vec2(0.2f, 0.58f), 78, "characters/taunts/taunt1.png", 0.7f,
                    Vec2(0.5f, 0.45f), "tauntbutton");
    buildKindButton(BUTTON_GREETINGS, ITEMTYPE_GREETINGS, Vec2(0.2f, 0.395f), 79, "ui/speech_bubble_small.png", 1.1f,
                    Vec2(0.5f, 0.45f), "greetingsbutton");
    buildKindButton(BUTTON_BOMBS, ITEMTYPE_BOMBS, Vec2(0.2f, 0.22f), 80, "levels/bomb.png", 0.7f, Vec2(0.5f, 0.5f),
                    "bombbutton");

    // OK and exit at the background's two lower corners.
    s->okButton = VUU::addVortButton(mRoot, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.8f, 0.1f),
                                     Vec2(0.5f, 0.5f), Size(0.08f, 1.f), 300);
    // The default gamepad button is OK. The arrow types of OK and exit mirror their places at the
    // right and left corners.
    if (s->okButton) {
        s->okButton->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
        setActiveMogaButton(s->okButton, false);
        if (mBackground)
            VUU::relayoutSiblingNew(mBackground, s->okButton, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.3f, -0.3f)));
        // Has to come after the corner placement, since it corrects the position that placement
        // produced.
        keepButtonInsideWindow(s->okButton);
    }
    mExitButton = VUU::addVortButton(mRoot, "ui/close_button_red.png", nullptr, this, BUTTON_EXIT, Vec2(0.2f, 0.1f),
                                     Vec2(0.5f, 0.5f), Size(0.08f, 1.f), 99);
    if (mExitButton) {
        mExitButton->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);
        mExitButton->setMogaIndex(-1);
        if (mBackground)
            VUU::relayoutSiblingNew(mBackground, mExitButton, VortLayoutSibling(Vec2(0.f, 0.f), Vec2(-0.3f, -0.3f)));
    }

    // Buy button, price and coin.
    s->buyButton = VUU::addVortButton(mRoot, "ui/blank_button1_green.png", nullptr, this, BUTTON_BUY, Vec2(0.5f, 0.1f),
                                      Vec2(0.5f, 0.f), Size(0.35f, 0.09f), 90);
    // The label is a child of the button, so hiding the button hides the text with it.
    if (s->buyButton)
        s->buyLabel = VUU::addLabel(s->buyButton, Localization::getStr("buy"), Vec2(0.f, 0.f), Vec2(0.5f, 0.5f),
                                    Size(0.8f, 0.8f), 100);
    s->coinIcon = VUU::addSprite(mRoot, "ui/coin.png", Vec2(0.9f, 0.1f), Vec2(0.5f, 0.5f), Size(0.1f, 0.1f), 1001);
    s->priceLabel = VUU::addLabel(mRoot, "500  ", Vec2(0.49f, 0.23f), Vec2(0.5f, 0.5f), Size(0.35f, 0.05f), 1001);
    // Outlined, the price reads on the light preview stage.
    OmbraTools::addStrokeToLabel(s->priceLabel, 1.5f);
    if (s->coinIcon && s->priceLabel)
        VUU::relayoutSibling(s->priceLabel, s->coinIcon, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.f, 0.1f)));

    // Has to precede the crosses: the hair colour button is made in there, and createSingleButton
    // returns without a cross when its owner is missing.
    buildPreviewArea();

    createSingleButton(ITEMTYPE_HATS, true, 250);
    createSingleButton(ITEMTYPE_HAIRS, true, 251);
    createSingleButton(ITEMTYPE_HEADS, true, 252);
    createSingleButton(ITEMTYPE_BODIES, true, 253);
    createSingleButton(ITEMTYPE_TAUNTS, false, 254);
    createSingleButton(ITEMTYPE_GREETINGS, false, 255);
    createSingleButton(ITEMTYPE_BOMBS, false, 256);
    createSingleButton(ITEMTYPE_ACCESSORIES, false, 257);
    createSingleButton(ITEMTYPE_HAIRCOLOR, false, 50);
    bringTopRowOverPreview();
}

// The colour, turn and preset buttons stand in the stage's top row, where
// the preview's hair reaches: drawn as children of the stage they would lie
// under the character (the turn button wholly under a tall hair). They are
// moved, where they stand and as large, to the preview area, where their
// z-orders (77 to 90) put them over the character (z-order 1).
void CustomizeDialog::bringTopRowOverPreview() {
    CustomizeDialogVariables* s = mState.get();
    engine::Node* stage = s->previewBackground;
    if (!stage || !mPreviewArea) return;
    // Stage and preview area may be drawn at different total scales, so both are needed to carry a
    // button over at the same size.
    const float stageX = VUU::getScaleFactorTotalX(stage), stageY = VUU::getScaleFactorTotalY(stage);
    const float areaX = VUU::getScaleFactorTotalX(mPreviewArea), areaY = VUU::getScaleFactorTotalY(mPreviewArea);
    // The area's factors are divisors below. A collapsed area leaves the buttons on the stage.
    if (areaX <= 0.f || areaY <= 0.f) return;
    for (engine::Node* node : {static_cast<engine::Node*>(s->kindButtons[ITEMTYPE_HAIRCOLOR]),
                               static_cast<engine::Node*>(mRotateButton), static_cast<engine::Node*>(s->presetButton),
                               static_cast<engine::Node*>(s->cancelButtons[ITEMTYPE_HAIRCOLOR])}) {
        // Missing buttons are passed over, and so are buttons that no longer hang on the stage, so
        // a second call would not scale them again.
        if (!node || node->getParent() != stage) continue;
        // Taken while the node still hangs on the stage, because its position means nothing in
        // window terms once it is detached.
        const Vec2 world = stage->convertToWorldSpace(node->getPosition());
        const int z = node->getLocalZOrder();
        // Removal gives up the parent's reference, which may be the last one. The extra one keeps
        // the node alive until addChild has taken its own, and release then gives it back.
        node->retain();
        // Passing false keeps the node's running actions and scheduled callbacks, which a cleanup
        // would stop.
        node->removeFromParentAndCleanup(false);
        // Keeps the product of node and parent scale the same. With the stage at 0.5 and the area
        // at 0.25, a node scaled 1 becomes 1 * 0.5 / 0.25 = 2, and 2 * 0.25 is again 0.5 on the
        // window.
        node->setScale(node->getScaleX() * stageX / areaX, node->getScaleY() * stageY / areaY);
        node->setPosition(mPreviewArea->convertToNodeSpace(world));
        mPreviewArea->addChild(node, z);
        node->release();
    }
}

// Builds the nodes, dresses the preview in the worn costume, copies that costume into the trial
// selection and prices it. An event reward goes on top at the very end.
void CustomizeDialog::init_OverrideThis() {
    CustomizeDialogVariables* s = mState.get();
    buildLayout();

    // The gear table is static and may still hold what an earlier dialog tried on. It is filled
    // completely before the first setter runs, so code that looks at another piece, as the hat
    // placement does with hair and face, meets the worn items.
    L::mGear[L::GEAR_BODY] = BODIES::getActiveBody();
    L::mGear[L::GEAR_HAIR] = HEADS::getActiveHair();
    L::mGear[L::GEAR_HAT] = HATS::getActiveHat();
    L::mGear[L::GEAR_FACE] = HEADS::getActiveHead();
    for (int slot = 0; slot < SLOTS; ++slot) L::mGear[L::GEAR_ACCESSORY_0 + slot] = ACCESSORIES::getActiveAccessory(slot);
    // As unsigned this is the largest value, which matches none of the views 0 to 3 while the
    // pieces are being put on. The real view 0 is set and applied once they are there.
    L::mCurrentRotation = static_cast<unsigned>(-1);

    // The body goes first. resetCharacter throws away the head, hair and hat sprites, so a change
    // of body has to come before the pieces that stand on it.
    L::setBody(BODIES::getActiveBody(), false, s);
    L::setHat(HATS::getActiveHat(), false, s);
    L::setHead(HEADS::getActiveHead(), false, s);
    L::setHair(HEADS::getActiveHair(), false, s);
    L::setBomb(BOMBS::getActiveBomb(), s, false);
    for (int slot = 0; slot < SLOTS; ++slot) L::setAccessory(ACCESSORIES::getActiveAccessory(slot), s, false);
    L::mCurrentRotation = 0;
    L::updateCharacterRotation(s);

    // Accessories are missing from this list because they are chosen per slot; the constructor has
    // already copied them into accessorySelection.
    for (int kind : {ITEMTYPE_HATS, ITEMTYPE_TAUNTS, ITEMTYPE_GREETINGS, ITEMTYPE_HAIRS, ITEMTYPE_HEADS,
                     ITEMTYPE_BODIES, ITEMTYPE_BOMBS, ITEMTYPE_FLAGS})
        s->selection[kind] = ITEMS::getActiveItem(kind);
    // Cleared after the setters above, so dressing the preview in the worn accessories does not
    // count as a change by the player.
    s->accessoriesChanged = false;
    recalculateLockedItems();

    // Opened from a match, the coin screen cannot be reached: the plus button is greyed out here,
    // and buyWholeSet opens neither the coin screen nor the pack store.
    if (s->openedFromMatch && mPlusButton) {
        mPlusButton->setEnabled(false);
        mPlusButton->setColorForSprites(Color3B(128, 128, 128));
    }
    // The note stays for 3 seconds, fades for 1, waits 1 more and then removes itself, so it is
    // gone after 5 seconds without a pointer having to be kept.
    if (s->showNextGameNote) {
        engine::Label* note =
            VUU::addLabel(mRoot, Localization::getStr("changestakeeffectfornextgame"), Vec2(0.5f, 0.03f),
                          Vec2(0.5f, 0.f), Size(0.7f, 0.1f), 100000);
        if (note)
            note->runAction(engine::Sequence::create(engine::DelayTime::create(3.f), engine::FadeOut::create(1.f),
                                                     engine::DelayTime::create(1.f), engine::RemoveSelf::create()));
    }
    // Comes last because it overwrites entries of the selection. Run any earlier, the reward would
    // be replaced by the worn items copied above.
    setActivityShow();
}

// --- the preview ------------------------------------------------------------------------------

void CustomizeDialog::resetCharacter(int body) {
    // Replaces the skeleton with the one for the given body and leaves it bare: head, hair, hat
    // and accessory pointers are null afterwards, so the pieces have to be put on again.
    CustomizeDialogVariables* s = mState.get();
    for (int view = 0; view < CustomizeDialogVariables::VIEWS; ++view) {
        // Loops over the addresses of the pointers, so that the members themselves are nulled and
        // not copies of them.
        for (Sprite** piece : {&s->faces[view], &s->hairs[view], &s->hats[view]}) {
            if (*piece) (*piece)->removeFromParent();
            *piece = nullptr;
        }
        // updateHairColorToChar colours whatever non-null accessory it finds, so pointers from the
        // old skeleton must not stay behind.
        for (Sprite*& accessory : s->accessories[view]) accessory = nullptr;
    }
    if (s->previewSkeleton) s->previewSkeleton->removeFromParent();
    s->previewSkeleton = nullptr;
    // Both slots were obtained from the old skeleton. While they are null, updatePreviewEachFrame
    // leaves the head and hat alone.
    s->headSlot = s->hatSlot = nullptr;
    engine::SkeletonData* data = CACHENS::SpineCache::getSkeletonDataFromCache(
        1.f, "characters/" + BODIES::getBodyAtlasFile(body), BODIES::getBodyJsonFileFullPath(body));
    engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithData(data);
    // From here previewSkeleton stays null on failure; the per-frame update and the sharing code
    // test it before use.
    if (!skeleton || !mPreviewArea) return;
    engine::log("%f", RATEY);
    const float rootHeight = mRoot ? VUU::getHTotal(mRoot) : WIN_HEIGHT;
    // Sized against a root 480 high, where the scale is 0.34; a root 960 high gives 0.68.
    skeleton->setScale(rootHeight / 480.f * 0.34f);
    if (s->previewMarker) skeleton->setPosition(s->previewMarker->getPosition());
    mPreviewArea->addChild(skeleton, 1);
    // The skeleton animates with the scheduler, before the screen's update
    // puts the head and hat on its bones.
    skeleton->scheduleUpdateWithPriority(-1);
    skeleton->setAnimation(0, "idlefront", true);
    // Hides the skeleton's own hat and head and keeps their slots. updatePreviewEachFrame uses
    // these slots to make the separate sprites follow the animation.
    s->hatSlot = VortHackMarrowkin::HideHats(skeleton);
    s->headSlot = VortHackMarrowkin::HideHeads(skeleton);
    // Advances the animation by a hundredth of a second, so the bones stand in the idle pose
    // before the first regular frame.
    skeleton->updateAnimation(0.01f);
    s->previewSkeleton = skeleton;
}

// Steps through the four views and wraps from 3 back to 0. The unsigned marker value set during
// init would also lead to 0, since adding 1 overflows to 0.
void CustomizeDialog::rotateCharacter() {
    L::mCurrentRotation = (L::mCurrentRotation + 1) % 4;
    L::updateCharacterRotation(mState.get());
}

void CustomizeDialog::runBombAction() { L::runBombActionStatic(mState.get()); }

// Paints the trial colours, not the saved ones, on the sprites of all views. It is run again
// whenever a child screen closes, which is how a choice made in the colour dialog reaches the
// character.
void CustomizeDialog::updateHairColorToChar() {
    CustomizeDialogVariables* s = mState.get();
    const Color3B hair = HEADS::getRealColorUsingDarknessValue(s->hairColor, s->hairDarkness);
    for (Sprite* piece : s->hairs) {
        // Hair is expected in every view, so a gap is reported; where the assertion does not stop
        // the program, that view is skipped and no null pointer is used.
        if (!piece) {
            ENGINE_ASSERT(false, "no hairs?");
            continue;
        }
        piece->setColor(hair);
    }
    // Accessories are optional, so an empty slot is passed over quietly. The colour belongs to the
    // slot and is the same in each view.
    for (auto& view : s->accessories)
        for (int slot = 0; slot < SLOTS; ++slot)
            if (view[slot])
                view[slot]->setColor(
                    HEADS::getRealColorUsingDarknessValue(s->accessoryColors[slot], s->accessoryDarkness[slot]));
}

void CustomizeDialog::updatePreviewEachFrame() {
    CustomizeDialogVariables* s = mState.get();
    // A taunt is over once track 0 is back in its idle animation. The character is then turned to
    // view 0, and clearing the flag makes this happen once, so a later turn by the player is not
    // undone in the next frame.
    if (s->tauntPlaying && s->previewSkeleton && s->previewSkeleton->getCurrentAnimationName(0) == "idlefront") {
        L::mCurrentRotation = 0;
        L::updateCharacterRotation(s);
        s->tauntPlaying = false;
    }
    // One sprite in any view is enough: the whole array goes to updateHats together with the hat
    // slot.
    const bool hasHat = std::any_of(std::begin(s->hats), std::end(s->hats), [](Sprite* h) { return h != nullptr; });
    // The hat's place depends on the hair and face being tried on as well, because some
    // combinations need it lower. The ids come from the shared gear table, so it must match the
    // sprites shown.
    if (hasHat && s->hatSlot)
        VortHackMarrowkin::updateHats(L::mGear[L::GEAR_HAT], s->hats, s->hatSlot, s->hatSize, s->hatScale,
                                      PlayerCostume::shouldLowerHatPositionCauseOfHair(L::mGear[L::GEAR_HAIR],
                                                                                       L::mGear[L::GEAR_FACE]),
                                      false);
    // The head follows the skeleton with or without a hat.
    if (s->headSlot)
        VortHackMarrowkin::updateHeads(s->faces, s->hairs, s->headSlot, s->headSize, s->headScale, false);
}

// --- per frame --------------------------------------------------------------------------------

void CustomizeDialog::rebuildAfterCloudLoad() {
    // Cleared before anything else, because the replacement dialog tests the same static status in
    // its own update and would otherwise start another rebuild.
    SavedGames::lastStatusCode = SavedGames::NO_STATUS;
    // The new dialog reads colours, accessories and active items while it is being set up, so the
    // profile has to hold the loaded data first.
    PlayerData::getInstance()->refreshFromUserData();
    VortScreenBase* parent = getParentScreen();
    // Under the main menu the menu itself is made anew, with a fresh dialog on top, so both show
    // the loaded data. Under another parent just this dialog is exchanged. An unsaved trial is
    // dropped in both cases.
    if (Factory::isMainMenu(parent)) {
        VortScreenBase* menu = createMainMenu(1);
        menu->addChildScreen(new CustomizeDialog(false, false));
        VortScene::replaceTopmostVortScreen(menu, true);
    } else if (parent) {
        parent->replaceChildScreen(new CustomizeDialog(false, false));
    }
}

void CustomizeDialog::update_OverrideThis(float) {
    if (SavedGames::lastStatusCode >= 0) {
        rebuildAfterCloudLoad();
        // The rebuild may have replaced this dialog, so nothing of it is touched afterwards in
        // this frame.
        return;
    }
    updatePreviewEachFrame();
}

// Leaves without setSelectedItemsAsActive, so trial items that were not confirmed with OK do not
// become the worn ones.
void CustomizeDialog::keyBackClicked_OverrideThis() { closeScreen(); }

void CustomizeDialog::closeScreen_DoCleanup() { closeScreen(); }

// Recolours after any child screen, since the closed one may have changed the trial colours. Locks
// and prices are worked out again just for the seasonal store, where a pack may have been
// obtained.
void CustomizeDialog::childScreenClosed_OverrideThis(VortScreenBase* child) {
    updateHairColorToChar();
    if (Factory::isSeasonalStoreDialog(child)) recalculateLockedItems();
    // Drops the pointer as the share screen closes, so it is not left pointing at a screen that
    // has gone.
    if (child == mShareScreen) mShareScreen = nullptr;
}

// --- grids --------------------------------------------------------------------------------------

void CustomizeDialog::createItemDialog(int kind) {
    // The grid receives this dialog as its owner and the kind as its filter. addChildScreen then
    // takes it into the screen tree.
    auto* grid = new CustomizeItemsDialog(this, static_cast<ItemType>(kind));
    // Flags have no button on this screen, so their grid opens without the animation that grows
    // out of one.
    VortButton* source = kind == ITEMTYPE_FLAGS ? nullptr : mState->kindButtons[kind];
    if (source) grid->setOpenAndCloseAnimation_growFromNode(source);
    addChildScreen(grid);
}

void CustomizeDialog::activateCompartment(int kind) { createItemDialog(kind); }

void CustomizeDialog::openPresetsDialog() {
    auto* grid = new CustomizeItemsDialog(this, ITEMTYPE_PRESET_CHARACTERS);
    if (mState->presetButton) grid->setOpenAndCloseAnimation_growFromNode(mState->presetButton);
    addChildScreen(grid);
}

void CustomizeDialog::openPresidentsDialog() {
    addChildScreen(new CustomizeItemsDialog(this, ITEMTYPE_PRESIDENT_CHARACTERS));
}

// --- badges -------------------------------------------------------------------------------------

void CustomizeDialog::clearBadges(int kind) {
    // Badges hang on the cross's background node and share one tag. Several can be present at
    // once, as with two locked accessories, so the removal repeats until no tagged child is left.
    VortButton* cancel = mState->cancelButtons[kind];
    engine::Node* look = cancel ? cancel->getBgNode() : nullptr;
    if (!look) return;
    while (engine::Node* badge = look->getChildByTag(TAG_BADGE)) look->removeChild(badge, true);
}

// Also wipes the old badges, so it has to be called before the add...Badge methods; the other way
// round it would delete what they just added.
void CustomizeDialog::showCancelButton(int kind) {
    VortButton* cancel = mState->cancelButtons[kind];
    if (!cancel) return;
    cancel->setVisible(true);
    cancel->setEnabled(true);
    clearBadges(kind);
}

// The badges are children of the cross and disappear with it. They are not deleted until the cross
// is shown again.
void CustomizeDialog::hideCancelButton(int kind) {
    VortButton* cancel = mState->cancelButtons[kind];
    if (!cancel) return;
    cancel->setVisible(false);
    cancel->setEnabled(false);
}

void CustomizeDialog::addPackBadge(int kind, int theme) {
    VortButton* cancel = mState->cancelButtons[kind];
    engine::Node* look = cancel ? cancel->getBgNode() : nullptr;
    if (!look) return;
    Sprite* scroll = VUU::addSpriteStreched(look, "bg/scroll_bg.png", Vec2(0.5f, 1.25f), Vec2(0.5f, 0.5f),
                                            Size(1.8f, 0.8f), 1);
    if (!scroll) return;
    // The tag goes on the outermost node of a badge, so removing that node takes its label along.
    scroll->setTag(TAG_BADGE);
    scroll->setColor(Color3B(0, 0, 0));
    // The strip itself is invisible and serves as the box the pack's name is fitted into.
    scroll->setOpacity(0);
    VUU::addLabel(scroll, Localization::getStr(ITEMS::getNameOfThemeInXML(theme)), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                  Size(0.95f, 0.9f), 1);
}

// Badge for an item tied to tournaments: a cup, then "/ 500" for a price of 500, then a coin.
// recalculateLockedItems passes grey for items that ask for a finish and the coloured cup for
// those that ask for a victory.
void CustomizeDialog::addTrophyBadge(int kind, int price, bool grey) {
    VortButton* cancel = mState->cancelButtons[kind];
    engine::Node* look = cancel ? cancel->getBgNode() : nullptr;
    if (!look) return;
    Sprite* trophy = VUU::addSprite(look, grey ? "ui/pokaali_256harmaa.png" : "ui/pokaali_256.png",
                                    Vec2(-0.15f, 1.35f), Vec2(0.5f, 0.5f), Size(0.45f, 0.4f), 1);
    if (!trophy) return;
    trophy->setTag(TAG_BADGE);
    engine::Label* label = VUU::addLabel(trophy, "/ " + std::to_string(price), Vec2(1.f, 0.45f), Vec2(0.f, 0.5f),
                                         Size(2.f, 1.15f), 2, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    if (!label) return;
    Sprite* coin = VUU::addSprite(trophy, "ui/coin.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.8f, 0.8f), 2);
    if (coin) VUU::relayoutSibling(label, coin, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.5f)));
}

// The coin is placed 3.8 widths along the cross or half a width to its left. The amount is
// right-aligned against the coin, so longer numbers grow to the left and do not run over it.
void CustomizeDialog::addCoinBadge(int kind, int price, bool onTheRight) {
    VortButton* cancel = mState->cancelButtons[kind];
    engine::Node* look = cancel ? cancel->getBgNode() : nullptr;
    if (!look) return;
    Sprite* coin = VUU::addSprite(look, "ui/coin.png", onTheRight ? Vec2(3.8f, 0.5f) : Vec2(-0.5f, 0.5f),
                                  Vec2(0.5f, 0.5f), Size(1.f, 1.f), 1);
    if (!coin) return;
    coin->setTag(TAG_BADGE);
    OmbraTools::addStrokeToLabel(VUU::addLabel(coin, std::to_string(price), Vec2(-0.05f, 0.45f), Vec2(1.f, 0.5f),
                                               Size(2.f, 1.f), 1, false, engine::TextHAlignment::RIGHT,
                                               Vec2(1.f, 0.5f)),
                                 1.5f);
}

// --- pricing ------------------------------------------------------------------------------------

void CustomizeDialog::placePriceLine(const std::string& text, bool withCoin, float coinFactor) {
    CustomizeDialogVariables* s = mState.get();
    // Without a price label there is nothing to place the coin against either, so both are left as
    // they are.
    if (!s->priceLabel) return;
    OmbraTools::setStrokedText(s->priceLabel, text);
    VUU::relayoutChild(s->priceLabel, VortLayout(Vec2(0.49f, 0.21f), Vec2(0.5f, 0.5f), Size(0.35f, 0.06f)));
    if (!s->coinIcon) return;
    if (!withCoin) {
        // Made transparent rather than invisible; recalculateLockedItems sets the opacity back to
        // 255 on its next run.
        s->coinIcon->setOpacity(0);
        return;
    }
    // The coin follows the height of the label: a label 40 high with factor 1.1 gives a coin 44
    // high. It is resized before it is placed, because its place depends on its size.
    VUU::setSizeInPixelsHeight_KeepAspectRatio(s->coinIcon, VUU::getHTotal(s->priceLabel) * coinFactor);
    VUU::relayoutSibling(s->priceLabel, s->coinIcon, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.45f)));
}

// Works out from the selection which crosses, badges, price line and main buttons to show. It
// starts from scratch on each call, so it has to be run after any change to the selection or to
// what is locked.
void CustomizeDialog::recalculateLockedItems() {
    CustomizeDialogVariables* s = mState.get();
    s->nothingToBuy = false;
    if (s->coinIcon) s->coinIcon->setVisible(true);
    if (s->priceLabel) s->priceLabel->setVisible(true);
    int total = 0;
    bool changed = false;
    // A set, so that two items from the same pack count as one pack.
    std::set<int> packs;

    // Relies on the enumeration running without gaps from hats to bombs. Accessories are handled
    // per slot below.
    for (int kind = ITEMTYPE_HATS; kind <= ITEMTYPE_BOMBS; ++kind) {
        const int id = s->selection[kind];
        int price = 0;
        // The call also fills in the price, which may be negative and is raised to 0 before it is
        // shown or added.
        if (ITEMS::isItemLocked(kind, id, price)) {
            price = priceOrZero(price);
            showCancelButton(kind);
            const int theme = ITEMS::getThemePackOfItem(kind, id);
            const bool onTheRight = kind == ITEMTYPE_TAUNTS || kind == ITEMTYPE_GREETINGS || kind == ITEMTYPE_BOMBS;
            if (theme != GameTheme::THEME_NONE) {
                // Pack items add nothing to the coin total; they are listed on the price line as a
                // pack instead.
                packs.insert(theme);
                addPackBadge(kind, theme);
            } else if (ITEMS::getTournamentVictoryRequirements(kind, id) > 0) {
                addTrophyBadge(kind, price, false);
                total += price;
            } else if (ITEMS::getTournamentFinishRequirements(kind, id) >= 1) {
                addTrophyBadge(kind, price, true);
                total += price;
            } else {
                total += price;
                addCoinBadge(kind, price, onTheRight);
            }
            changed = true;
        } else if (kind == ITEMTYPE_GREETINGS || id == ITEMS::getActiveItem(kind)) {
            // An owned item that is already worn has nothing to undo. Owned greetings get no
            // cross, whichever one is selected.
            hideCancelButton(kind);
        } else {
            // Owned but not the worn one: the cross has no badge here and simply offers the way
            // back.
            showCancelButton(kind);
            changed = true;
        }
    }

    // Accessories.
    int accessorySum = 0;
    // The ids are collected first and given badges in a second pass, because a coin badge shows
    // the sum for all slots: accessories at 100 and 200 give 300. That sum is known after this
    // loop, and showing the cross in between clears old badges.
    std::vector<int> lockedAccessories;
    for (int slot = 0; slot < SLOTS; ++slot) {
        const int id = s->accessorySelection[slot];
        if (!ACCESSORIES::isAccessoryLocked(id)) continue;
        lockedAccessories.push_back(id);
        const int theme = ITEMS::getThemePackOfItem(ITEMTYPE_ACCESSORIES, id);
        if (theme != GameTheme::THEME_NONE) packs.insert(theme);
        else accessorySum += priceOrZero(ACCESSORIES::getAccessoryPrice(id));
    }
    // Accessories use a flag instead of a comparison with what is worn, so the cross stays until
    // the change is cancelled or bought.
    if (s->accessoriesChanged) showCancelButton(ITEMTYPE_ACCESSORIES);
    else hideCancelButton(ITEMTYPE_ACCESSORIES);
    for (int id : lockedAccessories) {
        const int theme = ITEMS::getThemePackOfItem(ITEMTYPE_ACCESSORIES, id);
        if (theme != GameTheme::THEME_NONE) addPackBadge(ITEMTYPE_ACCESSORIES, theme);
        else addCoinBadge(ITEMTYPE_ACCESSORIES, accessorySum, true);
    }
    total += accessorySum;

    // Undoes the transparency that placePriceLine may have left from a selection made up of pack
    // items alone.
    if (s->coinIcon) {
        s->coinIcon->removeAllChildren();
        s->coinIcon->setOpacity(255);
    }
    hideCancelButton(ITEMTYPE_HAIRCOLOR);
    if (s->buyButton) {
        s->buyButton->setVisible(true);
        s->buyButton->setEnabled(true);
    }
    if (s->buyLabel) {
        s->buyLabel->setVisible(true);
        s->buyLabel->setString(Localization::getStr("buy"));
    }
    // Tinted while something still has to be bought; the last branch below sets it back to white.
    if (s->okButton) s->okButton->setColorForSprites(Color3B(150, 100, 150));

    // Three outcomes follow: packs with or without coins, coins alone, or nothing to pay. A pack
    // item together with a hat for 300 gives the pack word followed by "+ 300" and a coin.
    if (!packs.empty()) {
        std::string text;
        if (Localization::getLanguage() == kLanguageItalian) {
            text = total <= 0 ? "Pacchetto" : "Pacchetto + " + std::to_string(total);
        } else {
            text = Localization::getStr("Pack");
            if (total > 0) text += std::string(1, '\x08') + " + " + std::to_string(total);
        }
        // The coin appears just when coins are due besides the pack.
        placePriceLine(text, total > 0, 1.1f);
    } else if (total > 0) {
        placePriceLine(std::to_string(total), true, 1.f);
    } else {
        // The flag is raised by the kinds loop above, so this report is asked for when no kind
        // there is locked or differs from what is worn, apart from owned greetings.
        if (!changed) OmbraReportingInterface::GetInstance()->getAllDecorate();
        if (s->coinIcon) s->coinIcon->setVisible(false);
        if (s->buyLabel) {
            s->buyLabel->setString(Localization::getStr("shareshare"));
            s->buyLabel->setVisible(PlayerData::getInstance()->getOnlineAccountType() != kAccountGuest);
        }
        if (s->priceLabel) s->priceLabel->setVisible(false);
        // BUTTON_BUY reads this flag: while it is set, a press opens the share screen instead of
        // starting a purchase.
        s->nothingToBuy = true;
        if (s->okButton) s->okButton->setColorForSprites(Color3B(255, 255, 255));
        if (s->buyButton) s->buyButton->setVisible(false);
    }
}

// --- buying and saving ----------------------------------------------------------------------------

void CustomizeDialog::buyWholeSet() {
    // Buys the whole trial selection or nothing. A first pass adds up coins and packs without
    // changing anything; the unlocking starts after the packs are ruled out and the coins are
    // known to suffice.
    CustomizeDialogVariables* s = mState.get();
    static const int kKinds[] = {ITEMTYPE_HATS,   ITEMTYPE_TAUNTS, ITEMTYPE_GREETINGS, ITEMTYPE_HAIRS,
                                 ITEMTYPE_HEADS,  ITEMTYPE_BODIES, ITEMTYPE_BOMBS,     ITEMTYPE_FLAGS};
    std::set<int> packs;
    int total = 0;
    std::vector<int> prices;
    for (int kind : kKinds) {
        const int id = s->selection[kind];
        int price = 0;
        // Owned items cost nothing and are left out, so the total covers just what is still
        // locked.
        if (!ITEMS::isItemLocked(kind, id, price)) continue;
        const int theme = ITEMS::getThemePackOfItem(kind, id);
        if (theme != GameTheme::THEME_NONE) {
            packs.insert(theme);
        } else {
            total += priceOrZero(price);
            prices.push_back(priceOrZero(price));
        }
    }
    for (int slot = 0; slot < SLOTS; ++slot) {
        const int id = s->accessorySelection[slot];
        if (!ACCESSORIES::isAccessoryLocked(id)) continue;
        const int theme = ITEMS::getThemePackOfItem(ITEMTYPE_ACCESSORIES, id);
        if (theme != GameTheme::THEME_NONE) {
            packs.insert(theme);
        } else {
            const int price = priceOrZero(ACCESSORIES::getAccessoryPrice(id));
            total += price;
            prices.push_back(price);
        }
    }
    PlayerData* profile = PlayerData::getInstance();

    // Packs are not sold for coins, so one pack item in the selection stops the purchase,
    // including that of the coin items beside it.
    if (!packs.empty()) {
        GoogleAnalyticsInterface::sendEventSTATIC("Shop", "NEW_cantbuy", "needpacks", 1);
        if (s->openedFromMatch) return;
        const bool special = std::any_of(packs.begin(), packs.end(), [](int theme) {
            return std::find(std::begin(kAlwaysOfferedPacks), std::end(kAlwaysOfferedPacks), theme) !=
                   std::end(kAlwaysOfferedPacks);
        });
        // With one ordinary pack the store opens if the coins cover the rest: 500 coins against
        // 300 do, 200 do not. Two ordinary packs open nothing, while a pack from the list above
        // opens it in either case. The set is sorted, so the pack with the lowest number is the
        // one offered.
        if (special || (packs.size() == 1 && profile->getCoins() >= total))
            addChildScreen(Factory::createSeasonalStoreDialog(*packs.begin(), true));
        return;
    }

    // Having exactly the total is enough. A total of 0 passes as well, and the steps below then
    // run without a charge.
    if (profile->getCoins() >= total) {
        profile->modifyCoins(-total, false);
        OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
        reports->sendupLoadCostLog("金币", total, 0, "装扮界面");
        // Shared by the report texts below. snprintf is given its size, so a long picture name is
        // cut off instead of running over the end.
        char text[256];
        for (int kind : kKinds) {
            const int id = s->selection[kind];
            int price = 0;
            // Tested again so that items owned before are not reported as bought. The price is
            // read here, before setItemLocked changes the lock.
            if (!ITEMS::isItemLocked(kind, id, price)) continue;
            const std::string picture = ITEMS::getSprite(kind, id, 1);
            GoogleAnalyticsInterface::sendEventSTATIC("Shop", "new_buy_" + std::to_string(kind), picture, 0);
            ITEMS::setItemLocked(kind, id, false);
            // Sends a one-entry list: kind 3 with id 12 becomes [{"type":3,"id":12}].
            reports->uploadDecorateInfo("[{\"type\":" + std::to_string(kind) + ",\"id\":" + std::to_string(id) + "}]");
            std::snprintf(text, sizeof text, "装扮商店购买饰品：类型=%d_name=%s", kind, picture.c_str());
            reports->sendgameevent_item(2, 1, priceOrZero(price), text);
        }
        for (int slot = 0; slot < SLOTS; ++slot) {
            const int id = s->accessorySelection[slot];
            // Looked up afresh for each slot, so an id already unlocked for an earlier slot is not
            // reported a second time.
            if (ACCESSORIES::isAccessoryLocked(id)) {
                const std::string picture = ITEMS::getSprite(ITEMTYPE_ACCESSORIES, id, 1);
                ITEMS::setItemLocked(ITEMTYPE_ACCESSORIES, id, false);
                GoogleAnalyticsInterface::sendEventSTATIC("Shop", "new_buy_8", picture, 0);
                // Folds the slot into the type, so slot 2 is reported as 82.
                const int type = 80 + slot;
                reports->uploadDecorateInfo("[{\"type\":" + std::to_string(type) + ",\"id\":" + std::to_string(id) +
                                            "}]");
                std::snprintf(text, sizeof text, "装扮商店购买饰品：类型=%d_name=%s", type, picture.c_str());
                reports->sendgameevent_item(2, 1, priceOrZero(ACCESSORIES::getAccessoryPrice(id)), text);
            }
            // Accessories are worn as soon as they are bought, including owned ones in the other
            // slots. The other kinds are merely unlocked here and become active through OK.
            ACCESSORIES::setActiveAccessory(id, true);
        }
        s->accessoriesChanged = false;
        // Saved with the purchase if the colours were changed, so the colour does not depend on a
        // later OK.
        if (s->colourChanged) {
            HEADS::setHairColor(s->hairColor, s->hairDarkness);
            s->colourChanged = false;
        }
        Audio::playSound(SOUND_BUYSUCCESS);
        // Asked for after the payment, the unlocking and the accessories are all recorded, so the
        // saved profile has them together.
        PlayerData::requestSaveToCloud(2, false);
        // The items are owned now, so this clears the price and their badges and makes OK
        // available.
        recalculateLockedItems();
        return;
    }

    // Too few coins: nothing has been charged or unlocked. The coin screen is offered, except
    // during a match.
    if (!s->openedFromMatch) {
        GoogleAnalyticsInterface::sendEventSTATIC("Shop", "NEW_cantbuy", "needmoney", 1);
        addChildScreen(Factory::createGetMoreCoins(false));
    }
}

// Makes the trial the worn costume. Colours are taken over without a check, while items pass just
// if they are owned, so this cannot put on something unpaid.
void CustomizeDialog::setSelectedItemsAsActive() {
    CustomizeDialogVariables* s = mState.get();
    HEADS::setHairColor(s->hairColor, s->hairDarkness);
    for (int slot = 0; slot < SLOTS; ++slot)
        ACCESSORIES::setAccessoryColor(slot, s->accessoryColors[slot], s->accessoryDarkness[slot]);
    for (int kind : {ITEMTYPE_HATS, ITEMTYPE_TAUNTS, ITEMTYPE_GREETINGS, ITEMTYPE_HAIRS, ITEMTYPE_HEADS,
                     ITEMTYPE_BODIES, ITEMTYPE_BOMBS, ITEMTYPE_FLAGS}) {
        const int id = s->selection[kind];
        if (ITEMS::isItemLocked(kind, id)) {
            GoogleAnalyticsInterface::sendEventSTATIC("Shop", "new_buy_FAIL_" + std::to_string(kind),
                                                      ITEMS::getSprite(kind, id, 1), 0);
            // Skipping leaves the previously active item of that kind in place.
            continue;
        }
        ITEMS::setActiveItem(kind, id);
    }
    for (int slot = 0; slot < SLOTS; ++slot) {
        const int id = s->accessorySelection[slot];
        // For a locked accessory the slot's present one is set again, so each slot still gets a
        // call with an owned or already worn id.
        ACCESSORIES::setActiveAccessory(ACCESSORIES::isAccessoryLocked(id) ? ACCESSORIES::getActiveAccessory(slot) : id,
                                        true);
    }
    s->colourChanged = false;
}

void CustomizeDialog::cancelItem(int kind) {
    CustomizeDialogVariables* s = mState.get();
    // Checked before use because the kind serves as an index into the selection. It comes from a
    // button id, so a wrong range there would show up here.
    if (kind < 0 || kind >= ITEMTYPE_ITEMS_AMOUNT) {
        engine::log("INVALID ITEMTYPE IN CustomizeDialog::cancelItem %d", kind);
        ENGINE_ASSERT(false, "INVALID ITEMTYPE IN CustomizeDialog::cancelItem");
        return;
    }
    // This kind stands for colours, not items, and covers the hair and the accessory slots
    // together. Both go back to the saved values, and the sprites are then repainted.
    if (kind == ITEMTYPE_HAIRCOLOR) {
        s->hairColor = HEADS::getOriginalHairColor();
        s->hairDarkness = HEADS::getHairColorDarknessValueFromZeroToOne();
        for (int slot = 0; slot < SLOTS; ++slot) {
            s->accessoryColors[slot] = ACCESSORIES::getOriginalAccessoryColor(slot);
            s->accessoryDarkness[slot] = ACCESSORIES::getAccessoryColorDarknessValueFromZeroToOne(slot);
        }
        s->colourChanged = false;
        updateHairColorToChar();
    } else if (kind == ITEMTYPE_ACCESSORIES) {
        L::setDefaultAccessories(s);
    } else {
        // Going back means selecting what is worn at present, not the item tried just before.
        const int active = ITEMS::getActiveItem(kind);
        s->selection[kind] = active;
        switch (kind) {
            case ITEMTYPE_HATS: L::setHat(active, false, s); break;
            case ITEMTYPE_HAIRS: L::setHair(active, false, s); break;
            case ITEMTYPE_HEADS: L::setHead(active, false, s); break;
            case ITEMTYPE_BODIES: L::setBody(active, false, s); break;
            case ITEMTYPE_BOMBS: L::setBomb(active, s, false); break;
            // Taunts, greetings and flags have no standing piece on the preview, so putting the
            // selection back is enough.
            default: break;
        }
    }
    recalculateLockedItems();
}

// --- random character ---------------------------------------------------------------------------

void CustomizeDialog::randomizeChar() {
    CustomizeDialogVariables* s = mState.get();
    // Greetings and flags are left out and keep their present selection.
    for (int kind : {ITEMTYPE_HATS, ITEMTYPE_TAUNTS, ITEMTYPE_HAIRS, ITEMTYPE_HEADS, ITEMTYPE_BODIES,
                     ITEMTYPE_BOMBS}) {
        const int visible = ITEM_ORDERS::getAmountOfVisibleItems(kind);
        // Ten draws at most, so a kind full of unsuitable items cannot hang the game. The draw is
        // stored before it is judged, so if the tenth fails on its pack, it stays selected.
        for (int attempt = 0; attempt < 10; ++attempt) {
            int id = ITEM_ORDERS::getItemByOrderNo(kind, RandomEngine::randomInt(0, visible - 1));
            if (id < 0) {
                engine::log("ERROR, RANDOMIZE GAVE US -1 TO INDEX, USING 0!");
                id = 0;
            }
            s->selection[kind] = id;
            // A prize item not yet won must not remain even when the draws run out, so the
            // selection drops to item 0 before the next try.
            if (ITEMS::isPrizeItem(kind, id) && ITEMS::isItemLocked(kind, id)) {
                s->selection[kind] = 0;
                continue;
            }
            const int theme = ITEMS::getThemePackOfItem(kind, id);
            if (theme != GameTheme::THEME_NONE && !randomAllowsTheme(theme)) continue;
            if (kind == ITEMTYPE_HATS && (id == 47 || id == 48)) continue;
            break;
        }
    }
    s->hairColor = HairColorDialog::getRandomColor();
    // Hair may take the full darkness range, while the accessories below stay in the middle part
    // from 0.4 to 0.7.
    s->hairDarkness = RandomEngine::randomFloat(0.f, 1.f);
    for (int slot = 0; slot < SLOTS; ++slot) {
        s->accessoryColors[slot] = HairColorDialog::getRandomColor();
        s->accessoryDarkness[slot] = RandomEngine::randomFloat(0.4f, 0.7f);
    }
    for (int slot = 0; slot < SLOTS; ++slot) {
        // Unlike the loop above, an id is stored here just after it passes the checks. A slot that
        // finds nothing in 20 draws keeps the accessory it had.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int id = ITEM_ORDERS::getRandomAccessoryIdForAccessoryType(slot);
            if (ITEMS::isPrizeItem(ITEMTYPE_ACCESSORIES, id) && ACCESSORIES::isAccessoryLocked(id)) continue;
            const int theme = ITEMS::getThemePackOfItem(ITEMTYPE_ACCESSORIES, id);
            if (theme == GameTheme::THEME_NONE || randomAllowsTheme(theme)) {
                // Preview table and selection have to change together: the first decides what is
                // drawn, the second what is priced and bought.
                L::mGear[L::GEAR_ACCESSORY_0 + slot] = id;
                s->accessorySelection[slot] = id;
                break;
            }
            engine::log("%d", theme);
        }
    }
    // Marks the trial as changed, so the accessories get their cross and buyWholeSet saves the new
    // hair colour.
    s->accessoriesChanged = true;
    s->colourChanged = true;
    updateHairColorToChar();
    // The gear table is written directly and before setBody, so whatever is put together for the
    // new body finds the new hat, face and hair there.
    L::mGear[L::GEAR_HAT] = s->selection[ITEMTYPE_HATS];
    L::mGear[L::GEAR_FACE] = s->selection[ITEMTYPE_HEADS];
    L::mGear[L::GEAR_HAIR] = s->selection[ITEMTYPE_HAIRS];
    L::setBody(s->selection[ITEMTYPE_BODIES], false, s);
    L::setBomb(s->selection[ITEMTYPE_BOMBS], s, false);
    recalculateLockedItems();
}

// --- event reward -------------------------------------------------------------------------------

void CustomizeDialog::setActivityShow() {
    CustomizeDialogVariables* s = mState.get();
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (!activity || !activity->mCostumeRewardPending) return;
    // Cleared before the items are handed out, so opening the dialog again does not grant the same
    // reward twice.
    activity->mCostumeRewardPending = false;
    for (const auto& [kind, rawId] : activity->mCostumeMap) {
        // The kind is used as an index below, so values outside the range are skipped, and so is
        // the hair colour, which has no items to unlock.
        if (kind < 0 || kind >= ITEMTYPE_ITEMS_AMOUNT || kind == ITEMTYPE_HAIRCOLOR) {
            engine::log("CustomizeDialog: event reward of unknown kind %d skipped", kind);
            continue;
        }
        // The id came from the server: the catalogue's checked id is used.
        int id = rawId;
        // Each catalogue turns the raw id into one of its own. Flags are checked right here: with
        // 50 flags, ids 0 to 49 pass and 60 becomes 0.
        switch (kind) {
            case ITEMTYPE_HATS: id = HATS::getIndex(rawId); break;
            case ITEMTYPE_TAUNTS: id = TAUNTS::getIndex(rawId); break;
            case ITEMTYPE_GREETINGS: id = GREETINGS::getIndex(rawId); break;
            case ITEMTYPE_HAIRS: id = HEADS::getHairIndex(rawId); break;
            case ITEMTYPE_HEADS: id = HEADS::getHeadIndex(rawId); break;
            case ITEMTYPE_BODIES: id = BODIES::getIndex(rawId); break;
            case ITEMTYPE_BOMBS: id = BOMBS::getIndex(rawId); break;
            case ITEMTYPE_ACCESSORIES: id = ACCESSORIES::getAccessoryIndex(rawId); break;
            case ITEMTYPE_FLAGS: id = rawId >= 0 && rawId < FLAGS::getAmountOfFlags() ? rawId : 0; break;
            default: break;
        }
        // The reward is unlocked at once and put on as a trial. The cross lets the player return
        // to the worn item, and wearing the reward for good still takes OK.
        ITEMS::setItemLocked(kind, id, false);
        showCancelButton(kind);
        s->selection[kind] = id;
        switch (kind) {
            case ITEMTYPE_HATS: L::setHat(id, false, s); break;
            case ITEMTYPE_TAUNTS: L::setTaunt(id, false, s); break;
            case ITEMTYPE_GREETINGS: L::setGreeting(id, s); break;
            case ITEMTYPE_HAIRS: L::setHair(id, false, s); break;
            case ITEMTYPE_HEADS: L::setHead(id, false, s); break;
            case ITEMTYPE_BODIES: L::setBody(id, false, s); break;
            case ITEMTYPE_BOMBS: L::setBomb(id, s, false); break;
            case ITEMTYPE_ACCESSORIES: L::setAccessory(id, s, false); break;
            default: break;
        }
    }
}

// --- sharing ----------------------------------------------------------------------------------

void CustomizeDialog::createShareNodeFromCharacter() {
    CustomizeDialogVariables* s = mState.get();
    engine::SkeletonNode* skeleton = s->previewSkeleton;
    if (!skeleton) return;
    // Draws the character into a 512 by 512 picture by borrowing the live skeleton from the
    // preview and giving it back afterwards. The handle frees this temporary node when the method
    // ends.
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setContentSize(Size(512.f, 512.f));
    VUU::addSprite_FillParent(node.get(), "bg/VD_share3.jpg", 0);

    // Keeps the skeleton alive between its two parents, where no child list holds it.
    engine::RefPtr<engine::SkeletonNode> keep(skeleton);
    engine::Node* parent = skeleton->getParent();
    // Place, both scales and z-order are noted before the move, because the picture needs its own
    // fixed values.
    const Vec2 position = skeleton->getPosition();
    const float scaleX = skeleton->getScaleX();
    const float scaleY = skeleton->getScaleY();
    const int z = skeleton->getLocalZOrder();
    // False keeps the running animation, so the character goes on from the same pose once it is
    // back.
    if (parent) parent->removeChild(skeleton, false);
    node->addChild(skeleton, 1);
    skeleton->setScale(0.46f);
    skeleton->setPosition(Vec2(183.f, 79.f));

    GoogleAnalyticsInterface::sendEventSTATIC("share", "sharecustomize", AnalyticsHelper::getTimesStartedGame(), 1);
    GoogleAnalyticsInterface::af_sendEventSTATIC("af_share", "af_sharedcustomize", 1);
    OmbraTools::textAddStroke(node.get(), PlayerData::getInstance()->getPlayerName(), "", FONTSIZE::SIZE_5,
                              Color3B(255, 255, 255), 2.f,
                              VortTextLayout(Vec2(0.36f, 0.08f), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_5), false, 2);
    VUU::addSprite(node.get(), "ui/android.png", Vec2(0.99f, 0.01f), Vec2(1.f, 0.f), Size(0.28f, 0.26f), 3, true,
                   Vec2(1.f, 0.f));

    // No picture leads to an empty path, and an empty path or an unreadable file ends in the log.
    // None of these cases returns early, since the skeleton must still be put back below.
    std::unique_ptr<engine::Image> image = URLHelper::createImageFromNode(Size(512.f, 512.f), node.get(), false);
    const std::string path = image ? URLHelper::saveImageToFileAndGetFilePath(*image, SHARE_FILE_PREFIX) : "";
    if (!path.empty()) {
        // Read back from the saved file because the share call wants the raw bytes of the encoded
        // picture.
        const std::optional<std::vector<uint8_t>> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
        if (bytes) {
            const std::string text = Localization::getStr("sharetextcustomize") + "\n" +
                                     Localization::getStr("sharetextdl") + URLHelper::getStorePageAddress();
            URLHelper::sharePictureWithTopic(text, Localization::getStr("sharetopic"), bytes->data(),
                                             static_cast<int>(bytes->size()));
        } else {
            engine::log("Share failed!");
        }
    } else {
        engine::log("Share failed!");
    }

    // Taken out of the temporary node first, as a node can have just one parent and this one is
    // about to be destroyed.
    node->removeChild(skeleton, false);
    if (parent) parent->addChild(skeleton, z);
    skeleton->setPosition(position);
    // Restored separately, since the single setScale for the picture had overwritten both with one
    // value.
    skeleton->setScaleX(scaleX);
    skeleton->setScaleY(scaleY);
}

// --- pictures ---------------------------------------------------------------------------------

void CustomizeDialog::doCleanUpImpl(bool all) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    auto drop = [cache](const std::string& folder, const std::string& name) {
        // Names of one character or none are taken to mean that there is no picture, so no key is
        // built from a bare folder.
        if (name.size() <= 1) return;
        cache->removeTextureForKey(folder + name);
    };
    // Unless everything is to go, the pictures of the worn head, hair and hat stay in the cache;
    // bodies and taunts are dropped in either case.
    const int activeFace = HEADS::getActiveHead();
    for (int id = 0; id < HEADS::getAmountOfHeads(); ++id)
        if (all || id != activeFace) drop("characters/heads/", HEADS::getHeadSprite(id, 1));
    const int activeHair = HEADS::getActiveHair();
    for (int id = 0; id < HEADS::getAmountOfHairs(); ++id)
        if (all || id != activeHair) drop("characters/hairs/", HEADS::getHairSprite(id, 1));
    for (int id = 0; id < BODIES::getAmountOfBodies(); ++id) {
        std::string atlas = BODIES::getBodyAtlasFile(id);
        const size_t dot = atlas.rfind(".atlas");
        // The texture goes by the atlas file's name with another ending: the 6 characters of
        // ".atlas" are replaced, so "x.atlas" becomes "x.png".
        if (dot != std::string::npos) atlas.replace(dot, 6, ".png");
        drop("characters/", atlas);
        drop("characters/icons/", BODIES::getBodyIcon(id));
    }
    const int activeHat = HATS::getActiveHat();
    for (int id = 0; id < HATS::getAmountOfHats(); ++id) {
        if (!all && id == activeHat) continue;
        for (int view = 0; view < CustomizeDialogVariables::VIEWS; ++view)
            drop("characters/hats_new/", HATS::getHatSprite(id, view, false));
    }
    for (int id = 1; id <= 10; ++id) drop("characters/taunts/", TAUNTS::getTauntAnimName(id) + ".png");
    // Under the pause dialog the skeleton cache is kept.
    if (!Factory::isPauseDialog(getParentScreen())) {
        engine::log("CLEARING SPINECACHE.");
        CACHENS::SpineCache::deleteCache_FORDEBUG(false);
    }
    // Runs last, so textures released by the steps above are no longer in use and can go too.
    cache->removeUnusedTextures();
}

void CustomizeDialog::addCurrentFlagIconToFlagBtn(VortButton* button) {
    engine::Node* look = button ? button->getBgNode() : nullptr;
    if (!look) return;
    // Removes the earlier flag first, so repeated calls do not pile icons on top of each other.
    // Other children of the button's background go as well.
    look->removeAllChildren();
    Sprite* flag = VUU::addSprite(look, FLAGS::getFlagForId(FLAGS::getActiveFlag()), Vec2(0.5f, 0.5f),
                                  Vec2(0.5f, 0.5f), Size(0.75f, 0.75f), 1);
    if (flag) FLAGS::addFlagFilterToFlag(flag);
}

// --- buttons ----------------------------------------------------------------------------------

void CustomizeDialog::sendEventText(const char* text) { OmbraJniCall::GetInstance()->TD_OnEvent(text); }

// Handles the presses of the screen's buttons by id. The cases with a job of their own return, so
// what gets past the switch is tested as a cancel button at the end.
void CustomizeDialog::vortButtonPressed_OverrideThis(int id) {
    CustomizeDialogVariables* s = mState.get();
    switch (id) {
        case BUTTON_OK: {
            // OK does not save while something is unpaid; it draws attention to the buy button
            // instead. The test for running actions keeps fast presses from stacking one throb on
            // another.
            if (anythingToBuy()) {
                if (s->buyButton && s->buyButton->getNumberOfRunningActions() == 0)
                    VU::throbbingAnimOnce(s->buyButton, 1.f, 1.3f, 0.4f);
                Audio::playSound(SOUND_CURSE);
                return;
            }
            // Saved before the costume is reported, so the report can describe the new one, and
            // before the screen closes, while the trial state is certain to exist.
            setSelectedItemsAsActive();
            OmbraReportingInterface::GetInstance()->sendActiveCostume();
            closeScreen();
            PlayerData* profile = PlayerData::getInstance();
            // When this flag is false, closing the dialog is enough and the menu is not rebuilt.
            // The flag is then set to true, so the skip holds for one save.
            if (profile->mReturnToMenuAfterSaving) {
                sendEventText("玩家保存成功装扮次数");
                VortScene::replaceTopmostVortScreen(createMainMenu(0), true);
            } else {
                profile->mReturnToMenuAfterSaving = true;
            }
            return;
        }
        case BUTTON_COINS: addChildScreen(Factory::createGetMoreCoins(false)); return;
        case BUTTON_HATS:
            sendEventText("点击“装扮界面：购买帽子”的次数");
            activateCompartment(ITEMTYPE_HATS);
            return;
        case BUTTON_TAUNTS:
            sendEventText("点击“装扮界面：购买嘲讽”的次数");
            activateCompartment(ITEMTYPE_TAUNTS);
            return;
        case BUTTON_GREETINGS:
            sendEventText("点击“装扮界面：购买问候”的次数");
            activateCompartment(ITEMTYPE_GREETINGS);
            return;
        case BUTTON_HAIRS:
            sendEventText("点击“装扮界面：购买头发”的次数");
            activateCompartment(ITEMTYPE_HAIRS);
            return;
        case BUTTON_FACES:
            sendEventText("点击“装扮界面：购买面部”的次数");
            activateCompartment(ITEMTYPE_HEADS);
            return;
        case BUTTON_BODIES:
            sendEventText("点击“装扮界面：购买躯干”的次数");
            activateCompartment(ITEMTYPE_BODIES);
            return;
        case BUTTON_BOMBS:
            sendEventText("点击“装扮界面：购买炸弹”的次数");
            activateCompartment(ITEMTYPE_BOMBS);
            return;
        case BUTTON_ACCESSORIES:
            sendEventText("点击“装扮界面：购买配饰”的次数");
            activateCompartment(ITEMTYPE_ACCESSORIES);
            return;
        case BUTTON_COLOURS:
            sendEventText("玩家调整装扮颜色");
            // Gets this dialog as its partner. The new colours appear on the preview when the
            // child closes, through childScreenClosed_OverrideThis.
            addChildScreen(new HairColorDialog(this));
            return;
        case BUTTON_FLAGS: activateCompartment(ITEMTYPE_FLAGS); return;
        case BUTTON_SHARE_NODE: createShareNodeFromCharacter(); return;
        case BUTTON_RANDOMIZE:
            sendEventText("玩家自动刷新装扮样式");
            randomizeChar();
            return;
        case BUTTON_PRESETS:
            sendEventText("点击“装扮界面：购买套装”的次数");
            openPresetsDialog();
            return;
        case BUTTON_PRESIDENTS: openPresidentsDialog(); return;
        case BUTTON_EXIT:
            sendEventText("退出装扮按钮");
            closeScreen();
            // Replaces the menu underneath if something asked for a rebuild in the meantime. It is
            // read from the profile and not from the dialog, which has just been closed.
            if (PlayerData::getInstance()->mRebuildMainMenuRequested)
                VortScene::replaceTopmostVortScreen(createMainMenu(0), true);
            return;
        case BUTTON_BUY:
            if (s->nothingToBuy) {
                sendEventText("玩家分享装扮次数");
                // Kept in a member so that childScreenClosed_OverrideThis can recognise this
                // screen and clear the pointer.
                mShareScreen = Factory::createShareCustomize();
                addChildScreen(mShareScreen);
            } else {
                sendEventText("点击“装扮界面：购买按钮”的次数");
                buyWholeSet();
                // A purchase may have opened another screen or changed the buttons, so the gamepad
                // focus is put back on OK.
                if (s->okButton) setActiveMogaButton(s->okButton, false);
            }
            return;
        case BUTTON_ROTATE:
            sendEventText("点击“装扮界面：旋转”的次数");
            rotateCharacter();
            return;
        default: break;
    }
    // Both ends belong to the range here. Subtracting the base gives the item kind, and cancelItem
    // checks that kind once more before using it.
    if (id >= BUTTON_CANCEL_FIRST && id <= BUTTON_CANCEL_LAST) cancelItem(id - BUTTON_CANCEL_FIRST);
}
