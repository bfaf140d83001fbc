// The base of every screen and dialog.
//
// The open screens form a chain: the scene holds one topmost screen and every
// screen may hold one child screen (a dialog). Only the deepest screen of the
// chain takes input: a screen ignores touches, the back key and button
// presses while it is closing, while it has a child, during the frame in
// which its child began to close, and while its touch handling is off.
//
// Protocol for subclasses:
//  - create the screen with new and hand it to VortScene::replaceTopmostVortScreen
//    (a whole-screen change), to addChildScreen of any screen of the chain
//    (a dialog; it goes to the deepest screen) or to
//    VortScene::addChildScreen_toBottomOfScreenHierarchy. The chain and the
//    engine's reference counting own it from then on; nothing deletes a
//    screen directly, and a screen is never added with the plain addChild;
//  - build the content on the content layer in init_OverrideThis (it runs
//    before the screen is attached), per-frame work in update_OverrideThis,
//    button presses in vortButtonPressed_OverrideThis, the back key in
//    keyBackClicked_OverrideThis (default: close), a dialog's end in the
//    parent's childScreenClosed_OverrideThis;
//  - close with closeScreen(). It closes the child first, tells the parent at
//    once (the parent takes input again from its next update), runs the
//    close animation when one is set or removes the screen at once, and after
//    the removal calls the parent's childScreenClosed_OverrideThis with the
//    closed screen, which stays valid until that call has returned.
#pragma once

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Layer.h"
#include "framework/IVortButtonListener.h"
#include "framework/IVortSliderListener.h"

class VortButton;
struct VortScreenBaseVariables;

// One accelerometer reading (or the filtered value handed to screens).
struct VortAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// One calibration step: sums the first ten readings and turns them into the
// calibration at the tenth. True while the reading was taken for calibration.
bool configureAcceleration(VortScreenBaseVariables* variables, const VortAcceleration& acceleration);

class VortScreenBase : public engine::Layer, public IVortButtonListener, public IVortSliderListener {
public:
    // Child screens sit on their parent's node at this z-order with this tag.
    static constexpr int CHILD_SCREEN_Z_ORDER = 50000;
    static constexpr int CHILD_SCREEN_TAG = 424242;
    // The id of the built-in close button.
    static constexpr int CLOSE_BUTTON_ID = -64242;
    // A touch that ends sooner than this after the screen was built, or after
    // the last touch-began it took, may close a close-on-touch-outside screen.
    static constexpr double TOUCH_OUTSIDE_MAX_SECONDS = 0.5;

    // Gamepad navigation directions.
    enum UIDirection { UIDIRECTION_NONE = 0, UIDIRECTION_PREVIOUS = 1, UIDIRECTION_NEXT = 2 };
    enum UIDirectionType { UIDIRECTIONTYPE_NONE = 0, UIDIRECTIONTYPE_HORIZONTAL = 1, UIDIRECTIONTYPE_VERTICAL = 2 };

    // Copied into every new screen: whether gamepad navigation is on.
    static bool MOGA_BUTTONS_ENABLED_BY_DEFAULT;
    static void setMOGA_BUTTONS_ENABLED_BY_DEFAULT(bool on);

    VortScreenBase();
    ~VortScreenBase() override;

    // --- hooks and chain operations ----------------------------------------
    virtual void mogaGotoPrevButton();
    virtual void mogaGotoNextButton();
    virtual void init_OverrideThis() {}
    virtual void update_OverrideThis(float dt) {}
    virtual void keyBackClicked_OverrideThis();
    virtual void vortButtonPressed_OverrideThis(int id) {}
    virtual void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void childScreenClosed_OverrideThis(VortScreenBase* child) {}
    virtual bool handleMogaMovementManuallyIfNeeded(UIDirection direction, UIDirectionType type) { return false; }
    virtual std::vector<VortButton*>& getMogaButtons();
    virtual bool mogaButtonBeforePressed_overrideThis() { return false; }
    virtual void setChildScreenHAX(VortScreenBase* child);
    virtual void setParentScreenHAX(VortScreenBase* parent);
    // Subclasses override this only to run extra steps, then call the base.
    virtual void closeScreen_OverrideThis_ONLY_IF_NEEDED();
    virtual void addChildScreen(VortScreenBase* dialog);
    virtual void replaceChildScreen(VortScreenBase* dialog);
    virtual void initTopmostVortScreen();
    // Run on the content layer when the screen closes (retained).
    virtual void addCloseAnimation(engine::Action* action);
    virtual VortScreenBase* getChildScreen();
    virtual VortScreenBase* getLastChildInHierarchy();
    virtual bool isClosing();
    virtual bool isClosingThisOrChildScreen();
    virtual void closeScreen();
    // Closes this screen but keeps its dialog open, handing it to this
    // screen's parent (or making it the topmost screen).
    virtual void closeScreenThisOnly_MoveChildScreensToParentScreen();
    virtual bool ignoreEvents();
    virtual VortScreenBase* getParentScreen();
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void didAccelerate_overrideThis(const VortAcceleration& acceleration) {}
    // Called when the screen becomes the topmost screen.
    virtual void addedAsChildScreen() {}
    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override;
    bool vortButtonPressable(int id, engine::Touch* touch) override;
    void VortSliderPressed(int id) override {}
    bool VortSliderPressable(int id) override;
    virtual void childScreenClosing();
    virtual void initInternal(VortScreenBase* parent);
    virtual void screenClosed_Remove_And_InformParent();

    // --- content layer ---------------------------------------------------------
    // All dialog content goes on it; the open and close animations move and
    // scale it. Window-sized, centred, anchor (0.5, 0.5).
    engine::Node* getContentLayer() const { return mContentLayer; }
    engine::Node* addContentChild(engine::Node* node);
    engine::Node* addContentChild(engine::Node* node, int z);
    engine::Node* addContentChild(engine::Node* node, int z, int tag);
    // Fractions of the window.
    void setContentLayerPosAndSize(const engine::Vec2& pos, const engine::Size& size);
    void setContentLayerSize(const engine::Size& size);
    void setContentLayerPos(const engine::Vec2& pos);
    // A button with this screen as listener, 0.1 x 0.1 of the parent, z 1.
    VortButton* addCloseScreenButton(engine::Node* parent, const engine::Vec2& pos, const engine::Vec2& anchor,
                                     const char* image, int id = CLOSE_BUTTON_ID);

    // --- ready-made open and close animations ---------------------------------
    // Grows out of `source` (usually the button that opened the dialog) and
    // shrinks back into it when closing.
    void setOpenAndCloseAnimation_growFromNode(engine::Node* source);
    // Drops in from above the window; the close moves it up and out unless
    // noCloseAnimation.
    void setOpenAndCloseAnimation_dropFromTopOfScreen(float duration = 1.f, bool noCloseAnimation = false);

    // A touch that ends outside the content layer's rectangle less than
    // TOUCH_OUTSIDE_MAX_SECONDS after the screen was built or after the last
    // touch-began it took closes the screen. The time is read from a
    // VortTimer (the wall clock; the engine's fake clock in tests).
    void setCloseScreenOnTouchOutsideArea(bool on);
    bool getCloseScreenOnTouchOutsideArea() const;

    bool isInitialised() const;

    // --- gamepad navigation (see VortMoga and MogaNavigation) -----------------
    // previous <-> next; anything else gives none.
    static UIDirection getInverseDir(UIDirection direction);
    // The per-frame step, run from update() before update_OverrideThis.
    void handleMogaStuff(float dt);
    // Moves the selection for `direction`: at once on a new direction, then
    // every MogaNavigation::REPEAT_SECONDS while it is held.
    void handleMogaMovement(float dt, UIDirection direction);
    // Horizontal when |x| > |y| (left direction for x < 0), else vertical
    // (up direction for y > 0); y grows upwards.
    UIDirection getMogaDirectionFromJoystick(const engine::Vec2& point, UIDirectionType& type);
    // Presses the selected button when it is pressable from the gamepad.
    void tryToPressActiveMogaButton();
    // What d-pad up and left mean; down and right mean the inverse.
    void setMogaUpDirection(UIDirection direction);
    void setMogaLeftDirection(UIDirection direction);
    // Raises the button's index past every earlier registered button with
    // the same index.
    void setNextFreeMogaIndexForButton(VortButton* button);
    // The last button of the list under the touch, or null.
    VortButton* getTouchedButtonOrNull(engine::Touch* touch, const std::vector<VortButton*>& buttons);
    VortButton* getTouchedMogaButtonOrNull(engine::Touch* touch);
    // With a gamepad connected: the "gamepad connected" banner on `image` at
    // `position` (fractions of the screen); answers whether it showed.
    bool showMogaConnectedIfConnected(const std::string& image, const engine::Vec2& position);
    bool hasMogaDeviceID() const;
    void addButtonForMoga(VortButton* button);
    void removeButtonFromMoga(VortButton* button);
    void clearAllMogaButtons();
    void setActiveMogaButton(VortButton* button, bool force);
    VortButton* getCurrentMogaSelectedButton() const;
    void setSelectedButton(bool on);
    void setMogaButtonsEnabled(bool on);
    bool isMogaButtonsEnabled() const;
    void setAccelerationAlpha(float alpha);
    float getAccelerationAlpha() const;

    // --- engine overrides -------------------------------------------------------
    void update(float dt) override;
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int localZOrder) override;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void didAccelerate(double x, double y, double z, double timestamp) override;
    void keyBackClicked() override;

protected:
    engine::Node* mContentLayer = nullptr;
    VortScreenBaseVariables* mVariables = nullptr;

private:
    void warnIfScreen(engine::Node* child);
};
