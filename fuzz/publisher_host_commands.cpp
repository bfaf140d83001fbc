// The publisher SDK's commands from the host: the input is a command name
// (up to a zero byte) and its argument (the rest), as the host's entry
// delivers them to the bridge's incoming table. Requests the commands send
// on (the logout's uploads and events) are dropped unsent.
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "fuzz/FuzzSupport.h"
#include "publisher/OmbraJniCall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    const std::string command = in.text();
    const std::string argument = in.rest();
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    // A login or a video waits, so that their replies reach a callback.
    bridge->setUserLogin(4, nullptr, [](engine::Ref*, float) {});
    bridge->playLUPOVideo(nullptr, [](engine::Ref*, float) {});
    bridge->invokeCommandToC(command, argument);
    bridge->invokeCommandToC("MediaIncentived", "");
    engine::HttpClient::getInstance()->cancelAll();
    fuzz::drainPool();
    return 0;
}
