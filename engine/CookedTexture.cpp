/*
 * Packs pictures into run-length coded files, finds the file that belongs to a picture and reads
 * it back. encode writes a header, a table of level sizes, then the runs of the picture and of
 * each halved level. load and decode check the header with readHeader before decodeRuns turns a
 * payload into pixels. load reads the picture alone and can hand back its header, which loadLevel
 * later needs to locate a smaller level in the same file. The folder, the switch, the generation
 * and the counters are process-wide and unlocked.
 */
#include "engine/CookedTexture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageLevels.h"

namespace engine {

namespace {

constexpr uint8_t kMagic[4] = {'A', 'T', 'E', 'X'};
constexpr uint16_t kVersion = 2;
constexpr uint32_t kRunBit = 0x80000000u;
constexpr uint32_t kCountMask = 0x7FFFFFFFu;
// Shorter repeats are kept in the literal run around them.
constexpr int kShortestRepeat = 3;

bool gEnabled = true;
// Counts pictures that decode or load finished; smaller levels and failed attempts are left out.
int gDecoded = 0;
int gHeadersRead = 0;
// Raised on each call of setFolder or setEnabled, even one that sets the same value again.
uint64_t gGeneration = 1;

std::string& chosenFolder() {
    static std::string folder;
    return folder;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Built byte by byte, so neither the host's byte order nor the alignment of `p` matters.
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

// The value serves to compare whole pixels for equality, so the host's byte order does not matter;
// memcpy allows any alignment.
uint32_t pixelAt(const uint8_t* px, size_t i) {
    uint32_t v;
    std::memcpy(&v, px + i * 4, 4);
    return v;
}

// A regular file read by parts.
class FileReader {
public:
    // Closes the descriptor on every early return of the callers, including when open succeeded in
    // opening but then refused the file.
    ~FileReader() {
        if (mFd >= 0) ::close(mFd);
    }
    bool open(const std::string& path, std::string* error) {
        mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (mFd < 0) {
            setError(error, "cannot open the file");
            return false;
        }
        struct stat st {};
        // Checked on the open descriptor, so the answer is about the very file that is read. A
        // directory can be opened read-only and is turned away here.
        if (::fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
            setError(error, "not a regular file");
            return false;
        }
        mSize = static_cast<uint64_t>(st.st_size);
        return true;
    }
    uint64_t size() const { return mSize; }
    // Up to `length` bytes from `offset` (fewer at the end of the file).
    bool read(uint64_t offset, uint64_t length, std::vector<uint8_t>* out, std::string* error) {
        // Asking past the end is no error: 76 bytes asked of a 60-byte file give 60. The offset is
        // compared first because mSize - offset would wrap around for an offset beyond the end.
        const uint64_t want = offset >= mSize ? 0 : std::min(length, mSize - offset);
        out->resize(static_cast<size_t>(want));
        size_t got = 0;
        while (got < want) {
            // pread may return fewer bytes than asked, so the loop goes on from what it has; an
            // error or an early end of file leaves the loop and is reported below as a shortfall.
            const ssize_t n = ::pread(mFd, out->data() + got, static_cast<size_t>(want - got),
                                      static_cast<off_t>(offset + got));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        out->resize(got);
        if (got != want) {
            setError(error, "cannot read the file");
            return false;
        }
        return true;
    }

private:
    int mFd = -1;
    uint64_t mSize = 0;
};

}  // namespace

std::string CookedTexture::nameFor(const std::string& picturePath) {
    if (picturePath.empty() || FileUtils::isAbsolutePath(picturePath)) return std::string();
    // Refuses two dots anywhere, even within a name such as "a..b.png", so that the result cannot
    // climb out of the folder.
    if (picturePath.find("..") != std::string::npos) return std::string();
    const size_t slash = picturePath.rfind('/');
    const size_t dot = picturePath.rfind('.');
    // A dot counts as the start of an extension only after the last slash: "ui.v2/icon" keeps its
    // whole path and becomes "ui.v2/icon.tex".
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? picturePath.substr(0, dot)
                           : picturePath;
    // Catches ".png" and "ui/.png", which have nothing left once the extension is cut.
    if (stem.empty() || stem.back() == '/') return std::string();
    return stem + kExtension;
}

std::string CookedTexture::folder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ARENA_COOKED_PATH"); env && *env) return env;
    if (!chosenFolder().empty()) return chosenFolder();
#ifdef ARENA_COOKED_DIR
    return ARENA_COOKED_DIR;
#else
    return FileUtils::getInstance()->getResourceRoot() + "/cooked";
#endif
}

void CookedTexture::setFolder(const std::string& folder) {
    // Trailing slashes are cut because findFor adds its own; a lone "/" is kept, as cutting it
    // would leave the empty string, which means the build's folder.
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    chosenFolder() = f;
    ++gGeneration;
}

std::string CookedTexture::findFor(const std::string& picturePath) {
    if (!gEnabled) return std::string();
    const std::string name = nameFor(picturePath);
    if (name.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    const char* env = std::getenv("ARENA_COOKED_PATH");
    // Must follow the same precedence as folder(): true exactly when folder() would return the
    // variable or the chosen folder rather than the build's.
    const bool chosen = (env && *env) || !chosenFolder().empty();
    // The build's textures are the cooked forms of the sources under
    // art/: a picture has one where the search paths reach its source (a
    // test on resources of its own sees none of the game's).
    const std::string stem = name.substr(0, name.size() - std::strlen(kExtension));
    if (!chosen && files->fullPathForFilename("art/" + stem + ".svg").empty()) return std::string();
    return files->fullPathForFilename(folder() + "/" + name);
}

void CookedTexture::setEnabled(bool enabled) {
    gEnabled = enabled;
    ++gGeneration;
}
uint64_t CookedTexture::generation() { return gGeneration; }
bool CookedTexture::isEnabled() { return gEnabled; }
int CookedTexture::decodedCount() { return gDecoded; }
int CookedTexture::headerReadCount() { return gHeadersRead; }

namespace {

// The runs of a level's pixels, appended to `out`.
void appendRuns(const Image& image, std::vector<uint8_t>& out) {
    const size_t n = static_cast<size_t>(image.width()) * image.height();
    const uint8_t* px = image.pixels().data();
    // First pixel not yet written. Short repeats just move `i` on and stay pending until a long
    // repeat or the end flushes them. For A A B B B B C this gives a literal run of 2, a repeat of
    // 4 and a literal run of 1.
    size_t literalStart = 0;
    auto flushLiterals = [&](size_t end) {
        while (literalStart < end) {
            // The top bit of the word is the repeat flag, so a longer stretch is split into
            // several runs.
            const size_t count = std::min<size_t>(end - literalStart, kCountMask);
            put32(out, static_cast<uint32_t>(count));
            out.insert(out.end(), px + literalStart * 4, px + (literalStart + count) * 4);
            literalStart += count;
        }
    };
    size_t i = 0;
    while (i < n) {
        const uint32_t p = pixelAt(px, i);
        size_t j = i + 1;
        while (j < n && j - i < kCountMask && pixelAt(px, j) == p) ++j;
        // A repeat takes 8 bytes, the same as two pixels inside a literal run, so three is the
        // shortest length that can save space.
        if (j - i >= static_cast<size_t>(kShortestRepeat)) {
            flushLiterals(i);
            put32(out, kRunBit | static_cast<uint32_t>(j - i));
            out.insert(out.end(), px + i * 4, px + i * 4 + 4);
            literalStart = j;
        }
        i = j;
    }
    flushLiterals(n);
}

}  // namespace

std::vector<uint8_t> CookedTexture::encode(const Image& image, bool withLevels) {
    std::vector<uint8_t> out;
    const int w = image.width(), h = image.height();
    const size_t n = static_cast<size_t>(w) * h;
    const uint8_t* px = image.pixels().data();
    // An image without pixels is not marked opaque; otherwise the first alpha below 255 ends the
    // scan.
    bool opaque = n > 0;
    for (size_t i = 0; i < n && opaque; ++i) opaque = px[i * 4 + 3] == 255;
    // Capped at kMaxLevels because Header::levelSizes has room for no more.
    const int levels = withLevels && n > 0 ? std::min(ImageLevels::countFor(w, h), kMaxLevels) : 0;

    out.reserve(kHeaderSize + n);  // a guess: most pictures pack to far less
    out.insert(out.end(), kMagic, kMagic + 4);
    out.push_back(static_cast<uint8_t>(kVersion));
    out.push_back(static_cast<uint8_t>(kVersion >> 8));
    out.push_back(opaque ? 1 : 0);
    out.push_back(0);
    put32(out, static_cast<uint32_t>(w));
    put32(out, static_cast<uint32_t>(h));
    put32(out, 0);  // payload sizes, set below
    put32(out, static_cast<uint32_t>(levels));
    // Placeholders for the level table. It must take up its full length before the first payload,
    // yet the sizes are known only after packing, so setSize fills them in later.
    for (int k = 1; k <= levels; ++k) put32(out, 0);
    // Takes an index rather than a pointer, since `out` may reallocate while payloads are
    // appended.
    auto setSize = [&](size_t at, size_t size) {
        for (int b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * b));
    };
    size_t begin = out.size();
    appendRuns(image, out);
    setSize(16, out.size() - begin);
    Image level;
    for (int k = 1; k <= levels; ++k) {
        // Each level is halved from the one before it; the full picture is the source just once,
        // for level 1.
        level = ImageLevels::half(k == 1 ? image : level);
        begin = out.size();
        appendRuns(level, out);
        setSize(kHeaderSize + 4 * static_cast<size_t>(k - 1), out.size() - begin);
    }
    return out;
}

// With 2 levels, a picture of 100 bytes and levels of 40 and 12, the picture starts at 24 + 8 =
// 32, level 1 at 132 and level 2 at 172. Sums are 64-bit, so large 32-bit sizes cannot wrap.
uint64_t CookedTexture::Header::levelOffset(int level) const {
    uint64_t at = pictureOffset() + payloadSize;
    for (int k = 1; k < level && k <= levels; ++k) at += levelSizes[k - 1];
    return at;
}

// One past the last level adds up all the sizes: 184 in the example above.
uint64_t CookedTexture::Header::fileSize() const { return levelOffset(levels + 1); }

// Works on a prefix of the file, so it does not compare the declared size with the real one;
// callers that hold the whole file or its size do that. `out` is written only on success.
bool CookedTexture::readHeader(const uint8_t* data, size_t size, Header* out, std::string* error) {
    if (!data || size < kHeaderSize) {
        setError(error, "shorter than a header");
        return false;
    }
    if (std::memcmp(data, kMagic, 4) != 0) {
        setError(error, "not a cooked texture");
        return false;
    }
    const uint16_t version = static_cast<uint16_t>(data[4] | data[5] << 8);
    if (version != kVersion) {
        setError(error, "version " + std::to_string(version) + " (this build reads " + std::to_string(kVersion) +
                            ")");
        return false;
    }
    const uint32_t w = read32(data + 8), h = read32(data + 12);
    // Sides are checked while still unsigned, before the casts to int. The area limit is tighter
    // than the sides: 8192 x 2048 just fits, 8192 x 4096 does not.
    if (w < 1 || h < 1 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide) ||
        static_cast<int64_t>(w) * h > kMaxPixels) {
        setError(error, "size " + std::to_string(w) + " x " + std::to_string(h) + " out of range");
        return false;
    }
    Header header;
    header.width = static_cast<int>(w);
    header.height = static_cast<int>(h);
    header.opaque = (data[6] & 1) != 0;
    header.payloadSize = read32(data + 16);
    const uint32_t levels = read32(data + 20);
    // Has to come before the table is read: the count is used below to index levelSizes, and sides
    // of at most 8192 reach 1 after 13 halvings, the length of that array.
    if (levels > static_cast<uint32_t>(ImageLevels::countFor(header.width, header.height))) {
        setError(error, std::to_string(levels) + " smaller levels for a picture of " + std::to_string(w) + " x " +
                            std::to_string(h));
        return false;
    }
    header.levels = static_cast<int>(levels);
    // Depends on header.levels being set just above: 3 levels need 24 + 12 = 36 bytes before the
    // table may be read.
    if (size < header.pictureOffset()) {
        setError(error, "a level table cut short");
        return false;
    }
    // The smallest payload is one run, a 4-byte word and one 4-byte pixel.
    if (header.payloadSize < 8) {
        setError(error, "payload too small for its pixels");
        return false;
    }
    for (int k = 1; k <= header.levels; ++k) {
        header.levelSizes[k - 1] = read32(data + kHeaderSize + 4 * static_cast<size_t>(k - 1));
        if (header.levelSizes[k - 1] < 8) {
            setError(error, "level " + std::to_string(k) + " too small for its pixels");
            return false;
        }
    }
    *out = header;
    return true;
}

namespace {

// The header of a whole file, checked against the file's size.
bool readWholeHeader(const uint8_t* data, size_t size, CookedTexture::Header* header, std::string* error) {
    if (!CookedTexture::readHeader(data, size, header, error)) return false;
    // Exact equality, so the offsets and sizes taken from the header stay inside `data`, and
    // trailing bytes are refused as well.
    if (header->fileSize() != size) {
        setError(error, std::to_string(size) + " bytes, " + std::to_string(header->fileSize()) + " declared");
        return false;
    }
    return true;
}

}  // namespace

bool CookedTexture::decode(const uint8_t* data, size_t size, Image* out, std::string* error) {
    Header header;
    if (!readWholeHeader(data, size, &header, error)) return false;
    Image img;
    if (!decodeRuns(data + header.pictureOffset(), header.payloadSize, header.width, header.height, &img, error))
        return false;
    *out = std::move(img);
    ++gDecoded;
    return true;
}

bool CookedTexture::decodeLevel(const uint8_t* data, size_t size, int level, Image* out, std::string* error) {
    Header header;
    if (!readWholeHeader(data, size, &header, error)) return false;
    if (level < 1 || level > header.levels) {
        setError(error, "no level " + std::to_string(level));
        return false;
    }
    // The sides of a level are not stored but derived from the picture's, rounding up: a width of
    // 5 gives 3 at level 1 and 2 at level 2.
    return decodeRuns(data + header.levelOffset(level), header.levelSizes[level - 1],
                      ImageLevels::sideAt(header.width, level), ImageLevels::sideAt(header.height, level), out, error);
}

bool CookedTexture::decodeRuns(const uint8_t* payload, size_t size, int width, int height, Image* out,
                               std::string* error) {
    // Repeats readHeader's limits because this can be called directly with any sizes, and the
    // image is allocated from them.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        static_cast<int64_t>(width) * height > kMaxPixels) {
        setError(error, "size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
        return false;
    }
    const size_t total = static_cast<size_t>(width) * height;
    if (!payload || size < 8) {
        setError(error, "payload too small for its pixels");
        return false;
    }
    Image img(width, height);
    uint8_t* dst = img.pixels().data();
    const uint8_t* p = payload;
    const uint8_t* end = payload + size;
    size_t done = 0;
    while (p < end) {
        // Every run has a word and at least one pixel, so this check covers the word and also the
        // single pixel of a repeat run.
        if (end - p < 8) {
            setError(error, "a run cut short");
            return false;
        }
        const uint32_t word = read32(p);
        p += 4;
        const size_t count = word & kCountMask;
        // `done` never exceeds `total`, so the subtraction cannot wrap. With 10 pixels in all and
        // 8 done, a count of 3 is refused before anything is written.
        if (count == 0 || count > total - done) {
            setError(error, count == 0 ? "a run of no pixels" : "runs past the last pixel");
            return false;
        }
        if (word & kRunBit) {
            uint32_t pixel;
            std::memcpy(&pixel, p, 4);
            p += 4;
            uint8_t* d = dst + done * 4;
            // The picture starts clear: clear runs are there already.
            if (pixel != 0)
                for (size_t k = 0; k < count; ++k, d += 4) std::memcpy(d, &pixel, 4);
        } else {
            // `p` is already past the word, so what remains is pixel data: 20 bytes hold 5 pixels,
            // and a count of 6 is refused.
            if (static_cast<size_t>(end - p) / 4 < count) {
                setError(error, "a run cut short");
                return false;
            }
            std::memcpy(dst + done * 4, p, count * 4);
            p += count * 4;
        }
        done += count;
    }
    // Too few pixels is an error too; the rest is not left clear.
    if (done != total) {
        setError(error, "runs cover " + std::to_string(done) + " of " + std::to_string(total) + " pixels");
        return false;
    }
    *out = std::move(img);
    return true;
}

bool CookedTexture::load(const std::string& fullPath, Image* out, std::string* error, Header* headerOut) {
    FileReader file;
    if (!file.open(fullPath, error)) return false;
    std::vector<uint8_t> bytes;
    Header header;
    // The number of levels is not known yet, so this reads the longest possible header and table,
    // 24 + 52 = 76 bytes, at once. A smaller file gives fewer bytes, and readHeader decides
    // whether they are enough.
    if (!file.read(0, kHeaderSize + 4 * kMaxLevels, &bytes, error) ||
        !readHeader(bytes.data(), bytes.size(), &header, error))
        return false;
    // Compared before the payload is read, so a truncated or extended file is refused without
    // decoding.
    if (header.fileSize() != file.size()) {
        setError(error, std::to_string(file.size()) + " bytes, " + std::to_string(header.fileSize()) + " declared");
        return false;
    }
    Image img;
    // `bytes` can be reused here, as readHeader has copied what it needs into `header`.
    if (!file.read(header.pictureOffset(), header.payloadSize, &bytes, error) ||
        !decodeRuns(bytes.data(), bytes.size(), header.width, header.height, &img, error))
        return false;
    *out = std::move(img);
    if (headerOut) *headerOut = header;
    ++gDecoded;
    return true;
}

bool CookedTexture::loadLevel(const std::string& fullPath, const Header& header, int level, Image* out,
                              std::string* error) {
    if (level < 1 || level > header.levels) {
        setError(error, "no level " + std::to_string(level));
        return false;
    }
    FileReader file;
    std::vector<uint8_t> bytes;
    if (!file.open(fullPath, error)) return false;
    // The offsets come from a header read earlier and hold only while the file keeps the size that
    // header declares.
    if (file.size() != header.fileSize()) {
        setError(error, "the file changed since it was read");
        return false;
    }
    return file.read(header.levelOffset(level), header.levelSizes[level - 1], &bytes, error) &&
           decodeRuns(bytes.data(), bytes.size(), ImageLevels::sideAt(header.width, level),
                      ImageLevels::sideAt(header.height, level), out, error);
}

bool CookedTexture::loadHeader(const std::string& fullPath, Header* out, std::string* error) {
    // Counted before the file is opened, so a failed attempt counts too. The file's size is not
    // compared with the header here, as load does.
    ++gHeadersRead;
    FileReader file;
    std::vector<uint8_t> bytes;
    return file.open(fullPath, error) && file.read(0, kHeaderSize + 4 * kMaxLevels, &bytes, error) &&
           readHeader(bytes.data(), bytes.size(), out, error);
}

}  // namespace engine
