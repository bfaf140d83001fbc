// The desktop's campaign run (--play campaign): the game boots to the world
// map of the world reached, and the session follows the player from the map
// into a level, through its results and back to the map, three levels long.
// With the autopilot on it plays them itself: it taps the next level's node
// on the map, presses go on the level-start dialog, plays the level with the
// campaign autopilot, takes the results' reward box and leaves them by the
// map button; a lost level is tried again (at most MAX_ATTEMPTS levels in
// all). With the autopilot off a person does all of it (mouse, keys or
// gamepad) and the session only keeps the score. The run ends back on the
// map after the third completed level, with a report of every level played.
#pragma once

#include <memory>
#include <string>

#include "app/AutoPlaySession.h"
#include "engine/Image.h"
#include "engine/Node.h"

class CampaignAutopilot;
class CampaignShop;
class VortScreenBase;
class WorldScreen;

namespace campaignmap {

constexpr int LEVELS_TO_PLAY = 3;
constexpr int MAX_ATTEMPTS = 8;
// Frames the map stands (the hero's walk, the prize dialog's delay) before
// the autopilot taps a node.
constexpr int MAP_SETTLE_FRAMES = 75;
// Match seconds after which a level that is not decided is given up.
constexpr float LEVEL_TIME_LIMIT = 300.f;

// The run's first screen: the world map, with the session that follows it
// added to the scene.
VortScreenBase* createFirstScreen(const autoplay::Options& options);

}  // namespace campaignmap

class CampaignMapAutopilot : public engine::Node {
public:
    enum Phase { ON_MAP, IN_LEVEL, ON_RESULTS, DONE };

    // Frames between two presses of the autopilot on the results' and the
    // inventory's tutorials (their texts come and go meanwhile).
    static constexpr int ACTION_FRAMES = 20;

    explicit CampaignMapAutopilot(const autoplay::Options& options);
    ~CampaignMapAutopilot() override;

    void update(float dt) override;

    Phase getPhase() const { return mPhase; }
    int getLevelsCompleted() const { return mCompleted; }
    int getAttempts() const { return mAttempts; }
    const std::string& getReport() const { return mReport; }

private:
    void onMap(WorldScreen* map);
    void inLevel();
    void onResults();
    // The gem inventory the results' tutorial leads to: its tutorial is
    // followed step by step, then its map button pressed.
    void inInventory(CampaignShop* shop);
    void finish(const std::string& failure);
    void saveShot(const std::string& part) const;

    autoplay::Options mOptions;
    Phase mPhase = ON_MAP;
    int mMapFrames = 0;
    int mLevel = 0;       // the level being played
    int mEndState = 0;    // 1 won, 2 lost
    float mMatchTime = 0.f;
    int mCompleted = 0;   // levels won in this run
    int mAttempts = 0;
    int mStepFrames = 0;          // frames since the last press on the results or the inventory
    bool mLeaving = false;        // the results' map button was pressed
    bool mThroughInventory = false;
    long mFrames = 0;
    std::string mReport;
    std::unique_ptr<CampaignAutopilot> mPilot;
};
