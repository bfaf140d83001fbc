// Every language of the language table, as the game's start loads it: its
// file holds every key the English file holds, and the main menu, the
// settings, a training match screen and its lobby show no text as its raw
// key and no character their font lacks.
#include <set>

#include "match/Factory.h"
#include "matchscreen/GameScreen.h"
#include "menus/LanguageScreen.h"
#include "tests/menus/MenuFixture.h"

namespace menutest {
namespace {

const Language kLanguages[] = {LANGUAGE_ENGLISH, LANGUAGE_CHINESE, LANGUAGE_CHINESE_TRADITIONAL,
                               LANGUAGE_FRENCH,  LANGUAGE_ITALIAN, LANGUAGE_GERMAN,
                               LANGUAGE_SPANISH, LANGUAGE_RUSSIAN, LANGUAGE_PORTUGUESE,
                               LANGUAGE_FINNISH};

class LanguageWalkTest : public MenuTest, public ::testing::WithParamInterface<Language> {
protected:
    // Every drawn label under the node: a raw key or a character without a
    // glyph is a finding.
    void walk(const engine::Node* node, const std::string& where, std::vector<std::string>& findings) {
        static const screenchecks::Table english = readTable("en");
        if (!node || !node->isVisible()) return;
        if (auto* label = dynamic_cast<const engine::Label*>(node)) {
            const std::string& text = label->getString();
            ++labels;
            auto it = english.find(text);
            if (it != english.end() && it->second != text) findings.push_back(where + ": raw key \"" + text + "\"");
            std::string lacking;
            for (char32_t cp : engine::utf8::decode(text))
                if (cp != U'\n' && cp != U' ' && label->getFont()->glyph(cp).missing)
                    lacking += engine::utf8::encode(std::u32string(1, cp));
            // (The China edition's region name is "中国" in every language:
            // the Latin font draws it from the Chinese face.)
            if (!lacking.empty())
                findings.push_back(where + ": \"" + text + "\" lacks \"" + lacking + "\"");
        }
        for (const engine::Node* child : node->getChildren()) walk(child, where, findings);
    }

    int labels = 0;
};

TEST_P(LanguageWalkTest, FileHoldsEveryKey) {
    const std::string code = Localization::languageTypeToCode(GetParam());
    screenchecks::Table english = readTable("en");
    screenchecks::Table own = readTable(code);
    std::vector<std::string> missing;
    for (const auto& [key, text] : english)
        if (!own.count(key)) missing.push_back(key);
    EXPECT_TRUE(missing.empty()) << code << " lacks " << missing.size() << " keys, the first "
                                 << (missing.empty() ? "" : missing.front());
}

TEST_P(LanguageWalkTest, MenuMatchAndLobbyShowNoRawKeyAndNoMissingGlyph) {
    useLanguage(GetParam());
    // The language's own texts are the ones shown.
    const screenchecks::Table own = readTable(Localization::languageTypeToCode(GetParam()));
    ASSERT_TRUE(own.count("settingsscreen"));
    EXPECT_EQ(Localization::getStr("settingsscreen"), own.at("settingsscreen"));
    std::vector<std::string> findings;
    MainMenu* menu = openMenu();
    frames(30);
    walk(scene, "main menu", findings);
    menu->vortButtonPressed(MainMenu::BUTTON_SETTINGS);
    frames(30);
    walk(scene, "settings", findings);
    menu->getChildScreen()->addChildScreen(new LanguageScreen());
    frames(30);
    walk(scene, "languages", findings);

    TutorialHandler::disableTutorial();
    srand48(3);
    VortScene::replaceTopmostVortScreen(Factory::createGameScreenTraining(), true);
    ASSERT_NE(GameScreen::getInstance(), nullptr);
    for (int i = 0; i < 300 && !GameScreen::getInstance()->getChildScreen(); ++i) frames();
    ASSERT_NE(GameScreen::getInstance()->getChildScreen(), nullptr) << "the training lobby";
    walk(scene, "lobby", findings);
    if (VortScreenBase* lobby = GameScreen::getInstance()->getChildScreen()) lobby->closeScreen();
    frames(120);
    walk(scene, "match", findings);

    EXPECT_GT(labels, 40);
    std::string all;
    for (const std::string& f : findings) all += "\n  " + f;
    EXPECT_TRUE(findings.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageWalkTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return Localization::languageTypeToCode(info.param);
                         });

}  // namespace
}  // namespace menutest
