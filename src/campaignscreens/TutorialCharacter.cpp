/*
 * Builds a figure and a text box once and from then on only starts tagged actions on them. Each
 * new text gets a label of its own inside the box, and p->text is switched to it while the
 * previous label is removed. The show methods build the parts themselves if init_OverrideThis has
 * not run yet. Whether an animation is going on is read from the nodes' action counts, so no flag
 * has to be kept in step with the actions.
 */
#include "campaignscreens/TutorialCharacter.h"

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kLineHeight = 30.f;
constexpr float kFade = 0.3f;
constexpr int kZCharacter = 100;
constexpr int kZTextBox = 101;
constexpr int kZText = 1;

// Puts the tag on the outermost action and returns the same pointer, so the call can be wrapped
// around the argument of runAction.
engine::Action* tagged(engine::Action* action) {
    action->setTag(TutorialCharacter::ACTION_TAG);
    return action;
}

bool busy(const engine::Node* node) { return node && node->getNumberOfRunningActions() > 0; }

}  // namespace

// The nodes hang in the scene tree and are not deleted through these pointers. The text is a child
// of textBox, the others are children of this node; a part that was not built stays null and is
// skipped by the methods.
struct TutorialCharacter::Parts {
    VortScreenBase* owner = nullptr;
    engine::Node* container = nullptr;
    engine::Sprite* character = nullptr;
    engine::Sprite* textBox = nullptr;
    engine::Label* text = nullptr;
};

TutorialCharacter::TutorialCharacter(VortScreenBase* owner) : p(std::make_unique<Parts>()) {
    p->owner = owner;
    setContentSize(Size(WIN_WIDTH, WIN_HEIGHT));
}

TutorialCharacter::~TutorialCharacter() = default;

void TutorialCharacter::update(float) {}

void TutorialCharacter::init_OverrideThis() {
    // The container marks that everything is built, so a second call adds nothing.
    if (p->container) return;
    p->container = VUU::addNode(this, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0);
    // Its top edge on the window's bottom edge: all of it below the window.
    p->character = VUU::addSprite(this, "ui/menu_hahmofix.png", Vec2(0.f, 0.f), Vec2(0.49f, 1.f), Size(0.4f, 1.f),
                                  kZCharacter, false, Vec2(0.49f, 1.f));
    p->textBox = VUU::addSpriteStreched(this, "ui/tausta1_512.png", Vec2(0.2f, 0.f), Vec2(0.f, 0.f),
                                        Size(0.7f, 0.4f), kZTextBox, false, Vec2(0.f, 0.f));
    if (p->textBox) p->textBox->setOpacity(0);
    p->text = addTextLabel("", 0.8f, RATEY * kLineHeight);
}

// With RATEY at 1, scale 1 gives 28.5 pixels and scale 0.8 gives 22.8.
float TutorialCharacter::lineHeightFor(float textScale) { return RATEY * kLineHeight * textScale * 0.95f; }

engine::Label* TutorialCharacter::addTextLabel(const std::string& text, float widthFraction, float lineHeight) {
    // The label lives in the text box; without a box there is no label, and the callers check for
    // null.
    if (!p->textBox) return nullptr;
    engine::Label* label =
        VUU::addLabelMultiLineHeightInPixels(p->textBox, text, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), widthFraction,
                                             lineHeight, kZText, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 0.5f));
    if (label) label->setOpacity(0);
    return label;
}

void TutorialCharacter::showTutorialCharacterWithText(const std::string& text, float textScale) {
    if (!p->container) init_OverrideThis();
    // The figure starts with its top on the bottom edge, so a rise of 45% of the height leaves its
    // top at 0.45 of the window. The move is relative: a second call would lift it further, which
    // is why later texts go through showNewTextAndHideOld.
    if (p->character)
        p->character->runAction(tagged(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::MoveBy::create(0.3f, Vec2(0.f, getContentSize().height * 0.45f)))));
    if (p->textBox)
        p->textBox->runAction(
            tagged(engine::Sequence::create(engine::DelayTime::create(1.f), engine::FadeIn::create(kFade))));
    if (p->text) p->text->removeFromParent();
    p->text = addTextLabel(text, 0.98f, lineHeightFor(textScale));
    if (p->text)
        p->text->runAction(
            tagged(engine::Sequence::create(engine::DelayTime::create(1.f), engine::FadeIn::create(kFade))));
}

void TutorialCharacter::showNewTextAndHideOld(const std::string& text, float textScale) {
    if (!p->container) init_OverrideThis();
    if (p->text) {
        // A fade-in still waiting or running would work against the fade-out. The old label
        // removes itself at the end, so p->text can take the new one at once. The new label is
        // busy for 0.6 s and outlasts the old one's 0.3 s, so hasRunningActions covers both.
        p->text->stopAllActions();
        p->text->runAction(tagged(engine::Sequence::create(engine::FadeOut::create(kFade), engine::RemoveSelf::create())));
    }
    p->text = addTextLabel(text, 0.98f, lineHeightFor(textScale));
    if (p->text)
        p->text->runAction(
            tagged(engine::Sequence::create(engine::DelayTime::create(kFade), engine::FadeIn::create(kFade))));
}

void TutorialCharacter::hideTutorialCharacterAndTextBox() {
    for (engine::Node* node : {static_cast<engine::Node*>(p->textBox), static_cast<engine::Node*>(p->character),
                               static_cast<engine::Node*>(p->text)}) {
        if (!node) continue;
        // Drops a delayed rise or fade-in that would otherwise bring the node back after it was
        // hidden.
        node->stopAllActions();
        node->runAction(tagged(engine::FadeOut::create(kFade)));
    }
}

void TutorialCharacter::moveVisibleTextBox(float seconds, const Vec2& offset) {
    if (p->textBox) p->textBox->runAction(tagged(engine::EaseInOut::create(engine::MoveBy::create(seconds, offset), 2.f)));
}

// Counts every action on these nodes, whatever its tag.
bool TutorialCharacter::hasRunningActions() const { return busy(p->textBox) || busy(p->character) || busy(p->text); }

VortScreenBase* TutorialCharacter::getOwner() const { return p->owner; }
engine::Sprite* TutorialCharacter::getCharacterSprite() const { return p->character; }
engine::Sprite* TutorialCharacter::getTextBoxSprite() const { return p->textBox; }
engine::Label* TutorialCharacter::getTextLabel() const { return p->text; }
