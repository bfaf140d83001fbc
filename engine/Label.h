// A text node: a bitmap-font label (a ".fnt" description, see Font.h) or a
// system-font label (a font name or a .ttf file and a size in points).
//
// Layout, in points (one glyph-image pixel per point unless the description
// has a `scale`):
//  - the text is UTF-8; ill-formed bytes show as U+FFFD; "\n" starts a new
//    line ("\r" is ignored, a tab counts as a space, other control characters
//    take no room);
//  - with a wrap width (`setMaxLineWidth`, `setWidth`, or the dimensions'
//    width) a line breaks at a space before the word that would not fit; the
//    spaces at a break are dropped; a word wider than the line on its own
//    breaks between characters (at least one character per line), which is
//    also how a text without spaces (CJK) wraps; there a closing mark
//    ("。", "，", "！", ".", ...) never starts a line: the character before it
//    goes down with it;
//  - width of the content = the wrap width when one is set, otherwise the
//    widest line; a line's width is the sum of its glyph advances and
//    kerning, trailing spaces included;
//  - height of the content = the dimensions' height when one is set,
//    otherwise number of lines x line height;
//  - the empty string is one empty line: content size (0, line height), and
//    a text ending in "\n" has an empty last line;
//  - each line is placed left, centred or right in the content width; with a
//    dimensions' height the block of lines sits at the top, middle or bottom.
// The line height of a bitmap-font label is the description's `lineHeight`;
// of a system-font label the face's line spacing at the size.
//
// The glyph image (white glyphs, coverage in alpha, rows top to bottom, the
// content box's top-left at pixel (0, 0)) is built when first drawn or asked
// for and kept until the text, font, size, wrap width, dimensions or
// alignment change. Colour and opacity do not rebuild it: draw() tints it
// with the displayed colour and opacity.
#pragma once

#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static Label* createWithBMFont(const std::string& text, const std::string& fntFile, float maxLineWidth = 0.f,
                                   TextHAlignment alignment = TextHAlignment::LEFT);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(0.f, 0.f),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    Label();
    ~Label() override;

    bool isRGBAProtocol() const override { return true; }

    void setString(const std::string& text);
    const std::string& getString() const { return mText; }
    // Number of characters (see Utf8.h).
    size_t getStringLength() const { return mCodePoints.size(); }

    // Wrap width in points; 0 (or anything not above 0) turns wrapping off.
    // Widths and heights above a million points are cut to a million.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return mMaxLineWidth; }
    void setWidth(float width) { setMaxLineWidth(width); }
    // Wrap width and fixed height together (0 = follow the text).
    void setDimensions(float width, float height);
    Size getDimensions() const { return {mMaxLineWidth, mFixedHeight}; }

    void setAlignment(TextHAlignment alignment);
    TextHAlignment getTextAlignment() const { return mHAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return mVAlignment; }

    // Bitmap-font labels: the description in use.
    bool isBMFont() const { return mIsBMFont; }
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return mFntFile; }
    const FontDescription& getFontDescription() const { return mDescription; }

    // System-font labels: the font name and size in points (a bitmap-font
    // label logs and ignores the setters; its size reads 0).
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return mSystemFontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return mIsBMFont ? 0.f : mSystemFontSize; }

    float getLineHeight() const { return mLineHeight; }
    int getStringNumLines() const { return static_cast<int>(mLines.size()); }
    // The face the glyphs are rasterised with.
    Font* getFont() const { return mFont; }
    // Glyph-image pixels per point (the description's scale; 1 for system fonts).
    float getRasterScale() const { return mRasterScale; }
    // The laid-out lines as UTF-8 and their widths in points, top to bottom.
    std::vector<std::string> getLines() const;
    float getLineWidth(int line) const;

    // The glyph image (built now if needed).
    const Image& getGlyphImage();
    bool isGlyphImageBuilt() const { return !mImageDirty; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Largest glyph image side in pixels; larger contents draw their top-left part.
    static constexpr int kMaxImageSide = 4096;

private:
    struct Line {
        std::u32string text;
        int width = 0;  // raster pixels
    };

    void initBMFont(const std::string& fntFile);
    void initSystemFont(const std::string& fontName, float fontSize);
    void updateLayout();
    void layoutParagraph(std::u32string_view paragraph, int maxWidthPx);
    void buildImage();

    std::string mText;
    std::u32string mCodePoints;

    bool mIsBMFont = false;
    std::string mFntFile;
    FontDescription mDescription;
    std::string mSystemFontName;
    float mSystemFontSize = 12.f;

    Font* mFont = nullptr;
    float mRasterScale = 1.f;
    float mLineHeight = 0.f;  // points
    int mLineHeightPx = 0;
    int mBasePx = 0;

    float mMaxLineWidth = 0.f;
    float mFixedHeight = 0.f;
    TextHAlignment mHAlignment = TextHAlignment::LEFT;
    TextVAlignment mVAlignment = TextVAlignment::TOP;

    std::vector<Line> mLines;
    Image mGlyphImage;
    bool mImageDirty = true;
};

}  // namespace engine
