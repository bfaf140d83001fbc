/*
 * Builds the ad screen and reacts to its buttons. init_OverrideThis lays out the dimmer,
 * background, texts, buttons and picture from the ad that VortAds holds, and the buttons report
 * their ids to vortButtonPressed_OverrideThis, which records the choice, may open the address and
 * closes the screen. The ad is fetched anew for building and for each press, because a newly
 * received ad destroys the previous one.
 */
#include "framework/VortAdsDialog.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VUU.h"
#include "framework/VortAds.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

VortAdsDialog::VortAdsDialog(const std::string& background, bool smallButtons, bool raisedLayout, bool redCross)
    : mBackground(background), mSmallButtons(smallButtons), mRaisedLayout(raisedLayout), mRedCross(redCross) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.8f, 0.9f));
}

bool VortAdsDialog::isOpenableStoreAddress(const std::string& url) {
    if (url.empty() || url.size() > MAX_URL_LENGTH) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"https://", "http://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

void VortAdsDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    const char* dim = engine::FileUtils::getInstance()->isFileExist("black.png") ? "black.png" : "common/black.png";
    if (engine::Sprite* s = VUU::addSpriteStreched(this, dim, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), -1)) {
        s->setOpacity(150);
        s->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Sprite* background =
        VUU::addSpriteStreched(layer, mBackground, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0);
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));

    // hasInstance is asked first so that merely opening the dialog does not create an ad holder;
    // with an instance present, the argument true has no effect.
    VortAd* ad = VortAds::hasInstance() ? VortAds::getInstance(true)->getAd() : nullptr;
    if (!ad) {
        ENGINE_ASSERT(false, "VortAdsDialog:: VortAd is NULL! how is this possible? Dont create vortads dialog if no ad!");
        return;
    }
    const float dy = mRaisedLayout ? -0.04f : 0.f;
    VUU::addLabel(layer, Localization::getStr(ad->id % 2 != 0 ? "freeapp" : "newapp"), Vec2(0.5f, 0.99f + dy),
                  Vec2(0.5f, 1.f), Size(0.8f, 0.15f), 10);
    VUU::addLabel(layer, Localization::getStr("checkout"), Vec2(0.5f, 0.85f + dy), Vec2(0.5f, 1.f),
                  Size(0.8f, 0.08f), 10);

    const Size buttonSize = mSmallButtons ? Size(0.28f, 0.12f) : Size(0.36f, 0.18f);
    // The buttons take half of the layout shift that the texts and picture take in full: small
    // buttons in the raised layout sit at 0.1 - 0.02 = 0.08.
    const float y = (mSmallButtons ? 0.1f : 0.05f) + dy / 2.f;
    VortButton* yes = VUU::addTextButton(layer, Localization::getStr("yes"), Vec2(mRedCross ? 0.5f : 0.7f, y),
                                         Vec2(0.5f, 0.5f), buttonSize, 1, this, BUTTON_YES, false,
                                         engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_5);
    if (mRedCross) {
        // The cross hangs on the background picture so that it follows its corner; if that sprite
        // could not be made, the content layer carries it and the dialog can still be dismissed.
        VUU::addVortButton(background ? static_cast<engine::Node*>(background) : layer, "ui/close_button_red.png", nullptr, this, BUTTON_NO, Vec2(0.99f, 0.01f),
                           Vec2(0.5f, 0.5f), Size(0.1f, 0.1f), 1);
    } else {
        VUU::addTextButton(layer, Localization::getStr("no"), Vec2(0.3f, y), Vec2(0.5f, 0.5f), buttonSize, 1, this,
                           BUTTON_NO, false, engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_5);
    }
    if (yes) setActiveMogaButton(yes, false);

    // The picture is a second yes button. Without a texture it is left out and the text button
    // still works.
    if (engine::Texture2D* texture = VortAds::getTextureForVortAd(*ad)) {
        engine::Sprite* picture = engine::Sprite::createWithTexture(texture);
        VUU::addVortButton(layer, picture, nullptr, this, BUTTON_YES, Vec2(0.5f, 0.5f + dy), Vec2(0.5f, 0.5f),
                           Size(0.7f, 0.5f), 100);
    }
    GoogleAnalyticsInterface::sendEventSTATIC("vortads", "show", std::to_string(ad->id), 1);
}

void VortAdsDialog::vortButtonPressed_OverrideThis(int id) {
    VortAd* ad = VortAds::hasInstance() ? VortAds::getInstance(true)->getAd() : nullptr;
    if (ad && ad->id < MAX_AD_ID) {
        const std::string adId = std::to_string(ad->id);
        if (id == BUTTON_YES && !ad->url.empty()) {
            // The mark is flushed before the address is handed over, so it is already stored if
            // the app goes to the background. It is set even when the address is then refused.
            engine::UserDefault::getInstance()->setBoolForKey(VortAds::clickedKey(ad->id), true);
            engine::UserDefault::getInstance()->flush();
            if (isOpenableStoreAddress(ad->url)) URLHelper::openURL(ad->url);
            else engine::log("VortAdsDialog: the ad's address is not a store address; not opened");
            GoogleAnalyticsInterface::sendEventSTATIC("vortads", "yes", adId, 1);
        } else if (id == BUTTON_NO) {
            GoogleAnalyticsInterface::sendEventSTATIC("vortads", "no", adId, 1);
        }
    }
    closeScreen();
}

// The back key counts as a no, including its analytics event.
void VortAdsDialog::keyBackClicked_OverrideThis() { vortButtonPressed_OverrideThis(BUTTON_NO); }
