/*
 * Shows a placeholder, fetches the picture over HTTP and swaps it in at the same size on screen.
 * The texture cache and the set of downloaded addresses are shared between sprites, and both are
 * consulted before a request is made. Each request carries a generation number, so only the reply
 * to the latest one is used. A failed reply only logs; another attempt starts when reDownload or
 * downloadFailed is called.
 */
#include "framework/RemoteSprite.h"

#include <set>

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

// Shared by all sprites of this class, while the failure count is kept per sprite.
int RemoteSprite::_retryLimit = 3;

namespace {

// The addresses whose pictures this class put in the cache: a lookup asks
// the cache only for these, so an address is never looked up as a file.
std::set<std::string>& downloadedAddresses() {
    static std::set<std::string> addresses;
    return addresses;
}

}  // namespace

bool RemoteSprite::isFetchable(const std::string& url) {
    if (url.size() > 2048) return false;
    size_t start = 0;
    if (url.rfind("http://", 0) == 0) start = 7;
    else if (url.rfind("https://", 0) == 0) start = 8;
    else return false;
    if (start >= url.size() || url[start] == '/') return false;
    // Read as unsigned, so bytes of 0x80 and above pass and do not compare as negative.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

engine::Texture2D* RemoteSprite::cachedTexture(const std::string& url) {
    if (!downloadedAddresses().count(url)) return nullptr;
    engine::Texture2D* tex = engine::TextureCache::getInstance()->getTextureForKey(url);
    // The cache can lose a texture on its own, so the address is forgotten here to keep the set in
    // step with it.
    if (!tex) downloadedAddresses().erase(url);
    return tex;
}

bool RemoteSprite::decodePicture(const std::string& bytes, engine::Image& out) {
    // The size is checked before decoding, so an oversized body costs no decoding work; out is
    // written only once all checks have passed.
    if (bytes.empty() || bytes.size() > REMOTE_MAX_BYTES) return false;
    engine::Image image;
    if (!image.initWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) return false;
    if (image.empty() || image.width() > REMOTE_MAX_SIDE || image.height() > REMOTE_MAX_SIDE) return false;
    out = std::move(image);
    return true;
}

RemoteSprite* RemoteSprite::createWithURL(const std::string& url, const std::string& placeholder) {
    auto* sprite = new RemoteSprite();
    if (!sprite->initWithURL(url, placeholder)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool RemoteSprite::initWithURL(const std::string& url, const std::string& placeholder) {
    mURL = url;
    // A cached picture is shown directly: the placeholder is not loaded and no request is sent.
    if (engine::Texture2D* cached = cachedTexture(url)) return initWithTexture(cached);
    if (!initWithTexture(engine::TextureCache::getInstance()->addImage(placeholder))) return false;
    if (isFetchable(url)) refreshAndDownloadInternal();
    else if (!url.empty()) engine::log("RemoteSprite: an address that is not http(s) is not fetched");
    return true;
}

void RemoteSprite::refreshAndDownloadInternal() {
    if (!isFetchable(mURL)) return;
    // If a second download starts while the first is in flight, the number goes from 1 to 2 and
    // the reply carrying 1 is ignored.
    const unsigned generation = ++mGeneration;
    mDownloading = true;
    engine::HttpRequest request;
    request.method = engine::HttpMethod::GET;
    request.url = mURL;
    request.tag = mURL;
    request.timeoutSeconds = REMOTE_TIMEOUT_SECONDS;
    engine::RefPtr<RemoteSprite> self(this);
    request.callback = [self, generation](const engine::HttpResponse& reply) {
        self->imageReceivedCallback(reply, generation);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

void RemoteSprite::imageReceivedCallback(const engine::HttpResponse& reply, unsigned generation) {
    // Returns before mDownloading is cleared, because the flag now belongs to the newer request.
    if (generation != mGeneration) return;
    mDownloading = false;
    if (!reply.succeed) {
        engine::log("Network Fail");
        return;
    }
    engine::Image image;
    if (!decodePicture(reply.body, image)) {
        engine::log("RemoteSprite: the downloaded picture is refused (not a picture, or too large)");
        return;
    }
    mFailedCount = 0;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // The old texture leaves the cache first, so the address stands for the newly received
    // picture.
    if (cachedTexture(mURL)) cache->removeTextureForKey(mURL);
    engine::Texture2D* tex = cache->addImage(image, mURL);
    downloadedAddresses().insert(mURL);
    // The picture takes the placeholder's place on the screen: the box the
    // placeholder filled stays.
    const engine::Size before = getContentSize();
    const float sx = getScaleX(), sy = getScaleY();
    setTexture(tex);
    const engine::Size after = getContentSize();
    // A placeholder 100 wide at scale 1 replaced by a picture 200 wide ends at scale 0.5. The test
    // avoids dividing by a zero size.
    if (after.width > 0 && after.height > 0) {
        setScaleX(sx * before.width / after.width);
        setScaleY(sy * before.height / after.height);
    }
}

void RemoteSprite::reDownload() {
    mFailedCount = 0;
    refreshAndDownloadInternal();
}

void RemoteSprite::downloadFailed() {
    ++mFailedCount;
    ++mGeneration;  // the request in flight, if any, is let go
    mDownloading = false;
    // With a limit of 3, the first three failures each start a new download and the fourth does
    // not.
    if (mFailedCount <= _retryLimit) refreshAndDownloadInternal();
}

bool RemoteSprite::isDownloaded() const { return cachedTexture(mURL) != nullptr; }
