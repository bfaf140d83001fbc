// What travels between a peer and a server: an operation request (code and
// parameters), its response (code, return code, debug message, parameters)
// and a server event (code and parameters). Parameters are keyed by one-byte
// codes; a missing parameter reads as null.
#pragma once

#include "realtime/Object.h"

namespace ExitGames {
namespace Photon {

using Parameters = Common::Dictionary<nByte, Common::Object>;

// The code is fixed at construction, while the parameters can be replaced as a whole.
// PhotonPeer::opCustom() encodes the request into bytes before it returns, so changing the object
// afterwards does not alter what was sent.
class OperationRequest : public Common::Base {
public:
    explicit OperationRequest(nByte operationCode, const Parameters& parameters = Parameters())
        : mOperationCode(operationCode), mParameters(parameters) {}
    nByte getOperationCode() const { return mOperationCode; }
    // Refers to the member itself, so the reference must not outlive the request, and it shows
    // whatever a later setParameters() stores.
    const Parameters& getParameters() const { return mParameters; }
    void setParameters(const Parameters& parameters) { mParameters = parameters; }
    Common::Object getParameterForCode(nByte code) const;
    // Gives back a value, not a reference into the dictionary: assigning to request[5] does not
    // store a parameter.
    Common::Object operator[](nByte code) const { return getParameterForCode(code); }

    Common::JString typeToString() const override { return L"OperationRequest"; }
    // A call with a single flag lands here, so toString(true) asks for types and the parameters
    // are written either way. Leaving them out takes the form with two flags.
    Common::JString toString(bool withTypes = false) const override { return toString(true, withTypes); }
    Common::JString toString(bool withParameters, bool withParameterTypes) const;

private:
    nByte mOperationCode;
    Parameters mParameters;
};

// Has no setters. The peer builds one from a decoded frame, keeps it in its incoming queue and
// passes it to onOperationResponse() on dispatch.
class OperationResponse : public Common::Base {
public:
    OperationResponse(nByte operationCode, int returnCode = 0, const Common::JString& debugMessage = Common::JString(),
                      const Parameters& parameters = Parameters())
        : mOperationCode(operationCode), mReturnCode(returnCode), mDebugMessage(debugMessage), mParameters(parameters) {}
    nByte getOperationCode() const { return mOperationCode; }
    int getReturnCode() const { return mReturnCode; }
    const Common::JString& getDebugMessage() const { return mDebugMessage; }
    const Parameters& getParameters() const { return mParameters; }
    Common::Object getParameterForCode(nByte code) const;
    Common::Object operator[](nByte code) const { return getParameterForCode(code); }

    Common::JString typeToString() const override { return L"OperationResponse"; }
    // Writes the debug message and the parameters in any case; dropping either one takes the form
    // with three flags.
    Common::JString toString(bool withTypes = false) const override { return toString(true, true, withTypes); }
    Common::JString toString(bool withDebugMessage, bool withParameters, bool withParameterTypes) const;

private:
    nByte mOperationCode;
    int mReturnCode;
    Common::JString mDebugMessage;
    Parameters mParameters;
};

// Queued by the peer for an event frame that arrives while it is connected, and passed to
// onEvent() on dispatch. It answers no particular request, so there is no return code to check.
class EventData : public Common::Base {
public:
    explicit EventData(nByte code, const Parameters& parameters = Parameters()) : mCode(code), mParameters(parameters) {}
    nByte getCode() const { return mCode; }
    const Parameters& getParameters() const { return mParameters; }
    Common::Object getParameterForCode(nByte code) const;
    Common::Object operator[](nByte code) const { return getParameterForCode(code); }

    Common::JString typeToString() const override { return L"EventData"; }
    Common::JString toString(bool withTypes = false) const override { return toString(true, withTypes); }
    Common::JString toString(bool withParameters, bool withParameterTypes) const;

private:
    nByte mCode;
    Parameters mParameters;
};

}  // namespace Photon
}  // namespace ExitGames
