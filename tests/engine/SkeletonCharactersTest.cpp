// The character skeletons and atlases under res/characters: every name the
// game asks for is there, and the files load cleanly against their atlases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "engine/FileUtils.h"
#include "engine/SkeletonData.h"
#include "engine/SkeletonNode.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class SkeletonCharactersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->addSearchPath("res");
    }
    void TearDown() override {
        FileUtils::getInstance()->reset();
        EngineTest::TearDown();
    }
    static RefPtr<SkeletonData> load(const std::string& skeleton, const std::string& atlasFile) {
        std::string error;
        RefPtr<Atlas> atlas(Atlas::createFromFile(atlasFile, &error));
        EXPECT_TRUE(atlas) << error;
        SkeletonReader reader(atlas);
        RefPtr<SkeletonData> data(reader.readSkeletonDataFile(skeleton));
        EXPECT_TRUE(data) << reader.getError();
        EXPECT_TRUE(reader.getMissingRegions().empty())
            << skeleton << " needs region \"" << reader.getMissingRegions().front() << "\" of " << atlasFile;
        return data;
    }
};

// Animations played by the player character, bots, humanoid monsters, the
// costume previews and the ghosts.
const std::vector<std::string> kAnimations = {
    "back", "front", "left", "right", "idleback", "idlefront", "idleleft", "idleright", "die", "idle",
    "taunt", "taunt1", "taunt2", "taunt3", "taunt4", "taunt5", "taunt6", "taunt7", "taunt8", "taunt9",
    "taunt10", "taunt11", "attack", "takedamage", "riseup2", "kickleft", "kickright", "kickback", "kickfront",
    "victory", "lose", "dash", "forwardroll", "zombieback", "zombiefront", "zombieleft", "zombieright", "leverpull"};

}  // namespace

TEST_F(SkeletonCharactersTest, EveryFileHasTheNamesTheGameUses) {
    struct Case {
        const char* skeleton;
        const char* atlas;
        std::vector<std::string> bones, slots;
    } cases[] = {
        {"characters/Hahmo.json", "characters/hahmo_orange.atlas", {"root", "head"}, {"hat", "front/head_f"}},
        {"characters/Hahmo_skirt.json", "characters/HahmoMedievalQueen.atlas", {"root", "head", "skirt"},
         {"hat", "front/head_f", "skirt"}},
        {"characters/ghost.json", "characters/ghost.atlas", {"root"}, {}},
        {"characters/ghost.json", "characters/ghost_robot.atlas", {"root"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skeleton);
        RefPtr<SkeletonData> data = load(c.skeleton, c.atlas);
        ASSERT_TRUE(data);
        for (const auto& b : c.bones) EXPECT_GE(data->findBone(b), 0) << "bone " << b;
        for (const auto& s : c.slots) EXPECT_GE(data->findSlot(s), 0) << "slot " << s;
        for (const auto& a : kAnimations) {
            const SkeletonAnimationData* anim = data->findAnimation(a);
            ASSERT_NE(anim, nullptr) << "animation " << a;
            EXPECT_GT(anim->duration, 0.f) << "animation " << a;
        }
    }
}

TEST_F(SkeletonCharactersTest, HeadSlotRestsWhereTheCostumeExpectsIt) {
    // The costume follows the head slot's bone: upright (world rotation 90),
    // 505 units above the feet at scale 0.93 in the drawing, and the whole
    // figure drawn at 0.6 of that (its root's scale) so that it fits the
    // rows and slots the screens give a character.
    constexpr float kFigure = 0.6f;
    for (const char* file : {"characters/Hahmo.json", "characters/Hahmo_skirt.json"}) {
        SCOPED_TRACE(file);
        RefPtr<SkeletonNode> node(SkeletonNode::createWithData(load(file, "characters/hahmo_orange.atlas")));
        for (const char* slotName : {"front/head_f", "hat"}) {
            SkeletonSlot* slot = node->findSlot(slotName);
            ASSERT_NE(slot, nullptr);
            SkeletonBone* bone = slot->getBone();
            EXPECT_NEAR(bone->getWorldX(), 0.f, 1e-3f);
            EXPECT_NEAR(bone->getWorldY(), 505.f * kFigure, 1e-3f);
            EXPECT_NEAR(bone->getWorldRotation(), 90.f, 1e-3f);
            EXPECT_NEAR(bone->getWorldScaleX(), 0.93f * kFigure, 1e-5f);
            EXPECT_NEAR(bone->getWorldScaleY(), 0.93f * kFigure, 1e-5f);
        }
        // Walking moves the head; idling keeps it near its rest.
        node->setAnimation(0, "front", true);
        node->updateAnimation(0.125f);
        EXPECT_GT(node->findSlot("front/head_f")->getBone()->getWorldY(), 510.f * kFigure);
        // The death animation ends with the character lying down.
        node->setAnimation(0, "die", false);
        node->updateAnimation(5.f);
        EXPECT_LT(std::fabs(node->findBone("root")->getWorldRotation()), 100.f);
        EXPECT_GT(std::fabs(node->findBone("root")->getWorldRotation()), 80.f);
    }
}

TEST_F(SkeletonCharactersTest, EveryBodyAtlasCoversTheHumanoidSkeleton) {
    // Bodies share the humanoid skeletons and differ in their atlas only.
    const std::string root = FileUtils::getInstance()->getResourceRoot() + "/res/";
    int bodies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "characters")) {
        if (entry.path().extension() != ".atlas") continue;
        const std::string atlas = std::filesystem::relative(entry.path(), root).string();
        if (atlas.rfind("characters/ghost", 0) == 0) continue;
        SCOPED_TRACE(atlas);
        load("characters/Hahmo_skirt.json", atlas);  // the skirt one uses every humanoid region
        ++bodies;
    }
    EXPECT_GE(bodies, 80);
    // A few of the names the body table and the monster looks give.
    for (const char* name : {"characters/hahmo_orange.atlas", "characters/hahmo_luurankomonster.atlas",
                             "characters/horror_hahmot/horror_hahmo001.atlas",
                             "characters/xm_hahmo_julpack_snowq.atlas", "characters/hahmo_ombra_vip.atlas"})
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(name)) << name;
}
