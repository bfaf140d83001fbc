/*
 * Reads level descriptions into a LevelInfo from two forms: a text map with a JSON header above
 * rows of characters, and the JSON map of a tile editor. The file readers choose a folder, load
 * the text and run readTextMapInto or EditorMapReader on a copy, which replaces the caller's
 * LevelInfo only on success. The editor reader first sorts tile numbers into cell codes, items,
 * monsters and tags, then walks the layers and writes each cell into the grids of a MapDefinition.
 * Defaults are set before any value is read, so a missing or rejected count leaves its default
 * standing.
 */
#include "campaign/MapFileReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "campaign/LevelInfo.h"
#include "monsters/MonsterTypes.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "match/GameModel.h"

namespace {

// Largest count a header or property may give (lava, slime, boxes, animals).
constexpr int MAX_COUNT = 1000;
// Largest objective amount.
constexpr int MAX_OBJECTIVE_AMOUNT = 10000;

// Picture name of an editor tile to its cell code.
const std::map<std::string, int>& cellCodes() {
    // The names must equal the picture's file name without folder and extension, in the same case.
    // MapEditorHelper gives the codes their meaning when it builds the cells, except 53 and 54,
    // which readTile turns into walls. As a local static the table is built on the first call, so
    // it does not depend on the order in which globals are set up.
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
    // The folder is cut off before the extension, so a dot in a folder name does no harm:
    // "v1.2/stone" first becomes "stone", which has no dot left to cut at.
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

// Blanks inside the text go as well as those at its ends, so "a b , 3" becomes "ab,3". Lists and
// objective strings can then be split at commas and compared without trimming each part.
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out.push_back(c);
    return out;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result has one part more than there are separators, which lets callers test the number of fields
// and read the first part without a check.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    parts.push_back(part);
    return parts;
}

// A whole decimal integer (optional sign) that fits an int.
bool parseInt(const std::string& text, int& value) {
    // strtol would read an empty text as 0 with the end pointer on the terminator, which looks
    // like success, so it is refused first.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not reset it on success, so an old error would
    // otherwise be taken for a failure here.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // A rest after the digits, as in "12x", fails the end test. The range test matters where long
    // is wider than int; the lower bound is written as a subtraction because 2147483648 does not
    // fit a 32-bit long. On failure value keeps what it had.
    if (errno != 0 || !end || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Changes ASCII letters only and does not depend on the locale.
std::string upperCopy(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// An optional integer member within [low, high]; anything else is logged and
// leaves the target as it was.
void readCount(const rapidjson::Value& object, const char* name, int low, int high, int& target) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return;
    // IsInt comes first because GetInt may only be called on a value that holds an int. A number
    // written as 3.0 is not an int for rapidjson and is ignored.
    if (!it->value.IsInt() || it->value.GetInt() < low || it->value.GetInt() > high) {
        engine::log("Map file: \"%s\" is not a whole number from %d to %d; ignored", name, low, high);
        return;
    }
    target = it->value.GetInt();
}

// An optional fraction member within [0, 1].
void readFraction(const rapidjson::Value& object, const char* name, float& target) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return;
    // IsNumber also accepts whole numbers, so 0 and 1 may be written without a decimal point. The
    // bounds themselves are allowed.
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble()) || it->value.GetDouble() < 0.0 ||
        it->value.GetDouble() > 1.0) {
        engine::log("Map file: \"%s\" is not a number from 0 to 1; ignored", name);
        return;
    }
    target = static_cast<float>(it->value.GetDouble());
}

// A name that yields kind 0 adds nothing. The list is not checked for repeats, so a name given
// twice is stored twice.
void appendMonsterKind(LevelInfo& info, const std::string& name) {
    const int kind = getMonsterByName(name);
    if (kind != 0) info.monsterTypes.push_back(kind);
}

// Defaults of a description read from a file.
void setFileDefaults(LevelInfo& info) {
    // Must run before any member of the file is read, since it overwrites these fields without
    // looking at them.
    info.readFromFile = true;
    info.walls = 0.45f;
    info.minKeyPosition = 0.4f;
    info.animals = 0;
}

void addDefaultObjectivesIfNone(LevelInfo& info) {
    // Objectives the caller has already put into the LevelInfo stay as they are; only an empty
    // list gets the pair of one key and the door.
    if (!info.objectives.empty()) return;
    info.addObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    info.addObjective(GOTO_DOOR, 1, 0);
}

// ---------------------------------------------------------------------------
// Text maps

// Replaces every "\NNN/" of a row by the byte NNN. False (with "INVALID MAP.")
// for a backslash without a closing slash, for anything but 1 to 3 digits
// between them, or for a value above 255.
bool replaceEscapes(std::string& row) {
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] != '\\') {
            out.push_back(row[i]);
            continue;
        }
        const size_t close = row.find('/', i + 1);
        if (close == std::string::npos) {
            ENGINE_ASSERT(false, "INVALID MAP.");
            return false;
        }
        const std::string digits = row.substr(i + 1, close - i - 1);
        // At most three digits keep atoi far from overflow. It reads them as decimal even with
        // leading zeros, so "\065/" is byte 65, the letter A.
        bool allDigits = !digits.empty() && digits.size() <= 3;
        for (char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
        const int value = allDigits ? std::atoi(digits.c_str()) : -1;
        if (value < 0 || value > 255) {
            ENGINE_ASSERT(false, "INVALID MAP.");
            engine::log("Map row escape \"\\%s/\" is not a byte value", digits.c_str());
            return false;
        }
        out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
        // Continues at the closing slash, which the loop's own step then passes, so the slash does
        // not become part of the row.
        i = close;
    }
    // The row is replaced only here, so a failed call leaves it unchanged.
    row = std::move(out);
    return true;
}

bool readTextMapInto(const std::string& text, LevelInfo& info) {
    rapidjson::Document header;
    // parseJsonText takes everything up to the last '}' of the whole text as the header. A row
    // must therefore not hold a plain '}', or the parser would run into the rows and fail; the
    // escape "\125/" stands for that byte.
    if (!parseJsonText(text, header)) {
        ENGINE_ASSERT(false, "ERROR READING FILE, INVALID FILE OR JSON OBJECT");
        return false;
    }
    setFileDefaults(info);
    // The header has no member for objectives, so a text map has either those the caller set
    // beforehand or the default pair.
    addDefaultObjectivesIfNone(info);
    // The four counts from here on may be -1, while "animals" starts at 0.
    readCount(header, "lava", -1, MAX_COUNT, info.lava);
    readCount(header, "slime", -1, MAX_COUNT, info.slime);
    readCount(header, "undestroyableboxes", -1, MAX_COUNT, info.undestroyableBoxes);
    readCount(header, "monsterboxes", -1, MAX_COUNT, info.monsterBoxes);
    readCount(header, "animals", 0, MAX_COUNT, info.animals);
    readFraction(header, "walls", info.walls);
    readFraction(header, "minkeyposition", info.minKeyPosition);
    auto kinds = header.FindMember("monstertypes");
    if (kinds != header.MemberEnd()) {
        // One kind may be given as a plain string instead of a list with one entry. In a list, an
        // entry that is not a string is skipped and the rest is still used.
        if (kinds->value.IsString()) {
            appendMonsterKind(info, kinds->value.GetString());
        } else if (kinds->value.IsArray()) {
            for (const auto& name : kinds->value.GetArray()) {
                if (name.IsString()) appendMonsterKind(info, name.GetString());
                else engine::log("Map file: a \"monstertypes\" entry is not a name; ignored");
            }
        } else {
            engine::log("Map file: \"monstertypes\" is neither a name nor a list; ignored");
        }
    }

    // The rows: from the first '#' after the first '}' to the last '#'.
    const size_t headerEnd = text.find('}');
    // Searching only behind the first '}' keeps a '#' inside the header's strings from being taken
    // for the start of the map. The header is one flat object, so its first '}' is also its end.
    const size_t first = text.find('#', headerEnd);
    const size_t last = text.find_last_of('#');
    if (first == std::string::npos || last == std::string::npos || last < first) {
        engine::log("Map file has no rows");
        return false;
    }
    std::string body = text.substr(first, last - first + 1);
    std::string unixBody;
    for (size_t i = 0; i < body.size(); ++i) {
        // Line ends of two characters are cut to '\n'. Otherwise each row but the last, which ends
        // at its '#', would be one byte too long. A '\r' elsewhere is kept as a cell.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        unixBody.push_back(body[i]);
    }
    std::vector<std::string> lines = splitAt(unixBody, '\n');
    // Too few rows reject the map, while surplus rows are only logged, since the loop below reads
    // exactly MAP_ROW_COUNT of them.
    if (lines.size() < static_cast<size_t>(MAP_ROW_COUNT)) {
        engine::log("Map file has %zu rows, not %d; not read", lines.size(), MAP_ROW_COUNT);
        return false;
    }
    if (lines.size() > static_cast<size_t>(MAP_ROW_COUNT))
        engine::log("Map file has %zu rows; the rows after row %d are ignored", lines.size(), MAP_ROW_COUNT - 1);

    auto rows = std::make_unique<MapRows>();
    const size_t width = lines[0].size();
    if (width < static_cast<size_t>(MapFileReader::MIN_MAP_SIDE) ||
        width > static_cast<size_t>(MapFileReader::MAX_MAP_SIDE)) {
        engine::log("Map file width %zu is outside %d to %d; not read", width, MapFileReader::MIN_MAP_SIDE,
                    MapFileReader::MAX_MAP_SIDE);
        return false;
    }
    for (int r = 0; r < MAP_ROW_COUNT; ++r) {
        std::string row = lines[static_cast<size_t>(r)];
        if (!replaceEscapes(row)) return false;
        if (row.size() != width) {
            const std::string message = "WIDTH of all maplines doenst match! FIRST WIDTH: " + std::to_string(width) +
                                        ", width in " + std::to_string(r) + " = " + std::to_string(row.size());
            engine::log("%s", message.c_str());
            ENGINE_ASSERT(false, message.c_str());
            return false;
        }
        (*rows)[static_cast<size_t>(r)] = std::move(row);
    }
    // Handed over only after each row has passed, so the LevelInfo never gets a partly filled set
    // of rows.
    info.takeRows(std::move(rows));
    return true;
}

// ---------------------------------------------------------------------------
// Editor maps

enum class Layer { Tiles, Fences, Monsters, Objects, Extras };

// Finds a property by name in either form the editor writes: an object of
// name -> value, or an array of {"name", "type", "value"}.
const rapidjson::Value* findProperty(const rapidjson::Value& properties, const char* name) {
    // The result points into the parsed document and is valid only as long as that document lives.
    // In the array form the first entry with the name counts, and an entry that lacks a name or a
    // value is passed over.
    if (properties.IsObject()) {
        auto it = properties.FindMember(name);
        return it == properties.MemberEnd() ? nullptr : &it->value;
    }
    if (properties.IsArray()) {
        for (const auto& entry : properties.GetArray()) {
            if (!entry.IsObject()) continue;
            auto n = entry.FindMember("name");
            auto v = entry.FindMember("value");
            if (n != entry.MemberEnd() && v != entry.MemberEnd() && n->value.IsString() && name == std::string(n->value.GetString()))
                return &v->value;
        }
    }
    return nullptr;
}

std::string stringProperty(const rapidjson::Value& properties, const char* name) {
    const rapidjson::Value* value = findProperty(properties, name);
    // A missing property and one that is not a string both give an empty text; callers that must
    // tell them apart ask findProperty first.
    return value && value->IsString() ? std::string(value->GetString()) : std::string();
}

void readCountProperty(const rapidjson::Value& properties, const char* name, int& target) {
    const rapidjson::Value* value = findProperty(properties, name);
    if (!value) return;
    // The same rule as readCount, for properties in either form; -1 is the lowest value accepted.
    if (!value->IsInt() || value->GetInt() < -1 || value->GetInt() > MAX_COUNT) {
        engine::log("Editor map: property \"%s\" is not a whole number from -1 to %d; ignored", name, MAX_COUNT);
        return;
    }
    target = value->GetInt();
}

// Reads one editor document into one LevelInfo. It keeps references to both, so it must not
// outlive them, and read is its only entry: the private steps rely on the size, the tile number
// tables and mDef that read sets up in this order.
class EditorMapReader {
public:
    EditorMapReader(const rapidjson::Document& document, LevelInfo& info, GameModel* model, bool multiplayer)
        : mDoc(document), mInfo(info), mModel(model), mMultiplayer(multiplayer) {}

    bool read() {
        setFileDefaults(mInfo);
        // A missing width falls back to 0 and so rejects the map, whereas a missing height counts
        // as 11 rows.
        const int width = intMember(mDoc, "width", 0);
        const int height = intMember(mDoc, "height", 11);
        if (width <= 0 || height <= 0) return false;
        if (width < MapFileReader::MIN_MAP_SIDE || height < MapFileReader::MIN_MAP_SIDE ||
            width > MapFileReader::MAX_MAP_SIDE || height > MapFileReader::MAX_MAP_SIDE) {
            engine::log("Editor map size %d x %d is outside %d to %d, not read", width, height,
                        MapFileReader::MIN_MAP_SIDE, MapFileReader::MAX_MAP_SIDE);
            return false;
        }
        mWidth = static_cast<unsigned int>(width);
        mHeight = static_cast<unsigned int>(height);
        // Must come before the layers, because readTile can only place tile numbers it finds in
        // these tables.
        readGids();
        auto definition = std::make_unique<MapDefinition>(mWidth, mHeight);
        // The plain pointer stays valid when the definition is moved into the LevelInfo below,
        // since the move passes on ownership and leaves the object where it is.
        mDef = definition.get();
        if (!readLayers()) return false;
        mInfo.mapDefinition = std::move(definition);
        // Comes after the layers, so the default pair is added only when neither the caller nor
        // the tile layer's properties gave an objective. Multiplayer maps get none from here.
        if (!mMultiplayer) addDefaultObjectivesIfNone(mInfo);
        return true;
    }

private:
    static int intMember(const rapidjson::Value& object, const char* name, int fallback) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd() || !it->value.IsInt()) return fallback;
        return it->value.GetInt();
    }

    // The four tables share one number space: a tile number may stand in one of them only, and
    // this is what readGids checks before adding.
    bool gidKnown(int gid) const {
        return mCodes.count(gid) || mItems.count(gid) || mMonsters.count(gid) || mTags.count(gid);
    }

    void addGID(int gid, const std::string& picture, const std::string& tileset) {
        // The tileset name decides for powerups and tags, whatever the picture is called. Other
        // tilesets are looked up by picture, cell codes before monsters. A picture that matches
        // nothing leaves its number unknown.
        if (tileset == "powerups") {
            const int item = Items::getItemEnumFromString(picture);
            if (item != ITEM_INVALID) mItems[gid] = item;
            return;
        }
        if (tileset == "tags") {
            int tag = 0;
            // The first three characters are a prefix and the rest is the number, so "tag12" gives
            // 12.
            if (picture.size() > 3 && parseInt(picture.substr(3), tag)) mTags[gid] = tag;
            return;
        }
        auto code = cellCodes().find(picture);
        if (code != cellCodes().end()) {
            mCodes[gid] = code->second;
            return;
        }
        MonsterType kind = MONSTERTYPE_NONE;
        if (tryToGetMonsterByName(picture, kind)) mMonsters[gid] = kind;
    }

    void readGids() {
        // Number 0 marks a cell without a tile. Entered first, it counts as floor, which readTile
        // leaves alone, and no tileset can claim it.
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
            const int firstGid = first->value.GetInt();
            // This bound and the one on local keep the sum at 1100000 or less, so it cannot
            // overflow an int.
            if (firstGid < 0 || firstGid > 1000000) continue;
            const std::string setName = name->value.GetString();
            for (const auto& tile : tiles->value.GetObject()) {
                int local = 0;
                if (!parseInt(tile.name.GetString(), local) || local < 0 || local > 100000) continue;
                // Tile numbers inside a set start at 0 and the map's layers use them shifted:
                // local 3 in a set with "firstgid" 50 appears in the data as 53.
                const int gid = local + firstGid;
                if (!tile.value.IsObject()) continue;
                auto image = tile.value.FindMember("image");
                if (image == tile.value.MemberEnd() || !image->value.IsString()) continue;
                // The first meaning of a number wins and later ones are ignored.
                if (gidKnown(gid)) {
                    ENGINE_ASSERT(false, "GID ALREDY EXISTS, ERROR.");
                    continue;
                }
                addGID(gid, bareName(image->value.GetString()), setName);
            }
        }
    }

    // Layers are taken in file order, so when two write the same grid cell the later one wins. The
    // result is false unless a layer named "tiles" with a data array was found; other layers may
    // be missing.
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
            else if (layerName == "objects") kind = Layer::Objects;
            else if (layerName == "extras" || layerName == "extras_and_items") kind = Layer::Extras;
            else continue;  // "ground" and others
            // Objects have positions instead of a data array, so they are read on a path of their
            // own. Multiplayer maps ignore them, which is why those can be read without a game
            // model.
            if (kind == Layer::Objects) {
                if (!mMultiplayer) readObjects(layer);
                continue;
            }
            auto data = layer.FindMember("data");
            if (data == layer.MemberEnd() || !data->value.IsArray()) {
                ENGINE_ASSERT(false, "A VALID LAYER DOESNT HAVE A DATA MEMBER! FAILED TO LOAD LEVEL!");
                // A layer without data is skipped and reading goes on. When it is the tile layer,
                // tilesRead stays false and the whole map is refused in the end.
                continue;
            }
            readData(data->value, kind, layerName);
            if (kind == Layer::Tiles) {
                tilesRead = true;
                // The settings of the level are kept as properties of the tile layer, not of the
                // map as a whole.
                readTileLayerProperties(layer);
            }
        }
        if (!tilesRead) engine::log("Editor map has no tile layer");
        return tilesRead;
    }

    void readData(const rapidjson::Value& data, Layer kind, const std::string& layerName) {
        // The data runs row by row. In a map 15 wide, entry 32 is cell (2, 2); with 11 rows there
        // are 165 cells, and data of 160 entries leaves out cells (10, 10) to (14, 10).
        const size_t cells = static_cast<size_t>(mWidth) * mHeight;
        if (data.Size() > cells)
            engine::log("Editor map layer has %u entries for %zu cells; the rest is ignored", data.Size(), cells);
        if (data.Size() < cells) {
            // A cut-off layer: the cells it does not reach get nothing from it,
            // and a cut-off tile layer walls them up, so the board stays closed
            // and nobody walks or blasts into a part the map never drew.
            engine::log("Editor map layer \"%s\" has %u entries for %zu cells; the missing cells %s", layerName.c_str(),
                        data.Size(), cells, kind == Layer::Tiles ? "are walls" : "stay empty");
            if (kind == Layer::Tiles)
                for (size_t i = data.Size(); i < cells; ++i)
                    mDef->tiles->setTile(static_cast<unsigned int>(i % mWidth), static_cast<unsigned int>(i / mWidth),
                                         TILESTATE_WALL);
        }
        size_t index = 0;
        for (const auto& entry : data.GetArray()) {
            if (index >= cells) break;
            const unsigned int x = static_cast<unsigned int>(index % mWidth);
            const unsigned int y = static_cast<unsigned int>(index / mWidth);
            // Counted before the entry is checked, so a skipped entry still uses up its cell and
            // those behind it do not shift.
            ++index;
            // A number too large for an int fails IsInt and is skipped like a negative one or a
            // text.
            if (!entry.IsInt() || entry.GetInt() < 0) {
                engine::log("Editor map: cell (%u, %u) has no valid tile number; skipped", x, y);
                continue;
            }
            readTile(entry.GetInt(), x, y, kind);
        }
    }

    // Decides by the meaning of the tile number first and by the layer second. The monster layer
    // takes monsters only; elsewhere items, cell codes and monsters are tried in this order, and
    // each goes to its own grid, so a box, its item and a monster can share one cell.
    void readTile(int gid, unsigned int x, unsigned int y, Layer kind) {
        if (kind == Layer::Monsters) {
            auto monster = mMonsters.find(gid);
            if (monster != mMonsters.end() && monster->second != 0) mDef->monsters->setTile(x, y, static_cast<MonsterType>(monster->second));
            return;
        }
        auto item = mItems.find(gid);
        if (item != mItems.end()) {
            if (item->second != ITEM_EMPTY && item->second != ITEM_INVALID) {
                mDef->items->setTile(x, y, static_cast<TileItem>(item->second));
                // Counts keys that come as item tiles; readMerchantOffers adds those on sale. Keys
                // given as cell codes 32 and 33 are not included here: MapEditorHelper counts them
                // in keysInLayout.
                if (item->second == ITEM_KEY) ++mDef->keyCount;
            }
            return;
        }
        auto code = mCodes.find(gid);
        if (code != mCodes.end()) {
            int c = code->second;
            // A tower is a wall with a marker in the extras grid: 53 leaves 80001 and 54 leaves
            // 80002, which MapEditorHelper later sets as the cell's tag.
            if (c == 53 || c == 54) {
                mDef->extras->setTile(x, y, c == 53 ? 80001 : 80002);
                c = TILESTATE_WALL;
            }
            // Floor is not written, so an empty cell of a later layer does not wipe out what an
            // earlier one has placed.
            if (c == TILESTATE_FLOOR) return;
            if (kind == Layer::Fences) {
                if (c < 29 || c > 31) {
                    ENGINE_ASSERT(false, "only fences to fence layer!!!");
                    return;
                }
                mDef->fences->setTile(x, y, static_cast<TileState>(c));
                return;
            }
            // A fence drawn outside the fence layer still goes to the fence grid, so it does not
            // take the place of the cell's own code.
            if (c >= 29 && c <= 31) {
                mDef->fences->setTile(x, y, static_cast<TileState>(c));
                return;
            }
            if (kind == Layer::Tiles || kind == Layer::Objects) {
                mDef->tiles->setTile(x, y, static_cast<TileState>(c));
                return;
            }
            // Only the extras layer gets this far with a cell code. A start there becomes an item
            // and leaves the tile beneath it as it is.
            if (c == 35) {
                mDef->items->setTile(x, y, ITEM_START_PLAYER1);
                return;
            }
            ENGINE_ASSERT(false, "when does this happen? add support for this?");
            return;
        }
        // Reached when a number is neither an item nor a cell code. A monster may thus be drawn in
        // layers other than its own.
        auto monster = mMonsters.find(gid);
        if (monster != mMonsters.end()) {
            if (monster->second != 0) mDef->monsters->setTile(x, y, static_cast<MonsterType>(monster->second));
            return;
        }
        if (kind == Layer::Tiles) ENGINE_ASSERT(false, "UNKNOWN GID IN TILELAYER!");
    }

    void readTileLayerProperties(const rapidjson::Value& layer) {
        auto propertiesIt = layer.FindMember("properties");
        if (propertiesIt == layer.MemberEnd() || !(propertiesIt->value.IsObject() || propertiesIt->value.IsArray())) {
            ENGINE_ASSERT(false, "NO PROPERTIES FOUND ON TILES LAYER!");
            return;
        }
        const rapidjson::Value& properties = propertiesIt->value;
        if (!mMultiplayer) {
            // Shared by the three calls: the first accepted objective clears the list and sets the
            // flag, the later ones are added behind it.
            bool replaced = false;
            for (const char* name : {"objective1", "objective2", "objective3"}) {
                const std::string text = stringProperty(properties, name);
                // Texts of up to two characters, among them the empty one of a missing property,
                // count as no objective and raise no error.
                if (text.size() > 2) MapFileReader::handleObjectives(text, &mInfo, replaced);
            }
            readCountProperty(properties, "lavaAmount", mInfo.lava);
            readCountProperty(properties, "slimeAmount", mInfo.slime);
            readCountProperty(properties, "undestroyableBoxesAmount", mInfo.undestroyableBoxes);
            readCountProperty(properties, "monsterBoxesAmount", mInfo.monsterBoxes);
            const rapidjson::Value* animals = findProperty(properties, "animals");
            if (animals) {
                if (animals->IsInt() && animals->GetInt() >= 0 && animals->GetInt() <= MAX_COUNT) mInfo.animals = animals->GetInt();
                else engine::log("Editor map: property \"animals\" is not a whole number from 0 to %d; ignored", MAX_COUNT);
            }
            const std::string kinds = withoutSpaces(stringProperty(properties, "monstertypes"));
            if (!kinds.empty()) {
                // Empty names from doubled or trailing commas are dropped, so "a,,b," adds at most
                // two kinds.
                for (const std::string& name : splitAt(kinds, ',')) {
                    if (!name.empty()) appendMonsterKind(mInfo, name);
                }
            }
        }
        // Stands outside the campaign block, so it is the one setting that multiplayer maps read
        // as well.
        const rapidjson::Value* walls = findProperty(properties, "wallsAmountPercentage");
        if (walls) {
            if (walls->IsNumber() && std::isfinite(walls->GetDouble()) && walls->GetDouble() >= 0.0 && walls->GetDouble() <= 1.0)
                mInfo.walls = static_cast<float>(walls->GetDouble());
            else engine::log("Editor map: \"wallsAmountPercentage\" is not a number from 0 to 1; ignored");
        }
    }

    void readObjects(const rapidjson::Value& layer) {
        // The model is needed for the merchants' offers, which are stored there and not in the
        // LevelInfo.
        if (!mModel) {
            ENGINE_ASSERT(false, "ReADING ITEMS FROM JSON FILE NEEDS GAMEMODEL!");
            return;
        }
        auto objects = layer.FindMember("objects");
        if (objects == layer.MemberEnd() || !objects->value.IsArray()) {
            ENGINE_ASSERT(false, "INVALID OBJECTS LAYER");
            return;
        }
        for (const auto& object : objects->value.GetArray()) {
            if (!object.IsObject()) continue;
            auto visible = object.FindMember("visible");
            // An object without the "visible" member is skipped like a hidden one.
            if (visible == object.MemberEnd() || !visible->value.IsBool() || !visible->value.GetBool()) continue;
            auto gidIt = object.FindMember("gid");
            auto xIt = object.FindMember("x");
            auto yIt = object.FindMember("y");
            if (gidIt == object.MemberEnd() || xIt == object.MemberEnd() || yIt == object.MemberEnd() ||
                !gidIt->value.IsInt() || !xIt->value.IsNumber() || !yIt->value.IsNumber()) {
                engine::log("Editor map: an object without a whole gid and a position; skipped");
                continue;
            }
            const double ox = xIt->value.GetDouble();
            const double oy = yIt->value.GetDouble();
            // The limit keeps the conversions to int below in range; a million points is about
            // 15625 cells.
            if (!std::isfinite(ox) || !std::isfinite(oy) || std::fabs(ox) > 1e6 || std::fabs(oy) > 1e6) {
                engine::log("Editor map: an object position is out of range; skipped");
                continue;
            }
            // 64-point cells; the object's y is its lower edge.
            const int column = static_cast<int>((ox + 32.0) / 64.0);
            // Adding half a cell before the division rounds to the nearest cell, so an object
            // slightly off the grid still lands right. With x = 130 and y = 192 the column is 162
            // / 64 = 2 and the row 160 / 64 = 2.
            const int row = static_cast<int>((oy - 64.0 + 32.0) / 64.0);
            // Objects well outside on the left or top are passed over in silence, those just
            // outside raise the assertion below: x = -200 gives column -2, x = -100 gives -1.
            if (column < -1 || row < -1) continue;
            if (column == -1 || row == -1) {
                ENGINE_ASSERT(false, "OBJECT IN INVALID POSITION!");
                continue;
            }
            if (static_cast<unsigned int>(column) >= mWidth || static_cast<unsigned int>(row) >= mHeight) {
                engine::log("Editor map: object at cell (%d, %d) lies outside the map; skipped", column, row);
                continue;
            }
            int tag = 0;
            auto nameIt = object.FindMember("name");
            if (nameIt != object.MemberEnd() && nameIt->value.IsString()) {
                // The object's name serves as its tag when it is a whole number; another name
                // counts as 0. The tag is also the key under which a merchant's offers are stored.
                if (!parseInt(nameIt->value.GetString(), tag)) tag = 0;
            }
            const unsigned int x = static_cast<unsigned int>(column);
            const unsigned int y = static_cast<unsigned int>(row);
            readTile(gidIt->value.GetInt(), x, y, Layer::Objects);
            // Written after readTile, so the object's tag replaces what the extras grid held for
            // this cell, even when the tag is 0.
            mDef->extras->setTile(x, y, tag);
            auto properties = object.FindMember("properties");
            if (properties != object.MemberEnd() && (properties->value.IsObject() || properties->value.IsArray()))
                readMerchantOffers(properties->value, tag);
        }
    }

    void readMerchantOffers(const rapidjson::Value& properties, int tag) {
        const char* const names[3] = {"item1", "item2", "item3"};
        for (int slot = 0; slot < 3; ++slot) {
            // A slot whose property is missing is left as it is, and without any of the three the
            // model is not asked for offers at all.
            if (!findProperty(properties, names[slot])) continue;
            const std::string text = withoutSpaces(stringProperty(properties, names[slot]));
            MerchantSellableItem& offer = mModel->initOrGetMerchantItemsToAddFromMapLoader(tag)->items[slot];
            const std::vector<std::string> parts = splitAt(text, ',');
            // The text is item, amount and price: "<item>, 2, 50" offers that item at a price of
            // 50 with a limit of 2.
            if (parts.size() == 3 && parts[0].size() > 2) {
                const int item = Items::getItemEnumFromString(parts[0]);
                if (item == ITEM_INVALID) {
                    ENGINE_ASSERT(false, "INVALID ITEM IN MAPFILE!");
                    continue;
                }
                int amount = 0;
                int price = 0;
                const bool numbers = parseInt(parts[1], amount) && parseInt(parts[2], price);
                if (!numbers || amount < 1 || price < 0) ENGINE_ASSERT(false, "INVALID AMOUNT OR PRICE!");
                offer.item = item;
                offer.price = price;
                offer.limit = amount;
                // An offer counts as one key whatever its amount is.
                if (item == ITEM_KEY) ++mDef->keyCount;
                continue;
            }
            if (!text.empty()) ENGINE_ASSERT(false, "INVALID ITEM STRING.");
            // Marks the slot as holding no item. An empty property text is the regular way to get
            // here and raises no assertion.
            offer.item = ITEM_INVALID;
            offer.price = 0;
            offer.limit = 1;
        }
    }

    const rapidjson::Document& mDoc;
    LevelInfo& mInfo;
    // Null for multiplayer maps; used only by the object layer.
    GameModel* mModel;
    bool mMultiplayer;
    // Borrowed from the definition that read creates; set before readLayers runs.
    MapDefinition* mDef = nullptr;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    // The four tables have the tile number as key and are filled by readGids. The values are cell
    // codes, items, monster kinds and tags, in this order.
    std::map<int, int> mCodes;
    std::map<int, int> mItems;
    std::map<int, int> mMonsters;
    std::map<int, int> mTags;
};

std::string fileText(const std::string& path) {
    auto data = engine::FileUtils::getInstance()->getStringFromFile(path);
    // A file that cannot be read gives an empty text, which parseJsonText refuses, so callers need
    // no check of their own.
    return data ? *data : std::string();
}

// Reads into a copy and hands it over only when the whole file was read.
template <class Reader>
bool readAllOrNothing(LevelInfo& info, Reader reader) {
    // The copy starts from the caller's values, so whatever was set beforehand, such as
    // objectives, is seen by the reader and carried over. On failure the copy is dropped and info
    // is unchanged.
    LevelInfo scratch = info;
    if (!reader(scratch)) return false;
    info = std::move(scratch);
    return true;
}

bool readEditor(const std::string& text, GameModel* model, LevelInfo& info, bool multiplayer) {
    return readAllOrNothing(info, [&](LevelInfo& scratch) {
        // Lives inside the lambda for as long as the reader that refers to it. What is kept
        // afterwards has been copied into scratch.
        rapidjson::Document document;
        if (!parseJsonText(text, document)) {
            ENGINE_ASSERT(false, multiplayer ? "ERROR READING MULTIPLAYERMAP FILE, INVALID FILE OR JSON OBJECT"
                                             : "ERROR READING FILE, INVALID FILE OR JSON OBJECT");
            return false;
        }
        return EditorMapReader(document, scratch, model, multiplayer).read();
    });
}

}  // namespace

bool parseJsonText(const std::string& data, rapidjson::Document& document) {
    if (data.empty()) {
        ENGINE_ASSERT(false, "ERROR READING FILE");
        return false;
    }
    // Anything behind the last '}' is cut off before parsing. This is how the header of a text map
    // is separated from the rows that follow it.
    const size_t last = data.find_last_of('}');
    if (last == std::string::npos) {
        ENGINE_ASSERT(false, "ERROR READING FILE, INVALID JSON");
        return false;
    }
    // This form of Parse copies strings into the document, so the text may be released afterwards.
    // The root must be an object, because callers go straight to FindMember, which needs one.
    document.Parse(data.c_str(), last + 1);
    if (document.HasParseError() || !document.IsObject()) {
        ENGINE_ASSERT(false, "ERROR READING FILE, INVALID JSON OBJECT");
        return false;
    }
    return true;
}

bool readJsonFromFile(const std::string& path, rapidjson::Document& document, std::string& text) {
    // The raw text is handed back along with the document, and it replaces the old content of text
    // even when parsing fails.
    text = fileText(path);
    return parseJsonText(text, document);
}

// Takes "type, amount" with an optional third field. A refused string returns false before the
// objective list is touched, so it cannot remove objectives that are already there.
bool MapFileReader::handleObjectives(const std::string& text, LevelInfo* info, bool& replaced) {
    if (!info) {
        ENGINE_ASSERT(false, "Cant read objectives, levelinfo is null!");
        return false;
    }
    const std::vector<std::string> parts = splitAt(withoutSpaces(text), ',');
    if (parts.size() < 2) {
        ENGINE_ASSERT(false, "INVALID OBJECTIVE STRING.");
        return false;
    }
    if (parts[0].size() <= 2) {
        engine::log("Objective \"%s\": the type is too short; skipped", text.c_str());
        return false;
    }
    const GameObjectiveType type = getObjectiveEnumFromString(parts[0]);
    if (type == INVALID_OBJECTIVE) return false;
    int amount = 0;
    if (!parseInt(parts[1], amount) || amount < 1 || amount > MAX_OBJECTIVE_AMOUNT) {
        ENGINE_ASSERT(false, "INVALID OBJECTIVE STRING.");
        engine::log("Objective \"%s\": the amount is not a whole number from 1 to %d; skipped", text.c_str(),
                    MAX_OBJECTIVE_AMOUNT);
        return false;
    }
    int parameter = 0;
    const std::string argument = parts.size() > 2 ? parts[2] : std::string();
    // The length decides how the field is read: "12" is the number 12, while "100" has three
    // characters and is looked up as a name. A short text that is no number goes to the lookup as
    // well.
    if (!argument.empty() && argument.size() <= 2 && parseInt(argument, parameter)) {
        // a one- or two-character parameter is a number
    } else if (!argument.empty()) {
        // What the name refers to depends on the type: a monster kind, an item or a cell state.
        // Types without such a lookup get 0.
        switch (type) {
            case KILL_MONSTERS:
            case SAVE_PERSON: parameter = getMonsterByName(argument); break;
            case COLLECT_ITEMS:
                parameter = Items::getItemEnumFromString(argument);
                if (parameter == ITEM_INVALID) {
                    engine::log("Objective \"%s\": no such item; skipped", text.c_str());
                    return false;
                }
                break;
            case DESTROY: {
                // The two names are compared in capitals, so their spelling in the file may use
                // either case.
                const std::string what = upperCopy(argument);
                if (what == "MONSTERPORTAL") parameter = TILESTATE_MONSTER_PORTAL;
                else if (what == "MERCHANTS_CHEST") parameter = TILESTATE_MERCHANT_CHEST;
                else {
                    ENGINE_ASSERT(false, "TODO SUPPORT FOR DESTROY OBJECTIVES OTHER THAN MONSTERPORTAL!");
                    parameter = 0;
                }
                break;
            }
            default: parameter = 0; break;
        }
    }
    // Clearing waits until an objective has been accepted. When "objective1" is faulty and the
    // next two are good, the second clears the earlier list and the third is added to it.
    if (!replaced) {
        info->objectives.clear();
        replaced = true;
    }
    info->addObjective(type, amount, parameter);
    return true;
}

bool MapFileReader::readTextMap(const std::string& text, LevelInfo& info) {
    return readAllOrNothing(info, [&](LevelInfo& scratch) { return readTextMapInto(text, scratch); });
}

bool MapFileReader::readEditorJsonText(const std::string& text, GameModel* model, LevelInfo& info) {
    return readEditor(text, model, info, false);
}

bool MapFileReader::readEditorJsonTextMultiplayer(const std::string& text, LevelInfo& info) {
    // The null model is sufficient because the multiplayer form skips the object layer, the only
    // place that uses it.
    return readEditor(text, nullptr, info, true);
}

bool MapFileReader::readFile(GameModel* model, int level, LevelInfo& info, int gameType, int questType) {
    // Quests of type 1 and campaign levels up to 300 are text maps, everything else is an editor
    // map. Campaign level 300 is read from "mapfiles/300.txt", level 301 from
    // "mapfilesjson/301.json".
    if (questType == 1 || (level <= 300 && gameType == GAMETYPE_CAMPAIGN))
        return readFileBasicTxt(level, info, gameType, questType);
    return readFileFromEditorJson(model, level, info, gameType, questType);
}

bool MapFileReader::readFileBasicTxt(int level, LevelInfo& info, int gameType, int) {
    // The folder follows the game type alone; the quest type has already done its part in
    // readFile.
    const std::string folder = gameType == GAMETYPE_QUEST ? "mapfilesquest/" : "mapfiles/";
    return readTextMap(fileText(folder + std::to_string(level) + ".txt"), info);
}

bool MapFileReader::readFileFromEditorJson(GameModel* model, int level, LevelInfo& info, int gameType, int) {
    // Quests that are not of type 1 have their editor maps in a folder separate from the text
    // ones, so level numbers may repeat between them.
    const std::string folder = gameType == GAMETYPE_QUEST ? "mapfilesquest2/" : "mapfilesjson/";
    return readEditorJsonText(fileText(folder + std::to_string(level) + ".json"), model, info);
}

bool MapFileReader::readFileFromEditorJsonMultiplayer(const std::string& name, LevelInfo& info) {
    return readEditorJsonTextMultiplayer(fileText("mapfilesmultiplayer/" + name + ".json"), info);
}

void MapFileReader::testi() {
    LevelInfo scratch;
    // Reads the first quest map in editor form and throws the result away, so the only trace is
    // what the reader logs or asserts. Without a model, an object layer is left unread.
    readFileFromEditorJson(nullptr, 1, scratch, GAMETYPE_QUEST, 2);
}
