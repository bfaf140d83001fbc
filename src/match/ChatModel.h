// The chat history of online matches for the whole process: the last 20
// messages and how many of them are unread.
#pragma once

#include <deque>
#include <string>

struct ChatMessage {
    std::string sender;
    std::string message;
    int value1 = 0;
    int value2 = 1;
};

class ChatModel {
public:
    static constexpr size_t MAX_MESSAGES = 20;

    // Created on first use with one unread welcome line from "-".
    static ChatModel* getInstance();
    // Test support: drops the history.
    static void destroyInstance();

    void addMessage(const std::string& sender, const std::string& text);
    void addMessage(const ChatMessage& message);
    const std::deque<ChatMessage>& getMessages() const { return mMessages; }
    int getAmountOfUnreadMessages() const { return mUnread; }
    void clearUnreadMessages() { mUnread = 0; }

    // Text from another device as a label may show it: well-formed UTF-8
    // without the C0 and C1 controls, DEL, the line and paragraph separators
    // and the text-direction overrides (which can make a line read as
    // something else).
    static std::string stripHiddenCharacters(const std::string& text);

private:
    ChatModel();
    std::deque<ChatMessage> mMessages;
    int mUnread = 0;
};
