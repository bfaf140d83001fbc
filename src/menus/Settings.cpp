/*
 * Builds the settings panel in its constructor and turns button presses into changes of sound,
 * sign-in state or new child dialogs. The button pointers are kept in a Record, through which the
 * press handler and the frame update reach them again. Audio and the games service hold the real
 * state; the buttons only mirror it, the toggles after each press and the sign-in text by regular
 * polling. After the action, some buttons also send a host event. While building, the constructor
 * changes the shared button defaults and restores them at its end.
 */
#include "menus/Settings.h"

#include <map>

#include "commonscreens/DialogFrame.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/BaseClassAndroid.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "menus/ControllerDialog.h"
#include "menus/InfoScreen.h"
#include "menus/LanguageScreen.h"
#include "menus/StudioSettings.h"
#include "publisher/OmbraJniCall.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Holds plain pointers and deletes nothing: the buttons and labels belong to the screen's node
// tree. Any of them may be null when its creation failed.
struct Settings::Record {
    VortButton* music = nullptr;
    VortButton* sound = nullptr;
    VortButton* controller = nullptr;
    VortButton* gamesService = nullptr;
    bool flag = false;
    // By button id. Only buttons that were really created are entered, so a stored pointer is not
    // null.
    std::map<int, VortButton*> buttons;
    engine::Label* title = nullptr;
    engine::Label* version = nullptr;
};

namespace {

// Shared by all Settings screens and not reset on opening, so the first label refresh of a new
// screen can come after anything from one frame to a full interval.
int gFrames = 0;

constexpr int kZTexts = 10;

// The host event each button sends after its action.
const char* eventOf(int id) {
    // The ids without a case, such as OK, redeem and power saving, give null, and the press
    // handler then sends nothing.
    switch (id) {
        case Settings::BUTTON_SOUND: return "点击设置面板：声音按钮次数";
        case Settings::BUTTON_MUSIC: return "点击设置面板：音乐按钮次数";
        case Settings::BUTTON_GAMES_SERVICE: return "点击设置面板：登陆按钮次数";
        case Settings::BUTTON_CONTROLLER: return "点击设置面板：游戏控制按钮次数";
        case Settings::BUTTON_LANGUAGE: return "点击设置面板：语言按钮次数";
        case Settings::BUTTON_TILESET: return "点击设置面板：地砖按钮次数";
        case Settings::BUTTON_AGREEMENT: return "点击设置面板：支持按钮次数";
        default: return nullptr;
    }
}

std::string connectingText() {
    return Localization::getLanguage() == LANGUAGE_ENGLISH ? "Connecting" : "...";
}

void setButtonText(VortButton* button, const std::string& text) {
    // A null button or one without a label is passed over, so callers need not test for it.
    if (engine::Label* label = button ? button->getLabelFromBGnode() : nullptr) {
        label->setString(text);
        // Runs after each change because the new text may be wider than the one the button was
        // fitted to.
        button->makeSureTextSizeDoesntGoOverButton(0.9f);
    }
}

}  // namespace

// Makes the interval start afresh, so that a test sees the refresh after exactly
// LABEL_REFRESH_FRAMES updates.
void Settings::resetFrameCounterForTests() { gFrames = 0; }

std::string Settings::gamesServiceLabel() {
    GooglePlayServiceAndroid* games = GooglePlayServiceAndroid::getInstance();
    // An existing connection is tested first, so it wins should both states be reported at once.
    if (games->currentlyConnected()) return Localization::getStr("logout");
    if (games->isConnecting()) return connectingText();
    return Localization::getStr("login");
}

Settings::Settings() : mRecord(std::make_unique<Record>()) {
    // The defaults are static and serve other screens too. They are restored in the last lines of
    // the constructor, so an early return added in between would leave them changed.
    const std::string texture = VUU::getDefaultButtonTexture();
    const engine::Color3B textColour = VUU::getDefaultButtonTextColor();
    VUU::setDefaultButtonTexture("ui/blank_button1.png");
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.9f, 0.9f));
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE), true);
    Record& r = *mRecord;
    // Enters a button under its id and hands it back, so that a creation call can be wrapped in
    // place. Null is passed on but not entered.
    auto keep = [&r](VortButton* b, int id) {
        if (b) r.buttons[id] = b;
        return b;
    };

    r.title = VUU::addLabel(layer, Localization::getStr("settingsscreen"), Vec2(0.5f, 0.84f), LAYOUT_CENTER,
                            Size(0.45f, 0.13f), kZTexts);
    r.version = VUU::addLabel(layer, "(v" + OmbraJniCall::GetInstance()->getappversion() + ")", LAYOUT_CENTER,
                              LAYOUT_CENTER, Size(0.15f, 0.05f), kZTexts);
    // The version is first placed in the centre and then moved beside the title, so without a
    // title it stays in the middle of the panel.
    if (r.title && r.version)
        VUU::relayoutSibling(r.title, r.version, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(-0.1f, 0.5f)));

    const std::string languageKey = "language_" + Localization::getLanguageAsString();
    engine::log("%s", languageKey.c_str());
    // This texture is for the language button only; the usual one is set again right after it.
    VUU::setDefaultButtonTexture("ui/blank_button_nelio.png");
    // The language is not chosen here in this edition: the button only names it.
    if (VortButton* language = keep(VUU::addTextButton(layer, Localization::getStr(languageKey), Vec2(0.95f, 0.84f),
                                                       Vec2(1.f, 0.5f), Size(0.35f, 0.13f), 20, this, BUTTON_LANGUAGE),
                                    BUTTON_LANGUAGE))
        language->setEnabled(false);
    VUU::setDefaultButtonTexture("ui/blank_button1.png");

    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    r.music = keep(VUU::addVortButton(layer, "ui/pause_music_off.png", "ui/pause_music.png", this, BUTTON_MUSIC,
                                      Vec2(0.08f, 0.84f), LAYOUT_CENTER, Size(0.06f, 1.f), 20),
                   BUTTON_MUSIC);
    r.sound = keep(VUU::addVortButton(layer, "ui/pause_sound_off.png", "ui/pause_sound.png", this, BUTTON_SOUND,
                                      Vec2(0.165f, 0.84f), LAYOUT_CENTER, Size(0.06f, 1.f), 20),
                   BUTTON_SOUND);
    // Takes the starting position from Audio, so the pictures agree with settings made before this
    // screen opened.
    for (auto [button, on] : {std::pair{r.music, Audio::isMusicOn()}, std::pair{r.sound, Audio::isSoundsOn()}}) {
        if (!button) continue;
        button->setToggleButton(true);
        button->setToggleState(on);
    }
    r.controller = keep(VUU::addVortButton(layer, "ui/button_controller_setting.png", nullptr, this, BUTTON_CONTROLLER,
                                           Vec2(0.25f, 0.84f), LAYOUT_CENTER, Size(0.06f, 1.f), 20),
                        BUTTON_CONTROLLER);

    r.gamesService = keep(VUU::addTextButton(layer, gamesServiceLabel(), Vec2(0.5f, 0.6f), LAYOUT_CENTER,
                                             Size(0.23f, 1.f), 20, this, BUTTON_GAMES_SERVICE, false,
                                             engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_3),
                          BUTTON_GAMES_SERVICE);
    // Built but kept out of sight, and also taken off the controller's list, since otherwise it
    // could still be picked there. It has the same position as the tileset button below, so making
    // it visible would put the two on top of each other. Its text goes on being refreshed in
    // update_OverrideThis.
    if (r.gamesService) {
        r.gamesService->setVisible(false);
        removeButtonFromMoga(r.gamesService);
    }

    keep(VUU::addTextButton(layer, Localization::getStr("agreement"), Vec2(0.26f, 0.6f), LAYOUT_CENTER,
                            Size(0.23f, 1.f), 21, this, BUTTON_AGREEMENT, false, engine::TextHAlignment::CENTER,
                            LAYOUT_CENTER, FONTSIZE::SIZE_3),
         BUTTON_AGREEMENT);
    VortButton* redeem = keep(VUU::addTextButton(layer, Localization::getStr("redeembutton"), Vec2(0.75f, 0.6f),
                                                 LAYOUT_CENTER, Size(0.23f, 1.f), 21, this, BUTTON_REDEEM, false,
                                                 engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_3),
                              BUTTON_REDEEM);
    // Read only while building: a switch that changes later takes effect when the screen is opened
    // anew.
    const bool redeemOpen = PlayerData::getInstance()->getRedeemcodeSwitch();
    engine::log("isopen = %d", redeemOpen ? 1 : 0);
    if (redeem && !redeemOpen) {
        redeem->setVisible(false);
        // Hiding alone is not enough, as the controller could still select the button.
        removeButtonFromMoga(redeem);
    }

    // Hidden and not kept in the Record, so nothing here can show it later.
    if (engine::Label* misc = VUU::addLabel(layer, Localization::getStr("miscellaneous"), Vec2(0.5f, 0.4f),
                                            LAYOUT_CENTER, FONTSIZE::SIZE_5, kZTexts))
        misc->setVisible(false);

    // The tileset button: its picture on the left, the text beside it.
    VortButton* tileset = keep(VUU::addTextButton(layer, " ", Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.23f, 1.f), 20,
                                                  this, BUTTON_TILESET),
                               BUTTON_TILESET);
    if (tileset && tileset->getBgNode()) {
        engine::Node* look = tileset->getBgNode();
        engine::Sprite* icon =
            VUU::addSprite(look, "ui/tileset-icon.png", Vec2(0.05f, 0.53f), Vec2(0.f, 0.5f), Size(0.5f, 0.6f), 1);
        if (engine::Label* label = tileset->getLabelFromBGnode()) {
            label->setString(Localization::getStr("tilesetbutton"));
            VUU::setTextSize(label, FONTSIZE::SIZE_3);
            const Language language = Localization::getLanguage();
            // Reduces the text for some languages: 0.8 for Portuguese, Spanish and German, 0.7 for
            // French, and 1 for the rest. It multiplies the scale setTextSize has just given, so
            // it has to come after that call.
            float k = 1.f;
            if (language == LANGUAGE_PORTUGUESE || language == LANGUAGE_SPANISH || language == LANGUAGE_GERMAN) k = 0.8f;
            if (language == LANGUAGE_FRENCH) k = 0.7f;
            label->setScale(label->getScaleX() * k, label->getScaleY() * k);
            // The text keeps to the button right of the picture.
            DialogFrame::shrinkToFit(label, look, 0.5f, 0.7f);
            if (icon) {
                // The text stands farther from the picture in English, 1.3 against 1.1. It is
                // placed last, when its size is final.
                const float x = language == LANGUAGE_ENGLISH ? 1.3f : 1.1f;
                VUU::relayoutSibling(icon, label, VortLayoutSibling(Vec2(x, 0.5f), Vec2(0.f, 0.5f)));
            }
        }
    }

    keep(VUU::addTextButton(layer, Localization::getStr("powertopic"), Vec2(0.74f, 0.24f), LAYOUT_CENTER,
                            Size(0.23f, 1.f), 20, this, BUTTON_POWER_SAVING, false, engine::TextHAlignment::CENTER,
                            LAYOUT_CENTER, FONTSIZE::SIZE_3),
         BUTTON_POWER_SAVING);

    VortButton* ok = keep(VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.9f, 0.1f),
                                             LAYOUT_CENTER, Size(0.08f, 1.f), 30),
                          BUTTON_OK);
    DialogFrame::placeOnCorner(panel, ok);
    // The OK button is the one a controller starts on.
    if (ok) setActiveMogaButton(ok, false);

    setCloseScreenOnTouchOutsideArea(true);
    // Puts back what was saved at the top, so buttons made later by other screens look as before.
    VUU::setDefaultButtonTexture(texture);
    VUU::setDefaultButtonTextColor(textColour);
}

// Defined here, where Record is a complete type; the unique_ptr cannot delete it from a place that
// knows only its declaration.
Settings::~Settings() = default;

// Gives null for an unknown id or a button that failed to be created. Hidden buttons are found
// like the others.
VortButton* Settings::getButton(int id) const {
    auto it = mRecord->buttons.find(id);
    return it == mRecord->buttons.end() ? nullptr : it->second;
}

bool Settings::getFlag() const { return mRecord->flag; }
engine::Label* Settings::getTitleLabel() const { return mRecord->title; }
engine::Label* Settings::getVersionLabel() const { return mRecord->version; }

void Settings::update_OverrideThis(float) {
    ++gFrames;
    // Signing in finishes without this class being told, so the text is polled. If the interval
    // were 30, frames 30, 60 and 90 would refresh it and the others would return here.
    if (gFrames % LABEL_REFRESH_FRAMES != 0) return;
    setButtonText(mRecord->gamesService, gamesServiceLabel());
}

// Cases that break go on to the event at the end, while an unknown id returns at once. The toggle
// cases read the state back from Audio instead of inverting the picture, so the button shows what
// Audio really holds.
void Settings::vortButtonPressed(int id) {
    Record& r = *mRecord;
    // Opens the dialog, or nothing where this build has none.
    auto open = [this](VortScreenBase* dialog) {
        if (dialog) addChildScreen(dialog);
    };
    switch (id) {
        case BUTTON_SOUND:
            Audio::setSoundsOn(!Audio::isSoundsOn(), true);
            if (r.sound) r.sound->setToggleState(Audio::isSoundsOn());
            break;
        case BUTTON_MUSIC:
            Audio::setMusicOn(!Audio::isMusicOn(), true);
            // Decided after the setting has changed: switched on, the previous music resumes;
            // switched off, it stops.
            if (Audio::isMusicOn()) Audio::playPreviousMusic();
            else Audio::stopMusic();
            if (r.music) r.music->setToggleState(Audio::isMusicOn());
            break;
        case BUTTON_LICENCE: {
            const std::string page = StudioSettings::pageOnWebHost(LICENCE_PAGE);
            // An empty address means there is no page to show, and the press does nothing.
            if (!page.empty()) URLHelper::openURL(page);
            break;
        }
        case BUTTON_PRIVACY: {
            const std::string page = StudioSettings::pageOnWebHost(PRIVACY_PAGE);
            if (!page.empty()) URLHelper::openURL(page);
            break;
        }
        case BUTTON_INFO: open(new InfoScreen()); break;
        case BUTTON_SUPPORT_MAIL: {
            const std::string mail = StudioSettings::value(StudioSettings::SUPPORT_MAIL);
            // The address and subject are passed twice, once for each platform; the second subject
            // is percent-encoded, with %20 for the space. Without an address no mail is started.
            if (!mail.empty())
                BaseClassAndroid::launchEmailBothPlatforms(mail, "Sapperpals (Android)", mail, "Sapperpals%20(iOS)");
            break;
        }
        // Takes the same way out as the back key. The code after the switch uses only the id, not
        // the screen's record.
        case BUTTON_OK: keyBackClicked(); break;
        case BUTTON_GAMES_SERVICE: {
            GooglePlayServiceAndroid* games = GooglePlayServiceAndroid::getInstance();
            // A sign-in still under way counts as connected here, so a second press abandons it
            // instead of starting another. The text then changes at the next refresh.
            if (games->currentlyConnected() || games->isConnecting()) {
                games->forceSignOut();
            } else {
                games->startSignIn(GPS_BOARD_ID, PlayerData::getInstance()->getCurrentRank(), 0);
                // Shown at once, as the next polled refresh may be many frames away.
                setButtonText(r.gamesService, connectingText());
            }
            break;
        }
        case BUTTON_CONTROLLER: open(new ControllerDialog(nullptr)); break;
        // The constructor disables this button, so this case serves presses that arrive by id some
        // other way.
        case BUTTON_LANGUAGE: open(new LanguageScreen()); break;
        case BUTTON_TILESET: open(Factory::createTilesetDialog(false)); break;
        case BUTTON_POWER_SAVING: open(Factory::createPowerSavingDialog()); break;
        case BUTTON_AGREEMENT: open(Factory::createAgreementDialog()); break;
        case BUTTON_REDEEM: open(Factory::createRedeemDialog()); break;
        case BUTTON_FLAG: r.flag = true; break;
        default: return;
    }
    // Sent after the action, and also when that action opened nothing.
    if (const char* event = eventOf(id)) OmbraJniCall::GetInstance()->TD_OnEvent(event);
}
