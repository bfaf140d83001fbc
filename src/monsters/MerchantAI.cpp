/*
 * Runs a merchant as a per-frame state machine. Depending on world, quest and level it stands and
 * sells, escorts itself to the door, walks a scripted quest path, or hunts monsters. The
 * constructor picks the mode and fills the speech lines; updateMonsterAI then handles a current
 * chase target first, then the door, the quest walk, robot-world fighting and finally speech.
 * Movement goes through mRoute, which the planning methods fill and keepMovingToNextTile consumes.
 * mDoorCounter is a countdown in calls, not seconds, shared by the door logic and the quest
 * scripts, so a change in one place shifts the timing of the others.
 */
#include "monsters/MerchantAI.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/MapHelper.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

// One index for all merchants and for both offer and hostile lines. It grows without wrapping, so
// readers take it modulo the size of their own list.
int MerchantAI::sSpeechIndex = 0;
// These points serve twice: findMoveAction plans routes to them and updateMonsterAI compares the
// merchant's tile with them to detect arrival. The two uses must agree, or the merchant arrives
// without its script going on.
const PointInt MerchantAI::ROBOT_QUEST_POINT_LEVEL1(25, 5);
const PointInt MerchantAI::ROBOT_QUEST_POINT_LEVEL20(39, 7);
const PointInt MerchantAI::ROBOT_QUEST_POINT_LEVEL30(34, 8);

namespace {

// The objective of saving a person (a merchant) and of collecting keys.
constexpr int OBJECTIVE_SAVE_PERSON = 3;
constexpr int OBJECTIVE_COLLECT = 1;
constexpr int ROBOT_BOMB_TYPE = 28;
constexpr int POWER_SOURCE_BLAST_TYPE = 14;
// Lines longer than this (bytes) get the long bubble in the robot world.
constexpr size_t LONG_LINE_BYTES = 35;

// Kinds that stun the merchant on contact instead of dying. This is not the opposite of
// isChasedByMerchant: the ghost boss and the lohari are in this list and may still be chased, so a
// chase can end with the merchant stunned.
bool pushesMerchantBack(int kind) {
    return kind == MONSTERTYPE_CYBORG || kind == MONSTERTYPE_CYBORGBOSS || kind == MONSTERTYPE_ROBOTTV ||
           kind == MONSTERTYPE_GHOSTMONSTERBOSS || kind == MONSTERTYPE_LOHARI;
}

bool isChasedByMerchant(int kind) {
    return kind != MONSTERTYPE_CYBORG && kind != MONSTERTYPE_CYBORGBOSS && kind != MONSTERTYPE_ROBOTTV &&
           kind != MONSTERTYPE_MERCHANT;
}

// Appends the texts of prefix + 1, prefix + 2, ... up to the first missing
// key (at most four).
void appendNumberedLines(const std::string& prefix, std::vector<std::string>& out) {
    for (int i = 1; i <= 4; ++i) {
        // The text is declared inside the loop, so each lookup starts from an empty string. With
        // keys 1, 2 and 4 present, only 1 and 2 are added, because the missing 3 ends the loop.
        std::string text;
        if (!Localization::tryGetStr(prefix + std::to_string(i), text)) return;
        out.push_back(text);
    }
}

}  // namespace

void MerchantAI::resetSharedStateForTests() { sSpeechIndex = 0; }

// The initial timer of 2 to 4 seconds is only a default that several levels replace below. Level
// and quest fall back to 0 without a model, and monster may be null, hence the repeated checks.
MerchantAI::MerchantAI(MonsterChar* monster)
    : SimpleFollowerAI(monster, true, false, false),
      mSpeechTimer(RandomEngine::randomFloat(2.f, 4.f)),
      mMatchLevel(mModel ? mModel->getSinglePlayerLevel() : 0),
      mQuest(mModel ? mModel->getQuest() : 0) {
    mHostile = false;
    mWaitForFire = true;
    // Creating any merchant restarts the shared index, so merchants that already exist also go
    // back to their first line.
    sSpeechIndex = 0;
    const int level = mMatchLevel;
    SingleplayRules* rules = monster ? monster->getRules() : nullptr;
    // An open objective to save a merchant makes this one an escort with a cell cap of 1000 and
    // beam timing. Level 270 gets an escort without that objective, with a cap of 100 and beam
    // timing left as it was.
    if (rules && rules->hasObjectiveRemaining(OBJECTIVE_SAVE_PERSON, MONSTERTYPE_MERCHANT)) {
        mEscort = true;
        mRoutePlanner->mCellCap = 1000;
        mRoutePlanner->mBeamTiming = true;
    } else if (level == 270) {
        mEscort = true;
        mRoutePlanner->mCellCap = 100;
    }
    const bool debugLines = rules && rules->areDebugSpeechesEnabled();
    if (inRobotWorld()) {
        // The first line waits 3 seconds on level 221 and 1 second on 222. Elsewhere it waits 2
        // seconds while hero speeches remain, otherwise 0.3.
        if (level == 221) mSpeechTimer = 3.0f;
        else if (level == 222) mSpeechTimer = 1.0f;
        else mSpeechTimer = rules && rules->getRemainingHeroSpeeches() > 0 ? 2.0f : 0.3f;
        if (monster) {
            // Positions are refreshed first because the tests below decide by tile whether this
            // merchant has goods.
            monster->updateTempPositions();
            const PointInt at = monster->getTilePosInt();
            // On these levels the starting tile tells merchants apart: on level 250, one at x 16
            // has no goods and one at x 15 sells.
            if ((level == 240 && at.y <= 4) || (level == 250 && at.x > 15) ||
                ((level == 251 || level == 252) && at.x <= 2)) {
                mNoGoods = true;
                // A speed factor within 5 percent of normal keeps several merchants without goods
                // from moving in lockstep.
                const float factor = RandomEngine::randomFloat(0.95f, 1.05f);
                monster->setSpeedAndOriginalSpeed(monster->getNormalSpeed() * factor);
            }
            if (level == 231) monster->setSpeedAndOriginalSpeed(monster->getNormalSpeed() * 0.5f);
        }
        // A merchant without goods gets no offer lines, and the empty list is what keeps it silent
        // at the end of updateMonsterAI.
        if (!mNoGoods) {
            if (debugLines)
                for (int l = 221; l <= 300; ++l) addWorldMerchantSpeeches(l);
            else
                addWorldMerchantSpeeches(level);
            // Level 270 is left out of the fallback, so its merchant may have no lines at all.
            if (mOfferLines.empty() && level != 270) mOfferLines.push_back(Localization::getStr("questmerchant18_1"));
        }
        mHostileLines.push_back(Localization::getStr("questmerchanthostile"));
        if (mNoGoods && monster) {
            // Each hat id is listed twice, so the table holds the three in equal shares. The
            // random bounds below must follow if its length changes.
            static const int HATS[6] = {20, 21, 22, 20, 21, 22};
            if (PlayerCostume* costume = monster->getCostumeOrNull()) {
                CostumeIDs ids = costume->getCostume();
                ids.hat = HATS[RandomEngine::randomInt(0, 5)];
                costume->resetHatAndHeadAndHairAndAccessoryIDs(ids);
            }
        }
    } else if (mModel && mModel->isQuest()) {
        if (debugLines)
            for (int l = 1; l <= 30; ++l) addQuestLevelSpeeches(l, mQuest);
        else
            addQuestLevelSpeeches(level, mQuest);
        if (mQuest == 1) {
            if (level == 1) mSpeechTimer = 5.0f;
            // On these levels the merchant walks from the start. Level 1 sets mWalking only after
            // the keys are collected, and level 30 only once its gate is down.
            if (level == 20 || level == 25 || level == 29) {
                mWalking = true;
                mRoutePlanner->mBeamTiming = true;
            }
            if (level == 29) mSpeechTimer = 1.5f;
        }
        // Keeps the list filled, so a quest merchant whose level has no texts still shows a
        // bubble.
        if (mOfferLines.empty()) mOfferLines.push_back("...");
        mHostileLines.push_back(Localization::getStr("questmerchanthostile"));
    } else {
        // Level 192 lists its own line twice before the third shared one, so it is spoken two
        // times out of three.
        for (const char* key : {level == 192 ? "merchantOfferSpeech192" : "merchantOfferSpeech1",
                                level == 192 ? "merchantOfferSpeech192" : "merchantOfferSpeech2", "merchantOfferSpeech3"})
            mOfferLines.push_back(Localization::getStr(key));
        for (const char* key : {"merchantHostileSpeech1", "merchantHostileSpeech2", "merchantHostileSpeech3"})
            mHostileLines.push_back(Localization::getStr(key));
    }
    mBought[0] = mBought[1] = mBought[2] = 0;
}

// World number 6 counts only outside quests, so this test and isQuest() can't both be true.
bool MerchantAI::inRobotWorld() const { return mModel && !mModel->isQuest() && mModel->getWorldNo() == 6; }

void MerchantAI::addWorldMerchantSpeeches(int level) {
    appendNumberedLines("worldmerchant_" + std::to_string(level) + "_", mOfferLines);
}

void MerchantAI::addQuestLevelSpeeches(int level, int questType) {
    // Quest 1 has no number in its keys: level 20 reads questmerchant20_1, while quest 2 reads
    // quest2merchant20_1.
    const std::string prefix = questType == 1 ? "questmerchant" : "quest" + std::to_string(questType) + "merchant";
    appendNumberedLines(prefix + std::to_string(level) + "_", mOfferLines);
}

// Goods are numbered from 1 to 3 and stored from 0 to 2. Other numbers read as 0 here and are
// ignored by raiseBought.
int MerchantAI::getBought(int good) const { return good >= 1 && good <= 3 ? mBought[good - 1] : 0; }

void MerchantAI::raiseBought(int good) {
    if (good >= 1 && good <= 3) ++mBought[good - 1];
}

bool MerchantAI::isFriendlyMerchantWithItems() const { return !mNoGoods && !mHostile; }

// Ends the merchant's part in the level. Callers return right after it, so the rest of the frame
// does not act on a merchant that has left.
void MerchantAI::escape() {
    if (!mMonster) return;
    mMonster->startTauntManually(1, true);
    mMonster->monsterEscaped();
}

// --- the per-frame step ------------------------------------------------------------------

void MerchantAI::updateMonsterAI(float dt) {
    if (!mMonster || !mModel) return;
    // Set again on each frame before any movement code runs.
    mFreshRoute = true;
    SingleplayRules* rules = mMonster->getRules();
    // A target that left the level is forgotten.
    if (mTargetMonster && rules) {
        const std::list<MonsterChar*>& live = rules->getMonsters();
        // The list search comes before isAlive(), so the stored pointer is only followed while the
        // rules still list that monster.
        if (std::find(live.begin(), live.end(), mTargetMonster) == live.end() || !mTargetMonster->isAlive())
            mTargetMonster = nullptr;
    }
    if (mTargetMonster) {
        // True means contact happened, whether the merchant won or was pushed back. Both stun it,
        // so nothing else runs this frame.
        if (checkIfCanAttackMonster()) return;
        checkIfCanChaseMonster();
        if (mTargetMonster && mChasing) {
            // A chase lives only as long as its route. With a route the base class moves and the
            // frame ends; without one the target is dropped and the normal steps below run at
            // once.
            if (!mRoute.empty()) {
                SimpleFollowerAI::updateMonsterAI(dt);
                return;
            }
            stopChasing();
            mTargetMonster = nullptr;
        }
    }
    if (mWalking && !mMonster->isAlive()) return;
    const bool handled = checkIfShouldGoToDoor(dt, nullptr);
    // Tested again because the door step may just have called escape().
    if (!mMonster->isAlive()) return;
    const int level = mMatchLevel;
    const bool robotQuest = mQuest == 1;
    if (!handled && mWalking) {
        if (!mRoute.empty()) {
            // Refilled on each frame of walking, so the countdown to the arrival script starts
            // only when the route is used up.
            mDoorCounter = 30;
            keepMovingToNextTile(dt);
        } else {
            const PointInt at = mMonster->getTilePosInt();
            ModelTile* right = tileAt(PointInt(at.x + 1, at.y));
            if (robotQuest && level == 1 && at == ROBOT_QUEST_POINT_LEVEL1) {
                if (!mMonster->isTaunting()) mMonster->startTauntManually(1, true);
                // On level 1 handleRobotQuestNormalSpeechStuff lowers the same counter later in
                // the frame. Without an escort, 30 is therefore used up in about 15 frames, not
                // 30.
                if (--mDoorCounter <= 0) {
                    escape();
                    return;
                }
            } else if (robotQuest && level == 20 && at == ROBOT_QUEST_POINT_LEVEL20) {
                mMonster->startTauntManually(1, true);
                mOfferLines.clear();
                mMonster->clearSpeechNodeIfExists();
                sSpeechIndex = 0;
                // The bubble lasts 5 seconds and the timer 5.5, so the next line does not cut it
                // off. Clearing the offers first leaves questmerchant20_ready2 as the only line
                // from here on.
                mMonster->showSpeechTextOnChar(Localization::getStr("questmerchant20_ready"), 5.f, 0.f, 1.f);
                mSpeechTimer = 5.5f;
                mOfferLines.push_back(Localization::getStr("questmerchant20_ready2"));
                mWalking = false;
                --mDoorCounter;
            } else if (robotQuest && level == 30 && at == ROBOT_QUEST_POINT_LEVEL30) {
                mMonster->startTauntManually(1, true);
                mWalking = false;
                --mDoorCounter;
            } else if (robotQuest && (level == 25 || level == 29) && right &&
                       right->getTileState() == TILESTATE_POWER_SOURCE) {
                mMonster->startTauntManually(1, true);
                --mDoorCounter;
                // The speech step also lowers this counter while walking, so going from 30 to
                // below -60 takes about 46 frames. After that the blast is triggered on each frame
                // for as long as the tile on the right stays a power source.
                if (mDoorCounter < -60)
                    mModel->handleExplosionToTileReturnTrueIfContinues(right, nullptr, mModel->getTimeElapsed(),
                                                                       POWER_SOURCE_BLAST_TYPE, 0.25f, JOYSTICK_LEFT);
            } else {
                findMoveAction(dt);
                if (!mRoute.empty()) {
                    mDoorCounter = 30;
                    keepMovingToNextTile(dt);
                } else {
                    stand();
                }
            }
        }
    } else if (!handled && !mWalking && mModel->isQuest() && (level == 25 || level == 29)) {
        // On quest 1 this follows handleRobotQuestNormalSpeechStuff, which clears mWalking on the
        // open door once the counter is below zero. The counter is then already used up, so the
        // merchant escapes on the next frame.
        if (--mDoorCounter <= 0) {
            escape();
            return;
        }
    }

    if (inRobotWorld()) {
        bool chaseEnded = false;
        if (!handled) {
            // On these two levels the merchant stays put: its route is emptied on each frame, yet
            // the contact check below still runs.
            if (level == 247 || level == 300) {
                mRoute.clear();
            } else {
                mMonster->setSpeed(mMonster->getNormalSpeed());
                checkIfCanChaseMonster();
                if (mTargetMonster && mChasing) {
                    // When a chase has just begun, the frame ends before the contact check and the
                    // speech timer. The chase itself moves from the next frame on.
                    chaseEnded = true;
                } else {
                    if (mRoute.empty() && mWander) findMoveAction(dt);
                    SimpleFollowerAI::updateMonsterAI(dt);
                }
            }
        }
        if (!chaseEnded) checkIfCanAttackMonster();
        else return;
    }

    // The immortality test makes this happen once on reaching column 2 instead of restarting the
    // effects on each frame.
    if (!mModel->isQuest() && level == 192 && !mMonster->isImmortal() && mMonster->getTilePosInt().x == 2) {
        mMonster->setImmortalHax(9999.f);
        mMonster->showImmortalEffect(3.f, true, false);
        mMonster->showPowerupEffect("levels/shield.png", 430.f, 0.8f, 1.55f, 50, 200);
    }

    if (mHostile) {
        // Hostile merchants move through the base class and return below, so they say no offer
        // lines.
        SimpleFollowerAI::updateMonsterAI(dt);
        mSpeechTimer -= dt;
        if (mSpeechTimer < 0.f && !mHostileLines.empty()) {
            mMonster->showSpeechTextOnChar(mHostileLines[static_cast<size_t>(sSpeechIndex) % mHostileLines.size()],
                                           1.5f, 0.f, 1.f);
            ++sSpeechIndex;
            mSpeechTimer = RandomEngine::randomFloat(2.f, 4.f);
        }
        return;
    }
    if (mModel->isQuest()) handleRobotQuestNormalSpeechStuff(dt);
    mSpeechTimer -= dt;
    if (mSpeechTimer >= 0.f || mOfferLines.empty()) return;
    // A taunt still playing is stopped before the merchant speaks.
    if (mMonster->isTaunting()) mMonster->setNormalAnimation();
    if (mModel->isQuest()) showNextRobotQuestSpeech(dt);
    else showOfferLine();
}

void MerchantAI::showOfferLine() {
    const size_t count = mOfferLines.size();
    // The index is taken before the increment, since it gives both the line and the number of the
    // pass further down.
    const size_t index = static_cast<size_t>(sSpeechIndex);
    const std::string& line = mOfferLines[index % count];
    ++sSpeechIndex;
    if (!inRobotWorld()) {
        mMonster->showSpeechTextOnChar(line, 3.f, 0.f, 1.f);
        mSpeechTimer = RandomEngine::randomFloat(5.f, 10.f);
        return;
    }
    // A line of 35 bytes still gets the short bubble and one of 36 the long one.
    const bool longLine = line.size() > LONG_LINE_BYTES;
    if (longLine) mMonster->showSpeechTextLongOnChar(line, 4.f, 0.f, mMatchLevel == 300 ? 1.1f : 1.0f);
    else mMonster->showSpeechTextOnChar(line, 3.f, 0.f, 1.f);
    // Pauses grow as the lines repeat. With three lines, indices 0 to 2 wait 3.5 or 4.1 seconds, 3
    // to 5 wait 6, and later ones 9. The first pauses are just longer than the bubbles of 3 and 4
    // seconds.
    const size_t pass = index / count;
    mSpeechTimer = pass == 0 ? (longLine ? 4.1f : 3.5f) : pass == 1 ? 6.0f : 9.0f;
}

// --- waiting and moving ----------------------------------------------------------------------

bool MerchantAI::shouldWeWaitForPlayer(float dt) {
    if (!mMonster || !mModel) return false;
    const ModelCharacter* record = mModel->getOurPlayer();
    const GameChar* hero = record ? record->mCharacter : nullptr;
    const ModelTile* heroCell = hero ? hero->getPrevTouchedTileHax() : nullptr;
    // A merchant with goods stops while the hero shares its tile; one without goods walks on.
    if (!mNoGoods && heroCell && heroCell == mMonster->getTile()) return true;
    ModelTile* own = mMonster->getPrevTouchedTileHax();
    if (own && own->getTileState() == TILESTATE_PLATE_PRESSED) {
        // A newly entered plate starts a wait of 2 seconds. Remembering the tile keeps the timer
        // from restarting on each frame, and clearing it once off the plate lets a later visit
        // wait again.
        if (own != mPlateTile) {
            mPlateTile = own;
            mPlateTimer = 2.0f;
        }
        if (mPlateTimer >= 0.f) {
            mPlateTimer -= dt;
            return true;
        }
        // The hero crosses the trap that the plate holds open.
        return heroCell && heroCell->isPotentiallyDangerousTile(MOVETYPE_WALKING) &&
               heroCell->getLinkedTag() == own->getLinkedTag();
    }
    mPlateTile = nullptr;
    return false;
}

void MerchantAI::keepMovingToNextTile(float dt) {
    if (shouldWeWaitForPlayer(dt)) {
        stand();
        return;
    }
    SimpleFollowerAI::keepMovingToNextTile(dt);
}

bool MerchantAI::planRouteTo(PointInt target) {
    if (!mMonster || !tileAt(target)) return false;
    return mRoutePlanner->getRouteToTileCOMPLETE_FOR_MONSTERS(mMonster->getTilePosInt(), target, mRoute, true);
}

void MerchantAI::findMoveAction(float dt) {
    if (!mMonster || !mModel) return;
    if (!mModel->isQuest()) {
        // Danger is avoided for this one search only; the earlier setting is put back for the
        // other users of the flag.
        const bool avoid = mAvoidDanger;
        mAvoidDanger = true;
        MonsterAI::findMoveAction(dt);
        mAvoidDanger = avoid;
        return;
    }
    const PointInt at = mMonster->getTilePosInt();
    const PointInt right(at.x + 1, at.y);
    // Only quest 1 has scripted paths. Other quests map to 0 and use the general search.
    switch (mQuest == 1 ? mMatchLevel : 0) {
        case 1:
            if (mWalking) {
                mRoutePlanner->mCellCap = 500;
                planRouteTo(ROBOT_QUEST_POINT_LEVEL1);
            }
            return;
        case 20:
            mRoutePlanner->mCellCap = 500;
            // Level 20 tries the goal first and a single step right second. Level 30 does the
            // reverse, so there the goal is planned only when the tile on the right can't be
            // reached.
            if (!planRouteTo(ROBOT_QUEST_POINT_LEVEL20)) planRouteTo(right);
            return;
        case 30:
            if (!planRouteTo(right)) planRouteTo(ROBOT_QUEST_POINT_LEVEL30);
            return;
        case 25:
            if (!planRouteTo(right)) {
                // A wall on the right sends the merchant one row on, to y + 1. Other obstacles
                // leave the route empty, and it stands until the way opens.
                const ModelTile* cell = tileAt(right);
                if (cell && cell->getTileState() == TILESTATE_WALL) planRouteTo(PointInt(at.x, at.y + 1));
            }
            return;
        case 29: planRouteTo(right); return;
        default: MonsterAI::findMoveAction(dt); return;
    }
}

void MerchantAI::monsterWasBlockedByTileWhenGoingToTarget(ModelTile* cell, int routeLength) {
    if (!cell || !mModel) return;
    const int state = cell->getTileState();
    if (state != TILESTATE_SPIKES_UP && state != TILESTATE_TRAPDOOR_OPEN) return;
    // The length is stored even when the half-second limit below skips replanning, so
    // tryToGoToDoor compares a later detour with the newest value.
    if (routeLength > 0) mRouteLimit = routeLength;
    const float t = mModel->getTimeElapsed();
    if (t < mNextRerouteTime) return;
    mNextRerouteTime = t + 0.5f;
    checkIfShouldGoToDoor(0.f, cell);
    // Set after the call because tryToGoToDoor clears the flag; set earlier, the request could be
    // lost before the next planning.
    mReroute = true;
}

// --- the escort -----------------------------------------------------------------------------------

bool MerchantAI::checkIfShouldGoToDoor(float dt, ModelTile* blocked) {
    // Returns true when the escort logic has used up this frame's movement, and false when the
    // caller should go on with its own steps. Merchants that are not escorts leave at once,
    // without touching mDoorCounter.
    if (!mEscort || !mMonster || !mModel) return false;
    SingleplayRules* rules = mMonster->getRules();
    if (!mDoorTile && rules) {
        // An open door is preferred to a closed one. The tile found is kept, and its state is read
        // again later to notice the door opening.
        mDoorTile = rules->getTileWithStateOrNull(TILESTATE_DOOR_OPEN, -1);
        if (!mDoorTile) mDoorTile = rules->getTileWithStateOrNull(TILESTATE_DOOR_CLOSED, -1);
    }
    if (!mDoorTile && !mDoorMissingLogged) {
        // A level error: the escort has no door to reach. Said once; the
        // merchant waits where it is.
        ENGINE_ASSERT(false, "DOORTILE NULL");
        mDoorMissingLogged = true;
    }
    const ModelTile* own = mMonster->getTile();
    if (own && own->getTileState() == TILESTATE_DOOR_OPEN) {
        escape();
        return true;
    }
    --mDoorCounter;
    // A change of spikes brings the next planning forward to at most two calls away, as the old
    // route may be blocked or a better one open.
    if (rules && rules->isSpikesEtcToggledThisFrame() && mDoorCounter > 2) mDoorCounter = 2;
    if (!mWalking) {
        if (mDoorCounter > 0) return false;
        // Only switches to walking. The route is empty or outdated at this point, and the walking
        // part below takes over on the next call.
        if (mDoorTile && mDoorTile->getTileState() == TILESTATE_DOOR_OPEN) {
            mDoorAttempts = 5;
            mWalking = true;
            mDoorCounter = 60;
            return false;
        }
        mRoute.clear();
        // With the door still shut, the merchant moves closer in advance. mWalking stays false, so
        // later calls return false while the counter runs, and in the robot world the base class
        // follows the route.
        if (tryToFindTempTileToGoTo()) {
            if (mDoorAttempts <= 0) {
                mDoorCounter = 500;
                mDoorAttempts = 5;
            } else {
                mDoorCounter = mMatchLevel == 297 ? 300 : 200;
                mDoorAttempts = 10;
            }
            return true;
        }
        // Failures count down and wrap: 2, 1, 0, then 5. The stop at 0 matters, because
        // tryToGoToDoor then plans with the destroyable blocks setting.
        if (--mDoorAttempts < 0) mDoorAttempts = 5;
        mDoorCounter = 60;
        return false;
    }
    if (!mRoute.empty() && mDoorCounter > 0) {
        keepMovingToNextTile(dt);
        return true;
    }
    // A route whose time ran out is replanned to the door; an empty one starts a new search, which
    // may settle for a tile on the way.
    const bool planned =
        !mRoute.empty() ? tryToGoToDoor(blocked, nullptr, SKIP_SPIKES_FROM_STATE) : tryToFindTempTileToGoTo();
    mDoorCounter = 120;
    if (planned) {
        if (mDoorAttempts <= 0) mDoorCounter = 300;
        // After a success, two failures are enough to reach 0 again.
        mDoorAttempts = 2;
        return true;
    }
    if (--mDoorAttempts < 0) mDoorAttempts = 5;
    return false;
}

bool MerchantAI::tryToFindTempTileToGoTo() {
    if (!mMonster || !mDoorTile) return false;
    MapHelper& planner = *mRoutePlanner;
    const bool spikes = planner.mSpikesAndTrapdoors;
    const bool ignore = planner.mBeamIgnore;
    planner.mSpikesAndTrapdoors = mWalkOverTraps;
    planner.mBeamIgnore = true;
    // The trap and beam settings have just changed, so distances worked out under the old ones
    // must not be reused.
    planner.invalidate();
    const PointInt own = mMonster->getTilePosInt();
    const PointInt door = mDoorTile->getTileCoords();
    PointInt target = door;
    int distance = planner.getDistanceToTile(own, door);
    if (distance < 0 && door.x > own.x) {
        // The door cannot be reached yet: the nearest reachable cell toward
        // it on the level's halfway row.
        const int row = mMatchLevel == 222 ? 7 : mMatchLevel == 297 ? 9 : 5;
        // Starts up to 15 columns ahead, never past the door, and comes back toward the merchant.
        // From x 3 with the door at x 10, it tests x 10 first, then 9, down to 3, and the first
        // reachable tile wins.
        for (int k = 15; k >= 0; --k) {
            const PointInt candidate(std::min(door.x, own.x + k), row);
            const int d = planner.getDistanceToTile(own, candidate);
            if (d >= 0) {
                target = candidate;
                distance = d;
                break;
            }
        }
    }
    bool planned = false;
    // Negative means unreachable and 0 means already there. Either way no route is made, and the
    // next search may cross spikes and trapdoors; a search that finds a distance turns that off
    // again.
    if (distance <= 0) {
        mWalkOverTraps = true;
    } else {
        mWalkOverTraps = false;
        planned = planner.getRouteToTileCOMPLETE_FOR_MONSTERS(own, target, mRoute, false);
    }
    planner.mSpikesAndTrapdoors = spikes;
    planner.mBeamIgnore = ignore;
    return planned;
}

bool MerchantAI::tryToGoToDoor(ModelTile* blocked, ModelTile* target, SkipSpikesEnum skipSpikes) {
    if (!mDoorTile) {
        // Logged once: the level has no door for its escort.
        if (!mDoorMissingLogged) ENGINE_ASSERT(false, "DOORTILE NULL");
        mDoorMissingLogged = true;
        return false;
    }
    if (!mMonster) return false;
    MapHelper& planner = *mRoutePlanner;
    bool spikes;
    // Order matters: an explicit choice or a blocked tile decides first. The door logic calls this
    // with a route present, so without a blocked tile the FROM_STATE cases both end in spikes
    // being impassable.
    if (skipSpikes == SKIP_SPIKES_NOT_PASSABLE) spikes = false;
    else if (blocked || skipSpikes == SKIP_SPIKES_PASSABLE) spikes = true;
    else if (planner.mSpikesAndTrapdoors && mDoorCounter <= 0) spikes = false;
    else spikes = !mReroute && mRoute.empty();
    planner.mSpikesAndTrapdoors = spikes;

    int blockedState = 0;
    int blockedTag = -1;
    if (blocked) {
        blockedState = blocked->getTileState();
        blockedTag = blocked->getLinkedTag();
        // The blocked tile poses as a wall during planning so that the route leads around it.
        // State and tag are saved first and restored below, and the planner is then invalidated so
        // that the false wall leaves no trace.
        blocked->setState(TILESTATE_WALL);
    }
    const int skip = planner.mSkipDestroyables;
    if (mDoorAttempts <= 0) {
        engine::log("mTryToGoToHalfWayToDoorCounter!");
        planner.mSkipDestroyables = MapHelper::SKIP_DESTROYABLE_BLOCKS;
    }
    const PointInt own = mMonster->getTilePosInt();
    const PointInt goal = (target ? target : mDoorTile)->getTileCoords();
    bool planned;
    if (!mRoute.empty()) {
        // Planning into a scratch list keeps the current route usable when no new one is found.
        std::vector<PointInt> scratch;
        planned = planner.getRouteToTileCOMPLETE_FOR_MONSTERS(own, goal, scratch, true);
        if (planned) mRoute = scratch;
    } else {
        const bool ignore = planner.mBeamIgnore;
        planner.mBeamIgnore = true;
        planned = planner.getRouteToTileCOMPLETE_FOR_MONSTERS(own, goal, mRoute, true);
        planner.mBeamIgnore = ignore;
    }
    planner.mSkipDestroyables = skip;
    if (blocked) {
        blocked->setState(blockedState);
        blocked->setLinkedTag(blockedTag);
        planner.invalidate();
    }
    // With a limit of 8, a detour of 8 steps is refused and one of 7 is taken. Refusal resets the
    // limit to 0, which switches this test off, so the next detour passes.
    if (planned && blocked && mRouteLimit > 0 && static_cast<int>(mRoute.size()) >= mRouteLimit) {
        // A detour as long as the way that closed is refused once.
        mRoute.clear();
        mRouteLimit = 0;
        planned = false;
    }
    mReroute = false;
    return planned;
}

// --- the robot world --------------------------------------------------------------------------

bool MerchantAI::checkIfCanAttackMonster() {
    SingleplayRules* rules = mMonster ? mMonster->getRules() : nullptr;
    const ModelTile* own = mMonster ? mMonster->getTile() : nullptr;
    if (!rules || !own) return false;
    for (MonsterChar* other : rules->getMonsters()) {
        if (!other || other == mMonster || !other->isAlive() || other->getMonsterType() == MONSTERTYPE_MERCHANT ||
            other->getTile() != own)
            continue;
        if (pushesMerchantBack(other->getMonsterType())) {
            // A merchant that is already stunned is not stunned again, so standing on the same
            // tile does not renew the 2 seconds without end.
            if (mMonster->isStunned()) return false;
            mTargetMonster = nullptr;
            mRoute.clear();
            stopChasing();
            mMonster->setAsStunned(2.0f);
            return true;
        }
        // The other monster dies and the merchant pays with a stun of 5 seconds. Returning right
        // after also avoids walking on through the monster list once it may have changed.
        other->setAsDied(mMonster->getTile(), -1);
        Audio::playSoundS(SOUND_CYBORG_THUD);
        mTargetMonster = nullptr;
        mRoute.clear();
        stopChasing();
        mMonster->setAsStunned(5.0f);
        return true;
    }
    return false;
}

void MerchantAI::checkIfCanChaseMonster() {
    SingleplayRules* rules = mMonster ? mMonster->getRules() : nullptr;
    if (!rules) return;
    --mMonsterSearchCounter;
    // Searches run once in 60 calls, or at once when there is a target but its route has run out.
    if (mMonsterSearchCounter > 0 && !(mTargetMonster && mRoute.empty())) return;
    mMonsterSearchCounter = 60;
    // The nearest monster that may be chased, by squared distance (the
    // current target counts 10 nearer), then the first with a short route.
    const engine::Vec2 own = mMonster->getTilePosExact();
    std::vector<std::pair<float, MonsterChar*>> near;
    for (MonsterChar* other : rules->getMonsters()) {
        if (!other || other == mMonster || !other->isAlive() || !isChasedByMerchant(other->getMonsterType())) continue;
        const engine::Vec2 p = other->getTilePosExact();
        float d2 = (p.x - own.x) * (p.x - own.x) + (p.y - own.y) * (p.y - own.y);
        // The bonus keeps the merchant from switching back and forth. New monsters count below a
        // squared distance of 15, about 3.9 tiles, and the current target below 25, or 5 tiles. A
        // target at 3 by 3 tiles scores 18 - 10 = 8 and beats a newcomer at 9.
        if (other == mTargetMonster) d2 -= 10.f;
        if (d2 < 15.f) near.push_back({d2, other});
    }
    // A stable sort keeps the order of the monster list for equal distances.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    MapHelper& planner = *mRoutePlanner;
    const int maxDistance = planner.mMaxDistance;
    const bool spikes = planner.mSpikesAndTrapdoors;
    // Chase routes are limited to a distance of 5 and avoid spikes and trapdoors. The planner is
    // shared with the door logic, so both settings are restored after the loop.
    planner.mMaxDistance = 5;
    planner.mSpikesAndTrapdoors = false;
    MonsterChar* winner = nullptr;
    std::vector<PointInt> route;
    for (const auto& [d2, other] : near) {
        if (planner.getRouteToTileCOMPLETE_FOR_MONSTERS(mMonster->getTilePosInt(), other->getTilePosInt(), route, true)) {
            winner = other;
            break;
        }
    }
    planner.mMaxDistance = maxDistance;
    planner.mSpikesAndTrapdoors = spikes;
    planner.invalidate();
    if (winner) {
        mTargetMonster = winner;
        mRoute = route;
        mMonsterSearchCounter = 30;
        // A chase in progress only gets a new route; calling startChasing again is avoided.
        if (!mChasing) {
            mMonster->clearSpeechNodeIfExists();
            startChasing(1.02f, 1.1f);
        }
        return;
    }
    stopChasing();
    if (mTargetMonster) {
        mTargetMonster = nullptr;
        mRoute.clear();
    }
}

// --- hits and hostility ---------------------------------------------------------------------------

bool MerchantAI::checkIfMonsterCanBeHitWithBomb(ModelTile* cell) {
    // False means the bomb does no harm. The listed quest levels stun for 5.5 seconds instead, and
    // the robot world for 2.5, unless the fire comes from a bomb of ROBOT_BOMB_TYPE or no cell is
    // given.
    const int level = mMatchLevel;
    if (mModel && mModel->isQuest() && (level == 20 || level == 25 || level == 29 || level == 30)) {
        if (mMonster) mMonster->setAsStunned(5.5f);
        return false;
    }
    if (inRobotWorld()) {
        if (cell && cell->mFireBombType != ROBOT_BOMB_TYPE && mMonster) mMonster->setAsStunned(2.5f);
        return false;
    }
    return true;
}

bool MerchantAI::checkIfMonsterCanBeHitWithBeam(ModelTile*) {
    const int level = mMatchLevel;
    if (mModel && mModel->isQuest() && (level == 20 || level == 25 || level == 29 || level == 30)) return false;
    if (inRobotWorld()) {
        // The short beam stun is skipped during another stun, so it can't replace the longer one
        // from a bomb or a fight.
        if (mMonster && !mMonster->isStunned()) mMonster->setAsStunned(0.5f);
        return false;
    }
    return true;
}

void MerchantAI::setHostileTowardsPlayer(bool hostile) {
    // In quests and the robot world the merchant only complains and its hostility stays unchanged,
    // whatever the argument.
    if ((mModel && mModel->isQuest()) || inRobotWorld()) {
        if (mMonster && !mHostileLines.empty()) mMonster->showSpeechTextOnChar(mHostileLines.front(), 2.0f, 0.f, 1.f);
        return;
    }
    // A negative timer makes the next update speak at once, so the change of mood is heard without
    // delay.
    mSpeechTimer = -1.f;
    SimpleFollowerAI::setHostileTowardsPlayer(hostile);
}

// --- the robot quest's lines -------------------------------------------------------------------------

void MerchantAI::handleRobotQuestNormalSpeechStuff(float) {
    if (!mMonster || mQuest != 1) return;
    SingleplayRules* rules = mMonster->getRules();
    const int level = mMatchLevel;
    if (level == 1) {
        // The key objective is polled once in 30 calls, not on each frame.
        if (--mDoorCounter > 0) return;
        mDoorCounter = 30;
        if (rules && !rules->hasObjectiveRemaining(OBJECTIVE_COLLECT, ITEM_KEY)) {
            mMonster->startTauntManually(2, false);
            // The timer is already below zero when updateMonsterAI tests it later in this frame,
            // so the thanks follow at once. The huge counter keeps this block from running again
            // until walking resets it.
            mSpeechTimer = -10.f;
            mMonster->clearSpeechNodeIfExists();
            mDoorCounter = 99999999;
        }
        return;
    }
    if ((level == 25 || level == 29) && mWalking) {
        --mDoorCounter;
        const ModelTile* own = mMonster->getTile();
        // The merchant must stay on the open door until the counter falls below zero. Walking
        // refills it to 30, so merely passing through does not count.
        if (mDoorCounter < 0 && own && own->getTileState() == TILESTATE_DOOR_OPEN) {
            mMonster->startTauntManually(1, true);
            mOfferLines.clear();
            sSpeechIndex = 0;
            mMonster->clearSpeechNodeIfExists();
            mMonster->showSpeechTextOnChar(Localization::getStr("questmerchant20_ready"), 5.f, 0.f, 1.f);
            mWalking = false;
        }
    }
}

void MerchantAI::showNextRobotQuestSpeech(float dt) {
    if (!mMonster) return;
    SingleplayRules* rules = mMonster->getRules();
    // Other quests become level 0, which skips both scripted scenes and takes the default bubble
    // below.
    const int level = mQuest == 1 ? mMatchLevel : 0;
    if (level == 1 && rules && !rules->hasObjectiveRemaining(OBJECTIVE_COLLECT, ITEM_KEY)) {
        const std::string name = PlayerData::getInstance()->getPlayerName();
        mMonster->showSpeechTextLongOnChar(Localization::getStrReplace("questmerchant1_thanks", "%name%", name), 10.f,
                                           0.f, 1.f);
        mSpeechTimer = 10.5f;
        // Walking starts only here, after the thanks, and findMoveAction needs the flag set before
        // it plans the level 1 route.
        mWalking = true;
        findMoveAction(dt);
        return;
    }
    // The limit on x also prevents a restart: the walk ends at x 34, where mWalking is cleared
    // again, and that is beyond 30.
    if (level == 30 && !mWalking && mMonster->getTilePosInt().x <= 30) {
        const ModelTile* gate = tileAt(PointInt(8, 9));
        if (gate && gate->getTileState() != TILESTATE_SPIKES_UP) {
            mWalking = true;
            findMoveAction(dt);
            mMonster->setLinkTag(2);
            mBought[0] = mBought[1] = mBought[2] = 0;
            // Only one line remains, so the modulo below gives 0 whatever the shared index has
            // reached.
            mOfferLines.assign(1, Localization::getStr("questmerchant20_1"));
            mMonster->clearSpeechNodeIfExists();
        }
    }
    if (mOfferLines.empty()) return;
    const size_t count = mOfferLines.size();
    const size_t index = static_cast<size_t>(sSpeechIndex) % count;
    const std::string& line = mOfferLines[index];
    ++sSpeechIndex;
    switch (level) {
        case 1:
            if (index == 0) mMonster->startTauntManually(1, true);
            mMonster->showSpeechTextLongOnChar(line, 6.f, 0.f, 1.f);
            // The last line of a round is followed by a longer pause. With three lines, index 2
            // waits 10.1 seconds and the others 7.1, all beyond the bubble's 6.
            mSpeechTimer = (index + 1) % count == 0 ? 10.1f : 7.1f;
            return;
        case 30:
            mMonster->showSpeechTextLongOnChar(line, 4.5f, 0.f, 1.f);
            mSpeechTimer = 5.5f;
            return;
        case 20:
            mMonster->showSpeechTextOnChar(line, 4.5f, -10.f, 1.f);
            mSpeechTimer = 5.5f;
            return;
        default:
            mMonster->showSpeechTextLongOnChar(line, level == 29 ? 3.5f : 4.5f, level == 25 ? -20.f : 0.f, 1.f);
            mSpeechTimer = 5.5f;
            return;
    }
}
