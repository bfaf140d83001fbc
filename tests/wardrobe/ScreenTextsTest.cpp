// Every text the wardrobe screens show is in the language files the game
// ships: the customisation screen with its price lines and pack names, the
// next-game note, every item grid with its badges and row titles, and the
// colour picker, in Chinese and in English. A missing key would show as the
// key itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobescreens/CustomizeItemsDialog.h"
#include "wardrobescreens/HairColorDialog.h"

namespace wardrobetest {
namespace {

constexpr int kHatFez = 4;     // 3000 coins, no pack
constexpr int kHatArmy = 20;   // army pack
constexpr int kFaceOrc = 43;   // orc pack
constexpr int kHatSignIn = 16; // shows the sign-in reward's name

// The texts of every label under the node.
void collectTexts(const engine::Node* node, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) out.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) collectTexts(child, out);
}

class ScreenTextsTest : public WardrobeScreenTest, public ::testing::WithParamInterface<Language> {
protected:
    // Builds every screen and state of the wardrobe that shows a text.
    void showEverything() {
        CustomizeDialog* screen = openWardrobe(false, true);  // with the next-game note
        CustomizeDialogVariables* s = screen->getVariables();
        // A price in coins, a pack, and a pack with coins.
        s->selection[ITEMTYPE_HATS] = kHatFez;
        screen->recalculateLockedItems();
        s->selection[ITEMTYPE_HATS] = kHatArmy;
        screen->recalculateLockedItems();
        s->selection[ITEMTYPE_HATS] = kHatSignIn;
        s->selection[ITEMTYPE_HEADS] = kFaceOrc;
        s->selection[ITEMTYPE_BODIES] = 3;
        screen->recalculateLockedItems();
        driver.step();
        collectTexts(scene, texts);
        for (ItemType kind : {ITEMTYPE_HATS, ITEMTYPE_TAUNTS, ITEMTYPE_GREETINGS, ITEMTYPE_HAIRS, ITEMTYPE_HEADS,
                              ITEMTYPE_BODIES, ITEMTYPE_BOMBS, ITEMTYPE_ACCESSORIES, ITEMTYPE_FLAGS,
                              ITEMTYPE_PRESET_CHARACTERS, ITEMTYPE_PRESIDENT_CHARACTERS}) {
            auto* grid = new CustomizeItemsDialog(screen, kind);
            screen->addChildScreen(grid);
            driver.step();
            collectTexts(grid, texts);
            grid->closeScreen();
            driver.step(30);
        }
        auto* picker = new HairColorDialog(screen);
        screen->addChildScreen(picker);
        driver.step();
        collectTexts(picker, texts);
    }
    std::vector<std::string> texts;
};

TEST_P(ScreenTextsTest, EveryKeyTheScreensAskForIsInTheLanguageFile) {
    Localization::loadLanguageTable(GetParam());
    ASSERT_EQ(Localization::getLanguage(), GetParam());
    engine::LogCapture log;
    showEverything();
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Could not find value from languagemap"), std::string::npos) << line;
    EXPECT_GT(texts.size(), 40u);
    // The texts shown are the language's own, not keys.
    for (const char* key : {"customizecharacter", "accessories", "hatbutton", "sign", "armypack", "orcpack", "buy",
                            "eyes", "glasses", "choosecolors", "changestakeeffectfornextgame"})
        for (const std::string& text : texts) EXPECT_NE(text, key);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextsTest, ::testing::Values(LANGUAGE_CHINESE, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return Localization::languageTypeToCode(info.param);
                         });

}  // namespace
}  // namespace wardrobetest
