// A monster on the board of a single-player level: a walking character of
// the match core with a kind, a look from the catalogue, stats by world,
// level and quest, and a behaviour object (MonsterAI) that steers it. It
// attacks the hero on touch, takes bomb damage, can be stunned or rise up
// from the ground, dies (dropping items, splitting into smaller monsters or
// leaving a bomb) or escapes the level, and can carry an exclamation mark and
// a number above it.
//
// The rules object creates every monster through createMonster, adds it to
// the board's map root and its live list, runs its per-frame update and
// takes it off the board once canBeRemoved turns true (after the death or
// escape fade). The monster owns its behaviour object.
//
// Times are match seconds; positions are exact tile coordinates (whole
// numbers at cell centres) unless named board positions.
#pragma once

#include <list>
#include <memory>
#include <utility>

#include "match/BaseChar.h"
#include "match/GameDefinitions.h"
#include "monsters/MonsterTypes.h"

class GameLayer;
class GameModel;
class ModelTile;
class MonsterAI;
class SingleplayRules;
struct MonsterCharVariables;

// The five numbers a monster takes from the stats tables when it is made.
struct MonsterStats {
    int damage = 1;              // health points a touch takes from the hero
    float speed = 1.5f;          // cells per second
    float health = 1.f;
    float hitPause = 1.0f;       // no move nor attack for this long after a health loss
    float animationSpeed = 1.0f; // skeleton time scale (used by the spiders)
    bool beamImmune = false;     // beams do not hurt it
};

// What the stats depend on.
struct MonsterStatsContext {
    int kind = 0;
    int world = 1;
    int level = 1;
    int gameType = GAMETYPE_CAMPAIGN;
    int questType = 0;
    int defaultDamage = 1;        // the world number; 1 in quests
    int challengeStage = 0;       // the challenge spawner's stage
    int challengeMonsterHealth = 1;  // the challenge spawner's monster health
};

class MonsterChar : public BaseChar {
public:
    static constexpr int EXCLAMATION_MARK_TAG = 8362553;
    static constexpr int NUMBER_MARK_TAG = 8362559;
    static constexpr float TOUCH_DISTANCE = 0.55f;
    // Walk, idle and action animations by animation state; the zombie's four
    // walk animations have names of their own.
    static const char* const MONSTER_ANIMATION_NAMES[ANIMATION_STATE_COUNT];
    static const char* const ZOMBIE_ANIMATION_NAMES[ANIMATION_STATE_COUNT];

    // --- creation -----------------------------------------------------------
    // The monster of the kind at a board position, looking as the catalogue
    // says for the board's match. A kind outside 1 to 28 asserts "UNKNOWN
    // MONSTERTYPE" and no monster is made (null). The node is autoreleased.
    static MonsterChar* createMonster(GameLayer* board, int kind, const engine::Vec2& boardPoint, int linkTag);
    // createMonster on the cell's centre, added to the board's map root at
    // z-order 100 and initialised; null (logged) without a cell or a map root.
    static MonsterChar* createMonsterOnTile(GameLayer* board, ModelTile* tile, int kind, int linkTag);
    // Loads the kind's skeleton for the model's match into the skeleton cache.
    static void preloadMonsterGraphics(GameModel* model, int kind);
    // The item and its count a monster of the kind drops when it dies.
    static std::pair<int, int> getItemsToDropWhenDeadStatic(int questType, int level, int kind);
    // One frame of every live monster in list order; the ones whose fade
    // ended leave the board and the list.
    static void updateLiveMonsters(std::list<MonsterChar*>& monsters, float dt);

    // --- kinds ------------------------------------------------------------------
    static bool isFlyingMonster(int kind);   // 3, 10, 11, 22
    static bool isTouchingMonster(int kind); // every kind but 11 and 22
    static bool isRobot(int kind);           // 16 to 19
    static bool isGhostMonster(int kind);    // 11 and 22
    static bool isKnownKind(int kind) { return kind >= 1 && kind < MONSTERTYPE_AMOUNT; }
    bool isFlyingMonster() const { return isFlyingMonster(getMonsterType()); }
    // The cell under the monster reacts to it (traps, lava, slime, switches).
    bool isTouchingMonster() const { return isTouchingMonster(getMonsterType()); }
    virtual bool isRobot() const { return isRobot(getMonsterType()); }

    // --- stats ------------------------------------------------------------------
    static MonsterStats computeStats(const MonsterStatsContext& context);
    // The campaign table (worlds 1 to 5), the robot world (6) and the two
    // quests; each applies its result to this monster.
    virtual void initHealthEtc();
    virtual void initHealthEtc_RobotQuest();
    virtual void initHealthEtc_MedievalQuest();
    virtual void initHealthEtc_RoboWorld();
    static MonsterStats campaignStats(const MonsterStatsContext& context);
    static MonsterStats robotWorldStats(const MonsterStatsContext& context);
    static MonsterStats robotQuestStats(const MonsterStatsContext& context);
    static MonsterStats medievalQuestStats(const MonsterStatsContext& context);
    MonsterStatsContext getStatsContext() const;

    ~MonsterChar() override;

    // --- BaseChar operations ---------------------------------------------------------
    void update_VORT_VERSION(float dt, bool flag) override;
    float getSpeed() override;
    void setNormalAnimation() override;
    void setNewTilePos(const engine::Vec2& exactTile) override;
    int getMoveType() const override;
    int getMonsterTypeOrNoneIfPlayerChar() const override;
    void moveAndCollide(float dt, bool remote) override;
    bool takeDamageFromBombImpl(ModelTile* cell) override;
    void setStunAnimation() override;
    void setAsStunned(float seconds) override;
    void setAsDied(ModelTile* cell, int attackerId) override;
    void die(int attackerId, bool showMessage) override;
    // The cell the monster stood on at its last step (the cell that felt its
    // touch).
    ModelTile* getPrevTouchedTileHax() const override;

    // --- monster operations -------------------------------------------------------------
    virtual bool canBeRemoved() const;
    virtual void setCanBeRemovedToTrue();
    // Neither dying nor dead.
    virtual bool isAlive() const;
    virtual void setSpeed(float speed);
    virtual void setSpeedAndOriginalSpeed(float speed);
    // A hostile monster within 0.55 cells of a player hurts it.
    virtual void checkCollisionWithPlayers();
    // Cells to the first player it is hostile towards (not a ghost, not
    // immortal); 999 when none.
    virtual float getLengthToPlayer();
    // Past the next-attack time and not stunned or rising.
    virtual bool canAttack() const;
    virtual void playAttackAnimation();
    // Fades out and leaves the level alive.
    virtual void monsterEscaped();
    virtual bool hasExclamationMark() const;
    virtual void addExclamationMark();
    virtual void removeExclamationMark();
    virtual void addNumberOnTop(int number);
    virtual void removeNumberOnTop();
    // Rises from the ground for 1.8 s (the argument is not used).
    virtual void startRiseUp(float unused);
    // A monster that appears on the board (summoned or spawned): it rises
    // up, starts transparent and fades in over 0.3 s, and runs one monster
    // step and one skeleton step of 0.05 s.
    void riseUpAndFadeIn();
    // Stuns for 4 s.
    virtual void setAsStunned();
    // Refreshes the cell positions from the node position.
    void updateTempPositions();

    // --- forwarded to the behaviour --------------------------------------------------------
    bool isFriendlyMerchantWithItems() const;
    bool isHostileTowardsPlayer() const;
    void setHostileTowardsPlayer(bool hostile);

    // --- accessors -----------------------------------------------------------------
    int getMonsterType() const;
    int getLinkTag() const;
    void setLinkTag(int tag);
    ModelTile* getTile() const;
    PointInt getTilePosInt() const;
    engine::Vec2 getTilePosExact() const;
    MonsterAI* getMonsterAI_HAX() const;
    GameLayer* getMaster() const { return getBoard(); }
    SingleplayRules* getRules() const;
    int getDamage() const;
    void setDamage(int damage);
    float getNormalSpeed() const;
    float getNormalScale() const;
    void setNormalScale(float scale);
    float getHitPause() const { return mHitProtectionDuration; }
    // The match time before which the monster neither moves nor attacks.
    float getNextAttackTime() const { return mHitProtectionUntil; }
    void setNextAttackTime(float time) { mHitProtectionUntil = time; }
    bool isAvoidingHazards() const;
    bool isBeamImmune() const;
    void setBeamImmune(bool immune);
    bool isDead() const;
    bool hasDirectionalSkeleton() const { return mDirectionalAnimations; }
    const MonsterData& getLook() const;

protected:
    MonsterChar(GameLayer* board, const std::string& skeletonPath, const std::string& atlasPath,
                const engine::Vec2& boardPoint, int kind, const MonsterData& look, int linkTag);

private:
    // Takes the stats from the table of the match (quest, robot world or
    // campaign).
    void initStats();
    void applyStats(const MonsterStats& stats);
    void applyPresentation();
    void setUpAnimations();
    void playHitSound();
    void dropItemsFrom(ModelTile* cell);
    void splitInto(ModelTile* cell, int kind, bool pair);
    void fadeAwayAndBecomeRemovable(float fadeSeconds, float shadowDelay);
    void addMark(engine::Node* mark, int z, int tag);

    std::unique_ptr<MonsterCharVariables> v;
};
