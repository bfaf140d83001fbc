/*
 * Two popups that can lead the player to the store page. For the rating prompt, a static test
 * decides whether it is due, the constructor records the time it was shown, and the button handler
 * stores the answer in the player's profile, which the test reads next time. The version prompt
 * keeps no state and only opens the page or closes. Both go through openStorePage.
 */
#include "menus/RatePopups.h"

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/DialogFrame.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "progress/SinglePlayerData.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kPropertyRated = 4;
const engine::Color3B kInk(40, 34, 52);

// With no address configured this only writes a log line. The callers get no result, so the rating
// prompt still stores its answer and closes.
void openStorePage() {
    const std::string& address = URLHelper::getStorePageAddress();
    if (address.empty()) engine::log("no store page is configured");
    else URLHelper::openURL(address);
}

}  // namespace

// --- the rate prompt -----------------------------------------------------------------------------

int RateUsDialog::amountOfTimesAsked = 0;

// Each call counts, even when a later test says no, so asking is not free of side effects. The
// first call of a run always returns false. From the second on, the player must not have opted
// out, must have completed at least 7 levels, and must have gone longer than SECONDS_BETWEEN
// without the prompt.
bool RateUsDialog::shouldShowRateUsDialog() {
    if (++amountOfTimesAsked <= 1) return false;
    PlayerData* profile = PlayerData::getInstance();
    if (profile->neverShowRateUsDialogSet()) return false;
    if (SinglePlayerData::getInstance()->getAmountOfLevelsCompleted() <= 6) return false;
    // If the device clock was set back, the difference is negative and the prompt stays away until
    // the clock catches up.
    const int64_t since = engine::Clock::unixSeconds() - profile->getLastTimeRateUsDialogShown();
    return since > SECONDS_BETWEEN;
}

RateUsDialog::RateUsDialog() {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.6f, 0.7f));
    // The waiting time starts when the dialog is constructed, not when it is answered, so create
    // one only to show it.
    PlayerData::getInstance()->setLastTimeRateUsDialogShown(static_cast<int>(engine::Clock::unixSeconds()));
}

void RateUsDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    VUU::addSprite_FillParent(layer, "bg/popup_kallo_vaalea.png", 0);
    // The prompt's light paper takes dark letters.
    if (engine::Label* title = VUU::addLabel(layer, Localization::getStr("ratenowtopic"), Vec2(0.5f, 0.9f),
                                             LAYOUT_CENTER, Size(0.6f, 0.15f), 10))
        title->setColor(kInk);
    // Five stars at x 0.26, 0.38, 0.50, 0.62 and 0.74, evenly spread around the middle. The random
    // jiggle values keep them from moving in step.
    for (int i = 0; i < 5; ++i)
        if (engine::Sprite* star = VUU::addSprite(layer, "ui/superbundle.png", Vec2(0.26f + 0.12f * i, 0.68f),
                                                  LAYOUT_CENTER, Size(0.11f, 1.f), 3))
            VU::jiggleAnim(star, RandomEngine::randomFloat(5.f, 10.f), RandomEngine::randomFloat(-10.f, 10.f),
                           RandomEngine::randomFloat(0.5f, 1.5f));
    if (engine::Label* text = VUU::addLabel(layer, Localization::getStr("ratenowtext"), Vec2(0.5f, 0.485f),
                                            LAYOUT_CENTER, Size(0.8f, 0.17f), 2))
        text->setColor(kInk);
    if (engine::Sprite* developer = VUU::addSprite(layer, "ui/developer.png", Vec2(0.93f, 0.2f), Vec2(0.5f, 0.f),
                                                   Size(1.f, 0.8f), -1, false, Vec2(0.5f, 0.f)))
        VU::jiggleAnim(developer, 15.f, 30.f, 1.f);
    // The default button texture is shared by text buttons everywhere. It is saved here, changed
    // once for each button and restored below; a return in between would leave later buttons in
    // the wrong colour.
    const std::string previous = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/button_EmptyShop_bigger_darker_thinneredge_light2.png");
    VortButton* rate = VUU::addTextButton(layer, Localization::getStr("ratenow"), Vec2(0.7f, 0.23f), LAYOUT_CENTER,
                                          Size(0.25f, 0.28f), 10, this, BUTTON_RATE, false,
                                          engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_3);
    VUU::setDefaultButtonTexture("ui/button_EmptyShop_bigger_orange_thinneredge.png");
    VortButton* never = VUU::addTextButton(layer, Localization::getStr("never"), Vec2(0.3f, 0.23f), LAYOUT_CENTER,
                                           Size(0.25f, 0.28f), 10, this, BUTTON_NEVER, false,
                                           engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_3);
    VUU::setDefaultButtonTexture(previous);
    for (VortButton* b : {rate, never}) {
        if (!b) continue;
        b->makeSureTextSizeDoesntGoOverButton(0.85f);
        if (engine::Label* caption = b->getLabelFromBGnode()) caption->setColor(kInk);
    }
    if (rate) {
        VU::throbbingAnim(rate, 1.f, 1.05f, 1.f);
        setActiveMogaButton(rate, true);
    }
    Audio::playSound(SOUND_BUYSUCCESS);
}

// Handles the three answers itself and passes any other id to the base class. Rate and never both
// stop future prompts; later only reports the answer and closes, so the prompt may return after
// the waiting time.
void RateUsDialog::vortButtonPressed(int id) {
    if (id != BUTTON_RATE && id != BUTTON_LATER && id != BUTTON_NEVER) {
        VortScreenBase::vortButtonPressed(id);
        return;
    }
    // Tested before anything is reported or stored, so a press that is not allowed leaves no
    // trace.
    if (!vortButtonPressable(id)) return;
    const char* answer = id == BUTTON_RATE ? "yes" : id == BUTTON_LATER ? "later" : "never";
    sendStudioAnalyticsEvent("rate", answer, SinglePlayerData::getInstance()->getLevelString(), 0);
    PlayerData* profile = PlayerData::getInstance();
    if (id == BUTTON_RATE) {
        profile->setProperty(kPropertyRated, 1, true);
        profile->setNeverShowRateUsDialog(true);
        openStorePage();
    } else if (id == BUTTON_NEVER) {
        profile->setNeverShowRateUsDialog(true);
    }
    closeScreen();
}

// --- the version prompt --------------------------------------------------------------------------

InvalidVersionDialog::InvalidVersionDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

// Builds the panel, its texts and the two buttons. The later calls place everything as fractions
// of the node chosen here.
void InvalidVersionDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Sprite* panel = VUU::addSpriteStreched(layer, DialogFrame::PANEL_PICTURE, Vec2(0.5f, 0.5f),
                                                   LAYOUT_CENTER, Size(0.8f, 0.8f), 0);
    // If the panel could not be created, the contents go straight on the layer, so the player
    // still gets both buttons.
    engine::Node* on = panel ? static_cast<engine::Node*>(panel) : layer;
    if (engine::Label* title = VUU::addLabel(on, Localization::getStr("invalidversion"), Vec2(0.5f, 0.9f),
                                             Vec2(0.5f, 1.f), FONTSIZE::SIZE_5, 2, false,
                                             engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f)))
        VUU::makeSureChildFitsInsideParent(title, 0.9f, 0.15f);
    VUU::addSprite(on, "ui/head_orange.png", Vec2(0.12f, 0.5f), LAYOUT_CENTER, Size(0.15f, 1.f), 2);
    VUU::addLabel(on, Localization::getStr("downloadtext"), Vec2(0.35f, 0.51f), Vec2(0.f, 0.5f), Size(0.4f, 0.42f), 2,
                  false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    VortButton* download = VUU::addTextButton(on, Localization::getStr("download"), Vec2(0.3f, 0.07f), LAYOUT_CENTER,
                                              Size(0.2f, 1.f), 5, this, BUTTON_DOWNLOAD);
    VortButton* cancel = VUU::addTextButton(on, Localization::getStr("cancel"), Vec2(0.7f, 0.07f), LAYOUT_CENTER,
                                            Size(0.2f, 1.f), 5, this, BUTTON_CANCEL);
    if (download) {
        download->makeSureTextSizeDoesntGoOverButton(0.85f);
        setActiveMogaButton(download, true);
    }
    if (cancel) cancel->makeSureTextSizeDoesntGoOverButton(0.9f);
}

// Download opens the store page and leaves the dialog up; only cancel closes it.
void InvalidVersionDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_DOWNLOAD) openStorePage();
    else if (id == BUTTON_CANCEL) closeScreen();
}
