// The costume mirror: the worn costume and the unlocked items, uploaded as
// they change and applied from the start-up sync.
#include <rapidjson/document.h>

#include <cstdio>

#include "engine/Log.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherJson.h"
#include "wardrobe/Catalogue.h"

namespace {

using publisherjson::intOf;

// A size above 1 means that something follows the opening bracket, so a comma is due. The value is
// written bare, without quotes, so callers must pass the text of a number.
void addEntry(std::string& json, int type, const std::string& value) {
    json += json.size() > 1 ? "," : "";
    json += "{\"type\":" + std::to_string(type) + ",\"id\":" + value + "}";
}

std::string twoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// Takes four consecutive types from firstType on: 70 gives red 70, green 71, blue 72 and darkness
// 73. colourOf reads the same layout back.
void addColour(std::string& json, int firstType, const engine::Color3B& colour, float darkness) {
    addEntry(json, firstType, std::to_string(colour.r));
    addEntry(json, firstType + 1, std::to_string(colour.g));
    addEntry(json, firstType + 2, std::to_string(colour.b));
    addEntry(json, firstType + 3, twoDecimals(darkness));
}

// A colour from the members first, first + 1, first + 2 (integers, -1 when
// absent, taken as bytes) and first + 3 (the darkness, -1 when absent);
// false when none of the four is there.
bool colourOf(const rapidjson::Value& data, int first, engine::Color3B& colour, float& darkness) {
    // Tells presence apart from type: a member that is there but not a number still makes the
    // result true, while its channel keeps -1. As a byte -1 is 255, so a reply with only "70" = 10
    // gives the colour (10, 255, 255) and a darkness of -1.
    bool any = false;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::to_string(first + i);
        channels[i] = -1;
        if (data.HasMember(name.c_str())) {
            any = true;
            if (data[name.c_str()].IsInt()) channels[i] = data[name.c_str()].GetInt();
        }
    }
    const std::string darkName = std::to_string(first + 3);
    darkness = -1.f;
    if (data.HasMember(darkName.c_str())) {
        any = true;
        if (data[darkName.c_str()].IsNumber()) darkness = static_cast<float>(data[darkName.c_str()].GetDouble());
    }
    colour = engine::Color3B(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                             static_cast<uint8_t>(channels[2]));
    return any;
}


}  // namespace

// The types here are the member names getActiveCostumeCallBack looks up, so a number changed in
// one place must change in the other. The accessory colours take 800 to 803, 810 to 813 and 820 to
// 823, one block of ten per slot.
std::string OmbraReportingInterface::activeCostumeJson() {
    std::string json = "[";
    addEntry(json, 0, std::to_string(HATS::getActiveHat()));
    addEntry(json, 3, std::to_string(HEADS::getActiveHair()));
    addEntry(json, 4, std::to_string(HEADS::getActiveHead()));
    addEntry(json, 5, std::to_string(BODIES::getActiveBody()));
    addEntry(json, 6, std::to_string(BOMBS::getActiveBomb()));
    addColour(json, 70, HEADS::getOriginalHairColor(), HEADS::getHairColorDarknessValueFromZeroToOne());
    for (int slot = 0; slot < 3; ++slot) addEntry(json, 80 + slot, std::to_string(ACCESSORIES::getActiveAccessory(slot)));
    for (int slot = 0; slot < 3; ++slot)
        addColour(json, 800 + 10 * slot, ACCESSORIES::getOriginalAccessoryColor(slot),
                  ACCESSORIES::getAccessoryColorDarknessValueFromZeroToOne(slot));
    return json + "]";
}

// The fixed key "equip" gives all costumes one place among the kept uploads, so a newer costume
// replaces an older one that has not gone through. getActiveCostumeCallBack asks for the same key.
void OmbraReportingInterface::sendActiveCostume() {
    ++mActiveCostumeUploads;
    const std::string json = activeCostumeJson();
    engine::log("sendActiveCostume===%s", json.c_str());
    postTaggedMirror("equip", "api/uploadEquipDecorateInfo.php", json);
}

// The data is part of the key, so uploads of different items are kept side by side, and only a
// repeat of the same data replaces the kept one.
void OmbraReportingInterface::uploadDecorateInfo(const std::string& uploadData) {
    keep(mDecorateUploads, uploadData);
    postTaggedMirror("decorate:" + uploadData, "api/uploadDecorateInfo.php", uploadData);
}

void OmbraReportingInterface::getActiveCostumeCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "getActiveCostumeCallBack", doc, DataKind::Object);
    if (!data) return;
    // The server's costume is older than the player's choice while an upload is pending; wearing
    // it here would undo that choice.
    if (isUploadPending("equip")) {
        engine::log("getActiveCostumeCallBack: a newer costume is on its way up; the server's is not worn");
        return;
    }
    // From here on, a member for which intOf gives nothing leaves the present item worn, so a
    // partial reply changes just what it names.
    if (auto id = intOf(*data, "0")) HATS::setActiveHat(*id, true);
    if (auto id = intOf(*data, "3")) HEADS::setActiveHair(*id, true);
    if (auto id = intOf(*data, "4")) HEADS::setActiveHead(*id, true);
    if (auto id = intOf(*data, "5")) BODIES::setActiveBody(*id, true);
    if (auto id = intOf(*data, "6")) BOMBS::setActiveBomb(*id);
    if (auto id = intOf(*data, "1")) TAUNTS::setActiveTaunt(*id, true);
    engine::Color3B colour;
    float darkness;
    // colourOf fills both variables even when it returns false, so nothing left over from an
    // earlier call is used, and the pair can be shared with the accessory loop below.
    if (colourOf(*data, 70, colour, darkness)) HEADS::setHairColor(colour, darkness);
    for (const char* slot : {"80", "81", "82"})
        if (auto id = intOf(*data, slot)) ACCESSORIES::setActiveAccessory(*id, true);
    for (int slot = 0; slot < 3; ++slot)
        if (colourOf(*data, 800 + 10 * slot, colour, darkness)) ACCESSORIES::setAccessoryColor(slot, colour, darkness);
}

void OmbraReportingInterface::getAllDecorateCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "getAllDecorateCallBack", doc, DataKind::Object);
    if (!data || !data->HasMember("decorateBag") || !(*data)["decorateBag"].IsObject()) return;
    const rapidjson::Value& bag = (*data)["decorateBag"];
    struct Kind {
        const char* name;
        bool (*isLocked)(int);
        void (*setLocked)(int, bool, bool);
    };
    // Rows are handled in this order, which matters because a row whose member is not an array
    // ends the loop. The four accessory rows share one pair of functions, since the lock goes by
    // item id and not by slot.
    static const Kind kKinds[] = {
        {"3", HEADS::isHairLocked, HEADS::setHairLocked},
        {"0", HATS::isHatLocked, HATS::setHatLocked},
        {"1", TAUNTS::isTauntLocked, TAUNTS::setTauntLocked},
        {"2", GREETINGS::isGreetingLocked, GREETINGS::setGreetingLocked},
        {"4", HEADS::isHeadLocked, HEADS::setHeadLocked},
        {"5", BODIES::isBodyLocked, BODIES::setBodyLocked},
        {"6", BOMBS::isBombLocked, BOMBS::setBombLocked},
        {"80", ACCESSORIES::isAccessoryLocked, ACCESSORIES::setAccessoryLocked},
        {"81", ACCESSORIES::isAccessoryLocked, ACCESSORIES::setAccessoryLocked},
        {"82", ACCESSORIES::isAccessoryLocked, ACCESSORIES::setAccessoryLocked},
        {"8", ACCESSORIES::isAccessoryLocked, ACCESSORIES::setAccessoryLocked},
    };
    for (const Kind& kind : kKinds) {
        if (!bag.HasMember(kind.name)) continue;
        const rapidjson::Value& ids = bag[kind.name];
        // A member of another kind ends the reply; what was unlocked stays.
        if (!ids.IsArray()) return;
        for (const auto& id : ids.GetArray()) {
            if (!id.IsInt()) continue;
            if (std::string(kind.name) == "8") engine::log("key = Accessories_data %d", id.GetInt());
            // Only unlocks: an id already open is left alone, and an item the reply does not list
            // keeps its lock state.
            if (kind.isLocked(id.GetInt())) kind.setLocked(id.GetInt(), false, true);
        }
    }
}
