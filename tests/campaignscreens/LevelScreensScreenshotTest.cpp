// Pictures of every level screen at 1280 x 720 in English and Chinese, drawn
// by the software renderer and saved under the build folder
// (tests/level-screens/ beside the test program) for a person to look at.
// Each is checked as a player would see it: no placeholder box (a picture
// without a source), no raw language key, no text on another text and none
// out of the window, and then by the shared layout check.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "campaignscreens/BuyReloadLivesDialog.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "campaignscreens/PauseDialogCampaign.h"
#include "campaignscreens/PlayerDiedDialog.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/AppDelegate.h"
#include "match/Factory.h"
#include "tests/campaignscreens/LevelScreensFixture.h"
#include "tests/support/LayoutCheck.h"

namespace campaignscreenstest {
namespace {

std::string outputFolder() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::filesystem::path dir = n > 0 ? std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path()
                                      : std::filesystem::temp_directory_path();
    dir /= "level-screens";
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool shown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getDisplayedOpacity() == 0) return false;
    return true;
}

struct Text {
    std::string text;
    engine::Rect box;
};

void collect(const engine::Node* node, std::vector<Text>* texts, std::vector<std::string>* placeholders) {
    if (!node->isVisible()) return;
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        const std::string& t = label->getString();
        // The outline copies of a label are part of it.
        const auto* owner = dynamic_cast<const engine::Label*>(label->getParent());
        const bool outline = owner && owner->getString() == t;
        if (!outline && shown(label) && t.find_first_not_of(" \n") != std::string::npos) {
            const engine::Size s = label->getContentSize();
            texts->push_back({t, label->getNodeToWorldTransform().applyRect(engine::Rect(0.f, 0.f, s.width, s.height))});
        }
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        if (sprite->getTexture() && sprite->getTexture()->isPlaceholder() && shown(sprite))
            placeholders->push_back(sprite->getTexture()->getPath());
    for (const engine::Node* child : node->getChildren()) collect(child, texts, placeholders);
}

class LevelScreensScreenshotTest : public LevelScreensTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        // This edition reads its texts in Chinese whatever is stored; the
        // English pictures load the English table for the test.
        Localization::loadLanguageTable(static_cast<Language>(GetParam()));
        VUU::initVUU();
        startup::setFontsForLanguage(Localization::getLanguage());
    }
    void TearDown() override {
        Localization::purgeLocalizationFORDEBUG();
        LevelScreensTest::TearDown();
    }
    // Saves the picture and checks the dialog's texts and pictures.
    void shoot(const std::string& name, VortScreenBase* dialog, testsupport::LayoutCheckOptions options = {}) {
        ASSERT_NE(dialog, nullptr) << name;
        SCOPED_TRACE(name);
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        const std::string path =
            outputFolder() + "/" + name + (GetParam() == LANGUAGE_ENGLISH ? "-en" : "-cn") + ".png";
        EXPECT_TRUE(renderer.target().saveToFile(path)) << path;
        std::vector<Text> texts;
        std::vector<std::string> placeholders;
        collect(dialog, &texts, &placeholders);
        EXPECT_TRUE(placeholders.empty()) << placeholders.front();
        for (size_t i = 0; i < texts.size(); ++i) {
            const Text& a = texts[i];
            EXPECT_FALSE(a.text.size() > 4 && a.text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") ==
                                                   std::string::npos)
                << "raw key shown: " << a.text;
            EXPECT_TRUE(a.box.getMinX() >= -1.f && a.box.getMaxX() <= 1281.f && a.box.getMinY() >= -1.f &&
                        a.box.getMaxY() <= 721.f)
                << a.text << " leaves the window";
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Text& b = texts[j];
                const float w = std::min(a.box.getMaxX(), b.box.getMaxX()) - std::max(a.box.getMinX(), b.box.getMinX());
                const float h = std::min(a.box.getMaxY(), b.box.getMaxY()) - std::max(a.box.getMinY(), b.box.getMinY());
                EXPECT_FALSE(w > 2.f && h > 2.f) << '"' << a.text << "\" overlaps \"" << b.text << '"';
            }
        }
        options.scene = scene;
        EXPECT_TRUE(testsupport::layoutIsClean(dialog, options));
    }
};

TEST_P(LevelScreensScreenshotTest, EveryLevelScreen) {
    store()->setAmountOfLevelsCompleted(40);
    store()->setAmountOfGoldBars(1234);
    videoReady = true;
    openLevel(12);
    driver.step(20);
    shoot("level-start", startDialog());
    startDialog()->vortButtonPressed(LevelStartDialog::BUTTON_GO);
    EXPECT_TRUE(stepUntilRunning(60));

    auto* pause = new PauseDialogCampaign(screen());
    screen()->addChildScreen(pause);
    driver.step(20);
    shoot("pause", pause);
    pause->vortButtonPressed(PauseDialogCampaign::BUTTON_PLAY);
    driver.step();

    auto* died = new PlayerDiedDialog(screen());
    screen()->addChildScreen(died);
    driver.step(20);
    shoot("player-died", died);
    auto* shop = new BuyReloadLivesDialog(false);
    died->addChildScreen(shop);
    driver.step(20);
    shoot("reload-lives", shop);
    // The shop closes without a purchase; the offer goes on to a continue
    // with one of the five lives.
    shop->closeScreen();
    driver.step(10);
    EXPECT_EQ(child<PlayerDiedDialog>(), nullptr);

    SingleplayGameOverDialog* won = endWith(ENDSTATE_WON, 12, 4, 3);
    driver.step(20);
    shoot("results-boxes", won);
    won->vortButtonPressed(SingleplayGameOverDialog::BUTTON_BOX + 1);
    driver.step(60);
    shoot("results-opened", won);
}

TEST_P(LevelScreensScreenshotTest, TheMerchantTheTntTutorialALossAndTheDoubleReward) {
    // The TNT tutorial of level 9 at its first step: the gift given, the
    // arrow on the TNT pack.
    store()->setAmountOfLevelsCompleted(8);
    store()->setAmountOfGoldBars(0);
    videoReady = true;
    openLevel(9);
    LevelStartDialog* start = startDialog();
    ASSERT_NE(start, nullptr);
    driver.step(45);
    driver.tap(640.f, 100.f);
    driver.step(40);
    ASSERT_EQ(start->getTutorialStage(), 1);
    shoot("level-start-tutorial", start);
    start->vortButtonPressed(LevelStartDialog::BUTTON_TNT);
    driver.step(2);
    start->vortButtonPressed(LevelStartDialog::BUTTON_GO);
    EXPECT_TRUE(stepUntilRunning(60));

    // The merchant's shop, one good bought.
    store()->setAmountOfGoldBars(1234);
    MonsterChar* merchant = placeMerchant();
    ASSERT_NE(merchant, nullptr);
    VortScreenBase* shop = Factory::createCampaignShopInLevelDialog(screen(), merchant);
    screen()->addChildScreen(shop);
    driver.step(20);
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + 1);
    driver.step(5);
    shoot("merchant-shop", shop);
    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
    driver.step(10);

    // A lost level with few walls: what it paid, the restart and the
    // double-reward offer; then the doubled totals after the video.
    SingleplayGameOverDialog* lost = endWith(ENDSTATE_LOST, 4, 4, 0);
    driver.step(60);
    ASSERT_NE(lost->getButton(SingleplayGameOverDialog::BUTTON_DOUBLE), nullptr);
    shoot("results-lost", lost);
    lost->vortButtonPressed(SingleplayGameOverDialog::BUTTON_DOUBLE);
    finishVideo();
    driver.step(240);  // the coin rain's toast gone
    EXPECT_EQ(lost->getDoubledCoins(), 12);
    shoot("results-doubled", lost);
}

INSTANTIATE_TEST_SUITE_P(Languages, LevelScreensScreenshotTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE));

}  // namespace
}  // namespace campaignscreenstest
