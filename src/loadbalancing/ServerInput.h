// Reading what a server sent: a parameter of a response or event, checked
// for its type. A missing required parameter, or one of the wrong type,
// writes an engine log line and reads as the given fallback.
#pragma once

#include <vector>

#include "engine/Log.h"
#include "realtime/Operations.h"

namespace ExitGames {
namespace LoadBalancing {
namespace ServerInput {

enum class Need { Optional, Required };

inline void reportBadParameter(const char* context, nByte code, bool missing) {
    engine::log("LoadBalancing %s: parameter %d %s; using a safe default", context, static_cast<int>(code),
                missing ? "is missing" : "has the wrong type");
}

// A single value of type T.
template <class T>
T value(const Photon::Parameters& parameters, nByte code, const T& fallback, const char* context,
        Need need = Need::Optional) {
    const Common::Object* object = parameters.getValue(code);
    if (!object) {
        if (need == Need::Required) reportBadParameter(context, code, true);
        return fallback;
    }
    const T* v = object->getDimensions() == 0 ? object->getValueAddress<T>() : nullptr;
    if (!v) {
        reportBadParameter(context, code, false);
        return fallback;
    }
    return *v;
}

// A one-dimensional array of T; empty when absent or of another type.
template <class T>
std::vector<T> array(const Photon::Parameters& parameters, nByte code, const char* context, Need need = Need::Optional) {
    const Common::Object* object = parameters.getValue(code);
    if (!object) {
        if (need == Need::Required) reportBadParameter(context, code, true);
        return {};
    }
    const T* items = object->getDimensions() == 1 ? object->getArrayAddress<T>() : nullptr;
    if (!items && !(object->getDimensions() == 1 && object->getType() == Common::TypeOf<T>::code)) {
        reportBadParameter(context, code, false);
        return {};
    }
    return items ? std::vector<T>(items, items + object->getElementCount()) : std::vector<T>();
}

template <class T>
T at(const std::vector<T>& items, size_t index, const T& fallback = T()) {
    return index < items.size() ? items[index] : fallback;
}

}  // namespace ServerInput
}  // namespace LoadBalancing
}  // namespace ExitGames
