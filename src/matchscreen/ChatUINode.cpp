/*
 * Ties two buttons, the host's text input and the message list together, with update() as the
 * place where they meet. A finished input only raises a static flag through inputReceived(); the
 * next update() lowers it, sends the text and brings a hidden list into view. The same update()
 * then reads the chat model's unread count and either appends that many rows to a showing list or
 * puts the count on the badge. Most child nodes are checked for null before use.
 */
#include "matchscreen/ChatUINode.h"

#include <algorithm>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Utf8.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/ChatModel.h"
#include "matchscreen/ChatMessageNode.h"
#include "match/MultiplayController.h"
#include "publisher/CChatMgr.h"

using engine::Size;
using engine::Vec2;

// Static because the input callback gets only a success flag, with no bar to report to.
bool ChatUINode::inputSucceeded = false;

void ChatUINode::inputReceived(bool succeeded) { inputSucceeded = succeeded; }

ChatUINode* ChatUINode::create(MultiplayController* controller) { return engine::make<ChatUINode>(controller); }

ChatUINode::ChatUINode(MultiplayController* controller) : mController(controller) { build(); }

void ChatUINode::build() {
    setContentSize(Size(WIN_WIDTH, 0.15f * WIN_HEIGHT));
    setAnchorPoint(Vec2(1.f, 1.f));
    setPosition(Vec2(WIN_WIDTH - (VU::isIphoneX() ? 102.f : 0.f), WIN_HEIGHT));

    // The list is placed against the bar's height, so the content size has to be set before this
    // line.
    mMessages = ChatMessageNode::create(this);
    ChatModel::getInstance()->clearUnreadMessages();
    addChild(mMessages, 10);
    mMessages->setVisible(false);

    mBackground = VUU::addSprite(this, "ombraui/chat_btn.png", Vec2(0.985f, 1.f), Vec2(1.f, 1.f),
                                 Size(100.f, 0.8f), 0, false, Vec2(1.f, 1.f));
    mPen = VUU::addVortButton(this, "ui/button_pen.png", nullptr, this, BUTTON_PEN, Vec2(0.975f, 0.97f),
                              Vec2(1.f, 1.f), Size(100.f, 0.68f), 1);
    mBubble = VUU::addVortButton(this, "ui/button_kupla.png", nullptr, this, BUTTON_BUBBLE, Vec2(0.975f, 0.97f),
                                 Vec2(1.f, 1.f), Size(100.f, 0.68f), 1);
    if (mPen && mBubble)
        VUU::relayoutSibling(mPen, mBubble, VortLayoutSibling(Vec2(-0.2f, 0.5f), Vec2(1.f, 0.5f)));
    if (mBubble) {
        mBadge = VUU::addSprite(mBubble, "ui/pallo1.png", Vec2(0.1f, 0.85f), Vec2(0.5f, 0.5f), Size(0.5f, 0.5f), 2);
        if (mBadge) {
            mBadgeLabel =
                VUU::addLabel(mBadge, "-", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.8f, 0.8f), 1);
            VU::throbbingAnim(mBadge, 0.98f, 1.02f, 0.25f);
            mBadge->setVisible(false);
        }
    }
    // The flag outlives a bar. Left raised, it would make the first update() of this new bar send
    // a text.
    inputSucceeded = false;
    if (!mController && mPen) {
        mPen->setEnabled(false);
        mPen->setColorForSprites(engine::Color3B(128, 128, 128));
    }
    scheduleUpdate();
}

void ChatUINode::setToNextMessageNodeMode() {
    if (mMessages) mMessages->setToNextMessageNodeMode();
}

void ChatUINode::resetMessageNode() {
    if (mMessages) mMessages->reloadMessages();
    // Everything is read now: no badge for messages that are on the list.
    if (mBadge) mBadge->setVisible(false);
    // With the count forgotten, two new messages raise the badge again even if it showed two
    // before.
    mShownUnread = 0;
}

void ChatUINode::vortButtonPressed(int id) {
    switch (id) {
        case BUTTON_PEN:
            InputHelper::getInstance()->askForInput(Localization::getStr("ombrabattlemessage"), "", false,
                                                    MAX_INPUT_CHARS, &ChatUINode::inputReceived);
            break;
        case BUTTON_BUBBLE:
            if (mBadge) mBadge->setVisible(false);
            setToNextMessageNodeMode();
            break;
        default: break;
    }
}

// Hidden characters go first, so they use up none of the 28 allowed. The word check comes last and
// sees exactly the text that would be sent.
void ChatUINode::sendInput() {
    if (!mController) return;
    // The host's text, kept to one line of what the input allows.
    const std::string text = engine::utf8::truncateChars(
        ChatMessageNode::stripHiddenCharacters(InputHelper::getInstance()->getContent()), MAX_INPUT_CHARS);
    if (text.find_first_not_of(' ') == std::string::npos) return;  // nothing to say
    mController->sendChatMessage(CChatMgr::HasStopWords(text) ? std::string(ChatMessageNode::MASKED_TEXT) : text,
                                 true);
}

void ChatUINode::update(float) {
    if (inputSucceeded) {
        // Lowered before sending, so one report sends one message.
        inputSucceeded = false;
        sendInput();
        // Only a hidden list is moved on; a list at high would otherwise drop to low with each
        // sent message.
        if (mMessages && mMessages->getCurrentMessageNodeMode() == ChatMessageNode::MODE_HIDDEN)
            mMessages->setToNextMessageNodeMode();
    }
    ChatModel* chat = ChatModel::getInstance();
    const int unread = chat->getAmountOfUnreadMessages();
    if (!mMessages || unread <= 0) return;
    if (mMessages->getCurrentMessageNodeMode() != ChatMessageNode::MODE_HIDDEN) {
        // The count was copied to unread above, so clearing it here doesn't lose the number of
        // rows to add.
        chat->clearUnreadMessages();
        mMessages->showNewMessagesOnlyDontReload(unread);
        if (mBadge) mBadge->setVisible(false);
        mShownUnread = 0;
    } else if (unread != mShownUnread) {
        // The label is capped but mShownUnread keeps the real count: 12 unread show as "9".
        if (mBadgeLabel) mBadgeLabel->setString(std::to_string(std::min(unread, BADGE_MAX)));
        if (mBadge) mBadge->setVisible(true);
        mShownUnread = unread;
    }
}
