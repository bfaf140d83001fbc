/*
 * Gathers picture paths into one map by running four collectors over it in turn: the wardrobe
 * tables, the keys of the size manifest, resource files on disk and string literals in the
 * sources. Each path goes in through the same small helper, which keeps the first origin given for
 * it. The scans walk the source tree directly, whereas hasSource asks the engine's FileUtils, so
 * its answer depends on the search paths set there beforehand.
 */
#include "tests/art/PictureList.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <rapidjson/document.h>

#include "engine/Atlas.h"
#include "engine/FileUtils.h"
#include "engine/CookedTexture.h"
#include "wardrobe/Catalogue.h"

namespace arttest {

namespace fs = std::filesystem;

namespace {

const fs::path kSource = ARENA_SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error; callers notice only because
// parsing or searching it then finds nothing.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// emplace leaves an existing entry alone, so a path found twice keeps its first origin. The
// emptiness test sees the whole path: a folder with an empty sprite name behind it is still added.
void add(std::map<std::string, std::string>& out, const std::string& picture, const std::string& from) {
    if (!picture.empty()) out.emplace(picture, from);
}

void catalogue(std::map<std::string, std::string>& out) {
    for (int id = 0; id < HEADS::getAmountOfHeads(); ++id)
        for (int view = 0; view < 4; ++view) add(out, "characters/heads/" + HEADS::getHeadSprite(id, view), "faces");
    for (int id = 0; id < HEADS::getAmountOfHairs(); ++id)
        for (int view = 0; view < 4; ++view) add(out, "characters/hairs/" + HEADS::getHairSprite(id, view), "hairs");
    // Hats and taunts start at id 1, so their id 0 is never asked for a picture.
    for (int id = 1; id < HATS::getAmountOfHats(); ++id)
        for (int view = 0; view < 4; ++view) {
            add(out, "characters/hats_new/" + HATS::getHatSprite(id, view, false), "hats");
            // Only hat 37 is also asked for its sprites with the last argument true.
            if (id == 37) add(out, "characters/hats_new/" + HATS::getHatSprite(id, view, true), "hats");
        }
    // The accessory's type goes into the origin, so type 2 is listed as "accessories-2".
    for (int id = 0; id < ACCESSORIES::getAmountOfAccessories(); ++id)
        for (int view = 0; view < 4; ++view)
            add(out, "characters/accessories/" + ACCESSORIES::getAccessorySprite(id, view),
                "accessories-" + std::to_string(ACCESSORIES::getAccessoryType(id)));
    for (int id = 0; id < GREETINGS::getAmountOfGreetings(); ++id)
        add(out, "characters/greetings/" + GREETINGS::getGreetingSprite(id), "greetings");
    for (int id = 0; id < BOMBS::getAmountOfBombs(); ++id) add(out, "levels/" + BOMBS::getBombSprite(id), "bombs");
    for (int id = 0; id < BODIES::getAmountOfBodies(); ++id)
        add(out, "characters/icons/" + BODIES::getBodyIcon(id), "body-icons");
    for (int id = 1; id < TAUNTS::getAmountOfTaunts(); ++id)
        add(out, "characters/taunts/" + TAUNTS::getTauntAnimName(id) + ".png", "taunts");
    for (int id = 0; id < FLAGS::getAmountOfFlags(); ++id) add(out, FLAGS::getFlagForId(id), "flags");
    // Ranks count from 1 and include the last one, unlike the id loops above, which stop one below
    // the amount.
    for (int rank = 1; rank <= RANKS::getAmountOfRanks(); ++rank) add(out, RANKS::getRankIconForRank(rank), "ranks");
    // The pieces of a laser blast, one folder per colour (the board view
    // puts the names together).
    for (const char* folder : {"misc/newlaser/", "misc/newlaser_yellow/", "misc/newlaser_green/", "misc/newlaser_red/"})
        for (const char* piece : {"explo_start.png", "explo_middle.png", "explo_corner.png", "explo_three.png",
                                  "explo_end.png"})
            add(out, std::string(folder) + piece, "laser-pieces");
}

// Only the keys matter here, not the sizes. A manifest that is missing or does not parse adds
// nothing and raises no error.
void manifest(std::map<std::string, std::string>& out) {
    rapidjson::Document doc;
    doc.Parse(readFile(kSource / "res/picture-sizes.json").c_str());
    if (!doc.IsObject()) return;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) add(out, it->name.GetString(), "picture-sizes");
}

// The pictures named by resource files of the given extension below `dir`.
template <class Fn>
void eachResource(const char* dir, const char* extension, Fn fn) {
    // With an error code the walk does not throw: a folder that cannot be opened gives the end
    // iterator, and so no calls. The callback's name is relative to res, such as
    // "particles/x.json", and `extension` includes the dot.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(kSource / "res" / dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == extension)
            fn(fs::relative(it->path(), kSource / "res").string(), it->path());
}

void resources(std::map<std::string, std::string>& out) {
    eachResource("characters", ".atlas", [&](const std::string& name, const fs::path&) {
        // Autoreleased: the pool of the next frame (or reset) frees it.
        if (engine::Atlas* atlas = engine::Atlas::createFromFile(name)) add(out, atlas->getTexturePath(), name);
    });
    eachResource("particles", ".json", [&](const std::string& name, const fs::path& p) {
        rapidjson::Document doc;
        doc.Parse(readFile(p).c_str());
        // HasMember has to come first, as rapidjson's operator[] asserts on a member that is not
        // there.
        if (doc.IsObject() && doc.HasMember("texture") && doc["texture"].IsString())
            add(out, doc["texture"].GetString(), name);
    });
    eachResource("misc", ".plist", [&](const std::string& name, const fs::path&) {
        // Six is the length of ".plist": "misc/a.plist" becomes "misc/a.png". The sheet itself is
        // not opened.
        add(out, name.substr(0, name.size() - 6) + ".png", name);
    });
}

// Full picture names (with a folder) written as literals in the game's
// sources; name patterns with a format directive are left to the manifest.
void literals(std::map<std::string, std::string>& out) {
    // At least one folder is required, so "ui/a.png" matches and "a.png" does not. A percent sign
    // is outside the character classes, which is what keeps format patterns out. Group 1 is the
    // path without its quotes.
    static const std::regex kPicture("\"((?:[A-Za-z0-9_-]+/)+[A-Za-z0-9_.-]+\\.(?:png|jpg))\"");
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(kSource / "src", ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (!it->is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        std::istringstream lines(readFile(p));
        std::string line;
        while (std::getline(lines, line)) {
            const size_t start = line.find_first_not_of(" \t");
            // Skips only lines that begin with a line comment; names in block comments or after
            // code on the same line still count.
            if (start != std::string::npos && line.compare(start, 2, "//") == 0) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), kPicture), end; m != end; ++m)
                add(out, (*m)[1].str(), fs::relative(p, kSource).string());
        }
    }
}

}  // namespace

// The order decides the origin reported: a path both in the manifest and in a source literal is
// listed under "picture-sizes".
std::map<std::string, std::string> picturesTheCodeLoads() {
    std::map<std::string, std::string> out;
    catalogue(out);
    manifest(out);
    resources(out);
    literals(out);
    return out;
}

bool hasSource(const std::string& picture) {
    return engine::FileUtils::getInstance()->isFileExist(picture) || !engine::CookedTexture::findFor(picture).empty();
}

}  // namespace arttest
