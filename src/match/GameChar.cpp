/*
 * Drives one player's figure on the board, steered by this device, a bot or network data, from
 * spawn through death to life as a ghost. Each frame is cut into sub-steps, and a sub-step takes
 * either the controlled path (input, movement, then blasts and items of the cell) or the remote
 * path, which replays received positions. Position, items and alive state live in the shared
 * ModelCharacter, timers and pending input in GameCharVariables. Both kinds of death go through
 * die: a living player starts dying, while a ghost is put out and respawns later.
 */
#include "match/GameChar.h"

#include <algorithm>
#include <cmath>

#include "campaign/SingleplayController.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "match/BombHelper.h"
#include "match/Bot.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameUIInterface.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MpPlayer.h"
#include "match/MultiplayController.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterType.h"
#include "monsters/SeasonalController.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Achievements.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Vec2;

namespace {

// Debug switches of the match screen: a bot drives this device's player
// online; bots stand still. Off in every build.
constexpr bool DEBUG_PLAY_ONLINE_WITH_BOT = false;
constexpr bool DEBUG_BOTPLAY_TMP_DISABLED = false;

constexpr float SHIELD_SECONDS = 6.f;
constexpr float CURSE_SECONDS = 10.f;
// Stands in for the whole formula in getSpeed, so speed-up items make no difference while this
// curse lasts.
constexpr float FAST_WALK_SPEED = 10.799999f;
constexpr float GHOST_RESPAWN_DELAY = 3.0f;
// In cells, between exact positions, and compared squared: figures 0.4 and 0.3 cells apart on the
// two axes give 0.25 against 0.3025, which is a contact.
constexpr float CONTACT_DISTANCE = 0.55f;

struct KillRecord {
    int victim;
    float time;
};

}  // namespace

// The figure's private working state. Nothing here reaches the record by itself, so a figure
// recreated for the same record starts again from these defaults.
struct GameCharVariables {
    // One press waiting for checkIfDropsBomb, 0 for none. A newer press replaces an older one.
    int pendingButton = 0;
    // Set for the sub-step in which the taunt button goes down, not for as long as it is held.
    bool tauntHeld = false;
    bool tauntWasPressed = false;
    engine::Sprite* arrow = nullptr;  // in the map root; not owned
    // The last state given to setCurrentRunAnimation, kept until the remote path finds the figure
    // without a direction.
    int remoteAnimation = BaseChar::ANIM_IDLE_FRONT;
    bool remoteAnimationChanged = false;
    // When the ghost was put out, on the now() clock; -1 while it is not. respawnPlayer counts its
    // delay from here.
    float ghostKilledTime = -1.f;
    bool ghostKilledRemote = false;
    engine::Node* nameLabel = nullptr;
    int tauntNumber = 2;
    int itemsCollected = 0;
    int cursesCollected = 0;
    std::vector<KillRecord> kills;
    int bombSkin = 0;
    float respawnCountdown = -1.f;
    bool respawnPending = false;
    bool fadeInRunning = false;
    // Start of the one-second wait before full opacity is forced; set at construction and again by
    // showFadeInEffectOnChar.
    float spawnTime = 0.f;
    // Seconds walked in the current direction within the current cell. A new direction and a new
    // cell both restart it.
    float walkTime = 0.f;
    // Seconds until a harmful cell hurts again; meaningful while the figure stays on that cell.
    float damageTimer = -1.f;
    std::vector<ModelTile*> previousTiles;  // newest last
};

// Indexed by animation state, so the order must match the state numbers. The first eight form two
// groups of four (back, front, left, right), which getStandingDirectionAsJoystickDirection relies
// on.
const char* const GameChar::PLAYER_ANIMATION_NAMES[ANIMATION_STATE_COUNT] = {
    "back",      "front", "left",  "right", "idleback", "idlefront",  "idleleft", "idleright",
    "die",       "idle",  "taunt", "taunt4", "attack",  "takedamage", "riseup2",
};

// Splits a frame into steps of about a sixtieth of a second, so a slow frame does not move a
// figure too far at once. A frame of 1/30 s gives 2 steps; a full second is clamped to 10 steps,
// each then 0.1 s long. A very short frame still gives one, so the caller never divides by zero.
int GameChar::subStepsForFrame(float dt) {
    const float steps = std::clamp(dt / (1.f / 60.f), 0.01f, 10.f);
    if (!(steps > 0.f)) return 1;  // not a number
    // Rounded half away from zero: floor(steps + 0.5), exact in double for
    // these values (as lround, without the library call every frame).
    return std::max(1, static_cast<int>(static_cast<double>(steps) + 0.5));
}

// --- construction ----------------------------------------------------------------

GameChar::GameChar() : v(std::make_unique<GameCharVariables>()) { mAnimationNames = PLAYER_ANIMATION_NAMES; }

// Ties figure and record together in both directions. A living record gets a body on a free cell
// near its stored position, and a dead one is built as a ghost. Without a record construction
// stops early, and update_VORT_VERSION then does nothing for this figure.
GameChar::GameChar(GameLayer* board, ModelCharacter* record, const char* skeletonFile, const char* atlasFile,
                   const Vec2& position, const std::string& name)
    : BaseChar(board, skeletonFile, atlasFile, position, record && record->mAlive),
      mRecord(record),
      v(std::make_unique<GameCharVariables>()),
      mName(name) {
    mAnimationNames = PLAYER_ANIMATION_NAMES;
    GameModel* model = getGameModel();
    v->spawnTime = now();
    if (!mRecord) {
        engine::log("GameChar: created without a player record");
        return;
    }
    mRecord->mCharacter = this;
    if (model && mRecord->mPlayerId > 0 && model->getBodyForPlayerNo(mRecord->mPlayerId) == 0)
        engine::log("ORANSSI #####!!!");
    if (mRecord->mAlive) {
        const PointInt spawn = findNextFreeTileToSpawn();
        setNewTilePos(Vec2(static_cast<float>(spawn.x), static_cast<float>(spawn.y)));
        mRecord->setPosition(mExact.x, mExact.y);
    } else {
        mGhost = true;
    }
    const float boardScale = board ? board->getScaleRateCausedByGameAreaSize() : 1.f;
    setScale(0.13f * RATEY * boardScale);
    setTimeScale(1.5f);
    // The observer is tested first: one whose record is not alive is also marked as a ghost and
    // would otherwise fade into view.
    if (mRecord->mObserver) {
        setOpacity(0);
        if (mShadow) mShadow->setOpacity(0);
    } else if (mGhost) {
        setOpacity(0);
        runAction(engine::FadeIn::create(1.f));
        if (mShadow) mShadow->setOpacity(80);
    }
    if (mRecord->mAlive && model) {
        // The quest test stands before the wider campaign-or-quest test, which would otherwise
        // give quest heroes the gem health. A hero who left a challenge stage with 3 starts the
        // next one with 8. Other modes keep the health the base class set.
        if (model->isChallenge()) {
            // Stage 1 starts the challenge with 5; every later stage with what
            // the stage before left, and 5 more.
            mHealth = model->getChallengeStageNo() <= 1 ? 5.f : SeasonalController::sLastHealth + 5.f;
        } else if (model->isQuest()) {
            mHealth = static_cast<float>(
                SinglePlayerData::getStartingHealthForQuestLevel(model->getSinglePlayerLevel(), model->getQuest()));
        } else if (model->isCampaignOrQuest()) {
            // The hearts of the gems worn; the rules object adds the level's extra.
            mHealth = static_cast<float>(SinglePlayerData::getInstance()->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH));
        }
    }
    if (mCostume) {
        // The costume gets this player's numbers first, so the reset after it dresses the figure
        // with them.
        initCostumeIDs();
        mCostume->resetPlayerHeadAndHairAndBody(this);
    }
    if (mRecord->mPlayerType == PLAYERTYPE_HUMAN && mRecord->mAlive) {
        v->tauntNumber = TAUNTS::getActiveTaunt();
        v->bombSkin = BOMBS::getActiveBomb();
    }
    // A stored taunt outside 1 to the amount minus one falls back to 1, so later code can build on
    // a usable number.
    if (v->tauntNumber < 1 || v->tauntNumber > TAUNTS::getAmountOfTaunts() - 1) v->tauntNumber = 1;
    // A ghost loops one front animation and has blend times set for its taunts; a living figure
    // starts from its animation state.
    if (mRecord->mGhost) {
        setAnimation(0, "front", true);
        setMix("front", "taunt2", 0.3f);
        setMix("taunt2", "front", 0.3f);
        setMix("front", "taunt1", 0.2f);
        setMix("taunt2", "taunt1", 0.2f);
    } else {
        applyAnimationForState(true);
    }
}

GameChar::~GameChar() = default;

// Writes the starting items of a single-player level into the record before the base class
// initialises. Later challenge stages, heroes back from a continue and multiplayer matches match
// no branch and keep the counts the record already holds.
void GameChar::initChar() {
    GameModel* model = getGameModel();
    if (model && mRecord && model->getGameMode() == GAMEMODE_SINGLEPLAYER) {
        if (model->isChallenge() && model->getChallengeStageNo() == 1) {
            mRecord->setItemCount(ITEM_BOMBAMOUNT, 1);
            mRecord->setItemCount(ITEM_BOMBPOWER, 1);
            mRecord->setItemCount(ITEM_SPEEDUP, 1);
            mRecord->setItemCount(ITEM_ATTACKPOWER, 2);
            mRecord->setItemCount(ITEM_HEALTH, 1);
            mRecord->setItemCount(ITEM_BOMBPIERCING, 0);
        } else if (model->isCampaign() && mRecord->mContinues == 0) {
            // The gems worn; a hero back from a continue keeps what he had.
            const SinglePlayerData* gems = SinglePlayerData::getInstance();
            mRecord->setItemCount(ITEM_BOMBAMOUNT, gems->getTotalValueForAttribute(GEM_ATTRIBUTE_BOMB_AMOUNT));
            mRecord->setItemCount(ITEM_BOMBPOWER, gems->getTotalValueForAttribute(GEM_ATTRIBUTE_BOMB_POWER));
            mRecord->setItemCount(ITEM_SPEEDUP, gems->getTotalValueForAttribute(GEM_ATTRIBUTE_SPEED));
            mRecord->setItemCount(ITEM_ATTACKPOWER, gems->getTotalValueForAttribute(GEM_ATTRIBUTE_ATTACK));
            mRecord->setItemCount(ITEM_HEALTH, gems->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH));
            mRecord->setItemCount(ITEM_BOMBPIERCING, gems->getTotalValueForAttribute(GEM_ATTRIBUTE_PIERCING));
        } else if (model->isQuest()) {
            mRecord->setItemCount(ITEM_BOMBAMOUNT, 1);
            mRecord->setItemCount(ITEM_BOMBPOWER, 1);
            mRecord->setItemCount(ITEM_SPEEDUP, 1);
            mRecord->setItemCount(ITEM_ATTACKPOWER, 1);
            mRecord->setItemCount(ITEM_HEALTH, 2);
            mRecord->setItemCount(ITEM_BOMBPIERCING, 0);
        }
    }
    BaseChar::initChar();
}

// Collects the look from the place that knows it: the wardrobe for this device's player, the Bot
// object for a bot, and the model for a remote player. An unknown bot keeps the default costume.
void GameChar::initCostumeIDs() {
    if (!mCostume || !mRecord) return;
    GameModel* model = getGameModel();
    CostumeIDs costume;
    int flag = 0;
    const int id = mRecord->mPlayerId;
    if (mRecord->mPlayerType == PLAYERTYPE_HUMAN) {
        costume = ITEMS::getActiveCostume();
        flag = FLAGS::getActiveFlag();
    } else if (mRecord->mPlayerType == PLAYERTYPE_BOT) {
        if (const Bot* bot = Bot::findBotForPlayer(model, id)) {
            bot->getBotHairColorAndBody(costume.hair, costume.hairColor, costume.body, costume.hat, costume.head,
                                        costume.accessory);
            flag = bot->getBotFlag();
        }
    } else if (model) {
        costume.hat = model->getHatForPlayerNo(id);
        costume.head = model->getHeadForPlayerNo(id);
        costume.hair = model->getHairForPlayerNo(id);
        costume.hairColor = model->getHairColorForPlayerNo(id);
        costume.body = model->getBodyForPlayerNo(id);
        for (int i = 0; i < 3; ++i) {
            costume.accessory[i] = model->getAccessoryForPlayerNo(id, i);
            costume.accessoryColor[i] = model->getAccessoryColorForPlayerNo(id, i);
        }
    }
    // Local and bot looks are written back to the model, where the getters of the remote branch
    // read. Remote looks came from there and need no return trip.
    if (model && mRecord->mPlayerType != PLAYERTYPE_REMOTE && id > 0)
        model->setHatAndHeadAndHairForPlayerNo(id, costume.hat, costume.head, costume.hair, costume.hairColor,
                                               costume.body, costume.accessory, costume.accessoryColor, flag);
    mCostume->resetHatAndHeadAndHairAndAccessoryIDs(costume);
}

// Takes the record's own cell if it exists and is not undestroyable, else searches outward up to 3
// cells along the four axes, without diagonals. From a blocked (5,5) it tries (5,6), (6,5), (5,4)
// and (4,5), then (5,7) and so on. A destroyable cell counts as usable. If nothing fits, the
// blocked home cell is returned, so the result is no proof of a free cell.
PointInt GameChar::findNextFreeTileToSpawn() const {
    const GameModel* model = getGameModel();
    if (!mRecord) return getWholeTilePosition();
    const PointInt home = mRecord->getPosInt();
    if (!model) return home;
    auto usable = [&](PointInt p) {
        const ModelTile* cell = model->getTileForCoordinatesOrNULL(p.x, p.y);
        return cell && !cell->isUndestroyable();
    };
    if (usable(home)) return home;
    for (int distance = 1; distance <= 3; ++distance) {
        const PointInt around[4] = {PointInt(home.x, home.y + distance), PointInt(home.x + distance, home.y),
                                    PointInt(home.x, home.y - distance), PointInt(home.x - distance, home.y)};
        for (const PointInt& p : around)
            if (usable(p)) return p;
    }
    return home;
}

// --- small queries ------------------------------------------------------------------

bool GameChar::isLocalHuman() const { return mRecord && mRecord->mPlayerType == PLAYERTYPE_HUMAN; }
bool GameChar::isBot() const { return mRecord && mRecord->mPlayerType == PLAYERTYPE_BOT; }
bool GameChar::isRemote() const { return mRecord && mRecord->mPlayerType == PLAYERTYPE_REMOTE; }

MultiplayController* GameChar::controller() const {
    const GameModel* model = getGameModel();
    return model ? model->getMultiplayController() : nullptr;
}

GameUIInterface* GameChar::ui() const { return mBoard ? mBoard->getGameUI() : nullptr; }

int GameChar::getPlayerId() const { return mRecord ? mRecord->mPlayerId : -1; }
int GameChar::getPendingButton() const { return v->pendingButton; }
float GameChar::getGhostKilledTime() const { return v->ghostKilledTime; }
bool GameChar::isRespawnPending() const { return v->respawnPending; }
float GameChar::getRespawnCountdown() const { return v->respawnCountdown; }
int GameChar::getItemsCollected() const { return v->itemsCollected; }
int GameChar::getCursesCollected() const { return v->cursesCollected; }
int GameChar::getTauntNumber() const { return v->tauntNumber; }
int GameChar::getBombSkin() const { return v->bombSkin; }

bool GameChar::hasKickBomb() const { return mRecord && mRecord->getItemCount(ITEM_KICKBOMB) > 0; }

// Equality counts as remaining, so an item count of 0 still permits a bomb while none is active,
// and a count of 2 permits a third beside two active ones.
bool GameChar::hasNormalBombsRemaining() const {
    return mRecord && mRecord->getItemCount(ITEM_BOMBAMOUNT) >= mRecord->mActiveBombs;
}

// Returns the lowest-numbered special bomb the player owns, or 0 for none, so 0 must not be used
// as an item here.
int GameChar::hasSpecialBombItem() const {
    if (!mRecord) return 0;
    for (int item = ITEM_SPECIAL_TNT; item <= ITEM_SPECIAL_FLYINGTNT; ++item)
        if (mRecord->getItemCount(item) > 0) return item;
    return 0;
}

// mEffect holds the shield as well as curses; values from 20 up are the curses, and anything else
// is answered with 0.
int GameChar::checkIfPlayerHasCurseReturnEmptyIfNone() const { return mEffect >= 20 ? mEffect : 0; }

int GameChar::getCurrentTauntNumber() const { return (isTaunting() || v->tauntHeld) ? v->tauntNumber : 0; }

// Without a pressed direction the facing is read from the animation state. Walking and idling
// states share the same order of four, so idleleft, index 6, gives 6 % 4 = 2 and therefore left,
// just as the walking state 2 does.
int GameChar::getStandingDirectionAsJoystickDirection() const {
    if (mJoystickDirection != JOYSTICK_NONE) return mJoystickDirection;
    switch (mAnimationState % 4) {
        case 0: return JOYSTICK_UP;
        case 2: return JOYSTICK_LEFT;
        case 3: return JOYSTICK_RIGHT;
        default: return JOYSTICK_DOWN;
    }
}

int GameChar::getCurrentJoystickDirectionAndCheckForInvertCurse() const { return getCurrentRealDirectionAfterCurses(); }

float GameChar::getAmountOfTimePlayerHasWalkedToCurrentDirectionInThisTile() const { return v->walkTime; }
void GameChar::resetAmountOfTimePlayerHasWalkedToCurrentDirection() { v->walkTime = 0.f; }

// Hands the trail out newest first, the reverse of how it is stored.
std::vector<ModelTile*> GameChar::getPreviousTiles() const {
    return std::vector<ModelTile*>(v->previousTiles.rbegin(), v->previousTiles.rend());
}

// Expects the order getPreviousTiles returns, newest first, and turns it back. After that the
// oldest entries are at the front, so the trim keeps the 10 newest.
void GameChar::setPreviousTilesHAXforContinue(const std::vector<ModelTile*>& tiles) {
    v->previousTiles.assign(tiles.rbegin(), tiles.rend());
    if (v->previousTiles.size() > 10)
        v->previousTiles.erase(v->previousTiles.begin(), v->previousTiles.end() - 10);
}

// The vector points from the figure to the cell's centre position, in cells. A null cell gives a
// zero vector, which looks the same as standing exactly on it.
Vec2 GameChar::shortestDistanceToTileInTileCoords(const ModelTile* cell) const {
    if (!cell) return Vec2();
    return Vec2(static_cast<float>(cell->getColumn()) - mExact.x, static_cast<float>(cell->getRow()) - mExact.y);
}

// Finds a friendly merchant with items on the figure's whole cell. Matches without single-player
// rules have no monsters to search and give null.
MonsterChar* GameChar::checkIfMerchantInSameTile() const {
    const GameModel* model = getGameModel();
    SingleplayRules* rules = model ? model->getSingleplayRules() : nullptr;
    if (!rules) return nullptr;
    const PointInt here = getWholeTilePosition();
    for (MonsterChar* monster : rules->getMonsters())
        if (monster && monster->getMonsterType() == MONSTER_KIND_MERCHANT && monster->isFriendlyMerchantWithItems() &&
            monster->getTilePosInt() == here)
            return monster;
    return nullptr;
}

// True once the dying time has run out. A ghost that is put out does not set mDying, so it is not
// recreated but brought back by respawnPlayer.
bool GameChar::canBeRemovedFromGameAndRecreatedAsGhost() const {
    return mRecord && !mRecord->mAlive && mDying && mDeathTimeLeft <= 0.f && !mRecord->mObserver;
}

// Only marks the name as changed; the label is rebuilt in the next update_VORT_VERSION.
void GameChar::resetName(const std::string& name) {
    mName = name;
    mNameChanged = true;
}

// --- input ---------------------------------------------------------------------------

void GameChar::handleBotInput(int direction, bool dropBomb) {
    // A ghost that is put out takes no input, so it keeps the cleared direction that die gave it.
    if (mGhostKilled) return;
    mPreviousJoystickDirection = mJoystickDirection;
    mJoystickDirection = direction;
    // Written on each call, so a bot that no longer asks for a bomb withdraws a press that was not
    // used yet.
    v->pendingButton = dropBomb ? BUTTON_BOMB : 0;
    if (DEBUG_PLAY_ONLINE_WITH_BOT && mPreviousJoystickDirection != direction)
        if (MultiplayController* c = controller()) c->setDirectionChangedToTrue();
}

// Stores the press for the next movement step instead of dropping at once. Presses outside a
// running match or during a stun are lost, not saved up, and unknown button numbers are ignored.
void GameChar::setBombButtonPressed(int button) {
    const GameModel* model = getGameModel();
    if (!model || model->getGameState() != GAMESTATE_RUNNING || isStunned()) return;
    if (button != BUTTON_BOMB && (button < BUTTON_SPECIAL_FIRST || button > BUTTON_SPECIAL_LAST)) return;
    v->pendingButton = button;
}

// Zero or less ends a running taunt; a positive number becomes this player's taunt and starts
// right away.
void GameChar::setCurrentTauntNumber(int taunt) {
    if (taunt <= 0) {
        v->tauntHeld = false;
        if (isTaunting()) setNormalAnimation();
        return;
    }
    v->tauntNumber = taunt;
    startTauntManually(taunt, true);
}

// The range check matters because the state later picks a name from the animation table. The state
// is applied by updateRemoteControlledPlayer, not here.
void GameChar::setCurrentRunAnimation(int state) {
    if (state < 0 || state >= ANIMATION_STATE_COUNT) return;
    v->remoteAnimation = state;
    v->remoteAnimationChanged = true;
}

// Records that a ghost was put out elsewhere. The remote path sees the flag and calls die, which
// leaves the time alone for a remote ghost, so the respawn delay runs from the time given here.
void GameChar::setGhostKilledFlag(float time) {
    v->ghostKilledRemote = true;
    v->ghostKilledTime = time;
}

// Reads the HUD for the player of this device. Bots get their direction through handleBotInput, so
// polling for them here would overwrite it.
void GameChar::checkForInput() {
    const bool drives = isLocalHuman() || (isBot() && DEBUG_BOTPLAY_TMP_DISABLED);
    if (!drives) return;
    GameUIInterface* hud = ui();
    if (!hud) return;
    // Gamepads reach the HUD through the host's controller entry points, so
    // the HUD's answers stand for both.
    const bool pressed = hud->isButtonTaunt1Pressed();
    // Only the change from released to pressed starts a taunt. Holding the button gives true in
    // one sub-step and false in the following ones, which lets the player walk again.
    v->tauntHeld = pressed && !v->tauntWasPressed;
    v->tauntWasPressed = pressed;
    const int before = mJoystickDirection;
    mPreviousJoystickDirection = before;
    mJoystickDirection = hud->getCurrentJoystickDirection();
    updateDirectionArrow(hud);
    // A changed direction or a new taunt is flagged for the other devices and restarts the walking
    // time, since that time belongs to one direction.
    if (mJoystickDirection != before || v->tauntHeld) {
        if (MultiplayController* c = controller()) c->setDirectionChangedToTrue();
        v->walkTime = 0.f;
    }
}

// Points an arrow from the figure along the joystick. The sprite is made on first use and lives in
// the map root, so the figure keeps a plain pointer and hides it when it dies.
void GameChar::updateDirectionArrow(GameUIInterface* hud) {
    engine::Node* root = mBoard ? mBoard->getMapRootNode() : nullptr;
    if (!root) return;
    if (!v->arrow) {
        v->arrow = engine::Sprite::create("ui/direction_arrow.png");
        if (!v->arrow) return;
        v->arrow->setScale(0.25f * RATEY);
        v->arrow->setVisible(false);
        root->addChild(v->arrow, 1000);
    }
    const float distance = hud->getJoystick_CurrentDistance();
    const float maximum = hud->getJoystick_CurrentMaxDistance();
    const bool show = (hud->getJoystick_isPressed() || distance > 0.f) && PlayerData::getInstance()->getUseDefaultJoystick() &&
                      !mGhostKilled && !mDying;
    v->arrow->setVisible(show);
    if (!show) return;
    const float angle = hud->getJoystick_CurrentAngle();
    const float radians = angle * 3.14159265f / 180.f;
    // The distance grows with the stick: half way out gives 45 * 0.5 * 1.3 = 29.25 and full 58.5,
    // before screen scaling. A maximum of zero gives no reach instead of a division by zero.
    const float reach = 45.f * (maximum > 0.f ? distance / maximum * 1.3f : 0.f);
    v->arrow->setRotation(-angle);
    v->arrow->setPosition(getPosition() + Vec2(std::cos(radians) * reach * RATEX,
                                               std::sin(radians) * reach * RATEY + WIN_HEIGHT * 0.05f));
}

// --- per frame ------------------------------------------------------------------------

void GameChar::update_VORT_VERSION(float dt, bool flag) {
    if (!mRecord) return;
    if (mNameChanged) updateName();
    GameModel* model = getGameModel();
    // Every sub-step gets an equal share d of the frame, so their sum is again dt.
    const int steps = subStepsForFrame(dt);
    const float d = dt / static_cast<float>(steps);
    // The path is chosen anew in each sub-step because a figure can die or respawn halfway through
    // a frame, and must then stop or start taking input at once.
    for (int i = 0; i < steps; ++i) {
        updateEffects();
        if (mDying) mDeathTimeLeft -= d;
        if (mGhost && mGhostKilled) respawnPlayer();
        const bool ending = model && model->getGameState() == GAMESTATE_ENDING;
        // Besides remote players this covers observers, the dying, ghosts that are put out and the
        // end of the match: in these cases the figure holds its recorded position and reads no
        // input.
        const bool remotePath = mRecord->mObserver || isRemote() || (!mRecord->mAlive && !mGhost) ||
                                (mGhost && mGhostKilled) || ending;
        if (remotePath) updateRemoteControlledPlayer(d);
        else updateThisControlledPlayer(d);
    }
    // Runs once per frame with the whole dt, outside the sub-step loop, so the respawn countdown
    // is not shortened several times.
    if (model && model->isReversiBattle()) {
        if (v->respawnCountdown > 0.f) v->respawnCountdown -= dt;
        if (!mRecord->mAlive && !isRemote() && v->respawnPending && v->respawnCountdown < 0.f) v->respawnPending = false;
    } else if (model && !model->isArcade()) {
        ModelTile* cell = model->getTileForCoordinatesOrNULL(getWholeTilePosition());
        // A cell is added when it differs from the newest one, so standing still does not fill the
        // trail. Beyond 10 entries the oldest goes.
        if (cell && (v->previousTiles.empty() || v->previousTiles.back() != cell)) {
            v->previousTiles.push_back(cell);
            if (v->previousTiles.size() > 10) v->previousTiles.erase(v->previousTiles.begin());
        }
    }
    // The fade lasts 0.3 seconds, so after a full second it has had time to end and the opacities
    // can be forced to full. A dead player is left out because its own fade-out must not be
    // undone.
    if (v->fadeInRunning && mRecord->mAlive && now() > v->spawnTime + 1.f) {
        v->fadeInRunning = false;
        setOpacityForMySpritesToFull();
    }
    BaseChar::update_VORT_VERSION(dt, flag);
}

// The order matters: input sets the direction, movement uses it, the record takes the new
// position, and only then is the cell checked, so blasts and items are judged where the figure now
// stands. The cell from before the move tells whether the walking time must restart.
void GameChar::updateThisControlledPlayer(float d) {
    const PointInt before = mRecord->getPosInt();
    checkForInput();
    moveAndCollide(d, false);
    mRecord->setPosition(mExact.x, mExact.y);
    checkForHittingExplosionsAndItems(d);
    v->walkTime += d;
    if (mRecord->getPosInt() != before) v->walkTime = 0.f;
}

// Takes one received position per sub-step, oldest first, so a burst of them is replayed as a path
// instead of a jump. With none waiting the figure is held at the record's position.
void GameChar::updateRemoteControlledPlayer(float d) {
    if (!mRecord->mReceivedPositions.empty()) {
        const Vec2 p = mRecord->mReceivedPositions.front();
        mRecord->mReceivedPositions.erase(mRecord->mReceivedPositions.begin());
        mRecord->setPosition(p.x, p.y);
        placeAtExactTile(p);
    } else {
        placeAtExactTile(mRecord->getPosition());
        // A received animation is applied only while no direction is set, so it does not fight
        // with the walking animation. For a ghost everything except walking front and the taunt is
        // turned into walking front.
        if (mJoystickDirection == JOYSTICK_NONE && v->remoteAnimationChanged) {
            v->remoteAnimationChanged = false;
            int state = v->remoteAnimation;
            if (mGhost && state != ANIM_WALK_FRONT && state != ANIM_TAUNT) state = ANIM_WALK_FRONT;
            if (state != mAnimationState) setAnimationState(state, true);
        }
    }
    moveAndCollide(d, true);
    mRecord->setPosition(mExact.x, mExact.y);
    // This is how a death known only to the record becomes visible: the record is no longer alive
    // but the figure is not dying yet. The second branch does the same for a ghost put out
    // elsewhere. Both conditions turn false after die, so it runs once.
    if (!mRecord->mAlive && !mDying && !mGhost) die(mRecord->mKiller, true);
    else if (mGhost && v->ghostKilledRemote && !mGhostKilled) die(mRecord->mKiller, true);
}

// Called in each sub-step while a ghost is put out, and does nothing until the delay since
// ghostKilledTime is over. The ghost then returns on a free cell near its recorded position.
void GameChar::respawnPlayer() {
    if (now() < v->ghostKilledTime + GHOST_RESPAWN_DELAY) return;
    const PointInt spawn = findNextFreeTileToSpawn();
    setNewTilePos(Vec2(static_cast<float>(spawn.x), static_cast<float>(spawn.y)));
    mRecord->setPosition(mExact.x, mExact.y);
    setAnimation(0, "front", true);
    mAnimationState = ANIM_WALK_FRONT;
    setTimeScale(1.5f);
    // The fade-out started by die has to be stopped before the new fade-in, or both would work on
    // the same opacity.
    stopAllActions();
    setOpacity(0);
    runAction(engine::FadeIn::create(1.f));
    if (mShadow) {
        mShadow->stopAllActions();
        mShadow->setOpacity(80);
    }
    // The remote flag must be cleared together with mGhostKilled. If it stayed set, the remote
    // path would put the ghost out again in its next step.
    v->ghostKilledTime = -1.f;
    v->ghostKilledRemote = false;
    mGhostKilled = false;
    if (isLocalHuman())
        if (MultiplayController* c = controller()) c->setDirectionChangedToTrue();
}

// --- moving ------------------------------------------------------------------------------

float GameChar::getSpeed() {
    if (!mRecord) return 0.f;
    // Ghosts ignore items and curses and grow faster over the match: 1.25 at time 0 and 2.5 at 90.
    if (mRecord->mGhost) return (1.f + now() / 90.f) * 1.25f;
    // With 5 speed-ups the speed is 4.0; the slow curse makes it 1.6, an active HUD speed-up 4.8.
    // Curses return first, so the HUD's boost does not apply on top of them.
    const float s = 3.0f + 0.2f * static_cast<float>(mRecord->getItemCount(ITEM_SPEEDUP));
    if (mEffect == ITEM_CURSE_FASTWALK) return FAST_WALK_SPEED;
    if (mEffect == ITEM_CURSE_SLOWWALK) return s * 0.4f;
    GameUIInterface* hud = ui();
    return hud && hud->isSpeedUpActive() ? s * 1.2f : s;
}

// One movement step: a taunt, or a move with its animation, contacts and bomb drop. Outside a
// running match, or while stunned, nothing here happens, so a stunned player also catches no curse
// by touch.
void GameChar::moveAndCollide(float dt, bool remote) {
    GameModel* model = getGameModel();
    if (!model || model->getGameState() != GAMESTATE_RUNNING) return;
    mPreviousPosition = getPosition();
    if (isStunned()) return;
    // The step that starts a taunt returns before moving and before the bomb check; a waiting
    // press stays for a later step.
    if (v->tauntHeld) {
        if (!isTaunting() && !mDying) startTauntManually(v->tauntNumber, true);
        return;
    }
    int direction = JOYSTICK_NONE;
    const bool moved = moveAndCollideImpl_trueIfMoved(dt, direction);
    // While a water warning shows and the figure stands still, its animation is left alone. The
    // first real movement ends the warning.
    if (moved || !mWaterWarningShowing) {
        mWaterWarningShowing = false;
        setNewAnimationAfterMove(direction, moved);
    }
    checkCollisionWithGhostsOrSickPlayers();
    // On a merchant's cell the bomb button opens the shop instead. The press has to be cleared
    // before checkIfDropsBomb, which would otherwise also place a bomb there.
    if (model->isCampaignOrChallengeOrQuest() && v->pendingButton == BUTTON_BOMB) {
        if (MonsterChar* merchant = checkIfMerchantInSameTile()) {
            if (mBoard) mBoard->openMerchantShopDialog(merchant);
            v->pendingButton = 0;
        }
    }
    checkIfDropsBomb();
}

// Turns the pending press or the auto-drop curse into a bomb. Remote players are left out here
// because their bombs are not decided by this figure's input.
void GameChar::checkIfDropsBomb() {
    // The pending button always clears, also when this character may not
    // drop (a press kept by a ghost would fire after its respawn).
    const int button = v->pendingButton;
    v->pendingButton = 0;
    GameModel* model = getGameModel();
    if (!model || !mRecord || !mRecord->mAlive || mRecord->mGhost || isRemote()) return;
    static const int SPECIAL_TYPES[6] = {10, 11, 12, 24, 25, 29};
    // A special button counts only if the player owns its item; the button's offset from the first
    // one picks both the item and the entry in SPECIAL_TYPES.
    const bool special = button >= BUTTON_SPECIAL_FIRST && button <= BUTTON_SPECIAL_LAST &&
                         mRecord->getItemCount(ITEM_SPECIAL_TNT + button - BUTTON_SPECIAL_FIRST) > 0;
    // These two buttons throw the bomb away from the player, so a bomb already on the player's own
    // cell does not stop them, as it does for a placed one.
    const bool thrown = special && (button == 35 || button == 37);
    const bool normalLeft = hasNormalBombsRemaining();
    const PointInt cellPos = getWholeTilePosition();
    ModelTile* cell = model->getTileForCoordinatesOrNULL(cellPos.x, cellPos.y);
    if (!cell) return;
    if (cell->mBomb && !thrown) return;
    // Special bombs are paid for by their item and do not need a normal bomb to be left.
    bool pressed = (button == BUTTON_BOMB && normalLeft) || special;
    if (!pressed) {
        // The auto-drop curse presses the button whenever a bomb is left.
        if (!(mEffect == ITEM_CURSE_DROPBOMBS && normalLeft)) return;
    }
    const int type = special ? SPECIAL_TYPES[button - BUTTON_SPECIAL_FIRST] : v->bombSkin;
    // An absolute match time. Placed at 30 with a duration of 3, a bomb is due at 33, under the
    // fast curse at 31 and under the slow one at 35.5.
    float explodeTime = model->getTimeElapsed() + BOMBS::getBombDuration(type);
    if (mEffect == ITEM_CURSE_FASTBOMB) explodeTime -= 2.0f;
    if (mEffect == ITEM_CURSE_SLOWBOMB) explodeTime += 2.5f;
    if (special && button == 36) explodeTime += 2.5f;
    // With a bomb power of 3 the range is 5, or 4 in a tournament. The weak-bomb curse replaces
    // the result with 1, whatever the power.
    int range = mRecord->getItemCount(ITEM_BOMBPOWER) + (model->getGameType() == GAMETYPE_TOURNAMENT ? 1 : 2);
    if (mEffect == ITEM_CURSE_NOPOWERBOMBS) range = 1;
    BombHelper* helper = model->getBombHelpers();
    bool done = false;
    if (!thrown) {
        // A bomb still moving towards this cell blocks the drop, since two bombs would otherwise
        // end up on one cell.
        if (!(helper && helper->checkIfThereIsBombToBeMovingToTile(cellPos)))
            done = model->addBombToTile(mRecord, cellPos.x, cellPos.y, type, range, explodeTime, true);
    } else {
        const bool incoming = helper && helper->checkIfThereIsBombToBeMovingToTile(cellPos);
        done = !incoming && helper && helper->throwBombAndSendChangesToOthers(mRecord->mPlayerId, model, type, range);
        // A throw that fails is shown with a gesture and a sound. done stays false, so the item is
        // not used up.
        if (!done) {
            setAnimation(0, "taunt4", false);
            addAnimation(0, "idlefront", true);
            if (mCostume) mCostume->setVisibleSprite(1);
            Audio::playSoundS(SOUND_CURSE);
        }
    }
    if (done && special) {
        // Only a bomb that was really placed or thrown costs its item. Single-player levels let
        // specials be stacked and take one; other modes empty the count.
        const int item = ITEM_SPECIAL_TNT + button - BUTTON_SPECIAL_FIRST;
        if (model->isCampaignOrChallengeOrQuest()) mRecord->addItemCount(item, -1);
        else mRecord->setItemCount(item, 0);
    }
}

// --- blasts, items, curses -----------------------------------------------------------------

void GameChar::checkForHittingExplosionsAndItems(float d) {
    // Handles what the current cell does to the player in a fixed order: blasts, the touch, harm
    // over time and last the item. Someone killed by one of the first three therefore does not
    // collect the item.
    GameModel* model = getGameModel();
    if (!model) return;
    const PointInt here = getWholeTilePosition();
    ModelTile* cell = model->getTileForCoordinatesOrNULL(here.x, here.y);
    if (!cell) return;
    const bool ghostKilledBefore = mGhostKilled;
    checkExplosionsImpl(cell);
    // Taken after the blast check, so the message below covers a player killed by touching the
    // cell and not one who already died in the blast. For ghosts the comparison starts before
    // both.
    const bool aliveAfterBlast = mRecord->mAlive;
    ModelTile* previous = mLastTouchedTile;
    mLastTouchedTile = cell;
    cell->tileTouchedByPlayer(this, previous);
    if ((aliveAfterBlast && !mRecord->mAlive) || (mGhostKilled && !ghostKilledBefore))
        if (MultiplayController* c = controller()) c->sendDeathToOthers(mRecord, mRecord->mPlayerId, -1.f);

    // The timer runs only while the figure stays on the same cell; stepping to another harmful one
    // restarts it at that cell's full interval. With an interval of 1 second, two and a half
    // seconds of standing bring two hits here.
    if (cell->shouldPlayerLoseHealthOverTime() && cell == previous) {
        v->damageTimer -= d;
        if (v->damageTimer <= 0.f) {
            // Remembered because damage can be survived; only a hit that ends the life is reported
            // as a death.
            const bool aliveBefore = mRecord->mAlive;
            if (cell->isBeamOn()) die(-1, true);
            else takeDamage(-static_cast<float>(model->getDefaultDamageAmountForThisWorld()), -1, 3, true, false, true);
            v->damageTimer = cell->timeBetweenDamageOverTime();
            // A beam or a harmful cell is a death the others must see too.
            if (aliveBefore && !mRecord->mAlive)
                if (MultiplayController* c = controller()) c->sendDeathToOthers(mRecord, -1, model->getTimeElapsed());
        }
    } else {
        // The entry itself was the first hit (the cell's touch); the next one
        // comes a full interval later.
        v->damageTimer = cell->timeBetweenDamageOverTime();
    }

    if (!mRecord->mAlive || mRecord->mGhost) return;
    const int item = cell->getTileItem();
    // The event's activity is asked about only for an event item (this runs
    // for every character each sub-step).
    auto eventOn = [] {
        const OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
        return activity && activity->mActivityPresent;
    };
    // The unassigned number lies inside the item range and must be left out by hand. The event
    // item counts only while the event's activity is present.
    const bool collectible = (item >= ITEM_BOMBAMOUNT && item <= ITEM_CURSE_NOPOWERBOMBS && item != ITEM_UNASSIGNED) ||
                             (item == ITEM_EVENT && eventOn());
    if (!collectible) return;
    if (item >= ITEM_COINS10 && item <= ITEM_COINS30) collectCoinsFromTile(item);
    else if (item == ITEM_EVENT) collectombraactivFromTile();
    else if (item == ITEM_GOLD) collectGoldFromTile();
    // Items up to the shield count as power-ups, those after the unassigned number as curses.
    // rankedEvent itself drops the call for players who are not scored.
    if (item <= ITEM_IMMORTAL) rankedEvent(RANKED_PICKUP_POWERUP, 0);
    else if (item > ITEM_UNASSIGNED) rankedEvent(RANKED_PICKUP_CURSE, 0);
    if (isLocalHuman()) {
        GameUIInterface* hud = ui();
        if (item <= ITEM_IMMORTAL) {
            ++v->itemsCollected;
            if (hud && item == ITEM_IMMORTAL) hud->showShieldEffect();
            if (hud && Items::IsSpecialItem(item)) hud->showSpecialItemButton(item);
        } else if (item >= ITEM_CURSE_FASTBOMB && item <= ITEM_CURSE_NOPOWERBOMBS) {
            ++v->cursesCollected;
            if (hud) hud->showCurseEffect();
        }
        // Sends the running totals, not the single pickup, so a repeated call does not add
        // anything twice.
        if (mBoard) mBoard->setAmountOfItemsCollectedByThisPlayerToBeSentToAchievementsLater(v->itemsCollected, v->cursesCollected);
    }
    // Despite its name this call also applies the item to the record. The time of -999 stands for
    // the current moment.
    showItemCollectedEffect(item, true, -999.f);
    if (MultiplayController* c = controller()) c->sendItemCollectedToOthers(here.x, here.y, mRecord, item);
    // Cleared last, after the item number has been used and sent. An item left here would be
    // collected again in the next sub-step.
    cell->setTileItem(ITEM_EMPTY);
}

// Applies an item to this player: rules, visual effect, item count and timed effect. It is used
// for pickups from the board and for curses caught from others, so it must not depend on the cell.
void GameChar::showItemCollectedEffect(int item, bool playSound, float time) {
    GameModel* model = getGameModel();
    // Any time below -100 means now; another value is taken as the real start, so an effect
    // reported late still ends at its proper time.
    const float t = time < -100.f ? now() : time;
    const bool campaignModes = model && model->isCampaignOrChallengeOrQuest();
    if (campaignModes)
        if (SingleplayController* rules = model->getSPController_DontAssertIfNull()) rules->itemCollected(item);
    if (item >= ITEM_CURSE_FASTBOMB && item <= ITEM_CURSE_NOPOWERBOMBS) showCurseEffect(true);
    else if (item == ITEM_IMMORTAL) showImmortalEffect(1.0f, true, true);
    if (item >= 0 && item <= ITEM_CURSE_NOPOWERBOMBS && mRecord) {
        // Outside single-player levels a player holds one special bomb at most: all counts go to
        // zero before the new one is added below.
        if (Items::IsSpecialItem(item) && !campaignModes)
            for (int special = ITEM_SPECIAL_TNT; special <= ITEM_SPECIAL_FLYINGTNT; ++special)
                mRecord->setItemCount(special, 0);
        if (item == ITEM_HEALTH) modifyHealth(1.f, true, false);
        mRecord->addItemCount(item, 1);
        // Shield and curses share one slot, so the newest replaces the old one together with its
        // end. Starting at 20, a shield ends at 26 and a curse at 30.
        if (item == ITEM_IMMORTAL || item >= ITEM_CURSE_FASTBOMB) {
            mEffect = item;
            mEffectEnd = t + (item == ITEM_IMMORTAL ? SHIELD_SECONDS : CURSE_SECONDS);
        }
        if (item == ITEM_KICKBOMB && isLocalHuman() && campaignModes)
            if (GameUIInterface* hud = ui()) hud->showOrDismissKickBombIcon();
    }
    // Stays silent for the first 3.5 seconds on the now() clock, though the item is applied all
    // the same.
    if (playSound && now() > 3.5f) Audio::playSoundS(SOUND_TELEPORT);
}

// Lets a living player without an effect catch a curse from a ghost or a cursed player. Any
// running effect, the shield included, protects from it. Remote players are skipped, because their
// own device decides and sends the result.
void GameChar::checkCollisionWithGhostsOrSickPlayers() {
    GameModel* model = getGameModel();
    if (!model || isRemote() || !mRecord->mAlive || mRecord->mGhost || mEffect != 0) return;
    for (ModelCharacter* other : model->getModelCharacters()) {
        if (!other || other == mRecord) continue;
        GameChar* character = other->mCharacter;
        if (!character || character == this) continue;
        const bool ghost = character->isGhost();
        const int curse = character->checkIfPlayerHasCurseReturnEmptyIfNone();
        if (!ghost && curse < 20) continue;
        const Vec2 a = getExactTilePosition();
        const Vec2 b = character->getExactTilePosition();
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        // Comparing squares avoids a square root for every pair of figures in every sub-step.
        if (dx * dx + dy * dy >= CONTACT_DISTANCE * CONTACT_DISTANCE) continue;
        if (ghost && character->isGhostKilled()) continue;
        int caught = curse;
        if (ghost) {
            // A ghost gives a random curse: 0 to 4 select one counted from the fast-bomb curse, 5
            // the weak-bomb curse. A cursed player passes on the curse he has.
            const int r = RandomEngine::randomInt(0, 5);
            caught = r == 5 ? ITEM_CURSE_NOPOWERBOMBS : ITEM_CURSE_FASTBOMB + r;
        }
        if (caught < ITEM_CURSE_FASTBOMB || caught > ITEM_CURSE_NOPOWERBOMBS) continue;
        showItemCollectedEffect(caught, true, -999.f);
        if (isLocalHuman())
            if (GameUIInterface* hud = ui()) hud->showCurseEffect();
        // The curse came from a figure and not from a cell, so the coordinates are sent as 0, 0. A
        // second message names who infected whom.
        if (MultiplayController* c = controller()) {
            rankedEvent(RANKED_PICKUP_CURSE, 0);
            c->sendItemCollectedToOthers(0, 0, mRecord, caught);
            c->sendInfectedByPlayerToOthers(mRecord->mPlayerId, other->mPlayerId);
        }
        // One contact is enough. Going on would let a second neighbour overwrite the curse just
        // caught.
        return;
    }
}

std::string GameChar::reportingSource() const {
    const GameModel* model = getGameModel();
    if (!model) return "";
    std::string mode = model->getReportingModeText();
    if (mode.empty()) mode = "其他模式/";
    return mode + model->getReportingBattleTypeText() + "对战中获取";
}

// Shows a text, with an optional picture, that rises above the figure and removes itself. An empty
// icon name means no picture is tried.
void GameChar::showRisingLabel(const std::string& text, const std::string& icon) {
    auto* holder = engine::make<engine::Node>();
    holder->setPosition(Vec2(0.f, 600.f));
    addChild(holder, 3000);
    if (engine::Label* label = VUU::createLabel(text)) holder->addChild(label);
    if (engine::Sprite* picture = icon.empty() ? nullptr : engine::Sprite::create(icon)) {
        picture->setPosition(Vec2(120.f, 0.f));
        holder->addChild(picture);
    }
    holder->setOpacity(0);
    // The holder moves in the figure's scaled space. Dividing by the scale makes the rise 5% of
    // the window height whatever the figure's size, and a scale of zero gives no rise instead of a
    // division by zero.
    const float rise = getScaleY() > 0.f ? WIN_HEIGHT * 0.05f / getScaleY() : 0.f;
    holder->runAction(engine::Spawn::create(engine::MoveBy::create(1.f, Vec2(0.f, rise)), engine::ScaleTo::create(1.f, 1.2f)));
    // The label is gone after 0.1 + 0.3 + 0.5 = 0.9 seconds, just before the one-second rise ends.
    holder->runAction(engine::Sequence::create(engine::FadeIn::create(0.1f), engine::DelayTime::create(0.3f),
                                               engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
}

void GameChar::collectCoinsFromTile(int item) {
    if (!isLocalHuman()) return;
    // Relies on the three coin items having consecutive numbers: the first gives 10, the next 20
    // and the third 30.
    const int amount = (item - ITEM_COINS10 + 1) * 10;
    const std::string source = reportingSource();
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("金币", amount, 1, source);
    OmbraReportingInterface::GetInstance()->sendgameevent_item(1, 1, amount, source);
    Audio::playSoundS(SOUND_KLIRR);
    showRisingLabel("+" + std::to_string(amount), "ui/coin.png");
}

void GameChar::collectGoldFromTile() {
    GameModel* model = getGameModel();
    if (!isLocalHuman() || !model) return;
    int level = model->getSinglePlayerLevel();
    // Brings the special level numbers back to a normal scale: challenge level 20003 counts as 3
    // and bonus map 10003 as 3 * 20 = 60.
    if (model->isChallenge()) level -= 20000;
    else if (level > 9999) level = (level % 10000) * 20;
    int gold;
    // The upper levels use one slow slope. Level 300 gives 15 + 190 * 0.03 = 20.7, cut to 20, plus
    // a draw from 0 to 29.
    if (level > 110) {
        const int base = static_cast<int>(15.f + static_cast<float>(level - 110) * 0.03f);
        gold = base + RandomEngine::randomInt(0, base + 9);
    } else {
        // The base adds up by bands, each cut to a whole number separately. Level 40 gives 9 from
        // the first band and 2 from 10 * 0.25, so 11, plus a draw from 0 to 15. Level 1 has a base
        // of 0 and pays 0 to 4.
        int base = static_cast<int>(static_cast<float>(std::clamp(level, 1, 30)) * 0.3f);
        if (level > 30) base += static_cast<int>(static_cast<float>(std::clamp(level - 30, 1, 30)) * 0.25f);
        if (level > 60) base += static_cast<int>(static_cast<float>(std::clamp(level - 60, 1, 80)) * 0.05f);
        gold = base + RandomEngine::randomInt(0, base + (level <= 59 ? 4 : 9));
    }
    mRecord->mAmountOfGoldCollectedInCampaignMode += gold;
    Audio::playSoundS(SOUND_KLIRR);
    showRisingLabel("+" + std::to_string(gold), "ui/gold.png");
}

void GameChar::collectombraactivFromTile() {
    GameModel* model = getGameModel();
    if (!isLocalHuman() || !model) return;
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    // In multiplayer the piece goes to the stored activity and is reported; otherwise it is only
    // counted in the match record.
    if (model->getGameMode() == GAMEMODE_MULTIPLAYER && activity) {
        ++activity->mCollectedCount;
        OmbraReportingInterface::GetInstance()->sendupLoadRewardLog("活动碎片", 1, 0, reportingSource());
    } else {
        ++mRecord->mEventCounter;
    }
    showRisingLabel(Localization::getStr("ombraactivedebris"), "");
}

// --- rank events ------------------------------------------------------------------------------

int GameChar::calculateRankDeltaForEvent(int event, int argument) const {
    // Works out a score change without applying it. Placements contain a random part, so asking
    // twice for one event can give two different answers.
    const int own = getPlayerId();
    switch (event) {
        case RANKED_KILL: return argument == own ? 0 : 10;
        case RANKED_DEATH: return argument == own ? -5 : -2;
        case RANKED_INFECTION: return 2;
        case RANKED_PICKUP_CURSE: return 0;
        case RANKED_PICKUP_POWERUP: return 2;
        default: break;
    }
    if (event < RANKED_PLACEMENT_FIRST || event > RANKED_PLACEMENT_LAST) return 0;
    // Lowest and highest change for each place, best first. The code below picks the row, since a
    // win against few players is worth less than one against many.
    static const int RANGES[8][2] = {{50, 55}, {45, 50}, {40, 45}, {35, 40}, {15, 20}, {5, 10}, {-5, 0}, {-10, -5}};
    const GameModel* model = getGameModel();
    int index = 4;
    if (model && model->isTeamBattle()) {
        index = event == RANKED_PLACEMENT_FIRST ? 3 : 5;
    } else if (model) {
        // Event 5 is first place. In a match of four, places one to four use rows 3, 4, 5 and 6,
        // so the winner gets 35 to 40 and the last one -5 to 0. Eight players use the rows
        // directly, and other numbers of players give 15 to 20 for any place.
        switch (model->getAmountOfPlayersLeftInGame()) {
            case 2: index = event == 5 ? 4 : 5; break;
            case 3: index = event == 5 ? 4 : event == 6 ? 5 : 6; break;
            case 4: index = event == 5 ? 3 : event == 6 ? 4 : event == 7 ? 5 : 6; break;
            case 8: index = event - 5; break;
            default: index = 4; break;
        }
    }
    return RandomEngine::randomInt(RANGES[index][0], RANGES[index][1]);
}

// Collects score changes in mRankChange for this device's player and leaves mRankScore as it is.
// Players without match data are skipped.
void GameChar::rankedEvent(int event, int argument) {
    GameModel* model = getGameModel();
    if (!model || !mRecord) return;
    const bool counts = isLocalHuman() || (isBot() && DEBUG_PLAY_ONLINE_WITH_BOT);
    if (!counts) return;
    MpPlayer* p = model->getMpDataPlayerId(mRecord->mPlayerId);
    if (!p) return;
    int change = calculateRankDeltaForEvent(event, argument);
    // A score of 199 or less is protected from losses, while gains still count.
    if (change < 0 && p->mRankScore <= 199) change = 0;
    p->mRankChange += static_cast<float>(change);
}

// Counts earlier kills less than 0.1 seconds from this one. After kills at 12.00 and 12.05, one at
// 12.08 finds two neighbours and completes achievements 3 and 4. The new kill is added after the
// count, so it does not count itself.
void GameChar::killEvent(int victimId, float time) {
    int near = 0;
    for (const KillRecord& kill : v->kills)
        if (std::fabs(kill.time - time) < 0.1f) ++near;
    // A suicide right after a kill counts as the second kill of a double
    // kill, as it always has.
    if (near >= 1) Achievements::completeAchievement(3);
    if (near >= 2) Achievements::completeAchievement(4);
    if (near >= 3) Achievements::completeAchievement(5);
    v->kills.push_back({victimId, time});
    // A suicide stays in the list for the comparison above but does not raise the player's kills.
    if (isLocalHuman() && victimId != getPlayerId() && mBoard) mBoard->increaseKillsByThisPlayer();
}

// --- stun, death, ghosts ---------------------------------------------------------------------------

void GameChar::setStunAnimation() {
    if (mCostume) mCostume->setVisibleSprite(1);
    setTimeScale(1.0f);
    mAnimationState = ANIM_STUNNED;
    setAnimation(0, "taunt4", true);
}

// Also ends stun and taunt animations and restores the faster time scale they may have changed.
// The costume's view is set only for a living body.
void GameChar::setNormalAnimation() {
    mAnimationState = ANIM_IDLE_FRONT;
    setTimeScale(1.5f);
    setAnimation(0, "idlefront", true);
    if (mCostume && !mGhost && mRecord && mRecord->mAlive) mCostume->setVisibleSprite(1);
}

// Losing health ends a stun at once, including its animation and effect; gaining health leaves it
// running.
void GameChar::modifyHealth(float delta, bool updateBar, bool showLost) {
    BaseChar::modifyHealth(delta, updateBar, showLost);
    if (delta < 0.f && isStunned()) {
        mStunEnd = 0.f;
        setNormalAnimation();
        setToNormalEffect();
    }
}

// The end is an absolute time, and the same value goes to the effect and to the other devices, so
// none of them has to measure the duration itself.
void GameChar::setAsStunned(float seconds) {
    const float end = now() + seconds;
    mStunEnd = end;
    showStunEffect(true, end);
    if (MultiplayController* c = controller()) c->sendStunnedStateToOthers(getPlayerId(), end);
}

// Record and figure must move together: the remote path puts the figure back at the record's
// position, which would undo a jump made only here.
void GameChar::setNewTilePos(const Vec2& exactTile) {
    if (mRecord) mRecord->setPosition(exactTile.x, exactTile.y);
    BaseChar::setNewTilePos(exactTile);
}

void GameChar::showTextTaunt(int greeting) {
    BaseChar::showTextTaunt(greeting);
    if (isLocalHuman())
        if (MultiplayController* c = controller()) c->sendTauntTextToOthers(getPlayerId(), greeting);
}

// The HUD's hearts are refreshed for gains as well as losses; only a loss shows the hit effect.
void GameChar::charJustLostHearts_OverrideThisIfNeeded(int change) {
    if (!isLocalHuman()) return;
    GameUIInterface* hud = ui();
    if (!hud) return;
    if (change < 0) hud->showHitEffect();
    hud->updatePlayersHealthsSingleplayer();
}

// Plays the death sound and, in matches where the dead stay out, leaves coins on the cell.
// Campaign, quest, respawning, training and warm-up matches return before that.
void GameChar::showPlayerDiedMsgEtc() {
    Audio::playSoundS(SOUND_KUOLONEW);
    GameModel* model = getGameModel();
    if (!model || model->isCampaignOrQuest() || model->doPlayersRespawnInThisBattleType()) return;
    if (model->getGameType() == GAMETYPE_TRAINING || model->isPrematchWarmupRound()) return;
    ModelTile* cell = model->getTileForCoordinatesOrNULL(getWholeTilePosition());
    // An item that already lies on the cell is kept, so a death does not replace it with coins.
    if (!cell || cell->getTileItem() != ITEM_EMPTY) return;
    int score = 0;
    if (MpPlayer* p = model->getMpDataPlayerId(getPlayerId())) score = p->mRankScore;
    const int rank = RANKS::getRankForScore(score);
    // The higher the rank of the dead player, the more he leaves: ranks below 6 leave 10 coins, 6
    // to 10 leave 20, and higher ones 30.
    cell->setTileItem(rank < 6 ? ITEM_COINS10 : rank < 11 ? ITEM_COINS20 : ITEM_COINS30);
}

// Puts out a ghost or starts the death of a living player. The two have separate flags,
// mGhostKilled and mDying, which also make a repeated call harmless for the figure's state. An
// attacker of -1 means that no player caused it.
void GameChar::die(int attackerId, bool showMessage) {
    GameModel* model = getGameModel();
    if (!mRecord) return;
    const bool respawnTypes = model && model->doPlayersRespawnInThisBattleType();
    if (respawnTypes) {
        v->respawnCountdown = 1.0f;
        v->respawnPending = true;
        if (model->isReversiBattle() && !isRemote())
            model->throwOwnItemsToNearbyTilesAndSendChangesToOthersDelayed(getPlayerId());
    }
    const float t = now();
    if (mGhost) {
        if (mGhostKilled) return;
        setTimeScale(0.9f);
        mAnimationState = ANIM_DIE;
        setAnimation(0, getAnimationNameForState(ANIM_DIE), false);
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f)));
        if (mShadow)
            mShadow->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeOut::create(0.5f)));
        mPreviousJoystickDirection = mJoystickDirection;
        mJoystickDirection = JOYSTICK_NONE;
        // A locally run ghost takes its own time of death. A remote one keeps the time from
        // setGhostKilledFlag.
        if (isLocalHuman() || isBot()) {
            v->ghostKilledTime = t;
            if (v->arrow) v->arrow->setVisible(false);
            if (MultiplayController* c = controller()) c->setDirectionChangedToTrue();
        }
        mGhostKilled = true;
        return;
    }
    if (mDying) return;
    if (showMessage) showPlayerDiedMsgEtc();
    mDying = true;
    setTimeScale(1.2f);
    // The record turns into a ghost now, but the figure's own mGhost stays false: this body plays
    // its death to the end and is then replaced by a new ghost figure.
    mRecord->mAlive = false;
    mRecord->mGhost = true;
    mRecord->mKiller = attackerId;
    mAnimationState = ANIM_DIE;
    setAnimation(0, getAnimationNameForState(ANIM_DIE), false);
    // The grave is added to the map and not to the figure, so it stays when the figure is removed.
    // Where players respawn it goes after 7 seconds, as graves would otherwise pile up.
    if (engine::Node* root = mBoard ? mBoard->getMapRootNode() : nullptr) {
        if (engine::Sprite* grave = engine::Sprite::create("levels/grave.png")) {
            grave->setAnchorPoint(Vec2(0.5f, 0.2f));
            grave->setScale(0.15f * RATEY);
            grave->setPosition(getPosition());
            root->addChild(grave, getLocalZOrder() - 10);
            if (respawnTypes)
                grave->runAction(engine::Sequence::create(engine::DelayTime::create(5.f), engine::FadeOut::create(2.f),
                                                          engine::RemoveSelf::create()));
        }
    }
    // Clearing the effect stops a dead player from passing his curse on by touch.
    mEffect = 0;
    setToNormalEffect();
    runAction(engine::Sequence::create(engine::DelayTime::create(2.f), engine::FadeOut::create(0.5f)));
    if (mShadow) mShadow->runAction(engine::Sequence::create(engine::DelayTime::create(2.f), engine::FadeOut::create(0.5f)));
    if (mCostume) mCostume->fadeOutOnDeath(2.f, 0.5f);
    mPreviousJoystickDirection = mJoystickDirection;
    mJoystickDirection = JOYSTICK_NONE;
    if (v->arrow) v->arrow->setVisible(false);
    if (MultiplayController* c = controller()) c->setDirectionChangedToTrue();
    if (GameUIInterface* hud = ui()) hud->playerDied(getPlayerId(), attackerId, showMessage);
    if (model && isLocalHuman() && !respawnTypes) {
        // Deaths without a player behind them, such as a beam, carry -1 and cost no score here.
        if (attackerId >= 0) rankedEvent(RANKED_DEATH, attackerId);
        if (model->getBattleType() == BATTLETYPE_CLASSIC) {
            // The record is already marked dead, so this player is no longer among those left. One
            // left means second place and gives event 6, three left give event 8. First place is
            // not handed out here.
            const int left = model->solveAmountOfAlivePlayersLeftInGame();
            if (left >= 1 && left <= 3) rankedEvent(5 + left, 0);
        }
        if (model->getGameType() == GAMETYPE_TRAINING && !model->isTutorial() && mBoard) mBoard->openGhostModeDialog();
    }
    if (mBoard) mBoard->playerDiedRecheckWinConditionsOnNextFrame();
}

// The entry for a death with a known cause: die changes the state, then the kill is credited and
// the death is sent. The fire's start time goes along, or -1 without a burning cell.
void GameChar::setAsDied(ModelTile* burningCell, int attackerId) {
    die(attackerId, true);
    const float fireStart = burningCell ? burningCell->mFireStartTime : -1.f;
    if (isLocalHuman() && attackerId == getPlayerId()) {
        // A suicide is passed on with the fire's start time, so it can be matched with kills made
        // by the same fire.
        killEvent(getPlayerId(), fireStart);
        if (mBoard) mBoard->setPlayerCommittedSuicide();
    }
    GameModel* model = getGameModel();
    if (MultiplayController* c = controller()) {
        c->sendDeathToOthers(mRecord, attackerId, fireStart);
    } else if (model && isBot() && attackerId == model->getPlayerNo() && mBoard) {
        mBoard->increaseKillsByThisPlayer();
    }
}

// --- presentation -----------------------------------------------------------------------------------

void GameChar::showVictoryAnim() {
    GameModel* model = getGameModel();
    // The next stage starts from the health left.
    if (model && model->isChallenge()) SeasonalController::sLastHealth = mHealth;
    // The dead and ghosts do not celebrate, but the health above is saved in any case.
    if (mRecord && mRecord->mAlive && !mGhost && mCostume) {
        mCostume->setVisibleSprite(1);
        setAnimation(0, "victory", true);
    }
}

// The idle animation is queued behind the throw, so the figure does not freeze in its last frame.
void GameChar::showThrowAnim() {
    setAnimation(0, "attack", false);
    addAnimation(0, "idlefront", true);
    if (mCostume) mCostume->setVisibleSprite(1);
}

// Fades in the figure and the face, hair and hat of each view together. update_VORT_VERSION uses
// the flag and time set at the end to force full opacity later.
void GameChar::showFadeInEffectOnChar() {
    setOpacity(0);
    runAction(engine::FadeIn::create(0.3f));
    if (mCostume)
        for (int view = 0; view < PlayerCostume::VIEWS; ++view)
            for (engine::Sprite* s : {mCostume->getFaceSprite(view), mCostume->getHairSprite(view), mCostume->getHatSprite(view)})
                if (s) {
                    s->setOpacity(0);
                    s->runAction(engine::FadeIn::create(0.3f));
                }
    v->fadeInRunning = true;
    v->spawnTime = now();
}

void GameChar::setOpacityForMySpritesToFull() {
    setOpacity(255);
    if (mShadow) mShadow->setOpacity(255);
    if (mCostume)
        for (int view = 0; view < PlayerCostume::VIEWS; ++view)
            for (engine::Sprite* s : {mCostume->getFaceSprite(view), mCostume->getHairSprite(view), mCostume->getHatSprite(view)})
                if (s) s->setOpacity(255);
}

// Replaces the name label. The old one is removed and its pointer cleared first, so an empty name
// or a failed creation leaves no label and no stale pointer.
void GameChar::updateName() {
    mNameChanged = false;
    if (v->nameLabel) {
        v->nameLabel->removeFromParent();
        v->nameLabel = nullptr;
    }
    if (mName.empty()) return;
    engine::Label* label = VUU::createLabel(mName);
    if (!label) return;
    label->setPosition(Vec2(0.f, 610.f));
    label->setScale(0.7f);
    label->setColor(engine::Color3B(255, 255, 255));
    const GameModel* model = getGameModel();
    // Team matches colour the name by team and reversi matches by the player's territory;
    // elsewhere it stays white.
    if (model && mRecord) {
        if (model->isTeamBattle())
            label->setColor(mRecord->mTeam == TEAM_1 ? engine::Color3B(255, 39, 36) : engine::Color3B(64, 147, 255));
        else if (model->isReversiBattle())
            label->setColor(mRecord->mTerritoryColor);
    }
    if (mRecord && mRecord->mObserver) label->setVisible(false);
    addChild(label, 1000);
    v->nameLabel = label;
}
