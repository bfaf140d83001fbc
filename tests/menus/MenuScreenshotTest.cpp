// Pictures of the main menu, the settings, the language and information
// screens, the sound credits, every help page and the theme-pack offers at
// 1280 x 720, in English and in Chinese, saved under tests/menus-screens/
// beside the test program. Each is checked: no placeholder picture, no raw
// key, no missing glyph, no text over another text or out of its panel or
// the window.
#include <functional>

#include "commonscreens/ChannelLoginOutDialog.h"
#include "commonscreens/DialogFrame.h"
#include "commonscreens/ErrorDialog.h"
#include "commonscreens/ExitDialog.h"
#include "commonscreens/LogInDialog.h"
#include "commonscreens/RepeatLoginErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "menus/HowToPlay.h"
#include "menus/HowToPlayCampaignShop.h"
#include "menus/HowToTournament.h"
#include "menus/InfoScreen.h"
#include "menus/LanguageScreen.h"
#include "menus/OnlyTutorialScreen.h"
#include "menus/SeasonalStoreDialog.h"
#include "menus/SoundCredits.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/LayoutCheck.h"

namespace menutest {
namespace {

// Each test runs once per language on a main menu already open. Dialogs are hung on that menu, run
// for some frames until they are at rest, then drawn and checked by shootAndCheck, and closed
// before the next one is opened.
class MenuScreenshotTest : public MenuTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The base SetUp loads English, so the language is set after it and before the menu is
        // built.
        useLanguage(GetParam());
        code = Localization::languageTypeToCode(GetParam());
        menu = openMenu();
        frames(30);
    }

    // The picture of the scene as it is now, saved and checked.
    void shootAndCheck(const std::string& name, const engine::Node* panel = nullptr,
                       std::vector<const engine::Node*> allowOverlap = {}, bool hasText = true,
                       std::vector<const engine::Node*> allowCovered = {}) {
        SCOPED_TRACE(name);
        // Saved before the checks, which do not stop the test, so a failing screen still leaves
        // its picture to look at. The language code in front keeps the two languages from
        // overwriting each other's files.
        shoot(code + "-" + name);
        // The picture holds the whole scene, but this check and the layout check look only at the
        // deepest open screen. A menu behind a dialog is therefore not checked again.
        const screenchecks::Report report = checkScene(panel);
        EXPECT_TRUE(report.ok()) << report.text();
        // A screen without labels would pass the text checks with nothing looked at, so at least
        // one is required unless the caller says the screen has no text.
        if (hasText) EXPECT_GT(report.labels, 0);
        testsupport::LayoutCheckOptions options;
        // Without a panel, texts are not held to a panel's edges.
        if (panel) options.panels.push_back(panel);
        options.allowOverlap = std::move(allowOverlap);
        options.skip = skip;
        options.allowCovered = std::move(allowCovered);
        EXPECT_LAYOUT_CLEAN(VortScene::getChildmostScreen(), options);
    }

    // The dialog on the menu, grown in.
    template <class T>
    T* openOnMenu(T* dialog) {
        // The dialog must be newly made and the menu must have no other child open. The 45 frames
        // let it reach full size; measured earlier, its texts and panel would still be scaled
        // down.
        menu->addChildScreen(dialog);
        frames(45);
        return dialog;
    }

    void closeDialog() {
        // Does nothing but run the frames when no dialog is open. It closes the menu's direct
        // child, and the frames let that child go before another is added.
        if (VortScreenBase* child = menu->getChildScreen()) child->closeScreen();
        frames(30);
    }

    // The panel picture among the node's direct children.
    static const engine::Node* panelIn(const engine::Node* node) {
        // Only direct children are searched, and the first sprite whose texture path contains the
        // panel picture's name wins. The node must not be null.
        for (const engine::Node* c : node->getChildren())
            if (auto* s = dynamic_cast<const engine::Sprite*>(c))
                if (s->getTexture() && s->getTexture()->getPath().find(DialogFrame::PANEL_PICTURE) != std::string::npos)
                    return s;
        // Callers pass this null on to shootAndCheck, which then leaves out the panel check.
        return nullptr;
    }

    std::string code;
    MainMenu* menu = nullptr;
    // Left out of the check: a locked button is covered by its lock on purpose.
    std::vector<const engine::Node*> skip;
};

// The campaign button hangs a little into the multiplayer button above it.
TEST_P(MenuScreenshotTest, TheMainMenu) {
    // Only these two buttons are allowed to overlap; the rest of the menu is still checked.
    shootAndCheck("mainmenu", nullptr,
                  {menu->getButton(MainMenu::BUTTON_MULTIPLAYER), menu->getButton(MainMenu::BUTTON_SINGLEPLAYER)});
}

TEST_P(MenuScreenshotTest, EverySharedDialog) {
    // Each entry holds a function and not a finished dialog, so a dialog is built only when its
    // turn comes, after the one before it was closed, and its texts are read in the test's
    // language.
    struct Shot {
        const char* name;
        std::function<VortScreenBase*()> make;
    };
    const Shot shots[] = {
        {"error", [] { return new ErrorDialog(Localization::getStr("errornodatatext")); }},
        {"error-picture",
         [] {
             return new ErrorDialog(Localization::getStr("campaignpacklocked"), Localization::getStr("campaignpack"),
                                    "ui/lock.png");
         }},
        {"repeatlogin",
         [] {
             return new RepeatLoginErrorDialog(Localization::getStr("ombrakickoff"),
                                               Localization::getStr("ombranetworkerrortopic"), "ombraui/title.png");
         }},
        {"channellogout", [] { return new ChannelLoginOutDialog("", "", ""); }},
        {"login-wifi", [] { return new LogInDialog(LogInDialog::MODE_LOGIN_OVER_WIFI); }},
        {"login-network", [] { return new LogInDialog(LogInDialog::MODE_NETWORK_ERROR); }},
        {"login-realtime", [] { return new LogInDialog(LogInDialog::MODE_REALTIME_FAILED); }},
        {"login-nodata", [] { return new LogInDialog(LogInDialog::MODE_NO_DATA); }},
        {"login-publisher", [] { return new LogInDialog(LogInDialog::MODE_PUBLISHER_ERROR); }},
        {"login-kickedoff", [] { return new LogInDialog(LogInDialog::MODE_KICKED_OFF); }},
        {"reward-redeemed", [] { return new RewardDialog(RewardDialog::KIND_REDEEM_SUCCEEDED, "100"); }},
        {"reward-chips", [] { return new RewardDialog(RewardDialog::KIND_CHIPS_SUCCEEDED, ""); }},
        {"reward-filled",
         [] {
             return RewardDialog::createRewardDialogWithDefaults(Localization::getStr("snowmanpack"),
                                                                 "levels/sp_bomb.png",
                                                                 Localization::getStr("snowmanpackreceived"),
                                                                 engine::Size(0.6f, 0.6f));
         }},
        {"exit", [] { return new ExitDialog(); }},
    };
    for (const Shot& shot : shots) {
        VortScreenBase* dialog = openOnMenu(shot.make());
        // Looked up for each dialog, as one without the panel picture gives null and is checked
        // without a panel.
        const engine::Node* panel = panelIn(dialog->getContentLayer());
        // The channel's logout dialog is a picture and a button.
        shootAndCheck(std::string("dialog-") + shot.name, panel, {}, std::string(shot.name) != "channellogout");
        // The menu has to be free again before the next round adds its dialog.
        closeDialog();
    }
}

TEST_P(MenuScreenshotTest, SettingsLanguageInformationAndCredits) {
    auto* settings = openOnMenu(new Settings());
    shootAndCheck("settings", panelIn(settings->getContentLayer()));
    auto* languages = new LanguageScreen();
    // The screens are nested: languages, then information, hang on the settings, and the credits
    // on the information screen. Each new one becomes the deepest screen, which is the one
    // checked.
    settings->addChildScreen(languages);
    frames(30);
    shootAndCheck("languages");
    // Closed before the information screen is added, so that the settings have one child at a
    // time.
    languages->closeScreen();
    frames(30);
    auto* info = new InfoScreen();
    settings->addChildScreen(info);
    frames(30);
    shootAndCheck("info", panelIn(info->getContentLayer()));
    auto* credits = new SoundCredits();
    info->addChildScreen(credits);
    frames(30);
    shootAndCheck("soundcredits", panelIn(credits->getContentLayer()));
}

TEST_P(MenuScreenshotTest, EveryHelpPage) {
    auto* tips = openOnMenu(new OnlyTutorialScreen(false));
    // Pages count from 0 but the pictures from 1, so page 0 is saved as howtoplay-1. The picture
    // is taken before the button is pressed; the press after the last page has no picture, as the
    // dialog is closed next.
    for (int page = 0; page < HowToPlay::PAGES; ++page) {
        shootAndCheck("howtoplay-" + std::to_string(page + 1));
        tips->getHelp()->vortButtonPressed(HowToPlay::BUTTON_NEXT);
        frames();
    }
    closeDialog();
    // The same screen built with the other flag, saved under its own name so that it does not
    // replace a page's picture.
    openOnMenu(new OnlyTutorialScreen(true));
    shootAndCheck("howtoplay-closeonly");
    closeDialog();
    openOnMenu(new HowToTournament());
    shootAndCheck("howtotournament");
    closeDialog();
    openOnMenu(new HowToPlayCampaignShop());
    shootAndCheck("howtoplaycampaignshop");
}

TEST_P(MenuScreenshotTest, TheThemePackOffers) {
    for (int pack : {4, 6, 1, 13, 16}) {
        auto* offer = openOnMenu(new SeasonalStoreDialog(static_cast<GameTheme::Theme>(pack), false));
        // Emptied in each round, so a button of the offer just closed is not carried into the next
        // pack's check.
        skip.clear();
        // Only a locked offer has its buy button left out; on an unlocked one the button is
        // checked like the rest.
        if (offer->isLocked()) skip.push_back(offer->getBuyButton());
        shootAndCheck("pack-" + std::to_string(pack), offer->getPoster());
        closeDialog();
    }
    // Unlocked before the dialog is built, so pack 4 is now shown as owned. The name pack-4-owned
    // keeps it apart from the pack-4 picture of the loop.
    profile()->unlockSnowmanPack();
    auto* owned = openOnMenu(new SeasonalStoreDialog(GameTheme::THEME_SNOWMAN, false));
    shootAndCheck("pack-4-owned", owned->getPoster());
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuScreenshotTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             // The code becomes the end of the test's name. GoogleTest wants these
                             // names unique and made only of letters, digits and underscores,
                             // which matters when a language is added to the list.
                             return Localization::languageTypeToCode(info.param);
                         });

}  // namespace
}  // namespace menutest
