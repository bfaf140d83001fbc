#include "commonscreens/OmbraTipsView.h"

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"

using engine::Size;
using engine::Vec2;

OmbraTipsView::OmbraTipsView(const std::string& text, float seconds, std::function<void()> done)
    : mDuration(seconds), mDone(std::move(done)), mText(text) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void OmbraTipsView::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    mPanel = VUU::addSpriteStreched(layer, "bg/pause_background.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                    Size(0.75f, 0.55f), 0);
    if (!mPanel) return;
    mPanel->setCascadeOpacityEnabled(true);
    mLabel = VUU::addLabelMultiLine(mPanel, mText, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.8f, 0.09f), 1, false,
                                    engine::TextHAlignment::CENTER);
    if (mLabel) {
        mLabel->setColor(engine::Color3B(0, 0, 0));
        VUU::makeSureChildFitsInsideParent(mLabel, 0.8f, 0.8f);
    }
}

void OmbraTipsView::update_OverrideThis(float dt) {
    if (mFinished) return;
    if (mDuration - 0.6f < mElapsed) {
        if (mFadePending) {
            mFadePending = false;
            if (mPanel) mPanel->runAction(engine::FadeOut::create(0.5f));
        }
        if (mElapsed > mDuration) {
            mFinished = true;
            std::function<void()> done = std::move(mDone);
            mDone = nullptr;
            if (done) done();
            closeScreen();
            return;
        }
    }
    mElapsed += dt;
}
