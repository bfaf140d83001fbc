// The account screens and the edition's main menu drawn at 1280 x 720 in
// English and Chinese: every picture has its source (no placeholder box),
// every text is the language's (no raw key), and no text runs into another
// text, out of its window or off the screen. The pictures are saved in the
// test's writable folder, and with ARENA_KEEP_SCREENSHOTS=DIR in DIR too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/AppDelegate.h"
#include "framework/VortSliderBase.h"
#include "publisherscreens/AgreementDialog.h"
#include "publisherscreens/OnlineAccountDialog.h"
#include "publisherscreens/PlayerInfoAndRecord.h"
#include "tests/publisherscreens/AccountFixture.h"

namespace accounttest {
namespace {

using State = OnlineAccount::State;

// An axis-aligned rectangle in world coordinates. Both checks below rely on x0 <= x1 and y0 <= y1,
// which worldBox ensures by taking minimums and maximums.
struct Box {
    float x0, y0, x1, y1;
    // Boxes must overlap by more than the slack on both axes to count. With a slack of 2, spans 0
    // to 100 and 98 to 150 only touch (98 + 2 < 100 is false), while 97 to 150 overlaps.
    bool intersects(const Box& o, float slack) const {
        return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
    }
    // Here the slack is lenient the other way: each edge may stick out by up to that much.
    bool inside(const Box& o, float slack) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
};

// A node is drawn only if its whole chain of ancestors is shown, so a visible child of a hidden or
// fully transparent parent counts as hidden.
bool visible(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getOpacity() == 0) return false;
    return true;
}

// All four corners are transformed, because under a rotation or a mirrored scale the node's own
// origin need not be the lowest corner in world space.
Box worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                                     node->convertToWorldSpace({0, s.height}),
                                     node->convertToWorldSpace({s.width, s.height})};
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        b.x0 = std::min(b.x0, c.x);
        b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x);
        b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

// The panel a text belongs to: its nearest window picture, else the screen.
const engine::Node* panelOf(const engine::Node* node) {
    // The walk starts at the parent and the first match wins, so text in a window on a screen
    // belongs to the window. Text under neither a window nor a screen gets null.
    for (const engine::Node* n = node->getParent(); n; n = n->getParent()) {
        auto* s = dynamic_cast<const engine::Sprite*>(n);
        if (s && s->getTexture() && s->getTexture()->getPath() == "bg/pause_background.png") return n;
        if (dynamic_cast<const VortScreenBase*>(n)) return n;
    }
    return nullptr;
}

// What one walk over the scene gathers. The label pointers are not owned and hold only while the
// scene stays unchanged, so they are used before the next frame runs.
struct Look {
    std::vector<std::string> problems;
    std::vector<std::pair<const engine::Label*, Box>> texts;
};

// Walks the tree depth first. Returning early on a hidden node or a slider leaves out its entire
// subtree, pictures as well as texts.
void collect(const engine::Node* node, Look& look) {
    if (!visible(node)) return;
    // A scrolling list shows its texts cut to its own box.
    if (dynamic_cast<const VortSliderBase*>(node)) return;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        if (sprite->getTexture() && sprite->getTexture()->isPlaceholder())
            look.problems.push_back("placeholder " + sprite->getTexture()->getPath());
    // A progress timer draws its picture through a sprite it holds, so that sprite's texture is
    // looked up here on its own.
    if (auto* timer = dynamic_cast<const engine::ProgressTimer*>(node))
        if (timer->getSprite() && timer->getSprite()->getTexture()->isPlaceholder())
            look.problems.push_back("placeholder " + timer->getSprite()->getTexture()->getPath());
    // Labels holding only spaces and line breaks are skipped: they show nothing, yet their boxes
    // could still collide with other texts.
    auto* label = dynamic_cast<const engine::Label*>(node);
    // An outlined text's copies lie under it on purpose.
    if (label && !dynamic_cast<const engine::Label*>(node->getParent()) &&
        label->getString().find_first_not_of(" \n") != std::string::npos)
        look.texts.push_back({label, worldBox(label)});
    for (const engine::Node* child : node->getChildren()) collect(child, look);
}

class ScreensLookTest : public AccountTest, public ::testing::WithParamInterface<Language> {
protected:
    // The language is set after the base set-up and before any test builds a screen, so the texts
    // and fonts are in place when the labels are made.
    void SetUp() override {
        AccountTest::SetUp();
        Localization::loadLanguageTable(GetParam());
        startup::setFontsForLanguage(GetParam());
    }

    // Draws the scene, saves it, and checks what it shows.
    void look(const std::string& name) {
        // Runs frames before drawing, so that a screen just added or a button just pressed is
        // reflected in the picture.
        frames(2);
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        const std::string file = name + "-" + Localization::languageTypeToCode(GetParam()) + ".png";
        // A failed assertion here leaves only this method; the calling test goes on to its next
        // picture.
        ASSERT_TRUE(keepScreenshot(renderer.target(), file));
        Look l;
        collect(scene, l);
        const Box screen{0, 0, 1280, 720};
        for (size_t i = 0; i < l.texts.size(); ++i) {
            const auto& [label, box] = l.texts[i];
            const std::string text = label->getString();
            // The two pixels of slack tolerate rounding and the thin margin around glyphs.
            if (!box.inside(screen, 2.f)) l.problems.push_back("off the screen: " + text);
            const engine::Node* panel = panelOf(label);
            // Only a window picture is checked this way. When the panel is the screen itself, the
            // check against the 1280 x 720 box already covers it.
            if (panel && dynamic_cast<const engine::Sprite*>(panel) && !box.inside(worldBox(panel), 2.f))
                l.problems.push_back("out of its window: " + text);
            // Starting at i + 1 tests each pair once. Texts of different panels are not compared,
            // since a dialog lies over the texts of the menu behind it.
            for (size_t j = i + 1; j < l.texts.size(); ++j)
                if (panelOf(l.texts[j].first) == panel && box.intersects(l.texts[j].second, 2.f))
                    l.problems.push_back("runs into another text: " + text + " / " + l.texts[j].first->getString());
        }
        // Problems are reported together at the end, so one run names every fault of a picture
        // instead of stopping at the first.
        for (const std::string& p : l.problems) ADD_FAILURE() << name << ": " << p;
        for (const std::string& line : keys.lines())
            if (line.find("Could not find value from languagemap") != std::string::npos)
                ADD_FAILURE() << name << ": " << line;
    }

    // As a member it exists before SetUp runs, ahead of any screen the test builds.
    engine::LogCapture keys;
};

TEST_P(ScreensLookTest, TheLoginChainsPages) {
    OnlineAccount* screen = openAccount();
    frame();
    look("account-login");
    // The account the host will hand over is set before the channel button starts the login that
    // asks for it.
    hostAccount = HostAccount{"look-1", 3, "Ann"};
    screen->vortButtonPressed(OnlineAccount::BUTTON_CHANNEL);
    ASSERT_TRUE(untilState(screen, State::Syncing));
    // With the requests cancelled, no reply can change the pending count. The 6 set next holds the
    // screen on its progress page while the picture is taken, and the 0 after it lets the login
    // move on to the name entry.
    engine::HttpClient::getInstance()->cancelAll();
    reports()->mSyncPending = 6;
    look("account-progress");
    reports()->mSyncPending = 0;
    ASSERT_TRUE(untilState(screen, State::NameEntry));
    frames(12);
    look("account-name");
    screen->showErrordialog("code=1013", 2);
    look("account-error");
}

TEST_P(ScreensLookTest, TheMainMenuWithTheAccountDialog) {
    // The guest profile is written before the menu is created, because the account dialog is
    // expected to be there as the menu's child without a button press.
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_GUEST);
    profile()->setOnlineAccountUserName("Guesty");
    VortScene::replaceTopmostVortScreen(OmbraMainMenu::createMainMenu(false), true);
    look("account-dialog");
    auto* dialog = dynamic_cast<OnlineAccountDialog*>(menuOnTop()->getChildScreen());
    // Fatal, since the next line uses the pointer.
    ASSERT_NE(dialog, nullptr);
    dialog->vortButtonPressed(OnlineAccountDialog::BUTTON_CLOSE);
    frames(2);
    look("main-menu");
}

TEST_P(ScreensLookTest, ThePlayerInfoTabsAndTheAgreement) {
    // The profile is filled before the info screen is built, so its fields have an id, a name and
    // a rank to lay out.
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_QQ);
    profile()->setOnlineAccountUserid("1234567890");
    profile()->setOnlineAccountUserName("Ann");
    profile()->savePlayerName("Ann");
    profile()->saveNewRank(120);
    OmbraMainMenu* menu = OmbraMainMenu::createMainMenu(false);
    VortScene::replaceTopmostVortScreen(menu, true);
    auto* info = new PlayerInfoAndRecord();
    menu->addChildScreen(info);
    look("player-info");
    info->vortButtonPressed(PlayerInfoAndRecord::BUTTON_PEN);
    look("player-rename");
    // The rename window is closed before the tab is switched, so the record picture shows the tab
    // alone.
    info->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RENAME_CLOSE);
    info->vortButtonPressed(PlayerInfoAndRecord::BUTTON_RECORD_TAB);
    look("player-record");
    info->closeScreen();
    frames(2);
    // The account type changes while no info screen is open; the guest look comes from a newly
    // built screen, not from updating the old one.
    profile()->setOnlineAccountType(OmbraJniCall::LOGIN_TYPE_GUEST);
    menu->addChildScreen(new PlayerInfoAndRecord());
    look("player-info-guest");
    menu->getChildScreen()->closeScreen();
    frames(2);
    menu->addChildScreen(new AgreementDialog());
    look("agreement");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensLookTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             // The code doubles as the test's name suffix. GoogleTest requires
                             // such suffixes to be unique and made of letters, digits and
                             // underscores.
                             return Localization::languageTypeToCode(info.param);
                         });

}  // namespace
}  // namespace accounttest
