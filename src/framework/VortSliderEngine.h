// A bare list of item lengths laid end to end, for a slider that keeps its
// own positions. It computes positions only; moving does nothing.
#pragma once

#include <vector>

struct VortSliderEngineItem {
    float length = 0.f;
    // The item's centre along the list (0 for the first item).
    float position = 0.f;
};

struct VortSliderEngineVariables {
    std::vector<VortSliderEngineItem> items;
};

namespace VSE {
// The last item, or an item of length and position 0 for an empty list.
const VortSliderEngineItem& getLastItem(const VortSliderEngineVariables& vars);
}  // namespace VSE

class VortSliderEngine {
public:
    // Appended after the last item: centre to centre, half of each length.
    void addItem(float length);
    // The last item's position (0 when empty).
    float getTotalLength() const;
    float getCurrentPosition() const { return 0.f; }
    void moveToPos(float) {}
    void moveToIndex(int) {}
    void update(float) {}
    const VortSliderEngineVariables& variables() const { return mVars; }

private:
    VortSliderEngineVariables mVars;
};
