/*
 * Places each item by its centre, measured from the centre of the first.
 */
#include "framework/VortSliderEngine.h"

namespace VSE {

const VortSliderEngineItem& getLastItem(const VortSliderEngineVariables& vars) {
    // Static, so the returned reference stays valid.
    static const VortSliderEngineItem none;
    return vars.items.empty() ? none : vars.items.back();
}

}  // namespace VSE

void VortSliderEngine::addItem(float length) {
    VortSliderEngineItem item;
    item.length = length;
    if (!mVars.items.empty()) {
        const VortSliderEngineItem& last = mVars.items.back();
        // Lengths 100 and 50 give positions 0 and 0 + 50 + 25 = 75.
        item.position = last.position + last.length / 2.f + length / 2.f;
    }
    mVars.items.push_back(item);
}

float VortSliderEngine::getTotalLength() const { return VSE::getLastItem(mVars).position; }
