/*
 * Reads single parameters out of requests, responses and events, and turns these messages into
 * text. The three classes share one lookup and one parameter formatter, so a missing code or a
 * parameter list looks the same whichever message it comes from. Each text starts with the class
 * name and code, then adds the optional parts asked for.
 */
#include "realtime/Operations.h"

namespace ExitGames {
namespace Photon {

using Common::JString;
using Common::Object;

namespace {
// Returns by value, because an unknown code gives a null pointer and leaves nothing to refer to.
Object lookup(const Parameters& parameters, nByte code) {
    const Object* value = parameters.getValue(code);
    return value ? *value : Object();
}

JString parametersText(const Parameters& parameters, bool withTypes) {
    JString out = L"{";
    bool first = true;
    for (const auto& entry : parameters) {
        if (!first) out += L", ";
        first = false;
        // The key is written without its type even when withTypes is set; the flag reaches the
        // values alone.
        entry.first.appendText(out, false);
        out += L'=';
        entry.second.appendText(out, withTypes);
    }
    out += L'}';
    return out;
}
}  // namespace

Object OperationRequest::getParameterForCode(nByte code) const { return lookup(mParameters, code); }
Object OperationResponse::getParameterForCode(nByte code) const { return lookup(mParameters, code); }
Object EventData::getParameterForCode(nByte code) const { return lookup(mParameters, code); }

JString OperationRequest::toString(bool withParameters, bool withParameterTypes) const {
    JString out = L"OperationRequest ";
    out += static_cast<int>(mOperationCode);
    if (withParameters) {
        out += L" ";
        out += parametersText(mParameters, withParameterTypes);
    }
    return out;
}

JString OperationResponse::toString(bool withDebugMessage, bool withParameters, bool withParameterTypes) const {
    JString out = L"OperationResponse ";
    out += static_cast<int>(mOperationCode);
    out += L" returnCode ";
    out += mReturnCode;
    // An empty message still prints its brackets: code 5 with all defaults gives
    // "OperationResponse 5 returnCode 0 () {}".
    if (withDebugMessage) {
        out += L" (";
        out += mDebugMessage;
        out += L")";
    }
    if (withParameters) {
        out += L" ";
        out += parametersText(mParameters, withParameterTypes);
    }
    return out;
}

JString EventData::toString(bool withParameters, bool withParameterTypes) const {
    JString out = L"EventData ";
    out += static_cast<int>(mCode);
    if (withParameters) {
        out += L" ";
        out += parametersText(mParameters, withParameterTypes);
    }
    return out;
}

}  // namespace Photon
}  // namespace ExitGames
