/*
 * Builds one shared settings object on first use by laying environment values over the defaults.
 * Later changes to the environment go unseen until resetForTests drops the object.
 */
#include "online/PhotonSettings.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<PhotonSettings> gSettings;

void readInto(std::string& field, const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty keeps the default.
    if (value && *value) field = value;
}

}  // namespace

PhotonSettings& PhotonSettings::configured() {
    if (!gSettings) {
        gSettings = std::make_unique<PhotonSettings>();
        PhotonSettings& s = *gSettings;
        readInto(s.appIdChina, "ARENA_PHOTON_APP_ID");
        readInto(s.appIdGlobal, "ARENA_PHOTON_APP_ID_GLOBAL");
        readInto(s.appVersion, "ARENA_PHOTON_APP_VERSION");
        // The shared variable is read before the specific ones, so those win: shared A with China
        // B gives China B and global A.
        readInto(s.nameServerChina, "ARENA_PHOTON_NAME_SERVER");
        readInto(s.nameServerGlobal, "ARENA_PHOTON_NAME_SERVER");
        readInto(s.nameServerChina, "ARENA_PHOTON_NAME_SERVER_CHINA");
        readInto(s.nameServerGlobal, "ARENA_PHOTON_NAME_SERVER_GLOBAL");
        readInto(s.vortMasterServer, "ARENA_PHOTON_MASTER_SERVER");
        readInto(s.authParameters, "ARENA_PHOTON_AUTH_PARAMETERS");
    }
    return *gSettings;
}

void PhotonSettings::setNameServerAddress(const std::string& address) {
    // Loading first keeps a later first use from overwriting the address.
    PhotonSettings& s = configured();
    s.nameServerChina = address;
    s.nameServerGlobal = address;
}

void PhotonSettings::resetForTests() { gSettings.reset(); }
