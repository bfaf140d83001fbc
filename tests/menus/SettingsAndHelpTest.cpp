// The settings screen's switches and buttons, the language table and the
// language screen's rebuild, and the help screens' paging and buttons.
#include "commonscreens/LogInDialog.h"
#include "matchscreen/GameScreen.h"
#include "menus/HowToPlay.h"
#include "menus/HowToTournament.h"
#include "menus/LanguageScreen.h"
#include "menus/OnlyTutorialScreen.h"
#include "onlinescreens/ChooseBattleTypeDialog.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "tests/menus/MenuFixture.h"

namespace menutest {
namespace {

// Drives the settings, language and help screens on a main menu that SetUp opens afresh for each
// test, then checks what the presses leave in the audio state, the stored values, the language and
// the screen tree. A press arrives either through tap() on a button or straight through
// vortButtonPressed() with the button's number, which also reaches buttons that are disabled,
// hidden or absent. After opening or closing a screen the tests let frames run before they look it
// up again, so pointers to earlier screens are replaced along the way. HelpTest is this same
// fixture under a second name, so the help tests start from the same open menu.
class SettingsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu = openMenu();
    }
    // Presses the menu's button through its handler, lets 40 frames pass for the screen to appear,
    // then searches the menu's children. Callers that go on to use the result check it for null
    // first or rely on the opening having worked.
    Settings* openSettings() {
        menu->vortButtonPressed(MainMenu::BUTTON_SETTINGS);
        frames(40);
        return childOf<Settings>(menu);
    }
    MainMenu* menu = nullptr;
};

TEST_F(SettingsTest, SoundAndMusicSwitchesAreStoredAndTheMusicFollows) {
    Settings* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    // Asks for the menu music first, so that the later check for silence has something to prove:
    // with nothing playing it would pass whatever the switch did.
    Audio::playMusicIfSameMusicNotAlreadyPlaying(MainMenu::MENU_MUSIC);
    frames();
    // The presses below toggle, so both switches must start on. From an off state the same taps
    // would turn them on and every later expectation would be reversed.
    ASSERT_TRUE(Audio::isSoundsOn());
    ASSERT_TRUE(Audio::isMusicOn());

    tap(settings->getButton(Settings::BUTTON_SOUND));
    tap(settings->getButton(Settings::BUTTON_MUSIC));
    EXPECT_FALSE(Audio::isSoundsOn());
    EXPECT_FALSE(Audio::isMusicOn());
    EXPECT_FALSE(Audio::isPlayingMusic());
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The fallback passed here is the opposite of the expected value, so a key that was never
    // written fails the check instead of passing by default. The music check after switching back
    // on uses false for the same reason.
    EXPECT_FALSE(store->getBoolForKey("a_sound", true));
    EXPECT_FALSE(store->getBoolForKey("a_music", true));

    settings->vortButtonPressed(Settings::BUTTON_MUSIC);
    frames();
    EXPECT_TRUE(Audio::isMusicOn());
    EXPECT_TRUE(store->getBoolForKey("a_music", false));
    EXPECT_TRUE(Audio::isPlayingMusic());
    // At least one event per button is asked for, not an exact number, since the music button is
    // pressed twice in this test and the sound button once.
    for (const char* e : {"点击设置面板：声音按钮次数", "点击设置面板：音乐按钮次数"})
        EXPECT_GE(std::count(hostEvents().begin(), hostEvents().end(), e), 1) << e;
}

TEST_F(SettingsTest, LanguageButtonNamesTheLanguageAndIsSwitchedOffAndRedeemFollowsItsSwitch) {
    Settings* settings = openSettings();
    VortButton* language = settings->getButton(Settings::BUTTON_LANGUAGE);
    ASSERT_NE(language, nullptr);
    EXPECT_FALSE(language->isEnabled());
    ASSERT_NE(language->getLabelFromBGnode(), nullptr);
    EXPECT_EQ(language->getLabelFromBGnode()->getString(), Localization::getStr("language_en"));
    EXPECT_FALSE(settings->getButton(Settings::BUTTON_REDEEM)->isVisible());
    EXPECT_FALSE(settings->getButton(Settings::BUTTON_GAMES_SERVICE)->isVisible());
    // The first settings screen is closed and given time to leave, so that the next openSettings()
    // finds the new one and not this one.
    settings->closeScreen();
    frames(40);

    // The switch is set while no settings screen is open. The redeem button was hidden on the
    // first screen and must be visible on the one built after the change.
    profile()->setRedeemcodeSwitch(true);
    settings = openSettings();
    EXPECT_TRUE(settings->getButton(Settings::BUTTON_REDEEM)->isVisible());
    // OK closes, like the back key.
    tap(settings->getButton(Settings::BUTTON_OK));
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

TEST_F(SettingsTest, GamesServiceLabelChangesAtMostEverySixteenFrames) {
    Settings* settings = openSettings();
    VortButton* service = settings->getButton(Settings::BUTTON_GAMES_SERVICE);
    engine::Label* label = service->getLabelFromBGnode();
    ASSERT_NE(label, nullptr);
    // Waits one whole refresh period so the label has settled on the signed-out text before the
    // state changes.
    frames(Settings::LABEL_REFRESH_FRAMES);
    ASSERT_EQ(label->getString(), Localization::getStr("login"));
    signedIn = true;
    // Stays -1 if the label never changes, which the check for more than 0 then reports. If the
    // text turns on the fifth frame, the loop stores 5 and stops, and 5 lies within the period.
    int changedAfter = -1;
    for (int n = 1; n <= Settings::LABEL_REFRESH_FRAMES && changedAfter < 0; ++n) {
        frames();
        if (label->getString() == Localization::getStr("logout")) changedAfter = n;
    }
    EXPECT_GT(changedAfter, 0);
    EXPECT_LE(changedAfter, Settings::LABEL_REFRESH_FRAMES);

    settings->vortButtonPressed(Settings::BUTTON_GAMES_SERVICE);
    EXPECT_EQ(hostCalls("gameServicesForceLogOut"), 1u);
    signedIn = false;
    settings->vortButtonPressed(Settings::BUTTON_GAMES_SERVICE);
    EXPECT_EQ(hostCalls("gameServicesSignIn"), 1u);
    // No frame runs between the press and this check, so the text must be set by the press itself
    // and not by the periodic refresh.
    EXPECT_EQ(label->getString(), "Connecting");
}

TEST_F(SettingsTest, LanguageTableGivesEachChoiceItsNumberCodeAndFont) {
    struct Row {
        int id, language;
        const char* code;
        const char* font;
    };
    // The button numbers cover 4344 to 4352 without a gap but do not follow the language numbers:
    // 4345 is language 5, while 4351 is language 1. Language numbers also jump from 7 to 11, so
    // neither can be computed from the other.
    const Row rows[] = {
        {4344, 0, "en", "fonts/sapperpals_font.fnt"},  {4351, 1, "cn", "fonts/sapperpals_china.fnt"},
        {4352, 2, "tw", "fonts/sapperpals_tw_font.fnt"}, {4346, 3, "fr", "fonts/sapperpals_font.fnt"},
        {4347, 4, "it", "fonts/sapperpals_font.fnt"},  {4345, 5, "de", "fonts/sapperpals_font.fnt"},
        {4348, 6, "es", "fonts/sapperpals_font.fnt"},  {4350, 7, "ru", "fonts/sapperpals_font.fnt"},
        {4349, 11, "pt", "fonts/sapperpals_font.fnt"},
    };
    // The loop below checks just the rows listed here. Comparing the sizes makes a choice added to
    // the screen fail until it has its row.
    EXPECT_EQ(LanguageScreen::choices().size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const LanguageScreen::Choice* c = LanguageScreen::choiceOf(r.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->language, r.language);
        EXPECT_EQ(Localization::languageTypeToCode(static_cast<Language>(r.language)), r.code);
        EXPECT_STREQ(c->font, r.font);
    }
    // The numbers directly below and above the range must give null, so other buttons are not
    // taken for languages.
    EXPECT_EQ(LanguageScreen::choiceOf(4343), nullptr);
    EXPECT_EQ(LanguageScreen::choiceOf(4353), nullptr);
}

TEST_F(SettingsTest, ChoosingALanguageStoresItAndRebuildsTheMenuWithSettingsInIt) {
    Settings* settings = openSettings();
    // Goes through the handler because the button itself is disabled, as the language button's own
    // test expects.
    settings->vortButtonPressed(Settings::BUTTON_LANGUAGE);
    frames(40);
    auto* languages = childOf<LanguageScreen>(settings);
    ASSERT_NE(languages, nullptr);
    // OK closes and keeps the font.
    const std::string font = VUU::getDefaultFont();
    tap(languages->getButton(LanguageScreen::BUTTON_OK));
    frames(40);
    EXPECT_EQ(settings->getChildScreen(), nullptr);
    EXPECT_EQ(VUU::getDefaultFont(), font);

    settings->vortButtonPressed(Settings::BUTTON_LANGUAGE);
    frames(40);
    languages = childOf<LanguageScreen>(settings);
    ASSERT_NE(languages, nullptr);
    tap(languages->getButton(4351));
    frames(40);
    EXPECT_EQ(VUU::getDefaultFont(), "fonts/sapperpals_china.fnt");
    EXPECT_EQ(Localization::getLanguage(), LANGUAGE_CHINESE);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("localization_language", ""), "cn");
    // The choice replaces the menu, so the search starts again from the scene and no longer uses
    // the fixture's menu or the old settings pointer.
    auto* rebuilt = dynamic_cast<OmbraMainMenu*>(VortScene::getTopmostVortScreen());
    ASSERT_NE(rebuilt, nullptr);
    auto* newSettings = childOf<Settings>(rebuilt);
    ASSERT_NE(newSettings, nullptr);
    EXPECT_EQ(newSettings->getTitleLabel()->getString(), Localization::getStr("settingsscreen"));
    // The title check above compares two texts from the same table and would also pass in English.
    // This one proves that the table really changed.
    EXPECT_NE(Localization::getStr("settingsscreen"), "Settings");
}

using HelpTest = SettingsTest;

TEST_F(HelpTest, PagesWrapAroundBothWaysWithTheirTitles) {
    auto* tips = new OnlyTutorialScreen(true);
    menu->addChildScreen(tips);
    frames(40);
    HowToPlay* help = tips->getHelp();
    ASSERT_NE(help, nullptr);
    const char* titles[] = {"howtoplay1", "howtoplay2", "howtoplay3"};
    EXPECT_EQ(help->getCurrentPage(), 0);
    // One step back from page 0 must land on the last page, 2. From there, four steps forward give
    // 0, 1, 2 and 0 again, which crosses the end once more in the other direction.
    tap(help->getArrow(HowToPlay::BUTTON_PREVIOUS));
    EXPECT_EQ(help->getCurrentPage(), 2);
    EXPECT_EQ(help->getTitleLabel()->getString(), Localization::getStr(titles[2]));
    EXPECT_TRUE(help->getPage(2)->isVisible());
    EXPECT_FALSE(help->getPage(0)->isVisible());
    for (int expected : {0, 1, 2, 0}) {
        help->vortButtonPressed(HowToPlay::BUTTON_NEXT);
        EXPECT_EQ(help->getCurrentPage(), expected);
        EXPECT_EQ(help->getTitleLabel()->getString(), Localization::getStr(titles[expected]));
    }
}

TEST_F(HelpTest, CloseOnlyTipsCannotStartAMatchAndTheOtherFormHidesItsClose) {
    auto* closeOnly = new OnlyTutorialScreen(true);
    menu->addChildScreen(closeOnly);
    frames(40);
    EXPECT_EQ(closeOnly->getOkButton(), nullptr);
    // This form has no OK button, but the handler can still be called with its number. Two frames
    // are enough for OK to reach the match in the other form below, so the same wait shows that
    // nothing starts here.
    closeOnly->vortButtonPressed(OnlyTutorialScreen::BUTTON_OK);
    frames(2);
    EXPECT_EQ(VortScene::getTopmostVortScreen(), menu);
    tap(closeOnly->getCloseButton());
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);

    auto* tips = new OnlyTutorialScreen(false);
    menu->addChildScreen(tips);
    frames(40);
    ASSERT_NE(tips->getCloseButton(), nullptr);
    EXPECT_FALSE(tips->getCloseButton()->isVisible());
    // The close button exists but is hidden, and its number must be ignored too. The 40 frames are
    // the time in which the first form closed, so finding the tips still open means that the press
    // had no effect.
    tips->vortButtonPressed(OnlyTutorialScreen::BUTTON_CLOSE);
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), tips);
    tap(tips->getOkButton());
    frames(2);
    EXPECT_NE(dynamic_cast<GameScreen*>(VortScene::getTopmostVortScreen()), nullptr);
    EXPECT_EQ(std::count(sdkCommands.begin(), sdkCommands.end(), "ifCanReturnMain"), 1);
}

TEST_F(HelpTest, TournamentPlayNeedsASignedInGamesServiceElseTheWifiLogin) {
    // Both passes use the same menu. Play must put the next screen in the help's place as the
    // menu's child: the login in its wifi mode when signed out, the battle choice when signed in.
    for (bool signedInNow : {false, true}) {
        SCOPED_TRACE(signedInNow);
        signedIn = signedInNow;
        auto* help = new HowToTournament();
        menu->addChildScreen(help);
        frames(40);
        tap(help->getPlayButton());
        frames(40);
        VortScreenBase* next = menu->getChildScreen();
        ASSERT_NE(next, nullptr);
        if (signedInNow) {
            EXPECT_NE(dynamic_cast<ChooseBattleTypeDialog*>(next), nullptr);
        } else {
            auto* login = dynamic_cast<LogInDialog*>(next);
            ASSERT_NE(login, nullptr);
            EXPECT_EQ(login->getMode(), LogInDialog::MODE_LOGIN_OVER_WIFI);
        }
        // Clears the menu for the next pass; otherwise the next help screen would be added while
        // this one is still open.
        next->closeScreen();
        frames(40);
    }
    auto* help = new HowToTournament();
    menu->addChildScreen(help);
    frames(40);
    tap(help->getCloseButton());
    frames(40);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

}  // namespace
}  // namespace menutest
