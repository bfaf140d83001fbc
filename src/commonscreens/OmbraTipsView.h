// A timed overlay over the screen it opens on: a dimmed window, a panel and
// one centred text. 0.6 s before its time is up the panel fades out; on the
// first frame after its time it calls its opener back (once) and closes.
//
// The boost overlays show what a level start was given instead of a text:
// the necessary gift bag's four boosts (each + the active world's number),
// the challenge welfare's three, and the free suit's three.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class OmbraTipsView : public VortScreenBase {
public:
    // `done` runs once when the time is up, just before the overlay closes.
    OmbraTipsView(const std::string& text, float seconds, std::function<void()> done);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    // The overlay ends only by its time.
    void keyBackClicked_OverrideThis() override {}

    const std::string& getText() const { return mText; }
    float getDuration() const { return mDuration; }
    float getElapsed() const { return mElapsed; }
    bool isFading() const { return !mFadePending; }
    engine::Sprite* getPanel() const { return mPanel; }

protected:
    // The panel's size (fractions of the window) and the text's box and
    // place on it; the boost overlays change them and add their content.
    struct PanelLook {
        float width = 0.75f;
        float height = 0.55f;
        float textHeight = 0.09f;
        float textArea = 0.8f;
        float textY = 0.5f;
    };
    virtual PanelLook panelLook() const { return PanelLook(); }
    virtual void addContent(engine::Sprite* panel) {}

private:
    float mDuration;
    float mElapsed = 0.f;
    std::function<void()> mDone;
    std::string mText;
    bool mFadePending = true;
    bool mFinished = false;
    engine::Sprite* mPanel = nullptr;
    engine::Label* mLabel = nullptr;
};

// The boost overlays: no text of their own.
class OmbraBoostTipsView : public OmbraTipsView {
public:
    OmbraBoostTipsView(float seconds, std::function<void()> done) : OmbraTipsView("", seconds, std::move(done)) {}

protected:
    PanelLook panelLook() const override { return PanelLook{0.6f, 0.4f, 0.07f, 0.7f, 0.6f}; }
    // The title, then each icon with its text above its right side.
    struct Boost {
        const char* picture;
        float x;
        std::string text;
    };
    void addBoosts(engine::Sprite* panel, const std::string& title, const std::vector<Boost>& boosts, float iconY,
                   float iconHeight, float textY);
};

// "已获得属性加成：" over heart, sword, bomb power and speed, each "+ N" with
// N the active world (OmbraTempRefuelData).
class OmbraNecessaryTipsView : public OmbraBoostTipsView {
public:
    using OmbraBoostTipsView::OmbraBoostTipsView;

protected:
    void addContent(engine::Sprite* panel) override;
};

// "已获得属性加成：" over the big special bomb (+1), a heart (+2) and bomb
// amount (+2).
class OmbraChallengeWelfareTipsView : public OmbraBoostTipsView {
public:
    using OmbraBoostTipsView::OmbraBoostTipsView;

protected:
    void addContent(engine::Sprite* panel) override;
};

// "恭喜获得" over the same three icons, "+1" each.
class OmbraFreeSuitTips : public OmbraBoostTipsView {
public:
    using OmbraBoostTipsView::OmbraBoostTipsView;

protected:
    void addContent(engine::Sprite* panel) override;
};
