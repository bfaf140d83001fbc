// Pieces the publisher's dialogs share: the grey veil over the window and
// the text of a picture button.
#pragma once

#include <string>

#include "engine/Sprite.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScreenBase.h"

namespace publisherdialog {

// "common/graybackground.png" over the whole window under the dialog.
inline engine::Sprite* addVeil(VortScreenBase* screen, uint8_t opacity = 150,
                               engine::Color3B colour = engine::Color3B(50, 50, 50)) {
    engine::Sprite* veil = VUU::addSprite_FillParent(screen, "common/graybackground.png", -1);
    if (veil) {
        VUU::scaleNodeNoAspect(screen, veil, 1.f, 1.f);
        veil->setOpacity(opacity);
        veil->setColor(colour);
    }
    return veil;
}

// A caption on a picture button, fitted into its middle (or right of an
// icon at its left end).
inline engine::Label* addCaption(VortButton* button, const std::string& text, bool besideIcon = false) {
    if (!button) return nullptr;
    return button->addButtonIconTextToCenter(text.c_str(), FONTSIZE::SIZE_10,
                                             besideIcon ? engine::Vec2(0.62f, 0.5f) : LAYOUT_CENTER,
                                             besideIcon ? 0.6f : 0.82f, 0.55f);
}

}  // namespace publisherdialog
