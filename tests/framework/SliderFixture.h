// Shared set-up for the slider tests: a screen on the 800 x 480 window, a
// listener that records what sliders tell it, and plain nodes that draw a
// colour (to see clipping in rendered images).
#pragma once

#include "tests/framework/ScreenFixture.h"

#include "engine/Renderer.h"
#include "framework/IVortSliderListener.h"
#include "framework/VortButton.h"
#include "framework/VortSliderNew.h"
#include "framework/VortSliderVertical.h"

namespace slidertest {

class RecordingListener : public IVortSliderListener {
public:
    void VortSliderPressed(int) override {}
    bool VortSliderPressable(int id) override {
        askedIds.push_back(id);
        return pressable;
    }
    void VortSliderSlided(VortSliderNew* slider) override {
        ++slides;
        glideRunningAtSlide = slider->getContentNode()->getNumberOfRunningActions() > 0;
        indexAtSlide = slider->getCurrentIndex();
    }

    bool pressable = true;
    std::vector<int> askedIds;
    int slides = 0;
    bool glideRunningAtSlide = false;
    int indexAtSlide = -1;
};

// A node that fills its content rectangle with one colour.
class Fill : public engine::Node {
public:
    static Fill* create(float w, float h, engine::Color4B color = engine::Color4B(255, 0, 0, 255)) {
        Fill* f = engine::make<Fill>();
        f->setContentSize(engine::Size(w, h));
        f->mColor4 = color;
        return f;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override {
        renderer.fillQuad(getContentSize(), nodeToWorld, mColor4);
    }

private:
    engine::Color4B mColor4;
};

inline engine::Node* box(float w, float h) {
    engine::Node* n = engine::Node::create();
    n->setContentSize(engine::Size(w, h));
    return n;
}

class SliderTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = openTopmost("S");
    }
    size_t presses(int id) { return screentest::countOf(log, "S:pressed " + std::to_string(id)); }
    // Red where something was drawn at the window point (x, y).
    static bool redAt(const engine::Renderer& r, float x, float y) {
        const engine::Color4B c = r.target().pixel(static_cast<int>(x), r.target().height() - 1 - static_cast<int>(y));
        return c.r == 255 && c.g == 0 && c.a == 255;
    }

    screentest::ProbeScreen* screen = nullptr;
    RecordingListener listener;
};

}  // namespace slidertest
