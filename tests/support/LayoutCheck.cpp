/*
 * Walks a node tree as it stands and returns one sentence for each layout problem found:
 * placeholder pictures, raw language keys, broken words, colliding or overflowing text, poor
 * contrast, and labels or buttons with something drawn over them. A single walk gathers the shown
 * labels, buttons and placeholder paths, and the later checks work from those lists. The geometric
 * checks compare boxes in window points with y going up, while the contrast and cover checks
 * render the scene with some nodes hidden and compare pixels, whose rows go down. Nodes are hidden
 * on the live tree and shown again right after the render, so visibility ends up as it was. The
 * gtest wrapper at the end turns an empty list into success and any other into a failure that
 * lists every sentence.
 */
#include "tests/support/LayoutCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/SpriteBatchNode.h"
#include "framework/Localization.h"
#include "framework/VortButton.h"
#include "framework/VortSliderBase.h"

namespace testsupport {

namespace {

using engine::Image;
using engine::Label;
using engine::Node;
using engine::Rect;
using engine::Vec2;

// A glyph or picture pixel counts as drawn from this alpha on.
constexpr int kInkAlpha = 64;

// A box in window points, y going up. The default has max -1 below min 0, so it reads as empty; a
// box of zero width, such as minX = maxX = 5, is not empty.
struct Box {
    float minX = 0.f, minY = 0.f, maxX = -1.f, maxY = -1.f;
    bool empty() const { return maxX < minX || maxY < minY; }
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    Vec2 middle() const { return Vec2((minX + maxX) / 2.f, (minY + maxY) / 2.f); }
    bool contains(const Vec2& p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

Box fromRect(const Rect& r) { return {r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY()}; }

// Rounds to whole points for reading, so two boxes that differ by a fraction may print the same
// numbers.
std::string describe(const Box& b) {
    std::ostringstream s;
    s << "(" << std::lround(b.minX) << ", " << std::lround(b.minY) << ")-(" << std::lround(b.maxX) << ", "
      << std::lround(b.maxY) << ")";
    return s.str();
}

// How far `inner` reaches out of `outer`, the largest of the four sides.
float reachOut(const Box& inner, const Box& outer) {
    // The 0 in the list keeps the result from going negative when inner lies wholly inside.
    // Example: inner x 5 to 110 in outer x 0 to 100, with y inside, gives 110 - 100 = 10.
    return std::max({outer.minX - inner.minX, inner.maxX - outer.maxX, outer.minY - inner.minY,
                     inner.maxY - outer.maxY, 0.f});
}

// Returns the width of the shared area and writes its height to *h. A negative number is a gap, so
// both must be positive for a real overlap: x 0 to 50 against 40 to 90 gives 10, against 60 to 90
// gives -10.
float overlapOf(const Box& a, const Box& b, float* h) {
    const float w = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
    *h = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
    return w;
}

// One hidden ancestor is enough to hide the node. Null gives true, so callers test the pointer
// first.
bool shownWithAncestors(const Node* n) {
    for (const Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

// A label directly under a label with the very same text counts as that label's outline. Without
// this test the walk would list both, and each outlined label would be reported as overlapping
// itself.
bool isOutlineCopy(const Label* label) {
    const auto* parent = dynamic_cast<const Label*>(label->getParent());
    return parent && parent->getString() == label->getString();
}

// The same rule seen from the parent: the first direct child label with equal text, or null for a
// label without an outline.
const Label* outlineOf(const Label* label) {
    for (const Node* child : label->getChildren())
        if (const auto* copy = dynamic_cast<const Label*>(child); copy && copy->getString() == label->getString())
            return copy;
    return nullptr;
}

// An empty string is blank too, as the search then finds nothing.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\n\r") == std::string::npos; }

// Line breaks become spaces so that a finding stays on one line. Lengths are in bytes: a text of
// 41 or more is cut to 37 plus three dots, 40 in all.
std::string quoted(const Label* label) {
    std::string s = label->getString();
    for (char& c : s)
        if (c == '\n') c = ' ';
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return "\"" + s + "\"";
}

// The drawn part of a picture, in texels of its texture rectangle.
struct InkRect {
    // The default, with maxX below minX, stands for a picture without ink.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;  // inclusive; rows top to bottom
};

// Finding the ink means reading every texel of the rectangle, so results are cached by texture
// address and rectangle. The cache doesn't keep textures alive, so an object of this class should
// not outlive the textures it was asked about.
class PictureInk {
public:
    // World box of what a sprite draws (its opaque texels); empty when none.
    Box of(const engine::Sprite* sprite) {
        const engine::Texture2D* texture = sprite->getTexture();
        if (!texture) return {};
        const Rect& rect = sprite->getTextureRect();
        const InkRect ink = find(texture, rect);
        if (ink.maxX < ink.minX) return {};
        const engine::Size size = sprite->getContentSize();
        // Points per texel: 100 texels shown 50 points wide give 0.5. A rectangle without width or
        // height falls back to 1 instead of dividing by zero.
        const float sx = rect.size.width > 0.f ? size.width / rect.size.width : 1.f;
        const float sy = rect.size.height > 0.f ? size.height / rect.size.height : 1.f;
        // The ink's maximum is inclusive, so + 1 moves to the far edge of the last texel. Ink
        // columns 10 to 19 at 0.5 points per texel become x 5 to 10.
        float x0 = static_cast<float>(ink.minX) * sx, x1 = static_cast<float>(ink.maxX + 1) * sx;
        float top = static_cast<float>(ink.minY) * sy, bottom = static_cast<float>(ink.maxY + 1) * sy;
        // Mirroring swaps the two edges, so they are assigned crosswise to keep x0 the smaller
        // one. In a width of 50, x 5 to 10 becomes 40 to 45.
        if (sprite->isFlippedX()) {
            const float a = size.width - x1, b = size.width - x0;
            x0 = a;
            x1 = b;
        }
        // Ink rows count down from the top while node points count up from the bottom. With height
        // 100, ink from 10 to 30 below the top lies at y 70 to 90.
        float y0 = size.height - bottom, y1 = size.height - top;
        if (sprite->isFlippedY()) {
            const float a = size.height - y1, b = size.height - y0;
            y0 = a;
            y1 = b;
        }
        return fromRect(sprite->getNodeToWorldTransform().applyRect(Rect(x0, y0, x1 - x0, y1 - y0)));
    }

private:
    InkRect find(const engine::Texture2D* texture, const Rect& rect) {
        // The key cuts the rectangle to whole texels, exactly as the scan below does, so
        // rectangles that share an entry would also give the same scan.
        const auto key = std::make_tuple(texture, static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y),
                                         static_cast<int>(rect.size.width), static_cast<int>(rect.size.height));
        if (auto it = mCache.find(key); it != mCache.end()) return it->second;
        const Image& image = texture->getImage();
        // The minimums start far above any texel index and the maximums below zero, so the first
        // ink texel replaces all four.
        InkRect ink{1 << 30, 1 << 30, -1, -1};
        const int w = static_cast<int>(rect.size.width), h = static_cast<int>(rect.size.height);
        const int ox = static_cast<int>(rect.origin.x), oy = static_cast<int>(rect.origin.y);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (image.pixel(ox + x, oy + y).a >= kInkAlpha) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
        // No ink at all: drop the huge starting minimums and keep the plain empty rectangle, which
        // is cached like any other result.
        if (ink.maxX < 0) ink = InkRect{};
        mCache.emplace(key, ink);
        return ink;
    }

    std::map<std::tuple<const engine::Texture2D*, int, int, int, int>, InkRect> mCache;
};

// One label as drawn: its letters' box in the window and the transform of
// its glyph image's pixels.
struct ShownLabel {
    // Points into the scene and does not own the label.
    Label* label = nullptr;
    Box ink;
    engine::AffineTransform glyphToWorld;  // glyph-image pixel (x, y from the top) -> window point
};

// Finds the letters' real extent from the glyph image rather than from the label's content size,
// which may include empty margins. Returns false and leaves *out untouched when there is no glyph
// image or no pixel reaches the ink alpha; the walk then drops the label.
bool measure(Label* label, ShownLabel* out) {
    const Image& image = label->getGlyphImage();
    if (image.empty()) return false;
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y).a >= kInkAlpha) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return false;
    // Glyph pixels per label point. A scale of zero or less is taken as 1, since it is divided by
    // below.
    const float s = label->getRasterScale() > 0.f ? label->getRasterScale() : 1.f;
    const float h = label->getContentSize().height;
    // Glyph pixel (x, y) lies at label point (x / s, h - y / s).
    engine::AffineTransform toLabel;
    // Example: s = 2 and h = 20 put glyph pixel (10, 8) at label point (5, 16). The negative d
    // turns rows that go down into y going up.
    toLabel.a = 1.f / s;
    toLabel.d = -1.f / s;
    toLabel.ty = h;
    out->label = label;
    // The step from pixel to label point has to act first and the label's own transform second;
    // the other order would scale and flip the window position.
    out->glyphToWorld = label->getNodeToWorldTransform().concat(toLabel);
    // The + 1 counts the last column and row: ink in columns 3 to 7 is 5 pixels wide.
    out->ink = fromRect(out->glyphToWorld.applyRect(Rect(static_cast<float>(minX), static_cast<float>(minY),
                                                         static_cast<float>(maxX + 1 - minX),
                                                         static_cast<float>(maxY + 1 - minY))));
    return true;
}

// Turns an sRGB channel of 0 to 255 into linear light from 0 to 1, as the WCAG contrast formula
// needs. Values up to 10 take the straight part (10 / 255 = 0.0392); from 11 on the power curve
// applies.
double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1. Fractions of a channel are cut off
// before the conversion.
double luminance(double r, double g, double b) {
    return 0.2126 * channel(static_cast<int>(r)) + 0.7152 * channel(static_cast<int>(g)) +
           0.0722 * channel(static_cast<int>(b));
}
// The order of the arguments doesn't matter. The 0.05 keeps black from dividing by zero and bounds
// the ratio: equal colours give 1, white on black 1.05 / 0.05 = 21.
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }


// The largest difference in a single channel, alpha ignored: (200, 100, 50) against (190, 60, 55)
// gives 40.
int colourDistance(const engine::Color4B& a, const engine::Color4B& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
// The same measure for a label's colour, which has no alpha.
int colourDistance(const engine::Color3B& a, const engine::Color4B& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The scene drawn at the check's size, with the given nodes hidden.
Image drawWithout(Node* scene, const std::vector<Node*>& hide, const LayoutCheckOptions& options) {
    // Remembers just the nodes that were visible on entry. Showing the whole hide list again
    // afterwards would reveal nodes that the scene itself keeps hidden.
    std::vector<Node*> hidden;
    for (Node* n : hide)
        if (n->isVisible()) {
            n->setVisible(false);
            hidden.push_back(n);
        }
    engine::Renderer renderer(static_cast<int>(options.width), static_cast<int>(options.height));
    // Opaque black gives pixels that nothing draws on a fixed colour, so two renders agree there.
    renderer.clear(engine::Color4B(0, 0, 0, 255));
    renderer.render(scene);
    for (Node* n : hidden) n->setVisible(true);
    return renderer.target();
}

// What is drawn over a label or a button: the share of its own opaque
// pixels that look the same whether it is drawn or not (something opaque is
// drawn over them), among those where it would show at all.
struct Cover {
    // Kept as plain counts, so the caller can also ask whether enough pixels were seen. With none
    // seen the share is 0, not a division by zero.
    double covered = 0.0, seen = 0.0;
    void add(bool same) {
        seen += 1.0;
        if (same) covered += 1.0;
    }
    double share() const { return seen > 0.0 ? covered / seen : 0.0; }
};

// A pixel is as good as unchanged by a node from this distance down, and a
// node shows against what is behind it from this one up.
constexpr int kSameColour = 24;
// Kept well above kSameColour: a node that differs from its background by 80 or more can't pass
// for unchanged when it is drawn in full.
constexpr int kShows = 80;
// Enough pixels to judge, and the share of them covered that is a finding.
constexpr double kLeastPixels = 30.0;
// The share must be above this, not equal to it: of 30 pixels judged, 9 covered pass and 10 are a
// finding.
constexpr double kCoveredShare = 0.3;

// Takes two renders of the same scene and size, one as it is and one with the labels hidden. A
// picture on top of the label is in both, so where it covers a letter the two renders look alike;
// where the letter is free, they differ. Goes from each glyph pixel to the window pixel it lands
// on.
Cover labelCover(const ShownLabel& l, const Image& drawn, const Image& without, float height) {
    Cover cover;
    const Image& glyphs = l.label->getGlyphImage();
    const engine::Color3B colour = l.label->getDisplayedColor();
    for (int y = 0; y < glyphs.height(); ++y)
        for (int x = 0; x < glyphs.width(); ++x) {
            // Soft letter edges blend with the background and would blur the comparison, so nearly
            // opaque pixels alone are judged.
            if (glyphs.pixel(x, y).a < 200) continue;
            // Half a pixel is added to aim at the pixel's centre instead of its corner.
            const Vec2 at = l.glyphToWorld.apply(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            const int px = static_cast<int>(std::floor(at.x));
            // Window y goes up, image rows go down: at height 640, y 639.5 falls in row 0.
            const int py = static_cast<int>(std::floor(height - at.y));
            if (px < 0 || py < 0 || px >= drawn.width() || py >= drawn.height()) continue;
            const engine::Color4B behind = without.pixel(px, py);
            // Here the letter has nearly the colour of what is behind it, so it would look the
            // same covered or not and proves nothing.
            if (colourDistance(colour, behind) < kShows) continue;
            cover.add(colourDistance(drawn.pixel(px, py), behind) <= kSameColour);
        }
    return cover;
}

// Does for a button's picture what labelCover does for letters, but in the other direction: from
// each window pixel back to the texel it shows. A missing or placeholder texture, or a size of
// zero, gives an empty cover, which callers ignore.
Cover pictureCover(const engine::Sprite* sprite, const Image& drawn, const Image& without, float height) {
    Cover cover;
    const engine::Texture2D* texture = sprite->getTexture();
    if (!texture || texture->isPlaceholder()) return cover;
    const Image& image = texture->getImage();
    const Rect& rect = sprite->getTextureRect();
    const engine::Size size = sprite->getContentSize();
    if (size.width <= 0.f || size.height <= 0.f || rect.size.width <= 0.f || rect.size.height <= 0.f) return cover;
    const Rect world = sprite->getNodeToWorldTransform().applyRect(Rect(0.f, 0.f, size.width, size.height));
    const engine::AffineTransform toNode = sprite->getWorldToNodeTransform();
    // The range is cut to the image. A sprite wholly to the left, at x -50 to -10, gives x0 = 0
    // and x1 = -10, so the loops don't run.
    const int x0 = std::max(0, static_cast<int>(std::floor(world.getMinX())));
    const int x1 = std::min(drawn.width() - 1, static_cast<int>(std::ceil(world.getMaxX())));
    // The top row comes from the largest y, because rows go down while y goes up.
    const int y0 = std::max(0, static_cast<int>(std::floor(height - world.getMaxY())));
    const int y1 = std::min(drawn.height() - 1, static_cast<int>(std::ceil(height - world.getMinY())));
    // Every second pixel each way is enough to judge.
    for (int py = y0; py <= y1; py += 2)
        for (int px = x0; px <= x1; px += 2) {
            const Vec2 p = toNode.apply(Vec2(static_cast<float>(px) + 0.5f, height - static_cast<float>(py) - 0.5f));
            // The window box of a rotated sprite also takes in points beside it; those are dropped
            // here.
            if (p.x < 0.f || p.y < 0.f || p.x >= size.width || p.y >= size.height) continue;
            // From node point to texel, v counted from the top. For 50 x 50 points showing 100 x
            // 100 texels, p = (10, 40) gives u = 20 and v = 20.
            float u = p.x / size.width * rect.size.width, v = (size.height - p.y) / size.height * rect.size.height;
            // A flipped sprite shows its texels mirrored, so the lookup is mirrored as well.
            if (sprite->isFlippedX()) u = rect.size.width - u;
            if (sprite->isFlippedY()) v = rect.size.height - v;
            const engine::Color4B texel = image.pixel(static_cast<int>(rect.origin.x + u), static_cast<int>(rect.origin.y + v));
            if (texel.a < 200) continue;
            const engine::Color4B behind = without.pixel(px, py);
            if (colourDistance(texel, behind) < kShows) continue;
            cover.add(colourDistance(drawn.pixel(px, py), behind) <= kSameColour);
        }
    return cover;
}

// Gathers in one pass what the checks need. The lists hold plain pointers into the scene, so the
// tree must stay in place while they are used.
class Walker {
public:
    Walker(const LayoutCheckOptions& options) : mOptions(options) {}

    // Visits parents before children. A hidden node ends its branch, so whatever is collected is
    // visible from the starting node down. The slider argument carries the nearest enclosing
    // slider to the children and is null outside of one.
    void walk(Node* node, const VortSliderBase* slider = nullptr) {
        if (!node || !node->isVisible()) return;
        // A skipped node takes its whole subtree with it.
        for (const Node* s : mOptions.skip)
            if (s == node) return;
        // A slider inside another slider replaces the outer one for its own subtree.
        if (auto* own = dynamic_cast<const VortSliderBase*>(node)) slider = own;
        if (auto* label = dynamic_cast<Label*>(node)) {
            if (!isOutlineCopy(label) && !blank(label->getString()) && label->getDisplayedOpacity() > 20) {
                ShownLabel shown;
                // Inside a slider, text off the screen belongs to a page not shown and is left
                // out. Elsewhere it stays in the list, so that the screen check can report it.
                if (measure(label, &shown) && !(slider && offTheScreen(shown.ink))) mLabels.push_back(shown);
            }
        }
        if (auto* button = dynamic_cast<VortButton*>(node)) {
            // The button's place is taken from its background node. Without one the box is empty,
            // and its maxX of -1 counts as off the screen, so inside a slider such a button is
            // left out.
            const engine::Size size = button->getBgNode() ? button->getBgNode()->getContentSize() : engine::Size();
            const Box box = button->getBgNode() ? fromRect(button->getBgNode()->getNodeToWorldTransform().applyRect(
                                                      Rect(0.f, 0.f, size.width, size.height)))
                                                : Box{};
            if (!(slider && offTheScreen(box))) mButtons.push_back(button);
        }
        const engine::Texture2D* texture = nullptr;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) texture = sprite->getTexture();
        if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(node)) texture = batch->getTexture();
        // Repeats are kept: three sprites with the same placeholder give three findings.
        if (texture && texture->isPlaceholder()) mPlaceholders.push_back(texture->getPath());
        for (Node* child : node->getChildren()) walk(child, slider);
    }

    // A slider's pages beside the one shown lie wholly off the screen.
    bool offTheScreen(const Box& b) const {
        // Touching an edge from outside counts as off: at width 480 a page from 480 to 960 is off
        // the screen, one from 470 to 950 is not.
        return b.maxX <= 0.f || b.minX >= mOptions.width || b.maxY <= 0.f || b.minY >= mOptions.height;
    }

    std::vector<ShownLabel> mLabels;
    std::vector<VortButton*> mButtons;
    std::vector<std::string> mPlaceholders;

private:
    // A reference, not a copy: the options must outlive the walker.
    const LayoutCheckOptions& mOptions;
};

// The nearest button above the node decides, even if another button further up is in a different
// state. Without a button above it the answer is false.
bool underDisabledButton(const Node* n) {
    for (const Node* p = n->getParent(); p; p = p->getParent())
        if (const auto* button = dynamic_cast<const VortButton*>(p)) return !button->isEnabled();
    return false;
}

Node* topmost(Node* n) {
    while (n && n->getParent()) n = n->getParent();
    return n;
}

// The nearest drawn picture the label stands on, or null.
const engine::Sprite* pictureUnder(const Label* label) {
    // The search starts above the label and passes over labels and placeholders, since a
    // placeholder box has no real artwork to run out of.
    for (const Node* p = label->getParent(); p; p = p->getParent()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(p);
        if (sprite && !dynamic_cast<const Label*>(p) && sprite->getTexture() && !sprite->getTexture()->isPlaceholder())
            return sprite;
    }
    return nullptr;
}

}  // namespace

// Runs the checks one after the other over the lists of a single walk, so one label can appear in
// several findings. The cheap checks on text and boxes come first, the ones that render the scene
// last and only if the options ask for them. A null root is itself a finding, so that a screen
// that was not built doesn't pass.
std::vector<std::string> layoutFindings(Node* root, const LayoutCheckOptions& options) {
    std::vector<std::string> findings;
    if (!root) return {"no screen to check"};
    Walker walker(options);
    walker.walk(root);
    const Box screen{0.f, 0.f, options.width, options.height};
    const float tol = options.tolerance;
    PictureInk pictures;

    for (const std::string& picture : walker.mPlaceholders)
        findings.push_back("picture " + picture + " has no source and is drawn as a placeholder box");
    // A language key shown as it is, not its text.
    for (const ShownLabel& l : walker.mLabels) {
        std::string text;
        // The comparison spares a text that happens to be a key whose translation is the same
        // word.
        if (Localization::tryGetStr(l.label->getString(), text) && text != l.label->getString())
            findings.push_back("label " + quoted(l.label) + " shows a language key, not its text");
    }

    // A wrapped word broken in its middle (a text without spaces, such as
    // Chinese, breaks between characters as it should).
    for (const ShownLabel& l : walker.mLabels) {
        const std::string& text = l.label->getString();
        const std::vector<std::string> lines = l.label->getLines();
        // Each line is searched from the end of the one before, so a word that occurs twice is
        // matched at its own place.
        size_t cursor = 0;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const size_t at = text.find(lines[i], cursor);
            // The line can't be followed in the text as it was set, so nothing more can be said
            // about this label.
            if (at == std::string::npos || lines[i].empty() || lines[i + 1].empty()) break;
            const size_t end = at + lines[i].size();
            const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
            // A break is inside a word when the next line follows at once in the text and both
            // sides are a letter or digit. "Settings" set as "Setti" / "ngs" matches at 5; "Play
            // now" set as "Play" / "now" doesn't, as a space stands at 4.
            if (text.compare(end, lines[i + 1].size(), lines[i + 1]) == 0 && letter(lines[i].back()) &&
                letter(lines[i + 1].front())) {
                findings.push_back("label " + quoted(l.label) + " breaks a word: \"" + lines[i] + "\" / \"" +
                                   lines[i + 1] + "\"");
                // One broken word per label is enough.
                break;
            }
            cursor = end;
        }
    }

    // Labels over labels.
    const auto& labels = walker.mLabels;
    // Looks up through the ancestors, so listing a container allows overlaps for all labels inside
    // it.
    const auto mayOverlap = [&](const Node* n) {
        for (const Node* p = n; p; p = p->getParent())
            if (std::find(options.allowOverlap.begin(), options.allowOverlap.end(), p) != options.allowOverlap.end())
                return true;
        return false;
    };
    // Starting j after i compares each pair once and no label with itself.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            if (mayOverlap(labels[i].label) || mayOverlap(labels[j].label)) continue;
            float h = 0.f;
            const float w = overlapOf(labels[i].ink, labels[j].ink, &h);
            if (w > tol && h > tol)
                findings.push_back("label " + quoted(labels[i].label) + " " + describe(labels[i].ink) + " overlaps " +
                                   quoted(labels[j].label) + " " + describe(labels[j].ink));
        }

    // Off the screen; out of the picture it stands on or of a named panel.
    for (const ShownLabel& l : labels) {
        if (reachOut(l.ink, screen) > tol)
            findings.push_back("label " + quoted(l.label) + " " + describe(l.ink) + " reaches outside the screen");
        if (const engine::Sprite* picture = pictureUnder(l.label)) {
            // The picture's opaque part counts, not its transparent margin. A label whose middle
            // lies outside it, such as a caption below an icon, isn't held to its edges.
            const Box box = pictures.of(picture);
            if (!box.empty() && box.contains(l.ink.middle()) && reachOut(l.ink, box) > tol)
                findings.push_back("label " + quoted(l.label) + " " + describe(l.ink) + " runs out of its picture " +
                                   (picture->getTexture() ? picture->getTexture()->getPath() : std::string("?")) +
                                   " " + describe(box));
        }
        // Each label is tried against each named panel, whether or not it is a child of it; the
        // test of its middle picks the panels it stands on.
        for (const Node* panel : options.panels) {
            if (!panel || !shownWithAncestors(panel)) continue;
            const auto* sprite = dynamic_cast<const engine::Sprite*>(panel);
            // A sprite panel is measured by its opaque texels, any other node by its full content
            // size.
            const Box box = sprite ? pictures.of(sprite)
                                   : fromRect(panel->getNodeToWorldTransform().applyRect(
                                         Rect(0.f, 0.f, panel->getContentSize().width, panel->getContentSize().height)));
            if (!box.empty() && box.contains(l.ink.middle()) && reachOut(l.ink, box) > tol)
                findings.push_back("label " + quoted(l.label) + " " + describe(l.ink) + " runs out of its panel " +
                                   describe(box));
        }
    }
    // Looks at the node itself and not at its ancestors, so listing a container doesn't excuse the
    // buttons inside it.
    const auto allowedOutside = [&](const Node* n) {
        return std::find(options.allowOutside.begin(), options.allowOutside.end(), n) != options.allowOutside.end();
    };
    for (const Node* panel : options.panels) {
        if (!panel || !shownWithAncestors(panel) || allowedOutside(panel)) continue;
        const auto* sprite = dynamic_cast<const engine::Sprite*>(panel);
        const Box box = sprite ? pictures.of(sprite)
                               : fromRect(panel->getNodeToWorldTransform().applyRect(
                                     Rect(0.f, 0.f, panel->getContentSize().width, panel->getContentSize().height)));
        if (!box.empty() && reachOut(box, screen) > tol)
            findings.push_back("panel " + describe(box) + " reaches outside the screen");
    }
    for (VortButton* button : walker.mButtons) {
        // Measured by the picture's ink, so a transparent margin may stick out. Buttons drawn
        // fully transparent are left out.
        const engine::Sprite* look = button->getNormalImage();
        if (!look || button->getDisplayedOpacity() == 0 || look->getDisplayedOpacity() == 0 || allowedOutside(button))
            continue;
        const Box box = pictures.of(look);
        if (!box.empty() && reachOut(box, screen) > tol)
            findings.push_back("button " + std::to_string(button->getTag()) + " (" +
                               (look->getTexture() ? look->getTexture()->getPath() : std::string("?")) + ") " +
                               describe(box) + " reaches outside the screen");
    }

    // Text against what is behind it: the scene drawn without its labels.
    if (options.checkContrast && !labels.empty()) {
        // By default the scene is drawn from the top of the tree, because the background of the
        // text may lie outside the checked root.
        Node* scene = options.scene ? options.scene : topmost(root);
        std::vector<Label*> hidden;
        for (const ShownLabel& l : labels)
            if (l.label->isVisible()) {
                // All listed labels are hidden together, so no label's letters count as background
                // for another.
                l.label->setVisible(false);
                hidden.push_back(l.label);
            }
        engine::Renderer renderer(static_cast<int>(options.width), static_cast<int>(options.height));
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        // Shown again before any judging, so the early continues below can't leave a label hidden.
        for (Label* l : hidden) l->setVisible(true);
        const Image& behind = renderer.target();
        for (const ShownLabel& l : labels) {
            // The text of a button that is switched off is dimmed on purpose.
            if (underDisabledButton(l.label)) continue;
            // An outline is what directly surrounds the letters, so the text is measured against
            // the outline's colour and the background no longer matters.
            if (const Label* outline = outlineOf(l.label)) {
                const engine::Color3B a = l.label->getDisplayedColor(), b = outline->getDisplayedColor();
                const double ratio = contrast(luminance(a.r, a.g, a.b), luminance(b.r, b.g, b.b));
                if (ratio < options.minContrast)
                    findings.push_back("label " + quoted(l.label) + " is drawn in the colour of its outline");
                continue;
            }
            const Image& glyphs = l.label->getGlyphImage();
            // Each letter pixel against the pixel behind it: text is hard to
            // read where a good part of its letters lie on a colour like its own.
            const engine::Color3B t = l.label->getDisplayedColor();
            const double textLuminance = luminance(t.r, t.g, t.b);
            // The colour sums serve the message alone, as the average background. The verdict
            // comes from poor against weight, because an average can hide a bad patch: half black
            // and half white averages to grey.
            double r = 0.0, g = 0.0, b = 0.0, weight = 0.0, poor = 0.0;
            for (int y = 0; y < glyphs.height(); ++y)
                for (int x = 0; x < glyphs.width(); ++x) {
                    if (glyphs.pixel(x, y).a < 128) continue;
                    const Vec2 at =
                        l.glyphToWorld.apply(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                    const int px = static_cast<int>(std::floor(at.x));
                    const int py = static_cast<int>(std::floor(options.height - at.y));
                    if (px < 0 || py < 0 || px >= behind.width() || py >= behind.height()) continue;
                    const engine::Color4B c = behind.pixel(px, py);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    weight += 1.0;
                    if (contrast(textLuminance, luminance(c.r, c.g, c.b)) < options.minContrast) poor += 1.0;
                }
            // No letter pixel lies inside the image, so there is nothing to judge and nothing to
            // divide by.
            if (weight < 1.0) continue;
            // Example: 200 letter pixels, 50 of them below the least contrast, give 0.25, which is
            // a finding if poorShare is lower.
            const double share = poor / weight;
            if (share > options.poorShare) {
                std::ostringstream s;
                s << "label " << quoted(l.label) << " " << describe(l.ink) << " in (" << int(t.r) << ", " << int(t.g)
                  << ", " << int(t.b) << ") on about (" << std::lround(r / weight) << ", " << std::lround(g / weight)
                  << ", " << std::lround(b / weight) << "): " << std::lround(share * 100.0)
                  << " % of its letters hardly stand out";
                findings.push_back(s.str());
            }
        }
    }
    // Labels and buttons with a picture drawn over them (a figure over a
    // name, a hat over the name above it, hair over a button): the scene
    // drawn as it is against the scene drawn without them.
    if (options.checkCovered && (!labels.empty() || !walker.mButtons.empty())) {
        Node* scene = options.scene ? options.scene : topmost(root);
        // Like the overlap rule, an entry in the list also covers everything below it.
        const auto mayBeCovered = [&](const Node* n) {
            for (const Node* p = n; p; p = p->getParent())
                if (std::find(options.allowCovered.begin(), options.allowCovered.end(), p) != options.allowCovered.end())
                    return true;
            return false;
        };
        // Three renders serve all labels and buttons, instead of one for each node: the scene as
        // it is, without its labels, and without its buttons.
        const Image drawn = drawWithout(scene, {}, options);
        std::vector<Node*> hide;
        for (const ShownLabel& l : labels) hide.push_back(l.label);
        // With all labels hidden at once, a label lying over another is missing from this render
        // too, so it generally doesn't count as a cover here; the overlap check deals with that
        // pair.
        const Image withoutLabels = drawWithout(scene, hide, options);
        for (const ShownLabel& l : labels) {
            // A switched-off option may carry its lock over its text.
            if (l.label->getDisplayedOpacity() < 200 || mayBeCovered(l.label) || underDisabledButton(l.label)) continue;
            const Cover cover = labelCover(l, drawn, withoutLabels, options.height);
            // Letters mostly off the screen or close to their background leave too few pixels to
            // judge, and such a label passes.
            if (cover.seen >= kLeastPixels && cover.share() > kCoveredShare)
                findings.push_back("label " + quoted(l.label) + " " + describe(l.ink) + " is covered by what is drawn over it (" +
                                   std::to_string(std::lround(cover.share() * 100.0)) + " % of its letters)");
        }
        hide.clear();
        for (VortButton* button : walker.mButtons) hide.push_back(button);
        const Image withoutButtons = drawWithout(scene, hide, options);
        for (VortButton* button : walker.mButtons) {
            const engine::Sprite* look = button->getNormalImage();
            // The normal picture may be hidden while the button itself is shown, and a faint one
            // blends with its background; neither can be compared pixel by pixel.
            if (!look || !shownWithAncestors(look) || look->getDisplayedOpacity() < 200 || mayBeCovered(button)) continue;
            const Cover cover = pictureCover(look, drawn, withoutButtons, options.height);
            if (cover.seen >= kLeastPixels && cover.share() > kCoveredShare)
                findings.push_back("button " + std::to_string(button->getTag()) + " (" +
                                   (look->getTexture() ? look->getTexture()->getPath() : std::string("?")) +
                                   ") is covered by what is drawn over it (" +
                                   std::to_string(std::lround(cover.share() * 100.0)) + " % of its picture)");
        }
    }
    return findings;
}

::testing::AssertionResult layoutIsClean(Node* root, const LayoutCheckOptions& options) {
    // Every finding goes into the one failure message, each on its own line, so a single test run
    // shows them all.
    const std::vector<std::string> findings = layoutFindings(root, options);
    if (findings.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << findings.size() << " layout findings:";
    for (const std::string& f : findings) failure << "\n  " << f;
    return failure;
}

}  // namespace testsupport
