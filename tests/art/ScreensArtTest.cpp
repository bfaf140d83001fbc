// The match screen, its pause dialog and its end screen drawn with the real
// art: no picture on them is a placeholder box. Each screen is also saved
// as a PNG in the test's writable folder for a person to look at.
#include <set>
#include <string>

#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/GhostModeDialog.h"
#include "matchscreen/PauseDialog.h"
#include "matchscreen/ReconnectingToGameDialog.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace arttest {
namespace {

using matchscreentest::MatchScreenTest;

// The placeholders a visible node tree shows: textures made in place of a
// missing picture, and skeleton parts drawn as boxes for a region the atlas
// lacks.
class PlaceholderFinder {
public:
    std::set<std::string> found;
    int pictures = 0;

    void visit(engine::Node* node) {
        if (!node || !node->isVisible()) return;
        if (auto* s = dynamic_cast<engine::Sprite*>(node)) check(s->getTexture(), "sprite");
        if (auto* b = dynamic_cast<engine::SpriteBatchNode*>(node)) check(b->getTexture(), "batch");
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(node)) check(p->getTexture(), "particles");
        if (auto* m = dynamic_cast<engine::MotionStreak*>(node)) check(m->getTexture(), "streak");
        if (auto* k = dynamic_cast<engine::SkeletonNode*>(node)) skeleton(k);
        for (engine::Node* child : node->getChildren()) visit(child);
    }

private:
    void check(engine::Texture2D* texture, const char* kind) {
        if (!texture) return;  // a particle system's built-in dot
        ++pictures;
        if (texture->isPlaceholder()) found.insert(std::string(kind) + " " + texture->getPath());
    }
    void skeleton(engine::SkeletonNode* node) {
        engine::SkeletonData* data = node->getSkeletonData();
        engine::Atlas* atlas = data ? data->getAtlas() : nullptr;
        if (!atlas) return;
        check(atlas->getTexture(), "skeleton");
        for (const engine::SkeletonSlot& slot : node->getSlots()) {
            const engine::SkeletonAttachmentData* a = slot.getAttachment();
            if (a && slot.getColor().a > 0.f && !a->atlasRegion)
                found.insert("skeleton region " + atlas->getFile() + "#" + a->region);
        }
    }
};

class ScreensArtTest : public MatchScreenTest {
protected:
    // Draws the scene, saves it and answers the placeholders it shows.
    std::set<std::string> placeholdersShown(const std::string& name, int* pictures = nullptr) {
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        renderer.target().saveToFile(engine::FileUtils::getInstance()->getWritablePath() + name + ".png");
        PlaceholderFinder finder;
        finder.visit(scene);
        if (pictures) *pictures = finder.pictures;
        return finder.found;
    }

    static std::string listed(const std::set<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += "\n  " + n;
        return out;
    }

    PauseDialog* pauseDialog() const {
        VortScreenBase* s = screen();
        while (s && !dynamic_cast<PauseDialog*>(s)) s = s->getChildScreen();
        return dynamic_cast<PauseDialog*>(s);
    }
};

TEST_F(ScreensArtTest, TheMatchItsPauseDialogAndItsEndScreenShowNoPlaceholder) {
    GameScreen* s = openTraining(5);
    int pictures = 0;
    auto shown = placeholdersShown("art-lobby", &pictures);
    EXPECT_TRUE(shown.empty()) << "the training lobby shows placeholders:" << listed(shown);

    tapNextMatch();
    driver.step(5);
    shown = placeholdersShown("art-countdown");
    EXPECT_TRUE(shown.empty()) << "the countdown's loading screen shows placeholders:" << listed(shown);
    ASSERT_TRUE(stepUntilRunning());
    // Bombs, blasts and items appear as the bots play.
    driver.step(30 * 12);
    shown = placeholdersShown("art-match", &pictures);
    EXPECT_GT(pictures, 100);
    EXPECT_TRUE(shown.empty()) << "the match shows placeholders:" << listed(shown);

    s->getGameUI()->vortButtonPressed(GameUI::BUTTON_PAUSE);
    driver.step(10);
    ASSERT_NE(pauseDialog(), nullptr);
    shown = placeholdersShown("art-pause");
    EXPECT_TRUE(shown.empty()) << "the pause dialog shows placeholders:" << listed(shown);
    pauseDialog()->vortButtonPressed(PauseDialog::BUTTON_PLAY);
    driver.step(10);
    ASSERT_EQ(pauseDialog(), nullptr);

    // The bots fall; the end screen follows.
    ModelCharacter* ours = model()->getOurPlayer();
    ASSERT_NE(ours, nullptr);
    for (ModelCharacter* r : model()->getModelCharacters())
        if (r != ours && r->mCharacter) r->mCharacter->die(ours->mPlayerId, true);
    for (int i = 0; i < 30 * 8 && !lobby(); ++i) driver.step();
    ASSERT_NE(lobby(), nullptr) << "no end screen";
    driver.step(15);
    shown = placeholdersShown("art-end");
    EXPECT_TRUE(shown.empty()) << "the end screen shows placeholders:" << listed(shown);
}

TEST_F(ScreensArtTest, TheTutorialTheGhostAndTheReconnectOverlaysShowNoPlaceholder) {
    // A new player's first match runs the tutorial, with its arrow.
    srand48(3);
    VortScene::replaceTopmostVortScreen(Factory::createGameScreenTraining(), true);
    driver.step();
    ASSERT_TRUE(stepUntilRunning());
    driver.step(30);
    ASSERT_NE(screen()->getTutorial(), nullptr);
    ASSERT_NE(screen()->getTutorial()->getArrow(), nullptr);
    auto shown = placeholdersShown("art-tutorial");
    EXPECT_TRUE(shown.empty()) << "the tutorial shows placeholders:" << listed(shown);

    GameScreen* s = openTraining(7);
    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    ModelCharacter* ours = model()->getOurPlayer();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(ours->mCharacter, nullptr);
    ours->mCharacter->die(-1, true);
    driver.step(30);
    ASSERT_NE(s->getChildByTag(GhostModeDialog::TAG), nullptr);
    shown = placeholdersShown("art-ghost");
    EXPECT_TRUE(shown.empty()) << "the ghost overlay shows placeholders:" << listed(shown);

    s->addChildScreen(new ReconnectingToGameDialog(nullptr));
    driver.step(10);
    shown = placeholdersShown("art-reconnect");
    EXPECT_TRUE(shown.empty()) << "the reconnect overlay shows placeholders:" << listed(shown);
}

}  // namespace
}  // namespace arttest
