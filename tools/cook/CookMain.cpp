// The art cook: rasterises every vector source of the game once, at the size
// of its picture, into the cooked textures the engine loads
// (engine/CookedTexture.h). The build runs it whenever a source, the picture
// manifest or the cook itself changed; it cooks again only what is out of
// date, so a build after one changed source rasterises one picture.
//
//   arena-cook ART_FOLDER MANIFEST OUT_FOLDER [STAMP] [--jobs N]
//
// Every ART_FOLDER/S.svg becomes OUT_FOLDER/S.tex, drawn at the size that
// MANIFEST declares for the picture S.png (or S.jpg), else at the SVG's own
// size. A texture is out of date when it is missing, older than its source,
// of another format version, or (once the manifest is newer than it) of
// another size than the one now wanted. Each texture holds its smaller
// levels too (engine/ImageLevels.h). Textures whose source has gone are
// removed. STAMP, when given, is touched at the end (the build's record
// that the cook ran). A source that cannot be drawn fails the cook (exit 1),
// after the others are cooked.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/CookedTexture.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PictureManifest.h"
#include "tools/cook/SvgRasterizer.h"

namespace fs = std::filesystem;

namespace {

struct Job {
    fs::path source;
    fs::path output;
    std::string picture;  // the stem, relative to the art folder
    int width = 0;        // 0 x 0: the SVG's own size
    int height = 0;
};

bool readText(const fs::path& p, std::string* out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return static_cast<bool>(in) || in.eof();
}

bool writeAtomically(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    const fs::path tmp = p.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(tmp, p, ec);
    return !ec;
}

// The declared size of each picture stem ("ui/a" for "ui/a.png").
std::map<std::string, std::pair<int, int>> declaredSizes(const fs::path& manifest, bool* ok) {
    std::map<std::string, std::pair<int, int>> sizes;
    std::string text;
    *ok = readText(manifest, &text) && engine::PictureManifest::getInstance()->loadInsteadOfFile(text);
    if (!*ok) return sizes;
    // The manifest knows its own entries; ask it for each stem's picture.
    std::vector<std::string> names = engine::PictureManifest::getInstance()->names();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string cooked = engine::CookedTexture::nameFor(name);
        if (cooked.empty()) continue;
        const std::string stem = cooked.substr(0, cooked.size() - std::string(engine::CookedTexture::kExtension).size());
        auto size = engine::PictureManifest::getInstance()->sizeFor(name);
        if (!size) continue;
        const std::pair<int, int> px{std::max(1, static_cast<int>(std::lround(size->width))),
                                     std::max(1, static_cast<int>(std::lround(size->height)))};
        auto [it, added] = sizes.emplace(stem, px);
        if (!added && it->second != px)
            std::fprintf(stderr, "arena-cook: \"%s\" is declared at two sizes; %d x %d is used\n", name.c_str(),
                         it->second.first, it->second.second);
    }
    return sizes;
}

// True when the texture at `output` is there, newer than its source and,
// when the manifest changed since, still of the wanted size.
bool upToDate(const Job& job, fs::file_time_type manifestTime) {
    std::error_code ec;
    const auto outTime = fs::last_write_time(job.output, ec);
    if (ec || outTime < fs::last_write_time(job.source, ec) || ec) return false;
    // A texture of another format version (an older cook's) is cooked again.
    engine::CookedTexture::Header header;
    if (!engine::CookedTexture::loadHeader(job.output.string(), &header)) return false;
    if (outTime >= manifestTime) return true;
    int w = job.width, h = job.height;
    if (w == 0) {
        std::string svg;
        if (!readText(job.source, &svg) || !cook::SvgRasterizer::ownSize(svg, &w, &h)) return false;
    }
    if (header.width != w || header.height != h) return false;
    // Still right: marked as checked against this manifest.
    fs::last_write_time(job.output, fs::file_time_type::clock::now(), ec);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    int jobs = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--jobs" && i + 1 < argc) {
            jobs = std::clamp(std::atoi(argv[++i]), 1, 16);
        } else {
            args.push_back(a);
        }
    }
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: arena-cook ART_FOLDER MANIFEST OUT_FOLDER [STAMP] [--jobs N]\n");
        return 2;
    }
    engine::setLogToStderr(true);
    const fs::path art = args[0], manifest = args[1], out = args[2];
    std::error_code ec;
    if (!fs::is_directory(art)) {
        std::fprintf(stderr, "arena-cook: %s is not a folder\n", art.c_str());
        return 2;
    }
    bool manifestOk = false;
    const auto sizes = declaredSizes(manifest, &manifestOk);
    if (!manifestOk) {
        std::fprintf(stderr, "arena-cook: cannot read the manifest %s\n", manifest.c_str());
        return 2;
    }
    const auto manifestTime = fs::last_write_time(manifest, ec);

    std::vector<Job> all;
    for (auto it = fs::recursive_directory_iterator(art, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".svg") continue;
        Job job;
        job.source = it->path();
        job.picture = fs::relative(it->path(), art).replace_extension().generic_string();
        job.output = out / (job.picture + engine::CookedTexture::kExtension);
        if (auto s = sizes.find(job.picture); s != sizes.end()) {
            job.width = s->second.first;
            job.height = s->second.second;
        }
        all.push_back(std::move(job));
    }
    std::sort(all.begin(), all.end(), [](const Job& a, const Job& b) { return a.picture < b.picture; });

    // Textures without a source any more.
    int removed = 0;
    if (fs::is_directory(out)) {
        std::vector<fs::path> stale;
        for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const fs::path& p = it->path();
            if (p.extension() != engine::CookedTexture::kExtension && p.extension() != ".part") continue;
            fs::path rel = fs::relative(p, out);
            if (p.extension() == ".part" || !fs::exists(art / rel.replace_extension(".svg"))) stale.push_back(p);
        }
        for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
    }

    std::vector<const Job*> todo;
    for (const Job& job : all)
        if (!upToDate(job, manifestTime)) todo.push_back(&job);

    std::atomic<size_t> next{0};
    std::atomic<size_t> rawBytes{0}, cookedBytes{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    auto work = [&] {
        for (;;) {
            const size_t i = next.fetch_add(1);
            if (i >= todo.size()) return;
            const Job& job = *todo[i];
            std::string svg, error;
            engine::Image img;
            bool ok = readText(job.source, &svg);
            if (!ok) error = "cannot read the source";
            ok = ok && cook::SvgRasterizer::rasterize(svg, job.width, job.height, &img, &error);
            if (ok) {
                const std::vector<uint8_t> bytes = engine::CookedTexture::encode(img);
                ok = writeAtomically(job.output, bytes);
                if (!ok) error = "cannot write " + job.output.string();
                rawBytes += img.pixels().size();
                cookedBytes += bytes.size();
            }
            if (!ok) {
                std::lock_guard<std::mutex> lock(failuresMutex);
                failures.push_back(job.source.string() + ": " + error);
            }
        }
    };
    std::vector<std::thread> threads;
    const int count = std::min<int>(jobs, static_cast<int>(std::max<size_t>(1, todo.size())));
    for (int t = 1; t < count; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    std::printf("arena-cook: %zu sources, %zu cooked (%.1f MB of pixels in %.1f MB), %zu up to date, %d removed\n",
                all.size(), todo.size() - failures.size(), rawBytes / 1048576.0, cookedBytes / 1048576.0,
                all.size() - todo.size(), removed);
    if (!failures.empty()) {
        std::sort(failures.begin(), failures.end());
        for (const std::string& f : failures) std::fprintf(stderr, "arena-cook: cannot cook %s\n", f.c_str());
        return 1;
    }
    if (args.size() == 4) {
        const fs::path stamp = args[3];
        fs::create_directories(stamp.parent_path(), ec);
        std::ofstream(stamp, std::ios::trunc) << all.size() << " sources\n";
    }
    return 0;
}
