/*
 * Reports a login or connection problem and offers a way on. textsFor turns the mode and the
 * network state into text keys, a title size, a retry flag and the close button's id, and
 * init_OverrideThis lays the dialog out from that. The close id decides whether closing also
 * resets the local player data. A retry either closes the dialog or replaces it with a new one
 * through the parent screen.
 */
#include "commonscreens/LogInDialog.h"

#include "commonscreens/AnalyticsEvent.h"
#include "commonscreens/DialogFrame.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "publisher/OmbraLocalData.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kZTexts = 10;
constexpr int kZButtons = 20;

}  // namespace

LogInDialog::Texts LogInDialog::textsFor(int mode, bool networkAvailable) {
    // Only this mode depends on the network flag. When no network is available it falls through to
    // the login texts at the end.
    if (networkAvailable && mode == MODE_NETWORK_ERROR)
        return {"networkerrortopic", FONTSIZE::SIZE_6, "networkerrortext", true, BUTTON_CLOSE};
    if (mode == MODE_REALTIME_FAILED)
        return {"realtimeconnfailedtopic", FONTSIZE::SIZE_6, "realtimeconnfailedtext", true, BUTTON_CLOSE};
    if (mode == MODE_NO_DATA) return {"errornodatatopic", FONTSIZE::SIZE_5, "errornodatatext", true, BUTTON_CLOSE};
    // The two publisher modes offer no retry, and their close id leads to PlayerDateClean in the
    // press handler.
    if (mode == MODE_PUBLISHER_ERROR)
        return {"ombranetworkerrortopic", FONTSIZE::SIZE_6, "ombranetworkerrortext1", false, BUTTON_CLOSE_PUBLISHER};
    if (mode == MODE_KICKED_OFF)
        return {"ombranetworkerrortopic", FONTSIZE::SIZE_6, "ombrakickoff", false, BUTTON_CLOSE_PUBLISHER};
    return {"logintopicwifi", FONTSIZE::SIZE_5, "logintextwifi", true, BUTTON_CLOSE};
}

LogInDialog::LogInDialog(int mode) : mMode(mode) { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void LogInDialog::init_OverrideThis() {
    // Read once for the choice of texts; retry asks again, since the state may have changed while
    // the dialog was open.
    mNetworkAvailable = GooglePlayServiceAndroid::getInstance()->isNetworkAvailable();
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    mPanel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.8f, 0.8f)), false);
    if (!mPanel) return;
    const Texts t = textsFor(mMode, mNetworkAvailable);

    mTitleLabel = VUU::addLabel(layer, Localization::getStr(t.title), LAYOUT_CENTER, LAYOUT_CENTER, t.titleSize, kZTexts);
    DialogFrame::shrinkToFit(mTitleLabel, mPanel, 0.7f, 0.3f);
    VUU::relayoutSibling(mPanel, mTitleLabel, VortLayoutSibling(Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f)));
    // The title's top lies on the panel's frame: outlined to stay readable.
    if (mTitleLabel) OmbraTools::addStrokeToLabel(mTitleLabel, 2.f);

    if (engine::Sprite* head = VUU::addSprite(layer, "ui/headsad.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.2f, 0.3f),
                                              kZTexts))
        VUU::relayoutSibling(mPanel, head, VortLayoutSibling(Vec2(0.1f, 0.5f), Vec2(0.f, 0.5f)));

    // The wrapping box is 0.4 by 0.42 of the layer, which spans the window; only the position set
    // afterwards is relative to the panel.
    mTextLabel = DialogFrame::addTextInBox(layer, Localization::getStr(t.text),
                                           VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.4f, 0.42f)), kZTexts,
                                           FONTSIZE::SIZE_4, engine::TextHAlignment::LEFT);
    if (mTextLabel) VUU::relayoutSibling(mPanel, mTextLabel, VortLayoutSibling(Vec2(0.38f, 0.51f), Vec2(0.f, 0.5f)));

    if (t.retry) {
        mRetryButton = VUU::addTextButton(layer, Localization::getStr("retry"), LAYOUT_CENTER, LAYOUT_CENTER,
                                          Size(0.2f, 1.f), kZButtons, this, BUTTON_RETRY, false,
                                          engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED);
        if (mRetryButton) {
            VUU::relayoutSibling(mPanel, mRetryButton, VortLayoutSibling(Vec2(0.5f, 0.07f), Vec2(0.f, -0.5f)));
            setActiveMogaButton(mRetryButton, false);
        }
    }
    mCloseButton = VUU::addVortButton(layer, "ui/close_button.png", nullptr, this, t.closeId, Vec2(0.87f, 0.26f),
                                      LAYOUT_CENTER, Size(0.1f, 1.f), kZButtons);
    // Replaces the position given at creation, which therefore counts only if the button is not
    // moved here.
    DialogFrame::placeOnCorner(mPanel, mCloseButton);
    // The gamepad selection goes to retry when that button exists and otherwise to close,
    // including when retry was wanted but could not be made.
    if (mCloseButton && !mRetryButton) setActiveMogaButton(mCloseButton, false);
}

void LogInDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_CLOSE: closeScreen(); return;
        case BUTTON_CLOSE_PUBLISHER:
            // The account's server gave up on this session: the local data
            // goes back to a fresh account's before the next login.
            closeScreen();
            OmbraTools::PlayerDateClean(false);
            closeScreen();
            return;
        case BUTTON_RETRY: retry(); return;
        default: return;
    }
}

// Closes the dialog if the player is connected by now. Without a network, or with one but no
// login, it reports which case it was and goes on to show a new dialog.
void LogInDialog::retry() {
    GooglePlayServiceAndroid* games = GooglePlayServiceAndroid::getInstance();
    if (!games->isNetworkAvailable()) {
        sendStudioAnalyticsEvent("LogInDialog", "Retry_NoNetwork", "", 1);
    } else if (games->currentlyConnected()) {
        closeScreen();
        return;
    } else {
        sendStudioAnalyticsEvent("LogInDialog", "Retry_NotLogged", "", 1);
    }
    VortScreenBase* parent = getParentScreen();
    if (!parent) {
        engine::log("LogInDialog: a retry without a parent screen only closes the dialog");
        closeScreen();
        return;
    }
    // Read before the swap, because this dialog may be gone once the parent has replaced it. What
    // follows uses only locals and the new dialog.
    const float x = getContentLayer()->getPositionX();
    // Whatever mode this dialog had, its replacement is the login dialog.
    auto* next = new LogInDialog(MODE_LOGIN_OVER_WIFI);
    parent->replaceChildScreen(next);
    const float h = engine::Director::getInstance()->getWinSize().height;
    // A quick vertical shake shows that the retry led to a new dialog. In a window 1000 high the
    // layer moves to 400, 600 and back to 500 within 0.3 seconds, ending at the centre where the
    // constructor put it.
    auto step = [x, h](float duration, float fraction) {
        return engine::EaseInOut::create(engine::MoveTo::create(duration, Vec2(x, h * fraction)), 2.f);
    };
    next->getContentLayer()->runAction(engine::Sequence::create(step(0.08f, 0.4f), step(0.14f, 0.6f), step(0.08f, 0.5f)));
}
