// The state of the level-end results (SingleplayGameOverDialog), shared by
// its two source files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "campaignscreens/SingleplayGameOverDialog.h"

class GameModel;
class TutorialCharacter;
class VortButton;
namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

// One instance lives as long as the dialog. The node pointers here do not own their nodes, which
// belong to the scene tree, so a pointer must be cleared when its node is removed, as
// cleanRewardBoxes does.
struct SingleplayGameOverDialog::Variables {
    GameModel* model = nullptr;
    bool videoReady = false;
    bool videoResultArrived = false;
    int endState = 0;
    int level = 0;
    int gameType = 0;
    int questType = 0;
    bool tutorialLevel = false;
    bool specialBonus = false;
    bool quest = false;
    float matchTime = 0.f;
    bool levelNewlyCompleted = false;
    bool replay = false;  // the level was completed before (or is a bonus level)
    bool worldCompleted = false;
    int wallsDestroyed = 0;
    int coinsCollected = 0;
    int goldBarsCollected = 0;
    // REWARD_NONE means no box has been opened. rewardButtonPressedCallback accepts a press only
    // in that state, so setting the kind is what limits a level to one box.
    int rewardKind = REWARD_NONE;
    int rewardAmount = 0;
    std::string rewardGemPicture;
    int doubledGoldBars = 0;
    int doubledCoins = 0;
    bool doubled = false;
    std::vector<engine::Node*> collectedBoxes;  // coins, gold bars, gem
    engine::Node* coinBox = nullptr;
    engine::Node* goldBox = nullptr;
    engine::Node* collectedHeading = nullptr;
    std::array<VortButton*, 3> rewardBoxes{};
    engine::Node* chooseHeading = nullptr;
    // updateTutorial calls through each entry without a null check, so only buttons that were
    // really built may be listed.
    std::vector<VortButton*> buttons;  // close, restart, map, inventory
    VortButton* closeButton = nullptr;
    VortButton* restartButton = nullptr;
    VortButton* mapButton = nullptr;
    VortButton* inventoryButton = nullptr;
    VortButton* nextButton = nullptr;
    VortButton* doubleButton = nullptr;
    engine::Node* extraLifeNote = nullptr;
    engine::Label* title = nullptr;
    std::string titleText;
    bool tutorialActive = false;
    bool advanceRequested = false;
    // -1 until launchTutorialIfNeeded picks a first stage; updateTutorial then raises it by one
    // per step.
    int tutorialStage = -1;
    TutorialCharacter* tutorialCharacter = nullptr;
    engine::Sprite* tutorialArrow = nullptr;
};
