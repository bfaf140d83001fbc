/*
 * Forwards games-service calls to static host methods, chosen by name and JNI signature, through
 * the call helpers inherited from BaseClassAndroid. The constructor and resume share setUp, which
 * acquires the host class that those calls go through. Calls with a result also pass a fallback,
 * false or empty text, so callers need no separate error path. The static functions hand the life
 * of the one object to BridgeInstance.
 */
#include "framework/GooglePlayServiceAndroid.h"

#include "engine/Log.h"
#include "host/Host.h"

namespace {
using Instance = BridgeInstance<GooglePlayServiceAndroid>;
}

GooglePlayServiceAndroid* GooglePlayServiceAndroid::getInstance() { return Instance::get(); }
bool GooglePlayServiceAndroid::hasInstance() { return Instance::exists(); }
void GooglePlayServiceAndroid::destroyInstance() { Instance::destroy(); }
void GooglePlayServiceAndroid::staticPause() { Instance::pause(); }
void GooglePlayServiceAndroid::staticResume() { Instance::resume(); }

GooglePlayServiceAndroid::GooglePlayServiceAndroid() { setUp(); }

// Runs again on every resume of the same object, so anything added here must bear being repeated.
void GooglePlayServiceAndroid::setUp() {
    if (!acquireClass(HOST_CLASS)) ENGINE_ASSERT(false, "jclass is null!");
}

// Replaces the base resume without calling it.
void GooglePlayServiceAndroid::resume() { setUp(); }

void GooglePlayServiceAndroid::startSignIn(const std::string& leaderboardId, int score, int mode) {
    // The argument list must match the signature in order and type: one string, then two 32-bit
    // integers.
    callVoid("gameServicesSignIn", "(Ljava/lang/String;II)V",
             {leaderboardId, static_cast<int32_t>(score), static_cast<int32_t>(mode)});
}

void GooglePlayServiceAndroid::signOut() { callVoid("gameServicesSignOut", "()V"); }

void GooglePlayServiceAndroid::forceSignOut() { callVoid("gameServicesForceLogOut", "()V"); }

bool GooglePlayServiceAndroid::isConnecting() { return callBool("isConnecting", "()Z", {}, false); }

bool GooglePlayServiceAndroid::isNetworkAvailable() {
    // Looks the method up itself, so that the log can tell a missing method from a negative
    // answer: 1 means found, not that a network is available.
    const std::optional<MethodID> id = GetStaticMethodIDBase("isNetworkAvailable", "()Z");
    engine::log("GooglePlayServiceAndroid::isNetworkAvailable()======>>>%d", id ? 1 : 0);
    if (!id) return false;
    return host::callBool(id->classPath, id->name, id->signature, {}, false);
}

bool GooglePlayServiceAndroid::currentlyConnected() { return callBool("currentlyConnected", "()Z", {}, false); }

void GooglePlayServiceAndroid::showLeaderboards(const std::string& leaderboardId) {
    callVoid("showLeaderboards", "(Ljava/lang/String;)V", {leaderboardId});
}

void GooglePlayServiceAndroid::showAchievements() { callVoid("showAchievements", "()V"); }

void GooglePlayServiceAndroid::unlockAchievement(const std::string& id) {
    callVoid("unlockAchievement", "(Ljava/lang/String;)V", {id});
}

void GooglePlayServiceAndroid::incrementAchievement(const std::string& id, int steps) {
    callVoid("incrementAchievement", "(Ljava/lang/String;I)V", {id, static_cast<int32_t>(steps)});
}

void GooglePlayServiceAndroid::uploadNewScores(const std::string& leaderboardId, int score) {
    // The host method's name differs from the C++ one, so both must be searched for when changing
    // this call.
    callVoid("updateTopScoreLeaderboard", "(Ljava/lang/String;I)V", {leaderboardId, static_cast<int32_t>(score)});
}

std::string GooglePlayServiceAndroid::getGooglePlayId() {
    return callString("getGooglePlayId", "()Ljava/lang/String;", {}, "");
}

void GooglePlayServiceAndroid::keepScreenOn() { callVoid("keepScreenOn", "()V"); }

void GooglePlayServiceAndroid::stopKeepingScreenOn() { callVoid("stopKeepingScreenOn", "()V"); }

std::string GooglePlayServiceAndroid::getDefaultName() {
    const std::string name = callString("getDefaultName", "()Ljava/lang/String;", {}, "");
    // Only the size is logged, which keeps the player's name out of the log.
    engine::log("name found: %zu bytes", name.size());
    return name;
}

void GooglePlayServiceAndroid::makeToast(const std::string& text, float) {
    callVoid("makeToast", "(Ljava/lang/String;)V", {text});
}
