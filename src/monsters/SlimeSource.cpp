/*
 * On a timer, slime is pushed from a source cell into a random free floor neighbour, which takes
 * over the source's tag and records where it grew from. The timed update and growth from a slime
 * cell share the same target choice and insertion. When the source finds no neighbour, its tag
 * goes into a static set shared by all sources.
 */
#include "monsters/SlimeSource.h"

#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"

int SlimeSource::currentSlimeTag = SlimeSource::FIRST_SLIME_TAG;
std::set<int> SlimeSource::sPendingGrowRequests;

SlimeSource::SlimeSource() : mNextGrowthTime(RandomEngine::randomFloat(8.f, 15.f)), mSlimeTag(currentSlimeTag++) {
    sPendingGrowRequests.clear();
}

void SlimeSource::init(GameModel* model, ModelTile* cell) {
    ItemController::init(model, cell);
    if (cell) cell->setLinkedTag(mSlimeTag);
    if (model && model->getWorldNo() > 4) mNextGrowthTime = RandomEngine::randomFloat(5.f, 10.f);
}

void SlimeSource::update_OverrideThis(float) {
    if (!mModel || !mTile) return;
    const float t = now();
    if (t < mNextGrowthTime) return;
    // The next time is set before a target is sought, so a blocked or failed attempt also waits a
    // full interval: at 20 s with a draw of 8.5, the next try comes at 28.5 s.
    mNextGrowthTime = t + RandomEngine::randomFloat(7.f, 10.f) * mGrowthMultiplier;
    ModelTile* target = pickGrowthTarget(mModel, mTile, mCandidates);
    if (!target) {
        sPendingGrowRequests.insert(mSlimeTag);
        return;
    }
    insertSlimeTo(mModel, target, mTile);
}

ModelTile* SlimeSource::pickGrowthTarget(GameModel* model, ModelTile* from, std::vector<ModelTile*>& scratch) {
    scratch.clear();
    AIHelper::getActualStateEquals_AdjacentTiles_ForSlime(model, from->getTileCoords(), TILESTATE_FLOOR, scratch);
    // An empty list must leave here, since the upper index below would be -1.
    if (scratch.empty()) return nullptr;
    return scratch[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(scratch.size()) - 1))];
}

bool SlimeSource::insertSlimeTo(GameModel* model, ModelTile* target, ModelTile* from) {
    if (!model || !target || !from) return false;
    const bool pushed = model->tryToPushSlimeToTile(from, target);
    // After a refused push this function leaves the target's state, origin and tag as they were.
    if (pushed) {
        target->setState(TILESTATE_SLIME);
        target->mSlimeOrigin = from->getTileCoords();
        target->setLinkedTag(from->getLinkedTag());
    }
    return pushed;
}

ModelTile* SlimeSource::tryToGrowSlimeFromTile(GameModel* model, ModelTile* slime) {
    if (!model || !slime) return nullptr;
    std::vector<ModelTile*> candidates;
    ModelTile* target = pickGrowthTarget(model, slime, candidates);
    if (target) insertSlimeTo(model, target, slime);
    return target;
}

bool SlimeSource::shouldSlimeGrow(int linkTag) { return sPendingGrowRequests.count(linkTag) > 0; }

void SlimeSource::resetSlimeGrowValue(int linkTag) { sPendingGrowRequests.erase(linkTag); }

void SlimeSource::resetSharedStateForTests() {
    currentSlimeTag = FIRST_SLIME_TAG;
    sPendingGrowRequests.clear();
}
