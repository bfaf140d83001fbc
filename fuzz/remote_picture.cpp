// A downloaded head picture as RemoteSprite reads it: the input is the body
// of the download, decoded under the picture limits and, when it passes,
// put in the texture cache and shown by a sprite.
#include "engine/HttpClient.h"
#include "engine/TextureCache.h"
#include "framework/RemoteSprite.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::Image image;
    RemoteSprite::decodePicture(bytes, image);
    if (RemoteSprite* sprite = RemoteSprite::createWithURL("https://pictures.invalid/head.png",
                                                           "onlineaccount/acconutboy.png")) {
        sprite->retain();
        engine::HttpClient::getInstance()->cancelAll();
        engine::HttpResponse reply;
        reply.succeed = size > 0 && (data[0] & 1);
        reply.responseCode = 200;
        reply.body = bytes;
        sprite->imageReceivedCallback(reply, 1);
        sprite->release();
    }
    engine::TextureCache::getInstance()->removeTextureForKey("https://pictures.invalid/head.png");
    fuzz::drainPool();
    return 0;
}
