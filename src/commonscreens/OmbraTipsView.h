// A timed overlay over the screen it opens on: a dimmed window, a panel and
// one centred text. 0.6 s before its time is up the panel fades out; on the
// first frame after its time it calls its opener back (once) and closes.
#pragma once

#include <functional>
#include <string>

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
    engine::Sprite* getPanel() const { return mPanel; }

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
