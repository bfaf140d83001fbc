/*
 * Builds two settings dialogs and a help page and carries the player's choice into the profile.
 * Each init_OverrideThis passes the screen itself to its buttons, and presses arrive as ids in
 * vortButtonPressed. The tileset dialog leads its buttons and the back key into choose, which
 * reports, stores and closes in one go. The frame-rate dialog stays open after a choice, so
 * several can be tried in a row. Labels, sprites and buttons may come back null, so what depends
 * on one is guarded.
 */
#include "menus/TilesetAndFrameRate.h"

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/DialogFrame.h"
#include "engine/Director.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

engine::Label* addTitle(engine::Node* parent, const char* key, float top, float width) {
    return VUU::addLabel(parent, Localization::getStr(key), Vec2(0.5f, top), Vec2(0.5f, 1.f), Size(width, 0.13f), 10,
                         false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
}

}  // namespace

// --- tileset -------------------------------------------------------------------------------------

TilesetDialog::TilesetDialog(bool openedFromMainMenu) : mFromMainMenu(openedFromMainMenu) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.9f, 0.9f));
}

void TilesetDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    VUU::addSprite_FillParent(layer, DialogFrame::PANEL_PICTURE, 0);
    engine::Label* title = addTitle(layer, "tilesettopic", 0.93f, 0.7f);
    // The note is added in the condition itself, so it is there even when the title failed; only
    // placing it by the title needs both.
    if (engine::Label* note = VUU::addLabel(layer, Localization::getStr("changefromsettings"), Vec2(0.5f, 0.8f),
                                            Vec2(0.5f, 1.f), Size(0.7f, 0.08f), 10, false,
                                            engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
        note && title)
        VUU::relayoutSibling(title, note, VortLayoutSibling(Vec2(0.5f, -0.25f), Vec2(0.5f, 1.f)));
    const struct {
        int id;
        float x;
        const char* caption;
        const char* picture;
    } choices[2] = {{BUTTON_CLASSIC, 0.28f, "classictiles", "ui/tileset-classic.png"},
                    {BUTTON_MODERN, 0.72f, "moderntiles", "ui/tileset-modern2.png"}};
    for (const auto& c : choices) {
        VortButton* button = VUU::addVortButton(layer, "ui/button_EmptyShop.png", nullptr, this, c.id,
                                                Vec2(c.x, 0.36f), LAYOUT_CENTER, Size(0.26f, 0.6f), 1001);
        if (!button) continue;
        engine::Node* look = button->getBgNode();
        VUU::addLabel(look, Localization::getStr(c.caption), Vec2(0.5f, 0.2f), LAYOUT_CENTER, Size(0.8f, 0.2f), 2);
        VUU::addSprite(look, c.picture, Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.9f, 0.58f), 1);
        // The modern look gets the badge and becomes the active button whichever look is stored,
        // as the stored setting is not read here.
        if (c.id == BUTTON_MODERN) {
            if (engine::Label* fresh = VUU::addLabel(look, Localization::getStr("new"), Vec2(1.f, 1.f),
                                                     Vec2(0.7f, 0.7f), Size(0.5f, 0.3f), 5, false,
                                                     engine::TextHAlignment::CENTER, Vec2(0.7f, 0.7f))) {
                fresh->setRotation(30.f);
                fresh->setColor(engine::Color3B(255, 255, 0));
                VU::throbbingAnim(fresh, 1.f, 1.05f, 1.f);
            }
            setActiveMogaButton(button, true);
        }
    }
    VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CANCEL, Vec2(1.f, 0.f),
                       Vec2(0.8f, 0.2f), Size(0.14f, 0.14f), 1002);
}

void TilesetDialog::keyBackClicked_OverrideThis() { choose(BUTTON_CANCEL); }

// Handles three ids and leaves any other to the base class. A press while the screen is closing is
// swallowed, since choose would otherwise send a second event and store again.
void TilesetDialog::vortButtonPressed(int id) {
    if (id == BUTTON_CLASSIC || id == BUTTON_MODERN || id == BUTTON_CANCEL) {
        if (!isClosing()) choose(id);
        return;
    }
    VortScreenBase::vortButtonPressed(id);
}

// A cancel sends its event too, but passes both setters by.
void TilesetDialog::choose(int id) {
    const char* action = id == BUTTON_CLASSIC ? "classic" : id == BUTTON_MODERN ? "modern" : "cancel";
    sendStudioAnalyticsEvent("tileset", action, mFromMainMenu ? "main" : "settings", 1);
    if (id == BUTTON_CLASSIC) PlayerData::getInstance()->setUseOldTileSet(true);
    else if (id == BUTTON_MODERN) PlayerData::getInstance()->setUseOldTileSet(false);
    closeScreen();
}

// --- frame rate ----------------------------------------------------------------------------------

int PowerSavingDialog::targetForChoice(int choice) {
    switch (choice) {
        case 1: return 30;
        case 2: return 18;
        default: return 1;
    }
}

PowerSavingDialog::PowerSavingDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.9f, 0.9f)); }

void PowerSavingDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Node* panel = VUU::addSprite_FillParent(layer, DialogFrame::PANEL_PICTURE, 0);
    // Without the picture the widgets go straight onto the layer, so the choices are still
    // offered.
    if (!panel) panel = layer;
    engine::Label* title = addTitle(panel, "powertopic", 0.95f, 0.6f);
    if (VortButton* help = VUU::addVortButton(panel, "ui/button_kysymys.png", nullptr, this, BUTTON_HELP,
                                              Vec2(0.85f, 0.9f), LAYOUT_CENTER, Size(0.2f, 0.13f), 100);
        help && title)
        VUU::relayoutSiblingNew(title, help, VortLayoutSibling(Vec2(1.05f, 0.5f), Vec2(0.f, 0.5f)));
    // Listed left to right from low to high, while the choice numbers run the other way: the left
    // button has choice 2, the right one 0. The choice is both the stored value and the index into
    // mChoices, so it must stay within 0 to 2.
    const struct {
        int id;
        float x;
        const char* key;
        int choice;
    } buttons[3] = {{BUTTON_LOW, 0.22f, "fpsmin", 2}, {BUTTON_MEDIUM, 0.5f, "fpsmedium", 1}, {BUTTON_HIGH, 0.78f, "fpsmax", 0}};
    const int stored = PlayerData::getInstance()->getProperty(PROPERTY_FRAME_RATE);
    for (const auto& b : buttons) {
        VortButton* button = VUU::addTextButton(panel, Localization::getStr(b.key), Vec2(b.x, 0.45f), LAYOUT_CENTER,
                                                Size(0.22f, 1.f), 10, this, b.id, false,
                                                engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_1);
        // Stored before the null check, so a failed button leaves null in its slot, which
        // fpsBtnPressed skips.
        mChoices[b.choice] = button;
        if (!button) continue;
        button->setSelectedScale(1.5f);
        button->makeSureTextSizeDoesntGoOverButton(0.9f);
        button->setToggleButton(true);
        button->setToggleState(stored == b.choice);
    }
    if (VortButton* ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(1.f, 0.f),
                                            Vec2(0.8f, 0.2f), Size(0.14f, 0.14f), 100))
        setActiveMogaButton(ok, true);
}

void PowerSavingDialog::vortButtonPressed(int id) {
    if (!vortButtonPressable(id)) return;
    switch (id) {
        case BUTTON_HIGH: fpsBtnPressed(0); break;
        case BUTTON_MEDIUM: fpsBtnPressed(1); break;
        case BUTTON_LOW: fpsBtnPressed(2); break;
        case BUTTON_HELP: addChildScreen(new FPSHelpScreen()); break;
        case BUTTON_OK:
        // OK and the base class's close id both take the back-key path. Nothing is saved here,
        // because each choice was stored when it was pressed.
        case VortScreenBase::CLOSE_BUTTON_ID: keyBackClicked_OverrideThis(); break;
        default: break;
    }
}

// Applies a choice at once: low (2) turns toggle 2 on and the other two off, sends the label
// "low", asks the host for 18 and stores 2.
void PowerSavingDialog::fpsBtnPressed(int choice) {
    for (int i = 0; i < 3; ++i)
        if (mChoices[i]) mChoices[i]->setToggleState(i == choice);
    // Indexed by choice, so the order must match the buttons table and targetForChoice.
    static const char* const kLabels[3] = {"high", "medium", "low"};
    sendStudioAnalyticsEvent("settings", "fpspressed", choice >= 0 && choice < 3 ? kLabels[choice] : "", 0);
    URLHelper::setTargetFPS(targetForChoice(choice));
    PlayerData::getInstance()->setProperty(PROPERTY_FRAME_RATE, choice, true);
}

// --- help ----------------------------------------------------------------------------------------

FPSHelpScreen::FPSHelpScreen() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void FPSHelpScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = VUU::addSpriteStreched(layer, DialogFrame::PANEL_PICTURE, Vec2(0.5f, 0.5f),
                                                   LAYOUT_CENTER, Size(0.9f, 0.9f), 0);
    engine::Node* on = panel ? static_cast<engine::Node*>(panel) : layer;
    engine::Label* title = addTitle(on, "powerhelptopic", 0.95f, 0.8f);
    // The label call takes its line height in pixels, so 5.5% of the window height is worked out
    // here: 39.6 for a window 720 high.
    const float lineHeight = 0.055f * engine::Director::getInstance()->getWinSize().height;
    engine::Node* above = title;
    const char* const keys[3] = {"powerhelptext1", "powerhelptext2", "powerhelptext3"};
    const float gaps[3] = {0.2f, 0.2f, 0.3f};
    // Each paragraph is placed from the one above it, so the position given at creation is only a
    // start.
    for (int i = 0; i < 3; ++i) {
        engine::Label* text = VUU::addLabelMultiLineHeightInPixels(on, Localization::getStr(keys[i]), Vec2(0.035f, 0.7f),
                                                                   Vec2(0.f, 1.f), 0.92f, lineHeight, 2, false,
                                                                   engine::TextHAlignment::LEFT, Vec2(0.f, 1.f));
        // A failed label is left out without breaking the chain: above still points to the last
        // one that exists.
        if (!text) continue;
        if (above) VUU::relayoutSibling(above, text, VortLayoutSibling(Vec2(0.f, -gaps[i]), Vec2(0.f, 1.f)));
        // The first paragraph is placed from the centred title, whose left edge is not the text
        // margin, so x is set back to 3.5% of the panel width. The later ones follow the paragraph
        // above.
        if (i == 0) text->setPositionX(0.035f * on->getContentSize().width);
        above = text;
    }
    if (VortButton* ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, 1, Vec2(1.f, 0.f),
                                            LAYOUT_CENTER, Size(0.1f, 1.f), 20)) {
        if (panel) DialogFrame::placeOnCorner(panel, ok);
        setActiveMogaButton(ok, true);
    }
}

// The id is ignored; the check keeps a second press from starting another close.
void FPSHelpScreen::vortButtonPressed(int) {
    if (!isClosing()) keyBackClicked_OverrideThis();
}
