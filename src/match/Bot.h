// A computer-controlled player of an offline training match (and of the
// tutorial). It steers its character exactly as a person does: through the
// joystick direction and the bomb button (GameChar::handleBotInput), so the
// movement, bomb and pick-up rules apply unchanged. Its decisions come from
// its BotHelper; both read the grid through a MapHelper.
#pragma once

#include <memory>
#include <string>

#include "engine/Types.h"
#include "match/GameDefinitions.h"

class BotHelper;
class GameChar;
class GameModel;
class ModelCharacter;

enum BotState : int {
    BOTSTATE_DECIDE = 0,
    BOTSTATE_GO_TO_BOMBING_SPOT = 1,
    BOTSTATE_GO_TO_TILE = 2,
    BOTSTATE_WAIT = 3,
    BOTSTATE_FLEE = 4,
    BOTSTATE_FETCH_ITEM = 5,
};

// The state a bot and its helper share.
struct BotVariables {
    bool wasDead = false;
    float shieldTimeLeft = -1.f;
    GameModel* model = nullptr;
    int playerId = 0;
    ModelCharacter* modelChar = nullptr;  // bound on the first update
    GameChar* gameChar = nullptr;         // the record's character, read every frame
    PointInt targetCell{0, 0};
    int state = BOTSTATE_DECIDE;
    int previousState = BOTSTATE_DECIDE;
    PointInt currentCell{0, 0};
    PointInt previousCell{0, 0};
    bool makeMistakes = true;
    bool waitingForGhost = true;
    float pauseTimer = -10.f;
    float pauseInterval = 1000.f;
    float chaseStepTimer = 0.1f;
    float chaseTargetTimer = 0.1f;
    int chaseDirection = JOYSTICK_NONE;
    int chaseTargetId = -1;  // the chased player's id, -1 none
    int skillClass = 1;
    int person = 0;
    int flag = 0;
    float mistakeChanceFactor = 1.0f;
    float mistakeGrowth = 0.01f;
    int enemyCheckCooldown = 0;
    int curse = 0;
    bool bound = false;
};

class Bot {
public:
    static constexpr int AMOUNT_OF_PERSONS = 23;
    static constexpr int TUTORIAL_PERSON = 22;

    Bot(GameModel* model, int playerId, int person);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Once a frame while the match runs.
    void updateBot(float dt);
    void initBotsGameCharIfNeeded();
    void updateWhenDead(float dt);

    // The table entry of the person; entry 0 outside 0 to 22.
    static std::string getBotName(int person);
    static int getSkillClassForPerson(int person);
    static float getMistakeGrowthForClass(int skillClass);
    int getBotFlag() const;
    // The bot's look, drawn once per process per person.
    void getBotHairColorAndBody(int& hair, engine::Color3B& hairColor, int& body, int& hat, int& head,
                                int accessories[3]) const;
    // The bot driving that player of that model, or null.
    static Bot* findBotForPlayer(const GameModel* model, int playerId);
    // Test support: the process-wide costume table is drawn anew.
    static void clearBotCostumesForTests();

    int getPlayerId() const;
    int getPerson() const;
    int getSkillClass() const;
    int getState() const;
    const BotVariables& getVariables() const { return *mVars; }
    BotVariables& getVariablesForTests() { return *mVars; }
    BotHelper* getHelper() const { return mHelper.get(); }

private:
    std::unique_ptr<BotVariables> mVars;
    std::unique_ptr<BotHelper> mHelper;
};
