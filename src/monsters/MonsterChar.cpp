/*
 * Builds monsters from their kind's look, stats and behaviour object, and carries them through
 * moving, biting, being hurt and dying. Each frame updateLiveMonsters calls update_VORT_VERSION,
 * which refreshes the cached cell position, lets the AI choose a direction, moves the monster and
 * then shows its cell to the blast check. One time mark, mHitProtectionUntil, together with the
 * stunned state decides through canAttack whether it may think, move or bite. Death only starts a
 * fade and sets flags; the monster leaves the list and the scene once the fade has ended. A
 * monster needs a parent and initChar after construction, which createMonsterOnTile takes care of.
 */
#include "monsters/MonsterChar.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "framework/SpineCache.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/GameLayer.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterAI.h"
#include "monsters/SingleplayRules.h"
#include "wardrobe/PlayerCostume.h"

using engine::Vec2;

// The monster's state behind the pointer `v`, so the header needs no knowledge of these types. The
// AI object is owned here and goes with the monster.
struct MonsterCharVariables {
    int damage = 0;
    std::unique_ptr<MonsterAI> ai;
    int kind = 0;
    PointInt wholeTile;
    // Position in cells with fractions. Like wholeTile, cell and currentTile it is a copy made by
    // updateTempPositions, so it is only as fresh as the last call of that.
    Vec2 exactTile;
    PointInt cell;
    ModelTile* currentTile = nullptr;  // not owned
    ModelTile* previousTile = nullptr;  // not owned
    float speed = 0.f;
    // The pace and scale to measure temporary changes against; setSpeed leaves normalSpeed alone.
    float normalSpeed = 0.f;
    float normalScale = 1.f;
    // Raised by the last step of the fade-out; until then a dead monster stays in the list and on
    // the screen.
    bool canBeRemoved = false;
    bool avoidsHazards = false;
    bool beamImmune = false;
    int linkTag = -1;
    bool dead = false;
    float animationSpeed = 1.f;
    MonsterData look;
};

// Indexed by animation state, so the order must match the ANIM_ constants; setUpAnimations also
// loops over the first four as one range.
const char* const MonsterChar::MONSTER_ANIMATION_NAMES[ANIMATION_STATE_COUNT] = {
    "back", "front", "left", "right", "idleback", "idlefront", "idleleft", "idleright",
    "die",  "idle",  "taunt", "taunt4", "attack", "takedamage", "riseup2",
};

// Differs from the table above only in the four walking names; both must keep the same order and
// length.
const char* const MonsterChar::ZOMBIE_ANIMATION_NAMES[ANIMATION_STATE_COUNT] = {
    "zombieback", "zombiefront", "zombieleft", "zombieright", "idleback", "idlefront", "idleleft", "idleright",
    "die",        "idle",        "taunt",      "taunt4",      "attack",   "takedamage", "riseup2",
};

namespace {

constexpr float SPLIT_FADE_SECONDS = 0.5f;
// Longer than the fade, so a child of a split is fully visible before its first attack time comes.
constexpr float SPLIT_ATTACK_DELAY = 1.0f;

// Scale factor (times the design ratio and the board's area scale), whether
// the skeleton walks in four directions, and the animation time scale (a
// negative value keeps the time scale set before; kind 2 takes the stats').
struct Presentation {
    float scale;
    bool directional;
    float timeScale;
};

Presentation presentationOf(int kind, int level) {
    switch (kind) {
        case 1: return {0.12f, true, 1.0f};
        case 2: return {0.1f, true, -2.f};
        case 3: return {0.14f, true, 1.0f};
        case 6: return {0.22f, false, -1.f};
        case 7: return {0.12f, true, 1.4f};
        case 8: return {0.095f, true, 1.4f};
        case 9: return {0.07f, true, 1.4f};
        // On levels 110 and 160 this kind is a fifth bigger than elsewhere, 0.12 against 0.1.
        case 10: return {(level == 110 || level == 160) ? 0.12f : 0.1f, true, -1.f};
        case 11: return {0.13f, false, 2.0f};
        case 13: return {0.13f, true, -1.f};
        case 14: return {0.16f, true, -1.f};
        case 16:
        case 17:
        case 20: return {0.18f, true, -1.f};
        case 18: return {0.1f, true, -1.f};
        case 19: return {0.14f, true, -1.f};
        case 21: return {0.25f, true, -1.f};
        case 22: return {0.22f, false, 2.0f};
        default: return {0.13f, false, -1.f};
    }
}

// A tint channel: a random value in [low, high] with the chance, else 255.
int tintChannel(float chance, int low, int high) {
    return RandomEngine::randomBool(chance) ? RandomEngine::randomInt(low, high) : 255;
}

void tintCostume(PlayerCostume* costume, engine::Color3B colour) {
    if (!costume) return;
    // Parts may be missing in a view, for example no hat, so each sprite is tested before it is
    // coloured.
    for (int view = 0; view < PlayerCostume::VIEWS; ++view) {
        if (engine::Sprite* s = costume->getHatSprite(view)) s->setColor(colour);
        if (engine::Sprite* s = costume->getFaceSprite(view)) s->setColor(colour);
        if (engine::Sprite* s = costume->getHairSprite(view)) s->setColor(colour);
    }
}

// The throb and the bob of a mark: 1 to 1.3 every 0.7 s, and up and down by
// 5 % of the window height (in the monster's own units), 1 s each way.
void animateMark(engine::Node* mark) {
    VU::throbbingAnim(mark, 1.f, 1.3f, 0.7f);
    const float lift = WIN_HEIGHT * 0.05f;
    // The two moves are equal and opposite, so the mark is back at its starting height after 2 s
    // and does not drift however long it runs.
    mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(1.f, Vec2(0.f, lift)), 2.f),
        engine::EaseInOut::create(engine::MoveBy::create(1.f, Vec2(0.f, -lift)), 2.f))));
}

}  // namespace

// --- creation ------------------------------------------------------------------------

MonsterChar* MonsterChar::createMonster(GameLayer* board, int kind, const Vec2& boardPoint, int linkTag) {
    if (!isKnownKind(kind)) {
        // The catalogue has no look for it; no monster is made.
        ENGINE_ASSERT(false, "UNKNOWN MONSTERTYPE");
        return nullptr;
    }
    const GameModel* model = board ? board->getGameModel() : nullptr;
    // The look depends on world, game type, level and quest as well as on the kind; without a
    // model the kind's default look serves.
    const MonsterData look =
        model ? getMonsterDataForWorld(model->getWorldNo(), kind, model->getGameType(), model->getSinglePlayerLevel(),
                                       model->getQuest())
              : getDefaultMonsterData(kind);
    // The result has no parent yet and initChar has not run; a caller that does not go through
    // createMonsterOnTile has to do both.
    return new MonsterChar(board, look.getSkeletonPath(kind), look.getAtlasPath(kind), boardPoint, kind, look, linkTag);
}

MonsterChar* MonsterChar::createMonsterOnTile(GameLayer* board, ModelTile* tile, int kind, int linkTag) {
    engine::Node* root = board ? board->getMapRootNode() : nullptr;
    if (!tile || !root) {
        engine::log("MonsterChar: no %s for a monster of kind %d", tile ? "map root" : "cell", kind);
        return nullptr;
    }
    // Whole numbers stand for the middle of a cell, so column 5, row 3 is converted as the point
    // (5, 3) with no half added.
    const Vec2 centre(static_cast<float>(tile->getColumn()), static_cast<float>(tile->getRow()));
    MonsterChar* monster = createMonster(board, kind, board->convertTileCoordinatesToScreenCoordinates(centre), linkTag);
    if (!monster) return nullptr;
    root->addChild(monster, 100);
    monster->initChar();
    return monster;
}

void MonsterChar::preloadMonsterGraphics(GameModel* model, int kind) {
    if (!isKnownKind(kind)) {
        ENGINE_ASSERT(false, "UNKNOWN MONSTERTYPE");
        return;
    }
    // Must ask for the look in the same way as createMonster, or a skeleton would be cached that
    // the monster does not use.
    const MonsterData look = model ? getMonsterDataForWorld(model->getWorldNo(), kind, model->getGameType(),
                                                            model->getSinglePlayerLevel(), model->getQuest())
                                   : getDefaultMonsterData(kind);
    // The cache takes the atlas path before the skeleton path, the reverse of the MonsterChar
    // constructor.
    CACHENS::SpineCache::getSkeletonDataFromCache(1.f, look.getAtlasPath(kind), look.getSkeletonPath(kind));
}

// Gives the item and how many of it. Quest type 2 is settled first and hides the table by kind:
// there a lohari drops nothing, while on level 50 of another quest type it drops 5 keys.
std::pair<int, int> MonsterChar::getItemsToDropWhenDeadStatic(int questType, int level, int kind) {
    const std::pair<int, int> none(ITEM_EMPTY, 0);
    if (questType == 2) return kind == MONSTERTYPE_MEDIEVALKINGSECRETBOSS ? std::make_pair(int(ITEM_KEY), 1) : none;
    switch (kind) {
        case MONSTERTYPE_SKELETONBOSS: return level <= 60 ? std::make_pair(int(ITEM_KEY), 1) : none;
        case MONSTERTYPE_TUMBLEWEEDBIG: return level == 110 || level > 10000 ? none : std::make_pair(int(ITEM_KEY), 1);
        // Together with the split on death, level 108 can yield three keys from one big
        // tumbleweed: one from itself and one from each of its two medium children.
        case MONSTERTYPE_TUMBLEWEEDMEDIUM: return level == 108 ? std::make_pair(int(ITEM_KEY), 1) : none;
        case MONSTERTYPE_LOHARI: return level > 10000 ? none : std::make_pair(int(ITEM_KEY), 5);
        case MONSTERTYPE_MERCHANTBOSS: return level >= 101 && level <= 10000 ? std::make_pair(int(ITEM_KEY), 5) : none;
        case MONSTERTYPE_CYBORG:
            // The special cases must stand before the general 10 keys. Quest type 1 is tested
            // first, so its level 30 gives the immortality item.
            if (questType == 1 && level == 30) return {ITEM_IMMORTAL, 1};
            if (level == 290) return {ITEM_HEALTH, 1};
            return {ITEM_KEY, 10};
        case MONSTERTYPE_CYBORGBOSS: return level == 300 ? std::make_pair(25, 1) : std::make_pair(int(ITEM_KEY), 5);
        case MONSTERTYPE_GHOSTMONSTERBOSS: return {ITEM_KEY, 3};
        default: return none;
    }
}

// The iterator of a std::list stays valid when other elements are added, so a monster that splits
// during its update does not upset the loop.
void MonsterChar::updateLiveMonsters(std::list<MonsterChar*>& monsters, float dt) {
    for (auto it = monsters.begin(); it != monsters.end();) {
        MonsterChar* monster = *it;
        if (!monster) {
            it = monsters.erase(it);
            continue;
        }
        monster->update_VORT_VERSION(dt, false);
        if (monster->canBeRemoved()) {
            // Taken off the list before removeFromParent, since that may destroy the monster; the
            // pointer is not used afterwards.
            it = monsters.erase(it);
            monster->removeFromParent();
        } else {
            ++it;
        }
    }
}

// --- kinds --------------------------------------------------------------------------------

bool MonsterChar::isFlyingMonster(int kind) {
    // Ghosts count as flying here, although getMoveType gives them a move type of their own.
    return kind == MONSTERTYPE_AMPPARI || kind == MONSTERTYPE_LOHARI || isGhostMonster(kind);
}
bool MonsterChar::isTouchingMonster(int kind) { return !isGhostMonster(kind); }
// A range test, so the robot kinds must keep consecutive numbers with no other kind between them.
bool MonsterChar::isRobot(int kind) { return kind >= MONSTERTYPE_ROBOTRED && kind <= MONSTERTYPE_ROBOTSPIDER; }
bool MonsterChar::isGhostMonster(int kind) {
    return kind == MONSTERTYPE_GHOSTMONSTER || kind == MONSTERTYPE_GHOSTMONSTERBOSS;
}

// --- construction --------------------------------------------------------------------------

MonsterChar::MonsterChar(GameLayer* board, const std::string& skeletonPath, const std::string& atlasPath,
                         const Vec2& boardPoint, int kind, const MonsterData& look, int linkTag)
    : BaseChar(board, skeletonPath.c_str(), atlasPath.c_str(), boardPoint, look.hasCostume),
      v(std::make_unique<MonsterCharVariables>()) {
    // Has to be set before MonsterAI::create runs further down, because that picks the behaviour
    // class from the monster's kind.
    v->kind = kind;
    v->linkTag = linkTag;
    v->look = look;
    mAnimationNames = kind == MONSTERTYPE_ZOMBIE ? ZOMBIE_ANIMATION_NAMES : MONSTER_ANIMATION_NAMES;
    const GameModel* model = getGameModel();
    const int level = model ? model->getSinglePlayerLevel() : 0;
    // On level 142, from level 221 on and in quests, monsters of every kind avoid hazards; orcs
    // already do from level 111. An orc on level 110 outside a quest does not.
    v->avoidsHazards = level == 142 || (level >= 111 && kind == MONSTERTYPE_ORC) || level >= 221 ||
                       (model && model->isQuest());
    mGhost = isGhostMonster(kind);

    setTimeScale(1.0f);
    setPosition(boardPoint);
    if (mCostume) mCostume->resetHatAndHeadAndHairAndAccessoryIDs(look.costume);
    const float area = board ? board->getScaleRateCausedByGameAreaSize() : 1.f;
    setScale(RATEY * 0.13f * area);

    initStats();
    const std::pair<int, int> drop = getItemsToDropWhenDeadStatic(model ? model->getQuest() : 0, level, kind);
    mItemsToDrop[0] = drop.first;
    mItemsToDrop[1] = drop.second;

    const Presentation p = presentationOf(kind, level);
    // Replaces the provisional 0.13 scale set above, now that the kind's own factor is known.
    setScale(RATEY * p.scale * area);
    mDirectionalAnimations = p.directional;
    if (p.timeScale > 0.f) setTimeScale(p.timeScale);
    else if (p.timeScale < -1.5f) setTimeScale(v->animationSpeed);
    // Another range test: the three tumbleweed kinds must keep consecutive numbers.
    if (kind >= MONSTERTYPE_TUMBLEWEEDBIG && kind <= MONSTERTYPE_TUMBLEWEEDSMALL) {
        int r = tintChannel(0.6f, 190, 230);
        int g = tintChannel(0.5f, 200, 230);
        int b = tintChannel(0.5f, 200, 230);
        if (RandomEngine::randomBool(0.3f)) {
            // One factor for all three channels darkens the tint without shifting its hue; with
            // 0.8 a channel of 230 becomes 184.
            const float factor = RandomEngine::randomFloat(0.8f, 0.95f);
            r = static_cast<int>(static_cast<float>(r) * factor);
            g = static_cast<int>(static_cast<float>(g) * factor);
            b = static_cast<int>(static_cast<float>(b) * factor);
        }
        mBaseColor = engine::Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
        setColor(mBaseColor);
    }

    // While create runs, v->ai is still null, so questions about hostility asked from an AI
    // constructor are answered with false.
    v->ai.reset(MonsterAI::create(this));
    // Read after the final scale and after the AI was built, so a speed or scale changed by its
    // constructor counts as normal.
    v->normalScale = getScaleX();
    v->normalSpeed = v->speed;
    if (mCostume) {
        // The costume takes its parts now; the rebuild it asked for is done.
        mCostume->update(0.f);
        mCostume->resetPlayerHeadAndHairAndBody(this);
    }

    // Stands after the costume has taken its parts, because tintCostume can only colour sprites
    // that already exist.
    if (level == 300 && (kind == MONSTERTYPE_CYBORGBOSS || kind == MONSTERTYPE_GHOSTMONSTERBOSS)) {
        mBaseColor = engine::Color3B(100, 50, 50);
        setColor(mBaseColor);
        if (kind == MONSTERTYPE_CYBORGBOSS) tintCostume(mCostume, mBaseColor);
    }
    setUpAnimations();
    // Gives the monster its cell at once, so getTile and the position getters are usable before
    // the first frame.
    updateTempPositions();
}

// Defined here, where MonsterCharVariables is a complete type, as std::unique_ptr needs for
// deleting it.
MonsterChar::~MonsterChar() = default;

void MonsterChar::applyStats(const MonsterStats& stats) {
    v->damage = stats.damage;
    // Sets the normal speed too, so new stats also change the pace that a monster returns to.
    setSpeedAndOriginalSpeed(stats.speed);
    mHealth = stats.health;
    mHitProtectionDuration = stats.hitPause;
    v->animationSpeed = stats.animationSpeed;
    v->beamImmune = stats.beamImmune;
}

void MonsterChar::setUpAnimations() {
    const int kind = v->kind;
    if (mDirectionalAnimations || mCostume) {
        // Sets a 0.12 s blend for each ordered pair of different walking directions, 12 in all, so
        // that a turn does not snap from one pose to the next.
        for (int from = ANIM_WALK_BACK; from <= ANIM_WALK_RIGHT; ++from)
            for (int to = ANIM_WALK_BACK; to <= ANIM_WALK_RIGHT; ++to)
                if (from != to) setMix(mAnimationNames[from], mAnimationNames[to], 0.12f);
    }
    // The costume test comes first: a monster with a costume starts through its animation state,
    // the others by animation name, ghosts with the looping "front" instead of an idle pose.
    if (mCostume) {
        setAnimationState(ANIM_IDLE_FRONT, true);
    } else if (isGhostMonster(kind)) {
        setAnimation(0, "front", true);
        setMix("front", "taunt1", 0.3f);
        setMix("front", "taunt2", 0.3f);
        if (mShadow) mShadow->setOpacity(80);
        if (kind == MONSTERTYPE_GHOSTMONSTERBOSS) setPassesBombs(true);
    } else {
        setAnimation(0, "idlefront", true);
        setMix("front", "taunt2", 0.3f);
        setMix("taunt2", "front", 0.3f);
        setMix("front", "taunt1", 0.2f);
        setMix("taunt2", "taunt1", 0.2f);
    }
}

// --- per frame -------------------------------------------------------------------------

void MonsterChar::updateTempPositions() {
    GameLayer* board = getBoard();
    if (board) {
        // The node is the reference; the character's exact position follows
        // it when something else moved the node.
        const Vec2 fromNode = board->convertScreenCoordinatesToExactTileCoordinates(getPosition());
        // Differences up to a thousandth of a cell are taken as rounding of the conversion and
        // leave mExact alone. A node moved by half a cell, say by an action, is past that and its
        // position is adopted.
        if (std::fabs(fromNode.x - mExact.x) > 1.0e-3f || std::fabs(fromNode.y - mExact.y) > 1.0e-3f) mExact = fromNode;
    }
    v->exactTile = mExact;
    v->wholeTile = getWholeTilePosition();
    v->cell = v->wholeTile;
    const GameModel* model = getGameModel();
    // May be null, off the board or without a model, so users of currentTile test it.
    v->currentTile = model ? model->getTileForCoordinatesOrNULL(v->cell.x, v->cell.y) : nullptr;
}

void MonsterChar::update_VORT_VERSION(float dt, bool flag) {
    // Runs for dying monsters as well, so their effects go on during the fade; the AI, the
    // movement and the cell contact below stop at once.
    BaseChar::update_VORT_VERSION(dt, flag);
    updateEffects();
    const GameModel* model = getGameModel();
    if (!mDying && model && model->getGameState() == GAMESTATE_RUNNING) {
        updateTempPositions();
        if (canAttack()) {
            if (v->ai) v->ai->updateMonsterAI(dt);
            // Asked a second time because the AI may have stunned the monster or started its
            // attack pause just now; it must then not move in this frame.
            if (canAttack()) moveAndCollide(dt, false);
        }
        // Kept before it is overwritten, so the cell learns where the monster was on the last
        // frame; while it stays in one cell, both are the same.
        ModelTile* previous = v->previousTile;
        v->previousTile = v->currentTile;
        // Outside the canAttack test, so a stunned or pausing monster still touches its cell and
        // can be caught by a blast.
        if (v->currentTile) {
            v->currentTile->tileTouchedByMonster(this, previous);
            checkExplosionsImpl(v->currentTile);
        }
    }
    mPreviousJoystickDirection = mJoystickDirection;
}

float MonsterChar::getSpeed() { return v->speed; }
void MonsterChar::setSpeed(float speed) { v->speed = speed; }

void MonsterChar::setSpeedAndOriginalSpeed(float speed) {
    v->speed = speed;
    v->normalSpeed = speed;
}

int MonsterChar::getMoveType() const {
    // Must be asked first: isFlyingMonster is true for ghosts as well and would turn them into
    // plain flyers.
    if (mGhost) return MOVETYPE_GHOST;
    return isFlyingMonster(v->kind) ? MOVETYPE_FLYING : MOVETYPE_WALKING;
}

int MonsterChar::getMonsterTypeOrNoneIfPlayerChar() const { return v->kind; }

void MonsterChar::setNewTilePos(const Vec2& exactTile) {
    BaseChar::setNewTilePos(exactTile);
    // Refreshes the cached cell right away, so getTile and getTilePosExact agree with the new
    // place without waiting for a frame.
    updateTempPositions();
}

void MonsterChar::moveAndCollide(float dt, bool remote) {
    (void)remote;
    mPreviousPosition = getPosition();
    if (mAnimationState == ANIM_STUNNED) return;
    int direction = JOYSTICK_NONE;
    const bool moved = moveAndCollideImpl_trueIfMoved(dt, direction);
    if (mCostume || mDirectionalAnimations) setNewAnimationAfterMove(direction, moved);
    // Puts a ghost back to its looping "front". The changed state keeps this from restarting the
    // animation each frame. After a bite the state is idle front too, but update skips this method
    // until the pause is over, so the attack animation is not cut short.
    if (isGhostMonster(v->kind) && mAnimationState == ANIM_IDLE_FRONT) {
        mAnimationState = ANIM_WALK_FRONT;
        setAnimation(0, "front", true);
    }
    checkCollisionWithPlayers();
}

// The time must be strictly past the mark. A bite at 10 s sets it to 12 s, or to 11 s for the
// lohari, and until then the monster neither thinks nor walks in update.
bool MonsterChar::canAttack() const {
    const GameModel* model = getGameModel();
    const float t = model ? model->getTimeElapsed() : 0.f;
    return t > mHitProtectionUntil && mAnimationState != ANIM_STUNNED;
}

void MonsterChar::checkCollisionWithPlayers() {
    if (v->dead || !canAttack()) return;
    GameModel* model = getGameModel();
    if (!model || !v->ai) return;
    // canAttack was asked once before the loop, so several heroes within reach in the same frame
    // can each be bitten.
    for (ModelCharacter* record : model->getModelCharacters()) {
        if (!record || !record->mCharacter) continue;
        GameChar* hero = record->mCharacter;
        if (hero->isGhost() || hero->isImmortal()) continue;
        if (!v->ai->isCurrentlyHostileTowardsPlayer()) continue;
        // Both positions are in cells, so TOUCH_DISTANCE is a length in cells and does not depend
        // on screen size.
        const float dx = v->exactTile.x - record->mX;
        const float dy = v->exactTile.y - record->mY;
        if (std::sqrt(dx * dx + dy * dy) >= TOUCH_DISTANCE) continue;
        // The behaviour class has the last word, and is asked only when a hero is really within
        // reach.
        if (!v->ai->checkIsAttackOk_BeforeMonsterAttacksPlayer()) continue;
        // Damage is passed as a negative change: a monster with damage 2 hands over -2.
        hero->takeDamage(-static_cast<float>(v->damage), KILLER_MONSTER, 0, true, true, true);
        Audio::playSoundS(SOUND_ROUSKIS);
        // The attack is set by name, outside the animation states, so the state is put to idle for
        // the time after it.
        mAnimationState = ANIM_IDLE_FRONT;
        playAttackAnimation();
    }
}

void MonsterChar::playAttackAnimation() {
    const GameModel* model = getGameModel();
    const float t = model ? model->getTimeElapsed() : 0.f;
    mHitProtectionUntil = t + (v->kind == MONSTERTYPE_LOHARI ? 1.0f : 2.0f);
    setAnimation(0, "attack", false);
    if (mCostume) {
        mCostume->setVisibleSprite(1);
        // Queued behind the attack, so the monster falls back to its resting loop by itself.
        addAnimation(0, "idlefront", true);
    } else {
        addAnimation(0, isGhostMonster(v->kind) ? "front" : "idlefront", true);
    }
}

// Measures to the first hero in the list who is neither ghost nor immortal, not to the nearest of
// several. 999 means there is nobody to go for, which includes a monster that is not hostile.
float MonsterChar::getLengthToPlayer() {
    const GameModel* model = getGameModel();
    if (!model || !v->ai) return 999.f;
    for (const ModelCharacter* record : model->getModelCharacters()) {
        if (!record || !record->mCharacter) continue;
        if (record->mCharacter->isGhost() || record->mCharacter->isImmortal()) continue;
        if (!v->ai->isCurrentlyHostileTowardsPlayer()) continue;
        const float dx = v->exactTile.x - record->mX;
        const float dy = v->exactTile.y - record->mY;
        return std::sqrt(dx * dx + dy * dy);
    }
    return 999.f;
}

// --- damage, stun, rising ------------------------------------------------------------------

bool MonsterChar::takeDamageFromBombImpl(ModelTile* cell) {
    if (!cell) return false;
    const int kind = v->kind;
    // Children of a split start at opacity 0, so a blast still burning in their cell cannot hurt
    // them until they have faded in completely.
    if ((kind == MONSTERTYPE_TUMBLEWEEDMEDIUM || kind == MONSTERTYPE_TUMBLEWEEDSMALL) && getOpacity() < 255) return false;
    // The behaviour may spare the monster before the rules by kind and fire type are looked at.
    if (v->ai && !v->ai->checkIfMonsterCanBeHitWithBomb(cell)) return false;
    if ((kind == MONSTERTYPE_TULIOTUS || kind == MONSTERTYPE_LOHARI) && cell->mFireBombType == 15) return false;
    if (isRobot(kind) && cell->mFireBombType == 28) return false;
    GameModel* model = getGameModel();
    const float t = model ? model->getTimeElapsed() : 0.f;
    if (kind == MONSTERTYPE_ROBOTTV && model && model->isQuest()) {
        // Stunned once per blast instead of hurt.
        if (std::fabs(cell->mFireStartTime - mLastDamagingExplosion) >= 0.1f) {
            mLastDamagingExplosion = cell->mFireStartTime;
            showStunEffect(true, t + 3.5f);
        }
        return false;
    }
    // A hit refused by the base class ends here, without a sound and without angering anyone.
    if (!BaseChar::takeDamageFromBombImpl(cell)) return false;
    playHitSound();
    // The base call may have killed the monster, so what follows is for survivors only.
    if (!mDying) {
        if (kind == MONSTERTYPE_LOHARI || kind == MONSTERTYPE_MERCHANTBOSS) {
            // One second without further harm after each hit that is survived; the effect shown
            // lasts just as long.
            showImmortalEffect(1.f, true, false);
            setImmortalHax(1.0f);
        }
        // Peaceful merchants and executioners turn on the player at the first hit they survive.
        // Hostility is set before the chase begins, and the test on it keeps later hits from
        // starting the chase again.
        if ((kind == MONSTERTYPE_MERCHANT || kind == MONSTERTYPE_MERCHANTBOSS || kind == MONSTERTYPE_EXECUTIONER) &&
            v->ai && !v->ai->isCurrentlyHostileTowardsPlayer()) {
            v->ai->setHostileTowardsPlayer(true);
            v->ai->startChasingPlayer();
        }
    }
    return true;
}

void MonsterChar::playHitSound() {
    switch (v->kind) {
        case MONSTERTYPE_ORC:
        case MONSTERTYPE_CYBORG:
        case MONSTERTYPE_CYBORGBOSS: Audio::playSoundS(SOUND_ORCHIT); break;
        case MONSTERTYPE_SKELETON:
        case MONSTERTYPE_SKELETONBOSS: Audio::playSoundS(SOUND_ORCHIT2); break;
        case MONSTERTYPE_GHOSTMONSTER:
        case MONSTERTYPE_GHOSTMONSTERBOSS: Audio::playSoundS(SOUND_GHOSTHIT); break;
        case MONSTERTYPE_LOHARI: Audio::playSoundS(SOUND_DRAGONHIT); break;
        case MONSTERTYPE_ROBOTRED:
        case MONSTERTYPE_ROBOTTV:
        case MONSTERTYPE_ROBOTMINI:
        case MONSTERTYPE_ROBOTSPIDER: Audio::playSoundS(SOUND_PIIP); break;
        default: Audio::playSoundS(SOUND_ANIMALHIT, 0.95f); break;
    }
}

void MonsterChar::setAsStunned(float seconds) {
    // Robots ignore this call; the quest stun of the TV robot still works because it calls
    // showStunEffect directly.
    if (isRobot(v->kind)) return;
    const GameModel* model = getGameModel();
    showStunEffect(true, (model ? model->getTimeElapsed() : 0.f) + seconds);
}

void MonsterChar::setAsStunned() { setAsStunned(4.0f); }

void MonsterChar::setStunAnimation() {
    // This state alone makes canAttack false, which stops AI, movement and biting together.
    mAnimationState = ANIM_STUNNED;
    // Kinds that normally play at another rate, such as 1.4, show the stun at plain speed.
    setTimeScale(1.0f);
    if (mCostume) {
        mCostume->setVisibleSprite(1);
        setAnimation(0, "taunt4", true);
    } else {
        setAnimation(0, "taunt", true);
    }
}

// Borrows the stunned state to hold the monster still while it rises; the stun end, 1.8 s from
// now, is what limits it.
void MonsterChar::startRiseUp(float unused) {
    (void)unused;
    const GameModel* model = getGameModel();
    mAnimationState = ANIM_STUNNED;
    mStunKind = STUN_KIND_BLAST;
    setAnimation(0, "riseup2", false);
    addAnimation(0, "idlefront", true);
    mStunEnd = (model ? model->getTimeElapsed() : 0.f) + 1.8f;
}

void MonsterChar::riseUpAndFadeIn() {
    startRiseUp(0.f);
    setOpacity(0);
    runAction(engine::FadeIn::create(0.3f));
    // Takes a step of 0.05 s at once instead of waiting for the next frame. The monster counts as
    // stunned by now, so the step neither runs its AI nor moves it.
    update_VORT_VERSION(0.05f, false);
    updateAnimation(0.05f);
}

void MonsterChar::setNormalAnimation() {
    mAnimationState = ANIM_IDLE_FRONT;
    setAnimation(0, (mCostume || mDirectionalAnimations) ? "idlefront" : "front", true);
    if (mCostume) mCostume->setVisibleSprite(1);
}

// --- death and escape -------------------------------------------------------------------------

void MonsterChar::die(int attackerId, bool showMessage) {
    (void)showMessage;
    setAsDied(v->currentTile, attackerId);
}

void MonsterChar::fadeAwayAndBecomeRemovable(float fadeSeconds, float shadowDelay) {
    setToNormalEffect();
    setTimeScale(0.9f);
    // Removal is allowed half a second plus the fade after this call: 1 s for ordinary deaths, 5.5
    // s for the lohari. The callback runs as an action of this node, so the monster still exists
    // when it fires.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(fadeSeconds),
                                       engine::CallFunc::create([this] { setCanBeRemovedToTrue(); })));
    if (mShadow)
        mShadow->runAction(engine::Sequence::create(engine::DelayTime::create(shadowDelay), engine::FadeOut::create(0.5f)));
    // Set at once, not when the fade ends, so the monster is out of play while it is still
    // visible.
    mDying = true;
    v->dead = true;
}

void MonsterChar::setAsDied(ModelTile* cell, int attackerId) {
    (void)attackerId;
    // A second deadly hit during the fade ends here; otherwise the kill would be counted, the
    // items dropped and the children made twice.
    if (mDying) return;
    GameModel* model = getGameModel();
    if (ModelCharacter* hero = model ? model->getOurPlayer() : nullptr) ++hero->mAmountOfEnemiesDestroyedInCampaignMode;
    const int kind = v->kind;
    // Comes before the drops, the rules and the splitting, so that if one of them leads back here,
    // mDying already turns the call away.
    fadeAwayAndBecomeRemovable(kind == MONSTERTYPE_LOHARI ? 5.0f : 0.5f, 0.2f);
    mAnimationState = ANIM_DIE;
    setAnimation(0, "die", false);
    if (mCostume) mCostume->fadeOutOnDeath(0.5f, 0.5f);

    ModelTile* deathCell = cell ? cell : v->currentTile;
    dropItemsFrom(deathCell);
    removeExclamationMark();
    // The rules hear of the death before children of a split are created.
    if (SingleplayRules* rules = getRules()) rules->monsterDied(this);

    const int level = model ? model->getSinglePlayerLevel() : 0;
    switch (kind) {
        // Each stage makes two of the next, so one big tumbleweed can come to 1 + 2 + 4 = 7
        // monsters.
        case MONSTERTYPE_TUMBLEWEEDBIG: splitInto(deathCell, MONSTERTYPE_TUMBLEWEEDMEDIUM, true); break;
        case MONSTERTYPE_TUMBLEWEEDMEDIUM: splitInto(deathCell, MONSTERTYPE_TUMBLEWEEDSMALL, true); break;
        case MONSTERTYPE_ROBOTRED: AIHelper::dropBombIfPossible(model, deathCell, 26, 5, 3.0f); break;
        case MONSTERTYPE_ROBOTTV:
        case MONSTERTYPE_ROBOTMINI: AIHelper::dropBombIfPossible(model, deathCell, 11, 5, 0.01f); break;
        case MONSTERTYPE_CYBORGBOSS:
            // On level 300 the boss leaves a single ghost boss behind, which its constructor gives
            // the same dark red tint.
            if (level == 300) splitInto(deathCell, MONSTERTYPE_GHOSTMONSTERBOSS, false);
            break;
        default: break;
    }
}

void MonsterChar::dropItemsFrom(ModelTile* cell) {
    const int item = mItemsToDrop[0];
    const int count = mItemsToDrop[1];
    // Each item is placed by a call of its own, so 10 keys mean 10 searches for a free cell; kinds
    // that drop nothing have a count of 0 and skip the loop.
    for (int i = 0; i < count; ++i)
        if (!AIHelper::dropItemToNearestFreeTileOrReturnNull(getGameModel(), cell, item, true))
            ENGINE_ASSERT(false, "DROPPING ITEM FAILED, NO EMPTY SPACE FOUND!");
}

void MonsterChar::splitInto(ModelTile* cell, int kind, bool pair) {
    SingleplayRules* rules = getRules();
    const GameModel* model = getGameModel();
    if (!rules || !cell) return;
    const float t = model ? model->getTimeElapsed() : 0.f;
    // The first child goes 0.2 cells left and 0.15 down, the second as far
    // right and up.
    const Vec2 offsets[2] = {Vec2(-0.2f, 0.15f), Vec2(0.2f, -0.15f)};
    for (int i = 0; i < (pair ? 2 : 1); ++i) {
        MonsterChar* child = rules->createMonsterToTileImpl(getBoard(), cell, kind, 0);
        if (!child) continue;
        // Invisible from the start, which also puts small and medium tumbleweeds under the opacity
        // rule of takeDamageFromBombImpl.
        child->setOpacity(0);
        child->runAction(engine::EaseInOut::create(engine::FadeIn::create(SPLIT_FADE_SECONDS), 2.f));
        child->setNextAttackTime(t + SPLIT_ATTACK_DELAY);
        const Vec2 centre(static_cast<float>(cell->getColumn()), static_cast<float>(cell->getRow()));
        child->setNewTilePos(centre + offsets[i]);
    }
}

void MonsterChar::monsterEscaped() {
    // Fades out like a death, but the kill counter, the item drops and the splitting are left out,
    // and the rules are told of an escape instead.
    fadeAwayAndBecomeRemovable(0.5f, 0.35f);
    if (mCostume) mCostume->fadeOutNormally(0.5f, 0.5f);
    clearSpeechNodeIfExists();
    if (SingleplayRules* rules = getRules()) rules->monsterEscaped(this);
}

bool MonsterChar::canBeRemoved() const { return v->canBeRemoved; }
void MonsterChar::setCanBeRemovedToTrue() { v->canBeRemoved = true; }
// False from the moment the fade starts, long before canBeRemoved becomes true.
bool MonsterChar::isAlive() const { return !mDying && !v->dead; }
bool MonsterChar::isDead() const { return v->dead; }

// --- marks ------------------------------------------------------------------------------------

bool MonsterChar::hasExclamationMark() const { return getChildByTag(EXCLAMATION_MARK_TAG) != nullptr; }

void MonsterChar::addMark(engine::Node* mark, int z, int tag) {
    if (!mark) return;
    mark->setLocalZOrder(z);
    // The tag is how the has, add and remove methods find the mark again among the children; no
    // pointer to it is kept.
    mark->setTag(tag);
    animateMark(mark);
}

void MonsterChar::addExclamationMark() {
    if (hasExclamationMark()) {
        // One mark at a time: the one shown stays.
        ENGINE_ASSERT(false, "should not yet have exclamation mark.");
        return;
    }
    const GameModel* model = getGameModel();
    // The yellow picture is for merchants in world 6 only.
    const bool yellow = v->kind == MONSTERTYPE_MERCHANT && model && model->getWorldNo() == 6;
    engine::Sprite* mark = VUU::addSprite(this, yellow ? "singleplay/huutomerkki_yellow.png" : "singleplay/huutomerkki.png",
                                          Vec2(0.f, 0.9f), Vec2(0.5f, 0.f), engine::Size(0.6f, 0.3f), 200);
    addMark(mark, 200, EXCLAMATION_MARK_TAG);
}

void MonsterChar::removeExclamationMark() {
    if (engine::Node* mark = getChildByTag(EXCLAMATION_MARK_TAG)) mark->removeFromParent();
}

void MonsterChar::addNumberOnTop(int number) {
    const std::string text = std::to_string(number);
    if (engine::Node* old = getChildByTag(NUMBER_MARK_TAG)) {
        // A number already shown just gets new text, so its throbbing and bobbing run on without a
        // jump; a node of another type under this tag is replaced.
        if (auto* label = dynamic_cast<engine::Label*>(old)) {
            label->setString(text);
            return;
        }
        old->removeFromParent();
    }
    engine::Label* label = VUU::addLabel(this, text, Vec2(0.f, 0.9f), Vec2(0.5f, 0.f), engine::Size(0.6f, 0.3f), 201);
    if (!label) return;
    label->setColor(engine::Color3B(255, 0, 0));
    addMark(label, 201, NUMBER_MARK_TAG);
}

void MonsterChar::removeNumberOnTop() {
    if (engine::Node* mark = getChildByTag(NUMBER_MARK_TAG)) mark->removeFromParent();
}

// --- forwarders and accessors -------------------------------------------------------------------

bool MonsterChar::isFriendlyMerchantWithItems() const { return v->ai && v->ai->isFriendlyMerchantWithItems(); }
bool MonsterChar::isHostileTowardsPlayer() const { return v->ai && v->ai->isCurrentlyHostileTowardsPlayer(); }
void MonsterChar::setHostileTowardsPlayer(bool hostile) {
    if (v->ai) v->ai->setHostileTowardsPlayer(hostile);
}

int MonsterChar::getMonsterType() const { return v->kind; }
int MonsterChar::getLinkTag() const { return v->linkTag; }
// Changes the tag that MonsterAI::calculateChildrenAmount counts by, so the monster moves from one
// group to another.
void MonsterChar::setLinkTag(int tag) { v->linkTag = tag; }
ModelTile* MonsterChar::getTile() const { return v->currentTile; }
// While the AI runs this is the cell of the frame before; update then sets it to the current one.
ModelTile* MonsterChar::getPrevTouchedTileHax() const { return v->previousTile; }
PointInt MonsterChar::getTilePosInt() const { return v->cell; }
Vec2 MonsterChar::getTilePosExact() const { return v->exactTile; }
MonsterAI* MonsterChar::getMonsterAI_HAX() const { return v->ai.get(); }
int MonsterChar::getDamage() const { return v->damage; }
void MonsterChar::setDamage(int damage) { v->damage = damage; }
float MonsterChar::getNormalSpeed() const { return v->normalSpeed; }
float MonsterChar::getNormalScale() const { return v->normalScale; }
// Only changes the remembered value; the monster on the screen keeps its present size.
void MonsterChar::setNormalScale(float scale) { v->normalScale = scale; }
bool MonsterChar::isAvoidingHazards() const { return v->avoidsHazards; }
bool MonsterChar::isBeamImmune() const { return v->beamImmune; }
void MonsterChar::setBeamImmune(bool immune) { v->beamImmune = immune; }
const MonsterData& MonsterChar::getLook() const { return v->look; }

SingleplayRules* MonsterChar::getRules() const {
    GameModel* model = getGameModel();
    // Null without a model, so callers test the result before telling the rules anything.
    return model ? model->getSingleplayRules() : nullptr;
}
