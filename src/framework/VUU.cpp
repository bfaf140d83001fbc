/*
 * Creates nodes, sprites, labels, buttons and sliders under a parent from layouts given as
 * fractions of it, and places or resizes existing nodes by the same rules. The usual path is to
 * add the child, scale it against the parent's on-screen size and then set its position. That
 * order matters, because total scales are read through the parent chain and the position depends
 * on the child's final scale. One process-wide Defaults object supplies fonts, text sizes and
 * button looks, and initVUU fits its size tables to the window.
 */
#include "framework/VUU.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "framework/VU.h"
#include "framework/VortButton.h"
#include "framework/VortLayouter.h"
#include "framework/VortLoadableSprite.h"
#include "framework/VortScreenBase.h"
#include "framework/VortSliderNew.h"
#include "framework/VortSliderVertical.h"

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Below this a size or scale counts as zero and is not divided by.
constexpr float kTiny = 1e-4f;

// Bitmap text sizes are scales, not points: the total scale a label shall have on screen through
// all its ancestors. The values hold for the design window, and initVUU multiplies them for the
// real one.
constexpr float kDesignBitmapScales[FONTSIZE::TABLE_SIZE] = {0.15f, 0.2f, 0.27f, 0.3f, 0.35f, 0.4f,
                                                             0.5f,  0.6f, 0.7f,  0.8f, 0.9f,  1.0f};
// The same steps for system fonts, in points.
constexpr float kDesignTTFSizes[FONTSIZE::TABLE_SIZE] = {7.5f, 8.f,  9.5f, 11.f, 15.f, 20.f,
                                                         25.f, 30.f, 35.f, 40.f, 47.5f, 55.f};

// The settings the factories fall back on, starting at the design values. The member initialisers
// and the constructor together define the state to which resetForTests returns.
struct Defaults {
    float bitmapScales[FONTSIZE::TABLE_SIZE];
    float ttfSizes[FONTSIZE::TABLE_SIZE];
    // Set at the end of initVUU; it keeps a second run from multiplying the tables again.
    bool scaledToWindow = false;
    std::string buttonTexture = "menu/button_koho_128_big.png";
    engine::Color3B buttonTextColor = engine::Color3B::white();
    std::string font;
    std::string ttfFont = "verdana";
    int buttonSound = -1;
    // Kept apart from the sound itself, so that -1 also counts as set once it has been passed to
    // setDefaultButtonSound.
    bool buttonSoundSet = false;

    Defaults() {
        std::copy(std::begin(kDesignBitmapScales), std::end(kDesignBitmapScales), bitmapScales);
        std::copy(std::begin(kDesignTTFSizes), std::end(kDesignTTFSizes), ttfSizes);
    }
};

// The getters return references into this one object, so a reference kept by a caller shows later
// changes.
Defaults& defaults() {
    static Defaults d;
    return d;
}

// Guards the table lookups. The marker SIZE_UNCHANGED is refused here too; the two text size
// setters deal with it before they ask.
bool validSize(FONTSIZE::FontSizeEnum size) {
    return static_cast<int>(size) >= 0 && static_cast<int>(size) < FONTSIZE::SIZE_UNCHANGED;
}

// The point where equal margins put a child: both distances to the nearer
// edges become the larger of the two.
Vec2 equalMarginPoint(const Vec2& fraction, const Size& parent) {
    // Fractions (0.95, 0.2) in a 1000 x 500 parent lie 50 from the right and 100 from the bottom;
    // the larger margin of 100 is used for both, which gives (900, 100). A fraction of exactly 0.5
    // is measured from the right or top edge.
    const float dx = (fraction.x < 0.5f ? fraction.x : 1.f - fraction.x) * parent.width;
    const float dy = (fraction.y < 0.5f ? fraction.y : 1.f - fraction.y) * parent.height;
    const float m = std::max(dx, dy);
    return Vec2(fraction.x < 0.5f ? m : parent.width - m, fraction.y < 0.5f ? m : parent.height - m);
}

// Puts the node's anchor point (own anchor) at `p`, also for nodes that
// ignore their anchor for positioning (layers).
void placeAnchorAt(Node* node, Vec2 p) {
    // Such a node is positioned by its lower left corner, so the anchor's offset inside it is
    // taken off: with an offset of (50, 50), the target (200, 200) becomes the position (150,
    // 150).
    if (node->isIgnoreAnchorPointForPosition()) p -= node->getAnchorPointInPoints();
    node->setPosition(p);
}

}  // namespace

namespace VUU {

// --- defaults ------------------------------------------------------------------

void initVUU() {
    Defaults& d = defaults();
    if (d.scaledToWindow) {
        engine::log("VUU::initVUU: font sizes are already scaled to the window");
        return;
    }
    const Size win = engine::Director::getInstance()->getWinSize();
    // The window height decides, against 480 in landscape and 800 in portrait or square windows. A
    // 1920 x 960 window gives 2, so scale 0.5 becomes 1 and 25 points become 50.
    const float k = win.width > win.height ? win.height / 480.f : win.height / 800.f;
    float bitmap[FONTSIZE::TABLE_SIZE];
    float ttf[FONTSIZE::TABLE_SIZE];
    for (int i = 0; i < FONTSIZE::TABLE_SIZE; ++i) {
        // The current tables are scaled, not the design constants. Tables set before initVUU are
        // therefore fitted to the window, and tables set after it are used as given.
        bitmap[i] = d.bitmapScales[i] * k;
        ttf[i] = d.ttfSizes[i] * k;
    }
    setFontSizes(bitmap);
    setFontSizesTTF(ttf);
    d.scaledToWindow = true;
}

// The table must hold TABLE_SIZE entries, as that many are read whatever its real length. They are
// copied, so the caller's array may go away afterwards; null keeps the present table.
void setFontSizes(const float* table) {
    if (!table) return;
    std::copy(table, table + FONTSIZE::TABLE_SIZE, defaults().bitmapScales);
}

void setFontSizesTTF(const float* table) {
    if (!table) return;
    std::copy(table, table + FONTSIZE::TABLE_SIZE, defaults().ttfSizes);
}

// An index outside the table gives 0 instead of reading past its end.
float getFontSize(int index) {
    return index >= 0 && index < FONTSIZE::TABLE_SIZE ? defaults().bitmapScales[index] : 0.f;
}

float getFontSizeTTF(int index) {
    return index >= 0 && index < FONTSIZE::TABLE_SIZE ? defaults().ttfSizes[index] : 0.f;
}

void setDefaultButtonTexture(const std::string& file) { defaults().buttonTexture = file; }
const std::string& getDefaultButtonTexture() { return defaults().buttonTexture; }
void setDefaultButtonTextColor(const engine::Color3B& color) { defaults().buttonTextColor = color; }
const engine::Color3B& getDefaultButtonTextColor() { return defaults().buttonTextColor; }
void setDefaultFont(const std::string& fntFile) { defaults().font = fntFile; }
const std::string& getDefaultFont() { return defaults().font; }
void setDefaultTTFFont(const std::string& fontName) { defaults().ttfFont = fontName; }
const std::string& getDefaultTTFFont() { return defaults().ttfFont; }

void setDefaultButtonSound(int sound) {
    defaults().buttonSound = sound;
    defaults().buttonSoundSet = true;
}

bool isDefaultButtonSoundSet() { return defaults().buttonSoundSet; }

int getDefaultButtonSound() {
    // Where the assertion does not stop the program, an unset sound comes back as its starting
    // value, -1.
    ENGINE_ASSERT(defaults().buttonSoundSet, "TRYING TO GET getDefaultButtonSound BUT IT HAS NOT BEEN SET!");
    return defaults().buttonSound;
}

const std::string& getNumbersFont() {
    static const std::string font = "font_numbers.fnt";
    return font;
}

bool isSmallFont() { return false; }

// The flag for window scaling is reset along with the tables, so initVUU can scale them once more.
void resetForTests() { defaults() = Defaults(); }

// --- text sizes ------------------------------------------------------------------

void setTextSize(Label* label, FONTSIZE::FontSizeEnum size) {
    // Changes the label's own scale until its total scale equals the table entry, which gives a
    // text the same size on screen under differently scaled parents. The label must already be in
    // its parent, because an ancestor joined later would change the total.
    if (!label || size == FONTSIZE::SIZE_UNCHANGED) return;
    if (!validSize(size)) {
        engine::log("VUU::setTextSize: font size %d out of range", static_cast<int>(size));
        return;
    }
    Vec2 s(getScaleFactorTotalX(label), getScaleFactorTotalY(label));
    // A stretch inherited from uneven ancestors is evened out by fitting x to y: totals of 2
    // across and 1 up halve the label's own x scale. Smaller differences than 0.01 are left alone.
    if (std::fabs(s.y - s.x) >= 0.01f && std::fabs(s.x) > kTiny) {
        label->setScaleX(label->getScaleX() * s.y / s.x);
        s.x = s.y;
    }
    const float target = defaults().bitmapScales[size];
    // A label that is already close enough stops here, before the minimum height below is looked
    // at.
    if (std::fabs(s.y - target) < 0.01f) return;
    if (s.y <= 0.01f) {
        ENGINE_ASSERT(false, "hard to scale font, current scale is near zero or negative!");
        return;
    }
    // The own scale is one factor of the total, so multiplying it by f multiplies the total by f.
    // A target of 0.5 at a total of 0.25 gives f = 2.
    const float f = target / s.y;
    if (f <= 0.001f) ENGINE_ASSERT(false, "very small scale in font is this really what is wanted??");
    if (f > 1.f && dynamic_cast<VortButton*>(label->getParent()))
        ENGINE_ASSERT(false, "TRYING TO SCALE FONT TO BE BIGGER THAN THE VORTBUTTON IS! CANT DO THAT!");
    label->setScale(label->getScaleX() * f, label->getScaleY() * f);
    const float h = getHTotal(label);
    // Text is kept at least 13 units high on screen, even where the table asks for less: a label
    // that came out 10 high is enlarged by 1.3. The height is measured again here because the
    // scale has just changed.
    if (h < 13.f) {
        if (h > 0.01f) {
            const float k = 13.f / h;
            label->setScale(label->getScaleX() * k, label->getScaleY() * k);
        } else {
            ENGINE_ASSERT(false, "height unknown, just rescale to something");
            label->setScale(defaults().bitmapScales[1]);
        }
    }
}

void setTextSizeTTF(Label* label, FONTSIZE::FontSizeEnum size) {
    if (!label || size == FONTSIZE::SIZE_UNCHANGED) return;
    if (!validSize(size)) {
        engine::log("VUU::setTextSizeTTF: font size %d out of range", static_cast<int>(size));
        return;
    }
    // System text is sized in points, so the parent's total scale is divided out: 30 points under
    // a parent at total scale 2 become a font size of 15, which shows as 30. The label's own scale
    // does not enter, and without a parent the points are used as they are.
    float points = defaults().ttfSizes[size];
    if (Node* parent = label->getParent()) {
        const float sy = getScaleFactorTotalY(parent);
        // Under a parent scaled to almost nothing the points stay undivided, as the quotient would
        // be enormous.
        if (sy > 0.01f) points /= sy;
    }
    label->setSystemFontSize(points);
}

// --- measuring -------------------------------------------------------------------

float getScaleFactorTotalX(const Node* node) {
    // The total is the product of the node's scale and those of all its ancestors: 0.5 under 2
    // under 1.5 gives 1.5. For a node without a parent it is the node's own scale. Null gives 0,
    // and the sizes derived from it are then 0 as well.
    if (!node) return 0.f;
    float total = node->getScaleX();
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        if (std::fabs(p->getScaleX()) <= kTiny)
            ENGINE_ASSERT(false, "A nodes parent has a scaleX of ZERO! probably something is wrong!");
        total *= p->getScaleX();
    }
    if (total < 0.f) ENGINE_ASSERT(false, "Total ScaleX is NEGATIVE on a node! probably something is wrong!");
    // The assertions do not alter the result, so a zero or negative product still reaches the
    // caller, and code that divides by it has to check first.
    return total;
}

float getScaleFactorTotalY(const Node* node) {
    if (!node) return 0.f;
    float total = node->getScaleY();
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        if (std::fabs(p->getScaleY()) <= kTiny)
            ENGINE_ASSERT(false, "A nodes parent has a scaleY of ZERO! probably something is wrong!");
        total *= p->getScaleY();
    }
    if (total <= kTiny) ENGINE_ASSERT(false, "Total ScaleY is ZERO on a node! probably something is wrong!");
    return total;
}

Size getScaleFactorTotal(const Node* node) { return Size(getScaleFactorTotalX(node), getScaleFactorTotalY(node)); }

// A node 100 wide at scale 0.5 under a parent at scale 2 measures 100. Rotation is not considered,
// and the value holds only until the node or one of its ancestors is scaled again.
float getWTotal(const Node* node) { return node ? node->getContentSize().width * getScaleFactorTotalX(node) : 0.f; }

float getHTotal(const Node* node) {
    return node ? node->getContentSize().height * getScaleFactorTotalY(node) : 0.f;
}

Size getSizeInPixelsTotal(const Node* node) { return Size(getWTotal(node), getHTotal(node)); }

// --- placing ----------------------------------------------------------------------

void calculatePosition(Node* parent, Node* child, const Vec2& pos, const Vec2& anchor, const Vec2& ownAnchor,
                       bool equalMargins, bool iphoneXLift) {
    if (!parent || !child) {
        ENGINE_ASSERT(false, "VUU::calculatePosition: parent and child must exist");
        return;
    }
    // The anchor is set for good, not just for this calculation, and the position below is meant
    // for exactly this anchor.
    child->setAnchorPoint(ownAnchor);
    const Size p = parent->getContentSize();
    // Only the child's own scale counts, because positions are given in the parent's space, where
    // the scales of parent and ancestors have no effect. The scale has to be final by now; a later
    // change makes the child grow around ownAnchor instead of the layout's anchor.
    const Size c(child->getContentSize().width * child->getScaleX(),
                 child->getContentSize().height * child->getScaleY());
    Vec2 t(pos.x * p.width, pos.y * p.height);
    // Equal margins replace the target point altogether, and `pos` then merely tells which edges
    // are the near ones and how far off they are.
    if (equalMargins) t = equalMarginPoint(pos, p);
    // `anchor` is the point of the child that shall land on t, while the position moves ownAnchor,
    // so the distance between the two is added. A 40 x 20 child with anchor (0, 0), ownAnchor
    // (0.5, 0.5) and t = (100, 100) is put at (120, 110).
    Vec2 at = t + Vec2((ownAnchor.x - anchor.x) * c.width, (ownAnchor.y - anchor.y) * c.height);
    if (iphoneXLift && VU::isIphoneX()) at.y += 18.f;
    placeAnchorAt(child, at);
}

void calculatePositionImpl(Node* node, const Vec2& point, const Vec2& anchor, bool equalMargins) {
    if (!node) return;
    // Unlike calculatePosition, this keeps the node's anchor and takes `point` as a distance, not
    // as a fraction of the parent.
    const Vec2 own = node->getAnchorPoint();
    const Size c(node->getContentSize().width * node->getScaleX(), node->getContentSize().height * node->getScaleY());
    Vec2 t = point;
    if (equalMargins) {
        Node* parent = node->getParent();
        const Size ps = parent ? Size(parent->getContentSize().width * parent->getScaleX(),
                                      parent->getContentSize().height * parent->getScaleY())
                               : Size();
        // equalMarginPoint works on fractions, so the point is divided by the parent's scaled size
        // and comes back in the same units. Without a parent the size stays zero, and the point is
        // used unchanged.
        if (std::fabs(ps.width) > kTiny && std::fabs(ps.height) > kTiny)
            t = equalMarginPoint(Vec2(point.x / ps.width, point.y / ps.height), ps);
        else
            engine::log("VUU::calculatePositionImpl: parent has no size, equal margins skipped");
    }
    placeAnchorAt(node, t + Vec2((own.x - anchor.x) * c.width, (own.y - anchor.y) * c.height));
}

void relayoutChild_IMPL(Node* node, const VortLayout& layout, bool onlyPosition) {
    if (!node) return;
    Node* parent = node->getParent();
    if (!parent) {
        ENGINE_ASSERT(false, "PARENT IS NULL IN RELAYOUTCHILD! PARENT MUST BE ADDED BEFORE THIS!");
        return;
    }
    // Scaling comes first because calculatePosition reads the scale. Passing the node's present
    // anchor as ownAnchor leaves that anchor unchanged.
    if (!onlyPosition) scaleNode(parent, node, layout.size.width, layout.size.height);
    calculatePosition(parent, node, layout.position, layout.anchor, node->getAnchorPoint(), layout.equalMargins,
                      false);
}

void relayoutChild(Node* node, const VortLayout& layout) { relayoutChild_IMPL(node, layout, false); }

void relayoutChildOnlyPosition(Node* node, const VortLayout& layout) { relayoutChild_IMPL(node, layout, true); }

// layout.fontSize is not read. When the text size changes too, setTextSize has to run before this
// call, since the position depends on the label's scale.
void relayoutChildTextOnlyPosition(Node* node, const VortTextLayout& layout) {
    if (!node) return;
    Node* parent = node->getParent();
    if (!parent) {
        ENGINE_ASSERT(false, "PARENT IS NULL IN RELAYOUTCHILD! PARENT MUST BE ADDED BEFORE THIS!");
        return;
    }
    calculatePosition(parent, node, layout.position, layout.anchor, node->getAnchorPoint(), layout.equalMargins,
                      false);
}

void relayoutButton(VortButton* button, const VortLayout& layout) {
    if (!button) return;
    relayoutChild_IMPL(button, layout, false);
    const Size cs = button->getContentSize();
    // The looks of a button are centred on its origin, so it is moved by half its scaled size, as
    // in placeButton. The step before sets the position afresh, so repeated calls do not add up
    // the shift. It fits the anchor (0, 0) that placeButton gives a button.
    button->setPosition(button->getPosition() +
                        Vec2(cs.width * 0.5f * button->getScaleX(), cs.height * 0.5f * button->getScaleY()));
}

// Makes the node a container whose units are screen units: its scale cancels the parent's total
// scale and its content size is the wanted box on screen. The z value is ignored here, so the node
// keeps its drawing order.
void relayoutNode(Node* parent, Node* node, const Vec2& pos, const Vec2& anchor, const Size& size, int /*z*/,
                  bool equalMargins, const Vec2& ownAnchor, bool iphoneXInset) {
    if (!parent || !node) {
        ENGINE_ASSERT(false, "VUU::relayoutNode: parent and node must exist");
        return;
    }
    const Size p = getSizeInPixelsTotal(parent);
    Size box(size.width * p.width, size.height * p.height);
    const Size s = getScaleFactorTotal(parent);
    bool scalable = true;
    // The height is tested first because the ratio in the next test divides by it.
    if (std::fabs(s.height) < kTiny) {
        ENGINE_ASSERT(false, "parentScaleTotal.height is zero, cant divide by it!");
        scalable = false;
    } else if (std::fabs(s.width / s.height) < kTiny) {
        ENGINE_ASSERT(false, "Parents parentScaleAspectRatio is zero!");
        scalable = false;
    }
    // A 100 x 100 parent at total scale 2 measures 200 x 200, so a size of (0.5, 0.5) gives a 100
    // x 100 box at scale 0.5, which is half the parent in the parent's own units. When the parent
    // cannot be divided by, the node keeps its scale but still gets its size and position.
    if (scalable) node->setScale(1.f / s.width, 1.f / s.height);
    if (iphoneXInset && VU::isIphoneX()) box = Size(box.width - 234.f, box.height - 36.f);
    node->setContentSize(box);
    calculatePosition(parent, node, pos, anchor, ownAnchor, equalMargins, iphoneXInset);
}

void relayoutSibling(Node* sibling, Node* node, const VortLayoutSibling& layout) {
    // The layout is passed on as it is, without the button correction that relayoutSiblingNew
    // makes.
    VortLayouter::LayoutSibling(layout, sibling, node);
}

// The layout is taken by value because it is edited here, and the caller's copy stays as it was.
void relayoutSiblingNew(Node* sibling, Node* node, VortLayoutSibling layout) {
    // Layout points count from a corner, but a button's looks surround its origin. Taking off a
    // half makes up for that: the middle (0.5, 0.5) becomes (0, 0), and the far corner (1, 1)
    // becomes (0.5, 0.5).
    if (dynamic_cast<VortButton*>(sibling)) layout.reference -= Vec2(0.5f, 0.5f);
    if (dynamic_cast<VortButton*>(node)) layout.ownAnchor -= Vec2(0.5f, 0.5f);
    VortLayouter::LayoutSibling(layout, sibling, node);
}

// --- scaling ------------------------------------------------------------------------

void scaleNodeIMPL(Node* parent, Node* child, float fw, float fh, bool /*unused*/) {
    if (!parent || !child) {
        ENGINE_ASSERT(false, "VUU::scaleNode: parent and child must exist");
        return;
    }
    // Fits the child into a box of fw by fh of the parent's on-screen size and keeps its
    // proportions on screen, even below an unevenly scaled parent. The child's earlier scale plays
    // no part, and the child need not have been added yet, since only the parent chain is
    // measured.
    const Size p = getSizeInPixelsTotal(parent);
    bool parentHasSize = true;
    if (p.width <= 0.001f) {
        ENGINE_ASSERT(false, "Cannot scaleNode as parent's sizeX is Zero!");
        parentHasSize = false;
    }
    if (p.height <= 0.001f) {
        ENGINE_ASSERT(false, "Cannot scaleNode as parent's sizeY is Zero!");
        parentHasSize = false;
    }
    // Both axes are checked before leaving, so a parent lacking width and height is reported for
    // each.
    if (!parentHasSize) return;
    const Size box(fw * p.width, fh * p.height);
    const Size s = getScaleFactorTotal(parent);
    const Size c = child->getContentSize();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // An axis without content size gives infinity, so the minimum picks the other one. When both
    // are missing, k stays infinite and the child is left unscaled below.
    const float kx = c.width > kTiny ? box.width / c.width : inf;
    const float ky = c.height > kTiny ? box.height / c.height : inf;
    const float k = std::min(kx, ky);
    if (!std::isfinite(k) || std::fabs(s.width) < kTiny || std::fabs(s.height) < kTiny) {
        engine::log("VUU::scaleNode: node without size or parent without scale, not scaled");
        return;
    }
    // k is the scale wanted on screen, and the parent's total is divided out for each axis. For a
    // parent that shows 200 x 100 at total scale 2 and a 50 x 50 child with full fractions, k is
    // min(4, 2) = 2 and the child's own scale becomes 1.
    child->setScale(k / s.width, k / s.height);
}

void scaleNode(Node* parent, Node* child, float fw, float fh) { scaleNodeIMPL(parent, child, fw, fh, false); }

namespace {
// `out` is written only on success. getTargetScale depends on this, as it passes the child's
// present scale in and returns it when nothing can be computed.
bool noAspectScale(Node* parent, Node* child, float fw, float fh, Vec2& out) {
    const Size p = getSizeInPixelsTotal(parent);
    const Size s = getScaleFactorTotal(parent);
    const Size c = child->getContentSize();
    if (c.width <= kTiny || c.height <= kTiny || std::fabs(s.width) < kTiny || std::fabs(s.height) < kTiny)
        return false;
    // Each axis is fitted separately: fraction 0.5 of a parent that shows 200 at total scale 2,
    // with a child 25 wide, gives 100 / 25 / 2 = 2.
    out = Vec2(fw * p.width / c.width / s.width, fh * p.height / c.height / s.height);
    return true;
}
}  // namespace

void scaleNodeNoAspect(Node* parent, Node* child, float fw, float fh, bool /*unused*/) {
    if (!parent || !child) {
        ENGINE_ASSERT(false, "VUU::scaleNodeNoAspect: parent and child must exist");
        return;
    }
    // The child should already be in `parent`: the checks at the end measure it through its real
    // parent chain, and the sizes agree only if that chain runs through this parent.
    if (child->getParent() != parent) ENGINE_ASSERT(false, "should this be always like this!!?");
    Vec2 scale;
    if (!noAspectScale(parent, child, fw, fh, scale)) {
        engine::log("VUU::scaleNodeNoAspect: node without size or parent without scale, not scaled");
        return;
    }
    child->setScale(scale.x, scale.y);
    const Size p = getSizeInPixelsTotal(parent);
    if (std::fabs(getWTotal(child) - fw * p.width) > 0.1f)
        ENGINE_ASSERT(false, "VUU::scaleNodeNoAspect: X SCALE CALCULATIONS DONT MATCH!");
    if (std::fabs(getHTotal(child) - fh * p.height) > 0.1f)
        ENGINE_ASSERT(false, "VUU::scaleNodeNoAspect: Y SCALE CALCULATIONS DONT MATCH!");
}

// Computes the scale that scaleNodeNoAspect would set and leaves the child untouched. Missing
// nodes give (1, 1), and a child or parent that cannot be measured gives the child's present
// scale.
Vec2 getTargetScale(Node* parent, Node* child, float fw, float fh) {
    if (!parent || !child) return Vec2(1.f, 1.f);
    Vec2 scale(child->getScaleX(), child->getScaleY());
    noAspectScale(parent, child, fw, fh, scale);
    return scale;
}

// Sizes a container the way relayoutNode does, but gives it no position and no parent. A null
// parent still yields a plain centred node rather than null. The scale matches the parent as it is
// now, so the node belongs under that parent.
Node* createNodeDontAdd(Node* parent, const Size& size) {
    Node* node = Node::create();
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::createNodeDontAdd: parent must exist");
        return node;
    }
    const Size s = getScaleFactorTotal(parent);
    // The first test has to stay first: it keeps the ratio from being divided by a height near
    // zero.
    if (std::fabs(s.height) < kTiny || std::fabs(s.width / s.height) < kTiny)
        ENGINE_ASSERT(false, "Parents parentScaleAspectRatio is zero!");
    else
        node->setScale(1.f / s.width, 1.f / s.height);
    const Size p = getSizeInPixelsTotal(parent);
    node->setContentSize(Size(size.width * p.width, size.height * p.height));
    return node;
}

// Shrinks and never enlarges, and reports whether it changed the scale. The position is not
// corrected, so a caller that relies on an exact place has to lay the node out again. A fraction
// of 0.01 or less switches its axis off.
bool makeSureChildFitsInsideParent(Node* node, float fw, float fh) {
    if (!node) {
        ENGINE_ASSERT(false, "childNodeWithParent == NULL");
        return false;
    }
    Node* parent = node->getParent();
    if (!parent) {
        ENGINE_ASSERT(false, "childNodeWithParent->parent == NULL");
        return false;
    }
    bool changed = false;
    if (fw > 0.01f) {
        const float pw = getWTotal(parent);
        if (pw > kTiny) {
            const float ratio = getWTotal(node) / pw;
            if (ratio > fw) {
                // A child 300 wide in a parent 200 wide with fw = 0.75 has ratio 1.5 and k = 2,
                // and ends 150 wide. Both axes are divided by k, so the proportions stay.
                const float k = ratio / fw;
                node->setScale(node->getScaleX() / k, node->getScaleY() / k);
                changed = true;
            }
        }
    }
    if (fh > 0.01f) {
        const float ph = getHTotal(parent);
        if (ph > kTiny) {
            // The height is measured after the width step, so only what still sticks out is taken
            // off.
            const float ratio = getHTotal(node) / ph;
            if (ratio > fh) {
                const float k = ratio / fh;
                node->setScale(node->getScaleX() / k, node->getScaleY() / k);
                changed = true;
            }
        }
    }
    return changed;
}

// `px` is a width on screen, through all ancestors. A node that shows 200 wide and is asked for 50
// has both own scales multiplied by 0.25. Targets of 0.3 or less are ignored, as are nodes without
// width, which could not be divided by.
void setSizeInPixelsWidth_KeepAspectRatio(Node* node, float px) {
    if (!node || px <= 0.3f) return;
    const float w = getWTotal(node);
    if (std::fabs(w - px) < 0.1f || w <= kTiny) return;
    const float k = px / w;
    node->setScale(node->getScaleX() * k, node->getScaleY() * k);
}

// The counterpart with the height as the fixed measure; here the width follows.
void setSizeInPixelsHeight_KeepAspectRatio(Node* node, float px) {
    if (!node || px <= 0.3f) return;
    const float h = getHTotal(node);
    if (std::fabs(h - px) < 0.1f || h <= kTiny) return;
    const float k = px / h;
    node->setScale(node->getScaleX() * k, node->getScaleY() * k);
}

// The search begins at the parent, so a screen passed in is not returned for itself, and the
// nearest screen above wins. A node that has not been added yet finds none.
VortScreenBase* getVortScreenBaseFromParentsOrNull(Node* node) {
    if (!node) return nullptr;
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* screen = dynamic_cast<VortScreenBase*>(p)) return screen;
    return nullptr;
}

// --- factories ---------------------------------------------------------------------

Node* addExistingNodeToParentIMPL(Node* parent, Node* node, const Vec2& pos, const Vec2& anchor, const Size& size,
                                  int z, bool equalMargins, bool keepAspect, const Vec2& ownAnchor,
                                  bool iphoneXLift) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    // A null node is passed over quietly, so a factory result can be handed in unchecked; only a
    // missing parent is asserted.
    if (!node) return nullptr;
    // Adding comes before scaling because scaleNodeNoAspect expects the child in its parent.
    // Placing comes last because it needs the final scale.
    parent->addChild(node, z);
    if (keepAspect)
        scaleNode(parent, node, size.width, size.height);
    else
        scaleNodeNoAspect(parent, node, size.width, size.height);
    calculatePosition(parent, node, pos, anchor, ownAnchor, equalMargins, iphoneXLift);
    return node;
}

Sprite* addSpriteIMPL(Node* parent, const std::string& file, const Vec2& pos, const Vec2& anchor, const Size& size,
                      int z, bool equalMargins, bool keepAspect, const Vec2& ownAnchor, bool iphoneXLift) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    if (file.empty()) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: texture name is null!");
        return nullptr;
    }
    Sprite* sprite = Sprite::create(file);
    if (!sprite) {
        engine::log("addSpriteIMPL: could not create a sprite from %s", file.c_str());
        return nullptr;
    }
    // Parent and sprite are both known to exist here, so the result needs no check. On the
    // failures above nothing has been added to the parent.
    addExistingNodeToParentIMPL(parent, sprite, pos, anchor, size, z, equalMargins, keepAspect, ownAnchor,
                                iphoneXLift);
    return sprite;
}

Node* addNode(Node* parent, const Vec2& pos, const Vec2& anchor, const Size& size, int z, bool equalMargins,
              const Vec2& ownAnchor, bool iphoneXInset) {
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::addNode: parent node should always exist!");
        return nullptr;
    }
    Node* node = Node::create();
    parent->addChild(node, z);
    // Only the parent is measured for the size, so the empty new node needs none of its own. Its
    // drawing order was settled by addChild.
    relayoutNode(parent, node, pos, anchor, size, z, equalMargins, ownAnchor, iphoneXInset);
    return node;
}

Node* addNode(Node* parent, const VortLayout& layout, int z, const Vec2& ownAnchor, bool iphoneXInset) {
    return addNode(parent, layout.position, layout.anchor, layout.size, z, layout.equalMargins, ownAnchor,
                   iphoneXInset);
}

// The node covers the parent but has a total scale of 1, so its content size equals the parent's
// size on screen.
Node* addNode_FillParent(Node* parent, int z, const Vec2& ownAnchor) {
    return addNode(parent, LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, z, false, ownAnchor, false);
}

// Keeps the picture's proportions, so it may fill the box on one axis only; `anchor` and `pos`
// then decide where the remaining space lies.
Sprite* addSprite(Node* parent, const std::string& file, const Vec2& pos, const Vec2& anchor, const Size& size,
                  int z, bool equalMargins, const Vec2& ownAnchor) {
    return addSpriteIMPL(parent, file, pos, anchor, size, z, equalMargins, true, ownAnchor, false);
}

Sprite* addSprite(Node* parent, const std::string& file, const VortLayout& layout, int z, const Vec2& ownAnchor) {
    return addSpriteIMPL(parent, file, layout.position, layout.anchor, layout.size, z, layout.equalMargins, true,
                         ownAnchor, false);
}

VortLoadableSprite* addLoadableSprite(Node* parent, const std::string& file, const VortLayout& layout, int z, bool,
                                      const Vec2& ownAnchor) {
    if (!parent) {
        ENGINE_ASSERT(false, "addLoadableSprite: parent node should always exist!");
        return nullptr;
    }
    VortLoadableSprite* sprite = VortLoadableSprite::create(layout, file, false);
    if (!sprite) return nullptr;
    // The sprite gets the same treatment as a plain one, with its proportions kept. The unnamed
    // flag in the parameter list has no effect.
    addExistingNodeToParentIMPL(parent, sprite, layout.position, layout.anchor, layout.size, z, layout.equalMargins,
                                true, ownAnchor, false);
    return sprite;
}

// With keepAspect off, each axis is fitted by itself, so the picture fills the box exactly and may
// be distorted.
Sprite* addSpriteStreched(Node* parent, const std::string& file, const Vec2& pos, const Vec2& anchor,
                          const Size& size, int z, bool equalMargins, const Vec2& ownAnchor, bool iphoneXLift) {
    return addSpriteIMPL(parent, file, pos, anchor, size, z, equalMargins, false, ownAnchor, iphoneXLift);
}

Sprite* addSpriteStreched(Node* parent, const std::string& file, const VortLayout& layout, int z,
                          const Vec2& ownAnchor) {
    return addSpriteIMPL(parent, file, layout.position, layout.anchor, layout.size, z, layout.equalMargins, false,
                         ownAnchor, false);
}

Sprite* addSprite_FillParent(Node* parent, const std::string& file, int z, bool equalMargins,
                             const Vec2& ownAnchor) {
    return addSpriteStreched(parent, file, LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, z, equalMargins,
                             ownAnchor, false);
}

// Covers the parent without distortion and lets the picture stick out on one axis. A 512 x 512
// picture in an 800 x 480 parent first becomes 480 x 480. That is narrower than the parent, so it
// is laid out again by width as 800 x 800 and overhangs by 160 at the top and at the bottom. In a
// narrow parent the first step is enough, and the sides overhang.
Sprite* addSprite_FillParent_DontStretch(Node* parent, const std::string& file, int z, const Vec2& ownAnchor) {
    // First as high as the parent (the width fraction is too large to limit).
    Sprite* sprite = addSprite(parent, file, Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Size(100.f, 1.f), z, false, ownAnchor);
    if (!sprite) return nullptr;
    // A parent wider than that is covered by width instead.
    if (getWTotal(parent) > getWTotal(sprite))
        relayoutChild(sprite, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1000.f), false));
    return sprite;
}

engine::ProgressTimer* addProgressTimer(Node* parent, const std::string& file, const Vec2& pos, const Vec2& anchor,
                                        const Size& size, int z, bool equalMargins, const Vec2& ownAnchor,
                                        bool keepAspect) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addProgressTimerIMPL: parent node should always exist!");
        return nullptr;
    }
    if (file.empty()) {
        ENGINE_ASSERT(false, "in addProgressTimerIMPL: texture name is null!");
        return nullptr;
    }
    Sprite* sprite = Sprite::create(file);
    if (!sprite) {
        engine::log("addProgressTimer: could not create a sprite from %s", file.c_str());
        return nullptr;
    }
    // The sprite serves as the timer's picture and is not added to the parent itself; scale and
    // position go to the timer.
    engine::ProgressTimer* timer = engine::ProgressTimer::create(sprite);
    addExistingNodeToParentIMPL(parent, timer, pos, anchor, size, z, equalMargins, keepAspect, ownAnchor, false);
    return timer;
}

Label* createLabel(const std::string& text, engine::TextHAlignment alignment) {
    // Empty text is replaced by a blank, as the factories go on to measure the label and to scale
    // it by its content size.
    return Label::createWithBMFont(text.empty() ? " " : text, getDefaultFont(), 0.f, alignment);
}

Label* addLabel(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor, const Size& size, int z,
                bool equalMargins, engine::TextHAlignment alignment, const Vec2& ownAnchor) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    Label* label = createLabel(text, alignment);
    // The whole text is fitted into the box, so a long text gets smaller letters than a short one.
    // The overload with a font size keeps the letters equal and lets the width vary.
    addExistingNodeToParentIMPL(parent, label, pos, anchor, size, z, equalMargins, true, ownAnchor, false);
    return label;
}

Label* addLabel(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor,
                FONTSIZE::FontSizeEnum fontSize, int z, bool equalMargins, engine::TextHAlignment alignment,
                const Vec2& ownAnchor) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    Label* label = createLabel(text, alignment);
    // The label has to be in its parent before setTextSize, which works on the total scale and
    // looks at the parent. The position follows last, as the label's width depends on the scale
    // just set.
    parent->addChild(label, z);
    setTextSize(label, fontSize);
    calculatePosition(parent, label, pos, anchor, ownAnchor, equalMargins, false);
    return label;
}

Label* addLabelTTF(Node* parent, const std::string& text, const VortTextLayout& layout, int z,
                   engine::TextHAlignment /*alignment*/, const Vec2& ownAnchor) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    // The 13 points are a starting value that setTextSizeTTF replaces. They remain when the layout
    // asks for SIZE_UNCHANGED or for a size outside the table.
    Label* label = Label::createWithSystemFont(text.empty() ? " " : text, getDefaultTTFFont(), 13.f);
    parent->addChild(label, z);
    setTextSizeTTF(label, layout.fontSize);
    calculatePosition(parent, label, layout.position, layout.anchor, ownAnchor, layout.equalMargins, false);
    return label;
}

Label* addLabelMultiLine(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor,
                         const Size& size, int z, bool equalMargins, engine::TextHAlignment alignment,
                         const Vec2& ownAnchor) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    // size.height is the height of one line, not of the whole block: 0.05 in a parent that shows
    // 400 high gives lines of 20. The block grows downwards or upwards with the text, as its
    // anchor dictates.
    return addLabelMultiLineHeightInPixels(parent, text, pos, anchor, size.width, size.height * getHTotal(parent), z,
                                           equalMargins, alignment, ownAnchor);
}

namespace {
// A text with one blank appended for each line break.
std::string withBlankPerLineBreak(const std::string& text) {
    // Two line breaks add two blanks at the end, and a text without line breaks comes back
    // unchanged.
    std::string out = text;
    out.append(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), ' ');
    return out;
}
}  // namespace

Label* addLabelMultiLineHeightInPixels(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor,
                                       float widthFraction, float lineHeightPixels, int z, bool equalMargins,
                                       engine::TextHAlignment alignment, const Vec2& ownAnchor) {
    if (!parent) {
        ENGINE_ASSERT(false, "in addSpriteIMPL: parent node should always exist!");
        return nullptr;
    }
    const float lineHeight = static_cast<float>(engine::FontDescription::lineHeightOf(getDefaultFont()));
    const float wrapWidth = getWTotal(parent) * widthFraction;
    Label* label = Label::createWithBMFont(withBlankPerLineBreak(text), getDefaultFont(), wrapWidth, alignment);
    parent->addChild(label, z);
    // Only the width limits: the height fraction is far too large to matter.
    scaleNodeIMPL(parent, label, widthFraction, 9999.f, false);
    // The letters follow the line height, not the amount of text: a font with 40-unit lines and a
    // wish for 20 needs a total scale of 0.5. The fit above has already removed any stretch from
    // the parent, so one factor for both axes keeps the letters in proportion.
    const float target = lineHeightPixels / lineHeight;
    const float current = getScaleFactorTotalY(label);
    // A total scale near zero is left alone, as the factor would divide by it.
    if (std::fabs(current - target) > 1e-4f && current > kTiny) {
        const float k = target / current;
        label->setScale(label->getScaleX() * k, label->getScaleY() * k);
    }
    calculatePosition(parent, label, pos, anchor, ownAnchor, equalMargins, false);
    return label;
}

bool keepWordsWhole(Label* label) {
    // Widens the wrap width of a bitmap label until its longest word fits on one line. System
    // fonts, labels without a wrap width and texts without a blank are left as they are. A true
    // result means that the wrapping, and so the label's size, may have changed, and scale and
    // position worked out before may no longer fit.
    if (!label || !label->isBMFont() || label->getMaxLineWidth() <= 0.f) return false;
    const std::string& text = label->getString();
    if (text.find(' ') == std::string::npos) return false;
    float widest = 0.f;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        // Neighbouring separators enclose an empty word, which is skipped.
        if (end > start) {
            // Each word is measured as a label of its own in the same font and without a scale,
            // which gives the same units as the wrap width.
            Label* probe = Label::createWithBMFont(text.substr(start, end - start), label->getBMFontFilePath());
            widest = std::max(widest, probe->getContentSize().width);
        }
        start = end + 1;
    }
    if (widest <= label->getMaxLineWidth()) return false;
    // Rounding up and adding one leaves a margin, so that the widest word does not sit exactly on
    // the limit: 120.4 becomes 122.
    label->setMaxLineWidth(std::ceil(widest) + 1.f);
    return true;
}

Label* createLabelMultiLine(const std::string& text, float width, float lineHeightPixels,
                            engine::TextHAlignment alignment) {
    const float lineHeight = static_cast<float>(engine::FontDescription::lineHeightOf(getDefaultFont()));
    Label* label = Label::createWithBMFont(withBlankPerLineBreak(text), getDefaultFont(), width, alignment);
    // With no parent to measure, the line height holds for a place whose total scale is 1. Lines
    // are at least 13 high: a wish for 10 with a font of 40-unit lines gives 13 / 40 = 0.325.
    // `width` wraps the text before this scale, so the shown width shrinks with it.
    label->setScale(std::max(lineHeightPixels, 13.f) / lineHeight);
    return label;
}

namespace {
VortButton* placeButton(Node* parent, VortButton* button, const Vec2& pos, const Vec2& anchor, const Size& size,
                        int z, bool equalMargins) {
    // A button that could not be created is passed on as null, without a second message.
    if (!button) return nullptr;
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::addVortButton: parent node should always exist!");
        return nullptr;
    }
    parent->addChild(button, z);
    scaleNode(parent, button, size.width, size.height);
    // The anchor (0, 0) makes the position the lower left corner of the box, from which the shift
    // by half the size below reaches its middle.
    calculatePosition(parent, button, pos, anchor, Vec2(0.f, 0.f), equalMargins, false);
    // The looks are centred on the button's origin: move it by half its size
    // so that the looks fill the box the layout placed.
    const Size cs = button->getContentSize();
    button->setPosition(button->getPosition() +
                        Vec2(cs.width * button->getScaleX() * 0.5f, cs.height * button->getScaleY() * 0.5f));
    // The search runs up through the parents, so the button must have been added by now. Below no
    // screen this step is skipped.
    if (VortScreenBase* screen = getVortScreenBaseFromParentsOrNull(button)) screen->addButtonForMoga(button);
    return button;
}
}  // namespace

VortButton* addVortButton(Node* parent, const char* normalFile, const char* selectedFile,
                          IVortButtonListener* listener, int id, const Vec2& pos, const Vec2& anchor, const Size& size,
                          int z, bool equalMargins, bool /*unused*/) {
    // Checked before the button is created, so none is made that could not be placed.
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::addVortButton: parent node should always exist!");
        return nullptr;
    }
    return placeButton(parent, VortButton::create(normalFile, selectedFile, 0.f, 0.f, listener, id), pos, anchor,
                       size, z, equalMargins);
}

VortButton* addVortButton(Node* parent, const char* normalFile, const char* selectedFile,
                          IVortButtonListener* listener, int id, const VortLayout& layout, int z, bool unused) {
    return addVortButton(parent, normalFile, selectedFile, listener, id, layout.position, layout.anchor, layout.size,
                         z, layout.equalMargins, unused);
}

VortButton* addVortButton(Node* parent, Node* normal, Node* selected, IVortButtonListener* listener, int id,
                          const Vec2& pos, const Vec2& anchor, const Size& size, int z, bool equalMargins) {
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::addVortButton: parent node should always exist!");
        return nullptr;
    }
    return placeButton(parent, VortButton::create(normal, selected, 0.f, 0.f, listener, id), pos, anchor, size, z,
                       equalMargins);
}

VortButton* addVortButton(Node* parent, Node* normal, Node* selected, IVortButtonListener* listener, int id,
                          const VortLayout& layout, int z) {
    return addVortButton(parent, normal, selected, listener, id, layout.position, layout.anchor, layout.size, z,
                         layout.equalMargins);
}

OmbraTextButton addOmbraTextButton(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor,
                                   const Size& size, int z, IVortButtonListener* listener, int id,
                                   bool /*equalMargins*/, engine::TextHAlignment /*alignment*/,
                                   const Vec2& /*ownAnchor*/, FONTSIZE::FontSizeEnum fontSize) {
    // Both members have to be checked by the caller: without a button or its background node the
    // label stays null, and the button may be set all the same.
    OmbraTextButton result;
    result.button = addVortButton(parent, getDefaultButtonTexture().c_str(), nullptr, listener, id, pos, anchor, size,
                                  z, false);
    if (!result.button || !result.button->getBgNode()) return result;
    // The label goes into the background node, so that node's scale is part of the label's total
    // scale.
    Label* label = addLabel(result.button->getBgNode(), text, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.8f), 1,
                            false, engine::TextHAlignment::CENTER, LAYOUT_CENTER);
    if (label) {
        // The text has been fitted to the box already, and SIZE_UNCHANGED keeps that fit; another
        // valid size replaces it. The label is anchored at the same centre it is placed by, so
        // scaling it afterwards does not move it.
        setTextSize(label, fontSize);
        // The tag lets the label be found again among the background node's children.
        label->setTag(VortButton::TAG_LABEL);
        label->setColor(getDefaultButtonTextColor());
    }
    result.label = label;
    return result;
}

OmbraTextButton addOmbraTextButton(Node* parent, const std::string& text, const VortLayout& layout, int z,
                                   IVortButtonListener* listener, int id, engine::TextHAlignment alignment,
                                   const Vec2& ownAnchor, FONTSIZE::FontSizeEnum fontSize) {
    return addOmbraTextButton(parent, text, layout.position, layout.anchor, layout.size, z, listener, id,
                              layout.equalMargins, alignment, ownAnchor, fontSize);
}

// Returns only the button. The label stays in the button's background node under
// VortButton::TAG_LABEL.
VortButton* addTextButton(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor,
                          const Size& size, int z, IVortButtonListener* listener, int id, bool equalMargins,
                          engine::TextHAlignment alignment, const Vec2& ownAnchor, FONTSIZE::FontSizeEnum fontSize) {
    return addOmbraTextButton(parent, text, pos, anchor, size, z, listener, id, equalMargins, alignment, ownAnchor,
                              fontSize)
        .button;
}

VortButton* addTextButton(Node* parent, const std::string& text, const VortLayout& layout, int z,
                          IVortButtonListener* listener, int id, engine::TextHAlignment alignment,
                          const Vec2& ownAnchor, FONTSIZE::FontSizeEnum fontSize) {
    return addOmbraTextButton(parent, text, layout, z, listener, id, alignment, ownAnchor, fontSize).button;
}

// --- sliders ----------------------------------------------------------------------

namespace {
// The slider's size: fractions of the parent's content size through the
// parent's own scale (not its ancestors').
Size sliderSize(const Node* parent, const Size& size) {
    return Size(size.width * parent->getContentSize().width * parent->getScaleX(),
                size.height * parent->getContentSize().height * parent->getScaleY());
}
}  // namespace

VortSliderNew* addSliderHorizontalNew(Node* parent, const Vec2& pos, const Vec2& anchor, const Size& size, int z,
                                      bool /*unused*/) {
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::addSliderHorizontalNew: parent node should always exist!");
        return nullptr;
    }
    const Size s = sliderSize(parent, size);
    // Unlike sprites, a slider is created in its final size, so no scaling step follows. It starts
    // without a listener.
    VortSliderNew* slider = VortSliderNew::create(0.f, 0.f, s.width, s.height, 1.f, nullptr, -1, 0.f);
    parent->addChild(slider, z);
    // The slider's anchor becomes (0, 0); there is no shift by half its size as for buttons.
    calculatePosition(parent, slider, pos, anchor, Vec2(0.f, 0.f), false, false);
    return slider;
}

VortSliderVertical* addSliderVertical(Node* parent, const Vec2& pos, const Vec2& anchor, const Size& size, int z,
                                      bool /*unused*/) {
    if (!parent) {
        ENGINE_ASSERT(false, "VUU::addSliderVertical: parent node should always exist!");
        return nullptr;
    }
    const Size s = sliderSize(parent, size);
    VortSliderVertical* slider =
        VortSliderVertical::create(0.f, 0.f, s.width, s.height, 1.f, nullptr, -1, SLIDER_DIRECTION::VERTICAL);
    // Added and placed in the same way as the horizontal slider, with its size settled at
    // creation.
    parent->addChild(slider, z);
    calculatePosition(parent, slider, pos, anchor, Vec2(0.f, 0.f), false, false);
    return slider;
}

VortSliderVertical* addSliderVerticalNew(Node* parent, const VortLayout& layout, int z,
                                         IVortSliderListener* listener) {
    VortSliderVertical* slider = addSliderVertical(parent, layout.position, layout.anchor, layout.size, z, false);
    // The slider is created without a listener, which is set afterwards. A missing parent has been
    // asserted inside the call and gives null here.
    if (slider) slider->setCallback(listener);
    return slider;
}

VortSliderVertical* addScrollableLabel(Node* parent, const std::string& text, const Vec2& pos, const Vec2& anchor,
                                       const Size& size, float lineHeightPixels, int z, bool /*equalMargins*/,
                                       engine::TextHAlignment /*alignment*/) {
    VortSliderVertical* slider = addSliderVertical(parent, pos, anchor, size, z, false);
    if (!slider) return nullptr;
    // Ten times the slider's height is a provisional value: the label needs a container to be laid
    // out in before its own height is known.
    Node* container = createNodeDontAdd(slider, Size(1.f, 10.f));
    Label* label = addLabelMultiLineHeightInPixels(container, text, Vec2(0.f, 0.f), Vec2(0.f, 0.f), 1.f,
                                                   lineHeightPixels, 1, true, engine::TextHAlignment::LEFT,
                                                   Vec2(0.5f, 0.5f));
    if (label) {
        // The container is cut to the label's measured height. The label then has to be placed
        // again at the upper left, because its first position was worked out from the provisional
        // height.
        container->setContentSize(Size(container->getContentSize().width, getHTotal(label)));
        calculatePosition(container, label, Vec2(0.f, 1.f), Vec2(0.f, 1.f), label->getAnchorPoint(), true, false);
    }
    // Handed over last, when the container has its final content height.
    slider->addListNode(container);
    return slider;
}

// --- colour and opacity ------------------------------------------------------------

void setOpacityToNodeIfNodeRGBA(Node* node, uint8_t opacity) {
    // Nodes without opacity are skipped silently, whereas VU::throbbingOpacity asserts for them.
    if (node && node->isRGBAProtocol()) node->setOpacity(opacity);
}

void setColorToNodeIfNodeRGBA(Node* node, const engine::Color3B& color) {
    if (node && node->isRGBAProtocol()) node->setColor(color);
}

// Null and nodes without opacity start no action, so the call can be made for mixed sets of nodes.
void runFadeInIfRGBAProtocol(Node* node, float seconds) {
    if (node && node->isRGBAProtocol()) node->runAction(engine::FadeIn::create(seconds));
}

}  // namespace VUU
