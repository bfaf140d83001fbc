// The friend screens' and the redeem dialog's readers of outside text: the
// input's first byte picks the reader, the rest is the reply (or typed,
// scanned or host text) it reads: a requests or friend-list reply, a
// look-up reply with the found player's costume, a redeem reply, a name to
// shorten, a typed id, the channel's version text.
#include <rapidjson/document.h>

#include "fuzz/FuzzSupport.h"
#include "publisher/GameConfig.h"
#include "publisher/OmbraFriendsData.h"
#include "publisher/OmbraRedeem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    const uint8_t which = in.byte();
    const std::string text = in.rest();
    switch (which % 6) {
        case 0:
        case 1: {
            rapidjson::Document doc;
            doc.Parse(text.c_str(), text.size());
            if (!doc.HasParseError()) {
                ombrafriends::requestRows(doc);
                ombrafriends::friendRows(doc);
            }
            break;
        }
        case 2: ombrafriends::readFoundPlayer(text); break;
        case 3: ombraredeem::verifiedGrants(text, "salt"); break;
        case 4:
            ombrafriends::shortenName(text);
            ombrafriends::isPlainId(text);
            break;
        default:
            GameConfig::GetInstance()->SetVersionInfo(text);
            GameConfig::GetInstance()->hasChannel(text);
            break;
    }
    fuzz::drainPool();
    return 0;
}
