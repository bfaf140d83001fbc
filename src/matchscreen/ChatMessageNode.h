// The message list of the in-match chat: the chat history as rows of
// "name:" and text in a vertical scrolling list under the chat bar. Three
// modes: hidden, high and low.
//
// Names and texts come from other players' devices, so a row shows them
// only after cleaning: well-formed UTF-8, no control or text-direction
// characters, a name of at most MAX_SHOWN_NAME_BYTES bytes and a text of at
// most MAX_SHOWN_TEXT_CHARS characters (what a chat message can carry), and
// a text the word check rejects as "*****".
#pragma once

#include <string>

#include "engine/Node.h"
#include "framework/IVortSliderListener.h"

class ChatUINode;
class VortSliderVertical;
struct ChatMessage;

class ChatMessageNode : public engine::Node, public IVortSliderListener {
public:
    enum Mode { MODE_HIDDEN = 0, MODE_HIGH = 1, MODE_LOW = 2 };

    static constexpr size_t MAX_SHOWN_NAME_BYTES = 30;
    static constexpr size_t MAX_SHOWN_TEXT_CHARS = 32;
    static constexpr const char* MASKED_TEXT = "*****";

    // A list for the bar (placed against the bar's height).
    static ChatMessageNode* create(ChatUINode* bar);
    explicit ChatMessageNode(ChatUINode* bar);

    // Hidden -> high -> low -> hidden.
    void setToNextMessageNodeMode();
    int getCurrentMessageNodeMode() const { return mMode; }
    // A new list with a row for every message of the history, scrolled to
    // its end; the unread count becomes 0.
    void reloadMessages();
    // Rows for the last `count` messages of the history, scrolled to the end
    // when any was added.
    void showNewMessagesOnlyDontReload(int count);
    // Removes the list.
    void clearDataStructure();

    VortSliderVertical* getSlider() const { return mSlider; }
    // Rows in the list.
    size_t getRowCount() const;

    void VortSliderPressed(int id) override {}

    // The cleaning of a received name and text before they are shown.
    static std::string shownName(const std::string& name);
    static std::string shownText(const std::string& text);
    // Well-formed UTF-8 without the control and text-direction characters.
    static std::string stripHiddenCharacters(const std::string& text);

private:
    void build();
    // Appends a row; false when it could not be made.
    bool addRow(const ChatMessage& message);
    void scrollToEnd();

    engine::Node* mBackground = nullptr;
    ChatUINode* mBar;
    VortSliderVertical* mSlider = nullptr;
    int mMode = MODE_HIDDEN;
};
