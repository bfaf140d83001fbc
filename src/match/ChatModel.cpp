/*
 * Keeps a capped list of chat messages with an unread count, behind one instance created on first
 * use, and cleans hidden characters out of text on request.
 */
#include "match/ChatModel.h"

#include <algorithm>

#include "engine/Utf8.h"
#include "framework/Localization.h"

namespace {
ChatModel* gChat = nullptr;

bool isHiddenCharacter(char32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
    if (c == 0x2028 || c == 0x2029) return true;
    if (c >= 0x202A && c <= 0x202E) return true;
    if (c >= 0x2066 && c <= 0x2069) return true;
    return false;
}

}  // namespace

ChatModel* ChatModel::getInstance() {
    if (!gChat) gChat = new ChatModel();
    return gChat;
}

void ChatModel::destroyInstance() {
    delete gChat;
    gChat = nullptr;
}

// Sanitizing comes before decoding, so the loop works on whole code points and can drop one
// without cutting a multi-byte sequence.
std::string ChatModel::stripHiddenCharacters(const std::string& text) {
    std::string out;
    for (char32_t c : engine::utf8::decode(engine::utf8::sanitize(text)))
        if (!isHiddenCharacter(c)) engine::utf8::append(out, c);
    return out;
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
    // The unread count is capped like the history: after 25 unread additions 20 messages remain
    // and the count says 20.
    mUnread = std::min(mUnread, static_cast<int>(MAX_MESSAGES));
}
