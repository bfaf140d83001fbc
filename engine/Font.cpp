/*
 * Finds font files, opens them through FreeType and serves glyph bitmaps, advances and kerning per
 * file and pixel size, together with text descriptions that select a font. Font::get turns a name
 * into a path and getResolved turns path and size into a shared Font held by a process-wide
 * registry. Sizes of one file share a single FT_Face, so a Font must activate its own size before
 * loading glyphs or kerning. Measuring keeps the hinted outline, which drawing later uses up. Name
 * caches follow FileUtils::lookupGeneration. Without a usable face, text gets placeholder metrics.
 */
#include "engine/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_SIZES_H

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <map>
#include <memory>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Everything fonts keep for the process. Created once and never destroyed, so
// no label can outlive the faces it points to, even during static shutdown.
struct Registry {
    FT_Library library = nullptr;
    // Set before the attempt, so a failed start of FreeType is logged once and not retried.
    bool libraryTried = false;
    // Owns the fonts; the maps below hold plain pointers into it, so an entry here must not be
    // removed while they refer to it.
    std::vector<std::unique_ptr<Font>> owned;
    // Several keys may lead to one Font: a file that could not be loaded is entered beside the
    // fallback used for it. An empty path stands for the placeholder font.
    std::map<std::pair<std::string, long>, Font*> byKey;  // (resolved path, size in 1/64 px)
    // Holds just the requests whose file was found, so a missing one is searched for again.
    std::map<std::pair<std::string, long>, Font*> byRequest;  // (name asked for, size in 1/64 px)
    // One face per font file, opened once: each size of it is a size object
    // of its own (FT_New_Size), made current before each use.
    std::map<std::string, FT_Face> faces;
    uint64_t byRequestGeneration = 0;
    std::map<std::string, FontDescription> descriptions;  // by full path
    // Font files found, by (folder tried first, name), while the file
    // lookups they went through stand (FileUtils::lookupGeneration).
    std::map<std::pair<std::string, std::string>, std::string> resolved;
    uint64_t resolvedGeneration = 0;
};

Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

FT_Library library() {
    Registry& r = registry();
    if (!r.libraryTried) {
        r.libraryTried = true;
        if (FT_Init_FreeType(&r.library) != 0) {
            r.library = nullptr;
            log("Font: FreeType could not be initialised; text uses placeholder metrics");
        }
    }
    return r.library;
}

// FreeType positions are in 1/64 pixel. Adding 32 rounds to nearest: 95 gives 1 and 96 gives 2.
// Adding 63 in ceilPx rounds up: 64 gives 1 and 65 gives 2.
int roundPx(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }
int ceilPx(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// Asks the file system directly, so these checks are neither remembered nor counted by FileUtils.
bool isRegularFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text must be a number: "12px" is refused because parsing stops at 'p'. On failure
// `out` is left untouched, and FontDescription::parse relies on that to keep its defaults.
bool parseInt(std::string_view s, int lo, int hi, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseFloat(std::string_view s, float lo, float hi, float& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars accepts "nan" and "inf". A NaN would pass both range comparisons, so it has to be
    // caught by isfinite.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// --- Font ------------------------------------------------------------------

const std::vector<std::string>& Font::systemFontFolders() {
    static const std::vector<std::string> folders = {
        "/usr/share/fonts/truetype/dejavu",  // Debian, Ubuntu
        "/usr/share/fonts/dejavu",           // Fedora
        "/usr/share/fonts/TTF",              // Arch
        "/usr/share/fonts/truetype",
        "/usr/local/share/fonts",
        "/usr/share/fonts",
    };
    return folders;
}

const std::vector<std::string>& Font::fallbackFaces() {
    static const std::vector<std::string> faces = {
        kDefaultFace,
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",  // Debian, Ubuntu
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",  // Fedora
        "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",  // Arch
    };
    return faces;
}

bool Font::isFontFileName(const std::string& name) {
    std::string l = lower(name);
    // The length test refuses a bare ".ttf", which has no name before the extension.
    auto endsWith = [&](const char* ext) { return l.size() > 4 && l.compare(l.size() - 4, 4, ext) == 0; };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

// Names without a font extension are not searched for as such; they only select one of two default
// faces, so "Title Bold" gives the bold one and "Title" the regular one.
std::string Font::systemFontFileName(const std::string& fontName) {
    if (isFontFileName(fontName)) return fontName;
    return lower(fontName).find("bold") != std::string::npos ? kDefaultBoldFace : kDefaultFace;
}

std::string Font::resolveFontFile(const std::string& name, const std::string& besideDir) {
    if (name.empty()) return "";
    // Font files are resources and system fonts: a file found stays where
    // it was found until the file lookups change. A file not found is
    // looked for again each time.
    Registry& r = registry();
    const uint64_t generation = FileUtils::getInstance()->lookupGeneration();
    if (generation != r.resolvedGeneration) {
        r.resolved.clear();
        r.resolvedGeneration = generation;
    }
    // The folder is part of the key because the same name can resolve to different files for
    // descriptions in different folders.
    auto key = std::make_pair(besideDir, name);
    if (auto it = r.resolved.find(key); it != r.resolved.end()) return it->second;
    std::string path = findFontFile(name, besideDir);
    if (!path.empty()) r.resolved.emplace(std::move(key), path);
    return path;
}

// A relative name is tried beside the description, then through the search paths. After that, and
// for an absolute name that is not there, just the base name is tried in the system folders:
// "/x/a.ttf" becomes "/usr/share/fonts/truetype/dejavu/a.ttf" and so on. Subfolders are not
// searched.
std::string Font::findFontFile(const std::string& name, const std::string& besideDir) {
    if (FileUtils::isAbsolutePath(name) && isRegularFile(name)) return name;
    if (!FileUtils::isAbsolutePath(name)) {
        if (!besideDir.empty() && isRegularFile(besideDir + "/" + name)) return besideDir + "/" + name;
        std::string viaFiles = FileUtils::getInstance()->fullPathForFilename(name);
        if (!viaFiles.empty()) return viaFiles;
    }
    std::string base = baseName(name);
    for (const auto& folder : systemFontFolders()) {
        std::string candidate = folder + "/" + base;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

size_t Font::cachedFaceCount() { return registry().owned.size(); }

Font* Font::get(const std::string& file, float pixelSize) {
    if (!std::isfinite(pixelSize)) pixelSize = 16.f;
    // Whole 1/64 pixels make an exact map key, so 12.5 becomes 800 and sizes that differ by less
    // than the rounding share a Font. The range is 1 to 1024 pixels. Non-finite sizes were
    // replaced above because lround has no defined result for them.
    long size64 = std::clamp(std::lround(static_cast<double>(pixelSize) * 64.0), 64L, 1024L * 64L);
    Registry& r = registry();
    // A name asked for before, whose file was found, while the file lookups
    // stand.
    auto request = std::make_pair(file, size64);
    if (r.byRequestGeneration != FileUtils::getInstance()->lookupGeneration()) {
        r.byRequest.clear();
        r.byRequestGeneration = FileUtils::getInstance()->lookupGeneration();
    }
    if (auto it = r.byRequest.find(request); it != r.byRequest.end()) return it->second;
    const std::string fileName = systemFontFileName(file);
    std::string path = resolveFontFile(fileName);
    const bool found = !path.empty();
    if (!found) {
        log("Font: font file '%s' not found, using %s", file.c_str(), kDefaultFace);
        // This can come back empty too; getResolved then ends with the placeholder font, so the
        // caller still gets a Font.
        path = resolveFontFile(kDefaultFace);
    }
    Font* font = getResolved(path, size64, file);
    // Stored only if the generation did not move while the file was being resolved; otherwise the
    // entry would sit under a generation it does not belong to.
    if (found && r.byRequestGeneration == FileUtils::getInstance()->lookupGeneration())
        r.byRequest.emplace(std::move(request), font);
    return font;
}

// Tries the given path, then the default face, then settles for a Font without a face. The result
// is cached under the requested key even when a fallback was used, so a broken file is not tried
// again at that size.
Font* Font::getResolved(const std::string& path, long size64, const std::string& file) {
    Registry& r = registry();
    auto key = std::make_pair(path, size64);
    if (auto it = r.byKey.find(key); it != r.byKey.end()) return it->second;

    FT_Face face = nullptr;
    FT_Size faceSize = nullptr;
    std::string loadedPath = path;
    // The outer variables are set only on full success, so a failed attempt leaves them null for
    // the next one.
    auto tryLoad = [&](const std::string& p) {
        FT_Library lib = library();
        if (!lib || p.empty()) return false;
        FT_Face f = nullptr;
        if (auto it = r.faces.find(p); it != r.faces.end()) {
            f = it->second;
        } else {
            if (FT_New_Face(lib, p.c_str(), 0, &f) != 0) return false;
            // The face is registered before a size is made for it. It belongs to the registry from
            // here on, and a failure below must release just the size.
            r.faces.emplace(p, f);
        }
        FT_Size size = nullptr;
        if (FT_New_Size(f, &size) != 0) return false;
        // The new size must be active first, because FT_Set_Char_Size changes the active size of
        // the face. At 72 dpi a point equals a pixel, so size64 can be passed as it is.
        if (FT_Activate_Size(size) != 0 || FT_Set_Char_Size(f, 0, size64, 72, 72) != 0) {
            FT_Done_Size(size);
            return false;
        }
        face = f;
        faceSize = size;
        loadedPath = p;
        return true;
    };
    if (!tryLoad(path)) {
        std::string fallback = resolveFontFile(kDefaultFace);
        if (!path.empty()) log("Font: cannot load font file '%s', using %s", path.c_str(), kDefaultFace);
        // If the failed path was the default face itself, a second try is pointless. Clearing the
        // path lets the placeholder fonts of one size share a key.
        if (fallback == path || !tryLoad(fallback)) {
            log("Font: no usable font for '%s'; text uses placeholder metrics", file.c_str());
            loadedPath.clear();
        }
    }
    // A fallback face may already be cached at this size: share it.
    auto loadedKey = std::make_pair(loadedPath, size64);
    if (loadedKey != key) {
        if (auto it = r.byKey.find(loadedKey); it != r.byKey.end()) {
            // The cached Font has its own size object, so the one just made would otherwise be
            // left without an owner.
            if (faceSize) FT_Done_Size(faceSize);
            r.byKey[key] = it->second;
            return it->second;
        }
    }
    // The Font takes over faceSize and releases it in its destructor; the face is merely borrowed.
    // The pixel size is rebuilt from size64, so it is the rounded and clamped value.
    r.owned.emplace_back(new Font(loadedPath, static_cast<float>(size64) / 64.f, face, faceSize));
    Font* font = r.owned.back().get();
    r.byKey[key] = font;
    r.byKey[loadedKey] = font;
    return font;
}

// FreeType's descender is normally negative, so it is negated to give a depth below the baseline.
// Line spacing is at least ascender plus descender, so that lines do not overlap. Without a face,
// size 16 gives 13, 4 and 17.
Font::Font(const std::string& path, float pixelSize, void* face, void* size)
    : mPath(path), mPixelSize(pixelSize), mFace(face), mSize(size) {
    if (auto* f = static_cast<FT_Face>(mFace)) {
        mHasKerning = FT_HAS_KERNING(f);
        const FT_Size_Metrics& m = static_cast<FT_Size>(mSize)->metrics;
        mAscender = ceilPx(m.ascender);
        mDescender = ceilPx(-m.descender);
        mLineSpacing = std::max(ceilPx(m.height), mAscender + mDescender);
    } else {
        mAscender = static_cast<int>(std::ceil(pixelSize * 0.8f));
        mDescender = static_cast<int>(std::ceil(pixelSize * 0.2f));
        mLineSpacing = mAscender + mDescender;
    }
}

// Outlines still here were measured but not drawn; glyph() removes an entry before its outline is
// used up, so none is released twice.
Font::~Font() {
    for (auto& [cp, measured] : mMeasured)
        if (measured.outline) FT_Done_Glyph(static_cast<FT_Glyph>(measured.outline));
    // The face stays with the other sizes of its file.
    if (mSize) FT_Done_Size(static_cast<FT_Size>(mSize));
}

// Needed before each size-dependent call, since another Font of the same file may have made its
// own size current. False for a placeholder font.
bool Font::activate() const { return mSize && FT_Activate_Size(static_cast<FT_Size>(mSize)) == 0; }

// Looks at this font's own face, not at its fallbacks. Character indices do not depend on the
// size, so nothing is activated.
bool Font::hasGlyph(char32_t cp) const {
    return mFace && FT_Get_Char_Index(static_cast<FT_Face>(mFace), cp) != 0;
}

const Glyph& Font::glyph(char32_t cp) {
    if (auto it = mGlyphs.find(cp); it != mGlyphs.end()) return it->second;
    Measured measured;
    const auto it = mMeasured.find(cp);
    const bool wasMeasured = it != mMeasured.end();
    if (wasMeasured) {
        measured = it->second;
        // rasterise releases the outline it is given, so the entry has to go first; the destructor
        // would otherwise free the same outline again.
        mMeasured.erase(it);
    }
    Glyph g = rasterise(cp, measured.outline);
    // Text laid out before it was drawn keeps the widths it was laid out with.
    if (wasMeasured) g.advance = measured.advance;
    return mGlyphs.emplace(cp, std::move(g)).first->second;
}

namespace {
// Copies a rendered bitmap into the glyph (rows top to bottom).
void takeBitmap(const FT_Bitmap& bm, int left, int top, Glyph& g) {
    // Blank glyphs such as a space have an empty bitmap and leave with no coverage; their advance
    // is handled by the callers.
    if (bm.width == 0 || bm.rows == 0 ||
        (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO))
        return;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = left;
    g.bearingY = top;
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    const int pitch = std::abs(bm.pitch);
    for (int y = 0; y < g.height; ++y) {
        // A negative pitch means the rows are stored bottom to top.
        const int srcRow = bm.pitch >= 0 ? y : g.height - 1 - y;
        const unsigned char* row = bm.buffer + static_cast<size_t>(srcRow) * pitch;
        for (int x = 0; x < g.width; ++x) {
            // Gray rows hold one byte per pixel. Mono rows hold eight pixels per byte, highest bit
            // first: x = 10 reads bit 5 of byte 1, and the product makes it 0 or 255.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
        }
    }
}
}  // namespace

// Takes ownership of `measuredOutline` and releases it on success and failure. That branch leaves
// the advance unset, because glyph() puts in the measured one. Without an outline the glyph is
// loaded and rendered afresh.
Glyph Font::rasterise(char32_t cp, void* measuredOutline) {
    Glyph g;
    auto* face = static_cast<FT_Face>(mFace);
    if (auto outline = static_cast<FT_Glyph>(measuredOutline)) {
        // Measured before: the hinted outline is rendered as loading with
        // rendering would have rendered it, without hinting it again.
        g.missing = face && FT_Get_Char_Index(face, cp) == 0;
        // The last argument makes FreeType destroy the outline once it is converted and put the
        // bitmap glyph in its place. On failure the outline remains, so the one FT_Done_Glyph
        // below suits both cases.
        if (FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            const auto bitmap = reinterpret_cast<FT_BitmapGlyph>(outline);
            takeBitmap(bitmap->bitmap, bitmap->left, bitmap->top, g);
        } else {
            log("Font: cannot render glyph U+%04X of %s", static_cast<unsigned>(cp), mPath.c_str());
        }
        FT_Done_Glyph(outline);
        return g;
    }
    if (!face) {
        g.advance = placeholderAdvance();
        g.missing = true;
        return g;
    }
    FT_UInt index = FT_Get_Char_Index(face, cp);
    g.missing = index == 0;
    if (g.missing) {
        // The borrowed glyph is copied whole, with its advance. If no fallback has the character,
        // index 0 is loaded below, which draws the face's own missing-glyph shape while `missing`
        // stays true.
        if (const Glyph* other = fallbackGlyph(cp)) return *other;
    }
    // Uses the same hinting target as advance(), so a glyph gets the same width whether it is
    // measured or drawn first.
    if (!activate() || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        log("Font: cannot render glyph U+%04X of %s", static_cast<unsigned>(cp), mPath.c_str());
        g.advance = placeholderAdvance();
        return g;
    }
    FT_GlyphSlot slot = face->glyph;
    g.advance = roundPx(slot->advance.x);
    takeBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top, g);
    return g;
}

Font* Font::fallbackFont(char32_t cp) {
    // Control and space characters have nothing to borrow.
    if (cp < 0x21) return nullptr;
    // The fallback faces at this size, found once while the file lookups
    // stand.
    const uint64_t generation = FileUtils::getInstance()->lookupGeneration();
    if (!mFallbacksKnown || generation != mFallbacksGeneration) {
        mFallbacks.clear();
        for (const std::string& name : fallbackFaces()) {
            const std::string path = resolveFontFile(name);
            // Skips this font's own file, which is already known to lack the character.
            if (path.empty() || path == mPath) continue;
            Font* other = get(path, mPixelSize);
            // get may answer with a substitute when a file cannot be loaded. Comparing the paths
            // keeps such a substitute from being listed under the wrong file.
            if (other == this || other->filePath() != path) continue;
            mFallbacks.push_back(other);
        }
        mFallbacksKnown = true;
        mFallbacksGeneration = FileUtils::getInstance()->lookupGeneration();
    }
    // The first face that has the character wins, so the order of fallbackFaces decides. As the
    // chosen font has the glyph itself, borrowing does not pass on to a further fallback.
    for (Font* other : mFallbacks)
        if (other->hasGlyph(cp)) return other;
    return nullptr;
}

const Glyph* Font::fallbackGlyph(char32_t cp) {
    Font* other = fallbackFont(cp);
    return other ? &other->glyph(cp) : nullptr;
}

// Half the pixel size, but at least 1 so that text keeps some width: size 16 gives 8.
int Font::placeholderAdvance() const { return std::max(1, static_cast<int>(std::lround(mPixelSize * 0.5f))); }

// A drawn glyph answers first, then a measured one; otherwise the character is measured and
// stored, with the placeholder width if loading fails.
int Font::advance(char32_t cp) {
    if (auto it = mGlyphs.find(cp); it != mGlyphs.end()) return it->second.advance;
    if (auto it = mMeasured.find(cp); it != mMeasured.end()) return it->second.advance;
    auto* face = static_cast<FT_Face>(mFace);
    Measured m;
    m.advance = placeholderAdvance();
    if (face) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        Font* other = index == 0 ? fallbackFont(cp) : nullptr;
        // Hinting (which sets the advance) happens when the outline is
        // loaded; rendering only fills the bitmap. The hinted outline is
        // kept for that.
        if (other) {
            // No outline is kept for a borrowed character, so drawing it later takes the fallback
            // path in rasterise.
            m.advance = other->advance(cp);
        } else if (activate() && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
            m.advance = roundPx(face->glyph->advance.x);
            FT_Glyph outline = nullptr;
            // The glyph slot is overwritten by the next load, so the outline is copied out. Glyphs
            // in other formats keep just their advance and are loaded again when drawn.
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(face->glyph, &outline) == 0)
                m.outline = outline;
        }
    }
    mMeasured.emplace(cp, m);
    return m.advance;
}

int Font::kerning(char32_t left, char32_t right) {
    if (!mHasKerning) return 0;
    // Both characters fit into one key, left in the upper 32 bits: 0x41 and 0x56 give
    // 0x0000004100000056. The order matters, since "AV" and "VA" may kern differently.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    if (auto it = mKerning.find(key); it != mKerning.end()) return it->second;
    auto* face = static_cast<FT_Face>(mFace);
    FT_Vector v{0, 0};
    int k = 0;
    if (activate() &&
        FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &v) == 0)
        k = roundPx(v.x);
    // Zero is stored too, also after a failed query, so a pair is asked for once.
    mKerning.emplace(key, k);
    return k;
}

// For "AV" this adds the advance of A, the kerning of the pair and the advance of V. Empty text
// gives 0, and line breaks get no special treatment.
int Font::measure(std::u32string_view text) {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) width += kerning(text[i - 1], text[i]);
        width += advance(text[i]);
    }
    return width;
}

// --- FontDescription -----------------------------------------------------------

FontDescription FontDescription::defaults() {
    FontDescription d;
    d.facePath = Font::resolveFontFile(d.face);
    // Needs facePath from the line before, because font() loads through it.
    d.base = d.font()->ascender();
    return d;
}

// The scaled size selects the font: size 32 at scale 0.5 gives 16 pixels. Without a resolved path
// the face name is looked up again on each call.
Font* FontDescription::font() const { return Font::get(facePath.empty() ? face : facePath, size * scale); }

// Reads one setting per line over the defaults. Bad or unknown lines are logged and skipped, so a
// usable description results from any text, and a repeated key overrides the earlier value.
FontDescription FontDescription::parse(std::string_view text, const std::string& name, const std::string& dir) {
    FontDescription d;
    d.fromFile = true;
    bool haveLineHeight = false;
    bool haveBase = false;
    int lineNo = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        // Trimming also removes a '\r', so files with Windows line ends parse the same.
        std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;

        // The key ends at '=' or white space, so "size=32", "size = 32" and "size 32" mean the
        // same.
        size_t keyEnd = 0;
        while (keyEnd < line.size() && line[keyEnd] != '=' && !std::isspace(static_cast<unsigned char>(line[keyEnd])))
            ++keyEnd;
        const std::string key = lower(line.substr(0, keyEnd));
        std::string_view value = trim(line.substr(keyEnd));
        if (!value.empty() && value.front() == '=') value = trim(value.substr(1));

        auto bad = [&] {
            log("Font: %s line %d: bad value for %s: '%.*s'", name.c_str(), lineNo, key.c_str(),
                static_cast<int>(value.size()), value.data());
        };
        if (key == "face") {
            if (value.empty()) bad();
            else d.face = std::string(value);
        } else if (key == "size") {
            if (!parseInt(value, 1, 512, d.size)) bad();
        } else if (key == "lineheight") {
            if (parseInt(value, 1, 2048, d.lineHeight)) haveLineHeight = true;
            else bad();
        } else if (key == "base") {
            if (parseInt(value, 0, 2048, d.base)) haveBase = true;
            else bad();
        } else if (key == "scale") {
            if (!parseFloat(value, 0.05f, 16.f, d.scale)) bad();
        } else {
            log("Font: %s line %d: unknown setting '%s'", name.c_str(), lineNo, key.c_str());
        }
    }

    d.facePath = Font::resolveFontFile(d.face, dir);
    // The default bold face is excluded because looking for it again would give the same miss. The
    // path then stays empty and font() falls back by name.
    if (d.facePath.empty() && d.face != Font::kDefaultBoldFace) {
        log("Font: %s: face '%s' not found, using %s", name.c_str(), d.face.c_str(), Font::kDefaultBoldFace);
        d.face = Font::kDefaultBoldFace;
        d.facePath = Font::resolveFontFile(d.face);
    }
    // Size 32 gives 38 and size 20 gives 24 (23.75 rounded up).
    if (!haveLineHeight) d.lineHeight = static_cast<int>(std::ceil(d.size * 1.1875));
    // The ascender is that of the scaled font, so it is divided back to the units of `size`: 30 at
    // scale 2 gives 15. This must follow the face and path steps above, since font() uses them.
    if (!haveBase) d.base = static_cast<int>(std::lround(d.font()->ascender() / d.scale));
    return d;
}

FontDescription FontDescription::load(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(fntFile);
    // Only a bare name is tried in "fonts/"; one with a folder in it is taken as given.
    if (full.empty() && !fntFile.empty() && fntFile.find('/') == std::string::npos)
        full = files->fullPathForFilename("fonts/" + fntFile);
    if (full.empty()) {
        log("Font: bitmap font description '%s' not found, using the default", fntFile.c_str());
        return defaults();
    }
    Registry& r = registry();
    // The full path is the key, so different spellings of one file share an entry. Entries stay
    // until clearCache, even when file lookups are dropped.
    if (auto it = r.descriptions.find(full); it != r.descriptions.end()) return it->second;
    auto text = files->getStringFromFile(full);
    if (!text) {
        log("Font: cannot read bitmap font description '%s', using the default", full.c_str());
        // Failures are not cached, so a file that becomes readable is picked up by a later call.
        return defaults();
    }
    FontDescription d = parse(*text, fntFile, dirName(full));
    // Set before the copy goes into the cache, so later hits carry the source as well.
    d.source = full;
    r.descriptions.emplace(full, d);
    return d;
}

// Fonts and resolved font paths stay cached; descriptions already handed out are copies and do not
// change.
void FontDescription::clearCache() { registry().descriptions.clear(); }

}  // namespace engine
