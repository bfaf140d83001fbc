// The language choice. Each language button stores its language, makes the
// language's font the default font and rebuilds the menu in the new
// language with a new settings screen on it (the whole chain of screens is
// replaced). OK (id 4343) and the back key close the screen and change
// nothing.
//
// The first row holds English, simplified and traditional Chinese; the
// second row the other languages of the language table.
#pragma once

#include <vector>

#include "framework/VortScreenBase.h"

class LanguageScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 4343;

    // One language of the choice.
    struct Choice {
        int id;
        int language;  // the Localization language number
        const char* code;
        const char* font;
    };
    // Every choice, in button order; null for an id that is no choice.
    static const std::vector<Choice>& choices();
    static const Choice* choiceOf(int id);

    LanguageScreen();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;

    // The edition's main menu with a new settings screen on it becomes the
    // topmost screen.
    static void recreateMainMenu();

    VortButton* getButton(int id) const;

private:
    std::vector<std::pair<int, VortButton*>> mButtons;
};
