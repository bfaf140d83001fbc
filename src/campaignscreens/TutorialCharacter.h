// The guide of the campaign screens' tutorials: a figure that slides up from
// the bottom edge of the window at its left and a text box beside it that
// shows one tutorial text at a time. The level-end results, the level start
// dialog and the gem inventory each make one, add it to themselves as a
// child node and drive it from their own tutorial steps; it has no logic of
// its own beyond its animations.
//
// The node is as large as the window; positions and sizes of its parts are
// fractions of it. Nothing is built before init_OverrideThis. Every action
// it starts carries ACTION_TAG, so an owner can tell its animations apart.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

class VortScreenBase;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

class TutorialCharacter : public engine::Node {
public:
    static constexpr int ACTION_TAG = 1;

    // The owning screen is kept and not used.
    explicit TutorialCharacter(VortScreenBase* owner);
    ~TutorialCharacter() override;

    // Does nothing: the figure animates through actions only.
    void update(float dt) override;
    // Builds the figure (below the bottom edge), the transparent text box and
    // its empty label. Once, after construction.
    virtual void init_OverrideThis();

    // The first appearance: the figure rises after 0.5 s, the box and the
    // text fade in after 1 s. The text's line height is 30 x RATEY x scale x
    // 0.95 pixels.
    void showTutorialCharacterWithText(const std::string& text, float textScale);
    // The shown text fades out and goes; the new one fades in after 0.3 s.
    void showNewTextAndHideOld(const std::string& text, float textScale);
    // Everything fades out (the nodes stay where they are, transparent).
    void hideTutorialCharacterAndTextBox();
    // Moves the text box by the offset in `seconds`, eased.
    void moveVisibleTextBox(float seconds, const engine::Vec2& offset);
    // True while the figure, the box or the text has an action running: the
    // owners ignore taps meanwhile.
    bool hasRunningActions() const;

    VortScreenBase* getOwner() const;
    engine::Sprite* getCharacterSprite() const;
    engine::Sprite* getTextBoxSprite() const;
    // The text shown now (or fading in); null before init.
    engine::Label* getTextLabel() const;

    // The line height of a text shown at that scale, in pixels.
    static float lineHeightFor(float textScale);

private:
    engine::Label* addTextLabel(const std::string& text, float widthFraction, float lineHeight);

    struct Parts;
    std::unique_ptr<Parts> p;
};
