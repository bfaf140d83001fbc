// Three pages of how-to-play help with arrows to page through them: the
// illustrated controls, five tips, and the power-ups with what they do.
// Not a screen: a node that an owner (OnlyTutorialScreen) builds with
// init and adds to its tree. The arrows (3 next, 4 previous) wrap around;
// the title shows "howtoplay1" to "howtoplay3" for the page shown.
#pragma once

#include <array>

#include "engine/Label.h"
#include "engine/Node.h"
#include "framework/IVortButtonListener.h"
#include "framework/VortLayout.h"

class VortButton;

class HowToPlay : public engine::Node, public IVortButtonListener {
public:
    static constexpr int BUTTON_NEXT = 3;
    static constexpr int BUTTON_PREVIOUS = 4;
    static constexpr int PAGES = 3;

    HowToPlay();
    static HowToPlay* create();

    // Builds the title and arrows on `titleParent` and the pages on
    // `pageParent`; `shifted` moves everything down by 0.05 of the parents.
    void init(engine::Node* titleParent, engine::Node* pageParent, bool shifted);

    void vortButtonPressed(int id) override;
    // The presses follow the screen the help is shown on.
    bool vortButtonPressable(int id) override;

    int getCurrentPage() const { return mPage; }
    engine::Node* getPage(int index) const { return index >= 0 && index < PAGES ? mPages[index] : nullptr; }
    engine::Label* getTitleLabel() const { return mTitle; }
    VortButton* getArrow(int id) const { return id == BUTTON_NEXT ? mNext : id == BUTTON_PREVIOUS ? mPrevious : nullptr; }

private:
    void showPage(int index);

    engine::Label* mTitle = nullptr;
    VortLayout mTitleLayout;
    int mPage = 0;
    std::array<engine::Node*, PAGES> mPages{};
    VortButton* mNext = nullptr;
    VortButton* mPrevious = nullptr;
};
