// An in-match chat line from another player (sender name, a zero byte, the
// text): kept in the history and shown as a row of the chat list.
#include "fuzz/FuzzSupport.h"
#include "match/ChatModel.h"
#include "matchscreen/ChatMessageNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    const std::string sender = in.text();
    const std::string text = in.rest();
    ChatModel::destroyInstance();
    ChatModel::getInstance()->addMessage(sender, text);
    ChatMessageNode::shownName(sender);
    ChatMessageNode::shownText(text);
    {
        engine::RefPtr<ChatMessageNode> list(ChatMessageNode::create(nullptr));
        list->reloadMessages();
        list->showNewMessagesOnlyDontReload(1);
    }
    ChatModel::destroyInstance();
    fuzz::drainPool();
    return 0;
}
