#include "campaign/MapFileReader.h"

#include <cstdlib>
#include <map>

#include "campaign/LevelInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

MapDefinition::MapDefinition(unsigned int width, unsigned int height)
    : tiles(std::make_unique<SapperMapDef>(width, height)),
      fences(std::make_unique<SapperMapDef>(width, height)),
      monsters(std::make_unique<SapperMapMonsters>(width, height)),
      items(std::make_unique<SapperMapItems>(width, height)),
      extras(std::make_unique<SapperMapTemplate<int>>(width, height)) {
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            tiles->setTile(x, y, TILESTATE_FLOOR);
            fences->setTile(x, y, TILESTATE_FLOOR);
        }
    }
}

namespace {

constexpr unsigned int MIN_MAP_SIDE = 3;
constexpr unsigned int MAX_MAP_SIDE = 255;  // a side travels in one byte of the map message

// Picture name of an editor tile to its cell code.
const std::map<std::string, int>& cellCodes() {
    static const std::map<std::string, int> codes = {
        {"stone", 3},           {"brickforced", 2},          {"brickmaybe", 28},
        {"box_undestructible", 8}, {"tynnyri", 7},           {"merchantchest", 10},
        {"doorclosed", 16},     {"dooropen", 17},            {"laava", 13},
        {"water", 23},          {"slime", 6},                {"slimesource", 5},
        {"monsterportal", 18},  {"fence_front", 29},         {"fence_right", 30},
        {"fence_both", 31},     {"key", 32},                 {"keybrick", 33},
        {"minkeypos", 34},      {"playerstart1", 35},        {"luukku_auki", 22},
        {"luukku_kiinni", 21},  {"luukku_auki_plate", 36},   {"luukku_kiinni_plate", 37},
        {"piikit_alhaalla", 14}, {"piikit_ylhaalla", 15},    {"piikit_alhaalla_plate", 38},
        {"piikit_ylhaalla_plate", 39}, {"vipu1", 40},        {"vipu2", 41},
        {"vipu3", 42},          {"vipu4_break", 43},         {"vipu5_break", 44},
        {"vipu6", 45},          {"vipu7", 46},               {"pressureplate_spikes", 47},
        {"pressureplate_trapdoor", 48}, {"beam_pylonshort", 49}, {"beam_pylonlong", 50},
        {"beam_pyloncont1", 51}, {"beam_powersource1", 52},  {"tornikorkea", 53},
        {"tornimatala", 54},
    };
    return codes;
}

// "folder/name.png" -> "name".
std::string bareName(const std::string& path) {
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

enum class Layer { Tiles, Fences, Monsters, Extras };

class EditorMapReader {
public:
    EditorMapReader(const rapidjson::Document& document, LevelInfo& info) : mDoc(document), mInfo(info) {}

    bool read() {
        mInfo.readFromFile = true;
        mInfo.walls = 0.45f;
        mInfo.minKeyPosition = 0.4f;
        mInfo.animals = 0;
        const int width = intMember(mDoc, "width", 0);
        const int height = intMember(mDoc, "height", 11);
        if (width <= 0 || height <= 0) return false;
        if (static_cast<unsigned int>(width) < MIN_MAP_SIDE || static_cast<unsigned int>(height) < MIN_MAP_SIDE ||
            static_cast<unsigned int>(width) > MAX_MAP_SIDE || static_cast<unsigned int>(height) > MAX_MAP_SIDE) {
            engine::log("Editor map size %d x %d is outside %u to %u, not read", width, height, MIN_MAP_SIDE, MAX_MAP_SIDE);
            return false;
        }
        mWidth = static_cast<unsigned int>(width);
        mHeight = static_cast<unsigned int>(height);
        readGids();
        auto definition = std::make_unique<MapDefinition>(mWidth, mHeight);
        mDef = definition.get();
        if (!readLayers()) return false;
        mInfo.mapDefinition = std::move(definition);
        return true;
    }

private:
    static int intMember(const rapidjson::Value& object, const char* name, int fallback) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd() || !it->value.IsInt()) return fallback;
        return it->value.GetInt();
    }

    void addGID(int gid, const std::string& picture, const std::string& tileset) {
        if (tileset == "powerups") {
            const int item = Items::getItemEnumFromString(picture);
            if (item != ITEM_INVALID) mItems[gid] = item;
            return;
        }
        if (tileset == "tags") return;  // link tags of objects; the multiplayer form has none
        auto code = cellCodes().find(picture);
        if (code != cellCodes().end()) mCodes[gid] = code->second;
        // Monster pictures map to monster kinds; arenas carry no monsters.
    }

    void readGids() {
        mCodes[0] = TILESTATE_FLOOR;
        auto sets = mDoc.FindMember("tilesets");
        if (sets == mDoc.MemberEnd() || !sets->value.IsArray()) return;
        for (const auto& set : sets->value.GetArray()) {
            if (!set.IsObject()) continue;
            auto tiles = set.FindMember("tiles");
            auto first = set.FindMember("firstgid");
            auto name = set.FindMember("name");
            if (tiles == set.MemberEnd() || first == set.MemberEnd() || name == set.MemberEnd()) continue;
            if (!tiles->value.IsObject() || !first->value.IsInt() || !name->value.IsString()) continue;
            const std::string setName = name->value.GetString();
            for (const auto& tile : tiles->value.GetObject()) {
                char* end = nullptr;
                const long local = std::strtol(tile.name.GetString(), &end, 10);
                if (!end || *end != '\0' || local < 0 || local > 100000) continue;
                const int gid = static_cast<int>(local) + first->value.GetInt();
                if (!tile.value.IsObject()) continue;
                auto image = tile.value.FindMember("image");
                if (image == tile.value.MemberEnd() || !image->value.IsString()) continue;
                if (mCodes.count(gid) || mItems.count(gid)) {
                    ENGINE_ASSERT(false, "GID ALREDY EXISTS, ERROR.");
                    continue;
                }
                addGID(gid, bareName(image->value.GetString()), setName);
            }
        }
    }

    bool readLayers() {
        auto layers = mDoc.FindMember("layers");
        if (layers == mDoc.MemberEnd() || !layers->value.IsArray()) {
            engine::log("Editor map has no layers");
            return false;
        }
        bool tilesRead = false;
        for (const auto& layer : layers->value.GetArray()) {
            if (!layer.IsObject()) continue;
            auto name = layer.FindMember("name");
            if (name == layer.MemberEnd() || !name->value.IsString()) continue;
            const std::string layerName = name->value.GetString();
            Layer kind;
            if (layerName == "tiles") kind = Layer::Tiles;
            else if (layerName == "fences") kind = Layer::Fences;
            else if (layerName == "monsters") kind = Layer::Monsters;
            else if (layerName == "extras" || layerName == "extras_and_items") kind = Layer::Extras;
            else continue;  // "ground", "objects" and others are not read here
            auto data = layer.FindMember("data");
            if (data == layer.MemberEnd() || !data->value.IsArray()) {
                ENGINE_ASSERT(false, "A VALID LAYER DOESNT HAVE A DATA MEMBER! FAILED TO LOAD LEVEL!");
                continue;
            }
            readData(data->value, kind);
            if (kind == Layer::Tiles) {
                tilesRead = true;
                readTileLayerProperties(layer);
            }
        }
        if (!tilesRead) engine::log("Editor map has no tile layer");
        return tilesRead;
    }

    void readData(const rapidjson::Value& data, Layer kind) {
        const size_t cells = static_cast<size_t>(mWidth) * mHeight;
        if (data.Size() > cells) engine::log("Editor map layer has %u entries for %zu cells; the rest is ignored", data.Size(), cells);
        size_t index = 0;
        for (const auto& entry : data.GetArray()) {
            if (index >= cells) break;
            const unsigned int x = static_cast<unsigned int>(index % mWidth);
            const unsigned int y = static_cast<unsigned int>(index / mWidth);
            ++index;
            if (!entry.IsInt() || entry.GetInt() < 0) {
                engine::log("Editor map: cell (%u, %u) has no valid tile number; skipped", x, y);
                continue;
            }
            readTile(entry.GetInt(), x, y, kind);
        }
    }

    void readTile(int gid, unsigned int x, unsigned int y, Layer kind) {
        if (kind == Layer::Monsters) return;  // no monster kinds are mapped for arenas
        auto item = mItems.find(gid);
        if (item != mItems.end()) {
            if (item->second != ITEM_EMPTY && item->second != ITEM_INVALID) {
                mDef->items->setTile(x, y, static_cast<TileItem>(item->second));
                if (item->second == ITEM_KEY) ++mDef->keyCount;
            }
            return;
        }
        auto code = mCodes.find(gid);
        if (code != mCodes.end()) {
            int c = code->second;
            if (c == 53 || c == 54) {
                mDef->extras->setTile(x, y, c == 53 ? 80001 : 80002);
                c = TILESTATE_WALL;
            }
            if (c == TILESTATE_FLOOR) return;
            if (kind == Layer::Fences) {
                if (c < 29 || c > 31) {
                    ENGINE_ASSERT(false, "only fences to fence layer!!!");
                    return;
                }
                mDef->fences->setTile(x, y, static_cast<TileState>(c));
                return;
            }
            if (c >= 29 && c <= 31) {
                mDef->fences->setTile(x, y, static_cast<TileState>(c));
                return;
            }
            if (kind == Layer::Tiles) {
                mDef->tiles->setTile(x, y, static_cast<TileState>(c));
                return;
            }
            if (c == 35) {
                mDef->items->setTile(x, y, ITEM_START_PLAYER1);
                return;
            }
            ENGINE_ASSERT(false, "when does this happen? add support for this?");
            return;
        }
        if (kind == Layer::Tiles) ENGINE_ASSERT(false, "UNKNOWN GID IN TILELAYER!");
    }

    void readTileLayerProperties(const rapidjson::Value& layer) {
        auto properties = layer.FindMember("properties");
        if (properties == layer.MemberEnd() || !properties->value.IsObject()) {
            ENGINE_ASSERT(false, "NO PROPERTIES FOUND ON TILES LAYER!");
            return;
        }
        auto walls = properties->value.FindMember("wallsAmountPercentage");
        if (walls != properties->value.MemberEnd() && walls->value.IsNumber()) mInfo.walls = walls->value.GetFloat();
    }

    const rapidjson::Document& mDoc;
    LevelInfo& mInfo;
    MapDefinition* mDef = nullptr;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    std::map<int, int> mCodes;
    std::map<int, int> mItems;
};

}  // namespace

bool parseJsonText(const std::string& data, rapidjson::Document& document) {
    if (data.empty()) {
        ENGINE_ASSERT(false, "ERROR READING FILE");
        return false;
    }
    const size_t last = data.find_last_of('}');
    if (last == std::string::npos) {
        ENGINE_ASSERT(false, "ERROR READING FILE, INVALID JSON");
        return false;
    }
    document.Parse(data.c_str(), last + 1);
    if (document.HasParseError() || !document.IsObject()) {
        ENGINE_ASSERT(false, "ERROR READING FILE, INVALID JSON OBJECT");
        return false;
    }
    return true;
}

bool readJsonFromFile(const std::string& path, rapidjson::Document& document, std::string& text) {
    auto data = engine::FileUtils::getInstance()->getStringFromFile(path);
    text = data ? *data : std::string();
    return parseJsonText(text, document);
}

bool MapFileReader::readEditorJsonTextMultiplayer(const std::string& text, LevelInfo& info) {
    rapidjson::Document document;
    if (!parseJsonText(text, document)) {
        ENGINE_ASSERT(false, "ERROR READING MULTIPLAYERMAP FILE, INVALID FILE OR JSON OBJECT");
        return false;
    }
    return EditorMapReader(document, info).read();
}

bool MapFileReader::readFileFromEditorJsonMultiplayer(const std::string& name, LevelInfo& info) {
    auto data = engine::FileUtils::getInstance()->getStringFromFile("mapfilesmultiplayer/" + name + ".json");
    return readEditorJsonTextMultiplayer(data ? *data : std::string(), info);
}
