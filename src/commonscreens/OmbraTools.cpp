/*
 * Makes outlined labels by placing four black copies of a label behind it as its children, and
 * keeps those copies in step when the text changes. There are two kinds of outline. The
 * textAddStroke functions shift the copies up, down, left and right and tag them, and
 * settextStrokeString finds them again by tag. addStrokeToLabel shifts them diagonally without
 * tags, and setStrokedText recognises copies by their text. A copy is a separate label that takes
 * over string and font once, so the label's font and size must be final before its outline is
 * made.
 */
#include "commonscreens/OmbraTools.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/VUU.h"

namespace OmbraTools {

int m_gamestartcount = 0;

namespace {

// Where the copy of each tag sits, as its offset from the label's middle.
constexpr float kStrokeOffsets[4][2] = {{0.f, STROKE_OFFSET}, {0.f, -STROKE_OFFSET}, {-STROKE_OFFSET, 0.f},
                                        {STROKE_OFFSET, 0.f}};

// Row i of the offset table belongs to tag STROKE_TAG_FIRST + i; settextStrokeString relies on
// that pairing. Positions count from the label's lower left corner, so the middle is half its
// size: on a 100 x 40 label copy 0 sits at (50, 20 + STROKE_OFFSET).
void addStrokeCopies(engine::Label* label) {
    const engine::Size size = label->getContentSize();
    for (int i = 0; i < 4; ++i) {
        engine::Label* copy =
            engine::Label::createWithSystemFont(label->getString(), label->getSystemFontName(), label->getSystemFontSize());
        copy->setColor(engine::Color3B(0, 0, 0));
        copy->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        copy->setPosition(
            engine::Vec2(size.width / 2.f + kStrokeOffsets[i][0], size.height / 2.f + kStrokeOffsets[i][1]));
        label->addChild(copy, -1, STROKE_TAG_FIRST + i);
    }
}

engine::Label* strokedLabel(const std::string& text, const std::string& fontName, FONTSIZE::FontSizeEnum fontSize,
                            const engine::Color3B& colour) {
    const std::string font = fontName.empty() ? VUU::getDefaultTTFFont() : fontName;
    // SIZE_UNCHANGED names no size of its own, so SIZE_5 stands in for it.
    const float points = fontSize == FONTSIZE::SIZE_UNCHANGED ? VUU::getFontSizeTTF(FONTSIZE::SIZE_5)
                                                              : VUU::getFontSizeTTF(fontSize);
    // An empty text becomes one space, and the copies take that over from the label.
    engine::Label* label = engine::Label::createWithSystemFont(text.empty() ? " " : text, font, points);
    label->setColor(colour);
    return label;
}

}  // namespace

engine::Label* textAddStroke(engine::Node* parent, const std::string& text, const std::string& fontName,
                             FONTSIZE::FontSizeEnum fontSize, const engine::Color3B& colour, float,
                             const VortTextLayout& layout, bool flag, int z) {
    if (!parent) {
        ENGINE_ASSERT(false, "textAddStroke: no parent");
        return nullptr;
    }
    engine::Label* label = strokedLabel(text, fontName, fontSize, colour);
    parent->addChild(label, z);
    VUU::setTextSizeTTF(label, layout.fontSize);
    VUU::calculatePosition(parent, label, layout.position, layout.anchor, LAYOUT_CENTER, flag);
    // Comes after the text size is set, because the copies read the label's font size and content
    // size.
    addStrokeCopies(label);
    return label;
}

// The label comes back without a parent or a position; adding and placing it is up to the caller.
engine::Label* textAddStroke(const std::string& text, const std::string& fontName, FONTSIZE::FontSizeEnum fontSize,
                             const engine::Color3B& colour, float) {
    engine::Label* label = strokedLabel(text, fontName, fontSize, colour);
    addStrokeCopies(label);
    return label;
}

// Changes the tagged copies and leaves the label's own string alone. Each copy is centred by its
// own new size, so it does not matter whether the label has its new text yet.
void settextStrokeString(engine::Label* label, const std::string& text) {
    if (!label) return;
    for (int i = 0; i < 4; ++i) {
        auto* copy = dynamic_cast<engine::Label*>(label->getChildByTag(STROKE_TAG_FIRST + i));
        if (!copy) continue;
        copy->setString(text);
        const engine::Size size = copy->getContentSize();
        copy->setPosition(
            engine::Vec2(size.width / 2.f + kStrokeOffsets[i][0], size.height / 2.f + kStrokeOffsets[i][1]));
    }
}

void addStrokeToLabel(engine::Label* label, float pixels) {
    if (!label) return;
    // The copies are scaled along with the label, so the distance is divided by the label's total
    // scale: 2 pixels at scale 0.5 become 4 label units. The lower limit keeps a scale of zero
    // from dividing by zero. The scale is read once, so a later rescale changes the outline's
    // width too.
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
    // The old text and size must be read before setString: the text identifies the copies and the
    // size gives their offsets. A copy at (52, 22) on a 100 x 40 label has offset (2, 2) and moves
    // to (32, 22) when the label becomes 60 x 40.
    const std::string old = label->getString();
    const engine::Size before = label->getContentSize();
    label->setString(text);
    const engine::Size after = label->getContentSize();
    for (engine::Node* child : label->getChildren()) {
        auto* copy = dynamic_cast<engine::Label*>(child);
        // Child labels with a different text are not outline copies and stay as they are.
        if (!copy || copy->getString() != old) continue;
        // Each copy keeps its offset from the label's middle.
        const engine::Vec2 offset = copy->getPosition() - engine::Vec2(before.width / 2.f, before.height / 2.f);
        copy->setString(text);
        copy->setPosition(engine::Vec2(after.width / 2.f, after.height / 2.f) + offset);
    }
}

}  // namespace OmbraTools
