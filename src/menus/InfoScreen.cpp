/*
 * Builds two text panels that share a look: the information screen and the sound credits it opens
 * as a child. Both lay out a dim, a panel and localized texts in init_OverrideThis, then get their
 * OK button from the same helper, which also makes it the active gamepad button. Presses on the
 * information screen come back by id and open a web page, open the credits or close the screen.
 */
#include "menus/InfoScreen.h"

#include "commonscreens/DialogFrame.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "menus/Settings.h"
#include "menus/SoundCredits.h"
#include "menus/StudioSettings.h"

using engine::Size;
using engine::Vec2;

namespace {

// Drawing order of the texts on both screens: below the text buttons at 20 and the OK button at
// 30.
constexpr int kZTexts = 10;

// The OK button on the panel's corner, the active gamepad button.
void addOk(VortScreenBase* screen, engine::Node* layer, engine::Sprite* panel, int id) {
    VortButton* ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, screen, id, Vec2(0.9f, 0.1f),
                                        LAYOUT_CENTER, Size(0.08f, 1.f), 30);
    DialogFrame::placeOnCorner(panel, ok);
    if (ok) screen->setActiveMogaButton(ok, false);
}

}  // namespace

InfoScreen::InfoScreen() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.9f, 0.9f)); }

void InfoScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE), true);
    VUU::addLabel(layer, Localization::getStr("info"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), Size(0.5f, 0.13f), kZTexts);
    DialogFrame::addTextInBox(layer, Localization::getStr("vortcopyright"),
                              VortLayout(Vec2(0.5f, 0.75f), LAYOUT_CENTER, Size(0.8f, 0.08f)), kZTexts,
                              FONTSIZE::SIZE_4);
    DialogFrame::addTextInBox(layer, Localization::getStr("enginecredits"),
                              VortLayout(Vec2(0.5f, 0.62f), LAYOUT_CENTER, Size(0.9f, 0.08f)), kZTexts,
                              FONTSIZE::SIZE_3);
    DialogFrame::addTextInBox(layer, Localization::getStr("cloudsaveinfo"),
                              VortLayout(Vec2(0.5f, 0.43f), Vec2(0.5f, 0.f), Size(0.9f, 0.13f)), kZTexts,
                              FONTSIZE::SIZE_3, engine::TextHAlignment::LEFT);
    // Text key, button id and horizontal centre of each link button. A new entry also needs a case
    // in vortButtonPressed, because an id without one is ignored there.
    const struct {
        const char* key;
        int id;
        float x;
    } buttons[] = {{"viewsoundslist", BUTTON_SOUND_CREDITS, 0.2f}, {"eula", BUTTON_LICENCE, 0.5f},
                   {"privacypolicy", BUTTON_PRIVACY, 0.8f}};
    // The text colour is a shared default that addTextButton has no argument for here, so it is
    // saved, set to white for these three buttons and put back right after the loop. Without the
    // restore, text buttons made later by other screens would be white too.
    const engine::Color3B textColour = VUU::getDefaultButtonTextColor();
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    for (const auto& b : buttons)
        VUU::addTextButton(layer, Localization::getStr(b.key), Vec2(b.x, 0.25f), LAYOUT_CENTER, Size(0.3f, 0.15f), 20,
                           this, b.id);
    VUU::setDefaultButtonTextColor(textColour);
    addOk(this, layer, panel, BUTTON_OK);
    setCloseScreenOnTouchOutsideArea(true);
}

void InfoScreen::vortButtonPressed(int id) {
    switch (id) {
        case BUTTON_LICENCE:
        case BUTTON_PRIVACY: {
            const std::string page =
                StudioSettings::pageOnWebHost(id == BUTTON_LICENCE ? Settings::LICENCE_PAGE : Settings::PRIVACY_PAGE);
            // An empty address means there is no page to show, and the press does nothing.
            if (!page.empty()) URLHelper::openURL(page);
            break;
        }
        // Opened as a child, so this screen stays underneath while the credits are shown.
        case BUTTON_SOUND_CREDITS: addChildScreen(new SoundCredits()); break;
        case BUTTON_OK: closeScreen(); break;
        default: break;
    }
}

SoundCredits::SoundCredits() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.95f, 0.95f)); }

void SoundCredits::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE), true);
    engine::Label* title =
        DialogFrame::addTextInBox(layer, Localization::getStr("creditstofreesound"),
                                  VortLayout(Vec2(0.05f, 0.93f), Vec2(0.f, 1.f), Size(0.9f, 0.15f)), kZTexts,
                                  FONTSIZE::SIZE_6, engine::TextHAlignment::LEFT);
    engine::Label* text = DialogFrame::addTextInBox(layer, Localization::getStr("soundcredits"),
                                                    VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.88f, 0.68f)),
                                                    kZTexts, FONTSIZE::SIZE_3, engine::TextHAlignment::LEFT);
    // Hangs the text's top left corner just under the title's bottom left, so a title of more or
    // fewer lines moves the text with it. The centred position given above stays in force only
    // when the title is missing.
    if (title && text) VUU::relayoutSibling(title, text, VortLayoutSibling(Vec2(0.f, -0.05f), Vec2(0.f, 1.f)));
    addOk(this, layer, panel, BUTTON_OK);
    setCloseScreenOnTouchOutsideArea(true);
}
