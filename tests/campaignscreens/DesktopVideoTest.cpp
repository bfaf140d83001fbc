// The desktop host's rewarded video, as the results screen uses it: ready,
// then finished after its seconds of game time, so that the double reward
// pays only then; with a negative setting there is no video and no offer.
#include "host/DesktopHost.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {
namespace {

class DesktopVideoTest : public LevelScreensTest {
protected:
    host::DesktopHost* desktop(float seconds) {
        auto& h = host::emplace<host::DesktopHost>();
        h.setSdkCommandSink([](const std::string& command, const std::string& argument) {
            OmbraJniCall::GetInstance()->invokeCommandToC(command, argument);
        });
        h.setVideoSeconds(seconds);
        return &h;
    }
};

TEST_F(DesktopVideoTest, TheDoubleRewardPaysWhenTheDesktopsVideoHasPlayed) {
    store()->setAmountOfLevelsCompleted(40);
    desktop(host::DesktopHost::kDefaultVideoSeconds);
    playLevel(12);
    SingleplayGameOverDialog* r = endWith(ENDSTATE_LOST, 4, 4, 0);
    ASSERT_NE(r->getButton(SingleplayGameOverDialog::BUTTON_DOUBLE), nullptr);
    driver.step(40);
    const int before = coins();
    r->vortButtonPressed(SingleplayGameOverDialog::BUTTON_DOUBLE);
    driver.step(45);  // 1.5 s: still playing
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(OmbraJniCall::GetInstance()->isVideoPlaying());
    driver.step(30);
    EXPECT_EQ(coins(), before + 6);
    EXPECT_EQ(r->getDoubledCoins(), 12);

    // A desktop without video: nothing offered.
    desktop(-1.f);
    playLevel(12);
    EXPECT_FALSE(OmbraJniCall::GetInstance()->LUPOVideoready());
    EXPECT_EQ(endWith(ENDSTATE_LOST, 4, 4, 0)->getButton(SingleplayGameOverDialog::BUTTON_DOUBLE), nullptr);
}

}  // namespace
}  // namespace campaignscreenstest
