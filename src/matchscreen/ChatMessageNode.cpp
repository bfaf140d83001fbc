/*
 * Shows the chat history as rows in a vertical slider. Building the node ends in reloadMessages,
 * which makes a new slider, fills it from ChatModel and clears the unread messages;
 * showNewMessagesOnlyDontReload later appends just the newest ones. Both go through addRow, which
 * strips and shortens names and texts on their way to the labels, and then scroll to the end.
 */
#include "matchscreen/ChatMessageNode.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Utf8.h"
#include "framework/VUU.h"
#include "framework/VortSliderVertical.h"
#include "match/ChatModel.h"
#include "matchscreen/ChatUINode.h"
#include "publisher/CChatMgr.h"

using engine::Size;
using engine::Vec2;

std::string ChatMessageNode::stripHiddenCharacters(const std::string& text) {
    return ChatModel::stripHiddenCharacters(text);
}

// Stripping comes first, so hidden characters don't use up the limit. The limit counts bytes here
// but characters in shownText.
std::string ChatMessageNode::shownName(const std::string& name) {
    return engine::utf8::truncateBytes(stripHiddenCharacters(name), MAX_SHOWN_NAME_BYTES);
}

std::string ChatMessageNode::shownText(const std::string& text) {
    // Stripped and cut before the word check, so the check judges exactly the text that would be
    // shown.
    const std::string clean = engine::utf8::truncateChars(stripHiddenCharacters(text), MAX_SHOWN_TEXT_CHARS);
    // The sender's word check runs on the sender's device only.
    return CChatMgr::HasStopWords(clean) ? std::string(MASKED_TEXT) : clean;
}

ChatMessageNode* ChatMessageNode::create(ChatUINode* bar) { return engine::make<ChatMessageNode>(bar); }

ChatMessageNode::ChatMessageNode(ChatUINode* bar) : mBar(bar) { build(); }

void ChatMessageNode::build() {
    const float barHeight = mBar ? mBar->getContentSize().height : 0.15f * WIN_HEIGHT;
    setContentSize(Size(0.73f * WIN_WIDTH, 0.25f * WIN_HEIGHT));
    // Anchored at the top edge, so the positions set here and in setToNextMessageNodeMode give the
    // height of the panel's top.
    setAnchorPoint(Vec2(0.5f, 1.f));
    setPosition(Vec2(WIN_WIDTH / 2.f, barHeight));
    mBackground = VUU::addSpriteStreched(this, "ui/tausta1_512.png", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                         Size(1.f, 1.5f), 0, false, Vec2(0.5f, 0.f));
    reloadMessages();
}

void ChatMessageNode::clearDataStructure() {
    if (!mSlider) return;
    mSlider->removeFromParent();
    // Null means there is no list, which the other methods test before they use it.
    mSlider = nullptr;
}

size_t ChatMessageNode::getRowCount() const { return mSlider ? mSlider->getItems().size() : 0; }

void ChatMessageNode::reloadMessages() {
    clearDataStructure();
    mSlider = VUU::addSliderVerticalNew(this, VortLayout(Vec2(0.5f, 0.15f), Vec2(0.5f, 0.f), Size(1.f, 0.8f)), 1,
                                        this);
    ChatModel* chat = ChatModel::getInstance();
    bool added = false;
    // addRow must stand left of the ||; on the right it would be skipped as soon as one row had
    // been added.
    for (const ChatMessage& message : chat->getMessages()) added = addRow(message) || added;
    if (added) scrollToEnd();
    chat->clearUnreadMessages();
}

void ChatMessageNode::showNewMessagesOnlyDontReload(int count) {
    if (count <= 0) return;
    // A reload already includes the new messages, so appending them afterwards would show them
    // twice.
    if (!mSlider) {
        reloadMessages();
        return;
    }
    const auto& messages = ChatModel::getInstance()->getMessages();
    // With 3 messages stored and a count of 5, n is 3 and the loop starts at 0; unclamped, the
    // unsigned subtraction would wrap.
    const size_t n = std::min(messages.size(), static_cast<size_t>(count));
    bool added = false;
    for (size_t i = messages.size() - n; i < messages.size(); ++i) added = addRow(messages[i]) || added;
    if (added) scrollToEnd();
}

bool ChatMessageNode::addRow(const ChatMessage& message) {
    if (!mSlider) return false;
    engine::Node* row = engine::make<engine::Node>();
    row->setContentSize(Size(getContentSize().width, 0.2f * getContentSize().height));
    row->setAnchorPoint(Vec2(0.5f, 0.5f));
    engine::Label* name = VUU::addLabelTTF(row, shownName(message.sender) + ":",
                                           VortTextLayout(Vec2(0.05f, 0.5f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_5), 1,
                                           engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    engine::Label* text = VUU::addLabelTTF(row, shownText(message.message),
                                           VortTextLayout(Vec2(0.22f, 0.5f), Vec2(0.f, 0.5f), FONTSIZE::SIZE_5), 1,
                                           engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    if (!name || !text) return false;
    // Names differ in width, so the text is placed again relative to its name, replacing the fixed
    // 0.22 start.
    VUU::relayoutSibling(name, text, VortLayoutSibling(Vec2(1.1f, 0.5f), Vec2(0.f, 0.5f)));
    name->setColor(engine::Color3B(0, 0, 0));
    text->setColor(engine::Color3B(0, 0, 0));
    mSlider->addListNode(row);
    return true;
}

void ChatMessageNode::scrollToEnd() {
    // The maximum is read at the time of the call, so rows have to be added first.
    if (mSlider) mSlider->setCurrentSlidePos(mSlider->getCurrentMaxPos());
}

void ChatMessageNode::setToNextMessageNodeMode() {
    mMode = (mMode + 1) % 3;
    // Hiding leaves the rows and the position alone; the next mode change shows the panel again
    // and places it.
    setVisible(mMode != MODE_HIDDEN);
    const float barHeight = mBar ? mBar->getContentSize().height : 0.15f * WIN_HEIGHT;
    if (mMode == MODE_HIGH) setPosition(Vec2(WIN_WIDTH / 2.f, 1.8f * barHeight));
    else if (mMode == MODE_LOW) setPosition(Vec2(WIN_WIDTH / 2.f, barHeight));
}
