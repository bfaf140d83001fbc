#include "commonscreens/OmbraTools.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/VUU.h"

namespace OmbraTools {

int m_gamestartcount = 0;

engine::Label* textAddStroke(engine::Node* parent, const std::string& text, const std::string& fontName,
                             FONTSIZE::FontSizeEnum fontSize, const engine::Color3B& colour, float outline,
                             const VortTextLayout& layout, bool, int z) {
    if (!parent) {
        ENGINE_ASSERT(false, "textAddStroke: no parent");
        return nullptr;
    }
    engine::Label* label = VUU::addLabelTTF(parent, text, layout, z);
    if (!label) return nullptr;
    if (!fontName.empty()) label->setSystemFontName(fontName);
    label->setColor(colour);
    const engine::Size size = label->getContentSize();
    const float offsets[4][2] = {{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}};
    for (const auto& o : offsets) {
        engine::Label* copy =
            engine::Label::createWithSystemFont(label->getString(), label->getSystemFontName(), label->getSystemFontSize());
        copy->setColor(engine::Color3B(0, 0, 0));
        copy->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        copy->setPosition(engine::Vec2(size.width / 2.f + o[0] * outline, size.height / 2.f + o[1] * outline));
        label->addChild(copy, -1);
    }
    return label;
}

void addStrokeToLabel(engine::Label* label, float pixels) {
    if (!label) return;
    const float scale = std::max(1e-3f, VUU::getScaleFactorTotalY(label));
    const engine::Size size = label->getContentSize();
    const float d = pixels / scale;
    const float offsets[4][2] = {{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}};
    for (const auto& o : offsets) {
        engine::Label* copy =
            label->isBMFont()
                ? engine::Label::createWithBMFont(label->getString(), label->getBMFontFilePath(),
                                                  label->getMaxLineWidth(), label->getTextAlignment())
                : engine::Label::createWithSystemFont(label->getString(), label->getSystemFontName(),
                                                      label->getSystemFontSize());
        copy->setColor(engine::Color3B(0, 0, 0));
        copy->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        copy->setPosition(engine::Vec2(size.width / 2.f + o[0] * d, size.height / 2.f + o[1] * d));
        label->addChild(copy, -1);
    }
}

void setStrokedText(engine::Label* label, const std::string& text) {
    if (!label) return;
    const std::string old = label->getString();
    const engine::Size before = label->getContentSize();
    label->setString(text);
    const engine::Size after = label->getContentSize();
    for (engine::Node* child : label->getChildren()) {
        auto* copy = dynamic_cast<engine::Label*>(child);
        if (!copy || copy->getString() != old) continue;
        // Each copy keeps its offset from the label's middle.
        const engine::Vec2 offset = copy->getPosition() - engine::Vec2(before.width / 2.f, before.height / 2.f);
        copy->setString(text);
        copy->setPosition(engine::Vec2(after.width / 2.f, after.height / 2.f) + offset);
    }
}

}  // namespace OmbraTools
