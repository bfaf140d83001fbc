// What a slider asks and tells its owner: whether it may react to a touch,
// and that a slide (a glide to a new centred item) has started.
#pragma once

class VortSliderNew;

class IVortSliderListener {
public:
    virtual ~IVortSliderListener() = default;
    virtual void VortSliderPressed(int id) = 0;
    virtual bool VortSliderPressable(int id) { return true; }
    virtual void VortSliderSlided(VortSliderNew* slider) {}
};
