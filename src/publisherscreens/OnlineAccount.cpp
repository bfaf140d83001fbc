#include "publisherscreens/OnlineAccount.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"

OnlineAccount::OnlineAccount() = default;

void OnlineAccount::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite_FillParent(layer, BACKGROUND, 0);
    if (engine::Sprite* veil = VUU::addSprite_FillParent(layer, VEIL, 1)) veil->setOpacity(VEIL_OPACITY);
    mCheckingLabel = VUU::addLabel(layer, Localization::getStr(CHECKING_TEXT_KEY), LAYOUT_CENTER, LAYOUT_CENTER,
                                   FONTSIZE::SIZE_6, 3);
    // A dark band across the window behind the text keeps it readable on any
    // background.
    if (mCheckingLabel) {
        const engine::Size size = layer->getContentSize();
        const float bandHeight = mCheckingLabel->getBoundingBox().size.height * 2.f;
        auto* band = engine::LayerColor::create(engine::Color4B(0, 0, 0, BAND_OPACITY), size.width, bandHeight);
        band->setPosition(0.f, (size.height - bandHeight) * 0.5f);
        layer->addChild(band, 2);
    }
}

void OnlineAccount::keyBackClicked_OverrideThis() {
    engine::log("OnlineAccount: back key, exit handed to the host");
    engine::Director::getInstance()->end();
}
