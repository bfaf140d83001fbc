// The outlined text, the toast and the coin and gold-bar rains, and the
// timed overlay of the level boosts.
#include <gtest/gtest.h>

#include "commonscreens/OmbraTipsView.h"
#include "commonscreens/OmbraTools.h"
#include "engine/AudioPlayer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/Audio.h"
#include "tests/publisherscreens/EditionFixture.h"

namespace editiontest {
namespace {

// Plays the text and reward effects on a bare scene or a menu and checks them by looking at the
// nodes and sounds they leave behind. The effects put their pieces directly on the scene, so the
// helpers count its children by picture or by button identifier. Time moves only through the frame
// calls, which lets the tests stop an effect halfway, look at it, and then run on until it has
// cleaned up after itself.
class EffectsTest : public EditionTest {
protected:
    // The nodes of the scene drawn with the picture.
    int spritesOf(const std::string& picture) const {
        int n = 0;
        for (engine::Node* child : scene->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->getTexture() && s->getTexture()->getPath() == picture)
                ++n;
        return n;
    }
    // A toast is a button on the scene with the identifier 10000; other buttons are not counted.
    int toasts() const {
        int n = 0;
        for (engine::Node* child : scene->getChildren())
            if (auto* b = dynamic_cast<VortButton*>(child); b && b->getIdentifier() == 10000) ++n;
        return n;
    }
    // Gives null for a label without an outline, since it has no child with such a tag.
    static engine::Label* copy(engine::Label* label, int tag) {
        return dynamic_cast<engine::Label*>(label->getChildByTag(tag));
    }
};

TEST_F(EffectsTest, TheOutlineCopiesSitThreePointsAroundTheMiddle) {
    engine::Node* parent = VUU::addNode_FillParent(scene, 1);
    engine::Label* label = OmbraTools::textAddStroke(parent, "Ann", "", FONTSIZE::SIZE_5, engine::Color3B(255, 0, 0),
                                                     1.f, VortTextLayout(LAYOUT_CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_5),
                                                     false);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLocalZOrder(), 20);
    const engine::Vec2 offsets[4] = {{0, 3}, {0, -3}, {-3, 0}, {3, 0}};
    // Used before and after the text changes, so the same rules hold for both. The position is
    // measured from the lower left corner of the label, which puts the middle at half the copy's
    // own size: the copy with tag 1001 lies at (width / 2, height / 2 + 3).
    auto check = [&](const std::string& text) {
        for (int i = 0; i < 4; ++i) {
            engine::Label* c = copy(label, 1001 + i);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->getString(), text);
            EXPECT_EQ(c->getLocalZOrder(), -1);
            EXPECT_EQ(c->getColor(), engine::Color3B(0, 0, 0));
            const engine::Size s = c->getContentSize();
            EXPECT_NEAR(c->getPositionX(), s.width / 2 + offsets[i].x, 0.01f) << text << i;
            EXPECT_NEAR(c->getPositionY(), s.height / 2 + offsets[i].y, 0.01f) << text << i;
        }
    };
    check("Ann");
    // A much longer text: the copies follow its new size, 3 points off.
    label->setString("A much, much longer name than before");
    OmbraTools::settextStrokeString(label, "A much, much longer name than before");
    check("A much, much longer name than before");
    // A plain label is left as it is.
    engine::Label* plain = VUU::addLabel(parent, "plain", LAYOUT_CENTER, LAYOUT_CENTER, engine::Size(0.2f, 0.1f));
    OmbraTools::settextStrokeString(plain, "other");
    EXPECT_EQ(plain->getString(), "plain");
    EXPECT_TRUE(plain->getChildren().empty());
}

TEST_F(EffectsTest, TheRainsAndTheirToasts) {
    auto* audio = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
    ASSERT_NE(audio, nullptr);
    // The sounds must be switched on and loaded before the rain, and the recorded calls are
    // cleared last, so that loading leaves no entries in the list.
    Audio::applicationWillEnterForeground(true);
    initSounds(false);
    audio->clearCalls();
    // An empty text key means pieces but no toast, even with an amount of 100.
    OmbraTools::playCoinRain("", 100);
    EXPECT_EQ(spritesOf("ui/coin.png"), 20);
    EXPECT_EQ(toasts(), 0);
    for (int i = 0; i < 40; ++i) frame();
    const std::string coinSound = Sound::getSound(6)->getPath();
    // Collects the pitch of each coin sound in playing order. The 20 coins make at most 10 sounds,
    // starting at 0.8 and never dropping in pitch.
    std::vector<float> pitches;
    for (const auto& call : audio->callsOf("playEffect"))
        if (call.path.find(coinSound) != std::string::npos) pitches.push_back(call.pitch);
    ASSERT_FALSE(pitches.empty());
    EXPECT_LE(pitches.size(), 10u);
    EXPECT_NEAR(pitches.front(), 0.8f, 0.001f);
    EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end()));

    OmbraTools::playGoldRain("ombracoinsforwatchingad3", 0);
    EXPECT_EQ(spritesOf("ui/gold.png"), 20);
    ASSERT_EQ(toasts(), 1);
    OmbraTools::playCoinRain("ombracoinsforwatchingad4", 37);
    // The toast of the gold rain is still up, so the count goes to two.
    EXPECT_EQ(toasts(), 2);
    // Either toast may come first among the children, so both are searched for the text with 37 in
    // place of %d.
    bool found = false;
    for (engine::Node* child : scene->getChildren())
        if (auto* b = dynamic_cast<VortButton*>(child); b && b->getLabelFromBGnode())
            found |= b->getLabelFromBGnode()->getString() ==
                     Localization::getStrReplaceInt("ombracoinsforwatchingad4", "%d", 37);
    EXPECT_TRUE(found);
    // The pieces and the toasts are gone after their flight.
    for (int i = 0; i < 150; ++i) frame();
    EXPECT_EQ(spritesOf("ui/coin.png") + spritesOf("ui/gold.png") + toasts(), 0);
}

TEST_F(EffectsTest, TheOverlayFadesThenCallsBackOnce) {
    OmbraMainMenu* menu = openMenu();
    int calls = 0;
    auto* tips = new OmbraTipsView("text", 3.f, [&calls] { ++calls; });
    // Keeps the overlay alive after it closes itself, since its state is read afterwards.
    engine::RefPtr<OmbraTipsView> hold(tips);
    menu->addChildScreen(tips);
    float t = 0.f;
    // Steps of 0.1 leave the loop at about 2.4 seconds; the limit lies between two steps, so
    // rounding cannot change the number of frames. The overlay is not fading yet, but two frames
    // later it is.
    while (t < 2.35f) {
        frame(0.1f);
        t += 0.1f;
    }
    EXPECT_FALSE(tips->isFading());
    frame(0.1f);
    frame(0.1f);
    EXPECT_TRUE(tips->isFading());
    // The callback must not come before the frame in which the overlay closes. The limit on t ends
    // the loop if it never closes.
    while (!tips->isClosing() && t < 4.f) {
        EXPECT_EQ(calls, 0);
        frame(0.1f);
        t += 0.1f;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_GT(tips->getElapsed(), 3.f);
    // The end is noticed on the first frame past 3 seconds, so the overshoot is at most about one
    // step of 0.1.
    EXPECT_LT(tips->getElapsed(), 3.15f);
    // More frames after the close must not bring a second callback.
    frames(5);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace editiontest
