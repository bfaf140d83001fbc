// Pieces the publisher's dialogs share: the grey veil over the window and
// the text of a picture button.
#pragma once

#include <string>

#include "engine/Font.h"
#include "engine/Sprite.h"
#include "framework/AppDelegate.h"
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

// The system font for a text from another player (a name): the game's own
// for plain ASCII, the Chinese face for anything else, whatever the
// language, so that names in any script are drawn.
inline std::string systemFontFor(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) {
            static const std::string face = engine::FontDescription::load(startup::kFontSimplifiedChinese).facePath;
            return face.empty() ? VUU::getDefaultTTFFont() : face;
        }
    return VUU::getDefaultTTFFont();
}

// A label of a player's name in the system font that draws it, its letters
// kept in shape on a stretched parent.
inline void useFontForName(engine::Label* label) {
    if (!label) return;
    label->setSystemFontName(systemFontFor(label->getString()));
    const float sx = VUU::getScaleFactorTotalX(label->getParent()), sy = VUU::getScaleFactorTotalY(label->getParent());
    if (sx > 0.f && sy > 0.f) label->setScaleX(label->getScaleY() * sy / sx);
}

// The small result pop-up: content 0.6 x 0.6 of the window over the veil,
// the panel, the text wrapped inside it and the OK button (`okId`) on the
// panel's lower right corner, made the gamepad's button.
struct ResultPanel {
    engine::Sprite* panel = nullptr;
    engine::Label* text = nullptr;
    VortButton* ok = nullptr;
};
inline ResultPanel buildResultPanel(VortScreenBase* screen, const std::string& text, int okId) {
    ResultPanel r;
    screen->setContentLayerPosAndSize(LAYOUT_CENTER, engine::Size(0.6f, 0.6f));
    addVeil(screen);
    engine::Node* layer = screen->getContentLayer();
    r.panel = VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                     engine::Size(0.95f, 0.95f), 0);
    r.text = VUU::addLabelMultiLine(layer, text, engine::Vec2(0.5f, 0.6f), LAYOUT_CENTER, engine::Size(0.75f, 0.11f),
                                    2, false, engine::TextHAlignment::CENTER);
    if (r.text) VUU::makeSureChildFitsInsideParent(r.text, 0.8f, 0.55f);
    r.ok = VUU::addVortButton(layer, "ui/button_ok.png", nullptr, screen, okId, engine::Vec2(1.f, 0.f), LAYOUT_CENTER,
                              engine::Size(0.16f, 0.16f), 5);
    if (r.ok && r.panel) {
        VUU::relayoutSiblingNew(r.panel, r.ok, VortLayoutSibling(engine::Vec2(1.f, 0.f), engine::Vec2(0.7f, 0.3f)));
        screen->setActiveMogaButton(r.ok, false);
    }
    return r;
}

}  // namespace publisherdialog
