// Fonts: FreeType faces with cached glyphs, and our bitmap-font description.
//
// Font files
// ----------
// A font file name is resolved in this order: next to the file that names it
// (a bitmap-font description names its face relative to itself), through
// FileUtils (search paths, then the resource root), then in the system's font
// folders (`Font::systemFontFolders`, a short list of known places such as
// /usr/share/fonts/truetype/dejavu). A name that is not a font file
// ("verdana", "Arial", "Helvetica-Bold": no .ttf/.otf/.ttc ending) is a
// system font name and maps to DejaVuSans.ttf, or DejaVuSans-Bold.ttf when
// the name contains "bold"; so every machine with fonts-dejavu-core measures
// text the same way.
//
// A face that cannot be loaded falls back to the default face; when even that
// is missing the font is a placeholder with fixed metrics (advance = half the
// size, no pixels), so layout still works and nothing crashes. A code point
// the face lacks is taken from the first fallback face that has it
// (`Font::fallbackFaces`: DejaVu for Latin, Greek and Cyrillic, WenQuanYi
// Micro Hei for Chinese), rasterised at the same pixel size, so a Chinese
// name in an English text or "Deutsch" in a Chinese list shows its letters;
// only when no face has it is it drawn with the face's .notdef glyph
// (index 0) and marked missing.
//
// Metrics are whole pixels (FreeType's hinted values rounded), so the same
// text, face and size always give the same widths. Kerning from the face's
// kerning table is applied between neighbouring glyphs.
//
// Bitmap-font description (".fnt", our own text format)
// ------------------------------------------------------
// One setting per line, "key value" (or "key=value"); blank lines and lines
// starting with '#' are ignored; a later line for the same key wins.
//
//   face DejaVuSans-Bold.ttf   the font file (resolved as above, first next to
//                              the .fnt); default DejaVuSans-Bold.ttf
//   size 32                    pixel size the glyphs are rasterised at, 1..512;
//                              default 32
//   lineHeight 38              distance between two lines' tops, in points,
//                              1..2048; default ceil(size x 1.1875), which is
//                              38 for size 32
//   base 30                    optional: distance from a line's top to its
//                              baseline, in points, 0..2048; default the
//                              face's ascender at `size`
//   scale 1                    optional, 0.05..16: the glyphs are rasterised at
//                              size x scale pixels and every metric is divided
//                              back by scale, so a label keeps its size in
//                              points and gains (or loses) pixel detail
//
// Example:
//   # Menu font
//   face DejaVuSans-Bold.ttf
//   size 32
//   lineHeight 38
//   base 30
//
// A missing or unreadable description logs a line and yields the default
// description (DejaVuSans-Bold.ttf, size 32, lineHeight 38). A malformed or
// out-of-range value and an unknown key log a line naming the file and line;
// that setting keeps its default and the rest of the file still applies.
// A description name without a folder that is not found as given is also
// looked up under "fonts/" ("font_numbers.fnt" finds res/fonts/font_numbers.fnt).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct Glyph {
    int advance = 0;   // pen movement in pixels
    int bearingX = 0;  // bitmap's left edge relative to the pen
    int bearingY = 0;  // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width x height, rows top to bottom
    bool missing = false;           // the face has no glyph: this is .notdef
};

class Font {
public:
    static constexpr const char* kDefaultFace = "DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFace = "DejaVuSans-Bold.ttf";

    // The face in `file` at `pixelSize` (clamped to 1..1024; sizes are kept to
    // 1/64 pixel). Cached for the process: the same (file, size) gives the same
    // object. Never null.
    static Font* get(const std::string& file, float pixelSize);
    // Full path of a font file, or "" when it is nowhere. `besideDir` is a
    // folder tried first (may be empty).
    // A file once found is remembered until FileUtils' lookups change.
    static std::string resolveFontFile(const std::string& name, const std::string& besideDir = "");
    // The font file a system font name maps to (see above), as a file name.
    static std::string systemFontFileName(const std::string& fontName);
    static bool isFontFileName(const std::string& name);
    static const std::vector<std::string>& systemFontFolders();
    // Faces tried, in order, for a code point a face lacks (file names or
    // full paths; those not installed are skipped).
    static const std::vector<std::string>& fallbackFaces();
    static size_t cachedFaceCount();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The loaded file's full path ("" for the placeholder font).
    const std::string& filePath() const { return mPath; }
    float pixelSize() const { return mPixelSize; }
    bool hasFace() const { return mFace != nullptr; }

    int ascender() const { return mAscender; }    // above the baseline
    int descender() const { return mDescender; }  // below the baseline, positive
    int lineSpacing() const { return mLineSpacing; }

    // The glyph for a code point (cached; references stay valid).
    const Glyph& glyph(char32_t cp);
    // The glyph's advance alone: the same as glyph(cp).advance, without
    // rasterising it (text is laid out long before, or without, being drawn).
    int advance(char32_t cp);
    bool hasGlyph(char32_t cp) const;
    // Pen adjustment between two neighbouring code points, in pixels.
    int kerning(char32_t left, char32_t right);
    // Sum of advances plus kerning of a run of code points.
    int measure(std::u32string_view text);

private:
    Font(const std::string& path, float pixelSize, void* face, void* size);
    static std::string findFontFile(const std::string& name, const std::string& besideDir);
    // The face of a resolved font file (`file` as asked for, for log lines).
    static Font* getResolved(const std::string& path, long size64, const std::string& file);

    std::string mPath;
    float mPixelSize;
    void* mFace = nullptr;  // FT_Face, shared by every size of the file
    void* mSize = nullptr;  // FT_Size: this font's size of that face
    // Makes this font's size the face's current one (the hinted metrics
    // depend on it); false when there is none.
    bool activate() const;
    bool mHasKerning = false;
    int mAscender = 0;
    int mDescender = 0;
    int mLineSpacing = 0;
    // The glyph rendered from the outline measured before, or loaded anew.
    Glyph rasterise(char32_t cp, void* measuredOutline);
    // The first fallback face that has `cp`, or null.
    Font* fallbackFont(char32_t cp);
    const Glyph* fallbackGlyph(char32_t cp);
    int placeholderAdvance() const;

    // The fallback faces at this size, in order (see fallbackFont).
    std::vector<Font*> mFallbacks;
    bool mFallbacksKnown = false;
    uint64_t mFallbacksGeneration = 0;
    std::unordered_map<char32_t, Glyph> mGlyphs;
    // Glyphs measured but not (yet) rasterised: the advance, and the hinted
    // outline (an FT_Glyph, null when none) the bitmap is later made from.
    struct Measured {
        int advance = 0;
        void* outline = nullptr;
    };
    std::unordered_map<char32_t, Measured> mMeasured;
    std::unordered_map<uint64_t, int> mKerning;
};

// A parsed bitmap-font description (see the format above).
struct FontDescription {
    static constexpr int kDefaultSize = 32;
    static constexpr int kDefaultLineHeight = 38;

    std::string source;    // the description's full path ("" for the defaults)
    std::string face = Font::kDefaultBoldFace;  // as written in the file
    std::string facePath;  // resolved full path ("" when no font file exists)
    int size = kDefaultSize;
    int lineHeight = kDefaultLineHeight;
    int base = 0;
    float scale = 1.f;
    bool fromFile = false;  // false when the defaults stand in for a missing file

    // Parses description text; `name` is used in log lines and `dir` is the
    // folder the face is looked up in first.
    static FontDescription parse(std::string_view text, const std::string& name, const std::string& dir);
    static FontDescription defaults();
    // The description of a .fnt file, parsed once and cached by full path.
    static FontDescription load(const std::string& fntFile);
    static int lineHeightOf(const std::string& fntFile) { return load(fntFile).lineHeight; }
    static void clearCache();

    // The face at the rasterising size (size x scale).
    Font* font() const;
};

}  // namespace engine
