/*
 * Builds a dimmed full-window overlay with one panel, and runs the clock that fades the panel and
 * ends the overlay. Setup asks two virtual hooks for the differences between overlays: panelLook
 * gives the measures before the panel is made, and addContent fills the panel once it exists. The
 * boost overlays pass their icons and texts through a shared layout routine, which places them by
 * fractions of the panel. After setup the per-frame update alone drives the overlay: it waits,
 * starts the fade once, then calls back and closes.
 */
#include "commonscreens/OmbraTipsView.h"

#include <cstdio>

#include "campaign/OmbraTempRefuelData.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"

using engine::Size;
using engine::Vec2;

OmbraTipsView::OmbraTipsView(const std::string& text, float seconds, std::function<void()> done)
    : mDuration(seconds), mDone(std::move(done)), mText(text) {
    // The content layer covers the whole window, so the fractions used for the panel are fractions
    // of the window.
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void OmbraTipsView::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    // The hook is asked here and not in the constructor, where a virtual call would not yet reach
    // the derived class.
    const PanelLook look = panelLook();
    mPanel = VUU::addSpriteStreched(layer, "bg/pause_background.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                    Size(look.width, look.height), 0);
    if (!mPanel) return;
    // The fade runs on the panel alone; cascading the opacity makes its text and icons fade with
    // it.
    mPanel->setCascadeOpacityEnabled(true);
    if (!mText.empty()) {
        mLabel = VUU::addLabelMultiLine(mPanel, mText, Vec2(0.5f, look.textY), Vec2(0.5f, 0.5f),
                                        Size(look.textArea, look.textHeight), 1, false, engine::TextHAlignment::CENTER);
        if (mLabel) {
            mLabel->setColor(engine::Color3B(0, 0, 0));
            VUU::makeSureChildFitsInsideParent(mLabel, look.textArea, look.textArea);
        }
    }
    addContent(mPanel);
}

// The elapsed time is tested before this frame's dt is added. With a duration of 3 s the 0.5 s
// fade starts on the first frame that finds more than 2.4 s elapsed, and the end comes on the
// first that finds more than 3 s.
void OmbraTipsView::update_OverrideThis(float dt) {
    if (mFinished) return;
    if (mDuration - 0.6f < mElapsed) {
        if (mFadePending) {
            mFadePending = false;
            if (mPanel) mPanel->runAction(engine::FadeOut::create(0.5f));
        }
        if (mElapsed > mDuration) {
            mFinished = true;
            // The callback is moved out and the finished flag set before the call, so it cannot
            // run a second time.
            std::function<void()> done = std::move(mDone);
            mDone = nullptr;
            if (done) done();
            closeScreen();
            return;
        }
    }
    mElapsed += dt;
}

void OmbraBoostTipsView::addBoosts(engine::Sprite* panel, const std::string& title, const std::vector<Boost>& boosts,
                                   float iconY, float iconHeight, float textY) {
    if (engine::Label* t = VUU::addLabel(panel, title, Vec2(0.5f, 0.67f), LAYOUT_CENTER, Size(0.7f, 0.15f), 2))
        t->setColor(engine::Color3B(0, 0, 0));
    for (const Boost& b : boosts) {
        VUU::addSprite(panel, b.picture, Vec2(b.x, iconY), LAYOUT_CENTER, Size(0.15f, iconHeight), 2);
        // The text is anchored at its left middle, 0.07 right of the icon's centre. An icon at
        // 0.18 has a box from 0.105 to 0.255 and its text starts at 0.25, so the text's higher z
        // keeps it on top where they meet.
        if (engine::Label* l =
                VUU::addLabel(panel, b.text, Vec2(b.x + 0.07f, textY), Vec2(0.f, 0.5f), Size(0.08f, 0.08f), 3))
            l->setColor(engine::Color3B(0, 0, 0));
    }
}

namespace {
std::string plusWorld() {
    // 24 bytes hold the longest result: two characters, up to 11 for a 32-bit number and the
    // closing zero.
    char text[24];
    std::snprintf(text, sizeof text, "+ %d", OmbraTempRefuelData::getInstance()->getWorld());
    return text;
}
}  // namespace

void OmbraNecessaryTipsView::addContent(engine::Sprite* panel) {
    const std::string plus = plusWorld();
    addBoosts(panel, "已获得属性加成：",
              {{"singleplay/powerup_heart.png", 0.18f, plus},
               {"singleplay/powerup_sword.png", 0.37f, plus},
               {"levels/items/bombpower.png", 0.56f, plus},
               {"levels/items/speedup.png", 0.75f, plus}},
              0.45f, 0.17f, 0.5f);
}

void OmbraChallengeWelfareTipsView::addContent(engine::Sprite* panel) {
    addBoosts(panel, "已获得属性加成：",
              {{"levels/items/powerup_special_big.png", 0.23f, Localization::getStr("addone")},
               {"singleplay/powerup_heart.png", 0.47f, Localization::getStr("addtwo")},
               {"levels/items/bombamount.png", 0.71f, Localization::getStr("addtwo")}},
              0.42f, 0.17f, 0.47f);
}

void OmbraFreeSuitTips::addContent(engine::Sprite* panel) {
    const std::string one = Localization::getStr("addone");
    addBoosts(panel, "恭喜获得",
              {{"levels/items/powerup_special_big.png", 0.23f, one},
               {"singleplay/powerup_heart.png", 0.47f, one},
               {"levels/items/bombamount.png", 0.71f, one}},
              0.42f, 0.17f, 0.47f);
}
