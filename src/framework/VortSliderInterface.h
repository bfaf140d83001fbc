// Anything that scrolls its content and can bring one of its items into
// view: the sliders, and screens that scroll a map of their own. Gamepad
// navigation asks the owner of a newly selected button to show it.
#pragma once

namespace engine {
class Node;
}

class VortSliderInterface {
public:
    virtual ~VortSliderInterface() = default;
    // Scrolls so that the item holding `node` is shown (when it is not yet).
    virtual void makeSureSliderItemIsVisible(engine::Node* node) = 0;
};
