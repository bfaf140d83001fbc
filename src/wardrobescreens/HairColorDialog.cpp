/*
 * Runs a colour picker on two sets of values: a stored colour and darkness for each of four parts,
 * and a current pair for the part being edited. build() fills the stored values from the screen's
 * choices and creates the widgets; after that, bar touches, gamepad steps and buttons change the
 * current pair. updateSliderPosition() carries the current pair to the arrow, the preview and the
 * stored darkness, so the current values and the active part must be set before it is called. The
 * screen's choices are written on OK alone.
 */
#include "wardrobescreens/HairColorDialog.h"

#include <algorithm>

#include "engine/Director.h"
#include "framework/ColouredSprite.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "wardrobescreens/CustomizeSliderListener.h"

using engine::Color3B;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// The bar's own coordinate space. The touch rectangle converts the corners (0, 0) and (512, 64) to
// world space, so it follows the bar wherever the layout places and scales it, as long as the node
// keeps this content size.
constexpr float kBarWidth = 512.f;
constexpr float kBarHeight = 64.f;

// Colour and darkness are stored apart and combined here just for display. Repeated darkness
// changes therefore start from the unmixed colour each time and don't build up.
Color3B real(const Color3B& colour, float darkness) { return HEADS::getRealColorUsingDarknessValue(colour, darkness); }

}  // namespace

Color3B HairColorDialog::getRandomColor() { return HEADS::getRandomPresetColor(); }

HairColorDialog::HairColorDialog(CustomizeDialog* screen) : mScreen(screen) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.7f, 0.85f));
    build();
}

// Loads the part values first, since the gradient, the arrow and the preview are created from
// them. The toggles must exist before the closing calls, which read the values of the part that is
// switched on.
void HairColorDialog::build() {
    engine::Node* layer = getContentLayer();
    const CustomizeDialogVariables* choices = mScreen ? mScreen->getVariables() : nullptr;
    // Without a screen, or without its variables, each part starts white with darkness 0.5.
    mPartColors[PART_HAIR] = choices ? choices->hairColor : Color3B(255, 255, 255);
    mPartDarkness[PART_HAIR] = choices ? choices->hairDarkness : 0.5f;
    // Accessory slot n is part n + 1, because the hair takes part 0; slot 2, for example, is
    // stored at index 3.
    for (int slot = 0; slot < 3; ++slot) {
        mPartColors[PART_EYES + slot] = choices ? choices->accessoryColors[slot] : Color3B(255, 255, 255);
        mPartDarkness[PART_EYES + slot] = choices ? choices->accessoryDarkness[slot] : 0.5f;
    }

    // Added to the screen itself and not to the smaller content layer, so that it stretches across
    // the whole screen, behind the dialog.
    if (Sprite* dim = VUU::addSpriteStreched(this, "common/graybackground.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                             Size(1.f, 1.f), -1)) {
        dim->setOpacity(150);
        dim->setColor(Color3B(50, 50, 50));
    }
    VUU::addSprite_FillParent(layer, "bg/pause_background.png", 0);
    VUU::addLabel(layer, Localization::getStr("choosecolors"), Vec2(0.5f, 0.92f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_5,
                  1);

    // The 16 colour chips.
    for (int i = 0; i < COLOURS; ++i) {
        // Two rows of eight. The x positions run from 0.1 to 0.7: chip 7 sits at 0.1 + 7 * 0.6 / 7
        // = 0.7, and chip 8 returns to 0.1 in the lower row at y 0.41.
        const Vec2 pos(0.1f + static_cast<float>(i % 8) * 0.6f / 7.f, i < 8 ? 0.56f : 0.41f);
        VortButton* chip = VUU::addVortButton(layer, "misc/pixel.png", nullptr, this, BUTTON_FIRST_CHIP + i, pos,
                                              Vec2(0.5f, 0.5f), Size(0.08f, 1.f), i + 1);
        if (!chip) continue;
        chip->setMogaArrowType(1);
        chip->setMogaScale(Size(0.8f, 0.8f));
        if (engine::Node* look = chip->getBgNode()) {
            VUU::setColorToNodeIfNodeRGBA(look, INITIAL_COLORS[i]);
            if (Sprite* frame = VUU::addSpriteStreched(look, "misc/pixel.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                       Size(1.05f, 1.05f), -1))
                frame->setColor(Color3B(0, 0, 0));
        }
        mChips[i] = chip;
    }

    // The gradient bar.
    mBar = engine::Node::create();
    mBar->setContentSize(Size(kBarWidth, kBarHeight));
    mGradientBase = VUU::addSpriteStreched(mBar, "misc/pixel.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                           Size(1.f, 1.f), 0);
    if (Sprite* frame = VUU::addSpriteStreched(mBar, "misc/pixel.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                               Size(1.01f, 1.05f), -1))
        frame->setColor(Color3B(0, 0, 0));
    // Each half covers 0.5 of the base's width, one anchored at the left edge and one at the
    // right, so they meet in the middle. They are separate sprites, and a tint has to reach both.
    if (mGradientBase) {
        mGradientHalves[0] = VUU::addSpriteStreched(mGradientBase, "ui/gradient.png", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                                                    Size(0.5f, 1.f), 1, false, Vec2(0.f, 0.5f));
        mGradientHalves[1] = VUU::addSpriteStreched(mGradientBase, "ui/gradient2.png", Vec2(1.f, 0.5f),
                                                    Vec2(1.f, 0.5f), Size(0.5f, 1.f), 1, false, Vec2(1.f, 0.5f));
    }
    tintGradient(mPartColors[PART_HAIR]);
    // The darkness serves directly as the arrow's x position in fractions of the bar's width: 0.5
    // puts it in the middle, 1 at the right end.
    mArrow = VUU::addSprite(mBar, "ui/colorarrow.png", Vec2(mPartDarkness[PART_HAIR], 0.f), Vec2(0.5f, 0.f),
                            Size(1.f, 1.4f), 2, false, Vec2(0.5f, 0.f));
    VUU::addExistingNodeToParentIMPL(layer, mBar, Vec2(0.41f, 0.23f), Vec2(0.5f, 0.5f), Size(0.6f, 0.2f), 77, false,
                                     true, Vec2(0.f, 0.f), false);
    engine::Node* handle = engine::Node::create();
    handle->setContentSize(Size(kBarWidth, kBarHeight));
    // This button spans the bar so that a gamepad can select it;
    // handleMogaMovementManuallyIfNeeded() compares the selection with it. Touches don't press it,
    // as vortButtonPressable() refuses its id.
    mBarButton = VUU::addVortButton(mBar, handle, nullptr, this, BUTTON_BAR, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                    Size(1.f, 1.f), 77);
    if (mBarButton) mBarButton->setEnabled(true);

    // The head preview: the screen's face with its hair and accessories.
    const int face = choices ? choices->selection[ITEMTYPE_HEADS] : 0;
    const int hair = choices ? choices->selection[ITEMTYPE_HAIRS] : 0;
    mHead = VUU::addSprite(layer, "characters/heads/" + HEADS::getHeadSprite(face, 1), Vec2(0.85f, 0.4f),
                           Vec2(0.5f, 0.5f), Size(0.3f, 1.f), 1);
    // Hair and accessories are children of the head sprite, so without a head there is no preview
    // and the sprite pointers stay null. The colours can still be edited and accepted then.
    if (mHead) {
        mHair = Sprite::create("characters/hairs/" + HEADS::getHairSprite(hair, 1));
        mHair->setAnchorPoint(Vec2(0.f, 0.f));
        mHair->setColor(real(mPartColors[PART_HAIR], mPartDarkness[PART_HAIR]));
        mHead->addChild(mHair, 100);
        static const int Z[3] = {0, 4, 1};
        for (int slot = 0; slot < 3; ++slot) {
            // The ids come from the gear the preview character wears, not from the choices record
            // that supplies the face and hair. Slots 0 to 2 are gear entries 4 to 6.
            const int id = CustomizeSliderListener::mGear[CustomizeSliderListener::GEAR_ACCESSORY_0 + slot];
            // The empty accessory of a slot (ids 0, 1, 2) has no picture.
            if (ACCESSORIES::getAccessoryIndex(id) <= 2) continue;
            const std::string name = ACCESSORIES::getAccessorySprite(id, 1);
            if (name.empty()) continue;
            const std::string file = "characters/accessories/" + name;
            const Color3B colour = real(mPartColors[PART_EYES + slot], mPartDarkness[PART_EYES + slot]);
            Sprite* piece = nullptr;
            if (slot == 0) {
                // Slot 0 uses a ColouredSprite, which receives its colour on creation; the other
                // slots are plain sprites tinted afterwards.
                piece = ColouredSprite::create(file, colour, false);
                if (piece)
                    VUU::addExistingNodeToParentIMPL(mHead, piece, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f),
                                                     Z[slot], false, true, Vec2(0.5f, 0.5f), false);
            } else {
                piece = VUU::addSprite(mHead, file, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), Z[slot]);
                if (piece) piece->setColor(colour);
            }
            mAccessories[slot] = piece;
        }
    }

    // Needed before updateSliderPosition() below, which tints the hair with the current colour and
    // stores the current darkness for it. Otherwise the member defaults, white and 0.5, would
    // replace what the screen chose.
    mCurrentColor = mPartColors[PART_HAIR];
    mCurrentDarkness = mPartDarkness[PART_HAIR];

    mOkButton = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.f),
                                   Vec2(0.6f, 0.3f), Size(0.1f, 1.f), 80);
    if (mOkButton) setActiveMogaButton(mOkButton, false);
    VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.f, 0.f),
                       Vec2(0.4f, 0.3f), Size(0.1f, 1.f), 80);
    setCloseScreenOnTouchOutsideArea(true);

    // The part toggles and their labels.
    struct ToggleSpec {
        int id;
        Vec2 pos;
        Vec2 anchor;
        const char* key;
        VortLayoutSibling label;
    };
    // Two columns of toggles meet in the middle; each label stands on the
    // outer side of its own toggle, a tenth of the label's width away.
    const ToggleSpec toggles[PARTS] = {
        {BUTTON_TOGGLE_HAIR, Vec2(0.5f, 0.76f), Vec2(1.1f, 0.5f), "hair",
         VortLayoutSibling(Vec2(0.f, 0.5f), Vec2(1.1f, 0.5f))},
        {BUTTON_TOGGLE_EYES, Vec2(0.5f, 0.68f), Vec2(1.1f, 0.5f), "eyes",
         VortLayoutSibling(Vec2(0.f, 0.5f), Vec2(1.1f, 0.5f))},
        {BUTTON_TOGGLE_GLASSES, Vec2(0.5f, 0.76f), Vec2(-0.1f, 0.5f), "glasses",
         VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.1f, 0.5f))},
        {BUTTON_TOGGLE_FACE, Vec2(0.5f, 0.68f), Vec2(-0.1f, 0.5f), "face",
         VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.1f, 0.5f))},
    };
    // The table is in Part order, so the loop index is the part, and button ids 5 to 8 map to
    // parts 0 to 3 by subtracting the first id.
    for (int part = 0; part < PARTS; ++part) {
        const ToggleSpec& t = toggles[part];
        VortButton* toggle = VUU::addVortButton(layer, "common/slot.png", "common/slottap.png", this, t.id, t.pos,
                                                t.anchor, Size(1.f, 0.08f), 14);
        if (!toggle) continue;
        toggle->setToggleButton(true);
        toggle->setToggleState(false);
        mToggles[part] = toggle;
        if (engine::Label* label = VUU::addLabel(layer, Localization::getStr(t.key), Vec2(0.5f, 0.5f),
                                                 Vec2(0.5f, 0.5f), FONTSIZE::SIZE_3, 1000))
            VUU::relayoutSiblingNew(toggle, label, t.label);
    }
    // From here on one toggle is meant to be on at a time, with mActivePart naming the same part;
    // the toggle branch of the press handler keeps both in step.
    if (mToggles[PART_HAIR]) mToggles[PART_HAIR]->setToggleState(true);
    mActivePart = PART_HAIR;

    tintGradient(mPartColors[PART_HAIR]);
    updateSliderPosition();
    VUU::addVortButton(layer, "ui/button_randomize.png", nullptr, this, BUTTON_RANDOMIZE, Vec2(0.05f, 0.95f),
                       Vec2(0.f, 1.f), Size(0.12f, 1.f), 1000);
    tintGradient(getCurrentlyActiveColor());
    mCurrentDarkness = getCurrentlyActiveDarknessValue();
    updateSliderPosition();
}

// --- parts ----------------------------------------------------------------------------------

Sprite* HairColorDialog::getPreviewSprite(int part) const {
    switch (part) {
        case PART_HAIR: return mHair;
        case PART_EYES:
        case PART_GLASSES:
        case PART_FACE: return mAccessories[part - PART_EYES];
        default: return nullptr;
    }
}

// Scans in Part order and returns the lowest part that is on, or -1. While a toggle press is being
// handled, the old and the new toggle can both be on, so the handler relies on mActivePart and the
// button id to tell them apart.
int HairColorDialog::firstToggleOn() const {
    for (int part = 0; part < PARTS; ++part)
        if (mToggles[part] && mToggles[part]->getToggleState()) return part;
    return -1;
}

Sprite* HairColorDialog::getCurrentlyActiveSpriteOrNull() const {
    const int part = firstToggleOn();
    return part < 0 ? nullptr : getPreviewSprite(part);
}

Color3B HairColorDialog::getCurrentlyActiveColor() const {
    const int part = firstToggleOn();
    return part < 0 ? Color3B(255, 255, 255) : mPartColors[part];
}

float HairColorDialog::getCurrentlyActiveDarknessValue() const {
    const int part = firstToggleOn();
    return part < 0 ? 0.5f : mPartDarkness[part];
}

// Takes the unmixed colour, without darkness, because the bar shows the range of darknesses for
// that colour.
void HairColorDialog::tintGradient(const Color3B& colour) {
    for (Sprite* half : mGradientHalves)
        if (half) half->setColor(colour);
}

// Works from a part's stored values and so suits any part, whereas updateSliderPosition() tints
// the active part from the current ones.
void HairColorDialog::tintPart(int part) {
    if (Sprite* sprite = getPreviewSprite(part)) sprite->setColor(real(mPartColors[part], mPartDarkness[part]));
}

void HairColorDialog::updateSliderPosition() {
    if (mArrow)
        VUU::relayoutChildOnlyPosition(mArrow,
                                       VortLayout(Vec2(mCurrentDarkness, 0.f), Vec2(0.5f, 0.f), Size(0.2f, 1.f)));
    if (Sprite* sprite = getPreviewSprite(mActivePart)) sprite->setColor(real(mCurrentColor, mCurrentDarkness));
    // Storing at once means that OK and the getters see the latest darkness without a separate
    // save step.
    mPartDarkness[mActivePart] = mCurrentDarkness;
}

// --- the bar ----------------------------------------------------------------------------------

engine::Rect HairColorDialog::getBarTouchRect() const {
    if (!mBar) return engine::Rect();
    const Vec2 a = mBar->convertToWorldSpace(Vec2(0.f, 0.f));
    const Vec2 b = mBar->convertToWorldSpace(Vec2(kBarWidth, kBarHeight));
    const float winHeight = engine::Director::getInstance()->getWinSize().height;
    const float left = std::min(a.x, b.x);
    const float bottom = std::min(a.y, b.y) - 0.02f * winHeight;
    const float top = std::max(a.y, b.y) + 0.04f * winHeight;
    return engine::Rect(left, bottom, std::abs(b.x - a.x), top - bottom);
}

void HairColorDialog::touchOnBar(const std::vector<engine::Touch*>& touches) {
    const engine::Rect rect = getBarTouchRect();
    // Stops the division below from using a zero width; written this way, the test also rejects a
    // width that is not a number.
    if (!(rect.size.width > 0.f)) return;
    // With several touches on the bar, the last one in the list decides. A touch outside is
    // skipped, so a drag past an end leaves the darkness at its last value inside.
    for (engine::Touch* touch : touches) {
        const Vec2 p = touch->getLocation();
        const bool inside = p.x > rect.getMinX() && p.x < rect.getMaxX() && p.y > rect.getMinY() &&
                            p.y < rect.getMaxY();
        if (!inside) continue;
        // For a rectangle starting at x 100 with width 400, a touch at x 300 gives (300 - 100) /
        // 400 = 0.5.
        mCurrentDarkness = std::clamp((p.x - rect.getMinX()) / rect.size.width, 0.f, 1.f);
        updateSliderPosition();
    }
}

void HairColorDialog::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    touchOnBar(touches);
}

// Where the touch began is not checked: a finger that slides onto the bar from elsewhere moves the
// arrow too.
void HairColorDialog::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event*) {
    touchOnBar(touches);
}

bool HairColorDialog::handleMogaMovementManuallyIfNeeded(UIDirection direction, UIDirectionType type) {
    if (!mBarButton || getCurrentMogaSelectedButton() != mBarButton) return false;
    if (direction == UIDIRECTION_NONE || type != UIDIRECTIONTYPE_HORIZONTAL) return false;
    mCurrentDarkness += direction == UIDIRECTION_PREVIOUS ? -GAMEPAD_STEP : GAMEPAD_STEP;
    mCurrentDarkness = std::clamp(mCurrentDarkness, 0.f, 1.f);
    updateSliderPosition();
    return true;
}

// --- buttons ----------------------------------------------------------------------------------

bool HairColorDialog::vortButtonPressable(int id) {
    // The bar is driven by the touch callbacks and the gamepad, not by presses. Both overloads
    // have to refuse it.
    if (id == BUTTON_BAR) return false;
    return VortScreenBase::vortButtonPressable(id);
}

bool HairColorDialog::vortButtonPressable(int id, engine::Touch* touch) {
    if (id == BUTTON_BAR) return false;
    return VortScreenBase::vortButtonPressable(id, touch);
}

// Handles the buttons by id. The toggle and chip branches keep the stored values up to date, which
// lets OK copy them without first saving the current pair.
void HairColorDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_OK) {
        // Without a screen there is nowhere to write, and OK just closes the dialog.
        if (CustomizeDialogVariables* choices = mScreen ? mScreen->getVariables() : nullptr) {
            choices->hairColor = mPartColors[PART_HAIR];
            choices->hairDarkness = mPartDarkness[PART_HAIR];
            for (int slot = 0; slot < 3; ++slot) {
                choices->accessoryColors[slot] = mPartColors[PART_EYES + slot];
                choices->accessoryDarkness[slot] = mPartDarkness[PART_EYES + slot];
            }
            // The flag and the recalculation come after all four parts are copied, so the screen
            // already holds the new colours when recalculateLockedItems() runs.
            choices->colourChanged = true;
            mScreen->recalculateLockedItems();
        }
        closeScreen();
        return;
    }
    if (id == BUTTON_CLOSE) {
        GoogleAnalyticsInterface::sendEventSTATIC("Shop", "DyeHair_Cancel", "", 0);
        closeScreen();
        return;
    }
    if (id == BUTTON_RANDOMIZE) {
        // Every part gets new values, including one without a preview sprite; tintPart() skips the
        // missing picture, but OK will still write its colour.
        for (int part = 0; part < PARTS; ++part) {
            mPartColors[part] = INITIAL_COLORS[RandomEngine::randomInt() % COLOURS];
            mPartDarkness[part] = RandomEngine::randomFloat(0.4f, 0.7f);
            tintPart(part);
        }
        const int on = firstToggleOn();
        if (on >= 0) {
            tintGradient(mPartColors[on]);
            // The current pair must follow the new stored values. If it kept the old ones, the
            // next toggle press would save them over the random colour of the active part.
            mCurrentColor = mPartColors[on];
            mCurrentDarkness = mPartDarkness[on];
            if (mArrow)
                VUU::relayoutChildOnlyPosition(
                    mArrow, VortLayout(Vec2(mCurrentDarkness, 0.f), Vec2(0.5f, 0.f), Size(0.2f, 1.f)));
        }
        return;
    }
    if (id >= BUTTON_TOGGLE_HAIR && id <= BUTTON_TOGGLE_FACE) {
        const int pressed = id - BUTTON_TOGGLE_HAIR;
        // No toggle on means that the press switched off the only active one. It is switched back
        // on and the part's values stay untouched.
        if (firstToggleOn() < 0) {
            // Switching off the part that is on leaves it on.
            if (mToggles[pressed]) mToggles[pressed]->setToggleState(true);
            return;
        }
        // Saves the part being left, and so has to happen before mActivePart changes.
        mPartColors[mActivePart] = mCurrentColor;
        mPartDarkness[mActivePart] = mCurrentDarkness;
        for (VortButton* toggle : mToggles)
            if (toggle) toggle->setToggleState(false);
        if (mToggles[pressed]) mToggles[pressed]->setToggleState(true);
        // The active part, colour and darkness are all replaced before updateSliderPosition(),
        // which stores the current darkness under mActivePart. Calling it earlier would write the
        // previous part's darkness into the new one.
        mActivePart = pressed;
        mCurrentColor = mPartColors[pressed];
        tintGradient(mCurrentColor);
        mCurrentDarkness = mPartDarkness[pressed];
        updateSliderPosition();
        return;
    }
    // Chip ids start at 100, so id 103 picks preset 3. A chip changes the colour of the active
    // part alone and keeps its darkness.
    if (id >= BUTTON_FIRST_CHIP && id < BUTTON_FIRST_CHIP + COLOURS) {
        mLastPresetChosen = id - BUTTON_FIRST_CHIP;
        mCurrentColor = INITIAL_COLORS[mLastPresetChosen];
        mPartColors[mActivePart] = mCurrentColor;
        if (Sprite* sprite = getPreviewSprite(mActivePart)) sprite->setColor(real(mCurrentColor, mCurrentDarkness));
        tintGradient(mCurrentColor);
        // Reloads the part's own darkness, so the arrow stays where it was and the final tint
        // combines it with the new colour.
        mCurrentDarkness = mPartDarkness[mActivePart];
        updateSliderPosition();
    }
    // Any other id (the bar's handle) does nothing.
}
