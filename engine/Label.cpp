/*
 * Breaks text into lines and paints them into one white image whose alpha is the glyph coverage,
 * which draw then tints with the displayed colour and opacity. A change of text, font or
 * dimensions lays the text out again at once, but only marks the image dirty; getGlyphImage
 * repaints it when it is next asked for. Lines are stored without positions, so a change of
 * alignment needs a repaint and no new layout. Line widths and painting are in raster pixels,
 * mRasterScale of them to a point, while the content size is in points.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

constexpr float kDefaultSystemFontSize = 12.f;
constexpr float kMaxSystemFontSize = 1024.f;

// Widths and heights are points in (0, kMaxLength]; anything else means "not set".
constexpr float kMaxLength = 1e6f;
float sanitizeLength(float v) { return std::isfinite(v) && v > 0.f ? std::min(v, kMaxLength) : 0.f; }

// Pixels needed to cover `points` at `scale` pixels per point; the small
// tolerance keeps float noise from adding a column.
int coverPx(float points, float scale) {
    // With 10 points at 1.5, a product of 15.0000005 still gives 15 and not 16.
    double px = std::ceil(static_cast<double>(points) * scale - 1e-3);
    // The cap keeps the cast within the range of an int.
    return px <= 0 ? 0 : static_cast<int>(std::min(px, 1e9));
}

}  // namespace

Label* Label::createWithBMFont(const std::string& text, const std::string& fntFile, float maxLineWidth,
                               TextHAlignment alignment) {
    Label* label = make<Label>();
    label->initBMFont(fntFile);
    // The fields are set directly and not through the setters, so that layout runs once, in
    // setString, with the font and limits in place.
    label->mMaxLineWidth = sanitizeLength(maxLineWidth);
    label->mHAlignment = alignment;
    label->setString(text);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = make<Label>();
    label->initSystemFont(fontName, fontSize);
    label->mMaxLineWidth = sanitizeLength(dimensions.width);
    label->mFixedHeight = sanitizeLength(dimensions.height);
    label->mHAlignment = hAlignment;
    label->mVAlignment = vAlignment;
    label->setString(text);
    return label;
}

Label::Label() { mAnchorPoint = Vec2(0.5f, 0.5f); }

Label::~Label() = default;

void Label::initBMFont(const std::string& fntFile) {
    mIsBMFont = true;
    mFntFile = fntFile;
    mDescription = FontDescription::load(fntFile);
    mFont = mDescription.font();
    mRasterScale = mDescription.scale;
    mLineHeight = static_cast<float>(mDescription.lineHeight);
    // Rounded once per line, so that lines stack at whole pixels when painted; the content height
    // uses the unrounded mLineHeight in points.
    mLineHeightPx = std::max(1, static_cast<int>(std::lround(mDescription.lineHeight * mRasterScale)));
    mBasePx = static_cast<int>(std::lround(mDescription.base * mRasterScale));
}

void Label::initSystemFont(const std::string& fontName, float fontSize) {
    if (!std::isfinite(fontSize) || fontSize <= 0.f) {
        log("Label: font size %g is not usable, using %g", static_cast<double>(fontSize),
            static_cast<double>(kDefaultSystemFontSize));
        fontSize = kDefaultSystemFontSize;
    }
    mIsBMFont = false;
    mFntFile.clear();
    mSystemFontName = fontName;
    mSystemFontSize = std::min(fontSize, kMaxSystemFontSize);
    mFont = Font::get(fontName, mSystemFontSize);
    // System fonts are rasterised at one pixel per point, so the pixel metrics below serve as
    // point values too.
    mRasterScale = 1.f;
    mLineHeightPx = std::max(1, mFont->lineSpacing());
    mLineHeight = static_cast<float>(mLineHeightPx);
    mBasePx = mFont->ascender();
}

void Label::setString(const std::string& text) {
    // Each layout leaves at least one line, so an empty mLines means none has run yet. Without
    // that test a new label given "" would return here and never get its size.
    if (text == mText && !mLines.empty()) return;
    mText = text;
    mCodePoints = utf8::decode(text);
    updateLayout();
}

void Label::setMaxLineWidth(float width) {
    width = sanitizeLength(width);
    if (width == mMaxLineWidth) return;
    mMaxLineWidth = width;
    updateLayout();
}

void Label::setDimensions(float width, float height) {
    width = sanitizeLength(width);
    height = sanitizeLength(height);
    if (width == mMaxLineWidth && height == mFixedHeight) return;
    mMaxLineWidth = width;
    mFixedHeight = height;
    updateLayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == mHAlignment) return;
    mHAlignment = alignment;
    mImageDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == mVAlignment) return;
    mVAlignment = alignment;
    mImageDirty = true;
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    // This also turns a system-font label into a bitmap-font one; the system-font setters refuse
    // the opposite change.
    initBMFont(fntFile);
    updateLayout();
}

void Label::setSystemFontName(const std::string& fontName) {
    if (mIsBMFont) {
        log("Label: setSystemFontName on a bitmap-font label is ignored");
        return;
    }
    if (fontName == mSystemFontName && mFont) return;
    initSystemFont(fontName, mSystemFontSize);
    updateLayout();
}

void Label::setSystemFontSize(float size) {
    if (mIsBMFont) {
        log("Label: setSystemFontSize on a bitmap-font label is ignored");
        return;
    }
    if (size == mSystemFontSize && mFont) return;
    initSystemFont(mSystemFontName, size);
    updateLayout();
}

std::vector<std::string> Label::getLines() const {
    std::vector<std::string> out;
    out.reserve(mLines.size());
    for (const Line& l : mLines) out.push_back(utf8::encode(l.text));
    return out;
}

float Label::getLineWidth(int line) const {
    if (line < 0 || line >= static_cast<int>(mLines.size())) return 0.f;
    return static_cast<float>(mLines[static_cast<size_t>(line)].width) / mRasterScale;
}

// --- layout ----------------------------------------------------------------------

void Label::updateLayout() {
    // A label that was given no font yet gets a system font here, as layoutParagraph dereferences
    // mFont.
    if (!mFont) initSystemFont(mSystemFontName, mSystemFontSize);
    mLines.clear();
    // Rounded down so that no line exceeds the limit, with a tolerance so that 99.9999 counts as
    // 100. A tiny limit becomes 1 pixel, because 0 tells layoutParagraph not to wrap.
    const int maxWidthPx =
        mMaxLineWidth > 0.f ? std::max(1, static_cast<int>(std::floor(mMaxLineWidth * mRasterScale + 1e-3f))) : 0;

    std::u32string paragraph;
    for (char32_t cp : mCodePoints) {
        if (cp == U'\n') {
            layoutParagraph(paragraph, maxWidthPx);
            paragraph.clear();
        } else if (cp == U'\t') {
            paragraph.push_back(U' ');
        } else if (cp >= 0x20 && cp != 0x7F) {
            paragraph.push_back(cp);  // "\r" and other control characters take no room
        }
    }
    // The text after the last newline is laid out even when empty: "a\n" gives two lines and ""
    // gives one.
    layoutParagraph(paragraph, maxWidthPx);

    int widest = 0;
    for (const Line& l : mLines) widest = std::max(widest, l.width);
    // A set width or height is taken as it is, even when the text is narrower or runs past it.
    const float width = mMaxLineWidth > 0.f ? mMaxLineWidth : static_cast<float>(widest) / mRasterScale;
    const float height = mFixedHeight > 0.f ? mFixedHeight : static_cast<float>(mLines.size()) * mLineHeight;
    Node::setContentSize(Size(width, height));
    mImageDirty = true;
}

namespace {
// Marks that close a sentence or a clause: a wrapped line never starts with one.
bool isClosingMark(char32_t c) {
    switch (c) {
        case U'\u3002': case U'\uFF0C': case U'\u3001': case U'\uFF01': case U'\uFF1F': case U'\uFF1B':
        case U'\uFF1A': case U'\uFF09': case U'\u300D': case U'\u300F': case U'\u3011': case U'\u300B':
        case U'\u2026': case U'.': case U',': case U'!': case U'?': case U';': case U':': case U')':
            return true;
        default:
            return false;
    }
}
}  // namespace

// Wraps one paragraph greedily and appends its lines to mLines, at least one even for an empty
// paragraph. A run of spaces is held back until the next word shows whether both fit on the
// current line.
void Label::layoutParagraph(std::u32string_view p, int maxWidthPx) {
    Font& font = *mFont;
    if (maxWidthPx <= 0) {
        mLines.push_back(Line{std::u32string(p), font.measure(p)});
        return;
    }
    Line cur;
    bool firstLine = true;  // leading spaces count only on a paragraph's first line
    // The width of the current line with seg appended, including the kerning where they meet: 40
    // wide, kerning -1 and a segment of 20 give 59.
    auto widthWith = [&](std::u32string_view seg) {
        if (seg.empty()) return cur.width;
        int w = cur.width;
        if (!cur.text.empty()) w += font.kerning(cur.text.back(), seg.front());
        return w + font.measure(seg);
    };
    auto pushLine = [&] {
        mLines.push_back(std::move(cur));
        // A moved-from Line keeps its old width and has unspecified text, so it must be reset
        // before reuse.
        cur = Line{};
        firstLine = false;
    };
    // Puts a segment on the (empty) current line, breaking between characters
    // when the segment alone is wider than the line.
    auto placeOnEmptyLine = [&](std::u32string_view seg) {
        int w = font.measure(seg);
        if (w <= maxWidthPx) {
            cur.text.assign(seg);
            cur.width = w;
            return;
        }
        for (char32_t ch : seg) {
            int nw = widthWith(std::u32string_view(&ch, 1));
            // The test for an empty line lets a character wider than the limit stand on a line of
            // its own; otherwise empty lines would be pushed.
            if (!cur.text.empty() && nw > maxWidthPx) {
                // A closing mark never starts a line: the character before
                // it goes down with it.
                char32_t carried = 0;
                // With 10-pixel characters and a limit of 30, "abc," becomes "ab" and "c,". The
                // line must hold two characters so that it is not left empty, and a closing mark
                // is not itself carried down.
                if (isClosingMark(ch) && cur.text.size() >= 2 && !isClosingMark(cur.text.back())) {
                    carried = cur.text.back();
                    cur.text.pop_back();
                    // Measured again, as the removed character took its kerning with it as well as
                    // its advance.
                    cur.width = font.measure(cur.text);
                }
                pushLine();
                if (carried) {
                    cur.text.push_back(carried);
                    cur.width = font.advance(carried);
                    nw = widthWith(std::u32string_view(&ch, 1));
                } else {
                    nw = font.advance(ch);
                }
            }
            cur.text.push_back(ch);
            cur.width = nw;
        }
    };

    std::u32string_view spaces;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = i;
        if (p[i] == U' ') {
            while (j < p.size() && p[j] == U' ') ++j;
            spaces = p.substr(i, j - i);
            i = j;
            continue;
        }
        while (j < p.size() && p[j] != U' ') ++j;
        std::u32string_view word = p.substr(i, j - i);
        i = j;
        if (cur.text.empty()) {
            // Spaces that open a paragraph count as part of its first word, which keeps an indent.
            if (firstLine && !spaces.empty()) {
                std::u32string seg(spaces);
                seg.append(word);
                placeOnEmptyLine(seg);
            } else {
                placeOnEmptyLine(word);
            }
        } else {
            std::u32string seg(spaces);
            seg.append(word);
            // With 10-pixel characters and a limit of 60, "aaa" is 30 wide and " bbb" would make
            // it 70, so "bbb" starts a new line.
            int w = widthWith(seg);
            if (w <= maxWidthPx) {
                cur.text += seg;
                cur.width = w;
            } else {
                pushLine();  // the spaces at the break are dropped
                placeOnEmptyLine(word);
            }
        }
        // Used or dropped by now; left set, they would be added again before the next word or at
        // the end.
        spaces = {};
    }
    // Trailing spaces stay when they fit.
    if (!spaces.empty()) {
        if (cur.text.empty() && firstLine) {
            placeOnEmptyLine(spaces);
        } else if (!cur.text.empty()) {
            // Trailing spaces are kept or dropped as one run, and never start a line of their own.
            int w = widthWith(spaces);
            if (w <= maxWidthPx) {
                cur.text.append(spaces);
                cur.width = w;
            }
        }
    }
    mLines.push_back(std::move(cur));
}

// --- glyph image -------------------------------------------------------------------

const Image& Label::getGlyphImage() {
    // While nothing changes, the same image is returned with its generation unchanged, so a
    // renderer can tell that the picture is the same.
    if (mImageDirty) buildImage();
    return mGlyphImage;
}

void Label::buildImage() {
    mImageDirty = false;
    const float s = mRasterScale;
    const int fullW = coverPx(mContentSize.width, s);
    const int fullH = coverPx(mContentSize.height, s);
    // A label larger than the limit keeps only the top left part of its picture, and draw sizes
    // the quad to match.
    const int w = std::min(fullW, kMaxImageSide);
    const int h = std::min(fullH, kMaxImageSide);
    if (w <= 0 || h <= 0) {
        mGlyphImage = Image();
        return;
    }
    // White in every texel, clear ones included, lets draw's tint give the text colour, while only
    // alpha is written below.
    mGlyphImage = Image(w, h, Color4B(255, 255, 255, 0));
    std::vector<uint8_t>& px = mGlyphImage.pixels();
    const size_t needed = static_cast<size_t>(w) * h * 4;
    if (px.size() != needed) {
        px.assign(needed, 255);
        for (size_t k = 3; k < needed; k += 4) px[k] = 0;
    }

    // Alignment uses the label's full size and not the capped w and h, so lines keep their place
    // when the image is cut off.
    const int layoutW = static_cast<int>(std::lround(mContentSize.width * s));
    const int layoutH = static_cast<int>(std::lround(mContentSize.height * s));
    const int textH = static_cast<int>(mLines.size()) * mLineHeightPx;
    // Can turn negative when the text is taller than the label: three lines of 20 centred in 40
    // start at -10, and the loops below clip the excess.
    int top = 0;
    if (mVAlignment == TextVAlignment::CENTER) top = (layoutH - textH) / 2;
    else if (mVAlignment == TextVAlignment::BOTTOM) top = layoutH - textH;

    Font& font = *mFont;
    for (size_t li = 0; li < mLines.size(); ++li) {
        const Line& line = mLines[li];
        const int lineTop = top + static_cast<int>(li) * mLineHeightPx;
        if (lineTop >= h || lineTop + mLineHeightPx + font.descender() < 0 || line.text.empty()) continue;
        int pen = 0;
        if (mHAlignment == TextHAlignment::CENTER) pen = (layoutW - line.width) / 2;
        else if (mHAlignment == TextHAlignment::RIGHT) pen = layoutW - line.width;
        const int baseline = lineTop + mBasePx;
        for (size_t ci = 0; ci < line.text.size(); ++ci) {
            const char32_t ch = line.text[ci];
            // Added before the glyph is placed, matching how layoutParagraph counts kerning, so
            // that the painted line fills the width it was measured at.
            if (ci > 0) pen += font.kerning(line.text[ci - 1], ch);
            const Glyph& g = font.glyph(ch);
            const int gx = pen + g.bearingX;
            const int gy = baseline - g.bearingY;
            // Starts at the first glyph row inside the image: gy = -3 skips three rows. The
            // columns below are clipped the same way.
            for (int y = std::max(0, -gy); y < g.height && gy + y < h; ++y) {
                const uint8_t* src = g.coverage.data() + static_cast<size_t>(y) * g.width;
                uint8_t* dst = px.data() + (static_cast<size_t>(gy + y) * w) * 4;
                for (int x = std::max(0, -gx); x < g.width && gx + x < w; ++x) {
                    uint8_t& a = dst[static_cast<size_t>(gx + x) * 4 + 3];
                    // Boxes of neighbouring glyphs may overlap; taking the maximum keeps a covered
                    // texel at 200 when the next glyph has 0 there.
                    a = std::max(a, src[x]);
                }
            }
            pen += g.advance;
            if (pen >= w && mHAlignment != TextHAlignment::RIGHT) break;
        }
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Image& image = getGlyphImage();
    if (image.empty()) return;
    const float s = mRasterScale;
    // Taken from the image and not from the content size, so that one image pixel stays 1 / s
    // points although coverPx rounded up.
    const Size quad(static_cast<float>(image.width()) / s, static_cast<float>(image.height()) / s);
    // The image's top row is the content's top edge (node space has y up).
    AffineTransform toWorld = nodeToWorld;
    // The quad starts at the bottom, so a height difference would move the text. For a content
    // height of 20.3 and an image of 21, dy is -0.7, which puts the quad's top back on the
    // content's top.
    const float dy = mContentSize.height - quad.height;
    if (dy != 0.f) {
        AffineTransform shift;
        shift.ty = dy;
        toWorld = nodeToWorld.concat(shift);
    }
    const Color3B c = getDisplayedColor();
    renderer.drawImage(image, Rect(0.f, 0.f, static_cast<float>(image.width()), static_cast<float>(image.height())),
                       quad, toWorld, Color4B(c.r, c.g, c.b, getDisplayedOpacity()));
}

}  // namespace engine
