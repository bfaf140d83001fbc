// The chat bar of online matches, in the top-right corner: a pen button that
// opens the host's text input, a speech-bubble button that moves the message
// list to its next position (hidden, high, low), and a badge with the count
// of unread messages (at most "9").
//
// A finished input is sent through the online match controller after the
// publisher's word check ("*****" goes out instead of a rejected text) and
// shows the list. Messages that arrive while the list shows are appended at
// once; while it is hidden they raise the badge.
#pragma once

#include <string>

#include "engine/Node.h"
#include "framework/IVortButtonListener.h"

namespace engine {
class Label;
class Sprite;
}
class ChatMessageNode;
class MultiplayController;
class VortButton;

class ChatUINode : public engine::Node, public IVortButtonListener {
public:
    static constexpr int BUTTON_PEN = 1;
    static constexpr int BUTTON_BUBBLE = 2;
    static constexpr int MAX_INPUT_CHARS = 28;
    static constexpr int BADGE_MAX = 9;

    // The host reported a finished text input (process-wide).
    static bool inputSucceeded;
    // The text-input callback.
    static void inputReceived(bool succeeded);

    // A bar for the controller (null: the pen is greyed out and disabled).
    static ChatUINode* create(MultiplayController* controller);
    explicit ChatUINode(MultiplayController* controller);

    void setToNextMessageNodeMode();
    // The list rebuilt from the history (a new match was set up).
    void resetMessageNode();

    void vortButtonPressed(int id) override;
    void update(float dt) override;

    ChatMessageNode* getMessageNode() const { return mMessages; }
    VortButton* getPenButton() const { return mPen; }
    VortButton* getBubbleButton() const { return mBubble; }
    engine::Sprite* getBadge() const { return mBadge; }
    engine::Label* getBadgeLabel() const { return mBadgeLabel; }

private:
    void build();
    void sendInput();

    ChatMessageNode* mMessages = nullptr;
    MultiplayController* mController;
    engine::Sprite* mBackground = nullptr;
    VortButton* mPen = nullptr;
    VortButton* mBubble = nullptr;
    engine::Sprite* mBadge = nullptr;
    engine::Label* mBadgeLabel = nullptr;
    int mShownUnread = 0;
};
