/*
 * Runs one computer player: binds it to its character and, once a frame, hands control to the part
 * of its helper that fits its condition and state. The person number fixes name and skill class,
 * and the class sets walking speed, pauses, mistakes and the ranges its look is drawn from. An
 * update goes through binding, dropping the cached maps, death, revival, the inverted-controls
 * curse and then the state switch, and the early exits depend on that order. Bot and helper share
 * one BotVariables, while the costume table and the list of live bots serve the whole process.
 */
#include "match/Bot.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "match/BotHelper.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "wardrobe/Catalogue.h"

namespace {

// The index is the person number, so the order ties a name to the class ranges in
// getSkillClassForPerson.
const char* const BOT_NAMES[Bot::AMOUNT_OF_PERSONS] = {
    "BigTrout", "Slowwy",   "DogeBot", "Clonky",   "Mrrgl",      "Rookie", "BombU",     "AngryBot",
    "Mrauh",    "Botsy",    "HardSapper", "Hunter", "TheClown", "RagePear", "Shredder", "Knurlo",
    "MegaBot",  "ArchSapper", "Lemon", "Nightmare", "Rombo",    "Playah15", "Foe",
};

// One look per person, drawn the first time that person is asked for.
struct BotCostume {
    int hat = 0;
    int head = 0;
    int hair = 0;
    int body = 0;
    engine::Color3B hairColor{255, 255, 255};
};
std::array<std::optional<BotCostume>, Bot::AMOUNT_OF_PERSONS> BOT_COSTUMES;

// Every live bot, in the order made; looked up by model and player id.
std::vector<Bot*> gBots;

// Higher classes draw from wider ranges: hats end at 18 for classes 0 and 1 but at 48 for class 2.
BotCostume drawCostume(int skillClass) {
    BotCostume c;
    if (skillClass == 0) {
        if (RandomEngine::randomBool()) {
            // Of the seven values, 12 to 14 become 0 and 15 becomes 1, so this branch yields 0, 1
            // or 16 to 18.
            c.hat = RandomEngine::randomInt(12, 18);
            if (c.hat >= 12 && c.hat <= 14) c.hat = 0;
            else if (c.hat == 15) c.hat = 1;
        } else {
            c.hat = RandomEngine::randomInt(0, 18);
        }
    } else {
        c.hat = RandomEngine::randomInt(0, skillClass == 1 ? 18 : 48);
    }
    if (c.hat == 3) c.hat = RandomEngine::randomInt(16, 18);
    if (skillClass == 0) {
        if (RandomEngine::randomBool()) {
            c.head = RandomEngine::randomInt(0, 3);
            // A single redraw makes head 1 rarer without ruling it out.
            if (c.head == 1) c.head = RandomEngine::randomInt(0, 3);
        } else {
            c.head = 0;
        }
    } else {
        c.head = RandomEngine::randomInt(0, skillClass == 1 ? 50 : 84);
    }
    if (c.head == 48) c.head = RandomEngine::randomInt(0, 3);
    c.hair = skillClass == 0 ? RandomEngine::randomInt(0, 3) : RandomEngine::randomInt(0, skillClass == 1 ? 18 : 37);
    if (skillClass == 0) c.body = RandomEngine::randomBool() ? RandomEngine::randomInt(1, 4) : RandomEngine::randomInt(1, 11);
    else c.body = RandomEngine::randomInt(0, skillClass == 1 ? 21 : 37);
    const engine::Color3B colour = HEADS::getRandomPresetColor();
    c.hairColor = HEADS::getRealColorUsingDarknessValue(colour, RandomEngine::randomFloat(0.f, 1.f));
    return c;
}

}  // namespace

// Person 21 and numbers outside the table fall through to class 1.
int Bot::getSkillClassForPerson(int person) {
    if (person >= 0 && person <= 6) return 0;
    if (person >= 7 && person <= 13) return 1;
    if (person >= 14 && person <= 20) return 2;
    if (person == TUTORIAL_PERSON) return 3;
    return 1;
}

// The helper adds this to the mistake factor after a roll that passes without a mistake. Class 2
// gets 0, so its chance never builds up.
float Bot::getMistakeGrowthForClass(int skillClass) {
    switch (skillClass) {
        case 0: return 0.015f;
        case 2: return 0.f;
        case 3: return 0.015f;
        default: return 0.01f;
    }
}

std::string Bot::getBotName(int person) {
    if (person < 0 || person >= AMOUNT_OF_PERSONS) return BOT_NAMES[0];
    return BOT_NAMES[person];
}

// The variables are made before the helper, which keeps a bare pointer to them, and are declared
// first in the class so that they also outlive it.
Bot::Bot(GameModel* model, int playerId, int person) : mVars(std::make_unique<BotVariables>()) {
    BotVariables& v = *mVars;
    v.model = model;
    v.playerId = playerId;
    v.person = person;
    v.skillClass = getSkillClassForPerson(person);
    v.mistakeGrowth = getMistakeGrowthForClass(v.skillClass);
    if (v.skillClass == 3) v.pauseTimer = 5.f;
    // Class 0 is due its first pause after a second of walking; classes 1 and 2 never count this
    // down.
    v.pauseInterval = v.skillClass == 0 ? 1.f : (v.skillClass == 3 ? 10.f : 1000.f);
    v.flag = v.skillClass == 3 ? 0 : RandomEngine::randomInt(0, FLAGS::getAmountOfFlags() - 1);
    mHelper = std::make_unique<BotHelper>(model, this, mVars.get());
    gBots.push_back(this);
}

// Leaves the list so that findBotForPlayer cannot hand out a pointer to a destroyed bot.
Bot::~Bot() { gBots.erase(std::remove(gBots.begin(), gBots.end(), this), gBots.end()); }

Bot* Bot::findBotForPlayer(const GameModel* model, int playerId) {
    for (Bot* bot : gBots)
        if (bot->mVars->model == model && bot->mVars->playerId == playerId) return bot;
    return nullptr;
}

void Bot::clearBotCostumesForTests() {
    for (auto& entry : BOT_COSTUMES) entry.reset();
}

int Bot::getPlayerId() const { return mVars->playerId; }
int Bot::getPerson() const { return mVars->person; }
int Bot::getSkillClass() const { return mVars->skillClass; }
int Bot::getState() const { return mVars->state; }
int Bot::getBotFlag() const { return mVars->flag; }

void Bot::getBotHairColorAndBody(int& hair, engine::Color3B& hairColor, int& body, int& hat, int& head,
                                 int accessories[3]) const {
    accessories[0] = 0;
    accessories[1] = 1;
    accessories[2] = 2;
    if (mVars->person == TUTORIAL_PERSON) {
        hair = 14;
        body = 1;
        hat = 0;
        head = 0;
        hairColor = engine::Color3B(255, 255, 150);
        return;
    }
    // Persons outside the table share the look of person 0.
    const int index = (mVars->person >= 0 && mVars->person < AMOUNT_OF_PERSONS) ? mVars->person : 0;
    auto& entry = BOT_COSTUMES[static_cast<size_t>(index)];
    // The class comes from the index, not from the bot: person 40 plays as class 1 but wears the
    // look of person 0, drawn as class 0.
    if (!entry) entry = drawCostume(getSkillClassForPerson(index));
    hat = entry->hat;
    head = entry->head;
    hair = entry->hair;
    body = entry->body;
    hairColor = entry->hairColor;
}

void Bot::initBotsGameCharIfNeeded() {
    BotVariables& v = *mVars;
    if (!v.modelChar && v.model) v.modelChar = v.model->getModelCharacterForPlayerIdOrNULL(v.playerId);
    ENGINE_ASSERT(v.modelChar != nullptr, "tis->modelChar should not be NULL");
    if (!v.modelChar) return;
    v.gameChar = v.modelChar->mCharacter;
    ENGINE_ASSERT(v.gameChar != nullptr, "tis->gameChar should not be NULL");
    // What follows happens once per bot. Without a character yet, bound stays false and the next
    // update tries again.
    if (v.bound || !v.gameChar) return;
    v.bound = true;
    if (v.model->isCampaignOrChallengeOrQuest()) v.gameChar->setHealth(1.f, false, false);
    // The easier bots walk slower: 2.0, 2.6 and 1.6 cells per second.
    if (v.skillClass == 0) v.modelChar->setItemCount(ITEM_SPEEDUP, -5);
    else if (v.skillClass == 1) v.modelChar->setItemCount(ITEM_SPEEDUP, -2);
    else if (v.skillClass == 3) v.modelChar->setItemCount(ITEM_SPEEDUP, -7);
}

// The bot gives no input until its character has become a ghost, then chases players for the rest
// of this death. updateBot sets the wait again on revival.
void Bot::updateWhenDead(float dt) {
    BotVariables& v = *mVars;
    if (v.waitingForGhost) {
        if (!v.gameChar || !v.gameChar->isGhost()) return;
        v.waitingForGhost = false;
    }
    mHelper->moveToNearestAlivePlayer(dt);
}

void Bot::updateBot(float dt) {
    BotVariables& v = *mVars;
    if (!v.model) return;
    initBotsGameCharIfNeeded();
    if (!v.modelChar || !v.gameChar) return;
    // The grid may have changed since the last frame, so the decisions below must not read maps
    // built then.
    mHelper->invalidateMaps();
    if (!v.modelChar->mAlive) {
        v.wasDead = true;
        updateWhenDead(dt);
        return;
    }
    // First frame alive again: the route planned before the death starts from the wrong place, so
    // it is dropped and a new decision is due.
    if (v.wasDead) {
        v.wasDead = false;
        v.waitingForGhost = true;
        mHelper->setState(BOTSTATE_DECIDE);
        mHelper->clearRoute();
    }
    v.curse = v.gameChar->checkIfPlayerHasCurseReturnEmptyIfNone();
    if (v.curse == ITEM_CURSE_INVERTCONTROLS) {
        mHelper->updateWhenSick();
        return;
    }
    mHelper->resetSickCounter();
    // With no shield the time is -1, which fails the helper's tests for a remaining time above 0.
    // It is set before the switch because the walking code reads it.
    v.shieldTimeLeft = v.gameChar->isImmortal() ? v.gameChar->getPowerupTimeRemaining() : -1.f;
    switch (v.state) {
        case BOTSTATE_GO_TO_BOMBING_SPOT:
        case BOTSTATE_GO_TO_TILE:
        case BOTSTATE_FLEE:
        case BOTSTATE_FETCH_ITEM: mHelper->keepMovinToNextTile(dt); break;
        case BOTSTATE_WAIT: mHelper->waitUntilBombExplodes(); break;
        case BOTSTATE_DECIDE: mHelper->findMoveAction(); break;
        default:
            engine::log("UNKNOWN ACTION");
            mHelper->setState(BOTSTATE_DECIDE);
            break;
    }
}
