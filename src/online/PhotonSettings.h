// The connection's settings: the two application ids (the China one is in
// use), the application version, the China and global name servers, the
// studio's own master server and the custom authentication's parameter text.
// The connection reads them once when it is built.
//
// Defaults point at the local cloud on this machine (services/realtime-cloud,
// or the in-process cloud); the environment overrides each one:
//   ARENA_PHOTON_APP_ID, ARENA_PHOTON_APP_ID_GLOBAL, ARENA_PHOTON_APP_VERSION,
//   ARENA_PHOTON_NAME_SERVER (both name servers),
//   ARENA_PHOTON_NAME_SERVER_CHINA, ARENA_PHOTON_NAME_SERVER_GLOBAL,
//   ARENA_PHOTON_MASTER_SERVER, ARENA_PHOTON_AUTH_PARAMETERS.
#pragma once

#include <string>

struct PhotonSettings {
    std::string appIdChina = "8d2a6c1e-41f0-4b3e-9a57-0c6e2f9b7d14";
    std::string appIdGlobal = "3f7b9e20-5c8a-4d61-b2e4-a91d0f6c8e35";
    std::string appVersion = "1.0";
    std::string nameServerChina = "127.0.0.1:5058";
    std::string nameServerGlobal = "127.0.0.1:5058";
    std::string vortMasterServer = "127.0.0.1:5059";
    // The parameters of the custom authentication (never logged).
    std::string authParameters = "username=yes&token=yes";

    // The process's settings: the defaults with the environment's values
    // over them, read on first use.
    static PhotonSettings& configured();
    // Both name servers at `address` (the desktop's cloud option).
    static void setNameServerAddress(const std::string& address);
    // Test support: read the environment again on next use.
    static void resetForTests();
};
