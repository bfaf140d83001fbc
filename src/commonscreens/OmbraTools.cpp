#include "commonscreens/OmbraTools.h"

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

}  // namespace OmbraTools
