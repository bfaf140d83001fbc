/*
 * Fetches a page holding the newest version number and keeps the parsed result. Both check methods
 * restart the timer and go through request(), which tracks one request id at a time. The answer
 * arrives in a static callback, which hands it to the singleton to read the content by that id.
 */
#include "framework/VersionCheck.h"

#include "engine/Log.h"
#include "framework/HTMLHelper.h"
#include "framework/Localization.h"

namespace {
VersionCheck* gVersionCheck = nullptr;
constexpr size_t kLoggedContent = 100;
}  // namespace

VersionCheck* VersionCheck::getInstance() {
    if (!gVersionCheck) gVersionCheck = new VersionCheck();
    return gVersionCheck;
}

void VersionCheck::destroyInstanceForTests() {
    delete gVersionCheck;
    gVersionCheck = nullptr;
}

VersionCheck::~VersionCheck() {
    // hasInstance() is asked first so that teardown does not call up a helper that is not there.
    if (mRequestId > 0 && HTMLHelper::hasInstance()) HTMLHelper::getInstance()->deleteRequest(mRequestId);
    mRequestId = -1;
}

void VersionCheck::request(const std::string& url, int currentVersion) {
    mCurrentVersion = currentVersion;
    if (!mHtml) mHtml = HTMLHelper::getInstance();
    // The id stays set after an answer, so this drops a finished request as well as a running one.
    if (mRequestId > 0) mHtml->deleteRequest(mRequestId);
    mRequestId = mHtml->getHtmlPage(url, &VersionCheck::pageLoadingReadyCallback, 0.f);
}

void VersionCheck::checkVersionIfNeeded(const std::string& url, int currentVersion, int intervalMinutes) {
    // Strictly greater: with intervalMinutes 5, exactly 300 seconds is still too early. The
    // previous mNewestVersion stays readable during this check.
    if (!(mTimer.timeElapsedSeconds() > static_cast<float>(intervalMinutes) * 60.f)) return;
    mTimer.restartTimer();
    engine::log("VersionCheckIfNeeded - checkVersion from url: %s, current version: %d", url.c_str(),
                currentVersion);
    request(url, currentVersion);
}

void VersionCheck::checkVersion(const std::string& url, int currentVersion) {
    mTimer.restartTimer();
    // Forget the old result, so a failed check leaves NO_VERSION, not a stale number.
    mNewestVersion = NO_VERSION;
    engine::log("VersionCheck - checkVersion from url: %s, current version: %d", url.c_str(), currentVersion);
    request(url, currentVersion);
    engine::log("VersionCheck - request sent with id: %d", mRequestId);
}

void VersionCheck::pageLoadingReadyCallback(bool ok, int) {
    engine::log("VersionCheck - pageLoadingReadyCallback: %d", ok ? 1 : 0);
    getInstance()->versionDataReceivedFromNetworkCallback(ok);
}

void VersionCheck::versionDataReceivedFromNetworkCallback(bool ok) {
    if (!ok || !mHtml) return;
    const std::string content = mHtml->getContent(mRequestId);
    engine::log("VersionCheck - received data: %s", content.substr(0, kLoggedContent).c_str());
    // An empty page keeps the earlier value.
    if (!content.empty()) mNewestVersion = Localization::stringToInteger(content);
    engine::log("VersionCheck - newest version: %d", mNewestVersion);
}
