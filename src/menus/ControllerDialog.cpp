/*
 * Builds the panel for the joystick settings and writes each choice to the player's profile as
 * soon as it is made. init_OverrideThis lays out the widgets and sets them from the profile.
 * Presses come back by button id, and a toggle shares its id with an invisible cover over its
 * picture or label, so both reach the same handler. The handlers invert the profile value, set the
 * toggles from it and, during a match, tell the HUD. OK and back therefore have nothing to save.
 */
#include "menus/ControllerDialog.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"
#include "match/GameUIInterface.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// From back to front: backdrop, covers, panel, texts, OK button, toggles, pictures. The covers can
// lie behind the panel because they are fully transparent.
constexpr int kZBackdrop = -20;
constexpr int kZCoverButtons = -10;
constexpr int kZPanel = -5;
constexpr int kZTexts = 10;
constexpr int kZToggles = 20;
constexpr int kZOkButton = 19;
constexpr int kZPictures = 100;

// The panel's rectangle in window fractions.
const Vec2 kPanelCentre(0.5f, 0.55f);
const Size kPanelSize(0.65f, 0.7f);

const engine::Color3B kGreyed(100, 100, 100);
const engine::Color3B kNormal(255, 255, 255);

// The guide step at which the first-run guide sends the player here.
constexpr int kGuideControllerStep = 9;

// A point of the panel (fractions of it) in fractions of the window, the
// content layer's own size.
Vec2 onPanel(float x, float y) {
    // The panel spans 0.175 to 0.825 of the window across and 0.2 to 0.9 up. For example,
    // onPanel(0.45, 0.57) gives x = 0.5 - 0.05 x 0.65 = 0.4675 and y = 0.55 + 0.07 x 0.7 = 0.599.
    return Vec2(kPanelCentre.x + (x - 0.5f) * kPanelSize.width, kPanelCentre.y + (y - 0.5f) * kPanelSize.height);
}

}  // namespace

// The screen is null when the dialog is opened outside a match. The content layer fills the
// window, which is what lets onPanel's window fractions serve as layer positions.
ControllerDialog::ControllerDialog(GameScreenInterface* screen) : mScreen(screen) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

// Asked of the match screen at each use and not stored here. Callers must handle null, the normal
// result outside a match.
GameUIInterface* ControllerDialog::hud() const { return mScreen ? mScreen->getGameUI() : nullptr; }

// Styles count from 1: style 1 goes with the default joystick, style 2 with the other. Other
// numbers give null.
VortButton* ControllerDialog::getStylePictureButton(int style) const {
    if (style == 1) return mFirstPictureButton;
    if (style == 2) return mSecondPictureButton;
    return nullptr;
}

// Lays an invisible button with the given id over the target, so that tapping a picture or a label
// works like its toggle. The target's box is read once and not followed, so call this after the
// target has its final place. The target must be a child of the same layer, as its box is used
// directly as a position there. Returns null if the layer, the target or the button is missing.
VortButton* ControllerDialog::addCoverButton(engine::Node* layer, engine::Node* target, const char* file, int id) {
    if (!layer || !target) return nullptr;
    VortButton* button = VUU::addVortButton(layer, file, nullptr, this, id, LAYOUT_CENTER, LAYOUT_CENTER,
                                            Size(0.1f, 0.1f), kZCoverButtons);
    if (!button) return nullptr;
    // The looks are centred on the button's origin, so the button goes on the
    // centre of the target and is stretched to its box.
    const engine::Rect box = target->getBoundingBox();
    const Size cs = button->getContentSize();
    // Width and height are scaled separately: a 200 x 50 box over a 100 x 100 button gives 2 and
    // 0.5. An empty content size keeps the old scale, as it would mean dividing by zero.
    if (cs.width > 0.f && cs.height > 0.f) button->setScale(box.size.width / cs.width, box.size.height / cs.height);
    button->setPosition(Vec2(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f));
    button->setOpacityForSprites(0);
    // The visible toggle already answers to this id, so the cover is not needed as a Moga button
    // as well.
    removeButtonFromMoga(button);
    return button;
}

// The order matters: pictures come first because captions and toggles are placed against them, and
// a cover is made only after its target is in place. Widgets that could not be created are
// skipped, so the rest of the dialog still appears.
void ControllerDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    PlayerData* profile = PlayerData::getInstance();

    // In a match the pause dialog below already dims the screen.
    if (!mScreen) {
        if (engine::Sprite* backdrop = VUU::addSprite_FillParent(layer, "common/graybackground.png", kZBackdrop)) {
            backdrop->setOpacity(150);
            backdrop->setColor(engine::Color3B(50, 50, 50));
        }
    }
    VUU::addSpriteStreched(layer, "bg/pause_background.png", kPanelCentre, LAYOUT_CENTER, kPanelSize, kZPanel);
    VUU::addLabel(layer, Localization::getStr("controllersettings"), onPanel(0.5f, 0.93f), Vec2(0.5f, 1.f),
                  Size(0.45f, 0.15f), kZTexts, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));

    // The two style pictures side by side, each under the map-area frame and
    // under its caption.
    engine::Sprite* firstPicture = VUU::addSprite(layer, "ui/controller_type_1.png", onPanel(0.45f, 0.57f),
                                                  Vec2(1.f, 0.5f), Size(1.f, 0.18f), kZPictures);
    engine::Sprite* secondPicture = VUU::addSprite(layer, "ui/controller_type_2.png", onPanel(0.55f, 0.57f),
                                                   Vec2(0.f, 0.5f), Size(1.f, 0.18f), kZPictures);
    const struct {
        engine::Sprite* picture;
        const char* caption;
    } pictures[2] = {{firstPicture, "recommended"}, {secondPicture, "simple"}};
    for (const auto& p : pictures) {
        if (!p.picture) continue;
        VUU::addSprite_FillParent(p.picture, "ui/map_area.png", 1);
        if (engine::Label* caption = VUU::addLabel(layer, Localization::getStr(p.caption), LAYOUT_CENTER,
                                                   LAYOUT_CENTER, FONTSIZE::SIZE_1, kZTexts))
            VUU::relayoutSibling(p.picture, caption, VortLayoutSibling(Vec2(0.5f, 1.05f), Vec2(0.5f, 0.f)));
    }

    // The style toggles, left of the first picture and right of the second.
    mFirstStyleToggle = VUU::addVortButton(layer, "common/slot.png", "common/slottap.png", this, BUTTON_FIRST_STYLE,
                                           onPanel(0.2f, 0.57f), LAYOUT_CENTER, Size(1.f, 0.08f), kZToggles);
    mSecondStyleToggle = VUU::addVortButton(layer, "common/slot.png", "common/slottap.png", this,
                                            BUTTON_SECOND_STYLE, onPanel(0.8f, 0.57f), LAYOUT_CENTER,
                                            Size(1.f, 0.08f), kZToggles);
    // The first point lies on the picture, the second on the toggle: the toggle's right edge goes
    // 5 percent of the picture's width to the left of it. The position given at creation remains
    // only if the picture is missing.
    if (mFirstStyleToggle && firstPicture)
        VUU::relayoutSiblingNew(firstPicture, mFirstStyleToggle, VortLayoutSibling(Vec2(-0.05f, 0.5f), Vec2(1.f, 0.5f)));
    if (mSecondStyleToggle && secondPicture)
        VUU::relayoutSiblingNew(secondPicture, mSecondStyleToggle,
                                VortLayoutSibling(Vec2(1.05f, 0.5f), Vec2(0.f, 0.5f)));
    // One profile value drives both toggles, so exactly one of the two styles shows as chosen.
    const bool useDefault = profile->getUseDefaultJoystick();
    for (VortButton* toggle : {mFirstStyleToggle, mSecondStyleToggle}) {
        if (toggle) toggle->setToggleButton(true);
    }
    if (mFirstStyleToggle) mFirstStyleToggle->setToggleState(useDefault);
    if (mSecondStyleToggle) mSecondStyleToggle->setToggleState(!useDefault);
    mFirstPictureButton = addCoverButton(layer, firstPicture, "ui/blank_button_nelio.png", BUTTON_FIRST_STYLE);
    mSecondPictureButton = addCoverButton(layer, secondPicture, "ui/blank_button_nelio.png", BUTTON_SECOND_STYLE);

    // Follows finger one toggle height below the first-style toggle, flip
    // under it, each with its label to the right.
    mFollowsFingerToggle = VUU::addVortButton(layer, "common/slot.png", "common/slottap.png", this,
                                              BUTTON_FOLLOWS_FINGER, onPanel(0.2f, 0.4f), LAYOUT_CENTER,
                                              Size(0.05f, 0.1f), kZToggles);
    mFlipToggle = VUU::addVortButton(layer, "common/slot.png", "common/slottap.png", this, BUTTON_FLIP,
                                     onPanel(0.2f, 0.25f), LAYOUT_CENTER, Size(0.05f, 0.1f), kZToggles);
    if (mFirstStyleToggle && mFollowsFingerToggle)
        VUU::relayoutSiblingNew(mFirstStyleToggle, mFollowsFingerToggle,
                                VortLayoutSibling(Vec2(0.5f, -1.f), Vec2(0.5f, 1.f)));
    if (mFollowsFingerToggle && mFlipToggle)
        VUU::relayoutSiblingNew(mFollowsFingerToggle, mFlipToggle,
                                VortLayoutSibling(Vec2(0.5f, -0.2f), Vec2(0.5f, 1.f)));
    // Its state is not set here, because it also depends on the chosen style; the call at the end
    // of this method sets it.
    if (mFollowsFingerToggle) mFollowsFingerToggle->setToggleButton(true);
    if (mFlipToggle) {
        mFlipToggle->setToggleButton(true);
        mFlipToggle->setToggleState(profile->getShouldFlipJoysticks());
    }
    // Each row carries the addresses of the members to fill, so one loop can build both labels and
    // their covers. The label is moved beside its toggle before the cover copies its box.
    const struct {
        VortButton* toggle;
        const char* key;
        engine::Label** label;
        VortButton** cover;
        int id;
    } rows[2] = {{mFollowsFingerToggle, "joystickfollows", &mFollowsFingerLabel, &mFollowsFingerLabelButton,
                  BUTTON_FOLLOWS_FINGER},
                 {mFlipToggle, "flipjoystick", &mFlipLabel, &mFlipLabelButton, BUTTON_FLIP}};
    for (const auto& row : rows) {
        engine::Label* label = VUU::addLabel(layer, Localization::getStr(row.key), LAYOUT_CENTER, LAYOUT_CENTER,
                                             Size(0.4f, 0.05f), kZTexts, false, engine::TextHAlignment::LEFT,
                                             Vec2(0.f, 0.5f));
        if (label && row.toggle)
            VUU::relayoutSiblingNew(row.toggle, label, VortLayoutSibling(Vec2(1.2f, 0.5f), Vec2(0.f, 0.5f)));
        *row.label = label;
        *row.cover = addCoverButton(layer, label, "ui/gradient.png", row.id);
    }

    mOkButton = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, onPanel(0.99f, 0.01f),
                                   LAYOUT_CENTER, Size(0.1f, 1.f), kZOkButton);
    if (mOkButton) setActiveMogaButton(mOkButton, true);

    // Comes last because it reads the second-style toggle and changes the follows-finger toggle
    // and label, which must all exist by now.
    updateJoystickFollowsFingerButtonState();
}

// Reads the style from the second-style toggle, not from the profile, so callers must set that
// toggle first. In the second style the follows-finger toggle is shown off and grey, but the
// stored option is left alone and reappears when the first style is chosen again.
void ControllerDialog::updateJoystickFollowsFingerButtonState() {
    const bool secondStyle = mSecondStyleToggle && mSecondStyleToggle->getToggleState();
    if (mFollowsFingerToggle) {
        if (secondStyle) {
            // A disabled button no longer changes its look: switch it off first.
            mFollowsFingerToggle->setToggleState(false);
            mFollowsFingerToggle->setEnabled(false);
        } else {
            // Enabled before its state is set, since a disabled button would keep its old look.
            mFollowsFingerToggle->setEnabled(true);
            mFollowsFingerToggle->setToggleState(PlayerData::getInstance()->getJoystickFollowsFinger());
        }
        mFollowsFingerToggle->setColorForSprites(secondStyle ? kGreyed : kNormal);
    }
    if (mFollowsFingerLabel) mFollowsFingerLabel->setColor(secondStyle ? kGreyed : kNormal);
}

void ControllerDialog::keyBackClicked_OverrideThis() { closeScreen(); }

void ControllerDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_OK:
            // After this call the branch uses no member of the dialog, so it does not depend on
            // the dialog still existing.
            closeScreen();
            // Opened by the first-run guide at its controller step: the guide
            // goes on.
            if (PlayerData::getInstance()->mGuideStep == kGuideControllerStep) {
                if (VortScreenBase* guide = Factory::createOmbraGuide())
                    VortScene::addChildScreen_toBottomOfScreenHierarchy(guide, true);
            }
            break;
        // Both ids invert the choice, whichever toggle or picture was pressed, so pressing the
        // style already chosen switches to the other one.
        case BUTTON_FIRST_STYLE:
        case BUTTON_SECOND_STYLE: toggleStyle(); break;
        case BUTTON_FOLLOWS_FINGER: toggleFollowsFinger(); break;
        case BUTTON_FLIP: toggleFlip(); break;
        default: break;
    }
}

// The profile is written before the HUD is told, because updateJoystickType is passed no value.
// Both toggles are set explicitly, as the press may have come from a cover or from the other
// toggle.
void ControllerDialog::toggleStyle() {
    PlayerData* profile = PlayerData::getInstance();
    const bool useDefault = !profile->getUseDefaultJoystick();
    profile->setUseDefaultJoystick(useDefault);
    if (mFirstStyleToggle) mFirstStyleToggle->setToggleState(useDefault);
    if (mSecondStyleToggle) mSecondStyleToggle->setToggleState(!useDefault);
    if (GameUIInterface* ui = hud()) ui->updateJoystickType();
    // Must follow the change of the second-style toggle, whose state it reads.
    updateJoystickFollowsFingerButtonState();
}

void ControllerDialog::toggleFollowsFinger() {
    PlayerData* profile = PlayerData::getInstance();
    const bool follows = !profile->getJoystickFollowsFinger();
    profile->setJoystickFollowsFinger(follows);
    // While the pad style is chosen the toggle stays off and greyed; the
    // option still changes through the label.
    if (mFollowsFingerToggle && mFollowsFingerToggle->isEnabled()) mFollowsFingerToggle->setToggleState(follows);
    if (GameUIInterface* ui = hud()) ui->updateJoystickFollowsFinger();
}

// Inverts the stored side, then matches the toggle to it, which also covers a press on the label.
// The HUD call carries no side and is made once per change.
void ControllerDialog::toggleFlip() {
    PlayerData* profile = PlayerData::getInstance();
    const bool flip = !profile->getShouldFlipJoysticks();
    profile->setShouldFlipJoysticks(flip);
    if (mFlipToggle) mFlipToggle->setToggleState(flip);
    if (GameUIInterface* ui = hud()) ui->flipJoystickPosition();
}
