// The promotional ads: the single ad received, stored and read back, its
// dialog's title and buttons; the ad list's stored lists.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/VortAds.h"
#include "framework/VortAdsDialog.h"
#include "host/ScriptableHost.h"
#include "tests/framework/ScreenFixture.h"

namespace {

using screentest::ScreenTest;

// Encodes a plain one-colour picture, so the ad code under test receives real PNG bytes rather
// than a stub.
std::vector<uint8_t> pngOf(int w, int h) {
    engine::Image image(w, h, engine::Color4B(200, 40, 40, 255));
    return image.encodePNG();
}

// Runs each test between two wipes, because ads outlive the process in a picture file and in the
// UserDefault file. Without them an ad stored by one test would be read back by the next.
class PromotionalAdsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        wipe();
    }
    void TearDown() override {
        // Has to run before the base tear-down, which resets the FileUtils that wipe() asks for
        // the writable path.
        wipe();
        ScreenTest::TearDown();
    }
    static void wipe() {
        VortAds::destroyInstance();
        VortAds2Interface::destroyInstance();
        const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
        std::remove((writable + VortAds::PICTURE_FILE).c_str());
        // The store is dropped, created again just to learn its file path, and dropped once more
        // before the file is removed. That way no live instance still holds old values when the
        // next test opens the store.
        engine::UserDefault::destroyInstance();
        const std::string path = engine::UserDefault::getInstance()->getFilePath();
        engine::UserDefault::destroyInstance();
        std::remove(path.c_str());
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // Hands an ad to the same static entry point a server answer takes. The URL goes in by pointer
    // and the picture as raw bytes with their length; both locals live until the call returns.
    static void receive(int id, const std::string& url) {
        const std::vector<uint8_t> png = pngOf(64, 32);
        VortAds::serverResponseReceived(id, &url, png.data(), static_cast<int>(png.size()));
    }
    // Imitates a new start of the game: the singletons go but their files stay, so whatever the
    // next getInstance() reports was read from storage.
    static void restart() {
        VortAds::destroyInstance();
        VortAds2Interface::destroyInstance();
        engine::UserDefault::destroyInstance();
    }
};

TEST_F(PromotionalAdsTest, AReceivedAdIsStoredAndReadBackWithItsPicture) {
    receive(7, "https://example.com/game");
    VortAd* ad = VortAds::getInstance(true)->getAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->id, 7);
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey("fsdflds_7"), nullptr);
    restart();
    ad = VortAds::getInstance(true)->getAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->id, 7);
    EXPECT_EQ(ad->url, "https://example.com/game");
    // 64 is the width given to pngOf() in receive(), so after the restart the picture came back
    // from its file.
    EXPECT_EQ(ad->image->width(), 64);
}

TEST_F(PromotionalAdsTest, AStoredAdWhosePictureIsGoneIsForgottenButKeptStored) {
    receive(7, "https://example.com/game");
    restart();
    std::remove((engine::FileUtils::getInstance()->getWritablePath() + VortAds::PICTURE_FILE).c_str());
    // Losing the picture hides the ad from getAd(), yet the stored id and URL are left as they
    // were.
    EXPECT_EQ(VortAds::getInstance(true)->getAd(), nullptr);
    EXPECT_EQ(store()->getIntegerForKey(VortAds::KEY_ID, 0), 7);
    EXPECT_EQ(store()->getStringForKey(VortAds::KEY_URL, ""), "https://example.com/game");
}

TEST_F(PromotionalAdsTest, ALowerIdStillReplacesAndAnEmptyAdClears) {
    receive(9, "https://example.com/nine");
    // The capture starts after ad 9 is in, so the message it finds belongs to the ad with the
    // lower id.
    engine::LogCapture log;
    receive(4, "https://example.com/four");
    EXPECT_TRUE(log.contains("VortAds:: We already have a newer image than on server!"));
    EXPECT_EQ(VortAds::getInstance(true)->getAd()->id, 4);
    EXPECT_EQ(store()->getIntegerForKey(VortAds::KEY_ID, 0), 4);
    // Missing bytes with an id: logged, and the stored ad is cleared.
    VortAds::serverResponseReceived(5, nullptr, nullptr, 0);
    EXPECT_TRUE(log.contains("imageData is NULL, but adId is non-zero!"));
    EXPECT_EQ(VortAds::getInstance(true)->getAd(), nullptr);
    // The default of -1 tells a stored 0 from an absent key: clearing writes the 0.
    EXPECT_EQ(store()->getIntegerForKey(VortAds::KEY_ID, -1), 0);
    EXPECT_EQ(store()->getStringForKey(VortAds::KEY_URL, "x"), "");
}

TEST_F(PromotionalAdsTest, TheDialogAnnouncesAFreeOrANewGame) {
    // The parity of the id picks the title: 7 % 2 is 1 and gives "freeapp", 8 % 2 is 0 and gives
    // "newapp".
    for (int id : {7, 8}) {
        receive(id, "https://example.com/game");
        auto* dialog = new VortAdsDialog("bg/pause_background.png", true, true, true);
        VortScene::addChildScreen_toBottomOfScreenHierarchy(dialog, true);
        driver.step();
        std::vector<std::string> texts;
        // Gathers the labels that sit directly on the content layer, in child order; the title is
        // expected to be the first of them.
        for (engine::Node* c : dialog->getContentLayer()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(c)) texts.push_back(label->getString());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), Localization::getStr(id % 2 ? "freeapp" : "newapp")) << id;
        dialog->closeScreen();
        // Thirty frames, about a second, let this dialog finish closing before the next one opens
        // on the chain.
        driver.step(30);
    }
}

// Presses YES for four ads and counts the openURL calls that reach the scripted host. The https
// and market addresses open; the javascript address does not, and neither does the ad with id
// 100000 although its address is the same as that of ad 7.
TEST_F(PromotionalAdsTest, YesOpensStoreAddressesOfOrdinaryAdsOnly) {
    auto& fake = host::emplace<host::ScriptableHost>();
    fake.answer(BaseClassAndroid::COMMON_CLASS, "openURL");
    openTopmost("menu");
    struct Case {
        int id;
        std::string url;
        bool opened;
    } cases[] = {
        {7, "https://example.com/game", true},
        {8, "market://details?id=example", true},
        {9, "javascript:alert(1)", false},
        {100000, "https://example.com/game", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        receive(c.id, c.url);
        // Forgets the calls of earlier rounds, so the count below is 0 or 1 for this ad alone.
        fake.clearCalls();
        auto* dialog = new VortAdsDialog("bg/pause_background.png", false, false, false);
        // Holds a reference of its own, since the press closes the dialog and isClosing() is still
        // read afterwards.
        engine::RefPtr<VortAdsDialog> keep(dialog);
        VortScene::addChildScreen_toBottomOfScreenHierarchy(dialog, true);
        driver.step();
        dialog->vortButtonPressed(VortAdsDialog::BUTTON_YES);
        // Every press closes the dialog.
        EXPECT_TRUE(dialog->isClosing());
        driver.step(30);
        EXPECT_EQ(fake.countCalls("openURL"), c.opened ? 1u : 0u);
        // The clicked mark follows the id and not the address: an ad whose address was refused is
        // still marked if its id is below MAX_AD_ID.
        EXPECT_EQ(store()->getBoolForKey(VortAds::clickedKey(c.id), false), c.id < VortAdsDialog::MAX_AD_ID);
    }
}

TEST_F(PromotionalAdsTest, TheStoredVisibleListShowsEachAdOnce) {
    // Each id is ended by a semicolon. The second 3 in either list repeats an ad already loaded
    // and must not add another, which leaves 3 and 5 in both.
    store()->setStringForKey(VortAds2Interface::KEY_ALL, "3;5;x;3;9");
    store()->setStringForKey(VortAds2Interface::KEY_VISIBLE, "3;5;3;");
    VortAds2Interface* ads = VortAds2Interface::getVortAds2Interface();
    ads->loadSavedAdsData();
    std::vector<int> visible;
    for (const VortAd2* ad : ads->getVisibleAds()) visible.push_back(ad->id);
    EXPECT_EQ(visible, (std::vector<int>{3, 5}));
    std::vector<int> all;
    for (const auto& ad : ads->getAllAds()) all.push_back(ad->id);
    EXPECT_EQ(all, (std::vector<int>{3, 5}));  // "x" is no id; text after the last ";" is ignored
    EXPECT_TRUE(ads->doWeAlreadyHaveThisAd(5));
    EXPECT_FALSE(ads->doWeAlreadyHaveThisAd(9));
    // Without pictures none is the most important.
    EXPECT_EQ(ads->getTheMostImportantVortAd(), nullptr);
    engine::Image picture(32, 32, engine::Color4B(0, 0, 255, 255));
    // Ad 3 now has a picture while ad 5 has none, which makes 3 the only candidate for the most
    // important ad.
    ads->adReceivedSuccessfully(3, "https://example.com/three", &picture);
    ASSERT_NE(ads->getTheMostImportantVortAd(), nullptr);
    EXPECT_EQ(ads->getTheMostImportantVortAd()->id, 3);
    EXPECT_EQ(ads->getMarketUrlForId(3), "https://example.com/three");
    // Id 12 is in neither list, so it is appended to both. Both are then written back from the
    // loaded ads, which is why the "x", the repeated 3 and the trailing 9 are gone from the stored
    // text.
    ads->showAdWithId(12, false);
    EXPECT_EQ(store()->getStringForKey(VortAds2Interface::KEY_VISIBLE, ""), "3;5;12;");
    EXPECT_EQ(store()->getStringForKey(VortAds2Interface::KEY_ALL, ""), "3;5;12;");
}

}  // namespace
