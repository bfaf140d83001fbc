// The touch button every screen builds its buttons from.
//
// A button shows a normal look and, while pressed, either a separate
// selected look or the normal look enlarged by the selected scale. Both looks
// are children of the button, centred on its origin (anchor (0.5, 0.5) at
// (0, 0)); the button node itself has anchor (0, 0), so its position is the
// centre of its looks, and its content size is the normal look's.
//
// Touches are taken one at a time (the button claims a touch that begins on
// it and swallows it, so screens below do not see it). Before every touch
// step the listener is asked whether the button may be pressed. A press is
// reported when a touch that began on the button ends on it: to the press
// callback when one is set, otherwise to the listener with the identifier;
// then the press sound plays. Toggle buttons flip their state on every
// reported press and show the selected look while on.
//
// Buttons inside a slider take no touches themselves: the slider forwards
// down, cancel and up. A gamepad can press a button too.
#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "framework/FONTSIZE.h"

class IVortButtonListener;
class VortScreenBase;
class VortSliderInterface;
class VortSliderNew;

class VortButton : public engine::Layer {
public:
    using PressCallback = std::function<void(VortButton*)>;

    // Child tags used on the looks and on the button.
    static constexpr int TAG_LABEL = 777771;
    static constexpr int TAG_ICON = 735293;
    static constexpr int TAG_ICON_SELECTED = 735294;
    static constexpr int TAG_ICON_TEXT = 735298;
    static constexpr int TAG_ICON_TEXT_SELECTED = 735299;
    static constexpr int TAG_DEBUG_RECTANGLE = 989898934;
    static constexpr int TAG_MOGA_SELECTION = 989898935;
    static constexpr int MOGA_INDEX_NOT_SET = -99999987;
    static constexpr int MOGA_INDEX_CLEANED_UP = -99999986;

    // Looks from picture files; a null name gives no look of that kind.
    static VortButton* create(const char* normalFile, const char* selectedFile, float x, float y,
                              IVortButtonListener* listener, int id);
    static VortButton* create(engine::Node* normal, engine::Node* selected, float x, float y,
                              IVortButtonListener* listener, int id);
    static VortButton* create(engine::Node* normal, engine::Node* selected, float x, float y,
                              const PressCallback& callback, IVortButtonListener* listener, int id);

    VortButton() = default;
    ~VortButton() override;

    bool init(const char* normalFile, const char* selectedFile, float x, float y, IVortButtonListener* listener,
              int id);
    bool init(engine::Node* normal, engine::Node* selected, float x, float y, IVortButtonListener* listener, int id);
    bool init(engine::Node* normal, engine::Node* selected, float x, float y, const PressCallback& callback,
              IVortButtonListener* listener, int id);
    bool initImpl(engine::Node* normal, engine::Node* selected, float x, float y);

    // --- looks and state ----------------------------------------------------
    void setNormalImage(engine::Node* node);
    void setSelectedImage(engine::Node* node);
    engine::Node* getBgNode() const { return mNormal; }
    engine::Node* getSelectedNode() const { return mSelected; }
    // The normal look when it is a sprite, else null.
    engine::Sprite* getNormalImage() const;
    void setToggleButton(bool toggle) { mToggleButton = toggle; }
    bool isToggleButton() const { return mToggleButton; }
    void setToggleState(bool on);
    bool getToggleState() const { return mToggleState; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }
    void setIdentifier(int id) { mIdentifier = id; }
    int getIdentifier() const { return mIdentifier; }
    void setCallback(IVortButtonListener* listener) { mListener = listener; }
    IVortButtonListener* getListener() const { return mListener; }
    void setPressCallback(const PressCallback& callback) { mPressCallback = callback; }
    void setSelectedScale(float scale);
    float getSelectedScale() const { return mSelectedScale; }
    // Widens the touch rectangle on each side, in the button's own points.
    void setTouchPaddings(float left, float top, float right, float bottom);
    bool isPressed() const { return mPressed; }
    void resetPressed() { mPressed = false; }
    void setUseSound(bool use) { mUseSound = use; }
    void setButtonSoundForThisButton(int sound) { mOwnSound = sound; }
    // False (and 0) when the button has no sound of its own.
    bool tryGetButtonSoundForThisButton(int& sound) const;
    // The sound a press plays: the button's own, else the default button
    // sound when one is set; -1 when the press is silent.
    int getPressSound() const;
    void setLookScale(float sx, float sy);
    void setInsideSlider(bool inside) { mInsideSlider = inside; }
    bool isInsideSlider() const { return mInsideSlider; }
    // This node and every ancestor visible.
    bool isVisibleRecursive() const;
    VortScreenBase* getVortScreenBaseFromParentsOrNull() const;
    // The nearest ancestor that scrolls its items (a slider, or a screen that
    // scrolls a map), or null.
    VortSliderInterface* getOwningSliderInterfaceOrNull() const;
    // The nearest ancestor that is a carousel, or null.
    VortSliderNew* getOwningSliderOrNull() const;

    // --- text and icons -----------------------------------------------------
    // The label of a text button (tag TAG_LABEL on the normal look), or null.
    engine::Label* getLabelFromBGnode() const;
    engine::Label* getLabelFromBGnodeAsTTF() const;
    void setTextSize(FONTSIZE::FontSizeEnum size, bool fit);
    FONTSIZE::FontSizeEnum getTextSize() const { return mTextSize; }
    // Shrinks the label to at most `fraction` of the normal look on screen.
    void makeSureTextSizeDoesntGoOverButton(float fraction);
    void makeSureTextSizeDoesntGoOverButtonXY(float fractionX, float fractionY);
    void resizeChildIfTooBig(engine::Node* node, float maxW, float maxH);
    engine::Sprite* addButtonIconToCenter(const char* file, const engine::Size& size, const engine::Vec2& pos,
                                          int z);
    engine::Sprite* getButtonIconOrNULL() const;
    engine::Label* addButtonIconTextToCenter(const char* text, FONTSIZE::FontSizeEnum fontSize,
                                             const engine::Vec2& pos, float maxW, float maxH);
    void removeDefaultButtonIconSprite();
    void removeDefaultButtonIconText();

    // --- colour and fading of the looks and their direct children -----------
    void runFadeInAction(float seconds);
    void setColorForSprites(const engine::Color3B& color);
    void setOpacityForSprites(uint8_t opacity);

    // --- presses driven by a slider or a gamepad ----------------------------
    void setTouchDownFromSlider();
    void setTouchCancelFromSlider();
    void setTouchUpFromSlider();
    void setTouchDownFromMoga();
    void setTouchUpFromMoga();
    bool isPressableFromMoga() const;
    void setMogaPressableEnabled(bool on) { mPressableFromMoga = on; }

    // --- gamepad selection state (navigation lives in the screen) -----------
    // Which arrows the selection look shows; other values show both.
    enum MogaArrowType { MOGA_ARROW_BOTH = 0, MOGA_ARROW_LEFT_ONLY = 2, MOGA_ARROW_RIGHT_ONLY = 3 };
    void setMogaIndex(int index) { mMogaIndex = index; }
    int getMogaIndex() const;
    bool isMogaSelected() const { return mMogaSelected; }
    void setMogaSelected_FOR_VORTSCREENBASE(bool selected, int zOrder);
    void setMogaScale(const engine::Size& scale) { mMogaScale = scale; }
    void setMogaPosition(const engine::Vec2& pos) { mMogaPosition = pos; }
    void setMogaArrowType(int type) { mMogaArrowType = type; }
    void setUseAutomaticSelectionZordering(bool on) { mAutomaticSelectionZOrder = on; }

    // --- debugging ----------------------------------------------------------
    void setDrawDebugBorderRectangle(bool on);
    void printLogInfo() const;

    // --- engine overrides ---------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void removeFromParentAndCleanup(bool cleanup) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Shows the look for pressed (true) or not.
    void updateSelected(bool selected);
    // Whether the touch lies on the button, paddings included.
    bool touchInside(engine::Touch* touch) const;
    // Reports a press (callback or listener) and plays the press sound.
    void doButtonPressImpl();

private:
    // The gates shared by every touch step.
    bool acceptsTouchSteps(engine::Touch* touch) const;
    engine::Label* fitIconText(engine::Node* look, const char* text, FONTSIZE::FontSizeEnum fontSize,
                               const engine::Vec2& pos, float maxW, float maxH, int tag);

    bool mPressableFromMoga = true;
    bool mUseSound = true;
    float mPaddingLeft = 0.f;
    float mPaddingRight = 0.f;
    float mPaddingTop = 0.f;
    float mPaddingBottom = 0.f;
    bool mPressed = false;
    engine::Node* mNormal = nullptr;
    engine::Node* mSelected = nullptr;
    int mIdentifier = -1;
    IVortButtonListener* mListener = nullptr;
    PressCallback mPressCallback;
    bool mToggleButton = false;
    bool mToggleState = false;
    float mSelectedScale = 1.1f;
    bool mEnabled = true;
    float mLookScaleX = 1.f;
    float mLookScaleY = 1.f;
    bool mInsideSlider = false;
    FONTSIZE::FontSizeEnum mTextSize = FONTSIZE::SIZE_UNCHANGED;

    bool mMogaSelected = false;
    int mMogaIndex = MOGA_INDEX_NOT_SET;
    engine::Size mMogaScale{1.f, 1.f};
    engine::Vec2 mMogaPosition;
    int mMogaArrowType = 0;
    int mSavedZOrder = -1;
    bool mAutomaticSelectionZOrder = true;

    int mOwnSound = -1;
};
