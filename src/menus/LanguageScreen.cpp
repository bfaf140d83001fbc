/*
 * Shows one button for each entry of a fixed language table and applies the entry whose id is
 * pressed. The table drives everything: init_OverrideThis makes the buttons from it, and
 * vortButtonPressed looks the id up in it to get the language and font. Fonts and language are set
 * first and the menu is rebuilt last, so that the new screens are made with the new values.
 */
#include "menus/LanguageScreen.h"

#include <string>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Log.h"
#include "framework/AppDelegate.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "menus/Settings.h"

using engine::Size;
using engine::Vec2;

namespace {
// Shared by every entry that has no font of its own, Russian included.
constexpr const char* kLatinFont = "fonts/sapperpals_font.fnt";
}  // namespace

// Built on the first call and kept for the life of the process, so pointers handed out by choiceOf
// stay valid. The order matters: the first three entries form the upper row of buttons.
const std::vector<LanguageScreen::Choice>& LanguageScreen::choices() {
    static const std::vector<Choice> all = {
        {4344, LANGUAGE_ENGLISH, "en", kLatinFont},
        {4351, LANGUAGE_CHINESE, "cn", "fonts/sapperpals_china.fnt"},
        {4352, LANGUAGE_CHINESE_TRADITIONAL, "tw", "fonts/sapperpals_tw_font.fnt"},
        {4346, LANGUAGE_FRENCH, "fr", kLatinFont},
        {4347, LANGUAGE_ITALIAN, "it", kLatinFont},
        {4345, LANGUAGE_GERMAN, "de", kLatinFont},
        {4348, LANGUAGE_SPANISH, "es", kLatinFont},
        {4350, LANGUAGE_RUSSIAN, "ru", kLatinFont},
        {4349, LANGUAGE_PORTUGUESE, "pt", kLatinFont},
    };
    return all;
}

// The table's ids run from 4344 to 4352, so the OK id 4343 finds nothing here.
const LanguageScreen::Choice* LanguageScreen::choiceOf(int id) {
    for (const Choice& c : choices())
        if (c.id == id) return &c;
    return nullptr;
}

LanguageScreen::LanguageScreen() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void LanguageScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Node* frame = VUU::addNode(layer, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f));
    engine::Sprite* panel = DialogFrame::addPanel(frame, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE), true);
    if (engine::Label* title = VUU::addLabel(frame, Localization::getStr("changelanguage"), Vec2(0.5f, 0.97f),
                                             Vec2(0.5f, 1.f), Size(0.8f, 0.13f), 10))
        OmbraTools::addStrokeToLabel(title, 2.f);  // it sits on the panel's frame
    // The button texture is a shared default; it is saved here and put back after the loop, or
    // text buttons on other screens would take the blank one.
    const std::string texture = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/blank_button_nelio.png");
    const std::vector<Choice>& all = choices();
    for (size_t i = 0; i < all.size(); ++i) {
        // Three in the first row as wide as the panel allows, seven below.
        const bool firstRow = i < 3;
        // The upper row gets x = 0.25, 0.5 and 0.75. The lower row starts at i = 3 with 0.14 and
        // moves by 0.12, so i = 8 lands on 0.14 + 0.12 * 5 = 0.74.
        const Vec2 pos = firstRow ? Vec2(0.25f + 0.25f * static_cast<float>(i), 0.58f)
                                  : Vec2(0.14f + 0.12f * static_cast<float>(i - 3), 0.25f);
        const Size box = firstRow ? Size(0.13f, 0.2f) : Size(0.1f, 0.16f);
        VortButton* button =
            VUU::addTextButton(frame, Localization::getStr(std::string("language_") + all[i].code), pos,
                               LAYOUT_CENTER, box, 20, this, all[i].id, false, engine::TextHAlignment::CENTER,
                               LAYOUT_CENTER, FONTSIZE::SIZE_0);
        // A button that could not be made is left out of mButtons, and getButton returns null for
        // its id.
        if (!button) continue;
        button->makeSureTextSizeDoesntGoOverButton(0.9f);
        mButtons.emplace_back(all[i].id, button);
    }
    VUU::setDefaultButtonTexture(texture);
    VortButton* ok = VUU::addVortButton(frame, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.9f, 0.1f),
                                        LAYOUT_CENTER, Size(0.08f, 1.f), 30);
    DialogFrame::placeOnCorner(panel, ok);
    if (ok) {
        mButtons.emplace_back(BUTTON_OK, ok);
        setActiveMogaButton(ok, false);
    }
}

VortButton* LanguageScreen::getButton(int id) const {
    for (const auto& [bid, button] : mButtons)
        if (bid == id) return button;
    return nullptr;
}

void LanguageScreen::vortButtonPressed(int id) {
    // Takes the same path as the back key, so both ways out behave alike.
    if (id == BUTTON_OK) {
        keyBackClicked();
        return;
    }
    const Choice* choice = choiceOf(id);
    if (!choice) return;
    // The system font of HUD messages and names follows the language too.
    startup::setFontsForLanguage(choice->language);
    // Must come before recreateMainMenu, whose new labels use the default font and the current
    // language.
    VUU::setDefaultFont(choice->font);
    Localization::setLanguage(static_cast<Language>(choice->language));
    recreateMainMenu();
}

void LanguageScreen::recreateMainMenu() {
    VortScreenBase* menu = Factory::createEditionMainMenu(true);
    // The settings screen is attached before the menu goes topmost, so the player lands in the
    // settings again.
    menu->addChildScreen(new Settings());
    VortScene::replaceTopmostVortScreen(menu, true);
}
