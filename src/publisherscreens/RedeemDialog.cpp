/*
 * Lets the player type a redeem code, sends it to the service configured for the device's region
 * and shows a reward dialog with the outcome. Input comes back through a static flag that the
 * frame update turns into the stored code, exchange checks that code and posts it, and the reply
 * handler verifies the answer before granting anything. One request runs at a time, guarded by
 * mExchanging from the post until the reply.
 */
#include "publisherscreens/RedeemDialog.h"

#include "engine/Log.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraRedeem.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Static because the input callback has no dialog instance to reach; update_OverrideThis clears it
// when it takes the text.
bool RedeemDialog::m_RedeeminputSucceeded = false;

RedeemDialog::RedeemDialog() = default;

RedeemDialog::~RedeemDialog() = default;

void RedeemDialog::init_OverrideThis() {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    VUU::setDefaultButtonTexture("ui/blank_button1.png");
    engine::Node* layer = getContentLayer();
    engine::Sprite* panel =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f), 0);
    VUU::addLabel(layer, Localization::getStr("redeembutton"), Vec2(0.5f, 0.8f), LAYOUT_CENTER, Size(0.6f, 0.12f), 5);
    engine::Sprite* box =
        VUU::addSpriteStreched(layer, "ui/bg_edit.png", Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.4f, 0.12f), 5);
    // The box starts with the prompt text as a placeholder. Only the label gets it here; setCode
    // is not called, so mCode is not touched.
    if (box)
        mCodeLabel = VUU::addLabel(box, Localization::getStr("redeembutton"), LAYOUT_CENTER, LAYOUT_CENTER,
                                   Size(0.9f, 0.6f), 2);
    if (mCodeLabel) mCodeLabel->setColor(engine::Color3B(30, 60, 90));
    // A transparent button over the box, one order higher, turns a press on the box into an input
    // request.
    if (VortButton* over = VUU::addVortButton(layer, "onlineaccount/editboxbg.png", nullptr, this, BUTTON_INPUT,
                                              Vec2(0.5f, 0.6f), LAYOUT_CENTER, Size(0.4f, 0.14f), 6))
        over->setOpacityForSprites(0);
    mExchange = VUU::addTextButton(layer, Localization::getStr("ok"), Vec2(0.5f, 0.3f), LAYOUT_CENTER,
                                   Size(0.24f, 0.13f), 20, this, BUTTON_EXCHANGE);
    VortButton* close = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, this, BUTTON_CLOSE, Vec2(1.f, 0.f),
                                           LAYOUT_CENTER, Size(0.135f, 0.135f), 19);
    // Places the close button relative to the panel's lower right corner instead of the layer's,
    // so it follows the panel if that is resized.
    if (close && panel) VUU::relayoutSiblingNew(panel, close, VortLayoutSibling(Vec2(1.f, 0.f), Vec2(0.75f, 0.25f)));
    if (close) setActiveMogaButton(close, false);
}

void RedeemDialog::setCode(const std::string& code) {
    mCode = code;
    if (mCodeLabel) mCodeLabel->setString(code);
}

void RedeemDialog::update_OverrideThis(float) {
    if (!m_RedeeminputSucceeded) return;
    m_RedeeminputSucceeded = false;
    const std::string text = InputHelper::getInstance()->getContent();
    // Empty input stores the placeholder itself as the code, so label and mCode stay equal. That
    // is why exchange hands the same localized string to isSendableCode: the placeholder must not
    // count as a typed code.
    setCode(text.empty() ? Localization::getStr("redeembutton") : text);
}

void RedeemDialog::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_EXCHANGE: exchange(); return;
        case BUTTON_CLOSE: closeScreen(); return;
        case BUTTON_INPUT:
            InputHelper::getInstance()->askForInput(Localization::getStr("inputredeembutton"), "", true,
                                                    ombraredeem::MAX_FRIEND_LENGTH, &RedeemDialog::RedeeminputReceived);
            return;
        default: return;
    }
}

void RedeemDialog::exchange() {
    // Stops a second request while one is open, even if the call does not come from the disabled
    // button.
    if (mExchanging) return;
    if (!ombraredeem::isSendableCode(mCode, Localization::getStr("redeembutton"))) {
        engine::log("RedeemDialog: no code typed; nothing is sent");
        VortScene::showVortToast(Localization::getStr("inputredeembutton"), 2.f);
        return;
    }
    PublisherSettings& settings = PublisherSettings::get();
    const std::string base = settings.value(OmbraJniCall::iscurrentDeviceAreaIsSetForChina()
                                                ? PublisherSettings::REDEEM_CHINA
                                                : PublisherSettings::REDEEM_GLOBAL);
    // Leaves before mExchanging is set, so the button stays usable. Unlike a missing code, this
    // case is only logged and shows the player nothing.
    if (base.empty()) {
        engine::log("RedeemDialog: no redeem service is set; nothing is sent");
        return;
    }
    // The salt goes into the request here and is used again to verify the reply, so both must come
    // from the same setting.
    const std::string body =
        ombraredeem::requestBody(settings.value(PublisherSettings::REDEEM_QUERY_KEY), mCode,
                                 PlayerData::getInstance()->getOnlineAccountUserid(),
                                 settings.value(PublisherSettings::REDEEM_SALT));
    // Set before posting, so that the reply handler's reset always comes later and cannot be
    // overwritten.
    mExchanging = true;
    if (mExchange) mExchange->setEnabled(false);
    // The path is appended without a separator, so the configured base has to end with a slash.
    OmbraHTTPHelp::post(base + "newCdkey/exchange.php", "json", body, this,
                        [](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<RedeemDialog*>(self)->onHttpRequestCompleted(reply);
                        });
}

void RedeemDialog::onHttpRequestCompleted(const engine::HttpResponse& reply) {
    // Released before the outcome is examined, so the player can try again after a network error
    // as well as after a refusal.
    mExchanging = false;
    if (mExchange) mExchange->setEnabled(true);
    if (!reply.succeed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    // Yields nothing when the reply does not pass verification, and then grant is not called at
    // all.
    const auto sums = ombraredeem::verifiedGrants(reply.body, PublisherSettings::get().value(PublisherSettings::REDEEM_SALT));
    if (sums) {
        const ombraredeem::GrantResult result = ombraredeem::grant(*sums);
        // By now the rewards have been granted; the dialog only reports them with the text from
        // the result. If nothing came of it, control falls through to the dialog below, so an
        // unverified reply and an empty grant look the same to the player.
        if (result.anything) {
            VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createRewardDialog(1, result.text), true);
            return;
        }
    }
    VortScene::addChildScreen_toBottomOfScreenHierarchy(Factory::createRewardDialog(0, ""), true);
}
