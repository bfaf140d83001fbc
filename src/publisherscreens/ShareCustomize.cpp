/*
 * Builds the card twice under one parent node: a visible version, and a hidden capture version
 * with its own background, id label and costume. Until init_OverrideThis has made these nodes, the
 * update and capture methods have nothing to work on and do nothing. A press of the share button
 * runs capture, which shows the hidden card just long enough to draw it into a texture, then saves
 * the texture, passes its path on and closes the screen.
 */
#include "publisherscreens/ShareCustomize.h"

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/SkeletonNode.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "publisher/OmbraJniCall.h"
#include "publisherscreens/PublisherDialogParts.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

// The caller owns the returned costume. When init gives no skeleton the costume still comes back,
// positioned but without the idle animation, so callers need to test only the pointer.
std::unique_ptr<PlayerCostume> drawCostume(engine::Node* parent, const Vec2& at) {
    auto costume = std::make_unique<PlayerCostume>();
    if (engine::SkeletonNode* skeleton =
            costume->init(parent, ITEMS::getActiveCostume(), Vec2(0.f, 0.f), RATEY * 0.15f)) {
        skeleton->setAnimation(0, "idlefront", true);
        skeleton->setTimeScale(0.48f);
    }
    costume->setVisibleSprite(1);
    costume->setPosition(at);
    return costume;
}

}  // namespace

ShareCustomize::ShareCustomize() {
    mRoot = engine::Node::create();
    getContentLayer()->addChild(mRoot, 1000);
}

// Defaulted here and not in the header, because the unique_ptr members need the complete
// PlayerCostume type to delete it.
ShareCustomize::~ShareCustomize() = default;

void ShareCustomize::init_OverrideThis() {
    setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE);
    publisherdialog::addVeil(this);
    engine::Node* layer = getContentLayer();
    mCard = VUU::addNode_FillParent(layer, 1);
    mVisibleCard = VUU::addSpriteStreched(mCard, "ombraui/customize_gamebg.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                          Size(0.95f, 0.95f), 0);
    const std::string id = PlayerData::getInstance()->getOnlineAccountUserid();
    VUU::addLabel(mCard, id.empty() ? std::string(" ") : id, Vec2(0.75f, 0.52f), LAYOUT_CENTER, Size(0.25f, 0.08f), 5);
    VortButton* share = VUU::addVortButton(mCard, "ombraui/customize_btn.png", nullptr, this, BUTTON_SHARE,
                                           Vec2(0.7f, 0.2f), LAYOUT_CENTER, Size(0.35f, 0.18f), 90);
    publisherdialog::addCaption(share, Localization::getStr("shareshare"));
    VortButton* close = VUU::addVortButton(mCard, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                           Vec2(0.95f, 0.95f), LAYOUT_CENTER, Size(0.09f, 0.09f), 300);
    if (close) setActiveMogaButton(close, false);
    // The capture card: drawn only into the share picture.
    mCaptureCard = VUU::addSpriteStreched(mCard, "ombraui/customize_bg.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                          LAYOUT_FULL_SIZE, -5);
    if (mCaptureCard) {
        mCaptureId = VUU::addLabel(mCaptureCard, id.empty() ? std::string(" ") : id, Vec2(0.75f, 0.52f), LAYOUT_CENTER, Size(0.25f, 0.08f),
                                   5);
        mCaptureCard->setVisible(false);
    }
    const Size card = mCard->getContentSize();
    // The position is in the card's own units, so the fractions are multiplied by its size: a card
    // of 1000 by 600 puts the costume at 250, 192.
    mVisibleCostume = drawCostume(mCard, Vec2(0.25f * card.width, 0.32f * card.height));
    if (mCaptureCard) {
        const Size c = mCaptureCard->getContentSize();
        mCaptureCostume = drawCostume(mCaptureCard, Vec2(0.23f * c.width, 0.28f * c.height));
    }
}

void ShareCustomize::update_OverrideThis(float dt) {
    if (mVisibleCostume) mVisibleCostume->update(dt);
    if (mCaptureCostume) mCaptureCostume->update(dt);
}

bool ShareCustomize::capture() {
    if (!mCard || !mCaptureCard) return false;
    const Size size = mCard->getContentSize();
    const int w = static_cast<int>(std::lround(size.width)), h = static_cast<int>(std::lround(size.height));
    // A side shorter than 0.5 rounds to 0 and would leave no pixels to draw into.
    if (w <= 0 || h <= 0) return false;
    engine::RefPtr<engine::RenderTexture> texture(engine::RenderTexture::create(w, h));
    // Shown for the drawing only. It is hidden again before the save is tried, so a failed save
    // cannot leave the capture card on view.
    mCaptureCard->setVisible(true);
    texture->beginWithClear(engine::Color4B(0, 0, 0, 0));
    texture->drawNode(mCaptureCard);
    texture->end();
    mCaptureCard->setVisible(false);
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + SHARE_FILE;
    if (!texture->saveToFile(path, engine::RenderTexture::Format::PNG)) {
        engine::log("ShareCustomize: the share picture could not be saved");
        return false;
    }
    // Reached only after the save reported success; the host gets the path, not the pixels.
    OmbraJniCall::GetInstance()->tunUPShareIMG(path);
    closeScreen();
    return true;
}

void ShareCustomize::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_SHARE) capture();
    else if (id == BUTTON_CLOSE) closeScreen();
}
