// What a client authenticates with: the authentication type (255 none), the
// parameters and data handed to the custom authentication, the user id, and
// the secret the server returns (a token that later authentications carry
// instead of everything else). Only the client sets the secret.
#pragma once

#include "loadbalancing/Codes.h"
#include "realtime/Object.h"

namespace ExitGames {
namespace LoadBalancing {

namespace Internal {
class AuthenticationValuesSecretSetter;
}

class AuthenticationValues : public Common::Base {
public:
    AuthenticationValues();

    nByte getType() const { return mType; }
    AuthenticationValues& setType(nByte type) { mType = type; return *this; }
    const Common::JString& getParameters() const { return mParameters; }
    AuthenticationValues& setParameters(const Common::JString& parameters) { mParameters = parameters; return *this; }
    // "username=" + user name + "&token=" + token, both values URL-encoded.
    AuthenticationValues& setParametersWithUsernameAndToken(const Common::JString& username, const Common::JString& token);
    const Common::JVector<nByte>& getData() const { return mData; }
    AuthenticationValues& setData(const Common::JVector<nByte>& data) { mData = data; return *this; }
    const Common::JString& getSecret() const { return mSecret; }
    const Common::JString& getUserID() const { return mUserID; }
    AuthenticationValues& setUserID(const Common::JString& userID) { mUserID = userID; return *this; }

    Common::JString typeToString() const override { return L"AuthenticationValues"; }
    // Type, parameters (token values masked), the size of the data and the
    // user id; the secret is masked.
    Common::JString toString(bool withTypes = false) const override;

private:
    friend class Internal::AuthenticationValuesSecretSetter;
    nByte mType = CustomAuthenticationType::NONE;
    Common::JString mParameters;
    Common::JVector<nByte> mData;
    Common::JString mSecret;
    Common::JString mUserID;
};

// The text of authentication parameters with the value of every "token"
// field replaced by "***".
Common::JString maskAuthenticationParameters(const Common::JString& parameters);

}  // namespace LoadBalancing
}  // namespace ExitGames
