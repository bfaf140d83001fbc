// Reading members of the publisher's JSON replies: a member of the wrong
// kind reads as absent.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace publisherjson {

inline std::optional<int> intOf(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject() || !object.HasMember(name) || !object[name].IsInt()) return std::nullopt;
    return object[name].GetInt();
}

inline std::optional<std::string> textOf(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject() || !object.HasMember(name) || !object[name].IsString()) return std::nullopt;
    return std::string(object[name].GetString(), object[name].GetStringLength());
}

}  // namespace publisherjson
