// What a slider asks and tells its owner: whether it may react to a touch,
// and that a slide (a glide to a new centred item) has started.
#pragma once

class VortSliderNew;

class IVortSliderListener {
public:
    virtual ~IVortSliderListener() = default;
    // Part of the interface for owners; no slider calls it.
    virtual void VortSliderPressed(int id) = 0;
    // Asked before every touch step; false makes the slider ignore the touch.
    virtual bool VortSliderPressable(int id) { return true; }
    // After a touch on a carousel ended and its glide to the chosen item has
    // started.
    virtual void VortSliderSlided(VortSliderNew* slider) {}
};
