#include "match/ChatModel.h"

#include <algorithm>

#include "framework/Localization.h"

namespace {
ChatModel* gChat = nullptr;
}

ChatModel* ChatModel::getInstance() {
    if (!gChat) gChat = new ChatModel();
    return gChat;
}

void ChatModel::destroyInstance() {
    delete gChat;
    gChat = nullptr;
}

ChatModel::ChatModel() { addMessage("-", Localization::getStr("ombrabattleWelcometo")); }

void ChatModel::addMessage(const std::string& sender, const std::string& text) {
    ChatMessage message;
    message.sender = sender;
    message.message = text;
    addMessage(message);
}

void ChatModel::addMessage(const ChatMessage& message) {
    ++mUnread;
    mMessages.push_back(message);
    while (mMessages.size() > MAX_MESSAGES) mMessages.pop_front();
    mUnread = std::min(mUnread, static_cast<int>(MAX_MESSAGES));
}
