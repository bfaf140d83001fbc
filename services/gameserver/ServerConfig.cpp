/*
 * Turns the JSON configuration text into a ServerConfig. A file is read whole and passed to the
 * text parser, so both entry points follow the same rules. Only an unreadable file or a text that
 * is not a JSON object fails; a member that is missing, of the wrong type or out of range is
 * passed over and its default stays.
 */
#include "ServerConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

namespace gameserver {

namespace {

// Reads a string two levels down. A missing section and a value that is not a string both give an
// empty text, because rapidjson's operator[] may not be used on an absent member.
std::string member(const rapidjson::Value& object, const char* section, const char* name) {
    if (!object.HasMember(section) || !object[section].IsObject()) return {};
    const rapidjson::Value& s = object[section];
    if (!s.HasMember(name) || !s[name].IsString()) return {};
    return s[name].GetString();
}

}  // namespace

std::optional<ServerConfig> ServerConfig::fromJsonText(const std::string& text, std::string* error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        // Callers may pass a null error when they do not want the reason.
        if (error) *error = "the configuration is not a JSON object";
        return std::nullopt;
    }
    ServerConfig config;
    config.signingKey = member(doc, "gameServer", "signingKey");
    config.dataPlatformSalt = member(doc, "dataPlatform", "salt");
    config.redeemQueryKey = member(doc, "redeem", "queryKey");
    config.redeemSalt = member(doc, "redeem", "salt");
    if (doc.HasMember("localServer") && doc["localServer"].IsObject()) {
        const rapidjson::Value& local = doc["localServer"];
        // A port outside 0 to 65535 leaves the default 0 instead of failing the whole
        // configuration.
        if (local.HasMember("port") && local["port"].IsInt() && local["port"].GetInt() >= 0 &&
            local["port"].GetInt() <= 65535)
            config.port = local["port"].GetInt();
        // Days the server's clock runs ahead of the wall clock (0 to 3650),
        // so that one can sign in day after day on one machine.
        if (local.HasMember("clockOffsetDays") && local["clockOffsetDays"].IsInt() &&
            local["clockOffsetDays"].GetInt() >= 0 && local["clockOffsetDays"].GetInt() <= 3650)
            config.clockOffsetDays = local["clockOffsetDays"].GetInt();
        if (local.HasMember("switches") && local["switches"].IsObject())
            for (const auto& m : local["switches"].GetObject())
                if (m.value.IsBool()) config.switches[m.name.GetString()] = m.value.GetBool();
        // The event is written back to compact JSON text, so its members are not checked here and
        // the file's spacing is lost.
        if (local.HasMember("event") && local["event"].IsObject()) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            local["event"].Accept(writer);
            config.eventJson.assign(buffer.GetString(), buffer.GetSize());
        }
        if (local.HasMember("redeemCodes") && local["redeemCodes"].IsObject())
            for (const auto& code : local["redeemCodes"].GetObject()) {
                if (!code.value.IsArray()) continue;
                // Creates the code's entry before its grants are read, so a code with an empty
                // array is still known, with nothing to grant. Malformed grants are skipped one by
                // one.
                auto& grants = config.redeemCodes[code.name.GetString()];
                for (const auto& g : code.value.GetArray())
                    if (g.IsObject() && g.HasMember("name") && g["name"].IsString() && g.HasMember("count") &&
                        g["count"].IsInt())
                        grants.emplace_back(g["name"].GetString(), g["count"].GetInt());
            }
    }
    return config;
}

std::optional<ServerConfig> ServerConfig::fromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromJsonText(text.str(), error);
}

}  // namespace gameserver
