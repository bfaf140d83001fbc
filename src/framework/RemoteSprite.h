// A sprite whose picture is downloaded from an address (players' head
// pictures). It shows its placeholder picture at once and the downloaded
// picture when it arrives; downloaded pictures are kept in the texture cache
// under their address, so a later sprite of the same address shows it at
// once without a download.
//
// Addresses come from the game server's replies, so a download is held to
// limits: only http and https addresses are fetched; a transfer is given
// REMOTE_TIMEOUT_SECONDS; a body larger than REMOTE_MAX_BYTES, and a
// picture wider or higher than REMOTE_MAX_SIDE, is refused; the body is
// decoded as PNG or JPEG only by the engine's checked decoder. Whatever
// fails leaves the placeholder, with a log line. The address is only ever a
// key of the cache, never a file path.
//
// A download holds a reference on its sprite until it has been answered, so
// a sprite taken off the screen stays alive until then; a newer download of
// the same sprite makes the older reply stale.
#pragma once

#include <cstddef>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/Sprite.h"

class RemoteSprite : public engine::Sprite {
public:
    static constexpr size_t REMOTE_MAX_BYTES = 2u * 1024u * 1024u;
    static constexpr int REMOTE_MAX_SIDE = 1024;
    static constexpr double REMOTE_TIMEOUT_SECONDS = 10.0;

    // Null when the sprite cannot be made; an address that may not be
    // fetched (or none) just shows the placeholder.
    static RemoteSprite* createWithURL(const std::string& url, const std::string& placeholder);

    // Forgets the failures and downloads again.
    void reDownload();
    // Counts a failure and downloads again while the count is within the
    // retry limit.
    void downloadFailed();
    // True when the cache holds a downloaded picture of the address.
    bool isDownloaded() const;

    static void setRetryLimit(int limit) { _retryLimit = limit; }
    static int getRetryLimit() { return _retryLimit; }

    // The reader of downloaded bytes: true and the picture when the bytes
    // are a PNG or JPEG picture within the limits.
    static bool decodePicture(const std::string& bytes, engine::Image& out);
    // Whether an address may be fetched: http:// or https:// with a host,
    // no blanks or control characters, at most 2048 bytes.
    static bool isFetchable(const std::string& url);
    // The cached downloaded picture of an address, or null.
    static engine::Texture2D* cachedTexture(const std::string& url);

    void imageReceivedCallback(const engine::HttpResponse& reply, unsigned generation);

    const std::string& getURL() const { return mURL; }
    int getFailedCount() const { return mFailedCount; }
    bool isDownloading() const { return mDownloading; }

private:
    RemoteSprite() = default;
    bool initWithURL(const std::string& url, const std::string& placeholder);
    void refreshAndDownloadInternal();

    static int _retryLimit;
    std::string mURL;
    int mFailedCount = 0;
    unsigned mGeneration = 0;
    bool mDownloading = false;
};
