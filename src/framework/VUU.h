// Relative layout, sizing and the node factories screens are built with.
//
// Units: "on screen" sizes are content sizes through the scales of the node
// and of all its ancestors (the unit every layout size fraction refers to);
// positions are in the parent's own coordinates.
//
// Checks follow the framework's rule: a failed check logs an assertion and
// the operation goes on where it can. Where a zero size or scale would be a
// divisor, the step that needs it is skipped instead of producing an
// infinite scale.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "framework/FONTSIZE.h"
#include "framework/VortLayout.h"

class IVortButtonListener;
class IVortSliderListener;
class VortButton;
class VortScreenBase;
class VortSliderNew;
class VortSliderVertical;
class VortLoadableSprite;

namespace VUU {

// --- process-wide UI defaults ------------------------------------------------

// Scales both font-size tables to the window (height / 480 when the window
// is wider than high, height / 800 otherwise). Runs once; later calls are
// logged and ignored.
void initVUU();
// Replace the tables (FONTSIZE::TABLE_SIZE entries each).
void setFontSizes(const float* table);
void setFontSizesTTF(const float* table);
// One entry of each table (0 for an index outside it).
float getFontSize(int index);
float getFontSizeTTF(int index);

void setDefaultButtonTexture(const std::string& file);
const std::string& getDefaultButtonTexture();
void setDefaultButtonTextColor(const engine::Color3B& color);
const engine::Color3B& getDefaultButtonTextColor();
void setDefaultFont(const std::string& fntFile);
const std::string& getDefaultFont();
void setDefaultTTFFont(const std::string& fontName);
const std::string& getDefaultTTFFont();
// The press sound of buttons without a sound of their own. Not set (-1, no
// sound) until start-up sets it.
void setDefaultButtonSound(int sound);
bool isDefaultButtonSoundSet();
int getDefaultButtonSound();
const std::string& getNumbersFont();
bool isSmallFont();

// Test support: the design tables and the initial defaults again.
void resetForTests();

// --- text sizes ------------------------------------------------------------

// Bitmap-font label: equal total x and y scales, total scale = the table's
// entry, and never under 13 pixels high. SIZE_UNCHANGED does nothing.
void setTextSize(engine::Label* label, FONTSIZE::FontSizeEnum size);
// System-font label: the table's point size, divided by the parent's total
// y scale.
void setTextSizeTTF(engine::Label* label, FONTSIZE::FontSizeEnum size);

// --- measuring ---------------------------------------------------------------

float getScaleFactorTotalX(const engine::Node* node);
float getScaleFactorTotalY(const engine::Node* node);
engine::Size getScaleFactorTotal(const engine::Node* node);
float getWTotal(const engine::Node* node);
float getHTotal(const engine::Node* node);
engine::Size getSizeInPixelsTotal(const engine::Node* node);

// --- placing -----------------------------------------------------------------

// Sets the child's anchor point to ownAnchor and places it so that its point
// `anchor` (fractions of its scaled size) lies on `pos` (fractions of the
// parent's content size). With equal margins both distances to the nearer
// edges become the larger of the two. iphoneXLift raises the child by 18
// points on a notched screen.
void calculatePosition(engine::Node* parent, engine::Node* child, const engine::Vec2& pos,
                       const engine::Vec2& anchor, const engine::Vec2& ownAnchor, bool equalMargins,
                       bool iphoneXLift = false);
// The same with `point` in the parent's coordinates and the node's current
// anchor point as its own.
void calculatePositionImpl(engine::Node* node, const engine::Vec2& point, const engine::Vec2& anchor,
                           bool equalMargins);
void relayoutChild_IMPL(engine::Node* node, const VortLayout& layout, bool onlyPosition);
void relayoutChild(engine::Node* node, const VortLayout& layout);
void relayoutChildOnlyPosition(engine::Node* node, const VortLayout& layout);
void relayoutChildTextOnlyPosition(engine::Node* node, const VortTextLayout& layout);
// relayoutChild, then moved by half its scaled size: a button's looks are
// centred on its origin while the layout places its corner.
void relayoutButton(VortButton* button, const VortLayout& layout);
// For empty container nodes: one content unit is one screen pixel (the scale
// cancels the parents' scales) and the content size is the box in pixels.
void relayoutNode(engine::Node* parent, engine::Node* node, const engine::Vec2& pos, const engine::Vec2& anchor,
                  const engine::Size& size, int z, bool equalMargins, const engine::Vec2& ownAnchor,
                  bool iphoneXInset = false);
void relayoutSibling(engine::Node* sibling, engine::Node* node, const VortLayoutSibling& layout);
// The same, treating buttons by the box of their looks.
void relayoutSiblingNew(engine::Node* sibling, engine::Node* node, VortLayoutSibling layout);

// --- scaling -----------------------------------------------------------------

// Fits the child, aspect kept, into (fw, fh) of the parent's on-screen size;
// the child then shows the same pixels per content unit on both axes.
void scaleNodeIMPL(engine::Node* parent, engine::Node* child, float fw, float fh, bool unused = false);
void scaleNode(engine::Node* parent, engine::Node* child, float fw, float fh);
// Stretches the child to exactly (fw, fh) of the parent's on-screen size.
void scaleNodeNoAspect(engine::Node* parent, engine::Node* child, float fw, float fh, bool unused = false);
// The scale scaleNodeNoAspect would set (the current scale when it cannot).
engine::Vec2 getTargetScale(engine::Node* parent, engine::Node* child, float fw, float fh);
// A node (not added) for `parent`: anchor centred, one content unit = one
// screen pixel, content size = `size` of the parent's on-screen size.
engine::Node* createNodeDontAdd(engine::Node* parent, const engine::Size& size);
// Shrinks the node to at most (fw, fh) of its parent on screen; true when it
// changed anything.
bool makeSureChildFitsInsideParent(engine::Node* node, float fw, float fh);
void setSizeInPixelsWidth_KeepAspectRatio(engine::Node* node, float px);
void setSizeInPixelsHeight_KeepAspectRatio(engine::Node* node, float px);

// The nearest ancestor (not the node itself) that is a screen, or null.
VortScreenBase* getVortScreenBaseFromParentsOrNull(engine::Node* node);

// --- factories ---------------------------------------------------------------
// Each adds the new node to `parent` at z-order `z`, fits it into `size`
// (fractions of the parent on screen) and places it by `pos` / `anchor`,
// with `ownAnchor` as the node's anchor point. They return the node, or null
// when the parent (or the picture name) is missing.

engine::Node* addExistingNodeToParentIMPL(engine::Node* parent, engine::Node* node, const engine::Vec2& pos,
                                          const engine::Vec2& anchor, const engine::Size& size, int z,
                                          bool equalMargins, bool keepAspect, const engine::Vec2& ownAnchor,
                                          bool iphoneXLift);
engine::Sprite* addSpriteIMPL(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                              const engine::Vec2& anchor, const engine::Size& size, int z, bool equalMargins,
                              bool keepAspect, const engine::Vec2& ownAnchor, bool iphoneXLift);

engine::Node* addNode(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                      const engine::Size& size, int z = 0, bool equalMargins = false,
                      const engine::Vec2& ownAnchor = LAYOUT_CENTER, bool iphoneXInset = false);
engine::Node* addNode(engine::Node* parent, const VortLayout& layout, int z = 0,
                      const engine::Vec2& ownAnchor = LAYOUT_CENTER, bool iphoneXInset = false);
engine::Node* addNode_FillParent(engine::Node* parent, int z = 0, const engine::Vec2& ownAnchor = LAYOUT_CENTER);

// Fitted with the aspect kept.
engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                          const engine::Vec2& anchor, const engine::Size& size, int z = 0, bool equalMargins = false,
                          const engine::Vec2& ownAnchor = LAYOUT_CENTER);
engine::Sprite* addSprite(engine::Node* parent, const std::string& file, const VortLayout& layout, int z = 0,
                          const engine::Vec2& ownAnchor = LAYOUT_CENTER);
// Stretched to the box.
engine::Sprite* addSpriteStreched(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                                  const engine::Vec2& anchor, const engine::Size& size, int z = 0,
                                  bool equalMargins = false, const engine::Vec2& ownAnchor = LAYOUT_CENTER,
                                  bool iphoneXLift = false);
engine::Sprite* addSpriteStreched(engine::Node* parent, const std::string& file, const VortLayout& layout,
                                  int z = 0, const engine::Vec2& ownAnchor = LAYOUT_CENTER);
engine::Sprite* addSprite_FillParent(engine::Node* parent, const std::string& file, int z = 0,
                                     bool equalMargins = false, const engine::Vec2& ownAnchor = LAYOUT_CENTER);
// Covers the parent without stretching: as high as the parent, or as wide
// when the parent is wider than that.
engine::Sprite* addSprite_FillParent_DontStretch(engine::Node* parent, const std::string& file, int z = 0,
                                                 const engine::Vec2& ownAnchor = LAYOUT_CENTER);

// A progress timer around a sprite of the file (engine::ProgressTimer, radial
// and empty until set otherwise), fitted into the box with the aspect kept,
// or stretched to it when keepAspect is false.
engine::ProgressTimer* addProgressTimer(engine::Node* parent, const std::string& file, const engine::Vec2& pos,
                                        const engine::Vec2& anchor, const engine::Size& size, int z = 0,
                                        bool equalMargins = false, const engine::Vec2& ownAnchor = LAYOUT_CENTER,
                                        bool keepAspect = true);

// A sprite whose picture loads in the background (VortLoadableSprite),
// fitted into the layout's box with the aspect kept; laid out again when the
// picture arrives. The flag is not used.
VortLoadableSprite* addLoadableSprite(engine::Node* parent, const std::string& file, const VortLayout& layout,
                                      int z = 0, bool unused = false, const engine::Vec2& ownAnchor = LAYOUT_CENTER);

// A bitmap-font label in the default font, automatic width; an empty text
// becomes a single blank so that it can still be sized and placed.
engine::Label* createLabel(const std::string& text,
                           engine::TextHAlignment alignment = engine::TextHAlignment::CENTER);
// Fitted into the box, aspect kept.
engine::Label* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                        const engine::Vec2& anchor, const engine::Size& size, int z = 0, bool equalMargins = false,
                        engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                        const engine::Vec2& ownAnchor = LAYOUT_CENTER);
// Sized by the font size.
engine::Label* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                        const engine::Vec2& anchor, FONTSIZE::FontSizeEnum fontSize, int z = 0,
                        bool equalMargins = false, engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                        const engine::Vec2& ownAnchor = LAYOUT_CENTER);
// A system-font label in the default system font.
engine::Label* addLabelTTF(engine::Node* parent, const std::string& text, const VortTextLayout& layout, int z = 0,
                           engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                           const engine::Vec2& ownAnchor = LAYOUT_CENTER);
// Wrapped at size.width of the parent; one line is size.height of the
// parent's on-screen height.
engine::Label* addLabelMultiLine(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                 const engine::Vec2& anchor, const engine::Size& size, int z = 0,
                                 bool equalMargins = false,
                                 engine::TextHAlignment alignment = engine::TextHAlignment::LEFT,
                                 const engine::Vec2& ownAnchor = LAYOUT_CENTER);
// Wrapped at widthFraction of the parent's on-screen width, lines exactly
// lineHeightPixels apart on screen.
engine::Label* addLabelMultiLineHeightInPixels(engine::Node* parent, const std::string& text,
                                               const engine::Vec2& pos, const engine::Vec2& anchor,
                                               float widthFraction, float lineHeightPixels, int z = 0,
                                               bool equalMargins = false,
                                               engine::TextHAlignment alignment = engine::TextHAlignment::LEFT,
                                               const engine::Vec2& ownAnchor = LAYOUT_CENTER);
engine::Label* createLabelMultiLine(const std::string& text, float width, float lineHeightPixels,
                                    engine::TextHAlignment alignment = engine::TextHAlignment::LEFT);
// A wrapped label of words (a text with spaces) whose wrap width is
// narrower than one of its words would break that word between letters:
// the wrap width grows to the widest word instead. Texts without spaces
// (Chinese) are left as they are. True when the width changed.
bool keepWordsWhole(engine::Label* label);

// A button from picture files, fitted into the box (aspect kept) and
// registered for gamepad navigation with the screen that holds it.
VortButton* addVortButton(engine::Node* parent, const char* normalFile, const char* selectedFile,
                          IVortButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z = 0, bool equalMargins = false, bool unused = false);
VortButton* addVortButton(engine::Node* parent, const char* normalFile, const char* selectedFile,
                          IVortButtonListener* listener, int id, const VortLayout& layout, int z = 0,
                          bool unused = false);
VortButton* addVortButton(engine::Node* parent, engine::Node* normal, engine::Node* selected,
                          IVortButtonListener* listener, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          const engine::Size& size, int z = 0, bool equalMargins = false);
VortButton* addVortButton(engine::Node* parent, engine::Node* normal, engine::Node* selected,
                          IVortButtonListener* listener, int id, const VortLayout& layout, int z = 0);

// A button on the default button texture with a centred label (tag
// VortButton::TAG_LABEL, 0.9 x 0.8 of the look, default text colour). The
// equal-margin, alignment and own-anchor arguments have no effect.
VortButton* addTextButton(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                          const engine::Vec2& anchor, const engine::Size& size, int z, IVortButtonListener* listener,
                          int id, bool equalMargins = false,
                          engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                          const engine::Vec2& ownAnchor = LAYOUT_CENTER,
                          FONTSIZE::FontSizeEnum fontSize = FONTSIZE::SIZE_UNCHANGED);
VortButton* addTextButton(engine::Node* parent, const std::string& text, const VortLayout& layout, int z,
                          IVortButtonListener* listener, int id,
                          engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                          const engine::Vec2& ownAnchor = LAYOUT_CENTER,
                          FONTSIZE::FontSizeEnum fontSize = FONTSIZE::SIZE_UNCHANGED);

struct OmbraTextButton {
    VortButton* button = nullptr;
    engine::Label* label = nullptr;
};
OmbraTextButton addOmbraTextButton(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                   const engine::Vec2& anchor, const engine::Size& size, int z,
                                   IVortButtonListener* listener, int id, bool equalMargins = false,
                                   engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                                   const engine::Vec2& ownAnchor = LAYOUT_CENTER,
                                   FONTSIZE::FontSizeEnum fontSize = FONTSIZE::SIZE_UNCHANGED);
OmbraTextButton addOmbraTextButton(engine::Node* parent, const std::string& text, const VortLayout& layout, int z,
                                   IVortButtonListener* listener, int id,
                                   engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                                   const engine::Vec2& ownAnchor = LAYOUT_CENTER,
                                   FONTSIZE::FontSizeEnum fontSize = FONTSIZE::SIZE_UNCHANGED);

// --- sliders -----------------------------------------------------------------
// A slider of `size` times the parent's content size through the parent's
// own scale, with item margin 1, no listener and id -1, added at z and placed
// by pos / anchor with its own anchor (0, 0). The flags are not used.
VortSliderNew* addSliderHorizontalNew(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                      const engine::Size& size, int z = 0, bool unused = false);
// A vertical list (see VortSliderVertical).
VortSliderVertical* addSliderVertical(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                      const engine::Size& size, int z = 0, bool unused = false);
VortSliderVertical* addSliderVerticalNew(engine::Node* parent, const VortLayout& layout, int z,
                                         IVortSliderListener* listener);
// A vertical list holding one multi-line label (wrapped at the list's width,
// lines lineHeightPixels apart, left aligned) whose first line starts at the
// list's top-left corner. The equal-margin and alignment arguments have no
// effect.
VortSliderVertical* addScrollableLabel(engine::Node* parent, const std::string& text, const engine::Vec2& pos,
                                       const engine::Vec2& anchor, const engine::Size& size, float lineHeightPixels,
                                       int z = 0, bool equalMargins = false,
                                       engine::TextHAlignment alignment = engine::TextHAlignment::LEFT);

// --- colour and opacity ------------------------------------------------------
// Only for nodes that draw with colour and opacity (sprites, labels, colour
// layers); others are left alone.
void setOpacityToNodeIfNodeRGBA(engine::Node* node, uint8_t opacity);
void setColorToNodeIfNodeRGBA(engine::Node* node, const engine::Color3B& color);
void runFadeInIfRGBAProtocol(engine::Node* node, float seconds);

}  // namespace VUU
