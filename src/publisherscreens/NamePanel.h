// The name panel of the account screens: over a gray veil a window with its
// title, a field that shows the name (a picture of the given height in
// points with an invisible button over it that opens the host's text input),
// a tip line and an OK button; optionally a close button at the window's top
// right.
#pragma once

#include <string>

namespace engine {
class Label;
class Node;
}  // namespace engine
class IVortButtonListener;
class VortButton;

struct NamePanel {
    engine::Node* page = nullptr;
    VortButton* ok = nullptr;
    VortButton* field = nullptr;
    VortButton* close = nullptr;
    engine::Label* tip = nullptr;
    engine::Label* name = nullptr;

    // A hidden panel on `parent` at `z`; closeId < 0: no close button.
    static NamePanel build(engine::Node* parent, int z, IVortButtonListener* listener, int okId, int fieldId,
                           int closeId, float fieldHeightPoints);

    void setName(const std::string& text);
    void setTipKey(const std::string& key);
    std::string tipText() const;
    void setOkEnabled(bool enabled);
};
