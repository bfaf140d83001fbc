// The costume share card's capture, and the downloaded head pictures with
// their limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Image.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "framework/RemoteSprite.h"
#include "publisherscreens/ShareCustomize.h"
#include "tests/friends/FriendsFixture.h"
#include "wardrobe/PlayerCostume.h"

namespace friendstest {
namespace {

// Follows the share screen from its button to the picture file and the host command, and feeds
// RemoteSprite hand-made replies instead of using a network. The sprite tests call its reply and
// failure callbacks directly and look at the texture, the download flags and the number of pending
// requests. HttpClient and TextureCache are shared by all sprites, so the tests cancel requests
// and remove the cached picture they leave behind.
class ShareTest : public FriendsTest {
protected:
    // Adds 1 for each recorded command with the share name, so other commands sent through the
    // bridge do not disturb the count.
    size_t shares() const {
        size_t n = 0;
        for (const auto& c : bridge()->commands()) n += c.name == "sharePhoto";
        return n;
    }
};

TEST_F(ShareTest, TheCaptureCardIsSavedAndHandedToTheHost) {
    useAccount("10001", "Ann");
    auto* share = open(new ShareCustomize());
    ASSERT_TRUE(share->getVisibleCostume() && share->getCaptureCostume());
    EXPECT_FALSE(share->getCaptureCard()->isVisible());
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + ShareCustomize::SHARE_FILE;
    // A picture left by an earlier run would satisfy the exists() check below without anything
    // having been written.
    std::filesystem::remove(path);
    share->vortButtonPressed_OverrideThis(ShareCustomize::BUTTON_SHARE);
    ASSERT_TRUE(std::filesystem::exists(path));
    engine::Image saved;
    ASSERT_TRUE(saved.initWithFile(path));
    EXPECT_EQ(saved.width(), 1280);
    EXPECT_EQ(saved.height(), 720);
    // Something of the card was drawn (not a clear picture).
    EXPECT_GT(saved.pixel(640, 360).a, 0);
    // This must be an ASSERT: it proves the command list is not empty before back() reads from it.
    ASSERT_EQ(shares(), 1u);
    EXPECT_EQ(bridge()->commands().back().text, path);
    EXPECT_FALSE(share->getCaptureCard()->isVisible());
    // No frame has run since the press, so the screen may be still closing or already out of its
    // parent; both count as closed.
    EXPECT_TRUE(share->isClosing() || !share->getParent());
}

TEST_F(ShareTest, APictureThatCannotBeSavedSharesNothing) {
    auto* share = open(new ShareCustomize());
    // A folder stands where the picture would be written.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + ShareCustomize::SHARE_FILE;
    std::filesystem::remove_all(path);
    // The inner folder keeps the outer one from being empty, so a plain remove of the path cannot
    // clear the way for the file.
    std::filesystem::create_directories(path + "/inside");
    EXPECT_FALSE(share->capture());
    // The folder must go before other tests run: the plain remove() in the capture test fails on a
    // folder with content.
    std::filesystem::remove_all(path);
    EXPECT_EQ(shares(), 0u);
    // A failed capture leaves the share screen open, and the close button must still work
    // afterwards.
    EXPECT_EQ(VortScene::getChildmostScreen(), share);
    share->vortButtonPressed_OverrideThis(ShareCustomize::BUTTON_CLOSE);
    frames(2);
    EXPECT_EQ(VortScene::getChildmostScreen(), base);
}

// Builds a real PNG of one colour in memory. It is returned as a string because the reply bodies
// in these tests are strings.
std::string pngBytes(int w, int h) {
    engine::Image image(w, h, engine::Color4B(10, 200, 30, 255));
    const std::vector<uint8_t> bytes = image.encodePNG();
    return std::string(bytes.begin(), bytes.end());
}

class RemoteSpriteTest : public FriendsTest {};

TEST_F(RemoteSpriteTest, OnlyHttpAddressesAreFetched) {
    // Each row pairs an address with whether a request is expected. The scheme alone is not
    // enough: an address with no host, or with a space in the host, must not be fetched either.
    const std::pair<const char*, bool> urls[] = {
        {"http://pictures.invalid/a.png", true}, {"https://pictures.invalid/a.png", true},
        {"file:///etc/passwd", false},           {"ftp://pictures.invalid/a.png", false},
        {"res/ui/button_ok.png", false},         {"http://", false},
        {"http:///a.png", false},                {"http://a b/c.png", false},
        {"", false}};
    for (const auto& [url, fetched] : urls) {
        // Emptying the client for each row makes pendingCount() speak for this sprite alone: 1
        // when fetched, otherwise 0.
        engine::HttpClient::getInstance()->cancelAll();
        RemoteSprite* s = RemoteSprite::createWithURL(url, "onlineaccount/acconutboy.png");
        ASSERT_TRUE(s) << url;
        EXPECT_EQ(s->isDownloading(), fetched) << url;
        EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), fetched ? 1u : 0u) << url;
        EXPECT_NE(s->getTexture()->getPath().find("acconutboy"), std::string::npos) << url;
    }
    engine::HttpClient::getInstance()->cancelAll();
}

TEST_F(RemoteSpriteTest, APictureReplacesThePlaceholderInItsBoxAndIsCached) {
    const std::string url = "http://pictures.invalid/head.png";
    engine::RefPtr<RemoteSprite> s(RemoteSprite::createWithURL(url, "onlineaccount/acconutboy.png"));
    // Drops the real request, so that the replies handed over below are the only ones the sprite
    // gets.
    engine::HttpClient::getInstance()->cancelAll();
    engine::Texture2D* placeholder = s->getTexture();
    s->setScale(0.5f);
    // Size on screen is content size times scale. The product is compared later because a new
    // picture may change both factors while the box must stay the same.
    const float boxW = s->getContentSize().width * s->getScaleX();
    const float boxH = s->getContentSize().height * s->getScaleY();

    // Failures keep the placeholder: a failed transfer, bytes that are no
    // picture, a picture over the side limit, a body over the size limit.
    const std::string failures[] = {"", "<html>not a picture</html>", pngBytes(RemoteSprite::REMOTE_MAX_SIDE + 1, 4),
                                    std::string(RemoteSprite::REMOTE_MAX_BYTES + 1, 'x')};
    // The last argument tells which download a reply belongs to: 1 is the current one here, and 0
    // further down is an older one. The failures all carry 1, so they are turned down for their
    // content and not for being stale. The number must still be current after them, or the good
    // picture below would be ignored.
    s->imageReceivedCallback(reply("", 0), 1);
    for (const std::string& body : failures) s->imageReceivedCallback(reply(body), 1);
    EXPECT_EQ(s->getTexture(), placeholder);
    EXPECT_FALSE(s->isDownloaded());

    s->imageReceivedCallback(reply(pngBytes(32, 16)), 1);
    EXPECT_NE(s->getTexture(), placeholder);
    EXPECT_TRUE(s->isDownloaded());
    EXPECT_NEAR(s->getContentSize().width * s->getScaleX(), boxW, 0.01f);
    EXPECT_NEAR(s->getContentSize().height * s->getScaleY(), boxH, 0.01f);
    // A stale reply (an older download) changes nothing.
    engine::Texture2D* shown = s->getTexture();
    s->imageReceivedCallback(reply(pngBytes(8, 8)), 0);
    EXPECT_EQ(s->getTexture(), shown);

    // A later sprite of the address shows it at once, without a download.
    RemoteSprite* later = RemoteSprite::createWithURL(url, "onlineaccount/acconutboy.png");
    // Comparing pointers shows that the later sprite shares the cached texture instead of decoding
    // a copy.
    EXPECT_EQ(later->getTexture(), shown);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    // The cache outlives the sprites, so an entry left here would let another sprite of this
    // address skip its download.
    engine::TextureCache::getInstance()->removeTextureForKey(url);
}

TEST_F(RemoteSpriteTest, RetriesStopAtTheLimit) {
    engine::RefPtr<RemoteSprite> s(RemoteSprite::createWithURL("http://pictures.invalid/r.png", "onlineaccount/acconutboy.png"));
    // A failure starts a new download as long as the count is within the limit. With a limit of 3,
    // failures 1 to 3 would try again and the 4th would stop.
    for (int i = 1; i <= RemoteSprite::getRetryLimit(); ++i) {
        s->downloadFailed();
        EXPECT_TRUE(s->isDownloading()) << i;
    }
    s->downloadFailed();
    EXPECT_FALSE(s->isDownloading());
    // An explicit new download clears the failure count, so the sprite gets its full number of
    // retries again even after giving up.
    s->reDownload();
    EXPECT_EQ(s->getFailedCount(), 0);
    EXPECT_TRUE(s->isDownloading());
    engine::HttpClient::getInstance()->cancelAll();
}

}  // namespace
}  // namespace friendstest
