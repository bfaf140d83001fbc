/*
 * Builds the settings dialog and the step-by-step guide that is laid over the menu and the
 * settings. A press in the settings flips an audio switch, opens a child dialog from the factory
 * or closes the dialog. The guide keeps its position in the player profile and not in itself, so a
 * guide that is closed and built anew draws the step the profile holds. A touch raises that step;
 * at steps 8, 9 and 10 the guide closes itself and presses buttons of the menu or the settings by
 * id, so a changed id or button breaks the guide's path.
 */
#include "publisherscreens/OmbraSettings.h"

#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraJniCall.h"
#include "publisherscreens/PublisherDialogParts.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// Opens a dialog of another folder as the deepest screen's child.
void open(VortScreenBase* from, VortScreenBase* dialog) {
    // A null dialog opens nothing, so the callers pass the factory's result on unchecked.
    if (dialog) from->addChildScreen(dialog);
}

// The toggle's look for the switch.
void showToggle(VortButton* toggle, bool on) {
    if (toggle) toggle->setToggleState(on);
}

}  // namespace

OmbraSettings::OmbraSettings() {
    // The button defaults belong to VUU and not to this dialog, so they are saved here and put
    // back after the last button is made. A return added in between would leave them changed for
    // buttons made later.
    const std::string previousTexture = VUU::getDefaultButtonTexture();
    const engine::Color3B previousColour = VUU::getDefaultButtonTextColor();
    VUU::setDefaultButtonTexture("ui/blank_button1.png");
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    publisherdialog::addVeil(this);
    engine::Node* layer = getContentLayer();
    engine::Sprite* panel =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.7f, 0.7f), 0);
    VUU::addLabel(layer, Localization::getStr("settingsscreen"), Vec2(0.5f, 0.75f), LAYOUT_CENTER, Size(0.3f, 0.09f),
                  10);
    // Makes one audio switch from its off and on pictures. When the button cannot be made,
    // mButtons gets no entry, so getButton can read its entries unchecked.
    auto toggle = [&](int id, const char* off, const char* on, float x, bool state) {
        VortButton* b = VUU::addVortButton(layer, off, on, this, id, Vec2(x, 0.75f), LAYOUT_CENTER,
                                           Size(0.05f, 0.09f), 10);
        if (b) {
            b->setToggleButton(true);
            showToggle(b, state);
            mButtons.push_back(b);
        }
        return b;
    };
    mMusic = toggle(BUTTON_MUSIC, "ui/pause_music_off.png", "ui/pause_music.png", 0.22f, Audio::isMusicOn());
    mSound = toggle(BUTTON_SOUND, "ui/pause_sound_off.png", "ui/pause_sound.png", 0.29f, Audio::isSoundsOn());
    struct Text {
        int id;
        const char* key;
        Vec2 at;
        const char* icon;
    };
    // Two columns (x 0.36 and 0.63) by two rows (y 0.55 and 0.37). A null icon means a caption
    // alone, and addCaption is told which of the two it is.
    const Text texts[4] = {{BUTTON_CONTROLS, "Controls", Vec2(0.36f, 0.55f), "ui/button_controller_setting.png"},
                           {BUTTON_GUIDE, "playGuide", Vec2(0.63f, 0.55f), nullptr},
                           {BUTTON_TILESET, "tilesetbutton", Vec2(0.36f, 0.37f), "ui/tileset-icon.png"},
                           {BUTTON_REDEEM, "redeembutton", Vec2(0.63f, 0.37f), nullptr}};
    for (const Text& t : texts) {
        VortButton* b = VUU::addVortButton(layer, "ui/blank_button1.png", nullptr, this, t.id, t.at, LAYOUT_CENTER,
                                           Size(0.24f, 0.13f), 10);
        if (!b) continue;
        if (t.icon) b->addButtonIconToCenter(t.icon, Size(0.22f, 0.6f), Vec2(0.15f, 0.53f), 1);
        if (engine::Label* l = publisherdialog::addCaption(b, Localization::getStr(t.key), t.icon != nullptr))
            l->setColor(engine::Color3B(255, 255, 255));
        mButtons.push_back(b);
    }
    VortButton* ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.f),
                                        LAYOUT_CENTER, Size(0.1f, 0.15f), 20);
    // The OK button is a child of the layer, not of the panel, so its place at the panel's corner
    // comes from laying it out against the panel as a sibling. Without a panel it stays at the
    // layer's own corner (1, 0).
    if (ok && panel) VUU::relayoutSiblingNew(panel, ok, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.7f, 0.3f)));
    if (ok) {
        mButtons.push_back(ok);
        setActiveMogaButton(ok, false);
    }
    VUU::setDefaultButtonTexture(previousTexture);
    // The white text is for this dialog's buttons only.
    VUU::setDefaultButtonTextColor(previousColour);
}

// Null for an id whose button could not be made, as well as for an unknown id.
VortButton* OmbraSettings::getButton(int id) const {
    for (VortButton* b : mButtons)
        if (b->getIdentifier() == id) return b;
    return nullptr;
}

// Ids come from taps and also from OmbraGuide::advance, which presses BUTTON_CONTROLS and
// BUTTON_GUIDE here. Once the dialog is closing a press does nothing, so no child is put on a
// screen that is going away.
void OmbraSettings::vortButtonPressed(int id) {
    if (isClosing()) return;
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    switch (id) {
        case BUTTON_SOUND:
            Audio::setSoundsOn(!Audio::isSoundsOn(), true);
            // Read back from Audio after the change, so the picture shows the state Audio holds.
            showToggle(mSound, Audio::isSoundsOn());
            bridge->TD_OnEvent("点击设置面板：声音按钮次数");
            return;
        case BUTTON_MUSIC: {
            const bool on = !Audio::isMusicOn();
            // The switch is set first, so the music already counts as on when the previous track
            // is asked for.
            Audio::setMusicOn(on, true);
            showToggle(mMusic, on);
            if (on) Audio::playPreviousMusic();
            else Audio::stopMusic();
            bridge->TD_OnEvent("点击设置面板：音乐按钮次数");
            return;
        }
        case BUTTON_CONTROLS:
            bridge->TD_OnEvent("点击设置面板：游戏控制按钮次数");
            open(this, Factory::createControllerDialog(nullptr));
            return;
        case BUTTON_GUIDE: open(this, Factory::createOnlyTutorialScreen(true)); return;
        case BUTTON_TILESET:
            bridge->TD_OnEvent("点击设置面板：地砖按钮次数");
            open(this, Factory::createTilesetDialog(false));
            return;
        case BUTTON_REDEEM: open(this, Factory::createRedeemDialog()); return;
        case BUTTON_OK: keyBackClicked_OverrideThis(); return;
        default: return;
    }
}

// --- the first-run guide ------------------------------------------------------------------------

namespace {

// Box, boy, text and finger values are offsets from base places in setGuideLayout. The flips are 1
// or -1 and mirror a picture through its scale.
struct StepLook {
    float boxX, boxY, boxFlip, boyX, textX, textY, fingerX, fingerY, fingerAngle, fingerFlip;
    int fontSize;
};

// Steps without a case, step 1 among them, take the default look. At step 8 only the finger values
// count, because setGuideLayout draws no box, boy or text there.
StepLook lookOfStep(int step) {
    switch (step) {
        case 2: return {0.1f, -0.1f, -1, 0.1f, 0.1f, -0.07f, 0, 0, 45, -1, 33};
        case 3: return {0, -0.25f, -1, 0, 0, -0.25f, 0.15f, 0.2f, -125, -1, 30};
        case 4: return {0.05f, -0.24f, 1, -0.44f, 0.1f, -0.25f, 0.6f, 0, -45, 1, 33};
        case 5: return {0.05f, 0.05f, 1, -0.44f, 0.08f, 0.05f, 0.15f, 0, 100, 1, 32};
        case 6: return {0.05f, 0.05f, 1, -0.44f, 0.08f, 0.05f, 0.35f, 0, 100, 1, 32};
        case 7: return {0.05f, 0.05f, 1, -0.44f, 0.04f, 0.05f, 0.55f, 0, 100, 1, 32};
        case 8: return {0, 0, -1, 0, 0, 0, 0.3f, 0.15f, -75, 1, 33};
        case 9: return {0.05f, -0.2f, 1, -0.44f, 0.06f, -0.2f, 0.55f, 0.1f, -75, 1, 32};
        default: return {0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 33};
    }
}

}  // namespace

OmbraGuide::OmbraGuide() {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    // Made before setGuideLayout, which hides the veil from step 2 on, where a full-window picture
    // takes over.
    mBackdrop = publisherdialog::addVeil(this, 200, engine::Color3B(0, 0, 0));
    setGuideLayout();
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button1.png");
    // Made once, at z 100 above the parts setGuideLayout replaces (z 5 to 50), so it stays in
    // reach from step to step.
    VUU::addVortButton(getContentLayer(), "ombraui/skipGuide.png", nullptr, this, BUTTON_SKIP, Vec2(0.91f, 0.83f),
                       LAYOUT_CENTER, Size(0.12f, 0.12f), 100);
    VUU::setDefaultButtonTexture(previous);
}

// Takes the old drawing away whole, since a step may lack parts the one before it had: step 1 has
// no picture or finger, step 8 no speech bubble.
void OmbraGuide::setGuideLayout() {
    const int step = PlayerData::getInstance()->mGuideStep;
    engine::Node* layer = getContentLayer();
    if (mBackdrop && step >= 2) mBackdrop->setVisible(false);
    for (engine::Node* n : {static_cast<engine::Node*>(mBox), static_cast<engine::Node*>(mBoy),
                            static_cast<engine::Node*>(mPicture), static_cast<engine::Node*>(mFinger),
                            static_cast<engine::Node*>(mText)})
        if (n) n->removeFromParent();
    // A part the new step does not draw would otherwise keep a pointer to a removed node, and the
    // next call would remove it again.
    mBox = mBoy = mPicture = mFinger = nullptr;
    mText = nullptr;
    const StepLook l = lookOfStep(step);
    if (step != 8) {
        // At step 4 the box goes to (0.46 + 0.05, 0.5 - 0.24) = (0.51, 0.26) and the boy to (0.7 -
        // 0.44, 0.635 - 0.24) = (0.26, 0.395). The boy takes the box's vertical offset, so the two
        // move up and down together.
        mBox = VUU::addSprite(layer, "ombraui/guide_box.png", Vec2(0.46f + l.boxX, 0.5f + l.boxY), LAYOUT_CENTER,
                              Size(0.65f, 0.825f), 10);
        if (mBox) mBox->setScaleX(mBox->getScaleX() * l.boxFlip);
        mBoy = VUU::addSprite(layer, "ombraui/guide_boy.png", Vec2(0.7f + l.boyX, 0.635f + l.boxY), LAYOUT_CENTER,
                              Size(0.5f, 0.5f), 10);
        // The opposite sign to the box: a flip of -1 mirrors the box and leaves the boy as he is
        // in the picture.
        if (mBoy) mBoy->setScaleX(mBoy->getScaleX() * -l.boxFlip);
    }
    if (step >= 2) {
        mPicture = VUU::addSpriteStreched(layer, "ombraui/guide" + std::to_string(step) + ".png", LAYOUT_CENTER,
                                          LAYOUT_CENTER, LAYOUT_FULL_SIZE, 5);
        mFinger = VUU::addSprite(layer, "ombraui/guide_finger.png", Vec2(0.25f + l.fingerX, 0.3f + l.fingerY),
                                 LAYOUT_CENTER, Size(0.4f, 0.4f), 10);
        if (mFinger) {
            mFinger->setRotation(l.fingerAngle);
            // The width takes the height's scale before the flip goes in. The other way round, a
            // flip of -1 would reach the width too and mirror the finger both ways.
            mFinger->setScaleX(mFinger->getScaleY());
            mFinger->setScaleY(mFinger->getScaleY() * l.fingerFlip);
        }
    }
    if (step != 8 && mBox) {
        // The text goes in the speech bubble (the middle of the box's
        // picture), wrapped at its writing width.
        mText = VUU::addLabelMultiLine(layer, Localization::getStr("guide" + std::to_string(step)),
                                       Vec2(0.46f + l.boxX + 0.02f * l.textX, 0.53f + l.boxY), LAYOUT_CENTER,
                                       Size(0.3f, 0.055f), 50, false, engine::TextHAlignment::CENTER);
        if (mText) VUU::makeSureChildFitsInsideParent(mText, 0.32f, 0.3f);
        if (mText) mText->setColor(engine::Color3B(100, 52, 0));
    }
}

void OmbraGuide::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>&, engine::Event*) { advance(); }

void OmbraGuide::advance() {
    if (isClosing()) return;
    PlayerData* profile = PlayerData::getInstance();
    // Raised in the profile before any branch, so that a guide constructed further down already
    // draws the new step.
    const int step = ++profile->mGuideStep;
    if (step == 8) {
        // Read before closeScreen, while the guide still has its place in the chain. After the
        // close only local values are used.
        VortScreenBase* parent = getParentScreen();
        closeScreen();
        if (parent && Factory::isOmbraMainMenu(parent)) parent->vortButtonPressed(MENU_SETTINGS_BUTTON);
        // Comes after the press, so that the new guide lies over the settings the press opens and
        // not under them.
        VortScene::addChildScreen_toBottomOfScreenHierarchy(new OmbraGuide(), true);
    } else if (step == 9) {
        closeScreen();
        // Looked up after the close, so that the search is for the screen under this guide.
        VortScreenBase* deepest = VortScene::getChildmostScreen();
        if (deepest && Factory::isOmbraSettings(deepest)) deepest->vortButtonPressed(OmbraSettings::BUTTON_CONTROLS);
    } else if (step >= 10) {
        // Back to 1, so that a guide started again later begins at the beginning and not past the
        // last step.
        profile->mGuideStep = 1;
        profile->setGuideState(false);
        closeScreen();
        VortScreenBase* deepest = VortScene::getChildmostScreen();
        if (deepest && Factory::isOmbraSettings(deepest)) deepest->vortButtonPressed(OmbraSettings::BUTTON_GUIDE);
    } else {
        setGuideLayout();
    }
}

void OmbraGuide::vortButtonPressed(int id) {
    // Skipping stores the same end state as step 10 but presses no button in the settings.
    if (id != BUTTON_SKIP || isClosing()) return;
    PlayerData* profile = PlayerData::getInstance();
    profile->mGuideStep = 1;
    profile->setGuideState(false);
    closeScreen();
}
